#pragma once
// Saving and cancelling a sales invoice, without widgets. The editor gathers
// everything first (its buffers, the e-invoice parameters, the payment);
// then one transaction writes it all or nothing: the number, the removal of
// an earlier save's rows, header, e-invoice draft, lines, the stock that
// leaves, the billing of jobs and retail sales, the account rows, the cash
// and bank rows of the payment, and the stored totals of every card touched,
// old and new. A database error rolls all of it back; the draft of an earlier
// save, the drawn number and the counters stay as they were.
#include "collections/invoicepayment.h"
#include "kit/text/money.h"
#include "sales/billing.h"
#include "sales/einvoice.h"
#include "sales/invoicerows.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kit {
class Connection;
class Dataset;
}
namespace cashbank {
class Postings;
}
namespace stock {
struct StockMovement;
}

namespace sales {

// A save or cancel that must stop with a message; nothing was written.
class SaveRefused : public std::runtime_error {
public:
    // How the message is shown.
    enum class Shown {
        Box,      // "UYARI", information icon
        Plain,    // the plain message with an OK button
        Error,    // the title given, error icon
    };
    // The editor field that takes the focus afterwards.
    enum class Focus { None, PaymentKind, Account, Number, Province, District };

    SaveRefused(const QString &message, Shown shown, Focus focus = Focus::None,
                const QString &title = QStringLiteral("UYARI"))
        : std::runtime_error(message.toStdString()), m_message(message), m_shown(shown), m_focus(focus), m_title(title)
    {
    }
    QString message() const { return m_message; }
    Shown shown() const { return m_shown; }
    Focus focus() const { return m_focus; }
    QString title() const { return m_title; }

private:
    QString m_message;
    Shown m_shown;
    Focus m_focus;
    QString m_title;
};

inline const QString OpenInvoice = QStringLiteral("Açık Fatura");
inline const QString ClosedInvoice = QStringLiteral("Kapalı Fatura");

// A sales or warranty invoice as the editor holds it when "Kaydet" is pressed.
struct SaveRequest {
    // SalesInvoiceKind or WarrantyInvoiceKind. A warranty invoice writes its
    // header, lines, one "G" movement per line (no card's quantities change)
    // and one debit; no draft, no serial numbers, no billing, no payment
    // (a "Kapalı Fatura" too), its number drawn without the year.
    QString kind = SalesInvoiceKind;
    // ---- state
    bool isNew = true;           // kayitdurum "Yeni"
    QString storedRef;           // SFATURAREFNO: where an earlier save stands
    QString loadedNumber;        // faturanokontrol: the number as loaded or last saved
    QString typedNumber;         // "Fatura No :" trimmed; empty on a new invoice: one is drawn
    qint64 loadedVersion = 0;    // SURUM of the stored header as loaded or last saved
    // ---- the document (the number is put in at the save)
    Row header;                  // headerRow()
    std::vector<Row> lines;      // lineRow(), blank lines left out
    Row draft;                   // eInvoiceDraft()
    QString eId;                 // E_ID; a new invoice gets one at its first save
    billing::InvoiceLinks links; // jobs and retail sales, and the editor's servis
    // ---- money
    kit::Money balanceShown;     // HESAPBAKIYE: the account's balance when it was picked
    // The payment the editor holds for a "Kapalı Fatura": taken in the
    // collection dialog just now, or the one taken or loaded before. Without
    // one (the question answered No on an invoice never paid) the invoice is
    // closed on the account without money moving.
    std::optional<collections::InvoicePayment> payment;
    // ---- the cards the editor shows, refreshed with the ones the save touches
    QString shownAccount, shownBox, shownBank;   // HESAP_KODU, kasakodu, bankakodu
    QString host, ip;            // the editor's workstation

