#include "accounts/paymentnotices.h"

#include "accounts/accountservice.h"
#include "data/numberseries.h"
#include "data/rights.h"
#include "kit/db/connection.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"

#include <QSqlQuery>

namespace accounts {

QString PaymentNotices::noDateText() { return QStringLiteral("Lütfen Ödeme Tarihini Giriniz."); }

QString PaymentNotices::goneText()
{
    return QStringLiteral("Ödeme bildirimi bulunamadı.\rBaşka bir kullanıcı tarafından silinmiş olabilir.");
}

std::optional<QString> PaymentNotices::problem(const PaymentNotice &notice)
{
    if (!notice.dueDate.isValid()) return noDateText();
    return std::nullopt;
}

QString PaymentNotices::save(const PaymentNotice &notice)
{
    if (const auto p = problem(notice)) throw AccountRefused(*p);
    const QVariantList values{notice.accountCode, notice.accountName, notice.dueDate, notice.amount.toString(),
                              notice.note, notice.state};
    return kit::runInTransaction(m_conn, [&] {
        if (notice.number.isEmpty()) {
            const QString number = data::nextNumber(m_conn, data::Series::Bildirim);
            m_conn.exec(QStringLiteral("INSERT INTO odeme_bildirim (ODEMEREFNO, HESAP_KODU, HESAP_ADI, ODEME_TARIHI, "
                                       "ODEME_TUTARI, ACIKLAMA, DURUM) VALUES (:N, :K, :A, :T, :U, :C, :D)"),
                        QVariantList{number} + values);
            return number;
        }
        QSqlQuery held = m_conn.exec(
            QStringLiteral("SELECT SN FROM odeme_bildirim WHERE ODEMEREFNO = :N FOR UPDATE"), {notice.number});
        if (!held.next()) throw AccountRefused(goneText());
        m_conn.exec(QStringLiteral("UPDATE odeme_bildirim SET HESAP_KODU = :K, HESAP_ADI = :A, ODEME_TARIHI = :T, "
                                   "ODEME_TUTARI = :U, ACIKLAMA = :C, DURUM = :D WHERE ODEMEREFNO = :N"),
                    values + QVariantList{notice.number});
        return notice.number;
    });
}

bool PaymentNotices::canDelete() { return !::deleteRefusal(); }

void PaymentNotices::remove(const QString &number)
{
    if (!canDelete()) throw AccountRefused(rights::deleteRefusedText());
    kit::runInTransaction(m_conn, [&] {
        m_conn.exec(QStringLiteral("DELETE FROM odeme_bildirim WHERE ODEMEREFNO = :N"), {number});
    });
}

void PaymentNotices::dueFrom(kit::SqlQuery &list, const QDate &date)
{
    list.close();
    list.setParam(QStringLiteral("TARIH"), date);
    list.open();
}

} // namespace accounts
