#pragma once
#include "kit/db/dataset.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariantList>

#include <memory>
#include <vector>

struct st_mysql;
struct st_mysql_res;

namespace kit {

// Reads the rows of one SELECT straight from the MariaDB client library on the
// connection Qt holds, so a list of 100,000 rows does not pay for the driver's
// per-cell conversions (every DECIMAL went through a double and a second
// parse). The values are bound to a prepared statement, never pasted; a
// SELECT with no values goes as plain text, whose rows the client library
// hands over without converting a cell (the cells read the same). The
// cells go into the row store as they come off the wire (text stays UTF-8
// until it is read) and read back with the value types the Qt driver gives.
// A lookup or a write with values goes the same way, prepared and run in one
// round trip, for a caller that reads it as the Qt driver's query.
namespace mysqlreader {

enum class Outcome {
    Loaded,        // defs and rows are filled
    NoRows,        // the statement ran and gave no rows (not a SELECT)
    NotAvailable,  // not a MariaDB connection or not preparable: nothing ran, use the Qt path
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

Outcome select(const QSqlDatabase &db, const QString &statement, const QString &text, const QVariantList &values,
               std::vector<FieldDef> &defs, RowStore &rows);

// Whether the server's next bytes are already waiting on the connection: a
// reader that finds none has caught up with the server, which is still
// working on the rest of the result.
bool bytesWaiting(const QSqlDatabase &db);

// A SELECT without values sent as plain text, its result left on the wire
// for receiveStart(): the server works on it while the caller goes on. False
// when the connection is not MariaDB's (nothing was sent); throws DbError when
// the statement cannot be sent.
bool send(const QSqlDatabase &db, const QString &statement);

// The rows of a statement send() sent, waited for as needed and read a part
// at a time: a list shows its first screen while the rest is still on the wire. Until the last row
// is read, or the reader is gone (which reads and drops the rest), no other
// statement may run on the connection.
class TextRows {
public:
    ~TextRows();
    TextRows(const TextRows &) = delete;
    TextRows &operator=(const TextRows &) = delete;
    const std::vector<FieldDef> &defs() const { return m_defs; }
    // Up to `limit` more rows (0: every row left) after those `rows` holds of
    // this result; false once the last row is read. Throws DbError with the
    // server's text.
    bool read(RowStore &rows, int limit);

private:
    friend std::unique_ptr<TextRows> receiveStart(const QSqlDatabase &db, const QString &statement);
    TextRows() = default;
    st_mysql *m_mysql = nullptr;
    st_mysql_res *m_res = nullptr;
    QString m_statement;
    std::vector<FieldDef> m_defs;
    std::vector<int> m_kinds;
};
// Waits for the answer to the statement send() sent and opens its rows.
// Throws DbError with the server's text.
std::unique_ptr<TextRows> receiveStart(const QSqlDatabase &db, const QString &statement);

// What a statement run past the driver gave. A SELECT: its columns (named and
// typed as the Qt driver types them) and its rows, each cell of the type and
// value the driver gives for a prepared statement (a DECIMAL as the text the
// server sent, a date as it is stored); a null cell stands for a null of its
// column's type. A write: the rows it changed and the key it gave a new row
// (0 when none).
struct Ran {
    QSqlRecord record;
    RowStore rows;
    qint64 affected = 0;
    quint64 insertId = 0;
};
// A SELECT, INSERT, UPDATE, DELETE or REPLACE with values, prepared and run in
// one round trip (the driver takes two: one to prepare, one to run). Loaded
// when it gave rows, NoRows when it ran and gave none; NotAvailable when
// nothing ran and the driver must run it.
Outcome run(const QSqlDatabase &db, const QString &statement, const QString &text, const QVariantList &values, Ran &out);

} // namespace mysqlreader
} // namespace kit
