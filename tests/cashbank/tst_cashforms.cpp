// The cash-box and bank-account windows: cards that save numbered records
// and opening balances, a delete refused while the journal names the card,
// lists that sum the journals, pickers that hand over by mode, and movement
// lists by range and month with a running bank balance, keyed by number.
#include "cashbank/cards.h"
#include "cashbank/forms/cardform.h"
#include "cashbank/forms/cardlistform.h"
#include "cashbank/forms/cardpicker.h"
#include "cashbank/forms/cashbankopeners.h"
#include "cashbank/forms/movementform.h"
#include "cashbank/forms/muhtelifform.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/io/sheetreader.h"
#include "kit/report/report.h"
#include "kit/text/format.h"
#include "kit/ui/codefield.h"
#include "kit/ui/editors.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridexport.h"
#include "kit/ui/menuregistry.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

using cashbank::CardForm;
using cashbank::CardKind;
using testsupport::MessageRecorder;
using testsupport::withModal;

// QTest::addColumn() and QFETCH carry CardKind through Qt's meta-type system, which asks for this
// declaration. It has to stand outside any namespace and before the first use in the data
// functions.
Q_DECLARE_METATYPE(cashbank::CardKind)

namespace {

// Deletes a window that is still there at the end of a test.
template <typename T>
struct Guard {
    // A QPointer turns null by itself when the window is destroyed, so a form that deletes itself
    // on closing is not deleted a second time: the destructor then deletes a null pointer, which
    // does nothing.
    QPointer<T> w;
    explicit Guard(T *p) : w(p) {}
    ~Guard() { delete w.data(); }
    // Gives null once the window is gone. A test that expects the window to vanish therefore looks
    // at w itself and calls nothing through the arrow afterwards.
    T *operator->() const { return w.data(); }
};

// Builds either form behind their common base, so one data-driven test can run the same steps on
// both kinds. The caller owns the result and puts it in a Guard.
CardForm *newCard(CardKind kind)
{
    // The cast gives the conditional a common type: the two forms are unrelated pointer types to
    // the compiler, and with one side a CardForm * the other converts to it.
    CardForm *card = kind == CardKind::Bank ? static_cast<CardForm *>(new Tbankafrm) : new Tkasaeklefrm;
    cashbank::prepareNewCard(card, 1);
    return card;
}

// A grid column as shown, top to bottom.
QStringList shown(const kit::Grid *g, const char *field)
{
    // These are the formatted texts in display order, not stored values, so a comparison with
    // "1.500,25" also covers separators, decimals, currency and sorting. The field name is read as
    // Latin-1, which is enough for the plain column names.
    QStringList out;
    for (int r : g->orderedRows()) out << g->displayText(r, QString::fromLatin1(field));
    return out;
}

} // namespace

// The private slots are the tests; Qt Test pairs a function with the one of the same name ending
// in _data and calls init() before each data row. The helpers above the slots are ordinary
// methods, so they are not run as tests. They write straight to the tables, so datasets that are
// already open have to be reopened before they show the new rows.
class TestCashForms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    kit::Connection &db() { return fx.db(); }

    // Number and reference get the same text, so a test can use "K1" for either. pickerSearch()
    // parts the two afterwards by changing KASA_NO alone.
    void addBox(const QString &no, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, :A)"), {no, no, name});
    }
    // Branch and account number are the same for each bank added here;
    // listOpensTheCardAndShowsItsChange() looks for this TR-77 on the opened card.
    void addBank(const QString &no, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, SUBE_KODU, HESAP_NO, BANKA_ADI) "
                                 "VALUES (:N, :N2, '0042', 'TR-77', :A)"),
                  {no, no, name});
    }
    // A journal row as an older writer left it: stored totals and BAKIYE not touched.
    // `op` is "ISLEM|ISLEMTURU|ISLEMADI".
    void addRow(CardKind kind, const QString &card, const QString &op, const char *in, const char *out,
                const QDate &date = QDate::currentDate())
    {
        // A trailing bar leaves the last part empty: "Nakit|Tahsilat|" gives ISLEM "Nakit",
        // ISLEMTURU "Tahsilat" and an empty ISLEMADI. value() also returns an empty text for a
        // part that is not there, where an index would be out of range.
        const QStringList o = op.split(QLatin1Char('|'));
        const bool bank = kind == CardKind::Bank;
        // Table and column names cannot be bound as values, so they go in through arg(), while the
        // row's own data is bound. The list at the end must keep the order of the placeholders:
        // card, date, the three parts of op, incoming amount, outgoing amount.
        db().exec(QStringLiteral("INSERT INTO %1 (%2, TARIH, ISLEM, ISLEMTURU, ISLEMADI, %3, %4) "
                                 "VALUES (:C, :T, :I, :U, :A, :B, :L)")
                      .arg(bank ? QStringLiteral("bankahareket") : QStringLiteral("kasahareket"),
                           bank ? QStringLiteral("BANKAKODU") : QStringLiteral("KASAKODU"),
                           bank ? QStringLiteral("BANKABORC") : QStringLiteral("KASABORC"),
                           bank ? QStringLiteral("BANKAALACAK") : QStringLiteral("KASAALACAK")),
                  {card, date, o.value(0), o.value(1), o.value(2), QString::fromLatin1(in), QString::fromLatin1(out)});
    }
    // The condition is pasted into the SQL as it stands, so it is meant for literals written in
    // the tests; varying values go through args. Without a condition the whole table is counted.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    void setSettings(const QString &assignments)
    {
        // There is no WHERE, so the assignments reach each row of parametreler. The reopen has to
        // follow the update, or code reading the shared dataset could still see the former
        // settings.
        db().exec(QStringLiteral("UPDATE parametreler SET ") + assignments);
        TDataModule1::reopen(DataModule1->parametreler);
    }

