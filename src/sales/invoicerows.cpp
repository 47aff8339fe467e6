/*
 * Turns the current records of the header and line buffers into ordered column and value pairs,
 * and judges whether a line is worth storing. The four row builders copy most fields unchanged
 * through copyFields and add by hand those that are renamed, fixed or converted. They read
 * whichever record is current, so the caller must place the line buffer before each call. The line
 * tests can look at any record by index, and isBlankLine and isUnnamedLine apply them to the
 * current one.
 */
#include "sales/invoicerows.h"

#include "kit/db/dataset.h"
#include "kit/text/dates.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"

namespace sales {

namespace {

QString n(const char *name) { return QString::fromLatin1(name); }

QString text(kit::Dataset &d, const char *field) { return d.fieldByName(n(field)).asString(); }

} // namespace

// A linear search that returns the first match, with case-sensitive names. An invalid result can
// mean an absent column or an empty stored value; rowHas tells the two apart.
QVariant rowValue(const Row &row, const QString &column)
{
    for (const auto &[c, v] : row)
        if (c == column) return v;
    return {};
}

QString rowText(const Row &row, const char *column) { return rowValue(row, n(column)).toString(); }
// Amounts and dates go through the kit's converters because a row holds whatever type the buffer
// field delivered.
kit::Money rowMoney(const Row &row, const char *column) { return kit::moneyFromVariant(rowValue(row, n(column))); }
QDate rowDate(const Row &row, const char *column) { return kit::dateFromVariant(rowValue(row, n(column))); }

void copyFields(Row &row, kit::Dataset &from, std::initializer_list<const char *> fields)
{
    // Pairs are appended without a check for repeats. A column listed twice would stand in the row
    // twice, and rowValue would only ever see the first, so each name must appear once per row.
    for (const char *f : fields) row.emplace_back(n(f), from.fieldByName(n(f)).value());
}

bool rowHas(const Row &row, const QString &column)
{
    for (const auto &[c, v] : row)
        if (c == column) return true;
    return false;
}

Row headerRow(kit::Dataset &h, const HeaderExtras &x)
{
    const QString number = text(h, "FATURANO");
    const QVariant due = h.fieldByName(QStringLiteral("VADETAR")).value();
    const QString kdvdh = text(h, "KDVDH");
    // The field may hold the word or an X mark, so both count as included. Everything else, an
    // empty field too, is written as "Hariç".
    const bool vatIncluded = kit::trEqualsCI(kdvdh, QStringLiteral("Dahil")) || kit::isXText(kdvdh);
    const QString identity = text(h, "F_KIMLIKNO");

    Row r;
    r.emplace_back(n("FATURANO"), number);
    r.emplace_back(n("REFNO"), number);
    r.emplace_back(n("PERAKENDE_REFNO"), x.retailRefNo);
    copyFields(r, h, {"FATURATARIH"});
    // An empty due date is stored as day zero, not as null; reopenedDueDate turns it back into an
    // empty field when the invoice is reopened.
    r.emplace_back(n("VADETAR"), kit::tarihbosmu(due) ? QVariant(QStringLiteral("1899-12-30")) : due);
    copyFields(r, h, {"HESAP_KODU", "HESAP_ADI", "BANKA_NO", "KASA_NO"});
    r.emplace_back(n("KDVDH"), vatIncluded ? QStringLiteral("Dahil") : QStringLiteral("Hariç"));
    copyFields(r, h, {"TEKNISYEN", "PLAKA_NO", "SERVIS", "KM", "YETKILISI", "VDAIRE", "VNO", "ISKYUZDE", "ADRES", "ACIKLAMA",
                "NAKIT", "BANKA", "ODEME"});
    r.emplace_back(n("SERVISNO"), x.serviceNo);
    r.emplace_back(n("TURU"), SalesInvoiceKind);
    copyFields(r, h, {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM", "EURO_KUR", "DOLAR_KUR", "IL", "ILCE",
                "TEVKIFATKDVTUTAR", "TEVKIFAT", "TEVBASLIK", "PAY", "PAYDA"});
    r.emplace_back(n("E_SENARYO"), x.scenario);
    r.emplace_back(n("E_ODEME_KODU"), x.paymentCode);
    r.emplace_back(n("E_BELGEDUZEN"), x.copyKind);
    r.emplace_back(n("E_FATURA_TIPI"), x.invoiceType);
    r.emplace_back(n("E_ODEMEACIKLAMA"), x.paymentNote);
    r.emplace_back(n("E_ID"), x.eId);
    copyFields(r, h, {"F_ILCE", "F_IL", "F_ULKE", "F_EPOSTA"});
    // Only the length is tested, not whether the characters are digits, and blanks count: a
    // 10-digit number is stored as empty text.
    r.emplace_back(n("F_KIMLIKNO"), identity.size() == 11 ? identity : QString());
    copyFields(r, h, {"E_URN", "ULKE", "SAAT", "PARA_BIRIMI", "V_VERGINO_ODEME"});
    return r;
}

Row lineRow(kit::Dataset &h, kit::Dataset &l, int position)
{
    const QString number = text(h, "FATURANO");
    Row r;
    r.emplace_back(n("FATURANO"), number);
    r.emplace_back(n("REFNO"), number);
    // The two kind columns differ in a line: TURU takes the header's ODEME, and FATURA_CINSI holds
    // the invoice kind by which fillBuffers finds the lines again.
    r.emplace_back(n("TURU"), text(h, "ODEME"));
    r.emplace_back(n("FATURA_CINSI"), SalesInvoiceKind);
    copyFields(r, h, {"FATURATARIH"});
    // The account columns lose their underscore in the line table, so they cannot go through
    // copyFields, which keeps the buffer's names.
    r.emplace_back(n("HESAPKODU"), text(h, "HESAP_KODU"));
    r.emplace_back(n("HESAPADI"), text(h, "HESAP_ADI"));
    copyFields(r, h, {"YETKILISI"});
    copyFields(r, l, {"BARKOD", "STOKKODU", "SERINO", "STOKCINSI", "MARKA", "MODEL", "BIRIMI", "RENK", "MIKTAR", "KDV",
                "ISLEM_KODU", "DAHILMI", "BIRIMFIYATI", "BIRIMFIYATIYTL", "TOPLAMTUTARYTL", "ISKONTOYTL",
                "ISKBIRIMFIYATYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "CARIISK", "ISK1", "ISK2", "ISK3", "STOK_GRUBU",
                "PARA_BIRIMI", "OZELKOD1", "OZELKOD2", "SERVISNO", "MALIYET", "RAFNO", "DONUSUM_KODU", "ISTISNA_KODU",
                "ISTISNA_MADDE", "ISTISNA_ACIKLAMA"});
    const int order = l.fieldByName(QStringLiteral("KALEMSIRANO")).asInteger();
    // A line without a positive order number takes its place in the grid: at position 3, a stored
    // 0 becomes 3, while a stored 7 stays 7.
    r.emplace_back(n("KALEMSIRANO"), order > 0 ? order : position);
    copyFields(r, l, {"TEVKIFAT_KODU", "TEVKIFAT_ADI", "TEVKIFAT_YUZDE", "TEVKIFAT_TUTAR"});
    return r;
}

// Works like headerRow, but copies KDVDH as the buffer holds it instead of reducing it to the two
// words, and takes the two billed numbers as arguments in place of HeaderExtras.
Row warrantyHeaderRow(kit::Dataset &h, const QString &serviceNo, const QString &retailRefNo)
{
    const QString number = text(h, "FATURANO");
    const QVariant due = h.fieldByName(QStringLiteral("VADETAR")).value();
    Row r;
    r.emplace_back(n("FATURANO"), number);
    r.emplace_back(n("REFNO"), number);
    copyFields(r, h, {"FATURATARIH"});
    r.emplace_back(n("VADETAR"), kit::tarihbosmu(due) ? QVariant(QStringLiteral("1899-12-30")) : due);
    copyFields(r, h, {"HESAP_KODU", "HESAP_ADI", "BANKA_NO", "KASA_NO", "KDVDH", "YETKILISI", "VDAIRE", "VNO", "ADRES",
                      "ACIKLAMA", "NAKIT", "BANKA", "ODEME"});
    r.emplace_back(n("TURU"), WarrantyInvoiceKind);
    copyFields(r, h, {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM", "ISKYUZDE", "PLAKA_NO", "KM", "SERVIS",
                      "TEKNISYEN", "DOLAR_KUR", "EURO_KUR", "IL", "ILCE"});
    r.emplace_back(n("SERVISNO"), serviceNo);
    r.emplace_back(n("PERAKENDE_REFNO"), retailRefNo);
    return r;
}

// Needs no position, since a warranty line writes no KALEMSIRANO. KZ is written here but not by
// lineRow.
Row warrantyLineRow(kit::Dataset &h, kit::Dataset &l)
{
    const QString number = text(h, "FATURANO");
    Row r;
    r.emplace_back(n("FATURANO"), number);
    r.emplace_back(n("REFNO"), number);
    r.emplace_back(n("TURU"), text(h, "ODEME"));
    copyFields(r, h, {"FATURATARIH"});
    r.emplace_back(n("HESAPKODU"), text(h, "HESAP_KODU"));
    r.emplace_back(n("HESAPADI"), text(h, "HESAP_ADI"));
    copyFields(r, h, {"YETKILISI"});
    copyFields(r, l, {"STOKKODU", "SERINO", "STOKCINSI", "MARKA", "MODEL", "BIRIMI", "RENK", "MIKTAR", "KDV", "DAHILMI",
                      "BIRIMFIYATI", "BIRIMFIYATIYTL", "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL",
                      "CARIISK", "ISK1", "ISK2", "ISK3", "ISKBIRIMFIYATYTL", "ISLEM_KODU", "PARA_BIRIMI", "STOK_GRUBU",
                      "OZELKOD1", "OZELKOD2", "BARKOD", "MALIYET", "KZ"});
    r.emplace_back(n("FATURA_CINSI"), WarrantyInvoiceKind);
    return r;
}

namespace {

QVariant lineValue(kit::Dataset &l, int row, const char *field)
{
    const int col = l.fieldIndex(n(field));
    // A field the buffer lacks or a row outside it gives an invalid value, which the callers read
    // as empty text or zero.
    if (col < 0 || row < 0 || row >= l.recordCount()) return {};
    // The current row is read through its field so that typing not yet posted is seen; the other
    // rows come from the stored records.
    return row == l.row() ? l.field(col).value() : l.valueAt(row, col);
}

bool namesItem(kit::Dataset &l) { return lineHasText(l, l.row(), {"STOKKODU", "BARKOD", "STOKCINSI", "SERINO"}); }
bool holdsAmount(kit::Dataset &l)
{
    return lineHasAmount(l, l.row(), {"MIKTAR", "BIRIMFIYATI", "TOPLAMTUTARYTL", "SATIRTOPLAMIYTL"});
}

} // namespace

// Stops at the first field with text. Blanks are trimmed, so a field holding only spaces counts as
// empty.
bool lineHasText(kit::Dataset &lines, int row, std::initializer_list<const char *> texts)
{
    for (const char *f : texts)
        if (!lineValue(lines, row, f).toString().trimmed().isEmpty()) return true;
    return false;
}

// Any amount other than zero counts, so a negative quantity or total makes the line hold an amount
// as well.
bool lineHasAmount(kit::Dataset &lines, int row, std::initializer_list<const char *> numbers)
{
    for (const char *f : numbers)
        if (kit::moneyFromVariant(lineValue(lines, row, f)) != kit::Money()) return true;
    return false;
}

// The two tests never hold together, and a line that names an item meets neither, even with all
// amounts at 0. Without any item text, a quantity of 2 makes the line unnamed and a quantity of 0
// makes it blank. Other fields, such as a KDV rate or a unit, are not looked at, so a line with
// nothing else filled in is still blank.
bool isBlankLine(kit::Dataset &l) { return !namesItem(l) && !holdsAmount(l); }

bool isUnnamedLine(kit::Dataset &l) { return !namesItem(l) && holdsAmount(l); }

QString unnamedLineMessage(int position)
{
    return QStringLiteral("%1. satır: Stok kodu, barkod, stok cinsi ve seri no boş, ama miktar ya da tutar girilmiş.\r"
                          "Satırı tamamlayınız ya da siliniz; kayıt yapılmadı.")
        .arg(position);
}

} // namespace sales
