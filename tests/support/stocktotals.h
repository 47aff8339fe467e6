#pragma once
// Stored stock totals in test tables and failure output ("in / out / balance").
#include "stock/stockledger.h"

#include <QMetaType>
#include <QtGlobal>

Q_DECLARE_METATYPE(stock::StockTotals)

namespace stock {
inline char *toString(const StockTotals &t)
{
    return qstrdup(qPrintable(QStringLiteral("%1 / %2 / %3").arg(t.in.toString(), t.out.toString(), t.balance.toString())));
}
} // namespace stock
