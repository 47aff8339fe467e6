/*
 * Keeps a nesting depth on the connection: the guard that finds it at zero begins and ends the
 * server's transaction, while inner ones only move the count and leave a rollback-only mark when
 * they fail. That mark turns the outer commit() into a rollback and an exception.
 */
#include "kit/db/transaction.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"

#include <QSqlError>
#include <cstdio>

namespace kit {

Transaction::Transaction(Connection &c) : m_conn(c)
{
    m_outer = m_conn.m_depth == 0;
    if (m_outer) {
        m_busy.emplace(Busy::Kind::Save);
        // Beginning is a statement outside a transaction: a connection the
        // server dropped is opened again here.
        m_conn.withReconnect([this] {
            if (!m_conn.isOpen()) throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
            QSqlDatabase db = m_conn.database();
            if (!db.transaction()) throw Connection::error(db.lastError());
        });
        m_conn.m_rollbackOnly = false;
        ++m_conn.m_serial;
    } else if (!m_conn.isOpen()) {
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    }
    // Raised last: a constructor that throws gets no destructor call, so nothing would lower the
    // count again.
    ++m_conn.m_depth;
}

Transaction::~Transaction()
{
    if (!m_done) rollback();
}

void Transaction::commit()
{
    if (m_done) return;
    // Set before anything can throw, so the destructor does not roll back or lower the depth a
    // second time.
    m_done = true;
    --m_conn.m_depth;
    if (!m_outer) return;
    QSqlDatabase db = m_conn.database();
    if (m_conn.m_rollbackOnly) {
        db.rollback();
        m_conn.m_rollbackOnly = false;
        throw DbError(QStringLiteral("İşlem geri alındı: iç adımlardan biri tamamlanamadı."));
    }
    if (!db.commit()) {
        const DbError err = Connection::error(db.lastError());
        // A lost connection has no transaction left to roll back; it is only marked as dropped.
        if (Connection::isConnectionLost(err.code())) m_conn.m_dropped = true;
        else db.rollback();
        throw err;
    }
}

void Transaction::rollback()
{
    if (m_done) return;
    m_done = true;
    --m_conn.m_depth;
    if (!m_outer) {
        // The server's transaction stays open here; the mark waits for the outermost guard.
        m_conn.m_rollbackOnly = true;
        return;
    }
    m_conn.m_rollbackOnly = false;
    // A dropped connection took its transaction with it on the server.
    if (m_conn.m_dropped) return;
    QSqlDatabase db = m_conn.database();
    if (db.isOpen() && !db.rollback()) {
        if (Connection::isConnectionLost(db.lastError().nativeErrorCode().toInt())) m_conn.m_dropped = true;
        else std::fprintf(stderr, "rollback failed: %s\n", qPrintable(db.lastError().text()));
    }
}

} // namespace kit
