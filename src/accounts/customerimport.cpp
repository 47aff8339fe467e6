#include "accounts/customerimport.h"

#include "accounts/accountservice.h"
#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/retry.h"
#include "kit/db/sqltext.h"
#include "kit/text/turkish.h"

#include <QSet>
#include <QSqlQuery>

namespace accounts {

namespace {

constexpr int CodesPerStatement = 500;

// The key the code column compares by: Turkish case folded, trailing blanks
// ignored as the column's collation ignores them.
QString codeKey(const QString &code)
{
    QString k = kit::trFold(code);
    while (k.endsWith(u' ')) k.chop(1);
    return k;
}

QSet<QString> accountCodesOnFile(kit::Connection &conn, const QStringList &codes)
{
    QSet<QString> found;
    for (qsizetype i = 0; i < codes.size(); i += CodesPerStatement) {
        QVariantMap values;
        const QString in = kit::sqltext::inList(codes.mid(i, CodesPerStatement), values);
        QSqlQuery q = conn.execNamed(QStringLiteral("SELECT HESAP_KODU FROM hesapkart WHERE HESAP_KODU IN (%1)").arg(in), values);
        while (q.next()) found.insert(codeKey(q.value(0).toString()));
    }
    return found;
}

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
        QSet<QString> taken = accountCodesOnFile(conn, codes);
        cashbank::Postings post(conn);
        for (const CustomerImportRow &r : rows) {
            if (r.code.trimmed().isEmpty() || taken.contains(codeKey(r.code))) {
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
            taken.insert(codeKey(code));
            post.post(openingRow(code, r, data::nextNumber(conn, data::Series::Harici), today));
            ++result.written;
        }
        post.recomputeTouched();
        return result;
    });
}

} // namespace accounts
