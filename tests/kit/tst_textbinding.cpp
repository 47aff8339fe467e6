// Empty text is stored as '' by every writer, as the columns' default and
// the other writers have it: a null text bound by a statement or posted by a
// dataset is written '', while a null date or number stays NULL. Checked at
// the binding and through the writers that used to store NULL: the stock
// import's unmapped columns, the account save (the quick customer without
// a group or phones) and the walk-in retail sale.
#include "accounts/accountservice.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "sales/retailsale.h"
#include "stock/stockimport.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QTest>

using kit::Money;

namespace {

enum class Writer { StockImport, Account, WalkInSale };

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestTextBinding : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // "NULL", or the stored text between quotes.
    QString stored(const QString &table, const QString &column, const QString &where = QStringLiteral("1 = 1"))
    {
        QSqlQuery q = conn().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where));
        if (!q.next()) return QStringLiteral("no row");
        return q.value(0).isNull() ? QStringLiteral("NULL") : u'\'' + q.value(0).toString() + u'\'';
    }

    // Runs a writer once, its earlier rows removed first.
    void run(Writer w)
    {
        switch (w) {
        case Writer::StockImport: {
            for (const char *t : {"stok", "stok_hareket"})
                conn().exec(QStringLiteral("DELETE FROM %1 WHERE STOK_KODU = 'IMP-1'").arg(QLatin1String(t)));
            stock::StockImportRow r;   // only code, name and quantity mapped
            r.code = QStringLiteral("IMP-1");
            r.name = QStringLiteral("Silecek");
            r.quantity = Money(3);
            stock::importStockCards(conn(), {r}, QDate(2026, 3, 1));
            break;
        }
        case Writer::Account: {
            conn().exec(QStringLiteral("DELETE FROM hesapkart"));
            accounts::AccountRecord a;   // the quick customer: a name, no group, no phones
            a.name = QStringLiteral("Ayşe Kaya");
            accounts::createAccount(conn(), a);
            break;
        }
        case Writer::WalkInSale: {
            for (const char *t : {"perakende_ana", "perakende_tablo", "stok_hareket"})
                conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
            sales::RetailLine l;
            l.code = QStringLiteral("FLT-1");
            l.name = QStringLiteral("Yağ Filtresi");
            l.quantity = 1;
            l.unitPrice = l.gross = l.total = l.amount = Money(100);
            sales::RetailSale s;
            s.customerType = sales::customertype::WalkIn;
            s.accountName = s.customerName = QStringLiteral("Perakende Satış - 01.03.2026");
            s.subtotal = s.grandTotal = Money(100);
            s.lines = {l};
            sales::RetailPayment p;   // cash not put in a box, no staff named
            p.kind = sales::paykind::Cash;
            p.date = QDate(2026, 3, 1);
            p.cashAmount = p.paid = Money(100);
            sales::RetailSales(conn()).save(s, p);
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        conn().exec(QStringLiteral("CREATE TABLE baglama (SN INT AUTO_INCREMENT PRIMARY KEY, METIN VARCHAR(20) NULL, "
                                   "TARIH DATE NULL, TUTAR DECIMAL(20,5) NULL, ADET INT NULL)"));
        conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, BIRIMFIYAT, GIREN_MIKTAR, BAKIYE) "
                                   "VALUES ('FLT-1', 'Yağ Filtresi', 'TL', 100, 10, 10)"));
    }

    // What a bound value is stored as, by the value's type.
    void boundValues_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null text") << "METIN" << QVariant(QString()) << "''";
        QTest::newRow("empty text") << "METIN" << QVariant(QStringLiteral("")) << "''";
        QTest::newRow("text") << "METIN" << QVariant(QStringLiteral("Çarşı")) << "'Çarşı'";
        QTest::newRow("null date") << "TARIH" << QVariant(QDate()) << "NULL";
        QTest::newRow("null amount") << "TUTAR" << QVariant(QMetaType::fromType<Money>()) << "NULL";
        QTest::newRow("no value") << "ADET" << QVariant() << "NULL";
        QTest::newRow("number") << "ADET" << QVariant(7) << "'7'";
    }
    void boundValues()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        conn().exec(QStringLiteral("DELETE FROM baglama"));
        conn().exec(QStringLiteral("INSERT INTO baglama (%1) VALUES (:V)").arg(column), {value});
        QCOMPARE(stored(QStringLiteral("baglama"), column), expected);
    }

    // A dataset posting an emptied text field writes ''; its emptied date
    // and amount stay NULL.
    void postedFields()
    {
        conn().exec(QStringLiteral("DELETE FROM baglama"));
        conn().exec(QStringLiteral("INSERT INTO baglama (METIN, TARIH, TUTAR) VALUES ('a', '2026-03-01', 5)"));
        kit::SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT * FROM baglama"));
        q.setUpdateTable(QStringLiteral("baglama"), QStringLiteral("SN"));
        q.open();
        q.edit();
        for (const char *f : {"METIN", "TARIH", "TUTAR"}) q.fieldByName(QLatin1String(f)).clear();
        q.post();
        QCOMPARE(stored(QStringLiteral("baglama"), QStringLiteral("METIN")), QStringLiteral("''"));
        QCOMPARE(stored(QStringLiteral("baglama"), QStringLiteral("TARIH")), QStringLiteral("NULL"));
        QCOMPARE(stored(QStringLiteral("baglama"), QStringLiteral("TUTAR")), QStringLiteral("NULL"));
    }

    // The writers' rows read back: every text column they leave empty is ''.
    void writersStoreEmptyText_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("columns");
        const QString imported = QStringLiteral("STOK_KODU = 'IMP-1'"), all = QStringLiteral("1 = 1");
        QTest::newRow("stock import: card") << Writer::StockImport << "stok" << imported
                                            << QStringList{"STOK_GRUBU", "BARKOD", "MARKA", "MODEL", "BIRIMI", "RENK",
                                                           "PARA_BIRIMI", "SERI_NO"};
        QTest::newRow("stock import: movement") << Writer::StockImport << "stok_hareket" << imported
                                                << QStringList{"SERI_NO", "BIRIMI", "MARKA", "MODEL"};
        QTest::newRow("account") << Writer::Account << "hesapkart" << all
                                 << QStringList{"GRUBU", "CEPTEL", "ISTEL", "EVTEL", "FAX", "TEL1", "TEL2", "MAIL",
                                                "UYARIMESAJ_DURUM"};
        QTest::newRow("walk-in sale") << Writer::WalkInSale << "perakende_ana" << all
                                      << QStringList{"HESAP_KODU", "PERSONEL", "PERSONELADI"};
        QTest::newRow("walk-in sale: line") << Writer::WalkInSale << "perakende_tablo" << all
                                            << QStringList{"DAHILMI", "SERI_NO", "BARKOD", "PERSONELADI"};
    }
    void writersStoreEmptyText()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QStringList, columns);
        run(writer);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt(), 1);
        for (const QString &c : columns) QCOMPARE(c + u'=' + stored(table, c, where), c + QStringLiteral("=''"));
    }
};

ARVELON_DB_TEST_MAIN(TestTextBinding)
#include "tst_textbinding.moc"
