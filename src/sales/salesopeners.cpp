/*
 * Connects the invoice editors to the rest of the program by handing callbacks to its registries:
 * menu captions open an editor, the customer card and the reminders reopen an invoice, and the
 * pickers and the amount discount deliver their results under a caller code. The callbacks look at
 * an editor's global pointer when they run, not at registration, so a result that arrives with no
 * editor open is dropped. The sales invoice is wired by hand, while the two purchase kinds share
 * one loop driven by their profiles.
 */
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
#include "sales/mavualisfaturaform.h"
#include "sales/mavuhizmetfaturaform.h"
#include "sales/mavusatisfaturaform.h"
#include "sales/stokfiyatform.h"
#include "kit/db/memtable.h"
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
        // The card can be closed while the editor it opened is still there. The QPointer is null
        // by then, so the callback still refreshes the movements but skips the totals of the
        // destroyed card.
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
        // The sales editor reads the picker's own dataset and ignores the PickedAccount; the
        // purchase editors below take the PickedAccount instead.
        if (mavusatisfaturafrm) mavusatisfaturafrm->hesapSecildi(*picker.sqlmusteri);
        return true;
    });
    Tstokfiyatfrm::registerHandOver(mode, [](kit::Money price) {
        if (mavusatisfaturafrm) mavusatisfaturafrm->fiyatSecildi(price);
    });
    sales::AmountDiscountTarget discount;
    // This total comes from the data module, not from the editor, so there is no editor pointer to
    // test here.
    discount.totalWithoutDiscount1 = [] { return DataModule2->invoiceTotalWithoutFirstDiscount(); };
    discount.apply = [](kit::Money percent) {
        if (mavusatisfaturafrm) mavusatisfaturafrm->tutarIskontoUygula(percent);
    };
    sales::registerAmountDiscountTarget(sales::discountcaller::SalesInvoice, discount);

    // A supplier's invoice, for goods or for services bought: the same
    // editor, each kind with its own menu item and caller codes.
    shell::registerOpener(QStringLiteral("Alış Faturası"), [] { Tmavualisfaturafrm::openNew(); });
    shell::registerOpener(QStringLiteral("Hizmet Faturası"), [] { Tmavuhizmetfaturafrm::openNew(); });
    using sales::purchase::Kind;
    for (const Kind kind : {Kind::Goods, Kind::Services}) {
        const sales::purchase::Profile &p = sales::purchase::profile(kind);
        // Captures the kind and not the pointer, because the globals change as editors open and
        // close. The written return type is needed: the two returns have different pointer types,
        // which a lambda could not deduce to one.
        const auto editor = [kind]() -> sales::PurchaseEditor * {
            if (kind == Kind::Goods) return mavualisfaturafrm;
            return mavuhizmetfaturafrm;
        };
        Thesapsecfrm::registerHandOver(p.pickCode, [editor](Thesapsecfrm &, const accounts::PickedAccount &a) {
            if (auto *f = editor()) f->hesapSecildi(a);
            return true;
        });
        Tstokfiyatfrm::registerHandOver(p.pickCode, [editor](kit::Money price) {
            if (auto *f = editor()) f->fiyatSecildi(price);
        });
        sales::AmountDiscountTarget target;
        target.totalWithoutDiscount1 = [editor] { return editor() ? editor()->toplamIskontosuz() : kit::Money(); };
        // Set for purchases alone; the sales target above leaves specialTax unset.
        target.specialTax = [editor] {
            return editor() ? editor()->faturaust->fieldByName(QStringLiteral("OTVTUTAR")).asMoney() : kit::Money();
        };
        target.apply = [editor](kit::Money percent) {
            if (auto *f = editor()) f->tutarIskontoUygula(percent);
        };
        sales::registerAmountDiscountTarget(p.discountCode, target);
    }
}
