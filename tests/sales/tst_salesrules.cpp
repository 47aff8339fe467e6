// The sales invoice's rules without a window or a database: the percentage
// a discount given as an amount turns into, the rows a saved invoice writes,
// and the e-invoice values and identifier.
#include "data/datamodule2.h"
#include "data/linecalc.h"
#include "kit/db/memtable.h"
#include "sales/einvoice.h"
#include "sales/invoicerows.h"
#include "sales/invoicesave.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using kit::Money;
using linecalc::AmountDiscountRefusal;

namespace {

Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

} // namespace

// Calls the calculation and row-building functions directly on the in-memory datasets of one
// TDataModule2. init gives each data row one header and one line with known values; a test changes
// what it needs, passes the datasets to the function and reads the resulting row by column name.
// Tests that need other lines empty the dataset and fill it themselves.
class TestSalesRules : public QObject {
    Q_OBJECT
    TDataModule2 *dm = nullptr;

    // Writes to the current header row. The callers put faturaust in append or edit state first
    // and post afterwards.
    void setHeader(const char *f, const QVariant &v) { dm->faturaust->fieldByName(QString::fromLatin1(f)).setValue(v); }

private slots:
    void initTestCase() { dm = new TDataModule2(this); }

    void init()
    {
        // Runs before each data row. Both buffers are emptied first, or the rows of the test
        // before would still be there beside the new ones.
        TDataModule2::emptyBuffer(dm->faturaust);
        TDataModule2::emptyBuffer(dm->faturahafiza);
        dm->faturaust->append();
        setHeader("FATURANO", QStringLiteral("SF2026000042"));
        setHeader("FATURATARIH", QDate(2026, 3, 2));
        // The payment kind comes back in the line rows: rowsOfEveryInvoice expects it in their
        // TURU column.
        setHeader("ODEME", QStringLiteral("Kapalı Fatura"));
        setHeader("KDVDH", QStringLiteral("Hariç"));
        dm->faturaust->post();
        dm->faturahafiza->append();
        dm->faturahafiza->fieldByName(QStringLiteral("STOKKODU")).setValue(QStringLiteral("FR-100"));
        // This column serves the calculation in the buffer and is not stored. It gets a value here
        // so that its absence from the saved rows means something.
        dm->faturahafiza->fieldByName(QStringLiteral("ISKSUZ_SATIRTOPLAM")).setValue(QVariant::fromValue(m("1200")));
        dm->faturahafiza->post();
    }

    // P = (1 − (T − A) ÷ B) × 100, B the total with every first discount at 0.
    // `after` is what a one-line invoice of gross 1000 at 18 % VAT totals
    // with that percentage as its first discount.
    void amountDiscount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("undiscounted");
        QTest::addColumn<QString>("specialTax");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("after");
        const int ok = int(AmountDiscountRefusal::None);

