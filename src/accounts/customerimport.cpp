/*
 * Turns sheet rows into accounts with opening balances, in two passes inside one transaction. The
 * first pass creates the cards and remembers each new code with its sheet row; the second locks
 * those cards, draws the ledger numbers and posts one opening row per card. Totals are recomputed
 * last, once the rows they rest on are posted.
 */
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
    // A tie counts as credit, so 0 and 0 is a credit carry-over. Debit 100 with credit 40 is a
    // debit carry-over, and the row keeps both 100 and 40 rather than the difference of 60.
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
        // The result and the lists live inside the transaction body, so each run of it starts from
        // nothing.
        CustomerImportResult result;
        QStringList codes;
        for (const CustomerImportRow &r : rows)
            if (!r.code.trimmed().isEmpty()) codes << r.code;
        QSet<QString> taken = kit::columnKeysOnFile(conn, QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), codes);
        std::vector<std::pair<QString, const CustomerImportRow *>> created;   // new code, its row
        for (const CustomerImportRow &r : rows) {
            // Compared through columnKey(), the same form in which new codes are added to the set
            // below.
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
            // The pointer refers into `rows`, which outlives this call's use of it.
            created.emplace_back(code, &r);
        }
        // The new cards locked at once, their opening rows numbered in one run.
        cashbank::Postings post(conn);
        QStringList newCodes;
        for (const auto &c : created) newCodes << c.first;
        post.lock({newCodes, {}, {}});
        // One number per created account, in the same order, so index i below pairs them.
        const QStringList numbers = data::drawNumbers(conn, data::Series::Harici, int(created.size()));
        for (size_t i = 0; i < created.size(); ++i)
            post.post(openingRow(created[i].first, *created[i].second, numbers.at(qsizetype(i)), today));
        result.written = int(created.size());
        post.recomputeTouched();
        return result;
    });
}

} // namespace accounts
