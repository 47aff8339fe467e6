#include "kit/db/transaction.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"

#include <QSqlError>
#include <cstdio>

namespace kit {

Transaction::Transaction(Connection &c) : m_conn(c)
{
    if (!m_conn.isOpen()) throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    m_outer = m_conn.m_depth == 0;
    if (m_outer) {
        m_conn.m_rollbackOnly = false;
        QSqlDatabase db = m_conn.database();
        if (!db.transaction()) throw DbError(db.lastError().text());
    }
    ++m_conn.m_depth;
}

Transaction::~Transaction()
{
    if (!m_done) rollback();
}

void Transaction::commit()
{
    if (m_done) return;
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
        const QString err = db.lastError().text();
        db.rollback();
        throw DbError(err);
    }
}

void Transaction::rollback()
{
    if (m_done) return;
    m_done = true;
    --m_conn.m_depth;
    if (!m_outer) {
        m_conn.m_rollbackOnly = true;
        return;
    }
    m_conn.m_rollbackOnly = false;
    QSqlDatabase db = m_conn.database();
    if (db.isOpen() && !db.rollback())
        std::fprintf(stderr, "rollback failed: %s\n", qPrintable(db.lastError().text()));
}

} // namespace kit
