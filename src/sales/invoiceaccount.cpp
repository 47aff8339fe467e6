/*
 * Carries an account into an invoice header in two steps: fromRow lifts the fields of a row into a
 * plain value, and takeInvoiceAccount writes that value to the header with a due date and
 * defaults. With the value in between, the account's dataset need not stay on its row. The mail
 * for an account without one is passed in by the caller, and eInvoiceFallbackMail reads such an
 * address from the parameters.
 */
#include "sales/invoiceaccount.h"

#include "data/datamodule1.h"
#include "kit/db/dataset.h"

namespace sales {

InvoiceAccount InvoiceAccount::fromRow(kit::Dataset &d)
{
    // A column the dataset lacks gives an empty text, or a default kit::Money below, so rows of
    // narrower queries serve as well.
    auto text = [&d](const char *f) {
        const kit::Field x = d.findField(QString::fromLatin1(f));
        return x.isValid() ? x.asString() : QString();
    };
    auto money = [&d](const char *f) {
        const kit::Field x = d.findField(QString::fromLatin1(f));
        return x.isValid() ? x.asMoney() : kit::Money();
    };
    InvoiceAccount a;
    a.code = text("HESAP_KODU");
    a.name = text("HESAP_ADI");
    a.taxOffice = text("VDAIRE");
    a.taxNo = text("VNO");
    a.address = text("ADRES");
    a.debit = money("BORC_TOPLAM");
    a.credit = money("ALACAK_TOPLAM");
    a.balance = money("BAKIYE");
    // toInt gives 0 for an empty or non-numeric VADE, which puts the due date on `today`; with
    // "30" and 1 March it becomes 31 March.
    a.termDays = text("VADE").toInt();
    a.country = text("ULKE");
    a.province = text("SEHIR");
    a.district = text("ILCE");
    a.postCode = text("POSTAKODU");
    a.payerTaxNo = text("VNO_ODEME");
    a.mail = text("MAIL");
    a.identityNo = text("TCKIMLIK");
    return a;
}

void takeInvoiceAccount(kit::Dataset &h, const InvoiceAccount &a, const QDate &today, const QTime &now,
                        const QString &fallbackMail)
{
    auto set = [&h](const char *f, const QVariant &v) { h.fieldByName(QString::fromLatin1(f)).setValue(v); };
    // The header is left in editing state: posting is up to the caller.
    h.edit();
    set("HESAP_KODU", a.code);
    set("HESAP_ADI", a.name);
    set("ADRES", a.address);
    set("HESAPBORC", QVariant::fromValue(a.debit));
    set("HESAPALACAK", QVariant::fromValue(a.credit));
    set("HESAPBAKIYE", QVariant::fromValue(a.balance));
    set("VADETAR", today.addDays(a.termDays));
    set("ULKE", a.country.trimmed().isEmpty() ? QStringLiteral("TÜRKİYE") : a.country);
    set("IL", a.province);
    set("ILCE", a.district);
    set("POSTAKODU", a.postCode);
    set("PARA_BIRIMI", QStringLiteral("TRY"));
    set("SAAT", now);
    set("F_ILCE", a.district);
    set("F_IL", a.province);
    set("F_ULKE", a.country);
    set("V_VERGINO_ODEME", a.payerTaxNo);
    set("F_EPOSTA", a.mail.trimmed().isEmpty() ? fallbackMail : a.mail);
    // The else branch empties both tax fields so that those of an account chosen earlier do not
    // stay in the header.
    if (a.hasTaxNo()) {
        set("VDAIRE", a.taxOffice);
        set("VNO", a.taxNo);
    } else {
        set("VDAIRE", QString());
        set("VNO", QString());
        set("F_KIMLIKNO", a.identityNo);
    }
}

QString eInvoiceFallbackMail()
{
    if (!DataModule1) return {};
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    p->first();
    return p->isEmpty() ? QString() : p->fieldByName(QStringLiteral("E_FIRMAMAIL")).asString();
}

} // namespace sales
