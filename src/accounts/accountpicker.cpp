#include "accounts/accountpicker.h"

#include "accounts/accountservice.h"
#include "accounts/servicejob.h"
#include "data/accountcard.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "stock/stockledger.h"

#include <QSqlQuery>


namespace accounts {

PickedAccount PickedAccount::fromRow(kit::Dataset &h)
{
    const auto text = [&h](const char *f) { return h.fieldByName(QString::fromLatin1(f)).asString(); };
    const auto money = [&h](const char *f) { return h.fieldByName(QString::fromLatin1(f)).asMoney(); };
    PickedAccount a;
    a.code = text("HESAP_KODU");
    a.ref = text("HESAPREFNO");
    a.name = text("HESAP_ADI");
    a.taxOffice = text("VDAIRE");
    a.taxNo = text("VNO");
    a.payerTaxNo = text("VNO_ODEME");
    a.identityNo = text("TCKIMLIK");
    a.address = text("ADRES");
    a.country = text("ULKE");
    a.province = text("SEHIR");
    a.district = text("ILCE");
    a.postCode = text("POSTAKODU");
    a.mail = text("MAIL");
    a.termDays = h.fieldByName(QStringLiteral("VADE")).asInteger();
    a.debitTotal = money("BORC_TOPLAM");
    a.creditTotal = money("ALACAK_TOPLAM");
    a.balance = money("BAKIYE");
    return a;
}

QString fallbackInvoiceEmail()
{
    if (!DataModule1) return {};
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    p->first();
    return p->isEmpty() ? QString() : p->fieldByName(QStringLiteral("E_FIRMAMAIL")).asString().trimmed();
}

namespace {

void set(kit::Dataset &d, const char *field, const QVariant &v) { d.fieldByName(QString::fromLatin1(field)).setValue(v); }

// What every invoice header takes of the account; all but a supplier's
// invoice also its province and district.
void setAccountColumns(kit::Dataset &header, const PickedAccount &a, const QDate &today, bool withProvince = true)
{
    set(header, "HESAP_KODU", a.code);
    set(header, "HESAP_ADI", a.name);
    set(header, "VDAIRE", a.taxOffice);
    set(header, "VNO", a.taxNo);
    set(header, "ADRES", a.address);
    set(header, "HESAPBORC", QVariant::fromValue(a.debitTotal));
    set(header, "HESAPALACAK", QVariant::fromValue(a.creditTotal));
    set(header, "HESAPBAKIYE", QVariant::fromValue(a.balance));
    set(header, "VADETAR", today.addDays(a.termDays));
    if (!withProvince) return;
    set(header, "IL", a.province);
    set(header, "ILCE", a.district);
}

void editHeader(kit::Dataset &header)
{
    if (header.isEmpty()) header.append();
    else header.edit();
}

} // namespace

void fillSalesInvoiceHeader(kit::Dataset &header, const PickedAccount &a, const QDate &today, const QTime &now,
                            const QString &fallbackMail)
{
    editHeader(header);
    setAccountColumns(header, a, today);
    set(header, "ULKE", a.country.isEmpty() ? QStringLiteral("TÜRKİYE") : a.country);
    set(header, "PARA_BIRIMI", QStringLiteral("TRY"));
    set(header, "SAAT", now);
    header.post();

    // The e-invoice receiver, in an edit the invoice form posts itself.
    header.edit();
    set(header, "POSTAKODU", a.postCode);
    set(header, "F_ILCE", a.district);
    set(header, "F_IL", a.province);
    set(header, "F_ULKE", a.country);
    set(header, "V_VERGINO_ODEME", a.payerTaxNo);
    set(header, "F_EPOSTA", a.mail.isEmpty() ? fallbackMail : a.mail);
    if (a.hasTaxNo()) {
        set(header, "VDAIRE", a.taxOffice);
        set(header, "VNO", a.taxNo);
    } else {
        set(header, "VDAIRE", QString());
        set(header, "VNO", QString());
        set(header, "F_KIMLIKNO", a.identityNo);
    }
}

void fillWarrantyInvoiceHeader(kit::Dataset &header, const PickedAccount &a, const QDate &today)
{
    editHeader(header);
    setAccountColumns(header, a, today);
    header.post();
}

void fillPurchaseInvoiceHeader(kit::Dataset &header, const PickedAccount &a, const QDate &today)
{
    editHeader(header);
    setAccountColumns(header, a, today, false);
    header.post();
}

void moveJob(kit::Connection &conn, const JobMove &m)
{
    kit::runInTransaction(conn, [&] {
        const QString job = QStringLiteral("HESAP_KODU = :FROM_CODE AND SERVISNO = :SERVISNO");
        const QVariantMap key{{QStringLiteral("FROM_CODE"), m.fromCode}, {QStringLiteral("SERVISNO"), m.serviceNo}};
        // The job's row first, as its save and its lines take it: one moved
        // or cancelled since the list was read is not there any more.
        if (!conn.execNamed(QStringLiteral("SELECT SN FROM serviskart WHERE %1 FOR UPDATE").arg(job), key).next()) {
            // The user reads which: moved to another customer, or gone.
            const bool moved = conn.exec(QStringLiteral("SELECT 1 FROM serviskart WHERE SERVISNO = :SERVISNO"), {m.serviceNo}).next();
            throw moved ? kit::RecordConflict(kit::RecordConflict::Changed, jobMovedText(m.serviceNo))
                        : kit::RecordConflict(kit::RecordConflict::Removed, jobGoneText(m.serviceNo));
        }
        // Then the card the job goes under, before anything is written: one
        // another workstation deleted (or made passive) since the picker
        // listed it takes no job.
        const std::optional<QString> state = data::lockAccountCardState(conn, m.toCode);
        if (!state) throw AccountRefused(data::accountGoneText(m.toCode));
        if (state->compare(data::ActiveAccount, Qt::CaseInsensitive) != 0) throw AccountRefused(data::accountPassiveText(m.toCode));
        // The job's account is what its editor writes back too: a card that
        // loaded the job before the move must not move it back unseen.
        kit::bumpVersions(conn, QStringLiteral("serviskart"), job, key);
        QVariantMap moved = key;
        moved.insert({{QStringLiteral("TO_CODE"), m.toCode},
                      {QStringLiteral("TO_REF"), m.toRef},
                      {QStringLiteral("TO_NAME"), m.toName}});
        conn.execNamed(QStringLiteral("UPDATE serviskart SET HESAP_KODU = :TO_CODE, HESAPREFNO = :TO_REF, "
                                      "HESAP_ADI = :TO_NAME WHERE %1").arg(job),
                       moved);
        // The job's part movements carry its number in REFNO.
        stock::StockLedger(conn).reassignAccount(m.serviceNo, m.fromCode, m.toCode, m.toName);
    });
}

} // namespace accounts
