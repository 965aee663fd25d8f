/*
 * Stores rows as packed byte records in large blocks: a 16-bit column count, then one tagged value
 * per column. Encoder writes a record into the current block and moves it whole into a new block
 * when it does not fit. Each record therefore stays contiguous, and its address is fixed until the
 * blocks are released. Cached updates keep the previous record in old and deleted rows in a side
 * list. Ordinals keep the read order so cancelUpdates can restore rows and their positions.
 */
#include "db/rowstore.h"

#include "db/rowblockpool.h"
#include "db/valuekind.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace korva::db {

namespace {

// Reads a length stored as seven bits per byte, low bits first, with the top bit meaning more
// bytes follow: 0xAC 0x02 gives 44 + (2 << 7) = 300.
std::uint32_t readLength(const std::uint8_t *&p)
{
    std::uint32_t value = 0;
    int shift = 0;
    while (*p & 0x80) {
        value |= std::uint32_t(*p++ & 0x7f) << shift;
        shift += 7;
    }
    value |= std::uint32_t(*p++) << shift;
    return value;
}

template<typename T>
T readRaw(const std::uint8_t *&p)
{
    T value;
    // memcpy reads values at any byte offset, since records are packed without alignment.
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Steps over one value; returns it when wanted.
QVariant readValue(const std::uint8_t *&p, bool wanted)
{
    // A tag not listed here reads as null and consumes only its tag byte.
    switch (*p++) {
    case RowStore::TagInt8: {
        const auto v = qint64(std::int8_t(*p++));
        return wanted ? QVariant(v) : QVariant();
    }
    case RowStore::TagInt32: {
        const auto v = qint64(readRaw<std::int32_t>(p));
        return wanted ? QVariant(v) : QVariant();
    }
    case RowStore::TagInt64: {
        const auto v = qint64(readRaw<std::int64_t>(p));
        return wanted ? QVariant(v) : QVariant();
    }
    case RowStore::TagDouble: {
        const double v = readRaw<double>(p);
        return wanted ? QVariant(v) : QVariant();
    }
    case RowStore::TagText: {
        const std::uint32_t n = readLength(p);
        const char *s = reinterpret_cast<const char *>(p);
        p += n;
        return wanted ? QVariant(QString::fromUtf8(s, qsizetype(n))) : QVariant();
    }
    case RowStore::TagBlob: {
        const std::uint32_t n = readLength(p);
        const char *s = reinterpret_cast<const char *>(p);
        p += n;
        return wanted ? QVariant(QByteArray(s, qsizetype(n))) : QVariant();
    }
    case RowStore::TagDateTime: {
        const qint64 ms = readRaw<std::int64_t>(p);
        return wanted ? QVariant(QDateTime::fromMSecsSinceEpoch(ms)) : QVariant();
    }
    default:
        return {};
    }
}

} // namespace

std::uint8_t *RowStore::Encoder::growIntoNewBlock(std::size_t n)
{
    // Asks for twice the bytes needed so far, then copies the partial record over. For example,
    // 150000 bytes written plus 10 more asks for 300020, which is above the pool size, so the
    // block is sized exactly. The old block's tail stays unused.
    std::uint8_t *block = m_store.newBlock(2 * (m_size + n));
    if (m_size)
        std::memcpy(block, m_row, m_size);
    m_row = block;
    m_end = block + m_store.m_blockSize;
    std::uint8_t *at = m_row + m_size;
    m_size += n;
    return at;
}

const std::uint8_t *RowStore::Encoder::finish()
{
    const std::uint8_t *row = m_row;
    // Only finish advances the used count, so an unfinished record is overwritten by the next
    // start.
    m_store.m_blockUsed += m_size;
    m_row = m_end = nullptr;
    m_size = 0;
    return row;
}

void RowStore::Encoder::start(int columns)
{
    const auto count = std::uint16_t(columns);
    m_size = 0;
    if (m_store.m_blocks.empty()) {
        m_row = m_end = nullptr;
    } else {
        std::uint8_t *block = m_store.m_blocks.back().data.get();
        m_row = block + m_store.m_blockUsed;
        m_end = block + m_store.m_blockSize;
    }
    std::memcpy(grow(sizeof count), &count, sizeof count);
}

void RowStore::Encoder::addBlob(const void *data, int size)
{
    *grow(1) = TagBlob;
    addLength(std::uint32_t(size));
    std::memcpy(grow(std::size_t(size)), data, std::size_t(size));
}

void RowStore::Encoder::addDateTime(const QDateTime &value)
{
    // A tag byte plus 8 bytes of milliseconds since the epoch; readValue rebuilds the value with
    // fromMSecsSinceEpoch.
    std::uint8_t *at = grow(9);
    at[0] = TagDateTime;
    const std::int64_t ms = value.toMSecsSinceEpoch();
    std::memcpy(at + 1, &ms, sizeof ms);
}

void RowStore::Encoder::add(const QVariant &value)
{
    if (value.isNull()) {
        addNull();
        return;
    }
    // Dispatches on the variant's metatype. Dates are widened to date-times, and any Other kind is
    // stored as the UTF-8 text of toString().
    switch (valueKindOf(value.metaType().id())) {
    case ValueKind::Integer:
        addInteger(value.toLongLong());
        break;
    case ValueKind::Float:
        addDouble(value.toDouble());
        break;
    case ValueKind::Bytes: {
        const QByteArray bytes = value.toByteArray();
        addBlob(bytes.constData(), int(bytes.size()));
        break;
    }
    case ValueKind::Date:
    case ValueKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.isValid())
            addDateTime(dt);
        else
            addNull();
        break;
    }
    case ValueKind::Other: {
        const QByteArray utf8 = value.toString().toUtf8();
        addText(utf8.constData(), int(utf8.size()));
    }
    }
}

