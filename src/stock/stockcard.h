#pragma once
#include "kit/text/money.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace stock {

// What the stock card writes of a card (every column it edits). The stored
// quantities are not here: only movements change them.
struct StockCardData {
    QString code;               // STOK_KODU
    QString name;               // STOK_ADI
    QString operationCode;      // ISLEM_KODU
    QString make;               // MARKA
    QString model;              // MODEL
    QString serialNo;           // SERI_NO
    QString unit;               // BIRIMI
    QString unitCode;           // DONUSUM_KODU: the unit's e-invoice code
    QString note1;              // ACIKLAMA_1
    QString note2;              // ACIKLAMA_2
    QString colour;             // RENK
    QString barcode;            // BARKOD
    QString currency;           // PARA_BIRIMI
    QString shelf;              // RAFNO
    QString specialCode1;       // OZELKOD1
    QString specialCode2;       // OZELKOD2
    QString exemptionCode;      // ISTISNA_KODU
    QString exemptionArticle;   // ISTISNA_MADDE
    QString exemptionText;      // ISTISNA_ACIKLAMA
    int criticalLevel = 0;      // KRITIKSEVIYE
    kit::Money vatRate;         // KDV (percent)
    kit::Money salePrice;       // BIRIMFIYAT, VAT excluded
    kit::Money cost;            // MALIYET
    kit::Money dealerPrice;     // BAYI
    kit::Money wholesalePrice;  // TOPTAN
};

// The card's columns read by name through `column` (a stok row or the card
// form's buffer); a column the source lacks reads as an invalid value (empty).
StockCardData stockCardDataFrom(const std::function<QVariant(const char *)> &column);

// A stored card as the card form loads it.
struct StockCardRecord {
    int sn = 0;                 // SN
    QString refNo;              // STOKREFNO
    StockCardData data;
    StockTotals totals;         // GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE
    kit::Money vatIncluded;     // KDVLIFIYAT
    kit::Money pointPercent;    // PUANYUZDE
    kit::Money pointAmount;     // PUANTUTAR
    qint64 version = 0;         // SURUM: handed back to StockCards::update()
};

// A save or delete the user must be told about; nothing was written.
// message() is the text to show, as it stands.
class StockCardRefused : public std::runtime_error {
public:
    enum class Reason {
        NameEmpty,           // "Stok Adı Boş Geçilemez"
        OperationCodeEmpty,  // "İşlem Kodu Boş Geçilemez"
        ExemptionMissing,    // VAT 0 without an exemption code
        CodeTaken,           // another card has the code
        HasMovements,        // the card has movements, job parts or invoice lines
        Missing,             // the card is no longer there
    };
    StockCardRefused(Reason reason, const QString &message)
        : std::runtime_error(message.toStdString()), m_reason(reason), m_message(message) {}
    Reason reason() const { return m_reason; }
    QString message() const { return m_message; }

private:
    Reason m_reason;
    QString m_message;
};

// The stock cards (table stok). Every write runs in one transaction (joining
// the caller's when there is one) and stands whole or leaves nothing; refusals
// throw StockCardRefused before anything stays written, database failures
// throw kit::DbError.
class StockCards {
public:
    explicit StockCards(kit::Connection &conn);

    // The checks of a save that need no database, in the order the card runs
    // them (name, operation code, exemption): the first refusal, if any. The
    // name counts without its outer blanks.
    static std::optional<StockCardRefused> check(const StockCardData &card);
    static QString codeTakenMessage(const QString &code);
    static QString hasMovementsMessage(const QString &code);
    // "... Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir."
    static QString missingMessage(const QString &code);

    // Whether a card has this code. The comparison is the column's own:
    // without letter case under Turkish rules ("abc" finds "ABC", "i" finds
    // "İ"), so it agrees with the unique index on STOK_KODU.
    bool codeExists(const QString &code) const;

    std::optional<StockCardRecord> read(const QString &code) const;

    // A new card: runs check(), refuses a code another card has, then takes
    // the next number of the card series for STOKREFNO (and, when the code is
    // empty, as the code, skipping numbers another card already uses as its
    // code) and inserts the card with zero quantities. A refusal gives the
    // series number back (the transaction rolls back).
    struct Created {
        QString code;
        QString refNo;
    };
    Created create(const StockCardData &card, const Workstation &ws);

    // Rewrites the card whose code is `code` (the code itself stays); the
    // stored quantities are not touched. Runs check() first. `loadedVersion`
    // is the card's version as the form read it (StockCardRecord::version, or
    // what the last update returned); returns the card's version now. Throws
    // kit::RecordConflict, with nothing written, when the card is gone
    // (Removed) or another save changed it since (Changed); the movements
    // that move its quantities do not count as changes.
    qint64 update(const QString &code, const StockCardData &card, const Workstation &ws, qint64 loadedVersion);

    // Movements of any kind (superseded ones too), service-job part lines,
    // invoice lines and retail lines that name the code.
    int usageCount(const QString &code) const;

    // Deletes a card that nothing refers to (usageCount() 0), and runs `audit`
    // inside the same transaction. A card in use is refused: deleting it
    // would take the history of invoices and jobs with it. `loadedVersion` is
    // the card's version as the window read it: a card another workstation
    // saved since, or removed, is refused (kit::RecordConflict) and stays.
    void remove(const QString &code, qint64 loadedVersion, const std::function<void()> &audit = {});

private:
    int usageCount(const QString &code, bool lock) const;
    kit::Connection &m_conn;
};

} // namespace stock
