#pragma once
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"

#include <type_traits>

namespace kit {

// A deadlock (the server chose this transaction as the victim) or a lock wait
// that timed out: the work was undone and may simply run again.
bool isLockConflict(int code);

// Attempts of an operation before its error reaches the user.
inline constexpr int DefaultAttempts = 5;

// What the user reads when other workstations kept an operation from its
// rows through every attempt: the server undid all of it, so nothing was
// saved, and the same operation may simply be tried again.
QString lockConflictText();

namespace detail {
// A short pause that grows with each attempt and varies, so two writers that
// met once do not meet again in step.
void pauseBeforeRetry(int attempt);
} // namespace detail

// Runs `operation` in a transaction of its own and commits it. When it fails
// on a deadlock, a lock wait timeout or a connection the server dropped, the
// server has undone all of it, so it runs again from the start in a fresh
// transaction (on a new connection after a drop), up to `attempts` times in
// all; then the last error reaches the caller, a lock conflict as
// lockConflictText() with the server's code kept. So an operation is a function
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
            if (attempt >= attempts) {
                if (isLockConflict(e.code())) throw DbError(lockConflictText(), e.statement(), e.code());
                throw;
            }
        }
        detail::pauseBeforeRetry(attempt);
    }
}

} // namespace kit
