// The dialogs of a paper's steps headless: each from a card in the portfolio
// through its pickers to the rows, paper columns and stored totals it leaves;
// the collection and payment checks with their focus; a bank payment's
// amount; leaving without the step; a paper another workstation moved while
// the dialog was open; the shared endorsement numbers.
#include "accounts/accountpicker.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/forms/cardpicker.h"
#include "cashbank/postings.h"
#include "cheques/forms/bankaciroform.h"
#include "cheques/forms/bankacirosenetform.h"
#include "cheques/forms/cektahsilatform.h"
#include "cheques/forms/cektediyeform.h"
#include "cheques/forms/chequeopeners.h"
#include "cheques/forms/ciroform.h"
#include "cheques/forms/papercard.h"
#include "cheques/forms/senetciroform.h"
#include "cheques/forms/senettahsilatform.h"
#include "cheques/forms/senettediyeform.h"
#include "cheques/papersteps.h"
#include "data/datamodule1.h"
#include "data/numberseries.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/buttonedit.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::withModal;
using namespace cheques;

// The test tables carry these two enums in QVariant columns, so both must be known to Qt's meta
// type system. Step is not declared here, which is why the table that walks the card's steps
// stores it as an int.
Q_DECLARE_METATYPE(cheques::PaperKind)
Q_DECLARE_METATYPE(cheques::DialogStep)

namespace {

// The two account codes must match the hesapkart rows that init() inserts, since papers are saved
// against them and the journal rows are looked up by them.
const QString Customer = QStringLiteral("M1");
const QString Supplier = QStringLiteral("S17");
// The amount of the papers addPaper() makes, in the paper's currency and in lira alike. The
// journal tables spell it 1250.5 and the dialogs show it as 1.250,50.
const Money Lira = Money::fromString(QStringLiteral("1250.5"));

template <class T>
T *child(QWidget *w, const char *name)
{
    return testsupport::findChildNamed<T>(w, name);
}

// Chooses a payment kind in a money dialog as a user would. The text must be one of the combo's
// entries, as findText gives -1 for any other and the combo would then be left with no choice.
void chooseKind(MoneyStepForm *d, const QString &kind)
{
    QComboBox *combo = d->cxImageComboBox1;
    combo->setCurrentIndex(combo->findText(kind));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand for the code that listens to it.
    emit combo->activated(combo->currentIndex());
}

// The card's button that opens a step's dialog. Collecting and paying share one button, since the
// paper's kind decides which of the two applies; Endorse leaves the switch and takes the last
// return.
QPushButton *buttonOf(PaperCard *card, DialogStep step)
{
    switch (step) {
    case DialogStep::Collect:
    case DialogStep::Pay: return card->RzBitBtn6;
    case DialogStep::GiveToBank: return card->RzBitBtn8;
    case DialogStep::Endorse: break;
    }
    return card->RzBitBtn3;
}

// Turns the word in a test row into the dialog step. "cash" and "bank" name only the way of
// payment, so for them the kind decides: a customer's paper is collected, a company's own is paid.
DialogStep stepOf(const QString &how, PaperKind kind)
{
    if (how == u"bank giving") return DialogStep::GiveToBank;
    if (how == u"endorse") return DialogStep::Endorse;
    return isCustomer(kind) ? DialogStep::Collect : DialogStep::Pay;
}


// The card's button of each step but the save; a step without its button
// here fails the test that walks them all.
QPushButton *buttonOf(PaperCard *card, Step step)
{
    // Save gives null on purpose, and so does a value outside the enum. The caller checks for null
    // before it presses anything.
    switch (step) {
    case Step::Save: return nullptr;
    case Step::Cancel: return card->RzBitBtn5;
    case Step::Endorse: return card->RzBitBtn3;
    case Step::Collect:
    case Step::Pay: return card->RzBitBtn6;
    case Step::GiveToBank: return card->RzBitBtn8;
    case Step::ToPortfolio: return card->RzBitBtn7;
    case Step::ToCustomer: return card->RzBitBtn9;
    }
    return nullptr;
}

// The step as its button reads.
const char *stepCaption(Step step)
{
    // Indexed by the numeric value of Step, so the captions must stand in the order the enum
    // declares its steps. A step added past the eighth reads "?" until its caption is added here.
    const char *const captions[] = {"Kaydet", "İptal", "Ciro Et", "Tahsil Et", "Bankaya Ver", "Pörtföye İade", "M. İade", "Öde"};
    return int(step) < int(std::size(captions)) ? captions[int(step)] : "?";
}

// A step's dialog, if one is open over `card`, taken through to its step as
// the user would: the only box, bank B01, account S17 (a question is
// answered by the recorder).
void driveStepDialog(QWidget *card)
{
    // Runs from a timer inside the card's own modal loop. If the pressed button opened no dialog,
    // the active modal widget is the card itself or nothing, and there is nothing to drive.
    QWidget *w = QApplication::activeModalWidget();
    if (!w || w == card) return;
    if (auto *m = qobject_cast<MoneyStepForm *>(w)) {
        m->RzBitBtn2->click();
    } else if (auto *b = qobject_cast<BankGivingForm *>(w)) {
        // The bank is handed to the dialog through the method that takes a chosen bank, so no
        // picker window has to be opened. The endorsement below gets its account the same way.
        b->bankaSecildi(QStringLiteral("B01"), QStringLiteral("Vakıf Merkez"));
        b->RzBitBtn1->click();
    } else if (auto *e = qobject_cast<EndorsementForm *>(w)) {
        accounts::PickedAccount a;
        a.code = QStringLiteral("S17");
        a.name = QStringLiteral("Yedek Parça A.Ş.");
        e->hesapSecildi(a);
        e->RzBitBtn1->click();
    }
    // A dialog that refused its step is still open here. Unless it is closed, its modal loop goes
    // on and the click that opened it does not return.
    if (w->isVisible()) testsupport::closeWindow(w);
}

// Presses a card's button; a dialog it opens is driven through its step.
void pressStep(PaperCard *card, QPushButton *b)
{
    // The timer has to be set before the click, because click() does not return while a dialog's
    // modal loop runs; the shot then fires inside that loop. With the card as its context, the
    // shot is dropped if the card is destroyed first.
    QTimer::singleShot(200, card, [card] { driveStepDialog(card); });
    b->click();
}

} // namespace

