// The two retail lists: what their searches and date queries find, the month
// rule, a stored sale taken back onto the retail screen and saved again or
// cancelled there, the export and the print.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/report/prepared.h"
#include "kit/report/report.h"
#include "kit/ui/editors.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "sales/forms/kalemsatislisteform.h"
#include "sales/forms/perakendeform.h"
#include "sales/forms/retaillistbar.h"
#include "sales/forms/retailopeners.h"
#include "sales/forms/satislisteform.h"
#include "sales/forms/satistahsilatform.h"
#include "sales/retaillists.h"
#include "sales/retailsale.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using kit::Money;
using mainsearch::Match;
using sales::ItemSearch;
using sales::SaleSearch;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

// QTest::addColumn and QFETCH carry these enums in a QVariant, so each type has to be declared to
// the meta-type system, at global scope and before the test class uses it.
Q_DECLARE_METATYPE(SaleSearch)
Q_DECLARE_METATYPE(ItemSearch)
Q_DECLARE_METATYPE(Match)

namespace {

// Takes plain dot-decimal text, so the expected amounts are written exactly and never pass through
// a floating-point number.
Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }
// Serves as both the account code and the account reference of the customer, which works because
// init() sets every card's code equal to its reference.
const QString Ahmet = QStringLiteral("M000001");

} // namespace

// Drives the list queries first as bare statements and then through the two list windows, all on
// one database that fx opens once for the whole run. init() empties the sales tables before every
// test, so each test seeds its own data, either as raw rows with seedRows() or as a properly
// booked sale with saveSale(). Raw rows are enough for searching and listing; reopening, saving
// again and cancelling need the booked sale, because they also check the cash, bank, account and
// stock tables. Windows are opened, driven through their own controls and closed again within the
// test.
class TestRetailLists : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // Holds every exported file, one subfolder per export, and is removed together with the test
    // object.
    QTemporaryDir m_dir;

    kit::Connection &db() { return fx.db(); }
    // Counts the rows of a table. Both arguments are pasted into the SQL as text, so only fixed
    // names and conditions belong here; the default condition "1" is true for every row.
    int count(const QString &table, const QString &where = QStringLiteral("1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    // Runs a search statement and returns one field in the order the rows arrive, so a comparison
    // with the result checks the sorting as well as the rows found.
    QStringList column(const mainsearch::Statement &s, const char *field)
    {
        kit::SqlQuery q(&db());
        mainsearch::run(q, s);
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QString::fromLatin1(field)).asString();
        return out;
    }
    // The counterpart of column() for a dataset that a window already holds: it reads by row
    // number and runs no query, so it shows what the list has loaded at that moment.
    QStringList listed(kit::Dataset &ds, const char *field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(QString::fromLatin1(field))).toString();
        return out;
    }
    // Four sales and their lines, written as rows.
    void seedRows()
    {
        // The values are picked to tell the matches apart. "AH" begins one name, ends another and
        // sits inside the code XAH01; one name carries a quote, a backslash and a percent sign;
        // and the dates lie on the edges of February in a leap year and a common year.
        const char *sales[][5] = {{"STS000001", "2024-02-01", "M001", "AHMET YILMAZ", "Ayşe"},
                                  {"STS000002", "2024-02-29", "M002", "MEHMET AH", "Veli"},
                                  {"STS000013", "2025-02-28", "XAH01", "O'Brien \\ %50", "Ahmet"},
                                  {"PRK000004", "2025-03-01", "B7", "Zeki", "Ayhan"}};
        for (const auto &s : sales)
            db().exec(QStringLiteral("INSERT INTO perakende_ana (REFNO, TARIH, HESAP_KODU, HESAP_ADI, PERSONELADI, TOPLAMTUTAR) "
                                     "VALUES (:A, :B, :C, :D, :E, 10)"),
                      {QString::fromUtf8(s[0]), QString::fromUtf8(s[1]), QString::fromUtf8(s[2]),
                       QString::fromUtf8(s[3]), QString::fromUtf8(s[4])});
        // The barcodes overlap on purpose: 869 is the start of 8690 and the end of 1869, and 86_
        // would match 869 if its underscore were a wildcard. PRK000004 gets no line.
        const char *lines[][5] = {{"STS000001", "2024-02-01", "FRN-1", "ÖN FREN BALATASI", "869"},
                                  {"STS000001", "2024-02-01", "FRN-2", "Arka fren diski", "8690"},
                                  {"STS000002", "2024-02-29", "YAG-1", "Motor Yağı", "1869"},
                                  {"STS000013", "2025-02-28", "FLT-1", "Filtre", "86_"}};
        // Every line has quantity 1 and total 12.5; lineListTodayPrintAndExport() overwrites the
        // totals it adds up.
        for (const auto &l : lines)
            db().exec(QStringLiteral("INSERT INTO perakende_tablo (REFNO, TARIH, STOK_KODU, STOK_ADI, BARKOD, MIKTAR, "
                                     "SATIRTOPLAMYTL) VALUES (:A, :B, :C, :D, :E, 1, 12.5)"),
                      {QString::fromUtf8(l[0]), QString::fromUtf8(l[1]), QString::fromUtf8(l[2]),
                       QString::fromUtf8(l[3]), QString::fromUtf8(l[4])});
    }
    // A registered customer's sale of two filters, paid 240 in cash.
    QString saveSale()
    {
        sales::RetailSale s;
        s.customerType = sales::customertype::Registered;
        s.accountCode = Ahmet;
        s.accountRef = Ahmet;
        s.accountName = s.customerName = QStringLiteral("Ahmet Yılmaz");
        s.salesPerson = QStringLiteral("Ayşe Kaya");
        s.note = QStringLiteral("vitrin");
        sales::RetailLine l;
        l.code = QStringLiteral("FLT-1");
        l.name = QStringLiteral("Yağ Filtresi");
        l.barcode = QStringLiteral("8690000000017");
        l.currency = QStringLiteral("TL");
        // The amounts are filled in by hand and have to agree with each other: 2 × 100 gives 200
        // before tax, 20% of that is 40, and the total is 240. The header below repeats the same
        // three figures for its single line.
        l.quantity = 2;
        l.vatRate = m("20");
        l.unitPrice = m("100");
        l.vat = m("40");
        l.gross = l.amount = m("200");
        l.total = m("240");
        s.lines = {l};
        s.subtotal = m("200");
        s.vat = m("40");
        s.grandTotal = m("240");
        sales::RetailPayment p;
        p.kind = sales::paykind::Cash;
        p.box = QStringLiteral("K01");
        // The cash equals the grand total, so the sale is paid in full.
        p.cashAmount = p.paid = m("240");
        p.cashPosted = true;
        // Returns the receipt number, which the tests then use as the REFNO to find the sale
        // again.
        return sales::RetailSales(db()).save(s, p);
    }
    // Takes the stored lines as comparable text, one string per line. SN only sets the order and
    // is not among the values, so lines that were deleted and written again under new SN values
    // still compare equal.
    QStringList lineRows()
    {
        QStringList rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT REFNO, STOK_KODU, MIKTAR, BIRIMFIYATI, KDVTUTARIYTL, SATIRTOPLAMYTL, "
                                               "TOPLAMTUTARYTL, BARKOD FROM perakende_tablo ORDER BY SN"));
        while (q.next()) {
            QStringList r;
            // The bound has to match the eight columns in the SELECT.
            for (int i = 0; i < 8; ++i) r << q.value(i).toString();
            rows << r.join(u'|');
        }
        return rows;
    }
    // Lets the pending window events run before handing the list back, so that a test finds it
    // shown and filled.
    Tsatislistefrm *openSalesList()
    {
        Tsatislistefrm *list = Tsatislistefrm::openList();
        QCoreApplication::processEvents();
        return list;
    }

