/*
 * Packs rows of mixed values into compact byte records and decodes a cell only when it is asked
 * for. A row is built in one reused buffer (beginRow, the add calls, endRow), then copied into a
 * chunk that never moves, and m_rows keeps a pointer to each record. A record is a table of 16-bit
 * marks followed by its cells, each a tag byte and its payload; values of no compact kind sit in
 * m_others and the cell holds their index. Replaced and erased records stay as dead bytes until
 * compaction. Watches and the first-rows callback hear of rows while a reading goes on.
 */
#include "kit/db/rowstore.h"

#include "kit/text/money.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace kit {
namespace {

using Cell = RowStore::Cell;

constexpr int MarkEvery = RowStore::MarkEvery;
constexpr quint16 NoMark = RowStore::NoMark;
constexpr unsigned LongBlock = RowStore::LongBlock;
constexpr qint64 MsecsPerDay = 86400000;
constexpr qsizetype FirstChunk = 1024;
constexpr qsizetype LargestChunk = 1 << 20;

// One mark for each group of MarkEvery cells after the first: MarkEvery columns need none,
// MarkEvery + 1 need one. Writers and readers must agree on this, as it also fixes where the first
// cell starts.
int markCount(int columns) { return columns > 0 ? (columns - 1) / MarkEvery : 0; }

// The high four bits of a tag are the kind; the low four are the payload's length, or LongBlock
// when a varint length follows.
Cell kindOf(quint8 tag) { return Cell(tag >> 4); }

bool isBlock(Cell k) { return k == Cell::Text || k == Cell::Bytes; }

quint64 readVarint(const char *&p)
{
    // Seven bits a byte, lowest first, the high bit meaning more follow: AC 02 is 44 + (2 << 7) =
    // 300. Leaves p on the first byte after the number.
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = quint8(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
}

// The cell after the one at p.
const char *skip(const char *p)
{
    const unsigned low = quint8(*p) & 15;
    if (low != LongBlock) return p + 1 + low;
    ++p;
    const quint64 size = readVarint(p);
    return p + size;
}

quint64 readUnsigned(const char *p, unsigned bytes)
{
    // Starts from zero because only the low bytes are stored; no bytes at all read as 0. `bytes`
    // must not exceed 8.
    quint64 v = 0;
    std::memcpy(&v, p, bytes);
    return qFromLittleEndian(v);
}

// Undoes the zigzag form that keeps small negatives short: 4 gives 2, 3 gives -2.
qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

} // namespace

RowStore::RowStore(RowStore &&o) noexcept { *this = std::move(o); }

RowStore &RowStore::operator=(RowStore &&o) noexcept
{
    // Without this check the clear() at the end would empty the store being assigned to itself.
    if (this == &o) return *this;
    m_columns = o.m_columns;
    m_rows = std::move(o.m_rows);
    m_chunks = std::move(o.m_chunks);
    m_free = o.m_free;
    m_left = o.m_left;
    m_nextChunk = o.m_nextChunk;
    m_live = o.m_live;
    m_dead = o.m_dead;
    m_others = std::move(o.m_others);
    m_version = o.m_version;
    m_told = size();   // a watch stays with the store it was set on: it follows a reading, not rows
    // The moved-from store still holds its old free pointer and counts; clearing resets them so it
    // cannot write into chunks it no longer owns.
    o.clear(o.m_columns);
    return *this;
}

RowStore::~RowStore() = default;

void RowStore::clear(int columns)
{
    // Drops rows, chunks and side table together, since records point into the one and index the
    // other. The watch and the first-rows callback stay set, and the build buffer keeps its memory
    // for the next row.
    m_columns = columns;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_chunks.clear();
    m_free = nullptr;
    m_left = 0;
    m_nextChunk = FirstChunk;
    m_live = m_dead = 0;
    m_others.clear();
    m_buildSize = 0;
    m_built = 0;
    m_told = 0;
    changed();
}

void RowStore::changed()
{
    // One counter serves every store, so two changes never get the same number, even in different
    // stores; atomic because stores may be changed on different threads.
    static std::atomic<quint64> versions{0};
    m_version = ++versions;
}

void RowStore::setWatch(std::shared_ptr<Watch> watch, int limit)
{
    m_watch = std::move(watch);
    m_watchLimit = limit;
    // Rows already held count as told: the watch hears only of those added from here on.
    m_told = size();
}

void RowStore::setOnFirstRows(int count, std::function<bool(const RowStore &)> f)
{
    m_firstRows = count;
    m_onFirstRows = std::move(f);
}

void RowStore::tellWatch()
{
    // A negative limit means no limit. With a limit of 200 and 250 rows held, the watch is told up
    // to row 200 and no further.
    const int upTo = m_watchLimit >= 0 ? std::min(size(), m_watchLimit) : size();
    if (!m_watch || m_told >= upTo) return;
    m_watch->arrived(m_rows.data() + m_told, m_told, upTo - m_told, m_columns);
    m_told = upTo;
}

void RowStore::dropTail(int keep)
{
    if (keep >= size()) return;
    while (size() > keep) {
        release(size() - 1);
        m_rows.pop_back();
    }
    // When only rows past the watch's limit go, the watch was never told of them, so the version
    // stays as it is.
    if (!m_watch || m_watchLimit < 0 || keep < m_watchLimit) changed();
}

RowStore::Reading::Reading(RowStore &into, const RowStore &from) : m_into(into), m_watch(from.watch())
{
    // The watch and the callback pass from the store shown now to the one being filled, so their
    // owner can follow the new rows as they arrive.
    if (m_watch) m_into.setWatch(m_watch, from.m_watchLimit);
    if (from.m_onFirstRows) {
        m_into.setOnFirstRows(from.m_firstRows, from.m_onFirstRows);
        m_carried = true;
    }
}

void RowStore::Reading::finish()
{
    if (!m_watch) return;
    // Rows short of a full block are still untold, so they go out first; the version is then
    // renewed and kept for the destructor to report.
    m_into.tellWatch();
    m_into.changed();
    m_version = m_into.version();
    m_whole = true;
}

RowStore::Reading::~Reading()
{
    // Also runs when the reading was cut short by an exception: without finish() m_whole is not
    // set, and the watch learns that its rows are incomplete. The watch is taken off the store
    // before it is told.
    if (m_carried) m_into.setOnFirstRows(0, nullptr);
    if (!m_watch) return;
    m_into.m_watch.reset();
    m_watch->ended(m_whole, m_version);
}

// ---------------------------------------------------------------- building

void RowStore::beginRow()
{
    m_buildSize = 0;
    // A record of up to MarkEvery cells has no marks, and its first row no buffer yet.
    if (const qsizetype marks = qsizetype(markCount(m_columns)) * qsizetype(sizeof(quint16)); marks > 0)
        std::memset(room(marks), 0xFF, size_t(marks));
    m_built = 0;
}

void RowStore::grow(qsizetype n)
{
    // Doubling keeps the number of copies low, and a large cell gets what it needs: at capacity
    // 256 with 250 bytes used, 600 more give 850. Growing moves the buffer, so pointers into it
    // from before are stale.
    const qsizetype capacity = std::max<qsizetype>({256, m_buildCapacity * 2, m_buildSize + n});
    auto grown = std::make_unique<char[]>(size_t(capacity));
    if (m_buildSize) std::memcpy(grown.get(), m_build.get(), size_t(m_buildSize));
    m_build = std::move(grown);
    m_buildCapacity = capacity;
}

void RowStore::putUnsigned(Cell kind, quint64 v)
{
    // Cells beyond the column count are dropped, so a row given too many values still matches the
    // record layout.
    if (m_built >= m_columns) return;
    // Only the bytes that carry value are kept: 0 takes none, 300 has 55 leading zero bits and
    // takes 8 - 6 = 2.
    const unsigned bytes = unsigned(8 - std::countl_zero(v) / 8);
    const quint64 le = qToLittleEndian(v);
    std::memcpy(putTag(kind, bytes, bytes), &le, bytes);
}

void RowStore::putLongBlock(Cell kind, const char *data, qsizetype size)
{
    char varint[10];
    int n = 0;
    // The length goes ahead of the data in the form readVarint() takes: 300 is written as AC 02. A
    // 64-bit length needs at most ten bytes.
    for (quint64 rest = quint64(size);; rest >>= 7) {
        varint[n++] = char((rest & 0x7F) | (rest > 0x7F ? 0x80 : 0));
        if (rest <= 0x7F) break;
    }
    char *p = putTag(kind, LongBlock, n + size);
    std::memcpy(p, varint, size_t(n));
    std::memcpy(p + n, data, size_t(size));
}

void RowStore::addInteger(Cell kind, qint64 value)
{
    // Unsigned kinds are stored as they are, the others zigzagged. decode() and integerOf() make
    // the same split, so a new kind must be added to all three.
    switch (kind) {
    case Cell::UInt:
    case Cell::UShort:
    case Cell::ULongLong: putUnsigned(kind, quint64(value)); break;
    default: putSigned(kind, value); break;
    }
}

void RowStore::addMoney(Money m) { putSigned(Cell::Money, m.raw()); }

void RowStore::addDate(QDate d)
{
    if (d.isValid()) putSigned(Cell::Date, d.toJulianDay());
    else addNull();
}

void RowStore::addTime(QTime t)
{
    if (t.isValid()) putUnsigned(Cell::Time, quint64(t.msecsSinceStartOfDay()));
    else addNull();
}

void RowStore::addDateTime(const QDateTime &dt)
{
    if (!dt.isValid()) {
        addNull();
    } else if (dt.timeSpec() != Qt::LocalTime) {
        // A UTC or offset date-time would lose its time zone in the compact form; addValue() puts
        // it whole into the side table.
        addValue(dt);
    } else {
        // One number for both parts: 2000-01-01 06:00 is day 2451545 * 86400000 + 21600000.
        putSigned(Cell::DateTime, dt.date().toJulianDay() * MsecsPerDay + dt.time().msecsSinceStartOfDay());
    }
}

// The parts as they came: no local date-time is built (that asks the time zone).
void RowStore::addDateTime(QDate d, QTime t)
{
    if (!d.isValid() || !t.isValid()) addNull();
    else putSigned(Cell::DateTime, d.toJulianDay() * MsecsPerDay + t.msecsSinceStartOfDay());
}

void RowStore::addValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return addNull();
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        return addText(utf8.constData(), utf8.size());
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return addBytes(b.constData(), b.size());
    }
    case QMetaType::Int: return addInteger(Cell::Int, v.toInt());
    case QMetaType::UInt: return addInteger(Cell::UInt, v.toUInt());
    case QMetaType::Short: return addInteger(Cell::Short, v.value<short>());
    case QMetaType::UShort: return addInteger(Cell::UShort, v.value<ushort>());
    case QMetaType::LongLong: return addInteger(Cell::LongLong, v.toLongLong());
    // The cast only carries the bits; putUnsigned() turns them back, so values above the signed
    // range survive.
    case QMetaType::ULongLong: return addInteger(Cell::ULongLong, qint64(v.toULongLong()));
    case QMetaType::Bool: return putUnsigned(Cell::Bool, v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        if (v.toDate().isValid()) return addDate(v.toDate());
        break;
    case QMetaType::QTime:
        if (v.toTime().isValid()) return addTime(v.toTime());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid() && dt.timeSpec() == Qt::LocalTime) return addDateTime(dt);
        break;
    }
    default:
        if (v.metaType() == QMetaType::fromType<Money>()) return addMoney(v.value<Money>());
        break;
    }
    // Checked here too, before the push, or a surplus cell would leave a value in the side table
    // that no record points to.
    if (m_built >= m_columns) return;
    m_others.push_back(v);
    putUnsigned(Cell::Other, quint64(m_others.size() - 1));
}

