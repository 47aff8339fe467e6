/*
 * Turns the cells of a parsed sheet into rows of a memory table. The loader first matches the
 * requested columns to the table's fields, then walks the row range and converts each taken cell
 * to an amount or to text. The finished rows go to the table in one call at the end, so a refused
 * cell, which throws midway, leaves it emptied and not half filled. Rows and columns count from 1.
 */
#include "kit/io/sheetimport.h"

#include "kit/db/memtable.h"
#include "kit/text/numbers.h"
#include "kit/text/quoted.h"

namespace kit {

const QStringList &sheetColumnChoices()
{
    static const QStringList choices = [] {
        QStringList c{QStringLiteral("-")};
        for (char l = 'A'; l <= 'Z'; ++l) c << QString(QChar(l));
        return c;
    }();
    return choices;
}

int sheetColumnOfChoice(const QString &choice)
{
    // The position in the list is the column number itself, because "-" holds index 0: "C" is
    // found at 3.
    const int i = sheetColumnChoices().indexOf(choice);
    return i < 0 ? 0 : i;
}

QString sheetCellText(const SheetCell &cell)
{
    if (cell.kind == SheetCell::Kind::Date) return cell.date().toString(QStringLiteral("dd.MM.yyyy"));
    return cell.value;
}

std::optional<Money> sheetCellMoney(const SheetCell &cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty: return Money();
    case SheetCell::Kind::Date: return std::nullopt;
    case SheetCell::Kind::Number: {
        bool ok = false;
        const Money m = Money::fromString(cell.value, &ok);
        if (ok) return m;
        return std::nullopt;   // beyond what an amount holds
    }
    case SheetCell::Kind::Text: break;
    }
    // Only text gets this far, and blank text counts as an amount of 0, the same as an empty cell.
    const ParsedNumber p = parseNumber(cell.value);
    if (p.status == ParsedNumber::Empty) return Money();
    if (p.ok()) return p.value;
    return std::nullopt;
}

SheetRowRange sheetRowRange(int first, int last, int sheetLastRow)
{
    // For a sheet ending at row 40, (5, 0) gives {5, 40}, while (50, 0) gives {50, 40}, which
    // loadSheetRows() reads as no rows.
    const int from = std::max(first, 1);
    // Rows past the sheet's last value would only be empty.
    return {from, last == 0 ? sheetLastRow : std::min(last, sheetLastRow)};
}

void loadSheetRows(const Sheet &sheet, MemTable &table, const QVector<SheetColumn> &columns,
                   const SheetRowRange &range)
{
    table.emptyTable();
    struct Taken {
        int index, column, width;
        bool amount;
    };
    QVector<Taken> taken;
    QVector<int> amounts;   // every Money field: 0 unless taken
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.fieldDefs()[size_t(i)].type == FieldType::Money) amounts << i;
    for (const SheetColumn &c : columns) {
        const int i = table.fieldIndex(c.field);
        // An unknown field name is passed over silently, like column 0. A field listed twice is
        // written twice, and the later entry wins.
        if (i < 0 || c.column < 1) continue;
        const FieldDef &def = table.fieldDefs()[size_t(i)];
        taken.append({i, c.column, def.size, def.type == FieldType::Money});
    }
    QVector<Dataset::Row> rows;
    // A range that ends before it starts would give a negative count here.
    rows.reserve(std::max(0, range.last - range.first + 1));
    for (int r = range.first; r <= range.last; ++r) {
        Dataset::Row row(table.fieldCount());
        for (int i : amounts) row[i] = QVariant::fromValue(Money());
        for (const Taken &t : taken) {
            const SheetCell &cell = sheet.cell(r, t.column);
            if (t.amount) {
                const std::optional<Money> m = sheetCellMoney(cell);
                if (!m) {
                    const QString name = sheetCellName(r, t.column);
                    throw SheetCellRefused(name, QStringLiteral("%1 hücresindeki \"%2\" bir sayı değil.")
                                                     .arg(name, quotedValue(sheetCellText(cell))));
                }
                row[t.index] = QVariant::fromValue(*m);
            } else {
                const QString text = sheetCellText(cell);
                // A width of 0 means the field sets no limit.
                row[t.index] = t.width > 0 ? text.left(t.width) : text;
            }
        }
        rows.append(std::move(row));
    }
    table.replaceRows(rows);
}

} // namespace kit
