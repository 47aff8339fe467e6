// Stock cards from a spreadsheet: new cards with their opening movement
// (codes on file or repeated in the sheet skipped, totals recomputed), the
// form's checks and messages on real files, and the count load, which
// replaces the journal in one transaction and leaves unmapped columns alone.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "stock/forms/excelcekform.h"
#include "stock/stockimport.h"
#include "stock/stockledger.h"
#include "support/craftedsheets.h"
#include "support/datamodule1fixture.h"
#include "support/dbrows.h"
#include "support/sheetwriter.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

// Takes the amount as plain ASCII text with a decimal point, so a test never passes a value
// through a double on its way to Money.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// Builds a row in which only code, quantity and name vary. The sale price of 125.5 is what the
// card must later show as 125.50000, so a change here has to be carried into that check.
stock::StockImportRow row(const QString &code, const char *qty, const QString &name = QStringLiteral("Fren balatası"))
{
    stock::StockImportRow r;
    r.code = code;
    r.name = name;
    r.unit = QStringLiteral("Adet");
    r.make = QStringLiteral("Fiat");
    r.quantity = M(qty);
    r.salePrice = M("125.5");
    r.vatRate = M("20");
    return r;
}

// The sheet the form tests read: a heading row, then code, name, quantity,
// shelf and barcode in A to E.
const QList<QVariantList> SampleSheet{
    {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Miktar"), QStringLiteral("Raf"), QStringLiteral("Barkod")},
    {QStringLiteral("YF-1"), QStringLiteral("Yağ filtresi"), 12, QStringLiteral("R-1"), QStringLiteral("869001")},
    {QStringLiteral("HF-2"), QStringLiteral("Hava filtresi"), QStringLiteral("2,5"), QStringLiteral("R-2"), QStringLiteral("869002")},
    {QStringLiteral("ES-3"), QStringLiteral("Eski stok"), 0, QStringLiteral("R-3"), QStringLiteral("869003")},
};

} // namespace

// All test functions share one database connection and one temporary folder, opened in
// initTestCase. init empties the card and journal tables before each function and each data row,
// so a test builds its own cards and may count rows from 0.
class TestStockImport : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    // The folder and the files written into it are removed when this object is destroyed, so
    // sheetPath is good only for the life of the test object.
    QTemporaryDir dir;
    QString sheetPath;
    kit::Connection &db() { return dataModule.db(); }
    // The counter in parametreler is not reset between tests. Tests therefore read it first and
    // compare differences, never a fixed number.
    qint64 movementCounter() { return db().scalar(QStringLiteral("SELECT STKHARREFNO FROM parametreler")).toLongLong(); }
    // The condition is put into the query as SQL text; the default 1=1 holds for every row, so
    // leaving it out counts the whole table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return testsupport::countRows(db(), table, where);
    }
    // Writes the card directly, with the code in both STOK_KODU and STOKREFNO and with no
    // movement. The fixed name 'Kayıtlı kart' differs from the names the imports bring, so a test
    // can tell that a card on file was not overwritten.
    void addCard(const QString &code, const QString &shelf = {}, const QString &barcode = {})
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, ISLEM_KODU, RAFNO, BARKOD) "
                                 "VALUES (:K, :K2, 'Kayıtlı kart', 'YP', :R, :B)"),
                  {code, code, shelf, barcode});
    }
    // A form with the sample file chosen and A..E mapped to code, name,
    // quantity, shelf and barcode from row 2 on.
    Texcelcekfrm *formWithSample(MessageRecorder &messages)
    {
        // The caller owns the form; the tests put it into a unique_ptr at once.
        auto *f = new Texcelcekfrm;
        // The hook belongs to the class and not to this form, so it stays set after the return and
        // must be in place before cxButton1 is clicked. It reads sheetPath at the moment of the
        // click.
        kit::SheetImportForm::openFileDialog = [this](QWidget *) { return sheetPath; };
        f->cxButton1->click();
        // Only A to C are chosen here. Shelf and barcode stay unmapped until a test picks D or E
        // itself, which the count load test does for the barcode.
        f->chooser(QStringLiteral("STOK_KODU"))->setCurrentText(QStringLiteral("A"));
        f->chooser(QStringLiteral("STOK_ADI"))->setCurrentText(QStringLiteral("B"));
        f->chooser(QStringLiteral("MIKTAR"))->setCurrentText(QStringLiteral("C"));
        // Row 1 holds the headings, so the data starts at 2.
        f->satirBaslangic->setValue(2);
        // An end of 0 sets no last row: the sample then gives its three data rows, 2 to 4.
        f->satirSonu->setValue(0);
        return f;
    }

