#include "report/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "db/Errors.h"

namespace pcp063 {

OutputFile::OutputFile(const QString& target) : m_target(target)
{
    // A link is written through: the file it names is the one replaced.
    const QFileInfo link(target);
    if (link.isSymLink())
        m_target = link.symLinkTarget();
    const QFileInfo info(m_target);
    // A device takes the content as a stream: the work file lives in the
    // temporary folder, and only a regular file (or none) is replaced.
    m_intoDevice = info.exists() && !info.isFile() && !info.isDir();
    if (info.isDir())
        fail(QStringLiteral("it is a folder"));
    const QDir folder = info.absoluteDir();
    if (!m_intoDevice && !folder.exists())
        fail(QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder.path())));
    const QString pattern = m_intoDevice ? QDir::temp().filePath(QStringLiteral("pcp063-XXXXXX.part"))
                                         : folder.filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX.part"));
    m_work = std::make_unique<QTemporaryFile>(pattern);
    if (!m_work->open())
        fail(m_work->errorString());
    m_work->close();
}

OutputFile::~OutputFile()
{
    if (m_device.isOpen())
        m_device.close();
    // Not committed: the work file goes, the target is untouched. Committed:
    // the work file has the target's name (or was copied) and is gone.
    if (m_committed)
        m_work->setAutoRemove(false);
}

QString OutputFile::workPath() const
{
    return m_work->fileName();
}

QFile& OutputFile::device()
{
    if (!m_device.isOpen()) {
        m_device.setFileName(workPath());
        if (!m_device.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(m_device.errorString());
    }
    return m_device;
}

void OutputFile::fail(const QString& reason) const
{
    throw Error(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(m_target), reason));
}

void OutputFile::commit()
{
    if (m_device.isOpen()) {
        if (!m_device.flush())
            fail(m_device.errorString());
        m_device.close();
        if (m_device.error() != QFileDevice::NoError)
            fail(m_device.errorString());
    }
    if (m_intoDevice) {
        QFile source(workPath());
        QFile sink(m_target);
        if (!source.open(QIODevice::ReadOnly))
            fail(source.errorString());
        if (!sink.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(sink.errorString());
        while (!source.atEnd()) {
            const QByteArray block = source.read(1 << 16);
            if (sink.write(block) != block.size())
                fail(sink.errorString());
        }
        sink.close();
        if (sink.error() != QFileDevice::NoError)
            fail(sink.errorString());
        source.close();
        QFile::remove(workPath());
        m_committed = true;
        return;
    }
    // The target's permissions when it exists, else a new file's usual ones.
    const QFileInfo existing(m_target);
    QFile::setPermissions(workPath(), existing.exists() ? existing.permissions()
                                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                              QFile::ReadOther);
    // rename(2) replaces the target in one step: a reader sees the old file
    // or the new one, never a part.
    if (std::rename(QFile::encodeName(workPath()).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    m_committed = true;
}

} // namespace pcp063
