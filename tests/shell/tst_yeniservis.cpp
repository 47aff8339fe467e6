// The main window's new-service page: the plate lookup and its link labels,
// linking a plate to an account, "Yeni Servis Aç" on the plate in the box,
// and the quick customer.
#include "accounts/forms/carikartform.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "shell/forms/yeniservispage.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using testsupport::MessageRecorder;

// Drives the real main window against a test database and checks each result twice where it
// matters: in the widgets and by SQL on the tables. initTestCase builds the fixture, the login
// form and the window once; init then empties and refills the tables and reopens the page before
// each test function and each data row, so tests do not depend on one another's rows. The window
// and page are shared by all tests, and tests act through button clicks, key presses and, for the
// customer grid, a direct call to its button handler. Account links are read from arac_hesap,
// customers from hesapkart, and a plate's earlier jobs from aracbilgi.
class TestYeniServis : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    // Owned here: created in initTestCase and deleted in cleanupTestCase. It starts null, so that
    // delete is harmless if the window was never made.
    TAnaMenu_Frm *w = nullptr;
    // Borrowed from w, so it is not deleted here and must not be used once w is gone.
    YeniServisPage *page = nullptr;

    kit::Connection &db() { return fixture.db(); }
    // Gives the value as text, which is why counts are compared with strings such as "0".
    QString scalar(const QString &sql) { return db().scalar(sql).toString(); }

    // Return is sent to the inner line edit, so the lookup runs through the box's own key
    // handling. setText alone leaves the previous result on the page, and
    // newServiceTakesThePlateInTheBox relies on that.
    void searchPlate(const QString &text)
    {
        page->cxButtonEdit1->setText(text);
        QTest::keyClick(page->cxButtonEdit1->lineEdit(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        // The database comes first because the forms below are built on it; QVERIFY2 leaves the
        // function on failure, so no form is created without it.
        QVERIFY2(fixture.start().isEmpty(), "database");
        // The result of new is dropped; the form is reached through loginfrm from here on and
        // deleted through it in cleanupTestCase.
        new Tloginfrm;
        loginfrm->quitOnClose = false;
        w = new TAnaMenu_Frm;
        w->show();
        page = w->yeniServisPage;
        QVERIFY(page);
    }
    void cleanupTestCase()
    {
        // Reverse order of initTestCase: both forms go before the fixture that holds their
        // database is finished.
        delete w;
        delete loginfrm;
        fixture.finish();
    }
    void init()
    {
        // arac_hesap and serviskart stay empty after this, so each test starts with no linked
        // plate and no saved job.
        fixture.empty({"hesapkart", "aracbilgi", "arac_hesap", "serviskart"});
        // The doubled quote stores the name Ayşe O'Kaya, which gives the customer search an
        // apostrophe to cope with.
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES "
                                 "('1', '1', 'Ali Can', 'Aktif'), ('2', '2', 'Ayşe O''Kaya', 'Aktif')"));
        // Plate 34 AB 12 has two records, with the newer one (S2) inserted first, so a list in
        // insertion order would not pass as sorted by date. Account 9 has no hesapkart row, so S1
        // must be listed although no name can be found for it.
        db().exec(QStringLiteral("INSERT INTO aracbilgi (HESAP_KODU, PLAKA_NO, SERVISREFNO, SON_BAKIM_TARIHI) VALUES "
                                 "('1', '34 AB 12', 'S2', '2026-02-01'), ('9', '34 AB 12', 'S1', '2026-01-01'), "
                                 "('1', '06 ZZ 1', 'S3', '2026-01-05')"));
        w->newServicePage();
    }

    // Links one plate to two customers in turn and checks that the second link replaces the first.
    void linkingAPlateKeepsOneRow()
    {
        MessageRecorder messages;
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::NewServicePage));
        searchPlate(QStringLiteral("  34 AB 12 "));
        // Blanks around the plate do not count; the list has the plate's
        // records, oldest first, with the account's name where it exists.
        QCOMPARE(page->sqlaracbilgi->recordCount(), 2);
        // fieldByName reads the current record, expected to be the first: S1 of 2026-01-01 comes
        // before S2 of 2026-02-01. Row 1 is then S2, whose account 1 gives the name Ali Can.
        QCOMPARE(page->sqlaracbilgi->fieldByName(QStringLiteral("SERVISREFNO")).asString(), QStringLiteral("S1"));
        QCOMPARE(page->sqlaracbilgi->valueAt(1, page->sqlaracbilgi->fieldIndex(QStringLiteral("HESAP_ADI"))).toString(),
                 QStringLiteral("Ali Can"));
        // The aracbilgi records already carry account codes, yet the plate counts as unlinked:
        // only a row in arac_hesap makes a link.
        QCOMPARE(w->Label16->text(), QStringLiteral("HESAP İLİŞKİSİ BULUNAMADI."));
        QVERIFY(w->Label17->text().isEmpty());
        QVERIFY(w->Timer1->isActive());

        // Ali comes last, so the final link must be account 1. Each search text is only the start
        // of a name and must leave exactly one customer, which makes that record the one the
        // handler below links.
        for (const char *customer : {"Ayşe O'K", "Ali"}) {
            page->cxButtonEdit1->button(2)->click();
            QCOMPARE(page->cxPageControl2->currentIndex(), int(YeniServisPage::CustomerListPage));
            QCOMPARE(w->Label19->text(), QStringLiteral("34 AB 12"));
            page->cxButtonEdit2->setText(QString::fromUtf8(customer));
            page->cxButtonEdit2->button(0)->click();
            QCOMPARE(DataModule1->sqlhesap->recordCount(), 1);
            page->cxGridDBTableView2Column1PropertiesButtonClick();
            QCOMPARE(page->cxPageControl2->currentIndex(), int(YeniServisPage::PlatePage));
        }
        // Linked twice: the one row moved to the second account.
        QCOMPARE(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(PLAKA_NO, '/', HESAP_KODU, '/', HESAP_ADI)) "
                                       "FROM arac_hesap")),
                 QStringLiteral("34 AB 12/1/Ali Can"));
        // No new search was made: linking itself has to refresh the labels.
        QCOMPARE(w->Label16->text(), QStringLiteral("Plaka Aşağıdaki Hesap İle İlişkilendirilmiştir."));
        QCOMPARE(w->Label17->text(), QStringLiteral("Ali Can"));
        QVERIFY(messages.isEmpty());
    }

    // The customer listed was deleted on another workstation meanwhile: the
    // plate is not linked to a customer that no longer exists.
    void linkingToADeletedCustomerIsRefused()
    {
        MessageRecorder messages;
        searchPlate(QStringLiteral("34 AB 12"));
        page->cxButtonEdit1->button(2)->click();
        page->cxButtonEdit2->setText(QStringLiteral("Ali"));
        page->cxButtonEdit2->button(0)->click();
        QCOMPARE(DataModule1->sqlhesap->recordCount(), 1);
        // Deleted behind the page's back, after the search, so the list in memory still offers
        // account 1 and only a fresh look at the table can tell that it is gone.
        db().exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = '1'"));
        page->cxGridDBTableView2Column1PropertiesButtonClick();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Cari hesap kartı bulunamadı: 1\rBaşka bir kullanıcı silmiş olabilir."));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM arac_hesap")), QStringLiteral("0"));
        // The list stays open after the refusal, so another customer can be chosen.
        QCOMPARE(page->cxPageControl2->currentIndex(), int(YeniServisPage::CustomerListPage));
    }

    void newServiceTakesThePlateInTheBox()
    {
        db().exec(QStringLiteral("INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU, HESAP_ADI) VALUES ('06 ZZ 1', '1', 'Ali Can')"));
        MessageRecorder messages(QMessageBox::No);
        searchPlate(QStringLiteral("06 ZZ 1"));
        QCOMPARE(w->Label17->text(), QStringLiteral("Ali Can"));
        // Another plate typed since: its own (missing) link decides.
        page->cxButtonEdit1->setText(QStringLiteral(" 34 AB 12"));
        // No Return was pressed, so Label17 still names Ali Can from the earlier search. A button
        // that trusted the labels would open a card for 34 AB 12 under his account.
        page->cxButtonEdit1->button(1)->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("İlişkilendirmesi Yapılmamış Araca Servis Açamazsınız\n\rLütfen "
                                                      "Müşteri İlişkilendirmesi Yapınız."));
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        QCOMPARE(page->cxPageControl2->currentIndex(), int(YeniServisPage::CustomerListPage));
        // The box held a leading blank; the plate passed on to the customer list has none.
        QCOMPARE(w->Label19->text(), QStringLiteral("34 AB 12"));
        // No card may have been opened for the unlinked plate.
        QVERIFY(!CariKart_Frm);

        // The linked plate opens the card on a new job for its account.
        page->start();
        page->cxButtonEdit1->setText(QStringLiteral("06 ZZ 1"));
        QString account, plate;
        // The click does not return while the card is open, so the second function inspects the
        // card and closes it. Account and plate are copied out for comparison afterwards, and a
        // failed QVERIFY inside leaves only that inner function.
        QVERIFY(testsupport::withModal([&] { page->cxButtonEdit1->button(1)->click(); },
                                       [&](QWidget *modal) {
                                           auto *card = qobject_cast<TCariKart_Frm *>(modal);
                                           QVERIFY(card);
                                           account = card->HESAPREFNO;
                                           plate = card->cxDBTextEdit2->text();
                                           card->close();
                                       }));
        QCOMPARE(account, QStringLiteral("1"));
        QCOMPARE(plate, QStringLiteral("06 ZZ 1"));
    }

    // Back from the card that saved a new job for the plate, the plate's list
    // shows that job beside the earlier ones.
    void savedJobShowsInThePlateList()
    {
        db().exec(QStringLiteral("INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU, HESAP_ADI) VALUES ('06 ZZ 1', '1', 'Ali Can')"));
        MessageRecorder messages(QMessageBox::No);
        searchPlate(QStringLiteral("06 ZZ 1"));
        QCOMPARE(page->sqlaracbilgi->recordCount(), 1);
        QVERIFY(testsupport::withModal([&] { page->cxButtonEdit1->button(1)->click(); },
                                       [&](QWidget *modal) {
                                           auto *card = qobject_cast<TCariKart_Frm *>(modal);
                                           QVERIFY(card);
                                           kit::Dataset &job = *DataModule2->hafizaservis;
                                           // Fields can only be set while the dataset is editing,
                                           // and the card may have put it in that state already.
                                           if (!job.isEditing()) job.edit();
                                           job.fieldByName(QStringLiteral("MARKA")).setValue(QStringLiteral("Fiat"));
                                           job.fieldByName(QStringLiteral("KM")).setText(QStringLiteral("120500"));
                                           // Posted before the click, so the save button finds the
                                           // values in the record and not in a pending edit.
                                           job.post();
                                           card->RzToolbarButton7->click();
                                           // The state has become "Eski", which shows the save
                                           // went through before the card is closed.
                                           QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Eski"));
                                           card->close();
                                       }));
        // init emptied serviskart, so the only row there is the job just saved.
        const QString saved = scalar(QStringLiteral("SELECT SERVISREFNO FROM serviskart"));
        QVERIFY(!saved.isEmpty());
        // One record (S3) before the card, two after it, without another search: closing the card
        // must reload the list.
        QCOMPARE(page->sqlaracbilgi->recordCount(), 2);
        QVERIFY(page->sqlaracbilgi->locate(QStringLiteral("SERVISREFNO"), saved));
    }

    // The boxes' buttons show their captions whole, with air beside them.
    void buttonCaptionsWhole()
    {
        // The inner loop ends when button(i) returns null, so a button added to either box is
        // checked as well.
        for (kit::ButtonEdit *box : {page->cxButtonEdit1, page->cxButtonEdit2})
            for (int i = 0; box->button(i); ++i) {
                // Brings up the page that holds the box and lets pending layout events run; the
                // width of a button on a page not yet laid out would mean nothing.
                page->cxPageControl2->setCurrentWidget(box->parentWidget());
                QCoreApplication::processEvents();
                QPushButton *b = box->button(i);
                const int text = b->fontMetrics().horizontalAdvance(b->text());
                // The margin scales with the font. A 60 px caption with characters averaging 7 px
                // needs a button of at least 60 + 21 = 81 px.
                QVERIFY2(b->width() >= text + 3 * b->fontMetrics().averageCharWidth(),
                         qPrintable(QStringLiteral("%1: %2 px for %3 px of text").arg(b->text()).arg(b->width()).arg(text)));
            }
    }

    // Three rows are refused and two are saved. The blank name is three spaces, so a check for an
    // empty string alone would let it through, and a missing e-mail is allowed while a malformed
    // one is not.
    void quickCustomer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::newRow("blank name") << "   " << "" << "Uyarı" << "Lütfen Müşteri Adını Yazınız";
        QTest::newRow("nothing before @") << "Deniz" << "@firma.com" << "UYARI"
                                          << "Geçersiz E-Posta Formatı, lütfen E-Posta adresini kontrol ediniz.";
        QTest::newRow("dot right after @") << "Deniz" << "d@.firma.com" << "UYARI"
                                           << "Geçersiz E-Posta Formatı, lütfen E-Posta adresini kontrol ediniz.";
        QTest::newRow("no e-mail") << "Deniz Kara" << "" << "" << "";
        QTest::newRow("e-mail") << "Deniz Kara" << "d@firma.com" << "" << "";
    }

    // Fills in the quick customer form once per data row. A refused row must leave both table and
    // form untouched; an accepted one must be stored, clear the form and let a second customer
    // follow.
    void quickCustomer()
    {
        QFETCH(QString, name);
        QFETCH(QString, mail);
        QFETCH(QString, title);
        QFETCH(QString, message);
        MessageRecorder messages;
        page->cxButtonEdit1->setText(QStringLiteral("34 AB 12"));
        // The form is reached as a user would: from the plate to the customer list, then from the
        // list's box to the quick customer page.
        page->cxButtonEdit1->button(2)->click();
        page->cxButtonEdit2->button(1)->click();
        QCOMPARE(page->cxPageControl2->currentIndex(), int(YeniServisPage::QuickCustomerPage));
        page->cxTextEdit2->setText(name);
        page->cxTextEdit4->setText(mail);
        page->cxMemo1->setPlainText(QStringLiteral("Moda Cad. 5"));
        // Index 1 is stored as Pasif. It differs from the Aktif the form returns to, so both the
        // saving and the later reset can be seen.
        page->cxImageComboBox1->setCurrentIndex(1);
        page->cxCurrencyEdit1->setText(QStringLiteral("30"));
        page->cxMaskEdit3->setFocus();
        // Typing starts at the cursor, so it is moved to the front of the mask first. The keys
        // 5321234567 are then expected in the table as 532-1234567.
        page->cxMaskEdit3->home(false);
        QTest::keyClicks(page->cxMaskEdit3, QStringLiteral("5321234567"));
        const QString before = scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart"));
        page->cxButton2->click();
        // Whatever happens, the page stays and the plate stays unlinked.
        QCOMPARE(page->cxPageControl2->currentIndex(), int(YeniServisPage::QuickCustomerPage));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM arac_hesap")), QStringLiteral("0"));
        if (!message.isEmpty()) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().title, title);
            QCOMPARE(messages.last().text, message);
            QCOMPARE(messages.last().icon, QMessageBox::Critical);
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart")), before);
            QCOMPARE(page->cxTextEdit2->text(), name);   // nothing typed is lost
            return;
        }
        QVERIFY(messages.isEmpty());
        // The comparison HESAP_KODU = HESAPREFNO yields 1 when both numbers agree. CONCAT_WS skips
        // NULLs, so a missing e-mail must be stored as an empty string to keep its place between
        // the bars. The code comes last so that it can be cut off the end below.
        const auto saved = [this](const QString &n) {
            return db().scalar(QStringLiteral("SELECT CONCAT_WS('|', HESAP_KODU = HESAPREFNO, DURUM, MAIL, CEPTEL, VADE, "
                                              "ADRES, HESAP_KODU) FROM hesapkart WHERE HESAP_ADI = :N"),
                               {n}).toString();
        };
        const QString first = saved(name);
        // Without an e-mail the expected start is 1|Pasif||532-1234567|30|Moda Cad. 5| and the new
        // account code follows it.
        QVERIFY2(first.startsWith(QStringLiteral("1|Pasif|%1|532-1234567|30|Moda Cad. 5|").arg(mail)), qPrintable(first));
        // The form is empty again for the next customer.
        QVERIFY(page->cxTextEdit2->text().isEmpty());
        QVERIFY(page->cxMemo1->toPlainText().isEmpty());
        QCOMPARE(page->cxImageComboBox1->currentText(), QStringLiteral("Aktif"));
        QCOMPARE(page->cxDateEdit1->date(), QDate::currentDate());
        // A second one gets the next number.
        page->cxTextEdit2->setText(QStringLiteral("Ece"));
        page->cxButton2->click();
        const QString second = saved(QStringLiteral("Ece"));
        QVERIFY2(second.startsWith(QStringLiteral("1|Aktif|")), qPrintable(second));
        // Takes the text after the last bar and drops its first character: X41 would give 41, and
        // the second customer then needs 42. Text that is not a number converts to 0, so two
        // unreadable codes fail the comparison too.
        const qint64 n1 = first.section(u'|', -1).mid(1).toLongLong(), n2 = second.section(u'|', -1).mid(1).toLongLong();
        QCOMPARE(n2, n1 + 1);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output is included below, after the full class
// definition it needs.
ARVELON_DB_TEST_MAIN(TestYeniServis)
#include "tst_yeniservis.moc"
