#include "staff/forms/staffopeners.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "staff/forms/personelform.h"
#include "staff/forms/personellisteform.h"
#include "staff/forms/pperformansform.h"

#include <QApplication>
#include <QPointer>

namespace {

// Fresh rows of the shared lists the staff forms pick from; false when the
// server said no (shown).
bool reopenShared(std::initializer_list<kit::Dataset *> lists)
{
    try {
        for (kit::Dataset *d : lists) TDataModule1::reopen(d);
        return true;
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return false;
    }
}

void openNewStaffCard()
{
    if (!reopenShared({DataModule1->kasa, DataModule1->banka, DataModule1->personel_tablo})) return;
    auto *card = new TPersonelfrm(QApplication::activeWindow());
    card->KULLANICI_ADI = session().userName;
    card->HOST = session().host;
    card->IP = session().ip;
    card->showModal();
}

void openStaffList()
{
    if (!reopenShared({DataModule1->kasa, DataModule1->banka})) return;
    auto *list = new TPersonelListeFrm(QApplication::activeWindow());
    list->KULLANICI_ADI = session().userName;
    list->HOST = session().host;
    list->IP = session().ip;
    list->reopen();
    list->showModeless();
}

void openPerformanceList()
{
    // One list for the whole run: closing it only hides it.
    static QPointer<Tpperformansfrm> form;
    if (!reopenShared({DataModule1->personel_tablo})) return;
    if (!form) form = new Tpperformansfrm(kit::mainWindow() ? kit::mainWindow() : QApplication::activeWindow());
    form->listAll();
    form->showModeless();
}

} // namespace

void registerStaffOpeners()
{
    kit::registerOpener(QStringLiteral("Yeni Personel Ekle"), openNewStaffCard);
    kit::registerOpener(QStringLiteral("Personel Listesi"), openStaffList);
    kit::registerOpener(QStringLiteral("Personel Performan Listesi"), openPerformanceList);
}
