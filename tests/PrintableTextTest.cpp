#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "db/PrintableText.h"

using pcp063::printableLines;
using pcp063::printableText;

namespace {

QString text(std::u16string_view units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

// Each text as one field and as lines; an empty expectation: shown as it is.
struct Case {
    std::u16string_view given;
    std::u16string_view asField;
    std::u16string_view asLines;
};

TEST(PrintableText, WritesOutWhatActsUnseenAndKeepsEveryOtherCharacter)
{
    const Case cases[] = {
        // ordinary text, accents, ordinals, currency, ordinary right-to-left
        // letters, combining marks, a no-break space, characters beyond the
        // first plane, a backslash of its own
        {u"Frigorífico São João, 1ª via, nº 12", {}, {}},
        {u"Ação: € 1.234,50; ½ kg; «aspas» — ok", {}, {}},
        {u"ÇÃÕÉÍÓÚÂÊÔÀÜ çãõéíóúâêôàü ªº°§", {}, {}},
        {u"مرحبا שלום", {}, {}},
        {u"e\u0301 a\u0303", {}, {}},
        {u"1\u00a0234", {}, {}},
        {u"boi \U0001F402 \u4e2d\u6587", {}, {}},
        {uR"(C:\dados\x1b)", {}, {}},
        {u"", {}, {}},
        // a line erased and written over, a terminal's title, a colour
        {u"ok\r\x1b[2K2026-11-01..2026-11-30  abate", uR"(ok\r\x1b[2K2026-11-01..2026-11-30  abate)",
         uR"(ok\r\x1b[2K2026-11-01..2026-11-30  abate)"},
        {u"\x1b]0;pcp063\x07title", uR"(\x1b]0;pcp063\x07title)", uR"(\x1b]0;pcp063\x07title)"},
        {u"\x1b[31mred\x1b[0m", uR"(\x1b[31mred\x1b[0m)", uR"(\x1b[31mred\x1b[0m)"},
        // line breaks: written out in a field, kept in lines; a carriage
        // return and a tab are written out in both
        {u"one\ntwo", uR"(one\ntwo)", u"one\ntwo"},
        {u"one\r\ntwo\tthree", uR"(one\r\ntwo\tthree)", u"one\\r\ntwo\\tthree"},
        // every control character, the first and last of each range
        {std::u16string_view(u"a\0b", 3), uR"(a\x00b)", uR"(a\x00b)"},
        {u"\x01\x1f \x7f", uR"(\x01\x1f \x7f)", uR"(\x01\x1f \x7f)"},
        {u"\u0080\u0085\u009b\u009f\u00a0", u"\\x80\\x85\\x9b\\x9f\u00a0", u"\\x80\\x85\\x9b\\x9f\u00a0"},
        // bidirectional marks, embeddings, overrides and isolates
        {u"\u061c\u200e\u200f", uR"(\u061c\u200e\u200f)", uR"(\u061c\u200e\u200f)"},
        {u"\u202a\u202b\u202c\u202d", uR"(\u202a\u202b\u202c\u202d)", uR"(\u202a\u202b\u202c\u202d)"},
        {u"fdp.\u202egpj", uR"(fdp.\u202egpj)", uR"(fdp.\u202egpj)"},
        {u"\u2066\u2067\u2068\u2069", uR"(\u2066\u2067\u2068\u2069)", uR"(\u2066\u2067\u2068\u2069)"},
        // invisible format characters, separators and fillers
        {u"\ufeffok", uR"(\ufeffok)", uR"(\ufeffok)"},
        {u"a\u2028b\u2029c", uR"(a\u2028b\u2029c)", uR"(a\u2028b\u2029c)"},
        {u"pa\u200bgo\u200c\u200d\u2060\u00ad", uR"(pa\u200bgo\u200c\u200d\u2060\xad)",
         uR"(pa\u200bgo\u200c\u200d\u2060\xad)"},
        {u"x\u3164y\u115f", uR"(x\u3164y\u115f)", uR"(x\u3164y\u115f)"},
        {u"tag\U000E0041\U000E007F", uR"(tag\U000e0041\U000e007f)", uR"(tag\U000e0041\U000e007f)"},
        // half a surrogate pair, either half
        {u"a\xd800z\xdc00", uR"(a\ud800z\udc00)", uR"(a\ud800z\udc00)"},
    };
    for (const Case& c : cases) {
        const QString given = text(c.given);
        const QString field = c.asField.empty() ? given : text(c.asField);
        const QString lines = c.asLines.empty() ? given : text(c.asLines);
        EXPECT_EQ(printableText(given), field) << given.toUtf8().toHex().toStdString();
        EXPECT_EQ(printableLines(given), lines) << given.toUtf8().toHex().toStdString();
        // What was made safe stays as it is.
        EXPECT_EQ(printableText(field), field) << given.toUtf8().toHex().toStdString();
        EXPECT_EQ(printableLines(lines), lines) << given.toUtf8().toHex().toStdString();
    }
}

} // namespace
