/*
 * Carries a rate update from download to stored row and turns the newest stored row into display
 * text. updateRates fetches and parses through ratesfeed, inserts with storeRates, reopens
 * sqlkurliste and only then signals, so a listener calling currentRates reads the reopened list.
 * The running flag and the notifier are shared by the whole program. DataModule1 must exist before
 * anything is stored, while reading the status copes without it.
 */
#include "shell/forms/rateupdate.h"

#include "data/datamodule1.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

using kit::Msg;

namespace rates {

QString rateText(kit::Money rate) { return kit::formatNumber(rate, QStringLiteral("0.######")); }

// Reads whatever row the dataset stands on and does not move it, so the caller must have it on the
// newest one. With no row the texts stay empty and valid stays false.
RatesStatus ratesStatus(kit::Dataset &kurliste)
{
    RatesStatus s;
    if (!kurliste.isActive() || kurliste.isEmpty()) return s;
    s.valid = true;
    const QDate d = kurliste.fieldByName(QStringLiteral("TARIH")).asDate();
    const QTime t = kurliste.fieldByName(QStringLiteral("SAAT")).asTime();
    s.updated = QStringLiteral("Güncelleme Tarihi : ") + kit::dateText(d) + QStringLiteral(" - ")
                + (t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString());
    s.usd = rateText(kurliste.fieldByName(QStringLiteral("DOLAR_SATIS")).asMoney());
    s.eur = rateText(kurliste.fieldByName(QStringLiteral("EURO_SATIS")).asMoney());
    return s;
}

RatesStatus currentRates() { return DataModule1 ? ratesStatus(*DataModule1->sqlkurliste) : RatesStatus{}; }

QString ratesStatusText() { return currentRates().updated; }

void storeRates(const ratesfeed::FeedRates &r, const QString &userName, const QDateTime &when)
{
    kit::SqlQuery *q = DataModule1->sqlkurekle;
    q->close();
    // Date and time come from the same QDateTime, so a row written around midnight cannot pair one
    // day's date with the other day's time.
    q->setParam(QStringLiteral("TARIH"), when.date());
    q->setParam(QStringLiteral("SAAT"), when.time());
    q->setParam(QStringLiteral("KULLANICI_ADI"), userName);
    q->setParam(QStringLiteral("DOLAR_SATIS"), QVariant::fromValue(r.usd.selling));
    q->setParam(QStringLiteral("EURO_SATIS"), QVariant::fromValue(r.eur.selling));
    q->setParam(QStringLiteral("DOLAR_ALIS"), QVariant::fromValue(r.usd.buying));
    q->setParam(QStringLiteral("EURO_ALIS"), QVariant::fromValue(r.eur.buying));
    q->execSql();
}

namespace {

// Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it on
// every way out, exceptions included.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

bool s_updating = false;

} // namespace

bool updateRates(const QString &userName, const QUrl &url, int timeoutMs)
{
    // The window stays live while the file comes; a second click meanwhile is ignored.
    if (s_updating) return false;
    s_updating = true;
    // Clears the flag on every return and on an exception. Without it one failed download would
    // make all later calls return false.
    struct Reset {
        ~Reset() { s_updating = false; }
    } reset;

    ratesfeed::FetchResult got;
    {
        // The inner block ends before any message box opens, so the user does not answer it under
        // a wait cursor.
        BusyCursor busy;
        got = ratesfeed::fetch(url, timeoutMs);
    }
    if (!got.ok) {
        Msg::error(got.error);
        return false;
    }
    const ratesfeed::ParseResult read = ratesfeed::parse(got.body);
    if (!read.ok) {
        Msg::error(read.error);
        return false;
    }
    try {
        storeRates(read.rates, userName, QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    // The row is already stored by now, so a failed reopen is reported but does not turn the
    // result into false.
    try {
        TDataModule1::reopen(DataModule1->sqlkurliste);
        DataModule1->sqlkurliste->first();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    emit ratesNotifier()->ratesUpdated();
    Msg::notice(QStringLiteral("Güncelleme Tamam"));
    return true;
}

RatesNotifier *ratesNotifier()
{
    // qApp owns the notifier and deletes it on its own destruction. The QPointer then turns null,
    // and a call under a later application object makes a new one instead of returning a dangling
    // pointer.
    static QPointer<RatesNotifier> n;
    if (!n) n = new RatesNotifier(qApp);
    return n;
}

} // namespace rates
