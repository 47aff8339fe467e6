#pragma once
#include "kit/text/numbers.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace stock {

// The item a manual movement is about, as the voucher shows it. The voucher
// cannot change the item: these are copied onto the movement row.
struct VoucherItem {
    QString cardRef;         // STOKREFNO of the card
    QString operationCode;   // ISLEM_KODU
    QString code;            // STOK_KODU: the card whose totals are recomputed
    QString name;            // STOK_ADI
    QString serialNo;        // SERI_NO
    QString unit;            // BIRIMI
    QString make;            // MARKA
    QString model;           // MODEL
    QString specialCode1;    // OZELKOD1
    QString specialCode2;    // OZELKOD2
    QString barcode;         // BARKOD
    kit::Money onHand;       // the card's balance when the voucher was opened ("Mevcut :")
};

// One manual movement as typed on the voucher.
struct VoucherInput {
    QDate date;              // TARIH
    QString staff;           // PERSONELADI
    QString note;            // ACIKLAMA
    kit::Money quantity;     // MIKTAR, above zero
    bool incoming = true;    // "Ekle" (Giriş) or "Çıkar" (Çıkış)
    VoucherItem item;
    qint64 version = 0;      // SURUM: a stored voucher's version as its window loaded it
};

// A stored voucher, for rewriting it.
struct StoredVoucher {
    QString number;          // REFNO
    VoucherInput input;
};

// A voucher the user must be told about; nothing was written.
class VoucherRefused : public std::runtime_error {
public:
    explicit VoucherRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The stock movement voucher: one "Stok Hareketi" row of one item under a
// number of the STKHAR series, and the item's stored totals recomputed from
// the journal in the same transaction, so the card shows its balance right
// after each voucher. An outgoing quantity may take the balance below zero.
class StockVouchers {
public:
    explicit StockVouchers(kit::Connection &conn);

    static QString quantityMessage();   // "Lütfen Miktar Yazınız"
    // What the movement's quantity column holds.
    kit::NumberLimits quantityLimits() const;

    struct Saved {
        QString number;      // the voucher's number (REFNO)
        StockTotals totals;  // the item's stored totals after the save
        qint64 version = 0;  // the voucher's version now
    };
    // A new voucher (`number` empty: draws the next STKHAR number) or the
    // rewrite of voucher `number` (its rows are replaced under the same
    // number). Throws VoucherRefused for a quantity not above zero, before
    // anything is written or a number is taken; a rewrite of a voucher that
    // another workstation removed, or saved since its window loaded the
    // input's `version`, throws kit::RecordConflict and writes nothing;
    // database failures throw kit::DbError and leave everything as it was.
    Saved save(const VoucherInput &input, const Workstation &ws, const QString &number = {});
    // Removes voucher `number` (its "Stok Hareketi" rows only: another
    // document may carry the same number) and recomputes the cards it named
    // from the journal, in one transaction. Returns those codes. Claimed
    // first, as a rewrite claims it: a voucher that is gone, or that was
    // saved since the `version` its window or list loaded, throws
    // kit::RecordConflict and nothing is written.
    QStringList cancel(const QString &number, qint64 version);

    // The item as the card with this code has it now (for a voucher opened
    // on a card), quantities included.
    std::optional<VoucherItem> itemOfCard(const QString &code) const;
    // The stored voucher with this number; the item's card reference and
    // "on hand" come from the card as it is now.
    std::optional<StoredVoucher> read(const QString &number) const;

private:
    // One attempt of save(), in the caller's transaction.
    Saved saveOnce(const VoucherInput &input, const Workstation &ws, const QString &number);

    kit::Connection &m_conn;
};

} // namespace stock
