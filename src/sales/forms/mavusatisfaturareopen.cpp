// A saved sales invoice reopened into the editor: the buffers come from the
// stored rows (sales::fillBuffers), the rest of what a later save needs
// (jobs, retail sales, payment) from sales::readSalesExtras. The editor then
// stands as it did after its last save: "Eski", its number, its reference.
#include "collections/invoicepayment.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/invoicereopen.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

void Tmavusatisfaturafrm::reopen(const QVariantMap &row, const QString &host, const QString &ip,
                                 const sales::ReopenCaller &caller)
{
    auto *f = new Tmavusatisfaturafrm(caller.parent);
    f->showSaved(
        [&] {
            kit::Connection &conn = DataModule1->baglanti1;
            TDataModule1::reopen(DataModule1->kasa);
            TDataModule1::reopen(DataModule1->banka);
            TDataModule1::reopen(DataModule2->sqltevkifatkodlari);
            const sales::SalesReopen extras = sales::readSalesExtras(conn, row);
            sales::fillBuffers(conn, sales::ReopenKind::Sales, row, *DataModule2->faturaust, *DataModule2->faturahafiza);
            f->eskiFatura(row, extras, host, ip);
            if (caller.hideBillingButtons) {
                f->RzBitBtn1->hide();
                f->RzBitBtn2->hide();
            }
        },
        caller);
}

void Tmavusatisfaturafrm::eskiFatura(const QVariantMap &row, const sales::SalesReopen &extras, const QString &host,
                                     const QString &ip)
{
    const auto v = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };

    TDataModule2::emptyBuffer(DataModule2->faturaservis);
    TDataModule2::emptyBuffer(hafizaservis);
    TDataModule2::emptyBuffer(p_arsiv);
    if (extras.billsJobs) {
        kit::Dataset *jobs = DataModule2->faturaservis;
        for (int i = 0; i < extras.jobs.size(); ++i) {
            jobs->append();
            jobs->fieldByName(QStringLiteral("FATURANO")).setValue(v("FATURANO"));
            jobs->fieldByName(QStringLiteral("SERVISNO")).setValue(extras.jobs[i]);
            jobs->fieldByName(QStringLiteral("PLAKA")).setValue(extras.plates[i]);
            jobs->post();
        }
        for (const auto &l : extras.jobLines) {
            hafizaservis->append();
            hafizaservis->fieldByName(QStringLiteral("SERVISNO")).setValue(l.serviceNo);
            hafizaservis->fieldByName(QStringLiteral("STOKKODU")).setValue(l.code);
            hafizaservis->fieldByName(QStringLiteral("STOKCINSI")).setValue(l.name);
            hafizaservis->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(l.quantity));
            hafizaservis->post();
        }
        servis = QStringLiteral("1");
        SERVISNO = v("SERVISNO");
        PERAKENDE_REFNO.clear();
        Label2->setText(QStringLiteral("Servis Faturası / ") + SERVISNO);
        Label2->show();
    } else {
        for (const QString &sale : extras.sales) {
            p_arsiv->append();
            p_arsiv->fieldByName(QStringLiteral("FATURANO")).setValue(v("FATURANO"));
            p_arsiv->fieldByName(QStringLiteral("PERAKENDE_REFNO")).setValue(sale);
            p_arsiv->post();
        }
        servis = QStringLiteral("0");
        SERVISNO.clear();
        PERAKENDE_REFNO = v("PERAKENDE_REFNO");
        Label2->hide();
    }

    E_ID = v("E_ID");
    E_SENARYO = v("E_SENARYO");
    E_ODEME_KODU = v("E_ODEME_KODU");
    E_BELGEDUZEN = v("E_BELGEDUZEN");
    E_FATURA_TIPI = v("E_FATURA_TIPI");
    E_ODEMEACIKLAMA = v("E_ODEMEACIKLAMA");

    // A private person keeps the identity number; the tax fields stay empty.
    vergiAlanlari(extras.taxNumber);
    if (!extras.taxNumber) {
        kit::Dataset *h = DataModule2->faturaust;
        h->edit();
        h->fieldByName(QStringLiteral("VDAIRE")).setValue(QString());
        h->fieldByName(QStringLiteral("VNO")).setValue(QString());
        h->post();
    }
    tevkifatSutunlari(DataModule2->invoiceWithholds());

    TEKNISYEN = v("TEKNISYEN");
    savedInvoiceShown(row, host, ip);
    // Saved again, a paid invoice writes the payment it was paid with; the
    // stored header keeps its own cash and bank columns.
    if (extras.payment) {
        holdPayment(*extras.payment, *DataModule2->faturaust);
        kontrol = 0;
    }
    cxPageControl1->setCurrentIndex(0);
}
