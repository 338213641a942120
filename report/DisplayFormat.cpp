/*
 * Turns numbers into text by a display format, working on decimal digit strings so that rounding
 * follows the digits a reader sees and not the binary value. A format is split into sections, the
 * section that applies is parsed into its literals and digit counts, the value is rounded to that
 * section's decimals, and the pieces are put together with the module's separators. The plain
 * decimal form shares the splitting, parsing and rounding but leaves out literals, grouping and
 * padding.
 */
#include "report/DisplayFormat.h"

#include <charconv>
#include <cmath>

#include "db/ValueText.h"

namespace pcp063 {

namespace {

struct Section {
    QString prefix;          // text before the first placeholder
    QString suffix;          // text after the last placeholder
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasPlaceholder = false;
};

// The quote marks stay in the pieces because parseSection has to see them again to tell literals
// from placeholders. A semicolon inside quotes does not split. The result holds at least one
// piece, so callers may read the first without a check.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    sections.append(current);
    return sections;
}

Section parseSection(const QString& text)
{
    Section s;
    bool inDecimals = false;
    QChar quote;
    for (QChar c : text) {
        // Chosen anew for each character: literal text goes to the prefix until a placeholder or
        // the decimal point has been met, and to the suffix from then on.
        QString& literal = s.hasPlaceholder ? s.suffix : s.prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            // A placeholder after literal text moves that text out of the suffix.
            if (s.hasPlaceholder && !s.suffix.isEmpty())
                s.suffix.clear();
            s.hasPlaceholder = true;
            if (inDecimals) {
                // Each decimal placeholder raises the maximum, and a "0" also lifts the minimum to
                // its own position: "0.0##" gives a minimum of 1 and a maximum of 3.
                ++s.maxDecimals;
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
        } else if (c == u'.' && !inDecimals) {
            inDecimals = true;
            s.hasPlaceholder = true;
        } else if (c == u',') {
            s.grouping = true;
        } else {
            literal += c;
        }
    }
    return s;
}

// Digits of |value| rounded half away from zero to `decimals` places:
// the integer part and the decimal part as digit strings.
std::pair<QString, QString> roundedDigits(double value, int decimals)
{
    // Room for the longest fixed form of a double: some 309 digits before the point, or over 320
    // after it for the smallest values.
    char buffer[1100];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // The first dropped digit decides alone. 2.0005 at three decimals has the fraction "0005": the
    // fourth digit is 5, so "2000" becomes "2001" and is split again into "2" and "001". A shorter
    // fraction is left unpadded for the caller.
    if (fraction.size() > decimals) {
        const bool up = fraction[decimals] >= u'5';
        fraction.truncate(decimals);
        if (up) {
            QString digits = integer + fraction;
            int i = static_cast<int>(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[i] == u'9') {
                    digits[i] = u'0';
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // The carry ran through every digit: 9.996 at two decimals goes from "999" to "000",
            // gets a 1 in front, and splits into "10" and "00".
            if (i < 0)
                digits.prepend(u'1');
            integer = digits.left(digits.size() - decimals);
            fraction = digits.right(decimals);
        }
    }
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    return {integer, fraction};
}

bool allZero(const QString& digits)
{
    for (QChar c : digits) {
        if (c != u'0')
            return false;
    }
    return true;
}

QString render(const Section& s, const QString& integerDigits, const QString& fractionDigits)
{
    const FormatSettings& fs = formatSettings();
    // A lone zero is dropped so that only "0" placeholders bring it back: 0.5 prints as ",5" under
    // "#.0" and as "0,5" under "0.0".
    QString integer = integerDigits == QStringLiteral("0") ? QString() : integerDigits;
    while (integer.size() < s.minIntegerDigits)
        integer.prepend(u'0');
    if (s.grouping && integer.size() > 3) {
        QString grouped;
        const qsizetype n = integer.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Counted from the right, so the first group may be short: in "1234" a separator falls
            // before the 2, with three digits left.
            if (i > 0 && (n - i) % 3 == 0)
                grouped += fs.thousandSeparator;
            grouped += integer[i];
        }
        integer = grouped;
    }
    QString fraction = fractionDigits;
    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (fraction.size() < s.minDecimals)
        fraction += u'0';
    QString number = integer;
    if (!fraction.isEmpty())
        number += fs.decimalSeparator + fraction;
    return s.prefix + number + s.suffix;
}

} // namespace

QString formatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return shortestNumber(value, formatSettings().decimalSeparator);
    if (std::isnan(value) || std::isinf(value))
        return shortestNumber(value, formatSettings().decimalSeparator);

    const QStringList texts = splitSections(format);
    const Section positive = parseSection(texts[0]);
    const auto [integer, fraction] = roundedDigits(value, positive.maxDecimals);
    // Zero is judged after rounding: -0.0004 under "0.000" counts as zero and prints without a
    // sign.
    const bool isZero = allZero(integer) && allZero(fraction);

    if (isZero && texts.size() >= 3 && !texts[2].isEmpty()) {
        const Section zero = parseSection(texts[2]);
        const auto [zi, zf] = roundedDigits(0, zero.maxDecimals);
        return render(zero, zi, zf);
    }
    if (value < 0 && !isZero) {
        if (texts.size() >= 2 && !texts[1].isEmpty()) {
            const Section negative = parseSection(texts[1]);
            const auto [ni, nf] = roundedDigits(value, negative.maxDecimals);
            // The digits carry no sign, so a negative section shows only the signs or brackets
            // written in it. Without such a section the minus goes before the positive section,
            // prefix included.
            return render(negative, ni, nf);
        }
        return u'-' + render(positive, integer, fraction);
    }
    return render(positive, integer, fraction);
}

QString printedDecimal(const QString& format, double value)
{
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return shortestNumber(value);
    const QStringList texts = splitSections(format);
    int decimals = parseSection(texts[0]).maxDecimals;
    if (value < 0 && texts.size() >= 2 && !texts[1].isEmpty())
        decimals = parseSection(texts[1]).maxDecimals;
    auto [integer, fraction] = roundedDigits(value, decimals);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // The fraction has lost its trailing zeros here, so an empty one means no decimals are left,
    // and a value rounded to zero gives "0" and not "-0".
    const bool negative = value < 0 && !(allZero(integer) && fraction.isEmpty());
    return (negative ? QStringLiteral("-") : QString()) + integer +
           (fraction.isEmpty() ? QString() : u'.' + fraction);
}

} // namespace pcp063
