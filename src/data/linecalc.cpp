#include "data/linecalc.h"

namespace linecalc {

namespace {

// a × b ÷ c with the product kept whole (128 bits) and rounded once, half
// away from zero, as kit::Money rounds: a percentage of an amount near the
// range does not overflow on the way. Dividing by zero gives zero.
Money mulDiv(Money a, Money b, Money c)
{
    using i128 = __int128;
    if (c.isZero()) return {};
    const i128 n = i128(a.raw()) * b.raw();
    const i128 d = c.raw();
    i128 q = n / d;
    const i128 r = n % d;
    if (2 * (r < 0 ? -r : r) >= (d < 0 ? -d : d)) q += ((n < 0) != (d < 0)) ? -1 : 1;
    if (q > i128(Money::MaxRaw) || q < -i128(Money::MaxRaw)) throw kit::MoneyOverflow();
    return Money::fromRaw(qint64(q));
}

} // namespace

// ---------------------------------------------------------------- rounding rules

Money roundStored5(Money m) { return m.rounded(5); }

Money roundHalfEven(Money m, int decimals)
{
    // One unit of the last decimal kept, in millionths.
    static_assert(Money::Scale == 6);
    static constexpr qint64 Step[] = {1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};
    const qint64 step = Step[qBound(0, decimals, Money::Scale)];
    const Money away = m.rounded(decimals);
    // Only an exact tie rounds otherwise: when going away from zero left an
    // odd last digit, the even neighbour is one step back towards zero.
    if (2 * (away - m).abs().raw() == step && (away.raw() / step) % 2 != 0)
        return away - Money::fromRaw(step) * away.sign();
    return away;
}

Money roundProfit(Money raw, int hane) { return roundHalfEven(roundHalfEven(raw, 4), qBound(0, hane, 5)); }

// ---------------------------------------------------------------- percentages, VAT, discounts, profit

Money percentOf(Money amount, Money percent) { return mulDiv(amount, percent, Money(100)); }

Money vatIncludedPrice(Money net, Money vatRate) { return net + percentOf(net, vatRate); }

std::optional<Money> netOfVatIncluded(Money gross, Money vatRate)
{
    const Money divisor = Money(100) + vatRate;
    if (divisor.isZero()) return std::nullopt;
    return mulDiv(gross, Money(100), divisor);
}

Money cascadedDiscount(Money amount, std::initializer_list<Money> percents)
{
    Money left = amount;
    Money taken;
    for (const Money &p : percents) {
        const Money d = percentOf(left, p);
        taken += d;
        left -= d;
    }
    return taken;
}

Money lineProfit(Money unitPrice, Money unitCost, Money quantity, Money discount)
{
    return (unitPrice - unitCost) * quantity - discount;
}

Money withheldVat(Money vat, Money ratePercent) { return percentOf(vat, ratePercent); }

// ---------------------------------------------------------------- invoice and retail lines

Currency currencyOf(const QString &paraBirimi)
{
    if (paraBirimi == QLatin1String("TL")) return Currency::Lira;
    if (paraBirimi == QLatin1String("Dolar")) return Currency::Dollar;
    if (paraBirimi == QLatin1String("Euro")) return Currency::Euro;
    return Currency::Other;
}

Money liraRate(const QString &paraBirimi, const Rates &rates)
{
    switch (currencyOf(paraBirimi)) {
    case Currency::Dollar: return rates.dollar;
    case Currency::Euro: return rates.euro;
    case Currency::Lira:
    case Currency::Other: break;
    }
    return Money(1);
}

Money saleProfit(Money netLira, Money unitCost, Money costRate, Money quantity)
{
    return netLira - unitCost * costRate * quantity;
}

std::optional<Money> convertCurrency(Money amount, const QString &from, const QString &to, const Rates &rates)
{
    const auto name = [](const QString &c) { return c.trimmed().isEmpty() ? QStringLiteral("TL") : c.trimmed(); };
    const QString f = name(from), t = name(to);
    const Currency cf = currencyOf(f), ct = currencyOf(t);
    if (cf == Currency::Other || ct == Currency::Other) {
        if (f == t) return amount;
        return std::nullopt;
    }
    if (cf == ct) return amount;
    const Money fromRate = liraRate(f, rates), toRate = liraRate(t, rates);
    if (fromRate <= Money() || toRate <= Money()) return std::nullopt;
    return amount * fromRate / toRate;
}

namespace {

// The line's amounts; with `asStored` each amount is kept as its DECIMAL(20,5)
// column keeps it before the next one is derived from it.
LineResult lineAmounts(const LineInput &in, const Rates &rates, const LineAmounts &previous, bool asStored)
{
    const auto keep = [asStored](Money m) { return asStored ? roundStored5(m) : m; };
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
        const std::optional<Money> net = netOfVatIncluded(a.unitPriceLira, in.vatRate);
        if (!net) {
            r.status = Status::BadVatRate;
            return r;
        }
        a.unitPriceLira = *net;
    }