        // 1 − (1180 − 118) ÷ 1180 = 0.10. Put back as a first discount, it gives 1000 × 0.90 ×
        // 1.18 = 1062.
        QTest::newRow("1180 less 118 is 10 %") << "118" << "1180" << "1180" << "0" << ok << "10" << "1062.00";
        // Against the discounted total 62 would be 5.838 %, and 10 % would be
        // replaced by less: the total would rise to 1111.11.
        QTest::newRow("10 % already on, 62 more makes 1000")
            << "62" << "1062" << "1180" << "0" << ok << "15.25424" << "1000.00";
        // The special tax is taken out of both totals before dividing: 1 − (1280 − 118 − 100) ÷
        // (1280 − 100) = 1 − 1062 ÷ 1180 = 10 %. Left in, it would give about 9.2 % and take too
        // little off. The total afterwards is 1062 because the line computed in the test carries
        // no such tax.
        QTest::newRow("ÖTV is not discounted") << "118" << "1280" << "1280" << "100" << ok << "10" << "1062.00";
        // An amount equal to the total is still allowed; the refusal starts just above it.
        QTest::newRow("the whole total is 100 %") << "1180" << "1180" << "1180" << "0" << ok << "100" << "0.00";
        // The result is the whole first discount, not an addition to it. With nothing more to take
        // off, the 10 % already in force comes back: 1 − 1062 ÷ 1180. A result of 0 would remove
        // that discount.
        QTest::newRow("0 keeps the total as it is") << "0" << "1062" << "1180" << "0" << ok << "10" << "1062.00";
        // With an undiscounted total of 0 the formula would divide by 0, so this is refused before
        // computing.
        QTest::newRow("a total of 0 is refused") << "10" << "0" << "0" << "0"
                                                 << int(AmountDiscountRefusal::NothingToDiscount) << "0" << "";
        // The total is 0 here as well, but the undiscounted total is 1180, so the formula holds: 1
        // − 0 ÷ 1180 = 100 %.
        QTest::newRow("every line at 100 % already stays there") << "0" << "0" << "1180" << "0" << ok << "100" << "0.00";
        // A negative amount would raise the total instead of lowering it.
        QTest::newRow("a negative amount is refused")
            << "-5" << "1180" << "1180" << "0" << int(AmountDiscountRefusal::NegativeAmount) << "0" << "";
        // One hundredth above the total is enough to be refused.
        QTest::newRow("more than the total is refused")
            << "1180.01" << "1180" << "1180" << "0" << int(AmountDiscountRefusal::AboveTotal) << "0" << "";
    }
    void amountDiscount()
    {
        QFETCH(QString, amount);
        QFETCH(QString, total);
        QFETCH(QString, undiscounted);
        QFETCH(QString, specialTax);
        QFETCH(int, refusal);
        QFETCH(QString, percent);
        QFETCH(QString, after);

        const linecalc::AmountDiscount d = linecalc::amountDiscountPercent(
            {Money::fromString(amount), Money::fromString(total), Money::fromString(undiscounted),
             Money::fromString(specialTax)});
        // The enum is compared as int because the data column holds an int.
        QCOMPARE(int(d.refusal), refusal);
        QCOMPARE(d.percent, Money::fromString(percent));
        // Refused rows have no total to check: their percentage is 0 and must not be applied.
        if (after.isEmpty()) return;
        linecalc::LineInput line;
        line.currency = QStringLiteral("TL");
        line.unitPrice = Money(1000);
        line.vatRate = Money(18);
        line.quantity = Money(1);
        // Feeds the percentage into the real line calculation, so the test shows that the discount
        // reaches the intended total and not just that the formula was followed.
        line.discount1 = d.percent;
        const Money grand = linecalc::computeLine(line, {}, {}).amounts.total;
        // Rounded to two decimals first: 15.25424 % is itself rounded and gives 1180 × 0.8474576 =
        // 999.99997, which has to read 1000.00.
        QCOMPARE(grand.rounded(2).toString(2), after);
    }

    // What every header and line row of a sales invoice holds, whatever the buffer says.
    void rowsOfEveryInvoice()
    {
        const sales::Row head = sales::headerRow(*dm->faturaust, {});
        // The invoice number is the key that ties the rows together: FATURANO of the header
        // becomes REFNO in the header row and in each line row.
        QCOMPARE(sales::rowValue(head, "REFNO").toString(), QStringLiteral("SF2026000042"));
        QCOMPARE(sales::rowValue(head, "TURU").toString(), QStringLiteral("Satış Faturası"));
        const sales::Row line = sales::lineRow(*dm->faturaust, *dm->faturahafiza, 1);
        QCOMPARE(sales::rowValue(line, "REFNO").toString(), QStringLiteral("SF2026000042"));
        QCOMPARE(sales::rowValue(line, "FATURA_CINSI").toString(), QStringLiteral("Satış Faturası"));
        // TURU means different things in the two rows. In the header row it is the invoice kind;
        // in a line row it is the header's payment kind, and the invoice kind is in FATURA_CINSI.
        QCOMPARE(sales::rowValue(line, "TURU").toString(), QStringLiteral("Kapalı Fatura"));
        // The line's place is the number passed to lineRow and counts from 1.
        QCOMPARE(sales::rowValue(line, "KALEMSIRANO").toInt(), 1);
        // The undiscounted figures are working values of the buffer, so no column with that prefix
        // may reach a stored row.
        for (const sales::Row &r : {head, line})
            for (const auto &[column, value] : r)
                QVERIFY2(!column.startsWith(QLatin1String("ISKSUZ_")), qPrintable(column));
        // Asks whether the column is present at all, since an empty value would still be written
        // to the table.
        for (const char *never : {"GIZLE", "HESAPBORC", "OTVTUTAR", "POSTAKODU", "GIB_UUID"})
            QVERIFY2(!sales::rowHas(head, QString::fromLatin1(never)), never);
    }

    // An emptied code or barcode names no card: it clears nothing, in the
    // invoice lines (sales, warranty) and in the retail basket.
    void emptyLookupKeepsTheLine_data()
    {
        QTest::addColumn<bool>("retail");
        QTest::addColumn<QString>("field");
        QTest::newRow("invoice, barcode") << false << "BARKOD";
        QTest::newRow("invoice, code") << false << "STOKKODU";
        QTest::newRow("retail, barcode") << true << "BARKOD";
        QTest::newRow("retail, code") << true << "STOK_KODU";
    }
    void emptyLookupKeepsTheLine()
    {
        QFETCH(bool, retail);
        QFETCH(QString, field);
        // The retail basket names its code and item fields differently from the invoice lines, so
        // the dataset and both names are chosen together.
        kit::Dataset &l = retail ? *dm->hafizaliste : *dm->faturahafiza;
        TDataModule2::emptyBuffer(&l);
        const QString code = retail ? QStringLiteral("STOK_KODU") : QStringLiteral("STOKKODU");
        const QString name = retail ? QStringLiteral("STOK_ADI") : QStringLiteral("STOKCINSI");
        l.append();
        l.fieldByName(code).setValue(QStringLiteral("FR-100"));
        l.fieldByName(name).setValue(QStringLiteral("Fren Balatası"));
        l.fieldByName(QStringLiteral("BARKOD")).setValue(QStringLiteral("8690000000017"));
        l.fieldByName(QStringLiteral("MIKTAR")).setValue(2);
        l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(QVariant::fromValue(m("1300")));
        // The line is posted complete and then opened again, so that emptying the field is an edit
        // of an existing line, as it is for the user.
        l.post();
        l.edit();
        // Emptied through setText, the text route, where the values above were filled in with
        // setValue.
        l.fieldByName(field).setText(QString());
        l.post();
        // The emptied field must stay empty; it is not filled again from the other one.
        QCOMPARE(l.fieldByName(field).asString(), QString());
        QCOMPARE(l.fieldByName(name).asString(), QStringLiteral("Fren Balatası"));
        // Checks the identifier that was not touched: with the barcode emptied the code is still
        // FR-100, and with the code emptied the barcode is still there.
        QCOMPARE(l.fieldByName(field == code ? QStringLiteral("BARKOD") : code).asString(),
                 field == code ? QStringLiteral("8690000000017") : QStringLiteral("FR-100"));
        QCOMPARE(l.fieldByName(QStringLiteral("MIKTAR")).asMoney(), Money(2));
        QCOMPARE(l.fieldByName(QStringLiteral("BIRIMFIYATI")).asMoney(), m("1300"));
    }

    // What a save takes of the lines: the empty line kept for typing is left
    // out; a line with a quantity or an amount is saved, or, naming no item,
    // refuses the save by its place. Lines: "code|quantity|price".
    void savedLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("refusal");
        // "||" has no code, quantity or price, like the line that waits for the next scan, so one
        // line of two is taken.
        QTest::newRow("the empty line is left out") << QStringList{"FR-100|1|150", "||"} << 1 << QString();
        QTest::newRow("a line with a price is taken") << QStringList{"FR-100|1|150", "YG-1|1|1300"} << 2 << QString();
        // A code alone is enough to be saved; the quantity may be missing.
        QTest::newRow("a code without quantity is taken") << QStringList{"FR-100||"} << 1 << QString();
        // The quantity shows that something was meant, so dropping the line silently would lose
        // it. The message names the line by its place counted from 1, here the second.
        QTest::newRow("a quantity naming no item")
            << QStringList{"FR-100|1|150", "|1|"} << 0 << QStringLiteral("2. satır: ");
        QTest::newRow("a price naming no item") << QStringList{"||1300", "FR-100|1|150"} << 0 << QStringLiteral("1. satır: ");
    }
    void savedLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, taken);
        QFETCH(QString, refusal);
        kit::Dataset &l = *dm->faturahafiza;
        TDataModule2::emptyBuffer(&l);
        for (const QString &line : lines) {
            const QStringList p = line.split(u'|');
            l.append();
            // The code is set even when it is empty, while an empty quantity or price is left
            // unset, as in a line where nobody typed them.
            l.fieldByName(QStringLiteral("STOKKODU")).setValue(p[0]);
            if (!p[1].isEmpty()) l.fieldByName(QStringLiteral("MIKTAR")).setValue(p[1].toInt());
            if (!p[2].isEmpty()) l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(QVariant::fromValue(m(qPrintable(p[2]))));
            l.post();
        }
        QStringList codes;
        try {
            // The dataset stands on the line being taken when the callback runs, so the callback
            // reads the current row and needs no argument.
            sales::forEachSavedLine(l, [&] { codes << l.fieldByName(QStringLiteral("STOKKODU")).asString(); });
            // Reached only when nothing was thrown, so a row that expects a refusal fails here.
            QVERIFY2(refusal.isEmpty(), "the save was not refused");
        } catch (const sales::SaveRefused &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(refusal), qPrintable(e.message()));
            // The place in the message counts from 1 and the dataset from 0: "2. satır" means row
            // 1. The refusal leaves the cursor there so that the user sees the line at fault.
            // Taking one character works for places up to 9.
            QCOMPARE(l.row(), refusal.left(1).toInt() - 1);   // the line is shown
            return;
        }
        QCOMPARE(codes.size(), taken);
        // The left-out line must not have come through as an empty code.
        QVERIFY(!codes.contains(QString()));
    }

    // The header's due date, identity number and VAT choice as stored.
    void headerRowValues_data()
    {
        QTest::addColumn<QVariant>("due");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("kdvdh");
        QTest::addColumn<QVariant>("storedDue");
        QTest::addColumn<QString>("storedIdentity");
        QTest::addColumn<QString>("storedKdvdh");
        // A missing due date is stored as this text, not as null; a real date stays a QDate.
        const QVariant noDate = QStringLiteral("1899-12-30");
        // An identity of 10 characters is stored as empty in F_KIMLIKNO; the next row shows that
        // one of 11 is kept.
        QTest::newRow("no due date, 10-character identity")
            << QVariant() << "1234567890" << "Hariç" << noDate << "" << "Hariç";
        QTest::newRow("a due date, 11-character identity")
            << QVariant(QDate(2026, 4, 1)) << "12345678901" << "Dahil" << QVariant(QDate(2026, 4, 1)) << "12345678901"
            << "Dahil";
        QTest::newRow("the zero date is no date, an older header's X is Dahil")
            << QVariant(QDate(1899, 12, 30)) << "" << "X" << noDate << "" << "Dahil";
    }
    void headerRowValues()
    {
        QFETCH(QVariant, due);
        QFETCH(QString, identity);
        QFETCH(QString, kdvdh);
        // Changes the header row made by init instead of adding a second one.
        dm->faturaust->edit();
        setHeader("VADETAR", due);
        setHeader("F_KIMLIKNO", identity);
        setHeader("KDVDH", kdvdh);
        dm->faturaust->post();
        const sales::Row r = sales::headerRow(*dm->faturaust, {});
        // Compared as QVariant and not as text, since the column holds a text in one case and a
        // date in the other.
        QTEST(sales::rowValue(r, "VADETAR"), "storedDue");
        QTEST(sales::rowValue(r, "F_KIMLIKNO").toString(), "storedIdentity");
        QTEST(sales::rowValue(r, "KDVDH").toString(), "storedKdvdh");
    }

    // Each entry of the sending dialog's lists hands back its code.
    void eInvoiceChoices_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        // The first number picks the list in the order of the array in the test: 0 scenario, 1
        // copy kind, 2 invoice type, 3 heading kind. The second is the entry's position in that
        // list, so reordering a list's entries changes which code is sent.
        QTest::newRow("Temel Fatura") << 0 << 0 << "TEMELFATURA";
        QTest::newRow("Kamu Fatura") << 0 << 2 << "KAMU";
        QTest::newRow("Hal Tipi Fatura") << 0 << 4 << "HALTIPIFATURA";
        QTest::newRow("Suret Belge") << 1 << 1 << "true";
        QTest::newRow("Asıl Belge") << 1 << 0 << "false";
        // Uses the named index so that the test fails if the constant and the list's order drift
        // apart.
        QTest::newRow("Tevkifat") << 2 << sales::WithholdingTypeIndex << "TEVKIFAT";
        QTest::newRow("Sgk") << 2 << 4 << "SGK";
        QTest::newRow("Sırasız Başlık") << 3 << 1 << "1";
        // A Qt combo box reports −1 when nothing is selected; this must give an empty code and not
        // read before the start of the list.
        QTest::newRow("nothing chosen") << 2 << -1 << "";
    }
    void eInvoiceChoices()
    {
        QFETCH(int, list);
        QFETCH(int, index);
        const sales::Choices *lists[] = {&sales::scenarioChoices(), &sales::copyKindChoices(),
                                         &sales::invoiceTypeChoices(), &sales::headingKindChoices()};
        QTEST(sales::choiceValue(*lists[list], index), "value");
    }

    void eInvoiceIdentifier()
    {
        // Removes the braces around the identifier and leaves the hyphen in place.
        QCOMPARE(sales::VirgulSil(QStringLiteral("{ab-12}")), QStringLiteral("ab-12"));
        // The shape is a UUID in upper case without braces: hex groups of 8, 4, 4, 4 and 12.
        const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString id = sales::newEInvoiceId();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // The set merges equal identifiers, so a size of 50 means that no two of the 50 were the
        // same.
        QCOMPARE(seen.size(), 50);
    }

    void eInvoiceDraft()
    {
        dm->faturaust->edit();
        // Eleven characters, the length that headerRowValues shows being kept as an identity
        // number; it is expected in TCKN below.
        setHeader("F_KIMLIKNO", QStringLiteral("12345678901"));
        setHeader("GENELTOPLAM", QVariant::fromValue(m("1062")));
        dm->faturaust->post();
        sales::EInvoiceParams p;
        p.scenario = QStringLiteral("TEMELFATURA");
        p.invoiceType = QStringLiteral("SATIS");
        p.headingKind = QStringLiteral("1");
        // The creation date is passed in, so the result does not depend on the clock. It is a day
        // later than the invoice date from init, which keeps the two apart in the check below.
        const sales::Row r = sales::eInvoiceDraft(*dm->faturaust, QStringLiteral("ID-1"), p, QDate(2026, 3, 3));
        // A column added to or dropped from the draft changes this count, even when none of the
        // checks below looks at it.
        QCOMPARE(int(r.size()), 25);
        QCOMPARE(sales::rowValue(r, "BELGENO").toString(), QStringLiteral("SF2026000042"));
        QCOMPARE(sales::rowValue(r, "TCKN").toString(), QStringLiteral("12345678901"));
        QCOMPARE(sales::rowValue(r, "GENELTOPLAM").value<Money>(), m("1062"));
        QCOMPARE(sales::rowValue(r, "PERSONEL_KODU").toString(), QStringLiteral("1"));
        QCOMPARE(sales::rowValue(r, "DURUM").toString(), QStringLiteral("Dosya Oluşturuldu"));
        QCOMPARE(sales::rowValue(r, "OLUSTURMA_TARIH").toDate(), QDate(2026, 3, 3));
    }
};

// The class lives in a .cpp file, so its generated .moc has to be included below for the test to
// link.
QTEST_MAIN(TestSalesRules)
#include "tst_salesrules.moc"
