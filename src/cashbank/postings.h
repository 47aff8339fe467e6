#pragma once
// The one writer of the money journals and of the totals derived from them:
// the cash journal (kasahareket) and its boxes (kasa), the bank journal
// (bankahareket) and its accounts (banka), and the account ledger
// (hesaphareket) with its cards' totals (hesapkart). Every form that moves
// money fills the rows below and hands them here; none writes those tables
// or a stored total itself. Stock goes through stock::StockLedger, which a
// Postings carries so that one recomputeTouched() ends a save.
#include "kit/text/money.h"
#include "stock/stockledger.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace cashbank {

// ------------------------------------------------------------------ vocabulary
// Values of the cash and bank journals' operation columns, written exactly so.

// ISLEM: the payment kind.
namespace payment {
inline const QString Cash = QStringLiteral("Nakit");
inline const QString Bank = QStringLiteral("Banka");
inline const QString CashAndCard = QStringLiteral("Nakit + Kredi Kartı");
inline const QString CreditCard = QStringLiteral("Kredi Kartı");
inline const QString IncomingTransfer = QStringLiteral("Gelen Havale");
inline const QString OutgoingTransfer = QStringLiteral("Giden Havale");
inline const QString WireTransfer = QStringLiteral("Havale");   // staff payments
inline const QString Transfer = QStringLiteral("Virman");
inline const QString CarryOver = QStringLiteral("Devir");
inline const QString OpeningAmount = QStringLiteral("DevirTutar");
inline const QString ChequeEndorsed = QStringLiteral("Çek-Ciro");
inline const QString NoteEndorsed = QStringLiteral("Senet-Ciro");
} // namespace payment

// ISLEMTURU: the operation family.
namespace family {
inline const QString OpeningAmount = QStringLiteral("DevirTutar");
inline const QString CarryOver = QStringLiteral("Devir");
inline const QString Miscellaneous = QStringLiteral("Muhtelif İşlem");
inline const QString Collection = QStringLiteral("Tahsilat");
inline const QString Payment = QStringLiteral("Tediye");
inline const QString ChequeCollected = QStringLiteral("Çek - Tahsilat");
inline const QString ChequePaid = QStringLiteral("Çek - Tediye");
inline const QString NoteCollected = QStringLiteral("Senet - Tahsilat");
inline const QString NotePaid = QStringLiteral("Senet - Tediye");
inline const QString ChequeEndorsed = QStringLiteral("Çek-Ciro");
inline const QString NoteEndorsed = QStringLiteral("Senet-Ciro");
// The transfer kinds, blanks included; their index is the stored kind number.
inline const QString BankToCash = QStringLiteral("Banka > Kasa");
inline const QString CashToBank = QStringLiteral("Kasa   > Banka");
inline const QString BankToBank = QStringLiteral("Banka > Banka");
inline const QString CashToCash = QStringLiteral("Kasa   > Kasa");
const QStringList &transferKinds();   // the four above, in index order
} // namespace family

// ISLEMADI: the document or operation name.
namespace document {
inline const QString CarryOver = QStringLiteral("Devir");   // opening balances and day carry-overs
inline const QString Transfer = QStringLiteral("Virman");
inline const QString Collection = QStringLiteral("Tahsilat");
inline const QString Payment = QStringLiteral("Tediye");
inline const QString SalesInvoice = QStringLiteral("Satış Faturası");
inline const QString PurchaseInvoice = QStringLiteral("Alış Faturası");
inline const QString ServiceInvoice = QStringLiteral("Hizmet Faturası");
inline const QString RetailSale = QStringLiteral("Doğrudan Satış");
inline const QString Cheque = QStringLiteral("Çek");
inline const QString Note = QStringLiteral("Senet");
inline const QString BankedChequeCollected = QStringLiteral("Çek Tahsilat");
} // namespace document

// The three operation columns of one kind of posting. A null payment means
// the writer puts the kind the user chose; a null document leaves ISLEMADI
// empty (a collection's cash row).
struct Operation {
    QString payment;    // ISLEM
    QString family;     // ISLEMTURU
    QString document;   // ISLEMADI
};

namespace operation {
inline const Operation CashOpening{payment::OpeningAmount, family::OpeningAmount, document::CarryOver};
inline const Operation BankOpening{payment::CarryOver, family::CarryOver, document::CarryOver};
inline const Operation DayCarryOver{payment::CarryOver, family::CarryOver, document::CarryOver};
inline const Operation CashCollection{{}, family::Collection, {}};
inline const Operation BankCollection{{}, family::Collection, document::Collection};
inline const Operation CashPayment{{}, family::Payment, {}};
inline const Operation BankPayment{{}, family::Payment, document::Payment};
inline const Operation ChequeToBank{payment::ChequeEndorsed, family::ChequeEndorsed, document::Cheque};
inline const Operation NoteToBank{payment::NoteEndorsed, family::NoteEndorsed, document::Note};
inline const Operation BankedChequeCollected{payment::ChequeEndorsed, family::ChequeEndorsed,
                                             document::BankedChequeCollected};
// A transfer's rows: "Virman", the kind's text, "Virman" (kind 0..3).
Operation transfer(int kind);
} // namespace operation

