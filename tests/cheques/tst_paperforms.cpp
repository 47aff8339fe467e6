// The paper windows headless: the menu's customer cheque through the picker,
// the list and back to the customer; each TIPI on its card with its buttons;
// the save's checks with their focus; the company cheque's bank account, due
// date and payment hand-back; the delete right on all four cards; the company
// note left open after its save and deleted from the note list; the lists'
// search, count, sum and export.
#include "accounts/forms/hesapsecfrm.h"
#include "cheques/forms/ceklisteform.h"
#include "cheques/forms/chequeopeners.h"
#include "cheques/forms/firmacekform.h"
#include "cheques/forms/firmasenetform.h"
#include "cheques/forms/muscekform.h"
#include "cheques/forms/mussenetform.h"
#include "cheques/forms/senetlisteform.h"
#include "cheques/papersteps.h"
#include "cheques/stepdialogs.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::withModal;
using namespace cheques;

// PaperKind travels through the test data tables as a QVariant (QTest::addColumn and QFETCH),
// which needs the type declared to Qt's meta-type system.
Q_DECLARE_METATYPE(cheques::PaperKind)

namespace {

// Amounts are built from text with a point as the decimal sign, so "0.01" reaches Money without
// passing through a binary double.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

template <class T>
T *child(QWidget *w, const char *name)
{
    return testsupport::findChildNamed<T>(w, name);
}

// As the user types into a bound editor.
void type(QWidget *card, const char *field, const QString &text) { child<QLineEdit>(card, field)->setText(text); }

// Chooses a currency the way a user would. Setting the index from code does not emit activated(),
// so the signal is sent by hand afterwards; without it a card listening for the user's choice
// would not work out the lira amount again.
void chooseCurrency(QWidget *card, const QString &currency)
{
    auto *combo = child<QComboBox>(card, "PARA_BIRIMI");
    // findText gives -1 for a text the combo lacks, which would clear the choice, so the currency
    // must be spelled as in the list ("Dolar").
    combo->setCurrentIndex(combo->findText(currency));
    emit combo->activated(combo->currentIndex());
}

void setDue(QWidget *card, const QDate &d) { child<kit::DbDateEdit>(card, "VADE_TARIHI")->setDate(d); }

// The names of the buttons a card shows.
QStringList shownButtons(QWidget *card)
{
    // The captions come out in the order of the button numbers 1 to 9, not by their place on the
    // card, and the expected lists in the tests follow that order. All nine names are looked up,
    // so a card must have all nine buttons even where it hides some.
    QStringList out;
    for (int i = 1; i <= 9; ++i) {
        auto *b = child<QPushButton>(card, qPrintable(QStringLiteral("RzBitBtn%1").arg(i)));
        // isVisibleTo asks whether the button would show if the card did, so the answer depends on
        // what the card hid and not on whether its window is on the screen at that moment.
        if (b->isVisibleTo(card)) out << b->text();
    }
    return out;
}

} // namespace

// The tests share one database and the global DataModule1, so init() puts both back to a known
// start before each of them. Windows are driven in pairs of lambdas given to withModal: the first
// opens the window, the second works on it and has to end with it closed. A QVERIFY or QCOMPARE
// failing inside a lambda leaves just that lambda; the test is marked as failed, but the lines
// after withModal still run.
class TestPaperForms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    // Takes the exported lists; QTemporaryDir removes the folder and its files when the test
    // object goes.
    QTemporaryDir out;
    kit::Connection &db() { return fx.db(); }

    // The table and the condition are put into the SQL as text, while values in args are bound.
    // Without a condition 1=1 counts the whole table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    // Since the column is placed in the SQL as text, it may also be an expression, such as the
    // CAST that reads a stored date as characters.
    QVariant column(const QString &table, const QString &column, const QString &portfolioNo)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE PORTFOYNO = :P").arg(column, table), {portfolioNo});
    }
    // A stored paper of `kind` taken through `steps` by the service.
    QString addPaper(PaperKind kind, const QString &account, const QString &serial = QStringLiteral("A-1"),
                     const QStringList &steps = {})
    {
        // The paper goes through the same service as the cards use, so its account rows are
        // written too and later steps find a complete record. It returns the portfolio number the
        // save gave, by which the tests find the paper again.
        Paper p;
        p.kind = kind;
        p.accountCode = account;
        p.date = QDate::currentDate();
        p.dueDate = QDate::currentDate().addDays(20);
        p.serial = serial;
        p.currency = QStringLiteral("TL");
        // In TL the amount and its lira value are the same, so both get 500 and no rate is needed.
        p.amount = p.lira = M("500");
        p.bankName = QStringLiteral("Ziraat");
        PaperSteps s(db());
        const QString no = s.save(p, {});
        // Reads the paper afresh for each step, so that a step starts from what the one before it
        // stored and not from the local copy p, which knows nothing of the save.
        const auto held = [&] { return *readPaper(db(), tableOf(kind), no); };
        // Steps run in the order given. A name that matches no branch is passed over without an
        // error, so a misspelt step leaves the paper in the state it had. The codes S17, B01 and
        // K1 used here are rows that init() inserts.
        for (const QString &step : steps) {
            if (step == u"endorse") {
                s.endorse(held(), {QStringLiteral("S17"), QDate::currentDate(), {}, {}});
            } else if (step == u"bank") {
                s.giveToBank(held(), {QStringLiteral("B01"), QDate::currentDate(), {}, {}, {}});
            } else if (step == u"collect") {
                s.collect(held(), {QStringLiteral("Nakit"), QStringLiteral("K1"), {}, QDate::currentDate(), {}, {}, {}});
            } else if (step == u"pay") {
                s.pay(held(), {QStringLiteral("Nakit"), QStringLiteral("K1"), {}, QDate::currentDate(), {}, {}, {}});
            } else if (step == u"miade") {
                s.returnToCustomer(held());
            }
        }
        return no;
    }
    // Grants or takes away the delete right by making the rights query return one row with the
    // given text as SILME, so no table of users is needed. The query is closed before its SQL is
    // replaced and opened again at the end, as the cards read the right from the open dataset.
    void setDeleteRight(const QString &silme)
    {
        kit::SqlQuery *rights = DataModule1->sqlyetki;
        rights->close();
        rights->setSql(QStringLiteral("SELECT :S AS SILME"));
        rights->setParam(0, silme);
        rights->open();
    }

