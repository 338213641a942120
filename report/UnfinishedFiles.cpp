/*
 * Keeps a fixed table of the paths a run has begun, which removeUnfinishedFiles walks to delete
 * them. A slot's atomic state tells who may use its path: the constructor claims a free slot,
 * fills it and then publishes it, and finished() frees it again.
 */
#include "report/UnfinishedFiles.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace pcp063 {

namespace {

constexpr int kSlots = 64;
constexpr std::size_t kPathRoom = 4096;

struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 a file, 3 a folder
    char path[kPathRoom];
};

Slot g_slots[kSlots];

} // namespace

UnfinishedFile::UnfinishedFile(const QByteArray& path, Kind kind)
{
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= kPathRoom)
        return;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Reset on each turn: a failed exchange overwrites it with the state it found.
        int free = 0;
        if (!g_slots[slot].state.compare_exchange_strong(free, 1))
            continue;
        std::memcpy(g_slots[slot].path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        // Stored after the copy, so the walk skips a slot whose path is still being filled.
        g_slots[slot].state.store(kind == Kind::Folder ? 3 : 2);
        m_slot = slot;
        return;
    }
}

UnfinishedFile::~UnfinishedFile()
{
    finished();
}

void UnfinishedFile::finished()
{
    if (m_slot >= 0)
        g_slots[m_slot].state.store(0);
    m_slot = -1;
}

int removeUnfinishedFiles() noexcept
{
    int removed = 0;
    for (int pass : {2, 3}) // the files, then the folders that held them
        for (Slot& slot : g_slots)
            if (slot.state.load() == pass && (pass == 2 ? ::unlink(slot.path) : ::rmdir(slot.path)) == 0)
                ++removed;
    return removed;
}

} // namespace pcp063
