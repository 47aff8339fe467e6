// The demo period ./run creates: its stock balances, job lines and job sums
// are what the program's own services would have stored, so the first hour
// with the program shows figures that agree wherever they are looked at.
#include "kit/db/connection.h"
#include "cashbank/postings.h"
#include "data/linecalc.h"
#include "kit/text/money.h"
#include "messaging/smstext.h"
#include "stock/partlines.h"
#include "stock/stockcard.h"
#include "stock/stockledger.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using kit::Money;

namespace {

// Loads the demo script once, then recomputes its stored figures with the program's services and
// expects exact equality, with no tolerance. Amounts pass through this helper, so both sides are
// compared as Money and not as database text. The tests share one database with no reset between
// them, so a change made by one is seen by those after it. Loops over rows are mostly paired with
// a count or a known nonzero figure, because an empty table or 0 against 0 would otherwise pass.
Money money(const QSqlQuery &q, const char *column) { return kit::moneyFromVariant(q.value(QLatin1String(column))); }

} // namespace

// No data module is opened here: db() dereferences the default connection, so one must exist
// before the first test runs.
class TestDemoPeriod : public QObject {
    Q_OBJECT
    kit::Connection &db() { return *kit::Connection::defaultConnection(); }

    // Returns the first column of each row as text, in the order the query gives. No rows yield an
    // empty list, over which a loop checks nothing.
    QStringList column(const QString &sql)
    {
        QSqlQuery q = db().exec(sql);
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        // The source directory is a string literal joined to the path at compile time, so the
        // script is read from the source tree wherever the test is started.
        db().runScript(testsupport::readFile(QStringLiteral(ARVELON_SOURCE_DIR "/sql/demo.sql")));
    }

