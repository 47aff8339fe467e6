#pragma once
#include "kit/db/dataset.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QVariantList>

#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace kit {

// Reads the rows of one SELECT straight from the MariaDB client library on the
// connection Qt holds, so a list of 100,000 rows does not pay for the driver's
// per-cell conversions (every DECIMAL went through a double and a second
// parse). The values are bound to a prepared statement, never pasted; a
// SELECT with no values goes as plain text, whose rows the client library
// hands over without converting a cell (the cells read the same). The
// cells go into the row store as they come off the wire (text stays UTF-8
// until it is read) and read back with the value types the Qt driver gives.
namespace mysqlreader {

enum class Outcome {
    Loaded,        // defs and rows are filled
    NotAvailable,  // not a MariaDB connection, no rows (not a SELECT) or not preparable: use the Qt path
};

// `text` is the statement with `?` placeholders; `statement` the original text
// for error reports. Throws DbError with the server's text on failure.
// A TIME column's value from the text the server sends: a time of day as a
// QTime (so lists, sorts and exports treat it as a time), anything outside one
// day ("-01:00:00", "838:59:59", fractions) as that text, so nothing is lost.
QVariant timeCell(const QString &serverText);
// Whether a column of the Qt driver's record is a TIME column (the driver
// hands those over as text).
bool isTimeColumn(int driverTypeId);

// The statements one connection keeps prepared on the server, by their text,
// so a list opened again (the next keystroke of a search, the next page)
// costs one round trip instead of a prepare and an execute. A statement is
// taken out while it runs and put back only when its rows were read to the
// end, so a kept one never holds unread rows; one that failed is closed.
// The connection empties it whenever it closes or opens, so nothing kept
// outlives the session it was prepared in.
class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Closes every kept statement (on the server too while the session lives).
    void clear();
    int size() const { return int(m_kept.size()); }

    // The kept statement of `text` on `mysql`, taken out; null when none.
    st_mysql_stmt *take(st_mysql *mysql, const QByteArray &text);
    // Keeps `stmt` (prepared from `text`), closing the least recently used
    // one beyond the limit.
    void put(QByteArray text, st_mysql_stmt *stmt);

    static constexpr int Limit = 32;

    // Makes every connection of the process prepare its statements anew
    // before it runs them next. The server writes the values of an execution
    // into its general log only for a statement prepared while that log was
    // on: what reads the log to see what was sent (the benchmarks) calls this
    // after switching it on.
    static void dropEverywhere();

private:
    void dropIfOutdated();
    quint64 m_generation = 0;
    struct Kept {
        QByteArray text;
        st_mysql_stmt *stmt;
    };
    std::vector<Kept> m_kept;   // least recently used first
};

// `cache` (may be null) keeps the statement prepared for the next run.
Outcome select(const QSqlDatabase &db, const QString &statement, const QString &text, const QVariantList &values,
               std::vector<FieldDef> &defs, RowStore &rows, StatementCache *cache = nullptr);

} // namespace mysqlreader
} // namespace kit
