// The daily cash book and the miscellaneous entries without their windows:
// the day's totals and rows, the carry-over (its sign, its refusals, one row
// when two workstations carry at once, nothing left by a failure), entries
// saved, edited and cancelled with every card's totals equal to its journal,
// and the list's statements.
#include "cashbank/daybook.h"
#include "cashbank/miscentries.h"
#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <thread>

using kit::Money;
using namespace cashbank;
using testsupport::Workstation;

// Makes the two enums usable as data column types, in entryChecks_data() and
// listConditions_data(). The macro has to stand outside any namespace, hence its place above the
// anonymous one.
Q_DECLARE_METATYPE(cashbank::EntryField)
Q_DECLARE_METATYPE(cashbank::DirectionFilter)

namespace {

// Amounts in the tests are written as text with a decimal point and compared as Money, so no
// rounding of a double comes in.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
// A fixed day keeps the results independent of the date of the run; other days are written
// relative to it.
const QDate Day(2026, 3, 10);
// Passed to the writes of all tests, also those on a second connection. The stored KULLANICI_ADI
// and HOST are compared with its user and host.
const stock::Workstation Ws{QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.7")};

// The default connection must be open before the first call. It belongs to the main thread; the
// tests that need a second writer open a Workstation instead.
kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

// Table and condition go into the SQL text as they are, so they are meant for literals of this
// file. Values belong in args, in the order of the placeholders in the condition.
int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
{
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
}

// The last number taken from the series: the next document gets this value plus one. Tests read it
// before and after an operation to see whether a number was used up.
qint64 hariciCounter() { return conn().scalar(QStringLiteral("SELECT HARICIREFNO FROM parametreler")).toLongLong(); }

// A journal row as any writer may have left it: "ISLEM|ISLEMTURU|ISLEMADI".
void journalRow(bool bank, const QString &card, const QDate &d, const QString &op, const char *in, const char *out,
                const QString &number)
{
    // value() gives an empty string for a missing part, so "Nakit|Tahsilat|" stores an empty
    // ISLEMADI.
    const QStringList o = op.split(QLatin1Char('|'));
    // A plain INSERT that bypasses the posting code. Both journals have the same shape, so the
    // flag picks the table and the column names. "in" lands in the BORC column and "out" in the
    // ALACAK column, with whatever sign the test gave.
    conn().exec(QStringLiteral("INSERT INTO %1 (%2, TARIH, ISLEM, ISLEMTURU, ISLEMADI, %3, %4, ISLEMNO) "
                               "VALUES (:K, :T, :I, :U, :A, :B, :L, :N)")
                    .arg(bank ? QStringLiteral("bankahareket") : QStringLiteral("kasahareket"),
                         bank ? QStringLiteral("BANKAKODU") : QStringLiteral("KASAKODU"),
                         bank ? QStringLiteral("BANKABORC") : QStringLiteral("KASABORC"),
                         bank ? QStringLiteral("BANKAALACAK") : QStringLiteral("KASAALACAK")),
                {card, d, o.value(0), o.value(1), o.value(2), QString::fromLatin1(in), QString::fromLatin1(out), number});
}
// The number may be left out by tests that do not look the row up by ISLEMNO.
void cashRow(const QString &box, const QDate &d, const QString &op, const char *in, const char *out,
             const QString &number = QString())
{
    journalRow(false, box, d, op, in, out, number);
}
void bankRow(const QString &bank, const QDate &d, const QString &op, const char *in, const char *out,
             const QString &number = QString())
{
    journalRow(true, bank, d, op, in, out, number);
}

// The ISLEMNO column of a statement's rows, in its order.
QStringList numbersOf(const Statement &s)
{
    // The rows are not sorted here, so a comparison with the result checks the statement's ORDER
    // BY as well.
    kit::SqlQuery q(&conn());
    applyStatement(q, s);
    q.open();
    QStringList out;
    const int col = q.fieldIndex(QStringLiteral("ISLEMNO"));
    for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, col).toString();
    return out;
}

// The newest row is the one with the highest SN. An empty table gives an empty record, whose
// values then fail the comparisons.
QSqlRecord lastRow(const QString &table)
{
    QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 ORDER BY SN DESC LIMIT 1").arg(table));
    return q.next() ? q.record() : QSqlRecord();
}

// Every row of the entries, the journals and the cards with their stored
// totals, so a refusal can be shown to have written nothing.
QString storedState()
{
    QString out;
    // ORDER BY the first column makes equal contents give equal text, and a row added, removed or
    // changed in one of these five tables changes it. kasadevir and the number counter are not
    // part of it.
    for (const char *t : {"haricitablo", "kasahareket", "bankahareket", "kasa", "banka"}) {
        QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)));
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c) out += q.value(c).toString() + u'|';
        out += u'\n';
    }
    return out;
}

// The version as stored at this moment. A test reads it to play a window that has just loaded the
// entry, or to check the version that a save handed back.
qint64 entryVersion(const QString &number)
{
    return kit::storedVersion(conn(), {QStringLiteral("haricitablo"), QStringLiteral("HARICIREFNO"), number});
}

Money money(const QSqlRecord &r, const char *field) { return kit::moneyFromVariant(r.value(QLatin1String(field))); }

