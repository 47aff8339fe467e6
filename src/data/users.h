#pragma once
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

// The program's users (table kullanici) and their rights rows
// (kullanici_yetki). Every write runs in one transaction with its values
// bound and stands whole or leaves nothing; a refusal throws UserRefused
// before anything stays written, a database failure throws kit::DbError.
namespace users {

// An account as the user form edits it, texts as they are to be stored.
struct Account {
    QString staff;      // KULLANICI: the staff member the account belongs to
    QString name;       // KULLANICI_ADI: the login name
    QString password;   // PAROLA
};

// A save or delete the user must be told about; nothing was written.
// message() is the text to show, as it stands.
class UserRefused : public std::runtime_error {
public:
    enum class Reason {
        NameEmpty,
        PasswordEmpty,
        RepeatEmpty,
        RepeatDiffers,   // a mistyped repeat would lock the user out
        StaffEmpty,      // every account but an administrator's belongs to a staff member
        NameTaken,       // another account has the login name
        Administrator,   // an administrator's account is never deleted
    };
    explicit UserRefused(Reason reason);
    Reason reason() const { return m_reason; }
    QString message() const;

private:
    Reason m_reason;
};

// Exactly "admin"; "Admin" is an administrator only to the administrator check.
bool isAdministrator(const QString &status);

// The checks of a save that need no database, in the user form's order
// (name, password, repeat, staff): the first refusal, if any. `status` is the
// edited account's STATU ("user" for a new one).
std::optional<UserRefused> check(const Account &account, const QString &repeat, const QString &status);

// Whether an account other than `exceptSN` uses the login name, compared as
// the column compares (no letter case, Turkish rules), so it agrees with the
// unique index.
bool nameTaken(kit::Connection &db, const QString &name, int exceptSN = 0);

// A new plain user ("user") with a rights row of the table's defaults; the
// new SN comes back. Refuses what check() refuses and a taken name.
int create(kit::Connection &db, const Account &account);

// Rewrites user `sn` with its status kept as `status`; BAYIKODU is emptied and
// YKONTROL set to 1. Refuses as create() does, its own name not counting.
void update(kit::Connection &db, int sn, const Account &account, const QString &status);

// Deletes user `sn` and its rights row; an administrator's account is refused.
void remove(kit::Connection &db, int sn);

// The thirteen flags of a rights row, column -> text ("True"/"False").
using Flags = QHash<QString, QString>;

// The column defaults of kullanici_yetki, the rights a new user starts with.
Flags defaultRights(kit::Connection &db);

// The rights of user `sn`; for a user without a rights row the defaults,
// nothing written.
Flags readRights(kit::Connection &db, int sn);

// Writes the thirteen flags of user `sn` (a flag missing from `flags` is
// written "False"); a user without a rights row gets one.
void saveRights(kit::Connection &db, int sn, const Flags &flags);

} // namespace users
