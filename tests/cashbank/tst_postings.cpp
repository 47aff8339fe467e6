// The posting service and the card services against a real period database:
// the totals rule, each writer's row, removal keys, stored totals equal to
// the journals after random sequences and concurrent postings, all-or-nothing
// saves, and the statements of the lists.
#include "cashbank/cards.h"
#include "cashbank/ledgerlists.h"
#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "support/testdb.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <thread>

using kit::Money;
using testsupport::Workstation;
using namespace cashbank;

// QTest::addColumn and QFETCH carry their values in a QVariant, so a struct used as a data column
// needs this declaration. Totals is a column of totalsRule and JournalKey one of removalKeys; a
// new struct column needs its own line here.
Q_DECLARE_METATYPE(cashbank::Totals)
Q_DECLARE_METATYPE(cashbank::JournalKey)

namespace cashbank {
// Failure output: "in / out / balance".
char *toString(const Totals &t)
{
    // QCOMPARE finds this overload by argument-dependent lookup, which is why it stands in
    // namespace cashbank. QTest frees the returned text itself with delete[], so it has to be a
    // qstrdup copy and not a pointer into a temporary QString.
    return qstrdup(qPrintable(QStringLiteral("%1 / %2 / %3").arg(t.in.toString(2), t.out.toString(2), t.balance.toString(2))));
}
} // namespace cashbank

namespace {

Money M(const QString &text) { return Money::fromString(text); }
// The literal is read as Latin-1, which suffices for the digits, signs and decimal points passed
// here.
Money M(const char *text) { return M(QString::fromLatin1(text)); }
// The balance is written out rather than derived, so an expected value states the in-minus-out
// rule by itself: 100.25 in and 300 out must be given with -199.75.
Totals T(const char *in, const char *out, const char *balance) { return {M(in), M(out), M(balance)}; }

// An apostrophe, a backslash and Turkish letters in one name: characters that end or alter an SQL
// literal, or get lost in a wrong character set. Tests that write it and read it back show that
// names reach the database as bound values.
const QString OddName = QStringLiteral("Ali'nin \\ Kasası");

// One cash posting of `amount` into `box`, as a save does it.
void collect(kit::Connection &conn, const QString &box, const Money &amount)
{
    // The row and the card's new totals share one transaction, so another connection sees either
    // both or neither. recomputeTouched() has to come after post(), because it sums a journal that
    // must already hold the new row.
    kit::Transaction tx(conn);
    Postings p(conn);
    // No direction is set, so the row relies on the default of CashRow. The callers expect these
    // amounts on the in side, for example 150 in and 0 out in twoConnectionsPostToOneBox.
    CashRow r;
    r.card = box;
    r.amount = amount;
    r.setOperation(operation::CashCollection);
    r.payment = payment::Cash;
    p.post(r);
    p.recomputeTouched();
    tx.commit();
}

} // namespace

// The slots share one default connection and one database, and init() empties the tables they use
// before each data row. The add... helpers write by plain SQL, past the services, so a test can
// start from wrong totals or unusual rows. Workstation supplies a second connection where a test
// needs another user.
class TestPostings : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // The stored totals start at 999 on purpose. A test that expects any other figure can then
    // pass only if the code under test really rewrote them; zeros would hide a recompute that
    // never ran.
    void addBox(const QString &no, const QString &name = QStringLiteral("Merkez"))
    {
        conn().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI, GIRENTUTAR, BAKIYE) "
                                   "VALUES (:N, :R, :A, 999, 999)"),
                    {no, no, name});
    }
    // Like addBox, it plants 999 in GIRENTUTAR and BAKIYE, so a missing recompute shows. The
    // number serves as reference too, so one string finds the card by either column.
    void addBank(const QString &no)
    {
        conn().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI, GIRENTUTAR, BAKIYE) "
                                   "VALUES (:N, :R, 'Ziraat', 999, 999)"),
                    {no, no});
    }
    // Code and reference are separate arguments because writerRows passes different ones, A1 and
    // HREF1, and then expects HREF1 in the journal row. That proves the writer looked the
    // reference up on the card instead of repeating the code.
    void addAccount(const QString &code, const QString &ref, const QString &name)
    {
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, BORC_TOPLAM, BAKIYE) "
                                   "VALUES (:K, :R, :A, 999, 999)"),
                    {code, ref, name});
    }
    // A journal row as any writer (or an older program) may have left it.
    void addRow(const QString &journal, const QString &card, const QString &fields, const QDate &date = QDate(2026, 3, 2))
    {
        // "ISLEM|ISLEMTURU|ISLEMADI|in:amount" or "...|out:amount"
        const QStringList f = fields.split(QLatin1Char('|'));
        // The split keeps empty parts, so "Nakit|Tediye||out:300" still gives four fields with an
        // empty third one and the amount stays at f[3]. A prefix other than "in:" puts the amount
        // on the out side.
        const bool in = f[3].startsWith(QStringLiteral("in:"));
        // Everything after the colon is kept as text, sign included: "out:-120" books -120 on the
        // out side and does not turn it into 120 in.
        const QString amount = f[3].mid(f[3].indexOf(QLatin1Char(':')) + 1);
        const bool cash = journal == u"cash";
        // Table and column names come from the constants below, while the values are bound. BAKIYE
        // is left out of the column list, so a bank row made here starts with a balance that does
        // not match its amounts; bankRowBalancesRefreshOneAccount builds on that.
        conn().exec(QStringLiteral("INSERT INTO %1 (%2, TARIH, ISLEM, ISLEMTURU, ISLEMADI, %3, %4) "
                                   "VALUES (:C, :T, :I, :IT, :IA, :B, :A)")
                        .arg(cash ? QStringLiteral("kasahareket") : QStringLiteral("bankahareket"),
                             cash ? QStringLiteral("KASAKODU") : QStringLiteral("BANKAKODU"),
                             cash ? QStringLiteral("KASABORC") : QStringLiteral("BANKABORC"),
                             cash ? QStringLiteral("KASAALACAK") : QStringLiteral("BANKAALACAK")),
                    {card, date, f[0], f[1], f[2], in ? amount : QStringLiteral("0"), in ? QStringLiteral("0") : amount});
    }
    QSqlRecord lastRow(const QString &table)
    {
        // The highest SN is taken as the row written last. An empty table gives an empty record,
        // whose fields read as invalid values, so a comparison with a non-empty expectation fails.
        QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 ORDER BY SN DESC LIMIT 1").arg(table));
        return q.next() ? q.record() : QSqlRecord();
    }
    // With the default condition the whole table is counted. Table and condition go into the
    // statement as text, so varying values belong in `args` and are bound to the placeholders
    // named in `where`.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    // Rows of a list statement, as the forms open it.
    kit::SqlQuery *open(const Statement &s)
    {
        // Callers use the returned query without deleting it; it is created with the test object
        // as its second argument and stays usable until the end of the slot.
        auto *q = new kit::SqlQuery(&conn(), this);
        applyStatement(*q, s);
        q->open();
        return q;
    }
    // One checksum per table, as "table=checksum". Comparing two snapshots shows whether a refused
    // or failed save left a trace in one of these tables, without naming the column.
    // personel_odeme is not in the list, so a test on staff payments could not rely on it.
    QStringList snapshot()
    {
        QStringList sums;
        QSqlQuery q = conn().exec(
            QStringLiteral("CHECKSUM TABLE kasa, banka, kasahareket, bankahareket, hesapkart, hesaphareket, parametreler"));
        while (q.next()) sums << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return sums;
    }

