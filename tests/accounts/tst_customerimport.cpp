// Customers from a spreadsheet: each new customer gets a drawn code, one
// opening row with both sides as the sheet gives them, and totals recomputed
// from the ledger; a sheet code already on file is skipped; the whole import
// is one transaction. The form is driven on a file written at test time.
#include "accounts/customerimport.h"
#include "accounts/forms/excelcekmusteriform.h"
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "support/craftedsheets.h"
#include "support/datamodule1fixture.h"
#include "support/dbrows.h"
#include "support/sheetwriter.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

// The text is read as Latin-1, so the amounts passed in must be plain ASCII with a dot for
// decimals, such as "75.5".
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// Builds a row that is complete except for address2, which a test sets itself when it wants a
// second address line. The tax number is the same for each customer, so a query on VNO finds all
// cards made from these rows.
accounts::CustomerImportRow customer(const QString &code, const char *debit, const char *credit,
                                     const QString &name = QStringLiteral("Şükrü Öztürk"))
{
    accounts::CustomerImportRow r;
    r.code = code;
    r.name = name;
    r.taxOffice = QStringLiteral("Kadıköy");
    r.taxNo = QStringLiteral("1234567890");
    r.address = QStringLiteral("Atatürk Cad. No 5");
    r.debit = M(debit);
    r.credit = M(credit);
    return r;
}

} // namespace

