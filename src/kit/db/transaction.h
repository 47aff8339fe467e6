#pragma once
#include "kit/db/busy.h"

#include <optional>

namespace kit {
class Connection;

// RAII transaction guard: commit() makes the work stand; leaving the scope
// without it (an exception, an early return) rolls everything back. A guard
// opened inside another joins it: only the outermost one talks to the server,
// and an inner one that is left without commit() dooms the outer commit too.
class Transaction {
public:
    explicit Transaction(Connection &c);
    explicit Transaction(Connection *c) : Transaction(*c) {}
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();   // throws DbError when the server refuses or an inner guard failed
    void rollback();

private:
    Connection &m_conn;
    bool m_done = false;
    bool m_outer = false;
    std::optional<Busy> m_busy;   // the outermost one: a save the window waits on
};

} // namespace kit
