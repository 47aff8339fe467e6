// The customer card's job as one workstation works on it: after the card's
// own invoice window saved or cancelled the job's bill, after another
// workstation's save and a reselect in the visits list, and when opened from
// a main list read before that save, the job's next save passes and stores
// what was typed; a job cancelled elsewhere takes no more lines.
#include "accounts/accountpicker.h"
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "sales/forms/efaturaonayform.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/billing.h"
#include "sales/forms/salesopeners.h"
#include "stock/stockledger.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

const QString Job = QStringLiteral("SRVAY2601010000009");
const QString Plate = QStringLiteral("34 ABC 123");
const QString Gsm = QStringLiteral("05321234567");

kit::Dataset &job() { return *DataModule2->hafizaservis; }
kit::Dataset &lines() { return *DataModule2->hafizaparca; }

// The e-invoice question every invoice save asks, answered.
void confirmEInvoice(QWidget *w)
{
    auto *d = qobject_cast<Tefaturaonayfrm *>(w);
    QVERIFY(d);
    d->cxLookupComboBox1->setCurrentIndex(d->cxLookupComboBox1->findText(QStringLiteral("10")));
    d->cxButton1->click();
}

} // namespace

class TestCariKartJob : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    QPointer<TCariKart_Frm> card;

    kit::Connection &db() { return fixture.db(); }
    QString stored(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM serviskart WHERE SERVISREFNO = :R").arg(QLatin1String(column)), {Job})
            .toString();
    }

    // The job as the customer M1's saved job: two part lines, no movements.
    void addJob()
    {
        db().exec(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO, "
                                 "MARKA, KM, SERVISDURUM, GELIS_TARIHI, PARCATOPLAM, TUTAR) VALUES (:S, :S2, 'M1', 'M1', "
                                 "'Yılmaz Otomotiv', :P, 'Fiat', 1000, 'Açık', CURDATE(), 360, 360)"),
                  {Job, Job, Plate});
        db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, MIKTAR, SATIS_FIYATI, KDV, "
                                 "KDVTUTAR, TUTAR, ISLEM_KODU, TARIH) VALUES (:S, :S2, 'S1', 'Balata', 1, 100, 20, 20, 120, "
                                 "'YP', CURDATE()), (:S3, :S4, 'S1', 'Balata', 2, 100, 20, 40, 240, 'YP', CURDATE())"),
                  {Job, Job, Job, Job});
    }

    // The job billed on an open sales invoice, as the counter does it:
    // "Servis Ara" takes the job, "Kaydet" saves the invoice.
    void billJob()
    {
        QPointer<Tmavusatisfaturafrm> f = Tmavusatisfaturafrm::createNew();
        QVERIFY(f);
        f->show();
        kit::SqlQuery account(&db(), QStringLiteral("a"), QStringLiteral("SELECT * FROM hesapkart WHERE HESAP_KODU = 'M1'"));
        account.open();
        const sales::billing::JobPick pick{Job, Plate, QString(), QStringLiteral("M1"), 1000};
        QVERIFY(f->servisAl(pick, accounts::PickedAccount::fromRow(account),
                            DataModule2->faturaust->fieldByName(QStringLiteral("FATURANO")).asString()));
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        h.fieldByName(QStringLiteral("ODEME")).setValue(QStringLiteral("Açık Fatura"));
        h.post();
        MessageRecorder messages(QMessageBox::Yes);
        QVERIFY(testsupport::withModal([&] { f->cxButton8->click(); }, confirmEInvoice));
        QVERIFY2(f->kayitdurum == u"Eski", qPrintable(messages.texts().join(u'|')));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(stored("SERVISDURUM"), QStringLiteral("Kapalı"));
    }

    // Another workstation saves the job: its km and its version move on.
    void saveElsewhere(int km)
    {
        testsupport::Workstation b(QStringLiteral("ikinci"));
        accounts::JobSaveInput in;
        in.job.serviceNo = Job;
        in.job.make = QStringLiteral("Fiat");
        in.job.plate = Plate;
        in.job.km = km;
        in.job.state = QStringLiteral("Açık");
        in.accountCode = in.accountRef = QStringLiteral("M1");
        in.accountName = QStringLiteral("Yılmaz Otomotiv");
        in.serviceRef = Job;
        in.existing = true;
        in.loadedVersion = kit::storedVersion(b.conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), Job});
        accounts::saveJob(b.conn, in, accounts::ServiceNumbers(b.conn));
    }

    // The main window's job list as it stood when it was read.
    void readMainList()
    {
        kit::SqlQuery *list = DataModule1->sqltumservisler;
        list->close();
        list->setSql(QStringLiteral("select * from serviskart ORDER BY HESAP_ADI"));
        list->open();
    }

    // "Servis Kartını Aç" on the main list's job.
    void openCard()
    {
        card = accounts::prepareCard(accounts::CardOpener::ServiceGrid);
        QVERIFY(card);
        card->show();
        QCOMPARE(card->currentJob().SERVISREFNO, Job);
    }

    // "Düzenle" on the invoice's row of "Hesap Hareketleri", and `act` in the invoice.
    void editInvoiceFromTheCard(const std::function<void(Tmavusatisfaturafrm *)> &act)
    {
        card->showPage(TCariKart_Frm::MovementsPage);
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        QVERIFY(moves->locate(QStringLiteral("ISLEMTURU"), QStringLiteral("Satış Faturası")));
        const int row = moves->row();
        QVERIFY(testsupport::withModal([&] { card->hesaphareketgridColumn2PropertiesButtonClick(row, 0); },
                                       [&](QWidget *w) {
                                           auto *f = qobject_cast<Tmavusatisfaturafrm *>(w);
                                           QVERIFY(f);
                                           act(f);
                                           if (f->isVisible()) f->close();
                                       }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void typeGsm()
    {
        job().edit();
        job().fieldByName(QStringLiteral("TESLIM_ALAN_GSM")).setValue(Gsm);
        job().post();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fixture.start().isEmpty(), "database");
        registerSalesOpeners();
        db().exec(QStringLiteral("UPDATE parametreler SET SERVISONTAKI = 'SRV', HANE = 2, PARA_BIRIMI = 'TL', "
                                 "GECMISFATURA_ONAY = '1'"));
        TDataModule1::reopen(DataModule1->parametreler);
        DataModule1->KULLANICI_ = QStringLiteral("AY");
    }
    void cleanupTestCase()
    {
        delete card;
        fixture.finish();
    }
    void init()
    {
        fixture.empty({"serviskart", "aracbilgi", "arac_hesap", "parca", "stok", "stok_hareket", "fatura_ust",
                       "fatura_alt", "fatura_servis", "e_fatura", "hesapkart", "hesaphareket", "kullanici_yetki"});
        DataModule1->sqlyetki->close();
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VDAIRE, VNO, SEHIR, ILCE, ULKE, "
                                 "DURUM) VALUES ('M1', 'M1', 'Yılmaz Otomotiv', 'Kadıköy', '1234567890', 'İstanbul', "
                                 "'Kadıköy', 'TÜRKİYE', 'Aktif')"));
        testsupport::addReceivedCard(db(), QStringLiteral("S1"), QStringLiteral("Balata"), QStringLiteral("YP"));
        addJob();
    }
    void cleanup()
    {
        if (card) {
            MessageRecorder quiet(QMessageBox::No);
            card->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete card;
        }
    }

    // The job's own work never refuses its save: the card reads the job's
    // row again when a window it opened closes and when the job is chosen
    // again, and an opener hands the card the job, not the list's copy.
    void ownWorkIsNeverRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("state");   // the state the card shows before the save
        QTest::addColumn<int>("km");
        QTest::newRow("invoice saved again from the card") << "resave" << "Kapalı" << 1000;
        QTest::newRow("invoice cancelled from the card") << "cancel" << "Açık" << 1000;
        QTest::newRow("typed, then the invoice saved again") << "typed first" << "Kapalı" << 1000;
        QTest::newRow("another save, then reselected in the visits") << "reselect" << "Açık" << 2000;
        QTest::newRow("main list read before another save") << "main list" << "Açık" << 2000;
    }
    void ownWorkIsNeverRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, state);
        QFETCH(int, km);
        const bool billed = path == u"resave" || path == u"cancel" || path == u"typed first";
        if (billed) billJob();
        readMainList();
        if (path == u"main list") saveElsewhere(km);
        openCard();
        MessageRecorder messages(QMessageBox::Yes);

        if (path == u"typed first") typeGsm();
        if (billed) {
            editInvoiceFromTheCard([&](Tmavusatisfaturafrm *f) {
                if (path == u"cancel") f->cxButton10->click();
                else QVERIFY(testsupport::withModal([&] { f->cxButton8->click(); }, confirmEInvoice));
            });
        }
        if (path == u"reselect") {
            saveElsewhere(km);
            card->showPage(TCariKart_Frm::VisitsPage);
            QVERIFY(DataModule1->sqlservisliste->locate(QStringLiteral("SERVISREFNO"), Job));
            card->gelisgridDblClick();
        }

        QCOMPARE(job().fieldByName(QStringLiteral("SERVISDURUM")).asString(), state);
        QCOMPARE(card->servisDurumBox->currentText(), state);
        QCOMPARE(job().fieldByName(QStringLiteral("KM")).asInteger(), km);
        if (path != u"typed first") typeGsm();
        QCOMPARE(job().fieldByName(QStringLiteral("TESLIM_ALAN_GSM")).asString(), Gsm);
        card->RzToolbarButton7->click();

        for (const QString &text : messages.texts())
            QVERIFY2(!text.contains(QStringLiteral("başka bir kullanıcı")), qPrintable(text));
        QCOMPARE(stored("TESLIM_ALAN_GSM"), Gsm);
        QCOMPARE(stored("SERVISDURUM"), state);
        QCOMPARE(stored("KM").toInt(), km);
        QCOMPARE(card->currentJob().SURUM,
                 kit::storedVersion(db(), {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), Job}));
    }

    // A field typed on the card that another workstation also changed since
    // is not written over unseen: the save is refused as changed.
    void typedFieldChangedElsewhereIsRefused()
    {
        readMainList();
        openCard();
        job().edit();
        job().fieldByName(QStringLiteral("KM")).setValue(1500);
        job().post();
        saveElsewhere(2000);
        MessageRecorder messages;
        card->reloadJob();
        QCOMPARE(job().fieldByName(QStringLiteral("KM")).asInteger(), 1500);
        card->RzToolbarButton7->click();
        QCOMPARE(messages.texts(), QStringList{kit::recordChangedText()});
        QCOMPARE(stored("KM").toInt(), 2000);
    }

    // A job cancelled on another workstation while the card shows it: its
    // line is not removed (nor its stock given back twice), the card's lines
    // and total stay, and the message says why.
    void lineOfAJobCancelledElsewhereIsRefused()
    {
        readMainList();
        openCard();
        QCOMPARE(lines().recordCount(), 2);
        const Money total = job().fieldByName(QStringLiteral("TUTAR")).asMoney();
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            accounts::cancelJob(b.conn, Job, kit::storedVersion(b.conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), Job}));
        }
        const stock::StockTotals stock = stock::StockLedger(db()).storedTotals(QStringLiteral("S1"));
        MessageRecorder messages;
        card->RzToolButton2->click();
        QCOMPARE(messages.texts(), QStringList{kit::recordRemovedText()});
        QCOMPARE(lines().recordCount(), 2);
        QCOMPARE(job().fieldByName(QStringLiteral("TUTAR")).asMoney(), total);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM parca")).toInt(), 0);
        QCOMPARE(stock::StockLedger(db()).storedTotals(QStringLiteral("S1")), stock);
    }
};

ARVELON_DB_TEST_MAIN(TestCariKartJob)
#include "tst_carikartjob.moc"
