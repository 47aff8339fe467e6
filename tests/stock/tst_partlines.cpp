// Part and labour lines of a service job: the line, its outgoing movement, the
// stock card's stored totals and the job's stored sums move together, in one
// transaction, and refused input writes nothing.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using kit::Money;
using namespace stock;

// Each test starts from the same four cards and two empty jobs, which init writes anew. It then
// runs PartLines on the default connection and reads the tables back with plain SQL, so that the
// class under test does not vouch for itself. Two helpers carry most of the proof:
// verifyConsistent checks that line, movement, card and job agree after a write that succeeded,
// and snapshot shows that a refused or failed write left the tables as they were. The last test
// covers the in-memory line buffer that a service card displays.
Q_DECLARE_METATYPE(stock::PriceMode)

namespace {

// Builds an amount from its decimal text, so that a value such as 33.33333 never passes through a
// floating point number.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// Both jobs use one text as SERVISNO and SERVISREFNO alike. The second job exists to show that a
// write on the first leaves other lines alone.
const QString Job = QStringLiteral("SRVKA2603020ABCDEF");
const QString OtherJob = QStringLiteral("SRVKA2603020FFFFFF");
// A fixed day, so a movement dated with the day of the test run instead of the job's arrival would
// be noticed.
const QDate Arrival(2026, 3, 2);

// Stands in for the service card's form and counts the calls it gets, so that a test can tell a
// recalculation from a mark that the job has changed.
struct FakeHost : PartLineHost {
    int hesaplaCalls = 0;
    int changeMarks = 0;
    void hesapla() override { ++hesaplaCalls; }
    void markServiceChanged() override { ++changeMarks; }
    JobRow jobRow() const override { return JobRow::Saved; }
};

} // namespace

