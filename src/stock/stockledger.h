#pragma once
#include "kit/text/money.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <stdexcept>
#include <vector>

namespace kit {
class Connection;
}

namespace stock {

// Movement kinds as stored in stok_hareket.GC. "Giriş" and a branch
// transfer's return line ("İade": goods coming back) count as incoming,
// "Çıkış" as outgoing; a warranty line is a journal entry without effect on
// the stored quantities.
namespace kind {
inline const QString In = QStringLiteral("Giriş");
inline const QString Out = QStringLiteral("Çıkış");
inline const QString Return = QStringLiteral("İade");
inline const QString Warranty = QStringLiteral("G");
bool isKnown(const QString &gc);
} // namespace kind

// The operation that wrote a movement (stok_hareket.ISLEM). A document's rows
// are found again by REFNO together with this value.
namespace operation {
inline const QString Voucher = QStringLiteral("Stok Hareketi");
inline const QString Transfer = QStringLiteral("Transfer");
inline const QString Service = QStringLiteral("Servis");
inline const QString SalesInvoice = QStringLiteral("Satış Faturası");
inline const QString PurchaseInvoice = QStringLiteral("Alış Faturası");
inline const QString WarrantyInvoice = QStringLiteral("Garanti Faturası");
inline const QString RetailSale = QStringLiteral("Doğrudan Satış");
inline const QString Count = QStringLiteral("Sayım");
bool isKnown(const QString &islem);
} // namespace operation

// One row of the movement journal as a writer fills it. Every member is a
// column of stok_hareket (named beside it); what a writer leaves alone keeps
// the column's default. The kept columns that no operation writes (IMEI, the
// branch contact columns, PS) are not here.
struct StockMovement {
    QDate date;                 // TARIH: the document's date
    QString refNo;              // REFNO: the document's number
    QString staff;              // PERSONELADI
    QString user;               // KULLANICI_ADI
    QString kind;               // GC: one of stock::kind
    QString operation;          // ISLEM: one of stock::operation
    QString host;               // HOST
    QString ip;                 // IP
    kit::Money vatRate;         // KDV (percent)
    kit::Money discount;        // ISKONTOTUTARI
    kit::Money vatAmount;       // KDVTUTARI
    kit::Money total;           // TOPLAM: the line total as the writer defines it
    QString operationCode;      // ISLEM_KODU
    QString accountCode;        // HESAP_KODU
    QString accountName;        // HESAP_ADI
    QString cardRef;            // STOKREFNO: the card's STOKREFNO or its code, as the writer has it
    QString group;              // STOK_GRUBU
    QString code;               // STOK_KODU: the balance is kept per code
    QString name;               // STOK_ADI
    QString serialNo;           // SERI_NO
    QString barcode;            // BARKOD
    kit::Money cost;            // MALIYET
    kit::Money dealerPrice;     // BAYI
    kit::Money wholesalePrice;  // TOPTAN
    kit::Money profit;          // KZ
    QString unit;               // BIRIMI
    kit::Money unitPrice;       // BIRIM_FIYAT
    kit::Money amount;          // TUTAR
    QString note;               // ACIKLAMA
    QString make;               // MARKA
    QString model;              // MODEL
    kit::Money quantity;        // MIKTAR: never negative, the kind gives the direction
    QString currency;           // PARA_BIRIMI
    QString specialCode1;       // OZELKOD1
    QString specialCode2;       // OZELKOD2
    bool superseded = false;    // SAYIM: "true" once a stock count replaced the row
    int partLineSn = 0;         // PARCA_SN: the parca row of a service job's line, else 0
};

// The three stored quantities of a card.
struct StockTotals {
    kit::Money in;       // GIREN_MIKTAR
    kit::Money out;      // CIKAN_MIKTAR
    kit::Money balance;  // BAKIYE
    friend bool operator==(const StockTotals &, const StockTotals &) = default;
};

// The journal of goods in and out, and the rule that derives a card's stored
// quantities from it: in = sum of MIKTAR of its "Giriş" and "İade" rows, out =
// sum of its "Çıkış" rows, balance = in - out, over the rows of the code whose
// SAYIM is "false". A returned quantity is goods on hand like any other
// receipt, so every recompute keeps it. Warranty rows add nothing; a code
// without such rows gets 0 / 0 / 0; the balance may go below zero (no writer
// checks stock on hand).
//
// Every writing call runs inside the caller's kit::Transaction when there is
// one (it joins it), or in a transaction of its own, so the movements of a
// document and the totals derived from them stand or fall together. A
// misuse (unknown kind or operation, a negative quantity, an empty document
// number) throws std::invalid_argument before anything is written; database
// failures throw kit::DbError.
//
// The ledger remembers every code it posted or removed; recomputeTouched()
// brings all of them up to date (their journal read once, their cards written
// in one statement), which is how a writer ends a save or a cancel.
//
// The lock rule. A writer locks the cards whose totals it will recompute
// before it writes any journal row, with SELECT ... FOR UPDATE in code order,
// inside its transaction. Without it two workstations on one card deadlock:
// each inserts its movement, then its recompute reads the other's new row and
// waits for it while holding its own. With it the second writer queues on
// the card row before it has written anything. A writer of several cards
// calls lockCards() with all of them first; post(), the removals and the
// recomputes lock any card not yet locked in the transaction themselves, so
// a one-card writer needs nothing more. Every writer of a stored total
// follows the same rule: the posting service locks the account, cash-box and
// bank rows it will recompute the same way, and the whole operation runs
// under kit::runInTransaction, which runs it again after a deadlock.
class StockLedger {
public:
    explicit StockLedger(kit::Connection &conn);

