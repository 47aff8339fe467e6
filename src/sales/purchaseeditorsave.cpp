// The supplier's invoice's "Kaydet" and "İptal Et": the slots gather the
// invoice and the user's answers, then the save and cancel services write it
// in one transaction each.
#include "collections/mavufaturatediyeform.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "sales/invoicesave.h"
#include "sales/purchaseeditor.h"
#include "sales/purchasesave.h"
#include "kit/ui/kayitform.h"

#include <QTabWidget>

using kit::Money;
using kit::Msg;

namespace sales {

namespace {

kit::Connection &db() { return DataModule1->baglanti1; }

} // namespace

purchase::Request PurchaseEditor::kayitIstegi()
{
    purchase::Request r = purchase::gather(m_profile.kind, *faturaust, *faturahafiza);
    r.isNew = kayitdurum == QLatin1String("Yeni");
    r.storedRef = AFATURAREFNO;
    r.loadedNumber = faturanokontrol;
    r.payment = heldPayment();
    r.shownAccount = HESAP_KODU;
    r.shownBox = kasakodu;
    r.shownBank = bankakodu;
    r.host = HOST;
    r.ip = IP;
    return r;
}

bool PurchaseEditor::odemeAl()
{
    kontrol = 0;
    if (!Msg::ask(QStringLiteral("Kasa veya Banka Bağlantısı Yapmak İstiyormusunuz.?"))) return true;
    Tmavufaturatediyefrm dialog(this);
    hesapBilgisiOku();   // the account's figures as they stand now
    collections::InvoicePaymentDialog::Opening o =
        paymentOpening(m_profile.side, *faturaust, HOST, IP, geneltoplamedit->text(), this, sqlhesapbilgi);
    o.proposeFirstBox = true;
    return takePayment(dialog, o, *this, *faturaust);
}

void PurchaseEditor::kayitReddi(const SaveRefused &e)
{
    showRefusal(e);
    using F = SaveRefused::Focus;
    switch (e.focus()) {
    case F::PaymentKind: cxDBComboBox1->setFocus(); break;
    case F::Account: cxDBButtonEdit1->setFocus(); break;
    case F::Number: cxDBTextEdit1->setFocus(); break;
    default: break;
    }
}

void PurchaseEditor::cxButton8Click()
{
    try {
        // What is being typed counts: the number trimmed, the edits posted.
        if (!faturaust->isEditing()) faturaust->edit();
        faturaust->fieldByName(QStringLiteral("FATURANO"))
            .setValue(faturaust->fieldByName(QStringLiteral("FATURANO")).asString().trimmed());
        faturaust->post();
        if (faturahafiza->isEditing()) faturahafiza->post();

        const purchase::Request r = kayitIstegi();
        purchase::check(db(), r);
        if (!Msg::ask(QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"))) return;
        purchase::checkNumber(db(), r);
        if (r.closed() && !odemeAl()) return;

        kaydedildi(purchase::save(db(), kayitIstegi()));
    } catch (const SaveRefused &e) {
        kayitReddi(e);
    } catch (const std::exception &e) {
        // Rolled back whole: the buffers and the form stay as they were.
        Msg::dbError(e);
    }
}

void PurchaseEditor::kaydedildi(const QString &number)
{
    kit::Dataset &h = *faturaust;
    h.edit();
    h.fieldByName(QStringLiteral("FATURANO")).setValue(number);
    h.fieldByName(QStringLiteral("REFNO")).setValue(number);
    const bool open = h.fieldByName(QStringLiteral("ODEME")).asString() != ClosedInvoice;
    if (open) {
        for (const char *f : {"KASA_NO", "BANKA_NO"}) h.fieldByName(QLatin1String(f)).setValue(QString());
        for (const char *f : {"NAKIT", "BANKA"}) h.fieldByName(QLatin1String(f)).setValue(QVariant::fromValue(Money()));
    }
    h.post();
    // An invoice kept on account has no payment any more; a paid one keeps
    // its payment for a later save without the dialog, which takes no new number.
    if (open) forgetPayment();
    kontrol = 0;
    HESAP_KODU = h.fieldByName(QStringLiteral("HESAP_KODU")).asString();
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    Tkayitfrm::showNotice();
    hesapBilgisiOku();
    kayitdurum = QStringLiteral("Eski");
    faturanokontrol = cxDBTextEdit1->text();
    AFATURAREFNO = number;
    cxPageControl2->setCurrentIndex(AccountInfoPage);
}

void PurchaseEditor::bakiyeguncelle()
{
    try {
        refreshTotals(db(), HESAP_KODU, kasakodu, bankakodu);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void PurchaseEditor::cxButton10Click()
{
    if (kayitdurum == QLatin1String("Yeni")) return;
    if (!Msg::ask(AFATURAREFNO + QStringLiteral(" Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?"))) return;
    try {
        purchase::cancel(db(), {m_profile.kind, AFATURAREFNO, HESAP_KODU, kasakodu, bankakodu});
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    close();
}

} // namespace sales
