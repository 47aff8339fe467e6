// The part picker: searching the stock cards (Turkish case, literal text,
// the bounded list and every match beyond it), the service job's add and edit pages
// writing through the part-line services, and the hand-over of a chosen card
// to each kind of opener's line buffer.
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "stock/forms/parcasecform.h"
#include "stock/partpicker.h"
#include "stock/stockcard.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;
using namespace stock;

namespace {

// Written as both SERVISNO and SERVISREFNO of the test job, so the part row, the stock movement
// and the job card can all be checked against this one value.
const QString Job = QStringLiteral("SRVKA2603020ABCDEF");
// Fixed day given to the job as GELIS_TARIHI. The stock movement of a service part must carry this
// date in TARIH, so a movement stamped with the current day would not match.
const QDate Arrival(2026, 3, 2);

// Stands in for the customer card: counts its calls and sees the line buffer
// as it is when the picker calls it.
struct FakeHost : PartLineHost {
    int hesaplaCalls = 0;
    int changeMarks = 0;
    // Starts at -1 so that a hesapla() that never ran can be told from one that ran while the line
    // buffer was still empty, which would leave 0.
    int linesAtHesapla = -1;
    void hesapla() override
    {
        ++hesaplaCalls;
        // Taken at the moment of the call, not afterwards: this is what lets a test prove that the
        // line was already in the buffer when the host was told to recalculate.
        linesAtHesapla = DataModule2->hafizaparca->recordCount();
    }
    void markServiceChanged() override { ++changeMarks; }
    JobRow jobRow() const override { return JobRow::Unsaved; }
};

// The texts are UTF-8 literals and are converted with fromUtf8 when seeded. The position of a card
// in the array counts too: seedCards derives shelf, reference and balance from it, so inserting or
// moving a card changes expected values such as REF3 for ÇK-İ10 or YP=23 in the group list.
struct Card {
    const char *code, *name, *op, *barcode, *make, *model, *serial, *oz1, *oz2;
};

// Names and codes chosen so that Turkish case rules and LIKE wildcards matter.
const Card Cards[] = {
    {"FR-100", "Fren Balatası", "YP", "8690000000012", "Bosch", "Doblo", "SR-1", "ÖN", "A1"},
    {"AB-FR", "ışık ampulü", "YP", "869", "Osram", "Egea", "SR-2", "", ""},
    {"ÇK-İ10", "İç Lastik", "YP", "8690000000029", "Pirelli", "Linea", "SR-3", "", ""},
    {"YAG_1", "Motor Yağı 5W30", "YP", "8690000000036", "Shell", "Egea", "İZ-77", "", "kış"},
    {"YAGX1", "Motor Yağı 10W40", "YP", "8690000000043", "Shell", "Doblo", "", "", ""},
    {"100%", "Yüzde Kartı", "UP", "", "", "", "", "", ""},
    {"HI-01", "İşçilik", "HI", "", "", "", "", "", ""},
    {"ISK-1", "ISIK Sensörü", "YP", "", "Bosch", "", "", "", ""},
    {"OC-1", "O'Neil Conta", "", "", "", "", "", "", ""},
};

// Readers of the current row's fields by name: as text and as an amount.
auto fieldReaders(kit::Dataset &d)
{
    // Both readers hold the dataset by reference and look at its current row when called, not when
    // created. The retail test relies on this: after basket.next() the same reader returns the
    // following line. The dataset must outlive the pair.
    return std::pair{[&d](const char *n) { return d.fieldByName(QString::fromLatin1(n)).asString(); },
                     [&d](const char *n) { return d.fieldByName(QString::fromLatin1(n)).asMoney(); }};
}

} // namespace