private slots:
    void initTestCase()
    {
        // start() returns the reason it failed, and an empty text means the database is there. It
        // comes first because the tests and the helpers all go through the fixture's connection.
        QVERIFY2(fx.start().isEmpty(), "no database");
        QVERIFY(out.isValid());
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
        // Puts the menu entries in place that the tests later start by their captions with
        // kit::runOpener.
        registerChequeOpeners();
        // No pointer is kept here: the window is reached through the global gonderyolfrm, which
        // cleanupTestCase deletes.
        new Tgonderyolfrm;
        // An export would otherwise hand its finished file to a program on the desktop; the empty
        // function keeps the run headless.
        Tgonderyolfrm::fileOpener = [](const QString &) {};
    }
    void cleanupTestCase()
    {
        // The export window goes before the fixture is shut down, in the reverse order of
        // initTestCase.
        delete gonderyolfrm;
        fx.finish();
    }
    void init()
    {
        // Emptying comes before the inserts below, so each test, and each row of a data-driven
        // one, starts with the same two accounts, one cash box, one bank account and no papers.
        // Several tests count whole tables and depend on this.
        fx.empty({"cektablo", "senettablo", "hesaphareket", "kasahareket", "bankahareket", "hesapkart", "kasa", "banka", "kur_tablo"});
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES "
                                 "('M1', 'M1', 'Ali Usta', 'Aktif'), ('S17', 'S17', 'Yedek Parça A.Ş.', 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez')"));
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B01', 'B01', 'Vakıf Merkez')"));
        // The rate is dated today by the database, because a new card looks for the rates of the
        // current day; the dollar rate 32.5 is the one the amounts in the tests are worked out
        // with.
        db().exec(QStringLiteral("INSERT INTO kur_tablo (TARIH, DOLAR_SATIS, EURO_SATIS) VALUES (CURDATE(), '32.5', '35.1')"));
        // DataModule1 outlives the list windows, and a search lasts beyond the window it was typed
        // in (see listSearchAndExport). Both list queries are therefore closed and set back to the
        // plain select, or one test's filter could hide the papers of the next.
        DataModule1->sqlcek->close();
        DataModule1->sqlcek->setSql(QStringLiteral("Select * from cektablo"));
        DataModule1->sqlsenet->close();
        DataModule1->sqlsenet->setSql(QStringLiteral("select * from senettablo"));
        // deleteRightOnAllFour takes the right away, so it is granted again before each test.
        setDeleteRight(QStringLiteral("True"));
    }

    // "Müşteri Çek Girişi": the customer from the picker, a dollar cheque
    // saved, the list opened behind it; opened again from the list, edited,
    // saved, then handed back to the customer.
    void customerChequeFromTheMenu()
    {
        MessageRecorder rec;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Müşteri Çek Girişi")); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tmuscekfrm *>(w);
                              QVERIFY(card);
                              QCOMPARE(card->windowTitle(), QStringLiteral("Müşteri Çek Girişi"));
                              // An unsaved cheque offers no steps: endorsing, collecting, giving
                              // to a bank and handing back appear once it is stored, as the second
                              // opening below shows.
                              QCOMPARE(shownButtons(card), (QStringList{"Kaydet", "Yeni Çek", "Çıkış", "İptal"}));
                              // "Yeni Çek" is visible on the new card but stays disabled as long
                              // as nothing has been saved.
                              QVERIFY(!card->RzBitBtn2->isEnabled());
                              // Taken from the kur_tablo row of today: 32.5 is shown with a
                              // decimal comma and filled up to four decimals.
                              QCOMPARE(child<QLineEdit>(card, "DOLAR_KURU")->text(), QStringLiteral("32,5000"));
                              // The picker lists nothing until searched; the choice fills the card.
                              QVERIFY(withModal([&] { card->hesapButton->click(); },
                                                [&](QWidget *p) {
                                                    auto *picker = qobject_cast<Thesapsecfrm *>(p);
                                                    QVERIFY(picker);
                                                    QVERIFY(!picker->sqlmusteri->isActive());
                                                    picker->cxButtonEdit1->setText(QStringLiteral("Ali"));
                                                    // The handlers are called directly: the first runs
                                                    // the search for "Ali", the second takes the found
                                                    // customer and closes the picker, which lets the
                                                    // card's click return.
                                                    picker->cxButtonEdit1PropertiesButtonClick();
                                                    picker->RzBitBtn1Click();
                                                }));
                              QCOMPARE(card->HESAP_KODU, QStringLiteral("M1"));
                              QCOMPARE(child<QLineEdit>(card, "HESAP_ADI")->text(), QStringLiteral("Ali Usta"));
                              // The blanks around the number are typed on purpose. The query after
                              // the save looks for 'A-1001', so they must not reach the table.
                              type(card, "SERINO", QStringLiteral("  A-1001 "));
                              type(card, "BANKA_ADI", QStringLiteral("Ziraat"));
                              setDue(card, QDate::currentDate().addDays(30));
                              chooseCurrency(card, QStringLiteral("Dolar"));
                              type(card, "TUTAR", QStringLiteral("100"));
                              // 100 dollars at 32.5 make 3250 lira, so DOVIZ_TUTAR carries the
                              // lira value while TUTAR keeps the 100 typed in the cheque's own
                              // currency.
                              QCOMPARE(child<QLineEdit>(card, "DOVIZ_TUTAR")->text(), QStringLiteral("3.250,00"));
                              // This save also closes the card, which is why the lambda ends
                              // without a close(); the company cards stay open instead.
                              card->RzBitBtn1->click();
                          }));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The lira value 3250 is stored with the cheque, and the same figure is credited to the
        // customer by the account row checked next.
        QCOMPARE(count(QStringLiteral("cektablo"), QStringLiteral("SERINO = 'A-1001' AND DOVIZ_TUTAR = 3250 AND DURUM = 'Pörtföy'")), 1);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU = 'M1' AND ALACAK = 3250")), 1);

        // The list behind it.
        QPointer<Tceklistefrm> list = ceklistefrm;
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->RzPanel1->text(), QStringLiteral("1 Kayıt Bulundu"));
        QVERIFY(withModal([&] { list->RzBitBtn1Click(); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tmuscekfrm *>(w);
                              QVERIFY(card);
                              // "Pörtföye İade" is the one button of the nine missing here, since
                              // the cheque is already in the portfolio.
                              QCOMPARE(shownButtons(card),
                                       (QStringList{"Kaydet", "Yeni Çek", "Ciro Et", "Çıkış", "İptal", "Tahsil Et", "Bankaya Ver", "M. İade"}));
                              type(card, "TUTAR", QStringLiteral("200"));
                              card->RzBitBtn1->click();
                          }));
        // Saving the edited cheque leaves one account row, now with 200 x 32.5 = 6500. A second
        // row, or one still holding 3250, would mean the edit was posted beside the old entry.
        QCOMPARE(count(QStringLiteral("hesaphareket")), 1);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("ALACAK = 6500")), 1);

        // The answer is queued before the click, because the question comes up inside the button's
        // handler and the test gets no turn until it is answered.
        rec.answerNext(QMessageBox::Yes);
        QVERIFY(withModal([&] { list->RzBitBtn1Click(); },
                          [&](QWidget *w) { qobject_cast<Tmuscekfrm *>(w)->RzBitBtn9->click(); }));
        QVERIFY(rec.last().text.endsWith(QStringLiteral(" Pörtföy Nolu Çek Müşteriye İade Edilecek.\rDevam Etmek İstiyormusunuz?")));
        // Read from the list's own dataset and not by a new query, so this also shows that the
        // list was refreshed after the card closed.
        QCOMPARE(list->sqlliste->fieldByName(QStringLiteral("DURUM")).asString(), QStringLiteral("Miade"));
        // Handing back posts a debit of 6500, the same amount as the credit of the last save, so
        // the two cancel out on the customer's account.
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU = 'M1' AND BORC = 6500 AND ISLEM = 'Miade'")), 1);
        // Deleted at once and not by a posted event, so the list is gone when the next test
        // starts.
        delete list.data();
    }

    // A paper of each TIPI and state opens on its card with its buttons.
    void eachTypeOnItsCard_data()
    {
        // Each row takes a new paper through the given steps and names the card that must open, by
        // its object name, with the captions it must show in button order.
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("customer cheque collected")
            << PaperKind::CustomerCheque << QStringList{"collect"} << "muscekfrm" << QStringList{"Kaydet", "Çıkış", "İptal", "M. İade"};
        QTest::newRow("customer cheque at a bank")
            << PaperKind::CustomerCheque << QStringList{"bank"} << "muscekfrm"
            << QStringList{"Kaydet", "Çıkış", "İptal", "Pörtföye İade", "M. İade"};
        // A cheque handed back is finished: it can be looked at, but not saved, cancelled or moved
        // on.
        QTest::newRow("customer cheque handed back") << PaperKind::CustomerCheque << QStringList{"miade"} << "muscekfrm" << QStringList{"Çıkış"};
        QTest::newRow("customer note endorsed")
            << PaperKind::CustomerNote << QStringList{"endorse"} << "mussenetfrm"
            << QStringList{"Kaydet [F3]", "Çıkış [Esc]", "İptal [F4]", "Pörtföye İade"};
        QTest::newRow("company cheque in the portfolio")
            << PaperKind::CompanyCheque << QStringList{} << "firmacekfrm" << QStringList{"Kaydet [F3]", "Yeni [F2]", "Çıkış [Esc]", "Sil [F4]", "Öde"};
        // Compared with a note still in the portfolio, a paid one loses "Öde" but can still be
        // saved and deleted.
        QTest::newRow("company note paid")
            << PaperKind::CompanyNote << QStringList{"pay"} << "firmasenetfrm" << QStringList{"Kaydet [F3]", "Yeni [F2]", "Çıkış [Esc]", "Sil [F4]"};
    }
    void eachTypeOnItsCard()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QStringList, steps);
        QFETCH(QString, card);
        QFETCH(QStringList, buttons);
        // Customer papers belong to M1 and company papers to the supplier S17; the card must show
        // the same account again below.
        const QString no = addPaper(kind, isCustomer(kind) ? QStringLiteral("M1") : QStringLiteral("S17"), QStringLiteral("A-1"), steps);
        // openStoredPaper returns after the card has been closed, so its result is checked inside
        // the opening lambda; true means that the paper was found and shown.
        QVERIFY(withModal([&] { QVERIFY(openStoredPaper(tableOf(kind), no, nullptr)); },
                          [&](QWidget *w) {
                              auto *c = qobject_cast<PaperCard *>(w);
                              QVERIFY(c);
                              QCOMPARE(c->objectName(), card);
                              QCOMPARE(c->kayitdurum, QStringLiteral("Eski"));
                              QCOMPARE(c->HESAP_KODU, isCustomer(kind) ? QStringLiteral("M1") : QStringLiteral("S17"));
                              QCOMPARE(child<QLineEdit>(c, "PORTFOYNO")->text(), no);
                              QCOMPARE(shownButtons(c), buttons);
                              c->close();
                          }));
        // A number that is not stored gives false and opens nothing, so the call needs no
        // withModal around it.
        QVERIFY(!openStoredPaper(tableOf(kind), QStringLiteral("YOK-1"), nullptr));
    }

    // The save's checks in order, each with the focus on its editor; nothing written.
    void saveChecksWithFocus()
    {
        MessageRecorder rec;
        QVERIFY(withModal([] { openNewPaper(PaperKind::CustomerCheque, nullptr); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tmuscekfrm *>(w);
                              // Presses save and checks the message, its icon and the focus.
                              // focusWidget() names the child of the card that last received the
                              // focus, which works even when the window system has not made the
                              // card the active window.
                              const auto save = [&](const char *focus, const QString &message) {
                                  card->RzBitBtn1->click();
                                  QCOMPARE(rec.last().text, message);
                                  QCOMPARE(rec.last().icon, QMessageBox::Critical);
                                  QCOMPARE(card->focusWidget(), card->editor(QString::fromLatin1(focus)));
                              };
                              // The checks stop at the first fault, so the card is filled one
                              // field at a time and each save gets exactly one check further.
                              // Changing the order of the checks in the card breaks this sequence.
                              save("SERINO", QStringLiteral("Lütfen Seri No Girişi Yapınız"));
                              type(card, "SERINO", QStringLiteral("S-9"));
                              save("HESAP_KODU", QStringLiteral("Lütfen Müşteri Seçimi Yapınız"));
                              // Typing the code is enough to choose the customer; the picker is
                              // not needed.
                              type(card, "HESAP_KODU", QStringLiteral("M1"));
                              QCOMPARE(card->HESAP_KODU, QStringLiteral("M1"));
                              chooseCurrency(card, QStringLiteral("Dolar"));
                              // What counts is the lira value: 100 dollars at rate 0 give 0 lira,
                              // and the save refuses the amount although TUTAR itself is filled.
                              type(card, "DOLAR_KURU", QStringLiteral("0"));
                              type(card, "TUTAR", QStringLiteral("100"));
                              save("TUTAR", QStringLiteral("Lütfen Çek Tutarını Giriniz"));
                              // With the rate back at 32,5 the amount of -100 comes to -3250 lira,
                              // so this shows that negative values are refused as well as zero.
                              type(card, "TUTAR", QStringLiteral("-100"));
                              type(card, "DOLAR_KURU", QStringLiteral("32,5"));
                              save("TUTAR", QStringLiteral("Lütfen Çek Tutarını Giriniz"));
                              type(card, "TUTAR", QStringLiteral("100"));
                              save("VADE_TARIHI", QStringLiteral("Lütfen Vade Tarihini Giriniz"));
                              // Today is accepted as a due date: the next save gets past that
                              // check and stops at the bank name.
                              setDue(card, QDate::currentDate());
                              save("BANKA_ADI", QStringLiteral("Lütfen Banka Adını Yazınız"));
                              card->close();
                          }));
        QCOMPARE(count(QStringLiteral("cektablo")), 0);
    }

    // "Firma Çek Girişi": the bank account names its bank, an empty due date
    // is kept as the zero date, and after the save "Öde" pays through the
    // registered dialog, which hands the state back and closes the card.
    void companyChequeIsPaid()
    {
        // Stands in for the payment window: it pays through the service straight away and hands
        // back the new state, so the test covers the card's side, namely what it passes to the
        // dialog and what it does with the answer.
        registerStepDialog(DialogStep::Pay, PaperKind::CompanyCheque, [](QWidget *, const StepOpening &o) {
            // QCOMPARE leaves its function with a plain return, which does not compile in a lambda
            // that returns a value. The inner lambda gives it a void function to leave; after a
            // mismatch the payment still runs.
            [&] { QCOMPARE(o.note, o.paper.serial + QStringLiteral(" Nolu Çekin Ödemesi")); }();
            PaperSteps(DataModule1->baglanti1)
                .pay(o.paper, {QStringLiteral("Banka"), QStringLiteral("K1"), QStringLiteral("B01"), QDate::currentDate(), {}, {}, o.note});
            return std::optional<QString>(state::Paid);
        });
        // Takes the dialog out of the registry however the test ends, including the early return
        // of a failed QVERIFY, so that later tests do not pay through it.
        auto unregister = qScopeGuard([] { registerStepDialog(DialogStep::Pay, PaperKind::CompanyCheque, {}); });
        MessageRecorder rec;
        // A QPointer turns null when its card is destroyed, so it can be asked after withModal
        // whether the card is gone.
        QPointer<PaperCard> seen;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Firma Çek Girişi")); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tfirmacekfrm *>(w);
                              QVERIFY(card);
                              seen = card;
                              QVERIFY(!card->RzBitBtn6->isVisibleTo(card));
                              // Gives the card the chosen account directly, as code, reference and
                              // name, without going through the picker.
                              card->hesapSecildi({QStringLiteral("S17"), QStringLiteral("S17"), QStringLiteral("Yedek Parça A.Ş.")});
                              type(card, "SERINO", QStringLiteral("F-77"));
                              auto *bank = child<QComboBox>(card, "HESAP_NO");
                              // The account is found whatever the case of the letters: "b01"
                              // brings up the name of B01.
                              bank->setEditText(QStringLiteral("b01"));
                              QCOMPARE(child<QLineEdit>(card, "BANKA_ADI")->text(), QStringLiteral("Vakıf Merkez"));
                              // An unknown account must empty the bank name, or the cheque would
                              // be saved with the name of the account chosen before.
                              bank->setEditText(QStringLiteral("B99"));
                              QCOMPARE(child<QLineEdit>(card, "BANKA_ADI")->text(), QString());
                              bank->setEditText(QStringLiteral("B01"));
                              // Unlike the customer cheque, which refuses an empty due date, the
                              // company cheque is saved without one.
                              child<kit::DbDateEdit>(card, "VADE_TARIHI")->clearDate();
                              type(card, "TUTAR", QStringLiteral("1250,5"));
                              card->RzBitBtn1->click();
                              QVERIFY(card->isVisible());
                              QCOMPARE(shownButtons(card), (QStringList{"Kaydet [F3]", "Yeni [F2]", "Çıkış [Esc]", "Sil [F4]", "Öde"}));
                              for (QPushButton *b : {card->RzBitBtn2, card->RzBitBtn5, card->RzBitBtn6}) QVERIFY(b->isEnabled());
                              // The click runs the dialog registered above; the state it returns
                              // makes the card close, which ends withModal.
                              card->RzBitBtn6->click();
                          }));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(!seen);   // closed after the payment
        // Needs no condition, since init() emptied the table and this test saves a single cheque.
        const QString no = db().scalar(QStringLiteral("SELECT PORTFOYNO FROM cektablo")).toString();
        QCOMPARE(column(QStringLiteral("cektablo"), QStringLiteral("DURUM"), no).toString(), QStringLiteral("Ödendi"));
        // Read as characters, so the comparison sees the stored date itself and not what a date
        // conversion makes of it.
        QCOMPARE(column(QStringLiteral("cektablo"), QStringLiteral("CAST(VADE_TARIHI AS CHAR)"), no).toString(), QStringLiteral("1899-12-30"));
        QCOMPARE(column(QStringLiteral("cektablo"), QStringLiteral("BANKA_ADI"), no).toString(), QStringLiteral("Vakıf Merkez"));
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAALACAK = 1250.5 AND ISLEMTURU = 'Çek - Tediye'")), 1);
    }

    // "Yeni Çek [F2]" of the list: the chooser starts a company cheque, hides
    // while its card is open and closes with it; the list is read again.
    void chooserStartsACardAndClosesWithIt()
    {
        // The list is opened before there are any papers, so the one record it counts at the end
        // must come from a later reading.
        QPointer<Tceklistefrm> list = new Tceklistefrm;
        list->reopen();
        list->show();
        QPointer<QWidget> chooser;
        QVERIFY(withModal([&] { list->RzBitBtn2Click(); },
                          [&](QWidget *w) {
                              // Kept as a QPointer, both to check that the chooser hides behind
                              // the card and to see it destroyed at the end.
                              chooser = w;
                              QCOMPARE(w->windowTitle(), QStringLiteral("Çek Tipi"));
                              child<QRadioButton>(w, "cxRadioButton2")->setChecked(true);
                              QVERIFY(withModal([&] { child<QPushButton>(w, "RzBitBtn1")->click(); },
                                                [&](QWidget *c) {
                                                    auto *card = qobject_cast<Tfirmacekfrm *>(c);
                                                    QVERIFY(card);
                                                    QCOMPARE(card->tipyer, QStringLiteral("Secim"));
                                                    QVERIFY(!chooser->isVisible());
                                                    // The chooser gives the company cheque no rates.
                                                    QCOMPARE(child<QLineEdit>(card, "DOLAR_KURU")->text(), QString());
                                                    // Stored by the service behind the open card, which
                                                    // saves nothing itself. The list can show this paper
                                                    // only by reading the table again after the card
                                                    // closes.
                                                    addPaper(PaperKind::CompanyCheque, QStringLiteral("S17"));
                                                    card->close();
                                                }));
                          }));
        // deleteLater() takes effect when its event is handled, and no event loop runs at this
        // point, so the posted deletions are carried out by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!chooser);
        QCOMPARE(list->RzPanel1->text(), QStringLiteral("1 Kayıt Bulundu"));
        delete list.data();
    }

    // A card's copy differs from the stored paper whenever the user changed
    // any field the card lets him edit: the fields are the editors found on
    // the card itself, so one the comparison leaves out is found.
    void everyEditedFieldMakesAnotherEntry_data() { deleteRightOnAllFour_data(); }
    void everyEditedFieldMakesAnotherEntry()
    {
        QFETCH(PaperKind, kind);
        const QString no = addPaper(kind, isCustomer(kind) ? QStringLiteral("M1") : QStringLiteral("S17"));
        QVERIFY(withModal([&] { QVERIFY(openStoredPaper(tableOf(kind), no, nullptr)); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<PaperCard *>(w);
                              QVERIFY(card);
                              QStringList edited;
                              for (QWidget *e : card->findChildren<QWidget *>()) {
                                  auto *bound = dynamic_cast<kit::DataEditor *>(e);
                                  // Leaves out plain widgets and editors bound to some other
                                  // dataset; what counts here is the card's own record, hafiza,
                                  // from which paper() is built.
                                  if (!bound || bound->dataset() != card->hafiza) continue;
                                  const auto *line = qobject_cast<QLineEdit *>(e);
                                  const auto *spin = qobject_cast<QAbstractSpinBox *>(e);
                                  // Skips the fields the user cannot change: disabled, out of
                                  // reach of the focus, or read-only as a line edit or a spin box.
                                  // The comparison need not notice those.
                                  if (!e->isEnabled() || e->focusPolicy() == Qt::NoFocus || (line && line->isReadOnly())
                                      || (spin && spin->isReadOnly()))
                                      continue;
                                  edited << bound->fieldName();
                              }
                              // Guards the search itself: if the filter above let too little
                              // through, the loop below would check almost nothing and still pass.
                              // These six fields must be found on all four cards.
                              for (const char *f : {"HESAP_KODU", "SERINO", "TARIH", "SAAT", "VADE_TARIHI", "TUTAR"})
                                  QVERIFY2(edited.contains(QLatin1String(f)), f);
                              const Paper stored = card->paper();
                              for (const QString &name : std::as_const(edited)) {
                                  // An editor bound to a name the record does not have would lose
                                  // what is typed into it, so the name is reported before a value
                                  // is set.
                                  const kit::Field f = card->hafiza->findField(name);
                                  QVERIFY2(f.isValid(), qPrintable(name + QStringLiteral(": the card edits it, its record lacks it")));
                                  card->hafiza->edit();
                                  // Changes the value by a small step of its own type: one
                                  // hundredth, one day, one minute, one, or one more letter. Empty
                                  // dates and times have nothing to add to, so they get a fixed
                                  // value that differs from null.
                                  switch (f.type()) {
                                  case kit::FieldType::Money: f.setValue(QVariant::fromValue(f.asMoney() + M("0.01"))); break;
                                  case kit::FieldType::Date: f.setValue(f.isNull() ? QDate::currentDate() : f.asDate().addDays(1)); break;
                                  case kit::FieldType::Time: f.setValue(f.isNull() ? QTime(9, 1) : f.asTime().addSecs(60)); break;
                                  case kit::FieldType::Integer: f.setValue(f.asLargeInt() + 1); break;
                                  default: f.setValue(f.asString() + QStringLiteral("x")); break;
                                  }
                                  QVERIFY2(!sameEntry(stored, card->paper()), qPrintable(name));
                                  // Puts the field back before the next one is changed. Otherwise
                                  // the first difference would remain and hide a later field that
                                  // the comparison leaves out.
                                  card->hafiza->cancel();
                              }
                              // The counterpart of the loop: with all changes cancelled the two
                              // must be equal again, so a comparison that finds a difference
                              // everywhere fails here.
                              QVERIFY(sameEntry(stored, card->paper()));
                              card->close();
                          }));
    }

    // Without the delete right none of the four cards cancels or deletes.
    void deleteRightOnAllFour_data()
    {
        QTest::addColumn<PaperKind>("kind");
        for (PaperKind k : {PaperKind::CustomerCheque, PaperKind::CustomerNote, PaperKind::CompanyCheque, PaperKind::CompanyNote})
            QTest::newRow(qPrintable(typeText(k))) << k;
    }
    void deleteRightOnAllFour()
    {
        QFETCH(PaperKind, kind);
        const QString no = addPaper(kind, isCustomer(kind) ? QStringLiteral("M1") : QStringLiteral("S17"));
        // Set after the paper is stored and before the card opens, so the card meets the missing
        // right from the start.
        setDeleteRight(QStringLiteral("false"));
        MessageRecorder rec;
        QVERIFY(withModal([&] { openStoredPaper(tableOf(kind), no, nullptr); },
                          [&](QWidget *w) {
                              // The fifth button is "İptal" on the customer cards and "Sil" on the
                              // company cards, so one click covers all four.
                              qobject_cast<PaperCard *>(w)->RzBitBtn5->click();
                              QVERIFY(w->isVisible());
                              w->close();
                          }));
        // The whole list of messages is compared: the refusal is the single message, and no
        // question about cancelling comes before it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz.")});
        QCOMPARE(column(tableName(tableOf(kind)), QStringLiteral("DURUM"), no).toString(), state::Portfolio);
    }

    // "Firma Senet Girişi": the card stays for the next note after its save;
    // "Senet Listesi" opens it and "Sil" takes it with its account row.
    void companyNoteSavedAndDeletedFromTheList()
    {
        MessageRecorder rec;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Firma Senet Girişi")); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tfirmasenetfrm *>(w);
                              QVERIFY(card);
                              // The name is not typed anywhere; that HESAP_ADI shows it after the
                              // save proves that the code alone led to the account.
                              type(card, "HESAP_KODU", QStringLiteral("S17"));   // typed, not picked
                              type(card, "SERINO", QStringLiteral("N-5"));
                              type(card, "BELGENO", QStringLiteral("BLG-1"));
                              type(card, "TUTAR", QStringLiteral("800"));
                              card->RzBitBtn1->click();
                              QVERIFY(card->isVisible());
                              // The save turns the open card from a new record into a stored one,
                              // with its portfolio number filled in, so the next save changes this
                              // note and does not add another.
                              QCOMPARE(card->kayitdurum, QStringLiteral("Eski"));
                              QVERIFY(!child<QLineEdit>(card, "PORTFOYNO")->text().isEmpty());
                              QCOMPARE(child<QLineEdit>(card, "HESAP_ADI")->text(), QStringLiteral("Yedek Parça A.Ş."));
                              QCOMPARE(shownButtons(card), (QStringList{"Kaydet [F3]", "Yeni [F2]", "Çıkış [Esc]", "Sil [F4]", "Öde"}));
                              // Saved again from the same card, twice: its own saves are never taken for stale.
                              for (const char *amount : {"850", "800"}) {
                                  type(card, "TUTAR", QString::fromLatin1(amount));
                                  card->RzBitBtn1->click();
                              }
                              card->RzBitBtn4->click();
                          }));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Three saves of one note leave one debit row, holding the last amount.
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU = 'S17' AND BORC = 800 AND ISLEMTURU = 'Firma Senet'")), 1);

        kit::runOpener(QStringLiteral("Senet Listesi"));
        QPointer<Tsenetlistefrm> list = senetlistefrm;
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->cxGrid1->displayText(0, QStringLiteral("SERINO")), QStringLiteral("N-5"));
        rec.answerNext(QMessageBox::Yes);
        // "Sil" removes the note and closes the card, so the lambda needs no close() of its own.
        QVERIFY(withModal([&] { list->RzBitBtn1Click(); }, [&](QWidget *w) { qobject_cast<Tfirmasenetfrm *>(w)->RzBitBtn5->click(); }));
        QVERIFY(rec.last().text.endsWith(QStringLiteral(" Pörtföy Nolu Senet İptal Edilecek.\rDevam Etmek İstiyormusunuz?")));
        QCOMPARE(list->RzPanel1->text(), QStringLiteral("0 Kayıt Bulundu"));
        // Deleting takes the account row away altogether, where handing a customer cheque back
        // adds an opposite row.
        QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
        delete list.data();
    }

    // The list's search with a quote, a backslash and a per cent sign typed;
    // the next list window opens on that search; only lira amounts add up.
    // A rate shows the decimals its editor takes, and a stored one with more
    // shows them all: nothing rounded away.
    void listShowsRatesWhole_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // At least four decimals are shown: 32.5 is filled up to 32,5000, while 35.10789 keeps its
        // fifth. Thousands are parted by a point and decimals by a comma.
        QTest::newRow("four decimals") << QStringLiteral("32.5123") << QStringLiteral("32,5123");
        QTest::newRow("five decimals") << QStringLiteral("35.10789") << QStringLiteral("35,10789");
        QTest::newRow("one decimal") << QStringLiteral("32.5") << QStringLiteral("32,5000");
        QTest::newRow("thousands") << QStringLiteral("1234.5") << QStringLiteral("1.234,5000");
    }
    void listShowsRatesWhole()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        addPaper(PaperKind::CustomerCheque, QStringLiteral("M1"), QStringLiteral("S-1"));
        // Written straight into the table, so the rate arrives with all its decimals and not as a
        // card's editor would have taken it. No condition is needed, as there is one cheque.
        db().exec(QStringLiteral("UPDATE cektablo SET DOLAR_KURU = :R, EURO_KURU = :R2"), {stored, stored});
        QPointer<Tceklistefrm> list = new Tceklistefrm;
        list->reopen();
        list->show();
        QCOMPARE(list->cxGrid1->rowCount(), 1);
        // displayText wants the row number of the data, which orderedRows gives for the first row
        // on the screen.
        const int row = list->cxGrid1->orderedRows().value(0);
        QCOMPARE(list->cxGrid1->displayText(row, QStringLiteral("DOLAR_KURU")), shown);
        QCOMPARE(list->cxGrid1->displayText(row, QStringLiteral("EURO_KURU")), shown);
        // Runs only when the variable names a folder: it saves a picture of the list for each data
        // row. An ordinary test run skips it, and nothing is checked against the pictures.
        if (const QString dir = qEnvironmentVariable("ARVELON_SCREENSHOT_DIR"); !dir.isEmpty()) {
            list->showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(list));
            list->cxGrid1->focusCell(row, QStringLiteral("EURO_KURU"));
            QTest::qWait(200);
            list->grab().save(QDir(dir).filePath(QStringLiteral("ceklistesi-%1.png").arg(QTest::currentDataTag())));
        }
        delete list.data();
    }

    void listSearchAndExport()
    {
        // The first three names hold characters with a meaning in SQL: the quote ends a text, the
        // backslash escapes and the per cent sign is a wildcard. Searching for them shows whether
        // typed text reaches the query properly quoted.
        const QStringList names{QStringLiteral("Ali'nin Oto"), QStringLiteral("C:\\Servis"), QStringLiteral("100% Oto"),
                                QStringLiteral("Başka Firma")};
        for (int i = 0; i < names.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:K, :K2, :A)"),
                      {QStringLiteral("N%1").arg(i), QStringLiteral("N%1").arg(i), names[i]});
        for (int i = 0; i < names.size(); ++i) addPaper(PaperKind::CustomerCheque, QStringLiteral("N%1").arg(i), QStringLiteral("S-%1").arg(i));
        // Turns the fourth cheque into one of 10 dollars but leaves its lira value at the 500 of
        // addPaper.
        db().exec(QStringLiteral("UPDATE cektablo SET TUTAR = 10, PARA_BIRIMI = 'Dolar' WHERE HESAP_KODU = 'N3'"));

        QPointer<Tceklistefrm> list = new Tceklistefrm;
        list->reopen();
        list->show();
        QCOMPARE(list->RzPanel1->text(), QStringLiteral("4 Kayıt Bulundu"));
        // The lira column adds up to 4 x 500 = 2000. TUTAR now mixes 1500 lira with 10 dollars,
        // and as such a sum means nothing, the grid gives none.
        QCOMPARE(list->cxGrid1->summaryValue(QStringLiteral("DOVIZ_TUTAR")).value<Money>(), M("2000"));
        QVERIFY(!list->cxGrid1->summaryValue(QStringLiteral("TUTAR")).isValid());
        list->cxComboBox1->setCurrentIndex(3);   // "Müşteri Adı"
        // Searches as a user does, with the Return key in the box, and collects the customer names
        // in the order the grid shows them.
        const auto search = [&](const QString &text) {
            list->cxTextEdit1->setText(text);
            QTest::keyClick(list->cxTextEdit1, Qt::Key_Return);
            QStringList found;
            for (int r : list->cxGrid1->orderedRows()) found << list->cxGrid1->displayText(r, QStringLiteral("HESAP_ADI"));
            return found;
        };
        QCOMPARE(search(QStringLiteral("'")), QStringList{names[0]});
        QCOMPARE(search(QStringLiteral("\\")), QStringList{names[1]});
        QCOMPARE(search(QStringLiteral("%")).size(), 4);   // a typed per cent sign stays a wildcard
        // Upper and lower case do not matter: "oto" finds both names with "Oto". The other two do
        // not contain it, hence the count of 2 below.
        QCOMPARE(search(QStringLiteral("oto")), (QStringList{names[2], names[0]}));
        QCOMPARE(list->RzPanel1->text(), QStringLiteral("2 Kayıt Bulundu"));
        list->cxComboBox1->setCurrentIndex(0);   // "Çek No"
        // This search is also the last one before the window closes, and its single record is what
        // the next window has to start with.
        QCOMPARE(search(QStringLiteral("S-3")), QStringList{names[3]});

        // Exported whole to the folder the user gives.
        MessageRecorder rec;
        QVERIFY(withModal([&] { list->RzToolbarButton1->click(); },
                          [&](QWidget *w) {
                              auto *d = qobject_cast<Tgonderyolfrm *>(w);
                              QVERIFY(d);
                              QCOMPARE(d->durum, 32);
                              QCOMPARE(d->Label1->text(), QStringLiteral("Liste Excel'e Gönderilecek"));
                              // Just the folder is given; the file name CekListe comes from the
                              // program, with the ending that fits the format.
                              d->cxTextEdit1->setText(out.path());
                              d->RzBitBtn1->click();
                              d->close();
                          }));
        QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("CekListe.xlsx"))));
        list->close();
        // The closed list deletes itself through a posted event, which is handled here so that the
        // menu entry below has to build a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The next window starts on the last search, its search box empty.
        kit::runOpener(QStringLiteral("Çek Listesi"));
        QPointer<Tceklistefrm> again = ceklistefrm;
        QVERIFY(again && again->isVisible());
        QVERIFY(!list);
        // One record out of four: the filter on S-3 is still in force, although the search box of
        // the new window shows nothing.
        QCOMPARE(again->RzPanel1->text(), QStringLiteral("1 Kayıt Bulundu"));
        QVERIFY(again->cxTextEdit1->text().isEmpty());
        // The second toolbar button exports through the same window but writes HTML, this time
        // from the filtered list.
        QVERIFY(withModal([&] { again->RzToolbarButton2->click(); },
                          [&](QWidget *w) {
                              auto *d = qobject_cast<Tgonderyolfrm *>(w);
                              d->cxTextEdit1->setText(out.path());
                              d->RzBitBtn1->click();
                              d->close();
                          }));
        QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("CekListe.html"))));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        delete again.data();
    }
};

ARVELON_DB_TEST_MAIN(TestPaperForms)
#include "tst_paperforms.moc"
