/*
 * Decides how a payment kind lays out its step, what the step opens with, how the amounts settle
 * and which entry is refused. The functions work on their arguments alone and keep no state, so
 * they can be called in any order. openingPayment leans on paymentLayout to tell a known kind from
 * an unknown one.
 */
#include "sales/retailpayment.h"

#include "data/linecalc.h"
#include "sales/retailsale.h"

namespace sales {

std::optional<PaymentLayout> paymentLayout(const QString &kind)
{
    PaymentLayout l;
    if (kind == paykind::Cash) {
        l.cashPanel = l.cashTicked = l.clearBank = true;
    } else if (kind == paykind::CreditCard || kind == paykind::IncomingTransfer) {
        l.bankPanel = l.bankTicked = l.clearCash = true;
    } else if (kind == paykind::CashAndCard) {
        l.cashPanel = l.bankPanel = l.cashTicked = l.bankTicked = true;
    } else if (kind == paykind::OpenAccount) {
        l.clearCash = l.clearBank = true;
    } else {
        return std::nullopt;
    }
    return l;
}

OpeningPayment openingPayment(const QString &recordState, const QString &storedKind)
{
    // A stored kind counts when the record state matches exactly and paymentLayout knows the kind;
    // failing either, the kind falls back to cash.
    const bool stored = recordState == QLatin1String("Eski") && paymentLayout(storedKind).has_value();
    OpeningPayment o;
    o.kind = stored ? storedKind : paykind::Cash;
    o.totalInBank = o.kind == paykind::CreditCard || o.kind == paykind::IncomingTransfer;
    o.totalInCash = o.kind == paykind::Cash || o.kind == paykind::CashAndCard;
    return o;
}

PaidAmounts paidAmounts(kit::Money total, kit::Money cash, kit::Money bank, int hane)
{
    kit::Money paid = linecalc::roundProfit(cash + bank, hane);
    // A payment the user saw settle the total settles it to the last digit:
    // no fraction of a kuruş stays on the customer's account, nor between
    // the account and the box or bank the money went to.
    if (!paid.isZero() && paid == linecalc::roundProfit(total, hane)) {
        paid = total;
        // With hane 2, total 10.004, cash 4.00 and bank 6.00, both sides round to 10.00, so hidden
        // is 0.004, cash becomes 4.004 and the remaining amount is 0. A total of 9.996 makes
        // hidden negative and lowers cash to 3.996.
        const kit::Money hidden = total - (cash + bank);
        if (!cash.isZero() || bank.isZero()) cash += hidden;
        else bank += hidden;
    }
    return {paid, linecalc::roundProfit(total - paid, hane), cash, bank};
}

std::optional<PaymentRefusal> checkPayment(const PaymentEntry &e)
{
    // A hidden panel may have an empty name without causing a refusal.
    if (e.bankPanelShown && e.bankName.isEmpty())
        return PaymentRefusal{QStringLiteral("Lütfen Banka Seçimi Yapınız"), true, PaymentField::BankCode};
    if (e.cashPanelShown && e.cashName.isEmpty())
        return PaymentRefusal{QStringLiteral("Lütfen Kasa Seçimi Yapınız"), true, PaymentField::CashCode};
    const bool onAccount = e.kind == paykind::OpenAccount;
    if (!onAccount && e.dateEmpty)
        return PaymentRefusal{QStringLiteral("Lütfen Tahsilat Tarihini Giriniz."), false, PaymentField::Date};
    if (!onAccount && e.paid.isZero())
        return PaymentRefusal{QStringLiteral("Lütfen Ödenen Tutarı Belirtiniz."), false, PaymentField::None};
    if (e.walkIn && onAccount) return PaymentRefusal{RetailSales::walkInOnAccountMessage(), true, PaymentField::None};
    return std::nullopt;
}

} // namespace sales
