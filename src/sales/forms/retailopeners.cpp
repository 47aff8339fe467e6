/*
 * Plugs the retail counter and the two retail sales lists into the menu, the account picker and
 * the amount discount. The lambdas run later and look up the open counter through perakendefrm at
 * that moment, so no window need be open here.
 */
#include "sales/forms/retailopeners.h"

#include "accounts/forms/hesapsecfrm.h"
#include "data/datamodule2.h"
#include "kit/ui/menuregistry.h"
#include "sales/amountdiscount.h"
#include "sales/forms/kalemsatislisteform.h"
#include "sales/forms/perakendeform.h"
#include "sales/forms/satislisteform.h"

void registerRetailOpeners()
{
    kit::registerOpener(QStringLiteral("Yeni Satış Hazırla"), [] { Tperakendefrm::openNew(); });
    kit::registerOpener(QStringLiteral("Satış Listesi (Genel)"), [] { Tsatislistefrm::openList(); });
    kit::registerOpener(QStringLiteral("Satış Listesi (Kalem Bazında)"), [] { Tkalemsatislistefrm::openList(); });

    // The pickers write into the counter that opened them: the one open now.
    Thesapsecfrm::registerHandOver(QStringLiteral("PERAKENDE"),
                                   [](Thesapsecfrm &, const accounts::PickedAccount &account) {
                                       // With no counter open the picked account is dropped, yet
                                       // the hand-over still returns true.
                                       if (perakendefrm) perakendefrm->hesapSecildi(account);
                                       return true;
                                   });
    sales::AmountDiscountTarget discount;
    // Read from DataModule2, so unlike apply it does not look at perakendefrm.
    discount.totalWithoutDiscount1 = [] { return DataModule2->retailTotalWithoutDiscount(); };
    discount.apply = [](kit::Money percent) {
        if (perakendefrm) perakendefrm->tutarIskontoUygula(percent);
    };
    sales::registerAmountDiscountTarget(sales::discountcaller::RetailSale, discount);
}
