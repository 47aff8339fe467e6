#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// The stock list's statement: every card with the list's fixed columns (three
// of them computed), narrowed by the search the user typed, by name. A pure
// function of the search; the typed text is always a bound value.
namespace stocklist {

// The column list of "Arama Kriterleri", in the order of its entries.
enum class Column { Code, Name, SerialNo, Make, Model, Barcode, Description };

// "Stok Kodu", "Stok Adı", "Seri No", "Marka", "Model", "Barkod", "Açıklama"; index = Column.
QStringList columnCaptions();

struct Statement {
    QString sql;
    QVariantList params;   // one value per placeholder name, in the order the names first appear
};

// Nothing typed: every card. A barcode must match whole; every other column
// holds the text anywhere (the description in either of its two lines), the
// text's own %, _ and ! taken as they stand.
Statement search(Column column, const QString &text);

} // namespace stocklist
