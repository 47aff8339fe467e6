#include "shell/customerwarning.h"

#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/transaction.h"

namespace shell {

VersionStep silenceCustomerWarning(kit::Connection &db, const QString &accountCode)
{
    kit::Transaction tx(db);
    // The row locked first: the version read is the one this change moves on from.
    const qint64 before = db.scalar(QStringLiteral("SELECT SURUM FROM hesapkart WHERE HESAP_KODU=:KOD FOR UPDATE"),
                                    {accountCode})
                              .toLongLong();
    // The flag is the registration form's too: a form that read it before
    // must not tick it again unseen, so the account's version moves on.
    db.exec(QStringLiteral("UPDATE hesapkart SET UYARIMESAJ_DURUM='' WHERE HESAP_KODU=:KOD"), {accountCode});
    kit::bumpVersion(db, {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), accountCode});
    tx.commit();
    return {before, before + 1};
}

} // namespace shell
