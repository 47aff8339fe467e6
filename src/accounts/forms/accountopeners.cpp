#include "accounts/forms/accountopeners.h"

#include "accounts/cardbuffers.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/excelcekmusteriform.h"
#include "accounts/forms/musterikayitfrm.h"
#include "accounts/forms/odemelisteform.h"
#include "accounts/mainwindowcalls.h"
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QTime>
#include <memory>

using kit::Msg;

namespace accounts {

namespace {

const QString OpenJobsSql = QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:SERVISDURUM\nORDER BY HESAP_ADI");
const QString AllCustomersSql = QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI ASC");

bool isNewJob(CardOpener op)
{
    return op == CardOpener::CustomerPopup || op == CardOpener::ServicePopup || op == CardOpener::PlateBox
           || op == CardOpener::Registration;
}

void reopenLookups(TDataModule1 &dm)
{
    for (kit::Dataset *t : {static_cast<kit::Dataset *>(dm.servisturu), static_cast<kit::Dataset *>(dm.personel_tablo),
                            static_cast<kit::Dataset *>(dm.servisdurum), static_cast<kit::Dataset *>(dm.marka),
                            static_cast<kit::Dataset *>(dm.model), static_cast<kit::Dataset *>(dm.arac_tipi),
                            static_cast<kit::Dataset *>(dm.islemkod)})
        TDataModule1::reopen(t);
}

void setAndOpen(kit::SqlQuery *q, const QString &sql, const QVariantMap &params = {})
{
    q->close();
    q->setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) q->setParam(it.key(), it.value());
    q->open();
}

int maxCustomers(TDataModule1 &dm)
{
    kit::Dataset *p = dm.parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    const int n = p->isEmpty() ? 0 : p->fieldByName(QStringLiteral("MAX_MUSTERI")).asInteger();
    return n < 1 ? 20 : n;
}

// A saved job of the account opened by the card, and the page the card opens on.
void loadExistingJob(TCariKart_Frm *card, CardOpener op, const CardSource &src, TDataModule1 &dm)
{
    kit::SqlQuery *list = dm.sqlservisliste;
    if (op == CardOpener::VehicleList)
        setAndOpen(dm.sqltumservisler, QStringLiteral("Select * from serviskart\nWhere SERVISREFNO=:SERVISREFNO"),
                   {{QStringLiteral("SERVISREFNO"), src.serviceRef}});

    // The customer grid opens the account's latest job, the service lists
    // the job row they stand on; the lists only name it, the card reads it.
    QString ref;
    if (!list->isEmpty()) {
        if (op == CardOpener::CustomerGrid) list->last();
        ref = currentRow(op == CardOpener::CustomerGrid ? *list : *dm.sqltumservisler)
                  .value(QStringLiteral("SERVISREFNO"))
                  .toString();
    }
    const bool opened = !ref.isEmpty() && card->openJob(ref);
    if (!opened && op != CardOpener::CustomerGrid) card->holdNewJob();
    // An account without a job gets its job pages only through a new job.
    card->enableJobPages(opened);

    if (op == CardOpener::CustomerGrid) {
        // One visit or none: the account's movements are what there is to see.
        card->showPage(list->recordCount() <= 1 ? TCariKart_Frm::MovementsPage : TCariKart_Frm::VisitsPage);
        return;
    }
    if (opened) list->locate(QStringLiteral("SERVISREFNO"), ref, kit::LocateOption::CaseInsensitive);
    card->showJobPage();
}

// A new job, not yet saved, in the service buffer (left in edit), with the
// vehicle the opener knows for it.
void startNewJob(TCariKart_Frm *card, CardOpener op, const CardSource &src, TDataModule1 &dm, TDataModule2 &dm2)
{
    kit::SqlQuery *list = dm.sqlservisliste;
    kit::Dataset *job = dm2.hafizaservis;
    card->showPage(TCariKart_Frm::JobPage);
    card->holdNewJob();
    TDataModule2::emptyBuffer(job);
    TDataModule2::emptyBuffer(dm2.hafizaparca);

    // The service list's opener takes the vehicle of the account's latest
    // job; the plate box the earliest job of the account with that plate.
    QVariantMap vehicle;
    if (op == CardOpener::ServicePopup && !list->isEmpty()) {
        list->last();
        vehicle = currentRow(*list);
        card->reopenVehicleHistory(vehicle.value(QStringLiteral("PLAKA_NO")).toString());
    } else if (op == CardOpener::PlateBox) {
        kit::SqlQuery *q = dm.sqlaracbilgi;
        q->close();
        q->setParam(QStringLiteral("OLD_HESAPREFNO"), src.accountCode);
        q->setParam(QStringLiteral("old_plaka"), src.linkPlate);
        q->open();
        q->first();
        vehicle = currentRow(*q);
        card->reopenVehicleHistory(vehicle.value(QStringLiteral("PLAKA_NO")).toString());
    }

    job->append();
    job->fieldByName(QStringLiteral("GELIS_TARIHI")).setValue(QDate::currentDate());
    job->fieldByName(QStringLiteral("BASLANGIC_SAATI")).setValue(QTime::currentTime());
    job->fieldByName(QStringLiteral("SERVISTURU")).setValue(QStringLiteral("Arıza"));
    job->fieldByName(QStringLiteral("SERVISDURUM"))
        .setValue(op == CardOpener::CustomerPopup ? QStringLiteral("Serviste") : QStringLiteral("Açık"));
    if (!vehicle.isEmpty()) copyVehicleOfJob(*job, vehicle);

    if (op != CardOpener::PlateBox) {
        card->enableJobPages(!list->isEmpty());
        return;
    }
    // The plate box opens a numbered job for the plate as typed, whether or
    // not the account has had a job before.
    if (vehicle.value(QStringLiteral("PLAKA_NO")).toString().isEmpty())
        job->fieldByName(QStringLiteral("PLAKA_NO")).setValue(src.plateBoxText);
    card->yeniservisno();
    job->fieldByName(QStringLiteral("SERVISNO")).setValue(card->servisno);
    job->fieldByName(QStringLiteral("SERVISREFNO")).setValue(card->servisno);
    card->enableJobPages(true);
    card->showJobPage();
    if (const auto &call = accounts::mainWindowCalls().stopBlink) call();
}

} // namespace

