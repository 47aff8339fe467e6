/*
 * Reads one account card with a locking SELECT and hands back its trimmed state, or none when no
 * row matches. The yes/no lock runs the same query, and the two text functions compose the refusal
 * messages.
 */
#include "data/accountcard.h"

#include "kit/db/connection.h"

#include <QSqlQuery>

namespace data {

QString accountGoneText(const QString &code)
{
    return QStringLiteral("Cari hesap kartı bulunamadı: ") + code + QStringLiteral("\rBaşka bir kullanıcı silmiş olabilir.");
}

QString accountPassiveText(const QString &code)
{
    return code + QStringLiteral(" Kodlu Müşteri Pasif Durumdadır.\rYalnızca Aktif Bir Müşteri Seçilebilir.");
}

// A card with an empty state still counts as found.
bool lockAccountCard(kit::Connection &conn, const QString &code) { return lockAccountCardState(conn, code).has_value(); }

std::optional<QString> lockAccountCardState(kit::Connection &conn, const QString &code)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT DURUM FROM hesapkart WHERE HESAP_KODU = :HESAP_KODU FOR UPDATE"), {code});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString().trimmed();
}

} // namespace data
