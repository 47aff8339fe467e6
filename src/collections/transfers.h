#pragma once
// Transfers, without widgets: money between cash boxes and bank accounts
// (one row out of the source card, one into the target, one virman row), an
// amount from one current account to another (two account rows, one virman
// row), the cancel of either and the transfer list's search. Each save and
// cancel is one transaction: a new transfer draws its VIRMAN_ number inside,
// an edit removes the stored transfer by its old kind and cards and keeps
// its number, and every card touched, old and new, is recomputed.
#include "data/mainsearch.h"
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace kit {
class Connection;
}

namespace collections {

// ---------------------------------------------------------------- cash and bank

// Kinds 0 "Banka > Kasa", 1 "Kasa   > Banka", 2 "Banka > Banka", 3 "Kasa   > Kasa".
bool sourceIsBank(int kind);   // kinds 0 and 2
bool targetIsBank(int kind);   // kinds 1 and 2

struct CashBankTransfer {
    int kind = 2;
    QDate date;
    QTime time;
    QString receipt;                     // DEKONT
    QString sourceCode, sourceName;      // KASA_NO / BANKA_NO and its name
    QString targetCode, targetName;
    kit::Money amount;                   // may be negative; never 0
    QString note;
};

// The stored transfer an edit replaces: its number, kind and cards as the
// list handed them over.
struct StoredTransfer {
    QString number;
    int kind = 0;                        // cash and bank only
    QString sourceCode, targetCode;
    qint64 version = 0;                  // the transfer's version as its window loaded it
};

// Where the cash/bank transfer form puts the cursor on a refusal.
enum class TransferField { Date, Source, Target, Amount, Kind };
struct TransferProblem {
    QString message;
    TransferField focus = TransferField::Date;
};
// The transfer forms' checks in their order: date, source, target, an amount
// other than 0 (a negative amount and one card on both sides are accepted).
std::optional<TransferProblem> transferProblem(const CashBankTransfer &t);

// Returns the transfer's number; `edited` replaces that stored
// transfer. Throws kit::RecordConflict when the edited transfer is gone or
// another save changed it since its window loaded it, kit::DbError.
QString saveCashBankTransfer(kit::Connection &conn, const CashBankTransfer &t,
                             const std::optional<StoredTransfer> &edited = {});

// ---------------------------------------------------------------- accounts

// Kind "Borç" credits the source and charges the target; "Alacak" the opposite.
enum class AccountTransferKind { Debit, Credit };
QString accountTransferKindText(AccountTransferKind k);   // "Borç" / "Alacak"

struct AccountTransfer {
    std::optional<AccountTransferKind> kind;   // nothing: none chosen
    QDate date;
    QTime time;
    QString sourceCode, sourceName;
    QString targetCode, targetName;
    kit::Money amount;
    QString note;
    QString host, ip;
};

std::optional<TransferProblem> transferProblem(const AccountTransfer &t);

// Returns the transfer's number. Refuses (cashbank::PostingRefused)
// an account without a card, and (kit::RecordConflict) an edited transfer
// that is gone or changed since its window loaded it; throws kit::DbError.
QString saveAccountTransfer(kit::Connection &conn, const AccountTransfer &t,
                            const std::optional<StoredTransfer> &edited = {});

// ---------------------------------------------------------------- both

// Cancels the transfer with this number: its journal rows (cash and bank
// rows of the transfer on its two cards, or the two "Cari Virman" account
// rows), its virman row, and the recompute of its cards. Returns whether it
// was a transfer between accounts (the main window's account list then
// changed). Claimed first, as an edit claims it: a transfer that is gone
// (transferGoneText()) or was saved since `loadedVersion` (the version the
// list or window read) throws kit::RecordConflict and nothing changes.
bool cancelTransfer(kit::Connection &conn, const QString &number, qint64 loadedVersion);

// "Virman kaydı bulunamadı ...": the edited transfer was cancelled meanwhile.
QString transferGoneText();

// The transfer list's search: rows whose source or target name contains the
// text ("%" and "_" typed stay wildcards), by source name.
mainsearch::Statement transferSearch(const QString &text);
// Every transfer, as the menu opens the list.
mainsearch::Statement allTransfers();

} // namespace collections
