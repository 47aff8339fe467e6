/*
 * Builds the invoice list's SQL text together with its bound values, and picks the text colour of
 * a cell. kindQuery, search and dateQuery all end in build, which puts the kind condition in front
 * of theirs and closes with the date order. Nothing is run here and no state is kept, so the
 * caller must bind params in the order given.
 */
#include "sales/invoicelistsearch.h"

namespace invoicelist {

namespace {

const QString Select = QStringLiteral("SELECT * FROM fatura_ust");
const QString Order = QStringLiteral("ORDER BY FATURATARIH ASC");

// build compares these words with the stored TURU and textColour repeats them, so a change here
// must be made there too.
QString kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Purchase: return QStringLiteral("Alış Faturası");
    case Kind::Sales: return QStringLiteral("Satış Faturası");
    case Kind::Warranty: return QStringLiteral("Garanti Faturası");
    case Kind::All: break;
    }
    return {};
}

// The statement of a kind and further conditions joined by "and".
Statement build(Kind kind, QStringList conditions, QVariantList params)
{
    // Condition and value go to the front together, so params keep the order of the placeholders.
    // A Sales search for numbers beginning "SF" gives "TURU = :TURU AND FATURANO LIKE :P" with
    // "Satış Faturası", "SF%".
    if (kind != Kind::All) {
        conditions.prepend(QStringLiteral("TURU = :TURU"));
        params.prepend(kindWord(kind));
    }
    Statement s;
    s.sql = Select;
    if (!conditions.isEmpty()) s.sql += QStringLiteral("\nWHERE ") + conditions.join(QStringLiteral(" AND "));
    s.sql += u'\n' + Order;
    s.params = params;
    return s;
}

} // namespace

Statement kindQuery(Kind kind) { return build(kind, {}, {}); }

QString likePattern(Match match, const QString &text)
{
    // The server reads a backslash in a pattern as an escape; doubled, it
    // stands for itself. "%" and "_" keep their meaning.
    QString t = text;
    t.replace(u'\\', QStringLiteral("\\\\"));
    // For "12" the patterns are "12%", "%12" and "%12%".
    switch (match) {
    case Match::Begins: return t + u'%';
    case Match::Ends: return u'%' + t;
    case Match::Contains: return u'%' + t + u'%';
    }
    return t;
}

Statement search(Kind kind, Column column, Match match, const QString &text)
{
    if (text.isEmpty() || column == Column::Date) return kindQuery(kind);
    const QString field = column == Column::Number    ? QStringLiteral("FATURANO")
                          : column == Column::Account ? QStringLiteral("HESAP_KODU")
                                                      : QStringLiteral("HESAP_ADI");
    return build(kind, {field + QStringLiteral(" LIKE :P")}, {likePattern(match, text)});
}

Statement dateQuery(Kind kind, const QDate &from, const QDate &to)
{
    // Each valid date adds its condition and value as a pair; with neither date this equals
    // kindQuery.
    QStringList conditions;
    QVariantList params;
    if (from.isValid()) {
        conditions << QStringLiteral("FATURATARIH >= :D1");
        params << from;
    }
    if (to.isValid()) {
        conditions << QStringLiteral("FATURATARIH <= :D2");
        params << to;
    }
    return build(kind, conditions, params);
}

std::optional<QColor> textColour(const QString &turu, bool kindCell)
{
    if (turu == u"Satış Faturası") return kindCell ? std::optional<QColor>(QColor(0, 128, 0)) : std::nullopt;
    if (turu == u"Alış Faturası") return QColor(128, 0, 0);
    if (turu == u"Garanti Faturası") return QColor(129, 49, 149);
    return std::nullopt;
}

} // namespace invoicelist
