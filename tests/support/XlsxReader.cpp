/*
 * Reads a workbook for the tests by running a Python script and parsing the tab-separated lines it
 * prints into sheets, widths and cells.
 */
#include "tests/support/XlsxReader.h"

#include <stdexcept>

#include <QProcess>

#include "tests/support/TestDatabase.h"

namespace pcp063::test {

namespace {

// A value as the reader writes it on its one line: "\\", "\t", "\n".
QString unescaped(const QString& text)
{
    QString value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Pairs are consumed left to right, so an escaped backslash followed by n stays a
        // backslash and an n. A lone backslash at the end is kept.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const QChar next = text[++i];
        value += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    return value;
}

} // namespace

std::vector<XlsxSheetContents> readXlsx(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("python3"), {sourceDir() + QStringLiteral("/tests/support/read_xlsx.py"), path});
    // Waits up to 60 seconds; a python3 that cannot be started also ends here.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 reader.readAllStandardError().toStdString());
    std::vector<XlsxSheetContents> sheets;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // A SHEET line must come before the WIDTH and cell lines of its sheet, since those go to
        // sheets.back(). Values are unescaped only after the split, so a tab inside one does not
        // shift the fields.
        const QStringList parts = line.split(u'\t');
        if (parts[0] == QStringLiteral("SHEET"))
            sheets.push_back({parts[1], {}, {}});
        else if (parts[0] == QStringLiteral("WIDTH"))
            sheets.back().widths[parts[1].toInt()] = parts[2].toDouble();
        else
            sheets.back().cells[parts[0]] = {parts[1], unescaped(parts[2]), parts[3], parts[4] == QStringLiteral("1")};
    }
    return sheets;
}

} // namespace pcp063::test
