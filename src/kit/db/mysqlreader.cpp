#include "kit/db/mysqlreader.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"

#include <QSqlDriver>
#include <QTime>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <cstring>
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
enum class Kind { Int, UInt, Short, UShort, LongLong, ULongLong, Decimal, Floating, Date, DateTime, Time, Text, Bytes };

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
    default: return Kind::Text;   // ENUM, SET, BIT: as text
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
    case Kind::Text: break;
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
    std::vector<double> doubles;
    std::vector<MYSQL_TIME> times;

    explicit Params(const QVariantList &values)
    {
        const auto n = size_t(values.size());
        binds.resize(n);
        bytes.resize(n);
        integers.resize(n);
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
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::LongLong:
                integers[i] = v.toLongLong();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[i];
                break;
            case QMetaType::UInt:
            case QMetaType::UShort:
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

// Puts one fetched cell into the row being built.
void addCell(RowStore &out, MYSQL_STMT *stmt, Column &c, unsigned int index, const QString &statement)
{
    using Cell = RowStore::Cell;
    switch (c.kind) {
    case Kind::Int: return out.addInteger(Cell::Int, c.fixed.integer);
    case Kind::UInt: return out.addInteger(Cell::UInt, c.fixed.integer);
    case Kind::Short: return out.addInteger(Cell::Short, c.fixed.integer);
    case Kind::UShort: return out.addInteger(Cell::UShort, c.fixed.integer);
    case Kind::LongLong: return out.addInteger(Cell::LongLong, c.fixed.integer);
    case Kind::ULongLong: return out.addInteger(Cell::ULongLong, c.fixed.integer);
    case Kind::Date: {
        const MYSQL_TIME &t = c.fixed.time;
        const QDate d(int(t.year), int(t.month), int(t.day));
        return isEmptyDate(d) ? out.addNull() : out.addDate(d);
    }
    case Kind::DateTime: {
        const MYSQL_TIME &t = c.fixed.time;
        return out.addDateTime(QDate(int(t.year), int(t.month), int(t.day)),
                               QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000)));
    }
    default: break;
    }
    const char *data = c.text.get();
    QByteArray longer;
    if (c.length > c.capacity) {
        longer.resize(qsizetype(c.length));
        MYSQL_BIND b;
        std::memset(&b, 0, sizeof b);
        unsigned long got = 0;
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = longer.data();
        b.buffer_length = c.length;
        b.length = &got;
        if (mysql_stmt_fetch_column(stmt, &b, index, 0)) fail(stmt, statement);
        data = longer.constData();
    }
    switch (c.kind) {
    case Kind::Decimal: return out.addMoney(moneyFromText(data, c.length));
    case Kind::Floating: return out.addMoney(Money::fromString(QString::fromLatin1(data, qsizetype(c.length))));
    case Kind::Bytes: return out.addBytes(data, qsizetype(c.length));
    case Kind::Time: {
        const QTime t = timeOfDay(data, qsizetype(c.length));
        return out.addValue(t.isValid() ? QVariant(t) : QVariant(QString::fromLatin1(data, qsizetype(c.length))));
    }
    default: return out.addText(data, qsizetype(c.length));
    }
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

Outcome select(const QSqlDatabase &db, const QString &statement, const QString &text, const QVariantList &values,
               std::vector<FieldDef> &defs, RowStore &rows)
{
    if (!db.isOpen() || !db.driver()) return Outcome::NotAvailable;
    const QVariant handle = db.driver()->handle();
    // Qt registers the handle under the struct's name; older releases said MYSQL*.
    const char *type = handle.isValid() ? handle.typeName() : nullptr;
    if (!type || (qstrcmp(type, "MYSQL*") != 0 && qstrcmp(type, "st_mysql*") != 0)) return Outcome::NotAvailable;
    MYSQL *mysql = *static_cast<MYSQL *const *>(handle.constData());
    if (!mysql) return Outcome::NotAvailable;

    // Prepared and run in one round trip, and prepared afresh every time: a
    // statement kept prepared from an earlier run lost its index-only plan on
    // this server once another statement had read the same table (the whole
    // table was read instead of an index range).
    const QByteArray sql = text.toUtf8();
    Statement s;
    s.stmt = mysql_stmt_init(mysql);
    if (!s.stmt) throw DbError(QString::fromUtf8(mysql_error(mysql)), statement, int(mysql_errno(mysql)));
    Params params(values);
    unsigned int paramCount = unsigned(values.size());
    if (mysql_stmt_attr_set(s.stmt, STMT_ATTR_PREBIND_PARAMS, &paramCount)) fail(s.stmt, statement);
    if (paramCount && mysql_stmt_bind_param(s.stmt, params.binds.data())) fail(s.stmt, statement);
    if (mariadb_stmt_execute_direct(s.stmt, sql.constData(), size_t(sql.size()))) {
        // What the server cannot prepare, or a statement whose placeholders
        // the server counts otherwise, did not run: the driver runs it and
        // reports it as for any other statement.
        if (mysql_stmt_errno(s.stmt) == ER_UNSUPPORTED_PS || mysql_stmt_param_count(s.stmt) != paramCount)
            return Outcome::NotAvailable;
        fail(s.stmt, statement);
    }
    if (mysql_stmt_field_count(s.stmt) == 0) return Outcome::NoRows;

    // The columns as this execution describes them.
    const unsigned int fieldCount = mysql_stmt_field_count(s.stmt);
    if (fieldCount == 0) fail(s.stmt, statement);
    s.meta = mysql_stmt_result_metadata(s.stmt);
    if (!s.meta) fail(s.stmt, statement);
    const MYSQL_FIELD *fields = mysql_fetch_fields(s.meta);

    std::vector<Column> cols(fieldCount);
    std::vector<MYSQL_BIND> binds(fieldCount);
    std::vector<FieldDef> newDefs(fieldCount);
    for (unsigned int i = 0; i < fieldCount; ++i) {
        const MYSQL_FIELD &f = fields[i];
        Column &c = cols[i];
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        c.kind = kindOf(f);
        newDefs[i].name = QString::fromUtf8(f.name, qsizetype(f.name_length));
        newDefs[i].type = fieldTypeOf(c.kind);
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
            break;
        case Kind::Date:
        case Kind::DateTime:
            b.buffer_type = f.type;
            b.buffer = &c.fixed.time;
            b.buffer_length = sizeof(MYSQL_TIME);
            break;
        default:
            c.capacity = qBound(1ul, static_cast<unsigned long>(f.length) + 1, MaxInlineText);
            c.text.reset(new char[c.capacity]);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c.text.get();
            b.buffer_length = c.capacity;
            break;
        }
    }
    if (mysql_stmt_bind_result(s.stmt, binds.data())) fail(s.stmt, statement);

    // Rows are read as the server sends them (not stored first), so the
    // server's sending and our storing overlap.
    RowStore out;
    out.clear(int(fieldCount));
    for (;;) {
        const int rc = mysql_stmt_fetch(s.stmt);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) fail(s.stmt, statement);
        out.beginRow();
        for (unsigned int i = 0; i < fieldCount; ++i) {
            if (cols[i].isNull) out.addNull();
            else addCell(out, s.stmt, cols[i], i, statement);
        }
        out.endRow();
    }
    defs = std::move(newDefs);
    rows = std::move(out);
    return Outcome::Loaded;
}

} // namespace kit::mysqlreader
