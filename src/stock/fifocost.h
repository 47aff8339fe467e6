#pragma once
// Stock valued at purchase cost, first in, first out. What a card holds now
// (its stored balance) is what it bought last: the issued goods left from
// its oldest layers, so the balance is laid on its newest layers, backwards
// through the layers in date and SN order. Nothing is written: the layers
// (stokmaliyettablo) keep the quantities they were bought with.
#include "kit/text/money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kit {
class Connection;
}

namespace stock::fifo {

// What remains of each layer of one card, layers in date and SN order
// (their purchased quantities), for the card's balance. A balance at or
// below 0 leaves nothing; one beyond every layer leaves every layer whole.
std::vector<kit::Money> remainders(const std::vector<kit::Money> &layers, kit::Money balance);

// One row of the report: a purchase date, code and unit cost with the
// quantity left and its value.
struct CostRow {
    QDate date;
    QString code, name, make, model;
    kit::Money unitCost;
    kit::Money quantity;
    kit::Money value;   // unitCost × quantity
};

// The report over every card: one ordered read of the cards' balances, one
// of all layers; rows by date, code and unit cost, in that order.
std::vector<CostRow> costReport(kit::Connection &conn);

} // namespace stock::fifo
