/*
 * Writes rows of variants into a one-sheet workbook through libxlsxwriter, the type of each
 * variant choosing between a number cell and a string cell.
 */
#include "support/sheetwriter.h"

#include <xlsxwriter.h>

namespace testsupport {

bool writeSheet(const QString &path, const QList<QVariantList> &rows)
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &v = rows.at(r).at(c);
            if (!v.isValid()) continue;
            const int type = v.metaType().id();
            // Types outside these three become text, a bool included: true is written as the
            // string "true".
            if (type == QMetaType::Int || type == QMetaType::Double || type == QMetaType::LongLong)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    }
    // The file is written only on closing, so a path that cannot be written fails here.
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace testsupport
