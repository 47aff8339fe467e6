#pragma once
// A Code 128 reader for tests: what a scanner makes of the bars the report
// engine draws. It knows the published patterns only, not how the engine
// chose its code sets, so it reads any valid barcode.
#include <QByteArray>
#include <QString>

namespace testsupport {

// The bytes that modules ('1' bar, '0' space, quiet zones left off) carry:
// start code, code set switches, FNC4 shifts, the check symbol and the stop
// pattern are read and checked. Empty when the modules are no valid barcode.
QByteArray readCode128(const QString &modules);

// The bytes as a scanner set to the Turkish Windows code page (1254) types them.
QString typedByTurkishScanner(const QByteArray &bytes);
// The bytes as a scanner left at ISO-8859-1, the usual reading of FNC4, types them.
QString typedByLatin1Scanner(const QByteArray &bytes);

} // namespace testsupport
