// The inventory report and the cost list statements, and the bulk price
// change with its dialog.
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/text/money.h"
#include "stock/forms/toplufiyatform.h"
#include "stock/stockcount.h"
#include "stock/stockledger.h"
#include "stock/stockreports.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using kit::Money;
using namespace stock;

namespace {
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
} // namespace

class TestStockReports : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    void addCard(const QString &code, const char *cost = "0", const char *price = "0", const char *vat = "0")
    {
        conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, MALIYET, BIRIMFIYAT, BAYI, TOPTAN, KDV, KDVLIFIYAT) "
                                   "VALUES (:K, :A, :M, :B, :D, :T, :V, 0)"),
                    {code, QStringLiteral("Parça ") + code, QLatin1String(cost), QLatin1String(price),
                     QStringLiteral("20"), QStringLiteral("30"), QLatin1String(vat)});
    }
    void move(const QString &code, const QString &gc, const char *qty, const QDate &date)
    {
        StockLedger ledger(conn());
        StockMovement m;
        m.date = date;
        m.refNo = QStringLiteral("R-%1").arg(date.toString(Qt::ISODate));
        m.kind = gc;
        m.operation = gc == kind::Return ? operation::Transfer : gc == kind::Warranty ? operation::WarrantyInvoice
                                                                                       : operation::Voucher;
        m.code = code;
        m.quantity = M(qty);
        ledger.post(m);
        ledger.recomputeTouched();
    }

    // code → "in out balance cost value", over the inventory of a range.
    QMap<QString, QString> inventory(const QDate &first, const QDate &last)
    {
        const ReportStatement st = inventoryStatement(first, last);
        QSqlQuery q = conn().execNamed(st.sql, st.values);
        QMap<QString, QString> rows;
        for (const QString &r : inventoryRows(q)) rows.insert(r.section(u' ', 0, 0), r.section(u' ', 1));
        return rows;
    }
    // The report's rows in the order it gives them: "code in out balance cost value".
    QStringList inventoryRows(QSqlQuery &q)
    {
        QStringList rows;
        while (q.next()) {
            QStringList cells{q.value(QStringLiteral("STOK_KODU")).toString()};
            for (const char *f : {"toplamgiris", "toplamcikis", "fark", "Maliyet", "toplamdeger"})
                cells << kit::moneyFromVariant(q.value(QLatin1String(f))).toString(2);
            rows << cells.join(u' ');
        }
        return rows;
    }
    // The same report with the server held to one index of the journal.
    QStringList inventoryThrough(const QString &index, const QDate &first, const QDate &last)
    {
        ReportStatement st = inventoryStatement(first, last);
        const QString from = QStringLiteral("FROM stok_hareket AS sh ");
        if (!index.isEmpty()) {
            if (!st.sql.contains(from)) return {QStringLiteral("the journal is not read as sh")};
            st.sql.replace(from, from + QStringLiteral("FORCE INDEX (%1) ").arg(index));
        }
        QSqlQuery q = conn().execNamed(st.sql, st.values);
        return inventoryRows(q);
    }

    QMap<QString, QString> prices()
    {
        QSqlQuery q = conn().exec(QStringLiteral("SELECT STOK_KODU, MALIYET, BIRIMFIYAT, BAYI, TOPTAN, KDVLIFIYAT FROM stok ORDER BY STOK_KODU"));
        QMap<QString, QString> out;
        while (q.next()) {
            QStringList cells;
            for (int i = 1; i <= 5; ++i) cells << kit::moneyFromVariant(q.value(i)).toString(5);
            out.insert(q.value(0).toString(), cells.join(u' '));
        }
        return out;
    }

    testsupport::DataModule1Fixture dataModule;

