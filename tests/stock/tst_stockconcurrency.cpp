// Several workstations writing on one stock card at once: every save stands
// (none is lost to a deadlock), the journal holds exactly what the writers
// did, and the card's stored totals equal the journal.
#include "accounts/servicejob.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/money.h"
#include "stock/branchtransfer.h"
#include "stock/fitments.h"
#include "stock/partlines.h"
#include "stock/stockcard.h"
#include "stock/stockcount.h"
#include "stock/stockledger.h"
#include "stock/stockvoucher.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <thread>

using kit::Money;
using namespace stock;

namespace {

// Sets several writers against one stock card and checks what the database holds afterwards. In
// the random test each thread works through its own connection and keeps a private tally; after
// the join the tallies are summed and compared with both the journal and the card's stored totals.
// The other tests stage a single event: a trigger that raises one deadlock error, a card deleted
// between reading and saving, and a movement that has no code. init() empties the tables before
// each run, but leaves the number counters in parametreler, so checks on those compare with a
// value read beforehand.
const QString Card = QStringLiteral("ORTAK-01");

// What one workstation did, as it believes it stands in the database.
struct Writer {
    // Counts from 1 and goes into the connection name, the job number, the user and the random
    // seed, so writers share the card but not a job.
    int id = 0;
    // Changed only after a save has returned, so a save that throws leaves them alone. An edit
    // takes the old quantity off and adds the new one: with out at 12, a line edited from 5 to 3
    // gives 10.
    Money in, out;              // net quantities of its saved operations
    // Sorted by SN: edits take the highest SN and removals the lowest.
    QMap<int, Money> lines;     // its job's lines: SN -> quantity
    QMap<QString, std::pair<bool, Money>> vouchers;   // number -> (incoming, quantity)
    // Filled by rewrites only. A voucher not yet rewritten has no entry, and value() then gives 0.
    QMap<QString, qint64> versions;                  // number -> the version its last save left
    QMap<QString, int> counts;  // operations run, by name
    // Collected here rather than asserted, because the checks run on the test's own thread after
    // the join.
    QStringList failures;
};

// One workstation: its own connection, its own job, `operations` saves of
// every kind on the shared card, in an order of its own.
void runWriter(Writer &w, const kit::Connection::Params &params, int operations)
{
    // Opened inside the thread and under its own name: Qt allows a database connection to be used
    // only from the thread that created it.
    kit::Connection conn(QStringLiteral("writer%1").arg(w.id));
    if (!conn.open(params)) {
        w.failures << conn.lastError();
        return;
    }
    const QString job = QStringLiteral("SRV-W%1").arg(w.id);
    const Workstation ws{QStringLiteral("user%1").arg(w.id), QStringLiteral("PC-%1").arg(w.id), QStringLiteral("10.0.0.%1").arg(w.id)};
    PartLines lines(conn);
    StockVouchers vouchers(conn);
    // Read once and reused for every added line. The dereference relies on the card that init()
    // inserts.
    const PartCard card = *lines.readCard(Card);
    const ServiceJob sj{job, QDate(2026, 3, 2), QStringLiteral("34 W %1").arg(w.id), QStringLiteral("Usta"), QStringLiteral("M1"),
                        QStringLiteral("Müşteri")};
    VoucherInput vin;
    vin.date = QDate(2026, 3, 14);
    vin.item = *vouchers.itemOfCard(Card);
    // A fixed seed per writer, 1001 for the first, repeats the same draws on every run; only the
    // interleaving between the threads differs.
    QRandomGenerator rng(quint32(1000 + w.id));
    // The job is a saved one, so its cancel claims its row; a cancelled job is opened again.
    const auto openJob = [&] {
        conn.exec(QStringLiteral("INSERT INTO serviskart (SERVISREFNO, SERVISNO, HESAP_KODU) VALUES (:R, :N, 'M1')"), {job, job});
    };
    openJob();

    for (int i = 0; i < operations; ++i) {
        // The upper bound is exclusive, so quantities run from 1 to 8. Zero is left out, since a
        // movement of zero would not show in the totals.
        const Money qty(rng.bounded(1, 9));
        QString op;
        try {
            // Draws 0 to 6: two in seven add a line, two make a voucher, one edits, one removes,
            // and 6 goes to the default branch. Adding more often than removing keeps lines at
            // hand for the edits and cancels.
            switch (rng.bounded(7)) {
            case 0:
            case 1: {
                op = QStringLiteral("add line");
                const PartLine l = lines.add(sj, card, PartLineInput{QStringLiteral("Parça"), qty, Money(10)}, ws);
                w.lines.insert(l.sn, qty);
                w.out = w.out + qty;
                break;
            }
            case 2:
                // This continue belongs to the for loop, not the switch: the turn is used up
                // without being counted as an operation.
                if (w.lines.isEmpty()) continue;
                op = QStringLiteral("edit line");
                lines.edit(w.lines.lastKey(), job, JobRow::Unsaved, PartLineInput{QStringLiteral("Parça"), qty, Money(12)});
                // The old quantity has to be read before the next line overwrites it.
                w.out = w.out - w.lines.last() + qty;
                w.lines.last() = qty;
                break;
            case 3:
                if (w.lines.isEmpty()) continue;
                op = QStringLiteral("remove line");
                lines.remove(w.lines.firstKey(), job, JobRow::Unsaved);
                // Subtract before erasing, as the quantity is held only in this map entry.
                w.out = w.out - w.lines.first();
                w.lines.erase(w.lines.begin());
                break;
            case 4:
            case 5: {
                op = QStringLiteral("new voucher");
                vin.incoming = rng.bounded(2) == 0;
                vin.quantity = qty;
                // vin is shared with the rewrite branch, which may have left another voucher's
                // version in it.
                vin.version = 0;
                const QString no = vouchers.save(vin, ws).number;
                w.vouchers.insert(no, {vin.incoming, qty});
                (vin.incoming ? w.in : w.out) = (vin.incoming ? w.in : w.out) + qty;
                break;
            }
            default:
                // One draw in three cancels, provided the job has lines, so about one turn in 21.
                // Otherwise a voucher is rewritten, and with no voucher yet the turn is skipped.
                if (rng.bounded(3) == 0 && !w.lines.isEmpty()) {
                    op = QStringLiteral("cancel job");
                    accounts::cancelJob(conn, job,
                                        kit::storedVersion(conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), job}));
                    openJob();
                    // Cancelling the job gives back all its lines at once: with lines of 2 and 5,
                    // out falls from 20 to 13.
                    for (const Money &q : std::as_const(w.lines)) w.out = w.out - q;
                    w.lines.clear();
                } else if (!w.vouchers.isEmpty()) {
                    op = QStringLiteral("rewrite voucher");
                    const QString no = w.vouchers.lastKey();
                    // A copy, because the entry is overwritten below while both the old direction
                    // and the old quantity are still needed for the tally.
                    const auto old = w.vouchers.last();
                    // Turning the direction round makes the save move both totals: an incoming 4
                    // rewritten as an outgoing 6 lowers in by 4 and raises out by 6, so the
                    // balance drops by 10.
                    vin.incoming = !old.first;
                    vin.quantity = qty;
                    // Rewritten as from its window, which keeps the version its last save left.
                    vin.version = w.versions.value(no);
                    w.versions[no] = vouchers.save(vin, ws, no).version;
                    (old.first ? w.in : w.out) = (old.first ? w.in : w.out) - old.second;
                    (vin.incoming ? w.in : w.out) = (vin.incoming ? w.in : w.out) + qty;
                    w.vouchers.last() = {vin.incoming, qty};
                } else {
                    continue;
                }
            }
            // Reached only after a save that returned; skipped turns and exceptions pass it by.
            ++w.counts[op];
        } catch (const kit::DbError &e) {
            // The loop goes on after a failure, so one lost save does not end the writer's load on
            // the card.
            w.failures << op + QStringLiteral(": ") + e.message();
        } catch (const std::exception &e) {
            w.failures << op + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(stock::StockTotals)

class TestStockConcurrency : public QObject {
    Q_OBJECT
    kit::Connection &db() { return *kit::Connection::defaultConnection(); }

private slots:
    void init()
    {
        for (const char *t : {"stok", "stok_hareket", "parca", "serviskart", "transferust", "transferalt", "stok_araclar",
                              "hesapkart"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The customer of the service jobs.
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('M1', 'M1', 'Müşteri')"));
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, ISLEM_KODU, BIRIMI, KDV, MALIYET) "
                                 "VALUES (:K, :R, 'Ortak parça', 'YP', 'Adet', '20', '4')"),
                  {Card, QStringLiteral("STK-1")});
    }

    void writersOnOneCard_data()
    {
        QTest::addColumn<int>("writers");
        QTest::addColumn<int>("operations");
        QTest::newRow("two writers") << 2 << 100;
        QTest::newRow("four writers") << 4 << 200;
    }
    void writersOnOneCard()
    {
        QFETCH(int, writers);
        QFETCH(int, operations);
        auto params = testsupport::TestDatabase::serverParams();
        // Points the writers at the database the test's default connection uses, which is where
        // the results are read.
        params.database = db().databaseName();
        const auto deadlocks = [this] {
            QSqlQuery q = db().exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'"));
            // Column 0 is the variable's name and column 1 its value. A server without this
            // counter returns no row and gives 0; the figure is only printed, never checked.
            return q.next() ? q.value(1).toLongLong() : 0;
        };
        const qint64 deadlocksBefore = deadlocks();

        // Sized before any thread starts: the threads hold references to the elements, so the
        // vector must not grow while they run.
        std::vector<Writer> team(static_cast<size_t>(writers));
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i) {
            team[size_t(i)].id = i + 1;
            threads.emplace_back(runWriter, std::ref(team[size_t(i)]), params, operations);
        }
        // The tallies have no lock; joining every thread first is what makes them readable here.
        for (auto &t : threads) t.join();

        StockTotals expected;
        QStringList failures;
        QMap<QString, int> counts;
        for (const Writer &w : team) {
            expected.in = expected.in + w.in;
            expected.out = expected.out + w.out;
            failures += w.failures;
            for (auto it = w.counts.cbegin(); it != w.counts.cend(); ++it) counts[it.key()] += it.value();
        }
        expected.balance = expected.in - expected.out;
        // Each attempted save is either in counts or in failures, so their sum is the number
        // tried. A writer that could not connect adds one failure.
        int saves = failures.size();
        for (int n : std::as_const(counts)) saves += n;
        // Deadlocks are counted server-wide: other test binaries may add to them.
        qInfo("%d writers: %lld of %d saves failed, %lld deadlocks met", writers, qlonglong(failures.size()), saves,
              deadlocks() - deadlocksBefore);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
        // Makes sure the random mix reached every kind of save; otherwise the totals could agree
        // without one of them ever having run.
        for (const char *kind : {"add line", "edit line", "remove line", "new voucher", "rewrite voucher", "cancel job"})
            QVERIFY2(counts.value(QLatin1String(kind)) > 0, kind);

        StockLedger ledger(db());
        // Checked separately against the writers' tally: a lost movement shows in the journal, a
        // lost update of the card in the stored totals.
        QCOMPARE(ledger.journalTotals(Card), expected);
        QCOMPARE(ledger.storedTotals(Card), expected);
    }

