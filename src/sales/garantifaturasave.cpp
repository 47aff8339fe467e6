// The warranty invoice's "Kaydet", "Yazdır" and "İptal Et": the slots gather
// the invoice and the user's answer, then the sales save's service writes or
// cancels it as a warranty invoice, in one transaction each.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/resolver.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "sales/garantifaturaform.h"
#include "sales/invoicebuffers.h"
#include "sales/invoiceformparts.h"
#include "sales/invoicesave.h"
#include "kit/ui/kayitform.h"

#include <QTabWidget>

using kit::Msg;

namespace {

kit::Dataset &header() { return *DataModule2->faturaust; }
kit::Connection &db() { return DataModule1->baglanti1; }

void setText(kit::Dataset &d, const char *field, const QString &value)
{
    d.fieldByName(QLatin1String(field)).setValue(value);
}

} // namespace

// Shows the refusal and moves the cursor to the field it concerns; for other kinds of focus the
// message alone has to do.
void Tgarantifaturafrm::kayitReddi(const sales::SaveRefused &e)
{
    using F = sales::SaveRefused::Focus;
    sales::showRefusal(e);
    switch (e.focus()) {
    case F::PaymentKind: cxDBComboBox1->setFocus(); break;
    case F::Account: cxDBButtonEdit1->setFocus(); break;
    case F::Number: cxDBTextEdit1->setFocus(); break;
    default: break;
    }
}

void Tgarantifaturafrm::cxButton8Click()
{
    try {
        // What is being typed counts: the number trimmed, the edits posted.
        kit::Dataset &h = header();
        // The trimmed number is written next, which needs the header in editing state.
        if (!h.isEditing()) h.edit();
        setText(h, "FATURANO", h.fieldByName(QStringLiteral("FATURANO")).asString().trimmed());
        h.post();
        if (DataModule2->faturahafiza->isEditing()) DataModule2->faturahafiza->post();

        sales::SaveRequest r = sales::gatherWarrantyRequest(h, *DataModule2->faturahafiza, SERVISNO, PERAKENDE_REFNO);
        // A new invoice has an empty storedRef, as yeniFatura cleared SFATURAREFNO. For a saved
        // one, loadedNumber is the number as the form last held it, next to the one now in the
        // header.
        r.isNew = kayitdurum == QLatin1String("Yeni");
        r.storedRef = SFATURAREFNO;
        r.loadedNumber = faturanokontrol;
        r.shownAccount = HESAP_KODU;
        r.shownBox = kasakodu;
        r.shownBank = bankakodu;
        r.host = HOST;
        r.ip = IP;
        // Runs before the user is asked; the checks of the number and the quantities wait for the
        // yes. Each refuses by throwing SaveRefused, so saveInvoice is not reached after a
        // refusal.
        sales::checkBeforeQuestion(r);
        if (!Msg::ask(QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"))) return;
        sales::checkTypedNumber(db(), r);
        sales::refuseNegativeQuantities(r.lines);
        // The number returned by the save, not the typed one, is carried into the header and the
        // form.
        kaydedildi(sales::saveInvoice(db(), r).number);
    } catch (const sales::SaveRefused &e) {
        kayitReddi(e);
    } catch (const std::exception &e) {
        // Rolled back whole: the buffers and the form stay as they were.
        Msg::dbError(e);
    }
}

// Turns the form from a new invoice into a stored one. The same number goes into FATURANO, REFNO
// and SFATURAREFNO, the last being the reference a later save or cancel works with.
void Tgarantifaturafrm::kaydedildi(const QString &number)
{
    kit::Dataset &h = header();
    h.edit();
    setText(h, "FATURANO", number);
    setText(h, "REFNO", number);
    h.post();
    HESAP_KODU = h.fieldByName(QStringLiteral("HESAP_KODU")).asString();
    hesapBilgisiOku();
    // Has its own catch because the invoice is already stored: a failed reread of the accounts
    // must not keep kayitdurum from becoming "Eski", or the next save would count the invoice as
    // new again.
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    Tkayitfrm::showNotice();
    kayitdurum = QStringLiteral("Eski");
    SFATURAREFNO = number;
    faturanokontrol = cxDBTextEdit1->text();
    cxPageControl2->setCurrentIndex(sales::AccountInfoPage);
}

void Tgarantifaturafrm::bakiyeguncelle()
{
    try {
        sales::refreshTotals(db(), HESAP_KODU, kasakodu, bankakodu);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tgarantifaturafrm::cxButton2Click()
{
    if (kayitdurum == QLatin1String("Yeni")) {
        Msg::info(QStringLiteral("Fatura çıktısı için önce faturayı kaydetmelisiniz"));
        return;
    }
    QString folder;
    try {
        kit::Dataset *p = DataModule1->parametreler;
        if (!p->isActive()) TDataModule1::reopen(p);
        p->first();
        // With no parameter row the folder is empty and resolveTemplate gets it that way.
        folder = p->isEmpty() ? QString() : p->fieldByName(QStringLiteral("FATURA_YOL")).asString();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The warranty's own form beside the sales invoice's.
    sales::buffers::preview(this, kit::report::resolveTemplate(folder, QStringLiteral("sf.fr3")));
}

void Tgarantifaturafrm::cxButton10Click()
{
    // An unsaved invoice has nothing stored to cancel, so the button does nothing.
    if (kayitdurum == QLatin1String("Yeni")) return;
    if (!Msg::ask(SFATURAREFNO + QStringLiteral(" Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?"))) return;
    try {
        sales::CancelRequest c;
        c.kind = sales::WarrantyInvoiceKind;
        // The stored reference and not the number field, whose text may have been edited since.
        c.ref = SFATURAREFNO;
        c.shownAccount = HESAP_KODU;
        c.shownBox = kasakodu;
        c.shownBank = bankakodu;
        sales::cancelInvoice(db(), c);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // The form stays open when the cancel fails, with the invoice still shown.
        return;
    }
    // The invoice is cancelled by now, so a failed reread is only reported and the form closes all
    // the same.
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    close();
}
