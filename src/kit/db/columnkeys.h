#pragma once
// Codes compared as the program's text columns compare them
// (utf8mb4_turkish_ci): without letter case under Turkish rules, trailing
// blanks ignored. For writers that must tell, before a multi-row insert,
// which codes are taken, on file or earlier in the same batch.
#include <QSet>
#include <QString>
#include <QStringList>

namespace kit {

class Connection;

// The key two codes share when the column takes them as equal: "abc " and
// "ABC", "ışık" and "IŞIK".
QString columnKey(const QString &code);

// The keys (columnKey) of those `codes` that `table`.`column` already holds,
// read in a few statements with the codes bound. Table and column are the
// program's own names, never user input.
QSet<QString> columnKeysOnFile(Connection &conn, const QString &table, const QString &column, const QStringList &codes);

} // namespace kit
