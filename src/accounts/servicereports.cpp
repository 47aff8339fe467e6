/*
 * Builds the SQL text of the service reports together with its bound values and leaves running it
 * to the caller. serviceCondition collects one part per active choice, and serviceQuery puts the
 * resulting line into the job list's select. repeatArrivals shares the date range helper, while
 * overdueFilter later sifts rows in memory by the gecengun column that lastMaintenance computes.
 * Text and values grow side by side, so a new condition must add both at the same point.
 */
#include "accounts/servicereports.h"

#include "kit/text/turkish.h"

namespace servicereports {

QString allChoice() { return QStringLiteral("Tümü"); }

namespace {

// "COL>=:A", "COL<=:B" or "(COL>=:A and COL<=:B)"; nothing without dates.
void addRange(QStringList &parts, QVariantList &params, const QString &column, const QString &name,
              const QDate &from, const QDate &to)
{
    const bool hasFrom = from.isValid(), hasTo = to.isValid();
    // The name keeps the placeholders of two ranges apart in one statement: TESLIMTARIHI with
    // TESLIM gives TESLIMTARIHI>=:TESLIM_ILK.
    const QString lower = QStringLiteral("%1>=:%2_ILK").arg(column, name);
    const QString upper = QStringLiteral("%1<=:%2_SON").arg(column, name);
    // Both bounds form a single part, which repeatArrivals relies on when it takes only
    // parts.first().
    if (hasFrom && hasTo) {
        parts << QStringLiteral("(%1 and %2)").arg(lower, upper);
        params << from << to;
    } else if (hasFrom) {
        parts << lower;
        params << from;
    } else if (hasTo) {
        parts << upper;
        params << to;
    }
}

// Turns the plural list captions into the singular value compared with SERVISDURUM; other text
// passes through unchanged.
QString stateValue(const QString &choice)
{
    if (choice == u"Açık Servisler") return QStringLiteral("Açık");
    if (choice == u"Kapalı Servisler") return QStringLiteral("Kapalı");
    return choice;
}

} // namespace

mainsearch::Statement serviceCondition(const ServiceChoices &c)
{
    QStringList parts;
    QVariantList params;
    // The column name doubles as the placeholder, giving for instance MARKA=:MARKA, so a column
    // can be used once. Only "Tümü" drops the condition; an empty choice is still compared.
    const auto equals = [&](const QString &choice, const char *column, const QString &value) {
        if (choice == allChoice()) return;
        parts << QStringLiteral("%1=:%1").arg(QLatin1String(column));
        params << value;
    };
    equals(c.type, "SERVISTURU", c.type);
    equals(c.state, "SERVISDURUM", stateValue(c.state));
    equals(c.make, "MARKA", c.make);
    addRange(parts, params, QStringLiteral("GELIS_TARIHI"), QStringLiteral("GELIS"), c.arrivalFrom, c.arrivalTo);
    addRange(parts, params, QStringLiteral("TESLIMTARIHI"), QStringLiteral("TESLIM"), c.deliveryFrom, c.deliveryTo);
    if (parts.isEmpty()) return {};
    return {QStringLiteral("Where ") + parts.join(QStringLiteral(" and ")), params};
}

mainsearch::Statement serviceQuery(const ServiceChoices &c)
{
    const mainsearch::Statement where = serviceCondition(c);
    QStringList lines{QStringLiteral("Select * from serviskart")};
    if (!where.sql.isEmpty()) lines << where.sql;
    lines << QStringLiteral("ORDER BY HESAP_ADI ASC");
    return {lines.join(u'\n'), where.params};
}

mainsearch::Statement repeatArrivals(const QDate &from, const QDate &to, int moreThan)
{
    QStringList parts;
    QVariantList params;
    addRange(parts, params, QStringLiteral("GELIS_TARIHI"), QStringLiteral("GELIS"), from, to);
    QStringList lines{QStringLiteral(
        "SELECT GELIS_TARIHI,TEKNISYEN,HESAP_KODU,HESAP_ADI,PLAKA_NO, COUNT(PLAKA_NO) as ADET FROM serviskart")};
    if (!parts.isEmpty()) lines << QStringLiteral("Where ") + parts.first();
    // The dates narrow the jobs before they are counted: with moreThan 1, a plate with two jobs in
    // the period is listed and a plate with one is not.
    lines << QStringLiteral("GROUP BY PLAKA_NO having COUNT(*) > :ADET") << QStringLiteral("ORDER BY HESAP_ADI ASC");
    params << qint64(moreThan);
    return {lines.join(u'\n'), params};
}

mainsearch::Statement lastMaintenance()
{
    // A stored "no date" (1899-12-30, or the zero date) is no maintenance:
    // counted as a date it would make every such vehicle look a century overdue.
    return {QStringLiteral(
                "SELECT MAX(aracbilgi.SON_BAKIM_TARIHI) as Tarih,aracbilgi.HESAP_KODU,aracbilgi.PLAKA_NO,"
                "aracbilgi.ARAC_TIPI,aracbilgi.SASI_NO,aracbilgi.MOTOR_NO,aracbilgi.MARKA,aracbilgi.MODEL,\n"
                "(to_days(Now())-to_days(MAX(aracbilgi.SON_BAKIM_TARIHI))) AS gecengun,hesapkart.HESAP_ADI\n"
                "FROM aracbilgi,hesapkart\n"
                "Where aracbilgi.HESAP_KODU=hesapkart.HESAP_KODU and aracbilgi.SON_BAKIM_TARIHI>:BOS\n"
                "group by aracbilgi.PLAKA_NO"),
            // As text: a bound date of 1899-12-30 goes to the server as NULL.
            {QStringLiteral("1899-12-30")}};
}

kit::Dataset::Filter overdueFilter(int days, const QString &platePrefix)
{
    return [days, platePrefix](const kit::Dataset &ds, int row) {
        const QVariant passed = ds.storeValue(row, QStringLiteral("gecengun"));
        // The limit itself does not count as overdue: with days 30, a row at 30 is dropped and one
        // at 31 is kept.
        if (passed.isNull() || passed.toLongLong() <= days) return false;
        return platePrefix.isEmpty() || kit::trStartsWithCI(ds.storeValue(row, QStringLiteral("PLAKA_NO")).toString(), platePrefix);
    };
}

} // namespace servicereports
