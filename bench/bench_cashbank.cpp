// Cash and bank ledgers on a seeded period database (bench_seed --cash): a
// cash collection through the posting service (an account row and a cash
// row, the account and the box recomputed, the cards locked first) against
// the same four statements run bare, prepared once, in one transaction; and
// the cash and bank lists' sums and one month of the busiest box, opened as
// the forms open them.
//
// Needs a database filled by bench_seed with --cash (scripts/bench.sh
// cashbank does it all); skips with a message otherwise. --print-client-sql
// prints the list statements as the mariadb client runs them for the bare
// comparison.
//
// A miscellaneous cash entry saved through its service beside the same rows
// and recompute sent bare in one transaction.
//
// --cashbook runs the daily cash book and the entry list instead (bench_seed
// --misc as well): a day of the busiest box as the book opens it and the list
// of every entry, each beside its own statements replayed bare
// (benchsupport::runCases).

#include "benchsupport.h"

#include "cashbank/daybook.h"
#include "cashbank/ledgerlists.h"
#include "cashbank/miscentries.h"
#include "cashbank/postings.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltext.h"
#include "kit/text/dates.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstring>

using kit::Money;
using namespace cashbank;

namespace {

// Borrowed pointer to the Connection that lives in main. main sets it after its checks and before
// anything here is called, and the users below dereference it without a null check.
kit::Connection *g_conn = nullptr;

// Filled by position from the columns HESAP_KODU, HESAPREFNO, HESAP_ADI, so the field order must
// match the SELECT in fixture(). The ref goes into the bare insert alone; the service run passes
// just code and name.
struct Account {
    QString code, ref, name;
};

struct Fixture {
    std::vector<Account> accounts;
    // The boxes with the most and the fewest movements. With a single cash box both name the same
    // one, and the big and small cases then measure the same thing.
    QString bigBox, smallBox;
    int year = 0;
};

// Chosen once, on the first call, and kept for the whole process, so the rows the benchmarks add
// don't shift the choice. The first call reads the database and may throw DbError. main reaches it
// inside its try blocks, through lists() or through a DayRunner.
Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        QSqlQuery a = g_conn->exec(QStringLiteral("SELECT HESAP_KODU, HESAPREFNO, HESAP_ADI FROM hesapkart ORDER BY SN LIMIT 200"));
        while (a.next()) x.accounts.push_back({a.value(0).toString(), a.value(1).toString(), a.value(2).toString()});
        // The LEFT JOIN keeps boxes without movements, and COUNT(h.SN) gives them 0 because it
        // skips the NULL of an unmatched row. COUNT(*) would give them 1.
        QSqlQuery b = g_conn->exec(QStringLiteral("SELECT k.KASA_NO, COUNT(h.SN) AS n FROM kasa AS k "
                                                  "LEFT JOIN kasahareket AS h ON h.KASAKODU = k.KASA_NO "
                                                  "GROUP BY k.KASA_NO ORDER BY n DESC"));
        while (b.next()) {
            // Rows come with the highest count first, so the first name stays as bigBox while
            // smallBox is overwritten down to the last row. With counts 900, 40 and 0, bigBox is
            // the box with 900 and smallBox the one with 0.
            if (x.bigBox.isEmpty()) x.bigBox = b.value(0).toString();
            x.smallBox = b.value(0).toString();
        }
        // The year of the big box's latest movement. The month list and the entries' dates are
        // built from it, so they fall in a year for which that box has rows.
        x.year = g_conn->scalar(QStringLiteral("SELECT YEAR(MAX(TARIH)) FROM kasahareket WHERE KASAKODU = :K"), {x.bigBox})
                     .toInt();
        // Thrown while the static is being initialised, which leaves it uninitialised: a later
        // call would run the queries again. Past this point accounts isn't empty, so the modulo by
        // its size in the collection runs can't divide by zero.
        if (x.accounts.empty() || x.bigBox.isEmpty()) throw kit::DbError(QStringLiteral("no accounts or cash boxes"));
        return x;
    }();
    return f;
}

// ------------------------------------------------------------------ lists

struct List {
    const char *name;
    Statement statement;
};

// Both the printed client script and the registered benchmarks take their statements from here, so
// the two sides of the comparison run the same SQL with the same values.
std::vector<List> lists()
{
    Fixture &f = fixture();
    const auto march = kit::monthRange(QStringLiteral("Mart"), f.year);
    return {
        {"list/cash_sums", cashListStatement()},
        {"list/bank_sums", bankListStatement()},
        {"movements/big_box_month", cashMovementsStatement(f.bigBox, march->first, march->second)},
    };
}

