#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

class QTemporaryDir;

#include "report/PdfArchive.h"

namespace pcp063 {

class UnfinishedFile;
class XlsxBook;
namespace report {
class Report;
}

// `file`, once the folder it goes into exists; Error when it cannot be made.
QString inExistingFolder(const QString& file);

// Where one map's file goes: `path` itself for a single map, else a file
// named after the map in the folder `path`.
QString outputPath(const QString& path, bool folder, const QString& map, const QString& suffix);

// The run's workbook at `path`, or none when no workbook was asked for.
std::unique_ptr<XlsxBook> openWorkbook(const QString& path);

// `pages` drawn into the PDF file `path`; with `archive`, as an archival
// record carrying its properties.
void printToPdf(report::Report& pages, const QString& path, std::optional<report::PdfArchive> archive = std::nullopt);

// Files written now that take their names only later, when what they
// belong to is done (a record committed): each is written in a folder of
// this run's own beside its target, which no other login may enter, and
// put in place by commit(); those never committed go with the object.
class StagedFiles {
public:
    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Where the file that is to become `target` is written.
    QString stage(const QString& target);
    // Each staged file takes its target's name (replacing what is there);
    // Error naming the file and where it stayed when one cannot.
    void commit();

private:
    std::map<QString, std::unique_ptr<QTemporaryDir>> m_folders; // by target folder
    std::map<QString, QString> m_staged;                         // target -> staged path
    // What an interrupt takes away: the staged files, then their folders.
    std::vector<std::unique_ptr<UnfinishedFile>> m_unfinished;
};

} // namespace pcp063
