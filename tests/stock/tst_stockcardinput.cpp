// The stock card takes its fields' widths from the stok table: its editors
// stop at the column's width, and a value set by code beyond it (or a price
// whose VAT-included figure is beyond what an amount holds) is refused with a
// message naming the field before anything is written or a number taken.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/savenotice.h"
#include "stock/forms/stokform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;

// Writes values straight into the card's dataset, past the editors' own limits, and runs the save
// handler. Each row makes two passes on one form: a refused save, then an accepted one after the
// value is mended. The row count and the STOKREFNO counter show that the refusal left the database
// alone.
class TestStockCardInput : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }
    int cards() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok")).toInt(); }
    // Only compared with itself before and after a refused save, so its starting value doesn't
    // matter.
    qint64 cardCounter() { return db().scalar(QStringLiteral("SELECT STOKREFNO FROM parametreler")).toLongLong(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        kit::SaveNotice::setDurationMs(0);
        session().userName = QStringLiteral("mehmet");
    }
    void cleanupTestCase() { dataModule.close(); }
    // Qt Test runs this before each data row too, so the counts of 0 and 1 below are exact.
    void init() { db().exec(QStringLiteral("DELETE FROM stok")); }

    void refusedNamingTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        // Filled in the order field, width, given length, for example STOK_ADI, 100 and 101. The
        // whole text is compared, so a change of wording in the program must be made here as well.
        const QString tooLong = QStringLiteral("%1 alanı en çok %2 karakter alabilir; yazılan %3 karakter.");
        // Ş is one character but two bytes in UTF-8, so 101 of them take 202 bytes. A limit
        // counted in bytes would give other figures than these rows expect.
        const auto text = [](int n) { return QVariant(QString(n, u'Ş')); };
        QTest::newRow("name") << "STOK_ADI" << "cxDBTextEdit2" << 100 << text(101) << tooLong.arg("STOK_ADI").arg(100).arg(101);
        QTest::newRow("code") << "STOK_KODU" << "cxDBTextEdit1" << 25 << text(26) << tooLong.arg("STOK_KODU").arg(25).arg(26);
        QTest::newRow("serial number") << "SERI_NO" << "cxDBTextEdit3" << 50 << text(51) << tooLong.arg("SERI_NO").arg(50).arg(51);
        QTest::newRow("description") << "ACIKLAMA_1" << "cxDBTextEdit4" << 200 << text(201)
                                     << tooLong.arg("ACIKLAMA_1").arg(200).arg(201);
        QTest::newRow("barcode") << "BARKOD" << "cxDBTextEdit6" << 30 << text(31) << tooLong.arg("BARKOD").arg(30).arg(31);
        // The price itself fits below the limit of about 9.22 trillion, but with 20 percent VAT it
        // becomes 10.8 trillion, so only the derived figure is too large. The empty editor and the
        // width 0 mark this as the amount row, which skips the width checks.
        QTest::newRow("price whose VAT-included figure is too large")
            << "BIRIMFIYAT" << "" << 0 << QVariant::fromValue(Money::fromInt(9'000'000'000'000))
            << "Sayı çok büyük: bir tutar ya da miktar en çok ±9.223.372.036.854,775807 olabilir.";
    }
    void refusedNamingTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, editor);
        QFETCH(int, width);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        const qint64 counter = cardCounter();
        MessageRecorder messages;
        QPointer<Tstokfrm> f = Tstokfrm::createNew();
        if (!editor.isEmpty())
            QCOMPARE(testsupport::findChildNamed<kit::DbTextEdit>(f, editor.toLatin1().constData())->maxLength(), width);
        kit::Dataset *card = f->hafizastok;
        card->edit();
        // Valid code, name and VAT go in first, so the field under test is the only cause for
        // refusal. It is set last because in the name row it must overwrite the valid name.
        card->fieldByName(QStringLiteral("ISLEM_KODU")).setValue(QStringLiteral("YP"));
        card->fieldByName(QStringLiteral("STOK_ADI")).setValue(QStringLiteral("Fren balatası"));
        card->fieldByName(QStringLiteral("KDV")).setValue(QVariant::fromValue(Money(20)));
        card->fieldByName(field).setValue(value);
        f->RzBitBtn1Click();
        // The whole list is compared, so a second message would fail the test as surely as a
        // missing one.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(cards(), 0);
        QCOMPARE(cardCounter(), counter);

        // Mended to what the column holds, the same card is saved.
        messages.clear();
        // A text of exactly the column's width must pass, such as 100 characters for STOK_ADI,
        // which pins the limit from both sides. The amount row falls back to a price of 100. The
        // refused form is used again without a new edit(), so a refusal has to leave its buffer
        // open for changes.
        card->fieldByName(field).setValue(width > 0 ? QVariant(QString(width, u'Ş')) : QVariant::fromValue(Money(100)));
        f->RzBitBtn1Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(cards(), 1);
        // Shows that the text was stored whole and not cut short. CHAR_LENGTH counts characters,
        // not bytes, and the column name is put into the SQL text because a name cannot be a bound
        // value.
        if (width > 0)
            QCOMPARE(db().scalar(QStringLiteral("SELECT CHAR_LENGTH(%1) FROM stok").arg(field)).toInt(), width);
        delete f.data();
    }
};

ARVELON_DB_TEST_MAIN(TestStockCardInput)
#include "tst_stockcardinput.moc"