// Values of the account ledger (hesaphareket).
namespace ledger {
// ISLEMTURU
namespace family {
inline const QString Collection = QStringLiteral("Tahsilat");
inline const QString Payment = QStringLiteral("Tediye");
inline const QString DebitNote = QStringLiteral("Borç Dekont");
inline const QString CreditNote = QStringLiteral("Alacak Dekont");
inline const QString Discount = QStringLiteral("İskonto");
inline const QString DebitCarryOver = QStringLiteral("Borç Devir");
inline const QString CreditCarryOver = QStringLiteral("Alacak Devir");
inline const QString Transfer = QStringLiteral("Virman");
inline const QString RetailSale = QStringLiteral("Doğrudan Satış");
inline const QString ChequeEndorsed = QStringLiteral("Çek-Ciro");
inline const QString NoteEndorsed = QStringLiteral("Senet-Ciro");
inline const QString CustomerCheque = QStringLiteral("Müşteri Çek");
inline const QString CustomerNote = QStringLiteral("Müşteri Senet");
inline const QString CompanyCheque = QStringLiteral("Firma Çek");
inline const QString CompanyNote = QStringLiteral("Firma Senet");
} // namespace family
// ISLEM, besides the payment kinds above (cashbank::payment)
namespace kind {
inline const QString TransferDebit = QStringLiteral("Virman Borç");
inline const QString TransferCredit = QStringLiteral("Virman Alacak");
inline const QString Cheque = QStringLiteral("Çek");
inline const QString Note = QStringLiteral("Senet");
inline const QString Returned = QStringLiteral("Miade");
} // namespace kind
// YER: the document family that owns the row, empty when the form itself does.
namespace place {
inline const QString AccountTransfer = QStringLiteral("Cari Virman");
inline const QString RetailSale = QStringLiteral("Doğrudan Satış");
inline const QString SalesInvoice = QStringLiteral("Satış Faturası");
inline const QString PurchaseInvoice = QStringLiteral("Alış Faturası");
inline const QString ServiceInvoice = QStringLiteral("Hizmet Faturası");
} // namespace place
// DURUM
inline const QString Charged = QStringLiteral("B");
inline const QString Credited = QStringLiteral("A");
} // namespace ledger

// ------------------------------------------------------------------ the rule of what counts

// A piece of WHERE text with the values its placeholders take.
struct SqlPart {
    QString sql;
    QVariantMap values;
};

// The cash rows that count in a box's totals, its list sums and its movement
// list: every row but a day carry-over (ISLEM and ISLEMTURU both "Devir"). An
// opening balance ("DevirTutar") and an entry that merely has the name
// "Devir" count. `alias` prefixes the columns ("h" gives h.ISLEM).
SqlPart cashRowsThatCount(const QString &alias = {});

// ------------------------------------------------------------------ rows

enum class Direction { In, Out };   // money into the box or account (…BORC) or out (…ALACAK)

// What the cash and bank journals share. The amount goes into one side by the
// direction and 0 into the other; it is written as given (an opening balance
// may be negative). User and workstation left null are taken from session().
struct MoneyMovement {
    QString card;              // KASAKODU / BANKAKODU: the box or bank account number
    Direction direction = Direction::In;
    kit::Money amount;         // KASABORC or KASAALACAK / BANKABORC or BANKAALACAK
    QDate date = QDate::currentDate();   // TARIH
    QTime time;                // SAAT (null: left empty)
    QString payment;           // ISLEM
    QString family;            // ISLEMTURU
    QString document;          // ISLEMADI
    QString ref;               // KASAREFNO / BANKAREFNO: the key its writer finds it by
    QString number;            // ISLEMNO
    QString accountCode;       // HESAP_KODU, empty when none
    QString accountName;       // HESAP_ADI, or a free description
    QString staff;             // PERSONELADI
    kit::Money cashPart;       // NAKIT
    kit::Money bankPart;       // BANKA
    kit::Money profit;         // KZ (a retail sale's), else 0
    QString note;              // ACIKLAMA
    QString user, host, ip;    // KULLANICI_ADI, HOST, IP

