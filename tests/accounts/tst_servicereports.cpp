// The service reports of the main menu: the detailed service query that
// narrows the main window's job list, the repeat-arrival query and the
// overdue-maintenance list.
#include "accounts/forms/arackontrolform.h"
#include "accounts/forms/gelisform.h"
#include "accounts/forms/gelislisteform.h"
#include "accounts/forms/servissecform.h"
#include "accounts/servicereports.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "shell/forms/anamenuform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using testsupport::MessageRecorder;

namespace {

// Reads one field of all rows as text. The result is sorted by default, so a comparison checks
// which rows came back whatever order the query gave; sorted = false keeps the dataset's own order
// for tests that check it.
QStringList column(kit::Dataset *ds, const char *field, bool sorted = true)
{
    QStringList out;
    const int col = ds->fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < ds->recordCount(); ++r) out << ds->valueAt(r, col).toString();
    if (sorted) out.sort();
    return out;
}

} // namespace

// One database, one main window and one set of rows serve all tests here. The rows are inserted
// once, so a test that changes the tables has to put them back before it ends.
class TestServiceReports : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Declared after m_home, so it is destroyed before the temporary directory that ARVELON_HOME
    // points at.
    testsupport::DataModule1Fixture dataModule;
    TAnaMenu_Frm *w = nullptr;

