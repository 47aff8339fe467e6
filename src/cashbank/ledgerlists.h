#pragma once
// The statements behind the cash-box and bank-account lists and movement
// lists. Sums come from the journals by the same rule as the stored totals;
// a movement list is keyed by the card's number, never its name.
#include "cashbank/postings.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace kit {
class SqlQuery;
}

namespace cashbank {

struct Statement {
    QString sql;
    QVariantMap values;
};

// One row per box: SN, KASA_NO, KASAREFNO, KASA_ADI, GIRENTUTAR, CIKANTUTAR,
// BAKIYE, the sums taken from the cash rows that count (0 without rows).
Statement cashListStatement();
// One row per bank account: SN, BANKA_NO, BANKAREFNO, SUBE_KODU, HESAP_NO,
// BANKA_ADI, GIRENTUTAR, CIKANTUTAR, BAKIYE over all its rows.
Statement bankListStatement();

// Every column of the box's rows that count, dated first..last (both
// included), by date.
Statement cashMovementsStatement(const QString &box, const QDate &first, const QDate &last);
// Every column of the bank account's rows dated first..last, by date.
Statement bankMovementsStatement(const QString &bank, const QDate &first, const QDate &last);

// Replaces the query's text and binds the statement's values.
void applyStatement(kit::SqlQuery &query, const Statement &statement);

} // namespace cashbank
