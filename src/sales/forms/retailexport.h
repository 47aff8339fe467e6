#pragma once
// "Listeyi Excele Gönder" of the retail screen: the basket as a
// semicolon-separated file a spreadsheet opens, without widgets.
#include "sales/retailsale.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sales {

// The screen's texts as it shows them.
struct RetailExportTexts {
    QString number, date, accountCode, customerName, note;   // "Fiş No" … "Açıklama"
    QString subtotal, discount, vat, grandTotal;             // the four totals, formatted
};

// The file's text: the header lines, two empty lines, the column titles, one
// line per basket line, two empty lines and the four totals. A unit price
// carries its line's currency, a line total (in lira) `currency`, the
// settings' currency text; amounts are written by `amountPattern`. A typed
// text (codes, names, the note) that a spreadsheet would take for a formula
// is written as text (kit::inertCellText); the quantity, prices and totals
// stay numbers. A field with ";", a quote or a line break is quoted. UTF-8 with a byte order mark,
// lines ended by CR LF, as spreadsheets on the workstations read them.
QByteArray retailCsv(const RetailExportTexts &texts, const QList<RetailLine> &lines, const QString &amountPattern,
                     const QString &currency);

// Writes the text to `path`, replacing the file; false when it cannot.
bool writeRetailCsv(const QString &path, const QByteArray &content);

// excel.csv in the program's folder.
QString retailCsvPath();

} // namespace sales