void RowStore::endRow()
{
    while (m_built < m_columns) addNull();
    // A row given too few values is filled up with nulls first. The version does not move here;
    // append() and Reading::finish() do that.
    m_rows.push_back(store(m_build.get(), m_buildSize));
    // Called at m_firstRows rows and then every FirstRowsStep more, until it returns true or
    // FirstRowsSpan rows have passed since the first call.
    if (m_onFirstRows && size() >= m_firstRows && (size() - m_firstRows) % FirstRowsStep == 0
        && (m_onFirstRows(*this) || size() - m_firstRows >= FirstRowsSpan))
        m_onFirstRows = nullptr;
    if (m_watch && size() - m_told >= Watch::Block) tellWatch();
}

const char *RowStore::store(const char *data, qsizetype size)
{
    // Chunks double from 1 KiB to 1 MiB, and a larger record gets one of its own size. What was
    // left of the previous chunk is given up; no record is split, and earlier records keep their
    // addresses.
    if (size > m_left) {
        const qsizetype chunk = std::max(size, m_nextChunk);
        m_nextChunk = std::min(m_nextChunk * 2, LargestChunk);
        m_chunks.emplace_back(new char[size_t(chunk)]);
        m_free = m_chunks.back().get();
        m_left = chunk;
    }
    char *at = m_free;
    std::memcpy(at, data, size_t(size));
    m_free += size;
    m_left -= size;
    m_live += size;
    return at;
}

