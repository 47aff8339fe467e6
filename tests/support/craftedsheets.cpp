/*
 * Locates the crafted spreadsheets and works an import window on one of them: choose the file, map
 * the columns, load, then try the transfer.
 */
#include "support/craftedsheets.h"

#include "kit/db/memtable.h"
#include "kit/ui/sheetimportform.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace testsupport {

QString craftedSheet(const QString &name)
{
    return QStringLiteral(ARVELON_TEST_DATA_DIR "/crafted-sheets/") + name;
}

QStringList craftedSheets()
{
    return {QStringLiteral("fuzz-segv.xls"),           QStringLiteral("fuzz-heap-overflow.xls"),
            QStringLiteral("fuzz-stack-underflow.xls"), QStringLiteral("price-stored-crc-broken.xlsx"),
            QStringLiteral("bomb-512m.xlsx"),           QStringLiteral("lying-size-100g.xlsx"),
            QStringLiteral("big-text-in-price-2m.xlsx")};
}

void refuseCraftedSheet(kit::SheetImportForm &form, const QString &file, const QStringList &fromABC,
                        MessageRecorder &messages)
{
    const QString path = craftedSheet(file);
    // A failed check returns from this function only; the calling test goes on, already marked
    // failed.
    QVERIFY(QFileInfo::exists(path));
    // The hook is a static member and stays set after the return, so the path is captured by
    // value.
    kit::SheetImportForm::openFileDialog = [path](QWidget *) { return path; };
    form.cxButton1->click();
    // The first field gets column A, the second B, the third C.
    for (int i = 0; i < fromABC.size(); ++i) form.chooser(fromABC.at(i))->setCurrentText(QString(QChar(u'A' + i)));
    form.satirBaslangic->setValue(1);
    messages.clear();
    form.cxButton2->click();
    QCOMPARE(messages.count(), 1);
    const QString refusal = messages.last().text;
    QVERIFY2(refusal.startsWith(QStringLiteral("Excel açılamadı.")) || refusal.startsWith(QStringLiteral("C1 hücresindeki")),
             qPrintable(refusal.left(300)));
    // Keeps a refusal from quoting an oversized cell in full.
    QVERIFY2(refusal.size() < 300, qPrintable(refusal.left(300)));
    QVERIFY(form.memory()->isEmpty());
    form.cxButton3->click();
    QCOMPARE(messages.last().text, QStringLiteral("Lütfen ilk olarak kontrol için hafıza yüklemesi yapınız"));
}

} // namespace testsupport
