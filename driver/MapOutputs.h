#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "driver/ReportFiles.h"
#include "report/PdfArchive.h"

namespace pcp063 {

class MapStep;
class Query;

// Where a run's chosen maps go once prepared.
class MapOutput {
public:
    virtual ~MapOutput() = default;
    // A chosen map with rows; false ends the run.
    virtual bool produce(MapStep& step) = 0;
    // A chosen map without rows; false ends the run.
    virtual bool empty(MapStep& step) = 0;
};

// The map's rows for export as the map prints them: each number in the
// display format of its column (a weight to the gram) and the map's own
// headings (into `headings`) over the columns; the statement's names of the
// columns it prints under none.
Query& printedRows(MapStep& step, QStringList& headings);

// The files a run writes: with `folder`, each path is a folder holding a
// file per map (<map>.pdf, <map>.csv); otherwise the path of the one map's
// file. Every map's sheet goes to one workbook. Empty paths: no such file.
struct MapFiles {
    QString pdf;
    QString csv;
    QString xlsx;
    bool folder = false;
};

// The command-line tool: every chosen map with rows into its files, each
// empty one told and the run going on.
class FilesOutput : public MapOutput {
public:
    // `say` tells the empty maps, `progress` the files written.
    FilesOutput(MapFiles files, std::function<void(const QString&)> say, std::function<void(const QString&)> progress);
    ~FilesOutput() override;

    bool produce(MapStep& step) override;
    bool empty(MapStep& step) override;
    // Ends the workbook; the other files are whole once written.
    void close();

    // From now on each map's PDF is written as an archival record carrying
    // the properties `properties` gives for the map, asked once its rows
    // are read and before its PDF is written.
    void archivePdfs(std::function<report::PdfArchive(MapStep&)> properties) { m_archive = std::move(properties); }

    // Told each page of a PDF as it is painted, then the PDF's pages once it
    // is written.
    void tellPages(std::function<void(int page)> painted, std::function<void(int pages)> written)
    {
        m_writer.pagePainted = std::move(painted);
        m_writer.pagesWritten = std::move(written);
    }

    // Each chosen map the run reached, with its PDF (empty when none).
    const std::vector<std::pair<MapStep*, QString>>& written() const { return m_written; }
    bool anyEmpty() const { return m_anyEmpty; }

private:
    std::function<void(const QString&)> m_say;
    ReportWriter m_writer;
    std::function<report::PdfArchive(MapStep&)> m_archive;
    std::vector<std::pair<MapStep*, QString>> m_written;
    bool m_anyEmpty = false;
};

} // namespace pcp063
