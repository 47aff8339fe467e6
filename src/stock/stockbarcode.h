#pragma once
#include <QString>

#include <functional>
#include <stdexcept>

namespace kit {
class Connection;
}

// Barcodes the stock card generates for items that come without one. Every
// generated code is a valid EAN (its last digit is the check digit of the
// others) and no other card carries it.
namespace stock {

enum class BarcodeKind { Ean13, Ean8 };

// Draws are whole numbers in [0, bound).
inline constexpr quint32 Ean13DrawBound = 1410065407u;
inline constexpr quint32 Ean8DrawBound = 10000000u;
quint32 drawBound(BarcodeKind kind);

// The code for one draw r:
//   EAN-13: the first 12 digits of 8690000000000 + r, then their check digit
//           (every code starts with "869");
//   EAN-8:  the first 7 digits of 89999999 + r, then their check digit.
// r at or above the kind's bound is taken modulo the bound.
//   ean13ForDraw(0) == "8690000000005",  ean8ForDraw(0) == "89999998"
QString ean13ForDraw(quint32 r);
QString ean8ForDraw(quint32 r);
QString barcodeForDraw(BarcodeKind kind, quint32 r);

// A source of draws: returns a number in [0, bound).
using BarcodeDraw = std::function<quint32(quint32 bound)>;
// Draws from the system's random generator.
BarcodeDraw randomBarcodeDraw();

// Thrown when no free code came out of the allowed number of draws.
class BarcodeExhausted : public std::runtime_error {
public:
    BarcodeExhausted() : std::runtime_error("no free barcode") {}
    static QString message();   // the text shown to the user
};

// Whether a card other than `ownCode` (the card being edited; empty for a
// new one) already carries `barcode`.
bool barcodeInUse(kit::Connection &conn, const QString &barcode, const QString &ownCode = {});

// Draws until a code comes out that no other card carries; a code already
// taken is drawn again, at most `maxDraws` times in all (then
// BarcodeExhausted). Database failures throw kit::DbError.
QString generateBarcode(kit::Connection &conn, BarcodeKind kind, const QString &ownCode = {},
                        const BarcodeDraw &draw = randomBarcodeDraw(), int maxDraws = 25);

} // namespace stock
