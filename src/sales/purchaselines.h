#pragma once
// Invoices the workshop receives from its suppliers, as their editor holds
// them, without widgets: the two kinds (goods bought, services bought) and
// where they differ, the fields of the editor's own header and line buffers,
// the line arithmetic (the pricing unit's, without withholding, the typed
// special consumption tax added to the grand total) and a line filled from a
// stock card.
#include "collections/invoicepayment.h"
#include "data/linecalc.h"
#include "kit/db/dataset.h"

#include <QString>

#include <vector>

namespace stock {
struct PickedCard;
}

namespace sales::purchase {

enum class Kind {
    Goods,      // "Alış Faturası": the goods come into stock
    Services,   // "Hizmet Faturası": the same invoice, no stock
};

// Where the two kinds differ.
struct Profile {
    Kind kind;
    QString word;              // TURU, FATURA_CINSI, ISLEMADI, YER: "Alış Faturası" / "Hizmet Faturası"
    QString heading;           // "ALIŞ FATURASI" / "HİZMET FATURASI"
    QString pickCode;          // account, part and price pickers: "AFATURA" / "HFATURA"
    QString discountCode;      // amount discount dialog: "af" / "hf"
    collections::InvoiceSide side;
    QString openingVat;        // KDVDH of a new invoice from the menu: "Dahil" / "Hariç"
    bool movesStock;           // stock in, cost layers, serial numbers, cost price; shelf and cost on the lines
};
const Profile &profile(Kind kind);

// The editor's buffers: the header (one row) and the lines.
std::vector<kit::FieldDef> headerFields();
std::vector<kit::FieldDef> lineFields(Kind kind);

// ---------------------------------------------------------------- arithmetic

// The dollar and euro rates of the header.
linecalc::Rates headerRates(kit::Dataset &header);
// Recomputes the current line in place, unrounded, without posting it; a
// line of quantity 0 comes to 0 like any other. False when the line cannot
// be computed (a VAT-included price at −100 % VAT); what was computed stays.
bool recomputeLine(kit::Dataset &lines, const linecalc::Rates &rates);
// The header's totals from the lines, the row being edited included:
// TOPLAMTUTAR, ISKTUTAR, KDVTUTAR, and GENELTOPLAM = the lines' total + the
// typed OTVTUTAR. The header is posted.
void recomputeTotals(kit::Dataset &header, kit::Dataset &lines);
// The grand total with every first discount (ISK1) at 0, ÖTV included: what
// a discount given as an amount is measured against.
kit::Money totalWithoutFirstDiscount(kit::Dataset &header, kit::Dataset &lines);

// ---------------------------------------------------------------- a line from a stock card

bool headerIncludesVat(kit::Dataset &header);

// How the card was reached.
enum class Lookup {
    Code,      // a code typed into "Stok Kodu"
    Barcode,   // a barcode typed into "Barkod"
    NewCard,   // a card made for a code that had none
};
// Fills the current line (in edit) from the card: its texts, quantity 1,
// the cost price as the unit price, DAHILMI by `vatIncluded`. A barcode
// leaves the group, the special codes and the shelf as they were; only a
// typed code copies the shelf, and only onto a purchase of goods.
void fillFromCard(kit::Dataset &lines, const stock::PickedCard &card, Lookup how, bool vatIncluded, Kind kind);
// The line of a barcode without card, or of a code whose card was not made:
// its texts emptied (a barcode keeps the group, the special codes and the
// shelf), quantity 1, no price, VAT 20.
void clearUnknown(kit::Dataset &lines, Lookup how);

} // namespace sales::purchase