    // Locks the cards of `codes` (those that exist) in code order until the
    // transaction ends. Codes locked before in the same transaction are
    // skipped. Needs an open transaction (std::logic_error otherwise).
    // A code without a card locks nothing and is not an error here: a
    // document's old movements may name a card long gone.
    void lockCards(const QStringList &codes);
    // The cards of the codes `codeQuery` returns, for a writer that learns
    // them from rows it is about to change: reads the codes without locking,
    // locks their cards, then reads again FOR UPDATE (the rows stay locked)
    // and locks any card that came in between. Returns the codes. The cards
    // of `alsoLock` are locked together with the first ones, in one code
    // order, for a writer that will post to further cards.
    QStringList lockCardsOf(const QString &codeQuery, const QVariantMap &values, const QStringList &alsoLock = {});

    // Writes one movement row and returns its SN. A movement goes only under
    // a card: a code whose card is not there when its lock is taken (another
    // workstation deleted it while the document was open) refuses the
    // document with kit::RecordConflict (removed) and the stock card's own
    // "... Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir.", before any
    // row is written; the writer's transaction takes back what it wrote
    // before. A movement without a code names no card and is not checked.
    int post(const StockMovement &m);
    // Writes a document's movements, their cards locked first, in as few
    // statements as the rows allow; returns the first row's SN (0 for none).
    int post(const std::vector<StockMovement> &movements);

    // Deletes a document's movements: REFNO = refNo, narrowed to one
    // operation and/or one code when those are not empty. Returns the codes
    // the deleted rows named (also remembered for recomputeTouched()). The
    // cards of `alsoLock` (those a rewrite will post to) are locked in the
    // same code order as the document's.
    QStringList removeDocument(const QString &refNo, const QString &operation = {}, const QString &code = {},
                               const QStringList &alsoLock = {});
    // Deletes the movement of one service-job line (PARCA_SN > 0 and REFNO =
    // the job's number). Returns the codes it named.
    QStringList removePartLineMovement(int partLineSn, const QString &refNo);

    // Gives the movements of document `refNo` that name account `fromAccount`
    // another account (HESAP_KODU, HESAP_ADI); quantities and totals stay.
    void reassignAccount(const QString &refNo, const QString &fromAccount, const QString &toCode,
                         const QString &toName);

    // Rewrites the stored GIREN_MIKTAR, CIKAN_MIKTAR and BAKIYE of the given
    // cards from the journal by the balance rule: their journal rows are read
    // once, with a locking read (the latest committed rows, whatever snapshot
    // the transaction holds), and all the cards written in one statement. A
    // total beyond Money's range is never stored: kit::NumberError ("Taşma",
    // naming the card) is thrown instead. A code without a card changes nothing.
    void recompute(const QStringList &codes);
    void recompute(const QString &code) { recompute(QStringList{code}); }
    // The same for every card.
    void recomputeAll();
    // Recomputes the codes posted or removed through this ledger so far and
    // forgets them.
    void recomputeTouched();
    QStringList touchedCodes() const;

    // The count operation. `sheet` names a table with one row per counted
    // card and the columns STOK_KODU, STOK_ADI, BIRIMI, YENI_BAKIYE (the
    // counted quantity, null read as 0), RAFNO and SN. In a few set-based
    // statements: locks the counted cards, marks every unsuperseded movement
    // of them superseded, writes one "Sayım"/"Giriş" movement per sheet row
    // (dated `date`, REFNO = the code, ISLEM_KODU "YP", in name order) and sets
    // each card's totals to counted / 0 / counted and its shelf to the row's.
    // A row whose code has no card still gets its movement (a deleted card
    // leaves the sheet with it, so that is only a row no card ever had).
    // Returns the movements written.
    int applyCount(const QString &sheet, const QDate &date);
    // The opening movements carried over from approved counts: per card the
    // line of its latest count (sayimalt, highest SN), when above 0, the card
    // is still on file and its unsuperseded journal holds no "Sayım" row yet; dated
    // "2017-12-30", REFNO "SYM_2018_" + the line's position among all count
    // lines. The carried cards are recomputed. Returns the movements written.
    int carryOverCounts();
    // Zeroes the stored totals of every card and deletes the whole journal,
    // every card locked first: the first half of a spreadsheet count load,
    // which then posts the loaded quantities. Needs an open transaction.
    void clearJournal();

    // The balance rule applied to the journal without writing anything.
    StockTotals journalTotals(const QString &code) const;
    // The totals stored on the card (zero when there is no card).
    StockTotals storedTotals(const QString &code) const;

private:
    // lockCards() for the codes a writer is about to post: refuses the first
    // code (in code order) that has no card.
    void lockPostedCards(const QStringList &codes);
    // Deletes the journal rows `where` (" WHERE ...") selects and remembers their codes.
    QStringList removeWhere(const QString &where, const QVariantMap &values, const QStringList &alsoLock = {});

    kit::Connection &m_conn;
    QSet<QString> m_touched;
    // Locks the cards `codeQuery` (a query of codes) names, in one statement;
    // returns the codes of the cards locked.
    QStringList lockCardsIn(const QString &codeQuery, const QVariantMap &values = {});
    // Forgets the locks of an earlier transaction.
    void syncLocks();
    // Marks superseded every unsuperseded movement of the codes on `sheet`.
    void supersedeCounted(const QString &sheet);

    QSet<QString> m_locked;       // cards locked in transaction m_lockedIn
    bool m_allLocked = false;     // every card locked in transaction m_lockedIn
    quint64 m_lockedIn = 0;
};

} // namespace stock
