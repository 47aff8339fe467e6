// The sales invoice's "Servis Ara" and "Perakende Ekle": the service finder
// and the retail list hand a job or a sale back here, and billing copies it
// into the invoice's buffers.
#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "sales/billing.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/forms/perakendefaturaform.h"
#include "sales/forms/serviscagirform.h"

#include <QLabel>
#include <QToolButton>

using kit::Msg;

namespace {

// Runs a taking; false, after telling the user, when billing refused it or
// the database failed. A line the pricing unit could not compute is reported.
template <class Take>
bool tryTake(Take take)
{
    try {
        if (take().failedLines > 0) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
        return true;
    } catch (const sales::billing::BillingRefused &e) {
        Msg::show(e.title(), e.message(), QMessageBox::Critical);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    return false;
}

sales::billing::EditorTables editorTables(Tmavusatisfaturafrm &f) { return {*f.hafizaservis, *f.p_arsiv}; }

} // namespace

void Tmavusatisfaturafrm::RzBitBtn1Click()
{
    auto *finder = new Tserviscagirfrm(this);
    finder->FATURANO = DataModule2->faturaust->fieldByName(QStringLiteral("FATURANO")).asString();
    finder->handOver = [this, finder](const sales::billing::JobPick &job, const accounts::PickedAccount &account) {
        return servisAl(job, account, finder->FATURANO);
    };
    finder->openList(sales::billing::OpenJob);
    finder->showModal();
    HESAP_KODU = cxDBButtonEdit1->text();
    hesapBilgisiOku();
    faturalamaSonrasi();
}

void Tmavusatisfaturafrm::RzBitBtn2Click()
{
    auto *list = new Tperakendefaturafrm(this);
    list->handOver = [this](const QString &refNo) { perakendeAl(refNo); };
    list->openList();
    list->showModal();
    faturalamaSonrasi();
}

bool Tmavusatisfaturafrm::servisAl(const sales::billing::JobPick &job, const accounts::PickedAccount &account,
                                   const QString &faturaNo)
{
    if (!tryTake([&] {
            return sales::billing::takeJob(DataModule1->baglanti1, job, account, faturaNo, SFATURAREFNO,
                                           editorTables(*this));
        }))
        return false;
    SERVISNO = job.serviceNo;
    PLAKANO = job.plate;
    TEKNISYEN = job.technician;
    HESAP_KODU = account.code;
    servis = QStringLiteral("1");
    Label2->setText(QStringLiteral("Servis Faturası / ") + job.serviceNo);
    Label2->show();
    vergiAlanlari(account.hasTaxNo());
    return true;
}

bool Tmavusatisfaturafrm::perakendeAl(const QString &refNo)
{
    if (!tryTake([&] {
            return sales::billing::takeSale(DataModule1->baglanti1, refNo, SFATURAREFNO, editorTables(*this));
        }))
        return false;
    PERAKENDE_REFNO = refNo;
    servis = QStringLiteral("0");
    kalemsayisi();
    return true;
}

void Tmavusatisfaturafrm::faturalamaSonrasi()
{
    // The copied lines were computed as they came; only the totals are made again here.
    try {
        toplamlar();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    kalemsayisi();
    RzToolbarButton4->setEnabled(DataModule2->faturahafiza->recordCount() > 0);
}
