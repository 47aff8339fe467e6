#pragma once
// Customers with their opening balances brought in from a spreadsheet.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kit {
class Connection;
}

namespace accounts {

// One row of the import form's preview.
struct CustomerImportRow {
    QString code;        // HESAP_KODU as the sheet has it: only tells whether the customer exists
    QString name;        // HESAP_ADI
    QString taxOffice;   // VDAIRE
    QString taxNo;       // VNO
    QString address;     // ADRES
    QString address2;    // ADRES2
    kit::Money debit;    // BORC_TOPLAM
    kit::Money credit;   // ALACAK_TOPLAM
};

struct CustomerImportResult {
    int written = 0;
    int skipped = 0;   // code already an account's, or no code
};

// Writes every row whose sheet code no account has (the generated codes of
// earlier rows included) as an active "Standart Müşteri" account through
// createAccount() (so it gets a new HESAP number as its code), with one
// opening row in the account ledger through the posting service: both sides
// as the sheet gives them, a HARICI number, "Alacak Devir" when the credit is
// at least the debit, else "Borç Devir", dated `today`. The stored totals are
// then recomputed from the ledger. The address is ADRES, a blank and ADRES2.
// Rows without a code are left out. One transaction: a failure leaves no
// account, row or raised counter. Throws kit::DbError.
CustomerImportResult importCustomers(kit::Connection &conn, const std::vector<CustomerImportRow> &rows,
                                     const QDate &today);

} // namespace accounts
