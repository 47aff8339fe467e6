/*
 * Brings the open customer card up to date after money moves on its account: one function reads
 * the movement list again, the other copies the stored totals into the card's buffer, and a
 * missing or closed dataset makes either do nothing.
 */
#include "accounts/forms/cardrefresh.h"

#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/msg.h"

namespace accounts {

void refreshCardMovements()
{
    try {
        if (DataModule1 && DataModule1->sqlhesaphareket->isActive()) DataModule1->sqlhesaphareket->refresh();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

void copyAccountTotals(const QString &accountCode)
{
    kit::Dataset *account = DataModule2 ? DataModule2->hafizahesap : nullptr;
    if (!account || !account->isActive() || account->isEmpty()) return;
    try {
        const cashbank::Totals t = cashbank::storedAccountTotals(DataModule1->baglanti1, accountCode);
        account->edit();
        account->fieldByName(QStringLiteral("BORC_TOPLAM")).setValue(QVariant::fromValue(t.in));
        account->fieldByName(QStringLiteral("ALACAK_TOPLAM")).setValue(QVariant::fromValue(t.out));
        account->fieldByName(QStringLiteral("BAKIYE")).setValue(QVariant::fromValue(t.balance));
        account->post();
    } catch (const std::exception &e) {
        // Drops a half-made edit, so the buffer keeps its former totals and does not stay in edit
        // mode.
        if (account->isEditing()) account->cancel();
        kit::Msg::dbError(e);
    }
}

} // namespace accounts
