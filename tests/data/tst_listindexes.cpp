// The lists a user opens on a large period find their rows through an index:
// on a period seeded with many customers, jobs, cards and movements, the
// server's plan of every statement the main window's lists, the data
// modules' queries, the part picker and the movement list run (taken from
// the functions and objects that build them, not written out here) reads no
// big table whole where the statement looks rows up or reads a range. It
// does not consult the schema's list of indexes: a line missing from it
// shows here as a list that reads its table whole.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/mainsearch.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "stock/movementlist.h"
#include "stock/partpicker.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Rows of each seeded table; a table scanned whole reads this many.
constexpr int Customers = 4000;
constexpr int Jobs = 8000;
constexpr int Cards = 20000;
constexpr int Movements = 60000;

// A plan reading at least this many rows of a table, from the table itself,
// reads a big table whole.
constexpr int BigTable = 1000;

// The first page a paged list asks for (the movement list reads a thousand
// rows at a time, one more to know that more follow).
constexpr int MovementPage = 1000;

const QDate Today = QDate::currentDate();

// What a case runs: its name, the statement and its values (by position, or
// by name for a query object's text).
struct Case {
    QString name;
    QString sql;
    QVariantList values;
    QVariantMap named;
};

Case fromStatement(const QString &name, const mainsearch::Statement &s) { return {name, s.sql, s.params, {}}; }

// A query object as the program runs it: its text, its page's limit and the
// values its parameters were given (or, for one whose values the window sets
// as it opens, the example of `examples` by name).
Case fromQuery(const QString &name, const kit::SqlQuery &q, const QVariantMap &examples = {})
{
    Case c{name, q.sql(), {}, {}};
    if (q.pageRows() > 0) c.sql += QStringLiteral("\nLIMIT %1").arg(q.pageRows() + 1);
    for (const QString &p : q.paramNames()) {
        const QVariant v = q.param(p).isValid() ? q.param(p) : examples.value(p.toUpper());
        c.named.insert(p, v);
    }
    return c;
}

} // namespace

