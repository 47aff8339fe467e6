/*
 * Connects the collection forms to the places that open them: the menu, the customer card and the
 * pickers. registerCollectionOpeners stores callbacks under menu titles, picker tags and card
 * kinds, and no form is created until one of them runs. The openers create a form, fill in what it
 * needs from the session or the card, and only then show it. The hand-overs go the other way,
 * carrying a picked account or card number back into an open transfer form.
 */
#include "collections/forms/collectionopeners.h"

#include "accounts/forms/carikartform.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/forms/cardpicker.h"
#include "collections/forms/bankavirmanform.h"
#include "collections/forms/carihesapsorguform.h"
#include "collections/forms/carivirmanform.h"
#include "collections/forms/devirbakiyeform.h"
#include "collections/forms/mavutahsilatform.h"
#include "collections/forms/mavutediyeform.h"
#include "collections/forms/statementprint.h"
#include "collections/forms/virmanlisteform.h"
#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// The account transfer form the picker was opened from (else the latest one).
Tcarivirmanfrm *transferFormOf(Thesapsecfrm &picker)
{
    // The parent is the exact form that opened the picker, so it comes before the global pointer,
    // which names only the latest form and may be null.
    if (auto *f = qobject_cast<Tcarivirmanfrm *>(picker.parentWidget())) return f;
    return carivirmanfrm;
}

void openAccountTransfer()
{
    // The form is set to delete itself on close, so nothing here frees it.
    auto *f = new Tcarivirmanfrm(QApplication::activeWindow());
    f->kayitdurum = QStringLiteral("Y");
    f->host = session().host;
    f->ip = session().ip;
    f->showModal();
}

void openCashBankTransfer()
{
    auto *f = new Tbankavirmanfrm(QApplication::activeWindow());
    f->virmansecim = 2;
    f->kayitdurum = QStringLiteral("Y");
    f->showModal();
}

void openTransferList()
{
    try {
        // The rows are loaded into the shared sqlliste before the window exists; if the query
        // fails, the error is shown and no list opens.
        mainsearch::run(*DataModule1->sqlliste, collections::allTransfers());
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    auto *f = new Tvirmanlistefrm(QApplication::activeWindow());
    f->showModal();
}

// The customer card's postings page: a collection or payment, a note and the
// statement's query, new or opened from a movement row.
void registerCardPostingWindows()
{
    TCariKart_Frm::PostingWindows w;
    w.money = [](TCariKart_Frm &card, bool collection, const std::optional<collections::Movement> &edited) {
        // The two branches create different classes, so one is cast to the common base to give the
        // conditional expression a single type.
        collections::MoneyForm *f = collection ? static_cast<collections::MoneyForm *>(new Tmavutahsilatfrm(&card))
                                               : new Tmavutediyefrm(&card);
        if (!edited) {
            f->ESKI_KASANO.clear();
            f->ESKI_BANKANO.clear();
        }
        // The form is prepared and given the card's account first, and a stored movement is loaded
        // after that, so its values are the last ones written.
        f->prepare(card.hanegoruntu);
        f->setAccount(card.bufferText("HESAP_KODU"), card.bufferText("HESAP_ADI"), card.borcEdit->text(),
                      card.alacakEdit->text(), card.bakiyeEdit->text());
        // Taken from the card only for a new posting.
        if (!edited) f->HESAPREFNO = card.HESAPREFNO;
        f->host = card.HOST;
        f->ip = card.IP;
        if (edited) {
            f->loadMovement(*edited);
            f->butondurum();
            f->RzBitBtn3->setEnabled(false);
        }
        f->showModal();
    };
    w.note = [](TCariKart_Frm &card, int kind, const std::optional<collections::Movement> &edited) {
        auto *f = new Tdevirbakiyefrm(&card);
        // loadMovement marks the note as Eski by itself, so only a new one is marked here.
        if (edited) f->loadMovement(*edited);
        else f->kayitdurum = QStringLiteral("Yeni");
        // loadMovement does not set the account, so code and name come from the card for new and
        // edited notes alike.
        f->HESAP_KODU = card.bufferText("HESAP_KODU");
        f->HESAP_ADI = card.bufferText("HESAP_ADI");
        f->HOST = card.HOST;
        f->IP = card.IP;
        f->KULLANICI_ADI = session().userName;
        // The kind is a position in the note kinds list; an edited note has already selected its
        // own from the stored movement.
        if (!edited) f->cxComboBox1->setCurrentIndex(kind);
        f->showModal();
    };
    w.query = [](TCariKart_Frm &card) {
        auto *f = new Tcarihesapsorgufrm(&card);
        f->HESAPREFNO = card.HESAPREFNO;
        // The callback is stored in the form and runs later, so it holds a guarded pointer that
        // turns null if the card is destroyed first.
        QPointer<TCariKart_Frm> guard(&card);
        f->onShown = [guard](const kit::Money &carry) {
            if (guard) guard->DEVIRBAKIYE = carry;
        };
        f->showModal();
    };
    TCariKart_Frm::registerPostingWindows(std::move(w));
}

} // namespace

void registerCollectionOpeners()
{
    registerCardPostingWindows();
    kit::registerOpener(QStringLiteral("Müşteri Hesapları Arası Virman"), openAccountTransfer);
    kit::registerOpener(QStringLiteral("Kasa ve Banka Hesapları Arası Virman"), openCashBankTransfer);
    kit::registerOpener(QStringLiteral("Virman Listesi"), openTransferList);
    kit::registerOpener(QStringLiteral("Müşteri Listesi: Hesap Ektresini Yazdır"),
                          [] { collections::printListedCustomerStatement(QApplication::activeWindow()); });

    // Each pass registers one side for all pickers. The lambdas capture source by value because
    // they outlive the loop.
    for (const bool source : {true, false}) {
        Thesapsecfrm::registerHandOver(source ? QStringLiteral("CARIVIRMAN_1") : QStringLiteral("CARIVIRMAN_2"),
                                       [source](Thesapsecfrm &picker, const accounts::PickedAccount &a) {
                                           // When no transfer form is open the choice is dropped,
                                           // and the hand-over still returns true.
                                           if (Tcarivirmanfrm *f = transferFormOf(picker)) {
                                               if (source) f->takeSource(a.code, a.name, a.balance);
                                               else f->takeTarget(a.code, a.name, a.balance);
                                           }
                                           return true;
                                       });
        const QString mode = source ? cashbank::pickmode::TransferSource : cashbank::pickmode::TransferTarget;
        // Two kinds on each of two sides make four registrations, which share one lambda body,
        // since a cash box and a bank hand over the same number and name.
        for (const cashbank::CardKind kind : {cashbank::CardKind::CashBox, cashbank::CardKind::Bank})
            cashbank::CardPicker::registerHandOver(kind, mode, [source](const QString &number, const QString &name) {
                // This hand-over receives no picker, so the form can only be found through the
                // global pointer.
                if (!bankavirmanfrm) return;
                if (source) bankavirmanfrm->takeSource(number, name);
                else bankavirmanfrm->takeTarget(number, name);
            });
    }
}
