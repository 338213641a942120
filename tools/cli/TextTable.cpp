/*
 * Collects rows of text and lays them out as aligned columns. add() evens out short rows so that
 * text() can index each row by the header's columns; text() measures every cell first, then writes
 * the header and rows through one shared lambda.
 */
#include "tools/cli/TextTable.h"

#include <algorithm>

namespace pcp063::cli {

TextTable::TextTable(QStringList header, std::vector<bool> rightAligned)
    : m_header(std::move(header)), m_right(std::move(rightAligned))
{
    // Columns without a flag are left-aligned; surplus flags are dropped.
    m_right.resize(static_cast<std::size_t>(m_header.size()), false);
}

void TextTable::add(QStringList cells)
{
    // text() reads row[c] for every header column, so short rows are filled with empty cells.
    // Cells beyond the header are kept but not written.
    while (cells.size() < m_header.size())
        cells << QString();
    m_rows.push_back(std::move(cells));
}

QString TextTable::text() const
{
    std::vector<qsizetype> widths;
    for (const QString& cell : m_header)
        widths.push_back(cell.size());
    for (const QStringList& row : m_rows)
        for (qsizetype c = 0; c < m_header.size(); ++c)
            widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], row[c].size());

    const auto line = [&](const QStringList& cells) {
        QString out;
        for (qsizetype c = 0; c < m_header.size(); ++c) {
            const auto column = static_cast<std::size_t>(c);
            const bool last = c + 1 == m_header.size();
            if (c > 0)
                out += QStringLiteral("  ");
            if (m_right[column])
                out += cells[c].rightJustified(widths[column]);
            else
                out += last ? cells[c] : cells[c].leftJustified(widths[column]);
        }
        // An empty last cell would leave the padding and separator before it: "ab", "" in a first
        // column 4 wide gives "ab" plus four spaces, cut back to "ab".
        while (out.endsWith(u' '))
            out.chop(1);
        return out + u'\n';
    };
    QString out = line(m_header);
    for (const QStringList& row : m_rows)
        out += line(row);
    return out;
}

} // namespace pcp063::cli
