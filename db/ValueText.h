#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace pcp063 {

// The shortest decimal text that reads back as the same double ("12", "0.5",
// "-3.25"), with `decimalSeparator` between the whole and the decimal part.
QString shortestNumber(double value, QChar decimalSeparator = u'.');

// Date-time in the form the server reads under any DateStyle setting.
QString serverDateTimeText(const QDateTime& value);

// A value as text for a statement that binds it as text and lets the server
// convert it to the column's type: numbers in shortest form with a point,
// dates and times in ISO form, text as it is, null as a null string.
QString serverText(const QVariant& value);

} // namespace pcp063

namespace pcp063 {

// How the module writes numbers and dates for its users, whatever the
// machine's locale: Brazilian separators and "dd/mm/yyyy" dates.
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // Qt's pattern letters
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
};

FormatSettings& formatSettings();

} // namespace pcp063
