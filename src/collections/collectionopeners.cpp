/*
 * Connects the transfer forms to the menu and to the pickers that fill them. One call to
 * registerCollectionOpeners stores the menu openers under their captions, then the callbacks
 * through which the account, cash-box and bank pickers hand a chosen row to the source or target
 * side of a transfer. The callbacks look for the open form only when a row is picked, so they can
 * be registered before a form exists.
 */
#include "collections/collectionopeners.h"

#include "accounts/hesapsecfrm.h"
#include "cashbank/cardpicker.h"
#include "collections/bankavirmanform.h"
#include "collections/carivirmanform.h"
#include "collections/statementprint.h"
#include "collections/transfers.h"
#include "collections/virmanlisteform.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "kit/ui/menuregistry.h"

#include <QApplication>
#include <QTimeEdit>

namespace {

// The account transfer form the picker was opened from (else the latest one).
Tcarivirmanfrm *transferFormOf(Thesapsecfrm &picker)
{
    // A picker whose parent is not a transfer form falls back to the global pointer, which may be
    // null, so the caller tests the result.
    if (auto *f = qobject_cast<Tcarivirmanfrm *>(picker.parentWidget())) return f;
    return carivirmanfrm;
}

void openAccountTransfer()
{
    auto *f = new Tcarivirmanfrm(QApplication::activeWindow());
    f->kayitdurum = QStringLiteral("Y");
    f->host = session().host;
    f->ip = session().ip;
    f->showModal();
}

void openCashBankTransfer()
{
    auto *f = new Tbankavirmanfrm(QApplication::activeWindow());
    // Matches the list index the form's constructor selects; setting this field alone would change
    // neither the list nor the captions.
    f->virmansecim = 2;
    f->kayitdurum = QStringLiteral("Y");
    f->showModal();
}

void openTransferList()
{
    // The rows are fetched before the form is created, so a failed query shows its message and
    // opens no list.
    try {
        mainsearch::run(*DataModule1->sqlliste, collections::allTransfers());
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    auto *f = new Tvirmanlistefrm(QApplication::activeWindow());
    f->showModal();
}

} // namespace

void registerCollectionOpeners()
{
    kit::registerOpener(QStringLiteral("Müşteri Hesapları Arası Virman"), openAccountTransfer);
    kit::registerOpener(QStringLiteral("Kasa ve Banka Hesapları Arası Virman"), openCashBankTransfer);
    kit::registerOpener(QStringLiteral("Virman Listesi"), openTransferList);
    kit::registerOpener(QStringLiteral("Müşteri Listesi: Hesap Ektresini Yazdır"),
                          [] { collections::printListedCustomerStatement(QApplication::activeWindow()); });

    // Each pass registers one side: true gives CARIVIRMAN_1 and takeSource, false gives
    // CARIVIRMAN_2 and takeTarget. The lambdas capture the flag by value because they outlive the
    // loop.
    for (const bool source : {true, false}) {
        Thesapsecfrm::registerHandOver(source ? QStringLiteral("CARIVIRMAN_1") : QStringLiteral("CARIVIRMAN_2"),
                                       [source](Thesapsecfrm &picker, const accounts::PickedAccount &a) {
                                           if (Tcarivirmanfrm *f = transferFormOf(picker)) {
                                               if (source) f->takeSource(a.code, a.name, a.balance);
                                               else f->takeTarget(a.code, a.name, a.balance);
                                           }
                                           return true;
                                       });
        const QString mode = source ? cashbank::pickmode::TransferSource : cashbank::pickmode::TransferTarget;
        for (const cashbank::CardKind kind : {cashbank::CardKind::CashBox, cashbank::CardKind::Bank})
            cashbank::CardPicker::registerHandOver(kind, mode, [source](const QString &number, const QString &name) {
                // The form's destructor resets this pointer, so a pick that arrives after the form
                // is gone is dropped.
                if (!bankavirmanfrm) return;
                if (source) bankavirmanfrm->takeSource(number, name);
                else bankavirmanfrm->takeTarget(number, name);
            });
    }
}
