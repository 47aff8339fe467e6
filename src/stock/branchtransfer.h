#pragma once
#include "kit/text/money.h"
#include "stock/partlines.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kit {
class Connection;
}

namespace stock {

// The kinds of a branch transfer, stored as text (ISLEM_TURU, and the GC of
// its movements) and as a number (DURUM: the position in this list).
namespace transferkind {
inline const QString In = QStringLiteral("Giriş");       // received from a branch
inline const QString Out = QStringLiteral("Çıkış");      // sent to a branch
inline const QString Return = QStringLiteral("İade");    // returned by a branch
QStringList all();              // "Giriş", "Çıkış", "İade": the form's list, DURUM = index
int number(const QString &kind);   // 0, 1, 2; -1 for any other text
} // namespace transferkind

// The voucher's header as the form gathers it (transferust).
struct TransferHeader {
    QDate date;              // TARIH
    QString kind;            // ISLEM_TURU: one of transferkind; empty is taken as "Çıkış"
    QString staff;           // PERSONEL
    QString branchCode;      // SUBE_KODU
    QString branchName;      // SUBE_ADI
    QString note;            // EK_BILGI, also the movements' ACIKLAMA
    qint64 version = 0;      // SURUM: a stored voucher's version as its window loaded it
};

// One item line (transferalt), with the card's prices when it was picked.
struct TransferLine {
    QString cardRef;         // STOKREFNO
    QString operationCode;   // ISLEM_KODU: empty for a line the picker added
    QString code;            // STOK_KODU
    QString name;            // STOK_ADI
    QString make;            // MARKA
    QString model;           // MODEL
    QString unit;            // BIRIMI
    QString colour;          // RENK
    QString serialNo;        // SERI_NO
    kit::Money quantity;     // MIKTAR: above zero
    kit::Money salePrice;    // BIRIMFIYAT
    kit::Money cost;         // MALIYET
    kit::Money dealerPrice;  // BAYI
    kit::Money wholesalePrice;   // TOPTAN
};

// A stored voucher, for reopening it.
struct StoredTransfer {
    QString number;          // REFNO
    TransferHeader header;
    std::vector<TransferLine> lines;
};

// A voucher the user must be told about; nothing was written.
class TransferRefused : public std::runtime_error {
public:
    explicit TransferRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Goods sent to, received from or returned by another branch. A voucher is a
// transferust header, its transferalt lines and one "Transfer" movement per
// line whose kind is the voucher's; the cards' stored totals are recomputed
// from the journal, so a rewrite or a cancel after a stock count leaves them
// as the journal says. Each save and cancel is one transaction (run again
// whole after a deadlock): a stored voucher's header is claimed first at the
// version its window loaded, then the cards are locked, then a new voucher
// draws its number from the TRANSFER series, so a failure leaves nothing
// written and the counter where it was.
class BranchTransfers {
public:
    explicit BranchTransfers(kit::Connection &conn);

    static QString noLinesMessage();    // "Lütfen Malzeme Ekleyiniz"
    static QString quantityMessage();   // "Lütfen Miktarı Sıfırdan Büyük Giriniz."

    // A new voucher (`number` empty: the next TRANSFER number) or the rewrite
    // of voucher `number`: its header, lines and movements are replaced under
    // the same number. Returns the number; `savedVersion`, when given,
    // receives the voucher's version now, for the window's next save. Throws
    // TransferRefused for no lines or a quantity not above zero, before
    // anything is written or a number is taken; kit::RecordConflict when
    // voucher `number` was cancelled or saved elsewhere since the header's
    // `version`, writing nothing; database failures throw kit::DbError and
    // leave everything as it was.
    QString save(const TransferHeader &header, const std::vector<TransferLine> &lines, const Workstation &ws,
                 const QString &number = {}, qint64 *savedVersion = nullptr);
    // Removes voucher `number`: header, lines and movements, cards recomputed.
    // Refused as a save is (kit::RecordConflict) when the voucher is gone or
    // was saved since `version`, its window's copy.
    void cancel(const QString &number, qint64 version);

    std::optional<StoredTransfer> read(const QString &number) const;

private:
    QString saveOnce(const TransferHeader &header, const std::vector<TransferLine> &lines, const Workstation &ws,
                     const QString &number, qint64 &version);
    void insertLines(const TransferHeader &header, const std::vector<TransferLine> &lines, const Workstation &ws,
                     const QString &refNo, int durum);
    // Locks the cards of `codes` and of the voucher's stored movements, then
    // deletes header, lines and movements (remembered for the recompute).
    void removeStored(class StockLedger &ledger, const QString &number, const QStringList &codes);

    kit::Connection &m_conn;
};

} // namespace stock
