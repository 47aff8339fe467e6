#pragma once
// What a list's grid must show of every row.
#include <QString>

namespace kit {
class Dataset;
class Grid;
}

namespace testsupport {

// Every row's cell of `field` fits the column's width (as the view would
// size the cell); the first row that does not is named in a warning.
bool columnHoldsEveryRow(kit::Grid &g, const kit::Dataset &ds, const QString &field);

} // namespace testsupport
