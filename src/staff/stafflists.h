#pragma once
// The statements behind the staff windows: the staff list with each
// employee's balance, an employee's ledger rows over a range, and the
// technician performance list's conditions. Values are bound, never pasted.
#include "cashbank/ledgerlists.h"

#include <QDate>
#include <QString>
#include <optional>

namespace staff {

using cashbank::Statement;

// Every employee once, in the table's order, with alacaktoplam, borctoplam,
// bakiye (0 without ledger rows) and durum (empty without rows), from the
// posting service's one balance expression.
Statement staffListStatement();

// The employee's ledger rows dated first..last by date and number; a date
// not given leaves that end of the range open.
Statement ledgerStatement(const QString &staffCode, const QDate &first = {}, const QDate &last = {});

// Every service job.
Statement allJobsStatement();
// The jobs of a technician (empty: any) that arrived first..last (either end
// open when not given); nothing when no condition is given at all.
std::optional<Statement> performanceStatement(const QString &technician, const QDate &first, const QDate &last);

} // namespace staff
