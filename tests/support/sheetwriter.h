#pragma once
// Spreadsheets the import tests read, written at test time.
#include <QList>
#include <QString>
#include <QVariantList>

namespace testsupport {

// Writes an .xlsx whose first sheet holds `rows` from A1 on: numbers (int,
// double) as numbers, anything else as its text; an invalid QVariant leaves
// the cell empty.
bool writeSheet(const QString &path, const QList<QVariantList> &rows);

} // namespace testsupport
