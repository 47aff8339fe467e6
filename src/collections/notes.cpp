/*
 * Writes a debit or credit note, a discount or a carry-over as one row of the account ledger. Bad
 * input is refused before the transaction opens. Inside it an edit claims the stored version,
 * locks the card and takes the old row out, while a new note locks the card and draws a number;
 * both then share one posting and one recompute.
 */
#include "collections/notes.h"

#include "cashbank/postings.h"
#include "collections/removal.h"
#include "data/numberseries.h"
#include "kit/db/retry.h"

#include <stdexcept>

namespace collections {

using namespace cashbank;

const QStringList &noteKinds()
{
    using namespace ledger::family;
    static const QStringList kinds{DebitNote, CreditNote, Discount, DebitCarryOver, CreditCarryOver};
    return kinds;
}

bool noteCharges(int kind) { return kind == 0 || kind == 3; }

QString zeroNoteText() { return QStringLiteral("Lütfen İşlem Tutarını Giriniz"); }

QString saveNote(kit::Connection &conn, const NoteEntry &n, int editedSn)
{
    if (n.kind < 0 || n.kind >= noteKinds().size()) throw std::invalid_argument("a note kind is 0 to 4");
    if (n.amount.isZero()) throw PostingRefused(zeroNoteText());
    return kit::runInTransaction(conn, [&] {
        Postings post(conn);
        QString number;
        qint64 version = 0;
        if (editedSn > 0) {
            version = claimMovement(conn, editedSn, n.editedNumber, n.version, isNoteKind);
            const std::optional<Movement> old = lockMovement(post, editedSn, {{n.accountCode}, {}, {}});
            // The row is read anew under the lock, so its kind is checked again here, before
            // anything is removed.
            if (!old || !isNoteKind(old->family))
                throw kit::RecordConflict(kit::RecordConflict::Removed, movementGoneText());
            number = old->number;
            removePosting(post, *old);
        } else {
            post.lock({{n.accountCode}, {}, {}});
            number = data::nextNumber(conn, data::Series::Harici);
        }
        AccountRow a;
        a.accountCode = n.accountCode;
        a.side = noteCharges(n.kind) ? Side::Debit : Side::Credit;
        a.amount = n.amount;
        a.date = n.date;
        a.time = n.time;
        a.family = noteKinds().at(n.kind);
        a.payment = a.family;
        a.number = number;
        a.note = n.note;
        a.staff = n.staff;
        a.user = n.user;
        a.host = n.host;
        a.ip = n.ip;
        post.post(a);
        // The old row went with removePosting, so the claimed version is put on the new one, which
        // must already be posted. Without it the next edit would compare its loaded version with a
        // wrong value.
        if (editedSn > 0) kit::stampVersion(conn, postingKey(number), version);
        post.recomputeTouched();
        return number;
    });
}

} // namespace collections
