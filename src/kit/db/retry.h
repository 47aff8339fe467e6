#pragma once
#include "kit/db/busy.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"

#include <QElapsedTimer>

#include <type_traits>

namespace kit {

// A deadlock (the server chose this transaction as the victim) or a lock wait
// that timed out: the work was undone and may simply run again.
bool isLockConflict(int code);

// Attempts of an operation before its error reaches the user. Four writers
// on one stock card, on a loaded machine, met five times in a row before the
// pauses between attempts drew them apart.
inline constexpr int DefaultAttempts = 8;
// How long one statement waits for a row another workstation holds locked
// before the server gives up on it: every connection pins it on its session
// (the server's own default is 50 s, a window frozen for as long).
inline constexpr int LockWaitSeconds = 3;
// How long an operation may wait in all for rows other workstations hold
// locked, over its attempts, before the user is told: no attempt starts
// whose wait could end past this.
inline constexpr int LockWaitBudgetMs = 10000;
// How long a statement waits for a table another workstation's open
// transaction uses before the server gives up on it (a table lock, taken by
// the statements that change a table's shape, as the login's upgrade of a
// period does): every connection pins it on its session, the server's own
// default being a day.
inline constexpr int MetadataLockWaitSeconds = LockWaitBudgetMs / 1000;

// What the user reads when deadlocks with other workstations undid an
// operation on every attempt: the server undid all of it, so nothing was
// saved, and the same operation may simply be tried again.
QString lockConflictText();
// What the user reads when another workstation held the rows locked for as
// long as the operation could wait: it is saving that record now.
QString lockWaitText();

namespace detail {
// A short pause that grows with each attempt and varies, so two writers that
// met once do not meet again in step.
void pauseBeforeRetry(int attempt);
// Whether a failed attempt may run again: a lock conflict or a dropped
// connection, attempts left, and for a lock wait time left to wait once more.
bool mayRunAgain(int code, int attempt, int attempts, qint64 elapsedMs);
} // namespace detail

// A lock conflict in the user's words (lockConflictText(), lockWaitText()),
// with the server's code kept; any other error as it is.
DbError inUsersWords(const DbError &e);

// Runs `operation` in a transaction of its own and commits it. When it fails
// on a deadlock, a lock wait timeout or a connection the server dropped, the
// server has undone all of it, so it runs again from the start in a fresh
// transaction (on a new connection after a drop), up to `attempts` times in
// all, and a lock wait only while LockWaitBudgetMs allows one more; then the
// last error reaches the caller, a deadlock as lockConflictText() and a lock
// wait as lockWaitText(), with the server's code kept. So an operation is a function
// of inputs gathered before: no question to the user inside it, nothing kept
// from a failed attempt. A commit cut by a dropped connection may have been
// made and is never repeated.
//
// Called inside a caller's transaction, the operation joins it and runs once:
// a deadlock has undone the caller's work too, and only the caller's own
// retry can run it again whole.
template <class Operation>
auto runInTransaction(Connection &conn, Operation &&operation, int attempts = DefaultAttempts) -> decltype(operation())
{
    const bool outermost = conn.transactionDepth() == 0;
    const Busy busy(Busy::Kind::Save);   // over its attempts and the pauses between them
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            Transaction tx(conn);
            if constexpr (std::is_void_v<decltype(operation())>) {
                operation();
                committing = true;
                tx.commit();
                return;
            } else {
                auto result = operation();
                committing = true;
                tx.commit();
                return result;
            }
        } catch (const DbError &e) {
            const bool undone = isLockConflict(e.code()) || (!committing && Connection::isConnectionLost(e.code()));
            if (!outermost || !undone) throw;
            if (!detail::mayRunAgain(e.code(), attempt, attempts, waited.elapsed())) throw inUsersWords(e);
        }
        detail::pauseBeforeRetry(attempt);
    }
}

} // namespace kit
