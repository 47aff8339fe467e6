#include "stock/movementlist.h"

#include "stock/partpicker.h"

namespace movementlist {

namespace {

// The list's columns and the key its pages are read by.
const QString Select = QStringLiteral(
    "SELECT SN, TARIH, REFNO, PERSONELADI, KULLANICI_ADI, GC, ISLEM, HOST, IP, STOKREFNO, ISLEM_KODU, STOK_KODU, "
    "STOK_ADI, SERI_NO, BIRIMI, ACIKLAMA, MARKA, MODEL, MIKTAR, HESAP_KODU, HESAP_ADI, BIRIM_FIYAT, ISKONTOTUTARI, "
    "TUTAR, KZ, MALIYET\nFROM stok_hareket\nWHERE SAYIM = :SAYIM");
const QString Counting = QStringLiteral("false");

// By name, the way an index on the name serves a first page at once: for a
// name prefix, or when nothing narrows the journal.
const QString ByName = QStringLiteral("\nORDER BY STOK_ADI ASC, SN ASC");
// The same order for every other condition. Ordered by the bare name, the
// server prefers walking the name index for the first page, fetching row after
// row in search of the few that match (a month of a million movements took
// seconds, and a month without movements walked them all). Ordered by an
// expression of the name (same order) it narrows by the index of the
// condition (the date, the code, the barcode) and sorts what that found; a
// condition no index serves (a leading wildcard, an unindexed column) reads
// the table once and sorts what matched.
const QString SortedByName = QStringLiteral("\nORDER BY CONCAT(STOK_ADI, '') ASC, SN ASC");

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
    // A typed beginning of the name pages along the name index itself.
    const bool byNameIndex = match == mainsearch::Match::StartsWith && column == Column::Name;
    // The column comes from the list above, never from typed text.
    // The column list's entries are the part picker's first six, in its order.
    const QString name = stock::searchColumn(static_cast<stock::SearchField>(column));
    return {Select + QStringLiteral(" AND %1 LIKE :ARANAN").arg(name) + (byNameIndex ? ByName : SortedByName),
            {Counting, mainsearch::pattern(text, match)}};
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
