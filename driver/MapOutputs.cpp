#include "driver/MapOutputs.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "driver/CsvWriter.h"
#include "driver/OutputFiles.h"
#include "forms/Spreadsheet.h"
#include "maps/MapStep.h"
#include "report/ColumnHeadings.h"
#include "report/Report.h"

namespace pcp063 {

Query& printedRows(MapStep& step, QStringList& headings)
{
    Query& rows = step.exportDataSet();
    const QStringList names = rows.fieldNames();
    for (const QString& name : names)
        if (const QString format = report::columnFormat(step.report(), name); !format.isEmpty())
            rows.setFieldDisplayFormat(name, format);
    headings = report::columnHeadings(step.report(), names, rows.displayNames());
    return rows;
}

// ------------------------------------------------------------ files

FilesOutput::FilesOutput(MapFiles files, std::function<void(const QString&)> say,
                         std::function<void(const QString&)> progress)
    : m_files(std::move(files)), m_say(std::move(say)), m_progress(std::move(progress)),
      m_book(openWorkbook(m_files.xlsx))
{
}

FilesOutput::~FilesOutput() = default;

bool FilesOutput::empty(MapStep& step)
{
    m_say(step.emptyMessage());
    m_anyEmpty = true;
    m_written.emplace_back(&step, QString());
    return true;
}

bool FilesOutput::produce(MapStep& step)
{
    QString pdf;
    if (!m_files.pdf.isEmpty()) {
        pdf = outputPath(m_files.pdf, m_files.folder, step.name(), QStringLiteral("pdf"));
        report::Report& report = step.report();
        report.pagePainted = pagePainted;
        printToPdf(report, pdf, m_archive ? std::optional(m_archive(step)) : std::nullopt);
        report.pagePainted = nullptr;
        if (pagesWritten)
            pagesWritten(report.pageCount());
        m_progress(QStringLiteral("%1: %2 %3 em %4")
                       .arg(report.printerDocumentName)
                       .arg(report.pageCount())
                       .arg(report.pageCount() == 1 ? QStringLiteral("página escrita") : QStringLiteral("páginas escritas"), pdf));
    }
    if (m_book) {
        QStringList headings;
        Query& rows = printedRows(step, headings);
        writeQuerySheet(*m_book, rows, step.name(), headings);
        m_progress(QStringLiteral("%1: planilha escrita em %2").arg(step.report().printerDocumentName, m_files.xlsx));
    }
    if (!m_files.csv.isEmpty()) {
        const QString path = outputPath(m_files.csv, m_files.folder, step.name(), QStringLiteral("csv"));
        writeQueryCsv(step.exportDataSet(), path);
        m_progress(QStringLiteral("%1: escrito em %2").arg(step.report().printerDocumentName, path));
    }
    m_written.emplace_back(&step, pdf);
    return true;
}

void FilesOutput::close()
{
    if (m_book)
        m_book->close();
}

} // namespace pcp063
