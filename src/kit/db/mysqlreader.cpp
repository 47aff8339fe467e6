#include "kit/db/mysqlreader.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "kit/text/quoted.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QTime>

#include <mysql.h>
#include <poll.h>
#include <mysqld_error.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace kit::mysqlreader {
namespace {

// "HH:mm:ss" of one day, read by hand: the format parser costs more than the
// rest of a row. Anything else is no time of day (an invalid QTime).
QTime timeOfDay(const char *p, qsizetype len)
{
    const auto digit = [&](int i) { return p[i] >= '0' && p[i] <= '9' ? int(p[i] - '0') : -100; };
    if (len != 8 || p[2] != ':' || p[5] != ':') return {};
    const int h = digit(0) * 10 + digit(1), m = digit(3) * 10 + digit(4), sec = digit(6) * 10 + digit(7);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return {};
    return QTime(h, m, sec);
}

// How a column's value is held; the QVariant types are the ones the Qt driver
// gives for the same column, so nothing above notices which path read it.
// OtherText is what any other column type (ENUM, SET, BIT, ...) is read as:
// text, taken only from what the client library converts.
enum class Kind { Int, UInt, Short, UShort, LongLong, ULongLong, Decimal, Floating, Date, DateTime, Time, Text, Bytes, OtherText };

Kind kindOf(const MYSQL_FIELD &f)
{
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: return isUnsigned ? Kind::UInt : Kind::Int;
    case MYSQL_TYPE_YEAR: return Kind::Int;
    case MYSQL_TYPE_SHORT: return isUnsigned ? Kind::UShort : Kind::Short;
    case MYSQL_TYPE_LONGLONG: return isUnsigned ? Kind::ULongLong : Kind::LongLong;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return Kind::Decimal;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return Kind::Floating;
    case MYSQL_TYPE_DATE: return Kind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return Kind::DateTime;
    case MYSQL_TYPE_TIME: return Kind::Time;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON: return (f.flags & BINARY_FLAG) ? Kind::Bytes : Kind::Text;
    default: return Kind::OtherText;
    }
}

FieldType fieldTypeOf(Kind k)
{
    switch (k) {
    case Kind::Int:
    case Kind::UInt:
    case Kind::Short:
    case Kind::UShort:
    case Kind::LongLong:
    case Kind::ULongLong: return FieldType::Integer;
    case Kind::Decimal:
    case Kind::Floating: return FieldType::Money;
    case Kind::Date: return FieldType::Date;
    case Kind::DateTime: return FieldType::DateTime;
    case Kind::Time: return FieldType::Time;
    case Kind::Bytes: return FieldType::Blob;
    case Kind::Text:
    case Kind::OtherText: break;
    }
    return FieldType::String;
}

// DECIMAL text as the server sends it ("-123.45678"); anything beyond the
// plain form (more than six decimals, amounts near the limit) goes through
// Money's own parser so rounding and failure stay exactly as there.
Money moneyFromText(const char *p, unsigned long len)
{
    const char *s = p;
    const char *end = p + len;
    bool negative = false;
    if (s < end && *s == '-') {
        negative = true;
        ++s;
    }
    qint64 units = 0;
    int intDigits = 0;
    for (; s < end && *s >= '0' && *s <= '9'; ++s, ++intDigits) units = units * 10 + (*s - '0');
    qint64 fraction = 0;
    int fracDigits = 0;
    if (s < end && *s == '.') {
        for (++s; s < end && *s >= '0' && *s <= '9'; ++s, ++fracDigits) fraction = fraction * 10 + (*s - '0');
    }
    if (s != end || intDigits == 0 || intDigits > 12 || fracDigits > Money::Scale)
        return Money::fromString(QString::fromLatin1(p, qsizetype(len)));
    static constexpr qint64 scale[] = {1000000, 100000, 10000, 1000, 100, 10, 1};
    const qint64 raw = units * Money::One + fraction * scale[fracDigits];
    return Money::fromRaw(negative ? -raw : raw);
}

struct Column {
    Kind kind = Kind::Text;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    union {
        qint64 integer;
        MYSQL_TIME time;
    } fixed{};
    std::unique_ptr<char[]> text;
    unsigned long capacity = 0;
};

// A statement being run: closed when it goes out of scope (also drops rows
// not yet read).
struct Statement {
    MYSQL_STMT *stmt = nullptr;
    MYSQL_RES *meta = nullptr;
    ~Statement()
    {
        if (meta) mysql_free_result(meta);
        if (stmt) mysql_stmt_close(stmt);
    }
};

// The parameter values in the client library's form; the buffers live as long
// as the binds that point into them.
struct Params {
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> bytes;
    std::vector<qint64> integers;
    std::vector<qint32> words;
    std::vector<double> doubles;
    std::vector<MYSQL_TIME> times;

