// The main window: search over both lists, the list filters, formats, rates,
// the closing question and the menu's openers.
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/text/money.h"
#include "kit/ui/grid.h"
#include "shell/anamenuform.h"
#include "shell/loginform.h"
#include "shell/menuregistry.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using testsupport::MessageRecorder;

class TestAnaMenu : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    kit::Connection *db = nullptr;
    TAnaMenu_Frm *w = nullptr;

    QStringList column(kit::Dataset *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->valueAt(r, ds->fieldIndex(field)).toString();
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        db = kit::Connection::defaultConnection();
        new TDataModule1;
        const auto p = db->params();
        QVERIFY(DataModule1->baglanti1.open(p));
        db->runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, BAKIYE, DURUM) VALUES "
            "('M1','M1','Ali Can', 1, 'Aktif'), ('M2','M2','Ayşe Özcan', -1, 'Pasif'), "
            "('M3','M3','O''Brien Oto', 5, 'Aktif'), ('M4','M4','Cem 50% İndirim', -5, 'Aktif');"
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM, G_BITIS, GELIS_TARIHI) VALUES "
            "('S1','S1','Ali Can','61 AB 100','Kapalı', CURDATE(), CURDATE()), "
            "('S2','S2','Ali Can','34 KL 61','Açık', CURDATE() + INTERVAL 1 DAY, CURDATE()), "
            "('S3','S3','Ayşe Özcan','06 ZZ 1','Kapalı', CURDATE() - INTERVAL 1 DAY, CURDATE() - INTERVAL 3 DAY)"));
        DataModule1->parametreler->open();
        DataModule1->sqlhesap->open();
        DataModule1->sqltumservisler->open();
        new Tloginfrm;
        loginfrm->quitOnClose = false;
        w = new TAnaMenu_Frm;
        w->sdurum = QStringLiteral("A");
        w->show();
    }
    void cleanupTestCase()
    {
        delete w;
        delete loginfrm;
        delete DataModule1;
        kit::Connection::setDefaultConnection(db);
    }

    void customerSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("ends with") << "RzCheckBox1" << "RadioButton2" << "can" << QStringList{"M1", "M2"};
        QTest::newRow("quote is literal") << "RzCheckBox1" << "RadioButton3" << "O'Brien" << QStringList{"M3"};
        QTest::newRow("percent is a wildcard") << "RzCheckBox1" << "RadioButton1" << "C%İnd" << QStringList{"M4"};
        QTest::newRow("empty text lists all") << "RzCheckBox1" << "RadioButton3" << "" << QStringList{"M1", "M2", "M3", "M4"};
        QTest::newRow("by code") << "RzCheckBox3" << "RadioButton1" << "M" << QStringList{"M1", "M2", "M3", "M4"};
        QTest::newRow("Turkish case") << "RzCheckBox1" << "RadioButton3" << "ÖZCAN" << QStringList{"M2"};
    }
    void customerSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        MessageRecorder rec;
        testsupport::findChildNamed<QCheckBox>(w, box.toLatin1())->setChecked(true);
        testsupport::findChildNamed<QRadioButton>(w, mode.toLatin1())->setChecked(true);
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::CustomerPage));
        w->cxTextEdit1->setText(text);
        w->cxTextEdit1Button->click();
        QCOMPARE(column(DataModule1->sqlhesap, QStringLiteral("HESAP_KODU")), codes);
        QVERIFY(rec.isEmpty());
    }

    void customerSearchWithNoResultAsks()
    {
        MessageRecorder rec;
        rec.answerNext(QMessageBox::No);
        w->RzCheckBox1->setChecked(true);
        w->cxTextEdit1->setText(QStringLiteral("yok böyle biri"));
        w->search();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("Aradığınız Kayıt Bulunamadı.\rYeni Kayıt Açmak İstermisiniz?"));
        QVERIFY(DataModule1->sqlhesap->isEmpty());
    }

    void serviceSearchKeepsTheQuickFilterState()
    {
        w->serviceFilter(QStringLiteral("Kapalı Servisler"));
        QCOMPARE(w->sdurum, QStringLiteral("K"));
        QVERIFY(w->RzCheckBox2->isChecked());
        w->RadioButton3->setChecked(true);
        w->cxTextEdit1->setText(QStringLiteral("61"));
        w->search();
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), QStringList{"S1"});
        // A warranty list keeps the state: the next plate search still means closed jobs only.
        w->serviceFilter(QStringLiteral("Garantili Araç Listesi"));
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S2"}));
        w->serviceFilter(QStringLiteral("Garanti Dışı Araç Listesi"));
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S3"}));
        w->RzCheckBox2->setChecked(true);
        w->cxTextEdit1->setText(QString());
        w->search();
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S3"}));
        w->serviceFilter(QStringLiteral("Tüm Servis Listesi"));
        QCOMPARE(w->sdurum, QStringLiteral("T"));
        QVERIFY(w->RzCheckBox6->isChecked() && !w->RzCheckBox2->isChecked());
        QCOMPARE(w->RzBitBtn3->text(), QStringLiteral("A [1]"));
        QCOMPARE(w->RzBitBtn4->text(), QStringLiteral("K [2]"));
        QCOMPARE(w->RzBitBtn5->text(), QStringLiteral("T [3]"));
        w->serviceFilter(QStringLiteral("Bugün Servise Giriş Yapan Araçlar"));
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S2"}));
    }

    void customerFilters_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("creditors") << "Alacaklı Müşteri Listesi" << QStringList{"M4"};
        QTest::newRow("debtors") << "Borçlu Müşteri Listesi" << QStringList{"M3"};
        QTest::newRow("active") << "Aktif Müşteri Listesi" << QStringList{"M1", "M3", "M4"};
        QTest::newRow("passive") << "Pasif Müşteri Listesi" << QStringList{"M2"};
        QTest::newRow("all") << "Tüm Müşteri Listesi" << QStringList{"M1", "M2", "M3", "M4"};
    }
    void customerFilters()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, codes);
        QVERIFY(shell::runOpener(caption));
        QCOMPARE(column(DataModule1->sqlhesap, QStringLiteral("HESAP_KODU")), codes);
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::CustomerPage));
        QVERIFY(w->RzCheckBox1->isChecked());
        QVERIFY(w->Label1->text().endsWith(QStringLiteral("%1 Kayıtlı Müşteri Bulundu").arg(codes.size())));
    }

    void moneyFormatsFollowHane()
    {
        db->exec(QStringLiteral("UPDATE parametreler SET HANE=3, PARA_BIRIMI='TL'"));
        TDataModule1::reopen(DataModule1->parametreler);
        w->haneduzenle();
        QCOMPARE(w->hanegoruntu, QStringLiteral(",0.000 TL"));
        QCOMPARE(w->haneedit, QStringLiteral(",0.000"));
        QCOMPARE(w->hesapgrid->displayFormat(QStringLiteral("BAKIYE")), QStringLiteral(",0.000 TL"));
        db->exec(QStringLiteral("UPDATE parametreler SET HANE=7"));
        TDataModule1::reopen(DataModule1->parametreler);
        w->haneduzenle();
        QCOMPARE(w->hanegoruntu, QStringLiteral(",0.000 TL"));
        db->exec(QStringLiteral("UPDATE parametreler SET HANE=2"));
    }

    void ratesInTheStatusBar()
    {
        w->showRates();
        QCOMPARE(w->RzStatusPane2->text(), QStringLiteral("Güncelleme Tarihi : "));
        QVERIFY(w->USD_SATIS->text().isEmpty());
        db->exec(QStringLiteral("INSERT INTO kur_tablo (TARIH, SAAT, DOLAR_SATIS, EURO_SATIS) VALUES "
                                "('2026-12-01','10:00:00', 42.1, 49.5), ('2026-12-02','10:30:00', 42.25, 49.75)"));
        w->showRates();
        QCOMPARE(w->RzStatusPane2->text(), QStringLiteral("Güncelleme Tarihi : 02.12.2026 - 10:30:00"));
        QCOMPARE(w->USD_SATIS->text(), QStringLiteral("USD : 42,25"));
        QCOMPARE(w->EUR_SATIS->text(), QStringLiteral("EUR : 49,75"));
    }

    void menuItemsWithoutAFormAreDisabled()
    {
        QAction *stock = w->menuItem(QStringLiteral("Yeni Stok [F3]"));
        QVERIFY(stock);
        QVERIFY(!stock->isEnabled());
        QVERIFY(w->menuItem(QStringLiteral("Tüm Müşteri Listesi"))->isEnabled());
        int ran = 0;
        shell::registerOpener(QStringLiteral("Yeni Stok"), [&ran] { ++ran; });
        shell::registerOpener(QStringLiteral("Yeni Stok                   [F3]"), [&ran] { ++ran; });
        w->refreshMenuItems();
        QVERIFY(stock->isEnabled());
        w->activateWindow();
        QTest::keyClick(w->cxTextEdit1, Qt::Key_F3);
        QCOMPARE(ran, 1);
        QCOMPARE(w->topMenu(QStringLiteral("Stok İşlemleri"))->objectName(), QStringLiteral("Stoklemleri2"));
    }

    void blinkStopsAfterTwentyTicks()
    {
        w->Label17->setText(QStringLiteral("YENİ"));
        w->say = 0;
        for (int i = 0; i < 25; ++i) QMetaObject::invokeMethod(w->Timer1, "timeout");
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(w->Label17->styleSheet().contains(QStringLiteral("black")));
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "a@b.co" << true;
        QTest::newRow("no at") << "ab.co" << false;
        QTest::newRow("at first") << "@b.co" << false;
        QTest::newRow("dot first") << "a@.co" << false;
        QTest::newRow("dot last") << "a@bco." << false;
    }
    void emailCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(TAnaMenu_Frm::epostagecerli(text), ok);
    }

    void closingAsksAndStoresLayouts()
    {
        MessageRecorder rec;
        rec.answerNext(QMessageBox::No);
        w->close();
        QVERIFY(w->isVisible());
        rec.answerNext(QMessageBox::Yes);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.last().text, QStringLiteral("Program Kapatılacak Devam Etmek İstiyormusunuz?"));
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/INI/hesapgrid.INI")));
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/INI/servisgrid.INI")));
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/INI/Ayar.ini")));
    }
};

ARVELON_DB_TEST_MAIN(TestAnaMenu)
#include "tst_anamenu.moc"
