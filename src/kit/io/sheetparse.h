#pragma once
// The sheet reader's insides, built into a library of their own
// (arvelon_sheetparse, Qt Core, libzip and FreeXL alone) that only the reading
// program (arvelon-sheetreader) runs on a file: the parsers of the two
// workbook kinds, and the rows as that program hands them back on its output.
// The rest of the program reads a workbook through readFirstSheet(), which
// starts that program, so that a fault of a parser on a crafted file ends the
// reading program and not this one.
#include "kit/io/sheetreader.h"

#include <QByteArray>

namespace kit {

// What one part of a workbook may inflate to, and what the reader hands back
// of a sheet: far above the largest real import, far below what a crafted
// file may ask for.
constexpr qint64 MaxSheetBytes = qint64(256) * 1024 * 1024;

// Reads the first worksheet of the file in this process. Throws SheetError
// when the file is missing, is not a workbook of either kind, is damaged or
// larger than MaxSheetBytes.
Sheet parseFirstSheet(const QString &path);

// The reading program's answer on its output: "ARVSHEET1\n", then records,
// each a tag byte with its fields (numbers as 4-byte little-endian words):
//   'C' row, column (1 byte), kind (1 byte), length, as many UTF-8 bytes
//   'E' length, as many UTF-8 bytes: the file is refused, and why
//   'Z' the end: an answer without it was cut off.
namespace sheetanswer {
// Throws SheetError when the answer would pass MaxSheetBytes.
QByteArray rows(const Sheet &sheet);
QByteArray refusal(const QString &reason);
// The sheet back; throws SheetError with the refusal, or when the answer is
// cut off or malformed.
Sheet read(const QByteArray &answer);
} // namespace sheetanswer

} // namespace kit