RowStore::RowStore() = default;

RowStore::~RowStore()
{
    releaseBlocks();
}

void RowStore::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_deleted.clear();
    releaseBlocks();
    m_blockUsed = m_blockSize = m_blockBytes = 0;
    m_nextOrdinal = 0;
}

void RowStore::releaseBlocks()
{
    for (Block &block : m_blocks) {
        // Only standard-size blocks go back to the pool; oversized ones are freed when the vector
        // is cleared.
        if (block.size == RowBlockPool::blockSize)
            RowBlockPool::give(std::move(block.data));
    }
    m_blocks.clear();
}

std::uint8_t *RowStore::newBlock(std::size_t atLeast)
{
    Block block;
    // Records that fit a pool block share one; a larger record gets a block of exactly the
    // requested size.
    if (atLeast <= RowBlockPool::blockSize) {
        block.data = RowBlockPool::take();
        block.size = RowBlockPool::blockSize;
    } else {
        block.data = std::make_unique_for_overwrite<std::uint8_t[]>(atLeast);
        block.size = atLeast;
    }
    m_blockSize = block.size;
    m_blockBytes += block.size;
    m_blockUsed = 0;
    m_blocks.push_back(std::move(block));
    return m_blocks.back().data.get();
}

const std::uint8_t *RowStore::pack(const Values &values)
{
    Encoder encoder(*this);
    encoder.start(int(values.size()));
    for (const QVariant &v : values)
        encoder.add(v);
    return encoder.finish();
}

RowStore::Values RowStore::unpack(const std::uint8_t *data)
{
    const std::uint8_t *p = data;
    const std::uint16_t count = readRaw<std::uint16_t>(p);
    Values values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.push_back(readValue(p, true));
    return values;
}

QVariant RowStore::unpackOne(const std::uint8_t *data, int column)
{
    const std::uint8_t *p = data;
    const std::uint16_t count = readRaw<std::uint16_t>(p);
    if (column < 0 || column >= count)
        return {};
    // Earlier columns are stepped over without building their values.
    for (int i = 0; i < column; ++i)
        readValue(p, false);
    return readValue(p, true);
}

void RowStore::appendRead(Encoder &encoder)
{
    Row row;
    row.data = encoder.finish();
    // Ordinals number rows in read order, and cancelUpdates sorts back to them.
    row.ordinal = m_nextOrdinal++;
    m_rows.push_back(row);
}

