// Document-number series: the text rule, and taking numbers from the settings
// row so that a rolled-back document gives its number back and two
// workstations saving at once never share one.
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSet>
#include <QTest>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace kit;
using data::Series;

// Checks how document numbers are built as text and drawn from the counters in row SN = 1 of
// parametreler. init() puts three series back to known values before each test and each data row,
// and many expected numbers are worked out from those. Single-user tests run on the default
// connection, while the two about simultaneous saving start Workstation threads with sessions of
// their own and read what a thread wrote only after joining it. Apart from the test of the
// refusal, every draw happens inside a Transaction, whose commit or rollback decides whether the
// raised counter stays.
Q_DECLARE_METATYPE(data::Series)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The pointer is dereferenced unchecked, so the default connection has to exist before the first
// test uses it.
Connection &conn() { return *Connection::defaultConnection(); }

// A second workstation: its own session on the same test database.
Connection::Params sameDatabase()
{
    // Only the database name is set here, read from the live connection, so that the second
    // session works on the same parametreler row as the test.
    Connection::Params p = testsupport::TestDatabase::serverParams();
    p.database = conn().databaseName();
    return p;
}

// The column name goes into the SQL text because a placeholder can stand for a value but not for
// an identifier. A NULL counter reads as 0.
qint64 storedCounter(const QString &column)
{
    return conn().scalar(QStringLiteral("SELECT `%1` FROM parametreler WHERE SN = 1").arg(column)).toLongLong();
}

// The stem completes all three column names: HESAP gives HESAPONTAKI, HESAPUZUNLUK and HESAPREFNO.
// The counter is the last number taken, not the next one, so storing 41 makes the next draw 42.
void setSeries(const QString &stem, const QVariant &prefix, int width, qint64 counter)
{
    conn().exec(QStringLiteral("UPDATE parametreler SET `%1ONTAKI` = :P, `%1UZUNLUK` = :W, `%1REFNO` = :C WHERE SN = 1")
                    .arg(stem),
                {prefix, width, counter});
}

// Runs `work` on a connection of its own in another thread. It is joined
// through the C library, which ThreadSanitizer sees (not QThread::wait, whose
// lock lies inside Qt), so what it wrote is seen as written before it is read.
class Workstation {
public:
    explicit Workstation(std::function<void(Connection &)> work)
    {
        // Counts over all instances, so that each thread opens its connection under a name of its
        // own (ws0, ws1 and so on).
        static std::atomic<int> serial;
        const QString name = QStringLiteral("ws%1").arg(serial++);
        // Read in the constructing thread, because sameDatabase() asks the default connection,
        // which the new thread must not touch. The lambda gets a copy.
        const Connection::Params params = sameDatabase();
        // The lambda keeps `this`, so the object must stay in place until the thread is joined.
        // Starting it in the constructor body means the flag and the error text already exist when
        // it runs.
        m_thread = std::jthread([this, name, params, work] {
            try {
                Connection c(name);
                if (!c.open(params)) throw DbError(c.lastError());
                work(c);
            } catch (const std::exception &e) {
                // An exception leaving a thread function ends the whole program, so the failure is
                // kept as text for the test to compare.
                m_error = QString::fromUtf8(e.what());
            }
            // Set after a failure as well as a success, and only once the connection has gone out
            // of scope; finished() therefore says nothing about the outcome.
            m_finished = true;
        });
    }
    bool finished() const { return m_finished; }
    // The error the work ended with, once it has ended.
    QString joinedError()
    {
        // Can be called once per object, since joining a thread a second time throws. When it is
        // not called, the jthread destructor does the joining.
        m_thread.join();
        return m_error;
    }

private:
    std::atomic<bool> m_finished{false};
    // Has no lock: the thread writes it, and joinedError() reads it only after the join.
    QString m_error;
    std::jthread m_thread;   // last: joined before the members it writes go
};

} // namespace

