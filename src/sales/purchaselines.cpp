/*
 * Holds the rules of a supplier's invoice over two datasets, a header of one row and its lines,
 * with no widget involved. The profile of the kind decides which fields the line buffer has, and
 * the filling and clearing of a line respect that. A line is first filled from a stock card or
 * cleared, then recomputed with the header's rates, and the totals are summed from the lines into
 * the header last. Recomputing a line leaves it in edit for the caller to post, whereas
 * recomputing the totals posts the header.
 */
#include "sales/purchaselines.h"

#include "cashbank/postings.h"
#include "data/datamodule2.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"
#include "stock/partpicker.h"
#include "stock/stockledger.h"

namespace sales::purchase {

using kit::FieldDef;
using kit::FieldType;
using kit::Money;

namespace {

QString n(const char *name) { return QString::fromLatin1(name); }
FieldDef text(const char *name, int size) { return {n(name), FieldType::String, size, {}}; }
FieldDef num(const char *name) { return {n(name), FieldType::Money, 0, {}}; }
// Differs from num in giving the field a starting value of 0 instead of none, so an amount nobody
// has touched can be shown and added.
FieldDef numZero(const char *name) { return {n(name), FieldType::Money, 0, QVariant::fromValue(Money())}; }
FieldDef date(const char *name) { return {n(name), FieldType::Date, 0, {}}; }

void put(kit::Dataset &d, const char *field, const QVariant &v) { d.fieldByName(n(field)).setValue(v); }
// Money is not a type QVariant converts by itself, so it is wrapped with fromValue.
void putMoney(kit::Dataset &d, const char *field, Money v) { put(d, field, QVariant::fromValue(v)); }

} // namespace

const Profile &profile(Kind kind)
{
    // The values follow the order of Profile's members. Several neighbours are plain strings, so
    // swapping two would still compile. The object is built on first use and lives until the
    // program ends, so the returned reference stays valid.
    static const Profile goods{Kind::Goods,
                               stock::operation::PurchaseInvoice,
                               QStringLiteral("ALIŞ FATURASI"),
                               QStringLiteral("AFATURA"),
                               QStringLiteral("af"),
                               collections::InvoiceSide::Purchase,
                               QStringLiteral("Dahil"),
                               true};
    static const Profile services{Kind::Services,
                                  cashbank::document::ServiceInvoice,
                                  QStringLiteral("HİZMET FATURASI"),
                                  QStringLiteral("HFATURA"),
                                  QStringLiteral("hf"),
                                  collections::InvoiceSide::Service,
                                  QStringLiteral("Hariç"),
                                  false};
    return kind == Kind::Goods ? goods : services;
}

// Widths are those of the stored columns (fatura_ust, fatura_alt), so what
// the buffer takes the save can store.
std::vector<FieldDef> headerFields()
{
    // FATURANO and REFNO have the same width because a finished save writes the same number into
    // both.
    return {text("FATURANO", 30),  text("REFNO", 30),      date("FATURATARIH"),    date("VADETAR"),
            text("HESAP_KODU", 25), text("HESAP_ADI", 255), text("BANKA_NO", 20),   text("KASA_NO", 20),
            text("KDVDH", 10),     text("YETKILISI", 50),  text("VDAIRE", 50),     text("VNO", 30),
            text("ADRES", 511),    text("ACIKLAMA", 150),  num("BANKA"),           num("NAKIT"),
            text("TURU", 25),      num("TOPLAMTUTAR"),     num("ISKTUTAR"),        num("KDVTUTAR"),
            num("GENELTOPLAM"),    numZero("OTVTUTAR"),    num("ISKYUZDE"),        num("HESAPBORC"),
            num("HESAPALACAK"),    num("HESAPBAKIYE"),     num("DOLAR_KUR"),       num("EURO_KUR"),
            text("ODEME", 50)};
}

std::vector<FieldDef> lineFields(Kind kind)
{
    std::vector<FieldDef> f = {
        text("STOKKODU", 25),         text("STOKCINSI", 150),        text("MARKA", 30),
        text("MODEL", 30),            text("BIRIMI", 20),            text("RENK", 25),
        num("MIKTAR"),                num("KDV"),                    text("DAHILMI", 10),
        numZero("BIRIMFIYATI"),       numZero("BIRIMFIYATIYTL"),     numZero("TOPLAMTUTARYTL"),
        numZero("ISKBIRIMFIYATYTL"),  numZero("ISKONTOYTL"),         numZero("KDVTUTARIYTL"),
        numZero("SATIRTOPLAMIYTL"),   num("CARIISK"),                num("ISK1"),
        num("ISK2"),                  num("ISK3"),                   text("SERINO", 50),
        text("BARKOD", 30),           text("FATURA_CINSI", 30),      text("PARA_BIRIMI", 10),
        text("STOK_GRUBU", 30),       text("ISLEM_KODU", 5),         text("OZELKOD1", 25),
        text("OZELKOD2", 25),
        // Worked out with the line's other amounts, never stored.
        numZero("ISKSUZ_SATIRTOPLAM")};
    // A services line has neither of these fields, so code that serves both kinds must ask before
    // it touches the shelf, as fillFromCard and clearUnknown do.
    if (profile(kind).movesStock) {
        f.push_back(text("RAFNO", 100));
        f.push_back(num("MALIYET"));
    }
    return f;
}

// ---------------------------------------------------------------- arithmetic

linecalc::Rates headerRates(kit::Dataset &header)
{
    // A header still being entered is accepted even if the table counts as empty; one that is
    // closed, or empty and not in edit, yields default rates.
    if (!header.isActive() || (!header.isEditing() && header.isEmpty())) return {};
    return {header.fieldByName(QStringLiteral("DOLAR_KUR")).asMoney(),
            header.fieldByName(QStringLiteral("EURO_KUR")).asMoney()};
}

bool recomputeLine(kit::Dataset &l, const linecalc::Rates &rates)
{
    // With no line there is nothing to compute, which counts as success and not as an error.
    if (!l.isActive() || (!l.isEditing() && l.isEmpty())) return true;
    const linecalc::LineResult r = linecalc::computeLine(TDataModule2::invoiceLineInput(l), rates,
                                                         TDataModule2::invoiceLineAmounts(l));
    if (!l.isEditing()) l.edit();
    // The amounts are written whether or not the result is ok, and the line stays in edit. A VAT
    // rate of −100 % fails for a VAT-included price because taking the VAT out would divide by 1 −
    // 100/100, which is 0.
    TDataModule2::setInvoiceLineAmounts(l, r.amounts);
    return r.ok();
}

void recomputeTotals(kit::Dataset &header, kit::Dataset &lines)
{
    if (!header.isActive() || (!header.isEditing() && header.isEmpty())) return;
    const linecalc::DocumentTotals t = TDataModule2::lineTotals(lines, false);
    if (!header.isEditing()) header.edit();
    putMoney(header, "TOPLAMTUTAR", t.gross);
    putMoney(header, "ISKTUTAR", t.discount);
    putMoney(header, "KDVTUTAR", t.vat);
    // The lines know nothing of the typed ÖTV, so it is added only here: lines of 1,200 and an ÖTV
    // of 50 give 1,250.
    putMoney(header, "GENELTOPLAM", t.lineTotal + header.fieldByName(QStringLiteral("OTVTUTAR")).asMoney());
    // Posts also when the header was already in edit on entry, so the caller's pending header
    // changes are posted with the totals.
    header.post();
}

Money totalWithoutFirstDiscount(kit::Dataset &header, kit::Dataset &lines)
{
    const Money otv = header.isActive() && !header.isEmpty() ? header.fieldByName(QStringLiteral("OTVTUTAR")).asMoney()
                                                             : Money();
    // Adds the ÖTV just as recomputeTotals does, so the two grand totals can be compared. If the
    // lines come to 1,000 without ISK1 and the ÖTV is 50, the result is 1,050.
    return TDataModule2::totalWithoutFirstDiscount(lines, headerRates(header), false) + otv;
}

// ---------------------------------------------------------------- a line from a stock card

bool headerIncludesVat(kit::Dataset &header)
{
    if (!header.isActive() || (!header.isEditing() && header.isEmpty())) return false;
    const QString kdvdh = header.fieldByName(QStringLiteral("KDVDH")).asString();
    // The comparison follows Turkish casing, where the capital of i is İ, so "DAHİL" matches as
    // well.
    return kit::trEqualsCI(kdvdh, QStringLiteral("Dahil")) || kit::isXText(kdvdh);
}

// Writes only what the card supplies and leaves the lira amounts alone, so the line needs
// recomputeLine afterwards. The line must already be in edit.
void fillFromCard(kit::Dataset &l, const stock::PickedCard &c, Lookup how, bool vatIncluded, Kind kind)
{
    put(l, "ISLEM_KODU", c.operationCode);
    put(l, "STOKKODU", c.code);
    put(l, "STOKCINSI", c.name);
    put(l, "MARKA", c.make);
    put(l, "MODEL", c.model);
    put(l, "BIRIMI", c.unit);
    // Replaces a quantity already typed on the line.
    putMoney(l, "MIKTAR", Money(1));
    // The cost price is in the card's currency: the line takes both, also
    // when it was found by its barcode.
    put(l, "PARA_BIRIMI", c.currency);
    putMoney(l, "BIRIMFIYATI", c.cost);
    put(l, "RENK", c.colour);
    putMoney(l, "KDV", c.vatRate);
    put(l, "BARKOD", c.barcode);
    put(l, "DAHILMI", kit::xText(vatIncluded));
    put(l, "SERINO", c.serialNo);
    if (how == Lookup::Barcode) return;
    put(l, "STOK_GRUBU", c.group);
    put(l, "OZELKOD1", c.specialCode1);
    put(l, "OZELKOD2", c.specialCode2);
    // A services buffer has no RAFNO, hence the test of the kind. A card just made for an unknown
    // code does not bring its shelf along either.
    if (how == Lookup::Code && profile(kind).movesStock) put(l, "RAFNO", c.shelf);
}

void clearUnknown(kit::Dataset &l, Lookup how)
{
    for (const char *f : {"ISLEM_KODU", "STOKKODU", "BARKOD", "STOKCINSI", "MARKA", "MODEL", "BIRIMI", "RENK", "DAHILMI",
                          "SERINO"})
        put(l, f, QString());
    // A barcode without card also keeps the line's currency, not only its group and codes.
    if (how != Lookup::Barcode) {
        for (const char *f : {"PARA_BIRIMI", "STOK_GRUBU", "OZELKOD1", "OZELKOD2"}) put(l, f, QString());
        // Looks the field up first because the lines of a services invoice are built without it.
        if (l.fieldIndex(QStringLiteral("RAFNO")) >= 0) put(l, "RAFNO", QString());
    }
    putMoney(l, "MIKTAR", Money(1));
    putMoney(l, "BIRIMFIYATI", Money());
    // A line without currency keeps its lira price; it has no price any more.
    putMoney(l, "BIRIMFIYATIYTL", Money());
    putMoney(l, "KDV", Money(20));
}

} // namespace sales::purchase
