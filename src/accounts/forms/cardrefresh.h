#pragma once
#include <QString>

namespace accounts {

// After a posting on the customer card's account: its movement list read
// again, and the account's stored totals copied into the card's buffer
// (DataModule2.hafizahesap), which its header shows. A failure is shown.
void refreshCardMovements();
void copyAccountTotals(const QString &accountCode);

} // namespace accounts