private slots:
    void initTestCase() { QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError())); }
    void cleanupTestCase() { dataModule.close(); }
    void init()
    {
        for (const char *t : {"stok_hareket", "stok", "sayimgecici", "sayimust", "sayimalt"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // Range ends included, a card without movements in the range left out,
    // a card whose only movement is a return still listed, cost and value cut.
    void inventoryOfARange()
    {
        addCard(QStringLiteral("A1"), "10.129");
        addCard(QStringLiteral("B2"), "5");
        addCard(QStringLiteral("C3"), "1");
        move(QStringLiteral("A1"), kind::In, "5", QDate(2026, 1, 1));
        move(QStringLiteral("A1"), kind::Out, "2", QDate(2026, 1, 31));
        move(QStringLiteral("A1"), kind::Warranty, "7", QDate(2026, 1, 10));
        move(QStringLiteral("A1"), kind::In, "100", QDate(2026, 2, 1));   // after the range
        move(QStringLiteral("B2"), kind::Return, "3", QDate(2026, 1, 15));
        move(QStringLiteral("C3"), kind::In, "9", QDate(2025, 12, 31));   // before the range
        const QMap<QString, QString> rows = inventory(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(rows.keys(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
        QCOMPARE(rows.value(QStringLiteral("A1")), QStringLiteral("5.00 2.00 3.00 10.12 30.36"));
        QCOMPARE(rows.value(QStringLiteral("B2")), QStringLiteral("0.00 0.00 0.00 5.00 0.00"));
    }

    // Which kinds of movement the two sums take: only "Giriş" is incoming and
    // only "Çıkış" outgoing; a transfer's return and a warranty line, though
    // the stored balance counts the return in, move neither.
    void inventorySumsByKind_data()
    {
        QTest::addColumn<QStringList>("kinds");   // one movement of 2 each, in the range
        QTest::addColumn<QString>("row");         // in out balance cost value
        QTest::newRow("incoming") << QStringList{kind::In} << QStringLiteral("2.00 0.00 2.00 4.00 8.00");
        QTest::newRow("outgoing") << QStringList{kind::Out} << QStringLiteral("0.00 2.00 -2.00 4.00 -8.00");
        QTest::newRow("transfer return") << QStringList{kind::Return} << QStringLiteral("0.00 0.00 0.00 4.00 0.00");
        QTest::newRow("warranty") << QStringList{kind::Warranty} << QStringLiteral("0.00 0.00 0.00 4.00 0.00");
        QTest::newRow("every kind") << QStringList{kind::In, kind::Out, kind::Return, kind::Warranty, kind::In}
                                    << QStringLiteral("4.00 2.00 2.00 4.00 8.00");
    }
    void inventorySumsByKind()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, row);
        addCard(QStringLiteral("K1"), "4");
        for (const QString &k : kinds) move(QStringLiteral("K1"), k, "2", QDate(2026, 3, 10));
        QCOMPARE(inventory(QDate(2026, 3, 1), QDate(2026, 3, 31)).value(QStringLiteral("K1")), row);
    }

    // A count supersedes the older rows, yet an inventory of the period
    // before it still lists them; the period after shows the count's row.
    void inventoryAroundACount()
    {
        addCard(QStringLiteral("A1"), "2");
        move(QStringLiteral("A1"), kind::In, "10", QDate(2025, 6, 1));
        move(QStringLiteral("A1"), kind::Out, "4", QDate(2025, 7, 1));
        StockCount count(conn());
        count.open();
        count.setCount(conn().scalar(QStringLiteral("SELECT SN FROM sayimgecici WHERE STOK_KODU = 'A1'")).toInt(), QStringLiteral("A1"),
                       M("5"));
        count.approve({QDate::currentDate(), QTime(10, 0), QStringLiteral("X")});

        QCOMPARE(inventory(QDate(2025, 1, 1), QDate(2025, 12, 31)).value(QStringLiteral("A1")),
                 QStringLiteral("10.00 4.00 6.00 2.00 12.00"));
        QCOMPARE(inventory(QDate::currentDate(), QDate::currentDate()).value(QStringLiteral("A1")),
                 QStringLiteral("5.00 0.00 5.00 2.00 10.00"));
    }

    // A short range is summed from the date index, a long one card by card
    // from the code index: either way the same rows, sums and order, over
    // ranges that take none, some or all of the cards' movements.
    void inventoryAlikeByEitherIndex_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("one day") << QDate(2026, 2, 14) << QDate(2026, 2, 14);
        QTest::newRow("a month") << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("nothing in it") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }
    void inventoryAlikeByEitherIndex()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const char *kinds[] = {"Giriş", "Çıkış", "G", "İade"};
        for (int c = 0; c < 6; ++c) {
            const QString code = QStringLiteral("K%1").arg(5 - c);   // codes not in the order they are made
            addCard(code, c % 2 ? "3.456" : "12");
            for (int i = 0; i <= c * 3; ++i)
                move(code, QString::fromUtf8(kinds[(i + c) % 4]), i % 3 ? "1.5" : "4",
                     QDate(2026, 1, 1).addDays((i * 37 + c * 11) % 365));
        }
        const QStringList chosen = inventoryThrough({}, first, last);
        QCOMPARE(inventoryThrough(QStringLiteral("ix_stok_hareket_TARIH"), first, last), chosen);
        QCOMPARE(inventoryThrough(QStringLiteral("ix_stok_hareket_STOK_KODU_SAYIM"), first, last), chosen);
        QStringList sorted = chosen;
        sorted.sort();
        QCOMPARE(chosen, sorted);
    }

    // Every card, a zero balance too, valued at cost and at sale price.
    void costListShowsEveryCard()
    {
        addCard(QStringLiteral("A1"), "2.5", "4");
        addCard(QStringLiteral("B2"), "3", "5");
        move(QStringLiteral("A1"), kind::In, "4", QDate(2026, 1, 1));
        QSqlQuery q = conn().exec(costListStatement() + QStringLiteral(" ORDER BY STOK_KODU"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(QStringLiteral("STOK_KODU")).toString(),
                                                     kit::moneyFromVariant(q.value(QStringLiteral("BAKIYE"))).toString(2),
                                                     kit::moneyFromVariant(q.value(QStringLiteral("maliyetalis"))).toString(2),
                                                     kit::moneyFromVariant(q.value(QStringLiteral("maliyetsatis"))).toString(2));
        QCOMPARE(rows, (QStringList{QStringLiteral("A1 4.00 10.00 16.00"), QStringLiteral("B2 0.00 0.00 0.00")}));
    }

    // Each row: the button pressed (editor, raise?) with the typed rate, and
    // the prices of the card MALIYET 100, BIRIMFIYAT 40 (KDV 20), BAYI 20,
    // TOPTAN 30 afterwards: "cost retail dealer wholesale vat-included".
    void bulkPrice_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("raise");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        const QString before = QStringLiteral("100.00000 40.00000 20.00000 30.00000 0.00000");
        QTest::newRow("cost up 10") << 0 << true << "10" << 1 << "110.00000 40.00000 20.00000 30.00000 0.00000"
                                    << "Maliyet Fiyatı Güncellendi";
        QTest::newRow("retail down comma 12,5") << 1 << false << "12,5" << 1
                                                << "100.00000 35.00000 20.00000 30.00000 42.00000"
                                                << "Perakende Fiyatı Güncellendi";
        QTest::newRow("retail down point 12.5") << 1 << false << "12.5" << 1
                                                << "100.00000 35.00000 20.00000 30.00000 42.00000"
                                                << "Perakende Fiyatı Güncellendi";
        QTest::newRow("dealer up 10 twice compounds") << 2 << true << "10" << 2
                                                      << "100.00000 40.00000 24.20000 30.00000 0.00000"
                                                      << "Bayi Fiyatı Güncellendi";
        QTest::newRow("wholesale down 100 resets") << 3 << false << "100" << 1
                                                   << "100.00000 40.00000 20.00000 0.00000 0.00000"
                                                   << "Toptan Fiyatı Güncellendi";
        QTest::newRow("empty changes nothing") << 0 << true << "" << 1 << before << "Maliyet Fiyatı Güncellendi";
        QTest::newRow("down 101 refused") << 0 << false << "101" << 1 << before << "Lütfen Geçerli Bir Oran Giriniz.";
        QTest::newRow("up -101 refused") << 1 << true << "-101" << 1 << before << "Lütfen Geçerli Bir Oran Giriniz.";
        // A refusal names the row's own caption.
        QTest::newRow("not a number") << 0 << true << "10x" << 1 << before
                                      << "Maliyet Fiyatı alanına yazılan \"10x\" bir sayı değil.";
        QTest::newRow("not a number on the dealer row") << 2 << false << "10x" << 1 << before
                                                        << "Bayi Fiyatı alanına yazılan \"10x\" bir sayı değil.";
        QTest::newRow("too precise on the wholesale row")
            << 3 << true << "1,005" << 1 << before
            << "Toptan Fiyatı alanına yazılan \"1,005\" çok fazla ondalık basamaklı: en çok 2 ondalık basamak olabilir.";
    }
    void bulkPrice()
    {
        QFETCH(int, row);
        QFETCH(bool, raise);
        QFETCH(QString, typed);
        QFETCH(int, presses);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        addCard(QStringLiteral("A1"), "100", "40", "20");
        testsupport::MessageRecorder messages;
        Ttoplufiyatfrm form;
        QLineEdit *edits[] = {form.cxCurrencyEdit1, form.cxCurrencyEdit2, form.cxCurrencyEdit3, form.cxCurrencyEdit4};
        edits[row]->setText(typed);
        QPushButton *button = form.findChild<QPushButton *>(QStringLiteral("cxButton%1").arg(row * 2 + (raise ? 1 : 2)));
        QVERIFY(button);
        const QString before = prices().value(QStringLiteral("A1"));
        const auto version = [this] {
            return conn().scalar(QStringLiteral("SELECT SURUM FROM stok WHERE STOK_KODU = 'A1'")).toLongLong();
        };
        const qint64 loaded = version();
        for (int i = 0; i < presses; ++i) button->click();
        QCOMPARE(prices().value(QStringLiteral("A1")), expected);
        // A stock card read before a price change is old now: each change
        // moves its version on by one, a press that changes nothing not at all.
        QCOMPARE(version(), loaded + (expected != before ? presses : 0));
        QCOMPARE(messages.count(), presses);
        if (!message.isEmpty()) QCOMPARE(messages.last().text, message);
    }

    // A percentage left is shown with two decimals and thousands separators;
    // the shown text is what the buttons then apply. What is no number stays
    // as typed for the button to refuse.
    void bulkPriceEditorsShowTwoDecimals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cost");   // MALIYET of 100 after "ARTTIR"
        QTest::newRow("whole") << "10" << "10,00" << "110.00000";
        QTest::newRow("comma") << "12,5" << "12,50" << "112.50000";
        QTest::newRow("point") << "12.5" << "12,50" << "112.50000";
        QTest::newRow("thousands") << "1000" << "1.000,00" << "1100.00000";
        QTest::newRow("negative") << "-10" << "-10,00" << "90.00000";
        QTest::newRow("empty") << "" << "" << "100.00000";
        QTest::newRow("not a number") << "10x" << "10x" << "100.00000";
        // Shown with two decimals, "1,005" would raise by a rate no one sees: refused, nothing changes.
        QTest::newRow("more decimals than shown") << "1,005" << "1,005" << "100.00000";
    }
    void bulkPriceEditorsShowTwoDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, cost);
        addCard(QStringLiteral("A1"), "100", "40", "20");
        testsupport::MessageRecorder messages;
        Ttoplufiyatfrm form;
        QCOMPARE(form.cxCurrencyEdit1->placeholderText(), QStringLiteral("0"));
        form.cxCurrencyEdit1->setText(typed);
        emit form.cxCurrencyEdit1->editingFinished();
        QCOMPARE(form.cxCurrencyEdit1->text(), shown);
        form.cxButton1->click();
        QCOMPARE(prices().value(QStringLiteral("A1")).section(u' ', 0, 0), cost);
    }
};

ARVELON_DB_TEST_MAIN(TestStockReports)
#include "tst_stockreports.moc"
