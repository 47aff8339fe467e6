#pragma once
// The rules of the account picker without its window: what a chosen account
// carries, how it reaches an invoice header, and moving a service job to
// another account.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace kit {
class Connection;
class Dataset;
}

namespace accounts {

// Caller codes the picker knows by name (its islemdurum).
namespace pickcode {
inline const QString SalesInvoice = QStringLiteral("SFATURA");
inline const QString WarrantyInvoice = QStringLiteral("GFATURA");
inline const QString PurchaseInvoice = QStringLiteral("AFATURA");
inline const QString MoveJob = QStringLiteral("TRANSFER");
} // namespace pickcode

// The chosen account as the hand-overs copy it.
struct PickedAccount {
    QString code;          // HESAP_KODU
    QString ref;           // HESAPREFNO
    QString name;          // HESAP_ADI
    QString taxOffice;     // VDAIRE
    QString taxNo;         // VNO
    QString payerTaxNo;    // VNO_ODEME
    QString identityNo;    // TCKIMLIK
    QString address;       // ADRES
    QString country;       // ULKE
    QString province;      // SEHIR
    QString district;      // ILCE
    QString postCode;      // POSTAKODU
    QString mail;          // MAIL
    int termDays = 0;      // VADE
    kit::Money debitTotal, creditTotal, balance;   // BORC_TOPLAM, ALACAK_TOPLAM, BAKIYE

    // The current row of a dataset over whole hesapkart rows.
    static PickedAccount fromRow(kit::Dataset &hesapkart);
    bool hasTaxNo() const { return !taxNo.trimmed().isEmpty(); }
};

// The address e-invoices go to when the account has none: the company's own
// e-invoice address in the settings row (E_FIRMAMAIL), the same for every
// workstation; empty when not set.
QString fallbackInvoiceEmail();

// The sales invoice's header buffer (DataModule2's faturaust) takes the
// account: code, name, tax data, address, stored totals, due date (`today`
// plus the account's term), country ("TÜRKİYE" when the account has none),
// province, district, currency "TRY" and the time, posted; then, in a second
// edit left open for the invoice form to post, the e-invoice receiver fields
// (the fallback address when the account has no e-mail) and either the tax
// office and number or, without a tax number, the identity number instead.
void fillSalesInvoiceHeader(kit::Dataset &header, const PickedAccount &a, const QDate &today, const QTime &now,
                            const QString &fallbackMail);
// The warranty invoice's header takes code, name, tax data, address, stored
// totals, due date, province and district, posted.
void fillWarrantyInvoiceHeader(kit::Dataset &header, const PickedAccount &a, const QDate &today);
// The header of a supplier's invoice (goods or services bought) takes the
// same without province and district, posted.
void fillPurchaseInvoiceHeader(kit::Dataset &header, const PickedAccount &a, const QDate &today);

// A service job moving to another account.
struct JobMove {
    QString serviceNo;   // SERVISNO of the job
    QString fromCode;    // HESAP_KODU of its present account
    QString toCode, toRef, toName;
};
// Gives the job and its part movements the new account, in one transaction
// (joining the caller's). The job's row is locked first, then the new
// account's card, before anything is written: a job no longer under
// `fromCode` throws kit::RecordConflict (jobMovedText when another
// workstation moved it to another account, jobGoneText when it was
// cancelled), and a new account deleted elsewhere or no longer active throws
// AccountRefused (data::accountGoneText, data::accountPassiveText). The job's lines, vehicle
// records and account movements stay as they are. Throws kit::DbError on a
// database failure; nothing changes then.
void moveJob(kit::Connection &conn, const JobMove &move);

} // namespace accounts