    explicit Params(const QVariantList &values)
    {
        const auto n = size_t(values.size());
        binds.resize(n);
        bytes.resize(n);
        integers.resize(n);
        words.resize(n);
        doubles.resize(n);
        times.resize(n);
        for (size_t i = 0; i < n; ++i) {
            MYSQL_BIND &b = binds[i];
            std::memset(&b, 0, sizeof b);
            const QVariant v = Connection::bindable(values[int(i)]);
            if (!v.isValid() || v.isNull()) {
                b.buffer_type = MYSQL_TYPE_NULL;
                continue;
            }
            switch (v.metaType().id()) {
            // 32-bit numbers go as 32 bits, as the driver sends them, so a
            // value the statement hands back has the driver's type too.
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UInt:
            case QMetaType::UShort:
                words[i] = v.metaType().id() == QMetaType::UInt || v.metaType().id() == QMetaType::UShort
                               ? qint32(v.toUInt())
                               : qint32(v.toInt());
                b.buffer_type = MYSQL_TYPE_LONG;
                b.buffer = &words[i];
                b.is_unsigned = v.metaType().id() == QMetaType::UInt || v.metaType().id() == QMetaType::UShort;
                break;
            case QMetaType::LongLong:
                integers[i] = v.toLongLong();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[i];
                break;
            case QMetaType::ULongLong:
                integers[i] = qint64(v.toULongLong());
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[i];
                b.is_unsigned = 1;
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                doubles[i] = v.toDouble();
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &doubles[i];
                break;
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime: {
                MYSQL_TIME &t = times[i];
                std::memset(&t, 0, sizeof t);
                const int id = v.metaType().id();
                const QDate d = id == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
                const QTime tm = id == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
                if (id != QMetaType::QTime) {
                    t.year = unsigned(d.year());
                    t.month = unsigned(d.month());
                    t.day = unsigned(d.day());
                }
                if (id != QMetaType::QDate) {
                    t.hour = unsigned(tm.hour());
                    t.minute = unsigned(tm.minute());
                    t.second = unsigned(tm.second());
                    t.second_part = static_cast<unsigned long>(tm.msec()) * 1000;
                }
                t.time_type = id == QMetaType::QDate   ? MYSQL_TIMESTAMP_DATE
                              : id == QMetaType::QTime ? MYSQL_TIMESTAMP_TIME
                                                       : MYSQL_TIMESTAMP_DATETIME;
                b.buffer_type = id == QMetaType::QDate   ? MYSQL_TYPE_DATE
                                : id == QMetaType::QTime ? MYSQL_TYPE_TIME
                                                         : MYSQL_TYPE_DATETIME;
                b.buffer = &t;
                break;
            }
            case QMetaType::QByteArray:
                bytes[i] = v.toByteArray();
                b.buffer_type = MYSQL_TYPE_BLOB;
                b.buffer = bytes[i].data();
                b.buffer_length = static_cast<unsigned long>(bytes[i].size());
                break;
            default:
                bytes[i] = v.toString().toUtf8();
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = bytes[i].data();
                b.buffer_length = static_cast<unsigned long>(bytes[i].size());
                break;
            }
        }
    }
};

[[noreturn]] void fail(MYSQL_STMT *stmt, const QString &statement)
{
    // An error met while rows stream in is kept on the connection, not the statement.
    const char *text = mysql_stmt_error(stmt);
    unsigned int code = mysql_stmt_errno(stmt);
    if (!text || !*text) {
        text = mysql_error(stmt->mysql);
        code = mysql_errno(stmt->mysql);
    }
    throw DbError(text && *text ? QString::fromUtf8(text) : QStringLiteral("Veritabanı satırları okunamadı."), statement,
                  int(code));
}

// Text and blob columns start with a buffer of their declared size, capped;
// a longer value is read again with its own length.
constexpr unsigned long MaxInlineText = 4096;

// A date or date-time cell from its parts, kept alike by every way of
// reading rows: the empty date is no date.
void addDateCell(RowStore &out, Kind kind, int y, int m, int d, int h, int mi, int sec, int usec)
{
    if (kind == Kind::Date) {
        const QDate date(y, m, d);
        return isEmptyDate(date) ? out.addNull() : out.addDate(date);
    }
    out.addDateTime(QDate(y, m, d), QTime(h, mi, sec, usec / 1000));
}

