/*
 * Stores, reads and deletes payment notices in odeme_bildirim and runs the query for the due ones.
 * save inserts when the notice has no number and updates when it has one. Changes to a stored
 * notice claim the version its window loaded, inside a transaction, so a row changed or deleted in
 * the meantime is refused and not overwritten. Refusals are thrown as AccountRefused with the text
 * for the user, which the forms are expected to catch.
 */
#include "accounts/paymentnotices.h"

#include "accounts/accountservice.h"
#include "data/accountcard.h"
#include "data/numberseries.h"
#include "data/rights.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/text/dates.h"

#include <QSqlQuery>

namespace accounts {

namespace {

// Table, key column and key value of one notice, shared by the update and the delete so that both
// claim the same row.
kit::RecordKey noticeKey(const QString &number)
{
    return {QStringLiteral("odeme_bildirim"), QStringLiteral("ODEMEREFNO"), number};
}

} // namespace

QString PaymentNotices::noDateText() { return QStringLiteral("Lütfen Ödeme Tarihini Giriniz."); }

QString PaymentNotices::goneText()
{
    return QStringLiteral("Ödeme bildirimi bulunamadı.\rBaşka bir kullanıcı tarafından silinmiş olabilir.");
}

// Nothing returned means the notice may be stored. Only the date is required; an empty note,
// amount or state passes.
std::optional<QString> PaymentNotices::problem(const PaymentNotice &notice)
{
    if (!notice.dueDate.isValid()) return noDateText();
    return std::nullopt;
}

QString PaymentNotices::save(const PaymentNotice &notice, qint64 *version)
{
    // Checked again here, so the rule also holds for a caller that did not ask problem first.
    if (const auto p = problem(notice)) throw AccountRefused(*p);
    const QVariantMap values{{QStringLiteral("HESAP_KODU"), notice.accountCode},
                             {QStringLiteral("HESAP_ADI"), notice.accountName},
                             {QStringLiteral("ODEME_TARIHI"), notice.dueDate},
                             {QStringLiteral("ODEME_TUTARI"), notice.amount.toString()},
                             {QStringLiteral("ACIKLAMA"), notice.note},
                             {QStringLiteral("DURUM"), notice.state}};
    // Set on the update path only. A new notice reports version 0, since its INSERT does not name
    // SURUM.
    qint64 saved = 0;
    const QString number = kit::runInTransaction(m_conn, [&] {
        if (!notice.number.isEmpty()) {
            // Written and claimed in one update: refused, with nothing
            // written, when the notice is gone or another save came first.
            saved = kit::claimingUpdate(m_conn, noticeKey(notice.number), notice.version, values, goneText());
            return notice.number;
        }
        // The account's card first, then the counter: a card deleted on
        // another workstation refuses the notice before a number is drawn,
        // and a delete running meanwhile waits for it and takes it along.
        if (!data::lockAccountCard(m_conn, notice.accountCode))
            throw AccountRefused(data::accountGoneText(notice.accountCode));
        const QString drawn = data::nextNumber(m_conn, data::Series::Bildirim);
        m_conn.exec(QStringLiteral("INSERT INTO odeme_bildirim (ODEMEREFNO, HESAP_KODU, HESAP_ADI, ODEME_TARIHI, "
                                   "ODEME_TUTARI, ACIKLAMA, DURUM) VALUES (:N, :K, :A, :T, :U, :C, :D)"),
                    {drawn, notice.accountCode, notice.accountName, notice.dueDate, notice.amount.toString(),
                     notice.note, notice.state});
        return drawn;
    });
    // Reached only when the transaction went through: after a refusal the caller's variable is
    // untouched. Callers that do not need the version may pass null.
    if (version) *version = saved;
    return number;
}

std::optional<PaymentNotice> PaymentNotices::stored(const QString &number)
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT HESAP_KODU, HESAP_ADI, ODEME_TARIHI, ODEME_TUTARI, ACIKLAMA, DURUM, "
                                             "SURUM FROM odeme_bildirim WHERE ODEMEREFNO = :N"),
                              {number});
    if (!q.next()) return std::nullopt;
    PaymentNotice n;
    n.number = number;
    // The positions follow the column order of the SELECT, so a column added in the middle shifts
    // the ones after it. The version read last is what a later save or remove has to present.
    n.accountCode = q.value(0).toString();
    n.accountName = q.value(1).toString();
    n.dueDate = kit::dateFromVariant(q.value(2));
    n.amount = kit::moneyFromVariant(q.value(3));
    n.note = q.value(4).toString();
    n.state = q.value(5).toString();
    n.version = q.value(6).toLongLong();
    return n;
}

// The leading :: names the global deleteRefusal; a refusal from it means the user may not delete.
bool PaymentNotices::canDelete() { return !::deleteRefusal(); }

void PaymentNotices::remove(const QString &number, qint64 loadedVersion)
{
    // The right is checked here too, whatever the calling window did, and before the transaction
    // starts.
    if (!canDelete()) throw AccountRefused(rights::deleteRefusedText());
    kit::runInTransaction(m_conn, [&] {
        // The claim comes first and in the same transaction: if the window loaded version 3 and
        // the row now stands at 4, it throws and the DELETE is not reached.
        kit::claimVersion(m_conn, noticeKey(number), loadedVersion, goneText());
        m_conn.exec(QStringLiteral("DELETE FROM odeme_bildirim WHERE ODEMEREFNO = :N"), {number});
    });
}

void PaymentNotices::dueFrom(kit::SqlQuery &list, const QDate &date)
{
    // Closed first so that open runs the query again with the new date and does not keep the old
    // rows. A database error goes to the caller.
    list.close();
    list.setParam(QStringLiteral("TARIH"), date);
    list.open();
}

} // namespace accounts