    // Sets the three operation columns; a null payment keeps the chosen one.
    void setOperation(const Operation &op);
};

// A row of kasahareket (it has no balance column).
struct CashRow : MoneyMovement {};
// A row of bankahareket; its BAKIYE is derived: in − out of the row itself.
struct BankRow : MoneyMovement {};

enum class Side { Debit, Credit };   // BORC ("B", BAKIYE +amount) or ALACAK ("A", −amount)

// A row of hesaphareket. Code, reference and name come from the account's card.
struct AccountRow {
    QString accountCode;       // HESAP_KODU (HESAPREFNO and HESAP_ADI from its card)
    Side side = Side::Debit;
    kit::Money amount;
    // The one row with both sides, the opening row of an imported customer:
    // BORC and ALACAK as given, BAKIYE their difference, DURUM "A" when the
    // credit is at least the debit. Side and amount are then not used.
    struct BothSides {
        kit::Money debit, credit;
    };
    std::optional<BothSides> bothSides;
    bool carryBalance = false; // DEVIRBAKIYE = BAKIYE (collections, payments, papers); else 0
    // DEVIRBAKIYE as the document gives it (an invoice: the balance shown when its
    // account was picked, moved by this row); over carryBalance when set.
    std::optional<kit::Money> runningBalance;
    QDate date = QDate::currentDate();   // TARIH
    QTime time;                // SAAT (null: left empty)
    QString family;            // ISLEMTURU (ledger::family)
    QString payment;           // ISLEM
    QString place;             // YER (ledger::place), empty when the form owns it
    QString number;            // ISLEMNO
    QDate dueDate;             // VADETARIHI (null: the zero date)
    QString box, bank;         // KASA_NO, BANKA_NO used by the posting
    QString cashRef, bankRef;  // KASAREFNO, BANKAREFNO: keys of its cash and bank rows
    kit::Money cashPart;       // NAKIT
    kit::Money bankPart;       // BANKA
    bool cashPosted = false;   // KASA_ONAY "X": the cash part went to the box
    bool bankPosted = false;   // BANKA_ONAY "X"
    QString plate;             // PLAKA_NO
    QString note;              // ACIKLAMA
    QString staff;             // PERSONELADI
    kit::Money cost, dealerPrice, wholesalePrice, profit;   // MALIYET, BAYI, TOPTAN, KZ
    QString user, host, ip;    // KULLANICI_ADI, HOST, IP (null: from session())
};

// How a cash or bank posting is found again for an edit or a cancel. A key
// names the document (reference and/or number) and always narrows it further:
// by kind, account or card. Empty members do not narrow.
struct JournalKey {
    QString ref;          // KASAREFNO / BANKAREFNO
    QString number;       // ISLEMNO
    QString accountCode;  // HESAP_KODU
    QString payment;      // ISLEM
    QString family;       // ISLEMTURU
    QString document;     // ISLEMADI
    QStringList cards;    // KASAKODU / BANKAKODU: any of these
};

// The same for account rows.
struct AccountKey {
    QString number;       // ISLEMNO
    QString accountCode;  // HESAP_KODU
    QString family;       // ISLEMTURU
    QString payment;      // ISLEM
    QString place;        // YER
};

// The cards whose totals an operation will recompute.
struct Cards {
    QStringList accounts;   // hesapkart.HESAP_KODU
    QStringList boxes;      // kasa.KASA_NO
    QStringList banks;      // banka.BANKA_NO
};

// Three stored totals, or the same sums read from a journal.
struct Totals {
    kit::Money in;        // GIRENTUTAR / BORC_TOPLAM
    kit::Money out;       // CIKANTUTAR / ALACAK_TOPLAM
    kit::Money balance;   // BAKIYE
    friend bool operator==(const Totals &, const Totals &) = default;
};

// A posting that cannot be written as asked: message() is the text to show.
// Nothing was written.
class PostingRefused : public std::runtime_error {
public:
    explicit PostingRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ------------------------------------------------------------------ the service

// One Postings serves one save or cancel. Every call joins the caller's
// kit::Transaction (or runs in one of its own); a whole operation runs under
// kit::runInTransaction, which runs it again after a deadlock. Before it
// writes journal rows it locks the cards they name (SELECT … FOR UPDATE), as
// the stock ledger does: an operation that touches several cards calls
// lock() with all of them first (stock cards through stock().lockCards()
// before), which takes them in one fixed order (accounts, then boxes, then
// banks, each by code), so two workstations never wait on each other
// crosswise. Totals are rebuilt from the journal with a current read, so the
// last writer to a box leaves it equal to its rows.
//
// The service remembers every card it posted to or removed rows of;
// recomputeTouched() rebuilds their totals (and the stock cards' through the
// ledger) and forgets them: it is how every save and cancel ends.
// Misuse (a removal key naming no document or not narrowed) throws
// std::invalid_argument; database failures kit::DbError.
class Postings {
public:
    explicit Postings(kit::Connection &conn);

