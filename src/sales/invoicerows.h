#pragma once
// What a sales invoice stores, built from the editor's buffers: the column →
// value rows of its header (fatura_ust) and of each line (fatura_alt). The
// save binds them as they come; nothing here touches the database.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <initializer_list>

#include <utility>
#include <vector>

namespace kit {
class Dataset;
}

namespace sales {

// The kind a sales invoice is stored under (fatura_ust.TURU, fatura_alt.FATURA_CINSI).
inline const QString SalesInvoiceKind = QStringLiteral("Satış Faturası");
// The kind of a warranty invoice: warranty work billed to the customer's account.
inline const QString WarrantyInvoiceKind = QStringLiteral("Garanti Faturası");

// Columns with their values, in table order.
using Row = std::vector<std::pair<QString, QVariant>>;
// The value of a column of a row; invalid when the row does not write it.
QVariant rowValue(const Row &row, const QString &column);
bool rowHas(const Row &row, const QString &column);
// The value of a column as text, amount or date.
QString rowText(const Row &row, const char *column);
kit::Money rowMoney(const Row &row, const char *column);
QDate rowDate(const Row &row, const char *column);
// Adds buffer fields to a row under the same column names.
void copyFields(Row &row, kit::Dataset &from, std::initializer_list<const char *> fields);

// What the editor keeps beside the header buffer and stores with it.
struct HeaderExtras {
    QString retailRefNo;    // PERAKENDE_REFNO: the (last) retail sale billed
    QString serviceNo;      // SERVISNO: the (last) service job billed
    QString scenario;       // E_SENARYO
    QString paymentCode;    // E_ODEME_KODU
    QString copyKind;       // E_BELGEDUZEN
    QString invoiceType;    // E_FATURA_TIPI
    QString paymentNote;    // E_ODEMEACIKLAMA
    QString eId;            // E_ID
};

// The header row, from the header buffer's current row. REFNO is the
// invoice number; an empty due date is stored as "1899-12-30"; an identity
// number is kept only with exactly 11 characters; the VAT choice is written
// "Dahil" or "Hariç"; the undiscounted totals are never written.
Row headerRow(kit::Dataset &header, const HeaderExtras &extras);

// The row of the line buffer's current line, `position` counting from 1
// (its order number when the line has none). The line's TURU is the
// header's payment kind.
Row lineRow(kit::Dataset &header, kit::Dataset &line, int position);

// The same rows of a warranty invoice: fewer columns (no e-invoice, no
// withholding, no time), the job and retail sale numbers as the form keeps
// them, and each line's profit.
Row warrantyHeaderRow(kit::Dataset &header, const QString &serviceNo, const QString &retailRefNo);
Row warrantyLineRow(kit::Dataset &header, kit::Dataset &line);

// What row `row` of a line buffer holds (the edit buffer when it is the
// current row): any text in `texts`, any number other than 0 in `numbers`.
// Fields the buffer does not have count as empty.
bool lineHasText(kit::Dataset &lines, int row, std::initializer_list<const char *> texts);
bool lineHasAmount(kit::Dataset &lines, int row, std::initializer_list<const char *> numbers);

// A line with no stock code, barcode, item text or serial number, no
// quantity and no amount: the empty line the grid keeps ready for typing,
// the only line a save leaves out.
bool isBlankLine(kit::Dataset &line);
// A line that holds a quantity or an amount but names no item: neither
// saved (it names no card) nor left out (its amount would go missing).
bool isUnnamedLine(kit::Dataset &line);
// The refusal of such a line, `position` its place in the grid from 1.
QString unnamedLineMessage(int position);

} // namespace sales
