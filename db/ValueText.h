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
    QString dayMonthFormat = QStringLiteral("dd/MM");       // a day whose year goes without saying
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
};

FormatSettings& formatSettings();

// What a value is to those who read it: a figure, a day (with its time, if
// any) or a text. A map's recorded columns and the values its parameters are
// bound to in a check are told apart so.
enum class ValueKind { Number, Date, Text };

// Days and moments as the module shows them and reads them from its users,
// by the settings above. An invalid value is an empty text, and a text that
// is no such day an invalid value.
QString dayText(const QDate& day);                 // "03/11/2026"
QString dayMonthText(const QDate& day);            // "03/11"
QString minuteText(const QDateTime& moment);       // "03/11/2026 14:05"
QString momentText(const QDateTime& moment);       // "03/11/2026 14:05:09"
QString dayOrMomentText(const QDateTime& moment);  // the day alone at midnight
QDate dayFromText(const QString& text);
QDateTime momentFromText(const QString& text);

} // namespace pcp063
