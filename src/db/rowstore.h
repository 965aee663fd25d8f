#pragma once

#include "db/fielddef.h"

#include <QVariant>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace korva::db {

// The rows of a dataset, each packed into a run of bytes (type tag per
// value, integers and doubles in 1-8 bytes, text as UTF-8) inside large
// blocks, so that a list of 100,000 rows costs about its data and no
// allocation per row. Old values are kept only for rows changed in
// cached-updates mode; deleted rows leave the visible list and wait in a
// side list until the updates are committed or cancelled.
class RowStore
{
public:
    using Values = std::vector<QVariant>;

    // The type tag in front of each packed value.
    enum Tag : std::uint8_t {
        TagNull,
        TagInt8,
        TagInt32,
        TagInt64,
        TagDouble,
        TagText,
        TagBlob,
        TagDateTime
    };

    // Packs one row value by value, straight into the store's blocks;
    // reused across rows.
    class Encoder
    {
    public:
        explicit Encoder(RowStore &store)
            : m_store(store)
        {}
        // Begins a row of the given number of values.
        void start(int columns);
        // The adders of what a database hands back are inline: they run
        // once per value of every row read.
        void addNull() { *grow(1) = TagNull; }
        void addInteger(qint64 value);
        void addDouble(double value);
        void addText(const char *utf8, int size);
        void addBlob(const void *data, int size);
        void addDateTime(const QDateTime &value);
        void add(const QVariant &value);

    private:
        friend class RowStore;
        // Room for n more bytes of the row; returns where they go.
        std::uint8_t *grow(std::size_t n)
        {
            if (std::size_t(m_end - m_row) >= m_size + n) {
                std::uint8_t *at = m_row + m_size;
                m_size += n;
                return at;
            }
            return growIntoNewBlock(n);
        }
        // The row does not fit in what is left of its block: moves it to a new one.
        std::uint8_t *growIntoNewBlock(std::size_t n);
        void addLength(std::uint32_t size);
        // Ends the row: its bytes now belong to the store.
        const std::uint8_t *finish();

        RowStore &m_store;
        std::uint8_t *m_row = nullptr;
        std::uint8_t *m_end = nullptr; // end of the block m_row is in
        std::size_t m_size = 0;
    };

    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    void clear();
    void reserve(std::size_t rows) { m_rows.reserve(rows); }
    int count() const { return int(m_rows.size()); }

    // Appends the row the encoder has just packed (read from the database).
    void appendRead(Encoder &encoder);

    Values values(int row) const;
    QVariant value(int row, int column) const;
    Values oldValues(int row) const; // as read; empty for an inserted row
    UpdateStatus status(int row) const { return m_rows[std::size_t(row)].status; }

    // Cached-updates bookkeeping.
    void insertRow(int row, const Values &values);
    void updateRow(int row, const Values &values, bool cached);
    void removeRow(int row, bool cached);
    // ignoredRow: a row still being inserted, not yet posted.
    bool hasPendingUpdates(int ignoredRow = -1) const;
    // Rows waiting to be written, deleted ones first; an index below zero
    // names an entry of the deleted list (-1 - i).
    std::vector<int> pendingRows(int ignoredRow = -1) const;
    Values deletedValues(int entry) const;
    void commitUpdates();
    // Returns the rows to their state as read, in their order as read.
    void cancelUpdates();

    // Bytes held by the rows, for the benchmark's memory figure.
    std::size_t memoryUsed() const;

private:
    struct Row
    {
        const std::uint8_t *data = nullptr;
        const std::uint8_t *old = nullptr; // set while modified in the cache
        std::uint32_t ordinal = 0;         // position as read
        UpdateStatus status = UpdateStatus::Unmodified;
    };

    // Packed rows live in large blocks owned by the store: no allocation per
    // row. A changed row gets a new copy; the superseded one stays until the
    // store is cleared, which for changes typed by a person costs nothing.
    // Starts a block that has room for at least the given bytes.
    std::uint8_t *newBlock(std::size_t atLeast);
    // Gives the blocks back for the next rows read.
    void releaseBlocks();
    const std::uint8_t *pack(const Values &values);
    static Values unpack(const std::uint8_t *data);
    static QVariant unpackOne(const std::uint8_t *data, int column);

    std::vector<Row> m_rows;
    std::vector<Row> m_deleted;
    struct Block
    {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };
    std::vector<Block> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_blockSize = 0;
    std::size_t m_blockBytes = 0; // all blocks together
    std::uint32_t m_nextOrdinal = 0;
};

inline void RowStore::Encoder::addInteger(qint64 value)
{
    if (value >= -128 && value <= 127) {
        std::uint8_t *at = grow(2);
        at[0] = TagInt8;
        at[1] = std::uint8_t(std::int8_t(value));
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        std::uint8_t *at = grow(5);
        at[0] = TagInt32;
        const auto v = std::int32_t(value);
        std::memcpy(at + 1, &v, sizeof v);
    } else {
        std::uint8_t *at = grow(9);
        at[0] = TagInt64;
        const auto v = std::int64_t(value);
        std::memcpy(at + 1, &v, sizeof v);
    }
}

inline void RowStore::Encoder::addDouble(double value)
{
    std::uint8_t *at = grow(9);
    at[0] = TagDouble;
    std::memcpy(at + 1, &value, sizeof value);
}

inline void RowStore::Encoder::addText(const char *utf8, int size)
{
    *grow(1) = TagText;
    addLength(std::uint32_t(size));
    std::memcpy(grow(std::size_t(size)), utf8, std::size_t(size));
}

inline void RowStore::Encoder::addLength(std::uint32_t size)
{
    while (size >= 0x80) {
        *grow(1) = std::uint8_t(size | 0x80);
        size >>= 7;
    }
    *grow(1) = std::uint8_t(size);
}

} // namespace korva::db
