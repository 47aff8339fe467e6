#pragma once
// Billing finished service jobs and open retail sales on a sales invoice,
// without widgets. Two halves:
//
// Taking (no database write): a job's part and labour lines or a sale's lines
// are copied into the invoice being edited, DataModule2's faturaust,
// faturahafiza and faturaservis and the editor's own hafizaservis and p_arsiv,
// each line computed by the pricing unit: a job's lines at the invoice's
// rates, a sale's at the rates the sale was rung up with, its discount as the
// line's first discount, so a copied line shows in lira what it costs.
//
// Writing (inside the save's or the cancel's transaction, joining it): the
// links to the jobs and sales, the jobs' part lines brought to the invoiced
// amounts in place, the jobs closed, the sales marked; and all of it undone.
//
// One invoice bills jobs or retail sales, never both, and never a job or a
// sale that another invoice bills; both halves refuse it.
#include "kit/text/money.h"
#include "sales/invoicerows.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace kit {
class Connection;
class Dataset;
}

namespace accounts {
struct PickedAccount;
}

namespace sales::billing {

// serviskart.SERVISDURUM of a job open for billing and of a billed one.
inline const QString OpenJob = QStringLiteral("Açık");
inline const QString ClosedJob = QStringLiteral("Kapalı");
// perakende_ana.DURUM of a sale a sales invoice carries (empty otherwise).
inline const QString BilledSale = QStringLiteral("Faturalandırıldı");

// A billing rule said no. Nothing was copied or written (a refusal inside a
// transaction leaves the caller to roll it back). Show message() under
// title() with an error icon.
class BillingRefused : public std::runtime_error {
public:
    explicit BillingRefused(const QString &message, const QString &title = QStringLiteral("UYARI"))
        : std::runtime_error(message.toStdString()), m_message(message), m_title(title) {}
    QString message() const { return m_message; }
    QString title() const { return m_title; }

private:
    QString m_message;
    QString m_title;
};

// What the save does with the stock of an invoice.
enum class InvoiceKind {
    Plain,        // servis "0", no retail sale: one outgoing movement per line
    JobBill,      // servis "1": the goods left with the jobs' part lines
    RetailBill,   // servis "0" with a retail sale: the goods left with the sales
};
InvoiceKind kindOf(const QString &servis, const QString &retailRefNo);

// ---------------------------------------------------------------- taking

// The editor's two memory tables besides DataModule2's buffers.
struct EditorTables {
    kit::Dataset &takenLines;   // hafizaservis: SERVISNO, STOKKODU, STOKCINSI, MIKTAR
    kit::Dataset &sales;        // p_arsiv: FATURANO, PERAKENDE_REFNO
};

// The job row chosen in the service finder.
struct JobPick {
    QString serviceNo;    // SERVISNO
    QString plate;        // PLAKA_NO
    QString technician;   // TEKNISYEN
    QString accountCode;  // HESAP_KODU
    int km = 0;           // KM
};

struct Taken {
    int lines = 0;          // lines copied
    int failedLines = 0;    // lines the pricing unit could not compute (left as far as it got)
};

// Copies a job into the invoice: one faturaservis row (FATURANO = the
// finder's invoice number), the header from the job and `account` (the
// account picker's header fill, then plate, km, technician, "Plaka : …    Km :…"
// and SERVIS "1"), and per parca row of the job, in SN order, one line and one
// hafizaservis row; then the header's totals. `ownInvoice` is the number the
// invoice is stored under (empty when new). Refuses, before copying anything,
// a job already on this invoice, a job while the invoice carries a retail
// sale, and a job another invoice bills (accounts::billedText).
Taken takeJob(kit::Connection &conn, const JobPick &job, const accounts::PickedAccount &account,
              const QString &invoiceNo, const QString &ownInvoice, EditorTables tables);

// Copies retail sale `refNo` into the invoice: one line per perakende_tablo
// row, in SN order, at the sale's dollar and euro rates with ISKONTO as ISK1,
// one p_arsiv row; then the header's totals. The header's customer is not
// touched. Refuses a sale already on this invoice, a sale while the invoice
// bills a job, a sale that is gone, and one another invoice carries.
Taken takeSale(kit::Connection &conn, const QString &refNo, const QString &ownInvoice, EditorTables tables);

// ---------------------------------------------------------------- the save's checks

// A line of a billed job as it was taken (a hafizaservis row).
struct TakenLine {
    QString serviceNo;
    QString code;
    kit::Money quantity;
};
std::vector<TakenLine> takenLines(kit::Dataset &hafizaservis);

// The invoice lines of a bill of jobs still match the job lines taken: as
// many lines as taken lines ("…Yapınız.1", title "UYARI1"), and each taken
// line, in order, paired with a line of its own of the same job, code (letter
// case aside) and quantity ("…Yapınız.2", title "UYARI2"). Throws BillingRefused.
void refuseChangedJobLines(const std::vector<TakenLine> &taken, const std::vector<Row> &lines);

// ---------------------------------------------------------------- writing, in the caller's transaction

// What the invoice links, from the editor.
struct InvoiceLinks {
    QString invoiceNo;     // the header's FATURANO: the links are written under it
    QString storedRef;     // SFATURAREFNO of an earlier save, empty for a new invoice
    QString servis;        // the editor's servis
    QStringList jobs;      // faturaservis SERVISNO, in order
    QStringList plates;    // faturaservis PLAKA, beside them
    QStringList sales;     // p_arsiv PERAKENDE_REFNO, in order

