// The collection forms driven as the user drives them from the customer card
// and the main menu: collections with their receipt (one that fails after the
// posting posts once and closes), a reopened posting that keeps its stored
// ticks, "Sil" and the pop-up cancel under the delete right, notes, both
// transfer forms with their pickers, the transfer list, and the statement's
// date range, print and mail.
#include "accounts/cardbuffers.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/forms/cardpicker.h"
#include "cashbank/postings.h"
#include "collections/forms/bankavirmanform.h"
#include "collections/forms/carihesapsorguform.h"
#include "collections/forms/carivirmanform.h"
#include "collections/forms/collectionopeners.h"
#include "collections/forms/collectionwidgets.h"
#include "collections/forms/devirbakiyeform.h"
#include "collections/forms/moneyform.h"
#include "collections/forms/virmanlisteform.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "collections/notes.h"
#include "collections/statement.h"
#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "data/sayioku.h"
#include "data/session.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/previewwindow.h"
#include "support/cardfixture.h"
#include "support/smtpsink.h"
#include "support/testdb.h"
#include "support/versionconflict.h"
#include "support/uitest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using collections::MoneyForm;
using kit::Money;
using testsupport::MessageRecorder;
using testsupport::withModal;

namespace {

// Takes the amount as plain text with a dot before the decimals, as in M("1250.50"), whatever the
// forms display. The text is read as Latin-1, so it must stay plain digits, sign and dot.
Money M(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

// The texts of the preview the action opens (empty when none opened).
QStringList previewOf(const std::function<void()> &action)
{
    QStringList texts;
    // The handler runs while the preview is open on top of whatever the action started. A QVERIFY
    // that fails in it leaves the handler alone, not the calling test, so the caller still goes on
    // with the texts gathered so far.
    const bool shown = withModal(action, [&](QWidget *w) {
        auto *p = qobject_cast<kit::report::PreviewWindow *>(w);
        QVERIFY(p);
        for (const auto &page : p->report().pages) texts += page.texts();
        // The preview is modal, so the action can return only after it is closed here.
        p->reject();
    });
    return shown ? texts : QStringList();
}

} // namespace

// One card window and one database serve all tests. init() empties and reseeds the tables before
// each test and each data row, then loads account A1 into the card. A test triggers an action of
// the card or a menu opener through withModal, works the form in the handler while it is open, and
// afterwards checks the tables, the card's list and its buffer. Answers to message boxes have to
// be queued before the step that raises them.
class TestCollectionForms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    // Created once the database is up and deleted before the fixture is finished. It is shared by
    // the tests, so showAccount() has to reload it whenever rows were written behind its back.
    TCariKart_Frm *card = nullptr;

    kit::Connection &db() { return fixture.db(); }
    // Table and condition are pasted into the SQL as text, so pass fixed strings here; the default
    // condition counts the whole table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    // Gives one single value as text. Several tests select a column without a WHERE and so depend
    // on the table holding exactly one row at that point.
    QString value(const QString &sql) { return db().scalar(sql).toString(); }
    // Reads the balance from the card's buffer, not from the table, so a test using it also proves
    // that the card was refreshed after the save.
    Money bufferBalance() { return DataModule2->hafizahesap->fieldByName(QStringLiteral("BAKIYE")).asMoney(); }

    // A posting on A1 dated 3 March, of kind 0..3 (F5..F8), with box K1 and
    // bank B1 named as the card lists show them.
    static collections::MoneyPosting posting(int kind, const Money &cash, const Money &bank)
    {
        collections::MoneyPosting p;
        // The cast is unchecked, so kind has to be 0..3. Cash and bank amounts are both filled in
        // whatever the kind is; the kind decides at the save which of them count.
        p.kind = collections::PayKind(kind);
        p.date = QDate(2026, 3, 3);
        p.accountCode = QStringLiteral("A1");
        p.accountName = QStringLiteral("Ayşe Yılmaz");
        p.box = QStringLiteral("K1");
        p.boxName = QStringLiteral("Merkez Kasa");
        p.cash = cash;
        p.bank = QStringLiteral("B1");
        p.bankName = QStringLiteral("Ziraat");
        p.bankAmount = bank;
        return p;
    }

    // The card on account A1 with its movements listed, as its openers leave it.
    void showAccount(const QString &code = QStringLiteral("A1"))
    {
        // The row is read through a query of its own and copied into the shared buffer, from which
        // the card takes name and balance. Call this again after saving straight to the database,
        // because neither the buffer nor the movement list follows such a save.
        kit::SqlQuery row(&db());
        mainsearch::run(row, {QStringLiteral("Select * from hesapkart where HESAP_KODU=:K"), {code}});
        accounts::fillCustomerBuffer(*DataModule2->hafizahesap, accounts::currentRow(row), true);
        card->HESAPREFNO = code;
        card->HOST = QStringLiteral("KASA-PC");
        card->IP = QStringLiteral("10.0.0.7");
        // Two empty dates set no limits, so all movements of the account are listed.
        mainsearch::run(*DataModule1->sqlhesaphareket, collections::statementMovements(code, {}, {}));
    }
    int rowOf(const QString &family)
    {
        // Searches the card's own list by moving its cursor. On a hit the cursor stays on the
        // first matching row; with no hit the result is -1 and the cursor is left on the last row.
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        for (int r = 0; r < moves->recordCount(); ++r) {
            moves->setRow(r);
            if (moves->fieldByName(QStringLiteral("ISLEMTURU")).asString() == family) return r;
        }
        return -1;
    }
    void setSetting(const char *column, const QVariant &v)
    {
        // The column name goes into the statement as text because a name cannot be bound; the
        // value is bound.
        db().exec(QStringLiteral("UPDATE parametreler SET %1 = :V WHERE SN = 1").arg(QLatin1String(column)), {v});
        // The settings are held in an open dataset, so without reopening it the forms would still
        // work with the old value.
        TDataModule1::reopen(DataModule1->parametreler);
    }
    void grantDelete(bool allowed)
    {
        // Clearing the table first leaves one rights row, so two calls in a row cannot leave
        // contradicting rights.
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki"));
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (7, :S)"),
                  {allowed ? QStringLiteral("True") : QStringLiteral("FALSE")});
        // The rights dataset keeps what it read when it was opened. It is closed, given the same
        // user code 7 as the row above, and opened again so that the next check sees the new
        // right.
        DataModule1->sqlyetki->close();
        DataModule1->sqlyetki->setParam(QStringLiteral("OLD_KULLANICI_KODU"), 7);
        DataModule1->sqlyetki->open();
    }
    // A sales invoice F7 of 300 paid at once in cash, as the invoice editor leaves it.
    void seedInvoicePaid()
    {
        // The four rows belong together through the number F7: the closed invoice, the 300 that
        // came into box K1, and on the account a debit of 300 with a credit of 300 against it. The
        // account therefore stands at 0 until the collection is cancelled.
        db().runScript(QStringLiteral(
            "INSERT INTO fatura_ust (FATURANO, REFNO, TURU, HESAP_KODU, ODEME, KASA_NO, NAKIT) VALUES "
            "('F7', 'F7', 'Satış Faturası', 'A1', 'Kapalı Fatura', 'K1', 300);"
            "INSERT INTO kasahareket (KASAKODU, ISLEM, ISLEMTURU, ISLEMADI, KASAREFNO, KASABORC, HESAP_KODU) VALUES "
            "('K1', 'Nakit', 'Tahsilat', 'Satış Faturası', 'F7', 300, 'A1');"
            "INSERT INTO hesaphareket (TARIH, HESAP_KODU, HESAPREFNO, ISLEMTURU, ISLEM, YER, ISLEMNO, BORC, ALACAK, BAKIYE, "
            "DURUM, KASA_NO, KASAREFNO, NAKIT, KASA_ONAY) VALUES "
            "(CURDATE(), 'A1', 'A1', 'Satış Faturası', 'Kapalı Fatura', 'Satış Faturası', 'F7', 300, 0, 300, 'B', '', '', 0, ''), "
            "(CURDATE(), 'A1', 'A1', 'Tahsilat', 'Nakit', 'Satış Faturası', 'F7', 0, 300, -300, 'A', 'K1', '0', 300, 'X');"));
        // The rows were inserted without the posting code, so the totals stored on the account and
        // box cards have to be worked out here. No bank takes part, hence the empty last argument.
        collections::recomputeCardTotals(db(), QStringLiteral("A1"), QStringLiteral("K1"), QString());
    }
    // Fills a collection or payment form and presses "Kaydet [F2]".
    static void fillAndSave(MoneyForm *f, QPushButton *kind, const char *cash, const char *bank)
    {
        // The kind comes first because it decides which of the two panels are open for input.
        kind->click();
        // isVisibleTo asks whether the panel would show within its form, so the answer does not
        // depend on the form itself being on screen. An amount for a closed panel is simply not
        // entered: with cash chosen, the 120 passed for the bank goes nowhere.
        if (f->kasapanel->isVisibleTo(f)) {
            f->cxLookupComboBox3->setCode(QStringLiteral("K1"));
            f->cxCurrencyEdit2->setValue(M(cash));
        }
        if (f->bankapanel->isVisibleTo(f)) {
            f->cxLookupComboBox2->setCode(QStringLiteral("B1"));
            f->cxCurrencyEdit3->setValue(M(bank));
        }
        f->cxMemo1->setPlainText(QStringLiteral("Mart taksiti"));
        // The save runs through to the receipt question inside this click, so the caller must have
        // queued its answer already.
        f->RzBitBtn2->click();
    }

