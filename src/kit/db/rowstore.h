#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

class Money;

// The rows of a dataset as compact byte records: each cell is one tag byte
// (its type and the size of what follows) and its value in as few bytes as
// it needs (text as UTF-8, numbers as little-endian integers), so a list's
// memory stays near the size of its data. A QVariant is made only when a
// cell is read, of the same type it was stored with. Records sit in large
// chunks that never move; a replaced or erased record is reclaimed when the
// dead bytes outgrow the live ones.
class RowStore {
public:
    // What a cell holds; the integer kinds keep the variant type they came with.
    enum class Cell : quint8 { Null, Text, Bytes, Int, UInt, Short, UShort, LongLong, ULongLong, Money, Date, Time, DateTime, Bool, Other };

    RowStore() = default;
    RowStore(RowStore &&) noexcept;
    RowStore &operator=(RowStore &&) noexcept;
    ~RowStore();

    // Drops every row; the rows that follow have `columns` cells.
    void clear(int columns);
    int columnCount() const { return m_columns; }
    int size() const { return int(m_rows.size()); }

    QVariant value(int row, int col) const;
    // The cell as an amount when it holds one (or null), without a QVariant;
    // false for any other kind.
    bool moneyCell(int row, int col, Money &out, bool &null) const;
    // The cell's text as the UTF-8 it is kept in (or null), and an integer
    // kind as its value (or null), without a QVariant; false for any other kind.
    bool textCell(int row, int col, const char *&utf8, qsizetype &size, bool &null) const;
    bool integerCell(int row, int col, qint64 &out, bool &null) const;
    QVector<QVariant> row(int row) const;
    void append(const QVector<QVariant> &values);
    void replace(int row, const QVector<QVariant> &values);
    void erase(int row);
    // Moves the records of `other` (same column count) after this store's own.
    void appendAll(RowStore &&other);
    // A store of its own holding copies of the first `count` rows.
    RowStore firstRows(int count) const;

    // Building a row cell by cell, in column order (what a loader does with
    // the values as they come off the wire); cells not given are null.
    void beginRow();
    void addNull()
    {
        if (m_built < m_columns) putTag(Cell::Null, 0, 0);
    }
    void addText(const char *utf8, qsizetype size) { putBlock(Cell::Text, utf8, size); }
    void addBytes(const char *data, qsizetype size) { putBlock(Cell::Bytes, data, size); }
    void addInteger(Cell kind, qint64 value);   // an integer kind; unsigned values by their bits
    void addMoney(Money m);
    void addDate(QDate d);                      // an invalid date is null
    void addTime(QTime t);                      // an invalid time is null
    void addDateTime(const QDateTime &dt);      // an invalid one is null
    void addDateTime(QDate d, QTime t);         // a local date-time from its parts; invalid parts are null
    void addValue(const QVariant &v);
    void endRow();

    // Bytes held by the records (live and not yet reclaimed).
    qsizetype bytes() const { return m_live + m_dead; }

    // Changes whenever the rows change once built, and moves with them: a
    // store of the same version holds the same rows. Rows a reader adds
    // (endRow) change it only when the reading ends.
    quint64 version() const { return m_version; }

    // Told of the rows as a reader adds them, a block at a time, on the
    // reading thread, so that work on them can start while the rest is on
    // the wire. The records handed over stay where they are while the store
    // holds them; the array of their addresses is valid for the call only.
    class Watch {
    public:
        virtual ~Watch() = default;
        static constexpr int Block = 256;
        virtual void arrived(const char *const *records, int first, int count, int columns) = 0;
        // After the last block (`whole`, with the rows' version), or when the
        // read fails; returns once no other thread reads the records.
        virtual void ended(bool whole, quint64 version) = 0;
    };
    // A read into `into` told to the watch that `from` carries, if any: made
    // after `into`, so that the watch has ended before `into` can go, however
    // the read ends.
    class Reading {
    public:
        Reading(RowStore &into, const RowStore &from);
        ~Reading();
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;
        void finish();   // every row is in: the rest told
    private:
        RowStore &m_into;
        std::shared_ptr<Watch> m_watch;
        bool m_carried = false;   // the first rows' call went with it
        bool m_whole = false;
        quint64 m_version = 0;
    };
    // `limit`: the watch is told of the first rows only (-1: of all).
    void setWatch(std::shared_ptr<Watch> watch, int limit = -1);
    // Asked on the reading thread, once a reader has added `count` rows and
    // every FirstRowsStep rows after, until it answers true (it has taken
    // the rows so far, to show them while the rest is on the wire) or
    // FirstRowsSpan rows have passed. Like the watch, it goes with a reading
    // (Reading).
    static constexpr int FirstRowsStep = 16;
    static constexpr int FirstRowsSpan = 4096;
    void setOnFirstRows(int count, std::function<bool(const RowStore &)> f);
    const std::shared_ptr<Watch> &watch() const { return m_watch; }
    // Drops the rows after the first `keep`. When the watch was never to be
    // told of them (beyond its limit), the version stays: the rows it was
    // told of are the rows held.
    void dropTail(int keep);

