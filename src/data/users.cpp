/*
 * Stores accounts and their rights rows through a kit::Connection. create() and update() check
 * first and write afterwards inside one transaction, so a refusal thrown on the way leaves before
 * commit(). remove() and saveRights() first lock the row their decision rests on. Rights travel as
 * a hash from column name to text; the column lists come from the rights module, and a user
 * without a rights row reads as the table's defaults.
 */
#include "data/users.h"

#include "data/rights.h"
#include "kit/db/connection.h"
#include "kit/db/transaction.h"
#include "kit/text/switches.h"

#include <QSqlQuery>

namespace users {

namespace {

QString refusalText(UserRefused::Reason reason)
{
    using R = UserRefused::Reason;
    switch (reason) {
    case R::NameEmpty: return QStringLiteral("Lütfen Kullanıcı Adını Giriniz");
    case R::PasswordEmpty: return QStringLiteral("Lütfen Kullanıcı Parolasını Giriniz");
    case R::RepeatEmpty: return QStringLiteral("Lütfen Kullanıcı Parolasını Doğrulayınız.");
    case R::RepeatDiffers: return QStringLiteral("Parolalar Aynı Değil. Lütfen Kullanıcı Parolasını Doğrulayınız.");
    case R::StaffEmpty: return QStringLiteral("Lütfen Personel Adını Yazınız.");
    case R::NameTaken: return QStringLiteral("Lütfen Kullanıcı Adını Değiştiriniz");
    case R::Administrator: return QStringLiteral("Yönetici Statüsünü Silemezsiniz");
    }
    return {};
}

// What create() and update() refuse before they write: the form's checks
// (a stored account has no repeat of its own) and a name in use.
void refuseUnsaveable(kit::Connection &db, const Account &a, const QString &status, int sn)
{
    // The password is passed as its own repeat, so neither repeat refusal can arise here; an empty
    // password is refused earlier as PasswordEmpty.
    if (auto refusal = check(a, a.password, status)) throw *refusal;
    if (nameTaken(db, a.name, sn)) throw UserRefused(UserRefused::Reason::NameTaken);
}

// A column default as information_schema gives it: MariaDB quotes a text
// default ('True') and writes a missing one as NULL; MySQL gives the bare text.
QString defaultText(const QVariant &v)
{
    QString s = v.toString();
    if (v.isNull() || s == u"NULL") return {};
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Doubled quotes inside are undone after the outer pair is cut: 'a''b' in quotes becomes a'b.
    if (s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\''))
        s = s.mid(1, s.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return s;
}

} // namespace

UserRefused::UserRefused(Reason reason) : std::runtime_error(refusalText(reason).toStdString()), m_reason(reason) {}

QString UserRefused::message() const { return refusalText(m_reason); }

bool isAdministrator(const QString &status) { return status == u"admin"; }

std::optional<UserRefused> check(const Account &a, const QString &repeat, const QString &status)
{
    using R = UserRefused::Reason;
    if (a.name.isEmpty()) return UserRefused(R::NameEmpty);
    if (a.password.isEmpty()) return UserRefused(R::PasswordEmpty);
    if (repeat.isEmpty()) return UserRefused(R::RepeatEmpty);
    if (repeat != a.password) return UserRefused(R::RepeatDiffers);
    // An administrator may have an empty staff name; any other status needs one.
    if (!isAdministrator(status) && a.staff.isEmpty()) return UserRefused(R::StaffEmpty);
    return std::nullopt;
}

bool nameTaken(kit::Connection &db, const QString &name, int exceptSN)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE KULLANICI_ADI=:A AND SN<>:SN"),
                     {name, exceptSN})
               .toInt()
        > 0;
}