RowStore::Values RowStore::values(int row) const
{
    return unpack(m_rows[std::size_t(row)].data);
}

QVariant RowStore::value(int row, int column) const
{
    return unpackOne(m_rows[std::size_t(row)].data, column);
}

RowStore::Values RowStore::oldValues(int row) const
{
    const Row &r = m_rows[std::size_t(row)];
    // An inserted row has no database values, so its old values are empty; an unmodified row's old
    // values are its current ones.
    if (r.status == UpdateStatus::Inserted)
        return {};
    return unpack(r.old ? r.old : r.data);
}

void RowStore::insertRow(int row, const Values &values)
{
    Row r;
    r.data = pack(values);
    r.ordinal = m_nextOrdinal++;
    r.status = UpdateStatus::Inserted;
    m_rows.insert(m_rows.begin() + row, std::move(r));
}

void RowStore::updateRow(int row, const Values &values, bool cached)
{
    Row &r = m_rows[std::size_t(row)];
    if (!cached) {
        r.old = nullptr;
        r.status = UpdateStatus::Unmodified;
    } else if (r.status == UpdateStatus::Unmodified) {
        r.old = r.data;
        r.status = UpdateStatus::Modified;
    }
    // The previous record is not freed; old may point at it until the blocks are released.
    r.data = pack(values);
}

void RowStore::removeRow(int row, bool cached)
{
    Row &r = m_rows[std::size_t(row)];
    // Inserted rows just vanish; other rows move to the deleted list, keeping old for a row
    // changed before deletion.
    if (cached && r.status != UpdateStatus::Inserted) {
        r.status = UpdateStatus::Deleted;
        m_deleted.push_back(r);
    }
    m_rows.erase(m_rows.begin() + row);
}

bool RowStore::hasPendingUpdates(int ignoredRow) const
{
    return !pendingRows(ignoredRow).empty();
}

std::vector<int> RowStore::pendingRows(int ignoredRow) const
{
    std::vector<int> rows;
    // Deleted entries come first as negative numbers, entry i as -1 - i, so entry 0 is -1 and
    // entry 1 is -2.
    for (std::size_t i = 0; i < m_deleted.size(); ++i)
        rows.push_back(-1 - int(i));
    // ignoredRow leaves one row out; a negative value leaves none out.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].status != UpdateStatus::Unmodified && int(i) != ignoredRow)
            rows.push_back(int(i));
    return rows;
}

RowStore::Values RowStore::deletedValues(int entry) const
{
    const Row &r = m_deleted[std::size_t(entry)];
    return unpack(r.old ? r.old : r.data);
}

void RowStore::commitUpdates()
{
    m_deleted.clear();
    // Renumbers ordinals in the current order, so a later cancel restores this order rather than
    // the read order.
    std::uint32_t ordinal = 0;
    for (Row &r : m_rows) {
        r.old = nullptr;
        r.status = UpdateStatus::Unmodified;
        r.ordinal = ordinal++;
    }
    m_nextOrdinal = ordinal;
}

void RowStore::cancelUpdates()
{
    // The order of steps matters: inserted rows go, deleted ones return at the end, each row takes
    // back its old record, then ordinals restore positions. For example, ordinals 0,1,2 with row 1
    // deleted become 0,2,1 and sort back to 0,1,2.
    std::erase_if(m_rows, [](const Row &r) { return r.status == UpdateStatus::Inserted; });
    const bool reorder = !m_deleted.empty();
    m_rows.insert(m_rows.end(), m_deleted.begin(), m_deleted.end());
    m_deleted.clear();
    for (Row &r : m_rows) {
        if (r.old)
            r.data = r.old;
        r.old = nullptr;
        r.status = UpdateStatus::Unmodified;
    }
    // Without deletions the remaining rows are already in ordinal order, so the sort is skipped.
    if (reorder)
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
            return a.ordinal < b.ordinal;
        });
}

std::size_t RowStore::memoryUsed() const
{
    // Counts the index capacity and every block held, full or not.
    return (m_rows.capacity() + m_deleted.capacity()) * sizeof(Row) + m_blockBytes;
}

} // namespace korva::db