// Builds an entry that passes all the checks of a save, dated Day. Tests then change or blank
// single fields, so a refusal can be traced to the field they touched.
MiscEntry entry(const QString &kind, const QString &direction, const char *amount, const QString &card,
                const QString &name = QStringLiteral("Kira"))
{
    MiscEntry e;
    e.date = Day;
    e.direction = direction;
    e.kind = kind;
    e.name = name;
    // Goes through noteFromMemo() as a typed memo does, so the stored note ends in a line break:
    // "mart kirası\n".
    e.note = noteFromMemo(QStringLiteral("mart kirası"));
    e.amount = M(amount);
    e.card = card;
    // The names that init() gives the cards. A kind other than cash, even an empty one, gets the
    // bank's name.
    e.cardName = kind == misc::CashKind ? QStringLiteral("Merkez") : QStringLiteral("Ziraat");
    e.staff = QStringLiteral("Ali Usta");
    e.documentNo = QStringLiteral("EV-1");
    return e;
}

// Every box's and bank's stored totals are its journal's.
void verifyTotalsEqualJournals()
{
    // Covers the four cards that init() creates. A failing QCOMPARE in here records the failure
    // but returns from this helper alone; the calling test goes on.
    for (const char *box : {"K1", "K2"})
        QCOMPARE(storedCashBoxTotals(conn(), QLatin1String(box)).balance, cashJournalTotals(conn(), QLatin1String(box)).balance);
    for (const char *bank : {"B1", "B2"})
        QCOMPARE(storedBankTotals(conn(), QLatin1String(bank)).balance, bankJournalTotals(conn(), QLatin1String(bank)).balance);
}

} // namespace

// The tables are emptied before each test and each data row, so the tests do not depend on one
// another. The counter in parametreler runs on, which is why numbers are checked against a value
// read at the start of the test and never against a fixed one.
class TestCashBook : public QObject {
    Q_OBJECT

private slots:
    // No login takes place here, so the session gets its user name by hand, the same name as in
    // Ws.
    void initTestCase() { session().userName = QStringLiteral("ayşe"); }

