#pragma once
#include <QString>

namespace kit {
class Connection;
}

namespace shell {

// Stops offering a customer's warning message: empties UYARIMESAJ_DURUM of
// that customer only (the message text stays). Throws kit::DbError.
void silenceCustomerWarning(kit::Connection &db, const QString &accountCode);

} // namespace shell