// ---------------------------------------------------------------- rows

void RowStore::append(const QVector<QVariant> &values)
{
    beginRow();
    for (const QVariant &v : values) addValue(v);
    endRow();
    changed();
}

void RowStore::replace(int row, const QVector<QVariant> &values)
{
    changed();
    beginRow();
    for (const QVariant &v : values) addValue(v);
    while (m_built < m_columns) addNull();
    // Measures the old record, so it must come before its pointer is overwritten. `row` must be in
    // range; it is not checked here or in erase().
    release(row);
    m_rows[size_t(row)] = store(m_build.get(), m_buildSize);
    compactIfWasteful();
}

void RowStore::erase(int row)
{
    changed();
    release(row);
    m_rows.erase(m_rows.begin() + row);
    compactIfWasteful();
}

void RowStore::appendAll(RowStore &&other)
{
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    if (other.m_others.empty() && other.m_columns == m_columns) {
        // The records stay where they are: their chunks change hands, and
        // new rows go on filling this store's own chunk.
        m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
        // m_free still points into this store's own chunk, although that is no longer the last in
        // the list.
        for (auto &chunk : other.m_chunks) m_chunks.push_back(std::move(chunk));
        m_live += other.m_live;
        m_dead += other.m_dead;
    } else {
        // Cells of no compact kind point into the other store's side table.
        for (int r = 0; r < other.size(); ++r) append(other.row(r));
    }
    other.clear(other.m_columns);
    changed();
}