    void init()
    {
        for (const char *t : {"kasa", "banka", "kasahareket", "bankahareket", "kasadevir", "haricitablo", "hislemadi"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The triggers made by failedWritesLeaveNothing() are dropped here and not at the end of
        // that test, because a failing check would leave it early and later inserts would go on
        // failing.
        for (const char *t : {"kasadevir", "kasahareket", "bankahareket"})
            conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(QLatin1String(t)));
        // Two boxes and two banks, so that a test can use one and show that the other is left out
        // or left alone.
        for (const char *box : {"K1", "K2"})
            conn().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, 'Merkez')"),
                        {QLatin1String(box), QLatin1String(box)});
        for (const char *bank : {"B1", "B2"})
            conn().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES (:N, :N2, 'Ziraat')"),
                        {QLatin1String(bank), QLatin1String(bank)});
    }

    // ------------------------------------------------------------ the day

    void sixTotals_data()
    {
        QTest::addColumn<QString>("carried");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("totals");   // in, carried, in grand, out, today, closing
        QTest::newRow("no movements") << "0" << "0" << "0" << QStringList{"0", "0", "0", "0", "0", "0"};
        // 50 in plus 100 carried is 150, and less 30 out closes at 120. Today's cash repeats the
        // 150: the money out is taken off in the closing figure alone.
        QTest::newRow("100 carried, 50 in, 30 out") << "100" << "50" << "30"
                                                    << QStringList{"50", "100", "150", "30", "150", "120"};
        // 10 in against 50 out closes at -40; the shortfall is kept with its sign and not cut off
        // at zero.
        QTest::newRow("more out than there was") << "0" << "10" << "50" << QStringList{"10", "0", "10", "50", "10", "-40"};
        QTest::newRow("a shortfall carried in") << "-40" << "0" << "0" << QStringList{"0", "-40", "-40", "0", "-40", "-40"};
    }
    void sixTotals()
    {
        QFETCH(QString, carried);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QStringList, totals);
        const DayTotals t = dayTotals(Money::fromString(carried), Money::fromString(in), Money::fromString(out));
        // Must follow the order in which the totals column lists its six values. dayTotals() works
        // on the three amounts alone and reads no table.
        const Money got[] = {t.in, t.carried, t.inGrand, t.out, t.todayCash, t.closing};
        for (int i = 0; i < 6; ++i) QCOMPARE(got[i].toString(0), totals.at(i));
    }

    // The cash grids show a box's opening balance and leave its carry-overs
    // out; a negative entry stays on its side; the bank grids leave out a
    // sales invoice's card collection but not an account's.
    void dayRows()
    {
        // ISLEM "DevirTutar" marks an opening balance, which is shown. "Devir" in the same field
        // marks a carry-over, which is not.
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("DevirTutar|DevirTutar|Devir"), "500", "0", QStringLiteral("open"));
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Devir|Devir|Devir"), "300", "0", QStringLiteral("carry"));
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tahsilat|"), "50", "0", QStringLiteral("coll"));
        // A miscellaneous entry that happens to be named "Devir". Its ISLEM is "Nakit", so it must
        // be shown: the carry-over is recognised by ISLEM, not by ISLEMADI.
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Muhtelif İşlem|Devir"), "20", "0", QStringLiteral("named"));
        // -15 on the money-in side stays in the money-in list and does not turn up as 15 going
        // out.
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Muhtelif İşlem|Kira"), "-15", "0", QStringLiteral("neg"));
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tediye|"), "0", "30", QStringLiteral("pay"));
        // This row and the next differ from the wanted ones in the day or in the box alone, so
        // each of the two conditions is tested by itself.
        cashRow(QStringLiteral("K1"), Day.addDays(1), QStringLiteral("Nakit|Tahsilat|"), "7", "0", QStringLiteral("tomorrow"));
        cashRow(QStringLiteral("K2"), Day, QStringLiteral("Nakit|Tahsilat|"), "9", "0", QStringLiteral("other box"));
        // Differs from a card collection on an account in its ISLEMADI, "Satış Faturası", and that
        // is what keeps it out of the bank list.
        bankRow(QStringLiteral("B1"), Day, QStringLiteral("Kredi Kartı|Tahsilat|Satış Faturası"), "80", "0", QStringLiteral("invoice"));
        bankRow(QStringLiteral("B2"), Day, QStringLiteral("Kredi Kartı|Tahsilat|Tahsilat"), "60", "0", QStringLiteral("account"));
        bankRow(QStringLiteral("B1"), Day, QStringLiteral("Giden Havale|Tediye|Tediye"), "0", "25", QStringLiteral("bank out"));

        QCOMPARE(numbersOf(DayBook::cashIn(QStringLiteral("K1"), Day)), (QStringList{"open", "coll", "named", "neg"}));
        QCOMPARE(numbersOf(DayBook::cashOut(QStringLiteral("K1"), Day)), QStringList{"pay"});
        // The bank lists take no bank: the row found here is on B2, the one below on B1.
        QCOMPARE(numbersOf(DayBook::bankIn(Day)), QStringList{"account"});
        QCOMPARE(numbersOf(DayBook::bankOut(Day)), QStringList{"bank out"});
    }

    // "kasabilgi" of the print: the chosen box's totals by the rule of its
    // stored totals (an opening balance counts, a carry-over does not).
    void boxInfoIsTheChosenBox()
    {
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("DevirTutar|DevirTutar|Devir"), "500", "0");
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Devir|Devir|Devir"), "300", "0");
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tediye|"), "0", "30");
        cashRow(QStringLiteral("K2"), Day, QStringLiteral("Nakit|Tahsilat|"), "9", "0");
        // For K1, 500 came in and 30 went out, which gives 470. The 300 carried over and the 9 in
        // K2 must not show up in either figure.
        const Statement s = DayBook::boxInfo(QStringLiteral("K1"));
        QSqlQuery q = conn().execNamed(s.sql, s.values);
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("KASA_NO")).toString(), QStringLiteral("K1"));
        QCOMPARE(kit::moneyFromVariant(q.value(QStringLiteral("GIRENTUTAR"))), M("500"));
        QCOMPARE(kit::moneyFromVariant(q.value(QStringLiteral("BAKIYE"))), M("470"));
        // One row for the chosen box; a second would mean that K2 came along.
        QVERIFY(!q.next());
    }

    // ------------------------------------------------------------ carry-over

    void carryOver_data()
    {
        QTest::addColumn<QString>("carried");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("borc");     // of the carry-over row
        QTest::addColumn<QString>("alacak");
        // 100 + 50 - 30 = 120, a surplus, so it goes to KASABORC.
        QTest::newRow("120 carried as money in") << "100" << "50" << "30" << "120" << "0";
        // 0 + 10 - 50 = -40. The shortfall goes to KASAALACAK with its minus sign, not turned into
        // 40.
        QTest::newRow("a shortfall kept as it is") << "0" << "10" << "50" << "0" << "-40";
        // Nothing is left, yet a row with zero on both sides is still written, so the day counts
        // as carried.
        QTest::newRow("nothing left") << "0" << "30" << "30" << "0" << "0";
    }
    void carryOver()
    {
        QFETCH(QString, carried);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, borc);
        QFETCH(QString, alacak);
        // The amount carried into Day, put straight into kasadevir. It is the starting amount of
        // the closing sum that the carry-over then computes.
        conn().exec(QStringLiteral("INSERT INTO kasadevir (TARIH, KASA_NO, TUTAR) VALUES (:T, 'K1', :A)"), {Day, carried});
        // The bytes made by toLatin1() live until the end of this statement, long enough for the
        // call that uses them.
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tahsilat|"), in.toLatin1().constData(), "0");
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tediye|"), "0", out.toLatin1().constData());
        // Another box's day and the next day's rows do not count.
        cashRow(QStringLiteral("K2"), Day, QStringLiteral("Nakit|Tahsilat|"), "1000", "0");
        // Read before the carry-over, since the expected number is this value plus one.
        const qint64 counter = hariciCounter();

        DayBook book(conn());
        const CarriedOver c = book.carryOver(QStringLiteral("K1"), Day, Day.addDays(1), Ws);
        const Money expected = Money::fromString(borc) + Money::fromString(alacak);   // one of them is 0
        QCOMPARE(c.amount, expected);
        // The number has the prefix "Dvr" and the length set in HARICIUZUNLUK. It comes from the
        // same counter as the miscellaneous entries, so the two share one sequence.
        QCOMPARE(c.number, data::formatDocumentNumber(QStringLiteral("Dvr"),
                                                      conn().scalar(QStringLiteral("SELECT HARICIUZUNLUK FROM parametreler")).toInt(),
                                                      counter + 1));
        const QSqlRecord row = lastRow(QStringLiteral("kasahareket"));
        QCOMPARE(row.value(QStringLiteral("KASAKODU")).toString(), QStringLiteral("K1"));
        QCOMPARE(row.value(QStringLiteral("TARIH")).toDate(), Day.addDays(1));
        QCOMPARE(row.value(QStringLiteral("ISLEMNO")).toString(), c.number);
        for (const char *f : {"ISLEM", "ISLEMTURU", "ISLEMADI"}) QCOMPARE(row.value(QLatin1String(f)).toString(), QStringLiteral("Devir"));
        // For a carry-over this column holds the box. For a miscellaneous entry it holds the
        // document number, as entries() checks.
        QCOMPARE(row.value(QStringLiteral("KASAREFNO")).toString(), QStringLiteral("K1"));
        QCOMPARE(row.value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Devir İşlemi"));
        QCOMPARE(row.value(QStringLiteral("KULLANICI_ADI")).toString(), Ws.user);
        QCOMPARE(money(row, "KASABORC"), Money::fromString(borc));
        QCOMPARE(money(row, "KASAALACAK"), Money::fromString(alacak));
        // What the next day starts from, read back through the class: for 100, 50 and 30 it is
        // 120.
        QCOMPARE(book.carried(QStringLiteral("K1"), Day.addDays(1)), expected);
        // The carry-over counts in no total of the box.
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")), cashJournalTotals(conn(), QStringLiteral("K1")));
        // With 50 in and 30 out the balance is 20. The 100 carried in and the 120 carried on
        // belong to no movement of the box, and counting them would count the same money twice.
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")).balance, Money::fromString(in) - Money::fromString(out));

        // A second carry into that day writes nothing and takes no number.
        try {
            // Same box, same days. One carry-over per box and day is allowed, so the call must
            // throw before anything stays written.
            book.carryOver(QStringLiteral("K1"), Day, Day.addDays(1), Ws);
            QFAIL("a second carry-over was written");
        } catch (const DayBookRefused &r) {
            QCOMPARE(r.message(), DayBook::carriedAlreadyText());
        }
        QCOMPARE(count(QStringLiteral("kasadevir"), QStringLiteral("TARIH = :T"), {Day.addDays(1)}), 1);
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("ISLEM = 'Devir'")), 1);
        // Still one number used in all: the refused call left the counter alone.
        QCOMPARE(hariciCounter(), counter + 1);
    }

    void carryOverRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QDate>("carryDate");
        QTest::addColumn<QString>("message");
        // The carry date has to lie after the day shown. The same day, an earlier one and an
        // invalid QDate get the same message.
        QTest::newRow("into the day shown") << "K1" << Day << DayBook::badCarryDateText();
        QTest::newRow("into an earlier day") << "K1" << Day.addDays(-1) << DayBook::badCarryDateText();
        QTest::newRow("no carry date") << "K1" << QDate() << DayBook::badCarryDateText();
        QTest::newRow("no box") << "" << Day.addDays(1) << DayBook::noBoxText();
    }
    void carryOverRefused()
    {
        QFETCH(QString, box);
        QFETCH(QDate, carryDate);
        QFETCH(QString, message);
        // Gives the box money to carry, and gives the journal count below its baseline of one row.
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tahsilat|"), "50", "0");
        const qint64 counter = hariciCounter();
        try {
            DayBook(conn()).carryOver(box, Day, carryDate, Ws);
            QFAIL("carried");
        } catch (const DayBookRefused &r) {
            QCOMPARE(r.message(), message);
        }
        QCOMPARE(count(QStringLiteral("kasadevir")), 0);
        QCOMPARE(count(QStringLiteral("kasahareket")), 1);
        // A refusal uses up no number, so the series keeps no gap from it.
        QCOMPARE(hariciCounter(), counter);
    }

    // Two workstations carry the same day at once: one row, one refusal.
    void twoConnectionsCarryOneDay()
    {
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tahsilat|"), "50", "0");
        // Atomic, because both threads count in them.
        std::atomic<int> written{0}, refused{0};
        auto work = [&](const QString &name) {
            // Each thread opens a connection of its own inside the thread: a Qt SQL connection may
            // be used only in the thread that created it.
            Workstation w(name);
            try {
                DayBook(w.conn).carryOver(QStringLiteral("K1"), Day, Day.addDays(1), Ws);
                ++written;
            } catch (const DayBookRefused &) {
                ++refused;
            }
        };
        // Which of the two wins is open, so the test counts the outcomes and does not ask for a
        // name.
        std::jthread a(work, QStringLiteral("ws-a")), b(work, QStringLiteral("ws-b"));
        // Joined by hand: a jthread would join by itself, but not until the end of the function,
        // after the counters and tables had been read.
        a.join();
        b.join();
        QCOMPARE(written.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(count(QStringLiteral("kasadevir")), 1);
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("ISLEM = 'Devir'")), 1);
    }

    // A failure in the middle leaves no row and gives the number back.
    void failedWritesLeaveNothing_data()
    {
        // The table whose inserts are made to fail, and the operation that is run against it.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("operation");
        QTest::newRow("carry-over, its kasadevir row") << "kasadevir" << "carry";
        QTest::newRow("cash entry, its journal row") << "kasahareket" << "cash entry";
        QTest::newRow("bank entry, its journal row") << "bankahareket" << "bank entry";
    }
    void failedWritesLeaveNothing()
    {
        QFETCH(QString, failing);
        QFETCH(QString, operation);
        // Inserted before the trigger is created; in the row that blocks kasahareket the trigger
        // would refuse this one too.
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("Nakit|Tahsilat|"), "50", "0");
        const qint64 counter = hariciCounter();
        // The trigger makes an insert into the table fail with its own message, while the other
        // tables still accept rows. Whatever the operation writes elsewhere must then be rolled
        // back with it.
        conn().exec(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'yazilamaz'")
                        .arg(failing));
        try {
            if (operation == u"carry") DayBook(conn()).carryOver(QStringLiteral("K1"), Day, Day.addDays(1), Ws);
            else if (operation == u"cash entry")
                MiscEntries(conn()).save(entry(misc::CashKind, misc::Expense, "10", QStringLiteral("K1")), {}, Ws);
            else MiscEntries(conn()).save(entry(misc::BankKind, misc::Income, "10", QStringLiteral("B1")), {}, Ws);
            QFAIL("written");
        } catch (const kit::DbError &e) {
            // The trigger's text proves that the planned failure stopped the operation and not
            // some other error.
            QVERIFY2(e.message().contains(QStringLiteral("yazilamaz")), qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("kasadevir")), 0);
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
        // The one row is the collection inserted above; no row of the operation joined it.
        QCOMPARE(count(QStringLiteral("kasahareket")), 1);
        QCOMPARE(count(QStringLiteral("bankahareket")), 0);
        QCOMPARE(hariciCounter(), counter);
    }

    // ------------------------------------------------------------ entries

    // Each entry: its row as typed, one journal row on its card under its
    // number, and every card's totals equal to its journal afterwards.
    void entries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("balance");   // the card's after the entry
        QTest::newRow("cash expense") << misc::CashKind << misc::Expense << "250" << "Kira" << "K1" << "-250";
        // Typed with a decimal comma, as a user would; the test turns it into a point before
        // parsing.
        QTest::newRow("cash income") << misc::CashKind << misc::Income << "75,5" << "Hurda" << "K1" << "75.5";
        QTest::newRow("bank income") << misc::BankKind << misc::Income << "1200" << "Faiz" << "B1" << "1200";
        QTest::newRow("bank expense") << misc::BankKind << misc::Expense << "40" << "Masraf" << "B2" << "-40";
        // The sign is kept and the side is not changed: -30 stands in KASABORC and brings the
        // balance to -30.
        QTest::newRow("a negative income lowers the box") << misc::CashKind << misc::Income << "-30" << "Düzeltme" << "K2" << "-30";
        // The name alone does not make a carry-over. The journal row has the cash payment as its
        // ISLEM, so the 90 counts in the box.
        QTest::newRow("named Devir, counted") << misc::CashKind << misc::Income << "90" << "Devir" << "K1" << "90";
    }
    void entries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, direction);
        QFETCH(QString, amount);
        QFETCH(QString, name);
        QFETCH(QString, card);
        QFETCH(QString, balance);
        const bool cash = kind == misc::CashKind;
        MiscEntry e = entry(kind, direction, "0", card, name);
        e.amount = Money::fromString(amount.replace(u',', u'.'));
        // Proposing does not take the number: the save that follows returns the same one. The
        // proposal must be read first, since the save moves the counter on.
        const QString expectedNumber = data::proposeNumber(conn(), data::Series::Harici);
        const QString number = MiscEntries(conn()).save(e, {}, Ws);
        QCOMPARE(number, expectedNumber);

        const QSqlRecord h = lastRow(QStringLiteral("haricitablo"));
        QCOMPARE(h.value(QStringLiteral("HARICIREFNO")).toString(), number);
        QCOMPARE(h.value(QStringLiteral("TUR")).toString(), misc::Kind);
        // The same column names mean different things in the two tables. Here ISLEM holds the
        // direction and ISLEMTURU the kind; in the journal ISLEM holds the form of payment and
        // ISLEMTURU the family of the operation.
        QCOMPARE(h.value(QStringLiteral("ISLEM")).toString(), direction);
        QCOMPARE(h.value(QStringLiteral("ISLEMTURU")).toString(), kind);
        QCOMPARE(money(h, "TUTAR"), e.amount);
        QCOMPARE(h.value(QStringLiteral("KB_KODU")).toString(), card);
        QCOMPARE(h.value(QStringLiteral("HOST")).toString(), Ws.host);

        const QSqlRecord j = lastRow(cash ? QStringLiteral("kasahareket") : QStringLiteral("bankahareket"));
        // Holds because init() emptied the journals: the save wrote one row and nothing besides.
        QCOMPARE(count(cash ? QStringLiteral("kasahareket") : QStringLiteral("bankahareket")), 1);
        QCOMPARE(j.value(QStringLiteral("ISLEM")).toString(), cash ? payment::Cash : payment::Bank);
        QCOMPARE(j.value(QStringLiteral("ISLEMTURU")).toString(), family::Miscellaneous);
        QCOMPARE(j.value(QStringLiteral("ISLEMADI")).toString(), name);
        QCOMPARE(j.value(QStringLiteral("ISLEMNO")).toString(), number);
        QCOMPARE(j.value(cash ? QStringLiteral("KASAREFNO") : QStringLiteral("BANKAREFNO")).toString(), number);
        QCOMPARE(j.value(QStringLiteral("PERSONELADI")).toString(), e.staff);
        // Income goes to the BORC column and an expense to ALACAK, with the other side at zero. An
        // expense of 250 thus gives a balance of -250.
        const bool in = direction == misc::Income;
        QCOMPARE(money(j, cash ? "KASABORC" : "BANKABORC"), in ? e.amount : Money());
        QCOMPARE(money(j, cash ? "KASAALACAK" : "BANKAALACAK"), in ? Money() : e.amount);
        // A bank row has the bank's name added after a space. The note already ends in a line
        // break, so the text reads "mart kirası\n Ziraat".
        QCOMPARE(j.value(QStringLiteral("ACIKLAMA")).toString(), cash ? e.note : e.note + u' ' + e.cardName);

        const Totals stored = cash ? storedCashBoxTotals(conn(), card) : storedBankTotals(conn(), card);
        // The total kept on the card itself, which the save has to bring up to date along with the
        // journal.
        QCOMPARE(stored.balance, Money::fromString(balance));
        verifyTotalsEqualJournals();
    }

    // An edit moves an entry from a box to a bank under its number: the box
    // loses its row, the bank gets one, both are recomputed.
    void editMovesEntryToABank()
    {
        MiscEntries entries(conn());
        const QString number = entries.save(entry(misc::CashKind, misc::Expense, "100", QStringLiteral("K1")), {}, Ws);
        const qint64 counter = hariciCounter();
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")).balance, M("-100"));

        MiscEntry moved = entry(misc::BankKind, misc::Income, "60", QStringLiteral("B1"));
        // The SavedEntry names the old number, card and kind. The save needs the old card to find
        // the journal row it must remove, since the new entry names B1 and no longer K1. No
        // version is given here.
        QCOMPARE(entries.save(moved, SavedEntry{number, QStringLiteral("K1"), misc::CashKind}, Ws), number);
        // An edit keeps its number and takes no new one.
        QCOMPARE(hariciCounter(), counter);
        QCOMPARE(count(QStringLiteral("haricitablo")), 1);
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("ISLEMNO = :N AND BANKAKODU = 'B1'"), {number}), 1);
        // Back to zero: K1 is recomputed although the saved entry no longer mentions it.
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")).balance, Money());
        QCOMPARE(storedBankTotals(conn(), QStringLiteral("B1")).balance, M("60"));
        verifyTotalsEqualJournals();
    }

    // A window opened before another workstation saved or cancelled the entry
    // neither saves nor cancels its older copy: refused with the record's
    // message, and every row and total stays as the other workstation left it.
    void staleEntryRefused_data()
    {
        QTest::addColumn<bool>("cancel");   // the window cancels rather than saves
        QTest::addColumn<bool>("removed");  // the other workstation cancelled rather than saved
        QTest::newRow("save, changed") << false << false;
        QTest::newRow("save, cancelled") << false << true;
        QTest::newRow("cancel, changed") << true << false;
        QTest::newRow("cancel, cancelled") << true << true;
    }
    void staleEntryRefused()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, removed);
        MiscEntries entries(conn());
        const QString number = entries.save(entry(misc::CashKind, misc::Expense, "100", QStringLiteral("K1")), {}, Ws);
        // What a window holds after loading the entry. Its version is read before the other
        // workstation writes, which makes it stale in all four rows.
        const SavedEntry loaded{number, QStringLiteral("K1"), misc::CashKind, entryVersion(number)};

        Workstation other(QStringLiteral("ws-b"));
        MiscEntries elsewhere(other.conn);
        // The other workstation still has the current version, so its own cancel or save passes.
        // The save moves the entry to bank B1, and a stale write would therefore disturb several
        // tables.
        if (removed) QVERIFY(elsewhere.cancel(number, loaded.version));
        else elsewhere.save(entry(misc::BankKind, misc::Income, "70", QStringLiteral("B1")), loaded, Ws);
        // Taken after the other workstation's write, so equal text later means that its work
        // stands untouched.
        const QString before = storedState();

        try {
            if (cancel) entries.cancel(number, loaded.version);
            else entries.save(entry(misc::CashKind, misc::Expense, "90", QStringLiteral("K2")), loaded, Ws);
            QFAIL("written");
        } catch (const kit::RecordConflict &c) {
            // Both cases throw the same exception type and differ in the text: a missing entry has
            // its own message, a changed one gets the general message for records.
            QCOMPARE(c.message(), removed ? QStringLiteral("Muhtelif işlem bulunamadı; başka bir kullanıcı iptal etmiş olabilir.")
                                          : kit::recordChangedText());
        }
        QCOMPARE(storedState(), before);
        verifyTotalsEqualJournals();
    }

    // The window keeps the version its save returns: its next save and its
    // cancel pass.
    void ownSavesFollowEachOther()
    {
        MiscEntries entries(conn());
        // Starts at a value that the check below would catch if the save left it unset.
        qint64 version = -1;
        const QString number = entries.save(entry(misc::CashKind, misc::Expense, "100", QStringLiteral("K1")), {}, Ws, &version);
        QCOMPARE(version, entryVersion(number));
        for (const char *amount : {"90", "80"}) {
            // Copied first, because the save overwrites version through the pointer while the old
            // value is still needed for the comparison.
            const qint64 loaded = version;
            entries.save(entry(misc::CashKind, misc::Expense, amount, QStringLiteral("K1")),
                         SavedEntry{number, QStringLiteral("K1"), misc::CashKind, loaded}, Ws, &version);
            QVERIFY(version > loaded);
            QCOMPARE(entryVersion(number), version);
        }
        // The last amount alone counts. If the earlier journal rows had stayed, the balance would
        // be -270.
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")).balance, M("-80"));
        QVERIFY(entries.cancel(number, version));
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")).balance, Money());
    }

    // A cancel takes the entry and its own journal row only: another
    // writer's row under the same number stays (another kind on the same
    // bank, an opening balance, the same number on another bank).
    void cancelLeavesOtherWritersRows()
    {
        MiscEntries entries(conn());
        const QString number = entries.save(entry(misc::BankKind, misc::Expense, "40", QStringLiteral("B1")), {}, Ws);
        // The same bank and number, but another ISLEMTURU. Together with the next two rows it
        // shows that the number alone does not pick the row to delete.
        bankRow(QStringLiteral("B1"), Day, QStringLiteral("Gelen Havale|Tahsilat|Tahsilat"), "10", "0", number);
        // The same number and the same kind of operation, but on B2.
        bankRow(QStringLiteral("B2"), Day, QStringLiteral("Banka|Muhtelif İşlem|Kira"), "0", "5", number);
        cashRow(QStringLiteral("K1"), Day, QStringLiteral("DevirTutar|DevirTutar|Devir"), "500", "0", number);

        QVERIFY(entries.cancel(number, entryVersion(number)));
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
        // Three bank rows had this number; the entry's own one is gone.
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("ISLEMNO = :N"), {number}), 2);
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU = 'B1' AND ISLEMTURU = 'Tahsilat'")), 1);
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("ISLEMNO = :N"), {number}), 1);
        // The -40 of the cancelled entry is out and the other writer's 10 remains, so the card was
        // recomputed from the rows that are left.
        QCOMPARE(storedBankTotals(conn(), QStringLiteral("B1")).balance, M("10"));
        // Cancelling an entry that no longer exists throws and does not merely return false.
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict, entries.cancel(number, 0));   // gone already
    }

    void entryChecks_data()
    {
        QTest::addColumn<QString>("kind");
        // The names of the fields that entryChecks() empties before asking for the refusal.
        QTest::addColumn<QStringList>("blanks");
        QTest::addColumn<EntryField>("field");
        QTest::addColumn<QString>("message");
        const QString cash = misc::CashKind, bank = misc::BankKind;
        QTest::newRow("amount first") << cash << QStringList{"amount", "date", "card", "staff", "name", "direction"}
                                      << EntryField::Amount << "Lütfen İşlem Tutarını Giriniz.";
        QTest::newRow("then the date") << cash << QStringList{"date", "card", "staff", "name", "direction"}
                                       << EntryField::Date << "Lütfen İşlem Tarihini Giriniz.";
        QTest::newRow("a cash entry's box") << cash << QStringList{"card", "staff", "name", "direction"}
                                            << EntryField::CashBox << "Lütfen Kasa Seçimi Yapınız.";
        // The same missing card as in the row before, but the kind decides whether the box or the
        // bank is asked for.
        QTest::newRow("a bank entry's bank") << bank << QStringList{"card", "staff", "name", "direction"}
                                             << EntryField::Bank << "Lütfen Banka Seçimi Yapınız.";
        QTest::newRow("staff, blanks only") << cash << QStringList{"staff", "name", "direction"}
                                            << EntryField::Staff << "Lütfen İşlemi Yapanı Seçiniz.";
        QTest::newRow("name") << cash << QStringList{"name", "direction"} << EntryField::Name << "Lütfen İşlem Adını Seçiniz.";
        // The card is missing as well. Without a kind it is not known whether to ask for a box or
        // a bank, so the kind has to be asked for first.
        QTest::newRow("kind") << QString() << QStringList{"card", "direction"} << EntryField::Kind
                              << "Lütfen İşlem Türünü Seçiniz.";
        QTest::newRow("direction") << cash << QStringList{"direction"} << EntryField::Direction << "Lütfen İşlemi Seçiniz.";
    }
    // The checks come in their order: with everything from one check onwards
    // missing, that check is the one that speaks, and nothing is written.
    void entryChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, blanks);
        QFETCH(EntryField, field);
        QFETCH(QString, message);
        MiscEntry e = entry(kind, misc::Income, "5", QStringLiteral("K1"));
        if (blanks.contains(u"amount")) e.amount = Money();
        if (blanks.contains(u"date")) e.date = QDate();
        if (blanks.contains(u"card")) e.card.clear();
        // Two blanks in place of an empty string: a name made of blanks counts as missing.
        if (blanks.contains(u"staff")) e.staff = QStringLiteral("  ");
        if (blanks.contains(u"name")) e.name.clear();
        if (blanks.contains(u"direction")) e.direction.clear();
        const auto refused = entryRefusal(e);
        // Must hold before the result is dereferenced below; a failing QVERIFY leaves the test
        // here.
        QVERIFY(refused);
        QCOMPARE(refused->field(), field);
        QCOMPARE(refused->message(), message);
        // The save runs the checks itself, so a caller that did not ask entryRefusal() first
        // cannot write an incomplete entry.
        QVERIFY_THROWS_EXCEPTION(EntryRefused, MiscEntries(conn()).save(e, {}, Ws));
        QCOMPARE(count(QStringLiteral("haricitablo")), 0);
    }

    // A number typed that names no card is refused, as no card chosen is.
    void entryOnAMissingCardRefused()
    {
        const qint64 counter = hariciCounter();
        try {
            // init() creates B1 and B2 but no B9. The entry itself is complete, and entryRefusal()
            // gets no connection, so it takes the save to find out that the card does not exist.
            MiscEntries(conn()).save(entry(misc::BankKind, misc::Income, "5", QStringLiteral("B9")), {}, Ws);
            QFAIL("saved");
        } catch (const EntryRefused &r) {
            // The same field as for a blank card, so a caller can treat both cases alike.
            QCOMPARE(r.field(), EntryField::Bank);
        }
        QCOMPARE(count(QStringLiteral("bankahareket")), 0);
        QCOMPARE(hariciCounter(), counter);
    }

    void memoText_data()
    {
        // A note ends each line with a single \n, the last one included, and \r\n becomes \n. An
        // empty memo stays empty and does not turn into a lone line break.
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("note");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one line") << "kira" << "kira\n";
        QTest::newRow("two lines") << "mart\nkira" << "mart\nkira\n";
        QTest::newRow("windows breaks") << "mart\r\nkira" << "mart\nkira\n";
    }
    void memoText()
    {
        QFETCH(QString, memo);
        QFETCH(QString, note);
        QCOMPARE(noteFromMemo(memo), note);
        // memoFromNote() has to take off the final break that noteFromMemo() adds. Otherwise each
        // save of an unchanged entry would lengthen its note by a line.
        QCOMPARE(noteFromMemo(memoFromNote(note)), note);   // an edit saved again does not grow
    }

    // A name is kept once, whatever its letter case (Turkish i and ı too).
    void operationNames()
    {
        MiscEntries entries(conn());
        // The blanks around the name are cut off before it is compared and stored.
        QVERIFY(entries.addOperationName(QStringLiteral("  Işık Faturası ")));
        QVERIFY(!entries.addOperationName(QStringLiteral("IŞIK FATURASI")));
        QVERIFY(!entries.addOperationName(QStringLiteral("ışık faturası")));
        // Nothing is left after trimming, so it is refused like a duplicate.
        QVERIFY(!entries.addOperationName(QStringLiteral("   ")));
        QVERIFY(entries.addOperationName(QStringLiteral("İkram")));
        QVERIFY(!entries.addOperationName(QStringLiteral("ikram")));
        QCOMPARE(count(QStringLiteral("hislemadi")), 2);
        // BINARY compares byte by byte, where the collation might treat other letter cases as
        // equal. It shows that the spelling of the first call was kept, without its blanks.
        QCOMPARE(count(QStringLiteral("hislemadi"), QStringLiteral("BINARY ISLEMADI = :A"), {QStringLiteral("Işık Faturası")}), 1);
    }

    // ------------------------------------------------------------ the list

    void listConditions_data()
    {
        // An invalid date leaves that end of the range open. The letters expected are the document
        // numbers from seedList(), one day apart from a to d.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<DirectionFilter>("direction");
        QTest::addColumn<QStringList>("documents");
        const QString all = AllEntriesText;
        const DirectionFilter any = DirectionFilter::All;
        QTest::newRow("everything") << QDate() << QDate() << all << any << QStringList{"a", "b", "c", "d"};
        // b lies on the last day itself, so the end is included.
        QTest::newRow("up to a day") << QDate() << Day.addDays(1) << all << any << QStringList{"a", "b"};
        QTest::newRow("from a day") << Day.addDays(2) << QDate() << all << any << QStringList{"c", "d"};
        QTest::newRow("a range, both ends in") << Day.addDays(1) << Day.addDays(2) << all << any << QStringList{"b", "c"};
        QTest::newRow("cash") << QDate() << QDate() << CashEntriesText << any << QStringList{"a", "b"};
        // c and d are on the bank, and d alone is an expense: the two filters work together.
        QTest::newRow("bank expenses") << QDate() << QDate() << BankEntriesText << DirectionFilter::Expense << QStringList{"d"};
        QTest::newRow("incomes") << QDate() << QDate() << all << DirectionFilter::Income << QStringList{"a", "c"};
        // "Nakit" is not one of the offered texts. It is taken as no filter, where an exact match
        // would leave the list empty.
        QTest::newRow("a typed kind filters nothing") << QDate() << QDate() << "Nakit" << any << QStringList{"a", "b", "c", "d"};
    }
    void listConditions()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, kindText);
        QFETCH(DirectionFilter, direction);
        QFETCH(QStringList, documents);
        // Needed in each row, because init() has emptied the tables again.
        seedList();
        QCOMPARE(documentsOf(entryListStatement({first, last, kindText, direction})), documents);
    }

    // "Bul" looks in the document number and the note, a quote or a
    // backslash typed as it stands, the filters left aside.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("documents");
        // entry() names all four entries "Kira", so b and d carry the word in their name. That
        // they are not found shows that the name is not searched.
        QTest::newRow("in the note") << "kira" << QStringList{"a", "c"};
        QTest::newRow("a quote") << "O'Brien" << QStringList{"c"};
        // The C++ literal holds one backslash. MySQL uses it as an escape character in strings and
        // LIKE patterns, so it must be escaped on its way to match itself.
        QTest::newRow("a backslash") << "C:\\arşiv" << QStringList{"d"};
        // b is found by its document number, c by the capital B of "O'Brien" in its note.
        QTest::newRow("document number or note, any letter case") << "b" << QStringList{"b", "c"};
        QTest::newRow("nothing typed") << "" << QStringList{"a", "b", "c", "d"};
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, documents);
        seedList();
        QCOMPARE(documentsOf(entrySearchStatement(typed)), documents);
    }