private slots:
    void initTestCase()
    {
        // Qt Test skips the test functions when initTestCase fails, so no test runs against a
        // database that did not open.
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        QVERIFY(dir.isValid());
        sheetPath = dir.filePath(QStringLiteral("stok.xlsx"));
        QVERIFY(testsupport::writeSheet(sheetPath, SampleSheet));
    }
    void cleanupTestCase() { dataModule.close(); }
    void init()
    {
        // Two tests create this trigger and neither drops it. Emptying the tables would leave it
        // in place, and it would go on refusing inserts in later tests.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_import"));
        db().exec(QStringLiteral("DELETE FROM stok"));
        db().exec(QStringLiteral("DELETE FROM stok_hareket"));
    }

    // ------------------------------------------------------------ the service

    void newCardsSkipCodesOnFileAndRepeated()
    {
        // This card has no movement, so any journal row found for VAR-1 at the end could only come
        // from the import.
        addCard(QStringLiteral("VAR-1"));
        const qint64 before = movementCounter();
        // Of the five rows, yeni-ı and İKİ are written and the other three are skipped, which
        // gives the 2 and 3 checked below.
        const std::vector<stock::StockImportRow> rows{
            row(QStringLiteral("VAR-1"), "9"),          // on file: never changed
            row(QStringLiteral("yeni-ı"), "12.5"),
            row(QStringLiteral("YENİ-I"), "3"),         // the same code in Turkish capitals
            row(QString(), "4"),                        // a blank line of the sheet
            row(QStringLiteral("İKİ"), "0"),
        };
        // The date is fixed so that TARIH of the movement can be compared exactly.
        const stock::StockImportResult r = stock::importStockCards(db(), rows, QDate(2026, 5, 4));
        QCOMPARE(r.written, 2);
        QCOMPARE(r.skipped, 3);
        QCOMPARE(movementCounter(), before + 2);

        const QVariantMap card = testsupport::firstRow(db(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'yeni-ı'"));
        QCOMPARE(card.value(QStringLiteral("ISLEM_KODU")).toString(), QStringLiteral("YP"));
        // The code is stored as the sheet has it, in small letters; capitals matter only when
        // codes are compared for repeats.
        QCOMPARE(card.value(QStringLiteral("STOKREFNO")).toString(), QStringLiteral("yeni-ı"));
        QCOMPARE(card.value(QStringLiteral("BIRIMFIYAT")).toString(), QStringLiteral("125.50000"));
        // The totals follow the journal, not the card's defaults.
        QCOMPARE(card.value(QStringLiteral("GIREN_MIKTAR")).toString(), QStringLiteral("12.50000"));
        // The balance is 12.5 and not 15.5: the repeated row with 3 is dropped, not added to the
        // first one.
        QCOMPARE(card.value(QStringLiteral("BAKIYE")).toString(), QStringLiteral("12.50000"));

        const QVariantMap move = testsupport::firstRow(db(), QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'yeni-ı'"));
        QCOMPARE(move.value(QStringLiteral("GC")).toString(), stock::kind::In);
        QCOMPARE(move.value(QStringLiteral("ISLEM")).toString(), stock::operation::Voucher);
        QCOMPARE(move.value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Excel Stok Yüklemesi"));
        QCOMPARE(move.value(QStringLiteral("TARIH")).toDate(), QDate(2026, 5, 4));
        // İKİ has a quantity of 0 and still gets an opening movement, so two cards give two
        // journal rows. The count load differs here, as it writes no movement for a 0.
        QCOMPARE(count(QStringLiteral("stok_hareket")), 2);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("STOK_KODU = 'VAR-1'")), 0);
        // The sheet row for VAR-1 carried another name, so the old name shows that the skip covers
        // the card's fields as well as its quantity.
        QCOMPARE(testsupport::firstRow(db(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'VAR-1'"))
                     .value(QStringLiteral("STOK_ADI")).toString(),
                 QStringLiteral("Kayıtlı kart"));
        // Each written row has a number of its own.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT REFNO) FROM stok_hareket")).toInt(), 2);
    }

    void failureMidImportLeavesNothing()
    {
        const qint64 before = movementCounter();
        // SIGNAL makes the insert itself fail inside the database. K-3 is the middle one of five
        // rows, so the rows before it have to be undone along with it.
        db().exec(QStringLiteral("CREATE TRIGGER fail_import BEFORE INSERT ON stok_hareket FOR EACH ROW "
                                 "BEGIN IF NEW.STOK_KODU = 'K-3' THEN "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hareket yazılamadı'; END IF; END"));
        std::vector<stock::StockImportRow> rows;
        for (int i = 1; i <= 5; ++i) rows.push_back(row(QStringLiteral("K-%1").arg(i), "1"));
        QVERIFY_THROWS_EXCEPTION(std::exception, stock::importStockCards(db(), rows, QDate(2026, 5, 4)));
        QCOMPARE(count(QStringLiteral("stok")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
        // The counter must go back together with the rows; otherwise a failed import would use up
        // movement numbers.
        QCOMPARE(movementCounter(), before);
    }

    void negativeQuantityRefusesTheImport()
    {
        // The valid row comes first, so the test would notice if A were stored before B is
        // refused.
        const std::vector<stock::StockImportRow> rows{row(QStringLiteral("A"), "1"), row(QStringLiteral("B"), "-2")};
        try {
            stock::importStockCards(db(), rows, QDate(2026, 5, 4));
            QFAIL("a negative quantity was imported");
        } catch (const stock::StockImportRefused &e) {
            // The message has to name the code of the offending row, so that the user can find it
            // in the sheet.
            QVERIFY(e.message().contains(QStringLiteral("B")));
        }
        QCOMPARE(count(QStringLiteral("stok")), 0);
    }

    // ------------------------------------------------------------ the form

    void formChecks_data()
    {
        QTest::addColumn<QString>("code");   // chooser of "Stok Kodu :"
        QTest::addColumn<QString>("name");   // chooser of "Stok Adı :"
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("reload");    // "Hafızaya Yükle" again, else straight to "Veri Tabanına Aktar"
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("cards");
        // With reload true the tested click is the load itself, which must refuse the missing
        // column and leave the preview empty.
        QTest::newRow("no code column") << "-" << "B" << 2 << 0 << true
                                        << "Stok Kodunun Sütun Numarası Belirtilmek Zorundadır." << 0;
        QTest::newRow("no name column") << "A" << "-" << 2 << 0 << true
                                        << "Stok Adının Sütun Numarası Belirtilmek Zorundadır." << 0;
        // Here the load has already been refused for the missing code column, so the transfer
        // finds no rows and asks for a load first.
        QTest::newRow("emptied preview") << "-" << "B" << 2 << 0 << false
                                         << "Lütfen ilk olarak kontrol için hafıza yüklemesi yapınız" << 0;
        // The preview still holds its three rows, so the message comes from the range check alone:
        // 3 is below 5.
        QTest::newRow("end before start") << "A" << "B" << 5 << 3 << false
                                          << "Satır Sonu Satır Başlangıcından Küçük Olamaz." << 0;
        // An end of 0 is exempt from the range check although 0 is below 5. The three cards come
        // from the preview loaded earlier from row 2 on; the new start of 5 does not cause a
        // second reading.
        QTest::newRow("end 0 passes") << "A" << "B" << 5 << 0 << false << "AKTARIM TAMAMLANDI" << 3;
    }
    void formChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, reload);
        QFETCH(QString, message);
        QFETCH(int, cards);
        MessageRecorder messages;
        std::unique_ptr<Texcelcekfrm> f(formWithSample(messages));
        // A good load comes first in every case, so an empty preview later on is the work of the
        // refused load and not the starting state.
        f->cxButton2->click();
        QCOMPARE(f->memory()->recordCount(), 3);
        f->chooser(QStringLiteral("STOK_KODU"))->setCurrentText(code);
        f->chooser(QStringLiteral("STOK_ADI"))->setCurrentText(name);
        f->satirBaslangic->setValue(first);
        f->satirSonu->setValue(last);
        if (!reload && code == QStringLiteral("-")) f->cxButton2->click();   // a refused load empties the preview
        // Clearing here makes sure that last() can only be a message from the click that follows.
        messages.clear();
        (reload ? f->cxButton2 : f->cxButton3)->click();
        QCOMPARE(messages.last().text, message);
        if (reload) QVERIFY(f->memory()->isEmpty());
        QCOMPARE(count(QStringLiteral("stok")), cards);
    }

    void formFileMessages()
    {
        MessageRecorder messages;
        Texcelcekfrm f;
        // No file has been chosen on this new form yet, so the load must stop and ask for one.
        f.cxButton2->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Aktarımı yapılacak excel dosyasını seçiniz"));
        QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));

        // The path is never created, which tests the message for a file that has gone.
        const QString missing = dir.filePath(QStringLiteral("yok.xlsx"));
        kit::SheetImportForm::openFileDialog = [&](QWidget *) { return missing; };
        f.cxButton1->click();
        QCOMPARE(messages.last().text, QStringLiteral("Dosya bulunamadı. '%1'").arg(missing));

        // The name ends in .xlsx but the content is plain text, so the file passes as existing and
        // fails only when it is opened as a workbook.
        const QString text = dir.filePath(QStringLiteral("notlar.xlsx"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bu bir not\n");
        file.close();
        kit::SheetImportForm::openFileDialog = [&](QWidget *) { return text; };
        f.cxButton1->click();
        // Only the fixed opening is compared, since the reader's own error text follows it.
        QVERIFY(messages.last().text.startsWith(
            QStringLiteral("Excel açılamadı. Excel meşgul olabilir veya sistemde yüklü değil. Sistem Mesajı:\n")));
        // The label shows the chosen path even though opening it failed.
        QVERIFY(f.Label1->text().contains(text));
    }

    void formLoadsAndAddsCards()
    {
        MessageRecorder messages;
        // ES-3 is on file beforehand, so the final count of 3 is this card plus the new YF-1 and
        // HF-2.
        addCard(QStringLiteral("ES-3"));
        std::unique_ptr<Texcelcekfrm> f(formWithSample(messages));
        f->cxButton2->click();
        QCOMPARE(f->memory()->recordCount(), 3);
        f->cxButton3->click();
        QCOMPARE(messages.last().text, QStringLiteral("AKTARIM TAMAMLANDI"));
        QCOMPARE(count(QStringLiteral("stok")), 3);
        // The quantity of HF-2 is the text "2,5" in the sheet; this checks that the decimal comma
        // is read as 2.5 and not as 25.
        QCOMPARE(testsupport::firstRow(db(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'HF-2'"))
                     .value(QStringLiteral("BAKIYE")).toString(),
                 QStringLiteral("2.50000"));
    }

    void badAmountCellIsNamed()
    {
        MessageRecorder messages;
        std::unique_ptr<Texcelcekfrm> f(formWithSample(messages));
        f->chooser(QStringLiteral("KDV"))->setCurrentText(QStringLiteral("B"));   // names are no rates
        f->cxButton2->click();
        // Reading starts at row 2 and the rate is taken from column B, so B2, holding "Yağ
        // filtresi", is the first cell that is no amount.
        QVERIFY2(messages.last().text.contains(QStringLiteral("B2")), qPrintable(messages.last().text));
        // One bad cell refuses the whole load; no partial preview is left that could be
        // transferred.
        QVERIFY(f->memory()->isEmpty());
    }

    // A damaged or crafted file, through "Dosya Seç", "Hafızaya Yükle" and
    // "Veri Tabanına Aktar": a Turkish refusal of a readable length, nothing
    // stored, and the program (this test) still running.
    void craftedFileIsRefusedAndNothingStored_data()
    {
        QTest::addColumn<QString>("file");
        // Each file becomes a data row under its own name, so a failure report says which file
        // caused it.
        for (const QString &file : testsupport::craftedSheets()) QTest::newRow(qPrintable(file)) << file;
    }
    void craftedFileIsRefusedAndNothingStored()
    {
        QFETCH(QString, file);
        // The counter is compared as well as the tables, because a number could be drawn without
        // any row being left behind.
        const qint64 before = movementCounter();
        MessageRecorder messages;
        Texcelcekfrm f;
        testsupport::refuseCraftedSheet(
            f, file, {QStringLiteral("STOK_KODU"), QStringLiteral("STOK_ADI"), QStringLiteral("BIRIMIFIYAT")}, messages);
        QCOMPARE(count(QStringLiteral("stok")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
        QCOMPARE(movementCounter(), before);
    }

    // ------------------------------------------------------------ count load

    void countLoadAsksAndNeedsAPreview()
    {
        MessageRecorder messages;
        addCard(QStringLiteral("YF-1"));
        // The balance of 7 has no movement behind it. It serves as a mark that would be lost if
        // the load reset the cards in spite of the answer No.
        db().exec(QStringLiteral("UPDATE stok SET GIREN_MIKTAR = 7, BAKIYE = 7"));
        std::unique_ptr<Texcelcekfrm> f(formWithSample(messages));
        f->cxButton5->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen ilk olarak kontrol için hafıza yüklemesi yapınız"));
        f->cxButton2->click();
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled.
        messages.answerNext(QMessageBox::No);
        f->cxButton5->click();
        QCOMPARE(messages.last().text,
                 QStringLiteral("Stok bakiyeleri sıfırlanacak Stok hareket  silinecek\rDevam Etmek İstiyor musunuz?"));
        QCOMPARE(messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT BAKIYE FROM stok")).toString(), QStringLiteral("7.00000"));
    }

    void countLoadReplacesTheJournalInOneTransaction_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("cardGone");
        QTest::newRow("written") << false << false;
        QTest::newRow("failure mid-load keeps the old journal") << true << false;
        // A row whose card is not there (deleted meanwhile) takes no movement:
        // the load is refused with the card's message and nothing changes.
        QTest::newRow("card gone keeps the old journal") << false << true;
    }
    void countLoadReplacesTheJournalInOneTransaction()
    {
        QFETCH(bool, fails);
        QFETCH(bool, cardGone);
        // Shelf and barcode differ from the sheet's R-1 and 869001, so a kept value can be told
        // from a written one.
        addCard(QStringLiteral("YF-1"), QStringLiteral("ESKİ RAF"), QStringLiteral("111"));
        addCard(QStringLiteral("ES-3"), QStringLiteral("R-9"), QStringLiteral("333"));
        // This code is not in the sheet; it shows what the load does to cards the sheet never
        // mentions.
        addCard(QStringLiteral("BAŞKA"));
        // Leaving HF-2 out stands for a card deleted between preview and load. When it is added it
        // gets no old movement, so the old journal has three rows in every case.
        if (!cardGone) addCard(QStringLiteral("HF-2"));
        stock::StockMovement old;
        old.date = QDate(2026, 1, 5);
        old.refNo = QStringLiteral("STH-OLD");
        old.kind = stock::kind::In;
        old.operation = stock::operation::Voucher;
        for (const char *code : {"YF-1", "ES-3", "BAŞKA"}) {
            old.code = QString::fromUtf8(code);
            old.quantity = M("5");
            stock::StockLedger ledger(db());
            // The movement is posted first and the totals are recomputed from it afterwards, which
            // brings each card to a balance of 5 before the load.
            ledger.post(old);
            ledger.recomputeTouched();
        }
        // The trigger hits HF-2, the second sheet row, so the failure comes with the load under
        // way.
        if (fails)
            db().exec(QStringLiteral("CREATE TRIGGER fail_import BEFORE INSERT ON stok_hareket FOR EACH ROW "
                                     "BEGIN IF NEW.STOK_KODU = 'HF-2' THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'sayim yazilamadi'; END IF; END"));
        // Read after the old journal is posted, so the difference measures the load alone.
        const qint64 before = movementCounter();

        MessageRecorder messages;
        std::unique_ptr<Texcelcekfrm> f(formWithSample(messages));
        f->chooser(QStringLiteral("BARKOD"))->setCurrentText(QStringLiteral("E"));   // the shelf column stays "-"
        f->cxButton2->click();
        // Messages are counted from here on: index 0 is the question and index 1 the number of
        // rows.
        messages.clear();
        messages.answerNext(QMessageBox::Yes);
        f->cxButton5->click();
        // The 3 counts the preview rows, including ES-3 with its 0, though only two movements are
        // written. value(1) gives an empty string if there is no second message, so the comparison
        // fails without a crash.
        QCOMPARE(messages.texts().value(1), QStringLiteral("3"));   // the rows about to be loaded

        // Reads the card anew on each call, so it shows the state after the load.
        const auto card = [&](const char *code) {
            return testsupport::firstRow(db(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = :K"),
                                         {QString::fromUtf8(code)});
        };
        if (fails || cardGone) {
            if (fails)
                QVERIFY2(messages.last().text.contains(QStringLiteral("sayim yazilamadi")), qPrintable(messages.texts().join(" / ")));
            else
                QCOMPARE(messages.last().text, QStringLiteral("HF-2 Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir."));
            QCOMPARE(count(QStringLiteral("stok_hareket")), 3);
            // BAŞKA is not in the sheet, so its balance of 5 shows that the reset of all cards was
            // undone too, and not just the new movements.
            QCOMPARE(card("BAŞKA").value(QStringLiteral("BAKIYE")).toString(), QStringLiteral("5.00000"));
            QCOMPARE(card("YF-1").value(QStringLiteral("BARKOD")).toString(), QStringLiteral("111"));
            QCOMPARE(movementCounter(), before);
            return;
        }
        QCOMPARE(messages.last().text, QStringLiteral("Tamamlandı"));
        // Rows above 0 only (YF-1 and HF-2); the old journal is gone.
        QCOMPARE(count(QStringLiteral("stok_hareket")), 2);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("ACIKLAMA = 'Excel Stok Sayım Yüklemesi'")), 2);
        QCOMPARE(movementCounter(), before + 2);
        const QVariantMap yf = card("YF-1");
        // 12 and not 17: the old movement of 5 no longer counts towards the totals.
        QCOMPARE(yf.value(QStringLiteral("GIREN_MIKTAR")).toString(), QStringLiteral("12.00000"));
        QCOMPARE(yf.value(QStringLiteral("CIKAN_MIKTAR")).toString(), QStringLiteral("0.00000"));
        QCOMPARE(yf.value(QStringLiteral("BAKIYE")).toString(), QStringLiteral("12.00000"));
        QCOMPARE(yf.value(QStringLiteral("RAFNO")).toString(), QStringLiteral("ESKİ RAF"));   // not mapped: kept
        QCOMPARE(yf.value(QStringLiteral("BARKOD")).toString(), QStringLiteral("869001"));    // mapped: written
        // A row of 0 writes nothing, yet its card was reset with every other one.
        QCOMPARE(card("ES-3").value(QStringLiteral("BAKIYE")).toString(), QStringLiteral("0.00000"));
        // The barcode column is mapped and the sheet has 869003 for ES-3, but a row of 0 leaves
        // the card's other fields alone as well.
        QCOMPARE(card("ES-3").value(QStringLiteral("BARKOD")).toString(), QStringLiteral("333"));
        QCOMPARE(card("BAŞKA").value(QStringLiteral("BAKIYE")).toString(), QStringLiteral("0.00000"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included at the
// end, after the class is complete.
ARVELON_DB_TEST_MAIN(TestStockImport)
#include "tst_stockimport.moc"