// All tests share the default connection. Qt Test calls init before and cleanup after each test
// function and each of its data rows, so every row gets fresh tables.
class TestPartLines : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // The dealer and wholesale prices are derived from the cost, so that each lands in its own
    // column with its own value: a cost of 60 gives BAYI 65 and TOPTAN 63. The card's name is the
    // code plus a suffix, different from the name input() types, so a test can see which of the
    // two was stored.
    void addCard(const QString &code, const QString &opCode, const char *vat, const char *cost, const char *price)
    {
        conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, ISLEM_KODU, STOK_GRUBU, SERI_NO, BIRIMI, "
                                   "MARKA, MODEL, PARA_BIRIMI, BARKOD, OZELKOD1, OZELKOD2, KDV, MALIYET, BAYI, TOPTAN, "
                                   "BIRIMFIYAT) VALUES (:K, :A, :I, 'Fren', 'SR-9', 'Adet', 'Fiat', 'Doblo', 'TL', "
                                   "'8690000000012', 'Ö1', 'Ö2', :KDV, :MALIYET, :BAYI, :TOPTAN, :FIYAT)"),
                    {code, code + QStringLiteral(" adı"), opCode, M(vat).toString(), M(cost).toString(),
                     (M(cost) + Money(5)).toString(), (M(cost) + Money(3)).toString(), M(price).toString()});
    }

    // Reads the card anew on each call. The code must exist, because the result is dereferenced
    // unchecked.
    PartCard card(const QString &code) { return *PartLines(conn()).readCard(code); }

    // Leaves the row state unset, so a test that depends on the job being saved or unsaved sets it
    // itself, as write() does.
    ServiceJob job(const QString &no = Job)
    {
        return ServiceJob{no, Arrival, QStringLiteral("34 ABC 123"), QStringLiteral("Usta Şevket"),
                          QStringLiteral("M000001"), QStringLiteral("Gül Çiçek")};
    }

    // This names who is writing and ends up in the user, host and IP columns. It is a different
    // type from testsupport::Workstation, which is a second database connection.
    Workstation ws() { return Workstation{QStringLiteral("ayşe"), QStringLiteral("SERVIS-PC"), QStringLiteral("10.0.0.5")}; }

    // What price means depends on the mode: the price of one piece, or with GrossAmount the total
    // for the whole quantity with VAT included.
    PartLineInput input(const char *qty, const char *price, PriceMode mode = PriceMode::UnitPrice,
                        const QString &name = QStringLiteral("Ön balata takımı"))
    {
        return PartLineInput{name, M(qty), M(price), mode};
    }

    // The table and the condition are pasted into the SQL, while args are bound. A condition with
    // placeholders needs its values in the same order.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }

    Money value(const QString &sql, const QVariantList &args = {})
    {
        return kit::moneyFromVariant(conn().scalar(sql, args));
    }

    // Everything a part-line operation may touch, to prove it touched nothing.
    QStringList snapshot()
    {
        // The checksums cover the contents of the lines, the journal, the cards and the jobs, so a
        // changed value shows even when the number of rows is the same. The invoice tables are not
        // part of it.
        QStringList sums;
        QSqlQuery q = conn().exec(QStringLiteral("CHECKSUM TABLE parca, stok_hareket, stok, serviskart"));
        while (q.next()) sums << q.value(1).toString();
        sums << conn().scalar(QStringLiteral("SELECT COUNT(*) FROM parca")).toString()
             << conn().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket")).toString();
        return sums;
    }

    // One of the writes on the job, by name; "edit" and "remove" act on line `sn`.
    void write(PartLines &lines, const QString &operation, int sn, JobRow row = JobRow::Unsaved)
    {
        ServiceJob j = job();
        // The row state decides how a billed job is turned down: Unsaved ends in PartLineRefused,
        // Saved in a record conflict. removeAll takes no such state.
        j.row = row;
        // The quantities differ from the single piece the tests add beforehand, so an edit that
        // took effect would change the tables. A name that is none of the first three falls
        // through to removeAll.
        if (operation == u"add")
            lines.add(j, card(QStringLiteral("BALATA-01")), input("2", "100"), ws());
        else if (operation == u"edit")
            lines.edit(sn, Job, row, input("3", "100"));
        else if (operation == u"remove")
            lines.remove(sn, Job, row);
        else
            lines.removeAll(Job);
    }

    // The invariants every operation keeps: one movement per line agreeing
    // with it, stored card totals equal to the balance rule, job sums equal to
    // its lines.
    void verifyConsistent(const QString &serviceNo)
    {
        // Walks the job's lines and looks up the movement of each by PARCA_SN. A failed check here
        // leaves only this helper and not the test that called it, which is why callers that go on
        // writing ask currentTestFailed first.
        QSqlQuery lines = conn().exec(QStringLiteral("SELECT SN, STOK_KODU, STOK_ADI, MIKTAR, SATIS_FIYATI, KDVTUTAR, "
                                                     "TUTAR, KZ FROM parca WHERE SERVISREFNO = :R"),
                                      {serviceNo});
        int n = 0;
        while (lines.next()) {
            ++n;
            QSqlQuery m = conn().exec(QStringLiteral("SELECT STOK_KODU, STOK_ADI, MIKTAR, BIRIM_FIYAT, KDVTUTARI, TUTAR, "
                                                     "TOPLAM, KZ, GC FROM stok_hareket WHERE ISLEM = 'Servis' "
                                                     "AND REFNO = :R AND PARCA_SN = :SN"),
                                      {serviceNo, lines.value(0)});
            QVERIFY2(m.next(), "a line without its movement");
            QCOMPARE(m.value(0).toString(), lines.value(1).toString());
            QCOMPARE(m.value(1).toString(), lines.value(2).toString());
            // quantity, unit price, VAT amount, gross, profit
            const int same[][2] = {{2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 7}};
            // Each pair holds the column in the movement's SELECT and then the column in the
            // line's SELECT. Changing the column order of either query means changing the pairs.
            for (const auto &c : same) QCOMPARE(kit::moneyFromVariant(m.value(c[0])), kit::moneyFromVariant(lines.value(c[1])));
            // The movement's TOPLAM is the net amount, which the line does not store in the
            // columns read here. It has to equal gross less VAT, for example 360 - 60 = 300.
            QCOMPARE(kit::moneyFromVariant(m.value(6)),
                     kit::moneyFromVariant(lines.value(6)) - kit::moneyFromVariant(lines.value(5)));
            QCOMPARE(m.value(8).toString(), QStringLiteral("Çıkış"));
            QVERIFY2(!m.next(), "a line with two movements");
        }
        // The loop finds a line without a movement; this count finds the reverse, a movement left
        // behind by a line that is gone.
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("ISLEM = 'Servis' AND REFNO = :R"), {serviceNo}), n);

        StockLedger ledger(conn());
        QSqlQuery cards = conn().exec(QStringLiteral("SELECT STOK_KODU FROM stok"));
        while (cards.next()) {
            const QString code = cards.value(0).toString();
            // Goes through all cards and not only those of this job, so a write that disturbs
            // another card's totals is caught too.
            QVERIFY2(ledger.storedTotals(code) == ledger.journalTotals(code), qPrintable(code));
        }

        QSqlQuery job = conn().exec(QStringLiteral("SELECT TUTAR, ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM FROM serviskart "
                                                   "WHERE SERVISREFNO = :R"),
                                    {serviceNo});
        // The sums are compared only if the job has a row in serviskart.
        if (job.next()) {
            const QString sum = QStringLiteral("SELECT IFNULL(SUM(TUTAR), 0) FROM parca WHERE SERVISREFNO = :R%1");
            QCOMPARE(kit::moneyFromVariant(job.value(0)), value(sum.arg(QString()), {serviceNo}));
            QCOMPARE(kit::moneyFromVariant(job.value(1)), value(sum.arg(QStringLiteral(" AND ISLEM_KODU = 'HI'")), {serviceNo}));
            // Parts are whatever is neither HI nor UP. IFNULL matters here: NULL NOT IN (...) is
            // not true in SQL, so without it a line that has no operation code would drop out of
            // the sum.
            QCOMPARE(kit::moneyFromVariant(job.value(2)),
                     value(sum.arg(QStringLiteral(" AND IFNULL(ISLEM_KODU, '') NOT IN ('HI', 'UP')")), {serviceNo}));
            QCOMPARE(kit::moneyFromVariant(job.value(3)), value(sum.arg(QStringLiteral(" AND ISLEM_KODU = 'UP'")), {serviceNo}));
        }
    }

