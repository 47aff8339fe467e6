#pragma once
#include <QString>

namespace kit {
class Connection;
}

namespace shell {

// The account's version before and after one change of it.
struct VersionStep {
    qint64 before = 0;
    qint64 after = 0;
};

// Stops offering a customer's warning message: empties UYARIMESAJ_DURUM of
// that customer only (the message text stays) and moves the account's
// version on. Returns the version it moved from and to, so a window that held
// the version it moved from may follow its own change. Throws kit::DbError.
VersionStep silenceCustomerWarning(kit::Connection &db, const QString &accountCode);

} // namespace shell
