#pragma once

#include <map>
#include <vector>

#include <QString>
#include <QStringList>

namespace pcp063::test {

// A workbook as an independent reader (tests/support/read_xlsx.py, Python's
// zipfile and xml) sees it.
struct XlsxCell {
    QString type; // "n" number, "s" text, "b" boolean
    QString value;
    QString format;
    bool bold = false;
};
struct XlsxSheetContents {
    QString name;
    std::map<QString, XlsxCell> cells; // by reference, "A1"
    std::map<int, double> widths;      // by column, from 1
};
std::vector<XlsxSheetContents> readXlsx(const QString& path);

} // namespace pcp063::test
