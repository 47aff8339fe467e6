/*
 * Keeps one target per caller code and applies a money discount through it. applyAmountDiscount
 * asks the target for its totals, has linecalc turn the amount into a percentage, and hands that
 * to the target's `apply` or returns the refusal's text. Registering a code again replaces its
 * earlier target.
 */
#include "sales/amountdiscount.h"

#include <QHash>

namespace sales {

namespace {

QHash<QString, AmountDiscountTarget> &targets()
{
    static QHash<QString, AmountDiscountTarget> t;
    return t;
}

} // namespace

void registerAmountDiscountTarget(const QString &yer, AmountDiscountTarget target) { targets()[yer] = std::move(target); }

const AmountDiscountTarget *amountDiscountTarget(const QString &yer)
{
    // The pointer leads into the hash itself, so use it at once and don't keep it past a later
    // registration, which may move the entries.
    const auto it = targets().constFind(yer);
    return it == targets().constEnd() ? nullptr : &it.value();
}

QString applyAmountDiscount(const AmountDiscountTarget &target, kit::Money amount, kit::Money grandTotal)
{
    linecalc::AmountDiscountInput in;
    in.amount = amount;
    in.grandTotal = grandTotal;
    in.totalWithoutDiscount1 = target.totalWithoutDiscount1 ? target.totalWithoutDiscount1() : kit::Money();
    in.specialTax = target.specialTax ? target.specialTax() : kit::Money();
    const linecalc::AmountDiscount d = linecalc::amountDiscountPercent(in);
    if (!d.ok()) return refusalText(d.refusal);
    if (target.apply) target.apply(d.percent);
    return {};
}

QString refusalText(linecalc::AmountDiscountRefusal refusal)
{
    using R = linecalc::AmountDiscountRefusal;
    switch (refusal) {
    case R::None: break;
    case R::NothingToDiscount: return QStringLiteral("İskonto uygulanacak bir tutar yok.");
    case R::NegativeAmount: return QStringLiteral("İskonto tutarı eksi olamaz.");
    case R::AboveTotal: return QStringLiteral("İskonto tutarı fatura toplamından büyük olamaz.");
    }
    return {};
}

} // namespace sales
