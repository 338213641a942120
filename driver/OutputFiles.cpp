/*
 * Decides where a run's files are written and makes sure their folders exist. A file either goes
 * straight to its path, or is staged in a temporary folder beside its target and renamed into
 * place by commit(). Failures are thrown as Error with a message for the user.
 */
#include "driver/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "db/Errors.h"
#include "forms/Spreadsheet.h"
#include "report/Report.h"
#include "report/UnfinishedFiles.h"

namespace pcp063 {

QString inExistingFolder(const QString& file)
{
    // mkpath also succeeds when the folder is already there, and makes missing parents on the way.
    const QString parent = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(parent))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(parent));
    return file;
}

QString outputPath(const QString& path, bool folder, const QString& map, const QString& suffix)
{
    // With the folder `saida`, map `estoque` and suffix `csv` the file is saida/estoque.csv;
    // without `folder` the map and suffix play no part.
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
    // Assigned even when empty, so a report printed earlier as an archival record does not stay
    // one.
    pages.pdfArchive = std::move(archive);
    pages.print();
}

// Defined here, where QTemporaryDir is a complete type; the header only declares it.
StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles() = default;

QString StagedFiles::stage(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    auto& staging = m_folders[folder];
    // One temporary folder serves all targets of the same folder. It lies inside that folder
    // because rename cannot move a file to another file system.
    if (!staging) {
        staging = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".pcp063-XXXXXX")));
        if (!staging->isValid())
            throw Error(QStringLiteral("Não foi possível gravar %1: %2").arg(target, staging->errorString()));
        m_unfinished.push_back(
            std::make_unique<UnfinishedFile>(QFile::encodeName(staging->path()), UnfinishedFile::Kind::Folder));
    }
    const QString staged = staging->filePath(info.fileName());
    m_unfinished.push_back(std::make_unique<UnfinishedFile>(QFile::encodeName(staged)));
    m_staged[info.absoluteFilePath()] = staged;
    return staged;
}

void StagedFiles::commit()
{
    // Each file is dropped from the map once in place, so after a failure only those not yet moved
    // remain.
    for (auto it = m_staged.begin(); it != m_staged.end(); it = m_staged.erase(it)) {
        // rename(2) replaces whatever the name holds, a link included, in one step.
        if (std::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            // The temporary folders must no longer remove themselves, since the message sends the
            // user to the file left inside.
            for (auto& [folder, staging] : m_folders)
                staging->setAutoRemove(false);
            throw Error(QStringLiteral("Não foi possível pôr %1 no lugar (%2); ele está em %3").arg(it->first, reason, it->second));
        }
    }
}

} // namespace pcp063
