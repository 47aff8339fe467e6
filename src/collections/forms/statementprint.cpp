/*
 * Builds the statement from the account as stored now, not as listed: only the code comes from the
 * list row, and hesapkart is read again with it. The fresh row fills the customer buffer and gives
 * the reference its movements are selected by.
 */
#include "collections/forms/statementprint.h"

#include "accounts/cardbuffers.h"
#include "collections/statement.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"

namespace collections {

void printListedCustomerStatement(QWidget *parent)
{
    kit::SqlQuery *list = DataModule1 ? DataModule1->sqlhesap : nullptr;
    // Without a current customer the call ends silently.
    if (!list || !list->isActive() || list->isEmpty()) return;
    try {
        const QString code = list->fieldByName(QStringLiteral("HESAP_KODU")).asString();
        kit::SqlQuery account(&DataModule1->baglanti1);
        mainsearch::run(account, {QStringLiteral("Select * from hesapkart\nwhere HESAP_KODU=:OLD_HESAPKODU"), {code}});
        // An account gone since the list was read stops here, before the shared buffer and
        // movement query change.
        if (account.isEmpty()) return;
        accounts::fillCustomerBuffer(*DataModule2->hafizahesap, accounts::currentRow(account), true);
        const QString ref = account.fieldByName(QStringLiteral("HESAPREFNO")).asString();
        mainsearch::run(*DataModule1->sqlhesaphareket, statementMovements(ref, {}, {}));
        kit::report::showPreview(loadStatement(statementTemplate(), std::nullopt), parent);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

} // namespace collections
