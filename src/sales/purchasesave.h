#pragma once
// Saving and cancelling a purchase invoice or an invoice for services
// bought, without widgets. The editor gathers the invoice and the payment
// first; then one transaction writes it all or nothing: the removal of an
// earlier save's rows (under its old number when it was renumbered), header
// and lines, for goods the stock that comes in with its cost layers, serial
// numbers and the cards' cost price, the supplier's credit and the payment
// with its cash and bank rows, and the stored totals of every card touched,
// old and new.
#include "collections/invoicepayment.h"
#include "kit/text/money.h"
#include "sales/invoicerows.h"
#include "sales/invoicesave.h"
#include "sales/purchaselines.h"

#include <QString>

#include <optional>
#include <vector>

namespace kit {
class Connection;
}

namespace sales::purchase {

// A supplier's invoice as the editor holds it when "Kaydet" is pressed.
struct Request {
    Kind kind = Kind::Goods;
    bool isNew = true;           // kayitdurum "Yeni"
    QString storedRef;           // AFATURAREFNO: where an earlier save stands
    QString loadedNumber;        // faturanokontrol
    QString typedNumber;         // "Fatura No :" trimmed
    qint64 loadedVersion = 0;    // SURUM of the stored header as loaded or last saved
    Row header;                  // the header buffer's columns as stored
    std::vector<Row> lines;      // the lines as stored, blank ones left out
    kit::Money balanceShown;     // HESAPBAKIYE: the supplier's balance when picked
    // The payment of a "Kapalı Fatura": taken in the dialog just now, or the
    // one held from before. Without one (the question answered No) the
    // supplier is still shown paid in full, and no money moves.
    std::optional<collections::InvoicePayment> payment;
    QString shownAccount, shownBox, shownBank;   // HESAP_KODU, kasakodu, bankakodu
    QString host, ip;

    QString number() const;      // the header's FATURANO
    bool closed() const;         // ODEME "Kapalı Fatura"
};

// The request from the editor's buffers (blank lines left out).
Request gather(Kind kind, kit::Dataset &header, kit::Dataset &lines);

// The checks before "Kayıt İşlemine Devam Etmek İstiyormusunuz?", in order:
// date, lines, payment kind, number, a supplier that has a card, no
// quantity below zero. Throws SaveRefused.
void check(kit::Connection &conn, const Request &r);
// After it: the typed number against the invoices of every kind.
void checkNumber(kit::Connection &conn, const Request &r);

// Writes the invoice in one transaction (run again whole after a deadlock)
// and returns the number and version it is stored under. A saved invoice
// another workstation removed or saved since the window loaded it throws
// kit::RecordConflict before anything is written. Throws SaveRefused
// (nothing written) or kit::DbError (all rolled back).
Saved save(kit::Connection &conn, const Request &r);

struct Cancel {
    Kind kind = Kind::Goods;
    QString ref;                                 // AFATURAREFNO
    qint64 loadedVersion = 0;                    // SURUM of the header as the window loaded it or last saved it
    QString shownAccount, shownBox, shownBank;   // refreshed besides the stored ones
};
// Removes a saved invoice and all its save wrote, in one transaction. The
// header is claimed first, as a save claims it: an invoice that is gone or
// was saved since `loadedVersion` throws kit::RecordConflict and nothing is
// written.
void cancel(kit::Connection &conn, const Cancel &c);

// The cost price a purchase line gives its card: the unit price as typed
// less the line's discounts, on the footing the price was typed on (so a
// purchase at the price the card proposes leaves its cost as it was), in
// the card's currency (an empty one is "TL") at the invoice's rates. None
// when the quantity is not above 0 or a rate the conversion needs is
// missing: the card keeps its cost.
std::optional<kit::Money> newCostPrice(const linecalc::LineInput &line, const QString &cardCurrency,
                                       const linecalc::Rates &rates);

} // namespace sales::purchase
