#pragma once
// Reopening a saved invoice into the editor of its kind. One operation for
// every caller (the invoice list, the customer card, the reminder form): the
// caller hands the stored header row; the editor registered for the row's
// TURU fills its buffers from the stored rows, takes the state of a saved
// invoice ("Eski", its number and reference, its payment) and is shown
// modally. Nothing is written; the stored totals are shown as saved.
//
// Each invoice kind registers its editor once (sales and warranty here, the
// purchase and services-bought editors beside their own forms).
#include "collections/invoicepayment.h"
#include "kit/text/money.h"
#include "sales/invoicerows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kit {
class Connection;
class Dataset;
}
namespace sales {

// What differs between the callers.
struct ReopenCaller {
    QWidget *parent = nullptr;
    // The customer card: its own jobs and retail sales are billed from the
    // card, so the editor hides "Servis Ara" and "Perakende Ekle".
    bool hideBillingButtons = false;
    // Run when the editor closes, saved, cancelled or left unchanged (the
    // list re-reads its query, the card its movements and totals).
    std::function<void()> afterClose;
};

// A stored fatura_ust row: column name (upper case) → value.
using InvoiceRow = QVariantMap;

// Opens the editor of `row`'s kind, filled and modal. False, with nothing
// shown, for a kind no editor is registered for (and for an empty row).
using InvoiceEditorOpener =
    std::function<void(const InvoiceRow &row, const QString &host, const QString &ip, const ReopenCaller &caller)>;
void registerInvoiceEditor(const QString &kind, InvoiceEditorOpener opener);
bool reopenInvoice(const InvoiceRow &row, const QString &host, const QString &ip, const ReopenCaller &caller = {});

// The current row of a list of fatura_ust rows.
InvoiceRow currentInvoiceRow(kit::Dataset &rows);
// The stored header of invoice `number` of `kind` (the customer card knows
// the invoice by its account row); empty when there is none.
InvoiceRow readInvoiceRow(kit::Connection &conn, const QString &number, const QString &kind);

// What the user reads when invoice `number` of `kind` is no longer stored
// ("SF000012 Nolu Satış Faturası Bulunamadı. ...").
QString invoiceGoneText(const QString &number, const QString &kind);

// The customer card's "Düzenle" on an invoice row of its movements: the
// invoice `number` of `kind` (the row's ISLEMNO and ISLEMTURU) reopened with
// the card's differences (no "Servis Ara", no "Perakende Ekle"); `refresh`
// re-reads the card's movements and totals when the editor closes. False
// when no such invoice is stored or no editor takes its kind.
bool reopenFromAccount(kit::Connection &conn, const QString &number, const QString &kind, const QString &host,
                       const QString &ip, QWidget *parent, std::function<void()> refresh);

// ---------------------------------------------------------------- filling the buffers

// Which columns a kind takes from the stored rows.
enum class ReopenKind { Sales, Warranty, Purchase, ServicesBought };
std::optional<ReopenKind> reopenKindOf(const QString &turu);
QStringList headerColumns(ReopenKind kind);
QStringList lineColumns(ReopenKind kind);

// The due date the editor shows: none for a date the kind reads as empty.
// Sales: null, blank, "0000-00-00", "1899-12-30" or on or before day zero
// (a text that is no date counts as a date); the other kinds: null or day zero.
QVariant reopenedDueDate(ReopenKind kind, const QVariant &stored);

// Fills `header` (emptied first) with one posted row of the kind's columns
// of `row` and `lines` (emptied first) with the invoice's stored lines, in
// order, each posted. A purchase or services-bought line stored without an
// operation code takes its stock card's.
void fillBuffers(kit::Connection &conn, ReopenKind kind, const InvoiceRow &row, kit::Dataset &header,
                 kit::Dataset &lines);

// What a sales invoice brings back beside its buffers, so that saving it
// again loses nothing.
struct SalesReopen {
    bool billsJobs = false;           // servis "1"
    QStringList jobs, plates;         // fatura_servis, in order
    struct JobLine {
        QString serviceNo, code, name;
        kit::Money quantity;
    };
    std::vector<JobLine> jobLines;    // the billed jobs' parca rows, job by job in SN order
    QStringList sales;                // p_arsiv: the retail sales billed
    bool taxNumber = true;            // a VNO stored: tax office and number shown
    std::optional<collections::InvoicePayment> payment;   // the stored payment of a paid invoice
};
SalesReopen readSalesExtras(kit::Connection &conn, const InvoiceRow &row);

// The payment a paid ("Kapalı Fatura") invoice of `side` was saved with, as
// its account row holds it; none for an open invoice or one closed without
// a payment.
std::optional<collections::InvoicePayment> readStoredPayment(kit::Connection &conn, const InvoiceRow &row,
                                                             collections::InvoiceSide side);

} // namespace sales
