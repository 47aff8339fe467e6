#pragma once
// Barcodes drawn by the report engine: EAN-13, EAN-8 and Code 128. Each is
// encoded as a string of modules, '1' for a bar and '0' for a space, that the
// renderer scales to the object's width.
#include "kit/report/template.h"

#include <QList>
#include <QString>

namespace kit::report::barcode {

// The EAN check digit of 7 or 12 digits (weights 3 and 1 from the right);
// -1 when the text is not 7 or 12 digits.
int eanCheckDigit(const QString &digits);
// 8 or 13 digits whose last digit is the right check digit.
bool isValidEan(const QString &code);

struct Encoded {
    QString modules;   // '1' bar, '0' space; empty when the data cannot be drawn
    QString text;      // what is printed under the bars
    QString error;     // why the data cannot be drawn
    BarcodeType type = BarcodeType::Auto;
    bool ok() const { return error.isEmpty(); }
};

// 12 digits get their check digit; 13 digits must carry the right one.
Encoded encodeEan13(const QString &data);
// 7 digits get their check digit; 8 digits must carry the right one.
Encoded encodeEan8(const QString &data);
// Any text of the Turkish Windows code page (1254: ASCII, Ş ş Ğ ğ İ ı Ç ç Ö ö
// Ü ü and the rest of Latin-1's letters); its bytes above 127 are shifted by
// FNC4, digit runs are packed in code set C. A scanner set to that code page
// types the text back.
Encoded encodeCode128(const QString &data);
// The symbol values of a Code 128 barcode: start, data, check, stop (106).
QList<int> code128Symbols(const QString &data, QString *error = nullptr);
// The published element widths of symbol 0..106, bar first ("211214" for
// start B); null for any other number.
const char *code128Pattern(int symbol);
// Auto: 12 or 13 digits → EAN-13, 7 or 8 digits → EAN-8, anything else Code 128.
Encoded encode(BarcodeType type, const QString &data);

// One bar to draw: a run of '1' modules.
struct Bar {
    int first;   // module index
    int width;   // in modules
};
QList<Bar> bars(const QString &modules);

} // namespace kit::report::barcode
