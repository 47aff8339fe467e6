/*
 * Maps the search columns to captions and field names, and tests a voucher's text or date against
 * what the user entered, without touching a database.
 */
#include "stock/transferlist.h"

#include "kit/text/turkish.h"

namespace transferlist {

QStringList columnCaptions()
{
    return {QStringLiteral("Şube Kodu"), QStringLiteral("Şube Adı"), QStringLiteral("Personel"), QStringLiteral("Fiş No")};
}

// Number shares the fallback after the switch, so a value outside the enum also gives REFNO.
QString columnField(Column c)
{
    switch (c) {
    case Column::BranchCode: return QStringLiteral("SUBE_KODU");
    case Column::BranchName: return QStringLiteral("SUBE_ADI");
    case Column::Staff: return QStringLiteral("PERSONEL");
    case Column::Number: break;
    }
    return QStringLiteral("REFNO");
}

bool textMatches(const QString &value, const QString &typed, mainsearch::Match match)
{
    // Both sides are folded, so neither the stored nor the typed case matters.
    const QString v = kit::trFold(value);
    const QString t = kit::trFold(typed);
    switch (match) {
    case mainsearch::Match::StartsWith: return v.startsWith(t);
    case mainsearch::Match::EndsWith: return v.endsWith(t);
    case mainsearch::Match::Contains: break;
    }
    return v.contains(t);
}

bool dateInRange(const QDate &date, const QDate &first, const QDate &last)
{
    // An undated voucher fails as soon as either end is set; with both ends open it passes.
    if (first.isValid() && (!date.isValid() || date < first)) return false;
    if (last.isValid() && (!date.isValid() || date > last)) return false;
    return true;
}

} // namespace transferlist
