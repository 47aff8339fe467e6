/*
 * Puts together the stock list's query from constant pieces: one select, at most one condition
 * picked by the column, then the sort. The caller gets the SQL and its values back and runs them
 * itself. The pieces after the select each begin with a line break, which keeps them apart when
 * joined.
 */
#include "stock/stocklistsearch.h"

#include "stock/partpicker.h"

namespace stocklist {

namespace {

// KDV is a percentage: a BIRIMFIYAT of 50 with KDV 20 gives a KdvliFiyat of 60, and a null KDV
// gives null.
const QString Select = QStringLiteral(
    "Select SN, ISLEM_KODU, STOKREFNO, STOK_KODU, STOK_ADI, MARKA, MODEL, BIRIMI, KRITIKSEVIYE, SERI_NO, "
    "ACIKLAMA_1, ACIKLAMA_2, RENK, KDV, BARKOD, MALIYET, BAYI, TOPTAN, GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE, "
    "BIRIMFIYAT, BIRIMFIYAT*(1+KDV/100) as KdvliFiyat, PARA_BIRIMI, (BAKIYE*MALIYET) as Toplam_Maliyet, "
    "(BAKIYE*BIRIMFIYAT) as Toplam_Degeri, OZELKOD1, OZELKOD2, RAFNO, DONUSUM_KODU, ISTISNA_KODU, "
    "ISTISNA_MADDE, ISTISNA_ACIKLAMA\nfrom stok");
const QString ByName = QStringLiteral("\nORDER BY STOK_ADI ASC");

// Empty for Barcode and Description, which search() handles before calling this; an empty name
// would leave the LIKE without a left side.
QString containsColumn(Column c)
{
    switch (c) {
    case Column::Code: return QStringLiteral("STOK_KODU");
    case Column::Name: return QStringLiteral("STOK_ADI");
    case Column::SerialNo: return QStringLiteral("SERI_NO");
    case Column::Make: return QStringLiteral("MARKA");
    case Column::Model: return QStringLiteral("MODEL");
    case Column::Barcode:
    case Column::Description: break;
    }
    return {};
}

} // namespace

QStringList columnCaptions()
{
    return {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("Seri No"), QStringLiteral("Marka"),
            QStringLiteral("Model"),     QStringLiteral("Barkod"),   QStringLiteral("Açıklama")};
}

Statement search(Column column, const QString &text)
{
    if (text.isEmpty()) return {Select + ByName, {}};
    // The text skips likePattern() because = knows no wildcards, so escaping would alter the
    // barcode.
    if (column == Column::Barcode) return {Select + QStringLiteral("\nWhere BARKOD = :ARANAN") + ByName, {text}};
    const QString pattern = stock::likePattern(text, stock::Match::Contains);
    // ARANAN appears twice but is one name, hence a single value.
    if (column == Column::Description)
        return {Select
                    + QStringLiteral("\nWhere (ACIKLAMA_1 LIKE :ARANAN ESCAPE '!' OR ACIKLAMA_2 LIKE :ARANAN ESCAPE '!')")
                    + ByName,
                {pattern}};
    // The column comes from the list above, never from typed text.
    return {Select + QStringLiteral("\nWhere %1 LIKE :ARANAN ESCAPE '!'").arg(containsColumn(column)) + ByName, {pattern}};
}

} // namespace stocklist
