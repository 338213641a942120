/*
 * Writes a report's content to the files asked for: its pages to a PDF, its tables to CSV files
 * and to sheets of one workbook. write() does the PDF first and then each table, and tells the
 * progress callback after each file or sheet. The workbook is opened with the writer and shared by
 * all reports, so close() comes after the last write().
 */
#include "driver/ReportFiles.h"

#include "db/Query.h"
#include "driver/CsvWriter.h"
#include "driver/OutputFiles.h"
#include "forms/Spreadsheet.h"
#include "maps/MapColumns.h"
#include "report/Report.h"

namespace pcp063 {

QString pagesWrittenText(qint64 pages)
{
    return countedText(pages, QStringLiteral("página escrita"), QStringLiteral("páginas escritas"));
}

// The workbook's path is read from m_files, which is declared before m_book and so already filled;
// the parameter has been moved from by then.
ReportWriter::ReportWriter(ReportFiles files, std::function<void(const QString&)> progress)
    : m_files(std::move(files)), m_progress(std::move(progress)), m_book(openWorkbook(m_files.xlsx))
{
}

ReportWriter::~ReportWriter() = default;

QString ReportWriter::write(const ReportContent& content)
{
    const QString pdf = writePdf(content);
    for (const ReportTable& table : content.tables)
        writeTable(content.title, table);
    return pdf;
}

QString ReportWriter::writePdf(const ReportContent& content)
{
    if (m_files.pdf.isEmpty() || !content.pages)
        return QString();
    const QString path = outputPath(m_files.pdf, m_files.pdfFolder, content.name, QStringLiteral("pdf"));
    report::Report& pages = *content.pages;
    // The hook is the run's, not the report's: it goes with the write,
    // also when the write fails.
    struct PaintedHook {
        report::Report& pages;
        ~PaintedHook() { pages.pagePainted = nullptr; }
    } hook{pages};
    // Copied at each write, so a callback set between two reports applies from the next PDF on.
    pages.pagePainted = pagePainted;
    printToPdf(pages, path, content.archive);
    if (pagesWritten)
        pagesWritten(pages.pageCount());
    m_progress(QStringLiteral("%1: %2 em %3").arg(content.title, pagesWrittenText(pages.pageCount()), path));
    return path;
}

void ReportWriter::writeTable(const QString& title, const ReportTable& table)
{
    if (m_book) {
        // A table needs one of its two sources set; `query` is taken when both are.
        if (table.query)
            writeQuerySheet(*m_book, *table.query, table.name, table.headings);
        else
            writeTableSheet(*m_book, *table.table, table.name);
        m_progress(QStringLiteral("%1: planilha %2 escrita em %3").arg(title, table.name, m_files.xlsx));
    }
    if (!m_files.csv.isEmpty()) {
        // With csvFolder off the table's name is not used and every table gets the same path,
        // which suits a single table.
        const QString path = outputPath(m_files.csv, m_files.csvFolder, table.name, QStringLiteral("csv"));
        if (table.query)
            writeQueryCsv(*table.query, path);
        else
            writeTableCsv(*table.table, path);
        m_progress(QStringLiteral("%1: escrito em %2").arg(title, path));
    }
}

void ReportWriter::close()
{
    if (m_book)
        m_book->close();
}

} // namespace pcp063