    // A cell of a record handed to a watch, read as moneyCell, textCell and integerCell read a row's.
    static bool moneyOf(const char *record, int columns, int col, Money &out, bool &null);
    static bool textOf(const char *record, int columns, int col, const char *&utf8, qsizetype &size, bool &null);
    static bool integerOf(const char *record, int columns, int col, qint64 &out, bool &null);

    // The record format, read by the store's own decoding helpers. Every cell
    // is its tag and `low` bytes, except text and bytes of LongBlock bytes or
    // more, whose size follows the tag as a varint. A record starts with the
    // offsets of every MarkEvery-th cell (cells 4, 8, ...), so a read walks
    // at most three cells; an offset that does not fit is NoMark and the walk
    // starts at an earlier mark.
    static constexpr unsigned LongBlock = 15;
    static constexpr int MarkEvery = 4;
    static constexpr quint16 NoMark = 0xFFFF;

private:

    // The builders are inline: a list of 50,000 rows adds millions of cells.
    char *room(qsizetype n)
    {
        if (m_buildSize + n > m_buildCapacity) grow(n);
        char *at = m_build.get() + m_buildSize;
        m_buildSize += n;
        return at;
    }
    void grow(qsizetype n);
    char *putTag(Cell kind, unsigned low, qsizetype payload)
    {
        if (m_built > 0 && m_built % MarkEvery == 0 && m_buildSize < NoMark) {
            const auto mark = quint16(m_buildSize);
            std::memcpy(m_build.get() + (m_built / MarkEvery - 1) * qsizetype(sizeof mark), &mark, sizeof mark);
        }
        ++m_built;
        char *p = room(1 + payload);
        *p = char((unsigned(kind) << 4) | low);
        return p + 1;
    }
    void putUnsigned(Cell kind, quint64 v);
    void putSigned(Cell kind, qint64 v) { putUnsigned(kind, (quint64(v) << 1) ^ quint64(v >> 63)); }
    void putBlock(Cell kind, const char *data, qsizetype size)
    {
        if (m_built >= m_columns) return;
        if (size >= qsizetype(LongBlock)) return putLongBlock(kind, data, size);
        char *p = putTag(kind, unsigned(size), size);
        if (size) std::memcpy(p, data, size_t(size));
    }
    void putLongBlock(Cell kind, const char *data, qsizetype size);
    const char *cellAt(int row, int col) const { return cellOf(m_rows[size_t(row)], m_columns, col); }
    static const char *cellOf(const char *record, int columns, int col);
    void tellWatch();
    void changed();
    QVariant decode(const char *p) const;
    qsizetype recordSize(const char *record) const;
    const char *store(const char *data, qsizetype size);
    void release(int row);
    void compactIfWasteful();

    int m_columns = 0;
    std::vector<const char *> m_rows;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_nextChunk = 0;
    qsizetype m_live = 0;
    qsizetype m_dead = 0;
    std::vector<QVariant> m_others;   // values of no compact kind, by index
    std::unique_ptr<char[]> m_build;  // the record being built
    qsizetype m_buildSize = 0;
    qsizetype m_buildCapacity = 0;
    int m_built = 0;                  // cells in m_build
    quint64 m_version = 0;
    std::shared_ptr<Watch> m_watch;   // of the reader adding rows, while it does
    int m_watchLimit = -1;
    int m_told = 0;                   // rows the watch was told of
    int m_firstRows = 0;
    std::function<bool(const RowStore &)> m_onFirstRows;
};

} // namespace kit