    // The first screen lists open jobs, and the closed ones are there too.
    void openAndClosedJobs()
    {
        // Lower bounds and not exact counts, so jobs can be added to the demo without touching
        // this test.
        QVERIFY(db().scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart WHERE SERVISDURUM = 'Açık'")).toInt() >= 2);
        QVERIFY(db().scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart WHERE SERVISDURUM = 'Kapalı'")).toInt() >= 1);
        // The left join keeps jobs that have no match, and a NULL SN marks them. Zero therefore
        // means each job has its vehicle row.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart s LEFT JOIN aracbilgi a "
                                            "ON a.SERVISREFNO = s.SERVISREFNO WHERE a.SN IS NULL")).toInt(), 0);
        // The same test by plate: no job may carry a plate that is missing from arac_hesap.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart s LEFT JOIN arac_hesap a "
                                            "ON a.PLAKA_NO = s.PLAKA_NO WHERE a.SN IS NULL")).toInt(), 0);
    }

    // Each card's stored quantities are its journal's by the balance rule.
    void stockTotalsAreTheJournals()
    {
        stock::StockLedger ledger(db());
        const QStringList codes = column(QStringLiteral("SELECT STOK_KODU FROM stok ORDER BY STOK_KODU"));
        // Without this, an empty stok table would let the loop below pass without comparing
        // anything.
        QVERIFY(!codes.isEmpty());
        for (const QString &code : codes) {
            const stock::StockTotals stored = ledger.storedTotals(code);
            // The two sides come from different places: one is the total kept for the card, the
            // other is worked out from its movements.
            const stock::StockTotals journal = ledger.journalTotals(code);
            QVERIFY2(stored == journal, qPrintable(code));
        }
        // Goods were received, and the jobs took some of them out.
        QVERIFY(ledger.storedTotals(QStringLiteral("STK000001")).in > Money());
        // A card with no movements would also agree, 0 against 0, so one known card must show
        // goods going out.
        QVERIFY(ledger.storedTotals(QStringLiteral("STK000001")).out > Money());
    }

    // The demo customers' mobiles are written as the registration form
    // writes them, so an SMS reaches them; each lives in a district its
    // province lists, so registration's checks pass on them too.
    void customersAsRegistrationWritesThem()
    {
        // The subquery counts districts that match the customer's district and province together,
        // so a district name that exists only under another province gives 0.
        QSqlQuery q = db().exec(QStringLiteral(
            "SELECT h.HESAP_KODU, h.CEPTEL, (SELECT COUNT(*) FROM ilceler d JOIN iller i ON i.id = d.il_id "
            "WHERE i.il_adi = h.SEHIR AND d.ilce_adi = h.ILCE) FROM hesapkart h ORDER BY h.HESAP_KODU"));
        int customers = 0;
        while (q.next()) {
            ++customers;
            const QString code = q.value(0).toString(), gsm = q.value(1).toString();
            // Three digits, a dash and seven digits, as in 123-4567890. The anchors refuse spaces
            // or a country code around it.
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{3}-\\d{7}$")).match(gsm).hasMatch(), qPrintable(code + u' ' + gsm));
            // Completing such a number must only drop the dash: 123-4567890 becomes 1234567890.
            QCOMPARE(messaging::completeNumber(gsm), QString(gsm).remove(u'-'));
            // Exactly 1 is needed: 0 means the province does not list the district, 2 means it is
            // listed twice.
            QVERIFY2(q.value(2).toInt() == 1, qPrintable(code));
        }
        QVERIFY(customers >= 3);
    }

    // A demo card opened on the stock card saves as it is.
    void cardsSaveAsTheyAre()
    {
        stock::StockCards cards(db());
        for (const QString &code : column(QStringLiteral("SELECT STOK_KODU FROM stok ORDER BY STOK_KODU"))) {
            const auto card = cards.read(code);
            // Has to come before card->data is read, since a card that was not found has nothing
            // to dereference.
            QVERIFY(card);
            const auto refusal = stock::StockCards::check(card->data);
            // The message expression can be evaluated even when the check passes, so
            // refusal->message() is asked for only if there is a refusal.
            QVERIFY2(!refusal, qPrintable(code + QStringLiteral(": ") + (refusal ? refusal->message() : QString())));
        }
    }

    // Each line is priced as the part lines price it and has its one movement.
    void linesAreWhatTheCardStores()
    {
        // Taken from PartLines itself, so the test prices with the same value as the program and
        // not with a constant of its own.
        const int hane = stock::PartLines(db()).hane();
        // parca and stok both have KDV and MALIYET columns; the CARD_ aliases keep the card's
        // inputs apart from the line's stored results.
        QSqlQuery q = db().exec(QStringLiteral(
            "SELECT p.SN, p.SERVISREFNO, p.STOK_ADI, p.MIKTAR, p.SATIS_FIYATI, p.KDV, p.KDVTUTAR, p.TUTAR, p.MALIYET, "
            "p.KZ, s.KDV AS CARD_KDV, s.MALIYET AS CARD_MALIYET, s.BIRIMFIYAT AS CARD_FIYAT, j.GELIS_TARIHI "
            "FROM parca p JOIN stok s ON s.STOK_KODU = p.STOK_KODU JOIN serviskart j ON j.SERVISREFNO = p.SERVISREFNO"));
        int lines = 0;
        while (q.next()) {
            ++lines;
            const QString sn = q.value(QStringLiteral("SN")).toString();
            stock::PartLineInput in;
            in.name = q.value(QStringLiteral("STOK_ADI")).toString();
            in.quantity = money(q, "MIKTAR");
            // The price comes from the card. Feeding in the line's own SATIS_FIYATI would compare
            // that column with itself.
            in.price = money(q, "CARD_FIYAT");
            const stock::LineAmounts a = stock::PartLines::price(in, money(q, "CARD_KDV"), money(q, "CARD_MALIYET"), hane);
            QCOMPARE(money(q, "SATIS_FIYATI"), a.unitPrice);
            QCOMPARE(money(q, "KDV"), a.vatRate);
            QCOMPARE(money(q, "KDVTUTAR"), a.vatAmount);
            QCOMPARE(money(q, "TUTAR"), a.gross);
            QCOMPARE(money(q, "KZ"), a.profit);

            // A movement is tied to its line by PARCA_SN, so two lines of one part on the same job
            // still have separate movements.
            QSqlQuery m = db().exec(QStringLiteral("SELECT GC, ISLEM, REFNO, TARIH, MIKTAR, TUTAR, TOPLAM FROM stok_hareket "
                                                   "WHERE PARCA_SN = :SN"),
                                    {sn.toInt()});
            QVERIFY2(m.next(), qPrintable(QStringLiteral("no movement for line ") + sn));
            QCOMPARE(m.value(0).toString(), stock::kind::Out);
            QCOMPARE(m.value(1).toString(), stock::operation::Service);
            QCOMPARE(m.value(2).toString(), q.value(QStringLiteral("SERVISREFNO")).toString());
            // The movement is dated with the job's arrival date, so the journal and the job agree
            // on the day.
            QCOMPARE(m.value(3).toDate(), q.value(QStringLiteral("GELIS_TARIHI")).toDate());
            QCOMPARE(money(m, "MIKTAR"), a.quantity);
            // In the movement TUTAR holds the gross amount and TOPLAM the net one, while the part
            // line's own TUTAR is gross too.
            QCOMPARE(money(m, "TUTAR"), a.gross);
            QCOMPARE(money(m, "TOPLAM"), a.net);
            // A second row must not exist: a line booked twice would take its quantity out of
            // stock twice.
            QVERIFY2(!m.next(), qPrintable(QStringLiteral("two movements for line ") + sn));
        }
        QVERIFY(lines > 0);
    }

    // Each job's stored sums are what the program's recompute leaves.
    void jobSumsAreTheirLines()
    {
        stock::PartLines lines(db());
        const QStringList jobs = column(QStringLiteral("SELECT SERVISREFNO FROM serviskart ORDER BY SN"));
        for (const QString &ref : jobs) {
            QSqlQuery q = db().exec(QStringLiteral("SELECT TUTAR, ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM, ISKONTO "
                                                   "FROM serviskart WHERE SERVISREFNO = :R"),
                                    {ref});
            // The stored row is fetched before updateJobTotals runs. Read afterwards, it could
            // hold the recomputed sums and the comparison would prove nothing.
            QVERIFY(q.next());
            const stock::JobTotals t = lines.updateJobTotals(ref);
            QCOMPARE(money(q, "TUTAR"), t.total);
            QCOMPARE(money(q, "ISCILIKTOPLAM"), t.labour);
            QCOMPARE(money(q, "PARCATOPLAM"), t.parts);
            QCOMPARE(money(q, "UPTOPLAM"), t.up);
            QCOMPARE(money(q, "ISKONTO"), t.discount);
            // A job without any lines could match with zeros on both sides, so each total must
            // also be above zero.
            QVERIFY2(t.total > Money(), qPrintable(ref));
        }
    }

    // The next voucher and stock card take numbers nobody holds yet.
    void seriesAreAheadOfTheirNumbers()
    {
        const int vouchers = db().scalar(QStringLiteral("SELECT STKHARREFNO FROM parametreler")).toInt();
        // SUBSTRING from position 4 drops a three-character prefix, and the cast makes the maximum
        // numeric: XYZ000012 gives 12. Compared as text, 9 would rank above 10. The counter holds
        // the last number used, so the next one is free.
        QCOMPARE(db().scalar(QStringLiteral("SELECT MAX(CAST(SUBSTRING(REFNO, 4) AS UNSIGNED)) FROM stok_hareket "
                                            "WHERE ISLEM = 'Stok Hareketi'")).toInt(),
                 vouchers);
        const int cards = db().scalar(QStringLiteral("SELECT STOKREFNO FROM parametreler")).toInt();
        // Counting works as long as the demo cards are numbered from 1 without gaps; a card added
        // outside the series would break the equality.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok")).toInt(), cards);
    }
    // The retail sales offered for billing are priced as the basket prices
    // them, and the account and cash box they posted to agree with their journals.
    void retailSalesAndTheirPostings()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT REFNO, PARA_BIRIMI, BIRIMFIYATI, DAHILMI, KDV, ISKONTO, MIKTAR, "
                                               "BIRIMFIYATYTL, TOPLAMTUTARYTL, ISKONTOYTL, KDVTUTARIYTL, SATIRTOPLAMYTL "
                                               "FROM perakende_tablo"));
        int lines = 0;
        while (q.next()) {
            ++lines;
            linecalc::LineInput in;
            in.currency = q.value(1).toString();
            in.unitPrice = money(q, "BIRIMFIYATI");
            // Only "X" marks a price that already includes VAT; any other value is priced as
            // excluding it.
            in.vatIncluded = q.value(3).toString() == QLatin1String("X");
            in.vatRate = money(q, "KDV");
            in.discount1 = money(q, "ISKONTO");
            in.quantity = money(q, "MIKTAR");
            const linecalc::LineAmounts a = linecalc::computeRetailLine(in, {}, {}).amounts;
            QCOMPARE(money(q, "BIRIMFIYATYTL"), a.unitPriceLira);
            QCOMPARE(money(q, "TOPLAMTUTARYTL"), a.gross);
            QCOMPARE(money(q, "ISKONTOYTL"), a.discount);
            QCOMPARE(money(q, "KDVTUTARIYTL"), a.vat);
            QCOMPARE(money(q, "SATIRTOPLAMYTL"), a.total);
        }
        QVERIFY(lines > 0);
        // Counts the sales whose stored total equals the sum of their lines and compares that with
        // the sales counter, so one wrong total leaves the count short. A sale without lines has a
        // NULL sum and is not counted.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM perakende_ana a WHERE a.DURUM = '' AND a.TOPLAMTUTAR = "
                                            "(SELECT SUM(t.SATIRTOPLAMYTL) FROM perakende_tablo t WHERE t.REFNO = a.REFNO)"))
                     .toInt(),
                 db().scalar(QStringLiteral("SELECT SATISREFNO FROM parametreler")).toInt());
        for (const QString &code : column(QStringLiteral("SELECT HESAP_KODU FROM hesapkart")))
            QVERIFY2(cashbank::storedAccountTotals(db(), code) == cashbank::accountJournalTotals(db(), code), qPrintable(code));
        for (const QString &box : column(QStringLiteral("SELECT KASA_NO FROM kasa")))
            QVERIFY2(cashbank::storedCashBoxTotals(db(), box) == cashbank::cashJournalTotals(db(), box), qPrintable(box));
        // Guards against a cash box that agrees only because nothing was posted to it.
        QVERIFY(cashbank::storedCashBoxTotals(db(), QStringLiteral("K001")).balance > Money());
    }
};

ARVELON_DB_TEST_MAIN(TestDemoPeriod)
#include "tst_demoperiod.moc"
