// The line arithmetic of invoices, the retail basket, job lines and the stock
// card, as tables of lines.
#include "data/linecalc.h"

#include <QTest>

using namespace linecalc;
using kit::Money;

namespace {

// Parses an amount written in a test table. Text that fromString rejects stops the whole program
// through qFatal, so a typing slip in a row cannot pass as some other amount. A cell that may be
// empty has to be tested before it comes here, as lineArithmetic does with the profit.
Money m(const QString &s)
{
    bool ok = false;
    const Money v = Money::fromString(s, &ok);
    if (!ok) qFatal("bad amount in test table: %s", qPrintable(s));
    return v;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data runs once
// per row of that table. Rows share no state: each run builds its own input, so a row can be
// added, moved or removed without touching the others.
class TestLineCalc : public QObject {
    Q_OBJECT

private slots:
    // Each row: the line as typed (and what it held before), and every amount
    // it must hold afterwards. "retail" rows go through the basket's rule
    // (quantity 0 recomputes nothing; profit less the discount).
    void lineArithmetic_data()
    {
        // Names and types here must match the QFETCH lines in lineArithmetic, and each row must
        // stream its values in this order. A wrong type or a missing value shows up only when the
        // test runs, not when it is built.
        QTest::addColumn<bool>("retail");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("vatIncluded");
        QTest::addColumn<QString>("vatRate");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QStringList>("discounts");   // CARIISK, ISK1, ISK2, ISK3
        QTest::addColumn<QString>("dollar");
        QTest::addColumn<QString>("euro");
        // What the line held before the calculation. It matters only where a rule leaves an amount
        // alone: an unknown currency, quantity 0, or a VAT rate that cannot be split.
        QTest::addColumn<QString>("prevUnitLira");
        QTest::addColumn<QString>("prevDiscountedUnit");
        QTest::addColumn<QString>("cost");
        // Held as an int rather than a Status so that a row can also carry -1, which stands for
        // "computeLine must throw" and is no status of the calculation.
        QTest::addColumn<int>("status");
        // unitLira, gross, discount, discountedUnit, vat, total, undiscountedTotal, profit
        QTest::addColumn<QStringList>("expected");

        const QStringList none{"0", "0", "0", "0"};
        const int ok = int(Status::Ok);

        // 10 × 30 = 300 lira, × 2 = 600, VAT 120, total 720. The profit is 20, not 600, because
        // lineProfit works on the price as typed, in the line's own currency.
        QTest::newRow("dollar line converted with the document's rate")
            << false << "Dolar" << "10" << false << "20" << "2" << none << "30" << "35" << "0" << "0" << "0" << ok
            << QStringList{"300", "600", "0", "300", "120", "720", "720", "20"};
        // 15.5 × 35.1234 = 544.4127, and three of them make 1633.2381. 5 % off leaves 1551.576195,
        // whose 10 % VAT of 155.1576195 rounds to 155.15762. The profit is (15.5 − 500) × 3 =
        // −1453.5, with neither rate nor discount in it.
        QTest::newRow("euro line, fractional rate, quantity 3, 5 % discount")
            << false << "Euro" << "15.5" << false << "10" << "3" << QStringList{"0", "5", "0", "0"} << "30"
            << "35.1234" << "0" << "0" << "500" << ok
            << QStringList{"544.4127", "1633.2381", "81.661905", "517.192065", "155.15762", "1706.733815",
                           "1796.56191", "-1453.5"};
        // 120 × 100 / 120 = 100 net, and 20 of VAT brings it back to 120. The profit stays on the
        // typed 120.
        QTest::newRow("VAT-included lira price is split into net and VAT")
            << false << "TL" << "120" << true << "20" << "1" << none << "30" << "35" << "0" << "0" << "0" << ok
            << QStringList{"100", "100", "0", "100", "20", "120", "120", "120"};
        // 100 / 1.18 is rounded to 84.745763 before it is multiplied by 3, so the rounding is
        // multiplied too: 254.237289 + 45.762712 = 300.000001. The extra millionth is the expected
        // result of rounding the unit price first.
        QTest::newRow("VAT-included split rounds at the sixth decimal")
            << false << "TL" << "100" << true << "18" << "3" << none << "0" << "0" << "0" << "0" << "0" << ok
            << QStringList{"84.745763", "254.237289", "0", "84.745763", "45.762712", "300.000001", "300.000001",
                           "300"};
        QTest::newRow("VAT-included at 0 % leaves the price")
            << false << "TL" << "100" << true << "0" << "1" << none << "0" << "0" << "0" << "0" << "0" << ok
            << QStringList{"100", "100", "0", "100", "0", "100", "100", "100"};
        // The second 10 % is taken from the 900 the first one left, giving 810 and a discount of
        // 190, not 200. VAT is 20 % of 810, while the undiscounted total keeps VAT on the full
        // 1000.
        QTest::newRow("two discounts cascade")
            << false << "TL" << "1000" << false << "20" << "1" << QStringList{"0", "10", "10", "0"} << "0" << "0"
            << "0" << "0" << "0" << ok << QStringList{"1000", "1000", "190", "810", "162", "972", "1200", "1000"};
        // Each 10 % works on what the one before left: 1000, 900, 810, 729, 656.1. The discount
        // amount is the difference, 343.9.
        QTest::newRow("all four discounts cascade, account discount first")
            << false << "TL" << "1000" << false << "20" << "1" << QStringList{"10", "10", "10", "10"} << "0" << "0"
            << "0" << "0" << "0" << ok
            << QStringList{"1000", "1000", "343.9", "656.1", "131.22", "787.32", "1200", "1000"};
        // The earlier discounted unit price of 95 survives although the price is 100 with no
        // discount, while the lira unit price is still worked out afresh. The basket treats
        // quantity 0 differently; see its own row at the end of the table.
        QTest::newRow("quantity 0 empties the amounts and keeps the discounted unit price")
            << false << "TL" << "100" << false << "20" << "0" << none << "0" << "0" << "0" << "95" << "60" << ok
            << QStringList{"100", "0", "0", "95", "0", "0", "0", "0"};
        // The earlier discounted unit price of 55 must not leak into the VAT. Net is −200 + 20 =
        // −180 and its VAT −36; on the old price it would have been −22.
        QTest::newRow("negative quantity takes VAT on the price it has now")
            << false << "TL" << "100" << false << "20" << "-2" << QStringList{"0", "10", "0", "0"} << "0" << "0"
            << "0" << "55" << "60" << ok << QStringList{"100", "-200", "-20", "90", "-36", "-216", "-240", "-80"};
        // With no currency the typed 50 is not taken as lira: the unit price stays at its earlier
        // value, here 0, and all the amounts follow it. The profit still comes from the typed
        // price, 50 × 2.
        QTest::newRow("empty currency keeps its lira price (none on a new line)")
            << false << "" << "50" << false << "20" << "2" << none << "30" << "35" << "0" << "0" << "0" << ok
            << QStringList{"0", "0", "0", "0", "0", "0", "0", "100"};
        // The earlier 100 is already net, so it is used as it is even though the line is marked
        // VAT-included. Splitting it would give 83.333333, and each further calculation would
        // shrink it again. The typed 99 reaches only the profit.
        QTest::newRow("unknown currency keeps its net lira price, not split again")
            << false << "GBP" << "99" << true << "20" << "1" << none << "30" << "35" << "100" << "0" << "0" << ok
            << QStringList{"100", "100", "0", "100", "20", "120", "120", "99"};
        // A rate of 0 turns the price into 0 lira without an error, and the status stays Ok. The
        // profit needs no rate and is still 10.
        QTest::newRow("dollar line before any rate is known")
            << false << "Dolar" << "10" << false << "20" << "1" << none << "0" << "0" << "0" << "0" << "0" << ok
            << QStringList{"0", "0", "0", "0", "0", "0", "0", "10"};
        // 0.000005 × 0.5 = 0.0000025, exactly between two millionths. Rounding half to even would
        // give 0.000002, so this row tells the two rules apart.
        QTest::newRow("half a millionth rounds away from zero")
            << false << "Dolar" << "0.000005" << false << "0" << "1" << none << "0.5" << "0" << "0" << "0" << "0"
            << ok << QStringList{"0.000003", "0.000003", "0", "0.000003", "0", "0.000003", "0.000003", "0.000005"};
        // Rounding ties upwards would pass the positive row but give −0.000002 here.
        QTest::newRow("negative half a millionth rounds away from zero too")
            << false << "Dolar" << "-0.000005" << false << "0" << "1" << none << "0.5" << "0" << "0" << "0" << "0"
            << ok
            << QStringList{"-0.000003", "-0.000003", "0", "-0.000003", "0", "-0.000003", "-0.000003", "-0.000005"};
        // Amounts far from the range take their VAT, split and discounts
        // without overflowing on the way (the product stays wide until the division).
        QTest::newRow("1e12 at 20 % takes its VAT")
            << false << "TL" << "1000000000000" << false << "20" << "1" << none << "0" << "0" << "0" << "0" << "0"
            << ok
            << QStringList{"1000000000000", "1000000000000", "0", "1000000000000", "200000000000", "1200000000000",
                           "1200000000000", "1000000000000"};
        // The split multiplies by 100 before dividing by 120. 1.2e12 × 100 is far beyond what an
        // amount can hold, though the result, 1e12, fits easily.
        QTest::newRow("1.2e12 with VAT included is split at 20 %, 10 % off")
            << false << "TL" << "1200000000000" << true << "20" << "1" << QStringList{"0", "10", "0", "0"} << "0"
            << "0" << "0" << "0" << "0" << ok
            << QStringList{"1000000000000", "1000000000000", "100000000000", "900000000000", "180000000000",
                           "1080000000000", "1200000000000", "1200000000000"};
        // 8e12 and its VAT of 1.6e12 each fit, but their sum of 9.6e12 does not. The list of
        // expected amounts can be empty because the test returns before it reads one.
        QTest::newRow("8e12 at 20 %: the total itself is past the range")
            << false << "TL" << "8000000000000" << false << "20" << "1" << none << "0" << "0" << "0" << "0" << "0"
            << -1 << QStringList{};
        // A VAT-included price at −100 % has no net price: the converted price
        // stays, everything after it keeps its earlier value.
        QTest::newRow("VAT-included at -100 % cannot be computed")
            << false << "TL" << "50" << true << "-100" << "1" << none << "0" << "0" << "0" << "7" << "0"
            << int(Status::BadVatRate) << QStringList{"50", "0", "0", "7", "0", "0", "0", ""};

        // Retail profit: the net lira amount less the cost (in the line's
        // currency here) converted at its rate; VAT is no profit.
        QTest::newRow("retail dollar line")
            << true << "Dolar" << "10" << false << "20" << "2" << none << "30" << "35" << "0" << "0" << "0" << ok
            << QStringList{"300", "600", "0", "300", "120", "720", "720", "600"};
        // 10 × 30 = 300 is split into 250 net and 50 VAT per piece. The profit is the net 500 and
        // not the 600 paid, unlike the invoice's profit, which keeps the VAT in the typed price.
        QTest::newRow("retail dollar line with VAT included")
            << true << "Dolar" << "10" << true << "20" << "2" << none << "30" << "35" << "0" << "0" << "0" << ok
            << QStringList{"250", "500", "0", "250", "100", "600", "600", "500"};
        // 100 less 10 of discount less the cost of 70 leaves 20. The 18 of VAT is in the total but
        // not in the profit.
        QTest::newRow("retail discount comes off the profit")
            << true << "TL" << "100" << false << "20" << "1" << QStringList{"0", "10", "0", "0"} << "0" << "0"
            << "0" << "0" << "70" << ok << QStringList{"100", "100", "10", "90", "18", "108", "120", "20"};
        // The cost of 8 is in dollars like the price, so it becomes 240 lira at the rate of 30,
        // and 300 − 240 = 60.
        QTest::newRow("retail profit is in lira, the dollar cost converted too")
            << true << "Dolar" << "10" << false << "20" << "1" << none << "30" << "35" << "0" << "0" << "8" << ok
            << QStringList{"300", "300", "0", "300", "60", "360", "360", "60"};
        // 12 × 35 = 420 is split into 350 net. Three make 1050, less 105 leaves 945. The cost is 7
        // × 35 × 3 = 735, so the profit is 210.
        QTest::newRow("retail VAT-included euro line with a discount, euro cost")
            << true << "Euro" << "12" << true << "20" << "3" << QStringList{"0", "10", "0", "0"} << "30" << "35"
            << "0" << "0" << "7" << ok << QStringList{"350", "1050", "105", "315", "189", "1134", "1260", "210"};
        // Seven VAT-included 1000s: the invoice keeps six decimals, the basket
        // keeps each amount as its row stores it, so a sale read back works
        // out to what it stored.
        QTest::newRow("invoice VAT-included line keeps six decimals")
            << false << "TL" << "1000" << true << "20" << "7" << none << "0" << "0" << "0" << "0" << "0" << ok
            << QStringList{"833.333333", "5833.333331", "0", "833.333333", "1166.666666", "6999.999997", "6999.999997", ""};
        // The unit price keeps six decimals but the amounts are rounded to five: 833.333333 × 7 =
        // 5833.333331 becomes 5833.33333, and its VAT of 1166.666666 becomes 1166.66667. Together
        // they make exactly 7000, where the invoice row ends at 6999.999997.
        QTest::newRow("retail VAT-included line keeps what its row stores")
            << true << "TL" << "1000" << true << "20" << "7" << none << "0" << "0" << "0" << "0" << "0" << ok
            << QStringList{"833.333333", "5833.33333", "0", "833.333333", "1166.66667", "7000", "7000", ""};
        // The result is the earlier line handed back: 77 and 66 come from the previous values, and
        // the zeros are the fields the test left unset there. The typed price of 100 appears
        // nowhere.
        QTest::newRow("retail quantity 0 recomputes nothing")
            << true << "TL" << "100" << false << "20" << "0" << none << "0" << "0" << "77" << "66" << "0"
            << int(Status::Skipped) << QStringList{"77", "0", "0", "66", "0", "0", "0", ""};
    }

    void lineArithmetic()
    {
        QFETCH(bool, retail);
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QFETCH(bool, vatIncluded);
        QFETCH(QString, vatRate);
        QFETCH(QString, quantity);
        QFETCH(QStringList, discounts);
        QFETCH(QString, dollar);
        QFETCH(QString, euro);
        QFETCH(QString, prevUnitLira);
        QFETCH(QString, prevDiscountedUnit);
        QFETCH(QString, cost);
        QFETCH(int, status);
        QFETCH(QStringList, expected);

        LineInput in;
        in.currency = currency;
        in.unitPrice = m(price);
        in.vatIncluded = vatIncluded;
        in.vatRate = m(vatRate);
        in.quantity = m(quantity);
        in.accountDiscount = m(discounts[0]);
        in.discount1 = m(discounts[1]);
        in.discount2 = m(discounts[2]);
        in.discount3 = m(discounts[3]);
        // Only the two prices a rule may carry over are set. The other amounts stay zero, which is
        // why rows that stop early expect "0" for them.
        LineAmounts previous;
        previous.unitPriceLira = m(prevUnitLira);
        previous.discountedUnitPrice = m(prevDiscountedUnit);
        const Rates rates{m(dollar), m(euro)};

        // These rows end here, since a call that throws leaves no amounts to compare. The check of
        // percentOf shows that the VAT alone can be computed, so the refusal comes from adding it
        // to the price.
        if (status < 0) {
            // The amount and its VAT fit; their sum does not, and only that is refused.
            QVERIFY_THROWS_EXCEPTION(kit::MoneyOverflow, computeLine(in, rates, previous));
            QVERIFY(percentOf(in.unitPrice, in.vatRate) == m("1600000000000"));
            return;
        }
        const LineResult r = retail ? computeRetailLine(in, rates, previous) : computeLine(in, rates, previous);
        QCOMPARE(int(r.status), status);
        const LineAmounts &a = r.amounts;
        QCOMPARE(a.unitPriceLira, m(expected[0]));
        QCOMPARE(a.gross, m(expected[1]));
        QCOMPARE(a.discount, m(expected[2]));
        QCOMPARE(a.discountedUnitPrice, m(expected[3]));
        QCOMPARE(a.vat, m(expected[4]));
        QCOMPARE(a.total, m(expected[5]));
        QCOMPARE(a.undiscountedTotal, m(expected[6]));
        // The gross amount, discount, VAT and total always agree.
        if (r.status == Status::Ok) QCOMPARE(a.total, a.gross - a.discount + a.vat);
        // An empty cell means the row makes no statement about the profit. It must be tested
        // before m() is called on it.
        if (!expected[7].isEmpty()) {
            // The two rules take different inputs. The basket's profit starts from the net lira
            // amount after discount and converts the cost with the line's rate. The invoice's
            // takes the typed price less the cost, times the quantity, and sees no discount, rate
            // or VAT.
            const Money profit = retail ? saleProfit(a.gross - a.discount, m(cost), liraRate(currency, rates), in.quantity)
                                        : lineProfit(in.unitPrice, m(cost), in.quantity);
            QCOMPARE(profit, m(expected[7]));
        }
    }

    // One line worked out by each rule that prices a line: the stock card's
    // VAT-included price, the invoice line (six decimals, profit as it comes)
    // and the job line (each amount to five decimals, profit half to even at
    // HANE). A VAT-included row is a VAT-included unit price on the invoice
    // and the whole line amount (price × quantity) typed as "Tutar" on the job
    // line. Where the columns agree, the rules agree.
    void everyRuleOnOneLine_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("vatIncluded");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("vatRate");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<int>("hane");
        QTest::addColumn<QString>("card");            // KDVLIFIYAT; empty: not asked
        QTest::addColumn<QStringList>("invoice");     // unit price, gross, VAT, total, KZ
        QTest::addColumn<QStringList>("job");         // unit price, net, VAT, gross, KZ

        QTest::newRow("whole amounts: every rule agrees")
            << "100" << false << "2" << "20" << "60" << 2 << "120" << QStringList{"100", "200", "40", "240", "80"}
            << QStringList{"100", "200", "40", "240", "80"};
        // The job line rounds the unit price to 0.33333 first and multiplies afterwards, giving
        // 0.99999. Rounding 0.333333 × 3 only at the end would give 1. The profit is then rounded
        // to two decimals, which makes it 1.
        QTest::newRow("a sixth decimal: the invoice keeps it, the job line stores five")
            << "0.333333" << false << "3" << "18" << "0" << 2 << "0.393333"
            << QStringList{"0.333333", "0.999999", "0.18", "1.179999", "0.999999"}
            << QStringList{"0.33333", "0.99999", "0.18", "1.17999", "1"};
        QTest::newRow("a tie at the fifth decimal: stored away from zero, profit to even")
            << "0.000015" << false << "1" << "0" << "0" << 5 << "0.000015"
            << QStringList{"0.000015", "0.000015", "0", "0.000015", "0.000015"}
            << QStringList{"0.00002", "0.00002", "0", "0.00002", "0"};
        // The difference of 0.125 lies midway between 0.12 and 0.13. The job line takes the even
        // 0.12, where rounding away from zero would give 0.13.
        QTest::newRow("profit tie: the invoice keeps it, the job line goes to the even cent")
            << "10.125" << false << "1" << "0" << "10" << 2 << "10.125"
            << QStringList{"10.125", "10.125", "0", "10.125", "0.125"}
            << QStringList{"10.125", "10.125", "0", "10.125", "0.12"};
        QTest::newRow("profit tie without decimals: the job line goes to the even unit")
            << "3.5" << false << "1" << "0" << "0" << 0 << "3.5" << QStringList{"3.5", "3.5", "0", "3.5", "3.5"}
            << QStringList{"3.5", "3.5", "0", "3.5", "4"};
        // The card and the invoice let a rate of −5 lower the price to 9.5, while the job line
        // treats it as no VAT and stays at 10. The profit is 6 on both lines, as VAT has no part
        // in it.
        QTest::newRow("negative VAT rate: the job line counts none")
            << "10" << false << "1" << "-5" << "4" << 2 << "9.5" << QStringList{"10", "10", "-0.5", "9.5", "6"}
            << QStringList{"10", "10", "0", "10", "6"};
        // The invoice's profit is on the price as typed, VAT and all.
        QTest::newRow("VAT included: the invoice splits the unit price, the job line the line amount")
            << "100" << true << "3" << "18" << "0" << 2 << ""
            << QStringList{"84.745763", "254.237289", "45.762712", "300.000001", "300"}
            << QStringList{"84.74576", "254.23729", "45.76271", "300", "254.24"};
        // The invoice still splits the unit price, 7 / 1.2 = 5.833333, although nothing is sold.
        // The job line is given price × quantity, which is 0 here, so its unit price is 0 as well.
        QTest::newRow("VAT included on quantity 0: the job line's unit price is the whole net")
            << "7" << true << "0" << "20" << "0" << 2 << "" << QStringList{"5.833333", "0", "0", "0", "0"}
            << QStringList{"0", "0", "0", "0", "0"};
        // The rate's hundredth would need seven decimals: the split divides by
        // 100 + rate, so nothing of the rate is lost on either line.
        QTest::newRow("a VAT rate with a fifth decimal is split in one rounding")
            << "100" << true << "1" << "18.00001" << "0" << 2 << ""
            << QStringList{"84.745756", "84.745756", "15.254245", "100.000001", "100"}
            << QStringList{"84.74576", "84.74576", "15.25424", "100", "84.75"};
    }

    void everyRuleOnOneLine()
    {
        QFETCH(QString, price);
        QFETCH(bool, vatIncluded);
        QFETCH(QString, quantity);
        QFETCH(QString, vatRate);
        QFETCH(QString, cost);
        QFETCH(int, hane);
        QFETCH(QString, card);
        QFETCH(QStringList, invoice);
        QFETCH(QStringList, job);

        // The card's function adds VAT to a net price, so rows whose price already includes VAT
        // leave this cell empty.
        if (!card.isEmpty()) QCOMPARE(vatIncludedPrice(m(price), m(vatRate)), m(card));

        LineInput in;
        in.currency = "TL";
        in.unitPrice = m(price);
        in.vatIncluded = vatIncluded;
        in.vatRate = m(vatRate);
        in.quantity = m(quantity);
        // No rates and no earlier amounts are needed, because a "TL" line takes its lira price
        // from the typed one.
        const LineAmounts a = computeLine(in, {}, {}).amounts;
        QCOMPARE(a.unitPriceLira, m(invoice[0]));
        QCOMPARE(a.gross, m(invoice[1]));
        QCOMPARE(a.vat, m(invoice[2]));
        QCOMPARE(a.total, m(invoice[3]));
        QCOMPARE(lineProfit(in.unitPrice, m(cost), in.quantity), m(invoice[4]));

        // The job line takes a VAT-included price as one amount for the whole line, so the test
        // multiplies first: 100 × 3 = 300 is split once into 254.23729 and 45.76271, which add up
        // to 300 again. The invoice, splitting each piece, ends a millionth above.
        const JobLineAmounts j = vatIncluded
                                     ? computeJobLine(in.quantity, in.unitPrice * in.quantity, JobPrice::GrossAmount,
                                                      in.vatRate, m(cost), hane)
                                     : computeJobLine(in.quantity, in.unitPrice, JobPrice::UnitPrice, in.vatRate, m(cost), hane);
        QCOMPARE(j.unitPrice, m(job[0]));
        QCOMPARE(j.net, m(job[1]));
        QCOMPARE(j.vatAmount, m(job[2]));
        QCOMPARE(j.gross, m(job[3]));
        QCOMPARE(j.profit, m(job[4]));
    }

    // Recomputing a line with what it now holds changes nothing, whatever its
    // currency: the editors recompute after every cell.
    void recomputingIsStable_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::newRow("TL") << "TL";
        QTest::newRow("Dolar") << "Dolar";
        QTest::newRow("unknown") << "XYZ";
    }
    // The second calculation gets the first one's amounts as its earlier values, as an editor
    // would pass them. The typed price stays 118 throughout. The unknown currency is the sensitive
    // case: its 100 must remain 100, whereas a split at 18 % would make it 84.745763.
    void recomputingIsStable()
    {
        QFETCH(QString, currency);
        LineInput in;
        in.currency = currency;
        in.unitPrice = m("118");
        in.vatIncluded = true;
        in.vatRate = m("18");
        in.quantity = m("2");
        in.discount1 = m("5");
        LineAmounts start;
        start.unitPriceLira = m("100");
        const Rates rates{m("32.5"), m("35")};
        const LineResult once = computeLine(in, rates, start);
        const LineResult twice = computeLine(in, rates, once.amounts);
        QCOMPARE(twice.amounts.unitPriceLira, once.amounts.unitPriceLira);
        QCOMPARE(twice.amounts.total, once.amounts.total);
    }