RowStore RowStore::firstRows(int count) const
{
    RowStore copy;
    copy.clear(m_columns);
    count = std::min(count, size());
    copy.m_rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) copy.m_rows.push_back(copy.store(m_rows[size_t(r)], recordSize(m_rows[size_t(r)])));
    copy.m_others = m_others;   // the copied cells of no compact kind keep their places
    return copy;
}

void RowStore::release(int row)
{
    // The bytes stay in their chunk; only the counts move, which compactIfWasteful() weighs.
    const qsizetype size = recordSize(m_rows[size_t(row)]);
    m_live -= size;
    m_dead += size;
}

void RowStore::compactIfWasteful()
{
    // Rewrites only when at least 64 KiB are dead and they are no fewer than the live bytes:
    // 100,000 dead beside 150,000 live stay. Rewriting moves every record, so pointers got from
    // textCell() do not outlast a replace or an erase.
    if (m_dead < 64 * 1024 || m_dead < m_live) return;
    RowStore fresh;
    fresh.clear(m_columns);
    fresh.m_rows.reserve(m_rows.size());
    for (const char *r : m_rows) fresh.m_rows.push_back(fresh.store(r, recordSize(r)));
    // The side table moves whole, values of erased rows included, because the records hold indexes
    // into it.
    fresh.m_others = std::move(m_others);
    *this = std::move(fresh);
}

qsizetype RowStore::recordSize(const char *record) const
{
    const int marks = markCount(m_columns);
    int col = 0;
    const char *p = record + marks * sizeof(quint16);
    // No length is stored, so it is found by walking the cells; starting at the last mark set
    // leaves at most the cells after it to step over.
    for (int m = marks; m > 0; --m) {
        quint16 at;
        std::memcpy(&at, record + (m - 1) * sizeof(quint16), sizeof at);
        if (at != NoMark) {
            col = m * MarkEvery;
            p = record + at;
            break;
        }
    }
    for (; col < m_columns; ++col) p = skip(p);
    return p - record;
}

const char *RowStore::cellOf(const char *record, int columns, int col)
{
    // Goes back from the mark of the column's own group to the nearest one set, then steps cell by
    // cell. With none set, m ends at 0 and the walk starts at the first cell. `col` must be below
    // `columns`.
    int m = col / MarkEvery;
    const char *p = record + markCount(columns) * sizeof(quint16);
    for (; m > 0; --m) {
        quint16 at;
        std::memcpy(&at, record + (m - 1) * sizeof(quint16), sizeof at);
        if (at != NoMark) {
            p = record + at;
            break;
        }
    }
    for (int c = m * MarkEvery; c < col; ++c) p = skip(p);
    return p;
}