private slots:
    void initTestCase()
    {
        // Test mode sends the standard paths to separate test folders, which keeps files written
        // through them out of the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        // start() reports trouble as text, so an empty result means the database is up. A failure
        // here makes Qt Test skip all the test functions.
        QVERIFY2(fixture.start().isEmpty(), "database");
        registerCollectionOpeners();
        // This company name is what the receipt test looks for on the print; the dataset is
        // reopened because it may already hold the old row.
        db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI='Güneş Oto Servis' WHERE SN=1"));
        TDataModule1::reopen(DataModule1->sirket);
        card = new TCariKart_Frm;
        card->haneduzenle();   // the money pattern its forms take, as when it is shown
    }
    void cleanupTestCase()
    {
        // The card goes first, while the database and data modules it works with are still there.
        delete card;
        fixture.finish();
    }
    void init()
    {
        // Qt Test calls this before each data row too, so rows of one test cannot see each other's
        // postings.
        fixture.empty({"hesapkart", "hesaphareket", "kasa", "kasahareket", "banka", "bankahareket", "virman",
                       "fatura_ust", "kullanici_yetki"});
        // Zeroed counters make the first number of each series predictable, such as THS000001,
        // HRC000001 or VRM000001. The receipt path is put back because one test points it at a
        // file that does not exist, and two decimals is the limit the typed amounts are checked
        // against.
        db().exec(QStringLiteral("UPDATE parametreler SET TAHSILATREFNO = 0, TEDIYEREFNO = 0, HARICIREFNO = 0, "
                                 "VIRMAN_REFNO = 0, TAHSILAT_YOL = 'Rapor', RAPORYOL = 'Rapor', HANE = 2 WHERE SN = 1"));
        TDataModule1::reopen(DataModule1->parametreler);
        // Closes the rights left by an earlier test; a test about cancelling loads its own through
        // grantDelete().
        DataModule1->sqlyetki->close();
        // Only A1 has a mail address, which the statement test sends to. K2 and B2 are there to be
        // deleted or to be the target of a transfer without disturbing K1 and B1.
        db().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, MAIL) VALUES "
            "('A1', 'A1', 'Ayşe Yılmaz', 'Aktif', 'ayse@example.com'), ('A2', 'A2', 'Bora Oto', 'Aktif', '');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa'), ('K2', 'K2', 'Şube');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat'), ('B2', 'B2', 'Vakıf');"));
        showAccount();
    }

    // ------------------------------------------------------------ collections and payments

    void collectionFromTheCard_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<int>("kind");        // 0..3: F5..F8
        // A collection credits the account and so lowers its balance below zero; a payment raises
        // it.
        QTest::addColumn<QString>("balance");  // the header's balance afterwards
        QTest::addColumn<int>("cashRows");
        QTest::addColumn<int>("bankRows");
        QTest::newRow("cash") << true << 0 << "-300" << 1 << 0;
        QTest::newRow("card") << true << 1 << "-120" << 0 << 1;
        // Both panels are filled, so 300 in cash and 120 by card give -420, with one box row and
        // one bank row.
        QTest::newRow("mixed") << true << 2 << "-420" << 1 << 1;
        // Only the bank panel is open for this kind, so the 300 is not entered and the account is
        // debited 120.
        QTest::newRow("outgoing transfer payment") << false << 3 << "120" << 0 << 1;
    }
    void collectionFromTheCard()
    {
        QFETCH(bool, collection);
        QFETCH(int, kind);
        QFETCH(QString, balance);
        QFETCH(int, cashRows);
        QFETCH(int, bankRows);
        MessageRecorder messages;
        // The question comes up inside the save, while the form's handler is still running, so the
        // answer has to wait in the queue beforehand.
        messages.answerNext(QMessageBox::No);   // no receipt
        // withModal returns once the form has closed. The handler does not close it, so getting
        // past this line also shows that a successful save closes the form.
        QVERIFY(withModal([&] { (collection ? card->ahsilatYap1 : card->demeYap1)->trigger(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<MoneyForm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->windowTitle(), collection ? QStringLiteral("TAHSİLAT") : QStringLiteral("TEDİYE"));
                              QCOMPARE(f->cxButtonEdit1->text(), QStringLiteral("A1"));
                              QVERIFY(f->cxButtonEdit1->lineEdit()->isReadOnly());
                              QCOMPARE(f->cxTextEdit2->text(), QStringLiteral("Ayşe Yılmaz"));
                              QCOMPARE(f->cxDateEdit1->date(), QDate::currentDate());
                              QVERIFY(!f->RzBitBtn3->isVisible() && !f->RzBitBtn4->isVisible());
                              // The order is the meaning of the kind column: index 0 is the cash
                              // button and index 3 the transfer button.
                              QPushButton *kinds[] = {f->RzBitBtn5, f->RzBitBtn6, f->RzBitBtn7, f->RzBitBtn8};
                              // The same two amounts go in for each kind; which of them are posted
                              // depends on the panels the kind opens.
                              fillAndSave(f, kinds[kind], "300", "120");
                          }));
        // The receipt question being the last message also proves that no error followed it.
        QCOMPARE(messages.last().text, collection ? QStringLiteral("Tahsilat Makbuzu Yazdırmak İstiyormusunuz?")
                                                  : QStringLiteral("Tediye Makbuzu Yazdırmak İstiyormusunuz?"));
        QCOMPARE(count(QStringLiteral("kasahareket")), cashRows);
        QCOMPARE(count(QStringLiteral("bankahareket")), bankRows);
        // The card's list and header follow without any action of the card.
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 1);
        // Even the mixed kind gives a single account row: 300 + 120 is credited there as 420,
        // while the box and the bank get a row each.
        QCOMPARE(bufferBalance(), Money::fromString(balance));
    }

    // The checks run in a fixed order, box before amount, and differ in title and icon: a missing
    // box is critical under "Uyarı", a missing amount is information under "UYARI". A refused save
    // neither closes the form nor uses up a receipt number.
    void formChecksUnderTheirTitles()
    {
        MessageRecorder messages;
        QVERIFY(withModal([&] { card->ahsilatYap1->trigger(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<MoneyForm *>(w);
                              f->RzBitBtn5->click();
                              // No box was chosen yet, so the save stops at the box check and
                              // never gets to the amount.
                              f->RzBitBtn2->click();   // no box
                              QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));
                              QCOMPARE(messages.last().icon, QMessageBox::Critical);
                              f->cxLookupComboBox3->setCode(QStringLiteral("k1"));   // any letter case
                              // The name appearing proves that "k1" was taken as card K1 and not
                              // left as free text.
                              QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("Merkez Kasa"));
                              // A negative amount gets the same answer as a missing one.
                              f->cxCurrencyEdit2->setValue(M("-5"));
                              f->RzBitBtn2->click();
                              QCOMPARE(messages.last().text, QStringLiteral("Lütfen Tahsilat Tutarını Giriniz."));
                              QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
                              QCOMPARE(messages.last().icon, QMessageBox::Information);
                              QVERIFY(f->isVisible());
                              // Refused saves leave the form open, so the handler has to close it
                              // or the modal call would not return.
                              f->close();
                          }));
        QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
        // The counter still at 0 shows that a number is drawn only after the checks have passed.
        QCOMPARE(value(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")), QStringLiteral("0"));
    }

    // A number the box or bank list does not hold is no choice; a card the
    // list holds that another workstation deleted since is refused as gone,
    // naming it. Nothing is stored either way and the form stays.
    void goneCardIsNoEmptyChoice_data()
    {
        QTest::addColumn<int>("kind");   // 0: cash (F5), 1: card (F6)
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        // K9 was never seeded, so the chooser ends up with no selection and the user sees the
        // ordinary request to choose a box.
        QTest::newRow("box the list lacks") << 0 << "K9" << false << "Lütfen Kasa Seçimi Yapınız";
        // K2 is in the list when the form opens and is deleted after it was chosen, so the list
        // still offers it and the save has to find out from the table.
        QTest::newRow("box deleted since") << 0 << "K2" << true << "Kasa kartı bulunamadı: K2\rBaşka bir kullanıcı silmiş olabilir.";
        QTest::newRow("bank the list lacks") << 1 << "B9" << false << "Lütfen Banka Seçimi Yapınız";
        QTest::newRow("bank deleted since") << 1 << "B2" << true << "Banka kartı bulunamadı: B2\rBaşka bir kullanıcı silmiş olabilir.";
    }
    void goneCardIsNoEmptyChoice()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        MessageRecorder messages;
        QVERIFY(withModal([&] { card->ahsilatYap1->trigger(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<MoneyForm *>(w);
                              QVERIFY(f);
                              (kind == 0 ? f->RzBitBtn5 : f->RzBitBtn6)->click();
                              collections::CardCombo *chooser = kind == 0 ? f->cxLookupComboBox3 : f->cxLookupComboBox2;
                              chooser->setCode(code);
                              (kind == 0 ? f->cxCurrencyEdit2 : f->cxCurrencyEdit3)->setValue(M("40"));
                              // The card's name on the form proves the choice was accepted.
                              // Deleting before the choice, or before the form had loaded its
                              // list, would test the other case instead.
                              if (deleted) {
                                  QVERIFY(!(kind == 0 ? f->cxTextEdit1 : f->cxTextEdit6)->text().isEmpty());
                                  db().exec(kind == 0 ? QStringLiteral("DELETE FROM kasa WHERE KASA_NO = :C")
                                                      : QStringLiteral("DELETE FROM banka WHERE BANKA_NO = :C"),
                                            {code});
                              }
                              f->RzBitBtn2->click();
                              QCOMPARE(messages.last().text, message);
                              QVERIFY(f->isVisible());
                              f->close();
                          }));
        QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        QCOMPARE(count(QStringLiteral("kasahareket")) + count(QStringLiteral("bankahareket")), 0);
    }

    // What is typed into an amount and saved with the key at once is what is
    // stored, as after a click on "Kaydet": a new note, the note reopened and
    // typed over, a collection. More decimals than the amount shows are
    // refused naming the field; the form stays and nothing is stored.
    void typedAndSavedWithTheKey()
    {
        MessageRecorder messages;
        // Types and saves without ever leaving the field. No focus change tells the editor that
        // input has ended, so the save itself has to take over the typed text.
        const auto typeAndSave = [](QWidget *form, QLineEdit *amount, const QString &typed) {
            // Key input and focus need an active window, which a form opened by a test does not
            // become by itself on all platforms.
            QApplication::setActiveWindow(form);
            amount->setFocus();
            // Selecting everything makes the typed text replace the shown amount; otherwise
            // "200,5" would be inserted into "55,00".
            amount->selectAll();
            QTest::keyClicks(amount, typed);
            QTest::keyClick(amount, Qt::Key_F2);
        };
        const auto noteAmount = [](QWidget *w) { return qobject_cast<Tdevirbakiyefrm *>(w)->cxCurrencyEdit1; };
        QVERIFY(withModal([&] { card->skontoEkle1->trigger(); },
                          [&](QWidget *w) { typeAndSave(w, noteAmount(w), QStringLiteral("55")); }));
        // Adding 0e0 turns the stored decimal into a floating point number, so trailing zeros drop
        // out and 55.00 reads "55", whatever scale the column has.
        QCOMPARE(value(QStringLiteral("SELECT ALACAK + 0e0 FROM hesaphareket")), QStringLiteral("55"));
        // The first argument is the list row and the second the button in it: 0 opens the row for
        // editing, 1 cancels it.
        QVERIFY(withModal([&] { card->hesaphareketgridColumn2PropertiesButtonClick(0, 0); },
                          [&](QWidget *w) {
                              QCOMPARE(noteAmount(w)->text(), QStringLiteral("55,00"));
                              // The form reads a decimal comma, while the database gives the same
                              // amount back with a dot, as 200.5.
                              typeAndSave(w, noteAmount(w), QStringLiteral("200,5"));
                          }));
        QCOMPARE(value(QStringLiteral("SELECT ALACAK + 0e0 FROM hesaphareket")), QStringLiteral("200.5"));

        // A cash collection into K1 with `typed`, then `after` while the form is still there.
        const auto collect = [&](const QString &typed, const std::function<void(MoneyForm *)> &after) {
            QVERIFY(withModal([&] { card->ahsilatYap1->trigger(); },
                              [&](QWidget *w) {
                                  auto *f = qobject_cast<MoneyForm *>(w);
                                  f->RzBitBtn5->click();
                                  f->cxLookupComboBox3->setCode(QStringLiteral("K1"));
                                  typeAndSave(w, f->cxCurrencyEdit2, typed);
                                  // Runs only for a save that is refused. After a successful one
                                  // the form is on its way out, so such a call passes nullptr.
                                  if (after) after(f);
                              }));
        };
        // One answer is enough for both collections, because the second is refused before the
        // receipt question.
        messages.answerNext(QMessageBox::No);   // no receipt
        collect(QStringLiteral("50"), nullptr);
        QCOMPARE(value(QStringLiteral("SELECT KASABORC + 0e0 FROM kasahareket")), QStringLiteral("50"));
        // The checks' requests begin with "Lütfen", so an empty list means the typed 50 was not
        // taken for a missing amount.
        QCOMPARE(messages.texts().filter(QStringLiteral("Lütfen")), QStringList());

        // Taken as a number to compare with, since the note saved above also has a row in this
        // table.
        const int rows = count(QStringLiteral("hesaphareket"));
        // Three decimals against the limit of two. Rounding would have made it 0,00 and given the
        // misleading message about a missing amount.
        collect(QStringLiteral("0,001"), [&](MoneyForm *f) {
            QCOMPARE(messages.last().text, QStringLiteral("Tutar alanına yazılan \"0,001\" çok fazla ondalık basamaklı: "
                                                          "en çok 2 ondalık basamak olabilir."));
            QVERIFY(f->isVisible());
            // The refused text leaves the amount at zero, so no rounded part of it can be posted
            // later.
            QCOMPARE(f->cxCurrencyEdit2->value(), Money());
            f->close();
        });
        QCOMPARE(count(QStringLiteral("hesaphareket")), rows);
        QCOMPARE(count(QStringLiteral("kasahareket")), 1);
    }

    // Yes to the receipt question opens the preview from inside the save, so two modal windows are
    // stacked: previewOf reads and closes the inner one, then the form closes itself.
    void receiptPrintsTheValuesAsTyped()
    {
        MessageRecorder messages;
        messages.answerNext(QMessageBox::Yes);
        QStringList texts;
        QVERIFY(withModal([&] { card->ahsilatYap1->trigger(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<MoneyForm *>(w);
                              f->RzBitBtn5->click();
                              f->cxLookupComboBox3->setCode(QStringLiteral("K1"));
                              f->cxCurrencyEdit2->setValue(M("1250.50"));
                              // The apostrophe would break a statement or report expression put
                              // together from raw text, and the line break has to survive on the
                              // print; both are looked for below.
                              f->cxMemo1->setPlainText(QStringLiteral("Ali'nin\nborcu"));
                              texts = previewOf([f] { f->RzBitBtn2->click(); });
                          }));
        const QString all = texts.join(u'\n');
        // These are looked for anywhere in the joined page, so a text may be part of a longer one.
        // The checks on the list further down need a print item that matches in full.
        for (const char *t : {"TAHSİLAT MAKBUZU", "Güneş Oto Servis", "A1", "Ayşe Yılmaz", "THS", "Ali'nin\nborcu",
                              "1.250,50 TL", "#1.250,50 TL#", "ALACAK olarak kaydedilmiştir."})
            QVERIFY2(all.contains(QString::fromUtf8(t)), t);
        // The amount column holds the amount and "Para Birimi" its currency: "TL" once on the row.
        QVERIFY2(texts.contains(QStringLiteral("1.250,50")), qPrintable(all));
        QVERIFY2(!texts.contains(QStringLiteral("1.250,50 TL")), qPrintable(all));
        QCOMPARE(texts.count(QStringLiteral("TL")), 1);
        // The total in words, upper case, between "#" signs.
        const QString words = sayioku::TutarYazi(sayioku::Upper, M("1250.50"));
        // The words come from the same function the receipt uses, so this first makes sure that
        // they hold both the lira and the kuruş part, each set off by two spaces.
        QVERIFY(words.contains(QStringLiteral("  TL")) && words.contains(QStringLiteral("  KR")));
        QVERIFY2(texts.contains(u'#' + words + u'#'), qPrintable(all));
        QCOMPARE(count(QStringLiteral("hesaphareket")), 1);
    }

    // The posting is finished before the receipt is loaded. A receipt that cannot be printed must
    // therefore not leave the form open, or a second press of the save button would post the same
    // money again.
    void failingReceiptPostsOnceAndCloses()
    {
        // Points the receipt at a report that does not exist, so printing fails after Yes was
        // answered.
        setSetting("TAHSILAT_YOL", QStringLiteral("Rapor\\yok.fr3"));
        MessageRecorder messages;
        messages.answerNext(QMessageBox::Yes);
        // The handler does not close the form, so this returning at all shows that the form closed
        // in spite of the failed print.
        QVERIFY(withModal([&] { card->ahsilatYap1->trigger(); },
                          [&](QWidget *w) { fillAndSave(qobject_cast<MoneyForm *>(w), qobject_cast<MoneyForm *>(w)->RzBitBtn5, "300", "0"); }));
        QVERIFY2(messages.last().text.contains(QStringLiteral("yok.fr3")), qPrintable(messages.last().text));
        QCOMPARE(count(QStringLiteral("hesaphareket")), 1);
        QCOMPARE(count(QStringLiteral("kasahareket")), 1);
        // One number drawn for one posting: the failure neither gave it back nor drew another.
        QCOMPARE(value(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")), QStringLiteral("1"));
    }

    // Reopened by a double click, a posting shows what was stored, ticks
    // included, and saved unchanged it stays the same rows.
    void reopenedPostingKeepsItsTicks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("toBox");
        // The object name of the kind button that has to be marked when the form opens.
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("cash kept out of the box") << 0 << false << "RzBitBtn5";
        QTest::newRow("incoming transfer") << 3 << true << "RzBitBtn8";
    }
    void reopenedPostingKeepsItsTicks()
    {
        QFETCH(int, kind);
        QFETCH(bool, toBox);
        QFETCH(QString, highlighted);
        collections::MoneyPosting p = posting(kind, M("300"), M("300"));
        // Set against what the kind might suggest, so the test fails if reopening fills in a
        // default in place of the stored tick.
        p.toBox = toBox;
        // Saved without the form, so what the form shows later can only come from the stored rows.
        collections::saveMoneyPosting(db(), p);
        showAccount();
        // KASA_ONAY and BANKA_ONAY hold the ticks. Together with number, kind and credit they make
        // the picture that an unchanged save must reproduce; the box and bank rows are compared by
        // their count, which would show a doubled or a lost row.
        const QStringList before = {value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', ISLEMNO, ISLEM, KASA_ONAY, BANKA_ONAY, ALACAK)) FROM hesaphareket")),
                                    QString::number(count(QStringLiteral("kasahareket"))), QString::number(count(QStringLiteral("bankahareket")))};
        MessageRecorder messages;
        // Saving a reopened posting asks about the receipt as well.
        messages.answerNext(QMessageBox::No);
        QVERIFY(withModal([&] { card->hesaphareketgridDblClick(0); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<MoneyForm *>(w);
                              QCOMPARE(f->state(), QStringLiteral("Eski"));
                              QCOMPARE(f->number(), QStringLiteral("THS000001"));
                              // The tick belongs to the cash kind, so it is expected off in both
                              // rows: in the first because it was stored off, in the second
                              // because a transfer does not use it.
                              QCOMPARE(f->cxCheckBox1->isChecked(), kind == 0 && toBox);
                              QCOMPARE(f->cxDateEdit1->date(), QDate(2026, 3, 3));
                              QCOMPARE(f->cxCurrencyEdit1->value(), M("300"));
                              // The chosen kind can be told only by the maroon in its button's
                              // style sheet.
                              QVERIFY(f->findChild<QPushButton *>(highlighted)->styleSheet().contains(u"maroon"));
                              f->RzBitBtn2->click();
                          }));
        const QStringList after = {value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', ISLEMNO, ISLEM, KASA_ONAY, BANKA_ONAY, ALACAK)) FROM hesaphareket")),
                                   QString::number(count(QStringLiteral("kasahareket"))), QString::number(count(QStringLiteral("bankahareket")))};
        QCOMPARE(after, before);
    }

    // The note survives any number of edits: the editor shows it without the
    // box and bank names the save puts after it, and the stored note of the
    // account row stays what the first save wrote.
    void editsKeepTheNote_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");   // the account row's note after every save
        // The save builds note, box name and bank name with " - " between them, and a part the
        // kind does not use stays empty. That is why this text ends in a separator and the next
        // one has two separators in a row.
        QTest::newRow("cash collection") << true << 0 << "Nakit tahsilat - Merkez Kasa - ";
        QTest::newRow("card collection") << true << 1 << "Nakit tahsilat -  - Ziraat";
        QTest::newRow("mixed collection") << true << 2 << "Nakit tahsilat - Merkez Kasa - Ziraat";
        // A transfer adds no names, so taking the suffix off must also cope with a note that has
        // none.
        QTest::newRow("transfer payment") << false << 3 << "Nakit tahsilat";
    }
    void editsKeepTheNote()
    {
        QFETCH(bool, collection);
        QFETCH(int, kind);
        QFETCH(QString, stored);
        collections::MoneyPosting p = posting(kind, M("100"), M("50"));
        p.direction = collection ? collections::Direction::Collection : collections::Direction::Payment;
        p.note = QStringLiteral("Nakit tahsilat");
        collections::saveMoneyPosting(db(), p);
        showAccount();
        const QString note = QStringLiteral("SELECT ACIKLAMA FROM hesaphareket");
        // Checked before the first edit, so that a difference found later must come from the
        // edits.
        QCOMPARE(value(note), stored);
        // One pass could hide a slow drift. If the names were not taken off for editing, each save
        // would add them again and the note would grow by " - Merkez Kasa - " every time.
        for (int edit = 0; edit < 3; ++edit) {
            MessageRecorder messages;
            messages.answerNext(QMessageBox::No);   // no receipt
            QVERIFY(withModal([&] { card->hesaphareketgridDblClick(0); },
                              [&](QWidget *w) {
                                  auto *f = qobject_cast<MoneyForm *>(w);
                                  QVERIFY(f);
                                  QCOMPARE(f->cxMemo1->toPlainText(), QStringLiteral("Nakit tahsilat"));
                                  f->RzBitBtn2->click();
                              }));
            QCOMPARE(count(QStringLiteral("hesaphareket")), 1);
            QCOMPARE(value(note), stored);
        }
    }

    // Both twins caption the kind "Tahsilat Türü :"; their totals differ.
    void paymentFormCaptions()
    {
        QVERIFY(withModal([&] { card->demeYap1->trigger(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<MoneyForm *>(w);
                              QVERIFY(f);
                              // The labels are found by object name, so renaming them in the form
                              // makes findChild return null here.
                              QCOMPARE(f->findChild<QLabel *>(QStringLiteral("kindCaption"))->text(),
                                       QStringLiteral("Tahsilat Türü :"));
                              QCOMPARE(f->findChild<QLabel *>(QStringLiteral("toplamLabel"))->text(),
                                       QStringLiteral("Toplam Tediye :"));
                              f->close();
                          }));
    }

    // ------------------------------------------------------------ cancels

    void cancelsAskTheDeleteRight_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("Sil without the right") << false << false;
        QTest::newRow("pop-up without the right") << true << false;
        QTest::newRow("Sil") << false << true;
        QTest::newRow("pop-up") << true << true;
    }
    void cancelsAskTheDeleteRight()
    {
        QFETCH(bool, popup);
        QFETCH(bool, allowed);
        seedInvoicePaid();
        showAccount();
        grantDelete(allowed);
        const int row = rowOf(QStringLiteral("Tahsilat"));
        MessageRecorder messages;
        // Queued only when the right is there. Without it the refusal has to come before the
        // question, which the message count of 1 confirms below.
        if (allowed) messages.answerNext(QMessageBox::Yes);
        if (popup) {
            DataModule1->sqlhesaphareket->setRow(row);
            // The menu decides which entries apply just before it pops up. The test does not open
            // it, so that step is called by hand after the row is set; triggering an entry that is
            // still disabled would do nothing.
            card->PopupMenu1Popup();
            // Enabled even without the right: the menu judges the kind of row, and the right is
            // asked when the entry is used.
            QVERIFY(card->HareketiptalEt1->isEnabled());
            card->HareketiptalEt1->trigger();
        } else {
            // The button passes its row along, whereas the pop-up works on the list's current row.
            card->hesaphareketgridColumn2PropertiesButtonClick(row, 1);
        }
        if (!allowed) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, rights::deleteRefusedText());
            // Both rows of the invoice are still there, so the refusal took nothing away.
            QCOMPARE(count(QStringLiteral("hesaphareket")), 2);
            return;
        }
        // The two ways ask in different words, and only the button's question names the document.
        QCOMPARE(messages.last().text, popup ? QStringLiteral("İşlem Silinecek Devam Etmek İstiyor Musunuz?")
                                             : QStringLiteral("F7 Nolu Tahsilat İptal Edilecek\rDevam Etmek İstiyormusunuz?"));
        // The invoice is open again, its own debit stays, the balance rises.
        QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS('|', ODEME, KASA_NO, NAKIT + 0e0) FROM fatura_ust")), QStringLiteral("Açık Fatura||0"));
        QCOMPARE(count(QStringLiteral("hesaphareket")), 1);
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 1);
        // Debit 300 and credit 300 made 0; without the credit the account owes the full 300 again.
        QCOMPARE(bufferBalance(), M("300"));
        // The box loses the 300 it had received, and its stored total was worked out anew.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K1")).balance, Money());
    }

    // The card's list shows an invoice's collection; another workstation
    // cancels it meanwhile. The cancel from the list, older than the posting
    // now, is refused with the edit's message, takes nothing further away
    // and shows the list anew.
    void cancelFromAnOlderListIsRefused()
    {
        seedInvoicePaid();
        showAccount();
        grantDelete(true);
        const int row = rowOf(QStringLiteral("Tahsilat"));
        DataModule1->sqlhesaphareket->setRow(row);
        // Keeps the movement as the list shows it now, so the other workstation cancels exactly
        // the row the card will try to cancel afterwards.
        const collections::Movement shown = collections::Movement::fromRow(*DataModule1->sqlhesaphareket);
        {
            // A connection of its own stands for the second user. Its block ends before the
            // comparison, so the card's list is the only thing left that is out of date.
            testsupport::Workstation b(QStringLiteral("ws-b"));
            collections::cancelMovement(b.conn, shown);
        }
        const QString tables = QStringLiteral("hesaphareket, kasahareket, fatura_ust, hesapkart, kasa");
        // Taken after the other cancel, so any difference later is the work of the refused one.
        const QStringList before = testsupport::checksums(db(), tables);
        MessageRecorder messages;
        // The question comes before the comparison with the stored state, so it has to be answered
        // Yes for the refusal to be reached.
        messages.answerNext(QMessageBox::Yes);
        card->hesaphareketgridColumn2PropertiesButtonClick(row, 1);
        QCOMPARE(messages.last().icon, QMessageBox::Warning);
        // The invoice's own row under that number stays, moved on by the other cancel.
        QCOMPARE(messages.last().text, kit::recordChangedText());
        QCOMPARE(testsupport::checksums(db(), tables), before);
        // The list held two rows before the click; one now means it was read again although the
        // cancel was refused.
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 1);
    }

    // Transfer rows belong to the transfer forms. On the card neither button does anything with
    // them, no message appears, and the pop-up entry is disabled.
    void otherKindsAreNotTouched()
    {
        collections::AccountTransfer t{collections::AccountTransferKind::Debit, QDate(2026, 3, 1), QTime(10, 0),
                                       QStringLiteral("A1"), {}, QStringLiteral("A2"), {}, M("50"), {}};
        collections::saveAccountTransfer(db(), t);
        showAccount();
        // With the right granted, a missing right cannot be the reason why nothing happens.
        grantDelete(true);
        MessageRecorder messages;
        card->hesaphareketgridColumn2PropertiesButtonClick(0, 1);
        card->hesaphareketgridColumn2PropertiesButtonClick(0, 0);
        card->PopupMenu1Popup();
        QVERIFY(!card->HareketiptalEt1->isEnabled());
        QVERIFY(messages.isEmpty());
        // The transfer wrote one row for A1 and one for A2, and both have to be left.
        QCOMPARE(count(QStringLiteral("hesaphareket")), 2);
    }

    // ------------------------------------------------------------ notes

    void notesFromTheMenu()
    {
        MessageRecorder messages;
        QVERIFY(withModal([&] { card->skontoEkle1->trigger(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tdevirbakiyefrm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("İskonto"));
                              // The amount is still 0, so the save is refused and the form stays
                              // open for the valid entry below.
                              f->cxButton1->click();   // amount 0
                              QCOMPARE(messages.last().text, QStringLiteral("Lütfen İşlem Tutarını Giriniz"));
                              QCOMPARE(messages.last().icon, QMessageBox::Information);
                              f->cxCurrencyEdit1->setValue(M("75"));
                              f->cxTextEdit4->setText(QStringLiteral("Sadakat indirimi"));
                              f->cxButton1->click();
                          }));
        // A discount credits the account, hence the 75 under ALACAK and the state A. The refused
        // attempt used up no number, so this is the first of its series.
        QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS('|', ISLEMTURU, ISLEM, ALACAK + 0e0, DURUM, ISLEMNO, KULLANICI_ADI) FROM hesaphareket")),
                 QStringLiteral("İskonto|İskonto|75|A|HRC000001|ayşe"));
        QCOMPARE(bufferBalance(), M("-75"));

        // Reopened, it is changed into a debit note under the same number.
        QVERIFY(withModal([&] { card->hesaphareketgridColumn2PropertiesButtonClick(0, 0); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tdevirbakiyefrm *>(w);
                              QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
                              QCOMPARE(f->cxTextEdit4->text(), QStringLiteral("Sadakat indirimi"));
                              QCOMPARE(f->cxCurrencyEdit1->value(), M("75"));
                              // Entry 0 is the debit note, so the same 75 moves from the credit to
                              // the debit side.
                              f->cxComboBox1->setCurrentIndex(0);
                              f->cxButton1->click();
                          }));
        QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS('|', ISLEMTURU, BORC + 0e0, ISLEMNO) FROM hesaphareket")),
                 QStringLiteral("Borç Dekont|75|HRC000001"));
        // The balance goes from -75 to 75: the credit is replaced, not merely offset, which would
        // have given 0.
        QCOMPARE(bufferBalance(), M("75"));
    }

    // A note that another workstation saved while the card's window held it:
    // the save is refused with the warning, the window stays open with what
    // was typed, and the other save stands whole.
    void noteSavedElsewhereMeanwhile()
    {
        // Stored directly as the starting state; kind 1 is a credit note, as the final check on
        // ALACAK shows.
        collections::saveNote(db(), {1, QDate(2026, 3, 1), QTime(9, 0), QStringLiteral("A1"), {}, QStringLiteral("ilk"), M("40")});
        showAccount();
        MessageRecorder messages;
        QVERIFY(withModal([&] { card->hesaphareketgridColumn2PropertiesButtonClick(0, 0); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tdevirbakiyefrm *>(w);
                              QVERIFY(f);
                              {
                                  // The form already holds the note as it was when opened. This
                                  // save happens behind it and moves the stored version on.
                                  testsupport::Workstation other(QStringLiteral("ws-other"));
                                  const int sn = other.conn.scalar(QStringLiteral("SELECT SN FROM hesaphareket")).toInt();
                                  collections::NoteEntry n{1, QDate(2026, 3, 1), QTime(9, 0), QStringLiteral("A1"), {},
                                                           QStringLiteral("ikinci"), M("55")};
                                  // Keeps the number the note has, so this counts as an edit of
                                  // the same document.
                                  n.editedNumber = f->HARICIREFNO;
                                  // The version is read just before the save, so this one is
                                  // accepted, while the open form still carries the older one.
                                  n.version = collections::readMovement(other.conn, sn)->version;
                                  collections::saveNote(other.conn, n, sn);
                              }
                              f->cxCurrencyEdit1->setValue(M("90"));
                              f->cxButton1->click();
                              QCOMPARE(messages.last().text, kit::recordChangedText());
                              QCOMPARE(messages.last().icon, QMessageBox::Warning);
                              QVERIFY(f->isVisible());
                              QCOMPARE(f->cxCurrencyEdit1->value(), M("90"));
                              // The old note text stays although "ikinci" is stored by now: the
                              // refusal must not reload the form over the user's input.
                              QCOMPARE(f->cxTextEdit4->text(), QStringLiteral("ilk"));
                              f->close();
                          }));
        QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS('|', ALACAK + 0e0, ACIKLAMA) FROM hesaphareket")), QStringLiteral("55|ikinci"));
    }

    // ------------------------------------------------------------ transfers

    void cashBankTransferForm()
    {
        MessageRecorder messages;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Kasa ve Banka Hesapları Arası Virman")); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tbankavirmanfrm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("Banka > Banka"));
                              QCOMPARE(f->sourceLabel->text(), QStringLiteral("Kaynak Banka :"));
                              // Calls the function the picker would use to hand a card over,
                              // without opening the picker. VIRMAN_1 is the source side and
                              // VIRMAN_2 the target side, and the card reaches the form that is
                              // open now.
                              cashbank::CardPicker::handOver(cashbank::CardKind::Bank, QStringLiteral("VIRMAN_1"))(
                                  QStringLiteral("B1"), QStringLiteral("Ziraat"));
                              QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("Ziraat"));
                              // Another kind empties the four card editors.
                              f->cxComboBox1->setCurrentIndex(1);
                              QCOMPARE(f->cxButtonEdit1->text(), QString());
                              QCOMPARE(f->sourceLabel->text(), QStringLiteral("Kaynak Kasa"));
                              QCOMPARE(f->targetLabel->text(), QStringLiteral("Hedef Banka"));
                              // The source chosen before was emptied with the change of kind, so
                              // the save has to ask for it again. A bank left in a field that now
                              // takes a box would be posted wrongly.
                              f->cxButton1->click();
                              QCOMPARE(messages.last().text, QStringLiteral("Lütfen Kaynak Hesabı Seçiniz"));
                              cashbank::CardPicker::handOver(cashbank::CardKind::CashBox, QStringLiteral("VIRMAN_1"))(
                                  QStringLiteral("K1"), QStringLiteral("Merkez Kasa"));
                              cashbank::CardPicker::handOver(cashbank::CardKind::Bank, QStringLiteral("VIRMAN_2"))(
                                  QStringLiteral("B1"), QStringLiteral("Ziraat"));
                              f->cxCurrencyEdit1->setValue(M("100"));
                              f->cxTextEdit4->setText(QStringLiteral("D-9"));
                              f->cxButton1->click();
                          }));
        // The kind is stored as its position in the list, here 1 for box to bank, next to its
        // text.
        QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS('|', ISLEMNO, ISLEM, VIRMAN_TUR_NO, DEKONT, K_HESAPADI, H_HESAPADI) FROM virman")),
                 QStringLiteral("VRM000001|Kasa   > Banka|1|D-9|Merkez Kasa|Ziraat"));
        QCOMPARE(value(QStringLiteral("SELECT HESAP_ADI FROM kasahareket")), QStringLiteral("Merkez Kasa>Ziraat"));
        // B1 started without movements, so its stored balance is just the 100 that came in.
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B1")).balance, M("100"));
    }

    // The confirmation comes before the checks on the entries. Each press of the save button
    // therefore uses one queued answer, even when the entries are then refused.
    void accountTransferForm()
    {
        MessageRecorder messages;
        // No to the first question writes nothing.
        messages.answerNext(QMessageBox::No);
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Müşteri Hesapları Arası Virman")); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tcarivirmanfrm *>(w);
                              // No kind is preselected, so the user has to choose the direction of
                              // the debt.
                              QCOMPARE(f->cxComboBox1->currentIndex(), -1);
                              f->cxButton1->click();
                              QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));
                              // The picker hands code, name and balance over.
                              for (const auto &[button, code] : {std::pair{f->cxButtonEdit1, "A1"}, std::pair{f->cxButtonEdit2, "A2"}})
                                  QVERIFY(withModal([button] { button->button(0)->click(); },
                                                    [code](QWidget *p) {
                                                        auto *picker = qobject_cast<Thesapsecfrm *>(p);
                                                        QVERIFY(picker);
                                                        // The picker hands over the row its list stands on,
                                                        // so the list is moved to the account before the
                                                        // choice is confirmed.
                                                        QVERIFY(picker->sqlmusteri->locate(QStringLiteral("HESAP_KODU"), QString::fromLatin1(code)));
                                                        picker->RzBitBtn1Click();
                                                    }));
                              QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("Ayşe Yılmaz"));
                              QCOMPARE(f->cxTextEdit2->text(), QStringLiteral("Bora Oto"));
                              messages.answerNext(QMessageBox::Yes);
                              // Yes is used up by the question, then the missing kind stops the
                              // save. The next attempt needs a new answer.
                              f->cxButton1->click();   // no kind yet
                              QCOMPARE(messages.last().text, QStringLiteral("Lütfen İşlem Türünü Seçiniz"));
                              f->cxComboBox1->setCurrentIndex(0);
                              f->cxCurrencyEdit1->setValue(M("100"));
                              messages.answerNext(QMessageBox::Yes);
                              f->cxButton1->click();
                          }));
        // For a debit transfer of 100 the source A1 is credited and the target A2 debited.
        // Ordering by SN fixes the sequence in which the two rows were written.
        QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', HESAP_KODU, ISLEM, BORC + 0e0, ALACAK + 0e0, HOST) ORDER BY SN) FROM hesaphareket")),
                 QStringLiteral("A1|Virman Borç|0|100|KASA-PC,A2|Virman Borç|100|0|KASA-PC").replace(QStringLiteral("KASA-PC"), session().host));
        // The host written is the one of the session, not the one set on the card, so the
        // placeholder in the expected text is exchanged for it.
        QCOMPARE(count(QStringLiteral("virman"), QStringLiteral("ISLEM = 'Cari' AND ISLEM_TURU = 'Borç'")), 1);
    }

    void transferList()
    {
        collections::saveAccountTransfer(db(), {collections::AccountTransferKind::Credit, QDate(2026, 3, 1), QTime(9, 0),
                                                QStringLiteral("A1"), QStringLiteral("Ayşe Yılmaz"), QStringLiteral("A2"),
                                                QStringLiteral("Bora Oto"), M("40"), {}});
        // Kind 3 is box to box, so this transfer writes two box movements and none on an account
        // or bank.
        collections::saveCashBankTransfer(db(), {3, QDate(2026, 3, 2), QTime(9, 0), QStringLiteral("D-1"), QStringLiteral("K1"),
                                                 QStringLiteral("Merkez Kasa"), QStringLiteral("K2"), QStringLiteral("Şube"),
                                                 M("25"), {}});
        MessageRecorder messages;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Virman Listesi")); },
                          [&](QWidget *w) {
                              auto *list = qobject_cast<Tvirmanlistefrm *>(w);
                              QVERIFY(list);
                              kit::SqlQuery *rows = DataModule1->sqlliste;
                              QCOMPARE(rows->recordCount(), 2);
                              QVERIFY(!list->cxGrid1DBTableView1->columns().contains(QStringLiteral("K_HESAPKODU")));
                              // Each row reopens in the form that wrote it.
                              QVERIFY(withModal([list] { list->duzenle(1); },
                                                [](QWidget *f) {
                                                    auto *t = qobject_cast<Tbankavirmanfrm *>(f);
                                                    QVERIFY(t);
                                                    QCOMPARE(t->cxComboBox1->currentIndex(), 3);
                                                    QCOMPARE(t->cxTextEdit2->text(), QStringLiteral("Şube"));
                                                    QCOMPARE(t->cxTextEdit4->text(), QStringLiteral("D-1"));
                                                    t->close();
                                                }));
                              QVERIFY(withModal([list] { list->duzenle(0); },
                                                [](QWidget *f) {
                                                    auto *t = qobject_cast<Tcarivirmanfrm *>(f);
                                                    QVERIFY(t);
                                                    QCOMPARE(t->cxComboBox1->currentText(), QStringLiteral("Alacak"));
                                                    t->close();
                                                }));
                              // The search finds source and target names.
                              list->cxButtonEdit1->setText(QStringLiteral("şube"));
                              list->cxButtonEdit1PropertiesButtonClick();
                              QCOMPARE(rows->recordCount(), 1);
                              list->cxButtonEdit1->setText(QStringLiteral("ayşe"));
                              list->cxButtonEdit1PropertiesButtonClick();
                              QCOMPARE(rows->recordCount(), 1);
                              messages.answerNext(QMessageBox::No);
                              // The filter for "ayşe" is still on, so row 0 is the account
                              // transfer. No has to leave it in the list.
                              list->iptal(0);
                              QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));
                              QCOMPARE(rows->recordCount(), 1);
                              messages.answerNext(QMessageBox::Yes);
                              list->iptal(0);
                              // The filter stays after the cancel, so the list is empty although
                              // the transfer between the boxes still exists.
                              QCOMPARE(rows->recordCount(), 0);
                              list->close();
                          }));
        QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
        // Both sides of the box transfer are left, so the cancel took only the rows of its own
        // transfer.
        QCOMPARE(count(QStringLiteral("kasahareket")), 2);
    }

    // ------------------------------------------------------------ statements

    void statementOfMarch()
    {
        // One movement lies before March, one on each edge of it and one the day after, so a limit
        // that is off by a day changes the row count or the carry-over.
        db().runScript(QStringLiteral(
            "INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, TARIH, ISLEMTURU, BORC, ALACAK, BAKIYE, DURUM) VALUES "
            "('A1', 'A1', '2026-02-10', 'Satış Faturası', 1234.5, 0, 1234.5, 'B'), "
            "('A1', 'A1', '2026-03-01', 'Tahsilat', 0, 200, -200, 'A'), "
            "('A1', 'A1', '2026-03-31', 'Borç Dekont', 10, 0, 10, 'B'), "
            "('A1', 'A1', '2026-04-01', 'Tahsilat', 0, 5, -5, 'A');"));
        collections::recomputeCardTotals(db(), QStringLiteral("A1"), {}, {});
        showAccount();
        QVERIFY(withModal([&] { card->Bul1->trigger(); },
                          [&](QWidget *w) {
                              auto *q = qobject_cast<Tcarihesapsorgufrm *>(w);
                              QVERIFY(q);
                              // Both dates belong to the range: the rows of 1 and 31 March are the
                              // two expected.
                              q->cxDateEdit1->setDate(QDate(2026, 3, 1));
                              q->cxDateEdit2->setDate(QDate(2026, 3, 31));
                              q->cxButton1->click();
                          }));
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 2);
        // The movement of February, 1234.50, lies before the start date and becomes the
        // carry-over.
        QCOMPARE(card->DEVIRBAKIYE, M("1234.5"));
        const QString printed = previewOf([this] { card->RzToolButton4->click(); }).join(u'\n');
        // The last three amounts are the running balance: 1,234.50 carried over, less 200 gives
        // 1,034.50, plus 10 gives 1,044.50.
        for (const char *t : {"HESAP EKSTRESİ", "Ayşe Yılmaz", "Önceki Dönemden Devir :", "1.234,50", "1.034,50", "1.044,50"})
            QVERIFY2(printed.contains(QString::fromUtf8(t)), t);
        // The totals are those of the rows listed: carry-over + debit - credit
        // is the balance printed under them (not the account's lifetime totals).
        for (const char *t : {"Devir :\n1.234,50", "Borç Toplamı :\n10,00", "Alacak Toplamı :\n200,00", "Bakiye :\n1.044,50"})
            QVERIFY2(printed.contains(QString::fromUtf8(t)), qPrintable(printed));

        // Mailed: a JPEG named after the account in the user's folder.
        QTemporaryDir dir;
        // A mail server inside the test, so nothing leaves the machine; what it receives is kept
        // in the temporary folder.
        testsupport::SmtpSink smtp(dir.path());
        QVERIFY(smtp.ready());
        // The sink picks its own port, so the settings can be written only after it is ready, and
        // reopened before the card reads them.
        db().exec(QStringLiteral("UPDATE parametreler SET MAIL_HOST='127.0.0.1', MAIL_PORT=:P, MAIL_USERNAME='servis@gunesoto.com.tr', "
                                 "FATURA_YOL='Rapor'"),
                  {smtp.port()});
        TDataModule1::reopen(DataModule1->parametreler);
        const QString jpeg = TCariKart_Frm::jobFormFolder() + QStringLiteral("/A1.JPEG");
        // A picture left by an earlier run would pass the size check below even if none was
        // written now.
        QFile::remove(jpeg);
        MessageRecorder messages;
        card->RzToolButton6->click();
        QCOMPARE(messages.last().text, QStringLiteral("Hesap Ekstresi Mail olarak Gönderildi"));
        // A picture of a full page is far larger than this, so an empty or broken file is caught.
        QVERIFY(QFileInfo(jpeg).size() > 10000);
        const QByteArray mail = smtp.received();
        for (const char *part : {"X-Rcpt: ayse@example.com", "Subject: Hesap Bilgisi", "Hesap Formu", "A1.JPEG"})
            QVERIFY2(mail.contains(part), part);

        // The main window's statement lists every movement, without a carry-over.
        mainsearch::run(*DataModule1->sqlhesap, {QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI"), {}});
        // Ordered by name, the customer list stands on Ayşe Yılmaz, so the statement is printed
        // for A1.
        const QString listed = previewOf([] { kit::runOpener(QStringLiteral("Müşteri Listesi: Hesap Ektresini Yazdır")); }).join(u'\n');
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 4);
        QVERIFY(listed.contains(QStringLiteral("Önceki Dönemden Devir :\n0,00")));
        // Over all four rows the balance is 1,234.50 - 200 + 10 - 5 = 1,039.50.
        QVERIFY(listed.contains(QStringLiteral("1.039,50")));
        // Debits are 1,234.50 + 10 and credits 200 + 5. February now counts among the debits,
        // since nothing is carried over.
        for (const char *t : {"Borç Toplamı :\n1.244,50", "Alacak Toplamı :\n205,00", "Bakiye :\n1.039,50"})
            QVERIFY2(listed.contains(QString::fromUtf8(t)), qPrintable(listed));
    }

    void earlierJobsPrint()
    {
        // The print takes its rows from this list, which has to be loaded first. No job is added
        // here, so the checks stop at the heading and the customer's name.
        mainsearch::run(*DataModule1->sqlservisliste, {QStringLiteral("select * from serviskart where HESAPREFNO=:R"), {QStringLiteral("A1")}});
        const QString printed = previewOf([this] { card->gelisYazdirButton->click(); }).join(u'\n');
        QVERIFY2(printed.contains(QStringLiteral("MÜŞTERİNİN ÖNCEKİ GELİŞLERİ")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("Ayşe Yılmaz")));
    }
};

// The test class with its Q_OBJECT lives in this source file, so the moc include has to stay at
// the end, after the class is complete.
ARVELON_DB_TEST_MAIN(TestCollectionForms)
#include "tst_collectionforms.moc"