    // faturaservis and p_arsiv as the editor holds them.
    static InvoiceLinks fromBuffers(kit::Dataset &faturaservis, kit::Dataset &p_arsiv);
    InvoiceKind kind() const { return kindOf(servis, sales.isEmpty() ? QString() : sales.last()); }
};

// The refusals that need no database: a job or a sale twice, jobs and sales
// together, jobs on an invoice whose servis is "0". The save calls it among
// its checks; bill() repeats it.
void refuseMixedLinks(const InvoiceLinks &links);

// Writes the links of a saved invoice. First undoes those of its earlier save
// (unbill(storedRef)). Then, locking the jobs' and the sales' rows first (by
// number): refuses a job or a sale another invoice bills and a job whose part
// lines no longer pair with its invoice lines (SERVISNO, code, quantity: the
// check above, against the stored lines); re-bills each part line in place
// (SN and cost kept, the invoiced lira price with PARA_BIRIMI "TL", its "Servis"
// movement found by PARCA_SN), writes fatura_servis, gives each job the sums
// of its own lines and closes it; inserts p_arsiv and marks the sales
// "Faturalandırıldı". `lines` are the rows the save writes to fatura_alt.
// Throws BillingRefused or kit::DbError; the caller's transaction then rolls back.
void bill(kit::Connection &conn, const InvoiceLinks &links, const std::vector<Row> &lines);

// The rows of the jobs and the retail sales the invoice bills, and of those
// its earlier save under `storedRef` billed, locked by number. A save takes
// them with its own row, before any card and before its number, as every
// writer takes its documents first; bill() and unbill() then find them held.
// Jobs or sales that are gone are passed over here (bill() refuses them).
void lockLinkedDocuments(kit::Connection &conn, const InvoiceLinks &links, const QString &storedRef);

// Undoes what bill() wrote under invoice `ref`: its jobs "Açık" again (their
// part lines and FATURANO stay), its fatura_servis rows gone, its sales'
// DURUM empty, its p_arsiv rows gone. The cancel calls it; a plain invoice has
// nothing to undo.
void unbill(kit::Connection &conn, const QString &ref);

// The customer's debit of an invoice. A retail sale already stands on the
// books through its own "Doğrudan Satış" postings (the sale's debit and its
// payment, or a walk-in customer's payment at the counter), so an invoice
// that carries sales debits the account only with what its grand total goes
// beyond the sales' own totals (the sum of their lines' SATIRTOPLAMYTL);
// never below 0. With no sale it is the grand total.
kit::Money accountDebit(kit::Connection &conn, kit::Money grandTotal, const QStringList &sales);

} // namespace sales::billing
