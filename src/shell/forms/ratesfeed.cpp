/*
 * Works out where the rate file is, downloads it and reduces it to checked buying and selling
 * rates for two currencies. The three entry points share no state: the address from feedUrl goes
 * to fetch, and the body fetch returns goes to parse. The results of fetch and parse carry an ok
 * flag and a ready Turkish sentence, so a caller shows the error text instead of building its own.
 * Rates are looked at only once the whole document has been read without an XML error.
 */
#include "shell/forms/ratesfeed.h"

#include "kit/io/httpform.h"
#include "kit/io/inifile.h"
#include "kit/ui/application.h"
#include "kit/text/quoted.h"

#include <QDir>
#include <QXmlStreamReader>

namespace ratesfeed {

namespace {

// Compared with the trimmed Isim text letter for letter, and also put into the error messages as
// the currency's name.
const QString kDollar = QStringLiteral("ABD DOLARI");
const QString kEuro = QStringLiteral("EURO");

struct Entry {
    bool found = false;
    QString buying, selling;
};

// The texts of one Currency element's children (the reader stands on its start).
void readCurrency(QXmlStreamReader &xml, QString &name, QString &buying, QString &selling)
{
    // The loop ends at this element's own end tag. That works only because each branch consumes
    // its child completely; a child left half read would make the next call descend into it or
    // stop too early.
    while (xml.readNextStartElement()) {
        const QStringView tag = xml.name();
        if (tag == u"Isim") name = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else if (tag == u"ForexBuying") buying = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else if (tag == u"ForexSelling") selling = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else xml.skipCurrentElement();
    }
}

// May leave out partly filled when it returns false, so the rates count only when the result's ok
// flag is set.
bool readRate(const QString &currency, const Entry &e, Rate &out, QString &error)
{
    if (!e.found) {
        error = QStringLiteral("Kur dosyasında %1 kuru bulunamadı. Kurlar güncellenmedi.").arg(currency);
        return false;
    }
    bool okBuy = false, okSell = false;
    out.buying = kit::Money::fromString(e.buying, &okBuy);
    out.selling = kit::Money::fromString(e.selling, &okSell);
    // Zero and negative rates are refused along with unreadable ones: a buying text of "0" parses,
    // but its sign is 0 and the whole update stops here.
    if (!okBuy || !okSell || e.buying.isEmpty() || e.selling.isEmpty() || out.buying.sign() <= 0
        || out.selling.sign() <= 0) {
        error = QStringLiteral("Kur dosyasındaki %1 kuru okunamadı (Alış: \"%2\", Satış: \"%3\"). "
                               "Kurlar güncellenmedi.")
                    .arg(currency, kit::quotedValue(e.buying), kit::quotedValue(e.selling));
        return false;
    }
    return true;
}

} // namespace

QUrl feedUrl()
{
    // Trimming makes a variable holding only blanks count as unset, so the ini file still gets its
    // turn.
    QString address = qEnvironmentVariable("ARVELON_RATES_URL").trimmed();
    if (address.isEmpty()) {
        kit::IniFile ini(QDir(kit::appHome()).filePath(QStringLiteral("INI/Ayar.ini")));
        if (ini.load()) address = ini.value(QStringLiteral("Kur"), QStringLiteral("Adres")).trimmed();
    }
    return QUrl(address.isEmpty() ? QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.xml") : address);
}

ParseResult parse(const QByteArray &data)
{
    ParseResult result;
    QXmlStreamReader xml(data);
    Entry dollar, euro;
    if (!xml.readNextStartElement()) {
        result.error = QStringLiteral("Kur dosyası okunamadı: %1").arg(xml.errorString().isEmpty()
                                                                          ? QStringLiteral("boş dosya")
                                                                          : xml.errorString());
        return result;
    }
    // Every element under the root from the first Currency on, as the file lists them.
    bool started = false;
    while (xml.readNextStartElement()) {
        // The name is tested only until the first Currency. Later siblings with another tag also
        // go through readCurrency, and one without an Isim child keeps an empty name and matches
        // neither rate.
        if (!started && xml.name() != u"Currency") {
            xml.skipCurrentElement();
            continue;
        }
        started = true;
        QString name, buying, selling;
        readCurrency(xml, name, buying, selling);
        Entry *e = name == kDollar ? &dollar : name == kEuro ? &euro : nullptr;
        // The first entry of a name wins; a second "EURO" further down is read but ignored.
        if (e && !e->found) *e = {true, buying, selling};
    }
    // Malformed or cut-off XML also ends the loop above, so this check must come before the
    // entries are used. Otherwise a file broken off after both rates would pass as complete.
    if (xml.hasError()) {
        result.error = QStringLiteral("Kur dosyası okunamadı: %1 (satır %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return result;
    }
    // The dollar is checked first, so when both rates are missing the message names only the
    // dollar.
    if (!readRate(kDollar, dollar, result.rates.usd, result.error)) return result;
    if (!readRate(kEuro, euro, result.rates.eur, result.error)) return result;
    result.ok = true;
    return result;
}

FetchResult fetch(const QUrl &url, int timeoutMs)
{
    FetchResult result;
    const QString where = url.toDisplayString();
    // QUrl accepts relative references as valid: "kurlar/today.xml" passes isValid but has no
    // scheme, hence the second test.
    if (!url.isValid() || url.scheme().isEmpty()) {
        result.error = QStringLiteral("Kur adresi geçersiz: %1").arg(where);
        return result;
    }
    // Through the same exchange as every other request of the program: the
    // window keeps painting while it waits.
    bool timedOut = false;
    try {
        const kit::HttpReply reply = kit::HttpForm::get(url.toString(QUrl::FullyEncoded), timeoutMs, &timedOut);
        // Status 0 is accepted like 200; any other code, such as 404, becomes an error carrying
        // the number.
        if (reply.status != 0 && reply.status != 200) {
            result.error = QStringLiteral("Kurlar alınamadı: sunucu %1 döndü (%2)").arg(reply.status).arg(where);
        } else {
            result.body = reply.body;
            result.ok = true;
        }
    } catch (const kit::HttpError &e) {
        // Adding 999 rounds the limit up to whole seconds: 15000 gives 15, 1500 gives 2, and a
        // limit under a second reads 1 instead of 0.
        result.error = timedOut ? QStringLiteral("Kur sunucusu %1 saniye içinde yanıt vermedi: %2")
                                      .arg(QString::number((timeoutMs + 999) / 1000), where)
                                : QStringLiteral("Kurlar alınamadı: %1 (%2)").arg(e.message(), where);
    }
    return result;
}

} // namespace ratesfeed
