#pragma once
// The account statement, without widgets: the card's movement list over a
// date range (both ends inclusive, a missing end open) and the balance
// carried over from before its first day, read together so they agree.
#include "data/mainsearch.h"
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kit {
class Connection;
class SqlQuery;
}

namespace kit::report {
class Report;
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

// The account statement's prints: DataModule2's report ektre over the
// customer buffer, the letterhead and the card's movement list, with the
// carry-over in its variable devir.
// "Rapor\hesaphareket.fr3" beside the program: the printed statements'.
QString statementTemplate();
// FATURA_YOL followed by "\hesaphareket.fr3": the mailed statement's.
QString mailedStatementTemplate(const QString &faturaYol);

// Loads the template into ektre (a missing one throws) and sets devir from
// the carry-over; without one devir keeps the template's own value.
kit::report::Report &loadStatement(const QString &templatePath, std::optional<kit::Money> carryOver);

} // namespace collections