class TestListIndexes : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // Customers M00001.., half of them with jobs; jobs with plates, chassis and
    // engine numbers, a few open, a few under warranty, spread over years;
    // cards P00001.. in four groups; movements over three years.
    void seed()
    {
        db().exec(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, GRUBU, BAKIYE) "
            "SELECT CONCAT('M', LPAD(seq, 5, '0')), CONCAT('HREF', LPAD(seq, 5, '0')), CONCAT('Müşteri ', LPAD(seq, 5, '0')), "
            "IF(seq % 50 = 0, 'Pasif', 'Aktif'), ELT(1 + seq % 3, 'Bireysel', 'Kurumsal', 'Filo'), "
            "CASE WHEN seq % 97 = 0 THEN 150 WHEN seq % 89 = 0 THEN -80 ELSE 0 END FROM seq_1_to_%1")
                      .arg(Customers));
        db().exec(QStringLiteral(
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO, SASI_NO, MOTOR_NO, "
            "SERVISDURUM, GELIS_TARIHI, TESLIMTARIHI, G_BITIS, TEKNISYEN, FATURANO) "
            "SELECT CONCAT('SRV', LPAD(seq, 7, '0')), CONCAT('SREF', LPAD(seq, 7, '0')), CONCAT('M', LPAD(1 + seq % %2, 5, '0')), "
            "CONCAT('HREF', LPAD(1 + seq % %2, 5, '0')), CONCAT('Müşteri ', LPAD(1 + seq % %2, 5, '0')), "
            "CONCAT('34 AB ', LPAD(seq, 5, '0')), CONCAT('VF1', LPAD(seq, 14, '0')), CONCAT('K9K', LPAD(seq, 8, '0')), "
            "IF(seq % 40 = 0, 'Açık', 'Kapalı'), CURDATE() - INTERVAL seq % 1500 DAY, CURDATE() - INTERVAL seq % 1500 DAY, "
            "IF(seq % 30 = 0, CURDATE() + INTERVAL CAST(seq % 700 AS SIGNED) - 350 DAY, NULL), ELT(1 + seq % 5, 'Ali', 'Veli', 'Can', 'Efe', 'Ece'), "
            "IF(seq % 3 = 0, CONCAT('FT', LPAD(seq, 7, '0')), '') FROM seq_1_to_%1")
                      .arg(Jobs)
                      .arg(Customers / 2));
        db().exec(QStringLiteral(
            "INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, TARIH, MIKTAR) "
            "SELECT CONCAT('SRV', LPAD(1 + seq % %2, 7, '0')), CONCAT('SREF', LPAD(1 + seq % %2, 7, '0')), "
            "CONCAT('P', LPAD(1 + seq % %3, 5, '0')), 'Parça', CURDATE() - INTERVAL seq % 1500 DAY, 1 FROM seq_1_to_%1")
                      .arg(Jobs * 2)
                      .arg(Jobs)
                      .arg(Cards));
        db().exec(QStringLiteral(
            "INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, HESAP_ADI, TARIH, ISLEMNO, BORC, ALACAK) "
            "SELECT CONCAT('M', LPAD(1 + seq % %2, 5, '0')), CONCAT('HREF', LPAD(1 + seq % %2, 5, '0')), 'Müşteri', "
            "CURDATE() - INTERVAL seq % 1500 DAY, CONCAT('IS', seq), seq % 100, 0 FROM seq_1_to_%1")
                      .arg(Customers * 3)
                      .arg(Customers));
        db().exec(QStringLiteral(
            "INSERT INTO odeme_bildirim (ODEMEREFNO, HESAP_KODU, HESAP_ADI, ODEME_TARIHI, ODEME_TUTARI) "
            "SELECT CONCAT('OB', LPAD(seq, 6, '0')), CONCAT('M', LPAD(1 + seq % %2, 5, '0')), 'Müşteri', "
            "CURDATE() - INTERVAL seq % 1500 DAY, 100 FROM seq_1_to_%1")
                      .arg(Customers)
                      .arg(Customers));
        db().exec(QStringLiteral(
            "INSERT INTO fatura_alt (FATURANO, REFNO, FATURA_CINSI, FATURATARIH, STOKKODU, SERVISNO, MIKTAR) "
            "SELECT CONCAT('FT', LPAD(1 + seq % %2, 7, '0')), CONCAT('FR', seq), 'Satış', CURDATE() - INTERVAL seq % 1500 DAY, "
            "CONCAT('P', LPAD(1 + seq % %3, 5, '0')), CONCAT('SRV', LPAD(1 + seq % %2, 7, '0')), 1 FROM seq_1_to_%1")
                      .arg(Jobs)
                      .arg(Jobs)
                      .arg(Cards));
        db().exec(QStringLiteral(
            "INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BARKOD, SERI_NO, MARKA, MODEL, OZELKOD1, OZELKOD2, ISLEM_KODU, BAKIYE) "
            "SELECT CONCAT('P', LPAD(seq, 5, '0')), CONCAT('SR', seq), CONCAT('Parça ', LPAD(seq, 5, '0')), "
            "CONCAT('869', LPAD(seq, 10, '0')), CONCAT('SN', LPAD(seq, 6, '0')), CONCAT('Marka ', seq % 400), "
            "CONCAT('Model ', seq % 900), CONCAT('O1-', seq % 500), CONCAT('O2-', seq % 700), "
            "CASE WHEN seq % 200 = 0 THEN '' WHEN seq % 201 = 0 THEN NULL ELSE CONCAT('G', seq % 60) END, seq % 7 "
            "FROM seq_1_to_%1")
                      .arg(Cards));
        db().exec(QStringLiteral(
            "INSERT INTO stok_hareket (TARIH, REFNO, STOK_KODU, STOK_ADI, BARKOD, SERI_NO, MARKA, MODEL, GC, ISLEM, MIKTAR, "
            "SAYIM, HESAP_KODU) "
            "SELECT CURDATE() - INTERVAL seq % 1100 DAY, CONCAT('SH', seq DIV 3), CONCAT('P', LPAD(1 + seq % %2, 5, '0')), "
            "CONCAT('Parça ', LPAD(1 + seq % %2, 5, '0')), CONCAT('869', LPAD(1 + seq % %2, 10, '0')), "
            "CONCAT('SN', LPAD(1 + seq % %2, 6, '0')), CONCAT('Marka ', (1 + seq % %2) % 400), "
            "CONCAT('Model ', (1 + seq % %2) % 900), IF(seq % 3 = 0, 'Çıkış', 'Giriş'), 'Stok Hareketi', 1 + seq % 5, "
            "IF(seq % 9 = 0, 'true', 'false'), CONCAT('M', LPAD(1 + seq % %3, 5, '0')) FROM seq_1_to_%1")
                      .arg(Movements)
                      .arg(Cards)
                      .arg(Customers));
        for (const char *t : {"hesapkart", "serviskart", "parca", "hesaphareket", "odeme_bildirim", "fatura_alt", "stok",
                              "stok_hareket"})
            db().exec(QStringLiteral("ANALYZE TABLE %1").arg(QLatin1String(t)));
    }

    // The rows of the server's plan that read a big table whole, as text.
    QStringList fullScans(const Case &c)
    {
        QSqlQuery plan = c.named.isEmpty() ? db().exec(QStringLiteral("EXPLAIN ") + c.sql, c.values)
                                           : db().execNamed(QStringLiteral("EXPLAIN ") + c.sql, c.named);
        const QSqlRecord r = plan.record();
        QStringList scans;
        int rows = 0;
        while (plan.next()) {
            ++rows;
            const QString type = plan.value(r.indexOf(QStringLiteral("type"))).toString();
            const qint64 read = plan.value(r.indexOf(QStringLiteral("rows"))).toLongLong();
            const QString table = plan.value(r.indexOf(QStringLiteral("table"))).toString();
            const QVariant key = plan.value(r.indexOf(QStringLiteral("key")));
            if (table.startsWith(u'<')) continue;   // a derived table: its own rows follow
            // The table read whole: by its rows, or along its primary key
            // (which holds the rows). Another index read whole (the name
            // index matching a pattern on the columns it carries) is no scan
            // of the table.
            const bool whole = type == u"ALL" || key.isNull() || (type == u"index" && key.toString() == u"PRIMARY");
            if (read >= BigTable && whole) scans << QStringLiteral("%1 (%2 %3, %4 rows)").arg(table, type, key.toString()).arg(read);
        }
        if (rows == 0) scans << QStringLiteral("no plan");
        return scans;
    }

    // Every case: a statement that narrows its table must find its rows by an index.
    void check(const QList<Case> &cases)
    {
        QVERIFY(!cases.isEmpty());
        QStringList failures;
        for (const Case &c : cases) {
            const QStringList scans = fullScans(c);
            if (!scans.isEmpty()) failures << c.name + QStringLiteral(": ") + scans.join(QStringLiteral(", ")) + u'\n' + c.sql;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n\n"))));
    }

    // A statement that narrows its rows (a WHERE), rather than list a table whole.
    static bool narrows(const QString &sql)
    {
        static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
        return where.match(sql).hasMatch();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        new TDataModule2;
        seed();
    }
    void cleanupTestCase()
    {
        delete DataModule2;
        dataModule.close();
    }

    // The main window's customer and job lists: the searches by the
    // beginning of what is typed (an ending or a part of a text can use no
    // index) and the menu's fixed lists but those that name most of the
    // table ("Kapalı Servisler", the jobs out of warranty) or all of it.
    void mainWindowLists()
    {
        using namespace mainsearch;
        QList<Case> cases;
        const std::pair<Criterion, QString> typed[] = {
            {Criterion::CustomerName, QStringLiteral("Müşteri 0042")}, {Criterion::CustomerCode, QStringLiteral("M0042")},
            {Criterion::ServiceNo, QStringLiteral("SRV000004")},      {Criterion::Plate, QStringLiteral("34 AB 0042")},
            {Criterion::Chassis, QStringLiteral("VF1000000000004")},  {Criterion::Engine, QStringLiteral("K9K000004")}};
        for (const auto &[criterion, text] : typed) {
            const QString name = QStringLiteral("search \"%1\"").arg(text);
            const Statement customers = customerSearch(criterion, Match::StartsWith, text);
            if (narrows(customers.sql)) cases << fromStatement(name + QStringLiteral(", customers"), customers);
            for (const char *state : {"", "A", "K"}) {
                const Statement jobs = serviceSearch(criterion, Match::StartsWith, text, QLatin1String(state));
                if (narrows(jobs.sql)) cases << fromStatement(name + QStringLiteral(", jobs ") + QLatin1String(state), jobs);
            }
        }
        QCOMPARE(cases.size(), 2 + 4 * 3);
        for (ServiceList l : {ServiceList::Open, ServiceList::UnderWarranty, ServiceList::ArrivedToday, ServiceList::DeliveredToday})
            cases << fromStatement(QStringLiteral("job list %1").arg(int(l)), serviceList(l, Today));
        for (CustomerList l : {CustomerList::Creditors, CustomerList::Debtors, CustomerList::Passive})
            cases << fromStatement(QStringLiteral("customer list %1").arg(int(l)), customerList(l));
        check(cases);
    }

    // The data modules' queries that look rows up by a value the form gives
    // them (a customer's jobs and movements, a job's parts, an invoice's
    // lines, the notices due from a date, ...), found by walking the modules.
    void dataModuleLists()
    {
        const QVariantMap examples{{QStringLiteral("TARIH"), Today},
                                   {QStringLiteral("OLD_HESAPREFNO"), QStringLiteral("HREF00042")},
                                   {QStringLiteral("OLD_PLAKA"), QStringLiteral("34 AB 00084")},
                                   {QStringLiteral("OLD_SERVISREFNO"), QStringLiteral("SREF0000042")},
                                   {QStringLiteral("FATURANO"), QStringLiteral("FT0000042")},
                                   {QStringLiteral("OLD_STOK_KODU"), QStringLiteral("P00042")},
                                   {QStringLiteral("OLD_KULLANICI_ADI"), QStringLiteral("admin")},
                                   {QStringLiteral("OLD_PAROLA"), QStringLiteral("1234")},
                                   {QStringLiteral("OLD_KULLANICI_KODU"), QStringLiteral("1")}};
        QList<Case> cases;
        for (QObject *module : {static_cast<QObject *>(DataModule1), static_cast<QObject *>(DataModule2)}) {
            for (const kit::SqlQuery *q : module->findChildren<kit::SqlQuery *>(Qt::FindDirectChildrenOnly)) {
                const QString sql = q->sql().trimmed();
                if (!sql.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) || q->paramNames().isEmpty()) continue;
                for (const QString &p : q->paramNames())
                    QVERIFY2(examples.contains(p.toUpper()), qPrintable(q->objectName() + QStringLiteral(": no example value for :") + p));
                cases << fromQuery(q->objectName(), *q, examples);
            }
        }
        QVERIFY(cases.size() >= 6);
        check(cases);
    }

    // The part picker: a search on each of its fields by a typed beginning
    // (a barcode whole) and a group. With nothing typed it lists the first
    // cards by name, which the server may as well find by sorting the names
    // of the whole card file: that list narrows nothing.
    void partPickerLists()
    {
        kit::SqlQuery list(&db());
        QList<Case> cases;
        const QStringList fields = stock::searchFieldCaptions();
        const QStringList typed{QStringLiteral("P0004"), QStringLiteral("Parça 0004"), QStringLiteral("SN00004"),
                                QStringLiteral("Marka 4"), QStringLiteral("Model 4"), QStringLiteral("8690000000042"),
                                QStringLiteral("O1-42"), QStringLiteral("O2-42")};
        QCOMPARE(fields.size(), typed.size());
        for (int f = 0; f < fields.size(); ++f) {
            stock::setSearch(list, typed[f], stock::SearchField(f), stock::Match::StartsWith);
            cases << fromQuery(fields[f], list);
        }
        stock::setGroup(list, QStringLiteral("G7"));
        cases << fromQuery(QStringLiteral("group"), list);
        stock::setGroup(list, QString());
        cases << fromQuery(QStringLiteral("cards without a group"), list);
        check(cases);
    }

    // The movement list's first page: a card's movements, a search on each
    // column (by a typed beginning, and by a part of the text, which the name
    // index answers), a barcode, a date range and the whole journal by name.
    void movementList()
    {
        using namespace movementlist;
        QList<Case> cases;
        const auto add = [&](const QString &name, mainsearch::Statement s) {
            s.sql += QStringLiteral("\nLIMIT %1").arg(MovementPage + 1);
            cases << fromStatement(name, s);
        };
        add(QStringLiteral("a card's movements"), ofCode(QStringLiteral("P00042")));
        const QStringList columns = columnCaptions();
        const QStringList typed{QStringLiteral("P0004"), QStringLiteral("Parça 0004"), QStringLiteral("SN00004"),
                                QStringLiteral("Marka 4"), QStringLiteral("Model 4"), QStringLiteral("8690000000042")};
        QCOMPARE(columns.size(), typed.size());
        for (int c = 0; c < columns.size(); ++c) {
            for (auto m : {mainsearch::Match::StartsWith, mainsearch::Match::Contains})
                add(columns[c] + (m == mainsearch::Match::StartsWith ? QStringLiteral(" begins") : QStringLiteral(" contains")),
                    search(Column(c), m, typed[c], QStringLiteral("P00042")));
        }
        add(QStringLiteral("a month"), dates(Today.addMonths(-13), Today.addMonths(-12)));
        add(QStringLiteral("since a week"), dates(Today.addDays(-7), {}));
        add(QStringLiteral("the whole journal"), dates({}, {}));
        check(cases);
    }
};

ARVELON_DB_TEST_MAIN(TestListIndexes)
#include "tst_listindexes.moc"
