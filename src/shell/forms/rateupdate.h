#pragma once
#include "kit/text/money.h"
#include "shell/forms/ratesfeed.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace kit {
class Dataset;
}

// "Kur Güncelle": the day's dollar and euro rates from the central bank's
// file appended to kur_tablo, the newest row of which every document opened
// afterwards takes its rates from.
namespace rates {

// What the main window's status bar shows of the newest kur_tablo row.
struct RatesStatus {
    bool valid = false;   // false when the log has no row (or is closed)
    QString updated;      // "Güncelleme Tarihi : 28.01.2026 - 10:15:00"
    QString usd;          // DOLAR_SATIS as a bare number, "34,5678"
    QString eur;          // EURO_SATIS, "37,1234"
};

// From the current (first, newest) row of a "kur_tablo order by SN DESC" dataset.
RatesStatus ratesStatus(kit::Dataset &kurliste);
// From DataModule1->sqlkurliste.
RatesStatus currentRates();
// currentRates().updated.
QString ratesStatusText();
// A rate with every decimal it has and none it lacks: "34,5678".
QString rateText(kit::Money rate);

// Appends one row through DataModule1->sqlkurekle. Throws kit::DbError.
void storeRates(const ratesfeed::FeedRates &r, const QString &userName, const QDateTime &when);

// The whole update: fetch (busy cursor, the window keeps painting), read,
// store, reopen DataModule1->sqlkurliste, tell ratesNotifier(), then
// "Güncelleme Tamam". Any failure is told to the user and stores nothing.
// True when a row was stored.
bool updateRates(const QString &userName, const QUrl &url = ratesfeed::feedUrl(),
                 int timeoutMs = ratesfeed::DefaultTimeoutMs);

// Signals each stored update, after sqlkurliste has been reopened on it.
class RatesNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void ratesUpdated();
};
RatesNotifier *ratesNotifier();

} // namespace rates
