#include "shell/customerwarning.h"

#include "kit/db/connection.h"
#include "kit/db/transaction.h"

namespace shell {

void silenceCustomerWarning(kit::Connection &db, const QString &accountCode)
{
    kit::Transaction tx(db);
    db.exec(QStringLiteral("UPDATE hesapkart SET UYARIMESAJ_DURUM='' WHERE HESAP_KODU=:KOD"), {accountCode});
    tx.commit();
}

} // namespace shell
