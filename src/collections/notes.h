#pragma once
// Debit and credit notes, discounts and carry-overs on an account, without
// widgets: one account row of the kind chosen, no cash or bank row. A save
// is one transaction: a new note draws the next HARICI number inside, an
// edited one replaces exactly its own row and keeps its number.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kit {
class Connection;
}

namespace collections {

// The kinds in the note form's list order (the index is the kind):
// "Borç Dekont", "Alacak Dekont", "İskonto", "Borç Devir", "Alacak Devir".
const QStringList &noteKinds();
// Kinds 0 and 3 charge the account (BORC), the others credit it (ALACAK).
bool noteCharges(int kind);

struct NoteEntry {
    int kind = 0;               // index into noteKinds()
    QDate date;
    QTime time;
    QString accountCode;
    QString staff;
    QString note;
    kit::Money amount;          // may be negative; never 0
    QString user, host, ip;
    QString editedNumber;       // an edited note's number
    qint64 version = 0;         // and its version, as its window loaded them
};

// "Lütfen İşlem Tutarını Giriniz": the one check, an amount of exactly 0.
QString zeroNoteText();

// Saves the note and returns its number. editedSn 0 writes a new note;
// otherwise the stored note whose account row has that SN is replaced under
// its number. Refuses (cashbank::PostingRefused) a zero amount and an
// account without a card, and (kit::RecordConflict) an edited note that is
// gone or that another save changed since its window loaded `version`;
// throws kit::DbError.
QString saveNote(kit::Connection &conn, const NoteEntry &n, int editedSn = 0);

} // namespace collections
