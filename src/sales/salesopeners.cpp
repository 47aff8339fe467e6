#include "sales/salesopeners.h"

#include "data/datamodule2.h"
#include "sales/accountpickhandover.h"
#include "sales/amountdiscount.h"
#include "sales/mavusatisfaturaform.h"
#include "sales/stokfiyatform.h"
#include "shell/menuregistry.h"

void registerSalesOpeners()
{
    shell::registerOpener(QStringLiteral("Satış Faturası"), [] { Tmavusatisfaturafrm::openNew(); });

    // The pickers write into the invoice that opened them: the one open now.
    const QString mode = QStringLiteral("SFATURA");
    accountpick::registerHandOver(mode, [](kit::Dataset &account) {
        if (mavusatisfaturafrm) mavusatisfaturafrm->hesapSecildi(account);
    });
    Tstokfiyatfrm::registerHandOver(mode, [](kit::Money price) {
        if (mavusatisfaturafrm) mavusatisfaturafrm->fiyatSecildi(price);
    });
    sales::AmountDiscountTarget discount;
    discount.totalWithoutDiscount1 = [] { return DataModule2->invoiceTotalWithoutFirstDiscount(); };
    discount.apply = [](kit::Money percent) {
        if (mavusatisfaturafrm) mavusatisfaturafrm->tutarIskontoUygula(percent);
    };
    sales::registerAmountDiscountTarget(sales::discountcaller::SalesInvoice, discount);
}