    void currencies()
    {
        // The match is exact, including case. A spelling such as "dolar" or "TRY" falls to Other,
        // so a line carrying it is not converted and keeps whatever lira price it had.
        QCOMPARE(currencyOf("TL"), Currency::Lira);
        QCOMPARE(currencyOf("Dolar"), Currency::Dollar);
        QCOMPARE(currencyOf("Euro"), Currency::Euro);
        QCOMPARE(currencyOf(""), Currency::Other);
        QCOMPARE(currencyOf("TRY"), Currency::Other);
        QCOMPARE(currencyOf("dolar"), Currency::Other);
    }

    void withholding_data()
    {
        QTest::addColumn<bool>("withholds");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("expCode");
        QTest::addColumn<QString>("expRate");
        QTest::addColumn<QString>("expAmount");

        QTest::newRow("half of the VAT withheld") << true << "604" << "50" << "36" << "604" << "50" << "18";
        // 90 % of 0.01 is 0.009. The withheld amount is not rounded to whole cents.
        QTest::newRow("nine tenths, fractional VAT") << true << "612" << "90" << "0.01" << "612" << "90" << "0.009";
        // Code, name, rate and amount stand or fall together. If the code is empty, the rate is
        // not above zero or the invoice does not withhold, all of them are cleared, so no stray
        // rate of 50 is left behind.
        QTest::newRow("no code withholds nothing") << true << "" << "50" << "36" << "" << "0" << "0";
        QTest::newRow("a code without a rate is dropped") << true << "999" << "0" << "36" << "" << "0" << "0";
        QTest::newRow("a negative rate is dropped") << true << "999" << "-10" << "36" << "" << "0" << "0";
        QTest::newRow("invoice without withholding drops the code") << false << "604" << "50" << "36" << "" << "0"
                                                                     << "0";
    }