private slots:
    void initTestCase()
    {
        // Forced failures at chosen steps: each trigger fails only while the
        // session variable names its table.
        const QString body = QStringLiteral(
            "FOR EACH ROW IF @fail_at = '%1' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'zorlanan hata'; END IF");
        // While @fail_at is NULL the comparison yields NULL and the trigger lets the row pass. The
        // variable belongs to one session, so a second connection is never affected. The journal
        // gets a trigger for each kind of write because add, edit and remove reach it differently;
        // cards and jobs are only updated.
        conn().exec(QStringLiteral("CREATE TRIGGER tf_sh_i BEFORE INSERT ON stok_hareket ") + body.arg(QStringLiteral("stok_hareket")));
        conn().exec(QStringLiteral("CREATE TRIGGER tf_sh_u BEFORE UPDATE ON stok_hareket ") + body.arg(QStringLiteral("stok_hareket")));
        conn().exec(QStringLiteral("CREATE TRIGGER tf_sh_d BEFORE DELETE ON stok_hareket ") + body.arg(QStringLiteral("stok_hareket")));
        conn().exec(QStringLiteral("CREATE TRIGGER tf_stok_u BEFORE UPDATE ON stok ") + body.arg(QStringLiteral("stok")));
        conn().exec(QStringLiteral("CREATE TRIGGER tf_sk_u BEFORE UPDATE ON serviskart ") + body.arg(QStringLiteral("serviskart")));
    }

    void init()
    {
        // Must come before the deletes: with the variable still naming stok_hareket, the delete
        // trigger would make emptying the journal fail.
        conn().exec(QStringLiteral("SET @fail_at = NULL"));
        for (const char *t : {"parca", "stok_hareket", "stok", "serviskart", "fatura_ust", "fatura_servis", "hesapkart"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The customer of the jobs.
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                   "VALUES ('M000001', 'M000001', 'Gül Çiçek', 'Aktif')"));
        conn().exec(QStringLiteral("UPDATE parametreler SET HANE = 2"));
        // The cards cover the three sums a job keeps. YP counts as parts, HI as labour and UP has
        // a sum of its own, while the card without a code must fall under parts. The VAT rates and
        // costs are what the expected amounts below are worked out from.
        addCard(QStringLiteral("BALATA-01"), QStringLiteral("YP"), "20", "60", "100");
        addCard(QStringLiteral("ISCILIK-01"), QStringLiteral("HI"), "20", "0", "500");
        addCard(QStringLiteral("UP-01"), QStringLiteral("UP"), "10", "5", "20");
        addCard(QStringLiteral("KODSUZ-01"), QString(), "0", "1", "2");
        for (const QString &no : {Job, OtherJob})
            conn().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAP_ADI, SERVISNO, SERVISREFNO, GELIS_TARIHI, "
                                       "TUTAR, ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM) "
                                       "VALUES ('M000001', 'Gül Çiçek', :N, :R, :T, 0, 0, 0, 0)"),
                        {no, no, Arrival});
    }

    // Runs after a failed test as well, so a forced failure that was left armed does not outlive
    // its test.
    void cleanup() { conn().exec(QStringLiteral("SET @fail_at = NULL")); }

    void price_data()
    {
        QTest::addColumn<PriceMode>("mode");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<int>("hane");
        QTest::addColumn<QStringList>("expected");   // unit price, net, VAT, gross, profit
        const auto U = PriceMode::UnitPrice;
        const auto G = PriceMode::GrossAmount;
        // Net is 2 x 100 = 200, VAT at 20 % is 40 and gross is 240. Profit is taken from the net
        // amount: 200 - 2 x 60 = 80.
        QTest::newRow("unit price") << U << "2" << "100" << "20" << "60" << 2 << QStringList{"100", "200", "40", "240", "80"};
        QTest::newRow("gross amount") << G << "1" << "120" << "20" << "50" << 2 << QStringList{"100", "100", "20", "120", "50"};
        QTest::newRow("gross without VAT") << G << "2" << "50" << "0" << "10" << 2 << QStringList{"25", "50", "0", "50", "30"};
        // Starting from the gross: 100 / 1.18 = 84.74576 net, and the remaining 15.25424 is VAT,
        // so the two add up exactly. The unit price is 84.74576 / 3 = 28.24859. Only the profit is
        // rounded to the two decimals of the setting.
        QTest::newRow("gross split over quantity")
            << G << "3" << "100" << "18" << "0" << 2 << QStringList{"28.24859", "84.74576", "15.25424", "100", "84.75"};
        // 1.5 x 33.33333 is 49.999995, which becomes 50 at five decimals. Profit is 50 - 1.5 x 30
        // = 5.
        QTest::newRow("fractional quantity")
            << U << "1.5" << "33.33333" << "18" << "30" << 2 << QStringList{"33.33333", "50", "9", "59", "5"};
        QTest::newRow("negative card VAT counts as none")
            << U << "1" << "10" << "-5" << "4" << 2 << QStringList{"10", "10", "0", "10", "6"};
        // Net 80 against a cost of 120: a loss is kept as a negative profit and is not cut off at
        // zero.
        QTest::newRow("sold below cost") << U << "2" << "40" << "20" << "60" << 2 << QStringList{"40", "80", "16", "96", "-40"};
        QTest::newRow("profit half to even, down") << U << "1" << "2.5" << "0" << "0" << 0 << QStringList{"2.5", "2.5", "0", "2.5", "2"};
        QTest::newRow("profit half to even, up") << U << "1" << "3.5" << "0" << "0" << 0 << QStringList{"3.5", "3.5", "0", "3.5", "4"};
    }

    void price()
    {
        QFETCH(PriceMode, mode);
        QFETCH(QString, quantity);
        QFETCH(QString, typed);
        QFETCH(QString, vat);
        QFETCH(QString, cost);
        QFETCH(int, hane);
        QFETCH(QStringList, expected);
        // Called on the class, so no connection or card is involved; rate, cost and decimals are
        // handed in.
        const LineAmounts a = PartLines::price(PartLineInput{QString(), Money::fromString(quantity), Money::fromString(typed), mode},
                                               Money::fromString(vat), Money::fromString(cost), hane);
        QCOMPARE(a.unitPrice.toString(), Money::fromString(expected[0]).toString());
        QCOMPARE(a.net.toString(), Money::fromString(expected[1]).toString());
        QCOMPARE(a.vatAmount.toString(), Money::fromString(expected[2]).toString());
        QCOMPARE(a.gross.toString(), Money::fromString(expected[3]).toString());
        QCOMPARE(a.profit.toString(), Money::fromString(expected[4]).toString());
        // The parts must add up to the gross without a remainder, also where the division does not
        // come out even.
        QCOMPARE(a.net + a.vatAmount, a.gross);
    }

    void roundProfit_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("hane");
        QTest::addColumn<QString>("expected");
        // Ties go to the even digit: 0.125 becomes 0.12 and 0.135 becomes 0.14.
        QTest::newRow("tie to even below") << "0.125" << 2 << "0.12";
        QTest::newRow("tie to even above") << "0.135" << 2 << "0.14";
        QTest::newRow("no decimals, 2.5") << "2.5" << 0 << "2";
        QTest::newRow("no decimals, 3.5") << "3.5" << 0 << "4";
        QTest::newRow("negative tie") << "-0.125" << 2 << "-0.12";
        QTest::newRow("past the tie") << "0.1251" << 2 << "0.13";
        // Rounding takes two steps, first to four decimals and then to the setting. 0.12501
        // becomes 0.1250, which is now a tie and goes to 0.12. In a single step it would have been
        // 0.13, as 0.1251 is in the row above.
        QTest::newRow("four decimals before the money decimals") << "0.12501" << 2 << "0.12";
        QTest::newRow("four decimals first") << "1.234550" << 4 << "1.2346";
        QTest::newRow("four decimals, tie to even zero") << "0.00005" << 4 << "0";
        QTest::newRow("five decimals keep four") << "1.234567" << 5 << "1.2346";
        // Four decimals are the most that is kept, so settings of 5 and 9 give the same result. A
        // setting below zero works like 0.
        QTest::newRow("setting above five") << "1.234567" << 9 << "1.2346";
        QTest::newRow("setting below zero") << "0.6" << -1 << "1";
    }

    void roundProfit()
    {
        QFETCH(QString, raw);
        QFETCH(int, hane);
        QFETCH(QString, expected);
        // Printed with six decimals so that a remainder beyond the expected digits would show up
        // in the comparison.
        QCOMPARE(linecalc::roundProfit(Money::fromString(raw), hane).toString(6), Money::fromString(expected).toString(6));
    }

    void addStoresLineMovementCardAndJob()
    {
        StockLedger ledger(conn());
        // One piece comes in before the line takes three out, so the totals at the end have an
        // incoming part to preserve as well as an outgoing one.
        StockMovement in;
        in.date = Arrival;
        in.refNo = QStringLiteral("SHR000001");
        in.kind = kind::In;
        in.operation = operation::Voucher;
        in.code = QStringLiteral("BALATA-01");
        in.quantity = M("1");
        ledger.post(in);
        ledger.recomputeTouched();

        PartLines lines(conn());
        const PartLine l = lines.add(job(), card(QStringLiteral("BALATA-01")), input("3", "100"), ws());
        QVERIFY(l.sn > 0);
        // 3 x 100 = 300 net, plus 20 % VAT = 360 gross. The profit stored with the line is 300 - 3
        // x 60 = 120.
        QCOMPARE(l.gross, M("360"));
        QCOMPARE(l.net, M("300"));

        QSqlQuery p = conn().exec(QStringLiteral("SELECT * FROM parca WHERE SN = :SN"), {l.sn});
        QVERIFY(p.next());
        // Short readers by column name for text and for money. They read the row that p stands on,
        // so they work only after the next() above.
        const auto PS = [&](const char *c) { return p.value(QLatin1String(c)).toString(); };
        const auto PN = [&](const char *c) { return kit::moneyFromVariant(p.value(QLatin1String(c))); };
        QCOMPARE(PS("SERVISNO"), Job);
        QCOMPARE(PS("SERVISREFNO"), Job);
        QCOMPARE(PS("STOK_KODU"), QStringLiteral("BALATA-01"));
        // The typed name is stored, not the card's own name.
        QCOMPARE(PS("STOK_ADI"), QStringLiteral("Ön balata takımı"));
        QCOMPARE(PS("ISLEM_KODU"), QStringLiteral("YP"));
        QCOMPARE(PN("MIKTAR"), M("3"));
        QCOMPARE(PN("SATIS_FIYATI"), M("100"));
        // KDV is the rate in percent and KDVTUTAR the amount, here 20 and 60.
        QCOMPARE(PN("KDV"), M("20"));
        QCOMPARE(PN("KDVTUTAR"), M("60"));
        QCOMPARE(PN("TUTAR"), M("360"));
        QCOMPARE(PN("MALIYET"), M("60"));
        QCOMPARE(PN("BAYI"), M("65"));
        QCOMPARE(PN("TOPTAN"), M("63"));
        QCOMPARE(PN("KZ"), M("120"));
        // The columns up to OZELKOD2 come from the card, the plate and the technician from the
        // job, and the last three from the workstation.
        const char *copied[][2] = {{"SERI_NO", "SR-9"}, {"BIRIMI", "Adet"}, {"MARKA", "Fiat"}, {"MODEL", "Doblo"},
                                   {"BARKOD", "8690000000012"}, {"PARA_BIRIMI", "TL"}, {"OZELKOD1", "Ö1"},
                                   {"OZELKOD2", "Ö2"}, {"PLAKA_NO", "34 ABC 123"}, {"TEKNISYEN", "Usta Şevket"},
                                   {"KULLANICI_ADI", "ayşe"}, {"HOST", "SERVIS-PC"}, {"IP", "10.0.0.5"}};
        for (const auto &c : copied) QCOMPARE(PS(c[0]), QString::fromUtf8(c[1]));
        // Counted in SQL because toString gives an empty text for NULL as well, while SAYIM = ''
        // does not match a NULL.
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SAYIM = ''")), 1);   // an empty text, not NULL

        QSqlQuery m = conn().exec(QStringLiteral("SELECT * FROM stok_hareket WHERE PARCA_SN = :SN"), {l.sn});
        QVERIFY(m.next());
        const auto MS = [&](const char *c) { return m.value(QLatin1String(c)).toString(); };
        const auto MN = [&](const char *c) { return kit::moneyFromVariant(m.value(QLatin1String(c))); };
        QCOMPARE(m.value("TARIH").toDate(), Arrival);   // the job's arrival, not the day of the add
        QCOMPARE(MS("REFNO"), Job);
        QCOMPARE(MS("GC"), QStringLiteral("Çıkış"));
        QCOMPARE(MS("ISLEM"), QStringLiteral("Servis"));
        QCOMPARE(MS("PERSONELADI"), QStringLiteral("Usta Şevket"));
        // addCard gives the card no STOKREFNO, and the movement carries the stock code in that
        // column.
        QCOMPARE(MS("STOKREFNO"), QStringLiteral("BALATA-01"));
        QCOMPARE(MS("HESAP_KODU"), QStringLiteral("M000001"));
        QCOMPARE(MS("HESAP_ADI"), QStringLiteral("Gül Çiçek"));
        QCOMPARE(MS("KULLANICI_ADI"), QStringLiteral("ayşe"));
        QCOMPARE(MS("ACIKLAMA"), QString());
        // The movement's SAYIM has to say 'false', unlike the line's empty text, because a value
        // of 'true' marks a journal row as superseded.
        QCOMPARE(MS("SAYIM"), QStringLiteral("false"));
        QCOMPARE(MN("MIKTAR"), M("3"));
        QCOMPARE(MN("BIRIM_FIYAT"), M("100"));
        QCOMPARE(MN("TOPLAM"), M("300"));
        QCOMPARE(MN("KDVTUTARI"), M("60"));
        QCOMPARE(MN("TUTAR"), M("360"));
        QCOMPARE(MN("KZ"), M("120"));
        QCOMPARE(MN("ISKONTOTUTARI"), M("0"));

        // One in, three out: the stock goes below zero and that is allowed.
        QCOMPARE(ledger.storedTotals(QStringLiteral("BALATA-01")), (StockTotals{M("1"), M("3"), M("-2")}));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("360"));
        QCOMPARE(value(QStringLiteral("SELECT PARCATOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("360"));
        verifyConsistent(Job);
    }

    void editRewritesTheSameRows()
    {
        PartLines lines(conn());
        const PartLine added = lines.add(job(), card(QStringLiteral("BALATA-01")), input("1", "100"), ws());
        // Remembered so that the end of the test can tell an updated movement from one that was
        // deleted and written again under a new number.
        const int movementSn = conn().scalar(QStringLiteral("SELECT SN FROM stok_hareket WHERE PARCA_SN = :S"), {added.sn}).toInt();
        // The card changes afterwards: the line keeps the VAT rate and cost it was added with.
        conn().exec(QStringLiteral("UPDATE stok SET KDV = 10, MALIYET = 1 WHERE STOK_KODU = 'BALATA-01'"));

        PartLine l = lines.edit(added.sn, Job, JobRow::Saved, input("2", "90", PriceMode::UnitPrice, QStringLiteral("Balata (ön)")));
        QCOMPARE(l.sn, added.sn);
        // 2 x 90 = 180 plus 20 % is 216, and the profit is 180 - 2 x 60 = 60. With the card's new
        // rate of 10 % the gross would have been 198.
        QCOMPARE(l.gross, M("216"));
        QCOMPARE(l.profit, M("60"));
        verifyConsistent(Job);
        if (QTest::currentTestFailed()) return;

        l = lines.edit(added.sn, Job, JobRow::Saved, input("4", "480", PriceMode::GrossAmount, QStringLiteral("Balata (ön)")));
        // Worked back from the gross: 480 / 1.2 = 400 net, 400 / 4 = 100 for each piece, VAT 80,
        // profit 400 - 4 x 60 = 160.
        QCOMPARE(l.unitPrice, M("100"));
        QCOMPARE(l.vatAmount, M("80"));
        QCOMPARE(l.profit, M("160"));
        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 1);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT SN FROM stok_hareket WHERE PARCA_SN = :S"), {added.sn}).toInt(), movementSn);

        QSqlQuery p = conn().exec(QStringLiteral("SELECT STOK_KODU, ISLEM_KODU, KDV, MALIYET, STOK_ADI, MIKTAR, TUTAR "
                                                 "FROM parca WHERE SN = :SN"),
                                  {added.sn});
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toString(), QStringLiteral("BALATA-01"));
        QCOMPARE(p.value(1).toString(), QStringLiteral("YP"));
        QCOMPARE(kit::moneyFromVariant(p.value(2)), M("20"));
        QCOMPARE(kit::moneyFromVariant(p.value(3)), M("60"));
        QCOMPARE(p.value(4).toString(), QStringLiteral("Balata (ön)"));
        QCOMPARE(kit::moneyFromVariant(p.value(5)), M("4"));
        QCOMPARE(kit::moneyFromVariant(p.value(6)), M("480"));
        QCOMPARE(conn().scalar(QStringLiteral("SELECT TARIH FROM stok_hareket WHERE SN = :S"), {movementSn}).toDate(), Arrival);
        // The card shows 4 out and not 1 + 2 + 4, because each edit replaces the line's quantity
        // in the journal.
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("BALATA-01")), (StockTotals{M("0"), M("4"), M("-4")}));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("480"));
        verifyConsistent(Job);
    }

    void removeTakesLineMovementAndJobSums()
    {
        PartLines lines(conn());
        const PartLine part = lines.add(job(), card(QStringLiteral("BALATA-01")), input("2", "100"), ws());
        const PartLine labour = lines.add(job(), card(QStringLiteral("ISCILIK-01")), input("1", "500"), ws());
        // 2 x 100 and 1 x 500, each with 20 % VAT: 240 + 600 = 840.
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("840"));

        lines.remove(part.sn, Job, JobRow::Saved);
        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("PARCA_SN = %1").arg(part.sn)), 0);
        // With its only movement gone the card returns to zero in all three totals.
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("BALATA-01")), (StockTotals{M("0"), M("0"), M("0")}));
        // A removed line lowers the stored job total at once.
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("600"));
        QCOMPARE(value(QStringLiteral("SELECT ISCILIKTOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("600"));
        QCOMPARE(value(QStringLiteral("SELECT PARCATOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("0"));
        verifyConsistent(Job);
        if (QTest::currentTestFailed()) return;

        lines.remove(labour.sn, Job, JobRow::Saved);
        QCOMPARE(count(QStringLiteral("parca")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
        // With the last line gone the stored sum must become 0.
        QCOMPARE(value(QStringLiteral("SELECT ISCILIKTOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("0"));
        verifyConsistent(Job);
    }

    void severalLinesStayConsistent()
    {
        PartLines lines(conn());
        // The elements of a braced list are evaluated from left to right, so added[0] is the first
        // line written and added[1] the second; the edit and the remove further down rely on that.
        const QList<PartLine> added{
            lines.add(job(), card(QStringLiteral("BALATA-01")), input("1", "100"), ws()),
            lines.add(job(), card(QStringLiteral("BALATA-01")), input("2", "95"), ws()),
            lines.add(job(), card(QStringLiteral("ISCILIK-01")), input("1.5", "400"), ws()),
            lines.add(job(), card(QStringLiteral("UP-01")), input("1", "22", PriceMode::GrossAmount), ws()),
            lines.add(job(), card(QStringLiteral("KODSUZ-01")), input("4", "2"), ws()),
        };
        // The same card on another job, so the card's totals span both jobs while the job sums
        // must not.
        lines.add(job(OtherJob), card(QStringLiteral("BALATA-01")), input("5", "100"), ws());
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {Job}), 5);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R AND PARCA_SN > 0"), {Job}), 5);
        // Six movements, five of this job and one of the other, with six different PARCA_SN
        // values: no two share a line.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(DISTINCT PARCA_SN) FROM stok_hareket")).toInt(), 6);
        // Labour 1.5 x 400 + 20 %, UP 22 gross, parts: the two pad lines and the line with no operation code.
        QCOMPARE(value(QStringLiteral("SELECT ISCILIKTOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("720"));
        QCOMPARE(value(QStringLiteral("SELECT UPTOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("22"));
        // 1 x 100 and 2 x 95, each with 20 %, give 120 + 228, and 4 x 2 without VAT adds 8: 356.
        // With 720 labour and 22 UP the job comes to 1098.
        QCOMPARE(value(QStringLiteral("SELECT PARCATOPLAM FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("356"));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("1098"));
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("BALATA-01")), (StockTotals{M("0"), M("8"), M("-8")}));
        verifyConsistent(Job);
        verifyConsistent(OtherJob);
        if (QTest::currentTestFailed()) return;

        lines.edit(added[1].sn, Job, JobRow::Saved, input("1", "95"));
        lines.remove(added[0].sn, Job, JobRow::Saved);
        verifyConsistent(Job);
        // The edit takes the second line from 2 to 1 and the remove drops the first line's 1. That
        // leaves 1 here and 5 on the other job.
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("BALATA-01")), (StockTotals{M("0"), M("6"), M("-6")}));

        // The job's cancel takes all its lines; the other job keeps its own.
        lines.removeAll(Job);
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = :R"), {Job}), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {Job}), 0);
        QCOMPARE(count(QStringLiteral("parca")), 1);
        QCOMPARE(StockLedger(conn()).storedTotals(QStringLiteral("BALATA-01")), (StockTotals{M("0"), M("5"), M("-5")}));
        QCOMPARE(value(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISREFNO = :R"), {Job}), M("0"));
        verifyConsistent(Job);
        verifyConsistent(OtherJob);
    }

    void refusedInputWritesNothing_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("serviceNo");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<PriceMode>("mode");
        QTest::addColumn<QString>("message");
        const QString qty = QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz.");
        const auto U = PriceMode::UnitPrice;
        const auto G = PriceMode::GrossAmount;
        QTest::newRow("add, zero quantity") << false << Job << "0" << "100" << U << qty;
        QTest::newRow("add, zero quantity by amount") << false << Job << "0" << "120" << G << qty;
        QTest::newRow("add, negative quantity") << false << Job << "-1" << "100" << U << qty;
        QTest::newRow("add, negative unit price")
            << false << Job << "1" << "-0.01" << U << QStringLiteral("Birim Fiyat Sıfırdan Küçük Olamaz.");
        QTest::newRow("add, negative amount") << false << Job << "1" << "-5" << G << QStringLiteral("Tutar Sıfırdan Küçük Olamaz.");
        // A job number made of a blank counts as no number.
        QTest::newRow("add, job without number") << false << " " << "1" << "100" << U << QStringLiteral("Lütfen Yeni Servis Kaydı Açınız");
        QTest::newRow("edit, zero quantity") << true << Job << "0" << "100" << U << qty;
        QTest::newRow("edit, negative unit price")
            << true << Job << "2" << "-1" << U << QStringLiteral("Birim Fiyat Sıfırdan Küçük Olamaz.");
        // The line exists but belongs to Job. Naming the other job must find nothing, so a line
        // cannot be changed through a job it is not on.
        QTest::newRow("edit, line of another job") << true << OtherJob << "2" << "10" << U << QStringLiteral("Parça satırı bulunamadı.");
    }

    void refusedInputWritesNothing()
    {
        QFETCH(bool, editing);
        QFETCH(QString, serviceNo);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(PriceMode, mode);
        QFETCH(QString, message);
        PartLines lines(conn());
        const PartLine existing = lines.add(job(), card(QStringLiteral("BALATA-01")), input("1", "100"), ws());
        // Taken after the first line is in, so it holds real rows that a refused edit could have
        // damaged.
        const QStringList before = snapshot();
        const PartLineInput in{QStringLiteral("x"), Money::fromString(quantity), Money::fromString(price), mode};
        try {
            if (editing)
                lines.edit(existing.sn, serviceNo, JobRow::Saved, in);
            else
                lines.add(job(serviceNo), card(QStringLiteral("BALATA-01")), in, ws());
            // Reached only if no exception came. QFAIL records the failure and returns from the
            // test; it does not throw, so the handler below never sees it.
            QFAIL("not refused");
        } catch (const PartLineRefused &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(), before);
        // A refusal must not leave a transaction open, or later writes on this connection would
        // silently become part of it.
        QCOMPARE(conn().transactionDepth(), 0);
    }

    void billedJobIsRefused_data()
    {
        QTest::addColumn<bool>("listedOnly");   // named in fatura_servis but not in the header
        QTest::addColumn<QString>("operation");
        for (const char *op : {"add", "edit", "remove", "removeAll"}) {
            QTest::addRow("header, %s", op) << false << QString::fromLatin1(op);
            QTest::addRow("billed jobs list, %s", op) << true << QString::fromLatin1(op);
        }
    }

    void billedJobIsRefused()
    {
        QFETCH(bool, listedOnly);
        QFETCH(QString, operation);
        PartLines lines(conn());
        const PartLine existing = lines.add(job(), card(QStringLiteral("BALATA-01")), input("1", "100"), ws());
        const QString invoice = QStringLiteral("SFT2026000000007");
        // Values are bound by position, so the invoice number is given twice although both
        // placeholders have the same name. For a listed job the header names the other job, and
        // only the row in fatura_servis ties the invoice to this one.
        conn().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, SERVISNO) VALUES (:F, :F, :S)"),
                    {invoice, invoice, listedOnly ? OtherJob : Job});
        if (listedOnly)
            conn().exec(QStringLiteral("INSERT INTO fatura_servis (FATURANO, SERVISNO) VALUES (:F, :S), (:F, :S2)"),
                        {invoice, OtherJob, invoice, Job});
        // Either way of naming the job must lead to the invoice number, which the refusal text
        // then quotes.
        QCOMPARE(lines.billedBy(Job), invoice);
        const QStringList before = snapshot();
        try {
            write(lines, operation, existing.sn);
            QFAIL("not refused");
        } catch (const PartLineRefused &e) {
            QCOMPARE(e.message(), QStringLiteral("Bu Servis Kartı SFT2026000000007 Nolu Fatura İle Faturalandırılmıştır.\r\n"
                                                 "Öncelikle Faturayı İptal Etmeniz Gerekir."));
        }
        QCOMPARE(snapshot(), before);
    }

    // Another workstation cancels the saved job, or bills it, while this one
    // still shows it: no line of it is added, changed or removed, and nothing
    // is written. The job's row is locked before any stock card: with the
    // other workstation holding the card, the refusal still comes at once.
    void goneOrBilledJobTakesNoLine_data()
    {
        QTest::addColumn<bool>("billed");
        QTest::addColumn<QString>("operation");
        for (const bool billed : {false, true})
            for (const char *op : {"add", "edit", "remove"})
                QTest::addRow("%s, %s", billed ? "billed" : "gone", op) << billed << QString::fromLatin1(op);
    }

    void goneOrBilledJobTakesNoLine()
    {
        QFETCH(bool, billed);
        QFETCH(QString, operation);
        PartLines lines(conn());
        const QString code = QStringLiteral("BALATA-01");
        const PartLine existing = lines.add(job(), card(code), input("1", "100"), ws());
        testsupport::Workstation b(QStringLiteral("ikinci"));
        if (billed)
            b.conn.exec(QStringLiteral("INSERT INTO fatura_servis (FATURANO, SERVISNO) VALUES ('SFT2026000000009', :S)"), {Job});
        else
            b.conn.exec(QStringLiteral("DELETE FROM serviskart WHERE SERVISREFNO = :S"), {Job});
        // Taken after the other workstation's change, so that its deleted job or new invoice row
        // is not mistaken for something this side wrote.
        const QStringList before = snapshot();
        const StockTotals stock = StockLedger(conn()).storedTotals(code);

        kit::Transaction holding(b.conn);
        b.conn.exec(QStringLiteral("SELECT SN FROM stok WHERE STOK_KODU = :K FOR UPDATE"), {code});
        // If the write reached for the card first, it would wait on the lock held above and end
        // after a second in a lock timeout, not in the expected conflict.
        conn().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        // A failed comparison returns early, and the guard still puts the waiting time back for
        // the tests that follow on this connection.
        const auto restore = qScopeGuard([this] { conn().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT")); });
        QString message;
        const int kind = testsupport::conflictOf([&] { write(lines, operation, existing.sn, JobRow::Saved); }, &message);
        // A billed job counts as changed and a deleted one as removed, and each has its own
        // message.
        QCOMPARE(kind, int(billed ? kit::RecordConflict::Changed : kit::RecordConflict::Removed));
        QCOMPARE(message, billed ? kit::recordChangedText() : kit::recordRemovedText());
        QCOMPARE(conn().transactionDepth(), 0);
        holding.rollback();
        QCOMPARE(snapshot(), before);
        QCOMPARE(StockLedger(conn()).storedTotals(code), stock);
    }

    void failureHalfWayLeavesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failAt");
        // Every operation is broken at each of the three tables it writes besides the line itself,
        // which gives twelve rows.
        for (const char *op : {"add", "edit", "remove", "removeAll"})
            for (const char *table : {"stok_hareket", "stok", "serviskart"})
                QTest::addRow("%s, failing on %s", op, table) << QString::fromLatin1(op) << QString::fromLatin1(table);
    }

    void failureHalfWayLeavesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failAt);
        PartLines lines(conn());
        const PartLine existing = lines.add(job(), card(QStringLiteral("BALATA-01")), input("1", "100"), ws());
        // A second line on another card, so that removeAll has more than one line to bring back.
        lines.add(job(), card(QStringLiteral("ISCILIK-01")), input("1", "500"), ws());
        const QStringList before = snapshot();

        conn().exec(QStringLiteral("SET @fail_at = :T"), {failAt});
        try {
            write(lines, operation, existing.sn);
            QFAIL("the forced failure did not happen");
        } catch (const kit::DbError &e) {
            // Checks that the error is the one the trigger raised. Any other database error would
            // also end up here and would prove nothing about undoing a write that was half done.
            QVERIFY2(e.message().contains(QStringLiteral("zorlanan hata")), qPrintable(e.message()));
        }
        conn().exec(QStringLiteral("SET @fail_at = NULL"));

        QCOMPARE(conn().transactionDepth(), 0);
        QCOMPARE(snapshot(), before);
        verifyConsistent(Job);
    }

    void joinsTheCallersTransaction()
    {
        PartLines lines(conn());
        const QStringList before = snapshot();
        {
            // Never committed, so leaving the block rolls it back. If add committed by itself, its
            // line would survive that and the snapshots would differ.
            kit::Transaction tx(conn());
            lines.add(job(), card(QStringLiteral("BALATA-01")), input("1", "100"), ws());
            QCOMPARE(count(QStringLiteral("parca")), 1);
            // the caller gives up: its rollback takes the line with it
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(conn().transactionDepth(), 0);
    }

    void applyToCardKeepsTheLineBuffer()
    {
        using kit::FieldType;
        // Spares the field list below the default value, which is an empty QVariant for each
        // column.
        const auto F = [](const char *name, FieldType type, int size = 0) {
            return kit::FieldDef{QString::fromLatin1(name), type, size, QVariant()};
        };
        kit::MemTable buffer(QStringLiteral("hafizaparca"),
                             {F("SERVISNO", FieldType::String, 30), F("STOK_KODU", FieldType::String, 25),
                              F("STOK_ADI", FieldType::String, 150), F("MIKTAR", FieldType::Money),
                              F("SATIS_FIYATI", FieldType::Money), F("TUTAR", FieldType::Money),
                              F("SERVISREFNO", FieldType::String, 30), F("ISLEM_KODU", FieldType::String, 5),
                              F("KDV", FieldType::Money), F("KDVTUTAR", FieldType::Money), F("TOPLAM", FieldType::Money),
                              F("KZ", FieldType::Money), F("PLAKA_NO", FieldType::String, 16), F("SN", FieldType::Integer)});
        buffer.open();
        FakeHost host;
        PartLines lines(conn());

        const PartLine a = lines.add(job(), card(QStringLiteral("BALATA-01")), input("2", "100"), ws());
        // Puts the stored line into the buffer, matched by SN: a line not there yet is appended,
        // and one already there is overwritten. That is why the count stays at 2 after the edit
        // below.
        applyToCard(buffer, a, &host);
        const PartLine b = lines.add(job(), card(QStringLiteral("ISCILIK-01")), input("1", "500"), ws());
        applyToCard(buffer, b, &host);
        QCOMPARE(buffer.recordCount(), 2);
        // The buffer is moved to the line before reading, since the labour line was applied after
        // it.
        QVERIFY(buffer.locate(QStringLiteral("SN"), a.sn));
        QCOMPARE(buffer["TUTAR"].asMoney(), M("240"));
        QCOMPARE(buffer["TOPLAM"].asMoney(), M("200"));
        QCOMPARE(buffer["SERVISREFNO"].asString(), Job);
        QCOMPARE(buffer["PLAKA_NO"].asString(), QStringLiteral("34 ABC 123"));

        applyToCard(buffer, lines.edit(a.sn, Job, JobRow::Saved, input("1", "50")), &host);
        QCOMPARE(buffer.recordCount(), 2);
        QVERIFY(buffer.locate(QStringLiteral("SN"), a.sn));
        // 1 x 50 plus 20 % is 60, in the same buffer row that held 240 before.
        QCOMPARE(buffer["TUTAR"].asMoney(), M("60"));
        QCOMPARE(buffer["MIKTAR"].asMoney(), M("1"));
        QCOMPARE(host.hesaplaCalls, 3);
        QCOMPARE(host.changeMarks, 3);

        lines.remove(a.sn, Job, JobRow::Saved);
        // remove deals with the database only, so the buffer's row has to be taken out separately,
        // by the same SN.
        removeFromCard(buffer, a.sn, &host);
        QCOMPARE(buffer.recordCount(), 1);
        QVERIFY(!buffer.locate(QStringLiteral("SN"), a.sn));
        QCOMPARE(host.hesaplaCalls, 4);
        // Taking a line off has the card recalculated a fourth time but does not mark the service
        // as changed, unlike applying one.
        QCOMPARE(host.changeMarks, 3);
    }
};

// Supplies the program's main for this class. The moc output has to follow the class, as it is
// declared in this .cpp file.
ARVELON_DB_TEST_MAIN(TestPartLines)
#include "tst_partlines.moc"
