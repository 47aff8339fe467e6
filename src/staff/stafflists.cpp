/*
 * Builds the SQL text and bound values behind the staff windows; nothing here runs a query. Each
 * result pairs a text with a map of named values, and a condition joins the text in the same step
 * as its value, so the two cannot drift apart. The ledger and performance statements share one
 * helper for their date ends.
 */
#include "staff/stafflists.h"

#include "cashbank/postings.h"

#include <QStringList>

namespace staff {

Statement staffListStatement()
{
    const cashbank::SqlPart balances = cashbank::staffBalances();
    // The LEFT JOIN keeps employees without ledger rows, whose NULL sums become 0 or empty text.
    // The balance query is pasted in as a subquery, so its own values have to travel with the
    // outer statement.
    return {QStringLiteral("SELECT p.PERSONELADI, p.TARIH, p.KULLANICI_ADI, p.HOST, p.IP, p.PERSONEL_KODU, p.GOREVI, "
                           "p.TCKIMLIKNO, p.EHLIYET, p.SINIFI, p.MAAS, p.KANGRUBU, p.ACIKLAMA, p.MEDENIDURUM, p.OGRENIM, "
                           "p.CINSIYET, p.EVTEL, p.CEPTEL, p.ADRES, IFNULL(drm.alacaktoplam, 0) AS alacaktoplam, "
                           "IFNULL(drm.borctoplam, 0) AS borctoplam, IFNULL(drm.bakiye, 0) AS bakiye, "
                           "IFNULL(drm.durum, '') AS durum FROM personel_tablo AS p LEFT JOIN (%1) AS drm "
                           "ON p.PERSONEL_KODU = drm.PERSONEL_KODU ORDER BY p.SN")
                .arg(balances.sql),
            balances.values};
}

namespace {

// "column >= :FIRST" and "column <= :LAST" for the ends given.
void dateRange(QStringList &conditions, QVariantMap &values, const QString &column, const QDate &first, const QDate &last)
{
    // An invalid date adds neither text nor value, so no name is bound that the text lacks.
    if (first.isValid()) {
        conditions << column + QStringLiteral(" >= :FIRST");
        values.insert(QStringLiteral("FIRST"), first);
    }
    if (last.isValid()) {
        conditions << column + QStringLiteral(" <= :LAST");
        values.insert(QStringLiteral("LAST"), last);
    }
}

} // namespace

Statement ledgerStatement(const QString &staffCode, const QDate &first, const QDate &last)
{
    QStringList conditions{QStringLiteral("PERSONEL_KODU = :KOD")};
    QVariantMap values{{QStringLiteral("KOD"), staffCode}};
    dateRange(conditions, values, QStringLiteral("TARIH"), first, last);
    return {QStringLiteral("SELECT * FROM personel_odeme WHERE %1 ORDER BY TARIH, ISLEMNO")
                .arg(conditions.join(QStringLiteral(" AND "))),
            values};
}

Statement allJobsStatement() { return {QStringLiteral("SELECT * FROM serviskart"), {}}; }

std::optional<Statement> performanceStatement(const QString &technician, const QDate &first, const QDate &last)
{
    QStringList conditions;
    QVariantMap values;
    if (!technician.isEmpty()) {
        conditions << QStringLiteral("TEKNISYEN = :TEKNISYEN");
        values.insert(QStringLiteral("TEKNISYEN"), technician);
    }
    dateRange(conditions, values, QStringLiteral("GELIS_TARIHI"), first, last);
    // Without this exit the text would end in a bare WHERE, which is not valid SQL.
    if (conditions.isEmpty()) return std::nullopt;
    return Statement{allJobsStatement().sql + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")), values};
}

} // namespace staff
