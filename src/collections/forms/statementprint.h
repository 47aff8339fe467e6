#pragma once
// The account statement's prints: DataModule2's report ektre over the
// customer buffer, the letterhead and the card's movement list, with the
// carry-over in its variable devir.
#include "kit/text/money.h"

#include <QString>
#include <optional>

class QWidget;

namespace kit::report {
class Report;
}

namespace collections {

// "Rapor\hesaphareket.fr3" beside the program: the printed statements'.
QString statementTemplate();
// FATURA_YOL followed by "\hesaphareket.fr3": the mailed statement's.
QString mailedStatementTemplate(const QString &faturaYol);

// Loads the template into ektre (a missing one throws) and sets devir from
// the carry-over; without one devir keeps the template's own value.
kit::report::Report &loadStatement(const QString &templatePath, std::optional<kit::Money> carryOver);

// The main window's "Hesap Ektresini Yazdır": the customer current in the
// account list DataModule1.sqlhesap into the customer buffer, all of its
// movements into the movement list, and the statement's preview. A failure
// is shown.
void printListedCustomerStatement(QWidget *parent);

} // namespace collections