// A fetched text cell's bytes: from its buffer, or read again whole into
// `longer` when it did not fit.
const char *cellText(MYSQL_STMT *stmt, Column &c, unsigned int index, const QString &statement, QByteArray &longer)
{
    if (c.length <= c.capacity) return c.text.get();
    longer.resize(qsizetype(c.length));
    MYSQL_BIND b;
    std::memset(&b, 0, sizeof b);
    unsigned long got = 0;
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = longer.data();
    b.buffer_length = c.length;
    b.length = &got;
    if (mysql_stmt_fetch_column(stmt, &b, index, 0)) fail(stmt, statement);
    return longer.constData();
}

// The type the Qt driver gives a column (also the type of its nulls).
QMetaType driverTypeOf(const MYSQL_FIELD &f)
{
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    switch (f.type) {
    case MYSQL_TYPE_TINY: return QMetaType(isUnsigned ? QMetaType::UChar : QMetaType::Char);
    case MYSQL_TYPE_SHORT: return QMetaType(isUnsigned ? QMetaType::UShort : QMetaType::Short);
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: return QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR: return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_BIT: return QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE: return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
    default: return QMetaType(kindOf(f) == Kind::Bytes ? QMetaType::QByteArray : QMetaType::QString);
    }
}

// Puts one fetched cell into the row being built. `asDriver`: as the Qt
// driver gives it for a prepared statement, a DECIMAL (with high precision)
// and a TIME as the text the server sent, a date as it is stored.
void addCell(RowStore &out, MYSQL_STMT *stmt, Column &c, unsigned int index, const QString &statement, bool asDriver)
{
    using Cell = RowStore::Cell;
    const MYSQL_TIME &t = c.fixed.time;
    if (asDriver && c.kind == Kind::Date) return out.addValue(QDate(int(t.year), int(t.month), int(t.day)));
    if (asDriver && c.kind == Kind::DateTime)
        return out.addValue(QDateTime(QDate(int(t.year), int(t.month), int(t.day)),
                                      QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000))));
    switch (c.kind) {
    case Kind::Int: return out.addInteger(Cell::Int, c.fixed.integer);
    case Kind::UInt: return out.addInteger(Cell::UInt, c.fixed.integer);
    case Kind::Short: return out.addInteger(Cell::Short, c.fixed.integer);
    case Kind::UShort: return out.addInteger(Cell::UShort, c.fixed.integer);
    case Kind::LongLong: return out.addInteger(Cell::LongLong, c.fixed.integer);
    case Kind::ULongLong: return out.addInteger(Cell::ULongLong, c.fixed.integer);
    case Kind::Date:
    case Kind::DateTime:
        return addDateCell(out, c.kind, int(t.year), int(t.month), int(t.day), int(t.hour), int(t.minute),
                           int(t.second), int(t.second_part));
    default: break;
    }
    QByteArray longer;
    const char *data = cellText(stmt, c, index, statement, longer);
    if (asDriver && c.kind != Kind::Bytes) return out.addText(data, qsizetype(c.length));
    switch (c.kind) {
    case Kind::Decimal: return out.addMoney(moneyFromText(data, c.length));
    case Kind::Floating: return out.addMoney(Money::fromString(QString::fromLatin1(data, qsizetype(c.length))));
    case Kind::Bytes: return out.addBytes(data, qsizetype(c.length));
    case Kind::Time: {
        const QTime t = timeOfDay(data, qsizetype(c.length));
        return t.isValid() ? out.addTime(t) : out.addValue(QVariant(QString::fromLatin1(data, qsizetype(c.length))));
    }
    default: return out.addText(data, qsizetype(c.length));
    }
}

// Reads every row of an executed statement into `out` through a buffer per
// column: integers as 64 bits, dates as the library's time struct, anything
// else as text (see addCell for `asDriver`).
void readBound(MYSQL_STMT *stmt, const MYSQL_FIELD *fields, const std::vector<Kind> &kinds, RowStore &out, bool asDriver,
               const QString &statement)
{
    std::vector<Column> cols(kinds.size());
    std::vector<MYSQL_BIND> binds(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        const MYSQL_FIELD &f = fields[i];
        Column &c = cols[i];
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        c.kind = kinds[i];
        b.is_null = &c.isNull;
        b.length = &c.length;
        b.error = &c.error;
        switch (c.kind) {
        case Kind::Int:
        case Kind::UInt:
        case Kind::Short:
        case Kind::UShort:
        case Kind::LongLong:
        case Kind::ULongLong:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.fixed.integer;
            b.is_unsigned = (f.flags & UNSIGNED_FLAG) ? 1 : 0;
            continue;
        case Kind::Date:
        case Kind::DateTime:
            b.buffer_type = f.type;
            b.buffer = &c.fixed.time;
            b.buffer_length = sizeof(MYSQL_TIME);
            continue;
        default: break;
        }
        c.capacity = qBound(1ul, static_cast<unsigned long>(f.length) + 1, MaxInlineText);
        c.text.reset(new char[c.capacity]);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = c.text.get();
        b.buffer_length = c.capacity;
    }
    if (mysql_stmt_bind_result(stmt, binds.data())) fail(stmt, statement);
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) fail(stmt, statement);
        out.beginRow();
        for (unsigned int i = 0; i < cols.size(); ++i) {
            if (cols[i].isNull) out.addNull();
            else addCell(out, stmt, cols[i], i, statement, asDriver);
        }
        out.endRow();
    }
}

