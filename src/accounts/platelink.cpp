#include "accounts/platelink.h"

#include "accounts/accountservice.h"
#include "data/accountcard.h"
#include "kit/db/connection.h"
#include "kit/db/retry.h"

namespace accounts {

void linkPlate(kit::Connection &conn, const QString &plate, const QString &accountCode, const QString &accountName)
{
    const QVariantMap values{{QStringLiteral("PLAKA_NO"), plate.trimmed()},
                             {QStringLiteral("HESAP_KODU"), accountCode},
                             {QStringLiteral("HESAP_ADI"), accountName}};
    kit::runInTransaction(conn, [&] {
        // The account's card first, as every writer under an account takes it:
        // a plate never ends up belonging to a customer another workstation deleted.
        if (!data::lockAccountCard(conn, accountCode))
            throw AccountRefused(data::accountGoneText(accountCode));
        // The row stays locked until the link is written, so two clerks
        // linking one plate at once end with one row.
        QSqlQuery q = conn.execNamed(QStringLiteral("SELECT SN FROM arac_hesap WHERE PLAKA_NO = :PLAKA_NO FOR UPDATE"),
                                     values);
        if (q.next()) {
            conn.execNamed(QStringLiteral("UPDATE arac_hesap SET HESAP_KODU = :HESAP_KODU, HESAP_ADI = :HESAP_ADI "
                                          "WHERE PLAKA_NO = :PLAKA_NO"),
                           values);
        } else {
            conn.execNamed(QStringLiteral("INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU, HESAP_ADI) "
                                          "VALUES (:PLAKA_NO, :HESAP_KODU, :HESAP_ADI)"),
                           values);
        }
    });
}

} // namespace accounts
