// A supplier's invoice through its services: the line arithmetic and the new
// cost price as tables; the rows a save of goods writes (stock, cost layers,
// serial numbers, cost price, the supplier's credit) and the payment's rows;
// renumbering, saving again, an injected failure, refusals, the cancel; an
// invoice for services bought that moves no stock.
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "sales/invoicesave.h"
#include "sales/purchasesave.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QSqlQuery>
#include <QTest>

using kit::Money;
using sales::purchase::Kind;
using testsupport::SalesFixture;

namespace {

// Amounts are written as decimal text so that an expected value such as 131.22 is parsed into
// Money as written and never passes through a binary floating-point literal.
Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }
QVariant mv(Money v) { return QVariant::fromValue(v); }

// The defaults let a test state only what it is about: {"P1", "5"} is 5 items at 100 TL with 18 %
// VAT, so 590. The fields are filled by position and the VAT comes last, so a line at 20 % has to
// spell out the currency, the discount and the serial before it.
struct Line {
    const char *code;
    const char *quantity;
    const char *price = "100";
    const char *currency = "TL";
    const char *discount1 = "0";
    const char *serial = "";
    const char *vat = "18";
};

// The box is K1, the one box that init() inserts. `fresh` stands for a payment not yet recorded:
// the tests that save the same paid invoice a second time set it to false first and then expect
// TEDIYEREFNO to stay at 1.
collections::InvoicePayment cashPayment(const char *cash)
{
    collections::InvoicePayment p;
    p.kind = QStringLiteral("Nakit");
    p.date = QDate::currentDate();
    p.staff = QStringLiteral("Ayşe");
    p.note = QStringLiteral("peşin");
    p.box = QStringLiteral("K1");
    p.cash = m(cash);
    p.toBox = true;
    p.fresh = true;
    return p;
}

} // namespace

// All tests share one database and three in-memory buffers. init() brings the tables back to the
// same cards, accounts and box before each test and each data row, and invoice() refills the
// buffers, so a test may depend on nothing an earlier one left. A test usually gathers a request
// with invoice(), turns it into a reopened one with again(), saves or cancels it, and then reads
// the tables directly.
class TestPurchaseSave : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // Null until initTestCase() has created it; every test that calls invoice() writes the header
    // into this one buffer.
    kit::MemTable *header = nullptr;
    // Goods and services have a line buffer each because lineFields() builds the field list for a
    // given kind; invoice() picks the one that fits.
    kit::MemTable *goodsLines = nullptr;
    kit::MemTable *serviceLines = nullptr;

    kit::Connection &db() { return fx.db(); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) { return db().scalar(sql, v); }
    Money money(const QString &sql, const QVariantList &v = {}) { return kit::moneyFromVariant(scalar(sql, v)); }
    // The table name and the condition are pasted into the SQL, so only text written in this file
    // may go there; values belong in `v`. Two names bound to the same value need it twice, as with
    // :N and :N2 in goodsSaved(). Passing both texts to one arg() call replaces them in a single
    // pass, so a % sign in the condition is not taken for a placeholder.
    int rows(const char *table, const QString &where = QStringLiteral("1 = 1"), const QVariantList &v = {})
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where), v).toInt();
    }
    // A column name cannot be a bound parameter, so it is inserted as text, while the card's code
    // is bound.
    Money card(const char *column, const char *code)
    {
        return money(QStringLiteral("SELECT %1 FROM stok WHERE STOK_KODU = :K").arg(QLatin1String(column)),
                     {QString::fromLatin1(code)});
    }
    // Negative when the supplier is owed money: an unpaid invoice of 118 leaves -118 here, and a
    // payment of the same sum brings it back to 0.
    Money accountBalance(const char *code)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = :K"), {QString::fromLatin1(code)});
    }
    // Counts only the tables an invoice adds rows to. stok, hesapkart and kasa are left out
    // because init() puts cards, accounts and a box there, so a result of 0 means that no row of
    // any invoice remains.
    int totalRows()
    {
        int n = 0;
        for (const char *t : {"fatura_ust", "fatura_alt", "stok_hareket", "stokmaliyettablo", "serinotablo",
                              "hesaphareket", "kasahareket"})
            n += rows(t);
        return n;
    }

    // The editor's buffers filled and computed as the editor does it, gathered as "Kaydet" gathers them.
    sales::purchase::Request invoice(Kind kind, const char *number, std::initializer_list<Line> lines,
                                     const QString &odeme = sales::OpenInvoice, const char *account = "T1",
                                     const QString &kdvdh = QStringLiteral("Hariç"))
    {
        // The buffers are emptied and reused on each call, so a request has to live on without
        // them. serialsOfOtherInvoicesStay() relies on this: it gathers A-1, refills the buffers
        // for B-1 and then saves A-1's request again.
        kit::MemTable &l = kind == Kind::Goods ? *goodsLines : *serviceLines;
        header->emptyTable();
        l.emptyTable();
        header->append();
        const auto set = [](kit::Dataset &d, const char *f, const QVariant &v) {
            d.fieldByName(QString::fromLatin1(f)).setValue(v);
        };
        set(*header, "FATURANO", QString::fromLatin1(number));
        set(*header, "FATURATARIH", QDate(2024, 5, 6));
        set(*header, "HESAP_KODU", QString::fromLatin1(account));
        set(*header, "HESAP_ADI", QStringLiteral("Tedarik Ltd."));
        set(*header, "ODEME", odeme);
        set(*header, "KDVDH", kdvdh);
        set(*header, "DOLAR_KUR", mv(m("30")));
        set(*header, "EURO_KUR", mv(m("32")));
        set(*header, "HESAPBAKIYE", mv(m("-500")));
        // The header comes before the lines because every recomputeLine() below takes its dollar
        // and euro rates from it; lines computed first would be converted without the 30 and 32
        // set here.
        header->post();
        for (const Line &line : lines) {
            l.append();
            set(l, "STOKKODU", QString::fromLatin1(line.code));
            set(l, "STOKCINSI", QString::fromLatin1(line.code) + QStringLiteral(" parça"));
            set(l, "ISLEM_KODU", QStringLiteral("YP"));
            set(l, "MIKTAR", mv(m(line.quantity)));
            set(l, "BIRIMFIYATI", mv(m(line.price)));
            set(l, "KDV", mv(m(line.vat)));
            set(l, "PARA_BIRIMI", QString::fromLatin1(line.currency));
            set(l, "ISK1", mv(m(line.discount1)));
            set(l, "SERINO", QString::fromLatin1(line.serial));
            // The header's KDVDH alone does not mark a line: the "X" in DAHILMI makes
            // recomputeLine() take the VAT out of the typed price, so that 118 at 18 % becomes 100
            // net.
            if (kdvdh == QLatin1String("Dahil")) set(l, "DAHILMI", QStringLiteral("X"));
            sales::purchase::recomputeLine(l, sales::purchase::headerRates(*header));
            l.post();
        }
        // The totals are summed from the posted lines, so this has to follow the loop. With no
        // lines the header keeps its totals untouched.
        if (lines.size() > 0) sales::purchase::recomputeTotals(*header, l);
        sales::purchase::Request r = sales::purchase::gather(kind, *header, l);
        // The account shown is kept beside the header's HESAP_KODU, so a test that moves the
        // invoice to another supplier has to change both, as anotherSupplierOnSavingAgain() does.
        // The host set next turns up in the HOST column of the supplier's row.
        r.shownAccount = QString::fromLatin1(account);
        r.host = QStringLiteral("DEPO-PC");
        return r;
    }
    // The invoice `saved` as the editor on `on` (this test's own connection
    // unless named) reopens it: its stored version with it.
    sales::purchase::Request again(sales::purchase::Request r, const QString &saved, kit::Connection *on = nullptr)
    {
        // The request is a copy, so the caller's stays as it was. All three numbers start out
        // equal to the saved one; a test that renumbers the invoice changes only typedNumber
        // afterwards, and the save can still find the old rows by the other two.
        r.isNew = false;
        r.storedRef = r.loadedNumber = r.typedNumber = saved;
        // The version is read at the moment of this call, so the call fixes what the editor has
        // seen. To act out an older copy, call again() before the other workstation writes; called
        // after it, the copy would carry the current version and no conflict could arise.
        r.loadedVersion =
            kit::storedVersion(on ? *on : db(), {QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), saved});
        return r;
    }
    // The cancel of invoice `number` from the editor on `on` (this test's own
    // connection unless named), which reopened it: its stored version with it.
    sales::purchase::Cancel cancelOf(Kind kind, const QString &number, const QString &box = {}, kit::Connection *on = nullptr)
    {
        // As in again(), the version is the one stored when this is called. The lookup goes by
        // REFNO and not by kind, so a services cancel aimed at a goods invoice carries that
        // invoice's real version and has to be refused on its kind.
        const qint64 version = kit::storedVersion(on ? *on : db(), {QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), number});
        // The supplier is fixed to T1, so this helper fits only invoices that are still on that
        // account.
        return {kind, number, version, QStringLiteral("T1"), box, {}};
    }
    // Every table a supplier's invoice writes, as the server sums it up.
    QStringList stored()
    {
        // Unlike totalRows() this takes in the cards, the accounts and the box, so a changed
        // balance shows even where no row was added or removed. parametreler is not in the list; a
        // test that cares about TEDIYEREFNO has to read it separately.
        return testsupport::checksums(db(), QStringLiteral("fatura_ust, fatura_alt, stok_hareket, stok, stokmaliyettablo, "
                                                           "serinotablo, hesaphareket, hesapkart, kasahareket, kasa"));
    }
    // Gives the refusal's text, or an empty string if nothing was refused, which then fails
    // against the expected message. Only SaveRefused is caught: a database error or a version
    // conflict passes through and fails the test.
    static QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const sales::SaveRefused &e) {
            return e.message();
        }
        return {};
    }
    // The names and the table list must match the triggers that aFailureOnTheWayLeavesNothing()
    // creates. IF EXISTS lets init() call this before every test, when usually there is none to
    // drop.
    void dropTriggers()
    {
        for (const char *t : {"stokmaliyettablo", "hesaphareket"})
            db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(QLatin1String(t)));
    }

