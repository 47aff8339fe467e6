#pragma once
// The account a sales invoice is written to, without widgets: what the
// header takes of the chosen current account (hesapkart).
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace kit {
class Dataset;
}

namespace sales {

struct InvoiceAccount {
    QString code;        // HESAP_KODU
    QString name;        // HESAP_ADI
    QString taxOffice;   // VDAIRE
    QString taxNo;       // VNO
    QString address;     // ADRES
    kit::Money debit;    // BORC_TOPLAM
    kit::Money credit;   // ALACAK_TOPLAM
    kit::Money balance;  // BAKIYE
    int termDays = 0;    // VADE
    QString country;     // ULKE
    QString province;    // SEHIR
    QString district;    // ILCE
    QString postCode;    // POSTAKODU
    QString payerTaxNo;  // VNO_ODEME
    QString mail;        // MAIL
    QString identityNo;  // TCKIMLIK

    // The current row of a dataset over hesapkart rows (fields it lacks stay empty).
    static InvoiceAccount fromRow(kit::Dataset &hesapkart);
    // A company: the invoice shows the tax office and number, else the identity number.
    bool hasTaxNo() const { return !taxNo.trimmed().isEmpty(); }
};

// Writes the account into the header buffer: code, name, address, the
// account's totals, the due date (today + its term), country ("TÜRKİYE" when
// it has none), province, district, postcode, "TRY", the time now, the
// e-invoice addressee (district, province, country as stored, e-mail or
// `fallbackMail` when it has none, the payer's tax number) and either the
// tax office and number or, for a private person, the identity number with
// the tax fields emptied. The header is left in edit.
void takeInvoiceAccount(kit::Dataset &header, const InvoiceAccount &account, const QDate &today, const QTime &now,
                        const QString &fallbackMail);

// Where an e-invoice goes when the customer has no e-mail address: the
// company's e-invoice address (E_FIRMAMAIL of the settings row).
QString eInvoiceFallbackMail();

} // namespace sales
