// The windows of the daily cash book and the miscellaneous entries: the book
// filled for a box and day and carried into the next day (the amount always
// the chosen box's), its print with the texts set as data and its bank totals
// whole however large; the entry form's
// checks, panels, kept names and serial mode; the list's filters, search,
// edit, cancel and export; the menu items that open them.
#include "cashbank/cards.h"
#include "cashbank/forms/cashbankopeners.h"
#include "cashbank/forms/cashformparts.h"
#include "cashbank/forms/gunlukkasaform.h"
#include "cashbank/forms/haricilisteform.h"
#include "cashbank/forms/muhtelifform.h"
#include "cashbank/miscentries.h"
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/io/sheetreader.h"
#include "kit/report/report.h"
#include "kit/report/textlayout.h"
#include "kit/report/template.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::withModal;
namespace misc = cashbank::misc;

namespace {

// Holds a heap-allocated window for the length of a test. The QPointer turns null when the window
// deletes itself after closing, so the destructor then deletes a null pointer, which does nothing.
// It also cleans up when a failed QVERIFY or QCOMPARE returns early from the test.
template <typename T>
struct Guard {
    QPointer<T> w;
    explicit Guard(T *p) : w(p) {}
    ~Guard() { delete w.data(); }
    T *operator->() const { return w.data(); }
    T *get() const { return w.data(); }
};

// Takes the amount with a decimal point, as in "12.5", while the forms show the same amount with a
// comma, as in "12,50".
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
// Read once when the program starts, so that offsets such as addDays(-3) and the later comparisons
// count from the same day.
const QDate Today = QDate::currentDate();
// Goes with the saves made without a window. Its machine name and address are the ones
// initTestCase puts into the session.
const stock::Workstation Ws{QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.7")};

// Builds an entry that is not yet stored. The amount stays positive in both directions; the sign
// comes from the direction, so an expense of 80 later shows as a balance of -80.
cashbank::MiscEntry entry(const QString &kind, const QString &direction, const char *amount, const QString &card,
                          const QDate &date = QDate::currentDate())
{
    cashbank::MiscEntry e;
    e.date = date;
    e.direction = direction;
    e.kind = kind;
    e.name = QStringLiteral("Kira");
    e.amount = M(amount);
    e.card = card;
    // The name follows the kind alone, so an entry for K2 carries "Merkez" too. The tests that
    // check a box's name expect the one in its kasa row.
    e.cardName = kind == misc::CashKind ? QStringLiteral("Merkez") : QStringLiteral("Ziraat");
    e.staff = QStringLiteral("Ali Usta");
    return e;
}

} // namespace

// Each test drives the real forms against the test database and then checks their widgets, the
// stored rows or both. QtTest runs init before every test, so a test can rely on the cards set up
// there and on finding no movements.
class TestCashBookForms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    kit::Connection &db() { return fx.db(); }

    // The table and the condition become part of the SQL text, while values belong in args, bound
    // to placeholders such as :N. Without a condition, 1=1 counts the whole table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    void addBox(const QString &no, const QString &name)
    {
        // The number fills two columns through two placeholders, which is why it stands twice in
        // the value list.
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, :A)"), {no, no, name});
    }
    void addBank(const QString &no, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES (:N, :N2, :A)"), {no, no, name});
    }
    // Stores a new entry and returns the number it was given. The empty second argument means
    // there is no earlier stored entry to replace; an edit passes a SavedEntry there instead.
    QString save(const cashbank::MiscEntry &e) { return cashbank::MiscEntries(db()).save(e, {}, Ws); }
    // The lookups of the forms read these shared datasets, which stay open from test to test. Rows
    // written by direct SQL show in them only after a reopen, so a test that adds or renames a box
    // after init must reopen kasa again.
    void reopenShared()
    {
        for (kit::Dataset *d : {DataModule1->kasa, DataModule1->banka, DataModule1->hislemaditablo, DataModule1->personel_tablo})
            TDataModule1::reopen(d);
    }

