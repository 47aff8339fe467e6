#pragma once
#include "data/mainsearch.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the stock movement list shows: the statements of its finder, its
// search and its date query, as pure functions of what the user chose. Every
// statement lists only the rows that still count (SAYIM "false"), by name,
// with the row key as the last order so the list can be read a page at a
// time; typed texts are always bound values.
namespace movementlist {

// The column list of "Arama Kriterleri", in the order of its entries (the
// part picker's first six search fields).
enum class Column { Code, Name, SerialNo, Make, Model, Barcode };
QStringList columnCaptions();   // "Stok Kodu", "Stok Adı", "Seri No", "Marka", "Model", "Barkod"

// The finder's code: that card's movements.
mainsearch::Statement ofCode(const QString &code);
// The search typed into the list: nothing typed lists the finder's code
// again; a barcode matches whole; the other columns by the option's pattern,
// over the whole journal.
mainsearch::Statement search(Column column, mainsearch::Match match, const QString &text, const QString &finderCode);
// "Listele": the rows from `first` to `last`; an invalid date leaves that end
// open, so two invalid dates list the whole journal.
mainsearch::Statement dates(const QDate &first, const QDate &last);

} // namespace movementlist
