#pragma once
// Miscellaneous income and expense without their windows: money into or out
// of a cash box or a bank account under an operation name, with no account,
// invoice or paper behind it. Each entry is one haricitablo row and one
// journal row on its card; saving and cancelling are one transaction each.
#include "cashbank/ledgerlists.h"
#include "kit/text/money.h"
#include "stock/partlines.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace cashbank {

class Postings;

// The texts of haricitablo's ISLEM and ISLEMTURU columns.
namespace misc {
inline const QString Income = QStringLiteral("Gelir");
inline const QString Expense = QStringLiteral("Gider");
inline const QString CashKind = QStringLiteral("Nakit İşlem");
inline const QString BankKind = QStringLiteral("Banka İşlem");
inline const QString Kind = QStringLiteral("Muhtelif İşlem");   // TUR, and ISLEMTURU of the journal row
} // namespace misc

// What the entry form gathers.
struct MiscEntry {
    QDate date;             // TARIH
    QString direction;      // ISLEM: "Gelir" (into the card) or "Gider" (out of it)
    QString kind;           // ISLEMTURU: "Nakit İşlem" (a cash box) or "Banka İşlem" (a bank account)
    QString name;           // ISLEMADI: the operation's name
    QString note;           // ACIKLAMA
    kit::Money amount;      // TUTAR, as typed: its sign is kept
    QString card;           // KB_KODU: KASA_NO or BANKA_NO
    QString cardName;       // KB_ADI
    QString staff;          // PERSONEL_ADI
    QString documentNo;     // EVRAKNO
    bool isCash() const { return kind == misc::CashKind; }
};

// The saved entry an edit replaces.
struct SavedEntry {
    QString number;   // HARICIREFNO, kept by the edit
    QString card;     // KB_KODU as saved
    QString kind;     // ISLEMTURU as saved
    qint64 version = 0;   // SURUM as its window loaded it
};

// Which editor a refusal is about, so the form can put the focus there.
enum class EntryField { Amount, Date, CashBox, Bank, Staff, Name, Kind, Direction };

// An entry that cannot be saved as it stands; nothing was written.
class EntryRefused : public std::runtime_error {
public:
    EntryRefused(EntryField field, const QString &message)
        : std::runtime_error(message.toStdString()), m_field(field), m_message(message) {}
    EntryField field() const { return m_field; }
    QString message() const { return m_message; }

private:
    EntryField m_field;
    QString m_message;
};

// The first check the entry fails, in the order the form asks them (amount,
// date, cash box, bank, staff, name, kind, direction); nothing when it passes.
std::optional<EntryRefused> entryRefusal(const MiscEntry &entry);

// The note as stored: the memo's lines joined by line breaks, ending with
// one (an empty memo stays empty); and back into the memo.
QString noteFromMemo(const QString &memoText);
QString memoFromNote(const QString &note);

class MiscEntries {
public:
    explicit MiscEntries(kit::Connection &conn) : m_conn(conn) {}

    // Saves an entry and returns its number. A new entry (no `old`) takes
    // the next HARICI number; an edit first removes the saved entry (its
    // row and its journal row on its own card) and keeps the number. Old
    // and new card are locked first and recomputed. `savedVersion`, when
    // given, receives the entry's version after the save, for the window's
    // next save. Throws EntryRefused (the checks, a card that is not there),
    // kit::RecordConflict (an edited entry another workstation cancelled or
    // saved since `old.version`) and kit::DbError.
    QString save(const MiscEntry &entry, const std::optional<SavedEntry> &old, const stock::Workstation &ws,
                 qint64 *savedVersion = nullptr);
    // Removes an entry and its journal row and recomputes its card; false
    // for no number. Throws kit::RecordConflict when the entry is gone or was
    // saved since `loadedVersion`, kit::DbError.
    bool cancel(const QString &number, qint64 loadedVersion);

    // An entry as it is stored now, with its version, for the window that
    // edits it; nullopt when it is no longer stored.
    struct Stored {
        MiscEntry entry;
        qint64 version = 0;
    };
    std::optional<Stored> stored(const QString &number);
    // What the user reads of an entry another workstation cancelled.
    static QString goneText();

    // Adds an operation name to hislemadi unless one equal to it, letter
    // case ignored, is there; true when added. The name is trimmed first.
    bool addOperationName(const QString &name);

private:
    void remove(Postings &postings, const SavedEntry &saved);

    kit::Connection &m_conn;
};

// ------------------------------------------------------------------ the list

enum class DirectionFilter { Income, Expense, All };
struct ListFilter {
    QDate first, last;               // either may be null: open at that end
    QString kindText;                // "Nakit İşlemler", "Banka İşlemler"; anything else: both
    DirectionFilter direction = DirectionFilter::All;
};
inline const QString CashEntriesText = QStringLiteral("Nakit İşlemler");
inline const QString BankEntriesText = QStringLiteral("Banka İşlemler");
inline const QString AllEntriesText = QStringLiteral("Tüm İşlemler");

// Every column of the entries the filter lets through, in the table's own order.
Statement entryListStatement(const ListFilter &filter);
// The entries whose document number or note holds the text ("Bul"); the
// filters do not apply.
Statement entrySearchStatement(const QString &typed);

} // namespace cashbank
