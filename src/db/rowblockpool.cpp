/*
 * Keeps a process-wide stack of fixed-size row blocks behind a mutex. take pops the most recently
 * given block or allocates a fresh one; give keeps blocks up to the limit and frees the rest.
 */
#include "db/rowblockpool.h"

#include <QMutex>

#include <vector>

namespace korva::db {

namespace {

constexpr std::size_t kKeptBlocks = 64; // 16 MB

QMutex poolLock;

std::vector<std::unique_ptr<std::uint8_t[]>> &keptBlocks()
{
    static std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    return blocks;
}

} // namespace

std::unique_ptr<std::uint8_t[]> RowBlockPool::take()
{
    {
        QMutexLocker locker(&poolLock);
        auto &kept = keptBlocks();
        if (!kept.empty()) {
            std::unique_ptr<std::uint8_t[]> block = std::move(kept.back());
            kept.pop_back();
            return block;
        }
    }
    // Allocates outside the lock; make_unique_for_overwrite leaves the bytes uninitialised.
    return std::make_unique_for_overwrite<std::uint8_t[]>(blockSize);
}

void RowBlockPool::give(std::unique_ptr<std::uint8_t[]> block)
{
    QMutexLocker locker(&poolLock);
    auto &kept = keptBlocks();
    if (kept.size() < kKeptBlocks)
        kept.push_back(std::move(block));
}

} // namespace korva::db
