// The collection services against a real period database: the rows each
// collection, payment, note and transfer writes; edits that replace exactly
// their own posting (unchanged twice is the same rows); cancels that leave
// other rows of the same number; a failure that writes and draws nothing;
// the statement's carry-over. After every case the stored totals of every
// account, box and bank equal their journals.
#include "cashbank/postings.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "collections/notes.h"
#include "collections/receipt.h"
#include "collections/statement.h"
#include "collections/transfers.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/report/resolver.h"
#include "kit/text/money.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace collections;
using kit::Money;

namespace {

// Goes through Latin-1, so it suits plain ASCII amounts such as "1234.5". Turkish text in this
// test is built with QStringLiteral or fromUtf8 instead.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
// One fixed date and time for the entries built here, so expected rows don't depend on the day the
// test runs.
const QDate Day(2026, 3, 14);
const QTime Noon(12, 30);

// A cell as the tables below spell it: amounts without trailing zeros.
QString cell(const QVariant &v)
{
    // A NULL and an empty string both end up as an empty cell, so "||" in an expected row does not
    // tell one from the other.
    QString s = v.toString();
    // Anchored at both ends and needing a decimal point, so only a whole decimal number is
    // trimmed. Codes, dates and whole numbers pass unchanged; without the point, 100 would be cut
    // down to 1.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (decimal.match(s).hasMatch()) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        // "300.00" loses its zeros and becomes "300.", then the point goes and "300" is left.
        // "12.50" stops at "12.5", and "0.00" ends as "0".
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// Builds a posting that is complete on both sides: a box with a cash amount and a bank with a bank
// amount, whatever the kind. The service has to pick the sides that count, and a test can spoil
// one field knowing that the others are filled in. toBox keeps its default, under which
// editMovesTheBoxAndKind expects a box row.
MoneyPosting posting(Direction d, PayKind k, const char *cash, const char *bank)
{
    MoneyPosting p;
    p.direction = d;
    p.kind = k;
    p.date = Day;
    p.time = Noon;
    p.accountCode = QStringLiteral("A1");
    p.accountName = QStringLiteral("Ali Usta");
    p.staff = QStringLiteral("Veli");
    p.note = QStringLiteral("Mart");
    p.box = QStringLiteral("K1");
    p.boxName = QStringLiteral("Merkez");
    p.cash = M(cash);
    p.bank = QStringLiteral("B1");
    p.bankName = QStringLiteral("Ziraat");
    p.bankAmount = M(bank);
    p.host = QStringLiteral("KASA-PC");
    p.ip = QStringLiteral("10.0.0.7");
    return p;
}

} // namespace

// Lets the two enums travel through QVariant, as addColumn and QFETCH need. The declarations must
// stand at global scope and before the class that uses them.
Q_DECLARE_METATYPE(collections::Direction)
Q_DECLARE_METATYPE(collections::PayKind)

class TestCollectionService : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // Rows of a table as "a|b|c" in SN order, only those the condition picks.
    QStringList rows(const QString &table, const QString &columns, const QString &where = QStringLiteral("1=1"))
    {
        // Columns and condition go into the SQL as they are, so callers quote their own literals.
        // SN follows the order of writing, so an edit that removes and rewrites a row moves it to
        // the end of the list; several expected lists below rely on that.
        QStringList out;
        // One arg() call with three texts fills the places in a single pass, so a percent sign
        // inside the columns or the condition is not taken for another place.
        QSqlQuery q = conn().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY SN").arg(columns, table, where));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << cell(q.value(i));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // KASABORC is money into the box and KASAALACAK money out of it. NAKIT and BANKA repeat the
    // cash and bank parts of the whole posting, so a mixed posting shows both amounts on its box
    // row.
    QStringList cashRows() { return rows(QStringLiteral("kasahareket"), QStringLiteral("KASAKODU, ISLEM, ISLEMTURU, ISLEMADI, KASAREFNO, ISLEMNO, KASABORC, KASAALACAK, NAKIT, BANKA, HESAP_KODU")); }
    // The same layout as cashRows() for the bank journal, with BANKABORC as money in and
    // BANKAALACAK as money out, so the expected rows of both can be read side by side.
    QStringList bankRows() { return rows(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU, ISLEM, ISLEMTURU, ISLEMADI, BANKAREFNO, ISLEMNO, BANKABORC, BANKAALACAK, NAKIT, BANKA, HESAP_KODU")); }
    // The column order is part of the expectations: documentPayment() cuts out fields 3 and 4,
    // counted from 0, to get YER and ISLEMNO. A column added in front of them would shift that.
    QStringList accountRows(const QString &where = QStringLiteral("1=1"))
    {
        return rows(QStringLiteral("hesaphareket"),
                    QStringLiteral("HESAP_KODU, ISLEMTURU, ISLEM, YER, ISLEMNO, BORC, ALACAK, BAKIYE, DURUM, KASA_NO, BANKA_NO, "
                                   "KASAREFNO, BANKAREFNO, NAKIT, BANKA, KASA_ONAY, BANKA_ONAY"),
                    where);
    }
    // Reads a number series' last drawn number from the one settings row. 0 after init() means
    // that nothing was drawn, and 1 that the first number, such as THS001, is used up.
    int counter(const char *column)
    {
        return conn().scalar(QStringLiteral("SELECT %1 FROM parametreler WHERE SN = 1").arg(QLatin1String(column))).toInt();
    }
    // The newest account row, so it names a posting only when read straight after that posting's
    // save. On an empty table MAX gives NULL, which becomes 0.
    int lastSn() { return conn().scalar(QStringLiteral("SELECT MAX(SN) FROM hesaphareket")).toInt(); }
    // For when the row wanted is not the newest. The condition should match a single row, since
    // only one value is read from the result.
    int snOf(const QString &where) { return conn().scalar(QStringLiteral("SELECT SN FROM hesaphareket WHERE ") + where).toInt(); }
    // The card's cancel of the account row with this SN, as its list shows it now.
    void cancelShown(int sn) { cancelMovement(conn(), *readMovement(conn(), sn)); }
    // The version stored with the virman row. cancelTransfer() takes it as what the list showed,
    // so a test has to read it before the cancel removes the row.
    qint64 transferVersion(const QString &no) { return kit::storedVersion(conn(), {QStringLiteral("virman"), QStringLiteral("ISLEMNO"), no}); }

    // Every stored total equals the sums of its journal.
    void verifyTotals()
    {
        using namespace cashbank;
        // Each entry pairs a card table and its key column with two functions: one reads the
        // totals stored on the card, the other sums its journal. The entries share one tuple type,
        // so the functions need the same signature.
        for (const auto &[table, key, stored, journal] :
             {std::tuple{"hesapkart", "HESAP_KODU", &storedAccountTotals, &accountJournalTotals},
              std::tuple{"kasa", "KASA_NO", &storedCashBoxTotals, &cashJournalTotals},
              std::tuple{"banka", "BANKA_NO", &storedBankTotals, &bankJournalTotals}}) {
            // Goes through the cards, not the journals. A journal row whose code has no card is
            // therefore not looked at here; the row comparisons in the tests have to catch that.
            QSqlQuery q = conn().exec(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(key), QLatin1String(table)));
            while (q.next()) {
                const QString code = q.value(0).toString();
                // A mismatch leaves only this helper, but the current test is marked as failed,
                // and the table and code in the message say which card is off.
                QVERIFY2(stored(conn(), code) == journal(conn(), code), qPrintable(QLatin1String(table) + u' ' + code));
            }
        }
    }

private slots:
    // Set once for the whole class and not restored by init(), so a test that changed the session
    // would pass the change on to those after it. Host and address match what posting() fills in.
    void initTestCase()
    {
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }

    // Runs before each data row as well as before each plain test, so every case starts with empty
    // journals, counters at 0 and the same few cards.
    void init()
    {
        // refusalsWriteNothing() can stop while its trigger is still in place. Left there, it
        // would make every later insert into hesaphareket fail.
        conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_hesaphareket"));
        // Cards go together with the journals, which also removes cards that a test added itself,
        // such as account A3 in accountTransfer().
        for (const char *t : {"kasa", "banka", "kasahareket", "bankahareket", "hesapkart", "hesaphareket", "virman", "fatura_ust"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Known prefixes and three digits make the numbers predictable: with the counter at 0 the
        // first collection is THS001, the first payment TDY001, the first note HRC001 and the
        // first transfer VRM001.
        conn().exec(QStringLiteral("UPDATE parametreler SET TAHSILATREFNO = 0, TEDIYEREFNO = 0, HARICIREFNO = 0, "
                                   "VIRMAN_REFNO = 0, TAHSILATONTAKI = 'THS', TAHSILATUZUNLUK = 3, TEDIYEONTAKI = 'TDY', "
                                   "TEDIYEUZUNLUK = 3, HARICIONTAKI = 'HRC', HARICIUZUNLUK = 3, VIRMAN_ONTAKI = 'VRM', "
                                   "VIRMAN_UZUNLUK = 3 WHERE SN = 1"));
        // Two cards of each sort, so that a posting can move from one to the other and a neighbour
        // can be seen to stay as it was. Codes such as K9 and A3 are left out on purpose: the
        // tests use them as missing or newly added cards.
        conn().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('A1', 'A1', 'Ali Usta', 'Aktif'), "
            "('A2', 'A2', 'Bora Oto', 'Aktif');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez'), ('K2', 'K2', 'Şube');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat'), ('B2', 'B2', 'Vakıf');"));
    }

    void cleanup()
    {
        // Skipped after a failure, since a test that stopped halfway may leave hand-written rows
        // whose totals were not recomputed yet, and the second message would hide the first.
        if (!QTest::currentTestFailed()) verifyTotals();
    }

    // ------------------------------------------------------------ collections and payments

    void postingRows_data()
    {
        // Each row gives the complete journals expected from a posting of 300 cash and 100 bank.
        // Both amounts are handed in for every kind, so a side the kind does not use must show up
        // as 0 or as a missing row.
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<PayKind>("kind");
        QTest::addColumn<bool>("toBox");
        QTest::addColumn<QStringList>("cash");
        QTest::addColumn<QStringList>("bank");
        QTest::addColumn<QString>("account");
        const auto C = Direction::Collection;
        const auto P = Direction::Payment;
        // A collection puts 300 into the box as KASABORC and credits the account, so the balance
        // is 0 - 300 = -300 with state A. The 100 on the bank side leaves no trace, but BANKAREFNO
        // still gets the number.
        QTest::newRow("cash collection")
            << C << PayKind::Cash << true << QStringList{"K1|Nakit|Tahsilat||THS001|THS001|300|0|300|0|A1"} << QStringList{}
            << "A1|Tahsilat|Nakit||THS001|0|300|-300|A|K1||THS001|THS001|300|0|X|";
        // The 300 of cash is ignored: no box row, NAKIT 0, and KASA_NO empty on the account row.
        // Only BANKA_ONAY carries the X.
        QTest::newRow("card collection ignores the cash side")
            << C << PayKind::Card << true << QStringList{}
            << QStringList{"B1|Kredi Kartı|Tahsilat|Tahsilat|THS001|THS001|100|0|0|100|A1"}
            << "A1|Tahsilat|Kredi Kartı||THS001|0|100|-100|A||B1|THS001|THS001|0|100||X";
        // One account row covers both parts, 300 + 100 = 400, while the box row takes in 300 and
        // the bank row 100. NAKIT and BANKA show 300 and 100 on each of the three rows.
        QTest::newRow("cash and card collection")
            << C << PayKind::CashAndCard << true << QStringList{"K1|Nakit + Kredi Kartı|Tahsilat||THS001|THS001|300|0|300|100|A1"}
            << QStringList{"B1|Nakit + Kredi Kartı|Tahsilat|Tahsilat|THS001|THS001|100|0|300|100|A1"}
            << "A1|Tahsilat|Nakit + Kredi Kartı||THS001|0|400|-400|A|K1|B1|THS001|THS001|300|100|X|X";
        // The kind's text depends on the direction: the same PayKind::Transfer is written as
        // "Gelen Havale" here and as "Giden Havale" for a payment below.
        QTest::newRow("incoming transfer")
            << C << PayKind::Transfer << true << QStringList{}
            << QStringList{"B1|Gelen Havale|Tahsilat|Tahsilat|THS001|THS001|100|0|0|100|A1"}
            << "A1|Tahsilat|Gelen Havale||THS001|0|100|-100|A||B1|THS001|THS001|0|100||X";
        // Without toBox the account is still credited and keeps K1, the number and the 300, but
        // there is no box row and KASA_ONAY stays empty. That empty mark is what sets this account
        // row apart from the first case.
        QTest::newRow("cash collection kept out of the box")
            << C << PayKind::Cash << false << QStringList{} << QStringList{}
            << "A1|Tahsilat|Nakit||THS001|0|300|-300|A|K1||THS001|THS001|300|0||";
        // The mirror of the cash collection: 300 leaves the box as KASAALACAK, the account is
        // debited, and the balance is +300 with state B. The number comes from the payment series.
        QTest::newRow("cash payment")
            << P << PayKind::Cash << true << QStringList{"K1|Nakit|Tediye||TDY001|TDY001|0|300|300|0|A1"} << QStringList{}
            << "A1|Tediye|Nakit||TDY001|300|0|300|B|K1||TDY001|TDY001|300|0|X|";
        // Money leaves the bank, so the 100 stands in BANKAALACAK, and the account's debit of 100
        // gives state B.
        QTest::newRow("outgoing transfer")
            << P << PayKind::Transfer << true << QStringList{}
            << QStringList{"B1|Giden Havale|Tediye|Tediye|TDY001|TDY001|0|100|0|100|A1"}
            << "A1|Tediye|Giden Havale||TDY001|100|0|100|B||B1|TDY001|TDY001|0|100||X";
    }
    void postingRows()
    {
        QFETCH(Direction, direction);
        QFETCH(PayKind, kind);
        QFETCH(bool, toBox);
        QFETCH(QStringList, cash);
        QFETCH(QStringList, bank);
        QFETCH(QString, account);
        // Both amounts differ from zero and from each other, so a side taken by mistake changes
        // the rows.
        MoneyPosting p = posting(direction, kind, "300", "100");
        p.toBox = toBox;
        // Each direction has its own number series; the counter checked is the one the posting
        // should have drawn from.
        const char *series = direction == Direction::Collection ? "TAHSILATREFNO" : "TEDIYEREFNO";
        QCOMPARE(saveMoneyPosting(conn(), p), direction == Direction::Collection ? QStringLiteral("THS001") : QStringLiteral("TDY001"));
        // Whole lists are compared, so an extra row fails just as a wrong cell does.
        QCOMPARE(cashRows(), cash);
        QCOMPARE(bankRows(), bank);
        QCOMPARE(accountRows(), QStringList{account});
        QCOMPARE(counter(series), 1);

        // Reopened and saved unchanged: the same rows, the same number, no number drawn.
        QCOMPARE(saveMoneyPosting(conn(), p, lastSn()), direction == Direction::Collection ? QStringLiteral("THS001") : QStringLiteral("TDY001"));
        // The second save passes the SN of the account row, which makes it an edit. Old rows left
        // behind would appear here as duplicates, and a changed link as a different cell.
        QCOMPARE(cashRows(), cash);
        QCOMPARE(bankRows(), bank);
        QCOMPARE(accountRows(), QStringList{account});
        // Still 1 after two saves: an edit keeps the number of the posting it replaces.
        QCOMPARE(counter(series), 1);
    }

    // "change" says which fields postingChecks() spoils: a bare word empties that field, and a
    // word with a number sets that amount. An empty message means that no problem is expected.
    // "selection" is true where the missing thing is the box or the bank.
    void postingChecks_data()
    {
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<PayKind>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("selection");
        const auto C = Direction::Collection;
        // selection is false here although the text asks for a choice; among these cases only a
        // missing box or bank sets it.
        QTest::newRow("no account") << C << PayKind::Cash << "account" << "Lütfen Müşteri Seçimi Yapınız" << false;
        QTest::newRow("no box") << C << PayKind::Cash << "box" << "Lütfen Kasa Seçimi Yapınız" << true;
        // Cash and bank amounts have texts of their own, ending in "Giriniz" for cash and
        // "Belirtiniz" for the bank, so the message shows which amount was refused. Zero and
        // negative amounts are refused alike.
        QTest::newRow("zero cash") << C << PayKind::Cash << "cash 0" << "Lütfen Tahsilat Tutarını Giriniz." << false;
        QTest::newRow("negative cash") << C << PayKind::Cash << "cash -5" << "Lütfen Tahsilat Tutarını Giriniz." << false;
        // A card posting without a box is fine, since the cash side is not checked for this kind.
        QTest::newRow("card ignores the cash side") << C << PayKind::Card << "box" << "" << false;
        QTest::newRow("no bank") << C << PayKind::CashAndCard << "bank" << "Lütfen Banka Seçimi Yapınız" << true;
        QTest::newRow("zero bank") << C << PayKind::Transfer << "bankAmount 0" << "Lütfen Tahsilat Tutarını Belirtiniz." << false;
        // The payment wording, "Tediye" in place of "Tahsilat", has to follow the direction.
        QTest::newRow("payment texts") << Direction::Payment << PayKind::Card << "bankAmount -1"
                                       << "Lütfen Tediye Tutarını Belirtiniz." << false;
        QTest::newRow("no date") << Direction::Payment << PayKind::Cash << "date" << "Lütfen Tediye Tarihini Giriniz." << false;
        // Two things are wrong at once and only the box is reported, which fixes the order of the
        // checks.
        QTest::newRow("box before date") << C << PayKind::Cash << "box date" << "Lütfen Kasa Seçimi Yapınız" << true;
    }
    void postingChecks()
    {
        QFETCH(Direction, direction);
        QFETCH(PayKind, kind);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(bool, selection);
        // 10 on both sides passes the amount checks, so a problem found comes from the field
        // spoiled below.
        MoneyPosting p = posting(direction, kind, "10", "10");
        // Only the name is emptied and the code A1 stays, so the account check has to react to the
        // missing name.
        if (change.contains(u"account")) p.accountName.clear();
        if (change.contains(u"box")) p.box.clear();
        if (change.contains(u"date")) p.date = QDate();
        // Compared as a whole word, unlike the box and the date: "bankAmount 0" also contains
        // "bank", and a contains() here would empty the bank code and bring up the wrong message.
        if (change == u"bank") p.bank.clear();
        // Skips the five characters of "cash ", so "cash -5" gives -5. The space in the prefix is
        // counted.
        if (change.startsWith(u"cash ")) p.cash = Money::fromString(change.mid(5));
        // Skips the eleven characters of "bankAmount ", so "bankAmount -1" gives -1.
        if (change.startsWith(u"bankAmount ")) p.bankAmount = Money::fromString(change.mid(11));
        const auto problem = postingProblem(p);
        // No problem is compared as an empty text, so one table serves the refused cases and the
        // accepted one.
        QCOMPARE(problem ? problem->message : QString(), message);
        if (problem) QCOMPARE(problem->selection, selection);
    }

    // One posting goes through three states under the same number: 300 in K1, 250 in K2, then 250
    // by card in B1. After each edit the cards it left must be back at zero, which fails if only
    // the new card is recomputed.
    void editMovesTheBoxAndKind()
    {
        saveMoneyPosting(conn(), posting(Direction::Collection, PayKind::Cash, "300", "0"));
        MoneyPosting p = posting(Direction::Collection, PayKind::Cash, "250", "0");
        p.box = QStringLiteral("K2");
        p.boxName = QStringLiteral("Şube");
        saveMoneyPosting(conn(), p, lastSn());
        // A single row: the 300 in K1 is gone, not balanced by a reversing row.
        QCOMPARE(cashRows(), QStringList{"K2|Nakit|Tahsilat||THS001|THS001|250|0|250|0|A1"});
        QCOMPARE(cashbank::storedCashBoxTotals(conn(), QStringLiteral("K1")).balance, Money());
        QCOMPARE(cashbank::storedCashBoxTotals(conn(), QStringLiteral("K2")).balance, M("250"));

        // Card instead of cash (reopened, so with the version the edit left):
        // the cash row goes, a bank row comes.
        p = posting(Direction::Collection, PayKind::Card, "0", "250");
        // The earlier edit changed the stored row, so the version is read again before the next
        // save. A stale one would be treated as somebody else's change.
        p.version = readMovement(conn(), lastSn())->version;
        saveMoneyPosting(conn(), p, lastSn());
        QCOMPARE(cashRows(), QStringList{});
        QCOMPARE(bankRows(), QStringList{"B1|Kredi Kartı|Tahsilat|Tahsilat|THS001|THS001|250|0|0|250|A1"});
        // Three saves, one number drawn.
        QCOMPARE(counter("TAHSILATREFNO"), 1);
        // The new posting does not name K2 at all; its total gets back to 0 only if the box of the
        // old row is recomputed as well.
        QCOMPARE(cashbank::storedCashBoxTotals(conn(), QStringLiteral("K2")).balance, Money());
    }

    void refusalsWriteNothing()
    {
        // A box that is not there, and a failure in the last statement of the save.
        MoneyPosting p = posting(Direction::Collection, PayKind::Cash, "300", "0");
        // init() creates K1 and K2 only, so K9 has no card. The posting is refused by the service
        // itself, as PostingRefused and not as a database error.
        p.box = QStringLiteral("K9");
        QVERIFY_THROWS_EXCEPTION(cashbank::PostingRefused, saveMoneyPosting(conn(), p));
        conn().exec(QStringLiteral("CREATE TRIGGER fail_hesaphareket BEFORE INSERT ON hesaphareket FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk dolu'"));
        // Both sides are filled, so there are a box row, a bank row and a drawn number to undo
        // when the insert of the account row fails. The trigger raises a real server error, which
        // arrives as DbError.
        QVERIFY_THROWS_EXCEPTION(kit::DbError, saveMoneyPosting(conn(), posting(Direction::Collection, PayKind::CashAndCard, "1", "2")));
        // Checked once for both refusals: nothing may be left of the missing box or of the failed
        // insert.
        QCOMPARE(cashRows(), QStringList{});
        QCOMPARE(bankRows(), QStringList{});
        // The number goes back too. If the draw were kept, the retry below would get THS002 and
        // leave a gap.
        QCOMPARE(counter("TAHSILATREFNO"), 0);
        conn().exec(QStringLiteral("DROP TRIGGER fail_hesaphareket"));
        // Retried after the failure: posted once, under the first number.
        QCOMPARE(saveMoneyPosting(conn(), posting(Direction::Collection, PayKind::CashAndCard, "1", "2")), QStringLiteral("THS001"));
        // One account row and one box row after the retry, so nothing of the failed attempt came
        // back with it.
        QCOMPARE(accountRows().size(), 1);
        QCOMPARE(cashRows().size(), 1);

        // An edit of a posting cancelled meanwhile writes nothing.
        const int sn = lastSn();
        cancelShown(sn);
        // The SN no longer exists, so the save must end in a conflict. Falling back to an insert
        // would bring the cancelled posting back to life.
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict, saveMoneyPosting(conn(), posting(Direction::Collection, PayKind::Cash, "5", "0"), sn));
        QCOMPARE(accountRows(), QStringList{});
    }

    // The note goes alone into the cash row, with the bank's name into the
    // bank row and, for a collection, with the box's and the bank's names into
    // the account row ("Merkez", "Ziraat"): a note that leaves no room for
    // them is refused naming it, with the room it has, before anything is
    // written; one that fits is stored whole.
    void longNotes_data()
    {
        // Beside the 255 characters that a cash payment stores whole, the mixed collection has 18
        // fewer (237), the cash collection 12 fewer (243) and the card payment 9 fewer (246). That
        // is the space taken by the names and whatever joins them.
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<PayKind>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("room");   // 0: saved
        QTest::newRow("collection, cash and card, 244") << Direction::Collection << PayKind::CashAndCard << 244 << 237;
        // Exactly the room there is, so the limit itself still fits. Together with the 244 above
        // it checks both sides of the limit.
        QTest::newRow("collection, cash and card, 237") << Direction::Collection << PayKind::CashAndCard << 237 << 0;
        // One character over the room of 243, the smallest excess that must be refused.
        QTest::newRow("collection, cash, 244") << Direction::Collection << PayKind::Cash << 244 << 243;
        // No name joins the note of a cash payment, so the full 255 characters are stored.
        QTest::newRow("payment, cash, 255") << Direction::Payment << PayKind::Cash << 255 << 0;
        QTest::newRow("payment, card, 250") << Direction::Payment << PayKind::Card << 250 << 246;
    }
    void longNotes()
    {
        QFETCH(Direction, direction);
        QFETCH(PayKind, kind);
        QFETCH(int, length);
        QFETCH(int, room);
        MoneyPosting p = posting(direction, kind, "30", "20");
        // This letter takes two bytes in UTF-8, so a limit counted in bytes would refuse these
        // notes at about half the length.
        p.note = QString(length, u'ğ');
        const char *counterColumn = direction == Direction::Collection ? "TAHSILATREFNO" : "TEDIYEREFNO";
        if (room > 0) {
            // Stays empty when nothing is thrown, and the comparison below then fails. Another
            // type of exception is not caught and fails the test as well.
            QString refused;
            try {
                saveMoneyPosting(conn(), p);
            } catch (const cashbank::PostingRefused &r) {
                refused = r.message();
            }
            QCOMPARE(refused, QStringLiteral("Açıklama alanı en çok %1 karakter alabilir; yazılan %2 karakter.")
                                  .arg(room)
                                  .arg(length));
            QCOMPARE(accountRows(), QStringList{});
            QCOMPARE(cashRows(), QStringList{});
            QCOMPARE(bankRows(), QStringList{});
            // A refused note costs no number.
            QCOMPARE(counter(counterColumn), 0);
        } else {
            saveMoneyPosting(conn(), p);
            // Names may follow the note in the account row, so only its first characters are
            // compared. LEFT counts characters, which matches the QString length for this letter.
            QCOMPARE(conn().scalar(QStringLiteral("SELECT LEFT(ACIKLAMA, :N) FROM hesaphareket"), {length}).toString(), p.note);
            QCOMPARE(counter(counterColumn), 1);
        }
    }

    // ------------------------------------------------------------ a document's payment

    // An invoice or a retail sale paid at once: its payment rows go by the
    // document's number and name; the rows' own links are empty or "0".
    void documentPayment_data()
    {
        // "family" is the ISLEMTURU of the payment rows and also decides the direction. "place" is
        // the document's name, found in ISLEMADI of the box row and in YER of the account row.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("invoiceAfterCancel");   // ODEME|KASA_NO|NAKIT, empty: no invoice
        // After the cancel the invoice reads as open, its box is emptied and its cash part is 0.
        QTest::newRow("sales invoice") << "Tahsilat" << "Satış Faturası" << "Açık Fatura||0";
        QTest::newRow("purchase") << "Tediye" << "Alış Faturası" << "Açık Fatura||0";
        QTest::newRow("services bought") << "Tediye" << "Hizmet Faturası" << "Açık Fatura||0";
        // Empty, so the state of the F7 header is not compared for a retail sale.
        QTest::newRow("retail sale") << "Tahsilat" << "Doğrudan Satış" << "";
    }
    void documentPayment()
    {
        QFETCH(QString, family);
        QFETCH(QString, place);
        QFETCH(QString, invoiceAfterCancel);
        const bool collection = family == u"Tahsilat";
        // The column that receives the box amount: a collection comes in as KASABORC, a payment
        // goes out as KASAALACAK.
        const QString in = collection ? QStringLiteral("KASABORC") : QStringLiteral("KASAALACAK");
        // The document's payment, a second document of another kind and
        // another account's payment under the same number, and the form's
        // own posting THS001 / TDY001 that happens to share it as well.
        const QString debit = collection ? QStringLiteral("300") : QStringLiteral("0");
        const QString credit = collection ? QStringLiteral("0") : QStringLiteral("300");
        // Each text holds two SQL values, BAKIYE and DURUM. For a sale the document's own row is
        // 300 with B and its payment -300 with A, so A1 comes out even; for a purchase the signs
        // and letters change places.
        const QString own = collection ? QStringLiteral("300, 'B'") : QStringLiteral("-300, 'A'");
        const QString pay = collection ? QStringLiteral("-300, 'A'") : QStringLiteral("300, 'B'");
        // The capital words are placeholders for the loop below. Under the number F7 the box gets
        // three rows: the payment itself, one of the same account named Virman, and one of account
        // A2. F7X is a second invoice whose number merely begins the same way.
        QString script = QStringLiteral(
            "INSERT INTO fatura_ust (FATURANO, REFNO, TURU, HESAP_KODU, ODEME, KASA_NO, NAKIT) VALUES "
            "('F7', 'F7', 'PLACE', 'A1', 'Kapalı Fatura', 'K1', 300), ('F7X', 'F7X', 'Alış Faturası', 'A2', 'Kapalı Fatura', 'K1', 1);"
            "INSERT INTO kasahareket (KASAKODU, ISLEM, ISLEMTURU, ISLEMADI, KASAREFNO, INCOLUMN, HESAP_KODU) VALUES "
            "('K1', 'Nakit', 'FAMILY', 'PLACE', 'F7', 300, 'A1'), ('K1', 'Nakit', 'FAMILY', 'Virman', 'F7', 40, 'A1'), "
            "('K1', 'Nakit', 'FAMILY', 'PLACE', 'F7', 50, 'A2');"
            "INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, ISLEMTURU, ISLEM, YER, ISLEMNO, BORC, ALACAK, BAKIYE, DURUM, "
            "KASA_NO, KASAREFNO, BANKAREFNO, NAKIT, KASA_ONAY) VALUES "
            "('A1', 'A1', 'PLACE', 'Kapalı Fatura', 'PLACE', 'F7', DEBIT, CREDIT, OWN, '', '', '', 0, ''), "
            "('A1', 'A1', 'FAMILY', 'Nakit', 'PLACE', 'F7', CREDIT, DEBIT, PAY, 'K1', '0', '0', 300, 'X'), "
            "('A2', 'A2', 'FAMILY', 'Nakit', 'PLACE', 'F7', CREDIT, DEBIT, PAY, 'K1', '0', '0', 50, 'X');");
        // Plain, case-sensitive text replacement over the whole script. A new placeholder must not
        // occur inside a column name or a value, nor inside a text put in before it.
        for (const auto &[from, to] : {std::pair{"PLACE", place}, std::pair{"FAMILY", family}, std::pair{"INCOLUMN", in},
                                       std::pair{"DEBIT", debit}, std::pair{"CREDIT", credit}, std::pair{"OWN", own},
                                       std::pair{"PAY", pay}})
            script.replace(QLatin1String(from), to);
        conn().runScript(script);
        // The script went round the service, so the cards know nothing of these rows yet. Both
        // accounts and box K1 are recomputed, so that the edit starts from correct totals and
        // cleanup() can compare them.
        collections::recomputeCardTotals(conn(), QStringLiteral("A1"), QStringLiteral("K1"), QString());
        collections::recomputeCardTotals(conn(), QStringLiteral("A2"), QString(), QString());
        // Picks the payment and not the document's own row, whose ISLEMTURU is the document name.
        // The lookup is repeated before the cancel, because the edit in between may give the
        // payment a new SN.
        const int sn = snOf(QStringLiteral("HESAP_KODU = 'A1' AND ISLEMTURU = '%1'").arg(family));
        // Kept as SNs, not as contents, so the comparison after the cancel also notices a
        // neighbour that was deleted and written again.
        const QStringList others = rows(QStringLiteral("kasahareket"), QStringLiteral("SN"), QStringLiteral("KASAREFNO = 'F7' AND (ISLEMADI = 'Virman' OR HESAP_KODU = 'A2')"));

        // Reopened, it goes by the invoice's number; saved with 250 from K2 it
        // stays the document's payment: same number, same document name.
        const std::optional<Movement> m = readMovement(conn(), sn);
        QVERIFY(m);
        // The payment's own KASAREFNO and BANKAREFNO are "0", so the number has to come from the
        // row's ISLEMNO.
        QCOMPARE(m->documentNumber(), QStringLiteral("F7"));
        MoneyPosting p = posting(collection ? Direction::Collection : Direction::Payment, PayKind::Cash, "250", "0");
        p.box = QStringLiteral("K2");
        // The answer is the document's number, not a fresh one from the series of collections or
        // payments.
        QCOMPARE(saveMoneyPosting(conn(), p, sn), QStringLiteral("F7"));
        // Without the Virman row a single row of A1 remains: the 250, now in K2 and still under
        // the document's name and number.
        QCOMPARE(rows(QStringLiteral("kasahareket"), QStringLiteral("KASAKODU, ISLEMADI, KASAREFNO, ") + in,
                      QStringLiteral("HESAP_KODU = 'A1' AND ISLEMADI <> 'Virman'")),
                 QStringList{QStringLiteral("K2|%1|F7|250").arg(place)});
        // Fields 3 and 4 of accountRows() are YER and ISLEMNO, for instance "Satış Faturası|F7".
        // value(0) yields an empty text when no row is found, so that case fails the comparison
        // instead of crashing.
        QCOMPARE(accountRows(QStringLiteral("HESAP_KODU = 'A1' AND ISLEMTURU = '%1'").arg(family)).value(0).section(u'|', 3, 4),
                 place + QStringLiteral("|F7"));
        QCOMPARE(counter(collection ? "TAHSILATREFNO" : "TEDIYEREFNO"), 0);
        // The header stays the invoice's own.
        QCOMPARE(rows(QStringLiteral("fatura_ust"), QStringLiteral("ODEME"), QStringLiteral("FATURANO = 'F7'")),
                 QStringList{"Kapalı Fatura"});

        // Cancelled: the payment's rows go, the document's own debit or
        // credit stays, the invoice is open again, the others are untouched.
        cancelShown(snOf(QStringLiteral("HESAP_KODU = 'A1' AND ISLEMTURU = '%1'").arg(family)));
        QCOMPARE(rows(QStringLiteral("kasahareket"), QStringLiteral("SN"), QStringLiteral("KASAREFNO = 'F7'")), others);
        // Of A1's two rows only the document's own debit or credit is left; a cancel that went by
        // account and number alone would take both.
        QCOMPARE(accountRows(QStringLiteral("HESAP_KODU = 'A1'")).size(), 1);
        QCOMPARE(accountRows(QStringLiteral("HESAP_KODU = 'A2'")).size(), 1);
        // Payment state, box and cash amount of the header are compared together, because the
        // cancel has to reset the three of them.
        if (!invoiceAfterCancel.isEmpty())
            QCOMPARE(rows(QStringLiteral("fatura_ust"), QStringLiteral("ODEME, KASA_NO, NAKIT"), QStringLiteral("FATURANO = 'F7'")),
                     QStringList{invoiceAfterCancel});
        // F7X must stay closed, which fails if the header is looked up by the beginning of the
        // number.
        QCOMPARE(rows(QStringLiteral("fatura_ust"), QStringLiteral("ODEME"), QStringLiteral("FATURANO = 'F7X'")),
                 QStringList{"Kapalı Fatura"});
    }

    // ------------------------------------------------------------ cancels

    // Each kind goes alone: another posting of the same number (another
    // account's, another kind's) stays.
    void cancelLeavesOthers_data()
    {
        // The same four postings are set up for each row; the name only chooses which of the first
        // three is cancelled.
        QTest::addColumn<QString>("what");
        QTest::newRow("collection") << "collection";
        QTest::newRow("payment") << "payment";
        QTest::newRow("note") << "note";
    }
    void cancelLeavesOthers()
    {
        QFETCH(QString, what);
        // Numbers of different series made equal, so only the keys tell them apart.
        conn().exec(QStringLiteral("UPDATE parametreler SET TEDIYEONTAKI = 'THS', HARICIONTAKI = 'THS' WHERE SN = 1"));
        // Collection, payment and note each draw the first number of their own series, and with
        // equal prefixes the three become THS001.
        saveMoneyPosting(conn(), posting(Direction::Collection, PayKind::CashAndCard, "300", "100"));
        // Taken straight after its save, before the next posting becomes the newest row.
        const int collection = lastSn();
        saveMoneyPosting(conn(), posting(Direction::Payment, PayKind::CashAndCard, "70", "20"));
        const int payment = lastSn();
        NoteEntry n{0, Day, Noon, QStringLiteral("A1"), {}, {}, M("15")};
        saveNote(conn(), n);
        const int note = lastSn();
        MoneyPosting other = posting(Direction::Collection, PayKind::CashAndCard, "5", "6");
        other.accountCode = QStringLiteral("A2");
        // Puts the collection series back to 0, so that the posting for A2 draws THS001 a second
        // time. Now only account and kind tell the four apart.
        conn().exec(QStringLiteral("UPDATE parametreler SET TAHSILATREFNO = 0 WHERE SN = 1"));
        QCOMPARE(saveMoneyPosting(conn(), other), QStringLiteral("THS001"));
        // In SN order the account list is collection, payment, note, A2's collection. The box and
        // bank lists have three rows each, since the note writes to neither.
        const QStringList cash = cashRows(), bank = bankRows(), accounts = accountRows();

        const int sn = what == u"collection" ? collection : (what == u"payment" ? payment : note);
        // The cancelled row's place in the lists: 0 for the collection, 1 for the payment, 2 for
        // the note. The last holds for the account list only.
        const int index = sn == collection ? 0 : (sn == payment ? 1 : 2);
        // Held as a value, so the same shown movement can be cancelled again after its row is
        // gone.
        const Movement shown = *readMovement(conn(), sn);
        cancelMovement(conn(), shown);
        QStringList leftAccounts = accounts;
        leftAccounts.removeAt(index);
        QCOMPARE(accountRows(), leftAccounts);
        QStringList leftCash = cash, leftBank = bank;
        // Cancelling the note must leave box and bank as they are. Index 2 would be A2's row
        // there, so nothing is removed from the expectation.
        if (index < 2) {
            leftCash.removeAt(index);
            leftBank.removeAt(index);
        }
        QCOMPARE(cashRows(), leftCash);
        QCOMPARE(bankRows(), leftBank);
        // Gone already: refused, and nothing more happens.
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict, cancelMovement(conn(), shown));
        // A second cancel that went by the number would find the other THS001 rows; they have to
        // be there still.
        QCOMPARE(accountRows(), leftAccounts);
        QCOMPARE(cashRows(), leftCash);
    }

