#pragma once
// The one place for the arithmetic of a line: the VAT split and the
// VAT-included price, percentages and cascaded discounts, profit, and every
// rounding rule by name. Invoice lines, the retail basket, service-job part
// lines and the stock card's VAT-included price all compute through here, as
// pure functions on plain values, so a line gives the same amounts whichever
// screen or service works it out.
//
// The rounding rules:
// - kit::Money itself: each product and quotient is exact, then kept to six
//   decimals, ties away from zero. Invoice lines keep their amounts so;
//   cutting them to the display's decimals is the displays' business.
// - roundStored5: five decimals, ties away from zero, as a DECIMAL(20,5)
//   column keeps an amount. Job and retail lines round each amount so before
//   the next one is derived from it, and a discount given as an amount is
//   kept so as a percentage.
// - roundHalfEven: ties to the even digit.
// - roundProfit: a job line's profit, to four decimals and then to the
//   settings' money decimals (HANE), ties to even both times.
#include "kit/text/money.h"

#include <QString>
#include <initializer_list>
#include <optional>

namespace linecalc {

using kit::Money;

// ---- rounding rules

// To five decimals, a tie going away from zero: the amount as stored.
Money roundStored5(Money m);
// To `decimals` (0..6) decimals, a tie going to the even last digit.
Money roundHalfEven(Money m, int decimals);
// A job line's profit: to four decimals, then to `hane` decimals (taken as 0
// when below, as 5 when above), ties to even both times: with two decimals
// 0.125 gives 0.12 and 0.135 gives 0.14; 0.12501 gives 0.12.
Money roundProfit(Money raw, int hane);

// ---- percentages, VAT, discounts, profit

// amount × percent ÷ 100: a VAT amount, a discount, a withheld part.
Money percentOf(Money amount, Money percent);
// The price with its VAT: net + net × rate ÷ 100 (the stock card's KDVLIFIYAT).
Money vatIncludedPrice(Money net, Money vatRate);
// The VAT split: the net part of an amount that includes VAT at `vatRate`,
// gross × 100 ÷ (100 + rate), rounded once. None at −100 %.
std::optional<Money> netOfVatIncluded(Money gross, Money vatRate);
// Percentages taken one after the other, each from what the earlier ones
// left; the sum of what they took.
Money cascadedDiscount(Money amount, std::initializer_list<Money> percents);
// Profit of an invoice line: (unit price − unit cost) × quantity − discount.
Money lineProfit(Money unitPrice, Money unitCost, Money quantity, Money discount = {});
// The withheld part of a line's VAT: vat × rate ÷ 100.
Money withheldVat(Money vat, Money ratePercent);

// ---- invoice and retail lines

// The dollar and euro rates a document converts its lines with.
struct Rates {
    Money dollar;
    Money euro;
};

// The line currencies the arithmetic knows: "TL", "Dolar", "Euro".
enum class Currency { Lira, Dollar, Euro, Other };
Currency currencyOf(const QString &paraBirimi);

// What one unit of `paraBirimi` is in lira: the dollar or euro rate, 1 for
// "TL" and for a currency the arithmetic does not know (taken as lira).
Money liraRate(const QString &paraBirimi, const Rates &rates);

// Profit of a sold line in lira: what the line brings in net of VAT and
// discount (TOPLAMTUTARYTL − ISKONTOYTL), less the cost of what it sells
// (the card's unit cost, which is in the card's currency, × that currency's
// rate × quantity). The same as (ISKBIRIMFIYATYTL − unit cost × rate) ×
// quantity, without rounding the discounted unit price first. VAT is no
// profit, and a lira discount never comes off a price in another currency.
Money saleProfit(Money netLira, Money unitCost, Money costRate, Money quantity);

// An amount in currency `from` expressed in currency `to` at the rates
// (through lira). The same currency gives the amount itself, whatever the
// rates; none when a dollar or euro rate it needs is not above 0, or when a
// currency the arithmetic does not know meets another one. An empty
// currency is lira.
std::optional<Money> convertCurrency(Money amount, const QString &from, const QString &to, const Rates &rates);

// What a line's amounts are computed from (the typed side of the line).
struct LineInput {
    QString currency;           // PARA_BIRIMI
    Money unitPrice;            // BIRIMFIYATI, in the line's currency
    bool vatIncluded = false;   // DAHILMI "X": the unit price includes VAT
    Money vatRate;              // KDV, percent
    Money quantity;             // MIKTAR
    // Cascaded discount percentages, each taken from what the earlier ones
    // left: CARIISK, then ISK1, ISK2, ISK3. The retail basket's single
    // discount ISKONTO goes into discount1.
    Money accountDiscount;
    Money discount1;
    Money discount2;
    Money discount3;
};

// The computed side of a line, all in lira.
struct LineAmounts {
    Money unitPriceLira;         // BIRIMFIYATIYTL (retail: BIRIMFIYATYTL), VAT excluded
    Money gross;                 // TOPLAMTUTARYTL = unitPriceLira × quantity
    Money discount;              // ISKONTOYTL
    Money discountedUnitPrice;   // ISKBIRIMFIYATYTL
    Money vat;                   // KDVTUTARIYTL
    Money total;                 // SATIRTOPLAMIYTL = gross − discount + vat
    Money undiscountedTotal;     // ISKSUZ_SATIRTOPLAM = gross + VAT on gross
};

enum class Status {
    Ok,
    Skipped,      // retail line of quantity 0: nothing recomputed
    BadVatRate,   // VAT-included price with a rate of −100 %: no net price exists
};

struct LineResult {
    LineAmounts amounts;
    Status status = Status::Ok;
    bool ok() const { return status != Status::BadVatRate; }
};

// One invoice line. `previous` is what the line held before: a line whose
// currency is none of the three keeps its lira unit price (already net of
// VAT, so it is not split again), and a line of quantity 0 keeps its
// discounted unit price. On BadVatRate the amounts after the currency
// conversion keep their previous values.
LineResult computeLine(const LineInput &in, const Rates &rates, const LineAmounts &previous);

// The unit price as it was typed (in the line's currency, with its VAT when
// it was typed so) less the line's cascaded discounts: what one item cost,
// on the same footing as the price typed for it.
Money discountedTypedPrice(const LineInput &in);

// One retail basket line: as computeLine, except that a line of quantity 0
// is left as it was (Status::Skipped) and that the amounts are kept as the
// sale's rows store them (roundStored5 on the gross amount, the discount, the
// VAT and the undiscounted total, each before the next is derived from it).
LineResult computeRetailLine(const LineInput &in, const Rates &rates, const LineAmounts &previous);

// A line's VAT withholding (TEVKIFAT_KODU, _ADI, _YUZDE, _TUTAR).
struct Withholding {
    QString code;
    QString name;
    Money rate;
    Money amount;
};

// Settles a line's withholding after its VAT is known. On an invoice that
// withholds: no code withholds nothing; a code with a rate above 0 withholds
// vat × rate ÷ 100; a code with no rate is dropped. On an invoice that does
// not withhold every line's withholding is dropped.
Withholding settleWithholding(const Withholding &w, Money vat, bool invoiceWithholds);

// Sums over a document's lines.
struct DocumentTotals {
    Money gross;               // Σ TOPLAMTUTARYTL   → TOPLAMTUTAR / "Ara Toplam"
    Money discount;            // Σ ISKONTOYTL       → ISKTUTAR
    Money vat;                 // Σ KDVTUTARIYTL     → KDVTUTAR
    Money lineTotal;           // Σ SATIRTOPLAMIYTL
    Money undiscountedTotal;   // Σ ISKSUZ_SATIRTOPLAM → ISKSUZ_GENELTOPLAM
    Money withheld;            // Σ TEVKIFAT_TUTAR   → TEVKIFATKDVTUTAR
    Money profit;              // Σ KZ
    int lines = 0;

