#include "stock/stockreports.h"

#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "stock/stockledger.h"

namespace stock {

ReportStatement inventoryStatement(const QDate &first, const QDate &last)
{
    // The range's movements summed per code, then joined to the cards, both
    // sums read from an index alone: a short range from the date index (what
    // it finds grouped), a long one from the code index card by card (grouping
    // a year of the journal in one temporary table took seconds); the server
    // weighs the two by the range. Only "Giriş" and "Çıkış" are summed: a
    // transfer's return or a warranty line in the range still lists its card,
    // but moves neither sum.
    const QString sql = QStringLiteral(
        "SELECT s.STOK_KODU, s.ISLEM_KODU, s.STOK_ADI, TRUNCATE(s.MALIYET, 2) AS Maliyet, "
        "t.giren AS toplamgiris, t.cikan AS toplamcikis, t.giren - t.cikan AS fark, "
        "TRUNCATE((t.giren - t.cikan) * TRUNCATE(s.MALIYET, 2), 2) AS toplamdeger "
        "FROM (SELECT sh.STOK_KODU, "
        "SUM(CASE WHEN sh.GC = :GIRIS THEN sh.MIKTAR ELSE 0 END) AS giren, "
        "SUM(CASE WHEN sh.GC = :CIKIS THEN sh.MIKTAR ELSE 0 END) AS cikan "
        "FROM stok_hareket AS sh "
        "WHERE sh.TARIH >= :D1 AND sh.TARIH <= :D2 GROUP BY sh.STOK_KODU) AS t "
        "JOIN stok AS s ON s.STOK_KODU = t.STOK_KODU ORDER BY s.STOK_KODU");
    return {sql,
            {{QStringLiteral("GIRIS"), kind::In},
             {QStringLiteral("CIKIS"), kind::Out},
             {QStringLiteral("D1"), first},
             {QStringLiteral("D2"), last}}};
}

QString costListStatement()
{
    return QStringLiteral("SELECT ISLEM_KODU, STOK_KODU, STOK_ADI, SERI_NO, BAKIYE, SUM(BAKIYE*MALIYET) AS maliyetalis, "
                          "SUM(BAKIYE*BIRIMFIYAT) AS maliyetsatis FROM `stok` "
                          "GROUP BY ISLEM_KODU, STOK_KODU, STOK_ADI, SERI_NO, BAKIYE");
}

void changePrices(kit::Connection &conn, PriceColumn column, PriceChange change, const kit::Money &percent)
{
    const kit::Money hundred(100);
    const kit::Money factorTimes100 = change == PriceChange::Raise ? hundred + percent : hundred - percent;
    if (factorTimes100 < kit::Money()) throw PriceRateRefused();
    const QString c = column == PriceColumn::Cost      ? QStringLiteral("MALIYET")
                      : column == PriceColumn::Retail  ? QStringLiteral("BIRIMFIYAT")
                      : column == PriceColumn::Dealer  ? QStringLiteral("BAYI")
                                                       : QStringLiteral("TOPTAN");
    // The factor as an exact decimal: a bound text in arithmetic would turn
    // into a binary floating value on the server.
    const QString changed = QStringLiteral("%1 * (CAST(:F AS DECIMAL(30,8)) / 100)").arg(c);
    const QVariantMap factor{{QStringLiteral("F"), factorTimes100.toString(6)}};
    kit::runInTransaction(conn, [&] {
        // A price is what the stock card edits: a card read before the change
        // must not write its old price back unseen, so the version of every
        // card whose price changes moves on (first, while the old price is there).
        kit::bumpVersions(conn, QStringLiteral("stok"), QStringLiteral("NOT (%1 <=> %2)").arg(c, changed), factor);
        conn.execNamed(QStringLiteral("UPDATE stok SET %1 = %2").arg(c, changed), factor);
        // From the stored new price, as the stock card computes it.
        if (column == PriceColumn::Retail)
            conn.exec(QStringLiteral("UPDATE stok SET KDVLIFIYAT = BIRIMFIYAT + BIRIMFIYAT * IFNULL(KDV, 0) / 100"));
    });
}

} // namespace stock