    void withholding()
    {
        QFETCH(bool, withholds);
        QFETCH(QString, code);
        QFETCH(QString, rate);
        QFETCH(QString, vat);
        QFETCH(QString, expCode);
        QFETCH(QString, expRate);
        QFETCH(QString, expAmount);

        // The amount of 123 is a leftover that no row expects. It shows that settleWithholding
        // works the amount out from the VAT, or clears it, and never passes the old one through.
        const Withholding w{code, QStringLiteral("Ad"), m(rate), m("123")};
        const Withholding out = settleWithholding(w, m(vat), withholds);
        QCOMPARE(out.code, expCode);
        QCOMPARE(out.name, expCode.isEmpty() ? QString() : QStringLiteral("Ad"));
        QCOMPARE(out.rate, m(expRate));
        QCOMPARE(out.amount, m(expAmount));
    }

    void documentTotals()
    {
        // Totals nobody has added to are zero and count no lines, so an empty document needs no
        // special case.
        DocumentTotals none;
        QCOMPARE(none.grandTotal(), Money());
        QCOMPARE(none.lines, 0);

        const Rates rates{m("30"), m("35")};
        LineInput a;
        a.currency = "Dolar";
        a.unitPrice = m("10");
        a.vatRate = m("20");
        a.quantity = m("2");
        LineInput b;
        b.currency = "TL";
        b.unitPrice = m("1000");
        b.vatRate = m("20");
        b.quantity = m("1");
        b.discount1 = m("10");
        b.discount2 = m("10");

        const LineAmounts la = computeLine(a, rates, {}).amounts;   // 600 + 120 = 720
        const LineAmounts lb = computeLine(b, rates, {}).amounts;   // 1000 − 190 + 162 = 972
        DocumentTotals t;
        // add() takes the withheld VAT and the profit from the caller, because the line amounts
        // hold neither. Half of the first line's VAT of 120 is 60; the second line withholds
        // nothing and brings a loss, so the profits add up to 20 − 5 = 15.
        t.add(la, withheldVat(la.vat, m("50")), m("20"));            // 60 withheld
        t.add(lb, Money(), m("-5"));
        QCOMPARE(t.lines, 2);
        QCOMPARE(t.gross, m("1600"));
        QCOMPARE(t.discount, m("190"));
        QCOMPARE(t.vat, m("282"));
        QCOMPARE(t.lineTotal, m("1692"));
        QCOMPARE(t.undiscountedTotal, m("1920"));
        QCOMPARE(t.withheld, m("60"));
        // Withheld VAT comes off only here: the line totals of 720 + 972 = 1692 stay whole in
        // lineTotal, and the grand total is 1692 − 60 = 1632.
        QCOMPARE(t.grandTotal(), m("1632"));
        QCOMPARE(t.profit, m("15"));
    }
};

// The guiless main starts a QCoreApplication, so the arithmetic is tested without a display. The
// moc include after it is needed because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestLineCalc)
#include "tst_linecalc.moc"