// Both rows are inserted in one transaction, so an account does not stay behind without its rights
// row. The name is checked against SN 0, as the new account has no number yet.
int create(kit::Connection &db, const Account &a)
{
    kit::Transaction tx(db);
    const QString status = QStringLiteral("user");
    refuseUnsaveable(db, a, status, 0);
    const int sn = db.exec(QStringLiteral("INSERT INTO kullanici (KULLANICI, STATU, KULLANICI_ADI, PAROLA) "
                                          "VALUES (:K, :S, :A, :P)"),
                           {a.staff, status, a.name, a.password})
                       .lastInsertId()
                       .toInt();
    // Naming just the user's number lets the flag columns take their defaults, the same ones
    // defaultRights() reads.
    db.exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU) VALUES (:SN)"), {sn});
    tx.commit();
    return sn;
}

void update(kit::Connection &db, int sn, const Account &a, const QString &status)
{
    kit::Transaction tx(db);
    refuseUnsaveable(db, a, status, sn);
    // Values are bound by position, so their order must follow the placeholders: SN comes last.
    db.exec(QStringLiteral("UPDATE kullanici SET BAYIKODU=:B, YKONTROL=:Y, KULLANICI=:K, STATU=:S, "
                           "KULLANICI_ADI=:A, PAROLA=:P WHERE SN=:SN"),
            {QString(), 1, a.staff, status, a.name, a.password, sn});
    tx.commit();
}

void remove(kit::Connection &db, int sn)
{
    kit::Transaction tx(db);
    // The lock holds the account's status still between this test and the deletes. An unknown SN
    // gives an empty status, which is no administrator, and both deletes then match nothing.
    const QVariant status = db.scalar(QStringLiteral("SELECT STATU FROM kullanici WHERE SN=:SN FOR UPDATE"), {sn});
    if (isAdministrator(status.toString())) throw UserRefused(UserRefused::Reason::Administrator);
    db.exec(QStringLiteral("DELETE FROM kullanici_yetki WHERE KULLANICI_KODU=:SN"), {sn});
    db.exec(QStringLiteral("DELETE FROM kullanici WHERE SN=:SN"), {sn});
    tx.commit();
}

Flags defaultRights(kit::Connection &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                                         "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=:T"),
                          {QStringLiteral("kullanici_yetki")});
    // Keys are put in upper case, and the lookup below minds letter case, so a flag's column name
    // must be in upper case to be found. A flag the table has no column for gets an empty text.
    Flags defaults;
    while (q.next()) defaults.insert(q.value(0).toString().toUpper(), defaultText(q.value(1)));
    Flags flags;
    for (const rights::RightFlag &f : rights::allFlags()) flags.insert(f.column, defaults.value(f.column));
    return flags;
}

Flags readRights(kit::Connection &db, int sn)
{
    QStringList columns;
    for (const rights::RightFlag &f : rights::allFlags()) columns << f.column;
    // Column names cannot be bound, so they are joined into the statement; they come from
    // rights::allFlags(), not from a caller. Result column i belongs to columns[i].
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM kullanici_yetki WHERE KULLANICI_KODU=:K"),
                          {sn});
    if (!q.next()) return defaultRights(db);
    Flags flags;
    for (int i = 0; i < columns.size(); ++i) flags.insert(columns[i], q.value(i).toString());
    return flags;
}

void saveRights(kit::Connection &db, int sn, const Flags &flags)
{
    QStringList sets;
    QVariantList values;
    // Text and value are added in the same pass, which keeps placeholder and value at the same
    // position; the user's number follows for the closing :K.
    for (const QString &column : rights::updateOrder()) {
        sets << column + QStringLiteral(" = :") + column;
        values << flags.value(column, kit::trueFalseText(false));
    }
    values << sn;
    kit::Transaction tx(db);
    // The row must exist before the UPDATE, which would otherwise match nothing and lose the flags
    // without an error. The defaults of a row inserted here are overwritten at once for the
    // columns in updateOrder().
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=:K FOR UPDATE"), {sn})
            .toInt()
        == 0)
        db.exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU) VALUES (:K)"), {sn});
    db.exec(QStringLiteral("UPDATE kullanici_yetki SET ") + sets.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE KULLANICI_KODU = :K"),
            values);
    tx.commit();
}

} // namespace users