    kit::Connection &connection() const { return m_conn; }
    stock::StockLedger &stock() { return m_stock; }

    // Locks the cards in the fixed order until the transaction ends; those
    // already locked in it are skipped, cards that do not exist passed over.
    void lock(const Cards &cards);

    // Writers: one row each, its SN returned. The card is locked first; a
    // box, bank or account whose card is not there then (another workstation
    // deleted it while the document was open) refuses the row with
    // PostingRefused naming the card, before it is written.
    int post(const CashRow &row);
    int post(const BankRow &row);
    int post(const AccountRow &row);

    // Removal of a posting's rows; returns how many went.
    int removeCash(const JournalKey &key);
    int removeBank(const JournalKey &key);
    int removeAccount(const AccountKey &key);
    int removeCashRow(int sn);
    int removeBankRow(int sn);
    int removeAccountRow(int sn);

    // Rebuild stored totals from the journal, the cards locked first (codes
    // not found change nothing).
    void recomputeAccounts(const QStringList &codes);
    void recomputeCashBoxes(const QStringList &boxes);
    void recomputeBanks(const QStringList &banks);
    void recomputeAccount(const QString &code) { recomputeAccounts({code}); }
    void recomputeCashBox(const QString &box) { recomputeCashBoxes({box}); }
    void recomputeBank(const QString &bank) { recomputeBanks({bank}); }
    // Recomputes every card touched since the unit began (stock included)
    // and forgets them and the locks.
    void recomputeTouched();
    Cards touched() const;

private:
    enum class Journal { Cash, Bank, Account };
    struct AccountCard {
        QString ref, name;   // HESAPREFNO, HESAP_ADI
    };
    void lockCards(Journal journal, const QStringList &codes);
    int postMovement(Journal journal, const MoneyMovement &row);
    int removeJournal(Journal journal, const JournalKey &key);
    int removeWhere(Journal journal, const QString &where, const QVariantMap &values);
    void recompute(Journal journal, const QStringList &codes);
    QSet<QString> &lockedSet(Journal journal);
    QSet<QString> &touchedSet(Journal journal);

    kit::Connection &m_conn;
    stock::StockLedger m_stock;
    QSet<QString> m_lockedAccounts, m_lockedBoxes, m_lockedBanks;   // in transaction m_lockedIn
    quint64 m_lockedIn = 0;
    QHash<QString, AccountCard> m_accountCards;   // read with their locks
    QSet<QString> m_presentBoxes, m_presentBanks;   // kit::columnKey of the cards found by their locks
    // Refuses (PostingRefused) a journal row whose box or bank has no card.
    void refuseGoneCard(Journal journal, const QString &card) const;
    QSet<QString> m_touchedAccounts, m_touchedBoxes, m_touchedBanks;
};

// ------------------------------------------------------------------ readers

// The totals stored on a card (zeros when there is no card).
Totals storedAccountTotals(kit::Connection &conn, const QString &code);
Totals storedCashBoxTotals(kit::Connection &conn, const QString &box);
Totals storedBankTotals(kit::Connection &conn, const QString &bank);
// The same sums taken from the journal by the totals rule.
Totals accountJournalTotals(kit::Connection &conn, const QString &code);
Totals cashJournalTotals(kit::Connection &conn, const QString &box);
Totals bankJournalTotals(kit::Connection &conn, const QString &bank);

// Brings BAKIYE of one bank account's rows up to BANKABORC − BANKAALACAK where
// it differs (rows written before the service derived it). Returns the rows changed.
int refreshBankRowBalances(kit::Connection &conn, const QString &bank);

// A member of staff's balance: computed from the staff ledger, never stored.
struct StaffBalance {
    kit::Money debit;     // sum of BORC
    kit::Money credit;    // sum of ALACAK
    kit::Money balance;   // debit − credit
    QString state;        // "Alacaklı" below 0, "Borçlu" above 0, empty at 0
    bool hasRows = false; // false: the employee has no ledger rows (all zero)
};
StaffBalance staffBalance(kit::Connection &conn, const QString &staffCode);

// The one expression of that balance, one row per employee with ledger rows:
// PERSONEL_KODU, borctoplam, alacaktoplam, bakiye and durum, over the rows
// `filter` keeps (every row when its text is empty). staffBalance(), the
// staff card's header and the staff list all read it.
SqlPart staffBalances(const SqlPart &filter = {});

} // namespace cashbank
