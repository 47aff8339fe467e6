#pragma once
#include "kit/text/numbers.h"

#include <QHash>
#include <QString>
#include <optional>

namespace kit {

class Connection;

// What the server declares about the columns of a table, for guarding input
// before it is written: the width of text columns, the range of numbers.
namespace schema {

struct Column {
    int maxChars = 0;                     // CHAR and VARCHAR; 0 otherwise
    std::optional<NumberLimits> number;   // DECIMAL and integer columns
};

// The columns of `table` in the connection's database, keyed by upper-case
// name. Read from information_schema the first time a table is asked for and
// kept for the process; an unknown table gives no columns (and is asked again).
QHash<QString, Column> columns(Connection &conn, const QString &table);

// One column; nullopt when the table has no such column.
std::optional<Column> column(Connection &conn, const QString &table, const QString &name);

// The refusal of a text longer than its column, naming the field.
QString tooLongText(const QString &field, qsizetype limit, qsizetype length);

// A text stored as what the user typed into `field` joined with fixed parts
// (`composed`) must fit `table`.`column`: nothing when it does (or the column
// is unknown), else the refusal naming `field`, whose limit is the room the
// fixed parts leave for the typed text.
std::optional<QString> composedRefusal(Connection &conn, const QString &table, const QString &column,
                                       const QString &field, const QString &typed, const QString &composed);

} // namespace schema
} // namespace kit