    // ------------------------------------------------------------ notes

    void noteRows_data()
    {
        // The kind is a position: 0 debit note, 1 credit note, 2 discount, 3 debit carry-over, 4
        // credit carry-over. Its text goes into both ISLEMTURU and ISLEM, and 0 and 3 debit the
        // account while the others credit it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("row");
        QTest::newRow("debit note") << 0 << "40" << "A1|Borç Dekont|Borç Dekont||HRC001|40|0|40|B";
        QTest::newRow("credit note") << 1 << "40" << "A1|Alacak Dekont|Alacak Dekont||HRC001|0|40|-40|A";
        // The 75 is posted as an amount on the credit side, so the balance is 0 - 75 = -75.
        QTest::newRow("discount of 75") << 2 << "75" << "A1|İskonto|İskonto||HRC001|0|75|-75|A";
        QTest::newRow("debit carry-over") << 3 << "1000" << "A1|Borç Devir|Borç Devir||HRC001|1000|0|1000|B";
        QTest::newRow("credit carry-over") << 4 << "12.5" << "A1|Alacak Devir|Alacak Devir||HRC001|0|12.5|-12.5|A";
        // Negative notes are accepted. The -40 stays on the debit side and the balance is -40, yet
        // DURUM is B: the letter follows the kind of note and not the sign.
        QTest::newRow("negative debit note") << 0 << "-40" << "A1|Borç Dekont|Borç Dekont||HRC001|-40|0|-40|B";
    }
    void noteRows()
    {
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(QString, row);
        // Filled by position: kind, date, time, account, two texts, amount. Swapping two text
        // fields in the struct would still compile here, so check these lists when its order
        // changes.
        NoteEntry n{kind, Day, Noon, QStringLiteral("A1"), QStringLiteral("Veli"), QStringLiteral("not"),
                    Money::fromString(amount)};
        QCOMPARE(saveNote(conn(), n), QStringLiteral("HRC001"));
        const QString columns = QStringLiteral("HESAP_KODU, ISLEMTURU, ISLEM, YER, ISLEMNO, BORC, ALACAK, BAKIYE, DURUM");
        QCOMPARE(rows(QStringLiteral("hesaphareket"), columns), QStringList{row});
        // Unchanged again: one row, same number.
        QCOMPARE(saveNote(conn(), n, lastSn()), QStringLiteral("HRC001"));
        QCOMPARE(rows(QStringLiteral("hesaphareket"), columns), QStringList{row});
        // The second save was an edit, so the series stays at 1.
        QCOMPARE(counter("HARICIREFNO"), 1);
    }

