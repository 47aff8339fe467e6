#pragma once
// The main window's print of the account statement (the statement itself: collections/statement.h).
class QWidget;

namespace collections {

// The main window's "Hesap Ektresini Yazdır": the customer current in the
// account list DataModule1.sqlhesap into the customer buffer, all of its
// movements into the movement list, and the statement's preview. A failure
// is shown.
void printListedCustomerStatement(QWidget *parent);

} // namespace collections
