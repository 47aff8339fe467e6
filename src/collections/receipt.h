#pragma once
// The receipts of a collection ("TAHSİLAT MAKBUZU") and of a payment
// ("TEDİYE MAKBUZU"). The template's eight text objects get the posting's
// values as data: the script names report variables and the values are set
// as they stand, so a quote or a line break in a note prints as typed.
#include "collections/moneyposting.h"

#include <QString>
#include <QStringList>

namespace kit::report {
class Report;
}

namespace collections {

struct ReceiptValues {
    QString accountCode, accountName;   // Memo30, Memo31
    QString date;                       // Memo32: the date as the form shows it
    QString number;                     // Memo33
    QString note;                       // Memo27
    QString totalShown;                 // between "#" in Memo34: the total editor's text, currency and all
    QString amountShown;                // Memo28: the same without the currency, which "Para Birimi" prints
    kit::Money total;                   // in words between "#" in Memo23
};

// The question before the receipt.
QString receiptQuestion(Direction d);
// The collection's template is the file TAHSILAT_YOL names (a folder there
// gets the shipped "tahsilat.fr3"); the payment's is RAPORYOL followed by
// "kasatediye.fr3", whatever TEDIYE_YOL holds.
QString receiptTemplate(Direction d, const QString &tahsilatYol, const QString &raporYol);
// The script that puts the values into Memo23 .. Memo34.
QStringList receiptScript();
// Loads the template (a missing one throws kit::report::ReportError) and
// sets the script and the values.
void loadReceipt(kit::report::Report &report, const QString &templatePath, const ReceiptValues &values);

} // namespace collections
