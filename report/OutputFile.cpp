#include "report/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "db/Errors.h"
#include "report/UnfinishedFiles.h"

namespace pcp063 {

namespace {

// What stands at a name that no file may replace, as an error says it.
QString whatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("é uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um pipe nomeado");
    if (S_ISCHR(mode))
        return QStringLiteral("é um dispositivo de caracteres");
    if (S_ISBLK(mode))
        return QStringLiteral("é um dispositivo de blocos");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um socket");
    return QStringLiteral("não é um arquivo comum");
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QChar::fromLatin1(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// The work file as a device. A write that the file takes only in part (a
// full disk, a size limit) returns the part and leaves no error behind, and
// a failed flush tells only "Unknown error": the system's reason is kept.
class OutputFile::WorkDevice : public QFile {
public:
    // Empty when every byte written has reached the file, else why not.
    QString finish()
    {
        errno = 0;
        if (flush() && m_failure.isEmpty() && error() == NoError) {
            close();
            return QString();
        }
        if (m_failure.isEmpty())
            m_failure = errno != 0 ? systemError() : errorString();
        return m_failure;
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        errno = 0;
        const qint64 written = QFile::writeData(data, length);
        if (written != length && m_failure.isEmpty())
            m_failure = errno != 0 ? systemError() : QStringLiteral("uma gravação foi interrompida");
        return written;
    }

private:
    QString m_failure;
};

OutputFile::OutputFile(const QString& target) : m_target(target), m_device(std::make_unique<WorkDevice>())
{
    refuseWhatIsNoFile();
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        fail(QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(folder.path())));
    makeWorkFile(folder.path(), info.fileName());
}

OutputFile::~OutputFile()
{
    if (m_device->isOpen())
        m_device->close();
    if (m_work >= 0) {
        // Not committed: the work file goes, unless someone else's file has
        // taken its name meanwhile.
        if (!m_committed && workNameHoldsWorkFile())
            ::unlink(m_workName.constData());
        ::close(m_work);
    }
}

// Only the name is looked at (lstat), never what a link there names, and
// nothing at the name is ever opened: opening a pipe would wait for its
// reader, and a writer at the other end of it would read the file.
void OutputFile::refuseWhatIsNoFile() const
{
    struct stat status;
    if (::lstat(QFile::encodeName(m_target).constData(), &status) != 0)
        return; // nothing there yet, or a folder that is not there: said below
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        fail(whatItIs(status.st_mode));
}

// A new file of a name no one holds: with O_EXCL not even a link planted at
// the name can stand in for it. The kernel applies the umask to 0666: the
// file has its final mode while it is being written, and no mode of an
// earlier file of the target's name is copied.
void OutputFile::makeWorkFile(const QString& folder, const QString& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_workName =
            QFile::encodeName(QDir(folder).filePath(u'.' + name + u'.' + randomSuffix() + QStringLiteral(".part")));
        m_work = ::open(m_workName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_work >= 0) {
            m_unfinished = std::make_unique<UnfinishedFile>(m_workName);
            return;
        }
        if (errno != EEXIST)
            failWithErrno();
    }
    fail(QStringLiteral("nenhum nome livre para um arquivo de trabalho em %1").arg(QDir::toNativeSeparators(folder)));
}

// In a folder others write to, the work file's name may have been taken
// from it and given to another file.
bool OutputFile::workNameHoldsWorkFile() const
{
    struct stat mine, named;
    return ::fstat(m_work, &mine) == 0 && ::lstat(m_workName.constData(), &named) == 0 && mine.st_dev == named.st_dev &&
           mine.st_ino == named.st_ino;
}

QString OutputFile::workPath() const
{
    // The open file's own entry: a writer that opens it reaches this file
    // whatever happens to the names in the target's folder.
    return QStringLiteral("/proc/self/fd/%1").arg(m_work);
}

QFile& OutputFile::device()
{
    if (!m_device->isOpen() && !m_device->open(m_work, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        fail(m_device->errorString());
    return *m_device;
}

void OutputFile::fail(const QString& reason) const
{
    throw Error(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(m_target), reason));
}

void OutputFile::failWithErrno() const
{
    fail(systemError());
}

void OutputFile::commit()
{
    if (m_device->isOpen()) {
        const QString failure = m_device->finish();
        if (!failure.isEmpty())
            fail(failure);
    }
    // On the disk before it takes the name: after a crash the target holds
    // the old file or the whole new one. A network folder may tell of a
    // failed write only here.
    if (::fsync(m_work) != 0)
        failWithErrno();
    if (!workNameHoldsWorkFile())
        fail(QStringLiteral("o arquivo de trabalho %1 foi trocado por outro enquanto era gravado")
                 .arg(QDir::toNativeSeparators(QFile::decodeName(m_workName))));
    // rename(2) replaces the name in one step (a link there, not what it
    // names): a reader sees the old file or the new one, never a part.
    if (std::rename(m_workName.constData(), QFile::encodeName(m_target).constData()) != 0)
        failWithErrno();
    m_unfinished.reset();
    m_committed = true;
}

} // namespace pcp063
