#include "sales/salesopeners.h"

#include "data/datamodule2.h"
#include "data/session.h"
#include "accounts/carikartform.h"
#include "accounts/hesapsecfrm.h"
#include "collections/collectionwidgets.h"
#include "kit/db/connection.h"
#include "sales/amountdiscount.h"
#include "sales/invoicereopen.h"
#include "sales/mavufaturalisteform.h"
#include "sales/mavusatisfaturaform.h"
#include "sales/stokfiyatform.h"
#include "shell/menuregistry.h"
#include "shell/uyariform.h"

#include <QPointer>

void registerSalesOpeners()
{
    shell::registerOpener(QStringLiteral("Satış Faturası"), [] { Tmavusatisfaturafrm::openNew(); });
    shell::registerOpener(QStringLiteral("Fatura Listesi"), [] { Tmavufaturalistefrm::openFromMenu(); });

    sales::registerInvoiceEditor(sales::SalesInvoiceKind, &Tmavusatisfaturafrm::reopen);
    // "Düzenle" on an invoice row of the customer card: the card's movements
    // and totals are read again when the editor closes.
    TCariKart_Frm::registerInvoiceReopener([](TCariKart_Frm &card, const QString &kind, const QString &number) {
        QPointer<TCariKart_Frm> guard(&card);
        sales::reopenFromAccount(*kit::Connection::defaultConnection(), number, kind, card.HOST, card.IP, &card, [guard] {
            collections::refreshCardMovements();
            if (guard) guard->reloadHeaderTotals();
        });
    });
    // A due invoice's "Ref No" on the reminders.
    Tuyarifrm::registerInvoiceReopener([](Tuyarifrm &reminders, const QString &kind, const QString &number) {
        sales::reopenInvoice(sales::readInvoiceRow(*kit::Connection::defaultConnection(), number, kind), session().host,
                             session().ip, sales::ReopenCaller{&reminders, false, {}});
    });

    // The pickers write into the invoice that opened them: the one open now.
    const QString mode = QStringLiteral("SFATURA");
    Thesapsecfrm::registerHandOver(mode, [](Thesapsecfrm &picker, const accounts::PickedAccount &) {
        if (mavusatisfaturafrm) mavusatisfaturafrm->hesapSecildi(*picker.sqlmusteri);
        return true;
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