    a.gross = keep(a.unitPriceLira * in.quantity);
    a.discount = keep(cascadedDiscount(a.gross, {in.accountDiscount, in.discount1, in.discount2, in.discount3}));

    const Money net = a.gross - a.discount;
    // A quantity of 0 has no unit price to show: the earlier one stays. A
    // negative quantity (a line taken back) divides like any other, so its VAT
    // follows the price it has now rather than a price from before.
    if (!in.quantity.isZero()) a.discountedUnitPrice = net / in.quantity;
    // VAT on the discounted amount; the same as discounted unit price × rate ×
    // quantity, without rounding the unit price first.
    a.vat = keep(percentOf(net, in.vatRate));
    a.total = net + a.vat;
    a.undiscountedTotal = keep(vatIncludedPrice(a.gross, in.vatRate));
    return r;
}

} // namespace

LineResult computeLine(const LineInput &in, const Rates &rates, const LineAmounts &previous)
{
    return lineAmounts(in, rates, previous, false);
}

Money discountedTypedPrice(const LineInput &in)
{
    return in.unitPrice
           - cascadedDiscount(in.unitPrice, {in.accountDiscount, in.discount1, in.discount2, in.discount3});
}

LineResult computeRetailLine(const LineInput &in, const Rates &rates, const LineAmounts &previous)
{
    if (in.quantity.isZero()) return LineResult{previous, Status::Skipped};
    // The basket holds what its rows store: a sale read back and worked out
    // again, or saved again unchanged, keeps its amounts and its totals.
    return lineAmounts(in, rates, previous, true);
}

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

// ---------------------------------------------------------------- discount given as an amount

AmountDiscount amountDiscountPercent(const AmountDiscountInput &in)
{
    using R = AmountDiscountRefusal;
    const Money total = in.grandTotal - in.specialTax;
    const Money base = in.totalWithoutDiscount1 - in.specialTax;
    if (base <= Money()) return {{}, R::NothingToDiscount};
    if (in.amount < Money()) return {{}, R::NegativeAmount};
    if (in.amount > total) return {{}, R::AboveTotal};
    // (1 − (T − A) ÷ B) × 100 with a single division, then kept as the
    // lines' discount columns keep it: a document read back works out the
    // same totals as the one that was saved.
    return {roundStored5(mulDiv(base - (total - in.amount), Money(100), base)), R::None};
}

// ---------------------------------------------------------------- service-job part lines

JobLineAmounts computeJobLine(Money quantity, Money typed, JobPrice how, Money vatRate, Money cost, int hane)
{
    JobLineAmounts a;
    a.quantity = quantity;
    a.vatRate = vatRate < Money() ? Money() : vatRate;
    if (how == JobPrice::UnitPrice) {
        a.unitPrice = roundStored5(typed);
        a.net = roundStored5(a.quantity * a.unitPrice);
        a.vatAmount = roundStored5(percentOf(a.net, a.vatRate));
        a.gross = a.net + a.vatAmount;
    } else {
        a.gross = roundStored5(typed);
        // The rate is not negative here, so the split always exists.
        a.net = roundStored5(*netOfVatIncluded(a.gross, a.vatRate));
        a.vatAmount = a.gross - a.net;
        a.unitPrice = a.quantity.isZero() ? a.net : roundStored5(a.net / a.quantity);
    }
    a.profit = roundProfit(lineProfit(a.unitPrice, cost, a.quantity), hane);
    return a;
}

} // namespace linecalc
