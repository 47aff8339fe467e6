// The customer card's job page as the user drives it: a new job, the checks
// of the save and their messages, the cancel and its refusals, and closing
// the card without saving a new job.
#include "accounts/accountpicker.h"
#include "accounts/accountservice.h"
#include "accounts/forms/carikartform.h"
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/text/dates.h"
#include "kit/report/report.h"
#include "kit/text/money.h"
#include "kit/ui/previewwindow.h"
#include "stock/forms/parcasecform.h"
#include "stock/partlines.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

const QString Customer = QStringLiteral("M000001");
const QString CustomerRef = QStringLiteral("HREF1");
const QString Plate = QStringLiteral("34 ABC 123");

kit::Dataset &job() { return *DataModule2->hafizaservis; }
kit::Dataset &lines() { return *DataModule2->hafizaparca; }

} // namespace

class TestCariKartServis : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    QPointer<TCariKart_Frm> card;

    kit::Connection &conn() { return fixture.db(); }
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    Money balance(const QString &code)
    {
        return kit::moneyFromVariant(conn().scalar(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = :K"), {code}));
    }

    // The card as an opener leaves it for a customer: customer buffer filled,
    // job buffers empty, the job list open.
    TCariKart_Frm *openCard(const QString &warningFlag = {})
    {
        TDataModule2::emptyBuffer(DataModule2->hafizahesap);
        TDataModule2::emptyBuffer(&job());
        TDataModule2::emptyBuffer(&lines());
        kit::Dataset &h = *DataModule2->hafizahesap;
        h.append();
        h.fieldByName(QStringLiteral("HESAP_KODU")).setValue(Customer);
        h.fieldByName(QStringLiteral("HESAP_ADI")).setValue(QStringLiteral("Gül Çiçek"));
        h.fieldByName(QStringLiteral("HESAPREFNO")).setValue(CustomerRef);
        h.fieldByName(QStringLiteral("UYARIMESAJ_DURUM")).setValue(warningFlag);
        h.fieldByName(QStringLiteral("UYARIMESAJ")).setValue(QStringLiteral("Borcu var"));
        h.post();
        kit::SqlQuery *list = DataModule1->sqlservisliste;
        list->close();
        list->setParam(QStringLiteral("OLD_HESAPREFNO"), CustomerRef);
        list->open();
        card = new TCariKart_Frm;
        card->HESAPREFNO = CustomerRef;
        card->HOST = QStringLiteral("SERVIS-PC");
        card->IP = QStringLiteral("10.0.0.5");
        card->show();
        return card;
    }

    // "Yeni Servis Aç", then the vehicle the checks ask for.
    void startJob(const QString &make = QStringLiteral("Fiat"), const QString &km = QStringLiteral("120500"),
                  const QString &plate = Plate)
    {
        card->RzToolbarButton6->click();
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
        job().edit();
        job().fieldByName(QStringLiteral("MARKA")).setValue(make);
        job().fieldByName(QStringLiteral("KM")).setText(km);
        job().fieldByName(QStringLiteral("PLAKA_NO")).setValue(plate);
        job().post();
    }

    // A new job on a fresh card, saved: its number.
    QString saveNewJob()
    {
        openCard();
        startJob();
        const QString no = card->currentJob().SERVISREFNO;
        card->RzToolbarButton7->click();
        return no;
    }

    void addCard(const QString &code)
    {
        testsupport::addReceivedCard(conn(), code, QStringLiteral("Balata"), QStringLiteral("YP"));
    }

    // A line added through the part picker: stored at once, and put into the
    // card's line buffer.
    void addLine(const QString &code, int qty)
    {
        stock::PartLines pl(conn());
        const stock::PartLine l = pl.add(
            stock::ServiceJob{job().fieldByName(QStringLiteral("SERVISNO")).asString(), QDate::currentDate(), Plate,
                              QString(), Customer, QStringLiteral("Gül Çiçek")},
            *pl.readCard(code), stock::PartLineInput{QStringLiteral("Balata"), Money(qty), Money(50)},
            stock::Workstation{QStringLiteral("ayşe"), {}, {}});
        stock::applyToCard(lines(), l, card);
    }

    void closeCard(MessageRecorder &rec, QMessageBox::StandardButton answer)
    {
        rec.answerNext(answer);
        card->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        const QString error = fixture.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        conn().exec(QStringLiteral("UPDATE parametreler SET SERVISONTAKI = 'SRV', HANE = 2, PARA_BIRIMI = 'TL'"));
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
                       "kullanici_yetki", "islem_logs", "hesapkart"});
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                   "VALUES (:K, :R, 'Gül Çiçek', 'Aktif')"),
                    {Customer, CustomerRef});
        DataModule1->sqlyetki->close();
    }
    void cleanup()
    {
        if (card) {
            MessageRecorder rec(QMessageBox::No);
            card->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete card;
        }
    }

    void newJobIsOpenNumberedAndDatedToday()
    {
        MessageRecorder rec;
        openCard();
        card->RzToolbarButton6->click();
        const QString no = job().fieldByName(QStringLiteral("SERVISNO")).asString();
        const QRegularExpression form(QStringLiteral("^SRVAY%1[0-9A-F]{7}$")
                                          .arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
        QVERIFY2(form.match(no).hasMatch(), qPrintable(no));
        QCOMPARE(job().fieldByName(QStringLiteral("SERVISREFNO")).asString(), no);
        QCOMPARE(card->currentJob().SERVISREFNO, no);
        QCOMPARE(job().fieldByName(QStringLiteral("SERVISDURUM")).asString(), QStringLiteral("Açık"));
        QCOMPARE(kit::dateFromVariant(job().fieldByName(QStringLiteral("GELIS_TARIHI")).value()), QDate::currentDate());
        QVERIFY(card->serinouretildi);
        // A second click before the save changes nothing.
        card->RzToolbarButton6->click();
        QCOMPARE(job().fieldByName(QStringLiteral("SERVISNO")).asString(), no);
        QVERIFY(rec.isEmpty());
        QCOMPARE(count(QStringLiteral("serviskart")), 0);   // nothing is reserved
    }

    void customerWarningIsAskedBeforeTheNewJob_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("asked");
        QTest::newRow("flag X asks") << "X" << true;
        QTest::newRow("any other flag asks nothing") << "E" << false;
    }
    void customerWarningIsAskedBeforeTheNewJob()
    {
        QFETCH(QString, flag);
        QFETCH(bool, asked);
        MessageRecorder rec;
        if (asked) rec.answerNext(QMessageBox::No);
        openCard(flag);
        card->RzToolbarButton6->click();
        QCOMPARE(rec.count(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(rec.last().text, QStringLiteral("Borcu var\r\r\nDevam Etmek İstiyor Musunuz?"));
            QCOMPARE(rec.last().icon, QMessageBox::Information);
            QVERIFY(!card->serinouretildi);   // No stops before the job starts
        } else {
            QVERIFY(card->serinouretildi);
        }
    }

    // The job's whole numbers as the user types them and clicks "Servis
    // Kayıt": a fraction, a text that is no number or a negative is refused
    // naming the field, and the job keeps what it had (the earlier km); a
    // whole number is stored as typed.
    void wholeNumbersAreStoredOrRefusedByName_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString noNumber = QStringLiteral("%1 alanına yazılan \"%2\" bir sayı değil.");
        const QString notWhole = QStringLiteral("%1 alanına yazılan \"%2\" bir tam sayı değil.");
        const QString negative = QStringLiteral("%1 alanına yazılan \"-5\" çok küçük: en az 0 olabilir.");
        QTest::newRow("km fraction") << "kmEdit" << "12,5" << "120500" << notWhole.arg("Km", "12,5");
        QTest::newRow("km letters") << "kmEdit" << "abc" << "120500" << noNumber.arg("Km", "abc");
        QTest::newRow("km negative") << "kmEdit" << "-5" << "120500" << negative.arg("Km");
        QTest::newRow("km grouped") << "kmEdit" << "130.250" << "130250" << "";
        QTest::newRow("year fraction") << "yiliEdit" << "2020,5" << "2019" << notWhole.arg("Model Yılı", "2020,5");
        QTest::newRow("year letters") << "yiliEdit" << "abc" << "2019" << noNumber.arg("Model Yılı", "abc");
        QTest::newRow("year negative") << "yiliEdit" << "-5" << "2019" << negative.arg("Model Yılı");
        QTest::newRow("year") << "yiliEdit" << "2021" << "2021" << "";
    }
    void wholeNumbersAreStoredOrRefusedByName()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        MessageRecorder rec;
        openCard();
        startJob();
        job().edit();
        job().fieldByName(QStringLiteral("YILI")).setValue(2019);
        job().post();
        const QString no = card->currentJob().SERVISREFNO;
        card->RzToolbarButton7->click();
        rec.clear();
        const QString column = editor == u"kmEdit" ? QStringLiteral("KM") : QStringLiteral("YILI");
        const auto storedValue = [&] {
            return conn().scalar(QStringLiteral("SELECT %1 FROM serviskart WHERE SERVISREFNO = :R").arg(column), {no}).toString();
        };
        QCOMPARE(storedValue(), column == u"KM" ? QStringLiteral("120500") : QStringLiteral("2019"));

        // Typed over the number shown, emptied first, then the save clicked.
        auto *e = testsupport::findChildNamed<QLineEdit>(card, editor.toLatin1().constData());
        card->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card));
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, typed);
        QTest::mouseClick(card->RzToolbarButton7, Qt::LeftButton);

        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(storedValue(), stored);
        QCOMPARE(job().fieldByName(column).asString(), stored);
    }

    // The checks of the save in their order: the first that fails speaks,
    // and nothing is written.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<bool>("pageDisabled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("job page disabled") << "" << "" << "" << true << "Lütfen Yeni Servis Kaydı Açınız"
                                           << int(QMessageBox::Critical);
        QTest::newRow("make before km and plate") << " " << "" << "" << false << "Lütfen Aracın Markasını Seçiniz"
                                                  << int(QMessageBox::Information);
        QTest::newRow("km before plate") << "Fiat" << "" << "" << false << "Lütfen Aracın Kmsini Giriniz"
                                         << int(QMessageBox::Information);
        QTest::newRow("plate") << "Fiat" << "1000" << "   " << false << "Lütfen Aracın Plakasını Giriniz"
                               << int(QMessageBox::Information);
    }
    void saveChecks()
    {
        QFETCH(QString, make);
        QFETCH(QString, km);
        QFETCH(QString, plate);
        QFETCH(bool, pageDisabled);
        QFETCH(QString, message);
        QFETCH(int, icon);
        MessageRecorder rec;
        openCard();
        startJob(make, km, plate);
        if (pageDisabled) card->cxTabSheet1->setEnabled(false);
        card->RzToolbarButton7->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, message);
        QCOMPARE(rec.last().title, QStringLiteral("UYARI"));
        QCOMPARE(int(rec.last().icon), icon);
        QCOMPARE(count(QStringLiteral("serviskart")), 0);
        QCOMPARE(count(QStringLiteral("aracbilgi")), 0);
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
    }

    void arrivalInAnotherYearAsksFirst()
    {
        MessageRecorder rec;
        openCard();
        startJob();
        job().edit();
        job().fieldByName(QStringLiteral("GELIS_TARIHI")).setValue(QDate::currentDate().addYears(-1));
        job().post();
        rec.answerNext(QMessageBox::No);
        card->RzToolbarButton7->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("Çalışma Yılı ile Servis Yılı Farklıdır.\rStok Bakiyeleriniz "
                                                 "Değişebilir Devam etmek İstiyor musunuz"));
        QCOMPARE(count(QStringLiteral("serviskart")), 0);

        rec.answerNext(QMessageBox::Yes);
        card->RzToolbarButton7->click();
        QCOMPARE(count(QStringLiteral("serviskart")), 1);
    }

    void saveWritesTheJobAndMakesItSaved()
    {
        MessageRecorder rec;
        const QString no = saveNewJob();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("SERVISNO = :N AND SERVISREFNO = :N2 AND KM = 120500"),
                       {no, no}),
                 1);
        QCOMPARE(count(QStringLiteral("aracbilgi"), QStringLiteral("SERVISREFNO = :R"), {no}), 1);
        QCOMPARE(count(QStringLiteral("arac_hesap"), QStringLiteral("PLAKA_NO = :P AND HESAP_KODU = :H"), {Plate, Customer}),
                 1);
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Eski"));
        QVERIFY(!card->serinouretildi);
        QCOMPARE(DataModule1->sqlservisliste->recordCount(), 1);

        // Saved again after a change: still one job.
        job().edit();
        job().fieldByName(QStringLiteral("KM")).setValue(130000);
        job().post();
        card->RzToolbarButton7->click();
        QCOMPARE(count(QStringLiteral("serviskart")), 1);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT KM FROM serviskart")).toInt(), 130000);
    }

    // A workshop that prints its key-tag label as the job form: previewed
    // right after a new job's save, the label carries the customer the job
    // was saved under, as it does for a job reopened from a list.
    void labelOfANewJobCarriesTheCustomer()
    {
        const QString raporYol = conn().scalar(QStringLiteral("SELECT RAPORYOL FROM parametreler")).toString();
        const auto restore = qScopeGuard([&] {
            conn().exec(QStringLiteral("UPDATE parametreler SET RAPORYOL = :R"), {raporYol});
            TDataModule1::reopen(DataModule1->parametreler);
        });
        conn().exec(QStringLiteral("UPDATE parametreler SET RAPORYOL = 'C:\\\\Arvelon5\\\\Rapor\\\\servisbarkod.fr3'"));
        TDataModule1::reopen(DataModule1->parametreler);
        MessageRecorder rec;
        const QString no = saveNewJob();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));

        QString label;
        QVERIFY(testsupport::withModal([&] { card->ServisFormuYazdr1Click(); },
                                       [&](QWidget *w) {
                                           auto *preview = qobject_cast<kit::report::PreviewWindow *>(w);
                                           QVERIFY(preview);
                                           for (const auto &page : preview->report().pages) label += page.texts().join(u'\n');
                                           if (const QByteArray dir = qgetenv("ARVELON_PRINT_DIR"); !dir.isEmpty()) {
                                               const QString stem = QString::fromLocal8Bit(dir) + QStringLiteral("/servisbarkod-yeni-is");
                                               DataModule2->raporservis->exportPdf(stem + QStringLiteral(".pdf"));
                                               preview->grab().save(stem + QStringLiteral(".png"));
                                           }
                                           preview->reject();
                                       }));
        QVERIFY2(label.contains(QStringLiteral("Gül Çiçek")), qPrintable(label));
        QVERIFY2(label.contains(Plate), qPrintable(label));
        QVERIFY(rec.isEmpty());
        QVERIFY(!no.isEmpty());
    }

    // A job cancelled on another workstation is not saved again from this
    // card: the save says so, writes nothing, and the card keeps the job as
    // the user typed it.
    void jobCancelledElsewhereIsNotSavedAgain()
    {
        MessageRecorder rec;
        const QString no = saveNewJob();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            accounts::cancelJob(b.conn, no,
                                kit::storedVersion(b.conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), no}));
        }
        job().edit();
        job().fieldByName(QStringLiteral("KM")).setValue(140000);
        job().post();
        card->RzToolbarButton7->click();
        QCOMPARE(rec.texts(), QStringList{kit::recordRemovedText()});
        QCOMPARE(count(QStringLiteral("serviskart")), 0);
        QCOMPARE(count(QStringLiteral("aracbilgi")), 0);
        QCOMPARE(job().fieldByName(QStringLiteral("KM")).asInteger(), 140000);
        QCOMPARE(card->currentJob().SERVISREFNO, no);
    }

    // The card is open; another workstation deletes its customer. The new
    // job's first part line ("Parça Ekle" on the picker's add page) and its
    // first save are refused as a collection on the card is: the message
    // names the account, nothing is stored, the stock card keeps its
    // balance, and the card and the picker keep what the user typed.
    void newJobOfADeletedCustomerIsRefused_data()
    {
        QTest::addColumn<bool>("partLine");
        QTest::newRow("Parça Ekle") << true;
        QTest::newRow("Servis Kayıt") << false;
    }
    void newJobOfADeletedCustomerIsRefused()
    {
        QFETCH(bool, partLine);
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        const QString no = card->currentJob().SERVISREFNO;
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            b.conn.exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = :K"), {Customer});
        }
        const QString gone = QStringLiteral("Cari hesap kartı bulunamadı: M000001\rBaşka bir kullanıcı silmiş olabilir.");
        if (partLine) {
            QVERIFY(testsupport::withModal([this] { card->RzToolButton1->click(); }, [&](QWidget *modal) {
                auto *picker = qobject_cast<Tparcasecfrm *>(modal);
                QVERIFY(picker);
                QVERIFY(picker->sqlstok->locate(QStringLiteral("STOK_KODU"), QStringLiteral("P1")));
                picker->RzBitBtn1Click();
                QCOMPARE(picker->cxPageControl1->currentIndex(), 1);
                picker->hafizagiris->edit();
                picker->hafizagiris->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(Money(3)));
                picker->hafizagiris->post();
                picker->cxButton1->click();
                // The add page stays as typed, for another try or "Vazgeç".
                QCOMPARE(picker->cxPageControl1->currentIndex(), 1);
                QCOMPARE(picker->hafizagiris->fieldByName(QStringLiteral("MIKTAR")).asMoney(), Money(3));
                testsupport::closeWindow(modal);
            }));
        } else {
            card->RzToolbarButton7->click();
        }
        QCOMPARE(rec.texts(), QStringList{gone});
        QCOMPARE(rec.last().icon, QMessageBox::Critical);
        for (const char *t : {"serviskart", "aracbilgi", "arac_hesap", "parca"}) QCOMPARE(count(QLatin1String(t)), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {no}), 0);
        QCOMPARE(balance(QStringLiteral("P1")), Money(10));
        QCOMPARE(lines().recordCount(), 0);
        // The job stays new, under its number, with the vehicle as typed.
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
        QCOMPARE(card->currentJob().SERVISREFNO, no);
        QCOMPARE(job().fieldByName(QStringLiteral("MARKA")).asString(), QStringLiteral("Fiat"));
        QCOMPARE(job().fieldByName(QStringLiteral("KM")).asInteger(), 120500);
        QCOMPARE(job().fieldByName(QStringLiteral("PLAKA_NO")).asString(), Plate);
    }

    // Workstation A saves a new job on the customer and keeps the card open;
    // B moves the job to another customer ("Servis Taşı") and deletes A's
    // customer, who has no job left. A's "Parça Ekle" then stores no line
    // under the customer that is gone, the card takes no version of a row
    // that names another customer, and A's next "Servis Kayıt" is refused:
    // the job is not moved back, no vehicle or plate row is made again.
    void jobMovedAwayAndItsCustomerDeletedTakesNothingFromTheCard()
    {
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        const QString no = saveNewJob();
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Eski"));
        const qint64 saved = card->currentJob().SURUM;
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            b.conn.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                       "VALUES ('M000002', 'HREF2', 'Can Yücel', 'Aktif')"));
            accounts::moveJob(b.conn, {no, Customer, QStringLiteral("M000002"), QStringLiteral("HREF2"), QStringLiteral("Can Yücel")});
            accounts::deleteAccount(b.conn, CustomerRef, QStringLiteral("veli"),
                                    kit::storedVersion(b.conn, {QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO"), CustomerRef}));
        }
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU = :K"), {Customer}), 0);
        rec.clear();

        QVERIFY(testsupport::withModal([this] { card->RzToolButton1->click(); }, [&](QWidget *modal) {
            auto *picker = qobject_cast<Tparcasecfrm *>(modal);
            QVERIFY(picker);
            QVERIFY(picker->sqlstok->locate(QStringLiteral("STOK_KODU"), QStringLiteral("P1")));
            picker->RzBitBtn1Click();
            picker->hafizagiris->edit();
            picker->hafizagiris->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(Money(3)));
            picker->hafizagiris->post();
            picker->cxButton1->click();
            testsupport::closeWindow(modal);
        }));
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(count(QStringLiteral("parca")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("ISLEM = 'Servis'")), 0);
        QCOMPARE(balance(QStringLiteral("P1")), Money(10));
        // The picker's close read the job again: its row is another customer's now.
        QCOMPARE(card->currentJob().SURUM, saved);

        rec.clear();
        card->RzToolbarButton7->click();
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO = :R AND HESAP_KODU = 'M000002'"), {no}), 1);
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("HESAP_KODU = :K OR HESAPREFNO = :R"), {Customer, CustomerRef}), 0);
        QCOMPARE(count(QStringLiteral("aracbilgi")), 0);
        QCOMPARE(count(QStringLiteral("arac_hesap")), 0);
    }

    // Leaving the plate box takes the vehicle from the plate's last history
    // row: all of it for a new job, only the empty fields of a saved one.
    void leavingThePlateBoxFillsTheVehicle_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("make");
        QTest::newRow("new job") << false << "Renault";
        QTest::newRow("saved job keeps its make") << true << "Fiat";
    }
    void leavingThePlateBoxFillsTheVehicle()
    {
        QFETCH(bool, saved);
        QFETCH(QString, make);
        MessageRecorder rec;
        openCard();
        startJob();
        if (saved) card->RzToolbarButton7->click();
        conn().exec(QStringLiteral("INSERT INTO aracbilgi (HESAP_KODU, PLAKA_NO, MARKA, SASI_NO, YILI, SON_BAKIM_TARIHI) "
                                   "VALUES (:H, :P, 'Renault', 'VF1', 2020, CURDATE() + INTERVAL 1 DAY)"),
                    {Customer, Plate});
        card->cxDBTextEdit2Exit();
        QVERIFY(rec.isEmpty());
        QCOMPARE(job().fieldByName(QStringLiteral("MARKA")).asString(), make);
        QCOMPARE(job().fieldByName(QStringLiteral("SASI_NO")).asString(), QStringLiteral("VF1"));
        QCOMPARE(job().fieldByName(QStringLiteral("YILI")).asInteger(), 2020);
    }

    // "No" to the closing question of a job that was never saved: the lines
    // it stored and their stock movements go, and the stock is as before.
    void closingWithoutSavingPutsTheStockBack()
    {
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        const QString no = card->currentJob().SERVISREFNO;
        addLine(QStringLiteral("P1"), 2);
        addLine(QStringLiteral("P1"), 1);
        QCOMPARE(balance(QStringLiteral("P1")), Money(7));
        QCOMPARE(kit::moneyFromVariant(job().fieldByName(QStringLiteral("TUTAR")).value()), Money(180));

        closeCard(rec, QMessageBox::No);
        QVERIFY(!card);
        QCOMPARE(rec.last().text, QStringLiteral("Servis Kaydı Değişti.\rKayıt Etmek İstiyormusunuz?"));
        QCOMPARE(count(QStringLiteral("parca")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {no}), 0);
        QCOMPARE(balance(QStringLiteral("P1")), Money(10));
        QCOMPARE(count(QStringLiteral("serviskart")), 0);
    }

    void closingWithYesSavesTheJobAndItsLines()
    {
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        addLine(QStringLiteral("P1"), 2);
        closeCard(rec, QMessageBox::Yes);
        QVERIFY(!card);
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("PARCATOPLAM = 120 AND TUTAR = 120")), 1);
        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(balance(QStringLiteral("P1")), Money(8));
    }

    void partsButtonOpensThePickerForThisJob()
    {
        MessageRecorder rec;
        openCard();
        startJob();
        QString mode;
        QVERIFY(testsupport::withModal([this] { card->RzToolButton1->click(); }, [&](QWidget *modal) {
            auto *picker = qobject_cast<Tparcasecfrm *>(modal);
            QVERIFY(picker);
            mode = picker->islemdurum;
            testsupport::closeWindow(modal);
        }));
        QCOMPARE(mode, QStringLiteral("Parça"));
        QVERIFY(rec.isEmpty());
    }

    // Lines of an invoiced job can be neither added nor removed; the two add
    // buttons break the message differently.
    void lineOperationsOfAnInvoicedJobAreRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("separator");
        QTest::newRow("Parça Ekle") << "add" << "\r\n";
        QTest::newRow("code button") << "code" << "\r";
        QTest::newRow("Parça Çıkar") << "remove" << "\r\n";
    }
    void lineOperationsOfAnInvoicedJobAreRefused()
    {
        QFETCH(QString, button);
        QFETCH(QString, separator);
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        addLine(QStringLiteral("P1"), 2);
        card->RzToolbarButton7->click();
        conn().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, SERVISNO) VALUES ('F-17', :S)"), {card->currentJob().SERVISREFNO});
        card->gridkilitle();
        QVERIFY(card->ServisGridKilitli);
        rec.clear();
        if (button == u"add") card->RzToolButton1->click();
        else if (button == u"code") card->parcagridSTOK_KODUPropertiesButtonClick();
        else card->RzToolButton2->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Bu Servis Kartı F-17 Nolu Fatura İle Faturalandırılmıştır.")
                                          + separator + QStringLiteral("Öncelikle Faturayı İptal Etmeniz Gerekir.")});
        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(lines().recordCount(), 1);
        QCOMPARE(balance(QStringLiteral("P1")), Money(8));
    }

    void removingALineTakesItsMovementAndLowersTheTotal()
    {
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        addLine(QStringLiteral("P1"), 2);
        addLine(QStringLiteral("P1"), 1);
        card->RzToolbarButton7->click();
        lines().last();
        const int sn = lines().fieldByName(QStringLiteral("SN")).asInteger();
        card->RzToolButton2->click();
        QVERIFY(rec.isEmpty());
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SN = :SN"), {sn}), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("PARCA_SN = :SN"), {sn}), 0);
        QCOMPARE(balance(QStringLiteral("P1")), Money(8));
        QCOMPARE(lines().recordCount(), 1);
        QCOMPARE(kit::moneyFromVariant(job().fieldByName(QStringLiteral("TUTAR")).value()), Money(120));
    }

    void cancelRefusals_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("message");
        QTest::newRow("job never saved") << "new" << "Lütfen Servis Kaydını Tamamlayınız";
        QTest::newRow("no delete right") << "right" << "Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz.";
        QTest::newRow("invoiced") << "invoice"
                                  << "Bu Servis Kartı F-17 Nolu Fatura İle Faturalandırılmıştır.\r\n"
                                     "Öncelikle Faturayı İptal Etmeniz Gerekir.";
    }
    void cancelRefusals()
    {
        QFETCH(QString, why);
        QFETCH(QString, message);
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        addLine(QStringLiteral("P1"), 2);
        if (why != u"new") card->RzToolbarButton7->click();
        if (why == u"right") {
            conn().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (7, 'FALSE')"));
            DataModule1->sqlyetki->setParam(QStringLiteral("OLD_KULLANICI_KODU"), 7);
            DataModule1->sqlyetki->open();
        }
        if (why == u"invoice")
            conn().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, SERVISNO) VALUES ('F-17', :S)"),
                        {card->currentJob().SERVISREFNO});
        rec.clear();
        card->RzToolbarButton8->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, message);
        QCOMPARE(rec.last().icon, QMessageBox::Critical);
        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(balance(QStringLiteral("P1")), Money(8));
        QCOMPARE(count(QStringLiteral("serviskart")), why == u"new" ? 0 : 1);
    }

    void cancelRemovesTheJobAndLoadsTheNext()
    {
        MessageRecorder rec;
        addCard(QStringLiteral("P1"));
        openCard();
        startJob();
        card->RzToolbarButton7->click();
        const QString first = card->currentJob().SERVISREFNO;
        startJob();
        addLine(QStringLiteral("P1"), 3);
        card->RzToolbarButton7->click();
        const QString second = card->currentJob().SERVISREFNO;
        QVERIFY(first != second);
        QCOMPARE(balance(QStringLiteral("P1")), Money(7));

        rec.clear();
        rec.answerNext(QMessageBox::Yes);
        card->RzToolbarButton8->click();
        QCOMPARE(rec.texts(), (QStringList{second + QStringLiteral(" Nolu Servis Kartı İptal Edilecek\r"
                                                                   "Devam etmek istiyormusunuz?"),
                                           QStringLiteral("Servis Kartı Silindi")}));
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO = :R"), {second}), 0);
        QCOMPARE(count(QStringLiteral("parca")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {second}), 0);
        QCOMPARE(balance(QStringLiteral("P1")), Money(10));
        QCOMPARE(count(QStringLiteral("islem_logs"), QStringLiteral("ISLEM_YERI = 'servis' AND ISLEM_ADI = 'Servis Sil'")),
                 1);
        // The remaining job is on the card.
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Eski"));
        QCOMPARE(card->currentJob().SERVISREFNO, first);
        QCOMPARE(job().fieldByName(QStringLiteral("SERVISREFNO")).asString(), first);

        // Cancelling the last job starts a new one.
        rec.clear();
        rec.answerNext(QMessageBox::Yes);
        card->RzToolbarButton8->click();
        QCOMPARE(count(QStringLiteral("serviskart")), 0);
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
        QVERIFY(card->serinouretildi);
    }
};

ARVELON_DB_TEST_MAIN(TestCariKartServis)
#include "tst_carikartservis.moc"
