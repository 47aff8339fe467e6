// What a column cannot hold never reaches the server: datasets take their
// fields' widths and number ranges from the schema, and a value set by code
// beyond them is refused at post with a message naming the field, before
// anything is written.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTest>

using namespace kit;

class TestColumnLimits : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }
    int count(const QString &table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt(); }

private slots:
    void init()
    {
        for (const char *t : {"stok", "hesapkart", "serviskart"}) conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    void tableRefusesWhatItsColumnCannotHold_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("fits");
        QTest::addColumn<QVariant>("beyond");
        QTest::addColumn<QString>("message");
        const auto letters = [](int n) { return QVariant(QString(n, u'ş')); };   // characters, not bytes
        const QString tooLong = QStringLiteral("%1 alanı en çok %2 karakter alabilir; yazılan %3 karakter.");
        QTest::newRow("stock name") << "stok" << "STOK_ADI" << letters(100) << letters(101)
                                    << tooLong.arg("STOK_ADI").arg(100).arg(101);
        QTest::newRow("stock code") << "stok" << "STOK_KODU" << letters(25) << letters(26)
                                    << tooLong.arg("STOK_KODU").arg(25).arg(26);
        QTest::newRow("customer name") << "hesapkart" << "HESAP_ADI" << letters(255) << letters(300)
                                       << tooLong.arg("HESAP_ADI").arg(255).arg(300);
        QTest::newRow("plate") << "serviskart" << "PLAKA_NO" << letters(16) << letters(17)
                               << tooLong.arg("PLAKA_NO").arg(16).arg(17);
        QTest::newRow("km, INT") << "serviskart" << "KM" << QVariant(2147483647) << QVariant(Q_INT64_C(3000000000))
                                 << "KM alanına yazılan \"3000000000\" çok büyük: en çok 2.147.483.647 olabilir.";
        QTest::newRow("critical level, INT below") << "stok" << "KRITIKSEVIYE" << QVariant(-2147483647 - 1)
                                                   << QVariant(Q_INT64_C(-2147483649))
                                                   << "KRITIKSEVIYE alanına yazılan \"-2147483649\" çok küçük: en az "
                                                      "-2.147.483.648 olabilir.";
        QTest::newRow("balance, DECIMAL(20,5)") << "stok" << "BAKIYE"
                                                << QVariant::fromValue(Money::fromString(u"9223372036854.7758"))
                                                << QVariant::fromValue(Money::max())
                                                << "BAKIYE alanına yazılan \"9223372036854,775807\" çok büyük: en çok "
                                                   "9.223.372.036.854,7758 olabilir.";
    }
    void tableRefusesWhatItsColumnCannotHold()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, fits);
        QFETCH(QVariant, beyond);
        QFETCH(QString, message);
        SqlTable t(&conn(), QStringLiteral("t"), table);
        t.open();
        t.append();
        t[field].setValue(fits);
        t.post();
        QCOMPARE(count(table), 1);

        t.edit();
        t[field].setValue(beyond);
        QString refused;
        try {
            t.post();
        } catch (const DbError &e) {
            refused = e.message();
        }
        QCOMPARE(refused, message);
        QVERIFY(t.isEditing());   // the value stays for the user to mend
        t.cancel();
        const QVariant stored = conn().scalar(QStringLiteral("SELECT `%1` FROM `%2`").arg(field, table));
        if (fits.metaType() == QMetaType::fromType<Money>()) QCOMPARE(moneyFromVariant(stored), fits.value<Money>());
        else QCOMPARE(stored.toString(), fits.toString());
    }

    // A document buffer named after its table takes the table's widths over
    // the ones declared in code; its editors follow.
    void bufferTakesItsTablesWidths()
    {
        MemTable buffer(QStringLiteral("hafiza"), {{QStringLiteral("STOK_ADI"), FieldType::String, 50, {}},
                                                   {QStringLiteral("KRITIKSEVIYE"), FieldType::Integer, 0, {}},
                                                   {QStringLiteral("GECICI"), FieldType::String, 7, {}}});
        buffer.setSchemaTable(QStringLiteral("stok"));
        buffer.open();
        DbTextEdit name;
        name.bind(&buffer, QStringLiteral("STOK_ADI"));
        QCOMPARE(name.maxLength(), 100);
        QCOMPARE(buffer.fieldByName(QStringLiteral("GECICI")).size(), 7);   // no such column: as declared
        QCOMPARE(buffer.fieldDefs()[1].numberLimits(), NumberLimits::int32());

        buffer.append();
        buffer[QStringLiteral("STOK_ADI")].setValue(QString(101, u'x'));
        QVERIFY_THROWS_EXCEPTION(DbError, buffer.post());
        buffer[QStringLiteral("STOK_ADI")].setValue(QString(100, u'x'));
        buffer.post();
        QCOMPARE(buffer.recordCount(), 1);
    }

    // A memo holds what its column takes: bound, it takes its field's width
    // (the table's, over the declared one); unbound, the limit it is given.
    // What typing or pasting adds beyond it is dropped where it went in,
    // and the text already there stays.
    void memoHoldsWhatItsColumnTakes()
    {
        MemTable buffer(QStringLiteral("hafiza"), {{QStringLiteral("ADRES"), FieldType::String, 50, {}}});
        buffer.setSchemaTable(QStringLiteral("hesapkart"));
        buffer.open();
        buffer.append();
        DbMemo address;
        address.bind(&buffer, QStringLiteral("ADRES"));
        QCOMPARE(memoMaxLength(&address), 511);
        address.setPlainText(QString(600, u'ö'));
        QCOMPARE(address.toPlainText(), QString(511, u'ö'));
        QCOMPARE(buffer.fieldByName(QStringLiteral("ADRES")).asString(), QString(511, u'ö'));
        buffer.post();

        QPlainTextEdit note;
        setMemoMaxLength(&note, 5);
        note.setPlainText(QStringLiteral("abc"));
        QTextCursor c = note.textCursor();
        c.setPosition(1);
        note.setTextCursor(c);
        note.insertPlainText(QStringLiteral("XYZ"));
        QCOMPARE(note.toPlainText(), QStringLiteral("aXYbc"));
        note.setPlainText(QStringLiteral("iki\nsatır"));   // a line break counts as one character
        QCOMPARE(note.toPlainText(), QStringLiteral("iki\ns"));
        setMemoMaxLength(&note, 0);
        note.setPlainText(QString(1000, u'x'));
        QCOMPARE(note.toPlainText().size(), 1000);
    }

    // A grid cell refused by its column's width or range, or by a field rule
    // of its dataset, names the column by its caption, as the user knows it;
    // the line keeps what it had. The refusal carries the field, so a window
    // can word it with its own name.
    void gridCellRefusesByItsCaption_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("text beyond its width")
            << "SERINO" << QString(60, u'x') << "Seri No alanı en çok 50 karakter alabilir; yazılan 60 karakter.";
        QTest::newRow("number left empty") << "MIKTAR" << "" << "Miktar alanına bir sayı yazılmalı.";
    }
    void gridCellRefusesByItsCaption()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MemTable t(QStringLiteral("hafiza"), {{QStringLiteral("SERINO"), FieldType::String, 50, {}},
                                              {QStringLiteral("ADET"), FieldType::Integer, 0, {}},
                                              {QStringLiteral("MIKTAR"), FieldType::Money, 0, {}}});
        t.open();
        t.append();
        t[QStringLiteral("SERINO")].setValue(QStringLiteral("SR-1"));
        t[QStringLiteral("ADET")].setValue(4);
        t[QStringLiteral("MIKTAR")].setValue(QVariant::fromValue(Money(2)));
        t.post();
        // A rule of the line's, as an invoice's quantity refuses to be left empty.
        t.onFieldEdited = [](Dataset &, Field f) {
            if (f.name() == u"MIKTAR" && f.isNull())
                throw FieldRefusal(f.name(), [](const QString &name) { return QStringLiteral("%1 alanına bir sayı yazılmalı.").arg(name); });
        };
        Grid g;
        g.addColumn(QStringLiteral("SERINO"), QStringLiteral("Seri No"));
        g.addColumn(QStringLiteral("ADET"), QStringLiteral("Adet"));
        g.addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"));
        g.setDataset(&t);
        for (const char *f : {"SERINO", "ADET", "MIKTAR"}) g.setColumnEditable(QString::fromLatin1(f), true);
        const QString before = t[field].asString();
        testsupport::MessageRecorder messages;

        QVERIFY(!g.model()->setData(g.model()->index(0, g.model()->columnOf(field)), typed, Qt::EditRole));

        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(!t.isEditing());
        QCOMPARE(t[field].asString(), before);
    }

    // A number a line needs (its limits require one) may not be emptied:
    // refused by the column's caption first, the line keeps it; a blank cell
    // left blank is no edit, and a number no line needs may be emptied.
    void aRequiredNumberIsNotEmptied()
    {
        MemTable t(QStringLiteral("hafiza"), {{QStringLiteral("MIKTAR"), FieldType::Money, 0, {}},
                                              {QStringLiteral("ISK"), FieldType::Money, 0, {}}});
        t.open();
        for (const char *quantity : {"2", ""}) {
            t.append();
            if (*quantity) t[QStringLiteral("MIKTAR")].setValue(QVariant::fromValue(Money(2)));
            t[QStringLiteral("ISK")].setValue(QVariant::fromValue(Money(5)));
            t.post();
        }
        Grid g;
        g.addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"));
        g.addColumn(QStringLiteral("ISK"), QStringLiteral("İsk1 %"));
        g.setDataset(&t);
        for (const char *f : {"MIKTAR", "ISK"}) g.setColumnEditable(QString::fromLatin1(f), true);
        g.model()->setLineLimits(QStringLiteral("MIKTAR"), [](int, const NumberLimits &column) {
            NumberLimits limits = column;
            limits.required = true;
            return limits;
        });
        GridModel *m = g.model();
        const int quantity = m->columnOf(QStringLiteral("MIKTAR")), discount = m->columnOf(QStringLiteral("ISK"));
        testsupport::MessageRecorder messages;

        QVERIFY(!m->setData(m->index(0, quantity), QString(), Qt::EditRole));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Miktar alanına bir sayı yazılmalı.")});
        QCOMPARE(t.valueAt(0, t.fieldIndex(QStringLiteral("MIKTAR"))).value<Money>(), Money(2));
        QVERIFY(!t.isEditing());

        messages.clear();
        QVERIFY(m->setData(m->index(1, quantity), QStringLiteral(" "), Qt::EditRole));   // blank as it was
        QVERIFY(m->setData(m->index(0, discount), QString(), Qt::EditRole));
        QVERIFY(messages.isEmpty());
        QVERIFY(t.valueAt(0, t.fieldIndex(QStringLiteral("ISK"))).isNull());
    }

    // The footer of two amounts of nine trillion says it cannot show their
    // sum, instead of a wrapped or zero total; one that comes back within
    // range with the rows that follow shows its total, whatever the order.
    void footerSumBeyondMoney()
    {
        MemTable t(QStringLiteral("t"), {{QStringLiteral("TUTAR"), FieldType::Money, 0, {}}});
        t.open();
        Grid g;
        g.setDataset(&t);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00"));
        for (int i = 0; i < 2; ++i) {
            t.append();
            t[QStringLiteral("TUTAR")].setValue(QVariant::fromValue(Money::fromInt(9'000'000'000'000)));
            t.post();
        }
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), QStringLiteral("Taşma"));
        QVERIFY(!g.summaryValue(QStringLiteral("TUTAR")).isValid());
        t.append();
        t[QStringLiteral("TUTAR")].setValue(QVariant::fromValue(Money::fromInt(-9'000'000'000'000)));
        t.post();
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), QStringLiteral("9.000.000.000.000,00"));
        t.first();
        t.deleteRecord();
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), QStringLiteral("0,00"));
    }
};

ARVELON_DB_TEST_MAIN(TestColumnLimits)
#include "tst_columnlimits.moc"
