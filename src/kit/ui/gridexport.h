#pragma once
// A grid's rows written to a spreadsheet, HTML or XML file by the table writers of kit/io.
#include "kit/io/tableexport.h"

namespace kit {

class Grid;

// Writes every row of the grid in its filter (not only the rows on screen),
// in the grid's order, each group expanded under its caption, hidden columns
// left out; the file is replaced when it exists. Numbers stay numbers and
// dates dates in the spreadsheet. On failure returns false with a message.
bool exportGrid(const Grid &grid, const QString &path, ExportKind kind, QString *error = nullptr);

} // namespace kit