// Digits of a number the server wrote; false for anything else.
bool parseDigits(const char *p, const char *end, quint64 &v)
{
    if (p == end) return false;
    v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        const quint64 next = v * 10 + quint64(*p - '0');
        if (next / 10 != v) return false;
        v = next;
    }
    return true;
}

// "YYYY-MM-DD" and "HH:MM:SS[.ffffff]" as the server writes them; the parts
// are read as the binary protocol hands them over, so both paths agree.
bool parseDate(const char *p, unsigned long len, int &y, int &m, int &d)
{
    quint64 a, b, c;
    if (len < 10 || p[4] != '-' || p[7] != '-') return false;
    if (!parseDigits(p, p + 4, a) || !parseDigits(p + 5, p + 7, b) || !parseDigits(p + 8, p + 10, c)) return false;
    y = int(a);
    m = int(b);
    d = int(c);
    return true;
}

bool parseClock(const char *p, const char *end, int &h, int &mi, int &sec, int &usec)
{
    quint64 a, b, c;
    if (end - p < 8 || p[2] != ':' || p[5] != ':') return false;
    if (!parseDigits(p, p + 2, a) || !parseDigits(p + 3, p + 5, b) || !parseDigits(p + 6, p + 8, c)) return false;
    h = int(a);
    mi = int(b);
    sec = int(c);
    usec = 0;
    p += 8;
    if (p == end) return true;
    if (*p != '.' || end - p > 7 || end - p < 2) return false;
    int digits = 0;
    for (++p; p < end; ++p, ++digits) {
        if (*p < '0' || *p > '9') return false;
        usec = usec * 10 + (*p - '0');
    }
    for (; digits < 6; ++digits) usec *= 10;
    return true;
}

// Puts one cell of a text-protocol row into the row being built, with the
// same value a prepared statement's cell gives (see addCell).
void addTextCell(RowStore &out, Kind kind, const char *data, unsigned long len)
{
    using Cell = RowStore::Cell;
    quint64 bits = 0;
    switch (kind) {
    case Kind::Int:
    case Kind::Short:
    case Kind::LongLong: {
        const bool negative = len > 0 && *data == '-';
        if (!parseDigits(data + (negative ? 1 : 0), data + len, bits)) break;
        if (bits > (negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max()))) break;
        const qint64 v = negative ? qint64(0 - bits) : qint64(bits);
        return out.addInteger(kind == Kind::Int ? Cell::Int : kind == Kind::Short ? Cell::Short : Cell::LongLong, v);
    }
    case Kind::UInt:
    case Kind::UShort:
    case Kind::ULongLong:
        if (!parseDigits(data, data + len, bits)) break;
        return out.addInteger(kind == Kind::UInt ? Cell::UInt : kind == Kind::UShort ? Cell::UShort : Cell::ULongLong,
                              qint64(bits));
    case Kind::Date: {
        int y, m, d;
        if (!parseDate(data, len, y, m, d)) break;
        return addDateCell(out, kind, y, m, d, 0, 0, 0, 0);
    }
    case Kind::DateTime: {
        int y, m, d, h, mi, sec, usec;
        if (!parseDate(data, len, y, m, d) || len < 11 || data[10] != ' ' || !parseClock(data + 11, data + len, h, mi, sec, usec)) break;
        return addDateCell(out, kind, y, m, d, h, mi, sec, usec);
    }
    case Kind::Decimal: return out.addMoney(moneyFromText(data, len));
    case Kind::Floating: return out.addMoney(Money::fromString(QString::fromLatin1(data, qsizetype(len))));
    case Kind::Bytes: return out.addBytes(data, qsizetype(len));
    case Kind::Time: {
        const QTime t = timeOfDay(data, qsizetype(len));
        return t.isValid() ? out.addTime(t) : out.addValue(QVariant(QString::fromLatin1(data, qsizetype(len))));
    }
    case Kind::Text:
    case Kind::OtherText: return out.addText(data, qsizetype(len));
    }
    // Not in the form the server writes: kept as the text it is.
    out.addText(data, qsizetype(len));
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Whether the statement's first word is `word` (lower case).
bool startsWithWord(const QByteArray &sql, const char *word)
{
    qsizetype i = 0;
    while (i < sql.size() && isSpace(sql[i])) ++i;
    const auto n = qsizetype(qstrlen(word));
    return sql.size() - i > n && qstrnicmp(sql.constData() + i, word, n) == 0 && isSpace(sql[i + n]);
}

