#include "driver/MapOutputs.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "driver/CsvWriter.h"
#include "driver/OutputFiles.h"
#include "forms/Spreadsheet.h"
#include "forms/U_Export_Excel.h"
#include "forms/U_Preview.h"
#include "host/DialogService.h"
#include "maps/MapStep.h"
#include "report/ColumnHeadings.h"
#include "report/Report.h"

namespace pcp063 {

void showInPreview(QWidget* owner, report::Report& report)
{
    report.deviceType = QStringLiteral("Screen");
    auto preview = std::make_unique<TF_Preview>(owner);
    F_Preview = preview.get();
    try {
        preview->Execute(report);
    } catch (...) {
        F_Preview = nullptr;
        throw;
    }
    F_Preview = nullptr;
}

namespace {

// The map's rows for export as the map prints them: each number in the
// display format of its column (a weight to the gram) and the map's own
// headings over the columns; the statement's names of the columns it
// prints under none.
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

} // namespace

// ------------------------------------------------------------ on screen

ScreenOutput::ScreenOutput(QWidget* owner, Mode mode, std::function<void(const QString&)> tell)
    : m_owner(owner), m_mode(mode), m_tell(std::move(tell))
{
}

bool ScreenOutput::empty(MapStep& step)
{
    m_tell(step.emptyMessage());
    if (step.emptyEndsRun())
        throw Abort();
    return true;
}

bool ScreenOutput::produce(MapStep& step)
{
    report::Report& report = step.report();
    switch (m_mode) {
    case Mode::Print:
        report.allowPrintToFile = true;
        report.deviceType = QStringLiteral("Printer");
        report.print();
        break;
    case Mode::Export: {
        auto dialog = std::make_unique<TF_Export_Excel>();
        F_Export_Excel = dialog.get();
        dialog->DataSet1 = &printedRows(step, dialog->headings);
        try {
            if (dialog->DataSet1->recordCount() > 0)
                dialogs().execModal(*dialog);
        } catch (...) {
            F_Export_Excel = nullptr;
            throw;
        }
        F_Export_Excel = nullptr;
        break;
    }
    case Mode::View:
        showInPreview(m_owner, report);
        break;
    }
    return false;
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
