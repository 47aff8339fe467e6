#pragma once
// The account statement, without widgets: the card's movement list over a
// date range (both ends inclusive, a missing end open) and the balance
// carried over from before its first day, read together so they agree.
#include "kit/text/money.h"
#include "data/mainsearch.h"

#include <QDate>
#include <QString>

namespace kit {
class Connection;
class SqlQuery;
}

namespace collections {

// The account's movements (by HESAPREFNO) from `first` to `last`, in date
// order; an invalid date leaves that end open.
mainsearch::Statement statementMovements(const QString &accountRef, const QDate &first, const QDate &last);

// Sum of BORC − ALACAK of the account's movements dated before `first`;
// 0 without a first day.
kit::Money carryOver(kit::Connection &conn, const QString &accountRef, const QDate &first);

// Reopens `moves` (the card's list) on the range and returns the carry-over,
// both read in one transaction.
kit::Money openStatement(kit::Connection &conn, kit::SqlQuery &moves, const QString &accountRef, const QDate &first,
                         const QDate &last);

// The report variable devir: the carry-over as quoted text, shortest
// decimals with a decimal comma and no grouping ("'1234,5'", "'0'").
QString carryOverExpression(const kit::Money &carry);

} // namespace collections
