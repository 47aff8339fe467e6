// The document buffers of the second data module and the rules that fill an
// invoice or basket line from the stock card, driven through the buffers the
// way a bound editor drives them (Field::setText), without any form.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/dberror.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QTest>

using namespace kit;

namespace {

// Builds the expected amounts from text with a decimal point, such as "130.5"; what a user types
// through setText has the decimal comma instead, "130,50".
Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

} // namespace

// Two ways of writing a field run through all the tests. setText is the typed path and starts the
// field's rule, which fills the line and recomputes it; setValue stores the value and starts
// nothing, so tests use it to plant old values or switch header options. init() leaves a fresh
// sales invoice with one unposted line before each test, while the stock cards from initTestCase()
// stay in the database for the whole run, so a changed card price shifts the expected amounts of
// many tests.
class TestDataModule2 : public QObject {
    Q_OBJECT

    testsupport::DataModule1Fixture dataModule;
    // Owned here by raw pointer: created in initTestCase() once the database is open and deleted
    // in cleanupTestCase() before it closes.
    TDataModule2 *dm = nullptr;
    Connection &db() { return dataModule.db(); }

    // Amounts are text so that they reach the database as written. A card that names nothing else
    // is in TL, costs nothing and carries 20 % VAT.
    struct Card {
        QString code, name, barcode, currency = QStringLiteral("TL");
        const char *price = "0", *cost = "0", *vat = "20";
    };

