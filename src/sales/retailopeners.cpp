/*
 * Connects the retail menu entries, the account picker and the amount discount to the retail
 * forms. The callbacks look up the open counter when they run, not when they are registered.
 */
#include "sales/retailopeners.h"

#include "accounts/hesapsecfrm.h"
#include "data/datamodule2.h"
#include "sales/amountdiscount.h"
#include "sales/kalemsatislisteform.h"
#include "sales/perakendeform.h"
#include "sales/satislisteform.h"
#include "kit/ui/menuregistry.h"

void registerRetailOpeners()
{
    kit::registerOpener(QStringLiteral("Yeni Satış Hazırla"), [] { Tperakendefrm::openNew(); });
    kit::registerOpener(QStringLiteral("Satış Listesi (Genel)"), [] { Tsatislistefrm::openList(); });
    kit::registerOpener(QStringLiteral("Satış Listesi (Kalem Bazında)"), [] { Tkalemsatislistefrm::openList(); });

    // The pickers write into the counter that opened them: the one open now.
    Thesapsecfrm::registerHandOver(QStringLiteral("PERAKENDE"),
                                   [](Thesapsecfrm &, const accounts::PickedAccount &account) {
                                       // With no counter open the pick is dropped, and the
                                       // hand-over still reports true.
                                       if (perakendefrm) perakendefrm->hesapSecildi(account);
                                       return true;
                                   });
    sales::AmountDiscountTarget discount;
    // DataModule2 must exist by the time the total is asked for.
    discount.totalWithoutDiscount1 = [] { return DataModule2->retailTotalWithoutDiscount(); };
    discount.apply = [](kit::Money percent) {
        // The percentage reaches the counter only if one is open at that moment.
        if (perakendefrm) perakendefrm->tutarIskontoUygula(percent);
    };
    sales::registerAmountDiscountTarget(sales::discountcaller::RetailSale, discount);
}