    void add(const LineAmounts &a, Money lineWithheld = {}, Money profitOfLine = {});
    // GENELTOPLAM: the lines' total less the withheld VAT.
    Money grandTotal() const { return lineTotal - withheld; }
};

// ---- discount given as an amount

// A discount typed as an amount of money is turned into one percentage that
// every line takes as its first discount (ISK1, the basket's ISKONTO) in
// place of what it had, so that the grand total drops by that amount. The
// grand total is linear in that percentage: with every line at P it is
// B × (1 − P ÷ 100), where B is the grand total with the first discounts at
// 0 and the other discounts kept. Reaching T − A from T gives
// P = (1 − (T − A) ÷ B) × 100. A special consumption tax (ÖTV) is not
// discounted: it is taken out of T and B first.
struct AmountDiscountInput {
    Money amount;                 // A, as typed
    Money grandTotal;             // T, the grand total shown
    Money totalWithoutDiscount1;  // B, the same lines with every first discount at 0
    Money specialTax;             // ÖTV counted in both totals (none on a sales invoice)
};

enum class AmountDiscountRefusal {
    None,
    NothingToDiscount,   // B (less the ÖTV) is 0 or below: no lines, or nothing left to take from
    NegativeAmount,      // A below 0
    AboveTotal,          // A above T (less the ÖTV)
};

struct AmountDiscount {
    Money percent;
    AmountDiscountRefusal refusal = AmountDiscountRefusal::None;
    bool ok() const { return refusal == AmountDiscountRefusal::None; }
};

AmountDiscount amountDiscountPercent(const AmountDiscountInput &in);

// ---- service-job part lines

// How the price typed for a job line is meant: the net unit price ("Birim
// Fiyat") or the gross amount of the whole line, VAT included ("Tutar").
enum class JobPrice { UnitPrice, GrossAmount };

// The amounts of one job line, each as its column stores it (roundStored5,
// rounded before the next is derived from it, so net + VAT is the gross).
struct JobLineAmounts {
    Money quantity;    // MIKTAR
    Money vatRate;     // KDV used (a negative card rate counts as 0)
    Money unitPrice;   // SATIS_FIYATI: net unit price
    Money net;         // TOPLAM: quantity × net unit price
    Money vatAmount;   // KDVTUTAR
    Money gross;       // TUTAR = net + VAT
    Money profit;      // KZ = quantity × (unit price − cost), roundProfit to `hane`
};

// One job line from the price typed for it; `hane` is the settings' money
// decimals for the profit. A gross amount typed on a line of quantity 0 is
// all the unit price.
JobLineAmounts computeJobLine(Money quantity, Money typed, JobPrice how, Money vatRate, Money cost, int hane);

} // namespace linecalc
