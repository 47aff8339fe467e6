// The retail counter and its payment step as the user drives them: lines and
// totals as they are typed, the customer rules, what the confirm refuses, a
// sale through the payment step to the next sale, the step's layout and
// checks, the function keys, the cancel of a reopened sale, the print and
// the export.
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/report/prepared.h"
#include "kit/report/report.h"
#include "kit/text/format.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "sales/forms/perakendeform.h"
#include "sales/forms/retailexport.h"
#include "sales/forms/retailopeners.h"
#include "sales/forms/satistahsilatform.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/forms/tutariskform.h"
#include "sales/retailsale.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

namespace {

// The text takes a dot as decimal sign, as in 576.005, whatever separator the screen shows;
// Latin-1 is enough because amounts hold nothing but digits, sign and dot.
Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

// Account code of the registered customer. The tests type it in the customer field and also look
// up account totals with it.
const QString Ahmet = QStringLiteral("M000001");

// Sends press and release straight to the widget with sendEvent, so both are handled before the
// call returns and the real keyboard focus plays no part. The widget has to outlive the press,
// because the release goes to the same pointer. With autoRepeat set, the pair looks like a key
// held down.
void keyPress(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
{
    QKeyEvent e(QEvent::KeyPress, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &e);
    QKeyEvent r(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &r);
}

} // namespace

// Works the real windows over the fixture's database and checks three places: the editors' text,
// the basket dataset and the stored rows. QtTest runs init and cleanup around every test and data
// row, so a new screen and emptied movement tables stand behind each. Windows that block are
// handled through withModal, and message boxes through a MessageRecorder, which also supplies the
// answers.
class TestRetailScreen : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // Null when no screen is open. A test whose screen closes by itself must set this to null, or
    // closeScreen in cleanup would use a window that has already gone.
    Tperakendefrm *f = nullptr;