// A SELECT with nothing to bind, read through the text protocol: the rows
// come as the server wrote them, each cell a pointer into the packet, with
// none of the per-column conversion into bound buffers that a prepared
// statement's rows go through. Only a statement that is a SELECT is sent this
// way, so nothing is run here that the driver would run again.
bool isPlainSelect(const QByteArray &sql, const QVariantList &values)
{
    return values.isEmpty() && !sql.contains('?') && startsWithWord(sql, "select");
}

struct Result {
    MYSQL_RES *res = nullptr;
    ~Result()
    {
        if (res) mysql_free_result(res);   // reads and drops rows not yet read
    }
};

[[noreturn]] void failOn(MYSQL *mysql, const QString &statement)
{
    const char *text = mysql_error(mysql);
    throw DbError(text && *text ? QString::fromUtf8(text) : QStringLiteral("Veritabanı satırları okunamadı."), statement,
                  int(mysql_errno(mysql)));
}

// The columns of a result, named and typed as the Qt driver names and types
// them, and how each column's text is read.
void columnsOf(MYSQL_RES *res, std::vector<FieldDef> &defs, std::vector<int> &kinds)
{
    const unsigned int fieldCount = mysql_num_fields(res);
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    kinds.assign(fieldCount, 0);
    defs.assign(fieldCount, FieldDef());
    for (unsigned int i = 0; i < fieldCount; ++i) {
        const Kind k = kindOf(fields[i]);
        kinds[i] = int(k);
        defs[i].name = QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length));
        defs[i].type = fieldTypeOf(k);
    }
}

// Up to `limit` rows of a result being read (0: every row left) into `out`;
// false once the last row is read.
bool readRows(MYSQL *mysql, MYSQL_RES *res, const std::vector<int> &kinds, RowStore &out, int limit,
              const QString &statement)
{
    const size_t fieldCount = kinds.size();
    for (int n = 0; limit <= 0 || n < limit; ++n) {
        const MYSQL_ROW row = mysql_fetch_row(res);
        if (!row) {
            if (mysql_errno(mysql)) failOn(mysql, statement);
            return false;
        }
        const unsigned long *lengths = mysql_fetch_lengths(res);
        out.beginRow();
        for (size_t i = 0; i < fieldCount; ++i) {
            if (!row[i]) out.addNull();
            else addTextCell(out, Kind(kinds[i]), row[i], lengths[i]);
        }
        out.endRow();
    }
    return true;
}

// The result of a plain statement whose query has been answered.
Outcome readText(MYSQL *mysql, const QString &statement, std::vector<FieldDef> &defs, RowStore &rows)
{
    Result r;
    r.res = mysql_use_result(mysql);
    if (!r.res) {
        if (mysql_field_count(mysql) != 0) failOn(mysql, statement);
        return Outcome::NoRows;   // no rows after all (SELECT … INTO): it ran, once
    }
    std::vector<FieldDef> newDefs;
    std::vector<int> kinds;
    columnsOf(r.res, newDefs, kinds);
    defs = newDefs;   // known before the rows, for whoever is told of the first ones
    RowStore out;
    out.clear(int(kinds.size()));
    RowStore::Reading reading(out, rows);
    readRows(mysql, r.res, kinds, out, 0, statement);
    reading.finish();
    mysql_free_result(std::exchange(r.res, nullptr));
    defs = std::move(newDefs);
    rows = std::move(out);
    return Outcome::Loaded;
}

Outcome selectText(MYSQL *mysql, const QString &statement, const QByteArray &sql, std::vector<FieldDef> &defs, RowStore &rows)
{
    if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) failOn(mysql, statement);
    return readText(mysql, statement, defs, rows);
}

// ---------------------------------------------------------------- rows as they came

// A prepared statement's cells read from the row as it came over the wire:
// the client library hands each cell's bytes here instead of converting them
// into bound buffers, which was half the cost of reading a list. Each cell
// becomes the value addCell makes of the same column.
struct WireRows {
    RowStore *out = nullptr;
    const MYSQL_FIELD *fields = nullptr;
    const Kind *kinds = nullptr;
    QString error;   // the first cell that could not be kept
};

// Every kind is read here but floating point, whose text is the client
// library's own formatting, and the column types no other kind names.
bool readFromWire(Kind k) { return k != Kind::Floating && k != Kind::OtherText; }

