#include "accounts/customerimport.h"

#include "accounts/accountservice.h"
#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/columnkeys.h"
#include "kit/db/connection.h"
#include "kit/db/retry.h"

#include <QSet>

namespace accounts {

namespace {

cashbank::AccountRow openingRow(const QString &code, const CustomerImportRow &r, const QString &number, const QDate &today)
{
    namespace family = cashbank::ledger::family;
    const bool credited = r.credit >= r.debit;
    cashbank::AccountRow row;
    row.accountCode = code;
    row.bothSides = cashbank::AccountRow::BothSides{r.debit, r.credit};
    row.date = today;
    row.family = credited ? family::CreditCarryOver : family::DebitCarryOver;
    row.payment = row.family;
    row.note = credited ? QStringLiteral("Alacak Devir İşlemi") : QStringLiteral("Borç Devir İşlemi");
    row.number = number;
    return row;
}

} // namespace

CustomerImportResult importCustomers(kit::Connection &conn, const std::vector<CustomerImportRow> &rows, const QDate &today)
{
    return kit::runInTransaction(conn, [&] {
        CustomerImportResult result;
        QStringList codes;
        for (const CustomerImportRow &r : rows)
            if (!r.code.trimmed().isEmpty()) codes << r.code;
        QSet<QString> taken = kit::columnKeysOnFile(conn, QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), codes);
        cashbank::Postings post(conn);
        for (const CustomerImportRow &r : rows) {
            if (r.code.trimmed().isEmpty() || taken.contains(kit::columnKey(r.code))) {
                ++result.skipped;
                continue;
            }
            AccountRecord account;
            account.registered = today;
            account.group = QStringLiteral("Standart Müşteri");
            account.name = r.name;
            account.taxOffice = r.taxOffice;
            account.taxNo = r.taxNo;
            account.address = r.address + u' ' + r.address2;
            const QString code = createAccount(conn, account);
            taken.insert(kit::columnKey(code));
            post.post(openingRow(code, r, data::nextNumber(conn, data::Series::Harici), today));
            ++result.written;
        }
        post.recomputeTouched();
        return result;
    });
}

} // namespace accounts
