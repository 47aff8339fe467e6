#pragma once
// Collections from and payments to an account, without widgets: the four
// payment kinds, the checks of the twin forms in the order the user meets
// them, and the save. A save is one transaction: the number drawn inside,
// an edited posting's rows taken back exactly, the cash, bank and account
// rows written through the posting service and every card touched
// recomputed; a failure writes and draws nothing.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace kit {
class Connection;
}

namespace collections {

// A collection ("Tahsilat") takes money from the account, a payment
// ("Tediye") pays it.
enum class Direction { Collection, Payment };

// The kinds on F5 to F8.
enum class PayKind { Cash, Card, CashAndCard, Transfer };

QString familyText(Direction d);                  // "Tahsilat" / "Tediye"
QString kindText(Direction d, PayKind k);         // "Nakit", ..., "Gelen Havale" / "Giden Havale"
// The kind a stored ISLEM names for that direction; nothing for any other text.
std::optional<PayKind> kindFromText(Direction d, const QString &text);
bool usesCash(PayKind k);                         // the cash panel shows
bool usesBank(PayKind k);                         // the bank panel shows

// What the form gathered.
struct MoneyPosting {
    Direction direction = Direction::Collection;
    PayKind kind = PayKind::Cash;
    QDate date;                 // invalid: none entered
    QTime time;
    QString accountCode, accountName;
    QString staff;
    QString note;
    QString box, boxName;       // the cash side
    kit::Money cash;
    bool toBox = true;          // "Kasaya Aktar"
    QString bank, bankName;     // the bank side
    kit::Money bankAmount;
    bool toBank = true;         // "Bankaya Aktar"
    QString host, ip;
    QString editedNumber;       // an edited posting's number (its account row's ISLEMNO)
    qint64 version = 0;         // and its version, as its window loaded them

    // Cash plus bank amount, of the sides the kind uses.
    kit::Money total() const;
};

// The note of the posting's account row: a collection's carries the names of
// its cash box and bank account after the note typed ("note - box - bank",
// the name of a side the kind does not use left empty); a payment's is the
// note alone.
QString accountNote(const MoneyPosting &p);
// The note as typed, read back from an account row's stored note: the names
// accountNote added (as the box and bank are named now) taken off again, so
// a posting reopened and saved any number of times keeps its note.
QString typedNote(Direction d, PayKind k, const QString &stored, const QString &boxName, const QString &bankName);

// Where a refused posting puts the cursor.
enum class PostingField { Account, Box, CashAmount, Bank, BankAmount, Date };

struct PostingProblem {
    QString message;
    // The two "nothing chosen" messages stand under "Uyarı" with the error
    // icon; the others under "UYARI" with the information icon.
    bool selection = false;
    PostingField focus = PostingField::Account;
};

// The first check the posting fails, in the forms' order: the account, the
// cash side (box, an amount above 0) while the kind uses it, the bank side
// likewise, the date.
std::optional<PostingProblem> postingProblem(const MoneyPosting &p);

// Saves the posting and returns its number. A new posting (editedSn 0)
// draws the next number of its series; an edited one replaces the stored
// posting whose account row has that SN, keeping its number, and a
// document's payment (an invoice or a retail sale paid at once) stays that
// document's: its rows keep the document's number and name. An edit is
// refused (kit::RecordConflict) when the posting is gone or another save
// changed it since its window loaded `version`; its rows then carry the next
// version. Refuses (cashbank::PostingRefused) a box or bank account that
// does not exist and an account without a card; throws kit::DbError.
// Nothing is written then.
QString saveMoneyPosting(kit::Connection &conn, const MoneyPosting &p, int editedSn = 0);

} // namespace collections