quint64 littleEndian(const unsigned char *p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A length as the protocol writes one before a string.
quint64 wireLength(unsigned char *&p)
{
    const unsigned first = *p++;
    const int bytes = first < 251 ? 0 : first == 252 ? 2 : first == 253 ? 3 : 8;
    if (bytes == 0) return first;
    const quint64 v = littleEndian(p, bytes);
    p += bytes;
    return v;
}

// Called by the client library for each cell of a fetched row, in column
// order, with the cell's bytes (none for a null). It moves past the cell
// whatever happens, so the library stays in step with the row.
void wireCell(void *data, unsigned int column, unsigned char **row)
{
    auto &w = *static_cast<WireRows *>(data);
    using Cell = RowStore::Cell;
    try {
        if (column == 0) w.out->beginRow();
        if (!row) return w.out->addNull();
        unsigned char *p = *row;
        const MYSQL_FIELD &f = w.fields[column];
        const bool isUnsigned = f.flags & UNSIGNED_FLAG;
        int width = 0;
        switch (f.type) {
        case MYSQL_TYPE_TINY: width = 1; break;
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_YEAR: width = 2; break;
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24: width = 4; break;
        case MYSQL_TYPE_LONGLONG: width = 8; break;
        default: break;
        }
        if (width > 0) {
            *row = p + width;
            const quint64 bits = littleEndian(p, width);
            const int spare = 64 - 8 * width;   // sign-extended unless the column is unsigned
            const qint64 v = isUnsigned || spare == 0 ? qint64(bits) : qint64(bits << spare) >> spare;
            switch (w.kinds[column]) {
            case Kind::UInt: return w.out->addInteger(Cell::UInt, v);
            case Kind::Short: return w.out->addInteger(Cell::Short, v);
            case Kind::UShort: return w.out->addInteger(Cell::UShort, v);
            case Kind::LongLong: return w.out->addInteger(Cell::LongLong, v);
            case Kind::ULongLong: return w.out->addInteger(Cell::ULongLong, v);
            default: return w.out->addInteger(Cell::Int, v);
            }
        }
        if (f.type == MYSQL_TYPE_DATE || f.type == MYSQL_TYPE_DATETIME || f.type == MYSQL_TYPE_TIMESTAMP) {
            // Length, then year (two bytes), month, day, hour, minute, second,
            // microseconds (four bytes); the parts after the length are left
            // out when zero.
            const unsigned len = *p++;
            *row = p + len;
            const int y = len >= 4 ? int(littleEndian(p, 2)) : 0;
            const int m = len >= 4 ? p[2] : 0, d = len >= 4 ? p[3] : 0;
            const int h = len >= 7 ? p[4] : 0, mi = len >= 7 ? p[5] : 0, sec = len >= 7 ? p[6] : 0;
            const int usec = len >= 11 ? int(littleEndian(p + 7, 4)) : 0;
            return addDateCell(*w.out, w.kinds[column], y, m, d, h, mi, sec, usec);
        }
        if (f.type == MYSQL_TYPE_TIME) {
            // Length, then sign, days (four bytes), hour, minute, second,
            // microseconds (four bytes). Written as the client library
            // writes it (days as hours, the fraction to the column's
            // decimals) and kept as a time of day where it is one.
            const unsigned len = *p++;
            *row = p + len;
            const bool negative = len >= 8 && p[0];
            const quint64 hours = len >= 8 ? littleEndian(p + 1, 4) * 24 + p[5] : 0;
            const unsigned mi = len >= 8 ? p[6] : 0, sec = len >= 8 ? p[7] : 0;
            const quint64 usec = len >= 12 ? littleEndian(p + 8, 4) : 0;
            // A time of day without a fraction (a job's arrival hour on every
            // row) is kept as one without writing it out first.
            const bool fraction = f.decimals > 0 && f.decimals <= 6;
            if (!fraction && !negative && hours <= 23 && mi <= 59 && sec <= 59)
                return w.out->addTime(QTime(int(hours), int(mi), int(sec)));
            char text[48];
            int n = std::snprintf(text, sizeof text, "%s%02llu:%02u:%02u", negative ? "-" : "", hours, mi, sec);
            if (fraction)
                n += std::snprintf(text + n, sizeof text - size_t(n), ".%06llu", usec % 1000000) - int(6 - f.decimals);
            const QTime t = timeOfDay(text, n);
            return t.isValid() ? w.out->addTime(t) : w.out->addValue(QVariant(QString::fromLatin1(text, n)));
        }
        const quint64 len = wireLength(p);
        *row = p + len;
        const char *text = reinterpret_cast<const char *>(p);
        switch (w.kinds[column]) {
        case Kind::Decimal: return w.out->addMoney(moneyFromText(text, static_cast<unsigned long>(len)));
        case Kind::Bytes: return w.out->addBytes(text, qsizetype(len));
        default: return w.out->addText(text, qsizetype(len));
        }
    } catch (const std::exception &e) {
        if (w.error.isEmpty()) w.error = exceptionText(e);
    } catch (...) {
        if (w.error.isEmpty()) w.error = QStringLiteral("Veritabanı satırları okunamadı.");
    }
}

// The client library's connection under Qt's driver, or null when it is not one.
MYSQL *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt registers the handle under the struct's name; older releases said MYSQL*.
    const char *type = handle.isValid() ? handle.typeName() : nullptr;
    if (!type || (qstrcmp(type, "MYSQL*") != 0 && qstrcmp(type, "st_mysql*") != 0)) return nullptr;
    return *static_cast<MYSQL *const *>(handle.constData());
}

