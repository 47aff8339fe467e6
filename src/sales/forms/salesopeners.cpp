#include "sales/forms/salesopeners.h"

#include "accounts/forms/cardrefresh.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/hesapsecfrm.h"
#include "collections/forms/collectionwidgets.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"
#include "sales/forms/garantifaturaform.h"
#include "sales/forms/mavualisfaturaform.h"
#include "sales/forms/mavufaturalisteform.h"
#include "sales/forms/mavuhizmetfaturaform.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/invoicereopen.h"

#include <QPointer>

namespace {

// The hand-overs of an invoice editor on DataModule2's buffers (the sales and
// the warranty invoice): the account and price pickers and the amount
// discount write into the editor open now, the one `current` points to.
template <class Editor>
void registerDataModuleInvoice(const QString &pickCode, const QString &discountCode, Editor *&current)
{
    const auto editor = [slot = &current] { return *slot; };
    Thesapsecfrm::registerHandOver(pickCode, [editor](Thesapsecfrm &picker, const accounts::PickedAccount &) {
        if (Editor *f = editor()) f->hesapSecildi(*picker.sqlmusteri);
        return true;
    });
    Tstokfiyatfrm::registerHandOver(pickCode, [editor](kit::Money price) {
        if (Editor *f = editor()) f->fiyatSecildi(price);
    });
    sales::AmountDiscountTarget discount;
    discount.totalWithoutDiscount1 = [] { return DataModule2->invoiceTotalWithoutFirstDiscount(); };
    discount.apply = [editor](kit::Money percent) {
        if (Editor *f = editor()) f->tutarIskontoUygula(percent);
    };
    sales::registerAmountDiscountTarget(discountCode, discount);
}

} // namespace

void registerSalesOpeners()
{
    kit::registerOpener(QStringLiteral("Satış Faturası"), [] { Tmavusatisfaturafrm::openNew(); });
    kit::registerOpener(QStringLiteral("Fatura Listesi"), [] { Tmavufaturalistefrm::openFromMenu(); });

    sales::registerInvoiceEditor(sales::SalesInvoiceKind, &Tmavusatisfaturafrm::reopen);
    // "Düzenle" on an invoice row of the customer card: the card's movements
    // and totals are read again when the editor closes.
    TCariKart_Frm::registerInvoiceReopener([](TCariKart_Frm &card, const QString &kind, const QString &number) {
        QPointer<TCariKart_Frm> guard(&card);
        const auto refresh = [guard] {
            accounts::refreshCardMovements();
            if (guard) guard->reloadHeaderTotals();
        };
        try {
            // Cancelled on another workstation since the card's list was read: said so.
            if (!sales::reopenFromAccount(*kit::Connection::defaultConnection(), number, kind, card.HOST, card.IP,
                                          &card, refresh))
                kit::Msg::warn(sales::invoiceGoneText(number, kind));
        } catch (const std::exception &e) {
            kit::Msg::dbError(e);
        }
    });

    // The pickers write into the invoice that opened them: the one open now.
    registerDataModuleInvoice(QStringLiteral("SFATURA"), sales::discountcaller::SalesInvoice, mavusatisfaturafrm);

    // The warranty invoice: the sales invoice's twin on the same buffers.
    kit::registerOpener(QStringLiteral("Garanti Faturası"), [] { Tgarantifaturafrm::openNew(); });
    sales::registerInvoiceEditor(sales::WarrantyInvoiceKind, &Tgarantifaturafrm::reopen);
    registerDataModuleInvoice(QStringLiteral("GFATURA"), sales::discountcaller::WarrantyInvoice, garantifaturafrm);

    // A supplier's invoice, for goods or for services bought: the same
    // editor, each kind with its own menu item and caller codes.
    kit::registerOpener(QStringLiteral("Alış Faturası"), [] { Tmavualisfaturafrm::openNew(); });
    kit::registerOpener(QStringLiteral("Hizmet Faturası"), [] { Tmavuhizmetfaturafrm::openNew(); });
    using sales::purchase::Kind;
    for (const Kind kind : {Kind::Goods, Kind::Services}) {
        const sales::purchase::Profile &p = sales::purchase::profile(kind);
        const auto editor = [kind]() -> sales::PurchaseEditor * {
            if (kind == Kind::Goods) return mavualisfaturafrm;
            return mavuhizmetfaturafrm;
        };
        sales::registerInvoiceEditor(p.word, [kind](const sales::InvoiceRow &row, const QString &host, const QString &ip,
                                                    const sales::ReopenCaller &caller) {
            sales::PurchaseEditor *f = kind == Kind::Goods ? static_cast<sales::PurchaseEditor *>(new Tmavualisfaturafrm(caller.parent))
                                                           : new Tmavuhizmetfaturafrm(caller.parent);
            f->showSaved(row, host, ip, caller);
        });
        Thesapsecfrm::registerHandOver(p.pickCode, [editor](Thesapsecfrm &, const accounts::PickedAccount &a) {
            if (auto *f = editor()) f->hesapSecildi(a);
            return true;
        });
        Tstokfiyatfrm::registerHandOver(p.pickCode, [editor](kit::Money price) {
            if (auto *f = editor()) f->fiyatSecildi(price);
        });
        sales::AmountDiscountTarget target;
        target.totalWithoutDiscount1 = [editor] { return editor() ? editor()->toplamIskontosuz() : kit::Money(); };
        target.specialTax = [editor] {
            return editor() ? editor()->faturaust->fieldByName(QStringLiteral("OTVTUTAR")).asMoney() : kit::Money();
        };
        target.apply = [editor](kit::Money percent) {
            if (auto *f = editor()) f->tutarIskontoUygula(percent);
        };
        sales::registerAmountDiscountTarget(p.discountCode, target);
    }
}
