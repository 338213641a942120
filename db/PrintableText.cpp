#include "db/PrintableText.h"

#include <utility>

#include <QChar>

namespace pcp063 {

namespace {

// Invisible letters that fill a space without any mark: enough to join or
// pad text unnoticed, though not format characters.
bool isFiller(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

// A character shown by what it does rather than by a glyph.
bool actsUnseen(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    if (c < 0xA0)
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Format:        // bidi marks, overrides and isolates, zero widths, U+FEFF, tags
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
    case QChar::Other_Surrogate:     // half a pair, on its own
        return true;
    default:
        return isFiller(c);
    }
}

void appendEscape(QString& out, char32_t c)
{
    switch (c) {
    case u'\n':
        out += QLatin1String("\\n");
        return;
    case u'\r':
        out += QLatin1String("\\r");
        return;
    case u'\t':
        out += QLatin1String("\\t");
        return;
    default:
        break;
    }
    const auto [prefix, width] = c <= 0xFF     ? std::pair{QLatin1String("\\x"), 2}
                                 : c <= 0xFFFF ? std::pair{QLatin1String("\\u"), 4}
                                               : std::pair{QLatin1String("\\U"), 8};
    out += prefix;
    out += QStringLiteral("%1").arg(static_cast<uint>(c), width, 16, QLatin1Char('0'));
}

// Each code point of `text` in turn, with its length in UTF-16 units: a
// surrogate without its other half stands for itself.
template <typename Visit> void forEachCodePoint(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(unit, text.at(i + 1)), i, 2);
            i += 2;
        } else {
            visit(char32_t(unit.unicode()), i, 1);
            i += 1;
        }
    }
}

QString shown(const QString& text, bool keepLineBreaks)
{
    const auto escapes = [keepLineBreaks](char32_t c) { return actsUnseen(c) && !(keepLineBreaks && c == u'\n'); };
    bool any = false;
    forEachCodePoint(text, [&](char32_t c, qsizetype, int) { any = any || escapes(c); });
    // Most texts have nothing to write out: the same string comes back.
    if (!any)
        return text;
    QString out;
    out.reserve(text.size() + 16);
    forEachCodePoint(text, [&](char32_t c, qsizetype at, int length) {
        if (escapes(c))
            appendEscape(out, c);
        else
            out += QStringView(text).mid(at, length);
    });
    return out;
}

} // namespace

QString printableText(const QString& text)
{
    return shown(text, false);
}

QString printableLines(const QString& text)
{
    return shown(text, true);
}

} // namespace pcp063
