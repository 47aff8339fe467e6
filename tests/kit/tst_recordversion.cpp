// A record's version claimed by a save: one record may be kept as several rows
// under one number, rows written anew sitting at 0 until stamped. The claim
// moves every row or none; a record whose highest row is not the loaded
// version, or that has no row, is refused and left as it was. Two
// workstations claiming one version: the second waits for the first and is
// refused once it commits.
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/transaction.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <thread>

using namespace kit;

namespace {

using Versions = QList<qint64>;

const RecordKey Doc{QStringLiteral("version_probe"), QStringLiteral("NO"), QStringLiteral("D1")};

} // namespace

class TestRecordVersion : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }

    void store(const Versions &rows)
    {
        conn().exec(QStringLiteral("DELETE FROM version_probe"));
        for (qint64 v : rows) conn().exec(QStringLiteral("INSERT INTO version_probe (NO, SURUM) VALUES ('D1', :V)"), {v});
        // Another record beside it, which no claim of D1 may touch.
        conn().exec(QStringLiteral("INSERT INTO version_probe (NO, SURUM) VALUES ('D2', 4)"));
    }
    Versions stored(const QString &number = QStringLiteral("D1"))
    {
        Versions out;
        QSqlQuery q = conn().exec(QStringLiteral("SELECT SURUM FROM version_probe WHERE NO = :N ORDER BY SN"), {number});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }

