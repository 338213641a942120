#pragma once

#include <QByteArray>

namespace pcp063 {

// The files and folders a run has begun and not finished, so that an
// interrupt can take them away: what was written whole stays, what was half
// written goes. Kept in a fixed table of plain paths that a signal handler
// may walk.
class UnfinishedFile {
public:
    enum class Kind { File, Folder };
    // Notes `path` as begun; a path beyond the table's room is simply not
    // noted (the file then stays after an interrupt, as it always did).
    explicit UnfinishedFile(const QByteArray& path, Kind kind = Kind::File);
    // Finished, or taken away by its owner.
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;
    void finished();

private:
    int m_slot = -1;
};

// Takes away every file begun (then the folders); the count. Safe to call
// from a signal handler: it only reads the table and unlinks.
int removeUnfinishedFiles() noexcept;

} // namespace pcp063
