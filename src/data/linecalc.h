#pragma once
// The arithmetic of a document line (sales and warranty invoices, the retail
// basket) and of the document's totals, as pure functions on plain values.
// The buffers of TDataModule2 and the editors all compute through here, so a
// line gives the same amounts whichever screen recomputes it.
//
// Every amount is kit::Money: products and quotients are exact to six decimals
// and rounded half away from zero there; nothing is cut to the display's
// decimals (that is the displays' and the saves' business).
#include "kit/text/money.h"

#include <QString>

namespace linecalc {

using kit::Money;

// The dollar and euro rates a document converts its lines with.
struct Rates {
    Money dollar;
    Money euro;
};

// The line currencies the arithmetic knows: "TL", "Dolar", "Euro".
enum class Currency { Lira, Dollar, Euro, Other };
Currency currencyOf(const QString &paraBirimi);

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

// One retail basket line: as computeLine, except that a line of quantity 0
// is left as it was (Status::Skipped).
LineResult computeRetailLine(const LineInput &in, const Rates &rates, const LineAmounts &previous);

// Profit of a line: (unit price − unit cost) × quantity − discount. The
// invoice lines pass no discount; the retail basket passes ISKONTOYTL.
Money lineProfit(Money unitPrice, Money unitCost, Money quantity, Money discount = {});

// The withheld part of a line's VAT: vat × rate ÷ 100.
Money withheldVat(Money vat, Money ratePercent);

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

} // namespace linecalc
