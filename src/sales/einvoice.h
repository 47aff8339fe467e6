#pragma once
// A sales invoice's e-invoice side without widgets: the sending parameters
// the user chooses before each save, the invoice's identifier and the draft
// row the external sender reads from e_fatura.
#include "sales/invoicerows.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kit {
class Dataset;
}

namespace sales {

// The parameters handed back by the sending dialog.
struct EInvoiceParams {
    QString scenario;      // E_SENARYO: "TEMELFATURA", "TICARIFATURA", ...
    QString copyKind;      // E_BELGEDUZEN: "false" original, "true" copy
    QString invoiceType;   // E_FATURA_TIPI: "SATIS", "IADE", "TEVKIFAT", ...
    QString paymentCode;   // E_ODEME_KODU: ODEME_KODU of e_odemeturu
    QString paymentNote;   // E_ODEMEACIKLAMA
    QString headingKind;   // E_Baslik_Tipi: "0" standard, "1" unordered
};

// An entry of one of the dialog's fixed lists and the value it hands back.
struct Choice {
    QString caption;
    QString value;
};
using Choices = QList<Choice>;
const Choices &scenarioChoices();      // "Belge Profili (Senaryo) :"
const Choices &copyKindChoices();      // "Belge Düzenlemesi :"
const Choices &invoiceTypeChoices();   // "Belge Tipi :"
const Choices &headingKindChoices();   // "Gönderim Başlık Tipi"
QStringList captions(const Choices &choices);
// The value of the entry at `index`; empty when no entry is chosen.
QString choiceValue(const Choices &choices, int index);
// Where "Belge Tipi :" stands, locked, on an invoice that withholds VAT.
constexpr int WithholdingTypeIndex = 2;

// The text without its first character and without its last "}" and
// whatever follows it: "{abc}" → "abc".
QString VirgulSil(const QString &text);
// A new identifier: a GUID written as 36 upper-case characters, 8-4-4-4-12,
// without braces.
QString newEInvoiceId();

// The draft row of e_fatura for the invoice in the header buffer (25
// columns, as the insert names them; the insert binds TCKN under VTCKN).
Row eInvoiceDraft(kit::Dataset &header, const QString &eId, const EInvoiceParams &params, const QDate &today);

} // namespace sales
