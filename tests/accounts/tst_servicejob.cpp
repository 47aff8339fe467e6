// The service job without its window: the number rule, the save (new and
// saved jobs, sums, vehicle rows, the plate's owner), the cancel, throwing
// away a job that was never saved, and the vehicle copied from the history.
#include "accounts/accountservice.h"
#include "accounts/servicejob.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"
#include "support/cardfixture.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

#include <mutex>
#include <thread>

using accounts::JobSaveInput;
using accounts::ServiceJobRefused;
using accounts::ServiceNumbers;
using kit::Money;

namespace {

// Taken once at program start. Job numbers contain the date, so expected and generated numbers
// must come from the same day.
const QDate Today = QDate::currentDate();
// This code and the name below belong to the card init() inserts with the reference HREF1. The
// refusal texts in the tests spell the code out, so changing it here means changing them too.
const QString Customer = QStringLiteral("M000001");
const QString CustomerName = QStringLiteral("Gül Çiçek");

Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// GUIDs handed out in order; a null one after the list runs out.
struct GuidQueue {
    QList<QUuid> guids;
    // Counts the requests, including those made after the list has run out, so a test can tell
    // exactly how many numbers were tried.
    int used = 0;
    // The function returned keeps a pointer to this queue, so the queue must outlive the
    // ServiceNumbers built from it. A copied queue needs its own source() call; otherwise the
    // copy's count would stay at zero while the original moves on.
    ServiceNumbers::GuidSource source()
    {
        return [this]() { return used < guids.size() ? guids.at(used++) : (++used, QUuid()); };
    }
};

// A GUID whose first seven hexadecimal digits are `seven`.
QUuid guid(int seven)
{
    // The number is written as seven hexadecimal digits, filled with zeros on the left, and the 0
    // that follows completes the first group of eight. guid(0xabc0001) gives a GUID beginning
    // abc00010, and a job number made from it ends in ABC0001.
    return QUuid(QLatin1Char('{') + QStringLiteral("%1").arg(seven, 7, 16, QLatin1Char('0'))
                 + QStringLiteral("0-1234-4abc-8def-0123456789ab}"));
}

// What the other workstation's thread reports, read by the test's thread
// while that thread may still be writing it. A std::mutex, which
// ThreadSanitizer sees (it sees no lock taken inside Qt).
class Reported {
public:
    void set(const QString &text)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_text = text;
    }
    // Gives back a copy made under the lock. The text is empty until the other thread has set a
    // result, and the tests use that to see that it was still waiting.
    QString get() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};

} // namespace

// The tests build a job with input(), store it with save() or directly through accounts::saveJob
// on a second connection, and check the tables afterwards. Where an operation has to be refused or
// fail, snapshot() is taken before and after and must be equal. conn() is the default connection
// and has to be open before the first test runs; a second workstation is a separate connection, in
// some tests on its own thread so that both can hold and wait for locks.
class TestServiceJob : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // Table and condition are pasted into the statement, values go through the bound arguments.
    // Both texts are passed to one arg() call, so a percent sign with a digit inside the condition
    // would not be filled in a second time.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    QVariant value(const QString &sql, const QVariantList &args = {}) { return conn().scalar(sql, args); }
    Money money(const QString &sql, const QVariantList &args = {}) { return kit::moneyFromVariant(value(sql, args)); }
    Money balance(const QString &code)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = :K"), {code});
    }

    void addCard(const QString &code, const QString &opCode)
    {
        // The tests count from the stock this card starts with: its balance is 10 before the first
        // line is added, and each line takes its quantity off.
        testsupport::addReceivedCard(conn(), code, code + QStringLiteral(" adı"), opCode);
    }

    stock::PartLine addLine(const QString &job, const QString &code, const char *qty, const char *price)
    {
        // Writes the line to the database at once, before the job itself needs to be saved; that
        // is how tests get lines of a job that was never stored. The card is read without a check
        // for a missing one, so addCard() or an insert into stok has to come first.
        stock::PartLines lines(conn());
        return lines.add(stock::ServiceJob{job, Today, QStringLiteral("34 ABC 123"), QStringLiteral("Usta"), Customer,
                                           CustomerName},
                         *lines.readCard(code),
                         stock::PartLineInput{code, M(qty), M(price), stock::PriceMode::UnitPrice},
                         stock::Workstation{QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("10.0.0.5")});
    }

    // What the card hands the save for a job in its buffer.
    JobSaveInput input(const QString &number, bool existing = false)
    {
        JobSaveInput in;
        in.job.serviceNo = number;
        in.job.arrivalDate = Today;
        in.job.startTime = QTime(9, 30);
        in.job.state = QStringLiteral("Açık");
        in.job.serviceType = QStringLiteral("Bakım");
        // The blanks around the plate are deliberate: the tests expect it stored without them, in
        // the job, the vehicle row and the plate link alike.
        in.job.plate = QStringLiteral(" 34 ABC 123 ");
        in.job.make = QStringLiteral("Fiat");
        in.job.model = QStringLiteral("Doblo");
        in.job.chassisNo = QStringLiteral("ŞASİ-1");
        in.job.km = 120500;
        in.job.modelYear = 2019;
        in.job.radio = QStringLiteral("X");
        // The first and the last of the twelve requests are filled, so a shift by one in the
        // mapping to ISTEK1 and ISTEK12 would show.
        in.job.requests[0] = QStringLiteral("Yağ değişimi");
        in.job.requests[11] = QStringLiteral("Son istek");
        in.accountCode = Customer;
        in.accountName = CustomerName;
        in.accountRef = QStringLiteral("HREF1");
        // A new job has a number but no reference yet; a saved one refers to itself by the same
        // number. Together with the existing flag this decides whether the save inserts a row or
        // rewrites the stored one.
        in.serviceRef = existing ? number : QString();
        in.existing = existing;
        in.user = QStringLiteral("ayşe");
        in.host = QStringLiteral("SERVIS-PC");
        in.ip = QStringLiteral("10.0.0.5");
        in.numberPrefix = QStringLiteral("SRV");
        in.userLetters = QStringLiteral("AY");
        return in;
    }

    accounts::JobSaveResult save(const JobSaveInput &in, GuidQueue *q = nullptr)
    {
        // The fallback supplies one GUID, enough for a save that has to draw one number. It is
        // declared here, not inside the call, so that it is alive while saveJob uses the pointer
        // its source holds. A test that wants to know how many were used passes its own queue.
        GuidQueue fallback{{guid(0xabc0001)}};
        return accounts::saveJob(conn(), in, ServiceNumbers(conn(), (q ? q : &fallback)->source()));
    }

    // The version of the job's row as a window loads it.
    qint64 jobVersion(kit::Connection &c, const QString &no)
    {
        // The connection is a parameter so that a test can read the version as the other
        // workstation would see it.
        return kit::storedVersion(c, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), no});
    }

    // Everything a refused or failed operation must leave as it was.
    QStringList snapshot()
    {
        // One text per table, its name and the checksum of its contents. Equal lists mean that no
        // row was added, removed or altered in these eight tables; customer cards and invoices are
        // not among them, so changes there have to be checked separately.
        QStringList sums;
        QSqlQuery q = conn().exec(QStringLiteral(
            "CHECKSUM TABLE serviskart, aracbilgi, arac_hesap, parca, stok_hareket, stok, kasahareket, kasa"));
        while (q.next()) sums << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return sums;
    }

