#pragma once
// The link of a plate to the account its vehicle belongs to (arac_hesap):
// one row per plate.
#include <QString>

namespace kit {
class Connection;
}

namespace accounts {

// Links the plate (blanks around it removed) to the account: the plate's one
// link row moves to it, or is made when the plate has none. One transaction,
// joining the caller's. Throws kit::DbError.
void linkPlate(kit::Connection &conn, const QString &plate, const QString &accountCode, const QString &accountName);

} // namespace accounts