private slots:
    void initTestCase()
    {
        // start gives back an empty text when the database is ready. A failure here makes QtTest
        // skip the tests of the class.
        QVERIFY2(fx.start().isEmpty(), "no database");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
        // Replaced by a function that does nothing, so that the export in
        // listFiltersSearchesAndExports does not start an outside program for the file it wrote.
        Tgonderyolfrm::fileOpener = [](const QString &) {};
        // Must come before menuOpensTheBookAndTheEntries, which finds the windows by their menu
        // captions.
        registerCashBankOpeners();
    }
    void cleanupTestCase() { fx.finish(); }
    // Sets the common starting point: boxes K1 and K2, bank B1 and two staff names, with no
    // movements. The order matters: the tables are emptied first, then filled, and the shared
    // datasets are reopened last so that they hold the new rows.
    void init()
    {
        fx.empty({"kasa", "banka", "kasahareket", "bankahareket", "kasadevir", "haricitablo", "hislemadi", "personel_tablo"});
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addBox(QStringLiteral("K2"), QStringLiteral("Atölye"));
        addBank(QStringLiteral("B1"), QStringLiteral("Ziraat"));
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Ali Usta'), ('P2', 'Veli Kalfa')"));
        reopenShared();
    }

    // ------------------------------------------------------------ the cash book

    // A new box's opening balance shows on its day; "KASA DEVİR" proposes
    // the next day and the closing cash; that day shows it carried in; a
    // second carry into it, or a carry into the day shown, is refused.
    void cashBookDayAndCarryOver()
    {
        // The card is passed without a number; saveCashBox returns the one the box got, and the
        // rest of the test uses it.
        const QString box = cashbank::saveCashBox(db(), {{}, QStringLiteral("Yeni Kasa")});
        // An opening of 500 less the expense of 30 saved next gives the closing of 470 that is
        // expected below and carried into the next day.
        cashbank::postCashOpening(db(), {box, M("500"), QStringLiteral("açılış")});
        save(entry(misc::CashKind, misc::Expense, "30", box));
        TDataModule1::reopen(DataModule1->kasa);
        // Catches the messages of the forms, so that no message box waits for a click, and keeps
        // them for the checks.
        MessageRecorder messages;
        Guard<Tkasabankafrm> f(new Tkasabankafrm);
        f->setDay(Today);
        QVERIFY(f->chooseBox(box));
        QCOMPARE(f->Label10->text(), QStringLiteral("Yeni Kasa"));
        // Fills the page for the chosen box and day. It returns false, after a message, when one
        // of the two is missing.
        QVERIFY(f->RzToolbarButton32Click());
        // The one row is the opening of 500, which counts as money in on its day; the expense of
        // 30 is not among the receipts.
        QCOMPARE(f->nakitgirisler->recordCount(), 1);
        QCOMPARE(f->nakitgirislergrid->summaryText(QStringLiteral("KASABORC")), QStringLiteral("500,00 TL"));
        QCOMPARE(f->cxCurrencyEdit3->text(), QStringLiteral("500,00"));
        QCOMPARE(f->cxCurrencyEdit6->text(), QStringLiteral("470,00"));

        f->RzToolbarButton1->click();
        QCOMPARE(f->cxPageControl1->currentIndex(), 1);
        // The proposed amount is the closing just shown, 500 - 30 = 470.
        QCOMPARE(f->cxCurrencyEdit7->text(), QStringLiteral("470,00"));
        QCOMPARE(f->cxDateEdit2->date(), Today.addDays(1));
        f->cxButton1->click();
        QCOMPARE(f->cxPageControl1->currentIndex(), 0);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));

        f->setDay(Today.addDays(1));
        QVERIFY(f->RzToolbarButton32Click());
        QCOMPARE(f->nakitgirisler->recordCount(), 0);   // the carry-over row itself is no money in
        // The 470 comes in as the opening amount. With no movement on this day, the closing is the
        // same.
        QCOMPARE(f->cxCurrencyEdit2->text(), QStringLiteral("470,00"));
        QCOMPARE(f->cxCurrencyEdit6->text(), QStringLiteral("470,00"));

        // Back on the first day, the proposed date is again the next one, which already has its
        // carry-over row. The second attempt is therefore refused and the carry-over page stays
        // open.
        f->setDay(Today);
        f->RzToolbarButton1->click();
        f->cxButton1->click();
        QCOMPARE(messages.last().text, QStringLiteral("Daha Önceden Kasa Devir İşlemi Yapılmıştır. Lütfen Kontrol Ediniz."));
        QCOMPARE(f->cxPageControl1->currentIndex(), 1);
        // A carry into the day being shown would make the day its own predecessor; it is refused
        // with the message that asks for a date.
        f->cxDateEdit2->setDate(Today);
        f->cxButton1->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Devir Tarihini Belirtiniz"));
        // Still the one row of the first carry, so neither refused attempt wrote anything.
        QCOMPARE(count(QStringLiteral("kasadevir")), 1);
        f->cxButton2->click();
        QCOMPARE(f->cxPageControl1->currentIndex(), 0);
    }

    // The carry-over writes the closing of the box chosen now, even when the
    // page was last filled for another box.
    void carryOverFollowsTheChosenBox()
    {
        // The closings of 100 and 7 differ, so the amount written tells which box it was taken
        // from.
        save(entry(misc::CashKind, misc::Income, "100", QStringLiteral("K1")));
        save(entry(misc::CashKind, misc::Income, "7", QStringLiteral("K2")));
        MessageRecorder messages;
        Guard<Tkasabankafrm> f(new Tkasabankafrm);
        f->setDay(Today);
        QVERIFY(f->chooseBox(QStringLiteral("K1")));
        QVERIFY(f->RzToolbarButton32Click());
        QCOMPARE(f->cxCurrencyEdit6->text(), QStringLiteral("100,00"));
        // The book is not listed again after this choice, so the page still holds the 100 of K1.
        // The carry-over button has to fill it afresh for K2 before it proposes an amount.
        QVERIFY(f->chooseBox(QStringLiteral("k2")));   // letter case aside
        f->RzToolbarButton1->click();
        // The label shows the number as stored, K2, not as passed to chooseBox.
        QCOMPARE(f->Label8->text(), QStringLiteral("K2"));
        QCOMPARE(f->cxCurrencyEdit7->text(), QStringLiteral("7,00"));
        f->cxButton1->click();
        QCOMPARE(db().scalar(QStringLiteral("SELECT KASA_NO FROM kasadevir")).toString(), QStringLiteral("K2"));
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT TUTAR FROM kasadevir"))), M("7"));
    }

    // The fill needs a day and a box. Each attempt here lacks just one of them, and the message
    // must name the one that is missing.
    void listeleChecks()
    {
        MessageRecorder messages;
        Guard<Tkasabankafrm> f(new Tkasabankafrm);
        // An invalid QDate leaves the date field empty.
        f->cxDateEdit1->setDate(QDate());
        QVERIFY(f->chooseBox(QStringLiteral("K1")));
        QVERIFY(!f->RzToolbarButton32Click());
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Kasa Günü Seçiniz"));
        f->setDay(Today);
        f->cxLookupComboBox1->setCurrentIndex(-1);
        f->RzToolbarButton1->click();   // the carry-over fills the page first, with the same checks
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Kasa Seçimi Yapınız"));
        QCOMPARE(f->cxPageControl1->currentIndex(), 0);
        // One message for each attempt: when the fill fails, the carry-over stops without adding a
        // message of its own.
        QCOMPARE(messages.count(), 2);
    }

    // The print names the chosen box and puts texts into the template as they
    // stand: a quote or brackets in a name print as typed.
    void printSetsTheBookAsData()
    {
        // A quote and brackets are characters that a text pasted into an expression or a quoted
        // string would trip over, so they show whether the name arrives unchanged.
        const QString odd = QStringLiteral("Ali'nin [Kasası]");
        db().exec(QStringLiteral("UPDATE kasa SET KASA_ADI = :A WHERE KASA_NO = 'K2'"), {odd});
        save(entry(misc::CashKind, misc::Income, "40", QStringLiteral("K2")));
        // The bank income appears in Memo27 although a cash box is chosen: the bank totals of the
        // print do not depend on the box.
        save(entry(misc::BankKind, misc::Income, "12.5", QStringLiteral("B1")));
        TDataModule1::reopen(DataModule1->kasa);
        Guard<Tkasabankafrm> f(new Tkasabankafrm);
        f->setDay(Today);
        QVERIFY(f->chooseBox(QStringLiteral("K2")));
        QVERIFY(f->RzToolbarButton32Click());
        kit::report::Report *r = f->preparePrint();
        // Reads the text set on a template object before the pages are laid out. The cast is
        // unchecked, so the name must belong to a text object.
        const auto text = [r](const char *name) {
            return static_cast<kit::report::TextObject *>(r->templ().object(QLatin1String(name)))->text;
        };
        QCOMPARE(text("kasaadi"), odd);
        QCOMPARE(text("tarih"), Today.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(text("girisumumi"), QStringLiteral("40,00"));
        QCOMPARE(text("Memo27"), QStringLiteral("12,50"));
        // Two boxes are stored, but the dataset behind the print must hold only the chosen one.
        QCOMPARE(f->kasabilgi->recordCount(), 1);
        QCOMPARE(f->kasabilgi->fieldByName(QStringLiteral("KASA_NO")).asString(), QStringLiteral("K2"));
        QVERIFY(r->prepare().pageCount() > 0);
    }

    // The bank totals the form puts into the print as text are amounts like
    // any bound one: the largest the bank rows add up to prints whole on one
    // line inside its box, and the spreadsheet export carries it whole.
    void printedBankTotalsWhole()
    {
        for (const QString &direction : {misc::Income, misc::Income, misc::Expense})
            save(entry(misc::BankKind, direction, "99999999999.99", QStringLiteral("B1")));
        Guard<Tkasabankafrm> f(new Tkasabankafrm);
        f->setDay(Today);
        QVERIFY(f->chooseBox(QStringLiteral("K1")));
        QVERIFY(f->RzToolbarButton32Click());
        kit::report::Report *r = f->preparePrint();
        const kit::report::PreparedReport &printed = r->prepare();
        QStringList faults;
        const std::pair<const char *, QString> totals[] = {{"Memo27", QStringLiteral("199.999.999.999,98")},
                                                           {"Memo29", QStringLiteral("99.999.999.999,99")}};
        for (const auto &[name, whole] : totals) {
            // The page is copied into a local that lives as long as the iterator found in it.
            const kit::report::RenderedPage page = printed.pages.front();
            const auto op = std::find_if(page.ops.begin(), page.ops.end(),
                                         [name](const kit::report::RenderOp &o) { return o.objectName == QLatin1String(name); });
            QVERIFY2(op != page.ops.end(), name);
            // Measures the first line in the font it is drawn with. value(0) gives an empty text
            // when there are no lines, so an empty object ends up as a reported fault and not as
            // an access out of range.
            const double width = kit::report::textWidthMm(op->lines.value(0), op->font);
            // The text must be exactly one line equal to the whole amount, so a wrapped or
            // shortened one fails. It must also fit the box less the padding on both sides, with
            // 0.05 mm allowed for rounding.
            if (op->lines != QStringList{whole} || width > op->rect.width() - 2 * op->padding + 0.05)
                faults << QStringLiteral("%1 prints \"%2\" (%3 of %4 mm)")
                              .arg(QLatin1String(name), op->lines.join(u'|')).arg(width).arg(op->rect.width());
        }
        // Checked after the loop, so that one run reports the faults of both totals with their
        // widths.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("kasa.xlsx"));
        r->exportXlsx(xlsx);
        const kit::Sheet sheet = kit::readFirstSheet(xlsx);
        // Collects cells by the start of the amount only. A cell with the amount cut short, such
        // as "199.999.999", is collected too and appears in the failure text, while the check
        // itself asks for the full amount.
        QStringList cells;
        for (int row = 1; row <= sheet.lastRow(); ++row)
            for (int col = 1; col <= kit::Sheet::MaxColumn; ++col)
                if (sheet.cell(row, col).value.contains(QStringLiteral("199.999.99"))) cells << sheet.cell(row, col).value;
        QVERIFY2(cells.contains(totals[0].second), qPrintable(cells.join(u'|')));
    }

    // The first function given to withModal opens a window, and the second receives it. The second
    // must end by clicking a button that closes the window, since the modal call returns only
    // then.
    void menuOpensTheBookAndTheEntries()
    {
        // The captions hold Turkish letters outside Latin-1, such as İ and ş, so they are read as
        // UTF-8.
        for (const char *caption : {"Kasa Banka Hareketleri", "Muhtelif Gider Ekle", "Muhtelif Gelir Ekle", "Muhtelif İşlem Listesi"})
            QVERIFY2(kit::hasOpener(QString::fromUtf8(caption)), caption);
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Kasa Banka Hareketleri")); },
                          [](QWidget *w) {
                              auto *f = qobject_cast<Tkasabankafrm *>(w);
                              QVERIFY(f);
                              QVERIFY(f->windowState() & Qt::WindowMaximized);
                              QCOMPARE(f->cxPageControl1->currentIndex(), 0);
                              QCOMPARE(f->day(), Today);
                              f->RzToolbarButton3->click();
                          }));
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Muhtelif Gelir Ekle")); },
                          [](QWidget *w) {
                              auto *f = qobject_cast<Tmuhteliffrm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->cxComboBox2->currentText(), misc::Income);
                              QCOMPARE(f->cxComboBox1->currentText(), misc::CashKind);
                              // "Y" marks a window for a new entry; one opened from the list to
                              // edit a stored entry has "E".
                              QCOMPARE(f->kayitdurum, QStringLiteral("Y"));
                              QVERIFY(f->Label4->styleSheet().contains(QStringLiteral("#1CAE77")));
                              // focusWidget gives the child that last asked for the focus, so the
                              // check works even if the window never becomes the active one.
                              QCOMPARE(f->focusWidget(), f->cxTextEdit2);
                              f->cxButton2->click();
                          }));
        // The list opens on the last seven days' cash entries.
        save(entry(misc::CashKind, misc::Expense, "1", QStringLiteral("K1")));
        // The range starts seven days back, so an entry from eight days ago falls just outside it.
        save(entry(misc::CashKind, misc::Expense, "2", QStringLiteral("K1"), Today.addDays(-8)));
        // Dated today but on a bank, so the cash filter drops it. Of the three entries only the
        // one of 1 remains.
        save(entry(misc::BankKind, misc::Expense, "3", QStringLiteral("B1")));
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Muhtelif İşlem Listesi")); },
                          [](QWidget *w) {
                              auto *f = qobject_cast<Tharicilistefrm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->cxDateEdit1->date(), Today.addDays(-7));
                              QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("Nakit İşlemler"));
                              QCOMPARE(f->sqlliste->recordCount(), 1);
                              QCOMPARE(f->cxPageControl1->currentIndex(), 0);
                              f->RzBitBtn4->click();
                          }));
    }

    // ------------------------------------------------------------ the entry form

    void entryChecksStopTheSave()
    {
        MessageRecorder messages;
        Guard<Tmuhteliffrm> f(new Tmuhteliffrm);
        // The argument picks the direction: false prepares an expense, true an income.
        f->prepareNew(false);
        // Without being shown, neither the window nor its panels would count as visible in the
        // checks of these tests.
        f->show();
        // The checks run one after another and stop at the first failure: first a missing amount,
        // then an unreadable one, then a missing box. The test mends one fault at a time to reach
        // the next check.
        f->cxButton1->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen İşlem Tutarını Giriniz."));
        QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        QCOMPARE(f->focusWidget(), f->cxCurrencyEdit1);
        // An amount that cannot be read is told apart from a missing one; this message names the
        // field.
        f->cxCurrencyEdit1->setText(QStringLiteral("12x"));
        f->cxButton1->click();
        QVERIFY2(messages.last().text.contains(QStringLiteral("Tutar")), qPrintable(messages.last().text));
        f->cxCurrencyEdit1->setText(QStringLiteral("12"));
        f->cxButton1->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Kasa Seçimi Yapınız."));
        QCOMPARE(f->focusWidget(), f->cxLookupComboBox3);
        QVERIFY(f->isVisible());
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
    }

    // The kind picks the panel and empties the other card; the heading turns
    // red for an expense; a typed number finds its card in any letter case.
    void panelsAndHeading()
    {
        Guard<Tmuhteliffrm> f(new Tmuhteliffrm);
        f->prepareNew(false);
        f->show();
        QVERIFY(f->Label4->styleSheet().contains(QStringLiteral("#FF0000")));
        f->cxLookupComboBox3->setEditText(QStringLiteral("k2"));
        QCOMPARE(f->cxTextEdit5->text(), QStringLiteral("Atölye"));
        // An unknown number must clear the name found before, or the name of K2 would stay beside
        // K9.
        f->cxLookupComboBox3->setEditText(QStringLiteral("K9"));
        QCOMPARE(f->cxTextEdit5->text(), QString());
        // Puts a box in place, so that the change to a bank has something to empty.
        f->cxLookupComboBox3->setEditText(QStringLiteral("K1"));
        f->cxComboBox1->setCurrentText(misc::BankKind);
        QVERIFY(f->bankapanel->isVisible());
        QVERIFY(!f->kasapanel->isVisible());
        QCOMPARE(f->cxLookupComboBox3->currentText(), QString());
        QCOMPARE(f->cxTextEdit5->text(), QString());
        f->cxComboBox2->setCurrentText(misc::Income);
        QVERIFY(f->Label4->styleSheet().contains(QStringLiteral("#1CAE77")));
    }

    // A new name is kept as soon as the field is left, saved or not; the
    // same name in another letter case adds nothing.
    void newNameKeptOnLeaving()
    {
        Guard<Tmuhteliffrm> f(new Tmuhteliffrm);
        f->prepareNew(false);
        f->show();
        // The spaces around the name are there to be trimmed. Setting the text in code does not
        // raise editingFinished, so the signal is sent by hand to stand for leaving the field.
        f->cxLookupComboBox1->setEditText(QStringLiteral("  Kırtasiye "));
        emit f->cxLookupComboBox1->lineEdit()->editingFinished();
        QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Kırtasiye"));
        // init empties hislemadi, so the new name is the only one in the list and sits at index 0.
        QCOMPARE(f->cxLookupComboBox1->findText(QStringLiteral("Kırtasiye")), 0);
        f->cxLookupComboBox1->setEditText(QStringLiteral("KIRTASİYE"));
        emit f->cxLookupComboBox4->lineEdit()->editingFinished();
        f->cxButton2->click();
        // The window deletes itself through the event loop after closing. QTRY_VERIFY keeps
        // handling events until the guard's pointer is null, where a plain QVERIFY could look too
        // early.
        QTRY_VERIFY(!f.get());
        QCOMPARE(count(QStringLiteral("hislemadi")), 1);
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
    }

    // Serial mode on a bank income: the form stays, the next save is a new
    // entry; staff, card, document number and both kinds carry over, date,
    // note, name and amount start afresh.
    void serialModeOnABank()
    {
        MessageRecorder messages;
        Guard<Tmuhteliffrm> f(new Tmuhteliffrm);
        // The first format adds the " TL" that the amount shows once its editing ends. The save
        // then has to read the amount back from the text with that suffix.
        f->setMoneyFormats(QStringLiteral(",0.00 TL"), QStringLiteral(",0.00"));
        f->prepareNew(true);
        f->show();
        f->cxComboBox1->setCurrentText(misc::BankKind);
        f->cxLookupComboBox2->setEditText(QStringLiteral("b1"));
        QCOMPARE(f->cxTextEdit6->text(), QStringLiteral("Ziraat"));
        f->cxLookupComboBox4->setEditText(QStringLiteral("Veli Kalfa"));
        f->cxLookupComboBox1->setEditText(QStringLiteral("Faiz"));
        f->cxTextEdit2->setText(QStringLiteral("EV-7"));
        f->cxMemo1->setPlainText(QStringLiteral("satır 1\nsatır 2"));
        f->cxCurrencyEdit1->setText(QStringLiteral("1.200,50"));
        emit f->cxCurrencyEdit1->editingFinished();
        QCOMPARE(f->cxCurrencyEdit1->text(), QStringLiteral("1.200,50 TL"));
        // A date other than today, so that its return to today after the save can be seen, and so
        // can the date stored with the entry.
        f->cxDateEdit1->setDate(Today.addDays(-3));
        f->cxCheckBox1->setChecked(true);
        f->cxButton1->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QVERIFY(f->isVisible());
        // After a serial save the field still shows the number of the entry just stored, although
        // the window is already set for a new one. The next save replaces it with another number.
        const QString first = f->cxTextEdit1->text();
        QVERIFY(!first.isEmpty());
        QCOMPARE(f->kayitdurum, QStringLiteral("Y"));
        QCOMPARE(f->cxDateEdit1->date(), Today);
        QCOMPARE(f->cxMemo1->toPlainText(), QString());
        QCOMPARE(f->cxLookupComboBox1->currentText(), QString());
        QCOMPARE(f->cxCurrencyEdit1->text(), QString());
        QCOMPARE(f->cxLookupComboBox4->currentText(), QStringLiteral("Veli Kalfa"));
        // The number stays as typed, in lower case, and still finds B1 for the second save.
        QCOMPARE(f->cxLookupComboBox2->currentText(), QStringLiteral("b1"));
        QCOMPARE(f->cxTextEdit2->text(), QStringLiteral("EV-7"));
        QCOMPARE(f->cxComboBox2->currentText(), misc::Income);
        QCOMPARE(f->cxComboBox1->currentText(), misc::BankKind);

        // Only the name and the amount are entered again; the bank, the staff name and the
        // document number come from the first entry.
        f->cxLookupComboBox1->setEditText(QStringLiteral("Faiz"));
        f->cxCurrencyEdit1->setText(QStringLiteral("5"));
        f->cxButton1->click();
        QVERIFY(f->cxTextEdit1->text() != first);
        QCOMPARE(count(QStringLiteral("haricitablo")), 2);
        // Each line of the note is stored with a line break after it, so the text gains one at the
        // end that the field did not have.
        QCOMPARE(db().scalar(QStringLiteral("SELECT ACIKLAMA FROM haricitablo WHERE HARICIREFNO = :N"), {first}).toString(),
                 QStringLiteral("satır 1\nsatır 2\n"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT TARIH FROM haricitablo WHERE HARICIREFNO = :N"), {first}).toDate(),
                 Today.addDays(-3));
        // 1.200,50 + 5,00 = 1.205,50, so both saves reached the bank and the "TL" in the field did
        // not disturb the first amount.
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B1")).balance, M("1205.5"));
    }

    // ------------------------------------------------------------ the list

    void listFiltersSearchesAndExports()
    {
        // The three entries differ in kind, direction and age: a cash income of 100 today, a cash
        // expense of 40 yesterday and a bank expense of 25 from thirty days ago. Each filter below
        // therefore leaves a known set.
        save(entry(misc::CashKind, misc::Income, "100", QStringLiteral("K1")));
        auto e = entry(misc::CashKind, misc::Expense, "40", QStringLiteral("K1"), Today.addDays(-1));
        // The quote and the backslash have a meaning in SQL strings, and the backslash also in
        // LIKE patterns, so the search for them below must take them literally.
        e.note = QStringLiteral("O'Brien \\ fatura\n");
        save(e);
        e = entry(misc::BankKind, misc::Expense, "25", QStringLiteral("B1"), Today.addDays(-30));
        e.documentNo = QStringLiteral("EV-99");
        save(e);
        MessageRecorder messages;
        Guard<Tharicilistefrm> f(new Tharicilistefrm);
        kit::Grid *g = f->haricilistegrid;
        // Empty dates lift the limits on both sides; otherwise the entry from thirty days ago
        // would be missing.
        f->cxDateEdit1->setDate(QDate());
        f->cxDateEdit2->setDate(QDate());
        f->cxComboBox1->setCurrentText(cashbank::AllEntriesText);
        f->cxButton1Click();
        QCOMPARE(g->rowCount(), 3);
        // 100 + 40 + 25 = 165: unlike a balance, the sum does not subtract the expenses.
        QCOMPARE(g->summaryText(QStringLiteral("TUTAR")), QStringLiteral("165,00"));   // added as stored
        // Limits the list to expenses. Together with the cash filter only the 40 is left, since
        // the 100 is an income and the 25 is on a bank.
        f->cxRadioButton2->setChecked(true);
        f->cxComboBox1->setCurrentText(cashbank::CashEntriesText);
        f->cxButton1Click();
        QCOMPARE(g->rowCount(), 1);
        // orderedRows gives, in the order shown, the row numbers that displayText takes.
        const int row = g->orderedRows().first();
        // The colour of an expense's amount comes from the model's foreground role.
        QCOMPARE(g->model()->data(g->model()->index(0, g->model()->columnOf(QStringLiteral("TUTAR"))), Qt::ForegroundRole)
                     .value<QColor>(),
                 QColor(0x80, 0x40, 0x00));
        QCOMPARE(g->displayText(row, QStringLiteral("TUTAR")), QStringLiteral("40,00"));

        // "Bul" leaves the filters aside.
        f->cxButtonEdit1->setText(QStringLiteral("o'brien \\"));
        f->cxButtonEdit1PropertiesButtonClick();
        QCOMPARE(g->rowCount(), 1);
        f->cxButtonEdit1->setText(QStringLiteral("EV-99"));
        f->cxButtonEdit1PropertiesButtonClick();
        QCOMPARE(g->rowCount(), 1);
        // The filters still say cash expenses, yet the bank entry is found.
        QCOMPARE(g->displayText(g->orderedRows().first(), QStringLiteral("ISLEMTURU")), misc::BankKind);

        QTemporaryDir dir;
        // The export dialog reaches the grid by this registered name, which differs from the name
        // of the member, haricilistegrid.
        QCOMPARE(Tgonderyolfrm::registeredGrid(QStringLiteral("Tharicilistefrm.cxGrid1")), g);
        QVERIFY(withModal([&] { f->RzBitBtn1->click(); },
                          [&](QWidget *w) {
                              auto *d = qobject_cast<Tgonderyolfrm *>(w);
                              QVERIFY(d);
                              QCOMPARE(d->Label1->text(), QStringLiteral("Liste Excel'e Gönderilecek"));
                              // The file goes into the temporary folder, which is removed with its
                              // contents when dir leaves scope.
                              d->cxTextEdit1->setText(dir.path());
                              d->RzBitBtn1->click();
                              d->RzBitBtn2->click();
                          }));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("muhtelifhareketlistesi.xlsx"))));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
    }

    // "Düzenle" opens the entry with its values; moved from the box to a
    // bank it keeps its number, and the list shows it moved.
    void editMovesAnEntryToABank()
    {
        const QString number = save(entry(misc::CashKind, misc::Expense, "80", QStringLiteral("K1")));
        Guard<Tharicilistefrm> f(new Tharicilistefrm);
        // A search for an empty text fills the list. The single entry then lies at row 0, the row
        // passed to editRow.
        f->cxButtonEdit1->setText(QString());
        f->cxButtonEdit1PropertiesButtonClick();
        QCOMPARE(f->sqlliste->recordCount(), 1);
        QVERIFY(withModal([&] { f->editRow(0); },
                          [&](QWidget *w) {
                              auto *e = qobject_cast<Tmuhteliffrm *>(w);
                              QVERIFY(e);
                              QCOMPARE(e->kayitdurum, QStringLiteral("E"));
                              QCOMPARE(e->cxTextEdit1->text(), number);
                              QCOMPARE(e->cxLookupComboBox3->currentText(), QStringLiteral("K1"));
                              QCOMPARE(e->cxComboBox2->currentText(), misc::Expense);
                              // The bank number has to follow the change of kind, because that
                              // change empties the other card and switches the panel.
                              e->cxComboBox1->setCurrentText(misc::BankKind);
                              e->cxLookupComboBox2->setEditText(QStringLiteral("B1"));
                              e->cxButton1->click();
                          }));
        // The list was read while the entry was still on the box, so the new kind shows that it is
        // read again after the window closes.
        QCOMPARE(f->sqlliste->fieldByName(QStringLiteral("ISLEMTURU")).asString(), misc::BankKind);
        QCOMPARE(f->sqlliste->fieldByName(QStringLiteral("HARICIREFNO")).asString(), number);
        // Moving the entry removes its cash movement and posts a bank one instead: K1 returns to
        // zero and B1 stands at -80.
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K1")).balance, Money());
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B1")).balance, M("-80"));
    }

    // "Düzenle" on a list read before another workstation saved or cancelled
    // the entry opens the entry as it is stored now: the other save is shown
    // and the window's own save goes through; a cancelled one opens nothing.
    void editOpensTheStoredEntry_data()
    {
        // Each row becomes a run of its own, with init before it, so the second run does not see
        // the change made in the first.
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("saved elsewhere") << false;
        QTest::newRow("cancelled elsewhere") << true;
    }
    void editOpensTheStoredEntry()
    {
        QFETCH(bool, cancelled);
        const cashbank::MiscEntry e = entry(misc::CashKind, misc::Expense, "80", QStringLiteral("K1"));
        const QString number = save(e);
        Guard<Tharicilistefrm> f(new Tharicilistefrm);
        f->cxButtonEdit1->setText(QString());
        f->cxButtonEdit1PropertiesButtonClick();
        QCOMPARE(f->sqlliste->recordCount(), 1);
        {
            // Acts as the other user over its own connection. The list in f was filled before this
            // block and is not refreshed, so it still holds the older state of the entry.
            testsupport::Workstation other(QStringLiteral("ikinci"));
            cashbank::MiscEntries entries(other.conn);
            // Read just before the change, so the cancel or save of the other workstation refers
            // to the entry as it stands at that moment.
            const qint64 version = entries.stored(number)->version;
            if (cancelled) {
                entries.cancel(number, version);
            } else {
                cashbank::MiscEntry changed = e;
                changed.documentNo = QStringLiteral("EV-IKINCI");
                // The SavedEntry tells the save which entry it replaces: its number, the card and
                // kind it was stored with, and its version.
                entries.save(changed, cashbank::SavedEntry{number, QStringLiteral("K1"), misc::CashKind, version}, Ws);
            }
        }
        MessageRecorder messages;
        if (cancelled) {
            // Called without withModal, because no window may open here: the row is still in the
            // list, but the entry is gone, and a message says so.
            f->editRow(0);
            QCOMPARE(messages.texts(), QStringList{cashbank::MiscEntries::goneText()});
            QCOMPARE(count(QStringLiteral("haricitablo")), 0);
            return;
        }
        // Compared only after the window has closed. A failed QCOMPARE inside the function would
        // return before the click that saves and closes.
        QString shown;
        QVERIFY(withModal([&] { f->editRow(0); },
                          [&](QWidget *w) {
                              auto *edit = qobject_cast<Tmuhteliffrm *>(w);
                              QVERIFY(edit);
                              shown = edit->cxTextEdit2->text();
                              edit->cxTextEdit2->setText(QStringLiteral("EV-BIRINCI"));
                              edit->cxButton1->click();
                          }));
        QCOMPARE(shown, QStringLiteral("EV-IKINCI"));
        QCOMPARE(cashbank::MiscEntries(db()).stored(number)->entry.documentNo, QStringLiteral("EV-BIRINCI"));
        // The words mean "another user". They must not appear, since the window loaded the newer
        // version and its save has nothing to conflict with.
        QVERIFY2(!messages.texts().join(u'\n').contains(QStringLiteral("başka bir kullanıcı")),
                 qPrintable(messages.texts().join(u'\n')));
    }

    // The cancel asks after the delete right allows it; No keeps the entry.
    void cancelAsksAfterTheRight()
    {
        const QString number = save(entry(misc::CashKind, misc::Income, "60", QStringLiteral("K1")));
        // init does not empty this table, so a row left by an earlier run is removed before the
        // new one goes in.
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki WHERE KULLANICI_KODU = 77"));
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (77, 'FALSE')"));
        // The rights are read from this shared dataset. It is closed, given the user number and
        // opened again, so that it holds the row just written.
        DataModule1->sqlyetki->close();
        DataModule1->sqlyetki->setParam(0, 77);
        DataModule1->sqlyetki->open();
        Guard<Tharicilistefrm> f(new Tharicilistefrm);
        f->cxButtonEdit1PropertiesButtonClick();
        MessageRecorder messages;
        f->cancelRow(0);
        // Just one message: the refusal comes in place of the question, not after it.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."));
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        DataModule1->sqlyetki->close();   // no rights row: allowed

        // The answer is set before the call, because cancelRow asks its question and acts on the
        // reply before it returns.
        messages.answerNext(QMessageBox::No);
        f->cancelRow(0);
        QCOMPARE(messages.last().text, QStringLiteral("Muhtelif İşlem İptal Edilecek Devam ETmek İstiyormusunuz?"));
        QCOMPARE(count(QStringLiteral("haricitablo")), 1);
        messages.answerNext(QMessageBox::Yes);
        f->cancelRow(0);
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
        // ISLEMNO ties a cash movement to its entry, so the cancel has to remove the movement as
        // well as the haricitablo row.
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("ISLEMNO = :N"), {number}), 0);
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K1")).balance, Money());
        QCOMPARE(f->sqlliste->recordCount(), 0);
    }
};

// The moc file is included at the end because the Q_OBJECT class is declared in this source file
// and not in a header, so its generated code must be compiled after it here.
ARVELON_DB_TEST_MAIN(TestCashBookForms)
#include "tst_cashbookforms.moc"
