/*
 * Keeps the list of vehicles a stock card's part fits. Both writes follow one path: check the
 * text, open a transaction, lock the part's card, write, commit. The lock ties each write to a
 * card that still exists, while reading takes no lock.
 */
#include "stock/fitments.h"

#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/transaction.h"
#include "stock/stockcard.h"

#include <QSqlQuery>

namespace stock {

namespace {
// The driver binds a null QString as SQL NULL; the text columns get an empty text.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// The part's card, locked before its vehicle is written: a card removed on
// another workstation meanwhile takes none.
void claimCard(kit::Connection &conn, const QString &code)
{
    // FOR UPDATE holds the row only until the transaction ends, so the caller must have opened one
    // before calling this.
    if (!conn.exec(QStringLiteral("SELECT STOK_KODU FROM stok WHERE STOK_KODU = :STOK_KODU FOR UPDATE"), {code}).next())
        throw kit::RecordConflict(kit::RecordConflict::Removed, StockCards::missingMessage(code));
}
} // namespace

Fitments::Fitments(kit::Connection &conn) : m_conn(conn) {}

// Make is tested before model, so with both blank the make is reported. Trimming serves the test
// only: the text is stored as typed. Year and feature may be empty.
void Fitments::check(const Fitment &f)
{
    if (f.make.trimmed().isEmpty())
        throw FitmentRefused(FitmentRefused::Field::Make, QStringLiteral("Lütfen Marka Adını Yazınız"));
    if (f.model.trimmed().isEmpty())
        throw FitmentRefused(FitmentRefused::Field::Model, QStringLiteral("Lütfen Model Adını Yazınız"));
}

std::vector<Fitment> Fitments::of(const QString &code) const
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT SN, STOK_KODU, MARKA, MODEL, YILI, OZELLIK FROM stok_araclar "
                                             "WHERE STOK_KODU = :OLD_STOK_KODU ORDER BY SN"),
                              {code});
    std::vector<Fitment> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString()});
    return out;
}

int Fitments::add(const Fitment &f)
{
    check(f);
    kit::Transaction tx(m_conn);
    claimCard(m_conn, f.code);
    const QSqlQuery q = m_conn.exec(QStringLiteral("INSERT INTO stok_araclar (STOK_KODU, MARKA, MODEL, YILI, OZELLIK) "
                                                   "VALUES (:STOK_KODU, :MARKA, :MODEL, :YILI, :OZELLIK)"),
                                    {text(f.code), text(f.make), text(f.model), text(f.year), text(f.feature)});
    // The new row's SN is what update() later needs to find it, so it is taken from the query that
    // did the insert.
    const int sn = q.lastInsertId().toInt();
    tx.commit();
    return sn;
}

void Fitments::update(const Fitment &f)
{
    check(f);
    kit::Transaction tx(m_conn);
    claimCard(m_conn, f.code);
    // Code and SN must both match, so an SN from another card's list changes nothing there. The
    // code itself is not rewritten: a vehicle stays with its card.
    m_conn.exec(QStringLiteral("UPDATE stok_araclar SET MARKA = :MARKA, MODEL = :MODEL, YILI = :YILI, OZELLIK = :OZELLIK "
                               "WHERE STOK_KODU = :STOK_KODU AND SN = :SN"),
                {text(f.make), text(f.model), text(f.year), text(f.feature), text(f.code), f.sn});
    tx.commit();
}

} // namespace stock
