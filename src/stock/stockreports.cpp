#include "stock/stockreports.h"

#include "kit/db/connection.h"
#include "kit/db/retry.h"
#include "stock/stockledger.h"

namespace stock {

ReportStatement inventoryStatement(const QDate &first, const QDate &last)
{
    const QString in = QStringLiteral("SUM(CASE WHEN sh.GC IN (:GIRIS, :IADE) THEN sh.MIKTAR ELSE 0 END)");
    const QString out = QStringLiteral("SUM(CASE WHEN sh.GC = :CIKIS THEN sh.MIKTAR ELSE 0 END)");
    const QString sql =
        QStringLiteral("SELECT s.STOK_KODU, s.ISLEM_KODU, s.STOK_ADI, TRUNCATE(s.MALIYET, 2) AS Maliyet, "
                       "%1 AS toplamgiris, %2 AS toplamcikis, %1 - %2 AS fark, "
                       "TRUNCATE((%1 - %2) * TRUNCATE(s.MALIYET, 2), 2) AS toplamdeger "
                       "FROM stok AS s JOIN stok_hareket AS sh ON sh.STOK_KODU = s.STOK_KODU "
                       "WHERE sh.TARIH >= :D1 AND sh.TARIH <= :D2 "
                       "GROUP BY s.STOK_KODU, s.ISLEM_KODU, s.STOK_ADI, s.MALIYET ORDER BY s.STOK_KODU")
            .arg(in, out);
    return {sql,
            {{QStringLiteral("GIRIS"), kind::In},
             {QStringLiteral("IADE"), kind::Return},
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
    const QString sql = QStringLiteral("UPDATE stok SET %1 = %1 * (CAST(:F AS DECIMAL(30,8)) / 100)").arg(c);
    kit::runInTransaction(conn, [&] {
        conn.execNamed(sql, {{QStringLiteral("F"), factorTimes100.toString(6)}});
        // From the stored new price, as the stock card computes it.
        if (column == PriceColumn::Retail)
            conn.exec(QStringLiteral("UPDATE stok SET KDVLIFIYAT = BIRIMFIYAT + BIRIMFIYAT * IFNULL(KDV, 0) / 100"));
    });
}

} // namespace stock
