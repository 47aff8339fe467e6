#pragma once
// The payment step's rules without its window: which panels and ticks each
// payment kind shows, the paid and remaining amounts, and the checks a save
// makes before anything is written.
#include "kit/text/money.h"

#include <QString>

#include <optional>

namespace sales {

struct PaymentLayout {
    bool cashPanel = false, bankPanel = false;     // shown
    bool cashTicked = false, bankTicked = false;   // "Kasaya Aktar", "Bankaya Aktar"
    bool clearCash = false, clearBank = false;     // code and name emptied, amount 0
};

// The layout of a payment kind, tested in this order: "Nakit"; "Kredi
// Kartı" or "Gelen Havale" (the bank panel in the cash panel's place);
// "Nakit + Kredi Kartı"; "Açık Hesap". Any other text has none: the step
// stays as it is.
std::optional<PaymentLayout> paymentLayout(const QString &kind);

// What the step opens on. A new sale: "Nakit", the total in cash. A stored
// sale reopened from the sales list: the kind it was stored with, the total
// on the side that kind is paid on ("Nakit + Kredi Kartı": in cash, the card
// part typed again; "Açık Hesap": nothing paid). A stored kind that is none
// of the five opens as a new sale does.
struct OpeningPayment {
    QString kind;
    bool totalInCash = false, totalInBank = false;
};
OpeningPayment openingPayment(const QString &recordState, const QString &storedKind);

// "Toplam Ödenen" and "Kalan Tutar": the cash and bank amounts together and
// what the total leaves, each rounded to the money decimals (HANE) by the
// pricing unit's rule (linecalc::roundProfit: to 1/10000, then to HANE,
// ties to even). The remaining amount is negative when more is paid. A paid
// amount that rounds to the total rounded alike is the total itself, to its
// last digit: what the user saw agree is stored agreeing. So are the parts
// the cash box and the bank account receive: the one side paid takes the
// total whole, and of two sides the cash part takes what the decimals hid
// (the card part is what the terminal charged), the bank part only when no
// cash is paid. Typed as shown or left as the step filled it in, the total
// is stored alike.
struct PaidAmounts {
    kit::Money paid;
    kit::Money remaining;
    kit::Money cash, bank;   // the parts stored
};
PaidAmounts paidAmounts(kit::Money total, kit::Money cash, kit::Money bank, int hane);

// What the save's checks look at.
struct PaymentEntry {
    QString kind;
    bool cashPanelShown = false, bankPanelShown = false;
    QString cashName, bankName;   // the names the chosen codes found
    bool dateEmpty = false;
    kit::Money paid;
    bool walkIn = false;          // a walk-in customer ("Standart Müşteri")
};

enum class PaymentField { None, CashCode, BankCode, Date };

struct PaymentRefusal {
    QString text;
    bool error = true;                          // error icon, else information
    PaymentField focus = PaymentField::None;    // where the focus goes
};

// The first check the entry fails, in the step's order: the bank account,
// the cash box, the date and the paid amount (neither of these two on open
// account), a walk-in customer on open account.
std::optional<PaymentRefusal> checkPayment(const PaymentEntry &e);

} // namespace sales