// Prepares and runs `sql` in one round trip. False when nothing ran because the
// server cannot prepare it or counts its placeholders otherwise (the driver
// then runs it and reports it as for any other statement); throws DbError on
// any other failure.
bool executeDirect(Statement &s, MYSQL *mysql, const QString &statement, const QByteArray &sql, Params &params)
{
    s.stmt = mysql_stmt_init(mysql);
    if (!s.stmt) throw DbError(QString::fromUtf8(mysql_error(mysql)), statement, int(mysql_errno(mysql)));
    unsigned int paramCount = unsigned(params.binds.size());
    if (mysql_stmt_attr_set(s.stmt, STMT_ATTR_PREBIND_PARAMS, &paramCount)) fail(s.stmt, statement);
    if (paramCount && mysql_stmt_bind_param(s.stmt, params.binds.data())) fail(s.stmt, statement);
    if (mariadb_stmt_execute_direct(s.stmt, sql.constData(), size_t(sql.size()))) {
        if (mysql_stmt_errno(s.stmt) == ER_UNSUPPORTED_PS || mysql_stmt_param_count(s.stmt) != paramCount) return false;
        fail(s.stmt, statement);
    }
    return true;
}

// Whether the statement is a write that gives no rows.
bool isWrite(const QByteArray &sql)
{
    for (const char *word : {"insert", "update", "delete", "replace"})
        if (startsWithWord(sql, word))
            return !QLatin1String(sql).contains(QLatin1String("returning"), Qt::CaseInsensitive);
    return false;
}

} // namespace

QVariant timeCell(const QString &serverText)
{
    char text[8] = {};
    if (serverText.size() == 8)
        for (int i = 0; i < 8; ++i) text[i] = serverText[i].toLatin1();
    const QTime t = timeOfDay(text, serverText.size());
    return t.isValid() ? QVariant(t) : QVariant(serverText);
}

bool isTimeColumn(int driverTypeId) { return driverTypeId == MYSQL_TYPE_TIME; }

bool bytesWaiting(const QSqlDatabase &db)
{
    MYSQL *mysql = handleOf(db);
    if (!mysql) return true;
    pollfd p{int(mysql_get_socket(mysql)), POLLIN, 0};
    return p.fd < 0 || ::poll(&p, 1, 0) != 0;
}

bool send(const QSqlDatabase &db, const QString &statement)
{
    MYSQL *mysql = handleOf(db);
    if (!mysql) return false;
    const QByteArray sql = statement.toUtf8();
    if (mysql_send_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) failOn(mysql, statement);
    return true;
}

std::unique_ptr<TextRows> receiveStart(const QSqlDatabase &db, const QString &statement)
{
    MYSQL *mysql = handleOf(db);
    if (!mysql) throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), statement);
    if (mysql_read_query_result(mysql)) failOn(mysql, statement);
    // The client library clears a connection's error only when it sends: a
    // statement sent behind one that failed would still carry that error
    // while its own rows are read, and the rows end at an error or their
    // last one alike.
    mysql->net.last_errno = 0;
    mysql->net.last_error[0] = '\0';
    std::strcpy(mysql->net.sqlstate, "00000");
    std::unique_ptr<TextRows> rows(new TextRows);
    rows->m_mysql = mysql;
    rows->m_statement = statement;
    rows->m_res = mysql_use_result(mysql);
    if (!rows->m_res) failOn(mysql, statement);
    columnsOf(rows->m_res, rows->m_defs, rows->m_kinds);
    return rows;
}

TextRows::~TextRows()
{
    if (m_res) mysql_free_result(m_res);   // reads and drops rows not yet read
}

bool TextRows::read(RowStore &rows, int limit)
{
    if (!m_res) return false;
    if (rows.columnCount() != int(m_kinds.size())) rows.clear(int(m_kinds.size()));
    if (readRows(m_mysql, m_res, m_kinds, rows, limit, m_statement)) return true;
    mysql_free_result(std::exchange(m_res, nullptr));
    return false;
}