TCariKart_Frm *prepareCard(CardOpener op, const CardSource &src)
{
    if (!DataModule1 || !DataModule2) return nullptr;
    TDataModule1 &dm = *DataModule1;
    TDataModule2 &dm2 = *DataModule2;
    const bool fromCustomers = op == CardOpener::CustomerGrid || op == CardOpener::CustomerPopup;

    // The opener's source must have a row; it names the account to open.
    QString accountRef;
    switch (op) {
    case CardOpener::CustomerGrid:
    case CardOpener::CustomerPopup:
        if (!dm.sqlhesap->isActive() || dm.sqlhesap->isEmpty()) return nullptr;
        accountRef = dm.sqlhesap->fieldByName(QStringLiteral("HESAPREFNO")).asString();
        break;
    case CardOpener::ServiceGrid:
    case CardOpener::ServicePopup:
        if (!dm.sqltumservisler->isActive() || dm.sqltumservisler->isEmpty()) return nullptr;
        accountRef = dm.sqltumservisler->fieldByName(QStringLiteral("HESAPREFNO")).asString();
        break;
    case CardOpener::VehicleList:
    case CardOpener::PlateBox:
    case CardOpener::Registration:
        if (src.accountCode.trimmed().isEmpty()) return nullptr;
        accountRef = src.accountCode;
        break;
    }

    std::unique_ptr<TCariKart_Frm> card;
    try {
        // The card, and its pick lists as they stand now.
        card = std::make_unique<TCariKart_Frm>(kit::mainWindow());
        reopenLookups(dm);

        // The account's row: the customer list's own, or read by its reference.
        bool exists = false;
        if (fromCustomers) {
            exists = card->connection()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart WHERE HESAPREFNO = :HESAPREFNO"),
                                 {accountRef})
                         .toInt()
                     > 0;
        } else {
            setAndOpen(dm.sqlhesap,
                       QStringLiteral("select * from hesapkart\nWhere HESAPREFNO=:HESAPREFNO\nORDER BY HESAP_ADI ASC"),
                       {{QStringLiteral("HESAPREFNO"), accountRef}});
            exists = !dm.sqlhesap->isEmpty();
        }
        if (!exists) {
            // A job, vehicle row or plate link (or a list not yet refreshed)
            // can outlive its account: say so instead of opening a card with
            // nobody on it, and give the customer list back as it should be.
            card.reset();
            Msg::warn(missingAccountText());
            if (fromCustomers) TDataModule1::reopen(dm.sqlhesap);
            else afterCardClosed(op, QString());
            return nullptr;
        }
        const QVariantMap account = currentRow(*dm.sqlhesap);
        accountRef = account.value(QStringLiteral("HESAPREFNO")).toString();

        // The card's movement and visit pages list this account only, its
        // latest arrival current.
        setAndOpen(dm.sqlhesaphareket,
                   QStringLiteral("Select * from hesaphareket\nWhere HESAPREFNO=:HESAPREFNO\norder by TARIH,SN"),
                   {{QStringLiteral("HESAPREFNO"), accountRef}});
        dm.sqlservisliste->close();
        dm.sqlservisliste->clearFilter();
        dm.sqlservisliste->setParam(QStringLiteral("OLD_HESAPREFNO"), accountRef);
        dm.sqlservisliste->open();
        dm.sqlservisliste->last();

        // The customer as the list holds it; no job yet.
        TDataModule2::emptyBuffer(dm2.hafizaservis);
        TDataModule2::emptyBuffer(dm2.hafizaparca);
        fillCustomerBuffer(*dm2.hafizahesap, account, op == CardOpener::CustomerGrid);
        card->accountVersion = account.value(QStringLiteral("SURUM")).toLongLong();

        card->HESAPREFNO = accountRef;
        if (isNewJob(op)) startNewJob(card.get(), op, src, dm, dm2);
        else loadExistingJob(card.get(), op, src, dm);

        // The workstation the job is saved from.
        card->HOST = session().host;
        card->IP = session().ip;
    } catch (const accounts::ServiceJobRefused &e) {
        Msg::error(e.message());
        return nullptr;
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return nullptr;
    }
    return card.release();
}

