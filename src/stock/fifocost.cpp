/*
 * Values what each card still holds by laying its balance over its newest purchases. The balances
 * are read into a hash first; the layers then stream in sorted by card, are gathered one card at a
 * time and pass through remainders() when the code changes. What is left goes into an ordered map,
 * which merges equal rows and fixes the report's order.
 */
#include "stock/fifocost.h"

#include "kit/db/connection.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <tuple>

using kit::Money;

namespace stock::fifo {

std::vector<Money> remainders(const std::vector<Money> &layers, Money balance)
{
    std::vector<Money> left(layers.size());
    // Layers 10, 5, 8 with balance 11: the newest gives 8, the next 3, the oldest 0, so the result
    // is 0, 3, 8. A negative layer counts as zero and does not raise the balance.
    for (size_t i = layers.size(); i-- > 0 && balance > Money();) {
        const Money take = std::min(std::max(layers[i], Money()), balance);
        left[i] = take;
        balance -= take;
    }
    return left;
}

namespace {

// Codes compare as the server compares them (Turkish, any letter case).
QString key(const QString &code)
{
    // Turkish rules pair i with İ and ı with I, which a plain upper-casing would not.
    static const QLocale turkish(QLocale::Turkish);
    return turkish.toUpper(code.trimmed());
}

struct Layer {
    QDate date;
    QString code, name, make, model;
    Money unitCost, quantity;
};

} // namespace

std::vector<CostRow> costReport(kit::Connection &conn)
{
    QHash<QString, Money> balances;
    {
        QSqlQuery cards = conn.select(QStringLiteral("SELECT STOK_KODU, BAKIYE FROM stok ORDER BY STOK_KODU"));
        while (cards.next()) balances[key(cards.value(0).toString())] += Money::fromString(cards.value(1).toString());
    }

    // (date, code, unit cost) → row; the map keeps the report's order.
    std::map<std::tuple<QDate, QString, Money>, CostRow> rows;
    std::vector<Layer> card;
    // Relies on `card` holding one code only. A code without a stok row gets a zero balance and
    // adds no rows.
    const auto flush = [&] {
        if (card.empty()) return;
        std::vector<Money> bought;
        bought.reserve(card.size());
        for (const Layer &l : card) bought.push_back(l.quantity);
        const std::vector<Money> left = remainders(bought, balances.value(key(card.front().code)));
        for (size_t i = 0; i < card.size(); ++i) {
            if (left[i] <= Money()) continue;
            const Layer &l = card[i];
            CostRow &r = rows[{l.date, key(l.code), l.unitCost}];
            // An empty code marks a row the map has just created. Two layers of one card with the
            // same date and cost, 4 and 6 left, end as one row of 10.
            if (r.code.isEmpty()) r = {l.date, l.code, l.name, l.make, l.model, l.unitCost, Money(), Money()};
            r.quantity += left[i];
            r.value += l.unitCost * left[i];
        }
        card.clear();
    };

    QSqlQuery layers = conn.select(QStringLiteral("SELECT STOK_KODU, TARIH, STOK_ADI, MARKA, MODEL, BIRIM_FIYATI, MIKTAR "
                                                  "FROM stokmaliyettablo ORDER BY STOK_KODU, TARIH, SN"));
    QString current;
    while (layers.next()) {
        Layer l{layers.value(1).toDate(),
                layers.value(0).toString(),
                layers.value(2).toString(),
                layers.value(3).toString(),
                layers.value(4).toString(),
                Money::fromString(layers.value(5).toString()),
                Money::fromString(layers.value(6).toString())};
        const QString k = key(l.code);
        if (k != current) {
            flush();
            current = k;
        }
        card.push_back(std::move(l));
    }
    // No code change follows the last card, so it is flushed here.
    flush();

    std::vector<CostRow> out;
    out.reserve(rows.size());
    for (auto &[k, r] : rows) out.push_back(std::move(r));
    return out;
}

} // namespace stock::fifo