private slots:
    void initTestCase()
    {
        conn().exec(QStringLiteral("CREATE TABLE version_probe (SN INT AUTO_INCREMENT PRIMARY KEY, NO VARCHAR(10), "
                                   "NOTE VARCHAR(20) NOT NULL DEFAULT '', SURUM BIGINT NOT NULL DEFAULT 0, KEY (NO)) ENGINE=InnoDB"));
    }

    void claim_data()
    {
        QTest::addColumn<Versions>("rows");
        QTest::addColumn<qint64>("loaded");
        QTest::addColumn<int>("refused");   // -1: claimed; else the RecordConflict kind
        QTest::addColumn<Versions>("after");
        QTest::newRow("one row, loaded") << Versions{3} << qint64(3) << -1 << Versions{4};
        QTest::newRow("one row, moved on") << Versions{4} << qint64(3) << int(RecordConflict::Changed) << Versions{4};
        QTest::newRow("never saved since the version came") << Versions{0} << qint64(0) << -1 << Versions{1};
        QTest::newRow("several rows, loaded") << Versions{5, 5, 5} << qint64(5) << -1 << Versions{6, 6, 6};
        QTest::newRow("rows written anew take the claim")
            << Versions{5, 0, 5} << qint64(5) << -1 << Versions{6, 6, 6};
        // A row of the loaded version beside one another save moved on: the
        // record is newer than the copy, and no row of it moves.
        QTest::newRow("one row moved on, one at the loaded version")
            << Versions{5, 7} << qint64(5) << int(RecordConflict::Changed) << Versions{5, 7};
        QTest::newRow("rows below the loaded version only")
            << Versions{0, 2} << qint64(5) << int(RecordConflict::Changed) << Versions{0, 2};
        QTest::newRow("no row") << Versions{} << qint64(2) << int(RecordConflict::Removed) << Versions{};
    }
    void claim()
    {
        QFETCH(Versions, rows);
        QFETCH(qint64, loaded);
        QFETCH(int, refused);
        QFETCH(Versions, after);
        store(rows);
        qint64 claimed = -1;
        QString message;
        const int kind = testsupport::conflictOf(
            [&] {
                Transaction tx(conn());
                claimed = claimVersion(conn(), Doc, loaded, QStringLiteral("Belge silinmiş."));
                tx.commit();
            },
            &message);
        QCOMPARE(kind, refused);
        if (refused < 0) QCOMPARE(claimed, loaded + 1);
        if (refused == RecordConflict::Changed) QCOMPARE(message, recordChangedText());
        if (refused == RecordConflict::Removed) QCOMPARE(message, QStringLiteral("Belge silinmiş."));
        QCOMPARE(stored(), after);
        QCOMPARE(stored(QStringLiteral("D2")), Versions{4});
        QCOMPARE(storedVersion(conn(), Doc), after.isEmpty() ? 0 : *std::max_element(after.begin(), after.end()));
    }

    // A one-row record written and claimed by one update: the fields change
    // only with the claim, and a refusal leaves the row as it was.
    void claimingUpdate_data()
    {
        QTest::addColumn<Versions>("rows");
        QTest::addColumn<qint64>("loaded");
        QTest::addColumn<int>("refused");
        QTest::newRow("loaded") << Versions{3} << qint64(3) << -1;
        QTest::newRow("moved on") << Versions{4} << qint64(3) << int(RecordConflict::Changed);
        QTest::newRow("no row") << Versions{} << qint64(3) << int(RecordConflict::Removed);
    }
    void claimingUpdate()
    {
        QFETCH(Versions, rows);
        QFETCH(qint64, loaded);
        QFETCH(int, refused);
        store(rows);
        QString message;
        const int kind = testsupport::conflictOf(
            [&] {
                Transaction tx(conn());
                QCOMPARE(kit::claimingUpdate(conn(), Doc, loaded, {{QStringLiteral("NOTE"), QStringLiteral("yazılan")}}),
                         loaded + 1);
                tx.commit();
            },
            &message);
        QCOMPARE(kind, refused);
        const QVariant note = conn().scalar(QStringLiteral("SELECT NOTE FROM version_probe WHERE NO = 'D1'"));
        if (refused < 0) {
            QCOMPARE(stored(), Versions{loaded + 1});
            QCOMPARE(note.toString(), QStringLiteral("yazılan"));
        } else {
            QCOMPARE(stored(), rows);
            QVERIFY(note.toString().isEmpty());
        }
        if (refused == RecordConflict::Changed) QCOMPARE(message, recordChangedText());
        if (refused == RecordConflict::Removed) QCOMPARE(message, recordRemovedText());
        QCOMPARE(stored(QStringLiteral("D2")), Versions{4});
    }

    // The rows a writer changes outside the record's window move on, and only those.
    void bump()
    {
        store({2, 0});
        QCOMPARE(bumpVersion(conn(), Doc), 2);
        QCOMPARE(stored(), (Versions{3, 1}));
        QCOMPARE(bumpVersions(conn(), QStringLiteral("version_probe"), QStringLiteral("NO = :N AND SURUM > :FROM"),
                              {{QStringLiteral("N"), QStringLiteral("D1")}, {QStringLiteral("FROM"), 2}}),
                 1);
        QCOMPARE(stored(), (Versions{4, 1}));
        QCOMPARE(stored(QStringLiteral("D2")), Versions{4});
    }

    // Two workstations saved copies of one version: the second claim waits
    // for the first transaction, then finds the version moved on and is
    // refused; the record keeps the first save's version.
    void secondClaimOfOneVersionRefused()
    {
        store({5, 5});
        Transaction first(conn());
        QCOMPARE(claimVersion(conn(), Doc, 5), qint64(6));

        int secondKind = -2;
        std::thread second([&] {
            testsupport::Workstation b(QStringLiteral("second"));
            try {
                secondKind = testsupport::conflictOf([&] {
                    Transaction tx(b.conn);
                    claimVersion(b.conn, Doc, 5);
                    tx.commit();
                });
            } catch (const std::exception &) {
                secondKind = -3;   // any other failure (a lock wait given up) is no refusal
            }
        });
        // The second claim meets the lock the first holds, and is refused once it is let through.
        QVERIFY(testsupport::waitForLockWait(conn()));
        first.commit();
        second.join();
        QCOMPARE(secondKind, int(RecordConflict::Changed));
        QCOMPARE(stored(), (Versions{6, 6}));
    }
};

ARVELON_DB_TEST_MAIN(TestRecordVersion)
#include "tst_recordversion.moc"