// Tests for the picker form run against a real database and DataModule2's memory buffers. init()
// resets the tables before a test, but not those buffers, so a test that uses them empties them
// itself or goes through startJob() or salesPicker(). The usual path is picker() to open the form,
// search() or choose() to drive its widgets, comparisons on tables, buffers and callback counters,
// then done() to delete the form.
class TestPartPicker : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Built once in initTestCase with the test object as parent, so nothing here deletes it. The
    // tests reach the buffers through DataModule2, not through this member.
    TDataModule2 *m_dm2 = nullptr;

    // Dereferenced without a check, so the default connection must be in place before the first
    // helper runs.
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    void exec(const QString &sql, const QVariantList &args = {}) { conn().exec(sql, args); }
    // Converts the scalar through moneyFromVariant so that results are compared as Money amounts,
    // independent of how the driver hands a decimal column over.
    Money value(const QString &sql, const QVariantList &args = {}) { return kit::moneyFromVariant(conn().scalar(sql, args)); }
    // A table name cannot be bound as a parameter, so it is put into the SQL text. Pass table
    // names written in the test code only.
    int count(const QString &table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    // Price 100, cost 60 and VAT 20 are the same on all the seeded cards, so expected totals do
    // not depend on which card is chosen: one piece is 100 net, 20 VAT, 120 gross. Only the texts
    // and the values derived from the position differ.
    void seedCards()
    {
        int i = 0;
        for (const Card &c : Cards) {
            // Counted up before use, so positions start at 1: FR-100 gets shelf R-1, reference
            // REF1 and balance 1, and OC-1, the ninth, gets balance 9. The balances add up to 45,
            // the total the group tests expect.
            ++i;
            // The values are bound by position, so the list below must follow the order of the
            // placeholders: the nine texts of the card, then shelf, reference and balance.
            exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, ISLEM_KODU, STOK_GRUBU, BARKOD, MARKA, MODEL, "
                                "SERI_NO, OZELKOD1, OZELKOD2, BIRIMI, RENK, PARA_BIRIMI, RAFNO, STOKREFNO, DONUSUM_KODU, "
                                "ISTISNA_KODU, ISTISNA_MADDE, ISTISNA_ACIKLAMA, KDV, BIRIMFIYAT, MALIYET, BAYI, TOPTAN, "
                                "BAKIYE) VALUES (:K, :A, :I, 'Fren', :B, :MA, :MO, :S, :O1, :O2, 'Adet', 'Kırmızı', 'TL', "
                                ":RAF, :REF, 'C62', '301', '13/a', 'İstisna metni', '20', '100', '60', '90', '80', :BAK)"),
                 {QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.op),
                  QString::fromUtf8(c.barcode), QString::fromUtf8(c.make), QString::fromUtf8(c.model),
                  QString::fromUtf8(c.serial), QString::fromUtf8(c.oz1), QString::fromUtf8(c.oz2),
                  QStringLiteral("R-%1").arg(i), QStringLiteral("REF%1").arg(i), QString::number(i)});
        }
    }

    // Opens the form the way most tests need it: prepared for a mode, shown, and with its group
    // sums already taken. The returned form has no parent; the test keeps it in a QPointer and
    // ends with done().
    Tparcasecfrm *picker(const QString &mode, const PickerCaller &caller = {})
    {
        auto *f = new Tparcasecfrm;
        f->prepare(mode, caller);
        f->show();
        // Lets the first paint happen, without which the group sums would not start. The wait that
        // follows gives up after 5 seconds with a warning only, so a test that needs the sums then
        // fails at its own comparison.
        QCoreApplication::processEvents();
        // The group sums are taken after the first paint.
        if (!QTest::qWaitFor([f] { return !f->groupsPending(); }, 5000)) qWarning("the picker's group sums never came");
        return f;
    }

    // A sales invoice's picker over DataModule2's emptied invoice buffers.
    Tparcasecfrm *salesPicker(int &recomputes)
    {
        // With the header emptied there is no KDVDH value to read, and with the lines emptied a
        // test can count its own lines from 0.
        TDataModule2::emptyBuffer(DataModule2->faturaust);
        TDataModule2::emptyBuffer(DataModule2->faturahafiza);
        // The recompute callback refers to the caller's counter, which therefore has to live at
        // least as long as the picker.
        return picker(pickmode::SalesInvoice,
                      {salesInvoiceHandOver(*DataModule2->faturahafiza, *DataModule2->faturaust, [&recomputes] { ++recomputes; }),
                       nullptr, {}});
    }

    // The picker of a fresh service job on the customer card `host`.
    Tparcasecfrm *jobPicker(FakeHost &host)
    {
        // Runs before the picker is opened, so the job and its customer are in the buffers and the
        // part buffer is empty when the form is prepared.
        startJob();
        // Part mode gets a host and no hand-over function: the line is written by the form's add
        // page through the part services, and the host is told afterwards.
        return picker(pickmode::Part, {{}, &host, {}});
    }

    // A picker that closed itself may already be deleted, in which case the QPointer is null and
    // nothing is left to do. Otherwise the form is deleted at once, while the counters and lambdas
    // of the test that its callbacks refer to still exist.
    static void done(QPointer<Tparcasecfrm> &f)
    {
        if (f) delete f.data();
    }

    // The codes the list shows, in its order.
    static QStringList listed(Tparcasecfrm *f)
    {
        QStringList codes;
        kit::Dataset &s = *f->sqlstok;
        // Looked up once for the whole loop; the values are then read by row and column index
        // instead of stepping the dataset with first() and next().
        const int col = s.fieldIndex(QStringLiteral("STOK_KODU"));
        for (int r = 0; r < s.recordCount(); ++r) codes << s.valueAt(r, col).toString();
        return codes;
    }

    // Sets the field and the match kind before the text, so the last step is the one that searches
    // with all three in place. Callers read the list straight after this returns, so the search
    // has to be complete when setText comes back. Setting a text equal to the present one raises
    // no change signal and starts no search of its own.
    static void search(Tparcasecfrm *f, int field, int match, const QString &text)
    {
        f->cxComboBox1->setCurrentIndex(field);
        QRadioButton *buttons[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3};
        // match is used as an index without a check: 0 starts with, 1 ends with, 2 contains. A
        // real click is sent, so the form's own click handling runs too.
        buttons[match]->click();
        f->cxTextEdit1->setText(text);
    }

    // Finds a card by the start of its code and presses the select button. What follows depends on
    // the mode: part mode turns to the add page, the other modes hand the card over. A failed
    // check in here leaves only this helper; the test is marked as failed but its following lines
    // still run.
    static void choose(Tparcasecfrm *f, const QString &code)
    {
        search(f, 0, 0, code);
        // The search is by prefix and could list several cards, so the wanted one is made current
        // explicitly before the button is pressed.
        QVERIFY(f->sqlstok->locate(QStringLiteral("STOK_KODU"), code));
        f->RzBitBtn1->click();
    }

    // Sets up a job in the two places the part services work with: the job and customer buffers
    // they read from, and the serviskart row whose totals they update. Without the row there would
    // be no TUTAR to check after adding a part.
    void startJob()
    {
        // The buffers are shared by all tests and keep their rows from one test to the next, so
        // job, parts and customer are emptied together before the new job goes in.
        TDataModule2::emptyBuffer(DataModule2->hafizaservis);
        TDataModule2::emptyBuffer(DataModule2->hafizaparca);
        TDataModule2::emptyBuffer(DataModule2->hafizahesap);
        kit::Dataset &j = *DataModule2->hafizaservis;
        j.append();
        j.fieldByName(QStringLiteral("SERVISNO")).setValue(Job);
        j.fieldByName(QStringLiteral("SERVISREFNO")).setValue(Job);
        j.fieldByName(QStringLiteral("GELIS_TARIHI")).setValue(Arrival);
        j.fieldByName(QStringLiteral("PLAKA_NO")).setValue(QStringLiteral("34 ABC 123"));
        j.fieldByName(QStringLiteral("TEKNISYEN")).setValue(QStringLiteral("Usta Şevket"));
        j.post();
        kit::Dataset &h = *DataModule2->hafizahesap;
        h.append();
        h.fieldByName(QStringLiteral("HESAP_KODU")).setValue(QStringLiteral("M000001"));
        h.fieldByName(QStringLiteral("HESAP_ADI")).setValue(QStringLiteral("Gül Çiçek"));
        h.post();
        // The job key is passed twice because SERVISNO and SERVISREFNO have a placeholder each and
        // the values are matched by position.
        exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAP_ADI, SERVISNO, SERVISREFNO, GELIS_TARIHI) "
                            "VALUES ('M000001', 'Gül Çiçek', :S, :S2, :G)"),
             {Job, Job, Arrival});
    }

    // Everything a refused add or edit must leave as it was.
    QStringList snapshot()
    {
        QStringList sums;
        // CHECKSUM TABLE gives one row per table, with the table name first and the checksum
        // second. Comparing the sums reveals a change to any row of the four tables without
        // reading them one by one.
        QSqlQuery q = conn().exec(QStringLiteral("CHECKSUM TABLE parca, stok_hareket, stok, serviskart"));
        while (q.next()) sums << q.value(1).toString();
        // The memory buffer has no checksum, so only its number of lines is compared; a changed
        // value inside a buffered line would not show up here.
        sums << QString::number(DataModule2->hafizaparca->recordCount());
        return sums;
    }

    // Enters an amount by keystrokes rather than by setting the value, so the editor's own input
    // checks take part. That is how refusedPriceNamesItsCaption gets a price with too many
    // decimals to the editor.
    static void type(kit::DbMoneyEdit *e, const QString &text)
    {
        e->setFocus();
        testsupport::typeText(e, text);
    }

    // More cards than the list shows with nothing typed.
    static constexpr int ManyCards = 600;
    // Replaces the seeded cards by generated ones whose matches can be counted by arithmetic. The
    // number in the sequence table's name has to stay equal to ManyCards, which the expected row
    // counts are based on.
    void fillManyCards()
    {
        exec(QStringLiteral("DELETE FROM stok"));
        // seq_1_to_600 is a virtual table of MariaDB's Sequence engine. ELT counts from 1, hence
        // the 1 + before the remainder. For seq 42 the row is P000042, "Parça 42", barcode
        // 8690000000042, make Mann (42 % 4 = 2, third entry), group YP (42 % 3 = 0), price 42 and
        // balance 0.
        exec(QStringLiteral(
            "INSERT INTO stok (STOK_KODU, STOK_ADI, BARKOD, MARKA, ISLEM_KODU, BIRIMFIYAT, BAKIYE) "
            "SELECT CONCAT('P', LPAD(seq, 6, '0')), CONCAT('Parça ', seq), CONCAT('869', LPAD(seq, 10, '0')), "
            "ELT(1 + seq % 4, 'Bosch', 'Valeo', 'Mann', 'Febi'), ELT(1 + seq % 3, 'YP', 'HI', 'UP'), seq % 50, "
            "seq % 7 FROM seq_1_to_600"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the data module is built, so that the module already sees the temporary
        // directory. QTemporaryDir removes the directory when the test object goes.
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        m_dm2 = new TDataModule2(this);
        // These three values come back in partAddsALine, which expects them as KULLANICI_ADI, HOST
        // and IP of the stored part row.
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("SERVIS-PC");
        session().ip = QStringLiteral("10.0.0.5");
    }

    // Qt Test calls this before each test function and again before each of its data rows, so a
    // row never sees the cards, parts or invoices of the row before it.
    void init()
    {
        for (const char *t : {"stok", "stok_hareket", "parca", "serviskart", "fatura_ust", "fatura_servis", "hesapkart"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The customer of the job.
        exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('M000001', 'M000001', 'Gül Çiçek')"));
        // The settings row is updated, not deleted like the tables above. The VAT setting has to
        // be put back because retailFillsTheCurrentLine changes it.
        exec(QStringLiteral("UPDATE parametreler SET HANE = 2, BIRIMFIYATKDV = ''"));
        seedCards();
        // The handler is static and outlives a form, and the tests that install one capture their
        // own local variables. Clearing it keeps a later test from calling into variables that no
        // longer exist.
        Tparcasecfrm::newStockCard = nullptr;
    }

    // ---------------------------------------------------------------- searching

    void search_data()
    {
        // The numbers are positions in the form's chooser: 0 code, 1 name, 2 serial number, 3
        // make, 4 model, 5 barcode, 6 and 7 the two special codes. Reordering the chooser means
        // changing these rows.
        QTest::addColumn<int>("field");   // chooser entry
        QTest::addColumn<int>("match");   // 0 ile başlayan, 1 ile biten, 2 içeren
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");   // in list order (by name)

        QTest::newRow("code starts, lower case") << 0 << 0 << "fr" << QStringList{"FR-100"};
        QTest::newRow("code ends with FR") << 0 << 1 << "FR" << QStringList{"AB-FR"};
        QTest::newRow("code contains, Turkish dotted i and cedilla") << 0 << 2 << "çk-i" << QStringList{"ÇK-İ10"};
        // If the percent sign acted as a wildcard, any code with a 0 in it would match, FR-100 and
        // HI-01 among them.
        QTest::newRow("percent sign is literal") << 0 << 2 << "0%" << QStringList{"100%"};
        // As a LIKE wildcard the underscore stands for any one character, so all the cards would
        // be listed, YAGX1 included.
        QTest::newRow("underscore is literal") << 0 << 2 << "_" << QStringList{"YAG_1"};
        QTest::newRow("name: dotless ı matches I") << 1 << 2 << "ısık" << QStringList{"ISK-1"};
        QTest::newRow("name: İ matches i") << 1 << 0 << "işç" << QStringList{"HI-01"};
        QTest::newRow("name: upper case finds lower case") << 1 << 0 << "IŞIK" << QStringList{"AB-FR"};
        QTest::newRow("name with a single quote") << 1 << 2 << "o'n" << QStringList{"OC-1"};
        // Both names begin with "Motor Yağı"; "10W40" sorts before "5W30" because the names are
        // compared as text, character by character.
        QTest::newRow("name contains, by name order") << 1 << 2 << "yağı" << QStringList{"YAGX1", "YAG_1"};
        QTest::newRow("serial number") << 2 << 0 << "iz-" << QStringList{"YAG_1"};
        QTest::newRow("make ends") << 3 << 1 << "SCH" << QStringList{"FR-100", "ISK-1"};
        QTest::newRow("model") << 4 << 2 << "doblo" << QStringList{"FR-100", "YAGX1"};
        // 869 is also the beginning of four other barcodes, so a search by "contains" would list
        // five cards. The one result shows that the barcode is compared as a whole.
        QTest::newRow("barcode is exact, match button ignored") << 5 << 2 << "869" << QStringList{"AB-FR"};
        QTest::newRow("special code 1") << 6 << 0 << "ön" << QStringList{"FR-100"};
        QTest::newRow("special code 2") << 7 << 2 << "KIŞ" << QStringList{"YAG_1"};
        QTest::newRow("nothing matches") << 0 << 2 << "zzz" << QStringList{};
        // The expected order follows the Turkish alphabet: "ISIK" before "ışık" since s comes
        // before ş, both before the names with İ, and "İç Lastik" before "İşçilik" since ç comes
        // before ş.
        QTest::newRow("empty text lists every card by name")
            << 0 << 2 << ""
            << QStringList{"FR-100", "ISK-1", "AB-FR", "ÇK-İ10", "HI-01", "YAGX1", "YAG_1", "OC-1", "100%"};
    }

    // Shares its name with the static helper above. Qt Test runs this one because it is a private
    // slot without parameters; the helper is an ordinary member, and the call with arguments below
    // resolves to it.
    void search()
    {
        QFETCH(int, field);
        QFETCH(int, match);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QPointer<Tparcasecfrm> f = picker(pickmode::SalesInvoice);
        f->cxTextEdit1->setText(QStringLiteral("x"));   // so an empty text is a change too
        search(f, field, match, text);
        QCOMPARE(listed(f), codes);
        done(f);
    }

    void changingTheMatchButtonSearchesAgain()
    {
        QPointer<Tparcasecfrm> f = picker(pickmode::SalesInvoice);
        search(f, 0, 0, QStringLiteral("FR"));
        QCOMPARE(listed(f), QStringList{"FR-100"});
        // The text stays "FR"; only the match kind changes. The new result therefore proves that
        // the button itself starts a search, and the focus check after it that the user can go on
        // typing.
        f->RadioButton2->click();
        QCOMPARE(listed(f), QStringList{"AB-FR"});
        QCOMPARE(f->focusWidget(), f->cxTextEdit1);
        done(f);
    }

    // The group sums are on their way while the window paints; a search
    // typed before they are taken runs after them, and both lists come whole.
    void groupsComeWhileTheListIsSearched()
    {
        // Built by hand because picker() returns only after waiting for the group sums, and this
        // test needs the form while they are still pending.
        QPointer<Tparcasecfrm> f = new Tparcasecfrm;
        f->prepare(pickmode::SalesInvoice, {});
        f->show();
        // No events have been processed since show(), so the sums cannot have been taken yet.
        // Processing events before this point would take away the state under test.
        QVERIFY(f->groupsPending());
        // The search has to give its full result without the test returning to the event loop,
        // although the sums are still outstanding when it starts.
        search(f, 0, 0, QStringLiteral("FR"));
        QCOMPARE(listed(f), QStringList{"FR-100"});
        // Runs the event loop until the sums are there. The checks after it show that the earlier
        // search did not disturb them: the total row is last and the footer is 1 + 2 + ... + 9 =
        // 45.
        QTRY_VERIFY(!f->groupsPending());
        f->hafizagrup->last();
        QCOMPARE(f->hafizagrup->fieldByName(QStringLiteral("ISLEM_KODU")).asString(), QStringLiteral("Tümü"));
        QCOMPARE(f->cxGrid2->summaryText(QStringLiteral("MIKTAR")), QStringLiteral("45,00"));
        done(f);
    }

    void groupList()
    {
        // Turns the group of OC-1 into NULL, so that the unnamed group is also tested for cards
        // with no value at all. It must appear in the list and open like a named one.
        exec(QStringLiteral("UPDATE stok SET ISLEM_KODU = NULL WHERE STOK_KODU = 'OC-1'"));
        QPointer<Tparcasecfrm> f = picker(pickmode::SalesInvoice);
        kit::Dataset &g = *f->hafizagrup;
        QStringList rows;
        for (g.first(); !g.eof(); g.next())
            rows << g.fieldByName(QStringLiteral("ISLEM_KODU")).asString() + u'='
                        + g.fieldByName(QStringLiteral("MIKTAR")).asMoney().toString(0);
        // BAKIYE of card i is i: OC-1 9, HI-01 7, 100% 6, the rest 1+2+3+4+5+8.
        QCOMPARE(rows, (QStringList{"=9", "HI=7", "UP=6", "YP=23", "Tümü=45"}));
        // The footer adds the groups once: "Tümü" is their total, not a group.
        QCOMPARE(f->cxGrid2->summaryText(QStringLiteral("MIKTAR")), QStringLiteral("45,00"));

        // The rows are in the order compared above: 0 unnamed, 1 HI, 2 UP, 3 YP, 4 total. The
        // double-click handler is called directly and works on the current row, so the row has to
        // be set first.
        g.setRow(2);
        f->cxGrid2DBTableView1DblClick();
        QCOMPARE(listed(f), QStringList{"100%"});
        // The unnamed group must find the card whose ISLEM_KODU is NULL. In SQL a plain comparison
        // with = never matches NULL, so this row would give an empty list if it were treated like
        // the others.
        g.setRow(0);
        f->cxGrid2DBTableView1DblClick();
        QCOMPARE(listed(f), QStringList{"OC-1"});
        // The last row is the total and stands for no group, so opening it lists all the cards
        // instead of looking for a group with that name.
        g.setRow(g.recordCount() - 1);
        f->cxGrid2DBTableView1DblClick();
        QCOMPARE(listed(f).size(), int(std::size(Cards)));
        done(f);
    }

    void negativeBalanceIsRed()
    {
        exec(QStringLiteral("UPDATE stok SET BAKIYE = -2 WHERE STOK_KODU = 'FR-100'"));
        QPointer<Tparcasecfrm> f = picker(pickmode::SalesInvoice);
        search(f, 0, 2, QStringLiteral("-1"));   // FR-100 (−2), ISK-1 (8), OC-1 (9)
        QCOMPARE(listed(f), (QStringList{"FR-100", "ISK-1", "OC-1"}));
        const int col = f->sqlstok->fieldIndex(QStringLiteral("BAKIYE"));
        // The grid's model is asked directly for its text colour. The column numbers are those of
        // the dataset fields, and the row numbers follow the list just compared: 0 is FR-100 with
        // -2, 1 is ISK-1 with 8.
        QAbstractItemModel *m = f->parcaeklegrid->model();
        QCOMPARE(m->data(m->index(0, col), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // An invalid variant means the model sets no colour. This is checked for a positive
        // balance and for another column of the negative row, so the red belongs to the one cell
        // and not to the line.
        QVERIFY(!m->data(m->index(1, col), Qt::ForegroundRole).isValid());
        QVERIFY(!m->data(m->index(0, f->sqlstok->fieldIndex(QStringLiteral("MALIYET"))), Qt::ForegroundRole).isValid());
        done(f);
    }

    void keysInTheSearchBox()
    {
        bool called = false;
        QString newCode;
        // Installed before the picker opens. The separate flag distinguishes a handler that was
        // called with an empty code from one that was not called at all.
        Tparcasecfrm::newStockCard = [&](const QString &code) {
            called = true;
            newCode = code;
        };
        int recomputes = 0;
        QPointer<Tparcasecfrm> f = salesPicker(recomputes);
        f->activateWindow();
        f->cxTextEdit1->setFocus();
        search(f, 1, 2, QStringLiteral("yağı"));   // YAGX1, then YAG_1
        f->cxTextEdit1->setFocus();
        // F2 hands the typed text over as the code for a new card, even though the search is by
        // name and has found cards.
        QTest::keyClick(f->cxTextEdit1, Qt::Key_F2);
        QVERIFY(called);
        QCOMPARE(newCode, QStringLiteral("yağı"));
        // Sent to the search box, yet it moves the current row of the list from YAGX1 to YAG_1.
        // Return then chooses that row, so a line with YAG_1 proves that both keys reached the
        // list.
        QTest::keyClick(f->cxTextEdit1, Qt::Key_Down);
        QTest::keyClick(f->cxTextEdit1, Qt::Key_Return);
        QCOMPARE(DataModule2->faturahafiza->recordCount(), 1);
        QCOMPARE(DataModule2->faturahafiza->fieldByName(QStringLiteral("STOKKODU")).asString(), QStringLiteral("YAG_1"));
        QCOMPARE(recomputes, 1);
        // After a choice the form may be hidden or already deleted; both count as closed. The same
        // check is used wherever a picker is expected to go away.
        QVERIFY(!f || !f->isVisible());
        done(f);
    }

    void emptyListOffersANewCard()
    {
        QString newCode;
        Tparcasecfrm::newStockCard = [&](const QString &code) { newCode = code; };
        int recomputes = 0;
        QPointer<Tparcasecfrm> f = salesPicker(recomputes);
        search(f, 0, 2, QStringLiteral("ABC"));
        QVERIFY(f->sqlstok->isEmpty());

        MessageRecorder msgs;
        // The answer is queued before the click, because the question is asked and has to be
        // answered while the click is still being handled.
        msgs.answerNext(QMessageBox::No);
        f->RzBitBtn1->click();
        QCOMPARE(msgs.last().text, QStringLiteral("Malzeme Bulunamadı Tanımlamak İster Misiniz?"));
        QCOMPARE(msgs.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(msgs.last().icon, QMessageBox::Question);
        // No card, no line: the picker stays for another search.
        QCOMPARE(DataModule2->faturahafiza->recordCount(), 0);
        QCOMPARE(recomputes, 0);
        QVERIFY(newCode.isEmpty());
        QVERIFY(f->isVisible());

        // Yes passes the searched text on as the new card's code. The picker does not choose a
        // card by itself afterwards, so the invoice still has no line.
        msgs.answerNext(QMessageBox::Yes);
        f->RzBitBtn1->click();
        QCOMPARE(newCode, QStringLiteral("ABC"));
        QCOMPARE(DataModule2->faturahafiza->recordCount(), 0);
        done(f);
    }

    // ---------------------------------------------------------------- "Parça": the service job's lines

    void partAddsALine_data()
    {
        // Expected values by unit price: 2 x 100 = 200 net, VAT 40, gross 240, profit 200 - 2 x 60
        // = 80.
        QTest::addColumn<bool>("byAmount");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("profit");
        // VAT 20, cost 60 on every card.
        QTest::newRow("unit price") << false << "2" << "100" << "100" << "40" << "240" << "80";
        // Here the price typed is the gross amount of the line: 132 / 1.20 = 110 net for one
        // piece, VAT 22, profit 110 - 60 = 50.
        QTest::newRow("gross amount") << true << "1" << "132" << "110" << "22" << "132" << "50";
    }

    void partAddsALine()
    {
        QFETCH(bool, byAmount);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, unitPrice);
        QFETCH(QString, vat);
        QFETCH(QString, gross);
        QFETCH(QString, profit);
        FakeHost host;
        QPointer<Tparcasecfrm> f = jobPicker(host);
        choose(f, QStringLiteral("FR-100"));

        // "Seç" shows the add page filled from the card.
        QCOMPARE(f->cxPageControl1->currentIndex(), 1);
        QCOMPARE(f->cxTextEdit2->text(), QStringLiteral("FR-100"));
        QCOMPARE(f->cxTextEdit3->text(), QStringLiteral("Fren Balatası"));
        QCOMPARE(f->cxCurrencyEdit1->value(), Money(1));
        QCOMPARE(f->cxCurrencyEdit2->value(), Money(100));
        QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("YP"));
        QCOMPARE(f->addPriceCaption->text(), QStringLiteral("Birim Fiyat :"));
        // The select button is off while the add page is open, so a second card cannot be chosen
        // before this one is added or cancelled.
        QVERIFY(!f->RzBitBtn1->isEnabled());

        type(f->cxCurrencyEdit1, qty);
        // The switch to gross amount is made before the price is typed, so the number entered is
        // meant as an amount from the start. The caption changes along with it.
        if (byAmount) {
            f->cxRadioButton2->click();
            QCOMPARE(f->addPriceCaption->text(), QStringLiteral("Tutar :"));
        }
        type(f->cxCurrencyEdit2, price);
        f->cxTextEdit3->setFocus();
        // The name is editable per line. The part row must hold the typed name and not the one on
        // the card, which is checked below.
        testsupport::typeText(f->cxTextEdit3, QStringLiteral("Ön balata"));
        MessageRecorder msgs;
        f->cxButton1->click();
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join(u'|')));

        QSqlQuery p = conn().exec(QStringLiteral("SELECT SN, SERVISNO, SERVISREFNO, STOK_ADI, MIKTAR, SATIS_FIYATI, "
                                                 "KDVTUTAR, TUTAR, KZ, KULLANICI_ADI, HOST, IP, PLAKA_NO, TEKNISYEN "
                                                 "FROM parca"));
        QVERIFY(p.next());
        // The key given by the database ties the three copies of the line together: the movement
        // is looked up by it in PARCA_SN, and the buffered line must carry the same number.
        const int sn = p.value(0).toInt();
        QCOMPARE(p.value(1).toString(), Job);
        QCOMPARE(p.value(2).toString(), Job);
        QCOMPARE(p.value(3).toString(), QStringLiteral("Ön balata"));
        QCOMPARE(kit::moneyFromVariant(p.value(4)), Money::fromString(qty));
        QCOMPARE(kit::moneyFromVariant(p.value(5)), Money::fromString(unitPrice));
        QCOMPARE(kit::moneyFromVariant(p.value(6)), Money::fromString(vat));
        QCOMPARE(kit::moneyFromVariant(p.value(7)), Money::fromString(gross));
        QCOMPARE(kit::moneyFromVariant(p.value(8)), Money::fromString(profit));
        QCOMPARE(p.value(9).toString(), QStringLiteral("ayşe"));
        QCOMPARE(p.value(10).toString(), QStringLiteral("SERVIS-PC"));
        QCOMPARE(p.value(11).toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(p.value(12).toString(), QStringLiteral("34 ABC 123"));
        QCOMPARE(p.value(13).toString(), QStringLiteral("Usta Şevket"));
        QVERIFY(!p.next());

        QSqlQuery m = conn().exec(QStringLiteral("SELECT GC, ISLEM, REFNO, TARIH, MIKTAR, TUTAR, HESAP_KODU, HESAP_ADI, "
                                                 "PERSONELADI FROM stok_hareket WHERE PARCA_SN = :SN"),
                                  {sn});
        QVERIFY(m.next());
        QCOMPARE(m.value(0).toString(), QStringLiteral("Çıkış"));
        QCOMPARE(m.value(1).toString(), QStringLiteral("Servis"));
        QCOMPARE(m.value(2).toString(), Job);
        // The movement takes the job's arrival date, not the day on which the part is entered.
        QCOMPARE(m.value(3).toDate(), Arrival);
        QCOMPARE(kit::moneyFromVariant(m.value(4)), Money::fromString(qty));
        QCOMPARE(kit::moneyFromVariant(m.value(5)), Money::fromString(gross));
        QCOMPARE(m.value(6).toString(), QStringLiteral("M000001"));
        QCOMPARE(m.value(7).toString(), QStringLiteral("Gül Çiçek"));
        QCOMPARE(m.value(8).toString(), QStringLiteral("Usta Şevket"));
        QVERIFY(!m.next());

        // The card's stored totals follow its movements; the job's total its lines.
        QCOMPARE(value(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'FR-100'")), Money::fromString(qty));
        // FR-100 was seeded with balance 1, yet after selling 2 the balance is -2 and not -1. It
        // is worked out anew from the movements, and the only one is this outgoing movement.
        QCOMPARE(value(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'FR-100'")), -Money::fromString(qty));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :S"), {Job}),
                 Money::fromString(gross));

        // The card's buffer has the line with its key before hesapla runs.
        kit::Dataset &b = *DataModule2->hafizaparca;
        QCOMPARE(b.recordCount(), 1);
        QVERIFY(!b.isEditing());
        QCOMPARE(b.fieldByName(QStringLiteral("SN")).asInteger(), sn);
        QCOMPARE(b.fieldByName(QStringLiteral("TUTAR")).asMoney(), Money::fromString(gross));
        // TOPLAM is the line without VAT: 240 - 40 = 200 in the first row, 132 - 22 = 110 in the
        // second.
        QCOMPARE(b.fieldByName(QStringLiteral("TOPLAM")).asMoney(), Money::fromString(gross) - Money::fromString(vat));
        QCOMPARE(host.hesaplaCalls, 1);
        // The host counted one line while it was being called, so the buffer was filled first and
        // hesapla() could include the new part in its totals.
        QCOMPARE(host.linesAtHesapla, 1);
        QCOMPARE(host.changeMarks, 1);
        QVERIFY(!f || !f->isVisible());
        done(f);
    }

    void partSerialModeKeepsThePickerOpen()
    {
        FakeHost host;
        QPointer<Tparcasecfrm> f = jobPicker(host);
        // With this box ticked the form returns to its list after an addition instead of closing.
        f->cxCheckBox1->setChecked(true);
        // FR-100 comes twice on purpose: choosing a card again must give a second line with its
        // own movement, not a higher quantity on the first.
        for (const char *code : {"FR-100", "HI-01", "FR-100"}) {
            choose(f, QString::fromUtf8(code));
            QCOMPARE(f->cxPageControl1->currentIndex(), 1);
            f->cxButton1->click();
            QVERIFY(f->isVisible());
            QCOMPARE(f->cxPageControl1->currentIndex(), 0);
            QVERIFY(f->cxTextEdit1->text().isEmpty());
            QVERIFY(f->RzBitBtn1->isEnabled());
        }
        QCOMPARE(count(QStringLiteral("parca")), 3);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(DISTINCT PARCA_SN) FROM stok_hareket WHERE ISLEM = 'Servis'"))
                     .toInt(),
                 3);
        // Three lines of one piece at 100 plus 20 VAT make 360. The labour total below counts only
        // the HI-01 line, hence 120.
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart")), Money(360));
        QCOMPARE(value(QStringLiteral("SELECT ISCILIKTOPLAM FROM serviskart")), Money(120));
        QCOMPARE(value(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'FR-100'")), Money(-2));
        QCOMPARE(DataModule2->hafizaparca->recordCount(), 3);
        QCOMPARE(host.hesaplaCalls, 3);
        // The list was re-read: the balance shown is the new one.
        QVERIFY(f->sqlstok->locate(QStringLiteral("STOK_KODU"), QStringLiteral("FR-100")));
        QCOMPARE(f->sqlstok->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(-2));
        done(f);
    }

    void partRefusedWritesNothing_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("byAmount");
        QTest::addColumn<bool>("billed");
        QTest::addColumn<bool>("cardGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 0") << "0" << "100" << false << false << false << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        QTest::newRow("negative quantity") << "-1" << "100" << false << false << false
                                           << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        // The unit price is worked out from the amount and the quantity, so a quantity of 0 has to
        // be refused before that calculation; it would mean dividing by zero.
        QTest::newRow("quantity 0 with a gross amount") << "0" << "120" << true << false << false
                                                        << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        QTest::newRow("negative unit price") << "1" << "-5" << false << false << false << "Birim Fiyat Sıfırdan Küçük Olamaz.";
        QTest::newRow("negative amount") << "1" << "-5" << true << false << false << "Tutar Sıfırdan Küçük Olamaz.";
        // The invoice is entered after the picker has opened but before the card is chosen. The
        // add page still opens, and the refusal comes when the line is saved.
        QTest::newRow("billed job") << "1" << "100" << false << true << false
                                    << "Bu Servis Kartı SF2026000001 Nolu Fatura İle Faturalandırılmıştır.\r\n"
                                       "Öncelikle Faturayı İptal Etmeniz Gerekir.";
        // Deleted on another workstation after "Seç" filled the page.
        QTest::newRow("card deleted meanwhile") << "1" << "100" << false << false << true
                                                << "FR-100 Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir.";
    }

    void partRefusedWritesNothing()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(bool, byAmount);
        QFETCH(bool, billed);
        QFETCH(bool, cardGone);
        QFETCH(QString, message);
        FakeHost host;
        QPointer<Tparcasecfrm> f = jobPicker(host);
        if (billed)
            exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, SERVISNO) VALUES ('SF2026000001', :S)"), {Job});
        choose(f, QStringLiteral("FR-100"));
        type(f->cxCurrencyEdit1, qty);
        if (byAmount) f->cxRadioButton2->click();
        type(f->cxCurrencyEdit2, price);
        // Another workstation removes the card over its own connection while the add page is open.
        // The version is read just before, since remove() takes it along with the code.
        if (cardGone) {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            stock::StockCards(b.conn).remove(QStringLiteral("FR-100"), stock::StockCards(b.conn).read(QStringLiteral("FR-100"))->version);
        }
        // Taken after the card has been deleted, because that deletion changes the checksum of
        // stok. An earlier snapshot would differ even if the refused addition wrote nothing.
        const QStringList before = snapshot();

        MessageRecorder msgs;
        f->cxButton1->click();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, message);
        QCOMPARE(snapshot(), before);
        QCOMPARE(host.hesaplaCalls, 0);
        // A refusal must not reach the host at all: neither a recalculation nor a mark that would
        // make the job look changed.
        QCOMPARE(host.changeMarks, 0);
        // The page stays for a correction.
        QVERIFY(f->isVisible());
        QCOMPARE(f->cxPageControl1->currentIndex(), 1);
        done(f);
    }

    // A price the editor refuses is refused by the caption the user reads
    // beside it, whichever way the price is meant.
    void refusedPriceNamesItsCaption_data()
    {
        QTest::addColumn<bool>("byAmount");
        QTest::addColumn<QString>("caption");
        QTest::newRow("unit price") << false << "Birim Fiyat";
        QTest::newRow("gross amount") << true << "Tutar";
    }
    void refusedPriceNamesItsCaption()
    {
        QFETCH(bool, byAmount);
        QFETCH(QString, caption);
        FakeHost host;
        QPointer<Tparcasecfrm> f = jobPicker(host);
        choose(f, QStringLiteral("FR-100"));
        type(f->cxCurrencyEdit1, QStringLiteral("1"));
        if (byAmount) f->cxRadioButton2->click();
        // In place before the price is typed, so a message raised during typing is recorded as
        // well; the comparison below allows exactly one.
        MessageRecorder msgs;
        // The comma is the decimal separator, which makes this three decimals where two are
        // allowed.
        type(f->cxCurrencyEdit2, QStringLiteral("1,005"));
        // Sent by hand so that the check made on leaving the field runs without depending on a
        // change of focus between windows. It must not lead to a second message.
        emit f->cxCurrencyEdit2->editingFinished();   // leaving the price
        QCOMPARE(msgs.texts(), QStringList{caption + QStringLiteral(" alanına yazılan \"1,005\" çok fazla ondalık "
                                                                    "basamaklı: en çok 2 ondalık basamak olabilir.")});
        done(f);
    }

    void partAddPageCancelReturnsToTheList()
    {
        FakeHost host;
        QPointer<Tparcasecfrm> f = jobPicker(host);
        // Taken before the card is chosen, so the comparison covers opening the add page as well
        // as cancelling it.
        const QStringList before = snapshot();
        choose(f, QStringLiteral("FR-100"));
        f->cxButton2->click();
        QCOMPARE(f->cxPageControl1->currentIndex(), 0);
        QVERIFY(f->isVisible());
        QCOMPARE(snapshot(), before);
        QCOMPARE(host.hesaplaCalls, 0);
        done(f);
    }

    void partEditRewritesTheLine()
    {
        // Called directly because this test does not go through jobPicker(): the line has to exist
        // before the form is opened for editing.
        startJob();
        FakeHost host;
        PartLineInput first{QStringLiteral("Fren Balatası"), Money(1), Money(100), PriceMode::UnitPrice};
        const PickedCard card = *PickedCard::read(
            conn(), conn().scalar(QStringLiteral("SELECT SN FROM stok WHERE STOK_KODU = 'FR-100'")).toInt());
        // Creates the line through the service itself, without a form. No host is passed, so the
        // counters of the fake host later show the edit alone.
        addServicePart(conn(), card, first, {QStringLiteral("ayşe"), {}, {}}, *DataModule2->hafizaservis,
                       *DataModule2->hafizahesap, *DataModule2->hafizaparca, nullptr);
        // Reads the line back from the buffer, where the addition has left it as the current row.
        // Its key must be set, since the edit finds the stored rows by it.
        const PartLine line = partLineFromBuffer(*DataModule2->hafizaparca);
        QVERIFY(line.sn > 0);

        QPointer<Tparcasecfrm> f = new Tparcasecfrm;
        // prepareEdit takes the place of prepare, so the helper picker() cannot be used here. The
        // form opens on its edit page, already filled from the line.
        f->prepareEdit(line, &host);
        f->show();
        QCOMPARE(f->cxPageControl2->currentIndex(), 1);
        QCOMPARE(f->DuzenlenenParcaSN, line.sn);
        QCOMPARE(f->cxTextEdit4->text(), QStringLiteral("FR-100"));
        QCOMPARE(f->cxCurrencyEdit3->value(), Money(1));
        QCOMPARE(f->cxCurrencyEdit4->value(), Money(100));
        QCOMPARE(f->cxLookupComboBox2->currentText(), QStringLiteral("YP"));

        // A quantity of 0 is refused; nothing changes and the page stays.
        MessageRecorder msgs;
        type(f->cxCurrencyEdit3, QStringLiteral("0"));
        // Taken after the 0 has been typed and before saving, so the comparison covers just the
        // refused attempt.
        QStringList before = snapshot();
        f->cxButton5->click();
        QCOMPARE(msgs.last().text, QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz."));
        QCOMPARE(snapshot(), before);
        QCOMPARE(f->cxPageControl2->currentIndex(), 1);

        type(f->cxCurrencyEdit3, QStringLiteral("3"));
        f->cxRadioButton3->click();
        QCOMPARE(f->editPriceCaption->text(), QStringLiteral("Tutar :"));
        // 360 gross for 3 pieces is 300 without VAT, which gives back the unit price of 100
        // expected in SATIS_FIYATI.
        type(f->cxCurrencyEdit4, QStringLiteral("360"));
        // Removes the refusal recorded above, so that the count below covers only the successful
        // save.
        msgs.clear();
        f->cxButton5->click();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("BİLGİ"));
        QCOMPARE(msgs.last().text, QStringLiteral("Parça bilgileri güncellendi."));
        QCOMPARE(msgs.last().icon, QMessageBox::Information);

        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(value(QStringLiteral("SELECT MIKTAR FROM parca WHERE SN = :SN"), {line.sn}), Money(3));
        QCOMPARE(value(QStringLiteral("SELECT SATIS_FIYATI FROM parca WHERE SN = :SN"), {line.sn}), Money(100));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM stok_hareket WHERE PARCA_SN = :SN"), {line.sn}), Money(360));
        // The balance goes from -1 to -3 and not to -4, because the movement of the line was
        // rewritten and no second one was added.
        QCOMPARE(value(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'FR-100'")), Money(-3));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart")), Money(360));
        kit::Dataset &b = *DataModule2->hafizaparca;
        QCOMPARE(b.recordCount(), 1);
        QCOMPARE(b.fieldByName(QStringLiteral("MIKTAR")).asMoney(), Money(3));
        QCOMPARE(b.fieldByName(QStringLiteral("TUTAR")).asMoney(), Money(360));
        QCOMPARE(host.hesaplaCalls, 1);
        QCOMPARE(host.changeMarks, 1);
        QVERIFY(!f || !f->isVisible());
        done(f);
    }

    // ---------------------------------------------------------------- hand-over to the invoice editors

    void invoiceModes_data()
    {
        // The price column tells which price of the card a mode takes: sales and warranty invoices
        // use BIRIMFIYAT 100, purchase and services invoices use the cost of 60. The three flags
        // say which optional groups of fields a mode fills, and the rest must stay empty.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kdvdh");
        QTest::addColumn<QString>("price");       // BIRIMFIYATI
        QTest::addColumn<bool>("setsCost");       // MALIYET
        QTest::addColumn<bool>("setsShelf");      // RAFNO
        QTest::addColumn<bool>("setsEInvoice");   // DONUSUM_KODU and exemption
        QTest::addColumn<QString>("dahil");
        // The card: BIRIMFIYAT 100, MALIYET 60.
        QTest::newRow("SFATURA, VAT excluded") << pickmode::SalesInvoice << "Hariç" << "100" << true << true << true << "";
        QTest::newRow("SFATURA, VAT included") << pickmode::SalesInvoice << "Dahil" << "100" << true << true << true << "X";
        QTest::newRow("GFATURA") << pickmode::WarrantyInvoice << "Dahil" << "100" << true << false << true << "X";
        QTest::newRow("AFATURA") << pickmode::PurchaseInvoice << "Hariç" << "60" << true << true << false << "";
        QTest::newRow("AFATURA, VAT included") << pickmode::PurchaseInvoice << "Dahil" << "60" << true << true << false
                                               << "X";
        // The services invoice takes the cost as its unit price but leaves MALIYET itself unset,
        // along with the shelf and the e-invoice fields.
        QTest::newRow("HFATURA") << pickmode::ServicesInvoice << "Dahil" << "60" << false << false << false << "X";
    }

    void invoiceModes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, kdvdh);
        QFETCH(QString, price);
        QFETCH(bool, setsCost);
        QFETCH(bool, setsShelf);
        QFETCH(bool, setsEInvoice);
        QFETCH(QString, dahil);

        kit::Dataset &header = *DataModule2->faturaust;
        kit::Dataset &lines = *DataModule2->faturahafiza;
        TDataModule2::emptyBuffer(&header);
        TDataModule2::emptyBuffer(&lines);
        // The header has to be posted before the choice, since the hand-over reads KDVDH from it
        // to decide on DAHILMI: "Dahil" gives X, "Hariç" gives nothing.
        header.append();
        header.fieldByName(QStringLiteral("KDVDH")).setValue(kdvdh);
        header.post();

        int recomputes = 0;
        int linesAtRecompute = -1;
        // Records the number of lines during the call, as the fake host does, to show that the
        // line is in the buffer before the invoice is recalculated.
        auto recompute = [&] {
            ++recomputes;
            linesAtRecompute = lines.recordCount();
        };
        // The sales and warranty invoices write into DataModule2's buffers, as
        // the picker wires them; the other two editors hand over their own.
        PickerCaller caller;
        if (mode == pickmode::SalesInvoice || mode == pickmode::WarrantyInvoice)
            caller = Tparcasecfrm::dataModuleCaller(mode, recompute);
        else
            caller.handOver = mode == pickmode::PurchaseInvoice ? purchaseInvoiceHandOver(lines, header, recompute)
                                                                : servicesInvoiceHandOver(lines, header, recompute);
        // An empty function would let the picker open and fail only later without a clear cause,
        // so the wiring is checked first.
        QVERIFY(caller.handOver);
        caller.priceFormat = QStringLiteral(",0.000");
        QPointer<Tparcasecfrm> f = picker(mode, caller);
        // The price format comes from the caller: the grid must show unit prices in the format of
        // the editor that opened it.
        QCOMPARE(f->parcaeklegrid->displayFormat(QStringLiteral("BIRIMFIYAT")), QStringLiteral(",0.000"));
        choose(f, QStringLiteral("FR-100"));
        QVERIFY(!f || !f->isVisible());

        QCOMPARE(lines.recordCount(), 1);
        QVERIFY(!lines.isEditing());
        QCOMPARE(recomputes, 1);
        QCOMPARE(linesAtRecompute, 1);
        const auto [s, m] = fieldReaders(lines);
        QCOMPARE(s("STOKKODU"), QStringLiteral("FR-100"));
        QCOMPARE(s("STOKCINSI"), QStringLiteral("Fren Balatası"));
        QCOMPARE(s("ISLEM_KODU"), QStringLiteral("YP"));
        QCOMPARE(s("BARKOD"), QStringLiteral("8690000000012"));
        QCOMPARE(s("MARKA"), QStringLiteral("Bosch"));
        QCOMPARE(s("MODEL"), QStringLiteral("Doblo"));
        QCOMPARE(s("BIRIMI"), QStringLiteral("Adet"));
        QCOMPARE(s("RENK"), QStringLiteral("Kırmızı"));
        QCOMPARE(s("PARA_BIRIMI"), QStringLiteral("TL"));
        QCOMPARE(s("OZELKOD1"), QStringLiteral("ÖN"));
        QCOMPARE(s("OZELKOD2"), QStringLiteral("A1"));
        QCOMPARE(s("SERINO"), QStringLiteral("SR-1"));
        QCOMPARE(m("KDV"), Money(20));
        QCOMPARE(m("MIKTAR"), Money(1));
        QCOMPARE(m("BIRIMFIYATI"), Money::fromString(price));
        QCOMPARE(s("DAHILMI"), dahil);
        // Asks for NULL rather than for 0, because a mode that sets no cost must leave the field
        // untouched, and a zero cost would be a value.
        QCOMPARE(lines.fieldByName(QStringLiteral("MALIYET")).isNull(), !setsCost);
        if (setsCost) QCOMPARE(m("MALIYET"), Money(60));
        QCOMPARE(s("RAFNO"), setsShelf ? QStringLiteral("R-1") : QString());
        QCOMPARE(s("DONUSUM_KODU"), setsEInvoice ? QStringLiteral("C62") : QString());
        QCOMPARE(s("ISTISNA_KODU"), setsEInvoice ? QStringLiteral("301") : QString());
        QCOMPARE(s("ISTISNA_MADDE"), setsEInvoice ? QStringLiteral("13/a") : QString());
        QCOMPARE(s("ISTISNA_ACIKLAMA"), setsEInvoice ? QStringLiteral("İstisna metni") : QString());
        done(f);
    }

    void invoiceSerialModeAddsALinePerChoice()
    {
        kit::Dataset &lines = *DataModule2->faturahafiza;
        int recomputes = 0;
        QPointer<Tparcasecfrm> f = salesPicker(recomputes);
        f->cxCheckBox1->setChecked(true);
        // No return to the list is needed between choices as in part mode: the hand-over happens
        // within the click and the picker stays on its list.
        for (const char *code : {"FR-100", "HI-01", "FR-100"}) choose(f, QString::fromUtf8(code));
        QVERIFY(f->isVisible());
        QCOMPARE(lines.recordCount(), 3);
        QCOMPARE(recomputes, 3);
        // The repeated card has its own line, and the quantity is 1 on all three. The loop leaves
        // the last line current, which the DAHILMI check below reads.
        for (lines.first(); !lines.eof(); lines.next())
            QCOMPARE(lines.fieldByName(QStringLiteral("MIKTAR")).asMoney(), Money(1));
        // An empty header (no VAT choice yet) gives lines without DAHILMI.
        QCOMPARE(lines.fieldByName(QStringLiteral("DAHILMI")).asString(), QString());
        done(f);
    }

    // ---------------------------------------------------------------- hand-over to the retail screen

    void retailFillsTheCurrentLine_data()
    {
        // The retail screen differs from the invoices in that a choice fills the line the user
        // stands on. A new line comes only in an empty basket or, in serial mode, as the next one
        // after the filled line.
        QTest::addColumn<bool>("emptyBasket");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("dahil");
        QTest::newRow("current line, VAT excluded") << false << false << "" << "";
        QTest::newRow("current line, VAT included") << false << false << "X" << "X";
        // The setting is given as a small x but DAHILMI must hold the capital X, so the setting is
        // read without regard to case and not copied as it is.
        QTest::newRow("empty basket") << true << false << "x" << "X";
        QTest::newRow("serial mode") << false << true << "" << "";
    }

    void retailFillsTheCurrentLine()
    {
        QFETCH(bool, emptyBasket);
        QFETCH(bool, serial);
        QFETCH(QString, setting);
        QFETCH(QString, dahil);
        exec(QStringLiteral("UPDATE parametreler SET BIRIMFIYATKDV = :V"), {setting});
        kit::Dataset &basket = *DataModule2->hafizaliste;
        TDataModule2::emptyBuffer(&basket);
        if (!emptyBasket) {
            // Two old lines are put in so that both effects can be seen: the first must be
            // overwritten by the chosen card, the second must stay.
            for (const char *code : {"ESKI-1", "ESKI-2"}) {
                basket.append();
                basket.fieldByName(QStringLiteral("STOK_KODU")).setValue(QString::fromLatin1(code));
                basket.fieldByName(QStringLiteral("STOK_ADI")).setValue(QStringLiteral("eski"));
                basket.fieldByName(QStringLiteral("ISKONTO")).setValue(QVariant::fromValue(Money(5)));
                basket.post();
            }
            basket.first();   // the line whose button opened the picker
        }
        const int before = basket.recordCount();
        int recomputes = 0, newLines = 0;
        // Two separate callbacks: one for recalculating and one for starting a new line. Both are
        // expected in serial mode only; after a single choice the picker just closes.
        QPointer<Tparcasecfrm> f = picker(
            pickmode::Retail,
            Tparcasecfrm::dataModuleCaller(pickmode::Retail, [&] { ++recomputes; }, [&] { ++newLines; }));
        f->cxCheckBox1->setChecked(serial);
        choose(f, QStringLiteral("FR-100"));

        QCOMPARE(f && f->isVisible(), serial);
        QCOMPARE(recomputes, serial ? 1 : 0);
        QCOMPARE(newLines, serial ? 1 : 0);
        if (serial) {
            // The next, empty, line waits; the filled one stands posted before it.
            QCOMPARE(basket.state(), kit::Dataset::State::Insert);
            QVERIFY(basket.fieldByName(QStringLiteral("STOK_KODU")).asString().isEmpty());
            // Drops the empty line that is waiting in Insert state, so the count and the checks
            // below deal with finished lines alone.
            basket.cancel();
        }
        // Filling the current line leaves the number of lines as it was, 2 here. Only the empty
        // basket grows, from 0 to 1.
        QCOMPARE(basket.recordCount(), emptyBasket ? 1 : before);
        QVERIFY(!basket.isEditing());
        basket.first();
        const auto [s, m] = fieldReaders(basket);
        QCOMPARE(s("STOK_KODU"), QStringLiteral("FR-100"));
        QCOMPARE(s("STOK_ADI"), QStringLiteral("Fren Balatası"));
        QCOMPARE(s("STOK_GRUBU"), QStringLiteral("Fren"));
        QCOMPARE(s("RENK"), QStringLiteral("Kırmızı"));
        QCOMPARE(s("MARKA"), QStringLiteral("Bosch"));
        QCOMPARE(s("MODEL"), QStringLiteral("Doblo"));
        QCOMPARE(s("BARKOD"), QStringLiteral("8690000000012"));
        QCOMPARE(s("SERI_NO"), QStringLiteral("SR-1"));
        QCOMPARE(s("BIRIMI"), QStringLiteral("Adet"));
        QCOMPARE(s("PARA_BIRIMI"), QStringLiteral("TL"));
        QCOMPARE(s("OZELKOD1"), QStringLiteral("ÖN"));
        QCOMPARE(s("OZELKOD2"), QStringLiteral("A1"));
        QCOMPARE(m("KDV"), Money(20));
        QCOMPARE(m("BAYI"), Money(90));
        QCOMPARE(m("TOPTAN"), Money(80));
        QCOMPARE(m("MIKTAR"), Money(1));
        QCOMPARE(m("BIRIMFIYATI"), Money(100));
        QCOMPARE(m("PERAKENDE"), Money(100));
        QCOMPARE(m("TUTAR"), Money(100));
        QCOMPARE(m("MALIYET"), Money(60));
        QCOMPARE(m("BIRIMMALIYET"), Money(60));
        QCOMPARE(s("DAHILMI"), dahil);
        if (!emptyBasket) {
            // The readers follow the current row, so after this step they show the second line,
            // which must still be the old one.
            basket.next();
            QCOMPARE(s("STOK_KODU"), QStringLiteral("ESKI-2"));
        }
        done(f);
    }

    // ---------------------------------------------------------------- hand-over to the branch transfer

    void transferAppendsALine()
    {
        // The transfer has a line table of its own, built here with just the fields the hand-over
        // is expected to know. The two lambdas shorten the field definitions: texts have a size,
        // amounts have none.
        auto text = [](const char *n, int size) { return kit::FieldDef{QString::fromLatin1(n), kit::FieldType::String, size, {}}; };
        auto num = [](const char *n) { return kit::FieldDef{QString::fromLatin1(n), kit::FieldType::Money, 0, {}}; };
        kit::MemTable lines(QStringLiteral("hafizaliste"),
                            {text("STOK_KODU", 25), text("STOK_ADI", 100), text("MARKA", 30), text("MODEL", 30),
                             text("BIRIMI", 20), text("RENK", 25), text("SERI_NO", 50), text("STOKREFNO", 25),
                             text("ISLEM_KODU", 5), num("MALIYET"), num("BAYI"), num("TOPTAN"), num("MIKTAR"),
                             num("BIRIM_FIYAT"), {QStringLiteral("TARIH"), kit::FieldType::Date, 0, {}}});
        // The table has to be open before the picker receives the hand-over that writes into it.
        lines.open();
        QPointer<Tparcasecfrm> f = picker(pickmode::Transfer, {transferHandOver(lines), nullptr, {}});
        // The third card in the seeded list, hence serial SR-3 and reference REF3. Its code
        // contains Ç and İ, so the choice also depends on the Turkish letters being found.
        choose(f, QStringLiteral("ÇK-İ10"));
        QVERIFY(!f || !f->isVisible());
        QCOMPARE(lines.recordCount(), 1);
        QVERIFY(!lines.isEditing());
        const auto [s, m] = fieldReaders(lines);
        QCOMPARE(s("STOK_KODU"), QStringLiteral("ÇK-İ10"));
        QCOMPARE(s("STOK_ADI"), QStringLiteral("İç Lastik"));
        QCOMPARE(s("MARKA"), QStringLiteral("Pirelli"));
        QCOMPARE(s("MODEL"), QStringLiteral("Linea"));
        QCOMPARE(s("BIRIMI"), QStringLiteral("Adet"));
        QCOMPARE(s("RENK"), QStringLiteral("Kırmızı"));
        QCOMPARE(s("SERI_NO"), QStringLiteral("SR-3"));
        QCOMPARE(s("STOKREFNO"), QStringLiteral("REF3"));
        // The table has this field and the card has a value for it, but the transfer line leaves
        // it empty.
        QCOMPARE(s("ISLEM_KODU"), QString());
        QCOMPARE(m("MALIYET"), Money(60));
        QCOMPARE(m("BAYI"), Money(90));
        QCOMPARE(m("TOPTAN"), Money(80));
        QCOMPARE(m("MIKTAR"), Money(1));
        QCOMPARE(m("BIRIM_FIYAT"), Money(100));
        // Unlike a service part, which takes the job's arrival date, a transfer line is dated with
        // the current day.
        QCOMPARE(lines.fieldByName(QStringLiteral("TARIH")).asDate(), QDate::currentDate());
        done(f);
    }

    // ---------------------------------------------------------------- more cards than the list shows

    void searchListsEveryMatch_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");   // -1: the bounded list
        QTest::newRow("nothing typed") << 0 << 2 << "" << -1;
        // A search lists every match, however many.
        QTest::newRow("code starts") << 0 << 0 << "p0005" << 100;
        // The codes run from P000001 to P000600; those ending in 77 are 77, 177, 277, 377, 477 and
        // 577. In the same way the prefix p0005 covers 500 to 599, which is 100 cards.
        QTest::newRow("code ends") << 0 << 1 << "77" << 6;
        QTest::newRow("code contains, every card") << 0 << 2 << "0" << ManyCards;
        // "parça 42" occurs in Parça 42 and in Parça 420 to 429, together 11.
        QTest::newRow("name contains") << 1 << 2 << "parça 42" << 11;
        QTest::newRow("name starts, every card") << 1 << 0 << "PARÇA" << ManyCards;
        // Only Bosch contains "os", and it is the make of one card in four, 150 of the 600.
        QTest::newRow("make contains") << 3 << 2 << "os" << ManyCards / 4;
        QTest::newRow("barcode") << 5 << 2 << "8690000000345" << 1;
        QTest::newRow("no match") << 1 << 2 << "yok böyle" << 0;
    }

    void searchListsEveryMatch()
    {
        QFETCH(int, field);
        QFETCH(int, match);
        QFETCH(QString, text);
        QFETCH(int, rows);
        fillManyCards();
        QPointer<Tparcasecfrm> f = picker(pickmode::SalesInvoice);
        // Typed first so that the row with an empty text is a real change of the search box and
        // runs a search.
        f->cxTextEdit1->setText(QStringLiteral("x"));
        search(f, field, match, text);
        // The limit applies only when nothing is typed. A search must list its full number of
        // matches, up to all 600, and the test has meaning only while ListLimit is below that.
        QCOMPARE(f->sqlstok->recordCount(), rows < 0 ? ListLimit : rows);
        done(f);
    }

    void groupAllListsEveryCard()
    {
        fillManyCards();
        QPointer<Tparcasecfrm> f = picker(pickmode::SalesInvoice);
        // Opening the total row is a deliberate request for all cards, so it lists all 600,
        // whereas an empty search box stops at ListLimit.
        f->hafizagrup->setRow(f->hafizagrup->recordCount() - 1);   // "Tümü"
        f->cxGrid2DBTableView1DblClick();
        QCOMPARE(f->sqlstok->recordCount(), ManyCards);
        done(f);
    }
};

// The moc output is included after the class because a Q_OBJECT class declared in a source file
// needs its generated code in the same translation unit.
ARVELON_DB_TEST_MAIN(TestPartPicker)
#include "tst_partpicker.moc"