private slots:
    void initTestCase()
    {
        // When this check fails Qt Test runs none of the test functions, so they need not test the
        // three buffers for null.
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        header = new kit::MemTable(QStringLiteral("faturaust"), sales::purchase::headerFields(), this);
        goodsLines = new kit::MemTable(QStringLiteral("faturahafiza"), sales::purchase::lineFields(Kind::Goods), this);
        serviceLines = new kit::MemTable(QStringLiteral("faturahafiza"), sales::purchase::lineFields(Kind::Services), this);
        for (kit::MemTable *t : {header, goodsLines, serviceLines}) t->open();
    }
    void cleanupTestCase() { fx.close(); }

    void init()
    {
        // A failed check leaves a test function at once, before its own dropTriggers(). Without
        // this call the trigger would outlive that test and block the inserts of all later ones.
        dropTriggers();
        for (const char *t : {"fatura_ust", "fatura_alt", "stok_hareket", "stok", "stokmaliyettablo", "serinotablo",
                              "hesaphareket", "hesapkart", "kasa", "kasahareket"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Known starting values: the tests expect a purchase to renew the card's cost price unless
        // they change the setting, and they compare TEDIYEREFNO with 0 or 1, which works only if
        // it starts at 0 each time.
        db().exec(QStringLiteral("UPDATE parametreler SET MALIYETGUNCELLE = 'True', TEDIYEREFNO = 0"));
        // P1 and P2 are cards in lira and D1 is one in dollars, so a single invoice can show both
        // how a cost price stays in the card's currency and how a cost layer is turned into lira.
        fx.addCard({"P1", "Balata", "869001", "TL", "100", "18"});
        fx.addCard({"P2", "Filtre", "869002", "TL", "100", "18"});
        fx.addCard({"D1", "Turbo", "869003", "Dolar", "100", "18"});
        // Two suppliers, so that an invoice can be moved from one to the other and both balances
        // checked.
        for (const char *a : {"T1", "T2"})
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:K, :K2, 'Tedarik Ltd.')"),
                      {QString::fromLatin1(a), QString::fromLatin1(a)});
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa')"));
    }

    // ---------------------------------------------------------------- arithmetic

    void lineArithmetic_data()
    {
        // The columns are read by name in lineArithmetic(), but a row fills them by position, so
        // the values below have to keep this order and these types.
        QTest::addColumn<QString>("included");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discounts");   // ISK1,ISK2,ISK3
        QTest::addColumn<Money>("unitLira");
        QTest::addColumn<Money>("gross");
        QTest::addColumn<Money>("discount");
        QTest::addColumn<Money>("vat");
        QTest::addColumn<Money>("total");
        // 118 with 18 % inside is 118 / 1.18 = 100 net; two of them make 200, the VAT on that is
        // 36, and the total is back at 2 x 118 = 236.
        QTest::newRow("VAT included 2 x 118 at 18") << "X" << "TL" << "2" << "118" << "0,0,0"
                                                   << m("100") << m("200") << m("0") << m("36") << m("236");
        // Each discount applies to what the one before left: 1000, 900, 810, 729. The discount is
        // therefore 271 and not 300, the VAT is 18 % of 729 = 131.22, and the total is 860.22.
        QTest::newRow("10 + 10 + 10 % of 1000") << "" << "TL" << "10" << "100" << "10,10,10"
                                               << m("100") << m("1000") << m("271") << m("131.22") << m("860.22");
        // The conversion comes first: 10 dollars at 30 are 300 lira, and the VAT of 54 is taken on
        // the lira amount.
        QTest::newRow("Dolar at 30") << "" << "Dolar" << "1" << "10" << "0,0,0"
                                     << m("300") << m("300") << m("0") << m("54") << m("354");
        // A line of nothing comes to nothing, whatever it held before.
        QTest::newRow("quantity 0") << "" << "TL" << "0" << "100" << "10,0,0"
                                    << m("100") << m("0") << m("0") << m("0") << m("0");
    }
    void lineArithmetic()
    {
        QFETCH(QString, included);
        QFETCH(QString, currency);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, discounts);
        kit::MemTable &l = *goodsLines;
        l.emptyTable();
        l.append();
        // setText() hands the field a string, as typing in the grid would, while invoice() sets
        // Money values.
        const auto set = [&l](const char *f, const QString &v) { l.fieldByName(QString::fromLatin1(f)).setText(v); };
        // The line held an earlier computation of 5 items.
        set("MIKTAR", QStringLiteral("5"));
        set("BIRIMFIYATI", price);
        set("KDV", QStringLiteral("18"));
        set("PARA_BIRIMI", currency);
        // This first pass fills the lira fields for 5 items, 500 gross at a price of 100. If the
        // second pass skipped a field, for instance by returning early at quantity 0, the old
        // figure would still be there and the comparison would catch it.
        QVERIFY(sales::purchase::recomputeLine(l, {m("30"), m("32")}));
        set("MIKTAR", quantity);
        set("DAHILMI", included);
        // Three parts are indexed below without a check, so every data row has to give three
        // discounts, zeros included.
        const QStringList d = discounts.split(u',');
        set("ISK1", d[0]);
        set("ISK2", d[1]);
        set("ISK3", d[2]);
        // The pair holds the dollar rate and then the euro rate, the same 30 and 32 that invoice()
        // writes into the header.
        QVERIFY(sales::purchase::recomputeLine(l, {m("30"), m("32")}));
        l.post();
        const auto field = [&l](const char *f) { return l.fieldByName(QString::fromLatin1(f)).asMoney(); };
        QTEST(field("BIRIMFIYATIYTL"), "unitLira");
        QTEST(field("TOPLAMTUTARYTL"), "gross");
        QTEST(field("ISKONTOYTL"), "discount");
        QTEST(field("KDVTUTARIYTL"), "vat");
        QTEST(field("SATIRTOPLAMIYTL"), "total");
    }

    void grandTotalAddsTheSpecialTax()
    {
        // Called only for what it leaves in the buffers; the request it returns is not needed. 10
        // at 100 are 1000, and 18 % VAT makes 1180.
        invoice(Kind::Goods, "A-1", {{"P1", "10", "100"}});   // 1180 with VAT
        header->edit();
        header->fieldByName(QStringLiteral("OTVTUTAR")).setValue(mv(m("50")));
        sales::purchase::recomputeTotals(*header, *goodsLines);
        // The special tax is added once, after the VAT: 1180 + 50 = 1230. The VAT checked next
        // stays at 180, so no VAT is charged on the 50.
        QCOMPARE(header->fieldByName(QStringLiteral("GENELTOPLAM")).asMoney(), m("1230"));
        QCOMPARE(header->fieldByName(QStringLiteral("KDVTUTAR")).asMoney(), m("180"));
        // An amount discount is measured without the tax it cannot take.
        QCOMPARE(sales::purchase::totalWithoutFirstDiscount(*header, *goodsLines), m("1230"));
    }

    // The typed unit price less the line's discounts, in the card's currency
    // at the invoice's rates (dollar 30, euro 32).
    void newCostPrice_data()
    {
        QTest::addColumn<QString>("lineCurrency");
        QTest::addColumn<QString>("cardCurrency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("isk1");
        QTest::addColumn<QString>("isk2");
        QTest::addColumn<QString>("dollar");
        QTest::addColumn<QString>("cost");   // empty: the card keeps its cost price
        // The result is a price per item, so the quantity of 4 does not enter into it: 25 less 10
        // % is 22.5.
        QTest::newRow("lira, discounted") << "TL" << "TL" << "25" << "4" << "10" << "0" << "30" << "22.5";
        // The second 10 % is taken from 90 and not from 100, which gives 81 where adding the
        // discounts would give 80.
        QTest::newRow("İsk1 and İsk2 in cascade") << "TL" << "TL" << "100" << "1" << "10" << "10" << "30" << "81";
        QTest::newRow("a card without currency is in lira") << "TL" << "" << "25" << "4" << "10" << "0" << "30" << "22.5";
        QTest::newRow("dollars on a dollar card") << "Dolar" << "Dolar" << "10" << "2" << "0" << "0" << "30" << "10";
        // With equal currencies nothing is converted, so a rate of 0 must not stop the new cost
        // price.
        QTest::newRow("dollars on a dollar card, no rate") << "Dolar" << "Dolar" << "10" << "2" << "0" << "0" << "0" << "10";
        QTest::newRow("dollars on a lira card") << "Dolar" << "TL" << "10" << "2" << "0" << "0" << "30" << "300";
        // Discount and rate both apply: 10 less 10 % is 9 dollars, and at 30 that is 270 lira.
        QTest::newRow("discounted dollars on a lira card") << "Dolar" << "TL" << "10" << "1" << "10" << "0" << "30" << "270";
        QTest::newRow("lira on a dollar card") << "TL" << "Dolar" << "300" << "1" << "0" << "0" << "30" << "10";
        // Between two foreign currencies the way leads through lira: 30 euros at 32 are 960 lira,
        // and 960 / 30 are 32 dollars.
        QTest::newRow("euros on a dollar card") << "Euro" << "Dolar" << "30" << "1" << "0" << "0" << "30" << "32";
        // A rate of 0 means that no conversion is possible. The answer is then no cost at all,
        // since a cost of 0 would overwrite a good one on the card.
        QTest::newRow("no dollar rate to convert with") << "Dolar" << "TL" << "10" << "1" << "0" << "0" << "0" << "";
        QTest::newRow("a currency without rate") << "Sterlin" << "TL" << "10" << "1" << "0" << "0" << "30" << "";
        // A line that brings nothing in says nothing about what the goods cost, so quantities of 0
        // and below give no new cost price either.
        QTest::newRow("quantity 0") << "TL" << "TL" << "25" << "0" << "0" << "0" << "30" << "";
        QTest::newRow("quantity below 0") << "TL" << "TL" << "25" << "-1" << "0" << "0" << "30" << "";
    }
    void newCostPrice()
    {
        QFETCH(QString, lineCurrency);
        QFETCH(QString, cardCurrency);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, isk1);
        QFETCH(QString, isk2);
        QFETCH(QString, dollar);
        QFETCH(QString, cost);
        // The input is built by hand, without a buffer, and leaves out the VAT: the cost price is
        // worked out from price, quantity, currency and discounts alone.
        linecalc::LineInput in;
        in.currency = lineCurrency;
        in.unitPrice = Money::fromString(price);
        in.quantity = Money::fromString(quantity);
        in.discount1 = Money::fromString(isk1);
        in.discount2 = Money::fromString(isk2);
        const std::optional<Money> got =
            sales::purchase::newCostPrice(in, cardCurrency, {Money::fromString(dollar), m("32")});
        // Whether there is a result is settled first; the amount is read only if there is one,
        // because dereferencing an empty optional is undefined.
        QCOMPARE(got.has_value(), !cost.isEmpty());
        if (got) QCOMPARE(*got, Money::fromString(cost));
    }

    // A purchase at the cost price the card proposes keeps it, whether the
    // price is typed with its VAT or without; a line in dollars gives a lira
    // card its cost in lira.
    void costPriceOfSuccessivePurchases_data()
    {
        QTest::addColumn<QString>("kdvdh");
        QTest::newRow("VAT included") << "Dahil";
        QTest::newRow("VAT added") << "Hariç";
    }
    void costPriceOfSuccessivePurchases()
    {
        QFETCH(QString, kdvdh);
        // The card starts at the price the invoices below type, so any change of MALIYET during
        // the loop comes from the VAT handling.
        db().exec(QStringLiteral("UPDATE stok SET MALIYET = 1100 WHERE STOK_KODU = 'P1'"));
        // SURUM is the card's version; it is read anew on each call so that the reading before the
        // loop can be compared with later ones.
        const auto version = [&] { return db().scalar(QStringLiteral("SELECT SURUM FROM stok WHERE STOK_KODU = 'P1'")).toLongLong(); };
        const qint64 before = version();
        for (const char *number : {"A-1", "A-2", "A-3"}) {
            // The price is 1100 at 20 % in both rows. If the net price became the cost, "Dahil"
            // would put 1100 / 1.2, about 916.67, on the card; if the gross did, "Hariç" would put
            // 1320 there. The typed price is what has to be stored.
            auto r = invoice(Kind::Goods, number, {{"P1", "1", "1100", "TL", "0", "", "20"}}, sales::OpenInvoice, "T1",
                             kdvdh);
            sales::purchase::save(db(), r);
            QCOMPARE(card("MALIYET", "P1"), m("1100"));
        }
        // A cost kept leaves a card's window as it was; a cost changed makes its copy old.
        QCOMPARE(version(), before);
        // 10 dollars at the header's rate of 30 make a cost of 300 lira, again without regard to
        // the 20 % VAT.
        sales::purchase::save(db(), invoice(Kind::Goods, "A-4", {{"P1", "2", "10", "Dolar", "0", "", "20"}},
                                            sales::OpenInvoice, "T1", kdvdh));
        QCOMPARE(card("MALIYET", "P1"), m("300"));
        // Exactly one step for four saves: the first three also raised the card's stock, yet only
        // the changed cost price counts towards the version.
        QCOMPARE(version(), before + 1);
    }

    // ---------------------------------------------------------------- the rows of a save

    void goodsSaved()
    {
        // A cost of 7 cannot be mistaken for the 80 typed on P2's line, so the check further down
        // shows that a line with quantity 0 leaves the card's cost alone.
        db().exec(QStringLiteral("UPDATE stok SET MALIYET = 7 WHERE STOK_KODU = 'P2'"));
        // Three cases in one save: a discounted lira line with a serial number, a dollar line on a
        // dollar card, and a line with quantity 0.
        const auto r = invoice(Kind::Goods, "A-100",
                               {{"P1", "4", "25", "TL", "10", "SN-1"}, {"D1", "2", "10", "Dolar"}, {"P2", "0", "80"}});
        QCOMPARE(sales::purchase::save(db(), r).number, QStringLiteral("A-100"));

        const QVariantList n{QStringLiteral("A-100")};
        // For a new invoice the number typed also becomes its REFNO, the key by which the rows in
        // the other tables are found.
        QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = :N AND REFNO = :N2 AND TURU = 'Alış Faturası'"),
                      {n[0], n[0]}), 1);
        QCOMPARE(rows("fatura_alt", QStringLiteral("REFNO = :N AND FATURA_CINSI = 'Alış Faturası' AND ISLEM_KODU = 'YP'"), n), 3);
        // The quantity-0 line is stored at 0 and brings nothing in.
        QCOMPARE(money(QStringLiteral("SELECT SATIRTOPLAMIYTL FROM fatura_alt WHERE STOKKODU = 'P2'")), Money());
        // Two and not three: P2 with quantity 0 keeps its invoice line but gets neither a stock
        // movement nor a cost layer.
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = :N AND GC = 'Giriş' AND ISLEM = 'Alış Faturası'"), n), 2);
        QCOMPARE(rows("stokmaliyettablo", QStringLiteral("REFNO = :N AND TURU = 'Alış Faturası' AND GC = 'Giriş'"), n), 2);

        // 4 at 25 less 10 %: a layer of 4 at 22.5, cost 90; the card's cost price 22.5.
        QSqlQuery layer = db().exec(QStringLiteral("SELECT BIRIM_FIYATI, MIKTAR, MALIYETI, KALAN FROM stokmaliyettablo "
                                                   "WHERE STOK_KODU = 'P1'"));
        QVERIFY(layer.next());
        QCOMPARE(kit::moneyFromVariant(layer.value(0)), m("22.5"));
        QCOMPARE(kit::moneyFromVariant(layer.value(1)), m("4"));
        QCOMPARE(kit::moneyFromVariant(layer.value(2)), m("90"));
        QCOMPARE(kit::moneyFromVariant(layer.value(3)), m("4"));
        QCOMPARE(card("MALIYET", "P1"), m("22.5"));
        QCOMPARE(card("GIREN_MIKTAR", "P1"), m("4"));
        QCOMPARE(card("BAKIYE", "P1"), m("4"));
        // Dollars: the movement in the line's currency, the layer in lira, the card's cost in dollars.
        QCOMPARE(money(QStringLiteral("SELECT BIRIM_FIYAT FROM stok_hareket WHERE STOK_KODU = 'D1'")), m("10"));
        // The movement's cost is for the whole line and still in dollars, 2 x 10 = 20, while the
        // layer checked next holds the unit price in lira, 10 x 30 = 300.
        QCOMPARE(money(QStringLiteral("SELECT MALIYET FROM stok_hareket WHERE STOK_KODU = 'D1'")), m("20"));
        QCOMPARE(money(QStringLiteral("SELECT BIRIM_FIYATI FROM stokmaliyettablo WHERE STOK_KODU = 'D1'")), m("300"));
        QCOMPARE(card("MALIYET", "D1"), m("10"));
        QCOMPARE(card("MALIYET", "P2"), m("7"));
        QCOMPARE(card("GIREN_MIKTAR", "P2"), Money());
        // A serial number only where one was typed.
        QCOMPARE(rows("serinotablo"), 1);
        QCOMPARE(rows("serinotablo", QStringLiteral("STOK_KODU = 'P1' AND SERINO = 'SN-1' AND DURUM = 'Mevcut'")), 1);

        // The supplier's credit: (90 + 600) + 18 % = 814.2; the balance shown was −500.
        QSqlQuery c = db().exec(QStringLiteral("SELECT BORC, ALACAK, BAKIYE, DEVIRBAKIYE, DURUM, ISLEMTURU, YER, ISLEM, "
                                               "ACIKLAMA, HOST FROM hesaphareket WHERE ISLEMNO = 'A-100'"));
        QVERIFY(c.next());
        QCOMPARE(kit::moneyFromVariant(c.value(0)), Money());
        // The credit is the grand total with VAT, while the cost layers above are held without it:
        // 90 + 600 = 690, plus 124.2 VAT.
        QCOMPARE(kit::moneyFromVariant(c.value(1)), m("814.2"));
        QCOMPARE(kit::moneyFromVariant(c.value(2)), m("-814.2"));
        // This running balance starts from the HESAPBAKIYE the editor showed: -500 - 814.2 =
        // -1314.2. The account's own BAKIYE, checked at the end, comes to -814.2, so the -500
        // shown is not taken into it.
        QCOMPARE(kit::moneyFromVariant(c.value(3)), m("-1314.2"));
        QCOMPARE(c.value(4).toString(), QStringLiteral("A"));
        QCOMPARE(c.value(5).toString(), QStringLiteral("Alış Faturası"));
        QCOMPARE(c.value(6).toString(), QStringLiteral("Alış Faturası"));
        QCOMPARE(c.value(7).toString(), QStringLiteral("Açık Fatura"));
        QCOMPARE(c.value(8).toString(), QStringLiteral("A-100 Nolu Alış Faturası"));
        QCOMPARE(c.value(9).toString(), QStringLiteral("DEPO-PC"));
        // An open invoice writes the credit alone; a second row here would be a payment nobody
        // made.
        QVERIFY(!c.next());
        QCOMPARE(accountBalance("T1"), m("-814.2"));
    }

    // Only the text "True" lets a save renew the card's cost price; an empty setting acts like
    // "False". The 60 is the cost price P1 has from addCard(), and 22.5 is 25 less 10 %.
    void costPriceSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("cost");
        QTest::newRow("True") << "True" << "22.5";
        QTest::newRow("False") << "False" << "60";
        QTest::newRow("empty") << "" << "60";
    }
    void costPriceSetting()
    {
        QFETCH(QString, setting);
        // init() has already set "True" for this data row, so the setting under test has to be
        // written here, before the save.
        db().exec(QStringLiteral("UPDATE parametreler SET MALIYETGUNCELLE = :S"), {setting});
        sales::purchase::save(db(), invoice(Kind::Goods, "A-1", {{"P1", "4", "25", "TL", "10"}}));
        QFETCH(QString, cost);
        QCOMPARE(card("MALIYET", "P1"), Money::fromString(cost));
    }

    // ---------------------------------------------------------------- the payment

    void tediye_data()
    {
        QTest::addColumn<QString>("odeme");
        QTest::addColumn<QString>("paid");     // the cash handed to the dialog; empty: answered No
        QTest::addColumn<QString>("tediye");   // BORC of the "Tediye" row; empty: none
        QTest::addColumn<int>("cashRows");
        QTest::addColumn<QString>("supplier"); // the supplier's balance after
        // Two lines of 5 at 100, 18 %: 1180.
        QTest::newRow("open") << "Açık Fatura" << "" << "" << 0 << "-1180";
        // The credit of 1180 and the payment of 1180 cancel out, which leaves the supplier at 0.
        QTest::newRow("paid in full") << "Kapalı Fatura" << "1180" << "1180" << 1 << "0";
        // The invoice counts as closed, but only what was paid is entered: -1180 + 500 leaves -680
        // owed.
        QTest::newRow("paid in part") << "Kapalı Fatura" << "500" << "500" << 1 << "-680";
        // Closed without a cash payment: the supplier's account is still settled for the full
        // 1180, but no cash row is written and the box stays as it was.
        QTest::newRow("answered No") << "Kapalı Fatura" << "" << "1180" << 0 << "0";
    }
    void tediye()
    {
        QFETCH(QString, odeme);
        QFETCH(QString, paid);
        auto r = invoice(Kind::Goods, "A-7", {{"P1", "5"}, {"P2", "5"}}, odeme);
        // The request gets a payment and a box only when cash was handed over; the "open" and
        // "answered No" rows save without either.
        if (!paid.isEmpty()) {
            r.payment = cashPayment(qPrintable(paid));
            r.shownBox = QStringLiteral("K1");
        }
        sales::purchase::save(db(), r);

        QTEST(rows("kasahareket", QStringLiteral("KASAREFNO = 'A-7' AND ISLEMADI = 'Alış Faturası' AND ISLEMTURU = 'Tediye'")),
              "cashRows");
        QFETCH(QString, tediye);
        const QString where = QStringLiteral("ISLEMNO = 'A-7' AND ISLEMTURU = 'Tediye' AND YER = 'Alış Faturası' AND DURUM = 'B'");
        QCOMPARE(rows("hesaphareket", where), tediye.isEmpty() ? 0 : 1);
        if (!tediye.isEmpty()) {
            QCOMPARE(money(QStringLiteral("SELECT BORC FROM hesaphareket WHERE ") + where), Money::fromString(tediye));
            // The Part's running balance: the balance shown less the grand total.
            QCOMPARE(money(QStringLiteral("SELECT DEVIRBAKIYE FROM hesaphareket WHERE ") + where), m("-1680"));
        }
        QFETCH(QString, supplier);
        QCOMPARE(accountBalance("T1"), Money::fromString(supplier));
        // The box follows the cash that changed hands and not the invoice total: 500 for the
        // partial payment, and nothing when the dialog was answered No.
        const Money boxOut = money(QStringLiteral("SELECT CIKANTUTAR FROM kasa WHERE KASA_NO = 'K1'"));
        QCOMPARE(boxOut, paid.isEmpty() ? Money() : Money::fromString(paid));
        // The payment counter moves only when a payment is recorded in the box; the "Tediye" row
        // of the "answered No" case uses up no number.
        QCOMPARE(scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), paid.isEmpty() ? 0 : 1);
    }

    // ---------------------------------------------------------------- saving again

    void renumberedAndSavedAgainLeavesOneCopy()
    {
        // 3 at 10 with 18 % VAT are 35.4, the amount paid next, so the supplier's balance has to
        // be 0 after each closed save.
        const auto r = invoice(Kind::Goods, "A-1", {{"P1", "3", "10", "TL", "0", "SN-5"}}, sales::ClosedInvoice);
        auto paid = r;
        paid.payment = cashPayment("35.4");
        sales::purchase::save(db(), paid);

        // again() sets typedNumber to A-1 as well, so the new number has to be put in after it.
        auto renumbered = again(paid, QStringLiteral("A-1"));
        renumbered.typedNumber = QStringLiteral("A-2");
        // The payment was recorded by the first save. Marked as not fresh, it keeps its place when
        // the rows are written again, and TEDIYEREFNO stays at 1.
        renumbered.payment->fresh = false;
        QCOMPARE(sales::purchase::save(db(), renumbered).number, QStringLiteral("A-2"));
        // This has to come after the renumbering save, because the version is looked up under A-2,
        // which did not exist before.
        auto twice = again(renumbered, QStringLiteral("A-2"));
        sales::purchase::save(db(), twice);

        for (const char *t : {"fatura_alt", "stok_hareket", "stokmaliyettablo"})
            QCOMPARE(rows(t, QStringLiteral("REFNO = 'A-1'")), 0);
        QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = 'A-1'")), 0);
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = 'A-1'")), 0);
        QCOMPARE(rows("fatura_ust"), 1);
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = 'A-2'")), 1);
        QCOMPARE(rows("stokmaliyettablo", QStringLiteral("REFNO = 'A-2'")), 1);
        QCOMPARE(rows("serinotablo", QStringLiteral("SERINO = 'SN-5'")), 1);
        // Two rows belong to a closed invoice, the credit and its "Tediye"; after three saves,
        // more than two would mean that old ones were left behind.
        QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = 'A-2'")), 2);
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = 'A-2'")), 1);
        // Three saves of 3 items must count as one receipt: 3, and not 6 or 9.
        QCOMPARE(card("BAKIYE", "P1"), m("3"));
        QCOMPARE(accountBalance("T1"), Money());
        QCOMPARE(scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), 1);

        // Kept on account afterwards: the cash row goes, the credit stays.
        auto open = again(twice, QStringLiteral("A-2"));
        // Only the payment kind in the gathered header changes. The request still carries its cash
        // payment, so the save has to go by ODEME when it removes the cash row.
        sales::setRowValue(open.header, QStringLiteral("ODEME"), sales::OpenInvoice);
        sales::purchase::save(db(), open);
        QCOMPARE(rows("kasahareket"), 0);
        QCOMPARE(rows("hesaphareket"), 1);
        QCOMPARE(money(QStringLiteral("SELECT CIKANTUTAR FROM kasa WHERE KASA_NO = 'K1'")), Money());
        QCOMPARE(accountBalance("T1"), m("-35.4"));
    }

    // 1 at 100 with 18 % VAT is 118. The save has to work out both accounts anew: if it refreshed
    // only the new one, T1 would go on showing -118 with no row behind it.
    void anotherSupplierOnSavingAgain()
    {
        const auto r = invoice(Kind::Goods, "A-1", {{"P1", "1"}});
        sales::purchase::save(db(), r);
        auto moved = again(r, QStringLiteral("A-1"));
        sales::setRowValue(moved.header, QStringLiteral("HESAP_KODU"), QStringLiteral("T2"));
        moved.shownAccount = QStringLiteral("T2");
        sales::purchase::save(db(), moved);
        // The old supplier's stored totals follow its rows.
        QCOMPARE(accountBalance("T1"), Money());
        QCOMPARE(accountBalance("T2"), m("-118"));
    }

    void serialsOfOtherInvoicesStay()
    {
        // One line with a serial number and one without. The second matters because a careless
        // delete by card and serial would also match a P2 row whose serial is blank.
        const auto a = invoice(Kind::Goods, "A-1", {{"P1", "1", "10", "TL", "0", "SN-1"}, {"P2", "1"}});
        sales::purchase::save(db(), a);
        // A second invoice brings in the same card with the same serial number, so card and serial
        // together do not tell whose row it is.
        sales::purchase::save(db(), invoice(Kind::Goods, "B-1", {{"P1", "1", "10", "TL", "0", "SN-1"}}));
        // This row belongs to no invoice; it stands for stock entered in another way and has to
        // survive everything below.
        db().exec(QStringLiteral("INSERT INTO serinotablo (STOK_KODU, SERINO, DURUM) VALUES ('P2', '', 'Mevcut')"));
        QCOMPARE(rows("serinotablo"), 3);

        // Saving again replaces A-1's own SN-1 row. The count of two afterwards shows that B-1's
        // was neither deleted nor doubled, and the cancel then takes away exactly one.
        sales::purchase::save(db(), again(a, QStringLiteral("A-1")));
        QCOMPARE(rows("serinotablo", QStringLiteral("SERINO = 'SN-1'")), 2);
        sales::purchase::cancel(db(), cancelOf(Kind::Goods, QStringLiteral("A-1")));
        QCOMPARE(rows("serinotablo", QStringLiteral("STOK_KODU = 'P1' AND SERINO = 'SN-1'")), 1);
        QCOMPARE(rows("serinotablo", QStringLiteral("STOK_KODU = 'P2' AND SERINO = ''")), 1);
    }

    // ---------------------------------------------------------------- refusals and failures

    void refusals_data()
    {
        // "lines" is no real field: refusals() reads it as an order to empty the line list. MIKTAR
        // is set on the first line, and every other name on the header.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << "FATURATARIH" << "" << "Lütfen Fatura Tarihini Yazınız";
        QTest::newRow("no lines") << "lines" << "" << "Malzeme Listesi Boş Lütfen Malzeme Ekleyiniz.";
        QTest::newRow("no payment kind") << "ODEME" << "" << "Malzeme Fatura Türünü Seçiniz.";
        QTest::newRow("no number") << "FATURANO" << "" << "Lütfen Fatura Nosunu Giriniz.";
        QTest::newRow("no supplier") << "HESAP_KODU" << "" << "Lütfen Müşteri Seçimi Yapınız.";
        // An account that is filled in but has no card in hesapkart is refused with the same
        // message as a missing one.
        QTest::newRow("supplier without card") << "HESAP_KODU" << "YOK-1" << "Lütfen Müşteri Seçimi Yapınız.";
        QTest::newRow("negative quantity") << "MIKTAR" << "-1" << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        // SF-9 is stored as a sales invoice by the test itself, so this row shows that a purchase
        // may not take a number that another kind of invoice in fatura_ust already has.
        QTest::newRow("number of a sales invoice") << "FATURANO" << "SF-9"
                                                   << "SF-9 Nolu Fatura Daha Önceden Kaydedilmiştir.";
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU) VALUES ('SF-9', 'SF-9', 'Satış Faturası')"));
        auto r = invoice(Kind::Goods, "A-1", {{"P1", "2"}});
        // The finished request is changed and not the buffers, so the totals stay those of the
        // valid invoice and only the altered value can cause the refusal.
        if (field == QLatin1String("lines")) r.lines.clear();
        else if (field == QLatin1String("MIKTAR")) sales::setRowValue(r.lines.front(), field, mv(m("-1")));
        else sales::setRowValue(r.header, field, value);
        // The typed number has to follow the header; otherwise the rows that alter FATURANO would
        // still be checked and saved under A-1.
        r.typedNumber = r.number().trimmed();
        // check() runs first, so its refusals win over those of checkNumber(), and the first one
        // thrown supplies the message compared.
        QCOMPARE(refusal([&] {
                     sales::purchase::check(db(), r);
                     sales::purchase::checkNumber(db(), r);
                 }),
                 message);
        // The save itself refuses it the same way, and writes nothing.
        QCOMPARE(refusal([&] { sales::purchase::save(db(), r); }), message);
        // The one row is SF-9, inserted above; the refused purchase added nothing.
        QCOMPARE(rows("fatura_ust"), 1);
        QCOMPARE(rows("stok_hareket") + rows("hesaphareket"), 0);
    }

    // The failure is placed at two points of the save, once while stock is being written and once
    // at the supplier's account, so that what has been written before it differs.
    void aFailureOnTheWayLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("cost layer") << "stokmaliyettablo";
        QTest::newRow("supplier's credit") << "hesaphareket";
    }
    void aFailureOnTheWayLeavesNothing()
    {
        QFETCH(QString, table);
        const auto r = invoice(Kind::Goods, "A-1", {{"P1", "4", "25"}});
        sales::purchase::save(db(), r);
        // Taken after the successful save, so it is the number of rows that must still be there
        // after two failed ones.
        const int before = totalRows();
        // SQLSTATE 45000 is the server's code for an error raised by user code; it fails the
        // insert, which reaches the test as a DbError. The table name is pasted in because DDL
        // takes no bound values.
        db().exec(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'yazılamadı'")
                      .arg(table));
        // Saving again has to replace rows already stored, so a failure halfway would lose the
        // first version unless the whole save is undone. The next call tries the same with a new
        // invoice, which has no earlier rows to lose.
        QVERIFY_THROWS_EXCEPTION(kit::DbError, sales::purchase::save(db(), again(r, QStringLiteral("A-1"))));
        QVERIFY_THROWS_EXCEPTION(kit::DbError,
                                 sales::purchase::save(db(), invoice(Kind::Goods, "A-2", {{"P2", "1"}})));
        dropTriggers();
        // The first save stands as it was; nothing of the second is there.
        QCOMPARE(totalRows(), before);
        QCOMPARE(card("BAKIYE", "P1"), m("4"));
        QCOMPARE(card("BAKIYE", "P2"), Money());
        QCOMPARE(accountBalance("T1"), m("-118"));
    }

    // A number is a value, never SQL: one made to look like a condition
    // cancels its own invoice only.
    void typedNumberIsNeverSql()
    {
        // Pasted between quotes, this text would turn a condition on the number into one that is
        // true for every row, and the cancel would take A-1 along. Bound as a value, it matches
        // only the invoice that bears it.
        const char *odd = "x' OR '1'='1";
        sales::purchase::save(db(), invoice(Kind::Goods, "A-1", {{"P1", "1"}}));
        sales::purchase::save(db(), invoice(Kind::Goods, odd, {{"P2", "2"}}));
        sales::purchase::cancel(db(), cancelOf(Kind::Goods, QString::fromLatin1(odd)));
        // The one line and the one movement left are those of A-1.
        QCOMPARE(rows("fatura_alt"), 1);
        QCOMPARE(rows("stok_hareket"), 1);
        QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = 'A-1'")), 1);
    }

    // ---------------------------------------------------------------- the cancel

    void cancelTakesEverythingBack()
    {
        // 4 at 25 with 18 % VAT are 118, paid in cash, so the cancel has a row to remove in each
        // of the tables that totalRows() counts.
        auto r = invoice(Kind::Goods, "A-1", {{"P1", "4", "25", "TL", "0", "SN-1"}}, sales::ClosedInvoice);
        r.payment = cashPayment("118");
        r.shownBox = QStringLiteral("K1");
        sales::purchase::save(db(), r);
        // The box holds nothing at the start, so the payment takes it to -118; this is the figure
        // the cancel has to bring back to 0.
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), m("-118"));

        sales::purchase::cancel(db(), cancelOf(Kind::Goods, QStringLiteral("A-1"), QStringLiteral("K1")));
        QCOMPARE(totalRows(), 0);
        QCOMPARE(card("GIREN_MIKTAR", "P1"), Money());
        QCOMPARE(card("BAKIYE", "P1"), Money());
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), Money());
        QCOMPARE(accountBalance("T1"), Money());
        // The number is free again.
        QCOMPARE(sales::purchase::save(db(), invoice(Kind::Goods, "A-1", {{"P1", "1"}})).number, QStringLiteral("A-1"));
    }

    // ---------------------------------------------------------------- services bought

    void servicesMoveNoStock()
    {
        // A cost of 7 on every card would show at once if the services line, 25 less 10 % = 22.5,
        // were treated as a purchase of goods.
        db().exec(QStringLiteral("UPDATE stok SET MALIYET = 7"));
        // The line names a real stock card and a serial number on purpose, so nothing but the
        // invoice's kind keeps the stock still. 90 net plus 18 % VAT are the 106.2 paid.
        auto r = invoice(Kind::Services, "H-1", {{"P1", "4", "25", "TL", "10", "SN-1"}}, sales::ClosedInvoice);
        r.payment = cashPayment("106.2");
        r.shownBox = QStringLiteral("K1");
        sales::purchase::save(db(), r);

        QCOMPARE(rows("fatura_ust", QStringLiteral("TURU = 'Hizmet Faturası'")), 1);
        QCOMPARE(rows("fatura_alt", QStringLiteral("FATURA_CINSI = 'Hizmet Faturası'")), 1);
        QCOMPARE(rows("stok_hareket") + rows("stokmaliyettablo") + rows("serinotablo"), 0);
        QCOMPARE(card("GIREN_MIKTAR", "P1"), Money());
        QCOMPARE(card("MALIYET", "P1"), m("7"));
        // The money side is the same as for goods, a credit and its payment, told apart only by
        // the kind's name in YER.
        QCOMPARE(rows("hesaphareket", QStringLiteral("YER = 'Hizmet Faturası' AND ISLEMNO = 'H-1'")), 2);
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = 'H-1' AND ISLEMADI = 'Hizmet Faturası'")), 1);
        QCOMPARE(accountBalance("T1"), Money());

        sales::purchase::cancel(db(), cancelOf(Kind::Services, QStringLiteral("H-1"), QStringLiteral("K1")));
        QCOMPARE(totalRows(), 0);
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), Money());
        // A purchase of the same number is another invoice: the cancel of one kind leaves the other.
        sales::purchase::save(db(), invoice(Kind::Goods, "H-2", {{"P1", "1"}}));
        // The goods invoice is stored and its version is known, yet for the services kind it does
        // not exist, which is why the conflict expected is Removed and not Changed.
        const QStringList before = stored();
        QCOMPARE(testsupport::conflictOf([&] { sales::purchase::cancel(db(), cancelOf(Kind::Services, QStringLiteral("H-2"))); }),
                 int(kit::RecordConflict::Removed));
        QCOMPARE(stored(), before);
        QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = 'H-2'")), 1);
    }
    // ---------------------------------------------------------------- two workstations on one invoice

    // A and B both show the invoice (3 at 910: 3.276 TL). A saves 6 at 1.045
    // (7.524 TL); B's copy, loaded before, is refused and A's invoice, stock,
    // cost layer and credit stay whole. A's own next save goes through.
    void olderCopyIsRefused()
    {
        // 3 x 910 = 2730, plus 20 % VAT = 3276.
        const auto r = invoice(Kind::Goods, "A-1", {{"P1", "3", "910", "TL", "0", "", "20"}});
        sales::purchase::save(db(), r);
        // Each workstation has a connection of its own, so the refusal has to come from what is
        // stored in the database and not from anything kept in this process.
        testsupport::Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        const auto onA = again(invoice(Kind::Goods, "A-1", {{"P1", "6", "1045", "TL", "0", "", "20"}}), "A-1", &a.conn);
        // Both copies are built before either is saved and so carry the same version; A's save is
        // what makes B's old.
        const auto onB = again(r, "A-1", &b.conn);

        const sales::Saved savedA = sales::purchase::save(a.conn, onA);
        // Taken after A's save, so the comparison below shows that B's refused save changed
        // nothing in any of the tables summed up.
        const QStringList afterA = stored();
        QCOMPARE(testsupport::conflictOf([&] { sales::purchase::save(b.conn, onB); }), int(kit::RecordConflict::Changed));
        QCOMPARE(stored(), afterA);
        // These queries name no invoice and rely on a single row being stored; 6 x 1045 = 6270,
        // plus 20 % VAT = 7524.
        QCOMPARE(money(QStringLiteral("SELECT GENELTOPLAM FROM fatura_ust")), m("7524"));
        QCOMPARE(money(QStringLiteral("SELECT MIKTAR FROM fatura_alt")), m("6"));
        QCOMPARE(card("BAKIYE", "P1"), m("6"));
        QCOMPARE(money(QStringLiteral("SELECT MIKTAR FROM stokmaliyettablo")), m("6"));
        QCOMPARE(accountBalance("T1"), m("-7524"));

        // The window's own second save hands back the version its first returned.
        auto twice = onA;
        // The version comes from the result of the first save and is not read from the database,
        // so the test also proves that save() hands back the version it has stored.
        twice.loadedVersion = savedA.version;
        QCOMPARE(sales::purchase::save(a.conn, twice).number, QStringLiteral("A-1"));
        QCOMPARE(rows("fatura_ust"), 1);
        // Still 6 and not 12: the second save replaced the movement of the first.
        QCOMPARE(card("BAKIYE", "P1"), m("6"));
    }

    // A cancels the invoice B still shows; B's save is refused and stores
    // nothing again.
    void removedInvoiceIsNotStoredAgain_data()
    {
        // The kind travels as an int and is turned back with Kind(kind) in the test.
        QTest::addColumn<int>("kind");
        QTest::newRow("goods") << int(Kind::Goods);
        QTest::newRow("services bought") << int(Kind::Services);
    }
    void removedInvoiceIsNotStoredAgain()
    {
        QFETCH(int, kind);
        // 2 at 50 with 18 % VAT are 118 for both kinds, so the same cash payment settles either
        // invoice.
        auto r = invoice(Kind(kind), "A-1", {{"P1", "2", "50", "TL", "0", "SN-1"}}, sales::ClosedInvoice);
        r.payment = cashPayment("118");
        r.shownBox = QStringLiteral("K1");
        sales::purchase::save(db(), r);
        testsupport::Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        // B's copy has to be built before A cancels, because its version is read from the stored
        // row, which is gone afterwards.
        auto onB = again(r, "A-1", &b.conn);
        onB.payment->fresh = false;
        sales::purchase::cancel(a.conn, cancelOf(Kind(kind), QStringLiteral("A-1"), QStringLiteral("K1"), &a.conn));
        const QStringList afterCancel = stored();

        QCOMPARE(testsupport::conflictOf([&] { sales::purchase::save(b.conn, onB); }), int(kit::RecordConflict::Removed));
        QCOMPARE(stored(), afterCancel);
        QCOMPARE(totalRows(), 0);
        QCOMPARE(card("BAKIYE", "P1"), Money());
        QCOMPARE(accountBalance("T1"), Money());
        // The counter is not turned back by the cancel, and B's refused save takes no new number
        // from it.
        QCOMPARE(scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), 1);
    }

    void cancelFromAnOlderCopyIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("meanwhile");
        // Two kinds times two events make four data rows, each named after both.
        for (const auto &[kind, name] : {std::pair{Kind::Goods, "goods"}, std::pair{Kind::Services, "services bought"}})
            for (const char *meanwhile : {"saved", "cancelled"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(meanwhile))))
                    << int(kind) << QString::fromLatin1(meanwhile);
    }
    // B shows a paid invoice that A then saves again or cancels. B's cancel
    // is refused with the save's message: no row, stock, cost or total moves.
    void cancelFromAnOlderCopyIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, meanwhile);
        auto r = invoice(Kind(kind), "A-1", {{"P1", "2", "50", "TL", "0", "SN-1"}}, sales::ClosedInvoice);
        r.payment = cashPayment("118");
        r.shownBox = QStringLiteral("K1");
        sales::purchase::save(db(), r);
        testsupport::Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        // Built before A acts, so that it holds the version B has seen.
        const auto onB = cancelOf(Kind(kind), QStringLiteral("A-1"), QStringLiteral("K1"), &b.conn);
        const bool changed = meanwhile == u"saved";
        if (changed) {
            // A saves the same figures once more. The version has to move even so, since B's
            // cancel is expected to end in Changed although no amount differs.
            auto onA = again(r, "A-1", &a.conn);
            onA.payment->fresh = false;
            sales::purchase::save(a.conn, onA);
        } else {
            sales::purchase::cancel(a.conn, cancelOf(Kind(kind), QStringLiteral("A-1"), QStringLiteral("K1"), &a.conn));
        }
        // Taken after A has acted, so only B's cancel can make a difference.
        const QStringList before = stored();
        QString message;
        QCOMPARE(testsupport::conflictOf([&] { sales::purchase::cancel(b.conn, onB); }, &message),
                 int(changed ? kit::RecordConflict::Changed : kit::RecordConflict::Removed));
        QCOMPARE(message, changed ? kit::recordChangedText() : kit::recordRemovedText());
        QCOMPARE(stored(), before);
        // The refused cancel leaves what A left: the saved invoice, or none.
        QCOMPARE(rows("fatura_ust"), changed ? 1 : 0);
    }
};

// The .moc file is included below because a class with Q_OBJECT is declared in this source file
// and not in a header.
ARVELON_DB_TEST_MAIN(TestPurchaseSave)
#include "tst_purchasesave.moc"
