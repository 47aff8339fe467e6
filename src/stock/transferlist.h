#pragma once
#include "data/mainsearch.h"

#include <QDate>
#include <QString>
#include <QStringList>

// How the transfer list narrows the vouchers it holds, as pure rules: the
// search filters them in memory (no query), by the Turkish case rules, and
// "Listele" keeps a date range. Both may stand at once.
namespace transferlist {

// The column list of "Arama Kriterleri", in the order of its entries.
enum class Column { BranchCode, BranchName, Staff, Number };
QStringList columnCaptions();   // "Şube Kodu", "Şube Adı", "Personel", "Fiş No"
QString columnField(Column c);  // SUBE_KODU, SUBE_ADI, PERSONEL, REFNO

// Whether `value` begins with, ends with or holds the typed text; "İ" and
// "i", "I" and "ı" pair as in Turkish, any case. An empty text matches all.
bool textMatches(const QString &value, const QString &typed, mainsearch::Match match);
// Whether `date` lies in the range; an invalid end leaves that side open.
bool dateInRange(const QDate &date, const QDate &first, const QDate &last);

} // namespace transferlist