    QString number() const;      // the header's FATURANO
    bool closed() const;         // ODEME "Kapalı Fatura"
    bool warranty() const { return kind == WarrantyInvoiceKind; }
    bool taxEditorShown = true;  // "Vergi No :" shown (else "Kimlik No :")
};

// Runs `take` on each line of a buffer that is to be saved, in order, that
// line current: blank lines are left out, and a line that holds a quantity
// or an amount but names no item refuses the save by its place in the grid
// (it stays current). Every other line is taken: no amount goes missing.
void forEachSavedLine(kit::Dataset &lines, const std::function<void()> &take);

// Builds a request from the editor's buffers (blank lines left out).
SaveRequest gatherRequest(kit::Dataset &faturaust, kit::Dataset &faturahafiza, kit::Dataset &faturaservis,
                          kit::Dataset &p_arsiv, const HeaderExtras &extras, const EInvoiceParams &einvoice);

// The same for a warranty invoice; `serviceNo` and `retailRefNo` are the
// numbers the form keeps for the header.
SaveRequest gatherWarrantyRequest(kit::Dataset &faturaust, kit::Dataset &faturahafiza, const QString &serviceNo,
                                  const QString &retailRefNo);

// ---------------------------------------------------------------- checks

// The checks before the question "Kayıt İşlemine Devam Etmek İstiyormusunuz?":
// payment kind, date, lines, customer. Throws SaveRefused.
void checkBeforeQuestion(const SaveRequest &r);
// The checks after it: tax or identity number, province, district, the lines
// of billed jobs against the lines taken (`taken`), the links, quantities not
// below zero, and a new invoice's typed number against stored invoices.
void checkAfterQuestion(kit::Connection &conn, const SaveRequest &r, const std::vector<billing::TakenLine> &taken);
// A saved invoice whose number was changed to one another invoice has.
void checkChangedNumber(kit::Connection &conn, const SaveRequest &r);
// A new invoice's typed number, or a saved one's changed number, that
// another stored invoice of any kind has.
void checkTypedNumber(kit::Connection &conn, const SaveRequest &r);
// A line below zero (the stock journal takes no negative quantity).
void refuseNegativeQuantities(const std::vector<Row> &lines);

// How a date stands to the database server's today: 'k' earlier, 'b' later, 'd' the same day.
QChar dateAgainstServer(kit::Connection &conn, const QDate &date);

// ---------------------------------------------------------------- save and cancel

struct Saved {
    QString number;      // the number the invoice is stored under
    QString eId;         // its e-invoice identifier (a sales invoice's)
    qint64 version = 0;  // SURUM it is stored with: the window's next save hands it back
};

// Writes the invoice in one transaction (run again whole after a deadlock).
// A drawn number skips numbers already stored; a typed number is checked
// again inside and a race on it ends in the "already saved" refusal.
// A saved invoice is written again only while its stored version is the one
// the window loaded: one another workstation removed or saved since throws
// kit::RecordConflict before anything is written, and is never stored anew.
// Throws SaveRefused (nothing written), billing::BillingRefused or kit::DbError
// (everything rolled back).
Saved saveInvoice(kit::Connection &conn, const SaveRequest &r);

struct CancelRequest {
    QString ref;            // SFATURAREFNO
    qint64 loadedVersion = 0;   // SURUM of the header as the window loaded it or last saved it
    QString eId;            // E_ID; empty: no draft to delete
    QString shownAccount, shownBox, shownBank;   // refreshed besides the stored ones
    QString user;           // for the audit row
    QString kind = SalesInvoiceKind;
};

// Cancels a saved invoice in one transaction: its lines and header, its
// "Satış Faturası" stock movements (the cards recomputed), the serial numbers
// of a plain invoice back to "Mevcut", its account, cash and bank rows, its
// draft, the billing of its jobs and sales undone, the audit row (its own
// failure does not stop the cancel) and the totals of every card it touched.
// A warranty invoice's cancel removes its lines, header, "G" movements and
// debit and recomputes the accounts: no audit row, nothing else to undo.
// The header is claimed first, as a save claims it: an invoice that is gone
// or was saved since the window's `loadedVersion` throws kit::RecordConflict,
// and nothing is written, not even the audit row.
void cancelInvoice(kit::Connection &conn, const CancelRequest &r);

// The stored totals of the account, cash box and bank the editor shows,
// rebuilt from their journals (empty codes skipped).
void refreshTotals(kit::Connection &conn, const QString &account, const QString &box, const QString &bank);

// The credit of a collection: what was paid (cash + bank), or `owed` itself
// when that is what was paid to the kuruş.
kit::Money collectedAmount(const collections::InvoicePayment &p, kit::Money owed);

// ---------------------------------------------------------------- shared by the invoice saves

// Sets a column of a row, adding it when the row has none.
void setRowValue(Row &row, const QString &column, const QVariant &value);
// Rows of one table with the same columns, in as few statements as they
// allow. A column without a value keeps its default (an empty text, 0), never NULL.
void insertRows(kit::Connection &conn, const char *table, const std::vector<Row> &rows);
void insertRow(kit::Connection &conn, const char *table, const Row &row);

// Whether any stored invoice, of any kind, has this number.
bool invoiceExists(kit::Connection &conn, const QString &number);
// No + " Nolu Fatura Daha Önceden Kaydedilmiştir." (a new invoice), and the
// same with "Lütfen Fatura Numarasını Kontrol Ediniz" (a saved one renumbered).
SaveRefused alreadySaved(const QString &number);
SaveRefused changedToTaken(const QString &number);
// The number a typed invoice is stored under: a new one's typed number, free
// among stored invoices of every kind; a saved one's typed number (its loaded
// one when emptied), free unless it is the loaded one. Throws SaveRefused.
QString claimTypedNumber(kit::Connection &conn, bool isNew, const QString &typed, const QString &loaded);
// The header as stored under `number`: an open invoice keeps no payment, a
// paid one the payment it took (a closed one without it keeps what it had).
void settleHeader(Row &header, const QString &number, bool closed,
                  const std::optional<collections::InvoicePayment> &payment);
// Inserts the header row into fatura_ust; the unique number taken meanwhile
// by another workstation ends in the refusal of claimTypedNumber.
void insertHeader(kit::Connection &conn, const Row &header, bool isNew);

// The first write of a save: a saved invoice's stored header (under
// `storedRef`) claimed against the version the window loaded, moved on, and
// the version returned for the rows written anew; 0 for a new invoice, which
// has nothing to claim. Throws kit::RecordConflict.
qint64 claimInvoice(kit::Connection &conn, bool isNew, const QString &storedRef, qint64 loadedVersion);

// The totals of the cards an editor shows, and of every card the operation touched.
void recomputeCards(cashbank::Postings &post, const QString &account, const QString &box, const QString &bank);

// The stock movement of an invoice line as both directions fill it: date,
// number, account, the item, its quantity and amounts. The caller sets the
// kind, operation, note and cost.
stock::StockMovement invoiceMovement(const Row &header, const Row &line, const QString &number);

} // namespace sales