// Two ways of testing a dialog are used. Through throughCard() it is opened by its button on a
// stored paper's card, nested in the card's modal loop; through dialogFor() it is built alone and
// shown without a loop, so that its state can be read after a refusal. Both check the database
// afterwards, mostly by comparing a snapshot() from before with one from after.
class TestStepDialogs : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    kit::Connection &db() { return fx.db(); }

    // The table and the condition are pasted into the statement as text, and only the arguments
    // are bound. The default condition holds for each row, so a bare table name counts the whole
    // table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    QSqlRecord row(const QString &table, const QString &where, const QVariantList &args = {})
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where), args);
        // Only the first match is returned, and an empty record if there is none. Fields of an
        // empty record read as empty strings, so a missing row shows up as a failed comparison
        // with the expected text.
        return q.next() ? q.record() : QSqlRecord();
    }
    // One "table=checksum" line for each table a step may write, for comparing the database before
    // and after. The list includes parametreler, which holds the number counters, so equal
    // snapshots also mean that no document number was drawn.
    QStringList snapshot()
    {
        QStringList sums;
        QSqlQuery q = db().exec(QStringLiteral("CHECKSUM TABLE cektablo, senettablo, hesaphareket, kasahareket, "
                                               "bankahareket, hesapkart, kasa, banka, parametreler"));
        while (q.next()) sums << q.value(0).toString() + u'=' + q.value(1).toString();
        return sums;
    }
    // The last number drawn from a series, read from the parameter row with the lowest SN. The
    // column name goes into the statement as text, so it must be a literal of the tests.
    qint64 counter(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM parametreler ORDER BY SN LIMIT 1").arg(QLatin1String(column))).toLongLong();
    }
    // A paper of 1250.50 lira in the portfolio, due in 20 days.
    Paper addPaper(PaperKind kind, const QString &serial = QStringLiteral("A-1"))
    {
        Paper p;
        p.kind = kind;
        // The account follows the kind: a customer's paper comes from M1 and the company's own
        // goes to S17. An endorsement to S17 in these tests is made with customer paper, so it
        // touches another account than the paper's own.
        p.accountCode = isCustomer(kind) ? Customer : Supplier;
        p.date = QDate::currentDate().addDays(-5);
        p.time = QTime(10, 15);
        p.dueDate = QDate::currentDate().addDays(20);
        p.serial = serial;
        p.currency = QStringLiteral("TL");
        p.amount = p.lira = Lira;
        p.bankName = QStringLiteral("Ziraat");
        p.bankAccountNo = QStringLiteral("B01");
        // The empty second argument marks a paper with no earlier state; the tests that save a
        // stored paper again pass its current state there.
        p.portfolioNo = PaperSteps(db()).save(p, {});
        // Read back rather than returned as built, so that the caller holds the paper as stored.
        // The steps compare their copy with the stored one, and a copy that never came from the
        // table would not do for them.
        return *readPaper(db(), tableOf(kind), p.portfolioNo);
    }
    // The stored paper on its card; its step's button opens the dialog `act` works on.
    // Whether the card closed afterwards, and the state it showed then.
    void throughCard(const Paper &p, DialogStep step, const std::function<void(QWidget *)> &act, bool &cardClosed,
                     QString &cardState)
    {
        // A card whose step succeeds may be destroyed while this function still needs to ask about
        // it. The guarded pointer turns null then, which counts as closed.
        QPointer<PaperCard> card;
        // Two modal loops are nested here: the outer one is the card's, and inside its callback
        // the button's click runs the step dialog's. A QVERIFY that fails within a callback leaves
        // only that callback, so the two results keep the caller's starting values.
        QVERIFY(withModal([&] { QVERIFY(openStoredPaper(tableOf(p.kind), p.portfolioNo, nullptr)); },
                          [&](QWidget *w) {
                              card = qobject_cast<PaperCard *>(w);
                              QVERIFY(card);
                              QPushButton *b = buttonOf(card, step);
                              QVERIFY(b->isVisibleTo(card) && b->isEnabled());
                              QVERIFY(withModal([&] { b->click(); }, act));
                              // Read after the click has returned, that is after the dialog has
                              // closed and the card has had its chance to close too.
                              cardClosed = !card || !card->isVisible();
                              if (card) {
                                  cardState = card->paper().state;
                                  // A card that is still open must be closed here, or
                                  // openStoredPaper() would not return. A destroyed card needs no
                                  // closing, and cardState is then left as the caller set it.
                                  card->close();
                              }
                          }));
    }

    // The same code and name as the S17 row of init(), in the form the endorsement dialog gets
    // from its account picker.
    static accounts::PickedAccount supplier()
    {
        accounts::PickedAccount a;
        a.code = Supplier;
        a.name = QStringLiteral("Yedek Parça A.Ş.");
        return a;
    }
    // The dialog of a step for a kind, not shown.
    static std::unique_ptr<StepForm> dialogFor(DialogStep step, PaperKind kind)
    {
        // The kind decides only between the cheque and the note form; whether the step suits the
        // kind is left to the caller. Endorse leaves the switch for the last return, and the
        // caller owns the form.
        const bool cheque = isCheque(kind);
        switch (step) {
        case DialogStep::Collect:
            return cheque ? std::unique_ptr<StepForm>(new Tcektahsilatfrm) : std::unique_ptr<StepForm>(new Tsenettahsilatfrm);
        case DialogStep::Pay:
            return cheque ? std::unique_ptr<StepForm>(new Tcektediyefrm) : std::unique_ptr<StepForm>(new Tsenettediyefrm);
        case DialogStep::GiveToBank:
            return cheque ? std::unique_ptr<StepForm>(new Tbankacirofrm) : std::unique_ptr<StepForm>(new Tbankacirosenetfrm);
        case DialogStep::Endorse: break;
        }
        return cheque ? std::unique_ptr<StepForm>(new Tcirofrm) : std::unique_ptr<StepForm>(new Tsenetcirofrm);
    }
    // What runs the step: "Kaydet" of the money dialogs, the others' first button.
    static QPushButton *goButton(StepForm *d)
    {
        return child<QPushButton>(d, qobject_cast<MoneyStepForm *>(d) ? "RzBitBtn2" : "RzBitBtn1");
    }
    // The mirror of goButton(): the money dialogs carry the same two button names as the others
    // with their roles swapped, so a test that pressed one fixed name would leave some dialogs and
    // run others.
    static QPushButton *exitButton(StepForm *d)
    {
        return child<QPushButton>(d, qobject_cast<MoneyStepForm *>(d) ? "RzBitBtn1" : "RzBitBtn2");
    }