    kit::Connection &db() { return fx.db(); }
    // The basket is the shared dataset in DataModule2, the same one the screen edits, so its
    // current record moves with what the screen does.
    kit::Dataset &basket() { return *DataModule2->hafizaliste; }
    // Reads the current record, so position the basket first, for example with basket().first().
    kit::Field line(const char *n) { return basket().fieldByName(QString::fromLatin1(n)); }
    // The table name is put into the SQL as it stands, since a name cannot be a bound value; pass
    // literal names.
    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    // What the user does in a cell: the grid writes the text and posts it.
    bool typeCell(int row, const char *field, const QString &text)
    {
        // The row counts dataset records from 0 and is translated to the grid's own line; the
        // column is found by field name, so a change in column order does not disturb the tests.
        // False means that the grid refused the text.
        kit::GridModel *model = f->perakendegrid->model();
        const QModelIndex idx =
            model->index(f->perakendegrid->lineOfDatasetRow(row), model->columnOf(QString::fromLatin1(field)));
        const bool ok = model->setData(idx, text, Qt::EditRole);
        QCoreApplication::processEvents();   // the scanner's next line
        return ok;
    }
    // "Yeni Satış Hazırla", shown (not modally).
    void openScreen()
    {
        // QVERIFY in a helper leaves the helper alone, not its caller. Here the caller is init,
        // and QtTest skips the test function when init has failed.
        f = Tperakendefrm::createNew();
        QVERIFY(f);
        f->show();
        QCoreApplication::processEvents();
    }
    void closeScreen()
    {
        if (!f) return;
        // A new sale with lines asks before it closes, and at cleanup no recorder is there to
        // answer. Marked as an existing sale, the screen closes without the question.
        f->kayitdurum = QStringLiteral("Eski");
        f->close();
        QCoreApplication::processEvents();
        f = nullptr;
    }
    // A Dolar line (2 × 10 at 30, VAT 20: 720) and a line by barcode (1 × 100 TL, VAT 20: 120).
    void ringUpTwoLines()
    {
        // The lower-case code must find card YAG-1. A stock code adds no line after it, so the
        // button has to start the second one, whereas the barcode brings its own following line:
        // three records in the end.
        QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("yag-1")));
        QVERIFY(typeCell(0, "MIKTAR", QStringLiteral("2")));
        f->RzToolbarButton3->click();
        QVERIFY(typeCell(1, "BARKOD", QStringLiteral("8690000000017")));
    }
    void chooseRegistered(const QString &code)
    {
        // The order matters: the code field is disabled for a walk-in customer, so the type comes
        // first. Setting text from code does not leave the editor, so the exit handler, which
        // looks the account up, is called by hand.
        f->cxComboBox1->setCurrentText(sales::customertype::Registered);
        f->cxButtonEdit1->setText(code);
        f->cxButtonEdit1Exit();
    }
    // Runs the confirm; a payment step it opens is handed to `act` (which
    // closes it) or, when none is expected, closed and reported.
    bool confirm(const std::function<void(Tsatistahsilatfrm &)> &act)
    {
        // The click blocks inside the payment step's modal loop, and the second function runs
        // within that loop. It holds act by reference, so it has to finish before confirm returns.
        // A failed check inside it ends that function, not the test that called confirm.
        return testsupport::withModal([this] { f->sButton2->click(); },
                                      [&act](QWidget *w) {
                                          auto *step = qobject_cast<Tsatistahsilatfrm *>(w);
                                          QVERIFY(step);
                                          act(*step);
                                      });
    }
    void chooseKind(Tsatistahsilatfrm &step, const QString &kind)
    {
        // The layout is run explicitly after the choice, so the tests do not depend on which
        // signal of the combo box would start it.
        step.cxComboBox1->setCurrentText(kind);
        step.odemeDuzeni();
    }
    void chooseCard(QComboBox *code, const QString &text, Tsatistahsilatfrm &step)
    {
        // Combo box 3 takes the cash box code and combo box 2 the bank code, each with its own
        // exit handler that looks the code up. Another combo box passed here would run the bank's
        // handler.
        code->setCurrentText(text);
        if (code == step.cxLookupComboBox3) step.cxLookupComboBox3Exit();
        else step.cxLookupComboBox2Exit();
    }
    // The text a total shows with two decimals: "840" gives "840,00 TL". It fits the HANE of 2
    // that init sets; after a change of HANE compare with a literal.
    QString money(const char *v) { return kit::formatNumber(m(v), QStringLiteral(",0.00 TL")); }
    void focusGrid()
    {
        // Puts the basket on its first record as well, so that a key acts on that line and line()
        // reads it afterwards.
        basket().first();
        f->activateWindow();
        f->perakendegrid->view()->setFocus();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        registerRetailOpeners();
        // The values are code, name, barcode, currency, price and VAT rate. YAG-1 is priced in
        // dollars, so its totals also test the exchange rate, and TEL-1 without VAT serves the
        // serial number case.
        fx.addCard({"FLT-1", "Yağ Filtresi", "8690000000017", "TL", "100", "20"});
        fx.addCard({"YAG-1", "Motor Yağı", "8690000000024", "Dolar", "10", "20"});
        fx.addCard({"TEL-1", "Telefon", "8690000000031", "TL", "1000", "0"});
        // The first rate is the dollar's: a price of 10 counts as 300 TL in the totals below.
        fx.setRates("30", "35");
        fx.addCounterCards();
    }
    void cleanupTestCase() { fx.close(); }

    void init()
    {
        // Emptied tables let the tests compare absolute row counts. The cards and the company
        // record are not reset, so a change to them lasts into the tests that follow.
        for (const char *t : {"perakende_ana", "perakende_tablo", "stok_hareket", "kasahareket", "bankahareket",
                              "hesaphareket", "serinotablo", "kullanici_yetki"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The no delete right case leaves this query open on a refusing row; closing it keeps the
        // refusal out of the next test.
        DataModule1->sqlyetki->close();
        // Starts the sale numbers again, so the first sale of a test is STS000001 and the second
        // STS000002.
        db().exec(QStringLiteral("UPDATE parametreler SET SATISREFNO = 0"));
        // linesAndTotalsAsTyped leaves three decimals behind. The screen opens after all the
        // resets, so that it starts from them.
        fx.setSetting("HANE", QStringLiteral("2"));
        openScreen();
    }
    // QtTest calls this after a failed test too, so a screen left open by a failed check does not
    // reach the next test.
    void cleanup() { closeScreen(); }

    // ------------------------------------------------------------ lines and totals

    void linesAndTotalsAsTyped()
    {
        QCOMPARE(basket().recordCount(), 1);   // showing starts the first line
        ringUpTwoLines();
        QCOMPARE(basket().recordCount(), 3);   // the scanned line is followed by a new one
        // 600 net and 120 VAT for the oil, 100 net and 20 VAT for the filter: 700 + 140 = 840.
        QCOMPARE(f->geneltoplamedit->text(), money("840"));
        QCOMPARE(f->Toplamtutaredit->text(), money("700"));
        QCOMPARE(f->kdvtutariedit->text(), money("140"));
        QCOMPARE(f->perakendegrid->summaryValue(QStringLiteral("SATIRTOPLAMIYTL")).value<Money>(), m("840"));
        // Profit: 600 − 2 × 60 × 30 (the dollar card's cost) and 100 − 60.
        QCOMPARE(f->perakendegrid->summaryValue(QStringLiteral("KZ")).value<Money>(), m("-2960"));
        // The count takes in the empty line waiting at the end, not just the two with goods.
        QCOMPARE(f->kalemLabel->text(), QStringLiteral("Kalem Sayısı : 3"));

        // The settings' decimals show at the next computation.
        fx.setSetting("HANE", QStringLiteral("3"));
        // The button computes the totals anew, which is when the changed setting is read.
        f->RzToolbarButton2->click();
        QCOMPARE(f->geneltoplamedit->text(), QStringLiteral("840,000 TL"));

        // A quantity of 0 computes nothing; the totals stay.
        QVERIFY(typeCell(1, "MIKTAR", QStringLiteral("0")));
        // Had the zero been computed, the filter's 120 would have dropped out and left 720,000 TL.
        QCOMPARE(f->geneltoplamedit->text(), QStringLiteral("840,000 TL"));

        // A VAT-included price at −100 % cannot be computed.
        MessageRecorder messages;
        // Taking VAT out of an included price divides by 1 + rate / 100, which is 0 at −100. The
        // recorder expects exactly one message, so it also shows that the valid quantity and the
        // switch to included VAT raise none.
        QVERIFY(typeCell(1, "MIKTAR", QStringLiteral("1")));
        QVERIFY(typeCell(1, "DAHILMI", QStringLiteral("X")));
        QVERIFY(typeCell(1, "KDV", QStringLiteral("-100")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Birim Fiyat Format Hatası")});

        // Removing every line empties the totals.
        while (basket().recordCount() > 0) f->RzToolbarButton4->click();
        // The total of an empty basket is still a formatted zero, with the three decimals set
        // above, and not an empty text.
        QCOMPARE(f->geneltoplamedit->text(), QStringLiteral("0,000 TL"));
        QCOMPARE(f->kalemLabel->text(), QStringLiteral("Kalem Sayısı : 0"));
    }

    // "T. İsk" spreads an amount over the basket as one discount rate; the
    // price list opened with Ctrl+F hands no price to this screen.
    void amountDiscountAndPriceList()
    {
        ringUpTwoLines();
        QVERIFY(testsupport::withModal([this] { f->RzToolbarButton6->click(); },
                                       [](QWidget *w) {
                                           auto *d = qobject_cast<Ttutariskfrm *>(w);
                                           QVERIFY(d);
                                           // The dialog works on the total with VAT, so the 42
                                           // typed next is 42 / 840 = 5 %, a rate without
                                           // rounding.
                                           QCOMPARE(d->toplamfatura, m("840"));
                                           d->cxCurrencyEdit1->setText(QStringLiteral("42"));
                                           d->cxButton1->click();
                                       }));
        // 5 % off the net 700 leaves 665, and 20 % VAT on that is 133: 798, which is 840 less the
        // 42 asked for.
        QCOMPARE(f->geneltoplamedit->text(), money("798"));
        QCOMPARE(f->iskontotutaredit->text(), money("35"));   // 5 % of 700
        // The empty last line must survive the spreading of the discount.
        QCOMPARE(basket().recordCount(), 3);
        basket().first();
        QCOMPARE(line("ISKONTO").asMoney(), m("5"));

        focusGrid();
        QVERIFY(testsupport::withModal([this] { keyPress(f->perakendegrid->view(), Qt::Key_F, Qt::ControlModifier); },
                                       [](QWidget *w) {
                                           auto *prices = qobject_cast<Tstokfiyatfrm *>(w);
                                           QVERIFY(prices);
                                           QVERIFY(prices->islemdurum.isEmpty());
                                           prices->RzBitBtn2->click();   // a price chosen there
                                       }));
        // focusGrid left the basket on the oil line, so this is its own dollar price, unchanged by
        // the choice in the list.
        QCOMPARE(line("BIRIMFIYATI").asMoney(), m("10"));
        QCOMPARE(f->geneltoplamedit->text(), money("798"));
    }

    void customerRules()
    {
        QVERIFY(!f->cxButtonEdit1->isEnabled());
        // The expected name uses the application's default locale for the date, so the test does
        // not depend on the machine's date format.
        const QString walkIn = QStringLiteral("Perakende Satış - ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QCOMPARE(f->cxTextEdit5->text(), walkIn);
        // Typed in lower case, the code must come back in the spelling of the account.
        chooseRegistered(QStringLiteral("m000001"));
        QVERIFY(f->cxButtonEdit1->isEnabled());
        QCOMPARE(f->cxButtonEdit1->text(), Ahmet);
        QCOMPARE(f->cxTextEdit5->text(), QStringLiteral("Ahmet Yılmaz"));
        QCOMPARE(f->HESAPREFNO, Ahmet);
        // An unknown code clears the code, the name and the account kept by the screen, so the
        // customer chosen before cannot stay attached to the sale.
        chooseRegistered(QStringLiteral("YOK"));
        QCOMPARE(f->cxButtonEdit1->text(), QString());
        QCOMPARE(f->cxTextEdit5->text(), QString());
        QCOMPARE(f->HESAP_KODU, QString());
        // Going back to the walk-in customer has to lock the code field and bring back the dated
        // name that the failed lookup emptied.
        f->cxComboBox1->setCurrentText(sales::customertype::WalkIn);
        QVERIFY(!f->cxButtonEdit1->isEnabled());
        QCOMPARE(f->cxTextEdit5->text(), walkIn);
    }

    // ------------------------------------------------------------ confirm

    void confirmRefusals_data()
    {
        // setup is a keyword the test branches on, not a text the user sees. Titles are compared
        // exactly, so "Uyarı" and "UYARI" are different results.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("only an empty line") << "empty" << "Uyarı" << "Lütfen Malzeme Girişi Yapınız";
        QTest::newRow("registered with an unknown code") << "unknown" << "UYARI" << "Lütfen Müşteri Seçimi Yapınız";
        QTest::newRow("name emptied by hand") << "noname" << "UYARI" << "Lütfen Müşteri Adını Yazınız";
        QTest::newRow("quantity 0") << "zero" << "UYARI" << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
    }
    void confirmRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // For "empty" the basket keeps just the blank line the screen starts with, which must not
        // count as goods.
        if (setup != u"empty") QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("FLT-1")));
        if (setup == u"unknown") {
            f->cxComboBox1->setCurrentText(sales::customertype::Registered);
            // The exit handler has not run, so the confirm itself has to find out that the code is
            // unknown.
            f->cxButtonEdit1->setText(QStringLiteral("YOK"));   // left without leaving the editor
        }
        // Spaces alone must count as no name.
        if (setup == u"noname") f->cxTextEdit5->setText(QStringLiteral("   "));
        if (setup == u"zero") QVERIFY(typeCell(0, "MIKTAR", QStringLiteral("0")));
        // A payment step that should not open is closed and reported.
        bool stepOpened = false;
        // If the payment step opened by mistake, click() would block in its loop and the test
        // would hang. The timer fires inside that loop, closes the window and notes it; being
        // repeated, it also catches a further window.
        QTimer guard;
        connect(&guard, &QTimer::timeout, this, [&stepOpened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                stepOpened = true;
                testsupport::closeWindow(w);
            }
        });
        guard.start(50);
        MessageRecorder messages;
        f->sButton2->click();
        guard.stop();
        QVERIFY(!stepOpened);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, title);
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        // durdevam tells how the payment step ended: it is 0 after a refusal or after leaving the
        // step, and 1 after a saved sale.
        QCOMPARE(f->durdevam, 0);
        QCOMPARE(count(QStringLiteral("perakende_ana")), 0);
    }

    // A registered customer's basket through the payment step, half in cash
    // and half by card: the sale is stored and the next one is ready.
    void saleThroughThePaymentStep()
    {
        ringUpTwoLines();
        chooseRegistered(Ahmet);
        f->cxLookupComboBox1->setCurrentText(QStringLiteral("Ayşe Kaya"));
        f->cxTextEdit2->setText(QStringLiteral("vitrin"));
        QVERIFY(confirm([this](Tsatistahsilatfrm &step) {
            QCOMPARE(step.cxTextEdit2->text(), QStringLiteral("Ayşe Kaya"));
            // This label shows for a registered customer and stays hidden for the walk-in sale
            // further down.
            QVERIFY(step.Label5->isVisible());
            QCOMPARE(step.satisno, QStringLiteral("STS000001"));   // the proposal
            chooseKind(step, sales::paykind::CashAndCard);
            chooseCard(step.cxLookupComboBox3, QStringLiteral("k01"), step);
            chooseCard(step.cxLookupComboBox2, QStringLiteral("B01"), step);
            // 340 in cash and 500 by card make up the whole 840; F2 in the amount editor then
            // saves, without a click on the button.
            step.cxCurrencyEdit2->setText(QStringLiteral("340"));
            step.cxCurrencyEdit3->setText(QStringLiteral("500"));
            keyPress(step.cxCurrencyEdit3, Qt::Key_F2);
        }));
        QCOMPARE(f->durdevam, 1);
        QCOMPARE(f->ODEMETURU, sales::paykind::CashAndCard);
        QCOMPARE(db().scalar(QStringLiteral("SELECT TOPLAMTUTAR FROM perakende_ana WHERE REFNO = 'STS000001'")).toString().toDouble(),
                 840.0);
        // The box was typed as "k01" but must be stored in the spelling of its record.
        QCOMPARE(db().scalar(QStringLiteral("SELECT KASAKODU FROM kasahareket")).toString(), QStringLiteral("K01"));
        QCOMPARE(count(QStringLiteral("bankahareket")), 1);
        QCOMPARE(count(QStringLiteral("hesaphareket")), 2);
        // The basket held three lines, but the name is stored on two: the ones with goods.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM perakende_tablo WHERE PERSONELADI = 'Ayşe Kaya'")).toInt(), 2);
        // The next sale.
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        // Sale number, customer type, note and totals must all be back at their starting state, or
        // the last sale's data would be carried into the next one.
        QCOMPARE(f->cxTextEdit1->text(), QString());
        QCOMPARE(f->cxComboBox1->currentText(), sales::customertype::WalkIn);
        QCOMPARE(f->cxTextEdit2->text(), QString());
        QCOMPARE(f->geneltoplamedit->text(), money("0"));
        QCOMPARE(basket().recordCount(), 1);
        QVERIFY(line("STOK_KODU").asString().isEmpty());
        // The header dataset has to be emptied together with the basket.
        QCOMPARE(DataModule2->hafizalisteust->recordCount(), 0);

        // A walk-in customer paying cash: the box is asked for first.
        QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("FLT-1")));
        MessageRecorder messages;
        QVERIFY(confirm([&](Tsatistahsilatfrm &step) {
            QVERIFY(!step.Label5->isVisible());
            // A new sale opens on cash with the total already filled in: 100 plus 20 % VAT. The
            // only thing lacking is the box.
            QCOMPARE(step.cxCurrencyEdit2->text(), QStringLiteral("120,00"));
            step.RzBitBtn2->click();
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Lütfen Kasa Seçimi Yapınız")});
            // The refusal also moves the focus to the field to be filled. focusWidget() asks the
            // step for its own focus child, so the window need not be the active one.
            QCOMPARE(step.focusWidget(), step.cxLookupComboBox3);
            chooseCard(step.cxLookupComboBox3, QStringLiteral("K01"), step);
            step.RzBitBtn2->click();
        }));
        QCOMPARE(db().scalar(QStringLiteral("SELECT HESAP_ADI FROM kasahareket WHERE KASAREFNO = 'STS000002'")).toString(),
                 QStringLiteral("Perakende Satış - ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        // Still the two movements of the first sale: a walk-in sale posts nothing to an account.
        QCOMPARE(count(QStringLiteral("hesaphareket")), 2);
    }

    // Leaving the payment step keeps the basket, the number and the customer.
    void leavingThePaymentStepKeepsTheBasket()
    {
        QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("FLT-1")));
        chooseRegistered(Ahmet);
        // Escape is sent to an amount editor and must still close the step. That the second
        // confirm opens it again shows that the first exit left the sale ready to go on.
        QVERIFY(confirm([](Tsatistahsilatfrm &step) { keyPress(step.cxCurrencyEdit2, Qt::Key_Escape); }));
        QVERIFY(confirm([](Tsatistahsilatfrm &step) { step.RzBitBtn1->click(); }));
        QCOMPARE(f->durdevam, 0);
        QCOMPARE(basket().recordCount(), 1);
        QCOMPARE(f->cxButtonEdit1->text(), Ahmet);
        QCOMPARE(count(QStringLiteral("perakende_ana")), 0);
    }

    // A paid amount below nothing is refused naming the field, and nothing
    // is written; Enter on the step only moves on, from the focused
    // "Kaydet [F2]" too, and saves nothing.
    void paymentStepRefusesANegativeAmountAndEnterOnlyMovesOn()
    {
        QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("FLT-1")));
        MessageRecorder messages;
        QVERIFY(confirm([&](Tsatistahsilatfrm &step) {
            chooseCard(step.cxLookupComboBox3, QStringLiteral("K01"), step);
            // The box is chosen first, so the amount is the one thing left to refuse.
            step.cxCurrencyEdit2->setText(QStringLiteral("-3"));
            step.RzBitBtn2->click();
            QCOMPARE(messages.texts(),
                     QStringList{QStringLiteral("Ödenen Tutar alanına yazılan \"-3\" çok küçük: en az 0 olabilir.")});
            QVERIFY(step.isVisible());

            messages.clear();
            // With a box and the full 120 the step could now be saved, so a save set off by Enter
            // would close it and be noticed.
            step.cxCurrencyEdit2->setText(QStringLiteral("120"));
            step.RzBitBtn2->setFocus();
            keyPress(step.RzBitBtn2, Qt::Key_Return);
            QVERIFY(step.isVisible());
            QVERIFY(step.focusWidget() != step.RzBitBtn2);
            QVERIFY(messages.isEmpty());
            step.RzBitBtn1->click();
        }));
        QCOMPARE(f->durdevam, 0);
        QCOMPARE(count(QStringLiteral("perakende_ana")), 0);
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
    }

    // ------------------------------------------------------------ the payment step's layout

    void paymentStepLayout()
    {
        // Here the step is made directly and not by the counter, so the test opens the box and
        // bank lists that the codes are looked up in.
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
        Tsatistahsilatfrm step;
        // 480 net plus 96.005 VAT gives 576.005. The totals have to be set before show(), because
        // the amounts are filled in when the step opens.
        step.setTotals(m("576.005"), m("480"), m("0"), m("96.005"));
        step.show();
        QCoreApplication::processEvents();
        // Opened on cash: the whole total in the box, nothing left.
        QCOMPARE(step.cxComboBox1->currentText(), sales::paykind::Cash);
        QVERIFY(step.kasapanel->isVisible() && !step.bankapanel->isVisible());
        QVERIFY(step.cxCheckBox1->isChecked());
        QCOMPARE(step.odenenedit->text(), money("576"));   // 576.005 to the even 576.00
        QCOMPARE(step.kalanedit->text(), money("0"));
        // Card: the cash side emptied, the paid amount unchanged until an amount is left.
        chooseKind(step, sales::paykind::CreditCard);
        QVERIFY(!step.kasapanel->isVisible() && step.bankapanel->isVisible());
        QCOMPARE(step.cxCurrencyEdit2->text(), QStringLiteral("0,00"));
        QCOMPARE(step.cxCurrencyEdit3->text(), QStringLiteral("0,00"));
        QCOMPARE(step.odenenedit->text(), money("576"));
        // Both: the amounts stay, both ticked.
        step.cxCurrencyEdit3->setText(QStringLiteral("200"));
        chooseKind(step, sales::paykind::CashAndCard);
        QVERIFY(step.kasapanel->isVisible() && step.bankapanel->isVisible());
        QVERIFY(step.cxCheckBox1->isChecked() && step.cxCheckBox2->isChecked());
        // Still "200" and not "200,00": the change of kind must leave the typed text untouched.
        QCOMPARE(step.cxCurrencyEdit3->text(), QStringLiteral("200"));
        step.cxCurrencyEdit2->setText(QStringLiteral("500"));
        step.toplamodenen();
        // 576 less the 500 and 200 paid leaves −124; an overpayment shows as a negative remainder
        // and is not cut off at 0.
        QCOMPARE(step.kalanedit->text(), money("-124"));
        // A code typed in other letter case finds its box.
        chooseCard(step.cxLookupComboBox3, QStringLiteral("k01"), step);
        QCOMPARE(step.cxTextEdit1->text(), QStringLiteral("Merkez Kasa"));
        QCOMPARE(step.cxLookupComboBox3->currentText(), QStringLiteral("K01"));
        // An unknown code clears the name, so the box found before cannot seem to be still chosen.
        chooseCard(step.cxLookupComboBox3, QStringLiteral("K99"), step);
        QCOMPARE(step.cxTextEdit1->text(), QString());
        // Open account: both sides hidden and emptied.
        chooseKind(step, sales::paykind::OpenAccount);
        QVERIFY(!step.kasapanel->isVisible() && !step.bankapanel->isVisible());
        QVERIFY(!step.cxCheckBox1->isChecked() && !step.cxCheckBox2->isChecked());
        QCOMPARE(step.cxCurrencyEdit3->text(), QStringLiteral("0,00"));
        // Nothing typed is lost to an amount that is no number.
        chooseKind(step, sales::paykind::Cash);
        // With a valid box the unreadable amount is the one reason to refuse. The text must stay
        // for the user to correct.
        chooseCard(step.cxLookupComboBox3, QStringLiteral("K01"), step);
        step.cxCurrencyEdit2->setText(QStringLiteral("12x"));
        MessageRecorder messages;
        step.RzBitBtn2->click();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("Ödenen Tutar")));
        QVERIFY(!step.kaydedildi);
        QCOMPARE(step.cxCurrencyEdit2->text(), QStringLiteral("12x"));
        // Closed by hand because locals are destroyed in reverse order: the recorder would go
        // before the step, and the message raised on leaving the amount would find no recorder.
        step.close();   // leaving the amount tells its refusal again, while the messages are read
    }

    // A sale reopened from the sales list opens the step on the kind it was
    // stored with, its total on the side that kind is paid on; a new sale
    // opens on cash whatever the last sale was paid with.
    void paymentStepOpensOnTheStoredKind_data()
    {
        // cash and bank are the editors' texts without the currency, while paid is a plain number
        // that the test turns into the label's text.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cashPanel");
        QTest::addColumn<bool>("bankPanel");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("paid");
        const QString none = QStringLiteral("0,00"), total = QStringLiteral("300,00");
        QTest::newRow("stored cash") << "Eski" << "Nakit" << "Nakit" << true << false << total << none << "300";
        QTest::newRow("stored card") << "Eski" << "Kredi Kartı" << "Kredi Kartı" << false << true << none << total << "300";
        // The stored split is not restored: the whole total starts on the cash side, for the user
        // to divide.
        QTest::newRow("stored cash and card") << "Eski" << "Nakit + Kredi Kartı" << "Nakit + Kredi Kartı" << true << true
                                              << total << none << "300";
        // Nothing is paid at the counter on an open account, so both amounts and the paid total
        // are 0.
        QTest::newRow("stored open account") << "Eski" << "Açık Hesap" << "Açık Hesap" << false << false << none << none
                                             << "0";
        // A transfer is no card payment, yet it uses the bank side and has its total there.
        QTest::newRow("stored transfer") << "Eski" << "Gelen Havale" << "Gelen Havale" << false << true << none << total
                                         << "300";
        // A stored kind that the step does not offer falls back to cash.
        QTest::newRow("stored unknown kind") << "Eski" << "Çek" << "Nakit" << true << false << total << none << "300";
        QTest::newRow("new sale after an open account") << "Yeni" << "Açık Hesap" << "Nakit" << true << false << total
                                                        << none << "300";
    }
    void paymentStepOpensOnTheStoredKind()
    {
        QFETCH(QString, state);
        QFETCH(QString, stored);
        QFETCH(QString, kind);
        QFETCH(bool, cashPanel);
        QFETCH(bool, bankPanel);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(QString, paid);
        Tsatistahsilatfrm step;
        step.setTotals(m("300"), m("250"), m("0"), m("50"));
        // State, number and stored kind must be set before show(), which is when the step picks
        // its kind. The stored kind is also set for the new sale, to prove that it is ignored
        // there.
        step.kayitdurum = state;
        step.FISREFNO = state == u"Eski" ? QStringLiteral("STS000009") : QString();
        step.ODEMETURU = stored;
        step.show();
        QCoreApplication::processEvents();
        QCOMPARE(step.cxComboBox1->currentText(), kind);
        QCOMPARE(step.kasapanel->isVisible(), cashPanel);
        QCOMPARE(step.bankapanel->isVisible(), bankPanel);
        QCOMPARE(step.cxCheckBox1->isChecked(), cashPanel);
        QCOMPARE(step.cxCheckBox2->isChecked(), bankPanel);
        QCOMPARE(step.cxCurrencyEdit2->text(), cash);
        QCOMPARE(step.cxCurrencyEdit3->text(), bank);
        // The temporary byte array lives until the end of the whole statement, so its pointer is
        // still valid while money() reads it.
        QCOMPARE(step.odenenedit->text(), money(paid.toLatin1().constData()));
    }

    // ------------------------------------------------------------ keys

    // A function key acts once per press, and none reaches the counter while
    // another of its windows (the account picker) is in front.
    void functionKeys()
    {
        QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("FLT-1")));
        f->RzToolbarButton3->click();
        QVERIFY(typeCell(1, "STOK_KODU", QStringLiteral("YAG-1")));
        QCOMPARE(basket().recordCount(), 2);
        QWidget *grid = f->perakendegrid->view();
        keyPress(grid, Qt::Key_F7);
        // If the repeated press acted too, the second line would also be deleted and the count
        // below would be 0.
        keyPress(grid, Qt::Key_F7, Qt::NoModifier, true);   // held down
        QCOMPARE(basket().recordCount(), 1);

        chooseRegistered(QString());
        f->cxComboBox1->setCurrentText(sales::customertype::Registered);
        MessageRecorder messages;
        QVERIFY(testsupport::withModal([this] { f->cxButtonEdit1PropertiesButtonClick(); },
                                       [&](QWidget *picker) {
                                           // Keys go to the picker's focused child as they would
                                           // from the keyboard, or to the picker itself when
                                           // nothing in it has the focus.
                                           QWidget *target = picker->focusWidget() ? picker->focusWidget() : picker;
                                           for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7})
                                               keyPress(target, key);
                                           QCoreApplication::processEvents();
                                           // This global pointer stays null as long as no payment
                                           // step exists, so none of the keys has started a
                                           // confirm.
                                           QVERIFY(!satistahsilatfrm);
                                           testsupport::closeWindow(picker);
                                       }));
        QVERIFY(messages.isEmpty());
        // The line is still there, so F7 pressed in the picker did not delete it from the basket
        // behind.
        QCOMPARE(basket().recordCount(), 1);
        QCOMPARE(count(QStringLiteral("perakende_ana")), 0);
    }

    // ------------------------------------------------------------ cancel

    // A sale reopened from the sales list is cancelled with everything it
    // posted; without the right, billed or never confirmed it stays.
    void cancelReopenedSale_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");   // empty: cancelled
        QTest::newRow("paid 250 in cash") << "cash" << "";
        QTest::newRow("serial number back in stock") << "serial" << "";
        QTest::newRow("billed") << "billed" << "Faturalandırılmış Satışı İptal Edemezsiniz";
        QTest::newRow("no delete right") << "noright" << "Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz.";
        QTest::newRow("never confirmed") << "unconfirmed" << "Onaylanmamış Satışı İptal Edemezsiniz";
    }
    void cancelReopenedSale()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        // The row exists in every case, but just the "serial" sale refers to it.
        db().exec(QStringLiteral("INSERT INTO serinotablo (STOK_KODU, SERINO, DURUM) VALUES ('TEL-1', 'SN-1', 'Mevcut')"));
        sales::RetailSale s;
        s.customerType = sales::customertype::Registered;
        s.accountCode = s.accountName = Ahmet;
        sales::RetailLine l;
        l.code = setup == u"serial" ? QStringLiteral("TEL-1") : QStringLiteral("FLT-1");
        l.serialNo = setup == u"serial" ? QStringLiteral("SN-1") : QString();
        l.quantity = 1;
        l.total = l.gross = m("300");
        s.lines = {l};
        s.grandTotal = m("300");
        sales::RetailPayment p;
        p.kind = sales::paykind::Cash;
        p.box = QStringLiteral("K01");
        // 250 of the 300 is paid, so the account keeps a balance of 50. The cancel therefore has
        // to undo both the cash movement and the debt.
        p.cashAmount = p.paid = m("250");
        p.cashPosted = true;
        // The sale is stored directly, without the screen, which gives the number that the
        // reopened screen then shows.
        const QString n = sales::RetailSales(db()).save(s, p);
        if (setup == u"billed") db().exec(QStringLiteral("UPDATE perakende_ana SET DURUM = 'Faturalandırıldı'"));
        if (setup == u"noright") {
            db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (7, 'false')"));
            // The parameter must be set before the query opens, so that it reads the row just
            // inserted, the one that denies deleting.
            DataModule1->sqlyetki->setParam(QStringLiteral("OLD_KULLANICI_KODU"), 7);
            DataModule1->sqlyetki->open();
        }
        // Checked beforehand so that the zero after the cancel proves a reversal and not a payment
        // that was never posted.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K01")).in, m("250"));
        // As the sales list reopens it.
        f->kayitdurum = QStringLiteral("Eski");
        f->formdurum = QStringLiteral("2");
        // An empty number stands for a sale never confirmed. The stored row is still in the
        // database, so the count of 1 below also shows that the refusal deleted nothing.
        f->cxTextEdit1->setText(setup == u"unconfirmed" ? QString() : n);

        // Yes is the standing answer, so the cancel goes ahead wherever the screen gets as far as
        // asking.
        MessageRecorder messages(QMessageBox::Yes);
        // A QPointer turns null when its object is deleted, so the later check works whether the
        // closed screen still exists or not.
        QPointer<Tperakendefrm> screen = f;
        f->sButton3->click();
        QCoreApplication::processEvents();
        const int rows = count(QStringLiteral("perakende_ana"));
        if (message.isEmpty()) {
            QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));
            QCOMPARE(messages.last().text, QStringLiteral("Satış İptal Edilecek Devam Etmek İstiyormusunuz?"));
            QCOMPARE(rows, 0);
            QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
            QCOMPARE(count(QStringLiteral("kasahareket")), 0);
            QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
            QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K01")).in, Money());
            QCOMPARE(cashbank::storedAccountTotals(db(), Ahmet).balance, Money());
            QCOMPARE(db().scalar(QStringLiteral("SELECT DURUM FROM serinotablo")).toString(), QStringLiteral("Mevcut"));
            QVERIFY(!screen || !screen->isVisible());   // the screen closes
            // The screen has closed itself; cleanup must not touch it again.
            f = nullptr;
        } else {
            // A refused cancel must leave both the sale and the money in the box as they were.
            QCOMPARE(messages.last().text, message);
            QCOMPARE(rows, 1);
            QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K01")).in, m("250"));
        }
    }

    // ------------------------------------------------------------ print and export

    void printAndExport()
    {
        ringUpTwoLines();
        db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI = 'Oto Usta Ltd.'"));
        // An open dataset keeps the rows it has read; closed, it has to read the company's new
        // title when it is next opened.
        DataModule1->sirket->close();
        kit::report::Report *r = f->preparePrint();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("perakende.pdf"));
        // The file goes to a temporary directory that removes itself at the end of the test. The
        // size check is rough: it shows that a page was written, not what is on it.
        r->exportPdf(pdf);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QCOMPARE(r->preparedReport().pageCount(), 1);
        // The receipt prints the basket being rung up: its lines and its totals.
        const QString page = r->preparedReport().pages.at(0).texts().join(u'\n');
        QVERIFY2(page.contains(QStringLiteral("Motor Yağı")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("840,00")), qPrintable(page));

        // A name with ";" stays one field of the file.
        db().exec(QStringLiteral("UPDATE stok SET STOK_ADI = 'Filtre; orijinal' WHERE STOK_KODU = 'FLT-1'"));
        // The same barcode typed again is no edit: emptied (which clears
        // nothing) and scanned anew, it reads the card as it is now.
        QVERIFY(typeCell(1, "BARKOD", QString()));
        QVERIFY(typeCell(1, "BARKOD", QStringLiteral("8690000000017")));
        // A note typed as a formula is text in the file.
        f->cxTextEdit2->setText(QStringLiteral("=perakende HYPERLINK(\"http://x\")"));
        // The export writes to a fixed path without asking, which retailCsvPath gives to the test
        // as well.
        f->RzBitBtn5->click();
        QFile csv(sales::retailCsvPath());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        // The line breaks at both ends make this match a whole row: an extra or missing field
        // fails it. The price stays in dollars, while the total is in TL with VAT.
        QVERIFY2(text.contains(QStringLiteral("\r\nYAG-1;Motor Yağı;;;;2;10,00 Dolar;720,00 TL\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\r\nFLT-1;\"Filtre; orijinal\";;;;1;100,00 TL;120,00 TL\r\n")), qPrintable(text));
        // Six blank fields and the label come first, so the amount falls into the eighth column,
        // under the line totals.
        QVERIFY(text.contains(QStringLiteral(" ; ; ; ; ; ; Toplam Tutar;") + money("840")));
        // The leading apostrophe makes a spreadsheet read the note as text. The field is quoted as
        // well, with the quotes inside it doubled.
        QVERIFY2(text.contains(QStringLiteral("\r\nAçıklama ;\"'=perakende HYPERLINK(\"\"http://x\"\")\"\r\n")), qPrintable(text));
    }

    // Closing a new sale with lines asks; a reopened sale closes without a word.
    void closingAsksForANewSale()
    {
        QVERIFY(typeCell(0, "STOK_KODU", QStringLiteral("FLT-1")));
        MessageRecorder messages;
        // No must leave the screen open with its basket; it is also the default button, so a hasty
        // Enter does not lose the sale.
        messages.answerNext(QMessageBox::No);
        f->sButton5->click();
        QVERIFY(f->isVisible());
        QCOMPARE(messages.last().text, QStringLiteral("Satış Kaydedilmedi.\rÇıkmak İstediğinize Eminmisiniz?"));
        QCOMPARE(messages.last().defaultButton, QMessageBox::No);
        messages.clear();
        // The same screen with the same line, now as an existing sale: the state alone decides
        // whether the question comes.
        f->kayitdurum = QStringLiteral("Eski");
        f->sButton5->click();
        QVERIFY(messages.isEmpty());
        // Closed by its own button, so cleanup has nothing left to close.
        f = nullptr;
    }
};

// The macro supplies main for this test program. The .moc file has to be included below the class,
// because a Q_OBJECT class defined in a .cpp file needs its generated code compiled where the full
// definition is visible.
ARVELON_DB_TEST_MAIN(TestRetailScreen)
#include "tst_retailscreen.moc"
