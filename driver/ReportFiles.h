#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "report/PdfArchive.h"

namespace pcp063 {

class Query;
class XlsxBook;
namespace report {
class Report;
class TableDataSource;
} // namespace report

// "1 página escrita", "1.234 páginas escritas".
QString pagesWrittenText(qint64 pages);

// One table of a report's rows: a CSV file and a sheet, both named `name`.
// Rows come from the database (`query`, its numbers as the database
// returns them in the CSV and in their display format on the sheet) or
// from the program (`table`).
struct ReportTable {
    QString name;
    Query* query = nullptr;
    report::TableDataSource* table = nullptr;
    QStringList headings; // the sheet's first row where not the column names
};

// What one report gives its files: its pages, if any, and its tables.
struct ReportContent {
    QString title;                   // what the lines about its files name
    QString name;                    // its PDF's name in a folder of PDFs
    report::Report* pages = nullptr; // none: no PDF
    std::optional<report::PdfArchive> archive;
    std::vector<ReportTable> tables;
};

// Where a run's reports go. A folder path holds a file per report or
// table, named after it (<name>.pdf, <name>.csv); otherwise the path is the
// one file. Every table is a sheet of the one workbook. Empty paths: no
// such files.
struct ReportFiles {
    QString pdf;
    bool pdfFolder = false;
    QString csv;
    bool csvFolder = true;
    QString xlsx;
};

// Every file the tool writes for its reports, each one told through
// `progress` as it is written whole.
class ReportWriter {
public:
    ReportWriter(ReportFiles files, std::function<void(const QString&)> progress);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // The content's PDF, CSV files and sheets; the PDF's path (empty when
    // none was written).
    QString write(const ReportContent& content);
    bool writesPdfs() const { return !m_files.pdf.isEmpty(); }
    // Ends the workbook; the other files are whole once written.
    void close();

    // Told each page of a PDF as it is painted, then the PDF's pages once it
    // is written.
    std::function<void(int page)> pagePainted;
    std::function<void(int pages)> pagesWritten;

private:
    QString writePdf(const ReportContent& content);
    void writeTable(const QString& title, const ReportTable& table);

    ReportFiles m_files;
    std::function<void(const QString&)> m_progress;
    std::unique_ptr<XlsxBook> m_book;
};

} // namespace pcp063