// The tests share one open database. Tables are emptied before each test, but the counters in
// parametreler are not, so a test that checks them reads the value first and compares the
// difference.
class TestCustomerImport : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    // Holds the workbook that formImportsAnEditedPreview writes. QTemporaryDir removes the
    // directory when the test object goes.
    QTemporaryDir dir;
    kit::Connection &db() { return dataModule.db(); }
    // A column name cannot be a bound parameter, so it is put into the SQL text; pass literals
    // only. No row is selected, so the value comes from the first row of parametreler.
    qint64 counter(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM parametreler").arg(QLatin1String(column))).toLongLong();
    }
    int count(const QString &table) { return testsupport::countRows(db(), table); }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { dataModule.close(); }
    // The trigger goes first: failureMidImportLeavesNothing creates it and does not drop it, and a
    // later import of a customer with the trigger's name would fail on it.
    void init()
    {
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_import"));
        db().exec(QStringLiteral("DELETE FROM hesaphareket"));
        db().exec(QStringLiteral("DELETE FROM hesapkart"));
    }

    // The balance is debit minus credit with five decimals, so 40 against 100 gives -60.00000.
    // Only a debit strictly above the credit makes a "Borç Devir"; equal sides, two zeros
    // included, fall to "Alacak Devir" with state A.
    void openingRowAndRecomputedTotals_data()
    {
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("balance");
        QTest::newRow("debit above credit") << "100" << "40" << "Borç Devir" << "B" << "Borç Devir İşlemi" << "60.00000";
        QTest::newRow("credit above debit") << "40" << "100" << "Alacak Devir" << "A" << "Alacak Devir İşlemi" << "-60.00000";
        QTest::newRow("equal") << "75.5" << "75.5" << "Alacak Devir" << "A" << "Alacak Devir İşlemi" << "0.00000";
        QTest::newRow("both 0") << "0" << "0" << "Alacak Devir" << "A" << "Alacak Devir İşlemi" << "0.00000";
    }
    void openingRowAndRecomputedTotals()
    {
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, family);
        QFETCH(QString, state);
        QFETCH(QString, note);
        QFETCH(QString, balance);
        // Each imported customer takes one step of both counters: one for the account code, one
        // for the number of its opening row.
        const qint64 accountsBefore = counter("HESAPREFNO"), numbersBefore = counter("HARICIREFNO");
        const accounts::CustomerImportResult r = accounts::importCustomers(
            db(), {customer(QStringLiteral("S-1"), qPrintable(debit), qPrintable(credit))}, QDate(2026, 1, 2));
        QCOMPARE(r.written, 1);
        QCOMPARE(counter("HESAPREFNO"), accountsBefore + 1);
        QCOMPARE(counter("HARICIREFNO"), numbersBefore + 1);

        // The condition 1=1 is enough because init emptied the table and one customer was
        // imported, so the first row is the only one.
        const QVariantMap card = testsupport::firstRow(db(), QStringLiteral("hesapkart"), QStringLiteral("1=1"));
        const QString code = card.value(QStringLiteral("HESAP_KODU")).toString();
        QVERIFY(code != QStringLiteral("S-1"));   // the sheet's code only tells whether it exists
        QCOMPARE(card.value(QStringLiteral("HESAPREFNO")).toString(), code);
        QCOMPARE(card.value(QStringLiteral("GRUBU")).toString(), QStringLiteral("Standart Müşteri"));
        QCOMPARE(card.value(QStringLiteral("DURUM")).toString(), QStringLiteral("Aktif"));
        QCOMPARE(card.value(QStringLiteral("BAKIYE")).toString(), balance);
        // The totals kept on the card must equal those summed from the account's movements, which
        // ties the card to the opening row instead of to the sheet's figures.
        const cashbank::Totals stored = cashbank::storedAccountTotals(db(), code);
        QCOMPARE(stored, cashbank::accountJournalTotals(db(), code));

        const QVariantMap move = testsupport::firstRow(db(), QStringLiteral("hesaphareket"), QStringLiteral("1=1"));
        QCOMPARE(move.value(QStringLiteral("HESAP_KODU")).toString(), code);
        QCOMPARE(move.value(QStringLiteral("HESAP_ADI")).toString(), QStringLiteral("Şükrü Öztürk"));
        // The two sides are compared as Money, so "75.5" equals a stored value with more decimals.
        // The balance below is compared as text, which also fixes its five decimals.
        QCOMPARE(Money::fromString(move.value(QStringLiteral("BORC")).toString()), M(qPrintable(debit)));
        QCOMPARE(Money::fromString(move.value(QStringLiteral("ALACAK")).toString()), M(qPrintable(credit)));
        QCOMPARE(move.value(QStringLiteral("BAKIYE")).toString(), balance);
        QCOMPARE(move.value(QStringLiteral("ISLEMTURU")).toString(), family);
        QCOMPARE(move.value(QStringLiteral("ISLEM")).toString(), family);
        QCOMPARE(move.value(QStringLiteral("ACIKLAMA")).toString(), note);
        QCOMPARE(move.value(QStringLiteral("DURUM")).toString(), state);
        QCOMPARE(move.value(QStringLiteral("TARIH")).toDate(), QDate(2026, 1, 2));
        QVERIFY(!move.value(QStringLiteral("ISLEMNO")).toString().isEmpty());
    }

    void addressKeepsItsBlankAndCodesOnFileAreSkipped()
    {
        // This first import is there to get a card on file. Its code is drawn, not "ilk", so the
        // code has to be read back before a sheet row can repeat it.
        accounts::importCustomers(db(), {customer(QStringLiteral("ilk"), "0", "0")}, QDate(2026, 1, 2));
        const QString existing = db().scalar(QStringLiteral("SELECT HESAP_KODU FROM hesapkart")).toString();
        accounts::CustomerImportRow withSecondLine = customer(QStringLiteral("S-2"), "5", "0");
        withSecondLine.address2 = QStringLiteral("Kat 3");
        // Four rows go in. The code on file and the empty code are skipped, S-2 and S-3 are
        // written, and with the card from the first import that makes three cards and three
        // movements.
        const accounts::CustomerImportResult r = accounts::importCustomers(
            db(), {customer(existing, "9", "0"), withSecondLine, customer(QStringLiteral("S-3"), "1", "0"), customer({}, "1", "0")},
            QDate(2026, 1, 2));
        QCOMPARE(r.written, 2);
        QCOMPARE(r.skipped, 2);
        QCOMPARE(count(QStringLiteral("hesapkart")), 3);
        QCOMPARE(count(QStringLiteral("hesaphareket")), 3);
        // The cards share one VNO, so the lowest SN picks the card of the first import, which had
        // no second address line.
        QCOMPARE(db().scalar(QStringLiteral("SELECT ADRES FROM hesapkart WHERE VNO = '1234567890' ORDER BY SN LIMIT 1")).toString(),
                 QStringLiteral("Atatürk Cad. No 5 "));   // an empty second line still leaves its blank
        // Only S-2 had a second line, so exactly one card holds the joined address.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart WHERE ADRES = 'Atatürk Cad. No 5 Kat 3'")).toInt(), 1);
    }

    void failureMidImportLeavesNothing()
    {
        const qint64 accountsBefore = counter("HESAPREFNO"), numbersBefore = counter("HARICIREFNO");
        // The trigger refuses the opening row of the customer named "Üçüncü" and lets the others
        // pass. That customer is last in the list, so an import that committed customer by
        // customer would leave the first two behind.
        db().exec(QStringLiteral("CREATE TRIGGER fail_import BEFORE INSERT ON hesaphareket FOR EACH ROW "
                                 "BEGIN IF NEW.HESAP_ADI = 'Üçüncü' THEN "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'devir yazılamadı'; END IF; END"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 accounts::importCustomers(db(),
                                                           {customer(QStringLiteral("1"), "1", "0", QStringLiteral("Birinci")),
                                                            customer(QStringLiteral("2"), "2", "0", QStringLiteral("İkinci")),
                                                            customer(QStringLiteral("3"), "3", "0", QStringLiteral("Üçüncü"))},
                                                           QDate(2026, 1, 2)));
        QCOMPARE(count(QStringLiteral("hesapkart")), 0);
        QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
        // The counters must roll back together with the rows; otherwise a failed import would use
        // up codes and numbers that no account holds.
        QCOMPARE(counter("HESAPREFNO"), accountsBefore);
        QCOMPARE(counter("HARICIREFNO"), numbersBefore);
    }

    // A damaged or crafted file, through "Dosya Seç", "Hafızaya Yükle" and
    // "Veri Tabanına Aktar": a Turkish refusal of a readable length, no
    // account, no opening row, no counter raised, and the program still running.
    void craftedFileIsRefusedAndNothingStored_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &file : testsupport::craftedSheets()) QTest::newRow(qPrintable(file)) << file;
    }
    void craftedFileIsRefusedAndNothingStored()
    {
        QFETCH(QString, file);
        const qint64 accountsBefore = counter("HESAPREFNO");
        MessageRecorder messages;
        Texcelcekmusterifrm f;
        // The helper drives the form and receives the recorder, so what the user sees is judged
        // there. The lines after it check only what the database holds.
        testsupport::refuseCraftedSheet(
            f, file, {QStringLiteral("HESAP_KODU"), QStringLiteral("HESAP_ADI"), QStringLiteral("BORC_TOPLAM")}, messages);
        QCOMPARE(count(QStringLiteral("hesapkart")), 0);
        QCOMPARE(count(QStringLiteral("hesaphareket")), 0);
        QCOMPARE(counter("HESAPREFNO"), accountsBefore);
    }

    // Runs the form from the file to the stored accounts: pick the file, assign sheet columns to
    // fields, load the rows into the preview, change one, transfer.
    void formImportsAnEditedPreview()
    {
        const QString path = dir.filePath(QStringLiteral("musteri.xlsx"));
        // The first sheet row holds headings. The second customer's debit is text in Turkish
        // notation, "1.250,50", and the credit cell is empty and counts as zero, so the balance
        // comes to 1250.50000.
        QVERIFY(testsupport::writeSheet(path, {
            {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Borç"), QStringLiteral("Alacak"), QStringLiteral("Adres")},
            {QStringLiteral("M1"), QStringLiteral("Ayşe Işık"), 100, 40, QStringLiteral("Ulus")},
            {QStringLiteral("M2"), QStringLiteral("Çağrı Ünal"), QStringLiteral("1.250,50"), QVariant(), QStringLiteral("Kızılay")},
        }));
        MessageRecorder messages;
        Texcelcekmusterifrm f;
        // Replacing this hook lets the button receive the path without opening a file dialog,
        // which would wait for a user.
        kit::SheetImportForm::openFileDialog = [&](QWidget *) { return path; };
        f.cxButton1->click();
        f.chooser(QStringLiteral("HESAP_ADI"))->setCurrentText(QStringLiteral("B"));
        // Only the name column is assigned so far, so loading must stop with the message about the
        // missing customer code column.
        f.cxButton2->click();
        QCOMPARE(messages.last().text, QStringLiteral("Müşteri Kodunun Sütun Numarası Belirtilmek Zorundadır."));
        f.chooser(QStringLiteral("HESAP_KODU"))->setCurrentText(QStringLiteral("A"));
        f.chooser(QStringLiteral("BORC_TOPLAM"))->setCurrentText(QStringLiteral("C"));
        f.chooser(QStringLiteral("ALACAK_TOPLAM"))->setCurrentText(QStringLiteral("D"));
        f.chooser(QStringLiteral("ADRES"))->setCurrentText(QStringLiteral("E"));
        // Reading starts at sheet row 2, past the headings, so the preview holds two records and
        // not three.
        f.satirBaslangic->setValue(2);
        f.cxButton2->click();
        QCOMPARE(f.memory()->recordCount(), 2);
        // The user corrects a name in the preview before the transfer.
        f.memory()->last();
        // A value can be set on the record only between edit and post; post puts the change into
        // the preview that the transfer reads.
        f.memory()->edit();
        f.memory()->fieldByName(QStringLiteral("HESAP_ADI")).setValue(QStringLiteral("Çağrı Ünal Ltd."));
        f.memory()->post();
        f.cxButton3->click();
        QCOMPARE(messages.last().text, QStringLiteral("AKTARIM TAMAMLANDI"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_ADI = 'Ayşe Işık'")).toString(),
                 QStringLiteral("60.00000"));
        // Finding the account under the corrected name shows that the transfer takes the preview's
        // rows and does not read the file again.
        QCOMPARE(db().scalar(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_ADI = 'Çağrı Ünal Ltd.'")).toString(),
                 QStringLiteral("1250.50000"));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this .cpp and not in
// a header.
ARVELON_DB_TEST_MAIN(TestCustomerImport)
#include "tst_customerimport.moc"
