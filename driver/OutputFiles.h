#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "report/PdfArchive.h"

namespace pcp063 {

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

} // namespace pcp063
