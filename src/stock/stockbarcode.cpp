/*
 * Turns random draws into EAN barcodes and looks each one up in the stok table until one is free.
 * The arithmetic is kept apart from the random source, so a given draw always yields the same
 * code.
 */
#include "stock/stockbarcode.h"

#include "kit/db/connection.h"
#include "kit/report/barcode.h"

#include <QRandomGenerator>

namespace stock {

quint32 drawBound(BarcodeKind kind) { return kind == BarcodeKind::Ean13 ? Ean13DrawBound : Ean8DrawBound; }

namespace {

QString withCheckDigit(const QString &digits)
{
    return digits + QString::number(kit::report::barcode::eanCheckDigit(digits));
}

} // namespace

QString ean13ForDraw(quint32 r)
{
    // The last digit is cut before the check digit is added, so draws 0 to 9 share one code and 10
    // starts the next.
    const qint64 n = 8690000000000LL + qint64(r % Ean13DrawBound);
    return withCheckDigit(QString::number(n).left(12));
}

QString ean8ForDraw(quint32 r)
{
    // Draw 0 keeps 8999999, draws 1 to 10 keep 9000000; the largest sum, 99999998, still has eight
    // digits.
    const qint64 n = 89999999LL + qint64(r % Ean8DrawBound);
    return withCheckDigit(QString::number(n).left(7));
}

QString barcodeForDraw(BarcodeKind kind, quint32 r)
{
    return kind == BarcodeKind::Ean13 ? ean13ForDraw(r) : ean8ForDraw(r);
}

BarcodeDraw randomBarcodeDraw()
{
    return [](quint32 bound) { return quint32(QRandomGenerator::global()->bounded(bound)); };
}

QString BarcodeExhausted::message()
{
    return QStringLiteral("Kullanılmayan Bir Barkod Üretilemedi. Lütfen Tekrar Deneyiniz.");
}

bool barcodeInUse(kit::Connection &conn, const QString &barcode, const QString &ownCode)
{
    if (ownCode.isEmpty())
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM stok WHERE BARKOD = :BARKOD"), {barcode}).toInt() > 0;
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM stok WHERE BARKOD = :BARKOD AND STOK_KODU <> :STOK_KODU"),
                       {barcode, ownCode})
               .toInt()
           > 0;
}

QString generateBarcode(kit::Connection &conn, BarcodeKind kind, const QString &ownCode, const BarcodeDraw &draw,
                        int maxDraws)
{
    // An empty function falls back to the system generator; the reference keeps the chosen
    // temporary alive through the loop.
    const BarcodeDraw &source = draw ? draw : randomBarcodeDraw();
    for (int i = 0; i < maxDraws; ++i) {
        const QString code = barcodeForDraw(kind, source(drawBound(kind)));
        if (!barcodeInUse(conn, code, ownCode)) return code;
    }
    throw BarcodeExhausted();
}

} // namespace stock
