/*
 * Compares a column's width with the size hint the view gives for each record's cell, and stops at
 * the first cell that needs more.
 */
#include "support/gridcheck.h"

#include "kit/db/dataset.h"
#include "kit/ui/grid.h"

#include <QTableView>
#include <QtDebug>

namespace testsupport {

bool columnHoldsEveryRow(kit::Grid &g, const kit::Dataset &ds, const QString &field)
{
    const int l = ds.fieldIndex(field);
    const int width = g.columnWidth(field);
    for (int r = 0; r < ds.recordCount(); ++r) {
        // The grid has its own line numbers, so the dataset's row is translated first.
        const int need = g.view()->sizeHintForIndex(g.model()->index(g.lineOfDatasetRow(r), l)).width();
        if (width < need) {
            qWarning("%s of row %d (%s): %d < %d", qPrintable(field), r, qPrintable(ds.valueAt(r, l).toString()), width, need);
            return false;
        }
    }
    return true;
}

} // namespace testsupport
