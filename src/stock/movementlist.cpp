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

// By name, the way an index on the name serves a first page at once.
const QString ByName = QStringLiteral("\nORDER BY STOK_ADI ASC, SN ASC");
// The same order for a condition no index can narrow (a pattern with a
// leading wildcard, a column without an index): ordered by the bare name, the
// server would walk the name index fetching row after row in search of a
// rare match; by an expression of it (same order) it reads the table once
// and sorts what matched.
const QString ScanByName = QStringLiteral("\nORDER BY CONCAT(STOK_ADI, '') ASC, SN ASC");

} // namespace

static_assert(int(Column::Code) == int(stock::SearchField::Code) && int(Column::Barcode) == int(stock::SearchField::Barcode));

QStringList columnCaptions()
{
    return {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("Seri No"),
            QStringLiteral("Marka"), QStringLiteral("Model"), QStringLiteral("Barkod")};
}

mainsearch::Statement ofCode(const QString &code)
{
    return {Select + QStringLiteral(" AND STOK_KODU = :STOK_KODU") + ByName, {Counting, code}};
}

mainsearch::Statement search(Column column, mainsearch::Match match, const QString &text, const QString &finderCode)
{
    if (text.isEmpty()) return ofCode(finderCode);
    if (column == Column::Barcode) return {Select + QStringLiteral(" AND BARKOD = :ARANAN") + ByName, {Counting, text}};
    // The indexed code and name keep their index for a typed beginning.
    const bool indexed = match == mainsearch::Match::StartsWith && (column == Column::Code || column == Column::Name);
    // The column comes from the list above, never from typed text.
    // The column list's entries are the part picker's first six, in its order.
    const QString name = stock::searchColumn(static_cast<stock::SearchField>(column));
    return {Select + QStringLiteral(" AND %1 LIKE :ARANAN").arg(name) + (indexed ? ByName : ScanByName),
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
    s.sql += ByName;
    return s;
}

} // namespace movementlist
