/*
 * Registers functions under menu captions that open the definition forms, and keeps the branch
 * list item in step with the branches in the database. The plain lists go through showList, which
 * reopens the datasets a form shows and builds the form only if that worked. The branch openers
 * call updateBranchListItem once their window has closed, because the set of branches may have
 * changed. DataModule1 is read when an opener runs, not when it is registered, so it must exist by
 * the time the item is used.
 */
#include "shell/forms/definitionopeners.h"

#include "data/datamodule1.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "shell/definitions.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/aractipiform.h"
#include "shell/forms/cihazadiform.h"
#include "shell/forms/islemadiform.h"
#include "shell/forms/islemkodform.h"
#include "shell/forms/markaform.h"
#include "shell/forms/modelform.h"
#include "shell/forms/sehirform.h"
#include "shell/forms/servisdurumform.h"
#include "shell/forms/servisturuform.h"
#include "shell/forms/sirketform.h"
#include "shell/forms/siteform.h"
#include "shell/forms/subeform.h"
#include "shell/forms/subelisteform.h"
#include "shell/forms/yetkiliservisform.h"

#include <QAction>
#include <QPushButton>

namespace {

// One text serves both as the registry key and for finding the menu action, so the two cannot
// drift apart.
const QString kBranchList = QStringLiteral("Şube Listesi");

// The lists a form shows are read afresh before it opens.
bool reopen(std::initializer_list<kit::Dataset *> tables)
{
    try {
        // Goes in the order given and stops at the first failure; the message has then been shown,
        // and callers only have to give up.
        for (kit::Dataset *t : tables) TDataModule1::reopen(t);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return false;
    }
    return true;
}

// F needs a constructor callable without arguments. Building it only after the reopen means a
// database failure leaves no form behind.
template <class F>
void showList(std::initializer_list<kit::Dataset *> tables)
{
    if (!reopen(tables)) return;
    (new F)->showModal();
}

} // namespace

void updateBranchListItem()
{
    if (!AnaMenu_Frm || !DataModule1) return;
    bool any = false;
    try {
        // If the query throws, any stays false and the item ends up disabled without a message.
        any = definitions::branchesExist(DataModule1->baglanti1);
    } catch (const std::exception &) {
    }
    // The refresh comes first, so that the enabled state set below is the last word on this item.
    // Both conditions count: with branches present but no opener registered, it stays disabled.
    AnaMenu_Frm->refreshMenuItems();
    if (QAction *a = AnaMenu_Frm->menuItem(kBranchList)) a->setEnabled(any && kit::hasOpener(kBranchList));
}

void registerDefinitionOpeners()
{
    using kit::registerOpener;
    registerOpener(QStringLiteral("Marka Tanımla"), [] { showList<Tmarkafrm>({DataModule1->marka}); });
    registerOpener(QStringLiteral("Model Tanımla"), [] {
        if (!reopen({DataModule1->marka, DataModule1->model})) return;
        auto *f = new Tmodelfrm;
        // No models until a make is chosen.
        f->filterByMake(QString());
        f->showModal();
    });
    registerOpener(QStringLiteral("Yetkili Satıcı Tanımla"),
                   [] { showList<Tyetkiliservisfrm>({DataModule1->yetkilisatici}); });
    registerOpener(QStringLiteral("Araç Tipi Tanımla"), [] { showList<Taractipifrm>({DataModule1->arac_tipi}); });
    registerOpener(QStringLiteral("Servis Türü Tanımla"), [] { showList<Tservisturufrm>({DataModule1->servisturu}); });
    registerOpener(QStringLiteral("Servis Durumu Tanımla"),
                   [] { showList<Tservisdurumfrm>({DataModule1->servisdurum}); });
    registerOpener(QStringLiteral("İşlem Kodu Tanımla"), [] { showList<Tislemkodfrm>({DataModule1->islemkod}); });
    registerOpener(QStringLiteral("Cihaz Departmanı Tanımla"), [] {
        if (!reopen({DataModule1->cihazadi})) return;
        // A new instance each time (the global then names it), gone when closed;
        // the one made at start-up stays as it is.
        auto *f = new Tcihazadifrm;
        f->setDeleteOnClose(true);
        f->showModal();
    });
    registerOpener(QStringLiteral("Harici İşlem Adı Tanımla"),
                   [] { showList<Tislemadifrm>({DataModule1->hislemaditablo}); });
    registerOpener(QStringLiteral("Yeni Şube Tanımla"), [] {
        auto *f = new Tsubefrm;
        f->kayitdurum = QStringLiteral("Yeni");
        f->RzBitBtn5->setEnabled(false);
        f->SUBE_KODU.clear();
        f->showModal();
        // showModal returns after the card is closed, so a first branch saved there is already
        // counted here.
        updateBranchListItem();
    });
    registerOpener(kBranchList, [] {
        if (!reopen({DataModule1->sube_tablo})) return;
        (new Tsubelistefrm)->execute();
        // A branch deleted from the card may have been the last one.
        updateBranchListItem();
    });
    // Provinces are reopened before districts, which follow the current province.
    registerOpener(QStringLiteral("Şehir Tanımla"),
                   [] { showList<Tsehirfrm>({DataModule1->sehir, DataModule1->ilce}); });
    registerOpener(QStringLiteral("Site Tanımı"), [] { showList<Tsitefrm>({DataModule1->sitetablo}); });
    registerOpener(QStringLiteral("Şirket Bilgisi"), [] { (new Tsirketfrm)->showModeless(); });
}
