#include "stock/movementlist.h"

#include "stock/partpicker.h"

namespace movementlist {

namespace {

// The list's columns and the key its pages are read by. SURUM is the version
// of the row as the list shows it: a cancel from the list claims it.
const QString Select = QStringLiteral(
    "SELECT SN, TARIH, REFNO, PERSONELADI, KULLANICI_ADI, GC, ISLEM, HOST, IP, STOKREFNO, ISLEM_KODU, STOK_KODU, "
    "STOK_ADI, SERI_NO, BIRIMI, ACIKLAMA, MARKA, MODEL, MIKTAR, HESAP_KODU, HESAP_ADI, BIRIM_FIYAT, ISKONTOTUTARI, "
    "TUTAR, KZ, MALIYET, SURUM\nFROM stok_hareket\nWHERE SAYIM = :SAYIM");
const QString Counting = QStringLiteral("false");

// By name, the way an index on the name serves a first page at once: for a
// name prefix, or when nothing narrows the journal.
const QString ByName = QStringLiteral("\nORDER BY STOK_ADI ASC, SN ASC");
// The same order for every other condition. Ordered by the bare name, the
// server prefers walking the name index for the first page, fetching row after
// row in search of the few that match (a month of a million movements took
// seconds, and a month without movements walked them all). Ordered by an
// expression of the name (same order) it narrows by the index of the
// condition (the date, the code, the barcode) and sorts what that found.
const QString SortedByName = QStringLiteral("\nORDER BY CONCAT(STOK_ADI, '') ASC, SN ASC");

// A pattern with a leading wildcard, matched on the entries of the name index
// (`k`, in name order, ties by SN) and joined to the table (`h`) for the rest
// of each row. The page stops after the rows it shows; the amounts the
// footer sums come from the index too, so the result's totals (a derived
// table over this text whose `h` the server drops, the join keeping every
// `k` row) read the index once and never the table.
const QString ByNameIndex = QStringLiteral(
    "SELECT k.SN, h.TARIH, h.REFNO, h.PERSONELADI, h.KULLANICI_ADI, h.GC, h.ISLEM, h.HOST, h.IP, h.STOKREFNO, "
    "h.ISLEM_KODU, k.STOK_KODU, k.STOK_ADI, k.SERI_NO, h.BIRIMI, h.ACIKLAMA, k.MARKA, k.MODEL, h.MIKTAR, h.HESAP_KODU, "
    "h.HESAP_ADI, k.BIRIM_FIYAT, h.ISKONTOTUTARI, k.TUTAR, k.KZ, k.MALIYET, h.SURUM\n"
    "FROM stok_hareket AS k FORCE INDEX (ix_stok_hareket_STOK_ADI)\n"
    "LEFT JOIN stok_hareket AS h ON h.SN = k.SN\n"
    "WHERE k.SAYIM = :SAYIM AND k.%1 LIKE :ARANAN\n"
    "ORDER BY k.STOK_ADI ASC, k.SN ASC");

} // namespace

static_assert(int(Column::Code) == int(stock::SearchField::Code) && int(Column::Barcode) == int(stock::SearchField::Barcode));

QStringList columnCaptions()
{
    return {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("Seri No"),
            QStringLiteral("Marka"), QStringLiteral("Model"), QStringLiteral("Barkod")};
}

mainsearch::Statement ofCode(const QString &code)
{
    return {Select + QStringLiteral(" AND STOK_KODU = :STOK_KODU") + SortedByName, {Counting, code}};
}

mainsearch::Statement search(Column column, mainsearch::Match match, const QString &text, const QString &finderCode)
{
    if (text.isEmpty()) return ofCode(finderCode);
    if (column == Column::Barcode) return {Select + QStringLiteral(" AND BARKOD = :ARANAN") + SortedByName, {Counting, text}};
    // The column comes from the list above, never from typed text.
    // The column list's entries are the part picker's first six, in its order.
    const QString name = stock::searchColumn(static_cast<stock::SearchField>(column));
    const QVariantList values{Counting, mainsearch::pattern(text, match)};
    // A leading wildcard, or the beginning of a column no index leads with
    // (serial number, make, model): no index can narrow it, so it is matched
    // on the name index, which carries every searched column, the name order
    // and the footer's amounts; only the rows of the page are read from the
    // table, never the whole journal.
    const bool ownIndex = column == Column::Code || column == Column::Name;
    if (match != mainsearch::Match::StartsWith || !ownIndex) return {ByNameIndex.arg(name), values};
    // A typed beginning of the name pages along the name index itself; one of
    // the code narrows by the code's index.
    return {Select + QStringLiteral(" AND %1 LIKE :ARANAN").arg(name) + (column == Column::Name ? ByName : SortedByName),
            values};
}

mainsearch::Statement dates(const QDate &first, const QDate &last)
{
    mainsearch::Statement s{Select, {Counting}};
    if (first.isValid()) {
        s.sql += QStringLiteral(" AND TARIH >= :ILK");
        s.params << first;
    }
    if (last.isValid()) {
        s.sql += QStringLiteral(" AND TARIH <= :SON");
        s.params << last;
    }
    // Both ends open: nothing narrows, the name index gives the first page.
    s.sql += first.isValid() || last.isValid() ? SortedByName : ByName;
    return s;
}

} // namespace movementlist
