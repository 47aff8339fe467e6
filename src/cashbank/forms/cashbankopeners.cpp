/*
 * Connects main menu entries to functions that build and show the cash and bank windows. Cards and
 * lists are made by two templates here, while the cash book and miscellaneous entries use
 * functions of their own forms.
 */
#include "cashbank/forms/cashbankopeners.h"

#include "cashbank/forms/cardform.h"
#include "cashbank/forms/cardlistform.h"
#include "cashbank/forms/gunlukkasaform.h"
#include "cashbank/forms/haricilisteform.h"
#include "cashbank/forms/muhtelifform.h"
#include "kit/ui/menuregistry.h"

#include <QApplication>

namespace {

template <typename Card>
void openNewCard()
{
    // With no active window this is null and the card simply has no parent.
    auto *card = new Card(QApplication::activeWindow());
    cashbank::prepareNewCard(card, 1);
    card->showModal();
}

template <typename List>
void openList()
{
    auto *list = new List(QApplication::activeWindow());
    // The list's constructor does not read any rows, so they are loaded before it is shown.
    list->reopen();
    list->showModalUntilClosed();   // the bank list hides while its card is open
}

} // namespace

void registerCashBankOpeners()
{
    kit::registerOpener(QStringLiteral("Yeni Kasa Hesabı"), openNewCard<Tkasaeklefrm>);
    kit::registerOpener(QStringLiteral("Yeni Banka Hesabı"), openNewCard<Tbankafrm>);
    kit::registerOpener(QStringLiteral("Kasa Listesi"), openList<Tkasalistefrm>);
    kit::registerOpener(QStringLiteral("Banka Listesi"), openList<Tbankalistefrm>);
    kit::registerOpener(QStringLiteral("Kasa Banka Hareketleri"), openCashBook);
    // The lambdas fix the argument because an opener is called without any.
    kit::registerOpener(QStringLiteral("Muhtelif Gider Ekle"), [] { openMiscEntry(false); });
    kit::registerOpener(QStringLiteral("Muhtelif Gelir Ekle"), [] { openMiscEntry(true); });
    kit::registerOpener(QStringLiteral("Muhtelif İşlem Listesi"), openMiscEntryList);
}
