// The sales invoice's "Kaydet", "Yazdır" and "İptal Et": the slots gather
// the invoice and the user's answers, then the save and cancel services
// write it in one transaction each.
#include "accounts/mainwindowcalls.h"
#include "collections/forms/mavufaturatahsilatform.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "data/sayioku.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "sales/forms/efaturaonayform.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/invoicesave.h"

#include <QLabel>
#include <QLineEdit>

using kit::Money;
using kit::Msg;

namespace {

kit::Connection &db() { return DataModule1->baglanti1; }

void setText(kit::Dataset &d, const char *field, const QString &value)
{
    d.fieldByName(QLatin1String(field)).setValue(value);
}

// A save closes the jobs the invoice bills and a cancel opens them again:
// the main window's job counts follow at once.
void jobStatesChanged()
{
    if (const auto &call = accounts::mainWindowCalls().refreshJobCounts) call();
}

} // namespace

// ---------------------------------------------------------------- gathering

sales::SaveRequest Tmavusatisfaturafrm::kayitIstegi()
{
    const sales::EInvoiceParams params{E_SENARYO, E_BELGEDUZEN, E_FATURA_TIPI, E_ODEME_KODU, E_ODEMEACIKLAMA, E_Baslik_Tipi};
    const sales::HeaderExtras extras{PERAKENDE_REFNO, SERVISNO, E_SENARYO, E_ODEME_KODU, E_BELGEDUZEN,
                                     E_FATURA_TIPI, E_ODEMEACIKLAMA, E_ID};
    sales::SaveRequest r = sales::gatherRequest(header(), *DataModule2->faturahafiza, *DataModule2->faturaservis,
                                                *p_arsiv, extras, params);
    fillRequest(r);
    r.links.servis = servis;
    r.taxEditorShown = !cxDBTextEdit6->isHidden();
    r.payment = heldPayment();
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

void Tmavusatisfaturafrm::cxButton8Click()
{
    // A refusal, a conflict or an error rolled back whole: the buffers and the form stay as they were.
    kit::served<sales::SaveRefused>([&] {
        try {
            kaydet();
        } catch (const sales::billing::BillingRefused &e) {
            Msg::show(e.title(), e.message(), QMessageBox::Critical);
        }
    }, [this](const sales::SaveRefused &e) { kayitReddi(e); });
}

void Tmavusatisfaturafrm::kaydet()
{
    postTyped();
    sales::SaveRequest r = kayitIstegi();
    sales::checkBeforeQuestion(r);
    if (!Msg::ask(QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"))) return;
    sales::checkAfterQuestion(db(), r, sales::billing::takenLines(*hafizaservis));
    if (r.isNew && !tarihOnay()) return;
    if (!efaturaParametreleri()) return;
    sales::checkChangedNumber(db(), r);
    if (r.isNew || E_ID.isEmpty()) eidolustur();
    if (r.closed() && !odemeAl<Tmavufaturatahsilatfrm>(collections::InvoiceSide::Sale, false)) return;

    kaydedildi(sales::saveInvoice(db(), kayitIstegi()));
}

void Tmavusatisfaturafrm::kaydedildi(const sales::Saved &saved)
{
    const QString &number = saved.number;
    // The jobs and retail sales taken are linked to the number the invoice got.
    for (kit::Dataset *links : {static_cast<kit::Dataset *>(DataModule2->faturaservis), static_cast<kit::Dataset *>(p_arsiv)})
        for (int i = 0; i < links->recordCount(); ++i) {
            links->setRow(i);
            links->edit();
            setText(*links, "FATURANO", number);
            links->post();
        }
    E_ID = saved.eId;
    InvoiceEditor::kaydedildi(saved);
    if (!DataModule2->faturaservis->isEmpty()) jobStatesChanged();
}

// ---------------------------------------------------------------- "Yazdır"

// The setting names the invoice's template; one that names only the reports
// folder leaves the invoice form the program ships.
void Tmavusatisfaturafrm::cxButton2Click() { yazdir({}); }

// ---------------------------------------------------------------- "İptal Et"

void Tmavusatisfaturafrm::cxButton10Click()
{
    if (kayitdurum == QLatin1String("Yeni")) return;
    if (const auto refused = deleteRefusal()) {
        Msg::error(*refused);
        return;
    }
    iptalEt([this](kit::Connection &db) {
        sales::cancelInvoice(db, {SFATURAREFNO, loadedVersion, E_ID, HESAP_KODU, kasakodu, bankakodu, session().userName});
        jobStatesChanged();
    });
}
