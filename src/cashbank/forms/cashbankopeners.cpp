#include "cashbank/forms/cashbankopeners.h"

#include "cashbank/forms/cardform.h"
#include "cashbank/forms/cardlistform.h"
#include "cashbank/forms/gunlukkasaform.h"
#include "cashbank/forms/haricilisteform.h"
#include "cashbank/forms/muhtelifform.h"
#include "shell/menuregistry.h"

#include <QApplication>

namespace {

template <typename Card>
void openNewCard()
{
    auto *card = new Card(QApplication::activeWindow());
    cashbank::prepareNewCard(card, 1);
    card->showModal();
}

template <typename List>
void openList()
{
    auto *list = new List(QApplication::activeWindow());
    list->reopen();
    list->showModalUntilClosed();   // the bank list hides while its card is open
}

} // namespace

void registerCashBankOpeners()
{
    shell::registerOpener(QStringLiteral("Yeni Kasa Hesabı"), openNewCard<Tkasaeklefrm>);
    shell::registerOpener(QStringLiteral("Yeni Banka Hesabı"), openNewCard<Tbankafrm>);
    shell::registerOpener(QStringLiteral("Kasa Listesi"), openList<Tkasalistefrm>);
    shell::registerOpener(QStringLiteral("Banka Listesi"), openList<Tbankalistefrm>);
    shell::registerOpener(QStringLiteral("Kasa Banka Hareketleri"), openCashBook);
    shell::registerOpener(QStringLiteral("Muhtelif Gider Ekle"), [] { openMiscEntry(false); });
    shell::registerOpener(QStringLiteral("Muhtelif Gelir Ekle"), [] { openMiscEntry(true); });
    shell::registerOpener(QStringLiteral("Muhtelif İşlem Listesi"), openMiscEntryList);
}
