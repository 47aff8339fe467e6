#pragma once
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace kit {
class Connection;
}

// The inventory report, the cost list and the bulk price change: two
// read-only statements and one writer of the four prices of every card.
namespace stock {

struct ReportStatement {
    QString sql;
    QVariantMap values;
};

// One row per card with a movement dated from `first` to `last` (both
// included): the range's incoming ("Giriş") and outgoing ("Çıkış") sums,
// their difference, and its value at the cost price, cost and value cut (not
// rounded) to two decimals. A transfer's return ("İade", which the stored
// balance counts as incoming) and a warranty line ("G") count in neither sum.
// Superseded rows count too: an inventory of a period before a count must
// still show what moved then. Columns: STOK_KODU, ISLEM_KODU, STOK_ADI,
// Maliyet, toplamgiris, toplamcikis, fark, toplamdeger.
ReportStatement inventoryStatement(const QDate &first, const QDate &last);

// Every card's stored balance at cost and at sale price: ISLEM_KODU,
// STOK_KODU, STOK_ADI, SERI_NO, BAKIYE, maliyetalis, maliyetsatis.
QString costListStatement();

// The four prices the bulk change moves.
enum class PriceColumn { Cost, Retail, Dealer, Wholesale };   // MALIYET, BIRIMFIYAT, BAYI, TOPTAN
enum class PriceChange { Raise, Lower };                       // "ARTTIR", "AZALT"

// A percentage that would turn every price negative ("AZALT" over 100,
// "ARTTIR" under -100): nothing is changed.
struct PriceRateRefused : std::runtime_error {
    PriceRateRefused() : std::runtime_error("the rate would turn prices negative") {}
};

// Multiplies `column` of every card by (1 + percent/100) or (1 - percent/100)
// in one statement. A retail price change keeps each card's VAT-included
// price (KDVLIFIYAT) in step: the new price plus its VAT at the card's rate.
// Lowering by 100 sets the prices to 0 and stays allowed. Throws
// PriceRateRefused or kit::DbError; either way no card changed.
void changePrices(kit::Connection &conn, PriceColumn column, PriceChange change, const kit::Money &percent);

} // namespace stock
