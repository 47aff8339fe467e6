#pragma once
// What the edits and the cancels of the card's postings share: the stored
// row found again under lock, and its posting taken back exactly. Used inside
// a transaction that is already open.
#include "cashbank/postings.h"
#include "collections/movements.h"
#include "kit/db/recordversion.h"

#include <optional>

namespace collections {

// The row as stored now; with forUpdate read with a lock (a current read).
std::optional<Movement> readMovement(kit::Connection &conn, int sn, bool forUpdate);

// Locks the cards the row names and `also` (in the fixed order), then reads
// the row again with a lock: nothing when it is gone.
std::optional<Movement> lockMovement(cashbank::Postings &p, int sn, cashbank::Cards also);

// A collection's, payment's or note's rows in the account ledger: those
// under its number, the version of the posting.
kit::RecordKey postingKey(const QString &number);

// An edit's first step: the posting with this number (the window's account
// row's; when the window does not give it, that of the row with this SN), its
// version claimed (kit::claimVersion) against the version its window loaded.
// Another save of the posting replaced its rows, so the window's SN is gone
// then and the version tells it: changed. A posting with no rows left, or
// whose row is no longer of the kind `ofKind` accepts, is refused as removed
// (kit::RecordConflict). Returns the claimed version.
qint64 claimMovement(kit::Connection &conn, int sn, QString number, qint64 loaded, bool (*ofKind)(const QString &));

// Removes the account row by its SN and, for a collection or payment, the
// cash and bank rows of the same posting: by the posting's number, kind and
// account, and for a document's payment by the document's number and name.
void removePosting(cashbank::Postings &p, const Movement &m);

// The invoice the row paid becomes an open invoice again: no box, no bank,
// nothing paid. Found by number, kind and account. Returns the rows changed.
int resetInvoicePayment(kit::Connection &conn, const Movement &m);

} // namespace collections
