#pragma once
// How a spreadsheet's cells become the rows of an import: the column
// choosers ("-", "A" to "Z"), the row range, a cell as text or as an amount,
// and the loading of a range into a memory table. Pure rules, no database.
#include "kit/io/sheetreader.h"
#include "kit/text/money.h"

#include <QStringList>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace kit {

class MemTable;

// The entries of a column chooser: "-" (the field is not taken), then "A" to "Z".
const QStringList &sheetColumnChoices();
// The column an entry names: "A" 1 … "Z" 26; "-" and anything else 0.
int sheetColumnOfChoice(const QString &choice);

// A cell as text: texts as they stand, numbers as their decimal text ("12",
// not "12.0"; "12.5"), dates as dd.MM.yyyy; an empty cell gives "".
QString sheetCellText(const SheetCell &cell);
// A cell as an amount: a number as stored, or a text that is one number in
// the Turkish way ("1.250,50") or with a decimal point ("1250.5"); an empty
// cell or blank text is 0. Anything else (a date, "abc") gives nothing.
std::optional<Money> sheetCellMoney(const SheetCell &cell);

// The rows an import takes: from `first` (below 1 counts as 1) to `last`,
// or to the sheet's last row when `last` is 0 (or beyond it).
struct SheetRowRange {
    int first = 1;
    int last = 0;   // below first: no rows
};
SheetRowRange sheetRowRange(int first, int last, int sheetLastRow);
// A last row above 0 below the first: the transfer refuses it.
inline bool sheetRangeReversed(int first, int last) { return last > 0 && last < first; }

// A cell that cannot fill its field; message() names the cell ("C12").
class SheetCellRefused : public std::runtime_error {
public:
    SheetCellRefused(const QString &cell, const QString &message)
        : std::runtime_error(message.toStdString()), m_cell(cell), m_message(message) {}
    QString cell() const { return m_cell; }
    QString message() const { return m_message; }

private:
    QString m_cell, m_message;
};

// A field of the memory table and the column it is read from (0: not taken).
struct SheetColumn {
    QString field;
    int column = 0;
};

// Empties `table` and appends one row per sheet row of the range: each taken
// field from its column, a Money field as sheetCellMoney(), any other field
// as sheetCellText() cut to the field's width; fields not taken stay empty
// (Money fields 0). A cell that is no amount throws SheetCellRefused and
// leaves the table empty.
void loadSheetRows(const Sheet &sheet, MemTable &table, const QVector<SheetColumn> &columns,
                   const SheetRowRange &range);

} // namespace kit
