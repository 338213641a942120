#pragma once

#include <map>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

namespace pcp063::test {

// The records of maps sent as --list-sent prints them in columns under a
// header line, read back by where each heading starts: each record as its
// cells by heading, up to the first line that does not start with a record
// number (the chain's head). A cell runs from its heading's start to the
// next heading's (the headings are as wide as the widest number here).
inline std::vector<std::map<QString, QString>> listedRecords(const QString& listing)
{
    const QStringList lines = listing.split(u'\n', Qt::SkipEmptyParts);
    std::vector<std::map<QString, QString>> rows;
    if (lines.isEmpty())
        return rows;
    std::vector<std::pair<qsizetype, QString>> headings;
    static const QRegularExpression heading(QStringLiteral("\\S+( \\S+)*"));
    for (auto it = heading.globalMatch(lines[0]); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        headings.emplace_back(m.capturedStart(), m.captured());
    }
    static const QRegularExpression numbered(QStringLiteral("^ *\\d+  "));
    for (const QString& line : lines.mid(1)) {
        if (!numbered.match(line).hasMatch())
            break;
        std::map<QString, QString> cells;
        for (std::size_t c = 0; c < headings.size(); ++c) {
            const qsizetype start = headings[c].first;
            const qsizetype end = c + 1 < headings.size() ? headings[c + 1].first : line.size();
            cells[headings[c].second] = line.mid(start, end - start).trimmed();
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace pcp063::test
