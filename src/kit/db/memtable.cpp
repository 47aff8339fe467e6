/*
 * Fills an in-memory table in one load, from another dataset's visible rows or from ready-made
 * ones.
 */
#include "kit/db/memtable.h"

namespace kit {

void MemTable::copyFrom(Dataset &src)
{
    if (!isActive()) open();
    QVector<int> map(fieldCount(), -1);
    // Fields are matched by name once, before the rows; -1 marks one the source lacks, whose cells
    // stay unset.
    for (int c = 0; c < fieldCount(); ++c) map[c] = src.fieldIndex(fieldDefs()[c].name);
    beginLoad();
    for (int r = 0; r < src.recordCount(); ++r) {
        Row row(fieldCount());
        for (int c = 0; c < fieldCount(); ++c)
            if (map[c] >= 0) row[c] = coerce(fieldDefs()[c], src.valueAt(r, map[c]));
        loadRow(row);
    }
    endLoad();
}

void MemTable::replaceRows(const QVector<Row> &rows)
{
    if (!isActive()) open();
    beginLoad();
    for (const Row &row : rows) loadRow(row);
    endLoad();
}

} // namespace kit
