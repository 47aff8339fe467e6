#include "data/linecalc.h"

namespace linecalc {

Currency currencyOf(const QString &paraBirimi)
{
    if (paraBirimi == QLatin1String("TL")) return Currency::Lira;
    if (paraBirimi == QLatin1String("Dolar")) return Currency::Dollar;
    if (paraBirimi == QLatin1String("Euro")) return Currency::Euro;
    return Currency::Other;
}

static Money percentOf(Money amount, Money percent) { return amount * percent / 100; }

LineResult computeLine(const LineInput &in, const Rates &rates, const LineAmounts &previous)
{
    LineResult r{previous, Status::Ok};
    LineAmounts &a = r.amounts;

    // Lira unit price. A line in an unknown currency keeps the lira price it
    // had; that price was already split from its VAT when it was made, so it
    // is taken as net and not divided again on every recomputation.
    bool converted = true;
    switch (currencyOf(in.currency)) {
    case Currency::Lira: a.unitPriceLira = in.unitPrice; break;
    case Currency::Dollar: a.unitPriceLira = in.unitPrice * rates.dollar; break;
    case Currency::Euro: a.unitPriceLira = in.unitPrice * rates.euro; break;
    case Currency::Other: converted = false; break;
    }
    if (converted && in.vatIncluded) {
        const Money divisor = Money(1) + in.vatRate / 100;
        if (divisor.isZero()) {
            r.status = Status::BadVatRate;
            return r;
        }
        a.unitPriceLira = a.unitPriceLira / divisor;
    }

    const Money gross = a.unitPriceLira * in.quantity;
    a.gross = gross;

    // Cascaded discounts, each on what the earlier ones left.
    Money left = gross;
    Money discount;
    for (const Money &p : {in.accountDiscount, in.discount1, in.discount2, in.discount3}) {
        const Money d = percentOf(left, p);
        discount += d;
        left -= d;
    }
    a.discount = discount;

    const Money net = gross - discount;
    // A quantity of 0 has no unit price to show: the earlier one stays. A
    // negative quantity (a line taken back) divides like any other, so its VAT
    // follows the price it has now rather than a price from before.
    if (!in.quantity.isZero()) a.discountedUnitPrice = net / in.quantity;
    // VAT on the discounted amount; the same as discounted unit price × rate ×
    // quantity, without rounding the unit price first.
    a.vat = percentOf(net, in.vatRate);
    a.total = net + a.vat;
    a.undiscountedTotal = gross + percentOf(gross, in.vatRate);
    return r;
}

LineResult computeRetailLine(const LineInput &in, const Rates &rates, const LineAmounts &previous)
{
    if (in.quantity.isZero()) return LineResult{previous, Status::Skipped};
    return computeLine(in, rates, previous);
}

Money lineProfit(Money unitPrice, Money unitCost, Money quantity, Money discount)
{
    return (unitPrice - unitCost) * quantity - discount;
}

Money withheldVat(Money vat, Money ratePercent) { return percentOf(vat, ratePercent); }

Withholding settleWithholding(const Withholding &w, Money vat, bool invoiceWithholds)
{
    if (!invoiceWithholds || w.code.isEmpty()) return Withholding{};
    if (w.rate <= Money()) return Withholding{};
    Withholding out = w;
    out.amount = withheldVat(vat, w.rate);
    return out;
}

void DocumentTotals::add(const LineAmounts &a, Money lineWithheld, Money profitOfLine)
{
    gross += a.gross;
    discount += a.discount;
    vat += a.vat;
    lineTotal += a.total;
    undiscountedTotal += a.undiscountedTotal;
    withheld += lineWithheld;
    profit += profitOfLine;
    ++lines;
}

} // namespace linecalc
