// A list measured and added up on the pool's threads while the GUI thread
// reads and draws it: what the tasks read is theirs until they are joined.
// These cases show their worth under scripts/sanitize.sh thread, which
// reports any memory a task and the GUI thread touch unordered; here they
// check that the list comes out measured and summed whole all the same.
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/grid.h"
#include "support/gridcheck.h"
#include "support/testdb.h"

#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace kit;

class TestListThreads : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }

    static bool whole(Grid &g, SqlQuery &q, const char *field)
    {
        return testsupport::columnHoldsEveryRow(g, q, QString::fromLatin1(field));
    }

private slots:
    void initTestCase()
    {
        // Codes of many letter pairs, Turkish letters among them: a font new
        // to the program measures most of them for the first screen.
        conn().exec(QStringLiteral("CREATE OR REPLACE TABLE thread_probe (SN INT PRIMARY KEY, KOD VARCHAR(30), TUTAR DECIMAL(18,5))"));
        conn().exec(QStringLiteral(
            "INSERT INTO thread_probe SELECT seq, CONCAT(SUBSTRING('ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ', 1 + seq % 29, 1), "
            "SUBSTRING('abcçdefgğhıijklmnoöprsştuüvyz', 1 + (seq DIV 29) % 29, 1), "
            "SUBSTRING('ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ', 1 + (seq * 7) % 29, 1), LPAD(seq, 6, '0')), seq * 1.25 "
            "FROM seq_1_to_20000"));
        conn().exec(QStringLiteral("UPDATE thread_probe SET KOD = 'ĞŞÜÖÇİWMĞŞÜÖÇİWMĞŞÜÖÇİWMW' WHERE SN = 19000"));
    }
    void cleanupTestCase() { conn().exec(QStringLiteral("DROP TABLE IF EXISTS thread_probe")); }

    // A list shown in a font no list used before, and read again wider
    // while shown, as a list window does when its condition changes. A first
    // read gives the pool nothing while it arrives (the grid learns its
    // columns with its first screen); the second hands the pool a block of
    // rows every 512 from the first, and its first screen, drawn once the
    // reader has had to wait, comes after one block or more: it is measured
    // on the GUI thread, into the font's tables (most of its letter pairs
    // are new to them), while the tasks estimate the blocks before it from
    // their copy. Then it is read hidden and shown in another new font: its
    // rows are measured on the pool, the footer added up beside them.
    void aListArrivingInAFreshFont_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("19 px") << 19 << false;
        QTest::newRow("21 px, sorted") << 21 << true;
        QTest::newRow("23 px") << 23 << false;
    }
    void aListArrivingInAFreshFont()
    {
        QFETCH(int, pixels);
        QFETCH(bool, sorted);
        // The first codes: a handful of letters and pairs.
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT SN, KOD, TUTAR FROM thread_probe WHERE SN <= 40 ORDER BY SN"));
        q.setShowsFirstRows(true);
        Grid g;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        g.setFont(font);
        g.setDataset(&q);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
        if (sorted) g.sortBy(QStringLiteral("KOD"), Qt::AscendingOrder);
        g.resize(700, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        q.open();
        QCoreApplication::processEvents();
        QCOMPARE(q.recordCount(), 40);

        // Every code: the first screen is drawn at the latest when the server
        // stops a while, after three blocks.
        int heldRows = -1;
        QObject probe;
        connect(&q, &Dataset::firstRowsShown, &probe, [&] { heldRows = q.recordCount(); });
        q.setSql(QStringLiteral("SELECT SN, KOD, TUTAR FROM thread_probe WHERE SLEEP(IF(SN = 1600, 0.1, 0)) = 0 ORDER BY SN"));
        q.open();
        QVERIFY2(heldRows >= SqlQuery::FirstRows && heldRows <= 1600 + RowStore::FirstRowsStep, qPrintable(QString::number(heldRows)));
        QCoreApplication::processEvents();
        QCOMPARE(q.recordCount(), 20000);
        const Money total = moneyFromVariant(conn().scalar(QStringLiteral("SELECT SUM(TUTAR) FROM thread_probe")));
        QVERIFY(whole(g, q, "KOD"));
        QCOMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(), total);

        // Read while hidden, then shown in another font new to the program:
        // measured on the pool, the footer's sums added beside the measure
        // from the rows they were given.
        g.hide();
        font.setPixelSize(pixels + 1);
        font.setBold(true);
        g.setFont(font);
        q.close();
        q.open();
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCoreApplication::processEvents();
        QVERIFY(whole(g, q, "KOD"));
        QCOMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(), total);
    }
};

ARVELON_DB_TEST_MAIN(TestListThreads)
#include "tst_listthreads.moc"
