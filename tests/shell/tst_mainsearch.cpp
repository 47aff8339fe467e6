// The fixed lists of the main window (menu, quick buttons, tool bar): the rows
// each statement finds, around the edges of its condition.
#include "data/mainsearch.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "support/testdb.h"

#include <QApplication>
#include <QTest>

using mainsearch::CustomerList;
using mainsearch::ServiceList;

namespace {
// A fixed day that the sample dates are placed around, so the results do not depend on the clock.
const QDate Today(2027, 3, 15);
}

// Lets the enum values be used as columns of test data. The macro has to stand at global scope.
Q_DECLARE_METATYPE(ServiceList)
Q_DECLARE_METATYPE(CustomerList)

class TestMainSearch : public QObject {
    Q_OBJECT
    kit::Connection *db = nullptr;

    // Runs a statement and gives one column as text, in the order the rows come back, so a
    // comparison checks the sorting too. Parameters are bound by position.
    QStringList found(const mainsearch::Statement &s, const char *field)
    {
        kit::SqlQuery q(db);
        q.setSql(s.sql);
        for (int i = 0; i < s.params.size(); ++i) q.setParam(i, s.params[i]);
        q.open();
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.fieldIndex(QString::fromLatin1(field))).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        db = kit::Connection::defaultConnection();
        // The balances sit on and just beyond the limits: -1 and 1 are outside both lists, -1.01
        // and 1.01 inside. C6 has no state and S4 no dates, which shows how NULL is treated.
        db->runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, BAKIYE, DURUM) VALUES "
            "('C1','C1','Ece', -5, 'Aktif'), ('C2','C2','Can', -1, 'Pasif'), ('C3','C3','Ali', 0, 'Aktif'), "
            "('C4','C4','Şule', 1, 'Pasif'), ('C5','C5','Oya', 1.01, 'Aktif'), ('C6','C6','Ümit', -1.01, NULL);"
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_ADI, SERVISDURUM, G_BITIS, GELIS_TARIHI, TESLIMTARIHI) VALUES "
            "('S1','S1','Ece','Açık', '2027-03-14', '2027-03-15', NULL), "
            "('S2','S2','Ali','Kapalı', '2027-03-15', '2027-03-10', '2027-03-15'), "
            "('S3','S3','Can','Açık', '2027-03-16', '2027-03-15', '2027-03-16'), "
            "('S4','S4','Oya','Kapalı', NULL, NULL, NULL)"));
    }

    void serviceLists_data()
    {
        QTest::addColumn<ServiceList>("list");
        QTest::addColumn<QStringList>("jobs");   // in the list's order
        // The expected order is that of the customer names, not the job numbers: Can (S3) comes
        // before Ece (S1).
        QTest::newRow("open") << ServiceList::Open << QStringList{"S3", "S1"};
        QTest::newRow("closed") << ServiceList::Closed << QStringList{"S2", "S4"};
        QTest::newRow("all") << ServiceList::All << QStringList{"S2", "S3", "S1", "S4"};
        // S2 ends on the fixed day itself and is expected in both warranty lists, beside S3 (a day
        // later) here and S1 (a day earlier) in the next row. S4 has no end date and is in
        // neither.
        QTest::newRow("warranty ending today is under") << ServiceList::UnderWarranty << QStringList{"S2", "S3"};
        QTest::newRow("and out of warranty too") << ServiceList::OutOfWarranty << QStringList{"S2", "S1"};
        QTest::newRow("arrived today") << ServiceList::ArrivedToday << QStringList{"S1", "S3"};
        // S3 is delivered one day later and S4 has no delivery date, so S2 alone remains.
        QTest::newRow("delivered today") << ServiceList::DeliveredToday << QStringList{"S2"};
    }
    void serviceLists()
    {
        QFETCH(ServiceList, list);
        QFETCH(QStringList, jobs);
        QStringList got = found(mainsearch::serviceList(list, Today), "SERVISNO");
        // The two lists of the day have no order of their own.
        if (list == ServiceList::ArrivedToday || list == ServiceList::DeliveredToday) got.sort();
        QCOMPARE(got, jobs);
    }

    void customerLists_data()
    {
        QTest::addColumn<CustomerList>("list");
        QTest::addColumn<QStringList>("codes");
        // C2 has exactly -1 and is not a creditor; C4 with exactly 1 is likewise no debtor.
        QTest::newRow("creditors: below -1") << CustomerList::Creditors << QStringList{"C1", "C6"};
        QTest::newRow("debtors: above 1") << CustomerList::Debtors << QStringList{"C5"};
        // Ordered by name: Ali, Ece, Oya. C6, whose state is NULL, is neither active nor passive
        // and appears only in the full list and among the creditors.
        QTest::newRow("active") << CustomerList::Active << QStringList{"C3", "C1", "C5"};
        QTest::newRow("passive") << CustomerList::Passive << QStringList{"C2", "C4"};
        QTest::newRow("all") << CustomerList::All << QStringList{"C1", "C2", "C3", "C4", "C5", "C6"};
    }
    void customerLists()
    {
        QFETCH(CustomerList, list);
        QFETCH(QStringList, codes);
        QStringList got = found(mainsearch::customerList(list), "HESAP_KODU");
        if (list == CustomerList::All) got.sort();   // the whole table, unordered
        QCOMPARE(got, codes);
    }
};

ARVELON_DB_TEST_MAIN(TestMainSearch)
#include "tst_mainsearch.moc"
