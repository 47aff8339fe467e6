#pragma once
// A discount given as an amount of money, without widgets: each screen that
// offers it registers where its percentage goes under its caller code (the
// dialog's "yer"), and the dialog works it out against that screen's lines.
// The percentage itself is the pricing unit's (linecalc::amountDiscountPercent).
#include "data/linecalc.h"

#include <QString>
#include <functional>

namespace sales {

// The caller codes.
namespace discountcaller {
inline const QString SalesInvoice = QStringLiteral("sf");
inline const QString PurchaseInvoice = QStringLiteral("af");
inline const QString ServicesInvoice = QStringLiteral("hf");   // invoice for services bought
inline const QString RetailSale = QStringLiteral("hs");
inline const QString WarrantyInvoice = QStringLiteral("gf");
} // namespace discountcaller

struct AmountDiscountTarget {
    // The screen's grand total with every line's first discount at 0, its
    // other discounts kept.
    std::function<kit::Money()> totalWithoutDiscount1;
    // The special consumption tax counted in the screen's totals; unset: none.
    std::function<kit::Money()> specialTax;
    // Gives every line the percentage as its first discount, in place of
    // what it had, and recomputes.
    std::function<void(kit::Money percent)> apply;
};

void registerAmountDiscountTarget(const QString &yer, AmountDiscountTarget target);
// Null for a code nobody registered.
const AmountDiscountTarget *amountDiscountTarget(const QString &yer);

// Works out the percentage for `amount` off `grandTotal` and applies it.
// Returns why it was refused (nothing changed then), or an empty text.
QString applyAmountDiscount(const AmountDiscountTarget &target, kit::Money amount, kit::Money grandTotal);

QString refusalText(linecalc::AmountDiscountRefusal refusal);

} // namespace sales