private slots:
    void initTestCase()
    {
        // These three values come back in the `who` map of writerRows_data, which expects them in
        // KULLANICI_ADI, HOST and IP of the cash collection row and the others. Change both places
        // together.
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }

    void init()
    {
        // Qt Test calls init() before each data row, so a trigger left by failedSaveLeavesNothing
        // is gone before the next row starts, even when that test stopped early. The names follow
        // its pattern, such as fail_kasa_INSERT. A trigger on a further table or event has to be
        // added to these loops, or it would go on failing later tests.
        for (const char *t : {"kasa", "banka", "hesapkart"})
            for (const char *when : {"INSERT", "UPDATE"})
                conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1_%2").arg(QLatin1String(t), QLatin1String(when)));
        // The journals are given INSERT triggers only, so there is no UPDATE variant to drop.
        for (const char *t : {"kasahareket", "bankahareket"})
            conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1_INSERT").arg(QLatin1String(t)));
        // Counts such as "one card left" or "80 rows" hold only from empty tables. parametreler is
        // not emptied here, so a test should not assume which number a new card receives;
        // cardSaveAndOpeningBalances asks for the proposed one first.
        for (const char *t : {"kasa", "banka", "kasahareket", "bankahareket", "hesapkart", "hesaphareket", "personel_odeme"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // ------------------------------------------------------------ the totals rule

    // One rule serves a card's stored totals, the list's sums and its
    // movement list. Rows are "ISLEM|ISLEMTURU|ISLEMADI|in:amount" or "out:".
    void totalsRule_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Totals>("expected");
        // `listed` is the number of rows the movement list must show for the day. It matches the
        // rows that count towards the totals, so a row left out of the sums has to be missing from
        // the list as well.
        QTest::addColumn<int>("listed");

        QTest::newRow("box without rows") << "cash" << QStringList{} << T("0", "0", "0") << 0;
        QTest::newRow("box opening balance counts")
            << "cash" << QStringList{"DevirTutar|DevirTutar|Devir|in:1500"} << T("1500", "0", "1500") << 1;
        QTest::newRow("negative opening balance counts")
            << "cash" << QStringList{"DevirTutar|DevirTutar|Devir|in:-250"} << T("-250", "0", "-250") << 1;
        // The first two rows carry Devir in all three fields and are left out, although one has
        // 800 in and the other -120 out. Only the collection remains: 50 in, 0 out, balance 50,
        // one row listed.
        QTest::newRow("day carry-overs stay out")
            << "cash" << QStringList{"Devir|Devir|Devir|in:800", "Devir|Devir|Devir|out:-120", "Nakit|Tahsilat||in:50"}
            << T("50", "0", "50") << 1;
        // ISLEMADI alone does not make a row a carry-over. Both rows here are named Devir but have
        // the type Muhtelif İşlem, so 75 in and 25 out count and leave 50.
        QTest::newRow("entry named Devir counts")
            << "cash" << QStringList{"Nakit|Muhtelif İşlem|Devir|in:75", "Banka|Muhtelif İşlem|Devir|out:25"}
            << T("75", "25", "50") << 2;
        QTest::newRow("out above in is negative")
            << "cash" << QStringList{"Nakit|Tahsilat||in:100.25", "Nakit|Tediye||out:300"} << T("100.25", "300", "-199.75") << 2;
        QTest::newRow("bank without rows") << "bank" << QStringList{} << T("0", "0", "0") << 0;
        // The same Devir triple that a cash box leaves out counts for a bank. The exclusion
        // therefore belongs to the cash journal and must not be moved into code shared by both.
        QTest::newRow("bank counts its opening balance")
            << "bank" << QStringList{"Devir|Devir|Devir|in:1500"} << T("1500", "0", "1500") << 1;
        QTest::newRow("bank counts every row")
            << "bank" << QStringList{"Devir|Devir|Devir|in:1500", "Giden Havale|Tediye|Tediye|out:200.5"}
            << T("1500", "200.5", "1299.5") << 2;
    }
    void totalsRule()
    {
        QFETCH(QString, journal);
        QFETCH(QStringList, rows);
        QFETCH(Totals, expected);
        QFETCH(int, listed);
        const bool cash = journal == u"cash";
        const QString card = cash ? QStringLiteral("K1") : QStringLiteral("B1");
        cash ? addBox(card) : addBank(card);
        for (const QString &r : rows) addRow(journal, card, r);

        Postings p(conn());
        // Called directly, without a posting before it, so the result depends on nothing but the
        // journal rows and the card. In the cases without rows the planted 999 must become 0.
        cash ? p.recomputeCashBox(card) : p.recomputeBank(card);
        QCOMPARE(cash ? storedCashBoxTotals(conn(), card) : storedBankTotals(conn(), card), expected);

        // The list is compared separately from the stored totals, because both are expected to
        // apply the same rule. Just one card exists after init(), hence the single record.
        kit::SqlQuery *list = open(cash ? cashListStatement() : bankListStatement());
        QCOMPARE(list->recordCount(), 1);
        QCOMPARE((Totals{list->fieldByName(QStringLiteral("GIRENTUTAR")).asMoney(),
                         list->fieldByName(QStringLiteral("CIKANTUTAR")).asMoney(),
                         list->fieldByName(QStringLiteral("BAKIYE")).asMoney()}),
                 expected);
        // The same day as the default date of addRow. If one changes, the other must follow, or
        // the movement list comes back empty.
        const QDate day(2026, 3, 2);
        kit::SqlQuery *moves = open(cash ? cashMovementsStatement(card, day, day) : bankMovementsStatement(card, day, day));
        QCOMPARE(moves->recordCount(), listed);
    }

    // ------------------------------------------------------------ writers

    // Each writer's row against the vocabulary; amounts compared exactly.
    void writerRows_data()
    {
        QTest::addColumn<QString>("writer");
        // The first word selects the direction of a cash or bank row, or the side of an account
        // row. A third word is present only after "both", which sets debit and credit in one row.
        QTest::addColumn<QString>("amounts");   // "in 250.75", "out 250.75", "debit …", "credit …", "both 100 40"
        QTest::addColumn<QVariantMap>("expected");
        using V = QVariantMap;
        const V who{{"KULLANICI_ADI", "ayşe"}, {"HOST", "KASA-PC"}, {"IP", "10.0.0.7"}};
        // Merges the user, host and IP into a case's own columns, so each row is checked for who
        // wrote it. The parameter is a copy, so `who` itself stays unchanged.
        const auto with = [&who](V v) { v.insert(who); return v; };

        QTest::newRow("cash collection") << "cash collection" << "in 250.75"
            << with({{"KASAKODU", "K1"}, {"KASABORC", "250.75"}, {"KASAALACAK", "0"}, {"ISLEM", "Nakit"},
                     {"ISLEMTURU", "Tahsilat"}, {"ISLEMADI", ""}, {"KASAREFNO", "TAH001"}, {"ISLEMNO", "TAH001"},
                     {"HESAP_KODU", "A1"}, {"NAKIT", "250.75"}});
        // From here on a case lists just the columns that matter to it. A column that is not in
        // the map is not compared, so a new rule needs its column added here.
        QTest::newRow("cash payment") << "cash payment" << "out 250.75"
            << with({{"KASABORC", "0"}, {"KASAALACAK", "250.75"}, {"ISLEMTURU", "Tediye"}, {"ISLEMADI", ""}});
        // A negative opening stays on the in side as -250; it is not turned into 250 on the out
        // side. This agrees with the negative opening case of totalsRule.
        QTest::newRow("cash opening") << "cash opening" << "in -250"
            << with({{"KASABORC", "-250"}, {"KASAALACAK", "0"}, {"ISLEM", "DevirTutar"}, {"ISLEMTURU", "DevirTutar"},
                     {"ISLEMADI", "Devir"}});
        // BAKIYE of a bank row is that row's own in minus out, not a running balance: 250.75 in
        // gives 250.75 here, and 99.5 out gives -99.5 in the next case.
        QTest::newRow("bank collection") << "bank collection" << "in 250.75"
            << with({{"BANKAKODU", "B1"}, {"BANKABORC", "250.75"}, {"BANKAALACAK", "0"}, {"BAKIYE", "250.75"},
                     {"ISLEM", "Kredi Kartı"}, {"ISLEMTURU", "Tahsilat"}, {"ISLEMADI", "Tahsilat"}, {"BANKAREFNO", "TAH001"}});
        QTest::newRow("bank payment") << "bank payment" << "out 99.5"
            << with({{"BANKABORC", "0"}, {"BANKAALACAK", "99.5"}, {"BAKIYE", "-99.5"}, {"ISLEMTURU", "Tediye"},
                     {"ISLEMADI", "Tediye"}});
        // Text columns are compared exactly, so the three blanks in "Kasa   > Banka" are part of
        // the stored value. Tidying them would make this case fail.
        QTest::newRow("transfer into a bank") << "bank transfer 1" << "in 10"
            << with({{"ISLEM", "Virman"}, {"ISLEMTURU", "Kasa   > Banka"}, {"ISLEMADI", "Virman"}, {"BAKIYE", "10"}});
        // An amount of zero is still posted: the test reads a row back and expects its three text
        // fields filled and BANKABORC at 0.
        QTest::newRow("banked cheque collected") << "bank banked cheque" << "in 0"
            << with({{"ISLEM", "Çek-Ciro"}, {"ISLEMTURU", "Çek-Ciro"}, {"ISLEMADI", "Çek Tahsilat"}, {"BANKABORC", "0"}});
        // An account's balance is debit minus credit, so a credit of 500 gives -500 and state A.
        // No due date is set on the row, and the column is then expected to hold 1899-12-30.
        // KASA_ONAY is X because the test sets cashPosted, while BANKA_ONAY stays empty.
        QTest::newRow("account collection of 500") << "account collection" << "credit 500"
            << with({{"BORC", "0"}, {"ALACAK", "500"}, {"BAKIYE", "-500"}, {"DEVIRBAKIYE", "-500"}, {"DURUM", "A"},
                     {"ISLEMTURU", "Tahsilat"}, {"HESAP_KODU", "A1"}, {"HESAPREFNO", "HREF1"}, {"HESAP_ADI", OddName},
                     {"VADETARIHI", "1899-12-30"}, {"KASA_ONAY", "X"}, {"BANKA_ONAY", ""}, {"YER", ""}});
        QTest::newRow("account payment of 500") << "account payment" << "debit 500"
            << with({{"BORC", "500"}, {"ALACAK", "0"}, {"BAKIYE", "500"}, {"DEVIRBAKIYE", "500"}, {"DURUM", "B"},
                     {"ISLEMTURU", "Tediye"}});
        // The writer name ends in neither "collection" nor "payment", so carryBalance is false.
        // DEVIRBAKIYE must then be 0 although BAKIYE is 70.
        QTest::newRow("debit note keeps no carry balance") << "account note" << "debit 70"
            << with({{"BORC", "70"}, {"BAKIYE", "70"}, {"DEVIRBAKIYE", "0"}, {"DURUM", "B"}, {"ISLEMTURU", "Borç Dekont"}});
        QTest::newRow("imported opening, debit above credit") << "account import" << "both 100 40"
            << with({{"BORC", "100"}, {"ALACAK", "40"}, {"BAKIYE", "60"}, {"DURUM", "B"}});
        // Equal sides mark the edge of the state rule: 30 minus 30 is 0 and gives A, while 60 in
        // the case above gives B. State B thus needs a balance above zero.
        QTest::newRow("imported opening, equal sides") << "account import" << "both 30 30"
            << with({{"BORC", "30"}, {"ALACAK", "30"}, {"BAKIYE", "0"}, {"DURUM", "A"}});
    }
    void writerRows()
    {
        QFETCH(QString, writer);
        QFETCH(QString, amounts);
        QFETCH(QVariantMap, expected);
        addBox(QStringLiteral("K1"));
        addBank(QStringLiteral("B1"));
        addAccount(QStringLiteral("A1"), QStringLiteral("HREF1"), OddName);
        const QStringList a = amounts.split(QLatin1Char(' '));
        const Money amount = M(a[1]);
        // Words other than "out" give In, also for the account cases; those choose `side` below
        // and do not read `dir`.
        const Direction dir = a[0] == u"out" ? Direction::Out : Direction::In;

        Postings p(conn());
        QString table;
        if (writer.startsWith(QStringLiteral("account"))) {
            table = QStringLiteral("hesaphareket");
            AccountRow r;
            r.accountCode = QStringLiteral("A1");
            r.number = QStringLiteral("TAH001");
            r.side = a[0] == u"credit" ? Side::Credit : Side::Debit;
            r.amount = amount;
            // `side` and `amount` are already set when both sides are given. The expected 100 and
            // 40 show that bothSides decides the two columns in that case.
            if (a[0] == u"both") r.bothSides = AccountRow::BothSides{amount, M(a[2])};
            r.carryBalance = writer.endsWith(QStringLiteral("collection")) || writer.endsWith(QStringLiteral("payment"));
            // The last branch catches the remaining account writer, "account import". An account
            // case with a new ending would land there too unless it gets a branch of its own.
            r.family = writer.endsWith(QStringLiteral("collection")) ? ledger::family::Collection
                       : writer.endsWith(QStringLiteral("payment")) ? ledger::family::Payment
                       : writer.endsWith(QStringLiteral("note")) ? ledger::family::DebitNote
                                                                 : ledger::family::DebitCarryOver;
            r.box = QStringLiteral("K1");
            r.cashRef = r.number;
            r.cashPosted = true;
            p.post(r);
        } else {
            const bool cash = writer.startsWith(QStringLiteral("cash"));
            table = cash ? QStringLiteral("kasahareket") : QStringLiteral("bankahareket");
            CashRow c;
            BankRow b;
            // The shared fields are filled once through the base class, and the concrete object is
            // posted at the end. The cast gives both arms of the conditional the same type;
            // without it CashRow and BankRow have no common type and the line would not compile.
            MoneyMovement &r = cash ? static_cast<MoneyMovement &>(c) : b;
            r.card = cash ? QStringLiteral("K1") : QStringLiteral("B1");
            r.direction = dir;
            r.amount = amount;
            r.ref = r.number = QStringLiteral("TAH001");
            r.accountCode = QStringLiteral("A1");
            // Keyed by the writer name of the data row. value() returns a default operation and an
            // empty payment for an unknown name instead of failing, so a new cash or bank case
            // needs an entry here.
            const QMap<QString, std::pair<Operation, QString>> ops{
                {QStringLiteral("cash collection"), {operation::CashCollection, payment::Cash}},
                {QStringLiteral("cash payment"), {operation::CashPayment, payment::Cash}},
                {QStringLiteral("cash opening"), {operation::CashOpening, {}}},
                {QStringLiteral("bank collection"), {operation::BankCollection, payment::CreditCard}},
                {QStringLiteral("bank payment"), {operation::BankPayment, payment::OutgoingTransfer}},
                {QStringLiteral("bank transfer 1"), {operation::transfer(1), {}}},
                {QStringLiteral("bank banked cheque"), {operation::BankedChequeCollected, {}}}};
            r.payment = ops.value(writer).second;   // the kind a user would have chosen
            r.setOperation(ops.value(writer).first);
            if (cash) r.cashPart = amount;
            cash ? p.post(c) : p.post(b);
        }
        // The comparison uses the row read back from the database, not the object that was posted,
        // so column mapping and rounding on the way in are covered as well.
        const QSqlRecord row = lastRow(table);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant actual = row.value(it.key());
            // The expected text chooses the kind of comparison. "250.75" parses as a number and is
            // compared as Money, so trailing zeros in the stored decimal do not matter; "TAH001"
            // does not parse and is compared as text. Empty text is kept out of the numeric
            // branch, and the date is handled before both.
            bool numeric = false;
            const Money want = Money::fromString(it.value().toString(), &numeric);
            if (it.key() == u"VADETARIHI")
                QCOMPARE(actual.toDate(), QDate::fromString(it.value().toString(), Qt::ISODate));
            else if (numeric && !it.value().toString().isEmpty())
                QCOMPARE(kit::moneyFromVariant(actual), want);
            else
                QCOMPARE(actual.toString(), it.value().toString());
        }
    }

    // A document open on one workstation while another deletes the account,
    // cash box or bank it posts to: its save is refused naming the card, and
    // the rows it wrote before in the same save go with it.
    void postingToAGoneCardIsRefused_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("message");
        QTest::newRow("account") << QStringLiteral("account")
                                 << QStringLiteral("Cari hesap kartı bulunamadı: C9\rBaşka bir kullanıcı silmiş olabilir.");
        QTest::newRow("cash box") << QStringLiteral("cash box")
                                  << QStringLiteral("Kasa kartı bulunamadı: K9\rBaşka bir kullanıcı silmiş olabilir.");
        QTest::newRow("bank") << QStringLiteral("bank")
                              << QStringLiteral("Banka kartı bulunamadı: B9\rBaşka bir kullanıcı silmiş olabilir.");
    }
    void postingToAGoneCardIsRefused()
    {
        QFETCH(QString, card);
        QFETCH(QString, message);
        // C1 is not deleted. It takes the first posting of the save, which must succeed and then
        // disappear when the second posting is refused.
        addAccount(QStringLiteral("C1"), QStringLiteral("C1"), QStringLiteral("Ali"));
        addAccount(QStringLiteral("C9"), QStringLiteral("C9"), QStringLiteral("Veli"));
        addBox(QStringLiteral("K9"));
        addBank(QStringLiteral("B9"));
        {
            // The inner block ends the second workstation's work before the save starts. The
            // posting therefore meets a card that is already gone, not one that is being deleted
            // at that moment.
            Workstation b(QStringLiteral("ikinci"));
            if (card == u"account") b.conn.exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = 'C9'"));
            else if (card == u"cash box") deleteCashBox(b.conn, QStringLiteral("K9"), 0);
            else deleteBank(b.conn, QStringLiteral("B9"), 0);
        }
        // Taken after the deletion, so the final comparison measures the refused save alone.
        const QStringList before = snapshot();
        try {
            // The posting object and its rows are created inside the lambda, so one run of it
            // carries nothing over to another.
            kit::runInTransaction(conn(), [&] {
                Postings p(conn());
                AccountRow debit;
                debit.accountCode = QStringLiteral("C1");
                debit.amount = M("5");
                p.post(debit);
                if (card == u"account") {
                    AccountRow r = debit;
                    r.accountCode = QStringLiteral("C9");
                    p.post(r);
                } else if (card == u"cash box") {
                    CashRow r;
                    r.card = QStringLiteral("K9");
                    r.amount = M("5");
                    p.post(r);
                } else {
                    BankRow r;
                    r.card = QStringLiteral("B9");
                    r.amount = M("5");
                    p.post(r);
                }
                p.recomputeTouched();
            });
            QFAIL("a row was posted to a card that is gone");
        } catch (const PostingRefused &e) {
            // The whole message is compared, including the card number and the carriage return
            // between its two lines. A change of wording has to be made in the data rows as well.
            QCOMPARE(e.message(), message);
        }
        // The debit of 5 to C1 had been written before the refusal. Equal checksums show that it
        // was rolled back along with the rest.
        QCOMPARE(snapshot(), before);
    }

    // A card is deleted only as its window read it: a copy older than another
    // workstation's save, or of a card removed meanwhile, is refused.
    void cardDeleteFromAnOlderWindow_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("removed");
        QTest::newRow("cash box saved elsewhere") << true << false;
        QTest::newRow("cash box removed elsewhere") << true << true;
        QTest::newRow("bank saved elsewhere") << false << false;
        QTest::newRow("bank removed elsewhere") << false << true;
    }
    void cardDeleteFromAnOlderWindow()
    {
        QFETCH(bool, cash);
        QFETCH(bool, removed);
        const QString no = cash ? saveCashBox(conn(), {{}, QStringLiteral("Merkez")}) : saveBank(conn(), {{}, {}, {}, QStringLiteral("Ziraat")});
        // This version plays the window that was opened first. It is kept while the other
        // workstation changes or deletes the card.
        const qint64 loaded = cash ? readCashBox(conn(), no)->version : readBank(conn(), no)->version;
        // Both services take the same arguments, so one lambda lets the cash and bank cases share
        // the steps below. It takes the connection as a parameter because both workstations delete
        // through it.
        const auto del = [cash](kit::Connection &c, const QString &ref, qint64 v) {
            cash ? deleteCashBox(c, ref, v) : deleteBank(c, ref, v);
        };
        {
            Workstation b(QStringLiteral("ikinci"));
            if (removed) del(b.conn, no, loaded);
            else if (cash) saveCashBox(b.conn, {no, QStringLiteral("Şube"), loaded});
            else saveBank(b.conn, {no, {}, {}, QStringLiteral("Şube"), loaded});
        }
        // The other workstation's change is already included. The refused deletion must leave that
        // newer state as it is, not bring back the older one.
        const QStringList before = snapshot();
        try {
            del(conn(), no, loaded);
            QFAIL("the card was deleted from an older window");
        } catch (const kit::RecordConflict &e) {
            // The two causes have to stay distinguishable: a missing card is Removed, a card with
            // another version is Changed.
            QCOMPARE(e.kind(), removed ? kit::RecordConflict::Removed : kit::RecordConflict::Changed);
            if (removed) QCOMPARE(e.message(), cash ? cashBoxGoneText() : bankGoneText());
        }
        QCOMPARE(snapshot(), before);
        if (removed) return;
        // The window that read the saved card deletes it.
        del(conn(), no, cash ? readCashBox(conn(), no)->version : readBank(conn(), no)->version);
        QCOMPARE(count(cash ? QStringLiteral("kasa") : QStringLiteral("banka")), 0);
    }

    // ------------------------------------------------------------ removal keys

    // Rows under one reference: two documents share it; a key must narrow.
    void removalKeys_data()
    {
        // The keys are filled by position: reference first, number second, account third, kind
        // fifth and the list of boxes last. Inserting a field into JournalKey would shift these
        // values, so the initialisers here and in removeDoc must be checked with it.
        QTest::addColumn<JournalKey>("key");
        QTest::addColumn<QStringList>("left");   // ISLEMTURU/KASAKODU of the rows that stay
        // Three rows share R1 as reference and number. The account A1 narrows the key to the first
        // row, the box K2 to the third, and the kind Muhtelif İşlem to the second, so each case
        // leaves a different pair.
        QTest::newRow("by reference and account")
            << JournalKey{QStringLiteral("R1"), {}, QStringLiteral("A1"), {}, {}, {}, {}}
            << QStringList{"Muhtelif İşlem/K1", "Tahsilat/K2"};
        QTest::newRow("by reference and box")
            << JournalKey{QStringLiteral("R1"), {}, {}, {}, {}, {}, {QStringLiteral("K2")}}
            << QStringList{"Tahsilat/K1", "Muhtelif İşlem/K1"};
        QTest::newRow("by number and kind")
            << JournalKey{{}, QStringLiteral("R1"), {}, {}, QStringLiteral("Muhtelif İşlem"), {}, {}}
            << QStringList{"Tahsilat/K1", "Tahsilat/K2"};
    }
    void removalKeys()
    {
        QFETCH(JournalKey, key);
        QFETCH(QStringList, left);
        addBox(QStringLiteral("K1"));
        addBox(QStringLiteral("K2"));
        // With 10 and 20 in K1 and 40 in K2, each removal changes a sum visibly: taking the A1 row
        // out brings K1 from 30 down to 20.
        conn().runScript(QStringLiteral(
            "INSERT INTO kasahareket (KASAKODU, KASAREFNO, ISLEMNO, HESAP_KODU, ISLEMTURU, KASABORC) VALUES "
            "('K1', 'R1', 'R1', 'A1', 'Tahsilat', 10), ('K1', 'R1', 'R1', '', 'Muhtelif İşlem', 20), "
            "('K2', 'R1', 'R1', 'A2', 'Tahsilat', 40)"));
        Postings p(conn());
        // Brings both boxes from the planted 999 to 30 and 40 first. A key that removes rows from
        // one box leaves the other untouched, and that one could otherwise still hold 999 at the
        // final comparison.
        p.recomputeCashBoxes({QStringLiteral("K1"), QStringLiteral("K2")});
        p.removeCash(key);
        QStringList rows;
        QSqlQuery q = conn().exec(QStringLiteral("SELECT ISLEMTURU, KASAKODU FROM kasahareket ORDER BY SN"));
        while (q.next()) rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        QCOMPARE(rows, left);
        // Removal alone does not settle the totals; the recompute has to follow it, as it does
        // after a posting. Both boxes are then compared with their journals, including the one
        // that lost nothing.
        p.recomputeTouched();
        for (const QString &box : {QStringLiteral("K1"), QStringLiteral("K2")})
            QCOMPARE(storedCashBoxTotals(conn(), box), cashJournalTotals(conn(), box));
    }

    void unnarrowedRemovalIsRefused()
    {
        Postings p(conn());
        // A reference, an account or a number alone could match rows of several documents, so each
        // of the three services must throw before deleting. The tables are empty here, so the
        // refusal depends on the key and not on the rows found.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.removeCash(JournalKey{QStringLiteral("R1"), {}, {}, {}, {}, {}, {}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.removeBank(JournalKey{{}, {}, QStringLiteral("A1"), {}, {}, {}, {}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.removeAccount(AccountKey{QStringLiteral("T1"), {}, {}, {}, {}}));
    }

    // ------------------------------------------------------------ stored = journal

    // Collections and payments through boxes and banks, edited onto other
    // cards and cancelled, day carry-overs, entries named "Devir" and
    // transfers; a model kept beside them says what every total must be.
    void randomSequences_data()
    {
        // QRandomGenerator yields the same sequence for the same seed, so a failing seed can be
        // replayed exactly. Adding or reordering a draw changes what each seed covers.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2024") << 2024u;
        QTest::newRow("seed 77") << 77u;
    }
    void randomSequences()
    {
        QFETCH(quint32, seed);
        const QStringList accounts{"A1", "A2", "A3"}, boxes{"K1", "K2", "K3"}, banks{"B1", "B2"};
        for (const QString &a : accounts) addAccount(a, a, a + QStringLiteral(" adı"));
        for (const QString &b : boxes) addBox(b);
        for (const QString &b : banks) addBank(b);
        // One map holds accounts, boxes and banks together; the prefixes A, K and B keep their
        // keys apart. A card that no step touched has no entry, and value() then gives a default
        // Totals, which the recorded totals must equal.
        QMap<QString, Totals> model;
        // A removal passes the negative amount to the side it was booked on, so an undone
        // collection lowers `in` and does not raise `out`. The balance is worked out afresh from
        // both sides each time.
        const auto add = [&model](const QString &card, bool in, const Money &m) {
            Totals &t = model[card];
            (in ? t.in : t.out) += m;
            t.balance = t.in - t.out;
        };
        struct Doc {
            QString number, account, card;
            bool bank, collection;
            Money amount;
        };
        QList<Doc> docs;
        QRandomGenerator rng(seed);
        const auto pick = [&rng](const QStringList &l) { return l.at(int(rng.bounded(quint32(l.size())))); };
        // The upper bound is exclusive, so the raw value runs from 10,000 to 99,999,990,000 and is
        // never zero. The conversion to qint64 comes before the multiplication because the product
        // can exceed 32 bits.
        const auto amount = [&rng] { return Money::fromRaw(qint64(rng.bounded(1, 10'000'000)) * 10'000); };
        // Writes the two rows of one document, which move opposite ways. A collection of 100
        // credits the account, so the model's `out` rises by 100 there, and brings 100 into the
        // box or bank. For an account, `in` of Totals therefore stands for debit and `out` for
        // credit.
        const auto postDoc = [&](Postings &p, const Doc &d) {
            AccountRow a;
            a.accountCode = d.account;
            a.number = d.number;
            a.side = d.collection ? Side::Credit : Side::Debit;
            a.amount = d.amount;
            a.family = d.collection ? ledger::family::Collection : ledger::family::Payment;
            (d.bank ? a.bank : a.box) = d.card;
            a.cashRef = a.bankRef = d.number;
            p.post(a);
            MoneyMovement m;
            m.card = d.card;
            m.direction = d.collection ? Direction::In : Direction::Out;
            m.amount = d.amount;
            m.ref = m.number = d.number;
            m.accountCode = d.account;
            m.setOperation(d.collection ? (d.bank ? operation::BankCollection : operation::CashCollection)
                                        : (d.bank ? operation::BankPayment : operation::CashPayment));
            m.payment = d.bank ? payment::CreditCard : payment::Cash;
            if (d.bank) p.post(BankRow{m});
            else p.post(CashRow{m});
            add(d.account, !d.collection, d.amount);
            add(d.card, d.collection, d.amount);
        };
        // Undoes what postDoc wrote, in both journals and in the model. The account is given
        // beside the number because a key with the number alone is refused. Each document has its
        // own number, T plus the step, so the key meets the rows of this document only.
        const auto removeDoc = [&](Postings &p, const Doc &d) {
            p.removeAccount(AccountKey{d.number, d.account, {}, {}, {}});
            const JournalKey key{d.number, {}, d.account, {}, {}, {}, {}};
            d.bank ? p.removeBank(key) : p.removeCash(key);
            add(d.account, !d.collection, -d.amount);
            add(d.card, d.collection, -d.amount);
        };
        const auto newDoc = [&](const QString &number) {
            const bool bank = rng.bounded(3) == 0;
            // Braces fix the order of evaluation from left to right, so the random draws happen in
            // the same order with any compiler. With parentheses the order would be open and a
            // seed could give different documents.
            return Doc{number, pick(accounts), bank ? pick(banks) : pick(boxes), bank, rng.bounded(2) == 0, amount()};
        };

        for (int step = 0; step < 150; ++step) {
            kit::Transaction tx(conn());
            Postings p(conn());
            // Out of ten values, four make a new document, two edit one, and one each stands for
            // cancel, day carry-over, miscellaneous entry and transfer. While there are no
            // documents the first branch is taken whatever was drawn, so edit and cancel always
            // have one to pick from.
            const quint32 what = rng.bounded(10);
            if (what < 4 || docs.isEmpty()) {
                const Doc d = newDoc(QStringLiteral("T%1").arg(step));
                // The cards are locked before the first write, in the order accounts, boxes,
                // banks. The document uses either a box or a bank, and the other list stays empty.
                p.lock({{d.account}, d.bank ? QStringList{} : QStringList{d.card}, d.bank ? QStringList{d.card} : QStringList{}});
                postDoc(p, d);
                docs << d;
            } else if (what < 6) {   // an edit: removed and written again, perhaps on another card
                const int i = int(rng.bounded(quint32(docs.size())));
                // Number and account are kept; card, amount and kind are drawn again. The edit may
                // thus move a document from a box to a bank, or turn a collection into a payment.
                Doc d = newDoc(docs[i].number);
                d.account = docs[i].account;
                Cards cards{{d.account}, {}, {}};
                // The old and the new card are both locked, since both totals change when the
                // document moves. If the draw gives the same card again, it appears twice in the
                // list, which lock() has to accept.
                for (const Doc *x : {&docs[i], &d}) (x->bank ? cards.banks : cards.boxes) << x->card;
                p.lock(cards);
                removeDoc(p, docs[i]);
                postDoc(p, d);
                docs[i] = d;
            } else if (what < 7) {   // a cancel
                const int i = int(rng.bounded(quint32(docs.size())));
                // takeAt() drops the document from the list as it hands it over, so a later step
                // cannot edit or cancel it again.
                removeDoc(p, docs.takeAt(i));
            } else if (what < 8) {   // a day carry-over: in the journal, not in the totals
                CashRow r;
                // There is no add() in this branch. The row is in the journal, but the model
                // leaves it out, so the comparison at the end fails if either total counts it.
                // Half of the amounts are negative, to cover both signs.
                r.card = pick(boxes);
                r.setOperation(operation::DayCarryOver);
                r.direction = rng.bounded(2) ? Direction::In : Direction::Out;
                r.amount = rng.bounded(2) ? amount() : -amount();
                p.post(r);
            } else if (what < 9) {   // a miscellaneous entry that happens to be named "Devir"
                CashRow r;
                r.card = pick(boxes);
                // Same name as a carry-over but a different type, so this one goes into the model.
                // Together with the branch above it checks that the type, not the name, decides.
                r.setOperation({payment::Cash, family::Miscellaneous, document::CarryOver});
                r.direction = rng.bounded(2) ? Direction::In : Direction::Out;
                r.amount = amount();
                r.number = QStringLiteral("H%1").arg(step);
                p.post(r);
                add(r.card, r.direction == Direction::In, r.amount);
            } else {   // a transfer from a box to a bank
                const QString box = pick(boxes), bank = pick(banks);
                const Money m = amount();
                // Both cards are locked in one call before either row is written. The same amount
                // leaves the box and enters the bank, and both rows carry transfer(1).
                p.lock({{}, {box}, {bank}});
                CashRow out;
                out.card = box;
                out.direction = Direction::Out;
                out.amount = m;
                out.setOperation(operation::transfer(1));
                p.post(out);
                BankRow in;
                in.card = bank;
                in.amount = m;
                in.setOperation(operation::transfer(1));
                p.post(in);
                add(box, false, m);
                add(bank, true, m);
            }
            // Common to all branches: the totals are renewed inside the step's transaction, after
            // its last write and before the commit.
            p.recomputeTouched();
            tx.commit();
        }
        for (const QString &a : accounts) {
            // Two comparisons per card tell the causes apart: if just the stored totals differ, a
            // recompute was missed; if the journal sum differs too, rows are wrong or the rule is.
            QCOMPARE(storedAccountTotals(conn(), a), model.value(a));
            QCOMPARE(accountJournalTotals(conn(), a), model.value(a));
        }
        for (const QString &b : boxes) {
            QCOMPARE(storedCashBoxTotals(conn(), b), model.value(b));
            QCOMPARE(cashJournalTotals(conn(), b), model.value(b));
        }
        for (const QString &b : banks) {
            QCOMPARE(storedBankTotals(conn(), b), model.value(b));
            QCOMPARE(bankJournalTotals(conn(), b), model.value(b));
        }
    }

    // Two workstations post to one box at the same time.
    void twoConnectionsPostToOneBox()
    {
        addBox(QStringLiteral("K1"));
        constexpr int Each = 40;
        // A Qt database connection may be used only in the thread that created it, so each thread
        // opens its own Workstation inside the function and not in the test body.
        auto work = [](const QString &name, const char *amount) {
            Workstation w(name);
            for (int i = 0; i < Each; ++i) collect(w.conn, QStringLiteral("K1"), M(amount));
        };
        std::jthread a(work, QStringLiteral("ws-a"), "1.25"), b(work, QStringLiteral("ws-b"), "2.5");
        // A jthread would join by itself only at the end of the function, after the counts below.
        // Joining here makes sure that all 80 postings are finished first.
        a.join();
        b.join();
        QCOMPARE(count(QStringLiteral("kasahareket")), 2 * Each);
        // 40 times 1.25 is 50 and 40 times 2.5 is 100, together 150. If one posting summed the
        // journal without the other's latest row, the stored total could end up lower although the
        // 80 rows are there.
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")), T("150", "0", "150"));
    }

    // A save whose transaction began before another workstation's commit
    // still counts that row: the totals are summed with a current read.
    void totalsCountRowsCommittedAfterTheTransactionBegan()
    {
        addBox(QStringLiteral("K1"));
        {
            kit::Transaction tx(conn());
            // Under repeatable read the snapshot begins with the first read, not with the start of
            // the transaction. Without this query the other workstation's row would fall inside
            // the snapshot and the test would prove nothing.
            QCOMPARE(count(QStringLiteral("kasahareket")), 0);   // the snapshot is taken here
            // The temporary thread is joined at once, so the 5 is committed before the next
            // posting starts. The order is fixed and does not depend on timing.
            std::jthread([] {
                Workstation w(QStringLiteral("ws-c"));
                collect(w.conn, QStringLiteral("K1"), M("5"));
            }).join();
            // collect() opens its own transaction within `tx` on the same connection, and the test
            // counts on the older snapshot staying in place. Summed from that snapshot the total
            // would be 1; with a current read it is 6.
            collect(conn(), QStringLiteral("K1"), M("1"));
            tx.commit();
        }
        QCOMPARE(storedCashBoxTotals(conn(), QStringLiteral("K1")), T("6", "0", "6"));
    }

    // ------------------------------------------------------------ cards

    void cardSaveAndOpeningBalances()
    {
        // Asked before the save, because the save takes the number. The new card must receive
        // exactly the proposed one.
        const QString next = data::proposeNumber(conn(), data::Series::Kasa);
        // An empty reference means a new card, and the call returns the number given to it. The
        // later call with `box` filled in edits that card and returns the same reference.
        const QString box = saveCashBox(conn(), {{}, OddName});
        QCOMPARE(box, next);
        auto rec = readCashBox(conn(), box);
        QVERIFY(rec);
        QCOMPARE(rec->ref, box);
        QCOMPARE(rec->name, OddName);
        QCOMPARE(saveCashBox(conn(), {box, QStringLiteral("Şube \"2\"")}), box);
        QCOMPARE(readCashBox(conn(), box)->name, QStringLiteral("Şube \"2\""));

        // A zero opening is refused, while a negative one passes in the next line.
        QVERIFY_THROWS_EXCEPTION(CardRefused, postCashOpening(conn(), {box, Money(), {}}));
        const QString first = postCashOpening(conn(), {box, M("-250"), QStringLiteral("açılış")});
        const QString second = postCashOpening(conn(), {box, M("1000"), {}});
        QVERIFY(first != second);
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :R AND ISLEMNO = :N AND NAKIT = -250"),
                       {first, first}),
                 1);
        // Both openings count on the in side: -250 plus 1000 is 750, and the out side stays 0.
        QCOMPARE(storedCashBoxTotals(conn(), box), T("750", "0", "750"));

        const QString bank = saveBank(conn(), {{}, QStringLiteral("0456"), QStringLiteral("9876"), OddName});
        QCOMPARE(readBank(conn(), bank)->name, OddName);
        postBankOpening(conn(), {bank, M("1500"), {}});
        // A bank opening leaves NAKIT at 0, whereas the cash opening above stores its amount
        // there.
        QCOMPARE(lastRow(QStringLiteral("bankahareket")).value(QStringLiteral("NAKIT")).toString().toDouble(), 0.0);
        QCOMPARE(storedBankTotals(conn(), bank), T("1500", "0", "1500"));
        // A card another workstation deleted is not brought back by an edit.
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict,
                                 saveBank(conn(), {QStringLiteral("YOK"), {}, {}, QStringLiteral("x")}));
        QCOMPARE(count(QStringLiteral("banka"), QStringLiteral("BANKAREFNO = 'YOK'")), 0);
    }

    // Two workstations edit one cash box card: B's save of the copy it read
    // before A's rename is refused and A's name stands. An opening balance
    // since (it moves the box's totals) does not make A's copy old; A's own
    // next save passes with the version its save returned.
    void staleCardSaveIsRefused()
    {
        const QString box = saveCashBox(conn(), {{}, QStringLiteral("Merkez")});
        Workstation b(QStringLiteral("ikinci"));
        const auto onA = readCashBox(conn(), box);
        const auto onB = readCashBox(b.conn, box);
        QVERIFY(onA && onB);
        QCOMPARE(onB->version, onA->version);

        // Starts at a value that does not come from the card, so the comparison after the save
        // shows that the version was really returned.
        qint64 savedA = -1;
        saveCashBox(conn(), {onA->ref, QStringLiteral("Merkez Kasa"), onA->version}, &savedA);
        QVERIFY(savedA != onA->version);
        try {
            saveCashBox(b.conn, {onB->ref, QStringLiteral("Şube"), onB->version});
            QFAIL("the older copy was saved over the newer card");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), kit::RecordConflict::Changed);
        }
        QCOMPARE(readCashBox(conn(), box)->name, QStringLiteral("Merkez Kasa"));

        postCashOpening(conn(), {box, M("500"), {}});
        // The opening rewrites the totals on the card row but must not raise its version.
        // Otherwise an ordinary posting would make each open card window out of date.
        QCOMPARE(readCashBox(conn(), box)->version, savedA);
        qint64 again = -1;
        saveCashBox(conn(), {onA->ref, QStringLiteral("Merkez Kasası"), savedA}, &again);
        // One save raises the version by exactly one, and the window can go on with the returned
        // value without reading the card again.
        QCOMPARE(again, savedA + 1);
        const auto stored = readCashBox(conn(), box);
        QCOMPARE(stored->name, QStringLiteral("Merkez Kasası"));
        // The balance of 500 came from the opening, after A had read the card. Saving the name
        // must leave it alone and not write back an older figure.
        QCOMPARE(stored->balance, M("500"));
    }

    void cardWithRowsIsNotDeleted_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::newRow("cash box") << true;
        QTest::newRow("bank account") << false;
    }
    void cardWithRowsIsNotDeleted()
    {
        QFETCH(bool, cash);
        const QString used = cash ? saveCashBox(conn(), {{}, QStringLiteral("Dolu")})
                                  : saveBank(conn(), {{}, {}, {}, QStringLiteral("Dolu")});
        const QString empty = cash ? saveCashBox(conn(), {{}, QStringLiteral("Boş")})
                                   : saveBank(conn(), {{}, {}, {}, QStringLiteral("Boş")});
        // One opening of 10 is enough to put the first card in use; the second card stays without
        // rows and serves as the counter-example.
        cash ? postCashOpening(conn(), {used, M("10"), {}}) : postBankOpening(conn(), {used, M("10"), {}});
        const auto del = [cash, this](const QString &ref) { cash ? deleteCashBox(conn(), ref, 0) : deleteBank(conn(), ref, 0); };
        try {
            del(used);
            QFAIL("a card with rows was deleted");
        } catch (const CardRefused &e) {
            QCOMPARE(e.message(), cash ? cashBoxInUseText() : bankInUseText());
        }
        del(empty);
        const QString table = cash ? QStringLiteral("kasa") : QStringLiteral("banka");
        QCOMPARE(count(table), 1);
        // The count above shows that one card is left; this one shows that it is the card with
        // rows.
        QCOMPARE(count(table, (cash ? QStringLiteral("KASA_NO") : QStringLiteral("BANKA_NO")) + QStringLiteral(" = :N"), {used}), 1);
    }

    // A failure at any statement of a card save leaves no row and no number used.
    void failedSaveLeavesNothing_data()
    {
        QTest::addColumn<QString>("trigger");   // table and event
        QTest::addColumn<QString>("operation");
        QTest::newRow("new box") << "kasa INSERT" << "new box";
        QTest::newRow("new bank") << "banka INSERT" << "new bank";
        QTest::newRow("box renamed") << "kasa UPDATE" << "rename box";
        QTest::newRow("cash opening row") << "kasahareket INSERT" << "cash opening";
        // Here the journal insert is allowed and the update of the card's totals fails. The
        // opening row may already be written at that point and must be rolled back too, which the
        // INSERT case does not cover.
        QTest::newRow("cash opening totals") << "kasa UPDATE" << "cash opening";
        QTest::newRow("bank opening row") << "bankahareket INSERT" << "bank opening";
        QTest::newRow("bank opening totals") << "banka UPDATE" << "bank opening";
    }
    void failedSaveLeavesNothing()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, operation);
        const QString box = saveCashBox(conn(), {{}, QStringLiteral("Merkez")});
        const QString bank = saveBank(conn(), {{}, {}, {}, QStringLiteral("Ziraat")});
        // Both cards exist before the snapshot and before the trigger, so their own inserts are
        // neither blocked nor counted as a difference.
        const QStringList before = snapshot();
        const QStringList t = trigger.split(QLatin1Char(' '));
        // SQLSTATE 45000 is the general code for an error raised by the user, and it makes the
        // statement fail like a real database error. The trigger is not dropped here; init() does
        // that before the next data row.
        conn().exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'yazilamaz'")
                        .arg(t[0], t[1]));
        const auto run = [&] {
            if (operation == u"new box") saveCashBox(conn(), {{}, QStringLiteral("Yeni")});
            if (operation == u"new bank") saveBank(conn(), {{}, {}, {}, QStringLiteral("Yeni")});
            if (operation == u"rename box") saveCashBox(conn(), {box, QStringLiteral("Yeni")});
            if (operation == u"cash opening") postCashOpening(conn(), {box, M("100"), {}});
            if (operation == u"bank opening") postBankOpening(conn(), {bank, M("100"), {}});
        };
        try {
            run();
            QFAIL("the save went through");
        } catch (const kit::DbError &e) {
            // Checks that the error is the one the trigger raised. A save that failed earlier for
            // another reason would also leave the tables unchanged and would otherwise pass.
            QVERIFY2(e.message().contains(QStringLiteral("yazilamaz")), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ lists

    // Two boxes of one name each list their own rows; a month range takes
    // its first and last day (29 February in a leap year) and nothing beyond.
    void movementListsByNumberAndMonth()
    {
        addBox(QStringLiteral("K1"), QStringLiteral("Merkez"));
        addBox(QStringLiteral("K2"), QStringLiteral("Merkez"));
        // The amounts are powers of two, so a sum tells which rows were listed. February of K1 is
        // 2 + 4 = 6; with 31 January it would be 7, with 1 March 14, and with the row of K2 22.
        addRow(QStringLiteral("cash"), QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat||in:1"), QDate(2028, 1, 31));
        addRow(QStringLiteral("cash"), QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat||in:2"), QDate(2028, 2, 1));
        addRow(QStringLiteral("cash"), QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat||in:4"), QDate(2028, 2, 29));
        addRow(QStringLiteral("cash"), QStringLiteral("K1"), QStringLiteral("Nakit|Tahsilat||in:8"), QDate(2028, 3, 1));
        addRow(QStringLiteral("cash"), QStringLiteral("K2"), QStringLiteral("Nakit|Tahsilat||in:16"), QDate(2028, 2, 10));
        const auto february = kit::monthRange(QStringLiteral("Şubat"), 2028);
        QVERIFY(february);
        for (const auto &[box, sum] : {std::pair{"K1", "6"}, std::pair{"K2", "16"}}) {
            kit::SqlQuery *q = open(cashMovementsStatement(QString::fromLatin1(box), february->first, february->second));
            Money total;
            for (q->first(); !q->eof(); q->next()) total += q->fieldByName(QStringLiteral("KASABORC")).asMoney();
            QCOMPARE(total, M(sum));
        }
    }

    // The bank list brings only the chosen account's stale row balances up to date.
    void bankRowBalancesRefreshOneAccount()
    {
        addBank(QStringLiteral("B1"));
        addBank(QStringLiteral("B2"));
        addRow(QStringLiteral("bank"), QStringLiteral("B1"), QStringLiteral("Devir|Devir|Devir|in:100"));
        addRow(QStringLiteral("bank"), QStringLiteral("B1"), QStringLiteral("Nakit|Tediye|Tediye|out:30"));
        addRow(QStringLiteral("bank"), QStringLiteral("B2"), QStringLiteral("Devir|Devir|Devir|in:7"));
        // Corrects the row of 100 alone, so B1 keeps one stale row, the 30 out, and B2 keeps its
        // own. The refresh must then report 1 changed row and not 2.
        conn().exec(QStringLiteral("UPDATE bankahareket SET BAKIYE = BANKABORC - BANKAALACAK WHERE BANKABORC = 100"));
        QCOMPARE(refreshBankRowBalances(conn(), QStringLiteral("B1")), 1);
        // The refreshed balance is the row's own 0 - 30 = -30, not the running 70. The next line
        // shows that the stale row of B2 was left as it was.
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU = 'B1' AND BAKIYE = -30")), 1);
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU = 'B2' AND BAKIYE = 0")), 1);
    }

    // ------------------------------------------------------------ staff

    void staffBalance_data()
    {
        QTest::addColumn<QStringList>("rows");   // "BORC ALACAK"
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("state");
        QTest::newRow("no rows") << QStringList{} << "0" << "";
        // The balance is BORC minus ALACAK: 400 - 1000 = -600, and a negative balance reads
        // Alacaklı. A positive one reads Borçlu, and zero gives an empty state, whether there are
        // no rows or the rows cancel out.
        QTest::newRow("salary 1000, paid 400") << QStringList{"0 1000", "400 0"} << "-600" << "Alacaklı";
        QTest::newRow("advance of 500") << QStringList{"500 0"} << "500" << "Borçlu";
        QTest::newRow("settled") << QStringList{"0 250.5", "250.5 0"} << "0" << "";
    }
    void staffBalance()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, balance);
        QFETCH(QString, state);
        int n = 0;
        for (const QString &r : rows) {
            const QStringList a = r.split(QLatin1Char(' '));
            conn().exec(QStringLiteral("INSERT INTO personel_odeme (PERSONEL_KODU, ISLEMNO, BORC, ALACAK) VALUES ('P1', :N, :B, :A)"),
                        {QStringLiteral("N%1").arg(++n), a[0], a[1]});
        }
        // A row of another person: if the balance were not limited to P1, each expected figure
        // would be off by 99.
        conn().exec(QStringLiteral("INSERT INTO personel_odeme (PERSONEL_KODU, ISLEMNO, BORC) VALUES ('P2', 'X', 99)"));
        // The qualification is needed because this slot has the same name and hides the function
        // of the namespace inside the class.
        const StaffBalance b = cashbank::staffBalance(conn(), QStringLiteral("P1"));
        QCOMPARE(b.balance, M(balance));
        QCOMPARE(b.state, state);
    }
};

// The moc include that follows is required because a Q_OBJECT class is defined in this .cpp and
// not in a header.
ARVELON_DB_TEST_MAIN(TestPostings)
#include "tst_postings.moc"
