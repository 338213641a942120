/*
 * Turns the rows of a map step into files: the step's query gets the display formats and headings
 * of its report, becomes the single table of a ReportContent and goes to the writer. Both
 * produce() and empty() record the step in m_written.
 */
#include "driver/MapOutputs.h"

#include "db/Query.h"
#include "maps/MapStep.h"
#include "report/ColumnHeadings.h"
#include "report/Report.h"

namespace pcp063 {

// The result is the step's own query, so the formats set here stay on it after the call;
// `headings` is replaced.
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
    : m_say(std::move(say)),
      m_writer({files.pdf, files.folder, files.csv, files.folder, files.xlsx}, std::move(progress))
{
}

FilesOutput::~FilesOutput() = default;

// Writes no file: the step is recorded with an empty string where produce() stores what write()
// returned.
bool FilesOutput::empty(MapStep& step)
{
    m_say(step.emptyMessage());
    m_anyEmpty = true;
    m_written.emplace_back(&step, QString());
    return true;
}

bool FilesOutput::produce(MapStep& step)
{
    ReportContent content{step.report().printerDocumentName, step.name(), &step.report(), std::nullopt, {}};
    QStringList headings;
    Query& rows = printedRows(step, headings);
    // The table holds a pointer to the query, which must therefore stay valid until write() has
    // finished.
    content.tables.push_back({step.name(), &rows, nullptr, headings});
    // Asked only now, and only for a PDF: the properties may name what the
    // rows hold.
    if (m_archive && m_writer.writesPdfs())
        content.archive = m_archive(step);
    m_written.emplace_back(&step, m_writer.write(content));
    return true;
}

void FilesOutput::close()
{
    m_writer.close();
}

} // namespace pcp063
