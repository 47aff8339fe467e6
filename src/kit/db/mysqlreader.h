#pragma once
#include "kit/db/dataset.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariantList>

#include <vector>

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

// A SELECT without values sent as plain text, its result left on the wire
// for receive(): the server works on it while the caller goes on. False when
// the connection is not MariaDB's (nothing was sent); throws DbError when the
// statement cannot be sent.
bool send(const QSqlDatabase &db, const QString &statement);
// The rows of the statement send() sent, waited for as needed. Throws DbError
// with the server's text.
void receive(const QSqlDatabase &db, const QString &statement, std::vector<FieldDef> &defs, RowStore &rows);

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