private:
    // a: cash income day+0, b: cash expense day+1, c: bank income day+2, d: bank expense day+3.
    void seedList()
    {
        // The entries go through a real save and so pass its checks; the list is tested on rows
        // such as the program writes.
        MiscEntries entries(conn());
        const struct {
            const char *doc, *kind, *direction, *note;
            int day;
        } rows[] = {{"a", "cash", "Gelir", "mart kirası", 0},
                    {"b", "cash", "Gider", "yemek", 1},
                    {"c", "bank", "Gelir", "O'Brien kira", 2},
                    {"d", "bank", "Gider", "C:\\arşiv dosyası", 3}};
        for (const auto &r : rows) {
            const bool cash = QLatin1String(r.kind) == u"cash";
            // The directions are written out as text in the table above, and the save stores them
            // as they are given.
            MiscEntry e = entry(cash ? misc::CashKind : misc::BankKind, QLatin1String(r.direction), "10",
                                cash ? QStringLiteral("K1") : QStringLiteral("B1"));
            e.date = Day.addDays(r.day);
            e.documentNo = QLatin1String(r.doc);
            // The notes contain Turkish letters and are decoded as UTF-8; the other texts of the
            // table are plain ASCII. This replaces the note set by entry(), so these have no final
            // line break.
            e.note = QString::fromUtf8(r.note);
            entries.save(e, {}, Ws);
        }
    }
    // Sorted, unlike numbersOf(): the list tests check which entries are found, not the order in
    // which the list shows them.
    QStringList documentsOf(const Statement &s)
    {
        kit::SqlQuery q(&conn());
        applyStatement(q, s);
        q.open();
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.fieldIndex(QStringLiteral("EVRAKNO"))).toString();
        out.sort();
        return out;
    }
};

// Stands in for a main() in this file. The moc output follows the class because its Q_OBJECT is in
// this .cpp and not in a header.
ARVELON_DB_TEST_MAIN(TestCashBook)
#include "tst_cashbook.moc"
