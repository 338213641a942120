/*
 * Turns numbers, dates and variants into text along two separate paths. Text for the server uses
 * fixed patterns and a point, whatever the display settings hold. Text for users takes its date
 * patterns from one shared settings object, read afresh on each call, and the parsers use those
 * same patterns, so what is displayed can be read back.
 */
#include "db/ValueText.h"

#include <charconv>
#include <cmath>

namespace pcp063 {

QString shortestNumber(double value, QChar decimalSeparator)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also turns -0 into "0"
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[1100]; // fixed notation of the extreme doubles runs to ~1080 characters
    // Fixed notation keeps the text readable by every consumer (no exponent).
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // No thousand separators are inserted: 1234.5 with a comma becomes "1234,5".
    if (decimalSeparator != u'.')
        text.replace(u'.', decimalSeparator);
    return text;
}

QString serverDateTimeText(const QDateTime& value)
{
    // Fractions of a second and the time zone are dropped.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString serverText(const QVariant& value)
{
    // Must precede the switch: a typed null number would otherwise come out as "0".
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestNumber(value.toDouble());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: // bytes are small numbers here, not characters
        return QString::number(value.toInt());
    case QMetaType::QDateTime:
        return serverDateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace pcp063

namespace pcp063 {

FormatSettings& formatSettings()
{
    // Built on the first call and shared by reference, so a change affects all later formatting
    // and parsing.
    static FormatSettings settings;
    return settings;
}

namespace {

QString withSeconds()
{
    return formatSettings().shortDateFormat + QStringLiteral(" HH:mm:ss");
}

} // namespace

QString dayText(const QDate& day)
{
    return day.toString(formatSettings().shortDateFormat);
}

QString dayMonthText(const QDate& day)
{
    return day.toString(formatSettings().dayMonthFormat);
}

QString minuteText(const QDateTime& moment)
{
    return moment.toString(formatSettings().shortDateFormat + QStringLiteral(" HH:mm"));
}

QString momentText(const QDateTime& moment)
{
    return moment.toString(withSeconds());
}

QString dayOrMomentText(const QDateTime& moment)
{
    // Even half a second past midnight counts as a moment and shows "00:00:00".
    return moment.time() == QTime(0, 0) ? dayText(moment.date()) : momentText(moment);
}

QDate dayFromText(const QString& text)
{
    return QDate::fromString(text, formatSettings().shortDateFormat);
}

QDateTime momentFromText(const QString& text)
{
    // The time is required: "03/11/2026" alone gives an invalid value.
    return QDateTime::fromString(text, withSeconds());
}

} // namespace pcp063