Outcome select(const QSqlDatabase &db, const QString &statement, const QString &text, const QVariantList &values,
               std::vector<FieldDef> &defs, RowStore &rows)
{
    MYSQL *mysql = handleOf(db);
    if (!mysql) return Outcome::NotAvailable;

    const QByteArray sql = text.toUtf8();
    if (isPlainSelect(sql, values)) return selectText(mysql, statement, sql, defs, rows);
    // Prepared and run in one round trip, and prepared afresh every time: a
    // statement kept prepared from an earlier run lost its index-only plan on
    // this server once another statement had read the same table (the whole
    // table was read instead of an index range).
    Statement s;
    Params params(values);
    if (!executeDirect(s, mysql, statement, sql, params)) return Outcome::NotAvailable;
    // The columns as this execution describes them.
    const unsigned int fieldCount = mysql_stmt_field_count(s.stmt);
    if (fieldCount == 0) return Outcome::NoRows;
    s.meta = mysql_stmt_result_metadata(s.stmt);
    if (!s.meta) fail(s.stmt, statement);
    const MYSQL_FIELD *fields = mysql_fetch_fields(s.meta);

    std::vector<Kind> kinds(fieldCount);
    std::vector<FieldDef> newDefs(fieldCount);
    // The library keeps a place per column for the rows it hands over (its
    // own, also when nothing is bound); without it the cells are bound.
    bool wire = s.stmt->bind != nullptr;
    for (unsigned int i = 0; i < fieldCount; ++i) {
        kinds[i] = kindOf(fields[i]);
        newDefs[i].name = QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length));
        newDefs[i].type = fieldTypeOf(kinds[i]);
        wire = wire && readFromWire(kinds[i]);
    }
    defs = newDefs;   // known before the rows, for whoever is told of the first ones
    // Rows are read as the server sends them (not stored first), so the
    // server's sending and our storing overlap.
    RowStore out;
    out.clear(int(fieldCount));
    RowStore::Reading reading(out, rows);
    if (wire) {
        WireRows w;
        w.out = &out;
        w.fields = fields;
        w.kinds = kinds.data();
        if (mysql_stmt_attr_set(s.stmt, STMT_ATTR_CB_USER_DATA, &w)
            || mysql_stmt_attr_set(s.stmt, STMT_ATTR_CB_RESULT, reinterpret_cast<const void *>(&wireCell)))
            fail(s.stmt, statement);
        for (;;) {
            const int rc = mysql_stmt_fetch(s.stmt);
            if (rc == MYSQL_NO_DATA) break;
            if (rc != 0) fail(s.stmt, statement);
            out.endRow();
        }
        if (!w.error.isEmpty()) throw DbError(w.error, statement);
        reading.finish();
        defs = std::move(newDefs);
        rows = std::move(out);
        return Outcome::Loaded;
    }

    readBound(s.stmt, fields, kinds, out, false, statement);
    reading.finish();
    defs = std::move(newDefs);
    rows = std::move(out);
    return Outcome::Loaded;
}

Outcome run(const QSqlDatabase &db, const QString &statement, const QString &text, const QVariantList &values, Ran &out)
{
    MYSQL *mysql = handleOf(db);
    const QByteArray sql = text.toUtf8();
    const bool select = startsWithWord(sql, "select");
    if (!mysql || values.isEmpty() || !(select || isWrite(sql))) return Outcome::NotAvailable;
    Statement s;
    Params params(values);
    if (!executeDirect(s, mysql, statement, sql, params)) return Outcome::NotAvailable;
    out = Ran();
    const unsigned int fieldCount = mysql_stmt_field_count(s.stmt);
    if (!select || fieldCount == 0) {
        out.affected = qint64(mysql_stmt_affected_rows(s.stmt));
        out.insertId = quint64(mysql_stmt_insert_id(s.stmt));
        return Outcome::NoRows;
    }
    s.meta = mysql_stmt_result_metadata(s.stmt);
    if (!s.meta) fail(s.stmt, statement);
    const MYSQL_FIELD *fields = mysql_fetch_fields(s.meta);
    std::vector<Kind> kinds(fieldCount);
    for (unsigned int i = 0; i < fieldCount; ++i) {
        kinds[i] = kindOf(fields[i]);
        out.record.append(QSqlField(QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length)),
                                    driverTypeOf(fields[i]),
                                    QString::fromUtf8(fields[i].table, qsizetype(fields[i].table_length))));
    }
    out.rows.clear(int(fieldCount));
    readBound(s.stmt, fields, kinds, out.rows, true, statement);
    return Outcome::Loaded;
}

} // namespace kit::mysqlreader
