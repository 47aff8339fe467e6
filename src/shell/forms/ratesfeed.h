#pragma once
#include "kit/text/money.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The central bank's daily exchange-rate file: where it is, fetching it, and
// reading the dollar and euro rates out of it. No database, no windows.
namespace ratesfeed {

// ARVELON_RATES_URL when set, else key "Adres" of section "Kur" in
// INI/Ayar.ini when set, else the central bank's public address.
QUrl feedUrl();
inline constexpr int DefaultTimeoutMs = 15000;

struct Rate {
    kit::Money buying;    // ForexBuying
    kit::Money selling;   // ForexSelling
};

struct FeedRates {
    Rate usd;   // "ABD DOLARI"
    Rate eur;   // "EURO"
};

struct ParseResult {
    bool ok = false;
    FeedRates rates;
    QString error;   // why nothing can be stored, in the user's words
};

// Reads the Currency entries under the root element. Both "ABD DOLARI" and
// "EURO" must be there with positive ForexBuying and ForexSelling numbers
// written with a decimal point; otherwise ok is false and error says why.
ParseResult parse(const QByteArray &xml);

struct FetchResult {
    bool ok = false;
    QByteArray body;
    QString error;   // in the user's words, with the address
};

// Fetches the file over HTTP(S). The window's event loop keeps running while
// it waits (at most timeoutMs); the caller shows the busy cursor.
FetchResult fetch(const QUrl &url, int timeoutMs = DefaultTimeoutMs);

} // namespace ratesfeed