class TestNumberSeries : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row too, so numbers committed by one row do not shift those the next
    // row expects in these three series. Other series keep whatever earlier tests left in them.
    void init()
    {
        setSeries(QStringLiteral("HESAP"), QStringLiteral("M"), 5, 41);
        setSeries(QStringLiteral("HARICI"), QStringLiteral("HRC"), 4, 7);
        setSeries(QStringLiteral("SF"), QStringLiteral("SFT"), 9, 0);
        conn().exec(QStringLiteral("UPDATE parametreler SET SFYIL = 2025 WHERE SN = 1"));
    }

    void numberText_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<std::optional<int>>("year");
        QTest::addColumn<QString>("expected");
        // A typed empty optional, because the value streamed into a row must have exactly the type
        // its column was declared with; std::nullopt has another type.
        const std::optional<int> none;
        QTest::newRow("zeros fill the width") << "M" << 5 << qint64(41) << none << "M00042";
        QTest::newRow("a number longer than the width is not cut") << "M" << 5 << qint64(99999) << none << "M100000";
        QTest::newRow("width 0 adds no zeros") << "M" << 0 << qint64(41) << none << "M42";
        QTest::newRow("width below the digits adds no zeros") << "THS" << 2 << qint64(998) << none << "THS999";
        QTest::newRow("negative width adds no zeros") << "X" << -3 << qint64(4) << none << "X5";
        QTest::newRow("empty prefix gives digits only") << "" << 4 << qint64(6) << none << "0007";
        QTest::newRow("counter 0 gives the number ending in 1") << "TDY" << 6 << qint64(0) << none << "TDY000001";
        QTest::newRow("Turkish prefix kept as it is") << "ÇEK-" << 3 << qint64(9) << none << "ÇEK-010";
        QTest::newRow("invoice: year between prefix and zeros") << "SFT" << 9 << qint64(0) << std::optional<int>(2025)
                                                                << "SFT2025000000001";
        QTest::newRow("invoice: the year is not counted in the width")
            << "SF" << 3 << qint64(41) << std::optional<int>(2024) << "SF2024042";
        QTest::newRow("invoice: overflow past the width") << "SF" << 2 << qint64(123) << std::optional<int>(2024)
                                                          << "SF2024124";
        QTest::newRow("invoice: empty prefix starts with the year") << "" << 4 << qint64(5) << std::optional<int>(2026)
                                                                    << "20260006";
    }
    // Ties the two functions together: nextDocumentNumber takes the last number used and
    // formatDocumentNumber the number to print. With counter 41 and width 5, the first adds one
    // itself and the second is handed 42; both must give M00042.
    void numberText()
    {
        QFETCH(QString, prefix);
        QFETCH(int, width);
        QFETCH(qint64, counter);
        QFETCH(std::optional<int>, year);
        QFETCH(QString, expected);
        QCOMPARE(data::nextDocumentNumber(prefix, width, counter, year), expected);
        QCOMPARE(data::formatDocumentNumber(prefix, width, counter + 1, year), expected);
    }

    // Every series names columns the settings table really has, and raising
    // one series touches its own counter only.
    void everySeriesRaisesItsOwnCounter_data()
    {
        QTest::addColumn<Series>("series");
        QTest::addColumn<QString>("counter");
        // There are 22 series but 21 counter columns, as Devir and Harici both use HARICIREFNO.
        const QList<std::pair<Series, const char *>> all = {
            {Series::Hesap, "HESAPREFNO"},       {Series::Tahsilat, "TAHSILATREFNO"},
            {Series::Tediye, "TEDIYEREFNO"},     {Series::Satis, "SATISREFNO"},
            {Series::Harici, "HARICIREFNO"},     {Series::Devir, "HARICIREFNO"},
            {Series::StokHareket, "STKHARREFNO"}, {Series::Stok, "STOKREFNO"},
            {Series::SatisFatura, "SFREFNO"},    {Series::AlisFatura, "AFREFNO"},
            {Series::Personel, "PREFNO"},        {Series::Cek, "CEKREFNO"},
            {Series::Senet, "SENETREFNO"},       {Series::Ciro, "CIROREFNO"},
            {Series::Banka, "BANKAREFNO"},       {Series::Kasa, "KASAREFNO"},
            {Series::Virman, "VIRMAN_REFNO"},    {Series::Transfer, "TRANSFERREFNO"},
            {Series::Sayim, "SAYIMREFNO"},       {Series::Bildirim, "BILDIRIMREFNO"},
            {Series::Teklif, "TEKLIFREFNO"},     {Series::Cihaz, "CIHAZREFNO"}};
        for (const auto &[s, col] : all) {
            // Devir gets a tag of its own, since the column name would give two rows the same
            // name.
            const QString tag = s == Series::Devir ? QStringLiteral("carry-over on HARICIREFNO") : QString::fromLatin1(col);
            QTest::newRow(qPrintable(tag)) << s << QString::fromLatin1(col);
        }
    }
    void everySeriesRaisesItsOwnCounter()
    {
        QFETCH(Series, series);
        QFETCH(QString, counter);
        // Lists each column once, so that the comparison after the draw also catches a series that
        // raises somebody else's counter.
        const QStringList counters = {"HESAPREFNO", "TAHSILATREFNO", "TEDIYEREFNO", "SATISREFNO", "HARICIREFNO",
                                      "STKHARREFNO", "STOKREFNO", "SFREFNO", "AFREFNO", "PREFNO", "CEKREFNO",
                                      "SENETREFNO", "CIROREFNO", "BANKAREFNO", "KASAREFNO", "VIRMAN_REFNO",
                                      "TRANSFERREFNO", "SAYIMREFNO", "BILDIRIMREFNO", "TEKLIFREFNO", "CIHAZREFNO"};
        QMap<QString, qint64> before;
        for (const QString &c : counters) before[c] = storedCounter(c);

        // Proposed before the draw and compared with it afterwards: with nobody else drawing in
        // between, the number shown to the user is the one the document gets.
        const QString proposed = data::proposeNumber(conn(), series);
        Transaction t(conn());
        const data::DrawnNumber n = data::drawNumber(conn(), series);
        t.commit();

        // The drawn counter is the number taken itself, hence one above the value stored before.
        QCOMPARE(n.counter, before[counter] + 1);
        QCOMPARE(n.text, proposed);
        for (const QString &c : counters)
            QCOMPARE(storedCounter(c), before[c] + (c == counter ? 1 : 0));
    }

    void drawnNumbersFollowTheStoredSeries_data()
    {
        QTest::addColumn<Series>("series");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("account codes") << Series::Hesap << QStringList{"M00042", "M00043"};
        // Prefix Dvr is not stored by init(), while the width of 4 and the counter 7 match the
        // Harici values set there, which gives Dvr0008.
        QTest::newRow("carry-over: fixed prefix with the Harici counter")
            << Series::Devir << QStringList{"Dvr0008", "Dvr0009"};
        QTest::newRow("Harici after a carry-over shares the counter")
            << Series::Harici << QStringList{"HRC0008", "HRC0009"};
        QTest::newRow("invoices carry the year") << Series::SatisFatura
                                                 << QStringList{"SFT2025000000001", "SFT2025000000002"};
    }
    void drawnNumbersFollowTheStoredSeries()
    {
        QFETCH(Series, series);
        QFETCH(QStringList, expected);
        QStringList got;
        {
            Transaction t(conn());
            // The left operand of << is evaluated first, so the two draws reach the list in the
            // order they were made. Both lie in one transaction, so the second must see the raise
            // that the first has not yet committed.
            got << data::nextNumber(conn(), series) << data::nextNumber(conn(), series);
            t.commit();
        }
        QCOMPARE(got, expected);
    }

    // With no prefix, width 0 and counter 0 the first number is a bare 1. The draw must also turn
    // the NULL counter into 1, although NULL + 1 stays NULL in SQL.
    void nullColumnsCountAsEmpty()
    {
        conn().exec(QStringLiteral(
            "UPDATE parametreler SET CEKONTAKI = NULL, CEKUZUNLUK = NULL, CEKREFNO = NULL WHERE SN = 1"));
        Transaction t(conn());
        QCOMPARE(data::nextNumber(conn(), Series::Cek), QStringLiteral("1"));
        t.commit();
        QCOMPARE(storedCounter(QStringLiteral("CEKREFNO")), 1);
    }

    void proposingChangesNothing()
    {
        // Asked twice, because a proposal that raised the counter would answer M00043 the second
        // time. No transaction is needed for it.
        QCOMPARE(data::proposeNumber(conn(), Series::Hesap), QStringLiteral("M00042"));
        QCOMPARE(data::proposeNumber(conn(), Series::Hesap), QStringLiteral("M00042"));
        QCOMPARE(storedCounter(QStringLiteral("HESAPREFNO")), 41);
    }

    void drawingOutsideATransactionIsRefused()
    {
        // A draw without a transaction could not be given back by a rollback. The counter is
        // checked as well, so the refusal has to come before any lasting raise.
        QVERIFY_THROWS_EXCEPTION(DbError, data::drawNumber(conn(), Series::Hesap));
        QCOMPARE(storedCounter(QStringLiteral("HESAPREFNO")), 41);
    }

    void aRolledBackDocumentGivesItsNumberBack()
    {
        {
            Transaction doc(conn());
            QCOMPARE(data::nextNumber(conn(), Series::Hesap), QStringLiteral("M00042"));
            conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAP_ADI) VALUES (:K, :A)"),
                        {QStringLiteral("M00042"), QStringLiteral("Geri alınan")});
            // leaves without commit(): the save failed
        }
        QCOMPARE(storedCounter(QStringLiteral("HESAPREFNO")), 41);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart WHERE HESAP_KODU = 'M00042'")).toInt(), 0);

        // A step nested in the document joins it: the outer rollback undoes the raise too.
        {
            Transaction doc(conn());
            {
                // The commit of the inner step must not make the raise permanent, as the outer
                // document can still fail.
                Transaction step(conn());
                QCOMPARE(data::nextNumber(conn(), Series::Hesap), QStringLiteral("M00042"));
                step.commit();
            }
            doc.rollback();
        }
        // Drawing M00042 once more shows that the number is really free again, after two documents
        // that were both given it.
        Transaction again(conn());
        QCOMPARE(data::nextNumber(conn(), Series::Hesap), QStringLiteral("M00042"));
        again.commit();
    }

    // While one workstation's document holds a number, another one waits for
    // it; it then gets the next number, or the same one when the first
    // document was rolled back.
    void aSecondWorkstationWaitsForTheFirst_data()
    {
        QTest::addColumn<bool>("firstCommits");
        QTest::addColumn<QString>("secondGets");
        QTest::newRow("first commits") << true << "M00043";
        QTest::newRow("first rolls back") << false << "M00042";
    }
    void aSecondWorkstationWaitsForTheFirst()
    {
        QFETCH(bool, firstCommits);
        QFETCH(QString, secondGets);

        Transaction first(conn());
        QCOMPARE(data::nextNumber(conn(), Series::Hesap), QStringLiteral("M00042"));

        QString second;
        // `second` is declared before the workstation, so it outlives the thread that writes to it
        // even when a check returns early.
        Workstation other([&second](Connection &c) {
            Transaction t(c);
            second = data::nextNumber(c, Series::Hesap);
            t.commit();
        });
        // Should a check below fail, the first document must let go before
        // the second workstation is waited for.
        struct ReleaseFirst {
            // Locals are destroyed in reverse order, so this one, declared after `other`, rolls
            // back before the jthread destructor joins. The other way round, the join would wait
            // for a thread that is itself waiting for the row. It also runs when all goes well,
            // after the transaction has already ended.
            Transaction &t;
            ~ReleaseFirst() { t.rollback(); }
        } release{first};
        // The second waits on the series row the first holds.
        QVERIFY(testsupport::waitForLockWait(conn()));
        QVERIFY2(!other.finished(), "the second workstation did not wait for the first one's document");

        if (firstCommits) first.commit();
        else first.rollback();
        // The join comes before `second` is read, which makes the read free of a data race.
        QCOMPARE(other.joinedError(), QString());
        QCOMPARE(second, secondGets);
    }

    void concurrentWorkstationsNeverShareANumber()
    {
        constexpr int perStation = 40;
        std::mutex mutex;
        QStringList all;
        auto work = [&](Connection &c) {
            for (int i = 0; i < perStation; ++i) {
                Transaction t(c);
                const QString n = data::nextNumber(c, Series::Tahsilat);
                t.commit();
                // Taken after the commit, so no thread holds the series row while it waits for the
                // list. The numbers may therefore arrive out of order, which is why the checks
                // below do not look at order.
                std::lock_guard<std::mutex> lock(mutex);
                all << n;
            }
        };
        // Has to be stored before the threads start, as init() does not set this series.
        setSeries(QStringLiteral("TAHSILAT"), QStringLiteral("THS"), 6, 0);
        {
            Workstation a(work), b(work), c(work);
            QCOMPARE(a.joinedError(), QString());
            QCOMPARE(b.joinedError(), QString());
            QCOMPARE(c.joinedError(), QString());
        }
        // Three stations with 40 draws each make 120 numbers. All of them must differ, the counter
        // must end at 120, and the first and last texts must be present, so a lost raise shows up
        // as well as a shared number.
        QCOMPARE(all.size(), 3 * perStation);
        const QSet<QString> distinct(all.cbegin(), all.cend());
        QCOMPARE(distinct.size(), all.size());
        QCOMPARE(storedCounter(QStringLiteral("TAHSILATREFNO")), 3 * perStation);
        QVERIFY(distinct.contains(QStringLiteral("THS000001")));
        QVERIFY(distinct.contains(QStringLiteral("THS000120")));
    }
};

ARVELON_DB_TEST_MAIN(TestNumberSeries)
#include "tst_numberseries.moc"
