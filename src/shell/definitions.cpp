/*
 * Reads and writes the definition tables for makes, models, provinces, districts and branches.
 * Writes that span several statements, or that depend on a check, run in one transaction that is
 * committed at the end, so related rows change together. The functions keep no state between
 * calls; the caller passes in the connection and the keys.
 */
#include "shell/definitions.h"

#include "kit/db/connection.h"
#include "kit/db/transaction.h"

namespace definitions {

// Models refer to their make by name and not by SN, so makeName must be the name as stored; with
// another spelling the make would go and its models stay.
void deleteMake(kit::Connection &db, qint64 makeSn, const QString &makeName)
{
    kit::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM model WHERE MARKA=:MARKA"), {makeName});
    db.exec(QStringLiteral("DELETE FROM marka WHERE SN=:SN"), {makeSn});
    tx.commit();
}

bool addMake(kit::Connection &db, const QString &make)
{
    if (make.isEmpty()) return false;
    kit::Transaction tx(db);
    // The lock on the name's index range keeps a second workstation from filing it meanwhile.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM marka WHERE MARKA=:MARKA FOR UPDATE"), {make}).toInt() > 0)
        return false;
    db.exec(QStringLiteral("INSERT INTO marka (MARKA) VALUES (:MARKA)"), {make});
    tx.commit();
    return true;
}

bool addModel(kit::Connection &db, const QString &make, const QString &model)
{
    if (model.isEmpty()) return false;
    kit::Transaction tx(db);
    // The make is part of the check, so the same model name may be filed once under each of two
    // makes. FOR UPDATE holds the checked range until the insert is committed.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM model WHERE MARKA=:MARKA AND MODEL=:MODEL FOR UPDATE"),
                  {make, model})
            .toInt()
        > 0)
        return false;
    db.exec(QStringLiteral("INSERT INTO model (MARKA, MODEL) VALUES (:MARKA, :MODEL)"), {make, model});
    tx.commit();
    return true;
}

int districtCount(kit::Connection &db, const QVariant &provinceId)
{
    if (provinceId.isNull()) return 0;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ilceler WHERE il_id=:IL"), {provinceId}).toInt();
}

void deleteProvince(kit::Connection &db, qint64 provinceSn, const QVariant &provinceId)
{
    kit::Transaction tx(db);
    // With a null id there is nothing to match districts by, so only the province row is deleted.
    if (!provinceId.isNull()) db.exec(QStringLiteral("DELETE FROM ilceler WHERE il_id=:IL"), {provinceId});
    db.exec(QStringLiteral("DELETE FROM iller WHERE SN=:SN"), {provinceSn});
    tx.commit();
}

QVariant provinceId(kit::Connection &db, qint64 provinceSn)
{
    return db.scalar(QStringLiteral("SELECT id FROM iller WHERE SN=:SN"), {provinceSn});
}

bool branchCodeTaken(kit::Connection &db, const QString &code, const QString &storedCode)
{
    // The stored branch itself does not count: a code changed only in letter
    // case, or kept as it was, is still the same branch's.
    if (storedCode.isEmpty())
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sube_tablo WHERE SUBE_KODU=:KOD"), {code}).toInt() > 0;
    // With "abc" stored and "ABC" typed, the first condition finds the branch's own row and the
    // second drops it again, since the comparison ignores case. The count is 0 and the code is
    // free.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sube_tablo WHERE SUBE_KODU=:KOD AND SUBE_KODU<>:ESKI"),
                     {code, storedCode})
               .toInt()
        > 0;
}

// Replaces by delete and insert, not by update. The delete has to come first, or an unchanged code
// would collide with its own row in the unique index. A column added to the table must be added to
// this insert too, because nothing of the old row is carried over.
void saveBranch(kit::Connection &db, const Branch &b, const QString &storedCode)
{
    kit::Transaction tx(db);
    if (!storedCode.isEmpty()) db.exec(QStringLiteral("DELETE FROM sube_tablo WHERE SUBE_KODU=:KOD"), {storedCode});
    db.exec(QStringLiteral("INSERT INTO sube_tablo (SUBE_KODU, SUBE_ADI, YETKILI, PS, YGSM, TEL, FAKS, ADRES) "
                           "VALUES (:KOD, :ADI, :YETKILI, :PS, :YGSM, :TEL, :FAKS, :ADRES)"),
            {b.kod, b.adi, b.yetkili, b.ps, b.ygsm, b.tel, b.faks, b.adres});
    tx.commit();
}

void deleteBranch(kit::Connection &db, const QString &code)
{
    db.exec(QStringLiteral("DELETE FROM sube_tablo WHERE SUBE_KODU=:KOD"), {code});
}

bool branchesExist(kit::Connection &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sube_tablo")).toInt() > 0;
}

} // namespace definitions
