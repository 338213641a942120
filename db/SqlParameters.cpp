/*
 * Rewrites a statement in one pass from left to right, copying or translating the piece at the
 * current index and then moving past it. Quoted runs and comments are tested before the colon
 * cases, so a colon inside them never becomes a parameter. A name's index in the list plus one is
 * its placeholder number, so values have to be bound in list order.
 */
#include "db/SqlParameters.h"

namespace pcp063 {

namespace {

// A digit may come first, so ":1" is a parameter named "1"; the colon of an array slice such as
// a[1:2] must therefore be doubled.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past the end of a quoted run that starts at `start` with `quote`;
// a doubled quote inside stands for the quote itself.
qsizetype skipQuoted(const QString& text, qsizetype start, QChar quote)
{
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

qsizetype skipComment(const QString& text, qsizetype start)
{
    if (text[start + 1] == u'-') {
        const qsizetype end = text.indexOf(u'\n', start);
        return end < 0 ? text.size() : end;
    }
    // The search starts behind the two opening characters, so that their asterisk cannot also
    // count as part of the end marker.
    const qsizetype end = text.indexOf(QStringLiteral("*/"), start + 2);
    return end < 0 ? text.size() : end + 2;
}

} // namespace

ParsedSql parseSqlParameters(const QString& text)
{
    ParsedSql parsed;
    parsed.serverText.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = skipQuoted(text, i, c);
            parsed.serverText += QStringView(text).mid(i, end - i);
            i = end;
        } else if ((c == u'-' || c == u'/') && i + 1 < text.size() && text[i + 1] == (c == u'-' ? u'-' : u'*')) {
            const qsizetype end = skipComment(text, i);
            parsed.serverText += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < text.size() && text[i + 1] == u':') {
            // A server cast therefore needs four colons: x::::int goes out as x::int.
            parsed.serverText += u':';
            i += 2;
        } else if (c == u':' && i + 1 < text.size() && isNameChar(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            const QString name = text.mid(i + 1, end - i - 1);
            qsizetype index = -1;
            for (qsizetype k = 0; k < parsed.names.size(); ++k) {
                if (parsed.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                parsed.names.append(name);
                index = parsed.names.size() - 1;
            }
            // "a = :id or b = :ID or c = :x" yields $1, $1 and $2, with the names id and x.
            parsed.serverText += u'$' + QString::number(index + 1);
            i = end;
        } else {
            parsed.serverText += c;
            ++i;
        }
    }
    return parsed;
}

} // namespace pcp063
