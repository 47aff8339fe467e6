#pragma once
// The account movements the customer card reopens and cancels, without
// widgets: one stored hesaphareket row as the card's forms read it, the
// number its document goes by, and the cancel that takes the posting back
// (its account row, exactly its cash and bank rows, an invoice's payment)
// with the stored totals, in one transaction.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace kit {
class Connection;
class Dataset;
}

namespace collections {

// One stored account row.
struct Movement {
    int sn = 0;                 // SN
    QDate date;                 // TARIH
    QTime time;                 // SAAT
    QString family;             // ISLEMTURU
    QString kind;               // ISLEM
    QString place;              // YER
    QString number;             // ISLEMNO
    QString accountCode;        // HESAP_KODU
    QString accountRef;         // HESAPREFNO
    kit::Money debit, credit;   // BORC, ALACAK
    kit::Money cashPart;        // NAKIT
    kit::Money bankPart;        // BANKA
    QString box, bank;          // KASA_NO, BANKA_NO
    QString cashRef, bankRef;   // KASAREFNO, BANKAREFNO
    bool cashPosted = false;    // KASA_ONAY "X"
    bool bankPosted = false;    // BANKA_ONAY "X"
    QString note;               // ACIKLAMA
    QString staff;              // PERSONELADI
    qint64 version = 0;         // SURUM: the posting's version as the row was read

    // The current row of a dataset over whole hesaphareket rows (the card's list).
    static Movement fromRow(kit::Dataset &hesaphareket);

    // The row belongs to a document of its own (an invoice or a retail sale
    // paid at once): its payment goes by the document's number.
    bool belongsToDocument() const;
    // The row belongs to an invoice whose header records the payment.
    bool belongsToInvoice() const;
    // The number the posting goes by: the document's (ISLEMNO) for a row of
    // an invoice or a retail sale, else the collection's or payment's own
    // (KASAREFNO, which those forms write into ISLEMNO as well).
    QString documentNumber() const;
};

// The row as stored now, or nothing when it is gone.
std::optional<Movement> readMovement(kit::Connection &conn, int sn);
// The posting a list row names, as stored now: the listed row while it
// stands, else the account's row of the same number and kind (a save of the
// posting on another workstation writes its rows anew, under new SNs).
// Nothing when the posting is gone.
std::optional<Movement> readListedMovement(kit::Connection &conn, const Movement &listed);

// The kinds of account row the card reopens and cancels.
bool isNoteKind(const QString &family);          // the five notes, discounts and carry-overs
bool isMoneyKind(const QString &family);         // "Tahsilat", "Tediye"
// The pop-up's cancel offers itself for these only.
bool popupCancels(const QString &family);

// Takes a collection, payment or note back: the account row by its SN; for
// a collection or payment its cash and bank rows, found by the posting's
// number, kind and account (a document's by its number and name, never by
// the row's own links); for an invoice's payment also the invoice's payment
// record ("Açık Fatura", no box, bank or amounts). Then every account, box
// and bank touched is recomputed. One transaction. `shown` is the row as the
// card's list showed it (SN, number, version): the posting is claimed first,
// as its edit claims it, so one that is gone or was saved since the list read
// it throws kit::RecordConflict and nothing changes. A row of another kind is
// refused (invalid_argument).
void cancelMovement(kit::Connection &conn, const Movement &shown);

// The customer card's recompute: the stored totals of the account, the cash
// box and the bank account from their journals (empty codes skipped).
void recomputeCardTotals(kit::Connection &conn, const QString &accountCode, const QString &box,
                         const QString &bank);

// "Açık Fatura": the payment record of an invoice nobody has paid.
QString openInvoiceText();

// "Bu hareket artık kayıtlı değil..." : an edited posting that another
// workstation removed meanwhile.
QString movementGoneText();

} // namespace collections