private slots:
    void initTestCase()
    {
        // Set before the data module opens, so that anything reading ARVELON_HOME from here on
        // gets the temporary directory.
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // Open jobs have a NULL delivery date, closed ones a real date. Plate 34 AB 1 has two
        // jobs, 06 ZZ 2 three and 35 KL 3 one; the expected lists below are counted from these
        // rows. Maintenance dates are relative to CURDATE(), so the ages in days hold whenever the
        // test runs.
        dataModule.db().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES "
            "('H1','H1','Ali Can'), ('H2','H2','Zeynep Işık'), ('H3','H3','Mert Öz');"
            "INSERT INTO servisturu (SERVISTURU) VALUES ('Bakım'), ('Arıza');"
            "INSERT INTO marka (MARKA) VALUES ('Ford'), ('O''Neil Motor'), ('Fiat');"
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAP_ADI, PLAKA_NO, SERVISTURU, SERVISDURUM,"
            " MARKA, GELIS_TARIHI, TESLIMTARIHI, TEKNISYEN) VALUES "
            "('J1','J1','H1','Ali Can','34 AB 1','Bakım','Açık','Ford','2027-01-10',NULL,'Usta A'), "
            "('J2','J2','H1','Ali Can','34 AB 1','Arıza','Kapalı','Ford','2027-02-10','2027-02-12','Usta A'), "
            "('J3','J3','H2','Zeynep Işık','06 ZZ 2','Bakım','Kapalı','O''Neil Motor','2027-02-20','2027-02-25','Usta B'), "
            "('J4','J4','H3','Mert Öz','35 KL 3','Bakım','Açık','Fiat','2027-03-01',NULL,'Usta B'), "
            "('J5','J5','H2','Zeynep Işık','06 ZZ 2','Bakım','Açık','O''Neil Motor','2027-03-05',NULL,'Usta A'), "
            "('J6','J6','H2','Zeynep Işık','06 ZZ 2','Arıza','Kapalı','O''Neil Motor','2027-03-10','2027-03-11','Usta B');"
            // Vehicles: days since the last maintenance 10, 11, 20 (the later of two rows), none, a
            // stored "no date", and an account without a card.
            "INSERT INTO aracbilgi (HESAP_KODU, PLAKA_NO, MARKA, SON_BAKIM_TARIHI) VALUES "
            "('H1','34 AB 1','Ford', CURDATE() - INTERVAL 10 DAY), "
            "('H2','34 ib 7','Fiat', CURDATE() - INTERVAL 11 DAY), "
            "('H2','06 ZZ 2','O''Neil Motor', CURDATE() - INTERVAL 400 DAY), "
            "('H2','06 ZZ 2','O''Neil Motor', CURDATE() - INTERVAL 20 DAY), "
            "('H3','34 CD 5','Fiat', NULL), "
            "('H3','35 KL 3','Fiat', '1899-12-30'), "
            "('H9','07 XX 9','Ford', CURDATE() - INTERVAL 100 DAY)"));
        w = new TAnaMenu_Frm;
        w->show();
        // Neither pointer is kept here: the repeat-arrival tests reach the two forms as gelisfrm
        // and gelislistefrm, so both must be built before those tests run.
        new Tgelisfrm(w);
        new Tgelislistefrm(w);
    }
    void cleanupTestCase()
    {
        // The window goes first, while the data module it worked on is still open.
        delete w;
        dataModule.close();
    }

    // ---- the detailed service query

    void serviceQuery_data()
    {
        // The values of a row are streamed in the order of these addColumn calls and fetched by
        // name in serviceQuery().
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("make");
        // Four entries are required, since serviceQuery() indexes 0 to 3. An invalid QDate leaves
        // that bound blank.
        QTest::addColumn<QList<QDate>>("dates");   // arrival from, to, delivery from, to
        QTest::addColumn<QStringList>("jobs");
        const QString all = QStringLiteral("Tümü");
        const QDate none;
        QTest::newRow("everything") << all << all << all << QList<QDate>{none, none, none, none}
                                    << QStringList{"J1", "J2", "J3", "J4", "J5", "J6"};
        // J1, J3, J4 and J5 are "Bakım"; J3 is closed, which leaves three.
        QTest::newRow("type and open") << "Bakım" << "Açık Servisler" << all << QList<QDate>{none, none, none, none}
                                       << QStringList{"J1", "J4", "J5"};
        QTest::newRow("closed") << all << "Kapalı Servisler" << all << QList<QDate>{none, none, none, none}
                                << QStringList{"J2", "J3", "J6"};
        // J2 arrived on 10 February itself and is in; J3, ten days later, is out.
        QTest::newRow("only an arrival end, inclusive")
            << all << all << all << QList<QDate>{none, QDate(2027, 2, 10), none, none} << QStringList{"J1", "J2"};
        QTest::newRow("only an arrival start, inclusive")
            << all << all << all << QList<QDate>{QDate(2027, 3, 5), none, none, none} << QStringList{"J5", "J6"};
        // The make has J3, J5 and J6. J5 has no delivery date and so fits no delivery range, while
        // J3 and J6 were delivered exactly on the two ends.
        QTest::newRow("a make with a quote and a delivery range")
            << all << all << "O'Neil Motor" << QList<QDate>{none, none, QDate(2027, 2, 25), QDate(2027, 3, 11)}
            << QStringList{"J3", "J6"};
        QTest::newRow("type, make and an arrival range")
            << "Arıza" << all << "Ford" << QList<QDate>{QDate(2027, 2, 1), QDate(2027, 2, 28), none, none}
            << QStringList{"J2"};
        // The bounds are not swapped: no arrival is both on or after 1 March and on or before 1
        // February.
        QTest::newRow("a range the wrong way round") << all << all << all
                                                     << QList<QDate>{QDate(2027, 3, 1), QDate(2027, 2, 1), none, none}
                                                     << QStringList{};
        // "Fo" begins "Ford", yet it neither matches as a prefix nor falls back to all makes.
        QTest::newRow("a typed make that is no make") << all << all << "Fo" << QList<QDate>{none, none, none, none}
                                                      << QStringList{};
    }
    // Through the form as the user goes: the lists as the menu fills them,
    // the choices, "Göster"; the main window shows the jobs on its service
    // page under the count, and the form is gone.
    void serviceQuery()
    {
        QFETCH(QString, type);
        QFETCH(QString, state);
        QFETCH(QString, make);
        QFETCH(QList<QDate>, dates);
        QFETCH(QStringList, jobs);
        MessageRecorder rec;
        // Starts on another page with another box ticked, so the page and check box tests at the
        // end prove that the query switched them.
        w->cxPageControl1->setCurrentIndex(TAnaMenu_Frm::CustomerPage);
        w->RzCheckBox1->setChecked(true);
        testsupport::Guard<Tservissecfrm> f(new Tservissecfrm(w));
        f->fillLists();
        QCOMPARE(f->cxComboBox2->currentText(), QStringLiteral("Tümü"));
        QCOMPARE(f->cxComboBox3->itemText(f->cxComboBox3->count() - 1), QStringLiteral("Tümü"));
        // The choice must be in the list before it is set: setCurrentText() on a combo box that is
        // not editable ignores an unknown text, and the query would then run with the old choice.
        QVERIFY(f->cxComboBox3->findText(QStringLiteral("O'Neil Motor")) >= 0);
        QCOMPARE(f->cxComboBox2->itemText(f->cxComboBox2->count() - 1), QStringLiteral("Tümü"));
        QVERIFY(f->cxComboBox2->findText(QStringLiteral("Arıza")) >= 0);
        QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("Tümü"));
        f->show();
        f->cxComboBox2->setCurrentText(type);
        f->cxComboBox1->setCurrentText(state);
        f->cxComboBox3->setCurrentText(make);
        // Same order as the dates column: arrival from and to, then delivery from and to.
        kit::DbDateEdit *edits[] = {f->cxDateEdit1, f->cxDateEdit2, f->cxDateEdit3, f->cxDateEdit4};
        for (int i = 0; i < 4; ++i)
            if (dates[i].isValid()) edits[i]->setDate(dates[i]);
        f->cxButton1->click();
        QVERIFY(rec.isEmpty());
        QCOMPARE(column(DataModule1->sqltumservisler, "SERVISNO"), jobs);
        // The form may be deleted or just hidden by now, so the pointer is tested before
        // isVisible() is called on it.
        QVERIFY(!f.get() || !f->isVisible());
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::ServicePage));
        QVERIFY(w->RzCheckBox6->isChecked() && !w->RzCheckBox1->isChecked() && !w->RzCheckBox2->isChecked());
        // The count follows the result down to zero, as in the row with the reversed range.
        QCOMPARE(w->Label1->text(), QStringLiteral("SERVİS LİSTESİ  -  %1 Kayıtlı Servis Kartı Bulundu").arg(jobs.size()));
        // Ordered by the customer's name.
        const QStringList names = column(DataModule1->sqltumservisler, "HESAP_ADI", false);
        // Sorts a copy with the locale's rules and expects no change. Customers repeat, and the
        // stable sort leaves names that compare equal where the query put them.
        QStringList ordered = names;
        std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
            return QString::localeAwareCompare(a, b) < 0;
        });
        QCOMPARE(names, ordered);
    }

    // ---- repeat arrivals

    void repeatArrivals_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The threshold is strict: a plate shows when its number of jobs is greater than n.
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("rows");   // plate:count, by customer name
        // 35 KL 3 has one job and stays out. The plates follow their customers, Ali Can before
        // Zeynep Işık, so 34 comes before 06.
        QTest::newRow("more than once") << QDate() << QDate() << 1 << QStringList{"34 AB 1:2", "06 ZZ 2:3"};
        QTest::newRow("two jobs are not more than two") << QDate() << QDate() << 2 << QStringList{"06 ZZ 2:3"};
        // J1 and J2 count, the latter on the end date itself; 06 ZZ 2 first arrives ten days
        // later.
        QTest::newRow("only an end date counts up to it")
            << QDate() << QDate(2027, 2, 10) << 1 << QStringList{"34 AB 1:2"};
        QTest::newRow("only a start date") << QDate(2027, 2, 20) << QDate() << 2 << QStringList{"06 ZZ 2:3"};
        // J2 is the one job of 34 AB 1 in the period, which is not more than 1. J3 and J5 count
        // for 06 ZZ 2, and J6 on 10 March falls outside.
        QTest::newRow("a period") << QDate(2027, 2, 1) << QDate(2027, 3, 6) << 1 << QStringList{"06 ZZ 2:2"};
        QTest::newRow("nobody") << QDate() << QDate() << 3 << QStringList{};
    }
    void repeatArrivals()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, n);
        QFETCH(QStringList, rows);
        MessageRecorder rec;
        // The form is hidden at this point, because the previous row closed it, so it opens with
        // both dates empty. A date that the row leaves out is therefore no bound at all.
        Tgelisfrm::openFromMenu();
        if (from.isValid()) gelisfrm->cxDateEdit1->setDate(from);
        if (to.isValid()) gelisfrm->cxDateEdit2->setDate(to);
        gelisfrm->cxCurrencyEdit1->setValue(n);
        gelisfrm->RzBitBtn1->click();
        QVERIFY(rec.isEmpty());
        QStringList found;
        kit::Dataset *ds = gelisfrm->sqlservis;
        // Read in dataset order instead of through column(), because the order of the rows is part
        // of what is expected.
        for (int r = 0; r < ds->recordCount(); ++r)
            found << ds->valueAt(r, ds->fieldIndex(QStringLiteral("PLAKA_NO"))).toString() + u':'
                         + ds->valueAt(r, ds->fieldIndex(QStringLiteral("ADET"))).toString();
        QCOMPARE(found, rows);
        QVERIFY(gelislistefrm->isVisible());
        QVERIFY(gelisfrm->isVisible());
        QCOMPARE(gelislistefrm->Label1->text(), QStringLiteral("%1 Adet Kayıt Bulundu").arg(rows.size()));
        QCOMPARE(gelislistefrm->cxGrid1->rowCount(), rows.size());
        gelislistefrm->RzBitBtn2->click();
        QVERIFY(!gelislistefrm->isVisible());
        gelisfrm->close();
        QVERIFY(gelisfrm);   // long-lived: only hidden
    }

    // The menu sets today in both dates; a hidden form empties them when it
    // is shown, an open one keeps them.
    void repeatArrivalDatesOnShow()
    {
        // The first opening must find the form hidden and the second must find it open; the two
        // calls then give different dates.
        gelisfrm->hide();
        Tgelisfrm::openFromMenu();
        QVERIFY(gelisfrm->cxDateEdit1->isBlank() && gelisfrm->cxDateEdit2->isBlank());
        Tgelisfrm::openFromMenu();
        QCOMPARE(gelisfrm->cxDateEdit1->date(), QDate::currentDate());
        QCOMPARE(gelisfrm->cxDateEdit2->date(), QDate::currentDate());
        gelisfrm->close();
    }

    // A failing query says the old "Cihaz Bulunamadı" and, under it, why.
    void repeatArrivalErrorShowsTheServerText()
    {
        MessageRecorder rec;
        Tgelisfrm::openFromMenu();
        // With its table renamed the query fails on the server, and the server's text names the
        // missing table.
        dataModule.db().runScript(QStringLiteral("RENAME TABLE serviskart TO serviskart_gone"));
        gelisfrm->RzBitBtn1->click();
        // Renamed back before the first check: a failing QCOMPARE leaves the function at once, and
        // the table would stay missing for the later tests.
        dataModule.db().runScript(QStringLiteral("RENAME TABLE serviskart_gone TO serviskart"));
        QCOMPARE(rec.count(), 1);
        const QStringList lines = rec.last().text.split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("Cihaz Bulunamadı"));
        QVERIFY2(lines.value(1).contains(QStringLiteral("serviskart")), qPrintable(rec.last().text));
        gelisfrm->close();
    }

    // ---- overdue maintenance

    void overdue_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("plates");
        // Ages above 10 days are 11 and 20. 34 AB 1 stands at exactly 10 and is out.
        QTest::newRow("10 days back is out for 10, 11 days back in") << 10 << "" << QStringList{"06 ZZ 2", "34 ib 7"};
        QTest::newRow("11 days back is out for 11") << 11 << "" << QStringList{"06 ZZ 2"};
        QTest::newRow("a plate prefix") << 10 << "34" << QStringList{"34 ib 7"};
        // In Turkish the small letter of İ is i, so the typed "34 İB" has to match the stored "34
        // ib 7".
        QTest::newRow("Turkish capitals find small letters") << 10 << "34 İB" << QStringList{"34 ib 7"};
        QTest::newRow("twenty days back") << 19 << "" << QStringList{"06 ZZ 2"};
        // 06 ZZ 2 has rows 400 and 20 days old. The later date decides, and 20 is not more than
        // 20.
        QTest::newRow("the latest maintenance counts, not an older one") << 20 << "" << QStringList{};
    }
    // "Listele" with the day count, then the plate typed: vehicles without a
    // maintenance date or without a customer card never show, and typing
    // leaves the count of the listing alone.
    void overdue()
    {
        QFETCH(int, days);
        QFETCH(QString, typed);
        QFETCH(QStringList, plates);
        MessageRecorder rec;
        testsupport::Guard<Tarackontrolfrm> f(new Tarackontrolfrm(w));
        f->show();
        f->cxCurrencyEdit1->setValue(days);
        f->RzBitBtn1->click();
        QVERIFY(rec.isEmpty());
        QCOMPARE(f->Label3->text(), QStringLiteral("Servise %1 Günden Fazla Süre Gelmeyen Araçlar").arg(days));
        // Kept before typing, to show that the plate filter narrows the grid but leaves this label
        // as it was.
        const QString count = f->Label4->text();
        const int listed = f->arackontrolgrid->rowCount();
        QCOMPARE(count, QStringLiteral("%1 Araç Bulundu").arg(listed));
        testsupport::typeText(f->cxTextEdit1, typed);
        QCOMPARE(column(f->sqlgoster, "PLAKA_NO"), plates);
        QCOMPARE(f->arackontrolgrid->rowCount(), plates.size());
        QCOMPARE(f->Label4->text(), count);
        f->cxTextEdit1->clear();
        // Clearing the text brings the whole listing back without another "Listele".
        QCOMPARE(f->arackontrolgrid->rowCount(), listed);
        f->close();
    }
};

// The file has no main() of its own. The moc output is included after it because the Q_OBJECT
// class is defined in this .cpp.
ARVELON_DB_TEST_MAIN(TestServiceReports)
#include "tst_servicereports.moc"
