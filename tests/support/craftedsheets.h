#pragma once
// The damaged and crafted spreadsheets of tests/data/crafted-sheets (see its
// README), and an import window driven on one of them.
#include <QString>
#include <QStringList>

namespace kit {
class SheetImportForm;
}

namespace testsupport {

class MessageRecorder;

// A file of tests/data/crafted-sheets.
QString craftedSheet(const QString &name);
// All of them. Where a sheet can be read, its first row holds a code in A, a
// name in B and a price in C.
QStringList craftedSheets();

// "Dosya Seç" on the file, "Hafızaya Yükle" with `fromABC` (fields of the
// window) taken from A, B and C from row 1 on, then "Veri Tabanına Aktar".
// Fails the test unless loading gave one Turkish refusal of a readable
// length and left the preview empty, and the transfer then asked for a preview.
void refuseCraftedSheet(kit::SheetImportForm &form, const QString &file, const QStringList &fromABC,
                        MessageRecorder &messages);

} // namespace testsupport