private slots:
    // Runs once, before all tests. The database has to be open before any card, rate or setting
    // can be written to it.
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        QVERIFY(m_dir.isValid());
        registerRetailOpeners();
        // Puts an opener that does nothing in place, so the exports below do not bring up the
        // written file in another program.
        Tgonderyolfrm::fileOpener = [](const QString &) {};
        // The same code, name, barcode, price and tax rate that saveSale() puts on its line.
        fx.addCard({"FLT-1", "Yağ Filtresi", "8690000000017", "TL", "100", "20"});
        fx.setRates("30", "35");
        fx.addCounterCards();
        fx.setSetting("HANE", QStringLiteral("2"));
    }
    void cleanupTestCase() { fx.close(); }
    // Runs before every test and before every data row of a data-driven test, so no row sees the
    // sales of the one before it.
    void init()
    {
        for (const char *t : {"perakende_ana", "perakende_tablo", "stok_hareket", "kasahareket", "bankahareket",
                              "hesaphareket", "serinotablo"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Back to zero so that the first saved sale brings the counter to 1, the value
        // reopenSaveAgainAndCancel() expects.
        db().exec(QStringLiteral("UPDATE parametreler SET SATISREFNO = 0"));
        // Undoes the code change that the "account card gone" row makes; without it the customer
        // would stay unknown to the tests that follow.
        db().exec(QStringLiteral("UPDATE hesapkart SET HESAP_KODU = HESAPREFNO"));
    }

    // ------------------------------------------------------------ statements

    void saleSearch_data()
    {
        // The columns are fetched by these names in saleSearch(), and each row has to supply its
        // values in this order.
        QTest::addColumn<SaleSearch>("by");
        QTest::addColumn<Match>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");   // in the list's order
        const QStringList none;
        QTest::newRow("code starts") << SaleSearch::CustomerCode << Match::StartsWith << "M00"
                                     << QStringList{"STS000001", "STS000002"};
        // Found in the order of the field searched, here the code: M001 comes before XAH01.
        QTest::newRow("code ends") << SaleSearch::CustomerCode << Match::EndsWith << "01"
                                   << QStringList{"STS000001", "STS000013"};
        // Two customer names contain "AH" as well, but only the code XAH01 counts, so the search
        // must not stray into the other column.
        QTest::newRow("code contains") << SaleSearch::CustomerCode << Match::Contains << "AH" << QStringList{"STS000013"};
        QTest::newRow("name starts") << SaleSearch::CustomerName << Match::StartsWith << "AH" << QStringList{"STS000001"};
        // Lower-case "ah" finds "MEHMET AH", so case does not matter.
        QTest::newRow("name ends") << SaleSearch::CustomerName << Match::EndsWith << "ah" << QStringList{"STS000002"};
        QTest::newRow("name contains") << SaleSearch::CustomerName << Match::Contains << "AH"
                                       << QStringList{"STS000001", "STS000002"};
        // STS000013 is the only number with a 1 in the eighth place; STS000001 has a 0 there.
        QTest::newRow("number starts") << SaleSearch::ReceiptNo << Match::StartsWith << "STS00001" << QStringList{"STS000013"};
        QTest::newRow("number ends") << SaleSearch::ReceiptNo << Match::EndsWith << "2" << QStringList{"STS000002"};
        QTest::newRow("number contains") << SaleSearch::ReceiptNo << Match::Contains << "S0000"
                                         << QStringList{"STS000001", "STS000002", "STS000013"};
        QTest::newRow("staff starts") << SaleSearch::StaffName << Match::StartsWith << "Ay"
                                      << QStringList{"PRK000004", "STS000001"};   // Ayhan before Ayşe
        QTest::newRow("staff ends") << SaleSearch::StaffName << Match::EndsWith << "li" << QStringList{"STS000002"};
        // Sorted by staff name: Ahmet, Ayşe, Veli. Ayhan has no "e" and drops out.
        QTest::newRow("staff contains") << SaleSearch::StaffName << Match::Contains << "e"
                                        << QStringList{"STS000013", "STS000001", "STS000002"};
        QTest::newRow("quote") << SaleSearch::CustomerName << Match::Contains << "O'B" << QStringList{"STS000013"};
        // The C++ literal stands for n, a space, one backslash, a space and %5. The backslash has
        // to be found as an ordinary character and not swallow what follows it.
        QTest::newRow("backslash") << SaleSearch::CustomerName << Match::Contains << "n \\ %5" << QStringList{"STS000013"};
        // With the typed % in front, "starts with" turns into "contains": AHMET YILMAZ and MEHMET
        // AH both match.
        QTest::newRow("typed % is a wildcard") << SaleSearch::CustomerName << Match::StartsWith << "%AH"
                                               << QStringList{"STS000001", "STS000002"};
        // Traced on PRK000004: three underscores take PRK, 0000 matches itself, the next
        // underscore takes the fifth zero, and the 4 closes it. The STS numbers end in 1, 2 or 3.
        QTest::newRow("typed _ is a wildcard") << SaleSearch::ReceiptNo << Match::StartsWith << "___0000_4"
                                               << QStringList{"PRK000004"};
        QTest::newRow("no match") << SaleSearch::CustomerName << Match::StartsWith << "Q" << none;
    }
    void saleSearch()
    {
        QFETCH(SaleSearch, by);
        QFETCH(Match, match);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        seedRows();
        // Compared without sorting, so a wrong ORDER BY fails here too.
        QCOMPARE(column(sales::saleSearch(by, match, text), "REFNO"), found);
    }

    // An empty box lists every sale, whatever the "Başlık" and option.
    void emptySearchListsAll()
    {
        seedRows();
        // Each search sorts by its own field, so the numbers are put in one order before they are
        // compared.
        for (SaleSearch by : {SaleSearch::CustomerCode, SaleSearch::StaffName}) {
            QStringList all = column(sales::saleSearch(by, Match::Contains, QString()), "REFNO");
            all.sort();
            QCOMPARE(all, (QStringList{"PRK000004", "STS000001", "STS000002", "STS000013"}));
        }
        // The barcode is otherwise matched exactly, so an empty text has to be treated as no
        // condition; taken literally it would find none of the four lines.
        QCOMPARE(column(sales::itemSearch(ItemSearch::Barcode, Match::StartsWith, QString()), "BARKOD").size(), 4);
        QCOMPARE(column(sales::allSales(), "REFNO"),
                 (QStringList{"PRK000004", "STS000013", "STS000002", "STS000001"}));   // newest first
    }

    void itemSearch_data()
    {
        QTest::addColumn<ItemSearch>("by");
        QTest::addColumn<Match>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("barcodes");
        // Although "contains" is chosen, 8690 and 1869 stay out: the option has no effect on a
        // barcode.
        QTest::newRow("barcode is exact") << ItemSearch::Barcode << Match::Contains << "869" << QStringList{"869"};
        QTest::newRow("barcode _ is a letter") << ItemSearch::Barcode << Match::StartsWith << "86_" << QStringList{"86_"};
        // As a wildcard this would find 869, 8690 and 86_.
        QTest::newRow("barcode % is a letter") << ItemSearch::Barcode << Match::StartsWith << "86%" << QStringList{};
        QTest::newRow("name contains FREN") << ItemSearch::StockName << Match::Contains << "FREN"
                                            << QStringList{"8690", "869"};   // by name
        QTest::newRow("code starts") << ItemSearch::StockCode << Match::StartsWith << "FRN" << QStringList{"869", "8690"};
        // Sorted by stock code: FLT-1, FRN-1, YAG-1.
        QTest::newRow("code ends") << ItemSearch::StockCode << Match::EndsWith << "-1"
                                   << QStringList{"86_", "869", "1869"};
    }
    void itemSearch()
    {
        QFETCH(ItemSearch, by);
        QFETCH(Match, match);
        QFETCH(QString, text);
        QFETCH(QStringList, barcodes);
        seedRows();
        QCOMPARE(column(sales::itemSearch(by, match, text), "BARKOD"), barcodes);
    }

    void monthChoice_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("year");
        // Tells whether a range comes back at all. That differs from a range of two null dates,
        // which also counts as a change because it clears the editors.
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The same month in a leap year and a common year, so the last day has to be worked out
        // from the year.
        QTest::newRow("Şubat 2024") << "Şubat" << 2024 << true << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("Şubat 2025") << "Şubat" << 2025 << true << QDate(2025, 2, 1) << QDate(2025, 2, 28);
        QTest::newRow("Nisan") << "Nisan" << 2025 << true << QDate(2025, 4, 1) << QDate(2025, 4, 30);
        QTest::newRow("Aralık") << "Aralık" << 2025 << true << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("empty clears") << "" << 2025 << true << QDate() << QDate();
        // No range comes back for a name that is not a month, so the two dates in this row are
        // never compared.
        QTest::newRow("unknown keeps") << "Şubatt" << 2025 << false << QDate() << QDate();
    }
    void monthChoice()
    {
        QFETCH(QString, month);
        QFETCH(int, year);
        QFETCH(bool, changes);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const auto range = sales::monthChoice(month, year);
        QCOMPARE(bool(range), changes);
        // Without a range there is nothing to dereference, and the row has already passed.
        if (!range) return;
        QCOMPARE(range->first, first);
        QCOMPARE(range->second, last);
    }

    // Both ends count; an empty date editor leaves its side open.
    void listingBetween()
    {
        seedRows();
        const QDate leap(2024, 2, 29);
        QCOMPARE(column(sales::salesBetween(leap, leap), "REFNO"), QStringList{"STS000002"});
        // Oldest first, whereas allSales() puts the newest first.
        QCOMPARE(column(sales::salesBetween(QDate(2024, 2, 1), leap), "REFNO"), (QStringList{"STS000001", "STS000002"}));
        // The order follows the date and not the number, or PRK000004 would come before STS000013.
        QCOMPARE(column(sales::salesBetween(QDate(2025, 2, 28), QDate()), "REFNO"), (QStringList{"STS000013", "PRK000004"}));
        QCOMPARE(column(sales::itemsBetween(QDate(), QDate(2024, 2, 1)), "BARKOD"), (QStringList{"869", "8690"}));
    }

    // ------------------------------------------------------------ the sales list

    // As the user types, picks a month and lists it, and expands a sale.
    void salesListAsDriven()
    {
        // The rows have to be there before the window opens, since it loads its list on opening.
        seedRows();
        // The QPointer turns null once the window is destroyed; the last check of this test relies
        // on that to prove that closing also deletes it.
        QPointer<Tsatislistefrm> list = openSalesList();
        QCOMPARE(listed(*list->sqlsatis, "REFNO").first(), QStringLiteral("PRK000004"));
        QVERIFY(list->isMaximized());
        QCOMPARE(list->bar->cxComboBox2->currentText(), QStringLiteral("Müşteri Adı"));
        // Setting the text searches at once, with no button. The starting option is "starts with",
        // as MEHMET AH is not listed.
        list->bar->cxTextEdit1->setText(QStringLiteral("A"));
        QCOMPARE(listed(*list->sqlsatis, "REFNO"), QStringList{"STS000001"});
        list->bar->cxTextEdit1->setText(QStringLiteral("AH"));
        QCOMPARE(listed(*list->sqlsatis, "REFNO"), QStringList{"STS000001"});
        list->bar->cxRadioButton3->click();   // "içeren" empties the box: every sale
        QVERIFY(list->bar->cxTextEdit1->text().isEmpty());
        QCOMPARE(list->sqlsatis->recordCount(), 4);

        // "Şubat" of this year fills the editors; only "Listele" queries.
        list->bar->cxComboBox1->setCurrentIndex(1);
        // Switches the date panel to choosing a month; RadioButton5 goes back to a range.
        list->bar->RadioButton4->click();
        list->bar->listem2->setCurrentText(QStringLiteral("Şubat"));
        const int year = QDate::currentDate().year();
        QCOMPARE(list->bar->firstDate(), QDate(year, 2, 1));
        // The day before 1 March is the last of February in any year, leap or not.
        QCOMPARE(list->bar->lastDate(), QDate(year, 3, 1).addDays(-1));
        // Still the full list, although the editors already hold February.
        QCOMPARE(list->sqlsatis->recordCount(), 4);
        list->bar->setDates(QDate(2024, 2, 1), QDate(2024, 2, 29));
        list->bar->RzToolbarButton32->click();
        QCOMPARE(listed(*list->sqlsatis, "REFNO"), (QStringList{"STS000001", "STS000002"}));
        list->bar->listem2->setCurrentText(QStringLiteral("nothing"));   // no month: the dates stay
        QCOMPARE(list->bar->firstDate(), QDate(2024, 2, 1));

        // Each sale opens to its own lines, captioned as the list names them.
        for (const auto &[row, codes] : {std::pair{0, QStringList{"FRN-1", "FRN-2"}}, std::pair{1, QStringList{"YAG-1"}}}) {
            // The detail grid is asked for only after its row has been expanded. Rows 0 and 1 are
            // STS000001 and STS000002 from the February 2024 listing above.
            list->cxGrid1->setDetailExpanded(row, true);
            kit::Grid *lines = list->cxGrid1->detailGrid(row);
            QVERIFY(lines && lines->isVisible());
            QCOMPARE(listed(*lines->dataset(), "STOK_KODU"), codes);
            QCOMPARE(lines->viewName(), QStringLiteral("satisiceriklistegrid"));
        }
        QCOMPARE(list->cxGrid1->detailGrid(1)->caption(QStringLiteral("SATIRTOPLAMYTL")), QStringLiteral("Satır Toplam"));

        // The three rows of February 2024 .. go out as HTML, also while a
        // second list of every sale is open.
        list->bar->setDates(QDate(2024, 2, 1), QDate(2025, 2, 28));
        list->bar->RzToolbarButton32->click();
        // The range ends on 28 February 2025, one day before PRK000004, which is why the exported
        // page must not contain that number.
        QCOMPARE(list->sqlsatis->recordCount(), 3);
        QPointer<Tsatislistefrm> second = openSalesList();
        // The second window holds its own dataset. If the two shared one, the export below would
        // write four rows instead of three.
        QCOMPARE(second->sqlsatis->recordCount(), 4);
        const QString folder = m_dir.filePath(QStringLiteral("sales"));
        QVERIFY(QDir().mkpath(folder));
        // The click does not return while the dialog is open, so the second function fills it in
        // and closes it from inside; the result tells whether a dialog came up.
        QVERIFY(testsupport::withModal([&] { list->RzToolbarButton2->click(); },
                                       [&](QWidget *w) {
                                           auto *d = qobject_cast<Tgonderyolfrm *>(w);
                                           QVERIFY(d);
                                           // The number tells the dialog which export is asked
                                           // for: 24 here, 43 in the line list.
                                           QCOMPARE(d->durum, 24);
                                           d->cxTextEdit1->setText(QDir::toNativeSeparators(folder));
                                           d->RzBitBtn1->click();
                                           d->RzBitBtn2->click();
                                       }));
        QFile html(QDir(folder).filePath(QStringLiteral("SatısListesi.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        for (const char *n : {"STS000001", "STS000002", "STS000013"}) QVERIFY2(page.contains(QLatin1String(n)), n);
        QVERIFY(!page.contains(QStringLiteral("PRK000004")));
        second->close();
        list->close();
        QCoreApplication::processEvents();
        QVERIFY(!list);
    }

    // ------------------------------------------------------------ reopening

    // The screen gets the stored header, lines and totals; a registered
    // customer's code and name stay although the type is set first; a code
    // without a card leaves the reference empty.
    void reopenOntoTheScreen_data()
    {
        // Whether the account card can still be found by the code stored in the sale.
        QTest::addColumn<bool>("cardKept");
        QTest::newRow("registered customer") << true;
        QTest::newRow("account card gone") << false;
    }
    void reopenOntoTheScreen()
    {
        QFETCH(bool, cardKept);
        const QString n = saveSale();
        // The card itself stays and only its code changes, so a lookup by the stored code finds
        // nothing. init() restores the code.
        if (!cardKept) db().exec(QStringLiteral("UPDATE hesapkart SET HESAP_KODU = 'M999' WHERE HESAP_KODU = :K"), {Ahmet});
        // Saved a few times before: the screen keeps the version it loaded for its save.
        db().exec(QStringLiteral("UPDATE perakende_ana SET SURUM = 4 WHERE REFNO = :R"), {n});
        const auto sale = sales::readStoredSale(db(), n);
        QVERIFY(sale);
        // An unknown number gives an empty result, which has to be checked before the sale is
        // dereferenced.
        QVERIFY(!sales::readStoredSale(db(), QStringLiteral("STS999999")));
        Tperakendefrm *f = Tperakendefrm::createNew();
        QVERIFY(f);
        f->satisiAc(*sale);
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(f->cxTextEdit1->text(), n);
        QCOMPARE(f->cxComboBox1->currentText(), sales::customertype::Registered);
        QCOMPARE(f->cxButtonEdit1->text(), Ahmet);
        QCOMPARE(f->cxTextEdit5->text(), QStringLiteral("Ahmet Yılmaz"));
        QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Ayşe Kaya"));
        // The code and name above come from the stored sale and are the same in both rows; only
        // the reference depends on finding the card.
        QCOMPARE(f->HESAPREFNO, cardKept ? Ahmet : QString());
        QCOMPARE(f->SURUM, 4);
        QCOMPARE(f->genelToplam(), m("240"));
        // Only the beginning is compared, because more text may follow the number. The decimal
        // sign is a comma.
        QVERIFY(f->geneltoplamedit->text().startsWith(QStringLiteral("240,00")));
        // The shared data module holds the sale on screen in two in-memory tables: one header row
        // here, and the basket lines in hafizaliste.
        QCOMPARE(DataModule2->hafizalisteust->recordCount(), 1);
        QCOMPARE(DataModule2->hafizalisteust->fieldByName(QStringLiteral("PERSONEL_ADI")).asString(), QStringLiteral("Ayşe Kaya"));
        kit::Dataset &basket = *DataModule2->hafizaliste;
        QCOMPARE(basket.recordCount(), 1);
        QCOMPARE(basket.fieldByName(QStringLiteral("SATIRTOPLAMIYTL")).asMoney(), m("240"));
        QCOMPARE(basket.fieldByName(QStringLiteral("MIKTAR")).asInteger(), 2);
        f->close();
        QCoreApplication::processEvents();
    }

    // Through the list: F3, confirm again paying by card instead of cash
    // under the same number; once unchanged (the same rows); then cancel.
    void reopenSaveAgainAndCancel()
    {
        const QString n = saveSale();
        // Taken before the sale is touched, as the reference for the save without changes.
        const QStringList stored = lineRows();
        // Answers Yes to the questions that come up and keeps their texts, so an unexpected
        // message can be shown when a check fails.
        MessageRecorder said(QMessageBox::Yes);
        QPointer<Tsatislistefrm> list = openSalesList();
        // Reopens the listed sale and confirms it with the given payment kind. Two modal windows
        // are nested: F3 opens the retail screen, whose sButton2 opens the payment step, so the
        // inner one has to finish before the screen is closed.
        const auto confirmWith = [&](const QString &kind) {
            return testsupport::withModal([&] { QTest::keyClick(list->cxGrid1->view(), Qt::Key_F3); },
                                          [&](QWidget *w) {
                                              auto *screen = qobject_cast<Tperakendefrm *>(w);
                                              QVERIFY(screen);
                                              QCOMPARE(screen->cxTextEdit1->text(), n);
                                              QVERIFY(testsupport::withModal([&] { screen->sButton2->click(); },
                                                                             [&](QWidget *s) {
                                                                                 auto *step = qobject_cast<Tsatistahsilatfrm *>(s);
                                                                                 QVERIFY(step);
                                                                                 step->cxComboBox1->setCurrentText(kind);
                                                                                 // Called by hand after the kind is set, as are the
                                                                                 // two Exit methods below: setting a value from code
                                                                                 // does not move the focus, so nothing would count as
                                                                                 // leaving the field.
                                                                                 step->odemeDuzeni();
                                                                                 step->cxLookupComboBox3->setCurrentText(QStringLiteral("K01"));
                                                                                 step->cxLookupComboBox3Exit();
                                                                                 // The bank is filled in for cash as well, just as
                                                                                 // the cash box is for a card. The checks on
                                                                                 // kasahareket and bankahareket then show that only
                                                                                 // the chosen kind is posted.
                                                                                 step->cxLookupComboBox2->setCurrentText(QStringLiteral("B01"));
                                                                                 step->cxLookupComboBox2Exit();
                                                                                 // A card payment needs its amount typed in; 240
                                                                                 // covers the whole sale.
                                                                                 if (kind == sales::paykind::CreditCard)
                                                                                     step->cxCurrencyEdit3->setText(QStringLiteral("240"));
                                                                                 step->RzBitBtn2->click();
                                                                             }));
                                              screen->close();
                                          });
        };
        QVERIFY(confirmWith(sales::paykind::Cash));
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        QCOMPARE(lineRows(), stored);
        // Still 1, so saving again used the old number and did not draw a new one.
        QCOMPARE(db().scalar(QStringLiteral("SELECT SATISREFNO FROM parametreler")).toInt(), 1);
        // One cash entry and not two: the second save replaces the first posting instead of adding
        // to it.
        QCOMPARE(count(QStringLiteral("kasahareket")), 1);

        // Kept in a variable so that the messages are read after the screens have run; as
        // arguments of one call, the texts could be evaluated first.
        const bool cardSaved = confirmWith(sales::paykind::CreditCard);
        QVERIFY2(cardSaved, qPrintable(said.texts().join(u'|')));
        QCOMPARE(count(QStringLiteral("perakende_ana"), QStringLiteral("REFNO = '%1'").arg(n)), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT ODEME_TURU FROM perakende_ana")).toString(), sales::paykind::CreditCard);
        // Changing from cash to card has to take the old cash entry back, not merely add the bank
        // entry.
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU = 'B01'")), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT SATISREFNO FROM parametreler")).toInt(), 1);
        QCOMPARE(list->sqlsatis->recordCount(), 1);   // re-read after the screen closed

        MessageRecorder messages(QMessageBox::Yes);
        // The button opens the sale just as F3 does.
        QVERIFY(testsupport::withModal([&] { list->RzBitBtn1->click(); },
                                       [&](QWidget *w) {
                                           auto *screen = qobject_cast<Tperakendefrm *>(w);
                                           QVERIFY(screen);
                                           screen->sButton3->click();
                                       }));
        // Cancelling removes the sale, its lines and all its postings, not just the header.
        for (const char *t : {"perakende_ana", "perakende_tablo", "kasahareket", "bankahareket", "hesaphareket", "stok_hareket"})
            QCOMPARE(count(QString::fromLatin1(t)), 0);
        QCOMPARE(list->sqlsatis->recordCount(), 0);
        list->RzBitBtn1->click();   // nothing listed: nothing happens
        list->close();
        QCoreApplication::processEvents();
    }

    // F2 hides the list until the new sale's screen closes.
    void newSaleFromTheList()
    {
        QPointer<Tsatislistefrm> list = openSalesList();
        // No modal helper here: the click returns while the new screen is still open, and the test
        // reaches it through the global perakendefrm.
        list->RzBitBtn2->click();
        QCoreApplication::processEvents();
        QVERIFY(!list->isVisible());
        QPointer<Tperakendefrm> screen = perakendefrm;
        QVERIFY(screen && screen->isVisible());
        QCOMPARE(screen->formdurum, QStringLiteral("2"));
        screen->kayitdurum = QStringLiteral("Eski");   // leave without the question
        screen->close();
        QCoreApplication::processEvents();
        QVERIFY(list->isVisible());
        list->close();
        QCoreApplication::processEvents();
    }

    // ------------------------------------------------------------ the line list

    void lineListTodayPrintAndExport()
    {
        seedRows();
        // Only the two FRN lines are moved to today, so they alone appear when the list opens on
        // today's date. Their totals add up to 2 × 100.25 = 200.50, the figure expected in the
        // footer and in the print.
        db().exec(QStringLiteral("UPDATE perakende_tablo SET TARIH = CURDATE(), SATIRTOPLAMYTL = 100.25 WHERE STOK_KODU LIKE 'FRN%'"));
        QPointer<Tkalemsatislistefrm> list = Tkalemsatislistefrm::openList();
        QCoreApplication::processEvents();
        QVERIFY(list->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(list->bar->firstDate(), QDate::currentDate());
        QCOMPARE(list->bar->lastDate(), QDate::currentDate());
        QCOMPARE(listed(*list->sqlkalemicerik, "STOK_KODU"), (QStringList{"FRN-1", "FRN-2"}));
        QCOMPARE(list->cxGrid1->summaryText(QStringLiteral("SATIRTOPLAMYTL")), QStringLiteral("200,50 TL"));

        // The print's total is the footer's.
        kit::report::Report *r = list->preparePrint();
        // The pages exist only after prepare(), so it has to come before preparedReport() is read.
        r->prepare();
        const QString page = r->preparedReport().pages.at(0).texts().join(u'\n');
        QVERIFY2(page.contains(QStringLiteral("Toplam Tutar :")) && page.contains(QStringLiteral("200,50")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("ÖN FREN BALATASI")), qPrintable(page));

        // A search covers every day; the barcode is exact. The window keeps
        // its width when the search panel takes the date panel's place.
        list->setWindowState(Qt::WindowNoState);
        // Set only after leaving any maximized state, since a maximized window does not keep a
        // size given to it.
        list->resize(1280, 800);
        // Nor when the month takes the range's place, and back.
        for (QRadioButton *mode : {list->bar->RadioButton4, list->bar->RadioButton5}) {
            mode->click();
            QCoreApplication::processEvents();
            QCOMPARE(list->width(), 1280);
            // A minimum wider than 1280 would let the layout push the window wider, even if its
            // present width still looks right.
            QVERIFY(list->minimumSizeHint().width() <= 1280);
        }
        list->bar->cxComboBox1->setCurrentIndex(0);
        QCOMPARE(list->width(), 1280);
        list->bar->cxComboBox2->setCurrentText(QStringLiteral("Barkod"));
        list->bar->cxTextEdit1->setText(QStringLiteral("1869"));
        // This line is dated 29 February 2024, outside the dates in the editors, so finding it
        // shows that the search ignores them.
        QCOMPARE(listed(*list->sqlkalemicerik, "STOK_KODU"), QStringList{"YAG-1"});
        list->bar->cxTextEdit1->clear();
        QCOMPARE(list->sqlkalemicerik->recordCount(), 4);

        // The three export buttons write the one spreadsheet.
        for (QToolButton *b : {list->RzToolbarButton1, list->RzToolbarButton2, list->RzToolbarButton3}) {
            // Each button gets a folder named after itself, so a file left by one button cannot
            // pass for the output of the next.
            const QString folder = m_dir.filePath(b->objectName());
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(testsupport::withModal([&] { b->click(); },
                                           [&](QWidget *w) {
                                               auto *d = qobject_cast<Tgonderyolfrm *>(w);
                                               QVERIFY(d);
                                               QCOMPARE(d->durum, 43);
                                               d->cxTextEdit1->setText(QDir::toNativeSeparators(folder));
                                               d->RzBitBtn1->click();
                                               d->RzBitBtn2->click();
                                           }));
            // Compares the whole folder: exactly one file, under this name.
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"perakendesatislistesi.xlsx"});
        }

        // A missing template is the engine's error naming the file.
        fx.setSetting("RAPORYOL", m_dir.filePath(QStringLiteral("yok")));
        // The report folder now points to a place that was never created. init() does not restore
        // that setting, so this step has to stay after everything that prints.
        MessageRecorder messages;
        list->RzToolbarButton4->click();
        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages.last().text.contains(QStringLiteral("kalemrapor.fr3")), qPrintable(messages.last().text));
        list->close();
        QCoreApplication::processEvents();
        QVERIFY(!list);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it for its signals and slots to link.
ARVELON_DB_TEST_MAIN(TestRetailLists)
#include "tst_retaillists.moc"