    // Inserts one row into stok. Column names go straight into the SQL text while the values are
    // bound, so keys must be real column names. The row is not removed after a test; a new card
    // needs a code and barcode that no other test uses.
    void addCard(const Card &c, const QVariantMap &more = {})
    {
        QVariantMap v{{"STOK_KODU", c.code},
                      {"STOK_ADI", c.name},
                      {"BARKOD", c.barcode},
                      {"PARA_BIRIMI", c.currency},
                      {"BIRIMFIYAT", QString::fromLatin1(c.price)},
                      {"MALIYET", QString::fromLatin1(c.cost)},
                      {"KDV", QString::fromLatin1(c.vat)}};
        // QVariantMap::insert replaces an existing key, so an entry in more wins over the same
        // column taken from the Card.
        for (auto it = more.begin(); it != more.end(); ++it) v.insert(it.key(), it.value());
        // Names and placeholders come from one key list, which keeps them in the same order:
        // STOK_KODU is paired with :STOK_KODU and so on.
        QStringList cols = v.keys(), marks;
        for (const QString &k : cols) marks << u':' + k;
        db().execNamed(QStringLiteral("INSERT INTO stok (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), v);
    }

    // The three accessors look the field up in the buffer's current record, so the same call reads
    // another line after append() or first().
    Field line(const char *f) { return dm->faturahafiza->fieldByName(QString::fromLatin1(f)); }
    Field basket(const char *f) { return dm->hafizaliste->fieldByName(QString::fromLatin1(f)); }
    Field header(const char *f) { return dm->faturaust->fieldByName(QString::fromLatin1(f)); }

    // Switches the setting that says whether sale prices already contain VAT: "X" means they do,
    // and an empty value leaves 120 as a net price.
    void setSalePricesIncludeVat(const QString &x)
    {
        // The update changes just the table. The parameter dataset of the first data module was
        // loaded earlier and has to be reopened before the rules can see the new value.
        db().exec(QStringLiteral("UPDATE parametreler SET BIRIMFIYATKDV=:X"), {x});
        TDataModule1::reopen(DataModule1->parametreler);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // The database has to be open first. Creating the module also sets the global DataModule2,
        // which the next line checks.
        dm = new TDataModule2;
        QCOMPARE(DataModule2, dm);
        // The customer and the invoice wait for the first form that fills them.
        for (MemTable *b : {dm->hafizahesap, dm->faturaust, dm->faturahafiza, dm->faturaservis})
            QVERIFY2(!b->isActive(), qPrintable(b->objectName()));

        // The main card: price 120, cost 70, VAT 20 %. One piece therefore gives 144 with VAT and
        // a profit of 50, the base of most amounts below. The extra columns are there to be copied
        // or, like RENK in the basket, deliberately not copied.
        addCard({"FR-100", "Fren Balatası", "8690000000017", "TL", "120", "70", "20"},
                {{"ISLEM_KODU", "PR"}, {"MARKA", "Bosch"}, {"MODEL", "Ön"}, {"BIRIMI", "Adet"}, {"RENK", "Siyah"},
                 {"SERI_NO", "SN-9"}, {"RAFNO", "A-3"}, {"OZELKOD1", "K1"}, {"OZELKOD2", "K2"},
                 {"STOK_GRUBU", "Fren"}, {"BAYI", "90"}, {"TOPTAN", "100"}, {"DONUSUM_KODU", "C62"},
                 {"ISTISNA_KODU", "301"}, {"ISTISNA_MADDE", "11/1-a"}, {"ISTISNA_ACIKLAMA", "Mal ihracatı"}});
        // The dollar card, price 10 and cost 6, for the conversions. It has no MARKA, so a basket
        // line filled from it must end with an empty brand.
        addCard({"YG-5", "Motor Yağı 5W30", "8690000000024", "Dolar", "10", "6", "20"},
                {{"BIRIMI", "Litre"}, {"STOK_GRUBU", "Yağ"}});
        // Labour has no barcode: an emptied barcode cell must not find it.
        addCard({"İŞ-1", "İşçilik", "", "TL", "500", "0", "20"});
    }

    void cleanupTestCase()
    {
        // The module goes before the connection that its datasets work on.
        delete dm;
        dataModule.close();
    }

    void init()
    {
        // The order matters: startInvoice() reads the newest rates into the header, so the rates
        // of an earlier test must be gone by then. The VAT setting is put back for the same
        // reason, since a basket test turns it on.
        db().exec(QStringLiteral("DELETE FROM kur_tablo"));
        setSalePricesIncludeVat(QString());
        dm->startInvoice(TDataModule2::InvoiceKind::Sales);
        // Leaves an unposted line in Insert state, with RecId 1, for the tests to type into.
        dm->faturahafiza->append();
    }

    // The fields column leaves out RecId. openFromCreation is false for buffers that
    // initTestCase() has found closed; by the time this test runs, init() has already opened some
    // of them, so the test does not assert that they are closed.
    void bufferLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("openFromCreation");
        QTest::newRow("hafizahesap") << "hafizahesap" << 35 << false;
        QTest::newRow("hafizaservis") << "hafizaservis" << 55 << true;
        QTest::newRow("hafizaparca") << "hafizaparca" << 28 << true;
        QTest::newRow("faturaust") << "faturaust" << 52 << false;
        QTest::newRow("faturahafiza") << "faturahafiza" << 43 << false;
        QTest::newRow("faturaservis") << "faturaservis" << 3 << false;
        QTest::newRow("hafizalisteust") << "hafizalisteust" << 19 << true;
        QTest::newRow("hafizaliste") << "hafizaliste" << 33 << true;
    }
    void bufferLayout()
    {
        QFETCH(QString, name);
        QFETCH(int, fields);
        QFETCH(bool, openFromCreation);
        auto *ds = dm->findChild<MemTable *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(ds);
        // For faturahafiza, 43 listed fields plus RecId make 44.
        QCOMPARE(ds->fieldCount(), fields + 1);   // and RecId
        QVERIFY(ds->findField(QStringLiteral("RecId")).isValid());
        // A data source is found by its buffer's name with "src" added, as in faturaustsrc;
        // renaming a buffer breaks this pairing.
        DataSource *src = dm->source(name + QStringLiteral("src"));
        QVERIFY(src);
        QCOMPARE(src->dataSet(), ds);
        if (openFromCreation) QVERIFY(ds->isActive());
    }

    void newLinesNumberThemselvesAndStartAtZero()
    {
        MemTable &l = *dm->faturahafiza;
        QCOMPARE(l.state(), Dataset::State::Insert);
        // The amount fields of a new line hold a real zero, not null, so they can be summed before
        // any rule has run. MIKTAR is different: it stays null until a rule or the user sets it.
        for (const char *f : {"BIRIMFIYATI", "BIRIMFIYATIYTL", "TOPLAMTUTARYTL", "ISKBIRIMFIYATYTL", "ISKONTOYTL",
                              "KDVTUTARIYTL", "SATIRTOPLAMIYTL"}) {
            QVERIFY2(!line(f).isNull(), f);
            QCOMPARE(line(f).asMoney(), Money());
        }
        QVERIFY(line("MIKTAR").isNull());
        QCOMPARE(line("RecId").asInteger(), 1);
        // The width is checked at post(), not at assignment. The failed post leaves the line open
        // for editing, which is why a shorter code can be set and posted straight afterwards.
        line("STOKKODU").setValue(QStringLiteral("1234567890123456789012345678"));   // 28 letters, width 25
        QVERIFY_THROWS_EXCEPTION(DbError, l.post());   // refused, never cut
        line("STOKKODU").setValue(QStringLiteral("1234567890123456789012345"));
        l.post();
        l.append();
        l.post();
        l.append();
        QCOMPARE(line("RecId").asInteger(), 3);
        l.post();
        QCOMPARE(l.recordCount(), 3);
        // Emptying the buffer starts the numbers again.
        TDataModule2::emptyBuffer(&l);
        QVERIFY(l.isEmpty());
        l.append();
        QCOMPARE(line("RecId").asInteger(), 1);
    }

    void typedKeyFillsInvoiceLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kdvdh");
        QTest::addColumn<QString>("expCode");
        QTest::addColumn<QString>("expDahil");
        QTest::addColumn<QString>("expUnitLira");
        QTest::addColumn<QString>("expTotal");
        QTest::addColumn<QString>("expDonusum");
        QTest::addColumn<QString>("expIstisna");

        // The header's KDVDH decides how the card price is read. With Hariç, 120 is net and the
        // total is 120 × 1.20 = 144.
        QTest::newRow("code in other letter case, prices without VAT")
            << "STOKKODU" << "fr-100" << "Hariç" << "FR-100" << "" << "120" << "144" << "C62" << "301";
        // With Dahil the same 120 already contains the VAT: net 120 / 1.20 = 100, total 120, and
        // DAHILMI is marked X.
        QTest::newRow("code on an invoice with VAT included")
            << "STOKKODU" << "FR-100" << "Dahil" << "FR-100" << "X" << "100" << "120" << "C62" << "301";
        QTest::newRow("Turkish capital İ found from a small i")
            << "STOKKODU" << "iş-1" << "Hariç" << "İŞ-1" << "" << "500" << "600" << "" << "";
        // Searching by code overwrites DONUSUM_KODU and ISTISNA_KODU from the card, even with
        // empty text when the card has none; searching by barcode leaves both alone.
        QTest::newRow("barcode keeps the line's e-invoice unit and exemption")
            << "BARKOD" << "8690000000017" << "Hariç" << "FR-100" << "" << "120" << "144" << "ESKİ" << "ESKİ";
    }
    void typedKeyFillsInvoiceLine()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kdvdh);
        QFETCH(QString, expCode);
        QFETCH(QString, expDahil);
        QFETCH(QString, expUnitLira);
        QFETCH(QString, expTotal);
        QFETCH(QString, expDonusum);
        QFETCH(QString, expIstisna);
        testsupport::MessageRecorder messages;
        // Set before the key is typed, because the rule computes the amounts as soon as the text
        // arrives.
        header("KDVDH").setValue(kdvdh);
        // Old values planted so that the checks can tell a field the rule overwrote from one it
        // left alone. The Euro must give way to the card's TL in all rows.
        line("DONUSUM_KODU").setValue(QStringLiteral("ESKİ"));
        line("ISTISNA_KODU").setValue(QStringLiteral("ESKİ"));
        line("PARA_BIRIMI").setValue(QStringLiteral("Euro"));

        // The typed path: this one call finds the card, fills the line, computes its amounts and
        // updates the header totals.
        dm->faturahafiza->fieldByName(field).setText(typed);

        const bool labour = expCode == QStringLiteral("İŞ-1");
        QCOMPARE(line("STOKKODU").asString(), expCode);
        QCOMPARE(line("STOKCINSI").asString(), labour ? QStringLiteral("İşçilik") : QStringLiteral("Fren Balatası"));
        QCOMPARE(line("BARKOD").asString(), labour ? QString() : QStringLiteral("8690000000017"));
        QCOMPARE(line("PARA_BIRIMI").asString(), QStringLiteral("TL"));
        QCOMPARE(line("MIKTAR").asMoney(), Money(1));
        QCOMPARE(line("DAHILMI").asString(), expDahil);
        QCOMPARE(line("DONUSUM_KODU").asString(), expDonusum);
        QCOMPARE(line("ISTISNA_KODU").asString(), expIstisna);
        if (!labour) {
            QCOMPARE(line("ISLEM_KODU").asString(), QStringLiteral("PR"));
            QCOMPARE(line("MARKA").asString(), QStringLiteral("Bosch"));
            QCOMPARE(line("RENK").asString(), QStringLiteral("Siyah"));
            QCOMPARE(line("SERINO").asString(), QStringLiteral("SN-9"));
            QCOMPARE(line("RAFNO").asString(), QStringLiteral("A-3"));
            QCOMPARE(line("BIRIMFIYATI").asMoney(), m("120"));
            QCOMPARE(line("MALIYET").asMoney(), m("70"));
            QCOMPARE(line("KZ").asMoney(), m("50"));   // (120 − 70) × 1
        }
        // The line's amounts and the invoice totals follow at once.
        QCOMPARE(line("BIRIMFIYATIYTL").asMoney(), Money::fromString(expUnitLira));
        // The invoice has a single line, so its grand total equals the line total and TOPLAMTUTAR
        // equals the net unit price at quantity 1.
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money::fromString(expTotal));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money::fromString(expTotal));
        QCOMPARE(header("TOPLAMTUTAR").asMoney(), Money::fromString(expUnitLira));
        // The rule leaves posting to the editor.
        QCOMPARE(dm->faturahafiza->state(), Dataset::State::Insert);
        QVERIFY(messages.isEmpty());
    }

    // Counterpart of the typed tests: the same fields written with setValue must look up no card
    // and compute nothing. Code that loads stored lines can therefore assign fields without having
    // them recalculated.
    void assignedCodeRunsNoRule()
    {
        line("STOKKODU").setValue(QStringLiteral("FR-100"));
        line("BARKOD").setValue(QStringLiteral("8690000000017"));
        line("MIKTAR").setValue(QVariant::fromValue(m("4")));
        QCOMPARE(line("STOKKODU").asString(), QStringLiteral("FR-100"));
        QCOMPARE(line("STOKCINSI").asString(), QString());
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money());
        // Null rather than zero shows that no rule ran: the profit was never computed and the
        // header never totalled. SATIRTOPLAMIYTL is zero merely because append() sets it so.
        QVERIFY(line("KZ").isNull());
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money());
        QVERIFY(header("GENELTOPLAM").isNull());

        // The job's part lines have no rules: the part picker writes them whole.
        dm->hafizaparca->append();
        // Uses setText on purpose, since setValue would prove nothing about this buffer having no
        // rule.
        dm->hafizaparca->fieldByName(QStringLiteral("STOK_KODU")).setText(QStringLiteral("FR-100"));
        QCOMPARE(dm->hafizaparca->fieldByName(QStringLiteral("STOK_ADI")).asString(), QString());
        dm->hafizaparca->cancel();
    }

    void unknownKeyResetsLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expVat");
        QTest::addColumn<QString>("expDonusum");
        // A failed search also resets the line, but the two keys differ: by code the VAT becomes
        // 20 and the e-invoice fields are emptied, by barcode the VAT becomes 18 and they stay.
        QTest::newRow("unknown code: code removed, VAT 20, e-invoice fields emptied")
            << "STOKKODU" << "YOK-1" << "20" << "";
        QTest::newRow("unknown barcode: barcode removed, VAT 18, e-invoice fields kept")
            << "BARKOD" << "0000000000000" << "18" << "C62";
    }
    void unknownKeyResetsLine()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expVat);
        QFETCH(QString, expDonusum);
        testsupport::MessageRecorder messages;
        // Fills the line from a real card first, so there is something to reset. Quantity 2 gives
        // a profit of (120 − 70) × 2 = 100, which a recalculation at quantity 1 would change.
        line("STOKKODU").setText(QStringLiteral("FR-100"));
        line("MIKTAR").setText(QStringLiteral("2"));
        QCOMPARE(line("KZ").asMoney(), m("100"));

        dm->faturahafiza->fieldByName(field).setText(typed);

        // Both keys are emptied whichever one was typed, along with the texts that came from the
        // card.
        for (const char *f : {"STOKKODU", "BARKOD", "STOKCINSI", "MARKA", "RENK", "SERINO", "PARA_BIRIMI", "DAHILMI",
                              "ISLEM_KODU", "RAFNO", "OZELKOD1"})
            QVERIFY2(line(f).asString().isEmpty(), f);
        QCOMPARE(line("MIKTAR").asMoney(), Money(1));
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money());
        QCOMPARE(line("KDV").asMoney(), Money::fromString(expVat));
        QCOMPARE(line("DONUSUM_KODU").asString(), expDonusum);
        // Cost and profit stay as they were.
        QCOMPARE(line("MALIYET").asMoney(), m("70"));
        QCOMPARE(line("KZ").asMoney(), m("100"));
        // An emptied line carries no amount into the invoice.
        QCOMPARE(line("BIRIMFIYATIYTL").asMoney(), Money());
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money());
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money());
        // Not reported: the line is simply reset.
        QVERIFY(messages.isEmpty());
    }

    void quantityAndPriceRecomputeProfit()
    {
        line("STOKKODU").setText(QStringLiteral("FR-100"));
        line("MIKTAR").setText(QStringLiteral("3"));
        // (120 − 70) × 3 = 150, and the line total is 3 × 120 × 1.20 = 432.
        QCOMPARE(line("KZ").asMoney(), m("150"));
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), m("432"));
        line("BIRIMFIYATI").setText(QStringLiteral("130,50"));   // the user's decimal comma
        QCOMPARE(line("BIRIMFIYATI").asMoney(), m("130.5"));
        // (130.5 − 70) × 3 = 181.5. The net amount 391.5 carries 78.3 VAT, which gives 469.8.
        QCOMPARE(line("KZ").asMoney(), m("181.5"));
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), m("469.8"));
        QCOMPARE(header("KDVTUTAR").asMoney(), m("78.3"));

        // No cost: the profit is the whole price.
        line("MALIYET").setValue(QVariant::fromValue(Money()));
        line("MIKTAR").setText(QStringLiteral("2"));
        QCOMPARE(line("KZ").asMoney(), m("261"));

        // An empty quantity is no number: refused, the quantity stays.
        QVERIFY_THROWS_EXCEPTION(DbError, line("MIKTAR").setText(QString()));
        QCOMPARE(line("MIKTAR").asMoney(), m("2"));
        QVERIFY_THROWS_EXCEPTION(DbError, line("BIRIMFIYATI").setText(QStringLiteral(" ")));
        QCOMPARE(line("BIRIMFIYATI").asMoney(), m("130.5"));
    }

    // The same refusal seen from a bound editor: the exception does not escape from the key press
    // but ends as one message to the user, and the line keeps its quantity and profit.
    void emptiedQuantityInAnEditorIsRefusedWithAMessage()
    {
        line("STOKKODU").setText(QStringLiteral("FR-100"));
        line("MIKTAR").setText(QStringLiteral("4"));
        DbMoneyEdit edit;
        edit.show();
        edit.bind(dm->faturahafiza, QStringLiteral("MIKTAR"));
        // Created after the line is filled and the editor bound, so what it counts comes from the
        // key press.
        testsupport::MessageRecorder messages;
        edit.selectAll();
        // With the whole text selected, one Backspace empties the editor, and the change goes to
        // the field at once without leaving the editor.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("alanına bir sayı yazılmalı.")), qPrintable(messages.last().text));
        QCOMPARE(line("MIKTAR").asMoney(), m("4"));
        // Still (120 − 70) × 4, so the refused text did not start a recalculation either.
        QCOMPARE(line("KZ").asMoney(), m("200"));
    }

    void serialNumberSetsQuantityOne()
    {
        line("STOKKODU").setText(QStringLiteral("FR-100"));
        line("MIKTAR").setText(QStringLiteral("5"));
        QCOMPARE(line("KZ").asMoney(), m("250"));
        // A serial number stands for a single piece, so typing one brings the quantity from 5 down
        // to 1 and recomputes the line: profit 50, total 144.
        line("SERINO").setText(QStringLiteral("SN-1234"));
        QCOMPARE(line("SERINO").asString(), QStringLiteral("SN-1234"));
        QCOMPARE(line("MIKTAR").asMoney(), Money(1));
        QCOMPARE(line("KZ").asMoney(), m("50"));
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), m("144"));
        // Emptying the serial number leaves the quantity.
        line("MIKTAR").setText(QStringLiteral("2"));
        line("SERINO").setText(QString());
        QCOMPARE(line("MIKTAR").asMoney(), m("2"));
    }

    void withholdingByCode_data()
    {
        QTest::addColumn<QString>("tevkifat");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expCode");
        QTest::addColumn<QString>("expName");
        QTest::addColumn<QString>("expRate");
        QTest::addColumn<QString>("expAmount");
        // Code 604 withholds 50 % of the VAT, not of the price: 24 × 50 % = 12.
        QTest::newRow("code chosen on a withholding invoice")
            << "True" << "604" << "604" << "Yemek servis hizmeti" << "50" << "12";
        // A code that is not in the list is removed from the line, and rate and amount become
        // zero, so no half-filled withholding remains.
        QTest::newRow("code not in the list withholds nothing") << "True" << "999" << "" << "" << "0" << "0";
        QTest::newRow("invoice without withholding drops the code") << "" << "604" << "" << "" << "0" << "0";
    }
    void withholdingByCode()
    {
        QFETCH(QString, tevkifat);
        QFETCH(QString, typed);
        QFETCH(QString, expCode);
        QFETCH(QString, expName);
        QFETCH(QString, expRate);
        QFETCH(QString, expAmount);
        // Must be set before the code is typed: the rule reads this flag and drops the code when
        // it is empty.
        header("TEVKIFAT").setValue(tevkifat);
        // A first line without withholding, then the line that gets the code.
        line("STOKKODU").setText(QStringLiteral("FR-100"));   // VAT 24, total 144
        // The first line is posted and the second stays open, so the totals below must add up
        // stored lines and the one still being edited.
        dm->faturahafiza->post();
        dm->faturahafiza->append();
        line("STOKKODU").setText(QStringLiteral("FR-100"));
        // The code list stands on another code (90 %).
        QVERIFY(dm->sqltevkifatkodlari->locate(QStringLiteral("TEVKIFAT_KODU"), QStringLiteral("612")));

        line("TEVKIFAT_KODU").setText(typed);

        QCOMPARE(line("TEVKIFAT_KODU").asString(), expCode);
        QCOMPARE(line("TEVKIFAT_ADI").asString(), expName);
        QCOMPARE(line("TEVKIFAT_YUZDE").asMoney(), Money::fromString(expRate));
        QCOMPARE(line("TEVKIFAT_TUTAR").asMoney(), Money::fromString(expAmount));
        const Money withheld = Money::fromString(expAmount);
        QCOMPARE(header("TEVKIFATKDVTUTAR").asMoney(), withheld);
        // The header keeps the full VAT of both lines, 24 + 24 = 48, and takes the withheld part
        // off the grand total alone: 288 − 12 = 276.
        QCOMPARE(header("KDVTUTAR").asMoney(), m("48"));
        QCOMPARE(header("GENELTOPLAM").asMoney(), m("288") - withheld);
    }

    void newDocumentsTakeTheNewestRates()
    {
        // No rate recorded yet: the document starts with none.
        dm->startInvoice(TDataModule2::InvoiceKind::Sales);
        QCOMPARE(header("DOLAR_KUR").asMoney(), Money());

        const QString ins = QStringLiteral("INSERT INTO kur_tablo (TARIH, SAAT, KULLANICI_ADI, DOLAR_SATIS, "
                                           "EURO_SATIS, DOLAR_ALIS, EURO_ALIS) VALUES (CURDATE(), :S, 'admin', :D, :E, "
                                           ":D2, :E2)");
        db().exec(ins, {QStringLiteral("09:00:00"), QStringLiteral("30.1"), QStringLiteral("32.5"),
                        QStringLiteral("30"), QStringLiteral("32.4")});
        // Inserted last but with an earlier hour than the row before. The document must take this
        // one, so the newest rate is the row added last, not the one with the latest SAAT.
        db().exec(ins, {QStringLiteral("08:00:00"), QStringLiteral("31.5432"), QStringLiteral("34.25"),
                        QStringLiteral("31.4"), QStringLiteral("34.1")});

        // Something left of an earlier invoice.
        dm->faturahafiza->append();
        dm->faturahafiza->post();
        dm->faturaservis->open();
        dm->faturaservis->append();
        dm->faturaservis->post();

        // Starting an invoice clears the lines and the service buffer, then opens a new header
        // with its defaults.
        dm->startInvoice(TDataModule2::InvoiceKind::Sales);
        QVERIFY(dm->faturahafiza->isEmpty());
        QVERIFY(dm->faturaservis->isEmpty());
        QCOMPARE(dm->faturaust->state(), Dataset::State::Insert);
        // The selling rate is taken; the buying rate of the same row is 31.4.
        QCOMPARE(header("DOLAR_KUR").asMoney(), m("31.5432"));
        QCOMPARE(header("EURO_KUR").asMoney(), m("34.25"));
        QCOMPARE(header("FATURATARIH").asDate(), QDate::currentDate());
        QCOMPARE(header("ODEME").asString(), QStringLiteral("Açık Fatura"));
        QCOMPARE(header("KDVDH").asString(), QStringLiteral("Hariç"));
        QCOMPARE(header("PARA_BIRIMI").asString(), QStringLiteral("TRY"));
        QVERIFY(!header("SAAT").isNull());

        // A warranty invoice takes the same rates but starts with no currency, unlike a sales
        // invoice with its TRY.
        dm->startInvoice(TDataModule2::InvoiceKind::Warranty);
        QCOMPARE(header("DOLAR_KUR").asMoney(), m("31.5432"));
        QCOMPARE(header("PARA_BIRIMI").asString(), QString());

        // The new invoice's dollar lines convert with those rates.
        dm->faturahafiza->append();
        line("STOKKODU").setText(QStringLiteral("YG-5"));
        // 10 dollars × 31.5432, read from the new header and not from a rate kept from the earlier
        // invoice.
        QCOMPARE(line("BIRIMFIYATIYTL").asMoney(), m("315.432"));

        dm->hafizaliste->append();
        dm->hafizaliste->post();
        // Returns the rates it has read and keeps them for retailRates(). It also empties both
        // basket buffers and leaves the stock list open.
        const linecalc::Rates r = dm->startRetailSale();
        QCOMPARE(r.dollar, m("31.5432"));
        QCOMPARE(r.euro, m("34.25"));
        QCOMPARE(dm->retailRates().dollar, m("31.5432"));
        QVERIFY(dm->hafizaliste->isEmpty());
        QVERIFY(dm->hafizalisteust->isEmpty());
        QVERIFY(dm->sqlstok->isActive());
    }

    void typedKeyFillsBasketLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("expCode");
        QTest::addColumn<QString>("expBarcode");
        QTest::addColumn<QString>("expUnitLira");
        QTest::addColumn<QString>("expTotal");
        QTest::addColumn<QString>("expProfit");

        // Profit: the net lira amount less the card's cost in lira (120 with
        // VAT is 100 net, less 70; 300 with VAT is 250 net, less 6 × 30).
        QTest::newRow("code in other letter case")
            << "STOK_KODU" << "fr-100" << true << "FR-100" << "8690000000017" << "100" << "120" << "30";
        QTest::newRow("barcode of a dollar card, converted with the basket's rate")
            << "BARKOD" << "8690000000024" << true << "YG-5" << "8690000000024" << "250" << "300" << "70";
        // The basket treats a miss differently from the invoice: a typed code stays in the line
        // although no card has it, while an unknown barcode is emptied and the earlier code is
        // kept.
        QTest::newRow("unknown code stays, barcode emptied") << "STOK_KODU" << "YOK" << false << "YOK" << ""
                                                             << "0" << "0" << "0";
        QTest::newRow("unknown barcode emptied, code kept") << "BARKOD" << "000" << false << "ÖNCEKİ" << ""
                                                            << "0" << "0" << "0";
    }
    void typedKeyFillsBasketLine()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QFETCH(QString, expCode);
        QFETCH(QString, expBarcode);
        QFETCH(QString, expUnitLira);
        QFETCH(QString, expTotal);
        QFETCH(QString, expProfit);
        testsupport::MessageRecorder messages;
        // Sale prices include VAT by the settings, whatever the card says.
        setSalePricesIncludeVat(QStringLiteral("X"));
        dm->startRetailSale();
        // Has to follow startRetailSale(), which loads its rates from the table that init() has
        // emptied.
        dm->setRetailRates({m("30"), m("35")});
        dm->hafizaliste->append();
        // Remains of an earlier card. A hit must replace the brand but leave the colour; a miss
        // must leave both. The 999 shows up in the checks if the lira price is not recomputed.
        basket("STOK_KODU").setValue(QStringLiteral("ÖNCEKİ"));
        basket("BARKOD").setValue(QStringLiteral("111"));
        basket("MARKA").setValue(QStringLiteral("EskiMarka"));
        basket("RENK").setValue(QStringLiteral("Mavi"));
        basket("PARA_BIRIMI").setValue(QStringLiteral("TL"));
        basket("BIRIMFIYATYTL").setValue(QVariant::fromValue(m("999")));

        dm->hafizaliste->fieldByName(field).setText(typed);

        QCOMPARE(basket("STOK_KODU").asString(), expCode);
        QCOMPARE(basket("BARKOD").asString(), expBarcode);
        QCOMPARE(basket("MIKTAR").asInteger(), 1);
        QCOMPARE(basket("RENK").asString(), QStringLiteral("Mavi"));   // never taken from the card
        // The mark comes from the shop setting when a card is found; after a miss it is empty,
        // although the setting is still on.
        QCOMPARE(basket("DAHILMI").asString(), found ? QStringLiteral("X") : QString());
        // Three outcomes: Bosch from the brake card, empty from the oil card because that card has
        // no brand, and the old brand when nothing was found.
        QCOMPARE(basket("MARKA").asString(), found ? (expCode == QStringLiteral("FR-100") ? QStringLiteral("Bosch")
                                                                                         : QString())
                                                   : QStringLiteral("EskiMarka"));
        if (found) {
            const bool brake = expCode == QStringLiteral("FR-100");
            QCOMPARE(basket("STOK_ADI").asString(), brake ? QStringLiteral("Fren Balatası") : QStringLiteral("Motor Yağı 5W30"));
            QCOMPARE(basket("STOK_GRUBU").asString(), brake ? QStringLiteral("Fren") : QStringLiteral("Yağ"));
            QCOMPARE(basket("BIRIMFIYATI").asMoney(), brake ? m("120") : m("10"));
            QCOMPARE(basket("TUTAR").asMoney(), brake ? m("120") : m("10"));
            QCOMPARE(basket("PERAKENDE").asMoney(), brake ? m("120") : m("10"));
            QCOMPARE(basket("MALIYET").asMoney(), brake ? m("70") : m("6"));
            QCOMPARE(basket("BIRIMMALIYET").asMoney(), brake ? m("70") : m("6"));
            QCOMPARE(basket("KDV").asMoney(), m("20"));
            if (brake) QCOMPARE(basket("BAYI").asMoney(), m("90"));
        } else {
            QCOMPARE(basket("STOK_ADI").asString(), QString());
            QCOMPARE(basket("PARA_BIRIMI").asString(), QString());
            QCOMPARE(basket("KDV").asMoney(), Money());
            QCOMPARE(basket("BIRIMFIYATI").asMoney(), Money());
            QCOMPARE(basket("MALIYET").asMoney(), Money());
        }
        QCOMPARE(basket("BIRIMFIYATYTL").asMoney(), Money::fromString(expUnitLira));
        QCOMPARE(basket("SATIRTOPLAMIYTL").asMoney(), Money::fromString(expTotal));
        QCOMPARE(basket("KZ").asMoney(), Money::fromString(expProfit));
        QCOMPARE(dm->retailTotals().lineTotal, Money::fromString(expTotal));
        QVERIFY(messages.isEmpty());
    }

    // The basket reads the card as it is now, not the list loaded when the
    // screen opened.
    void basketFindsCardAddedAfterTheScreenOpened()
    {
        // Opens the stock list before the card exists, so a search in the loaded list could not
        // find it; moving addCard() above this line would make the test pass without proving
        // anything.
        dm->startRetailSale();
        addCard({"YENİ-1", "Silecek", "8690000000031", "TL", "75", "40", "20"});
        dm->hafizaliste->append();
        basket("BARKOD").setText(QStringLiteral("8690000000031"));
        QCOMPARE(basket("STOK_KODU").asString(), QStringLiteral("YENİ-1"));
        // The setting is off here, so 75 is net: 75 × 1.20 = 90, and the profit is 75 − 40 = 35.
        QCOMPARE(basket("SATIRTOPLAMIYTL").asMoney(), m("90"));
        QCOMPARE(basket("KZ").asMoney(), m("35"));
    }

    // The profit of a basket line is in lira against the card's cost in the
    // card's currency, whatever currency the line is then priced in. YG-5 is
    // a dollar card costing 6 (180 lira at 30).
    void basketProfitTakesTheCardsCostCurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("vatIncluded");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("costCurrencyKnown");
        QTest::addColumn<QString>("expProfit");
        // 10 × 30 = 300 lira, less the cost of 6 × 30 = 180, leaves 120.
        QTest::newRow("as the card gives it") << "Dolar" << "10" << "" << "0" << 1 << true << "120";
        // The price is now lira but the cost is still 6 dollars: 330 − 180 = 150. Reading the cost
        // in the line's currency would give 324.
        QTest::newRow("repriced in lira") << "TL" << "330" << "" << "0" << 1 << true << "150";
        // VAT comes off first: 330 / 1.20 = 275, less 180, is 95.
        QTest::newRow("repriced in lira with VAT") << "TL" << "330" << "X" << "0" << 1 << true << "95";
        // 2 × 10 × 35 = 700, less 10 % is 630, less the cost of two pieces, 360, is 270.
        QTest::newRow("repriced in euro, two with 10 % off") << "Euro" << "10" << "" << "10" << 2 << true << "270";
        QTest::newRow("read back from a stored sale: the line's own currency")
            << "Dolar" << "10" << "" << "0" << 1 << false << "120";
    }
    void basketProfitTakesTheCardsCostCurrency()
    {
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QFETCH(QString, vatIncluded);
        QFETCH(QString, discount);
        QFETCH(int, quantity);
        QFETCH(bool, costCurrencyKnown);
        QFETCH(QString, expProfit);
        dm->startRetailSale();
        dm->setRetailRates({m("30"), m("35")});
        dm->hafizaliste->append();
        basket("STOK_KODU").setText(QStringLiteral("YG-5"));
        // An empty cost currency makes the calculation fall back to the line's own currency, here
        // still Dolar, so the result matches the first row.
        if (!costCurrencyKnown) basket("MALIYET_PARA_BIRIMI").setValue(QString());
        basket("PARA_BIRIMI").setValue(currency);
        basket("BIRIMFIYATI").setValue(QVariant::fromValue(Money::fromString(price)));
        basket("DAHILMI").setValue(vatIncluded);
        basket("ISKONTO").setValue(QVariant::fromValue(Money::fromString(discount)));
        basket("MIKTAR").setValue(quantity);
        // The fields above were assigned and started no rule, so the line has to be recomputed
        // explicitly once all of them are set.
        QVERIFY(dm->recomputeRetailLine().ok());
        QCOMPARE(basket("KZ").asMoney(), Money::fromString(expProfit));
    }

    void stockInfoFollowsTheLine()
    {
        line("STOKKODU").setText(QStringLiteral("FR-100"));
        dm->faturahafiza->post();
        dm->faturahafiza->append();
        line("STOKKODU").setText(QStringLiteral("YG-5"));
        dm->faturahafiza->post();
        // Loads the card of the current line, the one posted last. The later move to the first
        // line refreshes the card by itself, with no second call.
        dm->refreshStockInfo();
        QCOMPARE(dm->sqlstokbilgi->fieldByName(QStringLiteral("STOK_ADI")).asString(), QStringLiteral("Motor Yağı 5W30"));
        dm->faturahafiza->first();
        QCOMPARE(dm->sqlstokbilgi->fieldByName(QStringLiteral("STOK_ADI")).asString(), QStringLiteral("Fren Balatası"));
        dm->sqlstokbilgi->close();
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it, at the end of the file.
ARVELON_DB_TEST_MAIN(TestDataModule2)
#include "tst_datamodule2.moc"
