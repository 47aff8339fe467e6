// Payment notices on screen: the customer card's "Ödeme Bildirimi" page with
// its entry form (add, edit, delete, refusals, a second workstation on the
// same notice), and the list of notices due
// that the menu opens and whose rows open the card on that page.
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/odemebildirimiform.h"
#include "accounts/forms/odemelisteform.h"
#include "accounts/paymentnotices.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using accounts::PaymentNotice;
using accounts::PaymentNotices;
using testsupport::Guard;
using testsupport::MessageRecorder;

// Drives the real forms against a test database, with each test starting from the two customers
// that init writes. The card takes its account from the row on which the shared
// DataModule1->sqlhesap stands, so tests position that query before they open a card. Forms that
// block their opener are filled and closed from a callback given to withModal. Results are then
// read twice, from the widgets and by plain SQL, so a screen that differs from the table is
// noticed.
class TestNoticeForms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    kit::Connection &db() { return fixture.db(); }
    // Read once when the test object is built, so notices and expected dates in a run count from
    // the same day.
    const QDate today = QDate::currentDate();

    // The code also serves as HESAPREFNO, so a test needs only one key per account.
    void addAccount(const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:K, :R, :A)"),
                  {code, code, name});
    }
    // Saves through PaymentNotices rather than by INSERT, so the notice takes its number from the
    // counter like a real one. That number is returned for later lookups.
    QString addNotice(const QString &account, const QDate &due, const char *amount,
                      const QString &state = accounts::NoticeAwaited)
    {
        PaymentNotice n;
        n.accountCode = account;
        // Differs from the names init gives the accounts, so a name copied from the notice can be
        // told from one read from hesapkart.
        n.accountName = QStringLiteral("kayıttaki ad");
        n.dueDate = due;
        // The text here has a dot for decimals, as in "250.5", while the form's amount field is
        // typed as "1.250,50".
        n.amount = kit::Money::fromString(QString::fromLatin1(amount));
        n.note = QStringLiteral("söz verdi");
        n.state = state;
        return PaymentNotices(db()).save(n);
    }
    // Joins the first column of all rows with "|". A single row gives its bare text, so a count
    // compares with "0"; no rows give an empty string, and an unexpected second row breaks the
    // comparison.
    QString column(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        QSqlQuery q = db().exec(sql, values);
        while (q.next()) out << q.value(0).toString();
        return out.join(u'|');
    }
    // The main window's customer list, all of it or narrowed to one name.
    void openCustomers(const QString &like = QStringLiteral("%"))
    {
        kit::SqlQuery *q = DataModule1->sqlhesap;
        // The query is shared and may still be open from an earlier call, so it is closed before
        // its text changes. The parameter is set after the new text that names it and before the
        // open that uses it.
        q->close();
        q->setSql(QStringLiteral("select * from hesapkart where HESAP_ADI like :A ORDER BY HESAP_ADI"));
        q->setParam(QStringLiteral("A"), like);
        q->open();
    }
    // The card of an account as the customer list opens it, shown, on its notices page.
    TCariKart_Frm *cardOn(const QString &account)
    {
        openCustomers();
        // prepareCard is given no account code, so the list has to stand on the right row first.
        // An unknown account gives nullptr, which callers check before using the card.
        if (!DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), account)) return nullptr;
        TCariKart_Frm *card = accounts::prepareCard(accounts::CardOpener::CustomerGrid);
        if (!card) return nullptr;
        card->show();
        card->showPage(TCariKart_Frm::NoticesPage);
        return card;
    }
    // Opens the entry form through `open` and fills it: empty texts are left alone.
    void fillAndSave(const std::function<void()> &open, const QString &amount, const QString &note,
                     const QString &state, const std::function<void(Todemebildirimifrm *)> &check = {})
    {
        const bool shown = testsupport::withModal(open, [&](QWidget *w) {
            auto *f = qobject_cast<Todemebildirimifrm *>(w);
            // QVERIFY in a lambda returns from the lambda only: the test function itself goes on
            // after a failure here.
            QVERIFY(f);
            // Runs before any field is written, so the check sees the values with which the form
            // opened.
            if (check) check(f);
            // Since an empty text means "leave alone", this helper cannot clear a field. An edit
            // that passes only "900" keeps the stored note.
            if (!amount.isEmpty()) f->cxCurrencyEdit1->setText(amount);
            if (!note.isEmpty()) f->cxMemo1->setPlainText(note);
            if (!state.isEmpty()) f->cxComboBox1->setEditText(state);
            f->cxButton1->click();
        });
        // Without this, an opener that shows no form would skip every check in the callback and
        // still pass.
        QVERIFY(shown);
    }

