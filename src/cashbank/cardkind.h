#pragma once

namespace cashbank {

// The two kinds of money card: a cash box (kasa) or a bank account (banka).
enum class CardKind { CashBox, Bank };

} // namespace cashbank
