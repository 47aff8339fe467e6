// The stock card: new cards take their number from the card series, a code
// another card has is refused in any letter case, generated barcodes carry a
// valid check digit and no other card's code, a card with history is never
// deleted (one without is, with its audit row, and only with the delete
// right), edits never touch the stored quantities nor overwrite a newer save
// of the card, and the label prints through the report engine.
#include "data/datamodule1.h"
#include "data/numberseries.h"
#include "data/rights.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/report/barcode.h"
#include "kit/report/report.h"
#include "kit/text/money.h"
#include "kit/ui/savenotice.h"
#include "stock/forms/stokform.h"
#include "stock/stockbarcode.h"
#include "stock/stockcard.h"
#include "stock/stockledger.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/versionconflict.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::findChildNamed;
using testsupport::typeText;

// Lets the enum travel through a test data column and be read back with QFETCH. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(stock::BarcodeKind)

namespace {

// Builds the amount from text, so an expected value such as 150.5 never passes through a binary
// double.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// Changes one field of the form's card buffer as a complete edit. The post at the end leaves the
// record out of edit mode, so consecutive calls each start their own edit, and a record already
// being edited is not put into edit mode twice. Nothing reaches the stok table until the form's
// save runs.
void setField(Tstokfrm *f, const char *field, const QVariant &v)
{
    if (!f->hafizastok->isEditing()) f->hafizastok->edit();
    f->hafizastok->fieldByName(QString::fromLatin1(field)).setValue(v);
    f->hafizastok->post();
}

// Reads the form's buffer, not the database. Tests that compare both use this for what the user
// still sees and a query for what was stored.
QString field(Tstokfrm *f, const char *name) { return f->hafizastok->fieldByName(QString::fromLatin1(name)).asString(); }

// Deletes a form that is still there at the end of a test.
struct FormGuard {
    // The pointer turns null when the form destroys itself, and deleting null does nothing. A form
    // that closed during the test is therefore not deleted a second time.
    QPointer<Tstokfrm> form;
    explicit FormGuard(Tstokfrm *f) : form(f) {}
    ~FormGuard() { delete form.data(); }
};

} // namespace