QVariant RowStore::decode(const char *p) const
{
    const auto tag = quint8(*p);
    const Cell kind = kindOf(tag);
    unsigned low = tag & 15;
    ++p;
    if (isBlock(kind)) {
        qsizetype size = low;
        if (low == LongBlock) size = qsizetype(readVarint(p));
        if (kind == Cell::Bytes) return QByteArray(p, size);
        return QString::fromUtf8(p, size);
    }
    const quint64 bits = readUnsigned(p, low);
    switch (kind) {
    case Cell::Null: return {};
    case Cell::Int: return QVariant(int(unzigzag(bits)));
    case Cell::UInt: return QVariant(uint(bits));
    case Cell::Short: return QVariant::fromValue(short(unzigzag(bits)));
    case Cell::UShort: return QVariant::fromValue(ushort(bits));
    case Cell::LongLong: return QVariant(qlonglong(unzigzag(bits)));
    case Cell::ULongLong: return QVariant(qulonglong(bits));
    case Cell::Money: return QVariant::fromValue(Money::fromRaw(unzigzag(bits)));
    case Cell::Date: return QVariant(QDate::fromJulianDay(unzigzag(bits)));
    case Cell::Time: return QVariant(QTime::fromMSecsSinceStartOfDay(int(bits)));
    case Cell::DateTime: {
        const qint64 v = unzigzag(bits);
        // Division rounded down, so the time of day is never negative: -1 gives day -1 and
        // 86399999 ms, where plain division would give day 0 and -1 ms.
        const qint64 day = v >= 0 ? v / MsecsPerDay : -((-v + MsecsPerDay - 1) / MsecsPerDay);
        return QVariant(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(v - day * MsecsPerDay))));
    }
    case Cell::Bool: return QVariant(bits != 0);
    case Cell::Other: return m_others[size_t(bits)];
    default: return {};
    }
}

QVariant RowStore::value(int row, int col) const
{
    // Out of range reads as an invalid QVariant, just as a null cell does.
    if (row < 0 || row >= size() || col < 0 || col >= m_columns) return {};
    return decode(cellAt(row, col));
}

bool RowStore::moneyCell(int row, int col, Money &out, bool &null) const
{
    if (row < 0 || row >= size() || col < 0 || col >= m_columns) return false;
    return moneyOf(m_rows[size_t(row)], m_columns, col, out, null);
}

bool RowStore::moneyOf(const char *record, int columns, int col, Money &out, bool &null)
{
    const char *p = cellOf(record, columns, col);
    const auto tag = quint8(*p);
    // True with `null` set leaves `out` untouched; false means the cell is of another kind and the
    // caller must read it through value().
    switch (kindOf(tag)) {
    case Cell::Null: null = true; return true;
    case Cell::Money:
        null = false;
        out = Money::fromRaw(unzigzag(readUnsigned(p + 1, tag & 15)));
        return true;
    default: return false;
    }
}

bool RowStore::textCell(int row, int col, const char *&utf8, qsizetype &size, bool &null) const
{
    if (row < 0 || row >= this->size() || col < 0 || col >= m_columns) return false;
    return textOf(m_rows[size_t(row)], m_columns, col, utf8, size, null);
}

bool RowStore::textOf(const char *record, int columns, int col, const char *&utf8, qsizetype &size, bool &null)
{
    const char *p = cellOf(record, columns, col);
    const auto tag = quint8(*p);
    switch (kindOf(tag)) {
    case Cell::Null: null = true; return true;
    case Cell::Text: {
        const unsigned low = tag & 15;
        ++p;
        size = low == LongBlock ? qsizetype(readVarint(p)) : qsizetype(low);
        // Points into the record itself, with no copy and no closing zero byte, so the caller must
        // go by `size`.
        utf8 = p;
        null = false;
        return true;
    }
    default: return false;
    }
}

bool RowStore::integerCell(int row, int col, qint64 &out, bool &null) const
{
    if (row < 0 || row >= size() || col < 0 || col >= m_columns) return false;
    return integerOf(m_rows[size_t(row)], m_columns, col, out, null);
}

bool RowStore::integerOf(const char *record, int columns, int col, qint64 &out, bool &null)
{
    const char *p = cellOf(record, columns, col);
    const auto tag = quint8(*p);
    switch (kindOf(tag)) {
    case Cell::Null: null = true; return true;
    case Cell::Int:
    case Cell::Short:
    case Cell::LongLong: out = unzigzag(readUnsigned(p + 1, tag & 15)); break;
    case Cell::UInt:
    case Cell::UShort: out = qint64(readUnsigned(p + 1, tag & 15)); break;
    // ULongLong ends here on purpose of range: its values may not fit a qint64. Bool, Money and
    // the date kinds are refused as well.
    default: return false;
    }
    null = false;
    return true;
}

QVector<QVariant> RowStore::row(int row) const
{
    QVector<QVariant> out(m_columns);
    if (row < 0 || row >= size()) return out;
    // One walk over the whole record, where calling value() for each column would search from a
    // mark every time. A row out of range gives m_columns invalid values.
    const char *p = m_rows[size_t(row)] + markCount(m_columns) * sizeof(quint16);
    for (int c = 0; c < m_columns; ++c) {
        out[c] = decode(p);
        p = skip(p);
    }
    return out;
}

} // namespace kit