private slots:
    void initTestCase()
    {
        // start() returns an empty text on success. When this check fails, Qt Test runs none of
        // the test functions, so they do not fail one by one for want of a database.
        QVERIFY2(fx.start().isEmpty(), "no database");
        // Fixed values in place of the real computer's name and address, so whatever reads the
        // session gets the same on each machine that runs the tests.
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }
    void cleanupTestCase() { fx.finish(); }
    void init()
    {
        // The tests share one database, so each starts by emptying the cards and the journals.
        // Tests rely on this when they count rows without a condition or read the single row of
        // kasa.
        fx.empty({"kasa", "banka", "kasahareket", "bankahareket"});
        // These values decide the expected texts below. Prefix KS, length 3 and counter 0 make the
        // first box KS001; HR with length 4 makes the first opening entry HR0001; HANE = 2 gives
        // two decimals. They are written anew for each test because bankMovementsRunningBalance()
        // changes two of them.
        setSettings(QStringLiteral("KASAONTAKI = 'KS', KASAUZUNLUK = 3, KASAREFNO = 0, BANKAONTAKI = 'BN', "
                                   "BANKAUZUNLUK = 3, BANKAREFNO = 0, HARICIONTAKI = 'HR', HARICIUZUNLUK = 4, "
                                   "HARICIREFNO = 0, HANE = 2, PARA_BIRIMI = 'TL'"));
    }

    // ------------------------------------------------------------ cards

    // A new card takes the next number of its series; its opening balance
    // is one journal row under the next HARICI number and counts in the
    // totals the card shows at once (a negative one lowers them). With the
    // series mode ticked, each save leaves the card empty for the next one.
    void newCardSavesNumberAndOpeningBalance_data()
    {
        // The box row types the amount in Turkish form, the bank row with a decimal point. The dot
        // in "1.500,25" separates thousands while the one in "1500.25" marks decimals, and both
        // must come out as "1.500,25".
        QTest::addColumn<CardKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownTotal");
        QTest::newRow("cash box") << CardKind::CashBox << "1.500,25" << "1.500,25";
        QTest::newRow("bank account") << CardKind::Bank << "1500.25" << "1.500,25";
        QTest::newRow("cash box, negative") << CardKind::CashBox << "-250" << "-250,00";
        QTest::newRow("bank account, negative") << CardKind::Bank << "-250" << "-250,00";
    }
    void newCardSavesNumberAndOpeningBalance()
    {
        QFETCH(CardKind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shownTotal);
        const bool bank = kind == CardKind::Bank;
        const QString prefix = bank ? QStringLiteral("BN") : QStringLiteral("KS");
        Guard<CardForm> card(newCard(kind));
        QCOMPARE(card->Label7->text(), bank ? QStringLiteral("Yeni Banka Hesabı Ekleniyor.") : QStringLiteral("Yeni Kasa Hesabı Ekleniyor."));
        // RzBitBtn3 deletes the card. It stays off until the first save, because before that there
        // is no record to delete.
        QVERIFY(!card->RzBitBtn3->isEnabled());
        QVERIFY(card->RzToolButton1->isHidden());   // no opening balance before the save
        card->cxTextEdit1->setText(QStringLiteral("Merkez"));
        if (bank) card->cxTextEdit4->setText(QStringLiteral("0042"));

        // The number is given out by the save: counter 0 plus 1, padded to three digits behind the
        // prefix, makes KS001 or BN001. The number box and ref() must agree, since the opening
        // entry that follows is booked on this card.
        card->RzBitBtn2Click();
        QCOMPARE(card->cxTextEdit3->text(), prefix + QStringLiteral("001"));
        QCOMPARE(card->ref(), prefix + QStringLiteral("001"));
        QCOMPARE(card->Label7->text(), QStringLiteral("Kayıt İnceleniyor."));
        QVERIFY(card->RzBitBtn3->isEnabled());
        QVERIFY(!card->RzToolButton1->isHidden());

        // Opens the second page, where the opening balance is entered. RzBitBtn6 saves it and goes
        // back to the first page, so the page index tells whether the save went through.
        card->RzToolButton1Click();
        QCOMPARE(card->cxPageControl1->currentIndex(), 1);
        card->cxTextEdit2->setText(QStringLiteral("açılış"));
        card->cxCurrencyEdit4->setText(typed);
        card->RzBitBtn6Click();
        QCOMPARE(card->cxPageControl1->currentIndex(), 0);
        // Both boxes show the same amount because the opening row is the only movement of the
        // card. A typed -250 stays "-250,00" in each and is not turned into a positive amount on
        // the other side.
        QCOMPARE(card->cxCurrencyEdit1->text(), shownTotal);
        QCOMPARE(card->cxCurrencyEdit3->text(), shownTotal);
        const QString journal = bank ? QStringLiteral("bankahareket") : QStringLiteral("kasahareket");
        const QString cardColumn = bank ? QStringLiteral("BANKAKODU") : QStringLiteral("KASAKODU");
        // One condition checks three things at once: the row is booked on the new card, it took
        // the first HARICI number, and the note was stored with its Turkish letters intact.
        QCOMPARE(count(journal, cardColumn + QStringLiteral(" = :C AND ISLEMNO = 'HR0001' AND ACIKLAMA = 'açılış'"),
                       {prefix + QStringLiteral("001")}),
                 1);

        // The first save left the record on screen. With the box ticked, the next one must clear
        // the card instead and leave kayitdurum at 'Y', the state of a new record; the delete test
        // sets 'E' for an existing one.
        card->cxCheckBox1->setChecked(true);
        card->RzBitBtn1Click();
        QVERIFY(card->cxTextEdit3->text().isEmpty());
        card->cxTextEdit1->setText(QStringLiteral("Şube"));
        card->RzBitBtn2Click();
        QCOMPARE(card->kayitdurum, 'Y');
        QVERIFY(card->cxTextEdit1->text().isEmpty());
        const QString table = bank ? QStringLiteral("banka") : QStringLiteral("kasa");
        const QString name = bank ? QStringLiteral("BANKA_ADI") : QStringLiteral("KASA_ADI");
        const QString number = bank ? QStringLiteral("BANKA_NO") : QStringLiteral("KASA_NO");
        // The card is already empty again, so the saved name is read from the table. Finding it
        // under 002 also shows that the counter moved on by exactly one.
        QCOMPARE(db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :N").arg(name, table, number), {prefix + "002"}),
                 QVariant(QStringLiteral("Şube")));
    }

    // A zero or unreadable opening amount writes nothing and takes no number.
    void openingAmountRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0,00" << "Lütfen Devir Tutarını Giriniz.";
        QTest::newRow("not a number") << "on lira" << "Devir Tutarı geçerli bir tutar değil: on lira";
        QTest::newRow("number with a tail") << "12a" << "Devir Tutarı geçerli bir tutar değil: 12a";
        // HANE is 2 in init(), so the third decimal of "1,005" is refused and not rounded away. In
        // the row above, "12a" must not pass as 12 either.
        QTest::newRow("more decimals than shown")
            << "1,005" << "Devir Tutarı alanına yazılan \"1,005\" çok fazla ondalık basamaklı: en çok 2 ondalık basamak olabilir.";
    }
    void openingAmountRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        addBox(QStringLiteral("KS001"), QStringLiteral("Merkez"));
        Guard<CardForm> card(new Tkasaeklefrm);
        // ref() returns a reference, so the test can point the card at the box inserted above
        // without saving or loading it through the form. The number box is filled to match.
        card->ref() = QStringLiteral("KS001");
        card->cxTextEdit3->setText(QStringLiteral("KS001"));
        card->RzToolButton1Click();
        card->cxCurrencyEdit4->setText(typed);
        // The recorder has to be in place before the click, because the message comes up inside
        // RzBitBtn6Click().
        MessageRecorder rec;
        card->RzBitBtn6Click();
        QCOMPARE(rec.last().text, message);
        // The entry page stays open, so the user can correct the amount.
        QCOMPARE(card->cxPageControl1->currentIndex(), 1);
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        // The counter is checked as well as the journal: a number taken before the amount is
        // checked would be lost and leave a gap in the series.
        QCOMPARE(db().scalar(QStringLiteral("SELECT HARICIREFNO FROM parametreler")).toInt(), 0);
    }

    // An opening amount refused in its editor is told once, however the save
    // comes (a click that takes the focus, or the button pressed while the
    // amount still has it), though the message takes the focus as a real box
    // does; nothing is written.
    void openingRefusalIsToldOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("message");
        const QString tooPrecise = QStringLiteral("Devir Tutarı alanına yazılan \"1,005\" çok fazla ondalık basamaklı: en "
                                                  "çok 2 ondalık basamak olabilir.");
        // The wording differs from the one for "12a" in openingAmountRefused(). There the text is
        // set from outside and the save complains; here it is typed into the focused editor, which
        // refuses it in its own words.
        const QString noNumber = QStringLiteral("Devir Tutarı alanına yazılan \"12a\" bir sayı değil.");
        QTest::newRow("third decimal, clicked") << "1,005" << true << tooPrecise;
        QTest::newRow("third decimal, pressed") << "1,005" << false << tooPrecise;
        QTest::newRow("no number, clicked") << "12a" << true << noNumber;
        QTest::newRow("no number, pressed") << "12a" << false << noNumber;
    }
    void openingRefusalIsToldOnce()
    {
        QFETCH(QString, typed);
        QFETCH(bool, click);
        QFETCH(QString, message);
        addBox(QStringLiteral("KS001"), QStringLiteral("Merkez"));
        Guard<CardForm> card(new Tkasaeklefrm);
        card->ref() = QStringLiteral("KS001");
        card->cxTextEdit3->setText(QStringLiteral("KS001"));
        card->show();
        card->activateWindow();
        // Focus changes are what this test is about, and Qt delivers them reliably only to an
        // active window, so the test waits for that before it types.
        QVERIFY(QTest::qWaitForWindowActive(card.w));
        card->RzToolButton1Click();
        card->cxCurrencyEdit4->setFocus();
        // With the old content selected, the typed text replaces it; otherwise it would be added
        // to what the box already shows.
        card->cxCurrencyEdit4->selectAll();
        MessageRecorder rec;
        // Makes the recorder take the focus as a real message box would. The editor then loses the
        // focus while the refusal is still being handled, the moment at which a second message
        // could arise.
        rec.setTakesFocus(true);
        QTest::keyClicks(card->cxCurrencyEdit4, typed);
        // The two ways reach the check from different sides. A mouse click moves the focus to the
        // button first, so the editor checks its text on leaving; click() presses the button while
        // the focus stays in the amount.
        if (click) QTest::mouseClick(card->RzBitBtn6, Qt::LeftButton);
        else card->RzBitBtn6->click();
        // The whole list of messages is compared, not just the last one, so a repeated message
        // fails the test.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT HARICIREFNO FROM parametreler")).toInt(), 0);
    }

    // Enter goes down the card's fields as they stand (the bank's branch and
    // account number before its name), then to the save; it saves nothing.
    void enterGoesDownTheFields_data()
    {
        // The "from" and "to" columns hold object names, which the test looks up at run time.
        // Renaming a field on the form therefore shows up here as a failing row and not as a
        // compile error.
        QTest::addColumn<CardKind>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const CardKind bank = CardKind::Bank, box = CardKind::CashBox;
        QTest::newRow("bank: branch to account") << bank << 0 << "cxTextEdit4" << "Edit3";
        QTest::newRow("bank: account to name") << bank << 0 << "Edit3" << "cxTextEdit1";
        QTest::newRow("bank: name to save") << bank << 0 << "cxTextEdit1" << "RzBitBtn2";
        QTest::newRow("box: series mode to name") << box << 0 << "cxCheckBox1" << "cxTextEdit1";
        QTest::newRow("box: name to save") << box << 0 << "cxTextEdit1" << "RzBitBtn2";
        QTest::newRow("opening: note to amount") << box << 1 << "cxTextEdit2" << "cxCurrencyEdit4";
        QTest::newRow("opening: amount to save") << box << 1 << "cxCurrencyEdit4" << "RzBitBtn6";
    }
    void enterGoesDownTheFields()
    {
        QFETCH(CardKind, kind);
        QFETCH(int, page);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Guard<CardForm> card(newCard(kind));
        card->show();
        card->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card.w));
        // The page is switched directly, without RzToolButton1, so the opening entry's fields can
        // be tested on a card that was not saved.
        card->cxPageControl1->setCurrentIndex(page);
        MessageRecorder rec;
        auto *start = testsupport::findChildNamed<QWidget>(card.w, from.toLatin1().constData());
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        // focusWidget() can be null when nothing has the focus. The empty name then makes the
        // comparison fail with a readable text instead of crashing.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), to);
        // Reaching the save button must not press it: no message may appear, and the table checked
        // next must still be empty.
        QVERIFY(rec.isEmpty());
        QCOMPARE(count(kind == CardKind::Bank ? QStringLiteral("banka") : QStringLiteral("kasa")), 0);
    }

    // Only an empty card can go: one the journal names is refused and stays
    // open; an empty one is deleted and the card closes.
    void deleteRefusedWhileTheJournalNamesTheCard_data()
    {
        QTest::addColumn<CardKind>("kind");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QString>("question");
        // The question is compared to the letter, spaces and line ends included. The box is
        // described by number and name, the bank account by branch code and name.
        const QString cash = QStringLiteral("Kasa No    : K1\r\nKasa  Adı      : Merkez\r\n\r\nKasa Kartı Silinecek. Devam Etmek İstiyormusunuz?");
        const QString bank = QStringLiteral("Şube Kodu  : 0042\r\nBanka Adı      : Merkez\r\n\r\nBanka Kartı Silinecek. Devam Etmek İstiyormusunuz?");
        QTest::newRow("cash box with rows") << CardKind::CashBox << true << cash;
        QTest::newRow("empty cash box") << CardKind::CashBox << false << cash;
        QTest::newRow("bank account with rows") << CardKind::Bank << true << bank;
        QTest::newRow("empty bank account") << CardKind::Bank << false << bank;
    }
    void deleteRefusedWhileTheJournalNamesTheCard()
    {
        QFETCH(CardKind, kind);
        QFETCH(bool, withRows);
        QFETCH(QString, question);
        const bool bank = kind == CardKind::Bank;
        bank ? addBank(QStringLiteral("K1"), QStringLiteral("Merkez")) : addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        // A carry-over row names the card as much as any other.
        if (withRows) addRow(kind, QStringLiteral("K1"), QStringLiteral("Devir|Devir|Devir"), "10", "0");
        Guard<CardForm> card(bank ? static_cast<CardForm *>(new Tbankafrm) : new Tkasaeklefrm);
        // The fields are filled by hand in place of opening the card from a list. The question
        // quotes them, so K1, Merkez and 0042 must match the expected texts in the data rows.
        card->ref() = QStringLiteral("K1");
        card->cxTextEdit3->setText(QStringLiteral("K1"));
        card->cxTextEdit1->setText(QStringLiteral("Merkez"));
        if (bank) card->cxTextEdit4->setText(QStringLiteral("0042"));
        card->kayitdurum = 'E';
        card->B_Durum = 2;
        card->ButonDurum();
        // The card has to be on screen, or the later check that a refused delete leaves it visible
        // would fail from the start.
        card->show();
        MessageRecorder rec;
        // The answer is laid ready before the click, because the question is asked and answered
        // inside RzBitBtn3Click().
        rec.answerNext(QMessageBox::Yes);
        card->RzBitBtn3Click();
        // The first message is the question and, for a card with rows, the last is the refusal.
        // The user is therefore asked first and refused only after saying yes.
        QCOMPARE(rec.records().first().text, question);
        const QString table = bank ? QStringLiteral("banka") : QStringLiteral("kasa");
        if (withRows) {
            QCOMPARE(rec.last().text, bank ? cashbank::bankInUseText() : cashbank::cashBoxInUseText());
            QCOMPARE(count(table), 1);
            QVERIFY(card->isVisible());
        } else {
            QCOMPARE(count(table), 0);
            // The window is destroyed once the event loop gets to it, not at once. QTRY_VERIFY
            // keeps processing events until the QPointer in the guard turns null.
            QTRY_VERIFY(!card.w);
        }
    }

    // ------------------------------------------------------------ lists

    // The lists sum the journals, whatever the stored totals say: a box
    // counts its opening balance and an entry that is merely named "Devir",
    // never a day carry-over; a bank account counts every row.
    void listsShowJournalSums()
    {
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addBox(QStringLiteral("K2"), QStringLiteral("Boş"));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("DevirTutar|DevirTutar|Devir"), "100", "0");
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat|"), "50", "0");
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tediye|"), "0", "20");
        // This is the row the box must leave out: ISLEM and ISLEMTURU are "Devir" too. The next
        // row has "Devir" in ISLEMADI alone and counts, so that column cannot decide the matter;
        // the opening balance is told apart by "DevirTutar".
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Devir|Devir|Devir"), "999", "0");
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Muhtelif İşlem|Devir"), "5", "0");
        addBank(QStringLiteral("B1"), QStringLiteral("Ziraat"));
        // The same three words that mark an ignored carry-over in a cash box count in full for a
        // bank account. The balance below is 1500 - 200 = 1300.
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Devir|Devir|Devir"), "1500", "0");
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Giden Havale|Tediye|Tediye"), "0", "200");

        Guard<Tkasalistefrm> cash(new Tkasalistefrm);
        cash->reopen();
        QCOMPARE(shown(cash->cxGrid1, "KASA_ADI"), (QStringList{"Merkez", "Boş"}));
        // For K1 the incoming rows add up to 100 + 50 + 5 = 155, without the 999; less the 20 paid
        // out that leaves 135. K2 has no rows at all and must still be listed, with zeros and not
        // with empty cells.
        QCOMPARE(shown(cash->cxGrid1, "GIRENTUTAR"), (QStringList{"155,00", "0,00"}));
        QCOMPARE(shown(cash->cxGrid1, "CIKANTUTAR"), (QStringList{"20,00", "0,00"}));
        QCOMPARE(shown(cash->cxGrid1, "BAKIYE"), (QStringList{"135,00", "0,00"}));
        QCOMPARE(cash->cxGrid1->summaryText(QStringLiteral("BAKIYE")), QStringLiteral("135,00"));
        QVERIFY(!cash->cxGrid1->columns().contains(QStringLiteral("KASA_NO")));

        Guard<Tbankalistefrm> bank(new Tbankalistefrm);
        bank->reopen();
        QCOMPARE(shown(bank->cxGrid1, "BANKA_ADI"), QStringList{"Ziraat"});
        QCOMPARE(shown(bank->cxGrid1, "BAKIYE"), QStringList{"1.300,00"});
        QCOMPARE(shown(bank->cxGrid1, "CIKANTUTAR"), QStringList{"200,00"});
    }

    // A bank card opened from its list shows the row with its sums while
    // the list steps aside; the list comes back showing the saved change.
    // An empty list opens no card.
    void listOpensTheCardAndShowsItsChange()
    {
        Guard<Tbankalistefrm> list(new Tbankalistefrm);
        list->reopen();
        list->show();
        // This call runs outside withModal(), so nothing would close a card that opened here, and
        // the test would wait on it.
        list->RzBitBtn2Click();   // nothing to open
        addBank(QStringLiteral("B1"), QStringLiteral("Ziraat"));
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Devir|Devir|Devir"), "700", "0");
        // Card and journal row were inserted behind the list's back, so it has to read again
        // before there is a current row to open.
        list->reopen();
        bool listHidden = false;
        // The first function blocks while the card is open, and the second works on the card
        // meanwhile. Whether the list is hidden can be seen only during that time, so it is noted
        // in a variable and checked after the card has closed.
        QVERIFY(withModal([&] { list->RzBitBtn2Click(); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tbankafrm *>(w);
                              QVERIFY(card);
                              listHidden = !list->isVisible();
                              QCOMPARE(card->BANKAREFNO, QStringLiteral("B1"));
                              QCOMPARE(card->Edit3->text(), QStringLiteral("TR-77"));
                              QCOMPARE(card->cxCurrencyEdit3->text(), QStringLiteral("700,00"));
                              QCOMPARE(card->Label7->text(), QStringLiteral("Kayıt İnceleniyor."));
                              card->cxTextEdit1->setText(QStringLiteral("Ziraat Merkez"));
                              card->RzBitBtn2Click();
                              card->close();
                          }));
        QVERIFY(listHidden);
        QVERIFY(list->isVisible());
        // The test does not reopen the list here: the new name must have been read by the list
        // itself on its return.
        QCOMPARE(shown(list->cxGrid1, "BANKA_ADI"), QStringList{"Ziraat Merkez"});
    }

    // ------------------------------------------------------------ pickers

    // "Seç" hands the current card over through the one function of the
    // picker's mode and closes; a mode nobody registered writes nothing and
    // stays open; an empty list hands over empty texts.
    void pickerHandsOverByMode_data()
    {
        QTest::addColumn<CardKind>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("empty");
        // The text also names the mode, so a hand-over through the wrong function is caught.
        // "SENET-CIRO:|" means a call with two empty texts, while an empty string means there was
        // no call.
        QTest::addColumn<QString>("handed");   // "number|name", or empty for nothing
        QTest::newRow("cash, transfer source") << CardKind::CashBox << "VIRMAN_1" << false << "VIRMAN_1:K1|Merkez";
        QTest::newRow("cash, transfer target") << CardKind::CashBox << "VIRMAN_2" << false << "VIRMAN_2:K1|Merkez";
        QTest::newRow("bank, cheque to bank") << CardKind::Bank << "CEK-CIRO" << false << "CEK-CIRO:B1|Ziraat";
        QTest::newRow("bank, empty list") << CardKind::Bank << "SENET-CIRO" << true << "SENET-CIRO:|";
        QTest::newRow("unknown mode") << CardKind::CashBox << "BASKA" << false << "";
    }
    void pickerHandsOverByMode()
    {
        QFETCH(CardKind, kind);
        QFETCH(QString, mode);
        QFETCH(bool, empty);
        QFETCH(QString, handed);
        if (!empty) {
            addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
            addBank(QStringLiteral("B1"), QStringLiteral("Ziraat"));
        }
        QString got;
        // A function is registered for each pair of mode and kind, not just for the one under
        // test. Calling a wrong one would then leave its own mode in the result, where otherwise
        // nothing would be noticed.
        for (const QString &m : {cashbank::pickmode::TransferSource, cashbank::pickmode::TransferTarget,
                                 cashbank::pickmode::ChequeToBank, cashbank::pickmode::NoteToBank})
            for (CardKind k : {CardKind::CashBox, CardKind::Bank})
                cashbank::CardPicker::registerHandOver(k, m, [&got, m](const QString &number, const QString &name) {
                    // The mode is captured by value, since the loop variable is gone by the time
                    // the picker calls; the result is captured by reference so that the test can
                    // read it.
                    got = m + u':' + number + u'|' + name;
                });
        bool stayedOpen = false;
        QVERIFY(withModal(
            [&] { kind == CardKind::Bank ? Tbankasecfrm::open(mode) : Tkasasecfrm::open(mode); },
            [&](QWidget *w) {
                auto *picker = qobject_cast<cashbank::CardPicker *>(w);
                QVERIFY(picker);
                QCOMPARE(picker->ISLEMDURUM, mode);
                picker->RzBitBtn1Click();
                stayedOpen = picker->isVisible();
                // For a mode nobody registered the picker does not close itself. It has to be
                // closed here, or the modal call would not return.
                if (stayedOpen) picker->close();
            }));
        QCOMPARE(got, handed);
        QCOMPARE(stayedOpen, handed.isEmpty());
        // The registry outlives this function, while the registered functions refer to the local
        // variable got. They are replaced by empty ones so that a later picker cannot write to a
        // variable that no longer exists.
        for (const QString &m : {cashbank::pickmode::TransferSource, cashbank::pickmode::TransferTarget,
                                 cashbank::pickmode::ChequeToBank, cashbank::pickmode::NoteToBank})
            for (CardKind k : {CardKind::CashBox, CardKind::Bank}) cashbank::CardPicker::registerHandOver(k, m, {});
    }

    // The search finds the text anywhere in a box's number or name, sorted
    // by name, quotes, backslashes and LIKE's own signs taken literally.
    void pickerSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Upper and lower case do not matter: "ana" finds "Ana Kasa" as well as the end of
        // "Şubeana".
        QTest::newRow("part of names") << "ana" << QStringList{"Ana Kasa", "Şubeana"};
        QTest::newRow("part of a number") << "X9" << QStringList{"Şubeana"};
        QTest::newRow("quote and backslash") << "'nin \\" << QStringList{"Ali'nin \\ kasası"};
        // As a LIKE wildcard the percent sign would match all four boxes. Taken as an ordinary
        // character it is in none of the names or numbers, so the result is empty.
        QTest::newRow("percent is a letter") << "%" << QStringList{};
        QTest::newRow("nothing typed") << "" << QStringList{"Ali'nin \\ kasası", "Ana Kasa", "Merkez", "Şubeana"};
    }
    void pickerSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        addBox(QStringLiteral("K1"), QStringLiteral("Şubeana"));
        // Only KASA_NO is changed and KASAREFNO stays K1, so the row found by "X9" can come from
        // the number alone.
        db().exec(QStringLiteral("UPDATE kasa SET KASA_NO = 'KX9' WHERE KASA_NO = 'K1'"));
        addBox(QStringLiteral("K2"), QStringLiteral("Merkez"));
        addBox(QStringLiteral("K3"), QStringLiteral("Ana Kasa"));
        addBox(QStringLiteral("K4"), QStringLiteral("Ali'nin \\ kasası"));
        Guard<Tkasasecfrm> picker(new Tkasasecfrm);
        // The full list is loaded first and counted, so a short result after the search is due to
        // the search and not to boxes that were never read.
        picker->showAll();
        QCOMPARE(picker->query()->recordCount(), 4);
        picker->cxButtonEdit1->setText(typed);
        picker->search();
        QCOMPARE(shown(picker->cxGrid1, "KASA_ADI"), found);
    }

    // ------------------------------------------------------------ movement lists

    // A range takes both of its ends; a month fills the range with its first
    // and last day of this year (29 February in a leap year) without asking
    // the server; a search that finds nothing keeps the count it showed.
    // A day carry-over never shows in the cash list; the opening balance does.
    void cashMovementsByRangeAndMonth()
    {
        // The month choice works on the current year, so the rows must be dated in it too. They
        // lie on both sides of February's edges, with the amounts 1, 2, 4 and 8, so that each row
        // can be recognised by its amount.
        const int year = QDate::currentDate().year();
        const QDate lastOfFebruary(year, 2, QDate(year, 2, 1).daysInMonth());
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat|"), "1", "0", QDate(year, 1, 31));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("DevirTutar|DevirTutar|Devir"), "2", "0", QDate(year, 2, 1));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Devir|Devir|Devir"), "99", "0", QDate(year, 2, 10));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tediye|"), "0", "4", lastOfFebruary);
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat|"), "8", "0", QDate(year, 3, 1));
        // The box was inserted by plain SQL. The shared dataset is reopened so that K1 is in it
        // when the form is asked to choose that card.
        TDataModule1::reopen(DataModule1->kasa);
        Guard<Tkasahareketfrm> f(new Tkasahareketfrm);
        QVERIFY(f->chooseCard(QStringLiteral("K1")));
        QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Merkez"));
        QCOMPARE(Tgonderyolfrm::registeredGrid(QStringLiteral("Tkasahareketfrm.cxGrid1")), f->cxGrid1);

        // Rows lie exactly on both ends of this range. If either end were left out, the 1,00 or
        // the 2,00 would be missing below.
        f->setRange(QDate(year, 1, 31), QDate(year, 2, 1));
        f->RzToolbarButton32Click();
        QCOMPARE(shown(f->cxGrid1, "KASABORC"), (QStringList{"1,00", "2,00"}));
        QCOMPARE(f->label1->text(), QStringLiteral("2 Kayıt Bulundu"));

        // click() is used and not setChecked(), so the button's click handlers run as they do for
        // a user. The date boxes are hidden from then on but still carry the range.
        f->RadioButton4->click();
        QVERIFY(f->cxDateEdit6->isHidden());
        f->listem2->setCurrentText(QStringLiteral("Şubat"));
        QCOMPARE(f->cxDateEdit6->date(), QDate(year, 2, 1));
        QCOMPARE(f->cxDateEdit7->date(), lastOfFebruary);
        // The two rows still belong to the range searched before. February also yields two rows,
        // so the next check compares dates, which a mere count could not tell apart.
        QCOMPARE(f->sqlhareket->recordCount(), 2);   // not asked again yet
        f->RzToolbarButton32Click();
        // The row of 10 February lies inside the month but is a day carry-over, so its 99 is left
        // out; the opening balance of 1 February is listed.
        QCOMPARE(shown(f->cxGrid1, "TARIH"), (QStringList{QDate(year, 2, 1).toString("dd.MM.yyyy"),
                                                            lastOfFebruary.toString("dd.MM.yyyy")}));
        QCOMPARE(f->cxGrid1->summaryText(QStringLiteral("KASAALACAK")), QStringLiteral("4,00 TL"));

        // No rows were added for last year, so the search comes back empty. The label is expected
        // to keep the text of the search before.
        f->setRange(QDate(year - 1, 1, 1), QDate(year - 1, 1, 2));
        f->RzToolbarButton32Click();
        QCOMPARE(f->sqlhareket->recordCount(), 0);
        QCOMPARE(f->label1->text(), QStringLiteral("2 Kayıt Bulundu"));
    }

    // The list's export writes the time of a movement as a time, as it writes
    // dates and amounts as typed cells; the XML names the column's type.
    void cashListExportTypesTheTime()
    {
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat|"), "12.5", "0", QDate(2026, 3, 2));
        // addRow() leaves SAAT out, so the time is set here; the journal holds just this one row.
        db().exec(QStringLiteral("UPDATE kasahareket SET SAAT = '16:45:00'"));
        TDataModule1::reopen(DataModule1->kasa);
        Guard<Tkasahareketfrm> f(new Tkasahareketfrm);
        QVERIFY(f->chooseCard(QStringLiteral("K1")));
        f->setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
        f->RzToolbarButton32Click();
        QCOMPARE(shown(f->cxGrid1, "SAAT"), QStringList{QStringLiteral("16:45:00")});

        QTemporaryDir dir;
        QString error;
        const QString xlsx = dir.filePath(QStringLiteral("kasahareketlistesi.xlsx"));
        QVERIFY2(kit::exportGrid(*f->cxGrid1, xlsx, kit::ExportKind::Xlsx, &error), qPrintable(error));
        const kit::Sheet sheet = kit::readFirstSheet(xlsx);
        QMap<QString, kit::SheetCell> row;
        // Row 1 of the sheet holds the captions and row 2 the single movement. Pairing them makes
        // the checks independent of the column order. Columns without a caption share the empty
        // key, which is not looked up.
        for (int c = 1; c <= kit::Sheet::MaxColumn; ++c) row.insert(sheet.cell(1, c).value, sheet.cell(2, c));
        QCOMPARE(row.value(QStringLiteral("Tarih")).date(), QDate(2026, 3, 2));
        QCOMPARE(row.value(QStringLiteral("Borç")).kind, kit::SheetCell::Kind::Number);
        // A time cell is a day fraction under a time format, read as a date-time.
        QCOMPARE(row.value(QStringLiteral("Saat")).kind, kit::SheetCell::Kind::Date);

        const QString xml = dir.filePath(QStringLiteral("kasahareketlistesi.xml"));
        QVERIFY2(kit::exportGrid(*f->cxGrid1, xml, kit::ExportKind::Xml, &error), qPrintable(error));
        QFile file(xml);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader x(&file);
        QString type, value;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            // The attributes are fetched while the reader stands on the start element, since
            // readElementText() moves it on to the end element. The type comes from the column's
            // description and the value from the cell, so both are matched by field name.
            const auto a = x.attributes();
            if (x.name() == QLatin1String("column") && a.value(QLatin1String("field")) == QLatin1String("SAAT"))
                type = a.value(QLatin1String("type")).toString();
            else if (x.name() == QLatin1String("cell") && a.value(QLatin1String("field")) == QLatin1String("SAAT"))
                value = x.readElementText();
        }
        QCOMPARE(type, QStringLiteral("time"));
        QCOMPARE(value, QStringLiteral("16:45:00"));
    }

    // The bank list's "Bakiye" runs down the rows in the grid's order,
    // opening balance included, after the chosen account's stale row
    // balances are brought up to date (another account's are left alone).
    // Amounts show the money decimals and currency of the settings.
    void bankMovementsRunningBalance()
    {
        // Three decimals and TRY differ from what init() sets, so the amounts below can only look
        // right if the form takes its format from the settings. They are changed before the form
        // is built.
        setSettings(QStringLiteral("HANE = 3, PARA_BIRIMI = 'TRY'"));
        addBank(QStringLiteral("B1"), QStringLiteral("Ziraat"));
        addBank(QStringLiteral("B2"), QStringLiteral("Vakıf"));
        const QDate d = QDate::currentDate();
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Devir|Devir|Devir"), "1000", "0", d.addDays(-3));
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Giden Havale|Tediye|Tediye"), "0", "300", d.addDays(-2));
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Gelen Havale|Tahsilat|Tahsilat"), "50", "0", d);
        addRow(CardKind::Bank, QStringLiteral("B2"), QStringLiteral("Devir|Devir|Devir"), "7", "0", d);
        TDataModule1::reopen(DataModule1->banka);
        Guard<Tbankahareketfrm> f(new Tbankahareketfrm);
        QVERIFY(f->chooseCard(QStringLiteral("B1")));
        QCOMPARE(Tgonderyolfrm::registeredGrid(QStringLiteral("Tbankahareketfrm.cxGrid1")), f->cxGrid1);
        f->setRange(d.addDays(-7), d);
        f->RzToolbarButton32Click();
        // 1000, then 1000 - 300 = 700, then 700 + 50 = 750. This column keeps two decimals and no
        // currency, unlike the amount columns checked below.
        QCOMPARE(shown(f->cxGrid1, "BAKIYE_TOPLAM"), (QStringList{"1.000,00", "700,00", "750,00"}));
        // The leading column without caption numbers the lines, before "Banka Kodu".
        QCOMPARE(f->cxGrid1->visibleColumns().mid(0, 2), (QStringList{"SIRANO", "BANKAKODU"}));
        QCOMPARE(f->cxGrid1->model()->headerData(f->cxGrid1->model()->columnOf(QStringLiteral("SIRANO")), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString());
        QCOMPARE(shown(f->cxGrid1, "SIRANO"), (QStringList{"1", "2", "3"}));
        QCOMPARE(shown(f->cxGrid1, "BANKAALACAK"), (QStringList{"0,000 TRY", "300,000 TRY", "0,000 TRY"}));
        QCOMPARE(f->cxGrid1->summaryText(QStringLiteral("BANKABORC")), QStringLiteral("1.050,000 TRY"));
        // The stored BAKIYE of a row is its own incoming less outgoing amount, here 0 - 300 =
        // -300, and not the running 700 of the grid. addRow() did not write it, so the form must
        // have.
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU = 'B1' AND BAKIYE = -300")), 1);
        // The row of B2 would hold 7 if it had been brought up to date as well.
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU = 'B2' AND BAKIYE = 0")), 1);
        // Sorting by incoming amount puts the rows at 1000, 50 and 0 (the 300 paid out), so the
        // running balance becomes 1000, 1050, 750. It is worked out again for the new order and
        // does not travel with the rows.
        f->cxGrid1->sortBy(QStringLiteral("BANKABORC"), Qt::DescendingOrder);
        QCOMPARE(shown(f->cxGrid1, "BAKIYE_TOPLAM"), (QStringList{"1.000,00", "1.050,00", "750,00"}));
    }

    // Two boxes of one name: the list's movements of the second one list
    // only its own rows, and its chooser shows the name.
    void sameNamedBoxesListTheirOwnRows()
    {
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addBox(QStringLiteral("K2"), QStringLiteral("Merkez"));
        addRow(CardKind::CashBox, QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat|"), "10", "0");
        addRow(CardKind::CashBox, QStringLiteral("K2"), QStringLiteral("Nakit|Tahsilat|"), "20", "0");
        Guard<Tkasalistefrm> list(new Tkasalistefrm);
        list->reopen();
        // Rows count from 0, so this is K2. A lookup by name could not tell it from K1; the form
        // has to be given the number.
        list->sqlkasa->setRow(1);
        QVERIFY(withModal([&] { list->RzBitBtn3Click(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tkasahareketfrm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->card(), QStringLiteral("K2"));
                              QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Merkez"));
                              // The form opens with a range that starts seven days back and is
                              // already searched: the row dated today is in the grid without a
                              // press of the search button.
                              QCOMPARE(f->cxDateEdit6->date(), QDate::currentDate().addDays(-7));
                              QCOMPARE(shown(f->cxGrid1, "KASABORC"), QStringList{"20,00"});
                              f->close();
                          }));
    }

    // A name with a quote and a backslash is saved, listed, chosen and
    // printed as typed; both prints find their templates and render.
    void nameWithQuoteAndBackslash()
    {
        // The doubled backslash is C++ spelling; the name holds a single one. Quote and backslash
        // are the characters that would break or alter SQL put together as text.
        const QString name = QStringLiteral("Ali'nin \\ kasası");
        Guard<CardForm> card(newCard(CardKind::CashBox));
        card->cxTextEdit1->setText(name);
        card->RzBitBtn2Click();
        card->RzToolButton1Click();
        card->cxCurrencyEdit4->setText(QStringLiteral("10"));
        card->RzBitBtn6Click();
        // init() emptied the table, so the one row there is the card just saved and no condition
        // is needed.
        QCOMPARE(db().scalar(QStringLiteral("SELECT KASA_ADI FROM kasa")), QVariant(name));

        Guard<Tkasalistefrm> list(new Tkasalistefrm);
        list->reopen();
        QCOMPARE(shown(list->cxGrid1, "KASA_ADI"), QStringList{name});

        TDataModule1::reopen(DataModule1->kasa);
        Guard<Tkasahareketfrm> f(new Tkasahareketfrm);
        // KS001 is the number the first save gives after init() has set the counter to 0.
        QVERIFY(f->chooseCard(QStringLiteral("KS001")));
        // A range of today alone is enough, because the opening balance saved above is booked with
        // today's date. It is the only row the print will hold.
        f->setRange(QDate::currentDate(), QDate::currentDate());
        f->RzToolbarButton32Click();
        QCOMPARE(f->sqlhareket->recordCount(), 1);
        QTemporaryDir dir;
        kit::report::Report *r = f->preparePrint();
        QCOMPARE(r->variable(QStringLiteral("kasaadi")).toString(), name);
        r->exportPdf(dir.filePath(QStringLiteral("kasa.pdf")));
        // A size above zero shows that the template was found and something was rendered; it says
        // nothing about the layout. The name itself is checked through the report variable.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("kasa.pdf"))).size() > 0);

        addBank(QStringLiteral("B1"), name);
        addRow(CardKind::Bank, QStringLiteral("B1"), QStringLiteral("Devir|Devir|Devir"), "5", "0");
        TDataModule1::reopen(DataModule1->banka);
        Guard<Tbankahareketfrm> b(new Tbankahareketfrm);
        QVERIFY(b->chooseCard(QStringLiteral("B1")));
        b->RzToolbarButton32Click();
        kit::report::Report *br = b->preparePrint();
        QCOMPARE(br->variable(QStringLiteral("bankaadi")).toString(), name);
        br->exportPdf(dir.filePath(QStringLiteral("banka.pdf")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("banka.pdf"))).size() > 0);
    }

    // A box that shows a cash box's or a bank's number shows the longest
    // number its list holds whole, from its first letter: a box narrower
    // than its number showed the end of it, which reads as another card.
    void numberBoxesShowTheLongestNumberWhole()
    {
        // The first number mixes in Turkish capitals with marks, the second is made up mostly of
        // W, the widest letter in many fonts. Counting characters would not show whether such
        // numbers fit, so the test measures pixels.
        const QString box = QStringLiteral("KASA2026ÇĞÜŞİÖ000001"), bank = QStringLiteral("BWWWWWWWWWWWWWWWWWW1");
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addBox(box, QStringLiteral("Şube Kasası"));
        addBank(bank, QStringLiteral("Türkiye İş Bankası"));
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
        Guard<Tmuhteliffrm> f(new Tmuhteliffrm);
        f->prepareNew(false);
        f->show();
        // The widths are settled by the layout when the window is shown, so nothing is measured
        // before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(f.w.data()));
        for (const bool cash : {true, false}) {
            // Index 0 chooses the cash box and 1 the bank account; each has its own number box and
            // name box, picked to match below.
            f->cxComboBox1->setCurrentIndex(cash ? 0 : 1);
            QComboBox *combo = cash ? f->cxLookupComboBox3 : f->cxLookupComboBox2;
            const QString number = cash ? box : bank;
            combo->setEditText(number);
            // Lets pending layout and repaint events run, so the editor is measured in the state
            // the user would see.
            QCoreApplication::processEvents();
            QLineEdit *edit = combo->lineEdit();
            // The width of the number in the editor's own font, in pixels. The failure text prints
            // it beside the room there is, which tells how much is lacking.
            const int need = edit->fontMetrics().horizontalAdvance(number);
            QVERIFY2(need <= kit::codeRoom(edit), qPrintable(QStringLiteral("%1: %2 > %3").arg(number).arg(need).arg(kit::codeRoom(edit))));
            // Enough room alone is not proof: a text scrolled sideways could still hide its first
            // letters. This compares what the box really shows.
            QCOMPARE(kit::shownCode(edit), number);
            // The name beside it has its own room still.
            QLineEdit *name = cash ? f->cxTextEdit5 : f->cxTextEdit6;
            QCOMPARE(name->text(), cash ? QStringLiteral("Şube Kasası") : QStringLiteral("Türkiye İş Bankası"));
            // Guards the other side of the layout: the number box must not gain its width by
            // squeezing the name beside it.
            QVERIFY(name->width() > 100);
            // Runs only when the variable names a directory. It then stores a picture of the whole
            // screen for each kind, after a short wait for painting, and has no say in whether the
            // test passes.
            if (const QString dir = qEnvironmentVariable("ARVELON_SCREENSHOT_DIR"); !dir.isEmpty()) {
                QTest::qWait(300);
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QDir(dir).filePath(cash ? QStringLiteral("kasasec.png") : QStringLiteral("bankasec.png")));
            }
        }
        f->close();
    }

    // ------------------------------------------------------------ main menu

    void menuOpensTheCardsAndLists()
    {
        // The menu finds windows by their captions, so the openers must be registered before any
        // caption is looked up. The captions contain Turkish letters, hence fromUtf8() in the
        // loop.
        registerCashBankOpeners();
        for (const char *caption : {"Yeni Kasa Hesabı", "Yeni Banka Hesabı", "Kasa Listesi", "Banka Listesi"})
            QVERIFY2(kit::hasOpener(QString::fromUtf8(caption)), caption);
        // The opener is run inside withModal() because it returns only after the card has closed;
        // the second function checks the card and closes it.
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Yeni Banka Hesabı")); },
                          [](QWidget *w) {
                              auto *card = qobject_cast<Tbankafrm *>(w);
                              QVERIFY(card);
                              QCOMPARE(card->Form_Durum, 1);
                              QCOMPARE(card->Label7->text(), QStringLiteral("Yeni Banka Hesabı Ekleniyor."));
                              card->close();
                          }));
        // The box is inserted before the list is opened and the test calls no reopen(), so the
        // opener itself has to load the rows.
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Kasa Listesi")); },
                          [](QWidget *w) {
                              auto *list = qobject_cast<Tkasalistefrm *>(w);
                              QVERIFY(list);
                              QCOMPARE(list->sqlkasa->recordCount(), 1);
                              list->close();
                          }));
    }
};

// Supplies the program's main() for this test class. The include after it is needed because a
// class with Q_OBJECT is declared in a .cpp file, where its generated meta-object code has to be
// pulled in by hand.
ARVELON_DB_TEST_MAIN(TestCashForms)
#include "tst_cashforms.moc"
