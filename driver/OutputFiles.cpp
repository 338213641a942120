#include "driver/OutputFiles.h"

#include <QDir>
#include <QFileInfo>

#include "db/Errors.h"
#include "forms/Spreadsheet.h"
#include "report/Report.h"

namespace pcp063 {

QString inExistingFolder(const QString& file)
{
    const QString parent = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(parent))
        throw Error(QStringLiteral("cannot create folder %1").arg(parent));
    return file;
}

QString outputPath(const QString& path, bool folder, const QString& map, const QString& suffix)
{
    return inExistingFolder(folder ? QDir(path).filePath(map + u'.' + suffix) : path);
}

std::unique_ptr<XlsxBook> openWorkbook(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<XlsxBook>(inExistingFolder(path), true);
}

void printToPdf(report::Report& pages, const QString& path, std::optional<report::PdfArchive> archive)
{
    pages.deviceType = QStringLiteral("PDFFile");
    pages.textFileName = path;
    pages.pdfArchive = std::move(archive);
    pages.print();
}

} // namespace pcp063