// One query object serves the whole run; the statement and its values are applied again before
// each open, so that work is part of the measured time. The rows counter shows the last open's
// count.
void listBenchmark(benchmark::State &state, const Statement &s)
{
    kit::SqlQuery q(g_conn);
    for (auto _ : state) {
        applyStatement(q, s);
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
    state.counters["rows"] = q.recordCount();
}

// ------------------------------------------------------------------ a cash collection

qint64 g_number = 0;
// Pads the counter to nine digits: the first call gives BTH000000001. The counter is shared by the
// service and the bare runs, so their numbers don't collide within a process, but it starts from
// zero again in the next one.
QString nextNumber() { return QStringLiteral("BTH%1").arg(++g_number, 9, 10, QLatin1Char('0')); }
// Used by the service and the bare runs alike, so both write the same sums.
const Money Amount = Money::fromString(u"125.50");

void collection(benchmark::State &state, bool big)
{
    Fixture &f = fixture();
    const QString box = big ? f.bigBox : f.smallBox;
    size_t i = 0;
    for (auto _ : state) {
        // Walks through the accounts in turn, so the writes are spread over many cards. With 200
        // accounts, iteration 200 is back at the first; i starts at 0 again whenever the benchmark
        // function is called.
        const Account &acc = f.accounts[i++ % f.accounts.size()];
        // Drawn outside the transaction body, so the number stays the same should the body be run
        // again.
        const QString no = nextNumber();
        kit::runInTransaction(*g_conn, [&] {
            // Local to the body, so a repeated run starts without cards noted by an earlier
            // attempt.
            Postings p(*g_conn);
            // The account and the box are locked together before either row is written. Taking a
            // lock between the two posts would change the order in which concurrent collections
            // wait for each other.
            p.lock({{acc.code}, {box}, {}});
            AccountRow a;
            a.accountCode = acc.code;
            a.side = Side::Credit;
            a.amount = Amount;
            a.carryBalance = true;
            a.family = ledger::family::Collection;
            a.payment = payment::Cash;
            // The one number goes into the account row's three reference fields and into both
            // fields of the cash row below, which ties the two rows together.
            a.number = a.cashRef = a.bankRef = no;
            a.box = box;
            a.cashPart = Amount;
            a.cashPosted = true;
            p.post(a);
            CashRow c;
            c.card = box;
            c.amount = Amount;
            c.setOperation(operation::CashCollection);
            c.payment = payment::Cash;
            c.ref = c.number = no;
            c.accountCode = acc.code;
            c.accountName = acc.name;
            c.cashPart = Amount;
            p.post(c);
            // Must follow both posts: the totals are to include the two new rows, and they belong
            // in the same transaction as those rows.
            p.recomputeTouched();
        });
    }
}

// A box's totals rebuilt from its rows, without a lock.
QString boxTotalsSql()
{
    // The inner filter limits the sum to one box; the outer WHERE is needed as well, since the
    // LEFT JOIN would otherwise set the totals of the other boxes to 0. IFNULL gives a box without
    // counted rows zeros instead of NULL. The <=> comparison yields true or false even for NULL,
    // so a row is left out just when both columns equal :DEVIR; with plain = a row with NULLs
    // could drop out too. Amounts in of 300 and 125.50 and 100 out give 425.50, 100 and a balance
    // of 325.50.
    return QStringLiteral("UPDATE kasa AS k LEFT JOIN (SELECT KASAKODU, SUM(KASABORC) AS d, SUM(KASAALACAK) AS c "
                          "FROM kasahareket WHERE KASAKODU = :KASA AND NOT (ISLEM <=> :DEVIR AND ISLEMTURU <=> :DEVIR) "
                          "GROUP BY KASAKODU) AS t ON t.KASAKODU = k.KASA_NO SET k.GIRENTUTAR = IFNULL(t.d, 0), "
                          "k.CIKANTUTAR = IFNULL(t.c, 0), k.BAKIYE = IFNULL(t.d, 0) - IFNULL(t.c, 0) "
                          "WHERE k.KASA_NO = :KASA");
}

// The same rows and recomputes with no locks, sent as a plain client sends
// them. Each is prepared afresh per collection: MariaDB runs a prepared
// UPDATE over a grouped derived table about half as fast when it executes it
// again than when it is new.
struct BareCollection {
    // The four statements share placeholder names, so one map of values serves them. The account
    // row is a credit: BORC 0, ALACAK 125.50 and BAKIYE -125.50. The cash row holds the same
    // amount on the other side, KASABORC 125.50 and KASAALACAK 0.
    explicit BareCollection(kit::Connection &c)
        : account(c, QStringLiteral(
                         "INSERT INTO hesaphareket (TARIH, ISLEMTURU, ISLEM, ISLEMNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, BORC, "
                         "ALACAK, BAKIYE, DEVIRBAKIYE, DURUM, VADETARIHI, KASA_NO, KASAREFNO, BANKAREFNO, NAKIT, KASA_ONAY, "
                         "KULLANICI_ADI, HOST, IP) VALUES (:TARIH, :ISLEMTURU, :ISLEM, :NO, :HESAP_KODU, :HESAPREFNO, "
                         ":HESAP_ADI, 0, :TUTAR, :EKSI, :EKSI, 'A', '1899-12-30', :KASA, :NO, :NO, :TUTAR, 'X', :K, :H, :I)")),
          cash(c, QStringLiteral("INSERT INTO kasahareket (KULLANICI_ADI, HOST, IP, KASAKODU, HESAP_KODU, HESAP_ADI, TARIH, "
                                 "ISLEM, ISLEMTURU, KASAREFNO, NAKIT, KASABORC, KASAALACAK, ISLEMNO) VALUES (:K, :H, :I, "
                                 ":KASA, :HESAP_KODU, :HESAP_ADI, :TARIH, :ISLEM, :ISLEMTURU, :NO, :TUTAR, :TUTAR, 0, :NO)")),
          accountTotals(c, QStringLiteral(
                               "UPDATE hesapkart AS k LEFT JOIN (SELECT HESAP_KODU, SUM(BORC) AS d, SUM(ALACAK) AS c "
                               "FROM hesaphareket WHERE HESAP_KODU = :HESAP_KODU GROUP BY HESAP_KODU) AS t "
                               "ON t.HESAP_KODU = k.HESAP_KODU SET k.BORC_TOPLAM = IFNULL(t.d, 0), "
                               "k.ALACAK_TOPLAM = IFNULL(t.c, 0), k.BAKIYE = IFNULL(t.d, 0) - IFNULL(t.c, 0) "
                               "WHERE k.HESAP_KODU = :HESAP_KODU")),
          boxTotals(c, boxTotalsSql())
    {
    }
    // Initialised in this order, which the constructor's list follows.
    benchsupport::Bare account, cash, accountTotals, boxTotals;
};

void collectionBare(benchmark::State &state, bool big)
{
    Fixture &f = fixture();
    const QString box = big ? f.bigBox : f.smallBox;
    // A handle to the same underlying connection that the Bare statements use, so the transaction
    // started through it covers them.
    QSqlDatabase db = g_conn->database();
    size_t i = 0;
    for (auto _ : state) {
        const Account &acc = f.accounts[i++ % f.accounts.size()];
        // Holds the values for the two inserts and the two recomputes together; DEVIR is there for
        // the box totals alone, and EKSI is the negated amount for the account row's balance.
        const QVariantMap v{{QStringLiteral("TARIH"), QDate::currentDate()},
                            {QStringLiteral("ISLEMTURU"), ledger::family::Collection},
                            {QStringLiteral("ISLEM"), payment::Cash},
                            {QStringLiteral("NO"), nextNumber()},
                            {QStringLiteral("HESAP_KODU"), acc.code},
                            {QStringLiteral("HESAPREFNO"), acc.ref},
                            {QStringLiteral("HESAP_ADI"), acc.name},
                            {QStringLiteral("TUTAR"), QVariant::fromValue(Amount)},
                            {QStringLiteral("EKSI"), QVariant::fromValue(-Amount)},
                            {QStringLiteral("KASA"), box},
                            {QStringLiteral("K"), QStringLiteral("admin")},
                            {QStringLiteral("H"), QStringLiteral("BENCH-PC")},
                            {QStringLiteral("I"), QStringLiteral("127.0.0.1")},
                            {QStringLiteral("DEVIR"), payment::CarryOver}};
        if (!db.transaction()) throw kit::DbError(db.lastError().text());
        // Built inside the loop and after the transaction starts, so creating the statements
        // counts towards the measured time and the next iteration gets new ones.
        BareCollection b(*g_conn);
        b.account.exec(v);
        b.cash.exec(v);
        // The recomputes sum the stored rows, so both inserts have to come first.
        b.accountTotals.exec(v);
        b.boxTotals.exec(v);
        if (!db.commit()) throw kit::DbError(db.lastError().text());
    }
}

// ------------------------------------------------------------------ a miscellaneous entry

// A cash expense on a box, as the entry form saves it (committed: each run
// leaves its entry and draws its number).
void entrySave(benchmark::State &state, bool big)
{
    Fixture &f = fixture();
    // Filled once and saved in every iteration. Its values match those of entrySaveBare, so a
    // change here needs the same change there for a fair comparison.
    MiscEntry e;
    e.date = QDate(f.year, 6, 15);
    e.direction = misc::Expense;
    e.kind = misc::CashKind;
    e.name = QStringLiteral("Kira");
    e.note = QStringLiteral("Haziran kirası\n");
    e.amount = Amount;
    e.card = big ? f.bigBox : f.smallBox;
    e.cardName = QStringLiteral("Merkez Kasa");
    e.staff = QStringLiteral("Usta");
    e.documentNo = QStringLiteral("EV-1");
    MiscEntries entries(*g_conn);
    for (auto _ : state) entries.save(e, {}, {QStringLiteral("admin"), QStringLiteral("BENCH-PC"), QStringLiteral("127.0.0.1")});
}

// Its statements with no locks, as a plain client sends them in one
// transaction: the counter raised and read, the entry, its cash row, the
// box's totals.
void entrySaveBare(benchmark::State &state, bool big)
{
    Fixture &f = fixture();
    QSqlDatabase db = g_conn->database();
    for (auto _ : state) {
        // Opened before the counter is raised, so the raise and the rows that use the number are
        // committed together.
        if (!db.transaction()) throw kit::DbError(db.lastError().text());
        // There is no WHERE, and the read below takes the first row it gets, so the pair relies on
        // parametreler holding a single row.
        benchsupport::Bare raise(*g_conn, QStringLiteral("UPDATE parametreler SET HARICIREFNO = HARICIREFNO + 1"));
        benchsupport::Bare read(*g_conn, QStringLiteral("SELECT HARICIONTAKI, HARICIUZUNLUK, HARICIREFNO FROM parametreler"));
        benchsupport::Bare entry(
            *g_conn, QStringLiteral("INSERT INTO haricitablo (TARIH, TUR, HARICIREFNO, KULLANICI_ADI, HOST, IP, ISLEM, ISLEMTURU, "
                                    "ISLEMADI, ACIKLAMA, TUTAR, KB_KODU, KB_ADI, PERSONEL_ADI, EVRAKNO) VALUES (:TARIH, :TUR, "
                                    ":NO, :K, :H, :I, :GIDER, :TURU, :ADI, :ACIKLAMA, :TUTAR, :KASA, :KASAADI, :P, :EVRAK)"));
        // An expense leaves the box: KASABORC is 0 and KASAALACAK takes the amount, the reverse of
        // a collection. HESAP_ADI receives the box's name here, as there is no customer account.
        benchsupport::Bare cash(
            *g_conn, QStringLiteral("INSERT INTO kasahareket (KULLANICI_ADI, HOST, IP, KASAKODU, PERSONELADI, TARIH, ISLEM, "
                                    "ISLEMADI, ISLEMTURU, KASAREFNO, NAKIT, ACIKLAMA, KASABORC, KASAALACAK, ISLEMNO, HESAP_ADI) "
                                    "VALUES (:K, :H, :I, :KASA, :P, :TARIH, :NAKIT, :ADI, :TUR, :NO, :TUTAR, :ACIKLAMA, 0, "
                                    ":TUTAR, :NO, :KASAADI)"));
        benchsupport::Bare totals(*g_conn, boxTotalsSql());
        // Raise first, then read: the transaction sees its own update, so the value read is the
        // number just drawn. Reading first would return the previous entry's number.
        raise.exec({});
        QSqlQuery &q = read.exec({});
        q.next();
        // Takes the third column, the counter; the BMH prefix and the width of nine are fixed
        // here. A counter raised from 41 to 42 gives BMH000000042.
        const QString no = QStringLiteral("BMH%1").arg(q.value(2).toLongLong(), 9, 10, QLatin1Char('0'));
        const QVariantMap v{{QStringLiteral("TARIH"), QDate(f.year, 6, 15)},
                            {QStringLiteral("TUR"), misc::Kind},
                            {QStringLiteral("NO"), no},
                            {QStringLiteral("K"), QStringLiteral("admin")},
                            {QStringLiteral("H"), QStringLiteral("BENCH-PC")},
                            {QStringLiteral("I"), QStringLiteral("127.0.0.1")},
                            {QStringLiteral("GIDER"), misc::Expense},
                            {QStringLiteral("TURU"), misc::CashKind},
                            {QStringLiteral("ADI"), QStringLiteral("Kira")},
                            {QStringLiteral("ACIKLAMA"), QStringLiteral("Haziran kirası\n")},
                            {QStringLiteral("TUTAR"), QVariant::fromValue(Amount)},
                            {QStringLiteral("KASA"), big ? f.bigBox : f.smallBox},
                            {QStringLiteral("KASAADI"), QStringLiteral("Merkez Kasa")},
                            {QStringLiteral("P"), QStringLiteral("Usta")},
                            {QStringLiteral("EVRAK"), QStringLiteral("EV-1")},
                            {QStringLiteral("NAKIT"), payment::Cash},
                            {QStringLiteral("DEVIR"), payment::CarryOver}};
        entry.exec(v);
        cash.exec(v);
        // Last, because it sums kasahareket and must find the cash row inserted just before.
        totals.exec(v);
        if (!db.commit()) throw kit::DbError(db.lastError().text());
    }
}

// Turns named values into the positional list that printClientScript takes. A name without a value
// still adds an invalid QVariant, so the values after it keep their places.
QVariantList valuesInOrder(const Statement &s)
{
    QVariantList values;
    for (const QString &n : kit::sqltext::placeholderNames(s.sql)) values << s.values.value(n);
    return values;
}

// ------------------------------------------------------------------ the cash book and the entries

using benchsupport::Case;
using benchsupport::Runner;

// The four grids and the carried amount of the big box's busiest day.
class DayRunner : public Runner {
public:
    // Picks the box and the day and creates the query objects here, which keeps that work out of
    // once().
    DayRunner()
    {
        m_box = fixture().bigBox;
        // The day with the most rows; the second sort key settles a tie in favour of the earliest
        // date, so the same data gives the same day. If 3 March and 9 May both have 80 rows, 3
        // March is taken.
        m_day = g_conn->scalar(QStringLiteral("SELECT TARIH FROM kasahareket WHERE KASAKODU = :K GROUP BY TARIH "
                                              "ORDER BY COUNT(*) DESC, TARIH LIMIT 1"),
                               {m_box})
                    .toDate();
        for (auto &q : m_grids) q = std::make_unique<kit::SqlQuery>(g_conn);
    }
    void once() override
    {
        // The cash statements are limited to the box and the day, the bank statements to the day
        // alone.
        const Statement s[] = {DayBook::cashIn(m_box, m_day), DayBook::cashOut(m_box, m_day), DayBook::bankIn(m_day),
                               DayBook::bankOut(m_day)};
        // Reset in each round, so rows() reports one opening of the book and not a running total.
        // Grids of 40, 25, 3 and 2 rows give 70; the carried amount isn't counted.
        m_rows = 0;
        for (int i = 0; i < 4; ++i) {
            m_grids[i]->close();
            applyStatement(*m_grids[i], s[i]);
            m_grids[i]->open();
            m_rows += m_grids[i]->recordCount();
        }
        benchmark::DoNotOptimize(m_book.carried(m_box, m_day));
    }
    double rows() const override { return m_rows; }

private:
    QString m_box;
    QDate m_day;
    std::unique_ptr<kit::SqlQuery> m_grids[4];
    // Dereferences g_conn while the runner is being constructed, so a DayRunner can be made only
    // after main has set the pointer.
    DayBook m_book{*g_conn};
    int m_rows = 0;
};

// The entry list with nothing left out.
class EntryListRunner : public Runner {
public:
    void once() override
    {
        m_list.close();
        applyStatement(m_list, entryListStatement({{}, {}, AllEntriesText, DirectionFilter::All}));
        m_list.open();
    }
    double rows() const override { return m_list.recordCount(); }

private:
    // Takes g_conn at construction, so this runner too has to be created after main has set it.
    kit::SqlQuery m_list{g_conn};
};

// Returns a factory, not a runner: R's constructor, and with it the queries of DayRunner, runs
// when the factory is called. Listing the cases therefore costs no database work.
template <class R>
std::function<std::unique_ptr<Runner>()> make()
{
    return [] { return std::unique_ptr<Runner>(new R); };
}

std::vector<Case> cashBookCases()
{
    return {{"daybook/big_box_day", make<DayRunner>()}, {"entries/list_all", make<EntryListRunner>(), true}};
}

} // namespace

