#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pcp063::test {

// What stands at the name itself (a link there is not followed): S_IFREG,
// S_IFLNK, S_IFIFO, ...; -1 when nothing does.
inline int typeAt(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & S_IFMT) : -1;
}

// The permission bits of what stands at the name; -1 when nothing does.
inline int modeOf(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A named pipe with its reader's end open (and never waiting), so that a
// writer would not wait for one: whatever was written into it reads back.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) == 0)
            m_reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~NamedPipe()
    {
        if (m_reader >= 0)
            ::close(m_reader);
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool ready() const { return m_reader >= 0; }
    QByteArray received() const
    {
        QByteArray all;
        char block[4096];
        for (ssize_t n; (n = ::read(m_reader, block, sizeof block)) > 0;)
            all.append(block, n);
        return all;
    }

private:
    int m_reader = -1;
};

} // namespace pcp063::test
