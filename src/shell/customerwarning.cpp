#include "shell/customerwarning.h"

#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/transaction.h"

namespace shell {

void silenceCustomerWarning(kit::Connection &db, const QString &accountCode)
{
    kit::Transaction tx(db);
    // The flag is the registration form's too: a form that read it before
    // must not tick it again unseen, so the account's version moves on.
    db.exec(QStringLiteral("UPDATE hesapkart SET UYARIMESAJ_DURUM='' WHERE HESAP_KODU=:KOD"), {accountCode});
    kit::bumpVersion(db, {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), accountCode});
    tx.commit();
}

} // namespace shell
