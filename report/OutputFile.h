#pragma once

#include <memory>

#include <QFile>
#include <QString>

namespace pcp063 {

class UnfinishedFile;

// A file the module writes (PDF, CSV, xlsx), written whole or not at all.
// The content goes to a new work file beside the target and takes the
// target's name with one rename(2) only when commit() finds it complete;
// until then an earlier file of that name stays as it was, and a file never
// committed leaves nothing. The name is replaced, never written through:
// output folders are shared, and whatever stands at the name may have been
// planted there. A link at the name gives way to the new file (what it
// names is untouched); a pipe, device or socket there is refused before
// anything is made or opened. The file is made with the mode the process's
// umask gives a new file, from the first byte written to the end.
class OutputFile {
public:
    // Throws Error when the target's folder is missing or takes no file, or
    // when the name holds a folder, a pipe, a device or a socket.
    explicit OutputFile(const QString& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where a writer that wants a path writes: the work file itself, by a
    // path no one else can point elsewhere (empty).
    QString workPath() const;
    // The work file open for writing, for writers that take a device.
    QFile& device();
    // Puts the complete work file in the target's place; throws Error when
    // a write, a flush or the rename failed (the target then stays as it was).
    void commit();

    QString target() const { return m_target; }

private:
    class WorkDevice;

    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void failWithErrno() const;
    void refuseWhatIsNoFile() const;
    void makeWorkFile(const QString& folder, const QString& name);
    bool workNameHoldsWorkFile() const;

    QString m_target;
    QByteArray m_workName;                // the work file's name beside the target
    int m_work = -1;                      // and the file itself
    std::unique_ptr<UnfinishedFile> m_unfinished; // until it takes its name
    std::unique_ptr<WorkDevice> m_device; // opened on the work file when asked for
    bool m_committed = false;
};

} // namespace pcp063