private slots:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test functions, so none of them runs without
        // a database.
        QVERIFY2(fx.start().isEmpty(), "no database");
        registerChequeOpeners();
    }
    void cleanupTestCase() { fx.finish(); }
    // Qt Test calls this before each data row, not just before each function, so every row starts
    // with empty journals and the same few accounts, boxes and banks.
    void init()
    {
        // parametreler is not emptied, so the number counters go on from test to test. Checks on
        // numbers must therefore compare with a counter read in the same test and not with fixed
        // values.
        fx.empty({"cektablo", "senettablo", "hesaphareket", "kasahareket", "bankahareket", "hesapkart", "kasa", "banka",
                  "personel_tablo"});
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, ADRES, DURUM) VALUES "
                                 "('M1', 'M1', 'Ali Usta', '', 'Aktif'), "
                                 "('S17', 'S17', 'Yedek Parça A.Ş.', 'İkitelli OSB 4. Cad. No:7', 'Aktif')"));
        // Just one cash box is stored, because the money dialogs are expected to open with it
        // already chosen. A second box here would break the tests that press the step's button
        // without choosing one.
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez')"));
        // Two banks, so that a test can tell the bank it chose from one that merely came first:
        // collections and payments use B02, givings to a bank B01.
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES "
                                 "('B01', 'B01', 'Vakıf Merkez'), ('B02', 'B02', 'Ziraat Çağlayan')"));
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Gülşen Öztürk')"));
        // The rows above were inserted past the shared kasa dataset, so it has to be read again,
        // or the dialogs would see the boxes of the test before.
        TDataModule1::reopen(DataModule1->kasa);
    }

    // ------------------------------------------------------------ from the portfolio

    // Each dialog from a card whose paper is in the portfolio: the pickers
    // fill it, the step leaves the paper's columns and the one row of its
    // table, the card it touched agrees with its journal, the giver keeps
    // his totals, the card closes.
    void eachDialogFromThePortfolio_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("journal");   // table: ISLEM | ISLEMTURU | ISLEMADI | in | out | card
        const auto C = PaperKind::CustomerCheque, N = PaperKind::CustomerNote;
        const auto FC = PaperKind::CompanyCheque, FN = PaperKind::CompanyNote;
        // The part before the colon names the table that gets the row, and the six fields after it
        // are trimmed and compared one by one. Here the paper's 1250.5 comes into cash box K1 and
        // nothing goes out.
        QTest::newRow("cheque collected in cash") << C << "cash" << "Tahsil Edildi" << "kasahareket: Nakit | Çek - Tahsilat | Çek | 1250.5 | 0 | K1";
        QTest::newRow("cheque collected through a bank") << C << "bank" << "Tahsil Edildi" << "bankahareket: Banka | Çek - Tahsilat | Çek | 1250.5 | 0 | B02";
        QTest::newRow("note collected in cash") << N << "cash" << "Tahsil Edildi" << "kasahareket: Nakit | Senet - Tahsilat | Senet | 1250.5 | 0 | K1";
        // The company's own paper takes money out, so the amount stands in the second money field
        // and the bank's balance is expected to be 0 - 1250.5 = -1250.5.
        QTest::newRow("company cheque paid by bank") << FC << "bank" << "Ödendi" << "bankahareket: Banka | Çek - Tediye | Çek | 0 | 1250.5 | B02";
        QTest::newRow("company note paid in cash") << FN << "cash" << "Ödendi" << "kasahareket: Nakit | Senet - Tediye | Senet | 0 | 1250.5 | K1";
        QTest::newRow("cheque given to a bank") << C << "bank giving" << "Bankaya Verildi" << "bankahareket: Çek-Ciro | Çek-Ciro | Çek | 1250.5 | 0 | B01";
        QTest::newRow("note given to a bank") << N << "bank giving" << "Bankaya Verildi" << "bankahareket: Senet-Ciro | Senet-Ciro | Senet | 1250.5 | 0 | B01";
        // For an account row the third field is compared with DURUM and not with ISLEMADI. Its two
        // money fields are not read, as that branch compares with the paper's amount directly.
        QTest::newRow("cheque endorsed") << C << "endorse" << "Ciro" << "hesaphareket: Çek-Ciro | Çek-Ciro | B | 1250.5 | 0 | S17";
        QTest::newRow("note endorsed") << N << "endorse" << "Ciro" << "hesaphareket: Senet-Ciro | Senet-Ciro | B | 1250.5 | 0 | S17";
    }
    void eachDialogFromThePortfolio()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QString, how);
        QFETCH(QString, state);
        QFETCH(QString, journal);
        const Paper p = addPaper(kind);
        // Taken after the paper is saved and before the step, since saving has already posted the
        // paper to its account. What the step itself adds there should be nothing.
        const cashbank::Totals giver = cashbank::storedAccountTotals(db(), p.accountCode);
        MessageRecorder rec;
        // Starts as false, so a card callback that stops early on a failed check cannot pass for a
        // closed card.
        bool closed = false;
        QString cardState;
        throughCard(p, stepOf(how, kind), [&](QWidget *w) {
            if (auto *d = qobject_cast<MoneyStepForm *>(w)) {
                // The note offered in the dialog must be the text stepNote() gives for this paper
                // and step, the same text the endorsement's journal row is checked for further
                // down.
                QCOMPARE(d->cxMemo1->toPlainText(), stepNote(stepOf(how, kind), p));
                QCOMPARE(d->cxTextEdit1->text(), QStringLiteral("Merkez"));   // the only box, chosen
                if (how == u"bank") {
                    chooseKind(d, QStringLiteral("Banka"));
                    // Choosing the bank kind must swap the two panels and the two check boxes
                    // together; one of them left behind would show the user one way of payment
                    // while the other is in force.
                    QVERIFY(d->bankapanel->isVisibleTo(d) && !d->kasapanel->isVisibleTo(d));
                    QVERIFY(d->cxCheckBox2->isChecked() && !d->cxCheckBox1->isChecked());
                    // Typed in small letters on purpose: the code must still find bank B02 and
                    // fill in its name.
                    d->cxLookupComboBox3->setEditText(QStringLiteral("b02"));
                    QCOMPARE(d->cxTextEdit2->text(), QStringLiteral("Ziraat Çağlayan"));
                }
                d->RzBitBtn2->click();
            } else if (auto *d = qobject_cast<BankGivingForm *>(w)) {
                // A third modal loop, the picker's, runs within the dialog's, which runs within
                // the card's. The name is checked only after withModal() returns, when the picker
                // has closed and handed its choice over.
                QVERIFY(withModal([&] { d->cxButtonEdit1Button->click(); },
                                  [&](QWidget *pw) {
                                      auto *picker = qobject_cast<Tbankasecfrm *>(pw);
                                      QVERIFY(picker);
                                      QVERIFY(picker->query()->locate(QStringLiteral("BANKA_NO"), QStringLiteral("B01")));
                                      picker->RzBitBtn1Click();
                                  }));
                QCOMPARE(d->cxTextEdit1->text(), QStringLiteral("Vakıf Merkez"));
                d->cxLookupComboBox1->setEditText(QStringLiteral("Veli Kaya"));   // typed, not on the list
                // The answer has to be queued before the click, because the question is asked
                // while the click is still running.
                rec.answerNext(QMessageBox::Yes);
                d->RzBitBtn1->click();
            } else {
                // This branch is reached by whatever is neither a money nor a bank dialog, so the
                // cast is checked before the pointer is used.
                auto *e = qobject_cast<EndorsementForm *>(w);
                QVERIFY(e);
                QCOMPARE(e->Label11->text(), p.serial);
                QVERIFY(withModal([&] { e->cxButtonEdit1Button->click(); },
                                  [&](QWidget *pw) {
                                      auto *picker = qobject_cast<Thesapsecfrm *>(pw);
                                      QVERIFY(picker);
                                      QVERIFY(picker->sqlmusteri->locate(QStringLiteral("HESAP_KODU"), Supplier));
                                      picker->RzBitBtn1Click();
                                  }));
                QCOMPARE(e->cxTextEdit1->text(), QStringLiteral("Yedek Parça A.Ş."));
                QCOMPARE(e->cxTextEdit2->text(), QStringLiteral("İkitelli OSB 4. Cad. No:7"));
                rec.answerNext(QMessageBox::Yes);
                e->RzBitBtn1->click();
            }
        }, closed, cardState);
        QVERIFY(closed);
        // Collections and payments end without a word; the others with the plain notice.
        const QStringList said = rec.texts();
        // Only the last text is compared, since a giving or an endorsement has asked its question
        // before the notice. For cash and bank payments the list itself must be empty, as any text
        // would differ from the empty string.
        QCOMPARE(said.isEmpty() ? QString() : said.last(),
                 how == u"cash" || how == u"bank" ? QString() : QStringLiteral("İŞLEM TAMAMLANDI"));

        const QSqlRecord paper = row(tableName(tableOf(kind)), QStringLiteral("PORTFOYNO = :P"), {p.portfolioNo});
        QCOMPARE(paper.value("DURUM").toString(), state);
        // For "kasahareket: Nakit | Çek - Tahsilat | Çek | 1250.5 | 0 | K1" this gives the table
        // kasahareket, with w(0) "Nakit", w(1) "Çek - Tahsilat", w(3) "1250.5" and w(5) "K1". The
        // colon and the bar must therefore not occur inside a field.
        const QString table = journal.section(u':', 0, 0);
        const QStringList want = journal.section(u':', 1).split(u'|');
        const auto w = [&](int i) { return want[i].trimmed(); };
        QString number;
        QString card = w(5);
        if (table == u"hesaphareket") {
            number = paper.value("CIROREFNO").toString();
            QCOMPARE(paper.value("CIRO_KODU").toString(), Supplier);
            QCOMPARE(paper.value("CIRO_ADI").toString(), QStringLiteral("Yedek Parça A.Ş."));
            // The number written on the paper is the key to its journal row, so a row posted under
            // another number is not found and fails the comparisons below.
            const QSqlRecord r = row(table, QStringLiteral("ISLEMNO = :N"), {number});
            QCOMPARE(r.value("HESAP_KODU").toString(), card);
            QCOMPARE(r.value("HESAPREFNO").toString(), card);
            QCOMPARE(r.value("HESAP_ADI").toString(), QStringLiteral("Yedek Parça A.Ş."));
            QCOMPARE(r.value("ISLEM").toString(), w(0));
            QCOMPARE(r.value("ISLEMTURU").toString(), w(1));
            QCOMPARE(r.value("DURUM").toString(), w(2));
            QCOMPARE(kit::moneyFromVariant(r.value("BORC")), Lira);
            QCOMPARE(kit::moneyFromVariant(r.value("ALACAK")), Money());
            // The account had no movement before, so this row's own balance and the running
            // balance are both the full amount.
            QCOMPARE(kit::moneyFromVariant(r.value("BAKIYE")), Lira);
            QCOMPARE(kit::moneyFromVariant(r.value("DEVIRBAKIYE")), Lira);
            QCOMPARE(r.value("VADETARIHI").toDate(), p.dueDate);
            QCOMPARE(r.value("ACIKLAMA").toString(), stepNote(DialogStep::Endorse, p));
            // Totals are kept on the account and can also be summed from its journal. Both are
            // compared, as a step that posts a row without updating the account, or the other way
            // round, would leave them apart.
            const cashbank::Totals t = cashbank::storedAccountTotals(db(), card);
            QCOMPARE(t, cashbank::accountJournalTotals(db(), card));
            QCOMPARE(t.balance, Lira);
        } else {
            const bool cash = table == u"kasahareket";
            // The cash and bank tables are built alike but with their own column prefixes, so the
            // names are put together here: KASA with KODU gives KASAKODU, BANKA with KODU gives
            // BANKAKODU.
            const char *ref = cash ? "KASAREFNO" : "BANKAREFNO";
            const QString pre = cash ? QStringLiteral("KASA") : QStringLiteral("BANKA");
            if (how == u"bank giving") {
                number = paper.value("CIROREFNO").toString();
                QCOMPARE(paper.value("CIRO_KODU").toString(), card);
                QCOMPARE(paper.value("CIRO_ADI").toString(), QStringLiteral("Vakıf Merkez"));
            } else {
                // A collected paper keeps its number in another column than a paid one, while a
                // giving to a bank uses CIROREFNO like an endorsement.
                number = paper.value(isCustomer(kind) ? "TAHSILATREFNO" : "ODEMEREFNO").toString();
                QCOMPARE(paper.value("ODEMETURU").toString(), w(0));
                QCOMPARE(paper.value("KASA_NO").toString(), QStringLiteral("K1"));   // written whatever the kind
                // A bank payment must name the bank on the paper, and a cash payment must leave
                // the bank column empty.
                QCOMPARE(paper.value("BANKA_NO").toString(), cash ? QString() : card);
            }
            QVERIFY(!number.isEmpty());
            // The table was empty before the step, so counting all of it also catches a second row
            // posted under some other number or to another card.
            QCOMPARE(count(table), 1);
            const QSqlRecord r = row(table, QStringLiteral("%1 = :N").arg(QLatin1String(ref)), {number});
            QCOMPARE(r.value(pre + QStringLiteral("KODU")).toString(), card);
            QCOMPARE(r.value("ISLEMNO").toString(), number);
            QCOMPARE(r.value("ISLEM").toString(), w(0));
            QCOMPARE(r.value("ISLEMTURU").toString(), w(1));
            QCOMPARE(r.value("ISLEMADI").toString(), w(2));
            QCOMPARE(kit::moneyFromVariant(r.value(pre + QStringLiteral("BORC"))), Money::fromString(w(3)));
            QCOMPARE(kit::moneyFromVariant(r.value(pre + QStringLiteral("ALACAK"))), Money::fromString(w(4)));
            // The name typed into the dialog is not in personel_tablo, so this shows that free
            // text is stored as it stands.
            if (how == u"bank giving") QCOMPARE(r.value("PERSONELADI").toString(), QStringLiteral("Veli Kaya"));
            const cashbank::Totals t = cash ? cashbank::storedCashBoxTotals(db(), card) : cashbank::storedBankTotals(db(), card);
            QCOMPARE(t, cash ? cashbank::cashJournalTotals(db(), card) : cashbank::bankJournalTotals(db(), card));
            // Incoming less outgoing: 1250.5 - 0 for a collection and 0 - 1250.5 = -1250.5 for a
            // payment. This can be the whole balance because the box or bank had no earlier
            // movement.
            QCOMPARE(t.balance, Money::fromString(w(3)) - Money::fromString(w(4)));
        }
        // No step of these posts to the paper's own account again.
        QCOMPARE(cashbank::storedAccountTotals(db(), p.accountCode), giver);
        // The one row is the posting made when the paper was saved. A second would mean that the
        // step had charged or credited the giver again, even if his totals happened to agree.
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU = :A"), {p.accountCode}), 1);
    }

    // "Çıkış" or Esc in each dialog: nothing written, no number drawn, the
    // card still open with its paper as it was.
    void leavingWritesNothing_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<DialogStep>("step");
        QTest::addColumn<bool>("esc");
        const std::pair<const char *, std::pair<PaperKind, DialogStep>> dialogs[] = {
            {"cheque collection", {PaperKind::CustomerCheque, DialogStep::Collect}},
            {"note collection", {PaperKind::CustomerNote, DialogStep::Collect}},
            {"cheque payment", {PaperKind::CompanyCheque, DialogStep::Pay}},
            {"note payment", {PaperKind::CompanyNote, DialogStep::Pay}},
            {"cheque to a bank", {PaperKind::CustomerCheque, DialogStep::GiveToBank}},
            {"note to a bank", {PaperKind::CustomerNote, DialogStep::GiveToBank}},
            {"cheque endorsement", {PaperKind::CustomerCheque, DialogStep::Endorse}},
            {"note endorsement", {PaperKind::CustomerNote, DialogStep::Endorse}}};
        // Each dialog gives two rows, one for its exit button and one for the Esc key, so a dialog
        // that handles only one of them fails by name.
        for (const auto &[name, d] : dialogs) {
            QTest::addRow("%s, Çıkış", name) << d.first << d.second << false;
            QTest::addRow("%s, Esc", name) << d.first << d.second << true;
        }
    }
    void leavingWritesNothing()
    {
        QFETCH(PaperKind, kind);
        QFETCH(DialogStep, step);
        QFETCH(bool, esc);
        const Paper p = addPaper(kind);
        const QStringList before = snapshot();
        MessageRecorder rec;
        // Starts as true, the opposite of what is expected, so that the test fails if the card's
        // callback never gets as far as setting it.
        bool closed = true;
        QString cardState;
        throughCard(p, step, [&](QWidget *w) {
            // Real key and mouse events are sent instead of calling a slot, so the way from the
            // event to closing the dialog is tested too.
            if (esc) QTest::keyClick(w, Qt::Key_Escape);
            else QTest::mouseClick(exitButton(qobject_cast<StepForm *>(w)), Qt::LeftButton);
        }, closed, cardState);
        QVERIFY(!closed);
        QCOMPARE(cardState, state::Portfolio);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The snapshot was taken after the paper was saved, so even a number drawn and then given
        // up would show here as a changed parametreler.
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ checks

    // The collection and payment dialogs share the payment's four texts; each
    // stops before anything is written, with the focus where it points.
    void moneyChecks_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const PaperKind kinds[] = {PaperKind::CustomerCheque, PaperKind::CustomerNote, PaperKind::CompanyCheque, PaperKind::CompanyNote};
        for (PaperKind k : kinds) {
            const QByteArray name = typeText(k).toUtf8();
            // The amount is the paper's; a paper stored with none meets the check.
            QTest::addRow("%s: no amount", name.constData())
                << k << "paper of 0" << "Lütfen Tediye Tutarını Belirtiniz." << "cxCurrencyEdit2";
            // An empty focus name makes moneyChecks() skip the focus check for this row.
            QTest::addRow("%s: no date", name.constData()) << k << "no date" << "Lütfen Tediye Tarihini Giriniz." << "";
            // A code that matches no cash box must count as no box at all, although the field is
            // not empty.
            QTest::addRow("%s: box typed that is none", name.constData())
                << k << "box K9" << "Lütfen Kasa Seçimi Yapınız." << "cxLookupComboBox2";
            QTest::addRow("%s: bank kind without a bank", name.constData())
                << k << "bank kind" << "Lütfen Banka Seçimi Yapınız." << "cxLookupComboBox3";
            QTest::addRow("%s: bank typed that is none", name.constData())
                << k << "bank B99" << "Lütfen Banka Seçimi Yapınız." << "cxLookupComboBox3";
        }
    }
    void moneyChecks()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Paper p = addPaper(kind);
        // Only the copy handed to the dialog is changed and the stored row keeps its amount, which
        // works because the dialog takes its amount from the paper it is opened with.
        if (fault == u"paper of 0") p.lira = Money();
        const QStringList before = snapshot();
        MessageRecorder rec;
        std::unique_ptr<StepForm> form = dialogFor(isCustomer(kind) ? DialogStep::Collect : DialogStep::Pay, kind);
        auto *d = qobject_cast<MoneyStepForm *>(form.get());
        // The form is shown without a modal loop, so the test goes on at once and can look into
        // the dialog after the refusal. `form` keeps ownership, and `d` is only a typed view of
        // it.
        d->open({p, QStringLiteral("not")});
        d->show();
        if (fault == u"no date") {
            d->cxDateEdit1->clearDate();
        } else if (fault == u"box K9") {
            d->cxLookupComboBox2->setEditText(QStringLiteral("K9"));
            // An unknown code must clear the name as well, or the name of the box chosen before
            // would still stand beside it.
            QCOMPARE(d->cxTextEdit1->text(), QString());
        } else if (fault != u"paper of 0") {
            // Both remaining faults need the bank kind. "bank kind" stops there with no bank
            // chosen, and "bank B99" goes on to type a code that no bank has.
            chooseKind(d, QStringLiteral("Banka"));
            if (fault == u"bank B99") d->cxLookupComboBox3->setEditText(QStringLiteral("B99"));
        }
        d->RzBitBtn2->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, message);
        QCOMPARE(rec.last().icon, QMessageBox::Information);
        if (!focus.isEmpty()) {
            QWidget *want = child<QWidget>(d, qPrintable(focus));
            // A combo box or another compound field may pass the focus to an inner editor, so a
            // child of the expected widget counts too. The window's own focusWidget() is asked, as
            // it does not need the window to be active on a headless run.
            QVERIFY2(d->focusWidget() == want || want->isAncestorOf(d->focusWidget()),
                     qPrintable(d->focusWidget() ? d->focusWidget()->objectName() : QStringLiteral("none")));
        }
        QVERIFY(d->isVisible());
        // The state a dialog hands back is how its caller learns that the step was done, so a
        // refusal must leave it unset.
        QVERIFY(!d->newState());
        QCOMPARE(snapshot(), before);
    }

    // A collection or payment shows the paper's stored amount in both panels,
    // for reading only, and its movement carries that amount.
    void moneyStepAmountIsThePapers_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("how");
        QTest::newRow("cheque payment by bank") << PaperKind::CompanyCheque << "Banka";
        QTest::newRow("note payment in cash") << PaperKind::CompanyNote << "Nakit";
        QTest::newRow("cheque collection by bank") << PaperKind::CustomerCheque << "Banka";
    }
    void moneyStepAmountIsThePapers()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QString, how);
        const Paper p = addPaper(kind);
        MessageRecorder rec;
        std::unique_ptr<StepForm> form = dialogFor(isCustomer(kind) ? DialogStep::Collect : DialogStep::Pay, kind);
        auto *d = qobject_cast<MoneyStepForm *>(form.get());
        d->open({p, QStringLiteral("not")});
        d->show();
        chooseKind(d, how);
        // Both fields are checked whichever kind was chosen, as the user may switch panels and
        // must find the same amount in either.
        for (kit::DbMoneyEdit *amount : {d->cxCurrencyEdit2, d->cxCurrencyEdit3}) {
            QCOMPARE(amount->text(), QStringLiteral("1.250,50"));
            QVERIFY(amount->isReadOnly());
        }
        // The cash kind needs no such line, since the only cash box is already chosen when the
        // dialog opens.
        if (how == u"Banka") d->cxLookupComboBox3->setEditText(QStringLiteral("B01"));
        d->RzBitBtn2->click();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(d->newState());
        const bool bank = how == u"Banka";
        // A collection fills the one column and a payment the other, so adding both gives 1250.5
        // for either direction. The direction itself is checked in eachDialogFromThePortfolio().
        const QString sum = bank ? QStringLiteral("BANKABORC + BANKAALACAK") : QStringLiteral("KASABORC + KASAALACAK");
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(sum, bank ? QStringLiteral("bankahareket")
                                                                                                   : QStringLiteral("kasahareket")))),
                 Lira);
    }

    // The endorsement and the giving to a bank ask first; No writes nothing,
    // and without a chosen account or bank the user is told so after the question.
    void endorseeChecks_data()
    {
        QTest::addColumn<DialogStep>("step");
        QTest::addColumn<bool>("yes");
        QTest::newRow("endorsement, No") << DialogStep::Endorse << false;
        QTest::newRow("endorsement without an account") << DialogStep::Endorse << true;
        QTest::newRow("bank giving, No") << DialogStep::GiveToBank << false;
        QTest::newRow("bank giving without a bank") << DialogStep::GiveToBank << true;
    }
    void endorseeChecks()
    {
        QFETCH(DialogStep, step);
        QFETCH(bool, yes);
        const Paper p = addPaper(PaperKind::CustomerCheque);
        const QStringList before = snapshot();
        MessageRecorder rec;
        // A single answer is queued, for the question alone; the message about the missing choice
        // comes after it.
        rec.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        std::unique_ptr<StepForm> d = dialogFor(step, PaperKind::CustomerCheque);
        d->open({p, stepNote(step, p)});
        d->show();
        goButton(d.get())->click();
        // The dialog that gives a cheque to a bank asks the same question as the endorsement, and
        // it also uses the same message when nothing was chosen. The whole list is compared, so
        // the order of question and message counts as well.
        QStringList said{QStringLiteral("Çek Ciro Edilecek. Devam Etmek İstiyor Musunuz?")};
        if (yes) said << QStringLiteral("Lütfen Ciro Edilecek Hesabı Seçiniz");
        QCOMPARE(rec.texts(), said);
        if (yes) {
            QCOMPARE(rec.last().icon, QMessageBox::Critical);
            QCOMPARE(d->focusWidget(), child<QWidget>(d.get(), "cxButtonEdit1"));
        }
        QVERIFY(d->isVisible());
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ other workstations

    // Another workstation moved the paper after this dialog was opened on it:
    // the dialog's step is refused, no row is written, no number drawn, and
    // the dialog stays without handing a state back.
    void paperMovedMeanwhile_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<DialogStep>("step");
        QTest::addColumn<QString>("series");
        QTest::newRow("collection after a giving to a bank") << PaperKind::CustomerCheque << DialogStep::Collect << "TAHSILATREFNO";
        // The counter of payments is the column TEDIYEREFNO in parametreler, while the number
        // itself is written to ODEMEREFNO on the paper. The series named in this table are counter
        // columns.
        QTest::newRow("payment after a payment") << PaperKind::CompanyNote << DialogStep::Pay << "TEDIYEREFNO";
        QTest::newRow("giving after a collection") << PaperKind::CustomerNote << DialogStep::GiveToBank << "CIROREFNO";
        QTest::newRow("endorsement after a giving") << PaperKind::CustomerCheque << DialogStep::Endorse << "CIROREFNO";
    }
    void paperMovedMeanwhile()
    {
        QFETCH(PaperKind, kind);
        QFETCH(DialogStep, step);
        QFETCH(QString, series);
        const Paper p = addPaper(kind);
        MessageRecorder rec;
        rec.setDefaultAnswer(QMessageBox::Yes);
        std::unique_ptr<StepForm> d = dialogFor(step, kind);
        d->open({p, stepNote(step, p)});
        d->show();
        // A bank or an account is chosen beforehand, so that the refusal can come only from the
        // moved paper and not from the check for a missing choice.
        if (auto *b = qobject_cast<BankGivingForm *>(d.get())) b->bankaSecildi(QStringLiteral("B01"), QStringLiteral("Vakıf Merkez"));
        if (auto *e = qobject_cast<EndorsementForm *>(d.get())) e->hesapSecildi(supplier());
        {
            // A connection of its own stands for the other workstation. It lives only within this
            // block, so it has finished before the snapshot below is taken.
            testsupport::Workstation other(QStringLiteral("other"));
            PaperSteps s(other.conn);
            const QDate today = QDate::currentDate();
            const MoneyStep cash{QStringLiteral("Nakit"), QStringLiteral("K1"), {}, today, {}, {}, {}};
            // The other workstation always does something else than a plain repeat, except for the
            // payment: a giving to a bank meets a paper already collected, while a collection or
            // an endorsement meets one already given to a bank.
            if (step == DialogStep::Pay) s.pay(p, cash);
            else if (step == DialogStep::GiveToBank) s.collect(p, cash);
            else s.giveToBank(p, {QStringLiteral("B02"), today, {}, {}, {}});
        }
        // Snapshot and counter are taken after the other workstation is done. Its rows and its
        // number are then part of the starting point, and only what this dialog adds would make a
        // difference.
        const QStringList before = snapshot();
        const qint64 number = counter(qPrintable(series));
        goButton(d.get())->click();
        QCOMPARE(rec.last().text, staleText());
        QVERIFY(d->isVisible());
        // With a state handed back, the caller would take the step as done and show the paper in a
        // state it never reached through this dialog.
        QVERIFY(!d->newState());
        QCOMPARE(snapshot(), before);
        QCOMPARE(counter(qPrintable(series)), number);
    }

    // ------------------------------------------------------------ the stored paper

    // Every step of a card starts from the paper as stored. A card holding
    // a change typed and not saved, or a copy another workstation's save
    // made old, is refused before any question or dialog and stays as it
    // was; nothing is written, no number drawn. From a clean card the step
    // goes through.
    void cardStepsStartFromTheStoredPaper_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("copy");
        const PaperKind kinds[] = {PaperKind::CustomerCheque, PaperKind::CustomerNote, PaperKind::CompanyCheque, PaperKind::CompanyNote};
        // Walks the enum by number instead of a written list, so a step added later is covered
        // without a change here, or fails the run until it has a kind and a button.
        for (int i = 0; i < StepCount; ++i) {
            const Step step = Step(i);
            if (step == Step::Save) continue;
            bool any = false;
            // A kind is left out for a step only if stateRefusal() refuses it both from the
            // portfolio and from an endorsement; each pair that remains gives three rows, one for
            // each condition of the card's copy.
            for (PaperKind kind : kinds) {
                // From the portfolio, or (back into it) from an endorsement.
                if (stateRefusal(step, kind, state::Portfolio) && stateRefusal(step, kind, state::Endorsed)) continue;
                any = true;
                for (const char *copy : {"typed, not saved", "older copy", "clean"})
                    QTest::addRow("%s: %s, %s", stepCaption(step), typeText(kind).toUtf8().constData(), copy)
                        << i << kind << QString::fromLatin1(copy);
            }
            // Without this, a step that no kind can take from either state would drop out of the
            // test unnoticed.
            if (!any) QFAIL(qPrintable(QStringLiteral("no card here takes step %1").arg(i)));
        }
    }
    void cardStepsStartFromTheStoredPaper()
    {
        QFETCH(int, step);
        QFETCH(PaperKind, kind);
        QFETCH(QString, copy);
        const Step s = Step(step);
        Paper p = addPaper(kind);
        // A step refused from the portfolio must be one that starts from an endorsement, because
        // the data function let through only steps allowed from one of the two.
        const bool endorsed = bool(stateRefusal(s, kind, state::Portfolio));
        // `p` is not read again and is out of date from here on. Below only its portfolio number
        // is used, and both the card and the other workstation read the stored paper anew.
        if (endorsed) PaperSteps(db()).endorse(p, {Supplier, QDate::currentDate(), {}, {}});
        MessageRecorder rec;
        rec.setDefaultAnswer(QMessageBox::Yes);
        QStringList before;
        QPointer<PaperCard> card;
        QVERIFY(withModal([&] { QVERIFY(openStoredPaper(tableOf(kind), p.portfolioNo, nullptr)); },
                          [&](QWidget *w) {
                              card = qobject_cast<PaperCard *>(w);
                              QVERIFY(card);
                              QPushButton *b = buttonOf(card, s);
                              QVERIFY2(b, "the step has no button here");
                              QVERIFY(b->isVisibleTo(card) && b->isEnabled());
                              if (copy == u"typed, not saved") {
                                  // The amount is typed into the card but not saved, so the card
                                  // shows 1300 while the stored paper still has 1250.50.
                                  child<QLineEdit>(card, "TUTAR")->setText(QStringLiteral("1300"));
                              } else if (copy == u"older copy") {
                                  testsupport::Workstation other(QStringLiteral("other"));
                                  PaperSteps steps(other.conn);
                                  Paper stored = *readPaper(other.conn, tableOf(kind), p.portfolioNo);
                                  if (endorsed) {
                                      // Taken back and endorsed again: the same state, a newer version.
                                      steps.returnToPortfolio(stored);
                                      // Taking the paper back has made the copy in hand old, so it
                                      // is read again; the endorsement would otherwise be refused
                                      // for the very reason this test sets up for the card.
                                      stored = *readPaper(other.conn, tableOf(kind), p.portfolioNo);
                                      steps.endorse(stored, {Supplier, QDate::currentDate(), {}, {}});
                                  } else {
                                      stored.time = QTime(16, 40);   // another field saved there
                                      steps.save(stored, stored.state);
                                  }
                              }
                              // Taken after the other workstation's saves and just before the
                              // press, so that only the pressed step can make a difference.
                              before = snapshot();
                              pressStep(card, b);
                              if (copy != u"clean") {
                                  // A refused step must leave the card open. It is then closed by
                                  // hand, since openStoredPaper() waits for that.
                                  QVERIFY(card && card->isVisible());
                                  card->close();
                              }
                          }));
        if (copy == u"clean") {
            // Other texts are allowed for a clean card, as some steps ask a question or end with a
            // notice; only the two refusals must be absent.
            QVERIFY2(!rec.texts().contains(unsavedText()) && !rec.texts().contains(kit::recordChangedText()),
                     qPrintable(rec.texts().join(u'|')));
            QVERIFY(!card);   // the step done, the card closed
            QVERIFY(snapshot() != before);
            return;
        }
        QVERIFY(!rec.isEmpty());
        // The text tells the two refusals apart: a copy made old elsewhere has to be opened again,
        // while a typed change can still be saved.
        QCOMPARE(rec.last().text, copy == u"older copy" ? kit::recordChangedText() : unsavedText());
        QCOMPARE(snapshot(), before);
    }

    // A cheque of 500 opened on its card while another workstation saves it;
    // 550 typed, refused by the save, and "Tahsil Et" then: refused too, the
    // cheque still 500 in the portfolio, no cash row. Opened again, its
    // collection posts the stored 500.
    void collectionPostsTheStoredAmount()
    {
        db().exec(QStringLiteral("DELETE FROM kasahareket"));
        Paper p;
        p.kind = PaperKind::CustomerCheque;
        p.accountCode = Customer;
        p.date = QDate::currentDate();
        p.dueDate = QDate::currentDate().addDays(20);
        p.serial = QStringLiteral("Ç-500");
        p.currency = QStringLiteral("TL");
        p.amount = p.lira = Money(500);
        p.bankName = QStringLiteral("Ziraat");
        p.portfolioNo = PaperSteps(db()).save(p, {});
        MessageRecorder rec;
        QVERIFY(withModal([&] { QVERIFY(openStoredPaper(PaperTable::Cheques, p.portfolioNo, nullptr)); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<PaperCard *>(w);
                              QVERIFY(card);
                              {
                                  testsupport::Workstation other(QStringLiteral("other"));
                                  Paper stored = *readPaper(other.conn, PaperTable::Cheques, p.portfolioNo);
                                  // The other workstation changes the debtor and not the amount,
                                  // so the 500 found at the end can be neither its doing nor the
                                  // typed 550.
                                  stored.debtor = QStringLiteral("Kemal Demir");
                                  PaperSteps(other.conn).save(stored, stored.state);
                              }
                              child<QLineEdit>(card, "TUTAR")->setText(QStringLiteral("550"));
                              card->RzBitBtn1->click();
                              QCOMPARE(rec.last().text, kit::recordChangedText());
                              // Cleared so that the comparison after the next press sees only what
                              // the collection says, and not the refusal of the save before it.
                              rec.clear();
                              pressStep(card, card->RzBitBtn6);
                              // The card now has both faults, an old copy and an unsaved 550.
                              // Exactly one message is expected, the one about the changed record,
                              // which shows that the old copy is reported before the typed change.
                              QCOMPARE(rec.texts(), QStringList{kit::recordChangedText()});
                              QVERIFY(card->isVisible());
                              card->close();
                          }));
        const Paper after = *readPaper(db(), PaperTable::Cheques, p.portfolioNo);
        QCOMPARE(after.amount, Money(500));
        QCOMPARE(after.state, state::Portfolio);
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);

        bool closed = false;
        QString cardState;
        // Opening the card again reads the stored paper, so it has the current version and 500 as
        // its amount, and the same step now goes through.
        throughCard(after, DialogStep::Collect, [](QWidget *w) { qobject_cast<MoneyStepForm *>(w)->RzBitBtn2->click(); }, closed,
                    cardState);
        QVERIFY(closed);
        QCOMPARE(readPaper(db(), PaperTable::Cheques, p.portfolioNo)->state, state::Collected);
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT SUM(KASABORC) FROM kasahareket"))), Money(500));
    }

    // ------------------------------------------------------------ numbers

    // An endorsement and a giving to a bank draw from the one CIRO series:
    // a cheque endorsed, then a note given to a bank, take consecutive numbers.
    void endorsementAndBankGivingShareTheirSeries()
    {
        const Paper cheque = addPaper(PaperKind::CustomerCheque, QStringLiteral("A-1"));
        const Paper note = addPaper(PaperKind::CustomerNote, QStringLiteral("A-2"));
        // Read after both papers are saved, so that only the two steps below can move the counter.
        const qint64 start = counter("CIROREFNO");
        MessageRecorder rec;
        rec.setDefaultAnswer(QMessageBox::Yes);
        // The dialog is run directly and without a parent card. This is the call that shows it and
        // waits for it, so the callback must bring it to an end.
        QVERIFY(withModal([&] { runStepDialog(DialogStep::Endorse, nullptr, {cheque, stepNote(DialogStep::Endorse, cheque)}); },
                          [&](QWidget *w) {
                              auto *e = qobject_cast<Tcirofrm *>(w);
                              QVERIFY(e);
                              e->hesapSecildi(supplier());
                              e->RzBitBtn1->click();
                          }));
        QVERIFY(withModal([&] { runStepDialog(DialogStep::GiveToBank, nullptr, {note, stepNote(DialogStep::GiveToBank, note)}); },
                          [&](QWidget *w) {
                              auto *b = qobject_cast<BankGivingForm *>(w);
                              QVERIFY(b);
                              // The title shows that the kind of the paper chose the dialog for
                              // notes and not the one for cheques.
                              QCOMPARE(b->windowTitle(), QStringLiteral("Banka Ciro - Senet"));
                              b->bankaSecildi(QStringLiteral("B01"), QStringLiteral("Vakıf Merkez"));
                              b->RzBitBtn1->click();
                          }));
        QSqlQuery q = db().exec(QStringLiteral("SELECT CIROONTAKI, CIROUZUNLUK FROM parametreler ORDER BY SN LIMIT 1"));
        QVERIFY(q.next());
        // Papers and journals hold the formatted number and not the bare counter, so the expected
        // texts are formatted with the series' own two settings from parametreler.
        const auto number = [&](qint64 n) { return data::formatDocumentNumber(q.value(0).toString(), q.value(1).toInt(), n); };
        // The counter holds the last number drawn, so the next one is one higher: from 40, the
        // cheque would take 41 and the note 42, and the counter would end at 42.
        QCOMPARE(readPaper(db(), PaperTable::Cheques, cheque.portfolioNo)->endorsementRef, number(start + 1));
        QCOMPARE(readPaper(db(), PaperTable::Notes, note.portfolioNo)->endorsementRef, number(start + 2));
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO = :N AND HESAP_KODU = 'S17'"), {number(start + 1)}), 1);
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("ISLEMNO = :N AND BANKAKODU = 'B01'"), {number(start + 2)}), 1);
        QCOMPARE(counter("CIROREFNO"), start + 2);
    }
};

// The macro starts the tests of this class. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a source file, and its generated code must be compiled where the
// class is known.
ARVELON_DB_TEST_MAIN(TestStepDialogs)
#include "tst_stepdialogs.moc"
