#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063::cli {

// Rows of cells written as aligned columns under a header line: each
// column as wide as its widest cell, two spaces between columns, the last
// column unpadded (no trailing spaces in a pipe or a file).
class TextTable {
public:
    // `rightAligned`: the columns whose cells are numbers.
    explicit TextTable(QStringList header, std::vector<bool> rightAligned = {});

    void add(QStringList cells);
    bool empty() const { return m_rows.empty(); }
    // The header and every row, one line each, each ending in a newline.
    QString text() const;

private:
    QStringList m_header;
    std::vector<bool> m_right;
    std::vector<QStringList> m_rows;
};

} // namespace pcp063::cli
