#pragma once
#include <QString>
#include <Qt>

namespace kit {

class Dataset;

// The order a grid shows a list in: a field and its direction (no field:
// the list's own). A query that shows its first rows while the rest is read
// (SqlQuery::setShowsFirstRows) is read in it from its next read on, once
// its fields are known: ORDER BY the field (text in utf8mb4_turkish_ci, the
// collation the grid sorts by) ahead of the statement's own terms, ties then
// broken by SN where the list has one, so its first rows are the ones that
// order puts first.
// Its text stays as it was set; a text with a LIMIT, or that the server
// cannot order so (no such field), is read as it stands, and any other list
// keeps its own order.
void setReadOrder(Dataset &ds, const QString &field, Qt::SortOrder order);
// Whether the rows the list holds came from the server in that order.
bool readInOrder(const Dataset &ds, const QString &field, Qt::SortOrder order);

} // namespace kit