private slots:
    // Several tests use the job buffer of the global DataModule2, so the module has to exist
    // before the first of them. The test object is its parent and deletes it.
    void initTestCase() { new TDataModule2(this); }

    void init()
    {
        // Triggers are dropped before the tables are emptied. Two of them block deletes, on
        // serviskart and parca, and one left over from a test would make the clean-up below fail
        // and take the following tests with it.
        for (const char *t : {"aracbilgi", "arac_hesap", "serviskart", "parca"})
            conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(QLatin1String(t)));
        for (const char *t : {"serviskart", "aracbilgi", "arac_hesap", "parca", "stok", "stok_hareket", "kasa",
                              "kasahareket", "fatura_ust", "fatura_servis", "hesapkart"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The customers the jobs are stored under.
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES "
                                   "(:K1, 'HREF1', :A1, 'Aktif'), ('M000009', 'HREF9', 'Başka Müşteri', 'Aktif')"),
                    {Customer, CustomerName});
    }

    // ------------------------------------------------------------ numbers

    void numberIsPrefixUserDateAndSevenHexDigits()
    {
        GuidQueue q{{QUuid(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3}"))}};
        const QString n = ServiceNumbers(conn(), q.source()).candidate(QStringLiteral("SRV"), QStringLiteral("KA"),
                                                                      QDate(2026, 5, 12));
        // The parts in order: prefix SRV, user letters KA, the date as 260512 and 0A1B2C3, the
        // first seven digits of the GUID in capitals. The eighth digit, d, is dropped.
        QCOMPARE(n, QStringLiteral("SRVKA2605120A1B2C3"));
    }

    void nextNumberWithCollisions_data()
    {
        QTest::addColumn<int>("taken");      // how many of the first candidates already exist
        QTest::addColumn<bool>("takenAsRef"); // the taken numbers stand as references only
        QTest::addColumn<int>("expectedGuids");
        QTest::addColumn<bool>("found");
        QTest::newRow("first is free") << 0 << false << 1 << true;
        QTest::newRow("two taken") << 2 << false << 3 << true;
        // Ten candidates are the limit. With nine taken the tenth is still tried and used, so ten
        // GUIDs are drawn; with ten taken it stops there instead of drawing an eleventh.
        QTest::newRow("nine taken: the tenth is used") << 9 << false << 10 << true;
        QTest::newRow("ten taken: no eleventh, a message") << 10 << false << 10 << false;
        QTest::newRow("taken as a reference counts too") << 1 << true << 2 << true;
    }
    void nextNumberWithCollisions()
    {
        QFETCH(int, taken);
        QFETCH(bool, takenAsRef);
        QFETCH(int, expectedGuids);
        QFETCH(bool, found);
        GuidQueue q;
        // Twelve GUIDs are supplied, more than the ten that may be tried. In the exhausted case
        // the queue still has some left, so it is the limit that ends the search and not a lack of
        // GUIDs.
        for (int i = 0; i < 12; ++i) q.guids << guid(0x1a2b300 + i);
        ServiceNumbers numbers(conn(), q.source());
        // A copy of the queue is used to work out the candidates in advance. Asking the original
        // would use up its GUIDs, and the count checked at the end would no longer be that of
        // next().
        GuidQueue peek = q;
        ServiceNumbers preview(conn(), peek.source());
        QStringList candidates;
        for (int i = 0; i < 12; ++i) candidates << preview.candidate(QStringLiteral("SRV"), QStringLiteral("AY"), Today);
        // In the reference-only case SERVISNO gets an unrelated text and only SERVISREFNO holds
        // the candidate, so the number is found taken only if next() looks at both columns.
        for (int i = 0; i < taken; ++i)
            conn().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, SERVISNO, SERVISREFNO) VALUES ('X', :N, :R)"),
                        {takenAsRef ? QStringLiteral("ESKI-%1").arg(i) : candidates.at(i), candidates.at(i)});

        if (found) {
            // The candidates are numbered from 0, so with two taken the first free one is at index
            // 2, reached with the third GUID.
            QCOMPARE(numbers.next(QStringLiteral("SRV"), QStringLiteral("AY"), Today), candidates.at(taken));
        } else {
            try {
                numbers.next(QStringLiteral("SRV"), QStringLiteral("AY"), Today);
                QFAIL("a taken number was handed out");
            } catch (const ServiceJobRefused &e) {
                QCOMPARE(e.message(), ServiceNumbers::exhaustedText());
            }
        }
        QCOMPARE(q.used, expectedGuids);
    }

    void noGuidRaisesTheMessage()
    {
        // A null GUID consists of zeros, and a number made from it would be the same for each job
        // of that user and day. next() must refuse instead of handing one out.
        GuidQueue q;   // hands out only null GUIDs
        try {
            ServiceNumbers(conn(), q.source()).next(QStringLiteral("SRV"), QStringLiteral("AY"), Today);
            QFAIL("no error");
        } catch (const ServiceJobRefused &e) {
            QCOMPARE(e.message(), QStringLiteral("Servis referans numarası üretilemedi."));
        }
    }

    // ------------------------------------------------------------ save

    void newJobIsWrittenWithVehicleAndPlateLink()
    {
        const auto r = save(input(QStringLiteral("SRVAY2601010000001")));
        QCOMPARE(r.serviceNo, QStringLiteral("SRVAY2601010000001"));
        // A number that is still free is kept as the card showed it; only a missing or taken one
        // is replaced at the save.
        QVERIFY(!r.renumbered);
        QSqlQuery q = conn().exec(QStringLiteral(
            "SELECT SERVISNO, SERVISREFNO, HESAP_KODU, HESAP_ADI, HESAPREFNO, KULLANICI_ADI, HOST, IP, PLAKA_NO, KM, "
            "SON_KM, GELIS_TARIHI, SON_BAKIM_TARIHI, TRAFIK_CIKIS, G_BASLANGIC, G_BITIS, TESLIMTARIHI, RADYO, ISTEK1, "
            "ISTEK12, SERVISDURUM, BASLANGIC_SAATI FROM serviskart"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("SRVAY2601010000001"));
        QCOMPARE(q.value(1).toString(), q.value(0).toString());
        QCOMPARE(q.value(2).toString(), Customer);
        QCOMPARE(q.value(3).toString(), CustomerName);
        QCOMPARE(q.value(4).toString(), QStringLiteral("HREF1"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("ayşe"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("SERVIS-PC"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("34 ABC 123"));
        QCOMPARE(q.value(9).toInt(), 120500);
        QCOMPARE(q.value(10).toInt(), 120500);
        QCOMPARE(q.value(11).toDate(), Today);
        QCOMPARE(q.value(12).toDate(), Today);   // no history: this arrival is the last service
        // These four dates were not given in input(). They are stored as 1899-12-30, the day that
        // kit::tarihbosmu counts as empty, and not as NULL.
        for (int c : {13, 14, 15, 16}) QCOMPARE(q.value(c).toString(), QStringLiteral("1899-12-30"));
        QCOMPARE(q.value(17).toString(), QStringLiteral("X"));
        QCOMPARE(q.value(18).toString(), QStringLiteral("Yağ değişimi"));
        QCOMPARE(q.value(19).toString(), QStringLiteral("Son istek"));
        QCOMPARE(q.value(20).toString(), QStringLiteral("Açık"));
        QCOMPARE(q.value(21).toTime(), QTime(9, 30));
        QVERIFY(!q.next());

        QSqlQuery a = conn().exec(QStringLiteral("SELECT HESAP_KODU, PLAKA_NO, SASI_NO, SON_KM, SON_BAKIM_TARIHI, "
                                                 "SERVISREFNO, TRAFIK_CIKIS FROM aracbilgi"));
        // The vehicle row is a copy of the car's data under the job's reference; together with the
        // SERVISREFNO check below this shows that it can be traced back to the job that wrote it.
        QVERIFY(a.next());
        QCOMPARE(a.value(0).toString(), Customer);
        QCOMPARE(a.value(1).toString(), QStringLiteral("34 ABC 123"));
        QCOMPARE(a.value(2).toString(), QStringLiteral("ŞASİ-1"));
        QCOMPARE(a.value(3).toInt(), 120500);
        QCOMPARE(a.value(4).toDate(), Today);
        QCOMPARE(a.value(5).toString(), QStringLiteral("SRVAY2601010000001"));
        QCOMPARE(a.value(6).toString(), QStringLiteral("1899-12-30"));
        QVERIFY(!a.next());
        QCOMPARE(value(QStringLiteral("SELECT HESAP_KODU FROM arac_hesap WHERE PLAKA_NO = '34 ABC 123'")).toString(), Customer);
    }

    void plateOwnedByAnotherCustomerKeepsItsLink()
    {
        // The owner is put in before the save. The job is stored for M000001, but the plate stays
        // linked to M000009: a save adds a missing link and does not move an existing one.
        conn().exec(QStringLiteral("INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU, HESAP_ADI) "
                                   "VALUES ('34 ABC 123', 'M000009', 'Eski Sahip')"));
        save(input(QStringLiteral("SRVAY2601010000001")));
        QCOMPARE(count(QStringLiteral("arac_hesap")), 1);
        QCOMPARE(value(QStringLiteral("SELECT HESAP_KODU FROM arac_hesap")).toString(), QStringLiteral("M000009"));
    }

    // Two workstations save the first jobs of one new plate at once: the one
    // that commits first owns the plate, and the other's save goes through
    // instead of failing on the plate's unique key.
    void firstJobsOfANewPlateSavedAtOnce()
    {
        // The transaction stays open around the save so that its row locks are kept. Without it
        // the save would be committed at once and the other workstation would find nothing to wait
        // for.
        kit::Transaction tx(conn());
        save(input(QStringLiteral("SRVAY2601010000001")));   // the plate's row is not committed yet
        Reported theirs;
        // Both the connection and the GUID queue are created inside the thread that uses them.
        // Failures are reported as text, since an exception leaving the thread would end the
        // program.
        std::thread other([&] {
            testsupport::Workstation ws(QStringLiteral("ikinci"));
            JobSaveInput in = input(QStringLiteral("SRVAY2601010000002"));
            in.accountCode = QStringLiteral("M000009");
            in.accountName = QStringLiteral("Başka Müşteri");
            GuidQueue q{{guid(0xabc0002)}};
            try {
                accounts::saveJob(ws.conn, in, ServiceNumbers(ws.conn, q.source()));
                theirs.set(QStringLiteral("done"));
            } catch (const kit::DbError &e) {
                theirs.set(e.message());
            } catch (...) {
                theirs.set(QStringLiteral("refused"));
            }
        });
        // The other save meets the plate's row this one holds, and is let through once it commits.
        const bool waited = testsupport::waitForLockWait(conn());
        const QString early = theirs.get();
        // The commit has to come before the join: the other thread waits for a lock this
        // transaction holds, so joining first would block both for as long as the lock wait lasts.
        tx.commit();
        other.join();
        // The checks start only after the join. A failed QVERIFY leaves the function, and
        // destroying a std::thread that has not been joined ends the program.
        QVERIFY(waited);
        QVERIFY2(early.isEmpty(), qPrintable(early));
        QCOMPARE(theirs.get(), QStringLiteral("done"));
        QCOMPARE(count(QStringLiteral("serviskart")), 2);
        QCOMPARE(count(QStringLiteral("arac_hesap")), 1);
        // The plate belongs to the customer whose save committed first, although both jobs are
        // stored.
        QCOMPARE(value(QStringLiteral("SELECT HESAP_KODU FROM arac_hesap")).toString(), Customer);
    }

    // What the card's job buffer holds reaches its own column: one field set
    // at a time, so a field read into the wrong member shows as a wrong or
    // empty column.
    void bufferFieldReachesItsColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        // For fields whose column has the same name. The expected text is given apart from the
        // value because the column is read back as characters, so a date or time is expected in
        // the server's notation, such as 08:15:00.
        const auto same = [](const char *field, const QVariant &value, const char *stored) {
            QTest::newRow(field) << QString::fromLatin1(field) << value << QString::fromLatin1(field)
                                 << QString::fromUtf8(stored);
        };
        same("SERVISTURU", QStringLiteral("Bakım"), "Bakım");
        same("SERVISDURUM", QStringLiteral("Kapalı"), "Kapalı");
        same("ARAC_TIPI", QStringLiteral("Kamyonet"), "Kamyonet");
        same("PLAKA_NO", QStringLiteral(" 06 ÇĞ 12 "), "06 ÇĞ 12");
        same("SASI_NO", QStringLiteral("ŞASİ-9"), "ŞASİ-9");
        same("MOTOR_NO", QStringLiteral("MOT-9"), "MOT-9");
        same("MARKA", QStringLiteral("Tofaş"), "Tofaş");
        same("MODEL", QStringLiteral("Şahin"), "Şahin");
        same("YILI", 2018, "2018");
        same("KM", 98765, "98765");
        // The mileage goes to two columns: KM is that of this job and SON_KM the last known one of
        // the car. Each gets its own case, so a failure names the column.
        QTest::newRow("KM as SON_KM") << "KM" << QVariant(98765) << "SON_KM" << "98765";
        same("YAKIT", QStringLiteral("1/4"), "1/4");
        same("RENK", QStringLiteral("Lacivert"), "Lacivert");
        same("RUHSAT", QStringLiteral("X"), "X");
        same("STEPNE", QStringLiteral("X"), "X");
        same("RADYO", QStringLiteral("X"), "X");
        same("KRIKO", QStringLiteral("X"), "X");
        same("SIKAYET", QStringLiteral("Rölantide titreme"), "Rölantide titreme");
        same("SERVIS_NOTU", QStringLiteral("Akşam teslim"), "Akşam teslim");
        same("TEKNISYEN", QStringLiteral("Mehmet Usta"), "Mehmet Usta");
        same("KONTROL_USTASI", QStringLiteral("Ali Şef"), "Ali Şef");
        same("TESLIM_EDEN", QStringLiteral("Veli"), "Veli");
        same("TESLIM_ALAN", QStringLiteral("Gül Çiçek"), "Gül Çiçek");
        same("TESLIM_ALAN_GSM", QStringLiteral("0532 000 00 00"), "0532 000 00 00");
        same("GELIS_TARIHI", QDate(2026, 2, 3), "2026-02-03");
        same("TRAFIK_CIKIS", QDate(2018, 5, 2), "2018-05-02");
        same("SON_BAKIM_TARIHI", QDate(2025, 11, 30), "2025-11-30");
        same("G_BASLANGIC", QDate(2024, 1, 1), "2024-01-01");
        same("G_BITIS", QDate(2026, 1, 1), "2026-01-01");
        same("TESLIMTARIHI", QDate(2026, 2, 4), "2026-02-04");
        same("BASLANGIC_SAATI", QTime(8, 15), "08:15:00");
        same("TESLIMSAATI", QTime(17, 45), "17:45:00");
        // The twelve requests have numbered fields, and each gets a text with its own number, so
        // two that changed places would be noticed.
        for (int i = 1; i <= 12; ++i) {
            const QString f = QStringLiteral("ISTEK%1").arg(i);
            QTest::newRow(qPrintable(f)) << f << QVariant(QStringLiteral("istek %1").arg(i)) << f
                                         << QStringLiteral("istek %1").arg(i);
        }
    }
    void bufferFieldReachesItsColumn()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, given);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        const QString no = QStringLiteral("SRVAY2601010000009");
        kit::Dataset *buffer = DataModule2->hafizaservis;
        // The buffer is shared by all cases, so what an earlier one left has to go first.
        // Otherwise its value could stand in for a field that was not carried over.
        TDataModule2::emptyBuffer(buffer);
        buffer->append();
        buffer->fieldByName(QStringLiteral("SERVISNO")).setValue(no);
        buffer->fieldByName(field).setValue(given);
        buffer->post();

        JobSaveInput in = input(no);
        // Replaces the whole job part of the input, so of the sample values in input() only the
        // customer and workstation data remain. What ends up in the column can therefore only come
        // from the buffer.
        in.job = accounts::JobRecord::fromBuffer(*buffer);
        save(in);
        // A column name cannot be bound as a parameter and is pasted in; it comes from the table
        // of cases above. The cast to text lets numbers, dates and times be compared in the same
        // way.
        QCOMPARE(value(QStringLiteral("SELECT CAST(%1 AS CHAR) FROM serviskart WHERE SERVISREFNO = :R").arg(column),
                       {no})
                     .toString(),
                 stored);
    }

    // A job reaches the save without a number, or with one that another job
    // was saved under meanwhile: it gets a fresh one, and its stored lines
    // come along; the other job's lines stay where they are.
    void jobWithoutItsOwnNumberIsNumberedAtSave_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("takenByAnother");
        QTest::newRow("no number") << QString() << false;
        QTest::newRow("number saved by another job") << QStringLiteral("SRVAY2601010000001") << true;
    }
    void jobWithoutItsOwnNumberIsNumberedAtSave()
    {
        QFETCH(QString, held);
        QFETCH(bool, takenByAnother);
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        int ownLine = 0;
        if (takenByAnother) {
            save(input(held));
            addLine(held, QStringLiteral("P1"), "1", "50");          // the other job's line
            // Both lines are stored under the same number, so the number alone cannot tell whose
            // they are. Only the SN can, and it is kept to tell the save which line belongs to
            // this job.
            ownLine = addLine(held, QStringLiteral("P1"), "2", "50").sn;   // ours, same number
        }
        JobSaveInput in = input(held);
        // Names the lines to take along when the job is given a new number. Without the list the
        // save would either leave its own line behind or take the other job's with it.
        if (ownLine) in.lineSns = {ownLine};
        GuidQueue q{{guid(0xfeed001)}};
        const auto r = save(in, &q);
        QVERIFY(r.renumbered);
        // The new number is built like any other, from prefix, letters, date and the GUID set
        // above, so it must end in FEED001.
        QVERIFY(r.serviceNo.startsWith(QStringLiteral("SRVAY") + Today.toString(QStringLiteral("yyMMdd"))));
        QVERIFY(r.serviceNo.endsWith(QStringLiteral("FEED001")));
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("SERVISNO = :N AND SERVISREFNO = :R"),
                       {r.serviceNo, r.serviceNo}),
                 1);
        if (takenByAnother) {
            QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {r.serviceNo}), 1);
            QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {held}), 1);
            // The stock movement of the line has to follow to the new number too. One left under
            // the old number would be counted to the other job.
            QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R AND PARCA_SN = :SN"),
                           {r.serviceNo, ownLine}),
                     1);
            // Only the job's own line counts: 2 pieces at 50 make 100, with 20% VAT 120. Had the
            // other job's line been added, the sum would be 180.
            QCOMPARE(money(QStringLiteral("SELECT PARCATOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {r.serviceNo}),
                     M("120"));
        }
    }

    void sumsByOperationCode_data()
    {
        QTest::addColumn<QStringList>("codes");   // operation code of each line (1 piece at 100, VAT 20%)
        QTest::addColumn<QString>("labour");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("up");
        QTest::newRow("no lines") << QStringList{} << "0" << "0" << "0";
        QTest::newRow("labour only") << QStringList{"HI"} << "120" << "0" << "0";
        // Each line is 100 plus 20% VAT, so 120. Two HI lines give 240 labour, UP and YP 120 each,
        // and the total is 480.
        QTest::newRow("every kind") << QStringList{"HI", "UP", "YP", "HI"} << "240" << "120" << "120";
        // A line whose card has no operation code must not drop out of the sums, so it is counted
        // with the parts.
        QTest::newRow("an empty code is a part") << QStringList{""} << "0" << "120" << "0";
    }
    void sumsByOperationCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, labour);
        QFETCH(QString, parts);
        QFETCH(QString, up);
        const QString no = QStringLiteral("SRVAY2601010000001");
        for (int i = 0; i < codes.size(); ++i) {
            const QString code = QStringLiteral("K%1").arg(i);
            // The card is written directly instead of through addCard(), so that its VAT rate of
            // 20 and its operation code, including an empty one, are set by the test.
            conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, ISLEM_KODU, KDV) VALUES (:K, 'x', :I, 20)"),
                        {code, codes.at(i)});
            const int sn = addLine(no, code, "1", "100").sn;
            // The discount is put on the stored line itself, which leaves the line's amount as it
            // was. The save then has to add up the discounts on their own.
            conn().exec(QStringLiteral("UPDATE parca SET ISKONTOTUTARYTL = 2.5 WHERE SN = :SN"), {sn});
        }
        const auto r = save(input(no));
        QSqlQuery q = conn().exec(QStringLiteral("SELECT ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM, ISKONTO, TUTAR FROM serviskart"));
        QVERIFY(q.next());
        const Money l = Money::fromString(labour), p = Money::fromString(parts), u = Money::fromString(up);
        QCOMPARE(kit::moneyFromVariant(q.value(0)), l);
        QCOMPARE(kit::moneyFromVariant(q.value(1)), p);
        QCOMPARE(kit::moneyFromVariant(q.value(2)), u);
        // With four lines the discount column is 4 times 2.5 = 10, while the total stays at 480:
        // the discount is shown beside the total and is not taken off again.
        QCOMPARE(kit::moneyFromVariant(q.value(3)), M("2.5") * Money(int(codes.size())));
        QCOMPARE(kit::moneyFromVariant(q.value(4)), l + p + u);
        QCOMPARE(r.total, l + p + u);
    }

    // Saving a saved job rewrites its row and its vehicle row; the lines keep
    // their keys, and sums follow lines removed since the last save.
    void savedJobIsRewrittenInPlace()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("HI"));
        const int keep = addLine(no, QStringLiteral("P1"), "1", "100").sn;
        const int drop = addLine(no, QStringLiteral("P1"), "1", "100").sn;
        save(input(no));
        QCOMPARE(money(QStringLiteral("SELECT ISCILIKTOPLAM FROM serviskart")), M("240"));
        // The line is removed after the save, so the job row was stored with both lines, 240. The
        // next save must count the lines that are there and arrive at 120.
        stock::PartLines(conn()).remove(drop, no, stock::JobRow::Saved);

        JobSaveInput in = input(no, true);
        in.job.km = 130000;
        in.job.make = QStringLiteral("Renault");
        const auto saved = save(in);
        QCOMPARE(count(QStringLiteral("serviskart")), 1);
        QCOMPARE(count(QStringLiteral("aracbilgi")), 1);
        QCOMPARE(value(QStringLiteral("SELECT MARKA FROM serviskart")).toString(), QStringLiteral("Renault"));
        QCOMPARE(value(QStringLiteral("SELECT SON_KM FROM aracbilgi")).toInt(), 130000);
        // The remaining line must have kept its SN. A save that deleted the lines and wrote them
        // anew would give it another one and break the link from its stock movement.
        QCOMPARE(value(QStringLiteral("SELECT SN FROM parca")).toInt(), keep);
        QCOMPARE(money(QStringLiteral("SELECT ISCILIKTOPLAM FROM serviskart")), M("120"));
        QCOMPARE(money(QStringLiteral("SELECT TUTAR FROM serviskart")), M("120"));

        // Saved again with nothing changed: the server changes no row, and the
        // job is still the one it was.
        in.job.totals = saved;
        in.loadedVersion = saved.version;
        const auto again = save(in);
        QVERIFY(!again.renumbered);
        QCOMPARE(again.serviceNo, no);
        QCOMPARE(count(QStringLiteral("serviskart")), 1);
        QCOMPARE(count(QStringLiteral("aracbilgi")), 1);
    }

    // Two workstations show one saved job with its two lines. A cancels it;
    // B's save of the copy on its screen is refused and nothing of the job
    // comes back: no row, no vehicle row, no lines, no number drawn.
    void cancelledJobIsNotSavedAgain()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addCard(QStringLiteral("P2"), QStringLiteral("HI"));
        addLine(no, QStringLiteral("P1"), "2", "1000");
        addLine(no, QStringLiteral("P2"), "1", "750");
        save(input(no));
        testsupport::Workstation b(QStringLiteral("ikinci"));
        const kit::RecordKey job{QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), no};
        JobSaveInput onB = input(no, true);
        // The version is read before the cancel, as a window that has shown the job since then
        // would hold it.
        onB.loadedVersion = kit::storedVersion(b.conn, job);

        accounts::cancelJob(conn(), no, jobVersion(conn(), no));
        // Taken after the cancel, since the emptied state is what the refused save has to leave
        // alone.
        const QStringList before = snapshot();
        GuidQueue q{{guid(0xabc0002)}};
        try {
            accounts::saveJob(b.conn, onB, ServiceNumbers(b.conn, q.source()));
            QFAIL("the cancelled job was saved again");
        } catch (const kit::RecordConflict &e) {
            // The kind must be Removed and not Changed: the user is told that the job is gone, and
            // saving must not silently create it again as a new one.
            QCOMPARE(e.kind(), kit::RecordConflict::Removed);
            QCOMPARE(e.message(), kit::recordRemovedText());
        }
        QCOMPARE(snapshot(), before);
        // No GUID was asked for, so the refusal came before any number was drawn.
        QCOMPARE(q.used, 0);
        for (const char *t : {"serviskart", "aracbilgi", "parca"}) QCOMPARE(count(QLatin1String(t)), 0);
    }

    // ------------------------------------------------------------ a customer deleted elsewhere

    // The card is open on A; B deletes its customer. A's new job is refused
    // at its first part line and at its first save, in the words a
    // collection on that card is refused with: no line, movement, job,
    // vehicle or plate row, the stock card's totals as they were, and no
    // number made.
    void nothingIsStoredUnderADeletedCustomer_data()
    {
        QTest::addColumn<bool>("partLine");
        QTest::newRow("first part line") << true;
        QTest::newRow("first save") << false;
    }
    void nothingIsStoredUnderADeletedCustomer()
    {
        QFETCH(bool, partLine);
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        conn().exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = :K"), {Customer});
        // The customer is already deleted at this point and the stock card received, so the only
        // thing that could alter the tables from here on is the attempt that is to be refused.
        const QStringList before = snapshot();
        const QString gone = QStringLiteral("Cari hesap kartı bulunamadı: M000001\rBaşka bir kullanıcı silmiş olabilir.");
        GuidQueue q{{guid(0xabc0001)}};
        try {
            if (partLine) addLine(QStringLiteral("SRVAY2601010000001"), QStringLiteral("P1"), "1", "100");
            else accounts::saveJob(conn(), input(QString()), ServiceNumbers(conn(), q.source()));
            QFAIL("stored under a customer that is gone");
        } catch (const stock::PartLineRefused &e) {
            QVERIFY(partLine);
            QCOMPARE(e.message(), gone);
        } catch (const ServiceJobRefused &e) {
            QVERIFY(!partLine);
            QCOMPARE(e.message(), gone);
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(q.used, 0);
        QCOMPARE(balance(QStringLiteral("P1")), Money(10));
    }

    // A's first save and B's delete of the customer meet: whichever takes
    // the card first, no job is left under a card that is gone. B first: A's
    // save waits for the card and is refused. A first: B's delete waits for
    // the job and takes it along with its line, vehicle and plate rows.
    void firstSaveAndCustomerDeleteAtOnce_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("delete first") << true;
        QTest::newRow("save first") << false;
    }
    void firstSaveAndCustomerDeleteAtOnce()
    {
        QFETCH(bool, deleteFirst);
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(no, QStringLiteral("P1"), "2", "100");
        Reported met;
        kit::Transaction tx(conn());
        // Whichever action comes first runs inside the open transaction and so keeps the
        // customer's card locked. The other workstation then has to wait until the commit before
        // it can see how it ended.
        if (deleteFirst) conn().exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = :K"), {Customer});
        else save(input(no));
        std::thread other([&] {
            testsupport::Workstation ws(QStringLiteral("ikinci"));
            try {
                if (deleteFirst) {
                    GuidQueue q{{guid(0xabc0002)}};
                    accounts::saveJob(ws.conn, input(no), ServiceNumbers(ws.conn, q.source()));
                } else {
                    accounts::deleteAccount(ws.conn, QStringLiteral("HREF1"), QStringLiteral("ayşe"), 0);
                }
                met.set(QStringLiteral("done"));
            } catch (const ServiceJobRefused &e) {
                met.set(e.message());
            } catch (const std::exception &e) {
                met.set(QString::fromUtf8(e.what()));
            }
        });
        // The other workstation meets the customer's card this one holds.
        const bool waited = testsupport::waitForLockWait(conn());
        const QString early = met.get();
        tx.commit();
        other.join();
        QVERIFY(waited);
        QVERIFY2(early.isEmpty(), qPrintable(early));
        if (deleteFirst)
            QCOMPARE(met.get(), QStringLiteral("Cari hesap kartı bulunamadı: M000001\rBaşka bir kullanıcı silmiş olabilir."));
        else
            QCOMPARE(met.get(), QStringLiteral("done"));
        // The same result is required in both orders: no job, vehicle or plate row under the
        // deleted customer. In one order they were not written, in the other they went with the
        // delete.
        for (const char *t : {"serviskart", "aracbilgi", "arac_hesap"}) QCOMPARE(count(QLatin1String(t)), 0);
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU = :K"), {Customer}), 0);
        // A job the delete took along took its lines with it; the line of a
        // job that was never saved waits for the sweep of abandoned lines.
        if (!deleteFirst) {
            QCOMPARE(count(QStringLiteral("parca")), 0);
            // The line took 2 of the 10 pieces. Deleting the job along with the customer must put
            // them back, not just remove the rows.
            QCOMPARE(balance(QStringLiteral("P1")), Money(10));
        }
    }

    // Two workstations show one saved job. A saves its change; B's save of
    // the copy it loaded before is refused and A's job stands whole. A part
    // line added since (it moves the job's stored sums) does not make A's
    // copy old: A's own next save, with the version its save returned, passes.
    void staleSaveOfAJobIsRefused()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        save(input(no));
        testsupport::Workstation b(QStringLiteral("ikinci"));
        const kit::RecordKey job{QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), no};
        // Both workstations start from the same version. It is claimed twice below: the first save
        // with it passes and raises it, the second one is refused for that reason.
        const qint64 loaded = kit::storedVersion(conn(), job);
        QCOMPARE(kit::storedVersion(b.conn, job), loaded);

        JobSaveInput onA = input(no, true);
        onA.loadedVersion = loaded;
        onA.job.km = 130000;
        onA.job.complaint = QStringLiteral("Frenden ses geliyor");
        const auto savedA = save(onA);
        QVERIFY(savedA.version != loaded);
        QCOMPARE(kit::storedVersion(b.conn, job), savedA.version);

        const QStringList before = snapshot();
        JobSaveInput onB = input(no, true);
        onB.loadedVersion = loaded;
        onB.job.km = 999;
        onB.job.plate = QStringLiteral("06 YENİ 1");
        try {
            // This ServiceNumbers uses its default GUID source, as the job already has a number
            // and the save must be refused before another could be needed.
            accounts::saveJob(b.conn, onB, ServiceNumbers(b.conn));
            QFAIL("the older copy was saved over the newer job");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), kit::RecordConflict::Changed);
            QCOMPARE(e.message(), kit::recordChangedText());
        }
        QCOMPARE(snapshot(), before);
        // Beyond the checksums, the stored values must be those of the first save. The plate on
        // the vehicle row is checked as well because it lies in another table than the version.
        QCOMPARE(value(QStringLiteral("SELECT KM FROM serviskart")).toInt(), 130000);
        QCOMPARE(value(QStringLiteral("SELECT SIKAYET FROM serviskart")).toString(), QStringLiteral("Frenden ses geliyor"));
        QCOMPARE(value(QStringLiteral("SELECT PLAKA_NO FROM aracbilgi")).toString(), QStringLiteral("34 ABC 123"));

        addLine(no, QStringLiteral("P1"), "1", "100");
        // Adding a line changes the sums in the job row but must not raise its version; otherwise
        // a workstation would lock itself out of its own job by adding parts.
        QCOMPARE(kit::storedVersion(conn(), job), savedA.version);
        onA.loadedVersion = savedA.version;
        onA.job.km = 131000;
        const auto again = save(onA);
        // One save raises the version by exactly one step. The line added in between left no trace
        // in it.
        QCOMPARE(again.version, savedA.version + 1);
        QCOMPARE(value(QStringLiteral("SELECT KM FROM serviskart")).toInt(), 131000);
        QCOMPARE(count(QStringLiteral("serviskart")), 1);
        QCOMPARE(count(QStringLiteral("aracbilgi")), 1);
    }

    // A km the INT column cannot hold stops the save: never stored wrapped.
    void kmBeyondTheColumnIsRefused()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        save(input(no));
        const QStringList before = snapshot();
        // The card's buffer refuses it, and a record read from a buffer that
        // holds it anyway does too.
        kit::Dataset *buffer = DataModule2->hafizaservis;
        TDataModule2::emptyBuffer(buffer);
        buffer->append();
        buffer->fieldByName(QStringLiteral("SERVISNO")).setValue(no);
        // The largest value of an INT column is 2147483647, so 3000000000 does not fit and would
        // turn negative if it were cut to 32 bits.
        buffer->fieldByName(QStringLiteral("KM")).setValue(Q_INT64_C(3000000000));
        QVERIFY_THROWS_EXCEPTION(std::exception, buffer->post());
        // The refused post leaves the buffer in the middle of an edit. It is shared with other
        // tests, so the record is dropped here.
        buffer->cancel();
        std::vector<kit::FieldDef> defs = buffer->fieldDefs();
        for (kit::FieldDef &def : defs)
            if (def.name == QLatin1String("KM")) def.limits = kit::NumberLimits::integer(0, Q_INT64_C(9000000000));
        kit::MemTable loose(QStringLiteral("loose"), defs);
        loose.open();
        loose.append();
        loose.fieldByName(QStringLiteral("SERVISNO")).setValue(no);
        loose.fieldByName(QStringLiteral("KM")).setValue(Q_INT64_C(3000000000));
        loose.post();
        QVERIFY_THROWS_EXCEPTION(kit::NumberError, accounts::JobRecord::fromBuffer(loose));
        QCOMPARE(snapshot(), before);
        QCOMPARE(value(QStringLiteral("SELECT KM FROM serviskart")).toInt(), 120500);
    }

    // The save of a saved job stands or falls whole: a statement that fails
    // half-way leaves the job as it was before.
    void failedSaveOfSavedJobLeavesTheOldJob_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("vehicle row refused")
            << "CREATE TRIGGER fail_aracbilgi BEFORE INSERT ON aracbilgi FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'araç satırı yazılamadı'";
        QTest::newRow("plate link refused")
            << "CREATE TRIGGER fail_arac_hesap BEFORE INSERT ON arac_hesap FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'plaka bağlantısı yazılamadı'";
        // The trigger fires only when the parts sum changes, so updates that leave the sum alone
        // still pass. It stops the save at the step that writes the sums, when other rows have
        // already been written and must be rolled back.
        QTest::newRow("sums refused")
            << "CREATE TRIGGER fail_serviskart BEFORE UPDATE ON serviskart FOR EACH ROW "
               "BEGIN IF NEW.PARCATOPLAM <> OLD.PARCATOPLAM THEN "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'toplam yazılamadı'; END IF; END";
    }
    void failedSaveOfSavedJobLeavesTheOldJob()
    {
        QFETCH(QString, trigger);
        const QString no = QStringLiteral("SRVAY2601010000001");
        save(input(no));
        // The trigger on the plate link reacts to an insert only. With a link in place the save
        // might not add one and the case would not fail.
        conn().exec(QStringLiteral("DELETE FROM arac_hesap"));   // the next save links the plate again
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_serviskart"));
        addLine(no, QStringLiteral("P1"), "1", "100");
        // Sets the stored sum to 0 while the line is worth 120. The save then has to change it
        // from 0 to 120, which is what sets off the trigger for the sums.
        conn().exec(QStringLiteral("UPDATE serviskart SET PARCATOPLAM = 0 WHERE SERVISREFNO = :R"), {no});
        // Taken after all preparations, so it describes the job as it has to be found again when
        // the save has failed.
        const QStringList before = snapshot();

        conn().exec(trigger);
        JobSaveInput in = input(no, true);
        in.job.plate = QStringLiteral("06 YENİ 1");
        in.job.km = 999;
        QVERIFY_THROWS_EXCEPTION(kit::DbError, save(in));
        QCOMPARE(snapshot(), before);
        QCOMPARE(value(QStringLiteral("SELECT KM FROM serviskart WHERE SERVISREFNO = :R"), {no}).toInt(), 120500);
        QCOMPARE(count(QStringLiteral("aracbilgi"), QStringLiteral("SERVISREFNO = :R"), {no}), 1);
    }

    // ------------------------------------------------------------ cancel

    void cancelOfInvoicedJobIsRefused_data()
    {
        // An invoice can name a job in two places: in its header when it bills one job, or in
        // fatura_servis when it bills several. A cancel that looked at one of them only would
        // leave an invoice without its job.
        QTest::addColumn<QString>("invoice");
        QTest::newRow("named in the invoice header")
            << "INSERT INTO fatura_ust (FATURANO, SERVISNO) VALUES ('F2026-17', 'SRVAY2601010000001')";
        QTest::newRow("billed with other jobs")
            << "INSERT INTO fatura_servis (FATURANO, SERVISNO) VALUES ('F2026-17', 'SRVAY2601010000001')";
    }
    void cancelOfInvoicedJobIsRefused()
    {
        QFETCH(QString, invoice);
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(no, QStringLiteral("P1"), "2", "100");
        save(input(no));
        conn().exec(invoice);
        const QStringList before = snapshot();
        try {
            accounts::cancelJob(conn(), no, jobVersion(conn(), no));
            QFAIL("an invoiced job was cancelled");
        } catch (const ServiceJobRefused &e) {
            // The message has to contain the number of the invoice, F2026-17, because the user
            // must cancel that one before the job can go.
            QCOMPARE(e.message(), QStringLiteral("Bu Servis Kartı F2026-17 Nolu Fatura İle Faturalandırılmıştır.\r\n"
                                                 "Öncelikle Faturayı İptal Etmeniz Gerekir."));
        }
        QCOMPARE(snapshot(), before);
    }

    void cancelRemovesTheJobAndPutsStockAndCashBack()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        const QString other = QStringLiteral("SRVAY2601010000002");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addCard(QStringLiteral("P2"), QStringLiteral("HI"));
        addLine(no, QStringLiteral("P1"), "2", "100");
        addLine(no, QStringLiteral("P2"), "1", "300");
        addLine(other, QStringLiteral("P1"), "3", "100");
        save(input(no));
        save(input(other));
        // The card began with 10 pieces; the two jobs took 2 and 3, which leaves 5.
        QCOMPARE(balance(QStringLiteral("P1")), M("5"));
        // Box K1 gets a carry-over of 1000, a receipt of 50 and one of 200 that belongs to the
        // job; its totals are set to 250, without the carry-over. K2 has 70 and nothing to do with
        // the job.
        conn().runScript(QStringLiteral(
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez'), ('K2', 'K2', 'Şube');"
            "INSERT INTO kasahareket (KASAKODU, KASAREFNO, ISLEM, ISLEMTURU, ISLEMADI, KASABORC, KASAALACAK) VALUES "
            "('K1', '', 'Devir', 'Devir', 'Devir', 1000, 0), ('K1', '', '', '', 'Tahsilat', 50, 0), "
            "('K1', '%1', '', '', 'Tahsilat', 200, 0), ('K2', '', '', '', 'Tahsilat', 70, 0);"
            "UPDATE kasa SET GIRENTUTAR = 250, BAKIYE = 250 WHERE KASA_NO = 'K1';"
            "UPDATE kasa SET GIRENTUTAR = 70, BAKIYE = 70 WHERE KASA_NO = 'K2';")
                                .arg(no));

        const auto r = accounts::cancelJob(conn(), no, jobVersion(conn(), no));
        // Only boxes that held a row of the job are reported, so the caller learns which totals
        // have changed.
        QCOMPARE(r.cashBoxes, QStringList{QStringLiteral("K1")});
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO = :R"), {no}), 0);
        QCOMPARE(count(QStringLiteral("aracbilgi"), QStringLiteral("SERVISREFNO = :R"), {no}), 0);
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {no}), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {no}), 0);
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :R"), {no}), 0);
        // The 2 pieces of the cancelled job come back, 5 + 2 = 7, and the 3 of the other job stay
        // out. P2 had lost one piece and is at 10 again.
        QCOMPARE(balance(QStringLiteral("P1")), M("7"));
        QCOMPARE(balance(QStringLiteral("P2")), M("10"));
        // The box keeps its carry-over out of the totals; the other box is untouched.
        QCOMPARE(money(QStringLiteral("SELECT GIRENTUTAR FROM kasa WHERE KASA_NO = 'K1'")), M("50"));
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), M("50"));
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K2'")), M("70"));
        // The other job of the same part is whole.
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO = :R"), {other}), 1);
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {other}), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {other}), 1);
    }

    void cancelFromAnOlderCopyIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("saved on the other workstation") << "save";
        QTest::newRow("cancelled on the other workstation") << "cancel";
    }
    // B shows a saved job with a line and a cash row; A saves or cancels it.
    // B's cancel of the copy it loaded before is refused with the save's
    // message and takes nothing away: no line, movement, cash row or total.
    void cancelFromAnOlderCopyIsRefused()
    {
        QFETCH(QString, meanwhile);
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(no, QStringLiteral("P1"), "2", "100");
        save(input(no));
        conn().runScript(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez');"
                                        "INSERT INTO kasahareket (KASAKODU, KASAREFNO, ISLEMADI, KASABORC) VALUES "
                                        "('K1', '%1', 'Tahsilat', 200);"
                                        "UPDATE kasa SET GIRENTUTAR = 200, BAKIYE = 200;")
                             .arg(no));
        testsupport::Workstation b(QStringLiteral("ikinci"));
        // Read before the first workstation acts, so the cancel below claims a version that is no
        // longer the stored one.
        const qint64 onB = jobVersion(b.conn, no);
        if (meanwhile == u"save") {
            JobSaveInput onA = input(no, true);
            onA.loadedVersion = jobVersion(conn(), no);
            onA.job.km = 130000;
            save(onA);
        } else {
            accounts::cancelJob(conn(), no, jobVersion(conn(), no));
        }
        // Taken after the first workstation's save or cancel. In the second case the job is
        // already gone, and the repeated cancel must not put its stock or cash back a second time.
        const QStringList before = snapshot();
        try {
            accounts::cancelJob(b.conn, no, onB);
            QFAIL("a cancel from an older copy went through");
        } catch (const kit::RecordConflict &e) {
            const bool saved = meanwhile == u"save";
            QCOMPARE(e.kind(), saved ? kit::RecordConflict::Changed : kit::RecordConflict::Removed);
            QCOMPARE(e.message(), saved ? kit::recordChangedText() : kit::recordRemovedText());
        }
        QCOMPARE(snapshot(), before);
    }

    void failedCancelLeavesEverything()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(no, QStringLiteral("P1"), "2", "100");
        save(input(no));
        const QStringList before = snapshot();
        // Blocks the deletion of the job row alone. Lines, stock and cash may have been dealt with
        // before it, and all of that has to be undone when this statement fails.
        conn().exec(QStringLiteral("CREATE TRIGGER fail_serviskart BEFORE DELETE ON serviskart FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'silinemez'"));
        QVERIFY_THROWS_EXCEPTION(kit::DbError, accounts::cancelJob(conn(), no, jobVersion(conn(), no)));
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ a job never saved

    void unsavedJobIsThrownAwayWithItsStock()
    {
        const QString unsaved = QStringLiteral("SRVAY2601010000009");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(unsaved, QStringLiteral("P1"), "2", "100");
        addLine(unsaved, QStringLiteral("P1"), "1", "100");
        QCOMPARE(balance(QStringLiteral("P1")), M("7"));
        // The answer is true when there were lines to throw away. The two lines took 2 and 1 of
        // the 10 pieces, and the balance goes from 7 back to 10.
        QVERIFY(accounts::discardUnsavedJob(conn(), unsaved));
        QCOMPARE(count(QStringLiteral("parca")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {unsaved}), 0);
        QCOMPARE(balance(QStringLiteral("P1")), M("10"));
        QVERIFY(!accounts::discardUnsavedJob(conn(), unsaved));   // nothing left
    }

    void numberOfASavedJobIsNeverThrownAway()
    {
        const QString no = QStringLiteral("SRVAY2601010000001");
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(no, QStringLiteral("P1"), "2", "100");
        save(input(no));
        const QStringList before = snapshot();
        // A number with a stored job behind it is left alone and the answer is false, even though
        // it has lines just like an unsaved one. This protects a saved job when a card is closed
        // without saving.
        QVERIFY(!accounts::discardUnsavedJob(conn(), no));
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ vehicle and dates

    // A job never saved whose lines are all from an earlier day was left by a
    // card that did not close: its lines, their movements and the stock they
    // took go. A job of today may still be open somewhere and stays.
    void abandonedJobLinesAreRemoved_data()
    {
        QTest::addColumn<QList<int>>("ages");   // days since each line was written; -1: no date
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("removed");
        QTest::newRow("never saved, written yesterday") << QList<int>{1} << false << true;
        QTest::newRow("never saved, lines of last week") << QList<int>{7, 3} << false << true;
        // A line without a date cannot belong to today's work for certain, yet it is treated as
        // old, or it would stay in the table for good.
        QTest::newRow("never saved, a line without a date") << QList<int>{-1} << false << true;
        QTest::newRow("never saved, written today") << QList<int>{0} << false << false;
        // One line of today is enough to keep the whole job, including its line from five days
        // ago, because lines are not removed one by one.
        QTest::newRow("never saved, an old line and one of today") << QList<int>{5, 0} << false << false;
        QTest::newRow("saved job, old lines") << QList<int>{30} << true << false;
    }
    void abandonedJobLinesAreRemoved()
    {
        QFETCH(QList<int>, ages);
        QFETCH(bool, saved);
        QFETCH(bool, removed);
        const QString job = QStringLiteral("SRVAY2601010000007");
        const QString filling = QStringLiteral("SRVAY2601010000008");   // another workstation's, today
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        for (int age : ages) {
            const int sn = addLine(job, QStringLiteral("P1"), "2", "100").sn;
            if (age < 0) conn().exec(QStringLiteral("UPDATE parca SET TARIH = NULL WHERE SN = :SN"), {sn});
            else conn().exec(QStringLiteral("UPDATE parca SET TARIH = CURDATE() - INTERVAL :D DAY WHERE SN = :SN"), {age, sn});
        }
        if (saved) save(input(job));
        // A second unsaved job with a line of today is there in each case. It has to survive the
        // sweep, whatever happens to the first.
        addLine(filling, QStringLiteral("P1"), "1", "100");
        const Money before = balance(QStringLiteral("P1"));

        // The numbers of the jobs whose lines were removed are returned, each job once even when
        // it had several lines; nothing to remove gives an empty list.
        QCOMPARE(accounts::removeAbandonedJobLines(conn()), removed ? QStringList{job} : QStringList{});
        const int lines = removed ? 0 : int(ages.size());
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {job}), lines);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {job}), lines);
        // After a removal only the one piece of the other unsaved job is missing, 10 - 1 = 9. When
        // nothing is removed the balance must be exactly what it was.
        QCOMPARE(balance(QStringLiteral("P1")), removed ? M("9") : before);
        stock::StockLedger ledger(conn());
        // The totals kept on the stock card must equal those added up from the movements. A sweep
        // that deleted movements without correcting the card would show here.
        QCOMPARE(ledger.storedTotals(QStringLiteral("P1")), ledger.journalTotals(QStringLiteral("P1")));
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {filling}), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {filling}), 1);
    }

    void failedRemovalOfAbandonedLinesLeavesEverything()
    {
        addCard(QStringLiteral("P1"), QStringLiteral("YP"));
        addLine(QStringLiteral("SRVAY2601010000007"), QStringLiteral("P1"), "2", "100");
        conn().exec(QStringLiteral("UPDATE parca SET TARIH = CURDATE() - INTERVAL 2 DAY"));
        const QStringList before = snapshot();
        // Stops the removal at the line itself. Movements and stock totals that were handled
        // before must be back afterwards, so the sweep of the job has to run as one transaction.
        conn().exec(QStringLiteral("CREATE TRIGGER fail_parca BEFORE DELETE ON parca FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'silinemez'"));
        QVERIFY_THROWS_EXCEPTION(kit::DbError, accounts::removeAbandonedJobLines(conn()));
        QCOMPARE(snapshot(), before);
    }

    void vehicleFromHistory_data()
    {
        QTest::addColumn<bool>("onlyEmpty");
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("warrantyEnd");
        // The job holds make "Fiat" and year 2019; chassis and warranty are empty.
        QTest::newRow("new job takes the whole history row") << false << "Renault" << "VF1" << 2020 << QDate(2027, 1, 1);
        QTest::newRow("saved job keeps what it holds") << true << "Fiat" << "VF1" << 2019 << QDate(2027, 1, 1);
    }
    void vehicleFromHistory()
    {
        QFETCH(bool, onlyEmpty);
        QFETCH(QString, make);
        QFETCH(QString, chassis);
        QFETCH(int, year);
        QFETCH(QDate, warrantyEnd);
        kit::Dataset &job = *DataModule2->hafizaservis;
        TDataModule2::emptyBuffer(&job);
        job.append();
        job.fieldByName(QStringLiteral("MARKA")).setValue(QStringLiteral("Fiat"));
        job.fieldByName(QStringLiteral("YILI")).setValue(2019);
        // Gives the job a start of warranty, while the history below has 1899-12-30 for it, which
        // counts as empty. The two modes must treat this field differently.
        job.fieldByName(QStringLiteral("G_BASLANGIC")).setValue(QDate(2024, 1, 1));
        job.post();
        const QVariantMap history{{QStringLiteral("MARKA"), QStringLiteral("Renault")},
                                  {QStringLiteral("SASI_NO"), QStringLiteral("VF1")},
                                  {QStringLiteral("YILI"), 2020},
                                  {QStringLiteral("G_BASLANGIC"), QStringLiteral("1899-12-30")},
                                  {QStringLiteral("G_BITIS"), QDate(2027, 1, 1)}};
        accounts::copyVehicle(job, history, onlyEmpty);
        // The copied values are not posted by copyVehicle: the record stays in editing, so the
        // caller still decides whether to keep or drop them. That is why the test ends with a
        // cancel.
        QVERIFY(job.isEditing());
        QCOMPARE(job.fieldByName(QStringLiteral("MARKA")).asString(), make);
        QCOMPARE(job.fieldByName(QStringLiteral("SASI_NO")).asString(), chassis);
        QCOMPARE(job.fieldByName(QStringLiteral("YILI")).asInteger(), year);
        QCOMPARE(kit::dateFromVariant(job.fieldByName(QStringLiteral("G_BITIS")).value()), warrantyEnd);
        // An empty history date never overwrites with a zero date; a full copy clears the field.
        const QDate start = kit::dateFromVariant(job.fieldByName(QStringLiteral("G_BASLANGIC")).value());
        // Filling only the empty fields keeps 2024-01-01. The full copy leaves the field without a
        // date, so the old car's warranty does not remain beside the new car's data.
        QCOMPARE(start, onlyEmpty ? QDate(2024, 1, 1) : QDate());
        job.cancel();
    }

    void tarihbosmu_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("empty");
        QTest::newRow("missing") << QVariant() << true;
        // A QVariant that is typed as a date but holds a null one counts as empty, the same as a
        // variant with nothing in it.
        QTest::newRow("null date") << QVariant(QMetaType::fromType<QDate>()) << true;
        QTest::newRow("blank text") << QVariant(QStringLiteral("   ")) << true;
        QTest::newRow("zero date text") << QVariant(QStringLiteral("0000-00-00")) << true;
        QTest::newRow("day zero text") << QVariant(QStringLiteral("1899-12-30")) << true;
        QTest::newRow("day zero") << QVariant(QDate(1899, 12, 30)) << true;
        // The limit is 1899-12-30: that day and all earlier ones are empty, and 1899-12-31 is the
        // first that counts as a date.
        QTest::newRow("before day zero") << QVariant(QDate(1899, 1, 1)) << true;
        QTest::newRow("day one") << QVariant(QDate(1899, 12, 31)) << false;
        QTest::newRow("a date") << QVariant(QDate(2026, 5, 12)) << false;
        QTest::newRow("a date as text") << QVariant(QStringLiteral("2026-05-12")) << false;
        // Text that is not a date is not empty either. The function only tells whether something
        // was entered, so a caller that needs a valid date has to check that separately.
        QTest::newRow("no date at all") << QVariant(QStringLiteral("yarın")) << false;
    }
    void tarihbosmu()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, empty);
        QCOMPARE(kit::tarihbosmu(value), empty);
    }
};

ARVELON_DB_TEST_MAIN(TestServiceJob)
#include "tst_servicejob.moc"