private slots:
    void initTestCase()
    {
        const QString error = fixture.start();
        // When initTestCase fails, Qt Test runs none of the test functions, so a database that did
        // not start is reported once with its reason.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        registerAccountOpeners();
    }
    void cleanupTestCase() { fixture.finish(); }
    // Qt Test calls this before each test function and before each data row, so the rows of one
    // test do not see each other's notices either.
    void init()
    {
        fixture.empty({"odeme_bildirim", "hesapkart", "serviskart", "kullanici_yetki"});
        // The rights query is closed here as well as in the test that opens it, because a failed
        // check returns before that test reaches its own close.
        DataModule1->sqlyetki->close();
        // Fixes the next notice number: the counter goes from 41 to 42, is padded to six digits
        // and gets the prefix, giving BL000042.
        db().exec(QStringLiteral("UPDATE parametreler SET BILDIRIMONTAKI = 'BL', BILDIRIMUZUNLUK = 6, BILDIRIMREFNO = 41"));
        addAccount(QStringLiteral("M1"), QStringLiteral("Ayşe Çınar"));
        addAccount(QStringLiteral("M2"), QStringLiteral("İsmail Ünal"));
    }

    // The note is one line: Enter and Tab both leave it for the state, and
    // neither puts a character into it; nothing is saved by them.
    void noteIsLeftByEnterAndTab_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void noteIsLeftByEnterAndTab()
    {
        QFETCH(int, key);
        Guard<Todemebildirimifrm> f(new Todemebildirimifrm);
        f->startNew(QStringLiteral("M1"), QStringLiteral("Ayşe Çınar"));
        f->show();
        f->activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // focus check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        MessageRecorder messages;
        f->cxMemo1->setFocus();
        QTest::keyClicks(f->cxMemo1, QStringLiteral("Maas gunu"));
        QTest::keyClick(f->cxMemo1, Qt::Key(key));
        QCOMPARE(f->cxMemo1->toPlainText(), QStringLiteral("Maas gunu"));
        QWidget *focus = QApplication::focusWidget();
        // The focus may be on the combo box itself or on an editor inside it; both count as having
        // reached the state.
        QVERIFY(focus == f->cxComboBox1 || f->cxComboBox1->isAncestorOf(focus));
        QVERIFY(f->isVisible());
        QVERIFY(messages.isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim")), QStringLiteral("0"));
    }

    // The page lists the card's account only, in the columns and footer it gives.
    void pageListsTheAccountsNotices()
    {
        addNotice(QStringLiteral("M1"), today, "1000");
        addNotice(QStringLiteral("M1"), today.addDays(-40), "250.5", accounts::NoticePaid);
        // Belongs to the other account. If it leaked into the page there would be three rows and a
        // footer of 1.349,50.
        addNotice(QStringLiteral("M2"), today, "99");
        Guard<TCariKart_Frm> card(cardOn(QStringLiteral("M1")));
        QVERIFY(card.get());
        kit::Grid *g = card->bildirimgrid;
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->visibleColumns(), (QStringList{QStringLiteral("ODEME_TARIHI"), QStringLiteral("ACIKLAMA"),
                                                   QStringLiteral("ODEME_TUTARI"), QStringLiteral("DURUM"),
                                                   QStringLiteral("Column1")}));
        QStringList captions;
        for (const QString &c : g->visibleColumns()) captions << g->caption(c);
        // Only the first four captions are compared; Column1 is checked for its place in the grid
        // but not for its caption.
        QCOMPARE(captions.mid(0, 4), (QStringList{QStringLiteral("Ödeme Tarihi"), QStringLiteral("Açıklama"),
                                                  QStringLiteral("Ödeme Tutarı"), QStringLiteral("Ödeme Durumu")}));
        // 1000 + 250.5, so the paid notice is summed along with the awaited one.
        QCOMPARE(g->summaryText(QStringLiteral("ODEME_TUTARI")), QStringLiteral("1.250,50"));
        QVERIFY(g->isReadOnly());
    }

    // Added, edited (number and SN kept, the name from the card), deleted after Yes.
    void addEditDeleteOnThePage()
    {
        Guard<TCariKart_Frm> card(cardOn(QStringLiteral("M1")));
        QVERIFY(card.get());
        // The click does not return until the form has closed, so the form is filled from within
        // fillAndSave and the grid can be checked straight afterwards.
        fillAndSave([&] { card->yeniBildirimButton->click(); }, QStringLiteral("1.250,50"),
                    QStringLiteral("Maaş gününde"), {}, [&](Todemebildirimifrm *f) {
                        QCOMPARE(f->kayitdurum, QStringLiteral("Y"));
                        QCOMPARE(f->cxDateEdit1->date(), today);
                        QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("Bekleniyor"));
                    });
        QCOMPARE(card->bildirimgrid->rowCount(), 1);
        // CONCAT_WS makes one comparable text of the row. The stored amount has a dot for
        // decimals, so it adds no comma that would shift the sections taken below.
        const QString sql = QStringLiteral("SELECT CONCAT_WS(',', ODEMEREFNO, SN, HESAP_KODU, HESAP_ADI, ODEME_TUTARI, "
                                           "ACIKLAMA, DURUM) FROM odeme_bildirim");
        const QString added = column(sql);
        QCOMPARE(added.section(u',', 0, 0), QStringLiteral("BL000042"));
        // Section 2 onward skips the number and SN. SN is not compared with a fixed value, only
        // with itself after the edit.
        QCOMPARE(added.section(u',', 2), QStringLiteral("M1,Ayşe Çınar,1250.50000,Maaş gününde,Bekleniyor"));

        // Plants a stale name in the row, so the edit passes only if saving writes the card's name
        // again instead of keeping the stored one.
        db().exec(QStringLiteral("UPDATE odeme_bildirim SET HESAP_ADI = 'eski ad'"));
        fillAndSave([&] { card->bildirimgridDblClick(0); }, QStringLiteral("900"), {}, accounts::NoticePaid,
                    [&](Todemebildirimifrm *f) {
                        QCOMPARE(f->kayitdurum, QStringLiteral("E"));
                        QCOMPARE(f->BILDIRIMREFNO, QStringLiteral("BL000042"));
                        QCOMPARE(f->cxCurrencyEdit1->text(), QStringLiteral("1.250,50"));
                        QCOMPARE(f->cxMemo1->toPlainText(), QStringLiteral("Maaş gününde"));
                    });
        // Sections 0 to 1 are the number and SN of the first save, so an edit that inserted a new
        // row or renumbered this one would fail here.
        QCOMPARE(column(sql), added.section(u',', 0, 1)
                                  + QStringLiteral(",M1,Ayşe Çınar,900.00000,Maaş gününde,Ödeme Yapıldı"));
        // The test does not call reloadNotices, so the new state shows that the page refreshed
        // itself after the save.
        QCOMPARE(card->bildirimgrid->displayText(0, QStringLiteral("DURUM")), QStringLiteral("Ödeme Yapıldı"));

        MessageRecorder messages;
        // The answer is queued before the click, because the question is asked and answered while
        // the click is still running.
        messages.answerNext(QMessageBox::No);
        card->bildirimSilButton->click();
        QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(messages.last().text, QStringLiteral("Seçili Ödeme Bildirimi Silinecek Devam Etmek İstiyormusunuz?"));
        QCOMPARE(card->bildirimgrid->rowCount(), 1);
        messages.answerNext(QMessageBox::Yes);
        card->bildirimSilButton->click();
        QCOMPARE(card->bildirimgrid->rowCount(), 0);
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim")), QStringLiteral("0"));
    }

    // An empty page: "Sil" says nothing, a double click opens no form.
    // Without the delete right "Sil" refuses before asking.
    void emptyPageAndTheDeleteRight()
    {
        Guard<TCariKart_Frm> card(cardOn(QStringLiteral("M1")));
        QVERIFY(card.get());
        MessageRecorder messages;
        card->bildirimSilButton->click();
        // -1 stands for a double click that hits no row.
        const QStringList opened = testsupport::windowsOpenedBy([&] { card->bildirimgridDblClick(-1); });
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u',')));
        QVERIFY(messages.isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim")), QStringLiteral("0"));

        addNotice(QStringLiteral("M1"), today, "10");
        // The notice was written past the card, so the page has to be read again before it has a
        // row to delete.
        card->reloadNotices();
        // The right is a text value, and the row must exist before sqlyetki is opened for user 9
        // below.
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (9, 'FALSE')"));
        DataModule1->sqlyetki->setParam(0, 9);
        DataModule1->sqlyetki->open();
        card->bildirimSilButton->click();
        // The recorder was empty up to here, so a count of one means the refusal came alone, with
        // no question before it.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."));
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QCOMPARE(card->bildirimgrid->rowCount(), 1);
        DataModule1->sqlyetki->close();
    }

    // Another workstation saves the notice while it is open here: this
    // window's save is refused, keeps what was typed and writes nothing.
    // "Düzenle" on a list read before another save opens the notice as it is
    // stored now and saves; "Sil" from such a list is refused; one deleted
    // meanwhile opens nothing.
    void secondWorkstationOnOneNotice()
    {
        const QString number = addNotice(QStringLiteral("M1"), today, "100");
        Guard<TCariKart_Frm> card(cardOn(QStringLiteral("M1")));
        QVERIFY(card.get());
        // Acts as the second workstation over its own connection. It reads the notice afresh, so
        // its version is current and its write is accepted; an empty note means delete. The notice
        // must still exist, which is why the deleting call comes last.
        const auto elsewhere = [&](const QString &note) {
            testsupport::Workstation other(QStringLiteral("ikinci"));
            PaymentNotices theirs(other.conn);
            PaymentNotice n = *theirs.stored(number);
            if (note.isEmpty()) return theirs.remove(number, n.version);
            n.note = note;
            theirs.save(n);
        };
        const QString note = QStringLiteral("SELECT ACIKLAMA FROM odeme_bildirim");
        MessageRecorder messages;
        bool kept = false;
        QVERIFY(testsupport::withModal([&] { card->bildirimgridDblClick(0); }, [&](QWidget *w) {
            auto *f = qobject_cast<Todemebildirimifrm *>(w);
            QVERIFY(f);
            elsewhere(QStringLiteral("ikinci istasyon"));
            f->cxMemo1->setPlainText(QStringLiteral("birinci istasyon"));
            f->cxButton1->click();
            // Noted while the form is still open, since the next click closes it and these widgets
            // can no longer be asked.
            kept = f->isVisible() && f->cxMemo1->toPlainText() == u"birinci istasyon";
            // The refused save leaves the form open, so it has to be dismissed here for the double
            // click to return.
            f->cxButton2->click();
        }));
        QVERIFY(kept);
        QCOMPARE(messages.texts(), QStringList{kit::recordChangedText()});
        QCOMPARE(column(note), QStringLiteral("ikinci istasyon"));

        messages.clear();
        // The grid still shows the earlier row. The form must open with this newer note, and the
        // save then succeeds because it starts from the stored version.
        elsewhere(QStringLiteral("üçüncü kayıt"));
        fillAndSave([&] { card->bildirimgridDblClick(0); }, {}, QStringLiteral("birinci istasyon"), {},
                    [](Todemebildirimifrm *f) { QCOMPARE(f->cxMemo1->toPlainText(), QStringLiteral("üçüncü kayıt")); });
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(column(note), QStringLiteral("birinci istasyon"));

        elsewhere(QStringLiteral("dördüncü kayıt"));
        // The question comes before the version check, so Yes is needed to reach the refusal,
        // which is then the last message.
        messages.answerNext(QMessageBox::Yes);
        card->bildirimSilButton->click();
        QCOMPARE(messages.last().text, kit::recordChangedText());
        QCOMPARE(column(note), QStringLiteral("dördüncü kayıt"));

        messages.clear();
        elsewhere({});
        const QStringList opened = testsupport::windowsOpenedBy([&] { card->bildirimgridDblClick(0); });
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u',')));
        QCOMPARE(messages.texts(), QStringList{PaymentNotices::goneText()});
        // The vanished notice also leaves the grid, without a reload from the test.
        QCOMPARE(card->bildirimgrid->rowCount(), 0);
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim")), QStringLiteral("0"));
    }

    // What the entry form refuses keeps it open with what was typed.
    void entryFormRefusals_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");   // the start of it
        QTest::newRow("no date") << false << "100" << "Lütfen Ödeme Tarihini Giriniz.";
        QTest::newRow("not a number") << true << "12 TL" << "Ödeme Tutarı";
        QTest::newRow("too large") << true << "99999999999999999" << "Ödeme Tutarı";
        // The comma is the decimal sign, so "1,005" has three decimals against the two allowed. It
        // is refused rather than rounded.
        QTest::newRow("more decimals than shown")
            << true << "1,005" << "Ödeme Tutarı alanına yazılan \"1,005\" çok fazla ondalık basamaklı: en çok 2 ondalık basamak olabilir.";
    }
    void entryFormRefusals()
    {
        QFETCH(bool, dated);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        Guard<Todemebildirimifrm> f(new Todemebildirimifrm);
        f->startNew(QStringLiteral("M1"), QStringLiteral("Ayşe Çınar"));
        // A new notice starts with a date already filled in, so the missing date has to be
        // produced by clearing it.
        if (!dated) f->cxDateEdit1->clearDate();
        f->cxCurrencyEdit1->setText(amount);
        // Shown without a modal loop, so the click returns after the refusal and the form can be
        // examined directly.
        f->show();
        MessageRecorder messages;
        f->cxButton1->click();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
        QVERIFY(f->isVisible());
        QCOMPARE(f->cxCurrencyEdit1->text(), amount);
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim")), QStringLiteral("0"));
        // A refused save must not use up a number: the counter still stands at the 41 set by init.
        QCOMPARE(column(QStringLiteral("SELECT BILDIRIMREFNO FROM parametreler")), QStringLiteral("41"));
    }

    // From the menu the list is shown also when nothing is due, on top of the
    // main window, without waiting; yesterday's notice is not in it, today's
    // paid one is.
    void menuOpensTheDueList()
    {
        addNotice(QStringLiteral("M1"), today.addDays(-1), "10");
        QVERIFY(kit::runOpener(QStringLiteral("Ödeme Bildirim Listesi")));
        // QPointer becomes null when the form is deleted, which lets the test observe the end of
        // the list without touching a dead object.
        QPointer<Todemelistefrm> list = odemelistefrm;
        QVERIFY(list && list->isVisible());
        QVERIFY(list->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!list->isModal());
        QCOMPARE(list->cxGrid1->rowCount(), 0);
        list->cxButton1->click();
        // The deletion may come only after the close has returned, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(!list);

        const QString paid = addNotice(QStringLiteral("M2"), today, "20", accounts::NoticePaid);
        QVERIFY(kit::runOpener(QStringLiteral("Ödeme Bildirim Listesi")));
        // The first list is gone, so the pointer is taken again from the global that the opener
        // has set to the new form.
        list = odemelistefrm;
        QCOMPARE(list->cxGrid1->rowCount(), 1);
        QCOMPARE(DataModule1->sqlodemeler->fieldByName(QStringLiteral("ODEMEREFNO")).asString(), paid);
        QVERIFY(!list->cxGrid1->isColumnVisible(QStringLiteral("DURUM")));
        QCOMPARE(list->cxGrid1->summaryText(QStringLiteral("ODEME_TUTARI")), QStringLiteral("20,00"));
        list->close();
        QTRY_VERIFY(!list);
    }

    // A due notice of an account outside the main window's customer rows
    // opens nothing; one inside opens the card on its notices page, and once
    // the card closes the list is gone and the full customer list stands on
    // that account.
    void dueRowOpensTheCardOnItsNotices()
    {
        addNotice(QStringLiteral("M2"), today.addDays(2), "75");
        QVERIFY(kit::runOpener(QStringLiteral("Ödeme Bildirim Listesi")));
        QPointer<Todemelistefrm> list = odemelistefrm;
        QVERIFY(list);

        // Narrowed after the list was opened: M2 is "İsmail Ünal", so the due row stays in the
        // list while its account is missing from the customer rows.
        openCustomers(QStringLiteral("Ayşe%"));
        MessageRecorder messages;
        list->cxGrid1DblClick(0);
        QVERIFY(list && list->isVisible());
        QVERIFY(messages.isEmpty());

        openCustomers();
        // Puts the customer list on M1, the first by name, so that ending on M2 can only come from
        // the double click.
        DataModule1->sqlhesap->first();
        // No real page index or row count is -1, so these values also show whether the callback
        // got as far as reading the card.
        int page = -1, notices = -1;
        const bool shown = testsupport::withModal([&] { list->cxGrid1DblClick(0); }, [&](QWidget *w) {
            auto *card = qobject_cast<TCariKart_Frm *>(w);
            QVERIFY(card);
            page = card->cxPageControl1->currentIndex();
            notices = card->bildirimgrid->rowCount();
            // The list is hidden while the card is open but not yet deleted; it goes only after
            // the card has closed.
            QVERIFY(list && !list->isVisible());
            // The double click returns only once the card is closed, so the callback has to close
            // it.
            card->close();
        });
        QVERIFY(shown);
        QCOMPARE(page, int(TCariKart_Frm::NoticesPage));
        QCOMPARE(notices, 1);
        QTRY_VERIFY(!list);
        QCOMPARE(DataModule1->sqlhesap->recordCount(), 2);
        QCOMPARE(DataModule1->sqlhesap->fieldByName(QStringLiteral("HESAP_KODU")).asString(), QStringLiteral("M2"));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included below; without
// it the meta-object code would be missing at link time.
ARVELON_DB_TEST_MAIN(TestNoticeForms)
#include "tst_noticeforms.moc"
