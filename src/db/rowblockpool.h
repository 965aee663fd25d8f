#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korva::db {

// The blocks of rows that closed datasets gave back, kept for the next rows
// read. A list is read again after every save; without the pool the system
// would take the memory back and hand it over, cleared page by page, each
// time, which costs as much as reading the rows. Keeps a bounded amount, so
// closed lists hold little.
class RowBlockPool
{
public:
    static constexpr std::size_t blockSize = 256 * 1024;

    // A block of blockSize bytes, reused when one is kept.
    static std::unique_ptr<std::uint8_t[]> take();
    // Keeps a block of blockSize bytes, or frees it when the pool is full.
    static void give(std::unique_ptr<std::uint8_t[]> block);
};

} // namespace korva::db