// The tests drive the card form and the StockCards service against a real test database, then read
// the tables back with plain SQL. The init method empties the stock tables before each test, but
// the number counter in parametreler keeps running, so tests note the counter first and check the
// difference. A MessageRecorder stands in for the user at message boxes, and a second Workstation
// connection plays the other user.
class TestStockCard : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // Table and condition are pasted into the SQL text, while args are bound as parameters. The
    // default condition 1=1 keeps the WHERE valid when the whole table is counted.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    // The stored card counter. Comparing it before and after a save shows whether a number was
    // used: one more after a successful save, unchanged after a refused one.
    qint64 stockCounter() { return db().scalar(QStringLiteral("SELECT STOKREFNO FROM parametreler")).toLongLong(); }

    // Writes the row directly, past the form and the service, so no series number is used and no
    // check runs. That allows a test to plant a clashing code or barcode. An omitted refNo falls
    // back to the code, and the name is the code plus " adı", which some tests compare against.
    void addCard(const QString &code, const QString &barcode = {}, const QString &refNo = {})
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, ISLEM_KODU, BIRIMI, KDV, BIRIMFIYAT, "
                                 "BARKOD, PARA_BIRIMI) VALUES (:K, :R, :A, 'HI', 'Adet', '20', '100', :B, 'TL')"),
                  {code, refNo.isEmpty() ? code : refNo, code + QStringLiteral(" adı"), barcode});
    }

    // The logged-in user's delete right.
    void setDeleteRight(const QString &silme)
    {
        // All rights rows are replaced by one for user 1. The application reads the right from the
        // sqlyetki dataset, so the dataset is closed, given user 1 as its parameter and opened
        // again; without that it would keep showing the previous right.
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki"));
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (1, :S)"), {silme});
        DataModule1->sqlyetki->close();
        DataModule1->sqlyetki->setParam(0, 1);
        DataModule1->sqlyetki->open();
    }

    // A new card with what every save needs.
    Tstokfrm *newCard(const QString &name, const QString &code = {})
    {
        // Returns a form the caller must free, usually through FormGuard. An empty code leaves the
        // numbering to the save. Name and operation code are set because the save refuses a card
        // without them, and VAT stays at the new card's 20, which needs no exemption code.
        Tstokfrm *f = Tstokfrm::createNew();
        setField(f, "STOK_KODU", code);
        setField(f, "STOK_ADI", name);
        setField(f, "ISLEM_KODU", QStringLiteral("YP"));
        return f;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        kit::SaveNotice::setDurationMs(0);
        // These three values come back later: a saved card must carry them in KULLANICI_ADI, HOST
        // and IP, and the audit row of a deletion must carry the user name.
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("DEPO-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }
    void cleanupTestCase()
    {
        dataModule.close();
    }
    void init()
    {
        // Runs before each test function and also before each of its data rows, so counts such as
        // "one card in stok" hold for each row on its own. The delete right is set back too,
        // because deleteWithoutHistory changes it.
        for (const char *t : {"stok", "stok_hareket", "parca", "fatura_alt", "perakende_tablo", "islem_logs"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        setDeleteRight(QStringLiteral("True"));
    }

    // ------------------------------------------------------------ barcodes

    void checkDigits_data()
    {
        // The expected codes show how a draw becomes a barcode: the draw is added to a base
        // number, the last digit is dropped and the check digit takes its place.
        QTest::addColumn<stock::BarcodeKind>("kind");
        QTest::addColumn<quint32>("draw");
        QTest::addColumn<QString>("code");
        using K = stock::BarcodeKind;
        // 8690000000000: S = 6 x 3 + 8 + 9 = 35, check digit 5.
        QTest::newRow("ean13 first draw") << K::Ean13 << 0u << QStringLiteral("8690000000005");
        // 8690000000000 + 10 = 8690000000010, whose first twelve digits are 869000000001. The sum
        // is 35 + 1 x 3 = 38, so the check digit is 2.
        QTest::newRow("ean13 draw 10") << K::Ean13 << 10u << QStringLiteral("8690000000012");
        // The first twelve digits are 869012345678. The sum is 33 + 26 x 3 = 111, so the check
        // digit is 9, by coincidence the same as the digit it replaces.
        QTest::newRow("ean13 mid range") << K::Ean13 << 123456789u << QStringLiteral("8690123456789");
        // The highest draw below the bound still gives thirteen digits. Here the sum is 31 + 13 x
        // 3 = 70, a multiple of ten, so the check digit is 0 and not 10.
        QTest::newRow("ean13 last draw") << K::Ean13 << (stock::Ean13DrawBound - 1) << QStringLiteral("8691410065400");
        // The seven digits are 8999999. With eight-digit codes the weight 3 starts at the first
        // digit: 24 + 9 + 27 + 9 + 27 + 9 + 27 = 132, check digit 8.
        QTest::newRow("ean8 first draw") << K::Ean8 << 0u << QStringLiteral("89999998");
        // One more than 89999999 is 90000000, so the carry runs through all digits. The sum is 9 x
        // 3 = 27 and the check digit 3.
        QTest::newRow("ean8 draw 1 carries") << K::Ean8 << 1u << QStringLiteral("90000003");
        QTest::newRow("ean8 mid range") << K::Ean8 << 1234567u << QStringLiteral("91234568");
        // The top of the range is 9999999 before the check digit: 4 x 27 + 3 x 9 = 135, check
        // digit 5. The code has not grown to a ninth digit.
        QTest::newRow("ean8 last draw") << K::Ean8 << (stock::Ean8DrawBound - 1) << QStringLiteral("99999995");
    }
    void checkDigits()
    {
        QFETCH(stock::BarcodeKind, kind);
        QFETCH(quint32, draw);
        QFETCH(QString, code);
        // The random step is left out here: the draw is given, so the result can be compared with
        // a fixed code.
        const QString made = stock::barcodeForDraw(kind, draw);
        QCOMPARE(made, code);
        // What the label's barcode engine accepts as a valid EAN.
        QVERIFY(kit::report::barcode::isValidEan(made));
    }

    void checkDigitRule_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("check");
        // Weights 1 and 3 alternate from the left over twelve digits: 20 + 23 x 3 = 89, and 1 is
        // missing to 90.
        QTest::newRow("known ean13") << QStringLiteral("400638133393") << 1;
        // Over seven digits the weights start with 3, so that the digit next to the check digit
        // again counts three times: 24 x 3 + 14 = 86, and 4 is missing to 90.
        QTest::newRow("known ean8") << QStringLiteral("9638507") << 4;
        QTest::newRow("sum a multiple of ten") << QStringLiteral("000000000000") << 0;
        // The result -1 stands for input that has no check digit: a wrong length here, a letter
        // among twelve characters in the next row. It cannot be mistaken for a digit from 0 to 9.
        QTest::newRow("too short") << QStringLiteral("123456") << -1;
        QTest::newRow("not digits") << QStringLiteral("12345678901A") << -1;
    }
    void checkDigitRule()
    {
        QFETCH(QString, digits);
        QFETCH(int, check);
        QCOMPARE(kit::report::barcode::eanCheckDigit(digits), check);
    }

    void randomDrawsAreValid()
    {
        // Uses the generator's own random source, so the checks cover only what must hold for any
        // draw: length, check digit and, for thirteen digits, the 869 prefix. The codes are not
        // stored, so a repeated draw within the loop is no clash.
        for (int i = 0; i < 300; ++i) {
            const QString e13 = stock::generateBarcode(db(), stock::BarcodeKind::Ean13);
            QVERIFY2(e13.size() == 13 && e13.startsWith(u"869") && kit::report::barcode::isValidEan(e13), qPrintable(e13));
            const QString e8 = stock::generateBarcode(db(), stock::BarcodeKind::Ean8);
            QVERIFY2(e8.size() == 8 && kit::report::barcode::isValidEan(e8), qPrintable(e8));
        }
    }

    // A draw that hits another card's barcode is drawn again; the card's own
    // barcode is no clash; when every draw clashes the generator gives up.
    void barcodeClashDrawsAgain()
    {
        // The two cards hold the codes of draws 0 and 50, the first two draws in the script below.
        // The generator must pass over both and settle on 70.
        addCard(QStringLiteral("A1"), stock::ean13ForDraw(0));
        addCard(QStringLiteral("A2"), stock::ean13ForDraw(50));
        // The last digit of a draw falls away with the check digit: draws 10 apart differ.
        QList<quint32> draws{0, 50, 70};
        // Counts the draws taken and is also the index into the script. A fourth draw would run
        // past the end of the list, so the script must cover the draws the generator needs.
        int used = 0;
        const stock::BarcodeDraw scripted = [&](quint32 bound) {
            // QCOMPARE returns without a value when it fails, which a lambda returning a number
            // cannot do. The inner lambda returns nothing and so can hold the check; a failure is
            // recorded and the draw still goes on.
            [&] { QCOMPARE(bound, stock::Ean13DrawBound); }();
            return draws.at(used++);
        };
        QCOMPARE(stock::generateBarcode(db(), stock::BarcodeKind::Ean13, {}, scripted), stock::ean13ForDraw(70));
        QCOMPARE(used, 3);

        // The script starts over at draw 0, which is the code of A1. Passing "a1" as the card
        // being edited takes A1 out of the clash check, in another letter case as well, so the
        // first draw is accepted.
        used = 0;
        QCOMPARE(stock::generateBarcode(db(), stock::BarcodeKind::Ean13, QStringLiteral("a1"), scripted),
                 stock::ean13ForDraw(0));
        QCOMPARE(used, 1);

        // Returns draw 0 each time, the code A1 holds. The last argument of the call below limits
        // the generator to 5 draws, after which it throws instead of looping for ever.
        const stock::BarcodeDraw alwaysTaken = [](quint32) { return 0u; };
        QVERIFY_THROWS_EXCEPTION(stock::BarcodeExhausted,
                                 stock::generateBarcode(db(), stock::BarcodeKind::Ean13, {}, alwaysTaken, 5));
    }

    void barcodeButtonsFillTheBuffer_data()
    {
        QTest::addColumn<bool>("ean13");
        QTest::newRow("Ean 13") << true;
        QTest::newRow("Ean 8") << false;
    }
    // The button only fills the BARKOD field of the buffer and the editor bound to it. The code
    // reaches the stok table with the save, so the database is queried after RzBitBtn1Click.
    void barcodeButtonsFillTheBuffer()
    {
        QFETCH(bool, ean13);
        MessageRecorder messages;
        FormGuard g(newCard(QStringLiteral("Barkodlu parça")));
        Tstokfrm *f = g.form;
        (ean13 ? f->BarkodUret13 : f->BarkodUret8)->trigger();
        const QString code = field(f, "BARKOD");
        QCOMPARE(code.size(), ean13 ? 13 : 8);
        QVERIFY(kit::report::barcode::isValidEan(code));
        QCOMPARE(f->cxDBTextEdit6->text(), code);
        f->RzBitBtn1Click();
        QCOMPARE(db().scalar(QStringLiteral("SELECT BARKOD FROM stok WHERE STOK_ADI = :A"), {QStringLiteral("Barkodlu parça")})
                     .toString(),
                 code);
        QVERIFY(messages.isEmpty());
    }

    // ------------------------------------------------------------ save

    void newCardTakesItsNumber_data()
    {
        // Both rows use up a series number. With a typed code the number goes only into STOKREFNO;
        // with an empty one it becomes STOK_KODU too.
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty code becomes the number") << QString();
        QTest::newRow("typed code kept") << QStringLiteral("FR-100");
    }
    void newCardTakesItsNumber()
    {
        QFETCH(QString, typed);
        MessageRecorder messages;
        // Proposing does not use the number up: the save further down must store this same number
        // and move the counter by one.
        const QString number = data::proposeNumber(db(), data::Series::Stok);
        const qint64 before = stockCounter();
        FormGuard g(Tstokfrm::createNew());
        Tstokfrm *f = g.form;
        QCOMPARE(f->Label6->text(), QStringLiteral("Yeni Stok Kartı Ekleniyor."));
        // These two buttons stay disabled until the card has been saved; the end of the test finds
        // them enabled.
        QVERIFY(!f->RzBitBtn5->isEnabled());
        QVERIFY(!f->RzBitBtn3->isEnabled());
        QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Adet"));

        // Through the bound editors, as the user types.
        typeText(f->cxDBTextEdit1, typed);
        // The blanks around the name are there on purpose. The save must strip them, and the
        // stored name is compared without them.
        typeText(f->cxDBTextEdit2, QStringLiteral("  Ön Fren Balatası "));
        typeText(f->cxDBLookupComboBox1, QStringLiteral("HI"));
        typeText(f->cxDBCurrencyEdit6, QStringLiteral("150,50"));
        typeText(f->cxDBCurrencyEdit5, QStringLiteral("100"));
        // Choosing the unit by name has to fill two columns: BIRIMI with Kg and DONUSUM_KODU with
        // KGM.
        f->cxLookupComboBox1->setCurrentText(QStringLiteral("Kg"));
        f->RzBitBtn1Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));

        const QString code = typed.isEmpty() ? number : typed;
        QSqlQuery q = db().exec(QStringLiteral("SELECT STOKREFNO, STOK_ADI, ISLEM_KODU, BIRIMFIYAT, KDV, KDVLIFIYAT, "
                                               "MALIYET, BIRIMI, DONUSUM_KODU, PARA_BIRIMI, KULLANICI_ADI, HOST, IP, "
                                               "GIREN_MIKTAR, BAKIYE FROM stok WHERE STOK_KODU = :K"),
                                {code});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), number);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ön Fren Balatası"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("HI"));
        QCOMPARE(kit::moneyFromVariant(q.value(3)), M("150.5"));
        // VAT was never typed, so 20 is the new card's own default.
        QCOMPARE(kit::moneyFromVariant(q.value(4)), Money(20));
        // The price including VAT is worked out from price and rate: 150.50 x 1.20 = 180.60.
        QCOMPARE(kit::moneyFromVariant(q.value(5)), M("180.6"));
        QCOMPARE(kit::moneyFromVariant(q.value(6)), Money(100));
        QCOMPARE(q.value(7).toString(), QStringLiteral("Kg"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("KGM"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("TL"));
        QCOMPARE(q.value(10).toString(), QStringLiteral("ayşe"));
        QCOMPARE(q.value(11).toString(), QStringLiteral("DEPO-PC"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("10.0.0.7"));
        // A new card starts with no quantity; it is stock movements that change this column.
        QCOMPARE(kit::moneyFromVariant(q.value(13)), Money());
        QCOMPARE(stockCounter(), before + 1);

        // After the save the same form goes on as the editor of a stored card: its state changes
        // from Yeni to Eski and it holds the saved code and reference number. The code field is
        // locked from then on.
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(f->STOK_KODU, code);
        QCOMPARE(f->STOKREFNO, number);
        QCOMPARE(f->Label6->text(), QStringLiteral("Stok Kartı İnceleniyor."));
        QVERIFY(f->cxDBTextEdit1->isReadOnly());
        QVERIFY(f->RzBitBtn5->isEnabled() && f->RzBitBtn3->isEnabled() && f->RzBitBtn2->isEnabled());
    }

    // A series number that another card already uses as its code is skipped.
    void seriesNumberTakenAsCodeIsSkipped()
    {
        const QString next = data::proposeNumber(db(), data::Series::Stok);
        // Plants a card whose code is the very number the series would give next, as can happen
        // when a user typed that code by hand.
        addCard(next);
        const stock::StockCards::Created made =
            stock::StockCards(db()).create(stock::StockCardData{.name = QStringLiteral("Yeni"), .operationCode = QStringLiteral("YP"),
                                                                .vatRate = 20},
                                           {});
        QVERIFY(made.code != next);
        // With no code given, code and reference number come from the same series number, also
        // after one has been skipped.
        QCOMPARE(made.code, made.refNo);
        QCOMPARE(count(QStringLiteral("stok")), 2);
    }

    void duplicateCodeRefused_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same text") << QStringLiteral("ABC-1") << QStringLiteral("ABC-1") << true;
        QTest::newRow("other letter case") << QStringLiteral("ABC-1") << QStringLiteral("abc-1") << true;
        QTest::newRow("dotted i") << QStringLiteral("FİLTRE") << QStringLiteral("filtre") << true;
        QTest::newRow("dotless i") << QStringLiteral("KAPI") << QStringLiteral("kapı") << true;
        // Under Turkish rules I is the capital of ı, not of i: another code.
        QTest::newRow("I is not i") << QStringLiteral("FILTRE") << QStringLiteral("filtre") << false;
        // The blanks are cut off before the comparison, and the refusal message names the code
        // without them.
        QTest::newRow("outer blanks") << QStringLiteral("ABC-1") << QStringLiteral(" ABC-1 ") << true;
    }
    void duplicateCodeRefused()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        addCard(existing);
        // Read before the save so that the refused rows can prove that no series number was used
        // up.
        const qint64 before = stockCounter();
        MessageRecorder messages;
        FormGuard g(newCard(QStringLiteral("İkinci kart"), typed));
        g.form->RzBitBtn1Click();
        if (refused) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, stock::StockCards::codeTakenMessage(typed.trimmed()));
            QCOMPARE(messages.last().icon, QMessageBox::Information);
            QCOMPARE(count(QStringLiteral("stok")), 1);
            QCOMPARE(stockCounter(), before);
            // The form is still in the state of a new card, so the user can correct the code and
            // save again.
            QCOMPARE(g.form->kayitdurum, QStringLiteral("Yeni"));
        } else {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
            // An accepted row must end with two separate cards, the existing one and the new one.
            QCOMPARE(count(QStringLiteral("stok")), 2);
        }
    }

    // The service refuses the duplicate itself too (another workstation may
    // have saved it after the form's check), giving the number back.
    void serviceRefusesDuplicate()
    {
        addCard(QStringLiteral("ÇİFT"));
        const qint64 before = stockCounter();
        // The stored code is ÇİFT, so the match also depends on the Turkish letter pairs inside
        // the service, not just on equal text.
        stock::StockCardData d{.code = QStringLiteral("çift"), .name = QStringLiteral("x"), .operationCode = QStringLiteral("YP"),
                               .vatRate = 20};
        try {
            stock::StockCards(db()).create(d, {});
            // Reached only when create does not throw. QFAIL leaves the test, so the checks after
            // the catch run only for a refusal.
            QFAIL("a duplicate code was saved");
        } catch (const stock::StockCardRefused &r) {
            QCOMPARE(r.reason(), stock::StockCardRefused::Reason::CodeTaken);
        }
        QCOMPARE(stockCounter(), before);
        QCOMPARE(count(QStringLiteral("stok")), 1);
    }

    void saveChecks_data()
    {
        // Each refused row breaks a single rule, so exactly one message is expected. The VAT rows
        // fix the limits of the exemption rule: rate 0 demands a code, 18 does not, and at 20 a
        // chosen code is stored all the same.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("operationCode");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("exemption");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("YP") << QStringLiteral("20") << QString()
                                    << QStringLiteral("Stok Adı Boş Geçilemez");
        QTest::newRow("no operation code") << QStringLiteral("Yağ") << QString() << QStringLiteral("20") << QString()
                                           << QStringLiteral("İşlem Kodu Boş Geçilemez");
        QTest::newRow("vat 0 without exemption") << QStringLiteral("Yağ") << QStringLiteral("YP") << QStringLiteral("0")
                                                 << QString() << QStringLiteral("Lütfen İstisna Kodu Belirtiniz");
        QTest::newRow("vat 0 with exemption") << QStringLiteral("Yağ") << QStringLiteral("YP") << QStringLiteral("0")
                                              << QStringLiteral("301") << QString();
        QTest::newRow("vat 18 no exemption needed") << QStringLiteral("Yağ") << QStringLiteral("YP")
                                                    << QStringLiteral("18") << QString() << QString();
        QTest::newRow("vat 20 exemption still saved") << QStringLiteral("Yağ") << QStringLiteral("YP")
                                                      << QStringLiteral("20") << QStringLiteral("302") << QString();
    }
    void saveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, operationCode);
        QFETCH(QString, vat);
        QFETCH(QString, exemption);
        QFETCH(QString, message);
        const qint64 before = stockCounter();
        MessageRecorder messages;
        FormGuard g(newCard(name));
        Tstokfrm *f = g.form;
        // Overwrites the YP that newCard set, so that a row can also leave the operation code
        // empty.
        setField(f, "ISLEM_KODU", operationCode);
        setField(f, "KDV", QVariant::fromValue(Money::fromString(vat)));
        f->setExemption(exemption);
        f->RzBitBtn1Click();
        if (!message.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{message});
            // A refusal must leave no trace: no card, no number used and the form still in its new
            // state.
            QCOMPARE(count(QStringLiteral("stok")), 0);
            QCOMPARE(stockCounter(), before);
            QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
            return;
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QSqlQuery q = db().exec(QStringLiteral("SELECT ISTISNA_KODU, ISTISNA_MADDE, ISTISNA_ACIKLAMA FROM stok"));
        QVERIFY(q.next());
        // An exemption that was not chosen is stored as empty or null; toString makes both compare
        // equal to the row's empty text.
        QCOMPARE(q.value(0).toString(), exemption);
        if (exemption == u"301") {
            // Only the code was chosen on the form. The article and description columns must be
            // filled in from it.
            QCOMPARE(q.value(1).toString(), QStringLiteral("11/1-a"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("Mal ihracatı"));
        }
    }

    // Editing writes the card's fields and never its quantities.
    void editKeepsQuantities()
    {
        // Code and reference number differ here, so the test can tell which of the two the form
        // shows in STOKREFNO.
        addCard(QStringLiteral("K-9"), {}, QStringLiteral("STK000900"));
        stock::StockLedger ledger(db());
        stock::StockMovement m;
        m.date = QDate::currentDate();
        m.refNo = QStringLiteral("SHR000900");
        m.kind = stock::kind::In;
        m.operation = stock::operation::Voucher;
        m.code = QStringLiteral("K-9");
        m.quantity = Money(7);
        ledger.post(m);
        // Posting records the movement; the recompute then brings the card's stored quantities in
        // line with it. The form opened below has to show a balance of 7.
        ledger.recomputeTouched();

        MessageRecorder messages;
        // The card is stored as K-9 and opened as k-9, so opening also ignores letter case.
        FormGuard g(Tstokfrm::createExisting(QStringLiteral("k-9")));
        Tstokfrm *f = g.form;
        // Stops the test here if no form came back, before the pointer is used.
        QVERIFY(f);
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(f->Label6->text(), QStringLiteral("Stok Kartı Düzenle"));
        QCOMPARE(f->STOKREFNO, QStringLiteral("STK000900"));
        QVERIFY(f->cxDBTextEdit1->isReadOnly());
        QCOMPARE(f->hafizastok->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(7));
        // Stored quantities that differ from the journal show that the save
        // leaves them alone rather than recomputing them.
        db().exec(QStringLiteral("UPDATE stok SET GIREN_MIKTAR = 9, BAKIYE = 9 WHERE STOK_KODU = 'K-9'"));
        setField(f, "STOK_ADI", QStringLiteral("Yeni ad"));
        setField(f, "BIRIMFIYAT", QVariant::fromValue(Money(50)));
        f->RzBitBtn1Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QSqlQuery q = db().exec(QStringLiteral("SELECT STOK_ADI, KDVLIFIYAT, GIREN_MIKTAR, BAKIYE, STOKREFNO FROM stok"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Yeni ad"));
        // The new price 50 with the card's VAT of 20 percent gives 60, so an edit recalculates
        // this column as well.
        QCOMPARE(kit::moneyFromVariant(q.value(1)), Money(60));
        // The form read 7 and the journal adds up to 7, while the table was set to 9 behind the
        // form's back. Finding 9 shows that the save wrote neither its own copy nor a new sum.
        QCOMPARE(kit::moneyFromVariant(q.value(2)), Money(9));
        QCOMPARE(kit::moneyFromVariant(q.value(3)), Money(9));
        QCOMPARE(q.value(4).toString(), QStringLiteral("STK000900"));
        // A second row would mean that the edit had added a card instead of changing the one
        // opened.
        QVERIFY(!q.next());
        QCOMPARE(f->Label6->text(), QStringLiteral("Stok Kartı İnceleniyor."));
    }

    // Two workstations edit one stock card. A's "Raf No" stands against B's
    // later save of another field from the copy it read before: B is refused
    // with nothing written. A movement since (it moves the card's quantities)
    // does not make A's copy old, and A's own next save passes.
    void staleCardSaveIsRefused()
    {
        const QString code = QStringLiteral("RAF-1");
        addCard(code);
        // Has its own database connection, so its reads and saves are those of a separate client
        // of the same database.
        testsupport::Workstation b(QStringLiteral("ikinci"));
        const auto onA = stock::StockCards(db()).read(code);
        const auto onB = stock::StockCards(b.conn).read(code);
        QVERIFY(onA && onB);
        // Both sides start from the same version. The version is what a save hands back to prove
        // that its copy is still current.
        QCOMPARE(onB->version, onA->version);
        const stock::Workstation ws{QStringLiteral("ayşe"), QStringLiteral("DEPO-PC"), QStringLiteral("10.0.0.7")};

        stock::StockCardData a = onA->data;
        a.shelf = QStringLiteral("A-12");
        // Update returns the card's new version, which the caller needs for its next save. B still
        // holds the old one.
        const qint64 savedA = stock::StockCards(db()).update(code, a, ws, onA->version);
        QVERIFY(savedA != onA->version);

        stock::StockCardData other = onB->data;
        // B changes the name while A changed the shelf. The fields do not overlap, yet B must be
        // refused, because its copy still holds the old shelf and would write that back.
        other.name = QStringLiteral("Başka ad");
        try {
            stock::StockCards(b.conn).update(code, other, ws, onB->version);
            QFAIL("the older copy was saved over the newer card");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), kit::RecordConflict::Changed);
            QCOMPARE(e.message(), kit::recordChangedText());
        }
        // Read afresh from the database: A's shelf, the name addCard gave and A's version show
        // that nothing of B's save got through.
        auto stored = stock::StockCards(db()).read(code);
        QCOMPARE(stored->data.shelf, QStringLiteral("A-12"));
        QCOMPARE(stored->data.name, QStringLiteral("RAF-1 adı"));
        QCOMPARE(stored->version, savedA);

        stock::StockLedger ledger(db());
        stock::StockMovement m;
        m.kind = stock::kind::In;
        m.operation = stock::operation::Voucher;
        m.code = code;
        m.quantity = Money(7);
        ledger.post(m);
        ledger.recomputeTouched();
        stored = stock::StockCards(db()).read(code);
        QCOMPARE(stored->totals.balance, Money(7));
        // The recompute changed the balance but not the version. If it raised the version, each
        // movement would make open cards stale and their next save would be refused.
        QCOMPARE(stored->version, savedA);

        a.colour = QStringLiteral("Kırmızı");
        // The save passes with the version from A's first save, and the version goes up by one.
        // The edited copy still has the shelf A-12 from before, so both changes end up stored.
        QCOMPARE(stock::StockCards(db()).update(code, a, ws, savedA), savedA + 1);
        stored = stock::StockCards(db()).read(code);
        QCOMPARE(stored->data.shelf, QStringLiteral("A-12"));
        QCOMPARE(stored->data.colour, QStringLiteral("Kırmızı"));
        QCOMPARE(stored->totals.balance, Money(7));
    }

    // A card deleted on one workstation is not written again by another's save.
    void removedCardIsNotSavedAgain()
    {
        const QString code = QStringLiteral("SİL-2");
        addCard(code);
        testsupport::Workstation b(QStringLiteral("ikinci"));
        // B reads the card while it still exists; the copy and version from here are what it later
        // tries to save.
        const auto onB = stock::StockCards(b.conn).read(code);
        QVERIFY(onB);
        stock::StockCards(db()).remove(code, onB->version);
        try {
            stock::StockCards(b.conn).update(code, onB->data, {}, onB->version);
            QFAIL("the deleted card was saved again");
        } catch (const kit::RecordConflict &e) {
            // A missing card is told apart from a changed one: the kind is Removed, and the
            // message names the code instead of speaking of a newer save.
            QCOMPARE(e.kind(), kit::RecordConflict::Removed);
            QCOMPARE(e.message(), stock::StockCards::missingMessage(code));
        }
        // The refused update must not have put the row back.
        QCOMPARE(count(QStringLiteral("stok")), 0);
    }

    // The card form's own saves follow one another; a save after another
    // workstation saved the card is refused with its message, nothing
    // written, and the form keeps what the user typed.
    void formRefusesAStaleSaveAndKeepsTheTyping()
    {
        const QString code = QStringLiteral("FORM-1");
        addCard(code);
        MessageRecorder messages;
        FormGuard g(Tstokfrm::createExisting(code));
        Tstokfrm *f = g.form;
        QVERIFY(f);
        // Two saves in a row from one open form. The second passes only if the form took over the
        // new version from the first; with the version it was opened with, it would be refused as
        // stale.
        for (const char *shelf : {"B-3", "B-4"}) {
            setField(f, "RAFNO", QString::fromLatin1(shelf));
            f->RzBitBtn1Click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
            QCOMPARE(db().scalar(QStringLiteral("SELECT RAFNO FROM stok")).toString(), QString::fromLatin1(shelf));
        }

        {
            // The other workstation saves while the form stays open. The block ends its connection
            // before the form tries to save.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            stock::StockCards cards(b.conn);
            const auto onB = cards.read(code);
            stock::StockCardData d = onB->data;
            d.name = QStringLiteral("Depodan ad");
            cards.update(code, d, {}, onB->version);
        }
        setField(f, "STOK_ADI", QStringLiteral("Formdan ad"));
        setField(f, "RAFNO", QStringLiteral("C-1"));
        f->RzBitBtn1Click();
        // The full list is compared, so the refusal must be the only message in the whole test;
        // the two saves before it were silent.
        QCOMPARE(messages.texts(), QStringList{kit::recordChangedText()});
        QSqlQuery q = db().exec(QStringLiteral("SELECT STOK_ADI, RAFNO FROM stok"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Depodan ad"));
        // B-4 is the form's last accepted shelf. The refused C-1 must not be stored, not even as
        // the one field the other workstation left alone.
        QCOMPARE(q.value(1).toString(), QStringLiteral("B-4"));
        // The buffer still holds both typed values, so the user can note or copy them before
        // opening the card again.
        QCOMPARE(field(f, "STOK_ADI"), QStringLiteral("Formdan ad"));
        QCOMPARE(field(f, "RAFNO"), QStringLiteral("C-1"));
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
    }

    // "Seri Ekleme Modu": after each save a new card starts at once, keeping
    // the exemption choice.
    void serialEntryStartsNextCard()
    {
        MessageRecorder messages;
        FormGuard g(newCard(QStringLiteral("Seri 1")));
        Tstokfrm *f = g.form;
        // With this box ticked the save does not end on the stored card; it goes straight on to a
        // fresh one.
        f->cxCheckBox1->setChecked(true);
        f->setExemption(QStringLiteral("301"));
        f->RzBitBtn1Click();
        QCOMPARE(count(QStringLiteral("stok")), 1);
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        QCOMPARE(f->Label6->text(), QStringLiteral("Yeni Stok Kartı Ekleniyor."));
        // The fresh buffer carries nothing over from the saved card's fields: the name is empty
        // and VAT is back at its default of 20.
        QCOMPARE(field(f, "STOK_ADI"), QString());
        QCOMPARE(f->hafizastok->fieldByName(QStringLiteral("KDV")).asMoney(), Money(20));
        // Kept from the card before, so a series of exempt parts needs the choice only once.
        QCOMPARE(f->ISTISNA_KODU, QStringLiteral("301"));
        // The code field had to be unlocked again, because the next card may be given its own
        // code. The delete button is off, as there is no stored card behind the form yet.
        QVERIFY(!f->cxDBTextEdit1->isReadOnly());
        QVERIFY(!f->RzBitBtn5->isEnabled());
    }

    // Typed operation codes, makes and models that their lists lack are added
    // when the field is left; a known one in another letter case is not.
    void definitionsAddedOnLeaving()
    {
        // The makes and models are not among the tables init empties, so this test sets up its own
        // starting point: one known make and no models.
        db().exec(QStringLiteral("DELETE FROM marka"));
        db().exec(QStringLiteral("DELETE FROM model"));
        db().exec(QStringLiteral("INSERT INTO marka (MARKA) VALUES ('Fiat')"));
        FormGuard g(Tstokfrm::createNew());
        Tstokfrm *f = g.form;
        // Sends the focus-out event straight to the editor, since the form is not on screen and
        // would not get real focus changes. sendEvent returns after the event is handled, so the
        // tables can be checked on the next line.
        const auto leave = [](QWidget *w) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(w, &out);
        };
        // Differs from the stored Fiat in letter case and by a trailing blank. Neither may lead to
        // a second entry.
        typeText(f->cxDBLookupComboBox2, QStringLiteral("fiat "));
        leave(f->cxDBLookupComboBox2);
        QCOMPARE(count(QStringLiteral("marka")), 1);
        // The lookup settles on the list's own spelling of a known make.
        QCOMPARE(field(f, "MARKA"), QStringLiteral("Fiat"));
        typeText(f->cxDBLookupComboBox2, QStringLiteral("Tofaş"));
        leave(f->cxDBLookupComboBox2);
        QCOMPARE(count(QStringLiteral("marka"), QStringLiteral("MARKA = 'Tofaş'")), 1);
        typeText(f->cxDBLookupComboBox3, QStringLiteral("Şahin"));
        leave(f->cxDBLookupComboBox3);
        // A new model is stored together with the make in the card's MARKA field, here the Tofaş
        // typed just before. The make therefore has to be entered first.
        QCOMPARE(count(QStringLiteral("model"), QStringLiteral("MARKA = 'Tofaş' AND MODEL = 'Şahin'")), 1);
    }

    // ------------------------------------------------------------ delete

    void deleteRefusedWhenInUse_data()
    {
        // Each row is a statement that leaves one reference to D-1 in one of the four tables that
        // count as history. A movement counts even when a stocktake has superseded it, and the
        // retail row writes d-1 to show that letter case does not hide a reference.
        QTest::addColumn<QString>("reference");
        QTest::newRow("voucher movement") << QStringLiteral(
            "INSERT INTO stok_hareket (STOK_KODU, GC, ISLEM, MIKTAR, REFNO) VALUES ('D-1', 'Giriş', 'Stok Hareketi', 3, 'SHR1')");
        QTest::newRow("movement superseded by a count") << QStringLiteral(
            "INSERT INTO stok_hareket (STOK_KODU, GC, ISLEM, MIKTAR, REFNO, SAYIM) VALUES ('D-1', 'Giriş', 'Alış Faturası', 3, "
            "'AFT1', 'true')");
        QTest::newRow("warranty line") << QStringLiteral(
            "INSERT INTO stok_hareket (STOK_KODU, GC, ISLEM, MIKTAR, REFNO) VALUES ('D-1', 'G', 'Garanti Faturası', 1, 'SFT1')");
        QTest::newRow("service job part") << QStringLiteral("INSERT INTO parca (STOK_KODU, SERVISNO) VALUES ('D-1', 'SRV1')");
        QTest::newRow("invoice line") << QStringLiteral("INSERT INTO fatura_alt (STOKKODU, FATURANO) VALUES ('D-1', 'HFT1')");
        QTest::newRow("retail line") << QStringLiteral("INSERT INTO perakende_tablo (STOK_KODU, REFNO) VALUES ('d-1', 'STS1')");
    }
    void deleteRefusedWhenInUse()
    {
        QFETCH(QString, reference);
        addCard(QStringLiteral("D-1"));
        db().exec(reference);
        MessageRecorder messages;   // no answer queued: a question would fail the test
        FormGuard g(Tstokfrm::createExisting(QStringLiteral("D-1")));
        g.form->RzBitBtn5Click();
        // The refusal comes before the usual question, so this message is the only one and the
        // user is not asked to confirm something that cannot be done.
        QCOMPARE(messages.texts(), QStringList{stock::StockCards::hasMovementsMessage(QStringLiteral("D-1"))});
        QCOMPARE(count(QStringLiteral("stok")), 1);
        // One row over the four tables means that the reference itself has survived the refused
        // delete.
        QCOMPARE(count(QStringLiteral("stok_hareket")) + count(QStringLiteral("parca")) + count(QStringLiteral("fatura_alt"))
                     + count(QStringLiteral("perakende_tablo")),
                 1);
        QCOMPARE(count(QStringLiteral("islem_logs")), 0);
        QVERIFY(g.form);   // still open
        // The service refuses it as well, whoever calls it.
        QVERIFY_THROWS_EXCEPTION(stock::StockCardRefused, stock::StockCards(db()).remove(QStringLiteral("D-1"), 0));
    }

    void deleteWithoutHistory_data()
    {
        QTest::addColumn<QString>("silme");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("deleted");
        // Only the text "false", in any letter case, takes the right away; an empty value counts
        // as allowed. The rows then cross the right with the user's answer.
        QTest::newRow("right, yes") << QStringLiteral("True") << true << true;
        QTest::newRow("empty right allows") << QString() << true << true;
        QTest::newRow("right, no") << QStringLiteral("True") << false << false;
        QTest::newRow("false refuses") << QStringLiteral("false") << true << false;
        QTest::newRow("FALSE refuses") << QStringLiteral("FALSE") << true << false;
    }
    void deleteWithoutHistory()
    {
        QFETCH(QString, silme);
        QFETCH(bool, answerYes);
        QFETCH(bool, deleted);
        setDeleteRight(silme);
        addCard(QStringLiteral("SİL-1"));
        addCard(QStringLiteral("KALSIN"));
        // Repeats the rule in the test, because the two kinds of refusal look different: a missing
        // right gives a critical message and no question, a "no" comes after the question.
        const bool refusedByRight = silme.compare(u"false", Qt::CaseInsensitive) == 0;
        MessageRecorder messages;
        // An answer is queued only when a question is expected. Without the right no question may
        // appear.
        if (!refusedByRight) messages.answerNext(answerYes ? QMessageBox::Yes : QMessageBox::No);
        QPointer<Tstokfrm> f = Tstokfrm::createExisting(QStringLiteral("SİL-1"));
        QVERIFY(f);
        bool gone = false;
        // The signal must come only after a real deletion, so its arrival is compared with the
        // row's expectation.
        connect(f, &Tstokfrm::cardDeleted, this, [&gone] { gone = true; });
        f->RzBitBtn5Click();
        if (refusedByRight) {
            QCOMPARE(messages.texts(), QStringList{rights::deleteRefusedText()});
            QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
            QCOMPARE(messages.last().icon, QMessageBox::Critical);
        } else {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, QStringLiteral("SİL-1 Kodlu Stok Kartı Silinecek\rDevam Etmek İstiyormusunuz"));
            QCOMPARE(messages.last().buttons, QMessageBox::Yes | QMessageBox::No);
        }
        QCOMPARE(gone, deleted);
        QCOMPARE(count(QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'SİL-1'")), deleted ? 0 : 1);
        // The second card has no part in the deletion and must remain; it would expose a delete
        // whose condition is too wide.
        QCOMPARE(count(QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'KALSIN'")), 1);
        QSqlQuery log = db().exec(QStringLiteral("SELECT KULLANICI, ISLEM_YERI, ISLEM_ADI, ACIKLAMA, TARIH FROM islem_logs"));
        // The audit row belongs to a deletion that took place. Where the user said no or lacked
        // the right, islem_logs must stay empty.
        if (deleted) {
            QVERIFY(log.next());
            QCOMPARE(log.value(0).toString(), QStringLiteral("ayşe"));
            QCOMPARE(log.value(1).toString(), QStringLiteral("stok"));
            QCOMPARE(log.value(2).toString(), QStringLiteral("stok Sil"));
            QCOMPARE(log.value(3).toString(), QString());
            QCOMPARE(log.value(4).toDate(), QDate::currentDate());
            // Keeps the event loop running until the pointer turns null, since a form that closes
            // itself may be freed only once control is back in the loop.
            QTRY_VERIFY(f.isNull());   // the form closed and freed itself
        } else {
            QVERIFY(!log.next());
            QVERIFY(f);
            // No FormGuard is used in this test, so a form that stayed open is deleted by hand.
            delete f.data();
        }
    }

    // "Sil" deletes the card as its window read it: after another
    // workstation saved the card the delete is refused with the usual
    // message, and a card removed meanwhile is refused as removed; the
    // window stays open and nothing is written.
    void deleteFromAnOlderWindow_data() { testsupport::olderCopyRows(); }
    void deleteFromAnOlderWindow()
    {
        QFETCH(bool, removed);
        const QString code = QStringLiteral("SİL-3");
        addCard(code);
        // The window reads the card here, before the other workstation touches it, so its copy is
        // old by the time "Sil" is pressed.
        QPointer<Tstokfrm> f = Tstokfrm::createExisting(code);
        QVERIFY(f);
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            stock::StockCards cards(b.conn);
            const auto onB = cards.read(code);
            if (removed) {
                cards.remove(code, onB->version);
            } else {
                stock::StockCardData d = onB->data;
                d.shelf = QStringLiteral("B-7");
                cards.update(code, d, {}, onB->version);
            }
        }
        MessageRecorder messages;
        // The user confirms, so the refusal that follows cannot be put down to the answer.
        messages.answerNext(QMessageBox::Yes);
        bool gone = false;
        connect(f, &Tstokfrm::cardDeleted, this, [&gone] { gone = true; });
        f->RzBitBtn5Click();
        // The question was recorded first, so the refusal is the last message. Its text depends on
        // what the other workstation did to the card.
        QCOMPARE(messages.last().text, removed ? stock::StockCards::missingMessage(code) : kit::recordChangedText());
        QVERIFY(!gone);
        QVERIFY(f);
        // A changed card is still there after the refusal; a removed one is gone through the other
        // workstation, not through this window. In neither case is an audit row written here.
        QCOMPARE(count(QStringLiteral("stok")), removed ? 0 : 1);
        QCOMPARE(count(QStringLiteral("islem_logs")), 0);
        delete f.data();
    }

    // A failing audit insert inside the deletion rolls nothing back.
    void auditRunsInTheDeletion()
    {
        addCard(QStringLiteral("A-9"));
        bool sawCardGone = false;
        // The callback runs inside remove, after the card's row is gone: the count made on the
        // same connection already finds none. Its insert names a table that does not exist, and
        // the error is caught inside the callback, so remove can finish and the deletion must
        // still stand afterwards.
        stock::StockCards(db()).remove(QStringLiteral("A-9"), 0, [&] {
            sawCardGone = count(QStringLiteral("stok")) == 0;
            try {
                db().exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
            } catch (const std::exception &) {
            }
        });
        QVERIFY(sawCardGone);
        QCOMPARE(count(QStringLiteral("stok")), 0);
    }

    // ------------------------------------------------------------ label and layout

    void labelPrints_data()
    {
        // The module counts follow from the EAN structure with 7 modules a digit: 3 + 6 x 7 + 5 +
        // 6 x 7 + 3 = 95 for thirteen digits, whose first digit has no bars of its own, and 3 + 4
        // x 7 + 5 + 4 x 7 + 3 = 67 for eight.
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("modules");   // bars and spaces of the symbol
        QTest::newRow("ean13") << stock::ean13ForDraw(4242) << 95;
        QTest::newRow("ean8") << stock::ean8ForDraw(4242) << 67;
    }
    void labelPrints()
    {
        QFETCH(QString, barcode);
        QFETCH(int, modules);
        addCard(QStringLiteral("ETİKET-1"), barcode);
        FormGuard g(Tstokfrm::createExisting(QStringLiteral("ETİKET-1")));
        Tstokfrm *f = g.form;
        // The report layout has to be loaded before prepare can lay out the pages.
        f->loadLabelReport();
        const kit::report::PreparedReport &rep = f->frxReport1->prepare();
        QCOMPARE(rep.pageCount(), 1);
        QCOMPARE(rep.pages[0].sizeMm, QSizeF(130, 40));
        const QStringList texts = rep.pages[0].texts();
        QVERIFY2(texts.contains(QStringLiteral("ETİKET-1")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("ETİKET-1 adı")));
        // Counts the barcode drawings on the page. Without the count, a label with no barcode
        // would pass, because the module check inside the loop would never run.
        int bars = 0;
        for (const kit::report::RenderOp &op : rep.pages[0].ops)
            if (op.kind == kit::report::RenderOp::Kind::Barcode) {
                ++bars;
                QCOMPARE(op.modules.size(), modules);
            }
        QCOMPARE(bars, 1);

        // The exported files go into a directory that is removed when the test ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("etiket.pdf"));
        f->frxReport1->exportPdf(pdf);
        // The size is only a rough sign that the page was really drawn into the file; the content
        // is not compared.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QStringList jpegs = f->frxReport1->exportJpeg(dir.filePath(QStringLiteral("etiket.jpg")));
        // One picture is written for each page, and this label has a single page.
        QCOMPARE(jpegs.size(), 1);
        QVERIFY(QFileInfo(jpegs.first()).size() > 1000);
    }

    // The card on screen: every field visible, inside the window, no two
    // input fields on top of each other. ARVELON_SCREENSHOT_DIR keeps a picture.
    void layoutIsSane()
    {
        addCard(QStringLiteral("EKRAN-1"), stock::ean13ForDraw(1));
        FormGuard g(Tstokfrm::createExisting(QStringLiteral("EKRAN-1")));
        Tstokfrm *f = g.form;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QPixmap shot = f->grab();
        QVERIFY(!shot.isNull());
        if (const QString dir = qEnvironmentVariable("ARVELON_SCREENSHOT_DIR"); !dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("stokform.png"))));
        // Collects the fields already checked. Each new field is compared with those before it, so
        // a pair is tested once and no field is compared with itself.
        QList<QWidget *> inputs;
        for (QWidget *w : f->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w) && !qobject_cast<QPushButton *>(w)) continue;
            // Such a line edit lies inside its combo box and would be reported as an overlap.
            if (qobject_cast<QComboBox *>(w->parentWidget())) continue;   // a combo's own line edit
            if (!w->isVisible()) continue;
            QVERIFY2(w->width() > 20 && w->height() > 10, qPrintable(w->objectName()));
            // Fields may sit in different panels, so their positions are converted to the form's
            // own coordinates before they are compared.
            const QRect r(w->mapTo(f, QPoint(0, 0)), w->size());
            QVERIFY2(f->rect().contains(r), qPrintable(w->objectName()));
            for (QWidget *o : inputs) {
                const QRect ro(o->mapTo(f, QPoint(0, 0)), o->size());
                QVERIFY2(!r.intersects(ro), qPrintable(w->objectName() + QStringLiteral(" / ") + o->objectName()));
            }
            inputs << w;
        }
        // Without a lower limit the loop would also pass when the filters let nothing through, for
        // example if the fields were hidden.
        QVERIFY(inputs.size() >= 30);
        f->hide();
    }
};

ARVELON_DB_TEST_MAIN(TestStockCard)
#include "tst_stockcard.moc"