    void noteEditAndRefusal()
    {
        // A credit note of 40 edited into a debit note of 40 raises the balance by 80.
        NoteEntry n{1, Day, Noon, QStringLiteral("A1"), {}, {}, M("40")};
        saveNote(conn(), n);
        NoteEntry other{1, Day, Noon, QStringLiteral("A1"), {}, {}, M("5")};
        saveNote(conn(), other);
        // Two credit notes: -40 - 5 = -45.
        QCOMPARE(cashbank::storedAccountTotals(conn(), QStringLiteral("A1")).balance, M("-45"));
        // Only the kind changes; the amount stays at 40, so the whole difference comes from the
        // side it is posted on.
        n.kind = 0;
        // The SN is looked up by number, because lastSn() would now give the second note, HRC002.
        QCOMPARE(saveNote(conn(), n, snOf(QStringLiteral("ISLEMNO = 'HRC001'"))), QStringLiteral("HRC001"));
        // The 40 has moved from credit to debit: 40 - 5 = 35, which is 80 above the -45. Adding
        // the new note without taking the old one out would give -5.
        QCOMPARE(cashbank::storedAccountTotals(conn(), QStringLiteral("A1")).balance, M("35"));
        // HRC001 comes after HRC002, because the edit removed its row and wrote a new one with a
        // higher SN. An SN read before an edit is therefore stale.
        QCOMPARE(rows(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO, ISLEMTURU")),
                 (QStringList{"HRC002|Alacak Dekont", "HRC001|Borç Dekont"}));
        n.amount = Money();
        try {
            saveNote(conn(), n);
            // Reached only when no exception came; without it, a zero note that was accepted would
            // pass unnoticed here.
            QFAIL("a zero note was saved");
        } catch (const cashbank::PostingRefused &e) {
            QCOMPARE(e.message(), zeroNoteText());
        }
        // Two notes were saved and one refused, so the refusal drew no third number.
        QCOMPARE(counter("HARICIREFNO"), 2);
    }

    // ------------------------------------------------------------ cash and bank transfers

    void cashBankTransfer_data()
    {
        // The source gives and the target receives: 100 in the last cell of the source's row, 100
        // in the cell before it for the target's. Kinds are positions again: 0 bank to cash, 1
        // cash to bank, 2 bank to bank, 3 cash to cash.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("cash");   // KASAKODU|ISLEMTURU|in|out
        QTest::addColumn<QStringList>("bank");
        QTest::newRow("bank to cash") << 0 << "B1" << "K1" << QStringList{"K1|Banka > Kasa|100|0"} << QStringList{"B1|Banka > Kasa|0|100"};
        // The three spaces after "Kasa" are part of the stored text and are compared as they
        // stand.
        QTest::newRow("cash to bank") << 1 << "K1" << "B1" << QStringList{"K1|Kasa   > Banka|0|100"} << QStringList{"B1|Kasa   > Banka|100|0"};
        QTest::newRow("bank to bank") << 2 << "B1" << "B2" << QStringList{} << QStringList{"B1|Banka > Banka|0|100", "B2|Banka > Banka|100|0"};
        QTest::newRow("cash to cash") << 3 << "K1" << "K2" << QStringList{"K1|Kasa   > Kasa|0|100", "K2|Kasa   > Kasa|100|0"} << QStringList{};
        // The same box may stand on both sides. It gets two rows, out and in, which leave its
        // balance at 0; an edit has to replace both.
        QTest::newRow("one box both sides") << 3 << "K1" << "K1" << QStringList{"K1|Kasa   > Kasa|0|100", "K1|Kasa   > Kasa|100|0"} << QStringList{};
    }
    void cashBankTransfer()
    {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QStringList, cash);
        QFETCH(QStringList, bank);
        CashBankTransfer t{kind, Day, Noon, QStringLiteral("D-1"), source, QStringLiteral("Kaynak"), target,
                           QStringLiteral("Hedef"), M("100"), QStringLiteral("aktarım")};
        // The conditions check the number, its link and the two Virman texts, so a row with a
        // wrong link goes missing from the result. The "--" keeps box rows and bank rows apart in
        // the joined list.
        const auto journal = [this] {
            return rows(QStringLiteral("kasahareket"), QStringLiteral("KASAKODU, ISLEMTURU, KASABORC, KASAALACAK"),
                        QStringLiteral("ISLEMNO = 'VRM001' AND KASAREFNO = 'VRM001' AND ISLEM = 'Virman' AND ISLEMADI = 'Virman'"))
                   + QStringList{QStringLiteral("--")}
                   + rows(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU, ISLEMTURU, BANKABORC, BANKAALACAK"),
                          QStringLiteral("ISLEMNO = 'VRM001' AND BANKAREFNO = 'VRM001' AND ISLEM = 'Virman' AND ISLEMADI = 'Virman'"));
        };
        const QStringList expected = cash + QStringList{QStringLiteral("--")} + bank;
        QCOMPARE(saveCashBankTransfer(conn(), t), QStringLiteral("VRM001"));
        QCOMPARE(journal(), expected);
        // The header keeps the kind both as text and as number, next to the document number, the
        // amount and both codes. Source and target are needed later to find the rows on an edit.
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEMNO, ISLEM, VIRMAN_TUR_NO, DEKONT, TUTAR, K_HESAPKODU, H_HESAPKODU")),
                 QStringList{QStringLiteral("VRM001|%1|%2|D-1|100|%3|%4").arg(cashbank::family::transferKinds().at(kind)).arg(kind).arg(source, target)});
        // Saved unchanged from the list: the same rows under the same number.
        QCOMPARE(saveCashBankTransfer(conn(), t, StoredTransfer{QStringLiteral("VRM001"), kind, source, target}), QStringLiteral("VRM001"));
        // A save that added rows without removing the old ones would show each of them twice.
        QCOMPARE(journal(), expected);
        QCOMPARE(counter("VIRMAN_REFNO"), 1);
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEMNO")), QStringList{"VRM001"});
    }

    void transferEditAndCancel()
    {
        // Another transfer and a cash collection share the cards.
        saveMoneyPosting(conn(), posting(Direction::Collection, PayKind::Cash, "500", "0"));
        // Cash to bank, 100 from K1 to B1. It becomes VRM001, and its copy with 7 becomes VRM002
        // on the same cards.
        CashBankTransfer t{1, Day, Noon, {}, QStringLiteral("K1"), QStringLiteral("Merkez"), QStringLiteral("B1"),
                           QStringLiteral("Ziraat"), M("100"), {}};
        saveCashBankTransfer(conn(), t);
        CashBankTransfer second = t;
        second.amount = M("7");
        saveCashBankTransfer(conn(), second);
        // Kind and cards changed: the old rows go by the old kind and cards.
        CashBankTransfer changed{2, Day, Noon, {}, QStringLiteral("B2"), QStringLiteral("Vakıf"), QStringLiteral("B1"),
                                 QStringLiteral("Ziraat"), M("60"), {}};
        // The stored kind 1 with K1 and B1 leads to the old rows. The new kind touches banks only,
        // so going by the new values would leave the 100 in K1's journal.
        QCOMPARE(saveCashBankTransfer(conn(), changed, StoredTransfer{QStringLiteral("VRM001"), 1, QStringLiteral("K1"), QStringLiteral("B1")}),
                 QStringLiteral("VRM001"));
        // K1 keeps the collection of 500 and the second transfer's 7; the 100 that left it is
        // gone.
        QCOMPARE(rows(QStringLiteral("kasahareket"), QStringLiteral("KASAKODU, ISLEMNO, KASABORC, KASAALACAK")),
                 (QStringList{"K1|THS001|500|0", "K1|VRM002|0|7"}));
        // The rewritten VRM001 rows follow VRM002. B1 now receives 7 + 60 = 67, and B2 gives 60.
        QCOMPARE(rows(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU, ISLEMNO, BANKABORC, BANKAALACAK")),
                 (QStringList{"B1|VRM002|7|0", "B2|VRM001|0|60", "B1|VRM001|60|0"}));
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEMNO, VIRMAN_TUR_NO")), (QStringList{"VRM002|1", "VRM001|2"}));

        // Read after the edit, so it is the version a list would show now, and kept for the second
        // cancel below.
        const qint64 listed = transferVersion(QStringLiteral("VRM001"));
        // The result is false for a transfer between boxes and banks; accountTransfer() expects
        // true for one between accounts.
        QVERIFY(!cancelTransfer(conn(), QStringLiteral("VRM001"), listed));
        QCOMPARE(rows(QStringLiteral("bankahareket"), QStringLiteral("ISLEMNO")), QStringList{"VRM002"});
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEMNO")), QStringList{"VRM002"});
        // The number and version that worked a moment ago are refused once the header is gone.
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict, cancelTransfer(conn(), QStringLiteral("VRM001"), listed));
        QCOMPARE(rows(QStringLiteral("bankahareket"), QStringLiteral("ISLEMNO")), QStringList{"VRM002"});
        // Editing the cancelled one writes nothing.
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict,
                                 saveCashBankTransfer(conn(), changed, StoredTransfer{QStringLiteral("VRM001"), 2, QStringLiteral("B2"), QStringLiteral("B1")}));
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEMNO")), QStringList{"VRM002"});
    }

    // ------------------------------------------------------------ account transfers

    void accountTransfer_data()
    {
        // Two rows per transfer, source account first. The kind names the side that the target is
        // posted on.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");   // HESAP_KODU|ISLEM|BORC|ALACAK|BAKIYE|DURUM
        // With Borç the target A2 is debited 100 and the source A1 credited 100, so the balances
        // are +100 and -100 and cancel out. Alacak below swaps the sides.
        QTest::newRow("Borç") << 0 << QStringList{"A1|Virman Borç|0|100|-100|A", "A2|Virman Borç|100|0|100|B"};
        QTest::newRow("Alacak") << 1 << QStringList{"A1|Virman Alacak|100|0|100|B", "A2|Virman Alacak|0|100|-100|A"};
    }
    void accountTransfer()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        AccountTransfer t{AccountTransferKind(kind), Day, Noon, QStringLiteral("A1"), QStringLiteral("Ali Usta"),
                          QStringLiteral("A2"), QStringLiteral("Bora Oto"), M("100"), QStringLiteral("not")};
        QCOMPARE(saveAccountTransfer(conn(), t), QStringLiteral("VRM001"));
        // Ties the rows to the transfer by place, type and number, so other account rows under
        // VRM001 don't count.
        const QString where = QStringLiteral("YER = 'Cari Virman' AND ISLEMTURU = 'Virman' AND ISLEMNO = 'VRM001'");
        const QString columns = QStringLiteral("HESAP_KODU, ISLEM, BORC, ALACAK, BAKIYE, DURUM");
        QCOMPARE(rows(QStringLiteral("hesaphareket"), columns, where), expected);
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEM, ISLEM_TURU")),
                 QStringList{QStringLiteral("Cari|") + accountTransferKindText(AccountTransferKind(kind))});

        // Another target: the old target's row goes, the number stays.
        AccountTransfer moved = t;
        moved.targetCode = QStringLiteral("A3");
        // The account needs its card before the transfer can post to it and keep its totals;
        // init() clears it away before the next case.
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('A3', 'A3', 'Cem')"));
        // The old codes A1 and A2 go along, because A2 no longer appears in the new entry and its
        // row could not be found from that.
        QCOMPARE(saveAccountTransfer(conn(), moved, StoredTransfer{QStringLiteral("VRM001"), 0, QStringLiteral("A1"), QStringLiteral("A2")}),
                 QStringLiteral("VRM001"));
        QCOMPARE(rows(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU"), where), (QStringList{"A1", "A3"}));
        // A2 has left the transfer, yet its stored balance must still be recomputed, back to 0.
        QCOMPARE(cashbank::storedAccountTotals(conn(), QStringLiteral("A2")).balance, Money());
        QCOMPARE(counter("VIRMAN_REFNO"), 1);

        // The cancel takes only the transfer's rows: a note under the same number stays.
        conn().exec(QStringLiteral("UPDATE parametreler SET HARICIONTAKI = 'VRM', HARICIREFNO = 0 WHERE SN = 1"));
        // With the note prefix set to VRM and the counter at 0 this note becomes VRM001 too, and
        // it lies on A1, one of the transfer's own accounts.
        saveNote(conn(), NoteEntry{0, Day, Noon, QStringLiteral("A1"), {}, {}, M("3")});
        // The version is read here, after the edit to A3, since that save may have changed it.
        QVERIFY(cancelTransfer(conn(), QStringLiteral("VRM001"), transferVersion(QStringLiteral("VRM001"))));
        QCOMPARE(rows(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO, ISLEMTURU")), QStringList{"VRM001|Borç Dekont"});
        QCOMPARE(rows(QStringLiteral("virman"), QStringLiteral("ISLEMNO")), QStringList{});
    }

    // Checks the order in which missing entries are reported, by filling in one field at a time.
    // transferProblem() is called directly, so this part needs no database.
    void transferChecksAndSearch()
    {
        // Starts without a kind. That is reported first, even though the amount is negative.
        AccountTransfer t{std::nullopt, Day, Noon, QStringLiteral("A1"), {}, QStringLiteral("A2"), {}, M("-5"), {}};
        QCOMPARE(transferProblem(t)->message, QStringLiteral("Lütfen İşlem Türünü Seçiniz"));
        t.kind = AccountTransferKind::Debit;
        QVERIFY(!transferProblem(t));   // a negative amount passes
        t.targetCode.clear();
        QCOMPARE(transferProblem(t)->message, QStringLiteral("Lütfen Hedef Hesabı Seçiniz"));
        // Nearly everything is empty here, so the date has to win over the source, the target and
        // the amount.
        CashBankTransfer c{2, QDate(), Noon, {}, {}, {}, {}, {}, Money(), {}};
        QCOMPARE(transferProblem(c)->message, QStringLiteral("Lütfen İşlem Tarihini Yazınız"));
        c.date = Day;
        QCOMPARE(transferProblem(c)->message, QStringLiteral("Lütfen Kaynak Hesabı Seçiniz"));
        // Source and target are the same bank, and the next problem reported is the zero amount,
        // not the equal codes.
        c.sourceCode = c.targetCode = QStringLiteral("B1");
        QCOMPARE(transferProblem(c)->message, QStringLiteral("Lütfen İşlem Tutarını Yazınız"));

        // The search finds a name on either side.
        saveAccountTransfer(conn(), AccountTransfer{AccountTransferKind::Debit, Day, Noon, QStringLiteral("A1"),
                                                    QStringLiteral("Ali Usta"), QStringLiteral("A2"),
                                                    QStringLiteral("Bora Oto"), M("1"), {}});
        // Saved after the account transfer, so it draws VRM002 from the same series. The searches
        // below have to find both sorts of transfer.
        saveCashBankTransfer(conn(), CashBankTransfer{2, Day, Noon, {}, QStringLiteral("B1"), QStringLiteral("Ziraat"),
                                                      QStringLiteral("B2"), QStringLiteral("Vakıf"), M("1"), {}});
        kit::SqlQuery q(&conn());
        // "ali" matches the source name and "bora" the target name of the first transfer, both in
        // spite of the capital letter. An empty text lists everything, in order of number, and
        // "yok" matches nothing.
        for (const auto &[text, found] : {std::pair{"ali", QStringList{"VRM001"}}, std::pair{"bora", QStringList{"VRM001"}},
                                          std::pair{"vakıf", QStringList{"VRM002"}}, std::pair{"", QStringList{"VRM001", "VRM002"}},
                                          std::pair{"yok", QStringList{}}}) {
            // The same query object is run again for each text. The text is decoded as UTF-8
            // because "vakıf" has a letter outside Latin-1.
            mainsearch::run(q, transferSearch(QString::fromUtf8(text)));
            QStringList numbers;
            for (q.first(); !q.eof(); q.next()) numbers << q.fieldByName(QStringLiteral("ISLEMNO")).asString();
            QCOMPARE(numbers, found);
        }
    }

    // ------------------------------------------------------------ statements

    void statementRange_data()
    {
        // "carry" is the balance of the rows before the first date. A missing date leaves that end
        // open, and a given date is itself included in the range.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("carry");
        // Before 1 March there are 100 debit and 30 credit, so 100 - 30 = 70 is carried over. The
        // rows dated on the first and on the last day are both listed.
        QTest::newRow("March") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{"2026-03-01", "2026-03-31"} << "70";
        // Without a first date there is nothing before the list, so the carry-over is 0.
        QTest::newRow("last date only") << QDate() << QDate(2026, 3, 1)
                                        << QStringList{"2026-02-10", "2026-02-28", "2026-03-01"} << "0";
        // 100 - 30 - 100 = -30 lies before 31 March. The row of 1 April is listed, since no last
        // date stops it.
        QTest::newRow("first date only") << QDate(2026, 3, 31) << QDate() << QStringList{"2026-03-31", "2026-04-01"} << "-30";
        QTest::newRow("none") << QDate() << QDate()
                              << QStringList{"2026-02-10", "2026-02-28", "2026-03-01", "2026-03-31", "2026-04-01"} << "0";
        // Not an error: the list is empty, and the carry-over still goes by the first date, -30.
        QTest::newRow("reversed") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << QStringList{} << "-30";
    }
    void statementRange()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, listed);
        QFETCH(QString, carry);
        // A2's row lies within March and must not appear in A1's list. The row of 31 March has no
        // amount on either side and is listed all the same.
        conn().runScript(QStringLiteral(
            "INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, TARIH, BORC, ALACAK) VALUES "
            "('A1', 'A1', '2026-02-10', 100, 0), ('A1', 'A1', '2026-02-28', 0, 30), ('A1', 'A1', '2026-03-01', 0, 100), "
            "('A1', 'A1', '2026-03-31', 0, 0), ('A1', 'A1', '2026-04-01', 9, 0), ('A2', 'A2', '2026-03-05', 1, 0);"));
        kit::SqlQuery moves(&conn());
        // Opens the list in "moves" and returns the carry-over, so it has to run before the loop
        // that reads the rows.
        QCOMPARE(openStatement(conn(), moves, QStringLiteral("A1"), first, last), Money::fromString(carry));
        QStringList dates;
        for (moves.first(); !moves.eof(); moves.next()) dates << moves.fieldByName(QStringLiteral("TARIH")).asDate().toString(Qt::ISODate);
        QCOMPARE(dates, listed);
        conn().exec(QStringLiteral("UPDATE hesapkart SET BAKIYE = 0"));   // rows written by hand above
        cashbank::Postings p(conn());
        // The rows above were not posted through the service. Without this recomputation cleanup()
        // would find A1 and A2 differing from their journals; both are named because each got
        // rows.
        p.recomputeAccounts({QStringLiteral("A1"), QStringLiteral("A2")});
    }

    // The collection receipt follows TAHSILAT_YOL, the payment receipt
    // RAPORYOL with "kasatediye.fr3" straight after it.
    void receiptTemplates_data()
    {
        // Both settings are passed in each case, so a row also shows that the direction picks the
        // right one.
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("tahsilatYol");
        QTest::addColumn<QString>("raporYol");
        QTest::addColumn<QString>("file");
        // The setting names no .fr3 file, so the standard collection receipt is used.
        QTest::newRow("collection, a folder") << Direction::Collection << "Rapor" << "" << "tahsilat.fr3";
        // Only the file name of the setting survives. The Windows path has to be split at its
        // backslashes on whatever platform the test runs.
        QTest::newRow("collection, a file") << Direction::Collection << "C:\\Arvelon5\\Rapor\\makbuz.fr3" << "Rapor" << "makbuz.fr3";
        // A collection template is set here as well, and the payment must not pick it up.
        QTest::newRow("payment") << Direction::Payment << "C:\\x\\makbuz.fr3" << "Rapor" << "kasatediye.fr3";
        // A separator at the end of the folder must not get into the file name.
        QTest::newRow("payment, folder with its separator") << Direction::Payment << "" << "C:\\Arvelon5\\Rapor\\" << "kasatediye.fr3";
    }
    void receiptTemplates()
    {
        QFETCH(Direction, direction);
        QFETCH(QString, tahsilatYol);
        QFETCH(QString, raporYol);
        QFETCH(QString, file);
        // The folder from the settings is not part of the result: the template is looked for
        // directly under reportsBase().
        QCOMPARE(receiptTemplate(direction, tahsilatYol, raporYol), kit::report::reportsBase() + u'/' + file);
    }

    // The carry-over goes into the report as a quoted text with a decimal comma and no thousands
    // separator. The minus sign stands inside the quotes.
    void carryOverText()
    {
        QCOMPARE(carryOverExpression(M("1234.5")), QStringLiteral("'1234,5'"));
        QCOMPARE(carryOverExpression(Money()), QStringLiteral("'0'"));
        QCOMPARE(carryOverExpression(M("-30")), QStringLiteral("'-30'"));
    }
};

// The macro supplies the program's entry point. The .moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp and not in a header.
ARVELON_DB_TEST_MAIN(TestCollectionService)
#include "tst_collectionservice.moc"
