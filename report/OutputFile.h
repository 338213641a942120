#pragma once

#include <memory>

#include <QFile>
#include <QString>

class QTemporaryFile;

namespace pcp063 {

// A file the module writes (PDF, CSV, xlsx), written whole or not at all.
// The content goes to a work file beside the target and takes the target's
// name only when commit() finds it complete; until then an earlier file of
// that name stays as it was, and a file never committed leaves nothing. A
// target that is no regular file (a device, a pipe) gets the complete
// content copied into it, every write checked.
class OutputFile {
public:
    // Throws Error when the target's folder is missing or takes no file.
    explicit OutputFile(const QString& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where a writer that wants a path writes (closed, empty).
    QString workPath() const;
    // The work file open for writing, for writers that take a device.
    QFile& device();
    // Puts the complete work file in the target's place; throws Error when
    // a write, a flush or the rename failed (the target then stays as it was).
    void commit();

    QString target() const { return m_target; }

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString m_target;
    bool m_intoDevice = false;
    std::unique_ptr<QTemporaryFile> m_work;
    QFile m_device;
    bool m_committed = false;
};

} // namespace pcp063