    // The server picks a save as a deadlock's victim once: the save runs
    // again and stands once, under one number.
    void deadlockedSaveRunsAgainOnce_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("voucher") << QStringLiteral("voucher");
        QTest::newRow("part line") << QStringLiteral("part line");
    }
    void deadlockedSaveRunsAgainOnce()
    {
        QFETCH(QString, save);
        // MEMORY tables take no part in transactions, so the lowered counter survives the rollback
        // and the second attempt passes. In a transactional table the rollback would restore the 1
        // and each attempt would fail again.
        db().exec(QStringLiteral("CREATE TABLE deadlock_once (remaining INT) ENGINE=MEMORY"));
        db().exec(QStringLiteral("INSERT INTO deadlock_once VALUES (1)"));
        // Error 1213 with SQLSTATE 40001 is what the server reports for a real deadlock. The
        // counter is lowered before the SIGNAL, which ends the trigger.
        db().exec(QStringLiteral("CREATE TRIGGER deadlock_once BEFORE INSERT ON stok_hareket FOR EACH ROW "
                                 "IF (SELECT remaining FROM deadlock_once) > 0 THEN "
                                 "UPDATE deadlock_once SET remaining = remaining - 1; "
                                 "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found'; "
                                 "END IF"));
        // Runs even when a failed QCOMPARE returns early; a trigger or table left behind would
        // break the next data row.
        const auto drop = qScopeGuard([this] {
            db().exec(QStringLiteral("DROP TRIGGER deadlock_once"));
            db().exec(QStringLiteral("DROP TABLE deadlock_once"));
        });
        const qint64 counter = db().scalar(QStringLiteral("SELECT STKHARREFNO FROM parametreler")).toLongLong();
        const Workstation ws{QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("10.0.0.1")};

        QString refNo;
        if (save == u"voucher") {
            VoucherInput in;
            in.date = QDate(2026, 3, 14);
            in.quantity = Money(3);
            in.incoming = false;
            in.item = *StockVouchers(db()).itemOfCard(Card);
            refNo = StockVouchers(db()).save(in, ws).number;
            // Two attempts but one number used: what the first attempt drew was rolled back with
            // it.
            QCOMPARE(db().scalar(QStringLiteral("SELECT STKHARREFNO FROM parametreler")).toLongLong(), counter + 1);
        } else {
            refNo = QStringLiteral("SRV-1");
            PartLines lines(db());
            const ServiceJob job{refNo, QDate(2026, 3, 2), {}, {}, {}, {}};
            lines.add(job, *lines.readCard(Card), PartLineInput{QStringLiteral("Parça"), Money(3), Money(10)}, ws);
            QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM parca")).toInt(), 1);
        }
        // Proves that the trigger did fire; without this the test would also pass if no deadlock
        // had been raised.
        QCOMPARE(db().scalar(QStringLiteral("SELECT remaining FROM deadlock_once")).toInt(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket")).toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT REFNO FROM stok_hareket")).toString(), refNo);
        // One issue of 3 and nothing received: the balance is 0 - 3 = -3. A save counted twice
        // would give -6.
        QCOMPARE(StockLedger(db()).storedTotals(Card), (StockTotals{Money(), Money(3), Money(-3)}));
    }

    // A card another workstation deleted while this one's window still
    // showed it takes nothing: whichever writer was about to put a movement
    // (or a vehicle) under it is refused with the card's own message, and no
    // row, number or total moves. A second card on the same document changes
    // nothing: the document stands or falls whole.
    void writerRefusesACardDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("writer");
        for (const char *w : {"voucher", "part line", "transfer line", "count row", "fitment", "ledger"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void writerRefusesACardDeletedMeanwhile()
    {
        QFETCH(QString, writer);
        const QString other = QStringLiteral("DIGER-02");
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, ISLEM_KODU, BIRIMI, KDV) "
                                 "VALUES (:K, 'STK-2', 'Diğer parça', 'YP', 'Adet', '20')"),
                  {other});
        const QString job = QStringLiteral("SRV-9");
        db().exec(QStringLiteral("INSERT INTO serviskart (SERVISREFNO, SERVISNO, HESAP_KODU, TUTAR) VALUES (:R, :N, 'M1', 100)"),
                  {job, job});
        const Workstation ws{QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("10.0.0.1")};
        // What the window read before the card went.
        PartLines lines(db());
        // Read before the deletion, so the voucher and part line writers hold a card that no
        // longer exists when they save.
        const PartCard partCard = *lines.readCard(Card);
        const VoucherItem item = *StockVouchers(db()).itemOfCard(Card);
        {
            // The block closes the second workstation before the checksums are taken.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            StockCards(b.conn).remove(Card, StockCards(b.conn).read(Card)->version);
        }
        const QString tables = QStringLiteral("stok_hareket, parca, serviskart, transferust, transferalt, stok_araclar, stok, "
                                              "parametreler");
        // Taken after the deletion, so only the refused writer could change them. parametreler is
        // included so that a document number used up by the refused save would show.
        const QStringList before = testsupport::checksums(db(), tables);

        QString message;
        const int conflict = testsupport::conflictOf(
            [&] {
                if (writer == u"voucher") {
                    VoucherInput in;
                    in.date = QDate(2026, 3, 14);
                    in.quantity = Money(5);
                    in.item = item;
                    StockVouchers(db()).save(in, ws);
                } else if (writer == u"part line") {
                    const ServiceJob sj{job, QDate(2026, 3, 2), {}, {}, QStringLiteral("M1"), {}, JobRow::Saved};
                    lines.add(sj, partCard, PartLineInput{QStringLiteral("Parça"), Money(1), Money(10)}, ws);
                } else if (writer == u"transfer line") {
                    TransferHeader h;
                    h.date = QDate(2026, 3, 14);
                    h.kind = transferkind::Out;
                    std::vector<TransferLine> tl(2);
                    // The existing card comes first, so a writer that handles lines in order has
                    // already dealt with a good one when it meets the deleted card. The checksums
                    // then show whether anything of it stayed.
                    tl[0].code = other;
                    tl[1].code = Card;
                    for (TransferLine &l : tl) l.quantity = Money(2);
                    BranchTransfers(db()).save(h, tl, ws);
                } else if (writer == u"count row") {
                    std::vector<CountLoadLine> rows(2);
                    rows[0].code = other;
                    rows[1].code = Card;
                    for (CountLoadLine &r : rows) r.quantity = Money(4);
                    StockCount(db()).load(rows);
                } else if (writer == u"fitment") {
                    Fitments(db()).add({0, Card, QStringLiteral("Fiat"), QStringLiteral("Doblo"), {}, {}});
                } else {
                    // The transaction is opened here around post(), so that the refusal undoes
                    // both movements together.
                    kit::runInTransaction(db(), [&] {
                        StockLedger ledger(db());
                        std::vector<StockMovement> ms(2);
                        ms[0].code = other;
                        ms[1].code = Card;
                        for (StockMovement &m : ms) {
                            m.date = QDate(2026, 3, 14);
                            m.refNo = QStringLiteral("SH1");
                            m.kind = kind::In;
                            m.operation = operation::Voucher;
                            m.quantity = Money(1);
                        }
                        ledger.post(ms);
                    });
                }
            },
            &message);
        QCOMPARE(conflict, int(kit::RecordConflict::Removed));
        QCOMPARE(message, StockCards::missingMessage(Card));
        QCOMPARE(testsupport::checksums(db(), tables), before);
    }

    // Lines without a code name no card: the check leaves them alone.
    void movementWithoutACodeIsNotChecked()
    {
        kit::runInTransaction(db(), [&] {
            // The code is left unset on purpose; the movement must still be written, as the row
            // count below confirms.
            StockMovement m;
            m.date = QDate(2026, 3, 14);
            m.refNo = QStringLiteral("F1");
            m.kind = kind::Out;
            m.operation = operation::SalesInvoice;
            m.quantity = Money(1);
            StockLedger(db()).post(m);
        });
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket")).toInt(), 1);
    }
};

ARVELON_DB_TEST_MAIN(TestStockConcurrency)
#include "tst_stockconcurrency.moc"