// Reads the flags, checks that the database has enough rows, then runs either the cash book cases
// or the list, collection and entry benchmarks. A skipped run returns 0, so it doesn't count as a
// failure; a DbError caught below returns 1.
int main(int argc, char **argv)
{
    bool printSql = false, cashBook = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-client-sql") == 0) printSql = true;
        // A peak measurement's child runs one of the cash book cases.
        if (std::strcmp(argv[i], "--cashbook") == 0 || std::strcmp(argv[i], "--peak") == 0) cashBook = true;
    }
    // In cash book mode the arguments are left untouched here, because runCases receives argc and
    // argv itself.
    if (!cashBook) benchmark::Initialize(&argc, argv);
    // Has to exist before the connection is made: Qt loads its SQL drivers as plugins, which needs
    // the application object.
    QCoreApplication app(argc, argv);

    kit::Connection conn(QStringLiteral("bench"));
    QString why = benchsupport::unavailableReason(conn);
    // The count runs only when the database is available, as the && stops at a non-empty reason. A
    // table with 99,999 rows is skipped, one with 100,000 is accepted.
    if (why.isEmpty() && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM kasahareket")).toLongLong() < 100'000)
        why = QStringLiteral("database %1 has few cash rows: seed it with bench_seed --cash").arg(conn.databaseName());
    if (!why.isEmpty()) {
        benchsupport::skip("bench_cashbank", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    // From here on fixture() and the code that depends on it may be called.
    g_conn = &conn;

    if (cashBook) {
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM haricitablo")).toLongLong() < 10'000) {
            benchsupport::skip("bench_cashbank", QStringLiteral("database %1 has few miscellaneous entries: seed it with "
                                                                "bench_seed --misc").arg(conn.databaseName()));
            return 0;
        }
        try {
            // Inside the try because creating a DayRunner calls fixture() and reads the day, and
            // either can throw.
            return benchsupport::runCases(argc, argv, conn, cashBookCases());
        } catch (const kit::DbError &e) {
            std::fprintf(stderr, "bench_cashbank: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
            return 1;
        }
    }

    try {
        // Printing ends before anything is registered, so this mode writes no rows. It still needs
        // the seeded database, since lists() takes the box and the year from it.
        if (printSql) {
            for (const List &l : lists()) benchsupport::printClientScript(l.name, l.statement.sql, valuesInOrder(l.statement));
            return 0;
        }
        // The lambda copies the statement because the vector returned by lists() is gone after
        // this loop, while the benchmarks run later. The name can stay a pointer, as it refers to
        // a string literal. Real time is measured since the server does much of the work, which
        // this process's CPU time would miss.
        for (const List &l : lists())
            benchmark::RegisterBenchmark(l.name, [s = l.statement](benchmark::State &st) { listBenchmark(st, s); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        // Collections are written for real (and committed): each run adds a few thousand rows.
        for (const bool big : {false, true}) {
            const std::string where = big ? "big_box" : "small_box";
            benchmark::RegisterBenchmark(("collection/" + where).c_str(), [big](benchmark::State &st) { collection(st, big); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(("collection/" + where + "_bare").c_str(),
                                         [big](benchmark::State &st) { collectionBare(st, big); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        }
        // Entries are written for real too.
        for (const bool big : {false, true}) {
            const std::string where = big ? "big_box" : "small_box";
            benchmark::RegisterBenchmark(("entry/save_" + where).c_str(), [big](benchmark::State &st) { entrySave(st, big); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(("entry/save_" + where + "_bare").c_str(),
                                         [big](benchmark::State &st) { entrySaveBare(st, big); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        }
        // The registered functions run here, so a DbError thrown inside one of them reaches the
        // catch below and ends the remaining benchmarks.
        benchmark::RunSpecifiedBenchmarks();
    } catch (const kit::DbError &e) {
        // The statement is cut to 300 characters, so a long insert doesn't bury the error message.
        std::fprintf(stderr, "bench_cashbank: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
