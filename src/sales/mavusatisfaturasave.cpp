// The sales invoice's "Kaydet", "Yazdır" and "İptal Et": the slots gather
// the invoice and the user's answers, then the save and cancel services
// write it in one transaction each.
#include "collections/mavufaturatahsilatform.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "data/sayioku.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "sales/efaturaonayform.h"
#include "sales/invoicebuffers.h"
#include "sales/invoicesave.h"
#include "sales/mavusatisfaturaform.h"
#include "kit/ui/kayitform.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using kit::Money;
using kit::Msg;

namespace {

kit::Dataset &header() { return *DataModule2->faturaust; }
kit::Connection &db() { return DataModule1->baglanti1; }

// Reads a column of the first parameter row, opening the table if it is closed. Without a row the
// result is an empty string. Database errors pass through to the caller, so call it inside a try
// block.
QString setting(const char *column)
{
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    p->first();
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

void billingRefused(const sales::billing::BillingRefused &e)
{
    Msg::show(e.title(), e.message(), QMessageBox::Critical);
}

void setText(kit::Dataset &d, const char *field, const QString &value)
{
    d.fieldByName(QLatin1String(field)).setValue(value);
}

constexpr int AccountPage = 0;

} // namespace

// ---------------------------------------------------------------- gathering

sales::SaveRequest Tmavusatisfaturafrm::kayitIstegi()
{
    const sales::EInvoiceParams params{E_SENARYO, E_BELGEDUZEN, E_FATURA_TIPI, E_ODEME_KODU, E_ODEMEACIKLAMA, E_Baslik_Tipi};
    const sales::HeaderExtras extras{PERAKENDE_REFNO, SERVISNO, E_SENARYO, E_ODEME_KODU, E_BELGEDUZEN,
                                     E_FATURA_TIPI, E_ODEMEACIKLAMA, E_ID};
    sales::SaveRequest r = sales::gatherRequest(header(), *DataModule2->faturahafiza, *DataModule2->faturaservis,
                                                *p_arsiv, extras, params);
    r.isNew = kayitdurum == QLatin1String("Yeni");
    r.storedRef = SFATURAREFNO;
    r.loadedNumber = faturanokontrol;
    r.links.servis = servis;
    // isHidden is true only for a widget hidden explicitly. isVisible would also be false while
    // the field merely sits on a tab that is not in front, and the request would then change with
    // the open page.
    r.taxEditorShown = !cxDBTextEdit6->isHidden();
    r.payment = heldPayment();
    r.shownAccount = HESAP_KODU;
    r.shownBox = kasakodu;
    r.shownBank = bankakodu;
    r.host = HOST;
    r.ip = IP;
    return r;
}

// ---------------------------------------------------------------- the questions

bool Tmavusatisfaturafrm::tarihOnay()
{
    const QDate date = header().fieldByName(QStringLiteral("FATURATARIH")).asDate();
    if (sales::dateAgainstServer(db(), date) == u'd') return true;
    const QString rule = setting("GECMISFATURA_ONAY").trimmed();
    if (rule == QLatin1String("0"))
        return Msg::show(QStringLiteral("Uyarı"),
                         QStringLiteral("Farklı Tarihli Fatura Kesiyorsunuz Devem Etmek İstiyor Musunuz?"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    if (rule == QLatin1String("1")) {
        Msg::notice(QStringLiteral("Farklı Tarihli Fatura Kesemezsiniz. Lütfen Sistem Yöneticiniz İle İletişime Geçiniz"));
        return false;
    }
    return true;
}

bool Tmavusatisfaturafrm::efaturaParametreleri()
{
    // The flag is set to 1 only after confirmation. Cancelling returns before the members are
    // assigned, so the parameters from an earlier confirmation or load remain.
    E_Devam = 0;
    Tefaturaonayfrm dialog(this);
    dialog.yer = QStringLiteral("satis");
    dialog.prepare(DataModule2->invoiceWithholds());
    dialog.showModal();
    if (!dialog.confirmed) return false;
    const sales::EInvoiceParams &p = dialog.params;
    E_SENARYO = p.scenario;
    E_BELGEDUZEN = p.copyKind;
    E_FATURA_TIPI = p.invoiceType;
    E_ODEME_KODU = p.paymentCode;
    E_ODEMEACIKLAMA = p.paymentNote;
    E_Baslik_Tipi = p.headingKind;
    E_Devam = 1;
    return true;
}

bool Tmavusatisfaturafrm::odemeAl()
{
    kontrol = 0;
    // Declining the cash or bank link is not a cancellation: it returns true with kontrol at 0,
    // and the save continues without the dialog. False can come only from takePayment and stops
    // the save.
    if (!Msg::ask(QStringLiteral("Kasa veya Banka Bağlantısı Yapmak İstiyormusunuz.?"))) return true;
    Tmavufaturatahsilatfrm dialog(this);
    hesapBilgisiOku();   // the account's figures as they stand now
    return sales::takePayment(dialog,
                              sales::paymentOpening(collections::InvoiceSide::Sale, header(), HOST, IP,
                                                    geneltoplamedit->text(), this, sqlhesapbilgi),
                              *this, header());
}

// ---------------------------------------------------------------- "Kaydet"

void Tmavusatisfaturafrm::kayitReddi(const sales::SaveRefused &e)
{
    using S = sales::SaveRefused;
    sales::showRefusal(e);
    // Stays null when the refusal names no field or findChild finds no widget of that name; the
    // message is then shown without moving the focus.
    QWidget *focus = nullptr;
    switch (e.focus()) {
    case S::Focus::PaymentKind: focus = cxDBComboBox1; break;
    case S::Focus::Account: focus = cxDBButtonEdit1; break;
    case S::Focus::Number: focus = cxDBTextEdit1; break;
    case S::Focus::Province: focus = findChild<QWidget *>(QStringLiteral("cxDBTextEdit8")); break;
    case S::Focus::District: focus = findChild<QWidget *>(QStringLiteral("cxDBTextEdit9")); break;
    case S::Focus::None: break;
    }
    if (focus) focus->setFocus();
}

void Tmavusatisfaturafrm::cxButton8Click()
{
    try {
        // What is being typed counts: the number trimmed, the edits posted.
        kit::Dataset &h = header();
        if (!h.isEditing()) h.edit();
        setText(h, "FATURANO", h.fieldByName(QStringLiteral("FATURANO")).asString().trimmed());
        h.post();
        if (DataModule2->faturahafiza->isEditing()) DataModule2->faturahafiza->post();

        // This first request serves the checks and the branches below. It is not the one saved,
        // because the dialogs still change the form's members.
        sales::SaveRequest r = kayitIstegi();
        sales::checkBeforeQuestion(r);
        // Cheap checks come before this question and those needing the database after it, so an
        // incomplete invoice is refused without asking. Each return from here down to the save
        // leaves the database unwritten by this slot.
        if (!Msg::ask(QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"))) return;
        sales::checkAfterQuestion(db(), r, sales::billing::takenLines(*hafizaservis));
        if (r.isNew && !tarihOnay()) return;
        if (!efaturaParametreleri()) return;
        sales::checkChangedNumber(db(), r);
        // An invoice already saved keeps its electronic id; one is made for a new invoice or for
        // an old one that has none.
        if (r.isNew || E_ID.isEmpty()) eidolustur();
        if (r.closed() && !odemeAl()) return;

        // The request is gathered again on purpose. The e-invoice parameters, the id from
        // eidolustur and the payment taken in odemeAl were set after r was built; passing r would
        // save the earlier values.
        const sales::Saved saved = sales::saveInvoice(db(), kayitIstegi());
        kaydedildi(saved.number, saved.eId);
    } catch (const sales::SaveRefused &e) {
        kayitReddi(e);
    } catch (const sales::billing::BillingRefused &e) {
        billingRefused(e);
    } catch (const std::exception &e) {
        // Rolled back whole: the buffers and the form stay as they were.
        Msg::dbError(e);
    }
}

// Brings the buffers and the form in line with what was stored. The number comes from the save
// result and may differ from the one typed, so it is written to the header and to each linked
// service and archive row.
void Tmavusatisfaturafrm::kaydedildi(const QString &number, const QString &eId)
{
    kit::Dataset &h = header();
    h.edit();
    setText(h, "FATURANO", number);
    setText(h, "REFNO", number);
    // An invoice that is not closed holds no payment, so the cash and bank codes are emptied and
    // both amounts set to zero in the buffer.
    if (h.fieldByName(QStringLiteral("ODEME")).asString() != sales::ClosedInvoice) {
        for (const char *f : {"KASA_NO", "BANKA_NO"}) setText(h, f, QString());
        for (const char *f : {"NAKIT", "BANKA"}) h.fieldByName(QLatin1String(f)).setValue(QVariant::fromValue(Money()));
    }
    h.post();
    for (kit::Dataset *links : {static_cast<kit::Dataset *>(DataModule2->faturaservis), static_cast<kit::Dataset *>(p_arsiv)})
        for (int i = 0; i < links->recordCount(); ++i) {
            links->setRow(i);
            links->edit();
            setText(*links, "FATURANO", number);
            links->post();
        }
    E_ID = eId;
    kontrol = 0;   // the payment is saved: a later save without the dialog keeps it, takes no new number
    HESAP_KODU = h.fieldByName(QStringLiteral("HESAP_KODU")).asString();
    // Must follow the assignment of HESAP_KODU, which is the parameter the query is reopened with.
    hesapBilgisiOku();
    // Has its own try block because the invoice is already stored. A failed refresh of the account
    // list is reported, but the form must still switch to "Eski"; otherwise the next save would
    // treat the same invoice as new.
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    Tkayitfrm::showNotice();
    kayitdurum = QStringLiteral("Eski");
    SFATURAREFNO = number;
    // Read from the edit after the header was posted with the final number. The next save sends it
    // as loadedNumber, the number to compare a changed one against.
    faturanokontrol = cxDBTextEdit1->text();
    cxPageControl2->setCurrentIndex(AccountPage);
}

void Tmavusatisfaturafrm::bakiyeguncelle()
{
    try {
        // Works on the account, cash box and bank held by the form at the time of the call. A
        // failure is shown and not passed on to the caller.
        sales::refreshTotals(db(), HESAP_KODU, kasakodu, bankakodu);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- "Yazdır"

void Tmavusatisfaturafrm::cxButton2Click()
{
    // Only "Yeni" is turned away. Edits made to a stored invoice since its last save do not stop
    // the preview.
    if (kayitdurum == QLatin1String("Yeni")) {
        Msg::info(QStringLiteral("Fatura çıktısı için önce faturayı kaydetmelisiniz"));
        return;
    }
    // The setting names the invoice's template; one that names only the
    // reports folder leaves the invoice form the program ships.
    try {
        sales::buffers::preview(this, kit::report::resolveTemplate(setting("FATURA_YOL")));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- "İptal Et"

void Tmavusatisfaturafrm::cxButton10Click()
{
    // A new invoice has nothing stored to cancel, so the button does nothing. For a stored one
    // deleteRefusal is consulted before the user is asked, and its text is shown as the reason.
    if (kayitdurum == QLatin1String("Yeni")) return;
    if (const auto refused = deleteRefusal()) {
        Msg::error(*refused);
        return;
    }
    if (!Msg::ask(SFATURAREFNO + QStringLiteral(" Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?"))) return;
    try {
        sales::cancelInvoice(db(), {SFATURAREFNO, E_ID, HESAP_KODU, kasakodu, bankakodu, session().userName});
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // When the cancellation fails the form stays open with the invoice still loaded, so the
        // user can try again.
        return;
    }
    // By now the invoice is cancelled, so an error in refreshing the account list is only reported
    // and the form closes all the same.
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    close();
}