void afterCardClosed(CardOpener op, const QString &accountCode)
{
    if (!DataModule1) return;
    TDataModule1 &dm = *DataModule1;
    const QVariantMap openJobs{{QStringLiteral("SERVISDURUM"), QStringLiteral("Açık")}};
    try {
        switch (op) {
        case CardOpener::CustomerGrid:
            setAndOpen(dm.sqlhesap, AllCustomersSql);
            if (!accountCode.isEmpty())
                dm.sqlhesap->locate(QStringLiteral("HESAP_KODU"), accountCode, kit::LocateOption::CaseInsensitive);
            setAndOpen(dm.sqltumservisler, OpenJobsSql, openJobs);
            if (const auto &call = accounts::mainWindowCalls().clearSearch) call();
            break;
        case CardOpener::ServiceGrid:
        case CardOpener::VehicleList:
            setAndOpen(dm.sqlhesap, QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI ASC LIMIT :MAX_MUSTERI"),
                       {{QStringLiteral("MAX_MUSTERI"), maxCustomers(dm)}});
            setAndOpen(dm.sqltumservisler, OpenJobsSql, openJobs);
            break;
        case CardOpener::CustomerPopup:
        case CardOpener::ServicePopup:
        case CardOpener::Registration:
            setAndOpen(dm.sqlhesap, AllCustomersSql);
            TDataModule1::reopen(dm.sqltumservisler);
            break;
        case CardOpener::PlateBox:
            setAndOpen(dm.sqlhesap, AllCustomersSql);
            setAndOpen(dm.sqltumservisler, OpenJobsSql, openJobs);
            break;
        }
        if (const auto &call = accounts::mainWindowCalls().refreshJobCounts) call();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

bool openCard(CardOpener op, const CardSource &src, std::optional<TCariKart_Frm::Page> page)
{
    TCariKart_Frm *card = prepareCard(op, src);
    if (!card) return false;
    if (page) card->showPage(*page);
    const QString code = DataModule2->hafizahesap->isEmpty()
                             ? QString()
                             : DataModule2->hafizahesap->fieldByName(QStringLiteral("HESAP_KODU")).asString();
    card->showModal();
    afterCardClosed(op, code);
    return true;
}

} // namespace accounts

void registerAccountOpeners()
{
    using accounts::CardOpener;
    kit::registerOpener(QStringLiteral("Müşteri Kartını Aç"), [] { accounts::openCard(CardOpener::CustomerGrid); });
    kit::registerOpener(QStringLiteral("Servis Kartını Aç"), [] { accounts::openCard(CardOpener::ServiceGrid); });
    kit::registerOpener(QStringLiteral("Müşteri Listesi: Yeni Servis Kartı Aç"),
                          [] { accounts::openCard(CardOpener::CustomerPopup); });
    kit::registerOpener(QStringLiteral("Servis Listesi: Yeni Servis Aç"),
                          [] { accounts::openCard(CardOpener::ServicePopup); });
    registerRegistrationOpeners();
    registerPaymentNoticeOpeners();
    kit::registerOpener(QStringLiteral("Excel Müşteri Yükle"), [] {
        auto *f = new Texcelcekmusterifrm(QApplication::activeWindow());
        f->setDeleteOnClose(true);
        f->showModal();
    });
}
