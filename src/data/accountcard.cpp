#include "data/accountcard.h"

#include "kit/db/connection.h"

#include <QSqlQuery>

namespace data {

QString accountGoneText(const QString &code)
{
    return QStringLiteral("Cari hesap kartı bulunamadı: ") + code + QStringLiteral("\rBaşka bir kullanıcı silmiş olabilir.");
}

bool lockAccountCard(kit::Connection &conn, const QString &code)
{
    return conn.exec(QStringLiteral("SELECT SN FROM hesapkart WHERE HESAP_KODU = :HESAP_KODU FOR UPDATE"), {code}).next();
}

} // namespace data
