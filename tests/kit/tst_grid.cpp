// The list grid: filter, sort, footer, groups, layout file and cursor.
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/io/inifile.h"
#include "kit/text/money.h"
#include "kit/text/turkish.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/textwidth.h"
#include "support/uitest.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kit;

namespace {

// Builds the six-field layout that most tests here share. Several tests lean on the positions as
// well as the names: AD has to stay at index 1, since it is addressed as column 1 in the cell
// style, the cursor test and the detail provider. TUTAR has to stay fourth for the footer test,
// which counts on three columns standing before it.
std::vector<FieldDef> defs()
{
    // The number after the type is the length of a string field. The amount, integer and date
    // fields are given 0 there.
    return {{QStringLiteral("KOD"), FieldType::String, 10, {}},
            {QStringLiteral("AD"), FieldType::String, 40, {}},
            {QStringLiteral("DURUM"), FieldType::String, 10, {}},
            {QStringLiteral("TUTAR"), FieldType::Money, 0, {}},
            {QStringLiteral("ADET"), FieldType::Integer, 0, {}},
            {QStringLiteral("TARIH"), FieldType::Date, 0, {}}};
}

// One test row as literals. It has no KOD, because fill() numbers the rows itself. An empty tutar
// or a default QDate leaves that field unset in the table, which is how the tests get rows with
// missing amounts and dates; adet is written for each row, so a blank count cannot be made this
// way.
struct Row {
    QString ad;
    QString durum;
    // Written with a decimal point, as Money::fromString reads it, while the expected texts in the
    // tests use the Turkish form: "1234.56" here is "1.234,56" on screen.
    QString tutar; // point text; empty for null
    int adet;
    QDate tarih;
};

// Opens the table, appends the rows one by one and returns to the first. Tests also call it after
// close() to play a reopened query, with a grid already attached, so that grid sees an open and
// then one append and post per row. It doesn't empty the table first; a table that already holds
// rows would gain more.
void fill(MemTable &t, const QList<Row> &rows)
{
    t.open();
    int i = 0;
    for (const Row &r : rows) {
        t.append();
        // The counter is raised before use and padded to three digits, so the first row gets
        // "K001" and the tenth "K010".
        t["KOD"].setValue(QStringLiteral("K%1").arg(++i, 3, 10, QLatin1Char('0')));
        t["AD"].setValue(r.ad);
        t["DURUM"].setValue(r.durum);
        // An empty text skips the assignment instead of storing zero. The footer, sorting and
        // running sum tests need that difference: an average over 1000.50, 234.56, nothing and -5
        // divides by three, not four.
        if (!r.tutar.isEmpty()) t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(r.tutar)));
        t["ADET"].setValue(r.adet);
        if (r.tarih.isValid()) t["TARIH"].setValue(r.tarih);
        t.post();
    }
    // Leaves the cursor on row 0. Tests that call edit() or setData() straight after filling
    // depend on this.
    t.first();
}

// Makes rows that differ in AD alone: DURUM "Aktif", TUTAR 1, ADET 1 and no date. The typed-number
// and unchanged-cell tests take these fixed values as the stored state they compare with, so
// changing one here changes what counts as an edit there.
QList<Row> names(const QStringList &list)
{
    QList<Row> rows;
    for (const QString &n : list) rows.append({n, QStringLiteral("Aktif"), QStringLiteral("1"), 1, {}});
    return rows;
}

// Every row of the grid opens to two lines, "x" and "y", in a detail set up by `setup`.
void setTwoLineDetail(Grid &g, std::function<void(Grid &)> setup)
{
    // The provider ignores the row number it is handed and builds a fresh table at each call,
    // handing over its ownership through the unique_ptr. The setup is moved in because the helper
    // has no further use for it.
    g.setDetail(
        [](int) {
            auto lines = std::make_unique<MemTable>(QStringLiteral("lines"), defs());
            fill(*lines, names({"x", "y"}));
            return lines;
        },
        std::move(setup));
}

// The AD column as the grid shows it, top to bottom (groups expanded).
QStringList shownNames(const Grid &g)
{
    // orderedRows() yields dataset row numbers in the order the grid puts them, and displayText()
    // takes such a number, so sorting, filtering and grouping all show in the result. Rows in
    // closed groups are included, because the lines of the view are not consulted.
    QStringList out;
    for (int r : g.orderedRows()) out << g.displayText(r, QStringLiteral("AD"));
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and repeats it for each row of the matching _data slot.
// The tests build their own tables and grids, so they can run in any order; what they share is the
// temporary home directory, where layout files are written under INI. Tables are declared before
// the grids that read them, so that at the end of a test the grid is destroyed first.
class TestGrid : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // Qt Test calls this before the first test and runs none of them if it fails. Setting the
    // variable here puts it in place before any grid is built.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // encodeName turns the path into the bytes the file system uses, which is what an
        // environment variable carries. The layout tests then look for their files under INI in
        // this directory.
        qputenv("ARVELON_HOME", QFile::encodeName(m_home.path()));
    }

    // ------------------------------------------------------------ filter

    void filterFollowsTurkishCase_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("dotless lower finds both cases") << QStringLiteral("ışık")
                                                        << QStringList{"IŞIK", "ışıklı", "Kırmızı Işık"};
        // "çağrı" is found through its last letter, ı, the small form of I. "İstanbul" and
        // "istasyon" are left out since they hold the dotted letter alone.
        QTest::newRow("capital I is dotless") << QStringLiteral("I")
                                              << QStringList{"IŞIK", "ışıklı", "Isparta", "çağrı", "Kırmızı Işık"};
        QTest::newRow("dotted capital İ") << QStringLiteral("İST") << QStringList{"İstanbul", "istasyon"};
        QTest::newRow("small i is dotted") << QStringLiteral("is") << QStringList{"İstanbul", "istasyon"};
        QTest::newRow("other letters fold too") << QStringLiteral("ÇAĞ") << QStringList{"çağrı"};
        QTest::newRow("no match") << QStringLiteral("xyz") << QStringList{};
        // A null needle must behave as no filter at all: all seven names come back.
        QTest::newRow("empty text shows all")
            << QString() << QStringList{"IŞIK", "ışıklı", "İstanbul", "istasyon", "Isparta", "çağrı", "Kırmızı Işık"};
    }

    // Filters AD by the needle and checks both the names and the count, so a rowCount() that
    // disagreed with the rows in order would show up too.
    void filterFollowsTurkishCase()
    {
        QFETCH(QString, needle);
        QFETCH(QStringList, expected);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"IŞIK", "ışıklı", "İstanbul", "istasyon", "Isparta", "çağrı", "Kırmızı Işık"}));
        Grid g;
        g.setDataset(&t);
        g.setColumnFilter(QStringLiteral("AD"), needle);
        QCOMPARE(shownNames(g), expected);
        QCOMPARE(g.rowCount(), int(expected.size()));
        // The grid only hides rows: the dataset keeps them all.
        QCOMPARE(t.recordCount(), 7);
    }

    // Amounts are searched as text in the form the cell shows. Filters on different columns must
    // all hold for a row to stay.
    void filterMatchesShownNumbersAndCombinesColumns()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Ali", "Aktif", "1234.56", 1, {}}, {"Veli", "Pasif", "99", 2, {}}, {"Ayşe", "Aktif", "10", 3, {}}});
        Grid g;
        g.setDataset(&t);
        g.setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00 TL"));
        g.setColumnFilter(QStringLiteral("TUTAR"), QStringLiteral("1.234,56"));
        QCOMPARE(shownNames(g), QStringList{"Ali"});
        // The cell shows "1.234,56 TL", in which "1234" does not occur as written. The match has
        // to work without the thousands point as well.
        g.setColumnFilter(QStringLiteral("TUTAR"), QStringLiteral("1234"));
        QCOMPARE(shownNames(g), QStringList{"Ali"});
        // Setting an empty text takes this column's filter away. Were the old one still in force,
        // the two filters that follow could leave no more than "Ali".
        g.setColumnFilter(QStringLiteral("TUTAR"), QString());
        g.setColumnFilter(QStringLiteral("DURUM"), QStringLiteral("aktif"));
        // With "aktif" on DURUM this leaves Ali and Ayşe, whose capital A matches the small a.
        // Veli fails on both columns.
        g.setColumnFilter(QStringLiteral("AD"), QStringLiteral("a"));
        QCOMPARE(shownNames(g), (QStringList{"Ali", "Ayşe"}));
        g.clearFilters();
        QCOMPARE(g.rowCount(), 3);
    }

    // Types into the filter row as a user would. The window has to be exposed first, since the
    // editor's visibility and its place over the column are both checked.
    void filterRowEditorFiltersAfterTyping()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"IŞIK", "Ahmet", "ışın"}));
        Grid g;
        g.setDataset(&t);
        g.setFilterRowVisible(true);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        auto *edit = testsupport::findChildNamed<QLineEdit>(&g, "filter_AD");
        // The section position counts from the left of the header's viewport, scrolling included.
        // The editor starts one pixel further in.
        QVERIFY(edit->isVisible());
        // The editor sits over its column.
        const int x = g.header()->sectionViewportPosition(t.fieldIndex(QStringLiteral("AD")));
        QCOMPARE(edit->x(), x + 1);
        testsupport::typeText(edit, QStringLiteral("IŞ"));
        // The filter may take effect a while after the last key, so the count is polled while the
        // event loop runs. "IŞ" leaves "IŞIK" and "ışın"; "Ahmet" goes.
        QTRY_COMPARE(g.rowCount(), 2);
        // The filter is kept as it was typed; folding case is a matter of matching and must not
        // change the stored text.
        QCOMPARE(g.columnFilter(QStringLiteral("AD")), QStringLiteral("IŞ"));
    }

    // In this mode the condition is handed to the dataset, so recordCount() falls from 4 to 2
    // along with the grid's own count. Clearing the filter has to bring the other records back.
    void filterCanFilterTheDataset()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"Işık", "Ahmet", "IŞIL", "Cem"}));
        Grid g;
        g.setDataset(&t);
        g.setFilterAppliesToDataset(true);
        g.setColumnFilter(QStringLiteral("AD"), QStringLiteral("ış"));
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(shownNames(g), (QStringList{"Işık", "IŞIL"}));
        g.setColumnFilter(QStringLiteral("AD"), QString());
        QCOMPARE(t.recordCount(), 4);
    }

    // ------------------------------------------------------------ sort

    void sortUsesTurkishOrder()
    {
        // Both cases are mixed on purpose. A comparison by character code would put "ahmet"-like
        // small words after all capitals and ç, ö, ş and ü after z; the expected list has ç right
        // after c and ı before i, whatever the case.
        const QStringList input{"Zeynep", "çağrı", "Cem", "Ömer", "oya", "İpek", "ılgaz", "Ahmet", "şule", "Sibel", "Ümit", "ugur"};
        const QStringList expected{"Ahmet", "Cem", "çağrı", "ılgaz", "İpek", "oya", "Ömer", "Sibel", "şule", "ugur", "Ümit", "Zeynep"};
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names(input));
        Grid g;
        g.setDataset(&t);
        g.sortBy(QStringLiteral("AD"));
        QCOMPARE(shownNames(g), expected);
        g.sortBy(QStringLiteral("AD"), Qt::DescendingOrder);
        // Reversing the ascending list gives the exact descending one because no two names compare
        // equal. Equal names would keep an order of their own, and this shortcut would no longer
        // hold.
        QStringList reversed = expected;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(shownNames(g), reversed);
        // The dataset's own order is untouched.
        QCOMPARE(t.valueAt(0, t.fieldIndex(QStringLiteral("AD"))).toString(), QStringLiteral("Zeynep"));
        // Without a sort the grid goes back to the dataset's order, which is the input list.
        g.clearSort();
        QCOMPARE(shownNames(g), input);
    }

    // Checks the grid's sort against trCompare pair by pair, over case pairs, accents, digits,
    // punctuation, a digraph letter, a symbol and an empty text. Neighbours need only compare as
    // less or equal, so texts that trCompare calls equal may come in either order.
    void sortAgreesWithTrCompare()
    {
        const QStringList input{"â", "a", "b", "A", "İ", "i", "ı", "I", "10", "9", "-x", "ab", "aB", "Ab", "ç", "c", "",
                                "ğ", "g", "h", "ş", "s", "ü", "u", "ö", "o", "é", "e", "w", "x", "q", "Ǆ", "€", "a b"};
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names(input));
        Grid g;
        g.setDataset(&t);
        g.sortBy(QStringLiteral("AD"));
        const QStringList sorted = shownNames(g);
        // Without this a sort that lost rows could still pass, as the shorter list might be in
        // order.
        QCOMPARE(sorted.size(), input.size());
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY2(trCompare(sorted[i - 1], sorted[i]) <= 0, qPrintable(sorted[i - 1] + " > " + sorted[i]));
    }

    void sortNumbersAndDatesByValue()
    {
        MemTable t(QStringLiteral("t"), defs());
        // The values are picked so that text order would give another result: as text "100" comes
        // before "9.5", and "05.01.2024" before "31.12.2023". Row "e" has no amount and no date,
        // which puts it first in both ascending sorts.
        fill(t, {{"a", "", "10", 10, QDate(2024, 1, 5)},
                 {"b", "", "9.5", 9, QDate(2023, 12, 31)},
                 {"c", "", "100", 100, QDate(2024, 1, 10)},
                 {"d", "", "-3", -3, QDate(2022, 6, 1)},
                 {"e", "", "", 2, {}}});
        Grid g;
        g.setDataset(&t);
        g.sortBy(QStringLiteral("TUTAR"));
        QCOMPARE(shownNames(g), (QStringList{"e", "d", "b", "a", "c"}));
        // Row "e" does have a count, 2, so here it stands between 9 and -3 instead of at an end.
        g.sortBy(QStringLiteral("ADET"), Qt::DescendingOrder);
        QCOMPARE(shownNames(g), (QStringList{"c", "a", "b", "e", "d"}));
        g.sortBy(QStringLiteral("TARIH"));
        QCOMPARE(shownNames(g), (QStringList{"e", "d", "b", "a", "c"}));
    }

    // Clicks the AD header twice. The first click sorts ascending, the second on the same column
    // turns the order round, and each click reports exactly one sortChanged.
    void headerClickSortsAndTogglesOrder()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"b", "c", "a"}));
        Grid g;
        g.setDataset(&t);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy sorted(&g, &Grid::sortChanged);
        const int l = t.fieldIndex(QStringLiteral("AD"));
        // Ten pixels into the section keeps the click off its edge, where a header takes the press
        // as the start of a resize.
        const QPoint at(g.header()->sectionViewportPosition(l) + 10, g.header()->height() / 2);
        // The event goes to the header's viewport, because that is the widget of a scroll area
        // that receives the mouse.
        QTest::mouseClick(g.header()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shownNames(g), (QStringList{"a", "b", "c"}));
        QCOMPARE(g.header()->sortIndicatorSection(), l);
        QTest::mouseClick(g.header()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shownNames(g), (QStringList{"c", "b", "a"}));
        QCOMPARE(g.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(sorted.count(), 2);
    }

    // ------------------------------------------------------------ footer

    void footerSummaries_data()
    {
        // The table behind these rows has amounts 1000.50, 234.56, none and -5, and counts 1000,
        // 100, 10 and 1. The sums are therefore 1230.06 and 1111.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sum with currency") << "TUTAR" << int(SummaryKind::Sum) << ",0.00 TL" << "1.230,06 TL";
        // The part after the semicolon is for negative results. The sum is positive, so the first
        // part applies and no brackets appear.
        QTest::newRow("sum, negative section") << "TUTAR" << int(SummaryKind::Sum) << ",0.00;(,0.00)" << "1.230,06";
        // Count covers rows, the one without an amount included, and gives 4.
        QTest::newRow("count") << "TUTAR" << int(SummaryKind::Count) << "" << "4";
        QTest::newRow("min") << "TUTAR" << int(SummaryKind::Min) << ",0.00" << "-5,00";
        QTest::newRow("max") << "TUTAR" << int(SummaryKind::Max) << ",0.00" << "1.000,50";
        // The row without an amount is left out: 1230.06 / 3 = 410.02. Counted as zero it would
        // give 307,52 instead.
        QTest::newRow("average of filled values") << "TUTAR" << int(SummaryKind::Avg) << ",0.00" << "410,02";
        QTest::newRow("integer sum") << "ADET" << int(SummaryKind::Sum) << ",0" << "1.111";
        QTest::newRow("latest date") << "TARIH" << int(SummaryKind::Max) << "" << "05.03.2024";
    }

    void footerSummaries()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "", "1000.50", 1000, QDate(2024, 3, 5)},
                 {"b", "", "234.56", 100, QDate(2023, 1, 1)},
                 {"c", "", "", 10, {}},
                 {"d", "", "-5", 1, QDate(2024, 2, 29)}});
        Grid g;
        g.setDataset(&t);
        // The kind travels through the data table as an int and is cast back here.
        g.setSummary(field, SummaryKind(kind), pattern);
        QCOMPARE(g.summaryText(field), expected);
        // Nothing in the test asks for the footer. Setting a summary has to bring it up by itself.
        QVERIFY(g.isFooterVisible());
    }

    // A footer shows as many decimals as its column at least: a quantity
    // column of 126,23 and 60 sums to 186,23 under a footer pattern "0".
    void footerShowsItsColumnsDecimals_data()
    {
        // The result takes the finer of the two patterns, column or footer. 126.23 + 60 = 186.23
        // is shown in full unless the column itself shows whole numbers.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("expected");
        // An amount column without a pattern shows two decimals, and these count when the footer
        // asks for none.
        QTest::newRow("plain amount column, whole footer") << "" << "0" << "186,23";
        QTest::newRow("two decimals shown, whole footer") << ",0.00" << "0" << "186,23";
        // The column could show four decimals, but the optional places stay empty when the value
        // has nothing to put there: 186,23 and not 186,2300.
        QTest::newRow("up to four shown, whole footer") << ",0.####" << "0" << "186,23";
        QTest::newRow("footer as fine as its column") << ",0.00" << ",0.00 TL" << "186,23 TL";
        QTest::newRow("whole column, whole footer") << "0" << "0" << "186";
    }
    void footerShowsItsColumnsDecimals()
    {
        QFETCH(QString, column);
        QFETCH(QString, footer);
        QFETCH(QString, expected);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "", "126.23", 1, {}}, {"b", "", "60", 1, {}}});
        Grid g;
        g.setDataset(&t);
        // An empty pattern means the column is left without a display format, which is a different
        // case from setting one.
        if (!column.isEmpty()) g.setDisplayFormat(QStringLiteral("TUTAR"), column);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, footer);
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), expected);
    }

    // The summary covers the rows the grid shows, not the whole dataset, and is current right
    // after a post: the last comparison runs without giving the event loop a turn.
    void footerFollowsFilterAndEdits()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Ali", "Aktif", "0.10", 1, {}}, {"Veli", "Pasif", "0.20", 1, {}}, {"Ayşe", "Aktif", "0.30", 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00"));
        // Exact fixed-point: 0.1 + 0.2 + 0.3 is 0.6, not 0.6000000000000001.
        QCOMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(), Money::fromString(u"0.6"));
        // The dotted İ folds to i, so "AKTİF" finds "Aktif". Ali and Ayşe remain: 0.10 + 0.30 =
        // 0.40.
        g.setColumnFilter(QStringLiteral("DURUM"), QStringLiteral("AKTİF"));
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), QStringLiteral("0,40"));
        t.setRow(0);
        t.edit();
        // Ali's amount becomes 5, and with Ayşe's 0.30 the footer shows 5,30. Veli's row is still
        // filtered out.
        t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(u"5")));
        t.post();
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), QStringLiteral("5,30"));
    }

    // Scrolls a grid that is too wide and looks for the footer's text in the painted pixels. With
    // six columns of 200 px, TUTAR starts at 600; scrolled by 550 it starts about 50 px from the
    // left edge of a 400 px grid and is still whole on screen.
    void footerStaysUnderItsColumn()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Ali", "Aktif", "1234.5", 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00"));
        for (const QString &f : g.columns()) g.setColumnWidth(f, 200);
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const int l = t.fieldIndex(QStringLiteral("TUTAR"));
        // The footer's scroll bar, not the table's, is the one shown, under the footer.
        QScrollBar *bar = nullptr;
        // Looks for the one horizontal bar that is visible; the table's own is checked to be
        // hidden just below. It has to drive the table's bar all the same, since the header and
        // cells scroll by the table's value.
        for (QScrollBar *b : g.findChildren<QScrollBar *>())
            if (b->orientation() == Qt::Horizontal && b->isVisible()) bar = b;
        QVERIFY(bar);
        QVERIFY(!g.view()->horizontalScrollBar()->isVisible());
        // Scroll so that the amount column (the fourth, at 600 px) starts near the left edge.
        QVERIFY(bar->maximum() >= 550);
        bar->setValue(550);
        QCOMPARE(g.view()->horizontalScrollBar()->value(), 550);
        // Read back where the footer painted the sum: the text is in the pixels
        // under the column's new position.
        QWidget *footer = nullptr;
        // The footer is recognised by its meta-object class name, namespace included. Renaming or
        // moving that class makes the search come back empty and the next check fail.
        for (QWidget *w : g.findChildren<QWidget *>())
            if (QString::fromLatin1(w->metaObject()->className()) == QLatin1String("kit::GridFooter")) footer = w;
        QVERIFY(footer);
        QVERIFY(footer->y() > g.view()->geometry().bottom() - 1);
        QVERIFY(bar->y() >= footer->geometry().bottom());
        const QImage img = footer->grab().toImage();
        // Maps the table viewport's left edge into the grid and adds the section's scrolled
        // position. The sum is then used as an x in the footer's picture, so the footer is taken
        // to start at the grid's left edge.
        const int colX = g.view()->viewport()->mapTo(&g, QPoint(0, 0)).x() + g.header()->sectionViewportPosition(l);
        const int colW = g.header()->sectionSize(l);
        // Counts pixels that differ clearly in lightness from the footer's background, between two
        // x positions. Three rows at the top and bottom are left out so that border lines don't
        // count as text, and the range is clamped to the picture.
        auto inkIn = [&](int x0, int x1) {
            int ink = 0;
            const QColor bg = footer->palette().button().color();
            for (int x = qMax(0, x0); x < qMin(img.width(), x1); ++x)
                for (int y = 3; y < img.height() - 3; ++y)
                    if (qAbs(img.pixelColor(x, y).lightness() - bg.lightness()) > 60) ++ink;
            return ink;
        };
        QVERIFY(colX > 0 && colX < 100);
        // Text drawn at the unscrolled position would leave this half empty. The last two pixels
        // are left out because the column's edge line may run there.
        QVERIFY2(inkIn(colX + colW / 2, colX + colW - 2) > 0, "the sum is not drawn under its column");
        QCOMPARE(inkIn(colX + 3, colX + colW / 2), 0); // right-aligned: nothing at the left
    }

    // A list opened anew keeps its columns' widths, its sideways scrolling
    // and its painted cells, with the header's widths given back quietly.
    void reopenedListKeepsWidthsAndScrolling()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Işıl Çağlayan Öztürk", "Aktif", "1234567.5", 12, QDate(2024, 3, 5)}, {"Ali", "Pasif", "-5", 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00"));
        // Wider than the 400 px grid on its own, so there is something to scroll and the range
        // check below cannot pass on an empty range.
        g.setColumnWidth(QStringLiteral("AD"), 500);
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCoreApplication::processEvents();
        // Reads the widths by logical section, so a change in the visual order alone would go
        // unnoticed here.
        const auto widths = [&] {
            QList<int> w;
            for (int l = 0; l < g.header()->count(); ++l) w << g.header()->sectionSize(l);
            return w;
        };
        const QList<int> before = widths();
        const int range = g.view()->horizontalScrollBar()->maximum();
        QVERIFY(range > 0);
        const QImage shown = g.view()->viewport()->grab().toImage();
        t.close();
        // The table is opened before fill() opens it again, so the grid first meets an open list
        // without rows. Widths fitted to that empty moment must not replace the ones in use.
        t.open();
        fill(t, {{"Işıl Çağlayan Öztürk", "Aktif", "1234567.5", 12, QDate(2024, 3, 5)}, {"Ali", "Pasif", "-5", 1, {}}});
        QCoreApplication::processEvents();
        QCOMPARE(widths(), before);
        QCOMPARE(g.view()->horizontalScrollBar()->maximum(), range);
        // The same rows at the same widths have to give the same picture, which also catches cells
        // painted from a stale text or position.
        QCOMPARE(g.view()->viewport()->grab().toImage(), shown);
    }

    // The grid's own lines stand where the table's would: drawing the
    // table's lines over them changes no pixel, and none stands below the
    // last row, right of the last column or beside a hidden one.
    void gridLinesWhereTheTableDrawsThem()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Işıl", "Aktif", "12.5", 12, QDate(2024, 3, 5)}, {"Ali", "Pasif", "-5", 1, {}},
                 {"Can", "Aktif", "7", 3, QDate(2024, 1, 2)}});
        Grid g;
        g.setDataset(&t);
        // A hidden column in the middle shows whether a line is left behind where the column would
        // have ended.
        g.setColumnVisible(QStringLiteral("DURUM"), false);
        g.setColumnWidth(QStringLiteral("AD"), 80);
        g.resize(900, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCoreApplication::processEvents();
        QTableView *v = g.view();
        // The first picture has the lines the grid draws itself. After the grid style is switched
        // on, the table draws its own on top, and one that fell elsewhere would change a pixel.
        const QImage own = v->viewport()->grab().toImage();
        v->setGridStyle(Qt::SolidLine);
        QCoreApplication::processEvents();
        QCOMPARE(v->viewport()->grab().toImage(), own);

        QStyleOptionViewItem option;
        option.initFrom(v);
        // The style gives the colour as an integer; the alpha bits are set so that it can be
        // compared with pixel(), which returns opaque colours for this picture.
        const QRgb line = QRgb(v->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, v)) | 0xff000000u;
        // A pixel near the bottom right corner, beyond the last row and column, serves as the
        // plain background. This needs a grid wider than its columns, which is why it is 900 px
        // wide.
        const QRgb base = own.pixel(own.width() - 2, own.height() - 2);
        QVERIFY(base != line);
        const int lastRowEnd = v->rowViewportPosition(2) + v->rowHeight(2);
        QVERIFY(v->isColumnHidden(g.model()->columnOf(QStringLiteral("DURUM"))));
        int shown = 0;
        for (int c = 0; c < g.model()->columnCount(); ++c) {
            if (v->isColumnHidden(c)) continue;
            ++shown;
            // The line belongs to the column left of it and takes that column's last pixel.
            const int x = v->columnViewportPosition(c) + v->columnWidth(c) - 1;
            QCOMPARE(own.pixel(x, 1), line);                 // beside each shown column
            QCOMPARE(own.pixel(x, lastRowEnd + 3), base);    // not below the last row
        }
        int lines = 0;   // the first row's top, above its text: lines only, one a column
        // One pixel below the top of the first row there is no text yet, so the pixels in the line
        // colour are the vertical lines. Their number must equal the shown columns; an extra one
        // beside the hidden column or after the last would make it larger.
        for (int x = 0; x < own.width(); ++x) lines += own.pixel(x, 1) == line;
        QCOMPARE(lines, shown);
        // At x = 3 no vertical line interferes, so each row's last pixel shows its horizontal line
        // alone.
        for (int r = 0; r < 3; ++r) QCOMPARE(own.pixel(3, v->rowViewportPosition(r) + v->rowHeight(r) - 1), line);
    }

    // A column is as wide as its caption, in the header's font: another
    // list shown after the caption or the font changed fits them anew.
    void columnsFitTheirCaptions()
    {
        // Two tables with the same content let the test switch lists back and forth. Any
        // difference in width then comes from the caption or the font and not from the values.
        MemTable a(QStringLiteral("a"), defs()), b(QStringLiteral("b"), defs());
        fill(a, {{"a", "b", "1", 1, {}}});
        fill(b, {{"a", "b", "1", 1, {}}});
        Grid g;
        g.setDataset(&a);
        g.resize(1200, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const int l = g.model()->columnOf(QStringLiteral("DURUM"));
        // Attaches a list, lets pending work run and compares the DURUM section with the header's
        // own size hint. The widths are fitted when a list is attached, so each change below is
        // followed by a switch of list.
        const auto fitsAfter = [&](MemTable *list) {
            g.setDataset(list);
            QCoreApplication::processEvents();
            return g.header()->sectionSize(l) >= g.header()->sectionSizeHint(l);
        };
        QVERIFY(fitsAfter(&a));
        const int before = g.header()->sectionSize(l);
        g.setCaption(QStringLiteral("DURUM"), QStringLiteral("Müşterinin Şu Anki Durumu"));
        QVERIFY(fitsAfter(&b));
        // The hint alone could be met by a column that was wide enough all along. This shows that
        // the longer caption did widen it.
        QVERIFY(g.header()->sectionSize(l) > before);
        QFont big = g.header()->font();
        big.setPointSize(big.pointSize() * 2);
        g.header()->setFont(big);
        QVERIFY(fitsAfter(&a));
    }

    // A row lower than its text: the text stays inside its own row, and the
    // row above it looks the same as above an empty one.
    void lowRowsKeepTheirText()
    {
        MemTable t(QStringLiteral("t"), defs());
        // The rows above and below the named one are blank, so ink found in the first row's area
        // can only have come from the row under it.
        fill(t, {{"", "", "", 0, {}}, {"ÇĞİŞÖÜ Işıl", "Aktif", "", 0, {}}, {"", "", "", 0, {}}});
        Grid g;
        g.setDataset(&t);
        g.setColumnWidth(QStringLiteral("AD"), 120);
        g.resize(500, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTableView *v = g.view();
        // A header raises smaller sizes to its minimum, so the 6 px height on the next line needs
        // the limit lowered first.
        v->verticalHeader()->setMinimumSectionSize(4);
        v->setRowHeight(1, 6);
        const int ad = g.model()->columnOf(QStringLiteral("AD"));
        const QRect above(v->columnViewportPosition(ad), 0, v->columnWidth(ad), v->rowHeight(0));
        // Moves the cursor to the last row, so that the two rows of interest are both painted
        // unselected, and cuts the first row's AD cell out of the viewport's picture. The cut has
        // to be made the same way before and after for the two pictures to compare.
        const auto rowAbove = [&] {
            t.last();   // the rows looked at drawn unselected
            QCoreApplication::processEvents();
            return v->viewport()->grab().toImage().copy(above);
        };
        const QImage withText = rowAbove();
        t.setRow(1);
        t.edit();
        // With the low row emptied, nothing of its text can reach the cell above. If the picture
        // taken before is the same, nothing of it did while the text was there.
        t[QStringLiteral("AD")].setValue(QString());
        t.post();
        QCOMPARE(rowAbove(), withText);
    }

    // Grids share the texts they have shaped. The store keeps eight fonts
    // and then starts again: a grid drawn before ten others in as many
    // fonts draws the same pixels after them.
    void gridsShareTheirShapedTexts()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Işıl Çağlayan", "Aktif", "1234567.5", 12, QDate(2024, 3, 5)}, {"Ali", "Pasif", "-5", 1, {}}});
        // Returns a null image when the window does not appear, because QVERIFY leaves its
        // function with a bare return and cannot be used in a lambda that returns a value. The
        // callers check for it.
        const auto shown = [&](Grid &g) {
            g.setDataset(&t);
            g.resize(600, 200);
            g.show();
            if (!QTest::qWaitForWindowExposed(&g)) return QImage();
            QCoreApplication::processEvents();
            return g.view()->viewport()->grab().toImage();
        };
        Grid first;
        const QImage before = shown(first);
        QVERIFY(!before.isNull());
        for (int i = 0; i < 10; ++i) {
            Grid other;
            QFont f = other.font();
            // Point sizes 7 to 16 give ten fonts, more than the eight the store keeps, so it has
            // to start again while the first grid is still alive and may hold on to what it shaped
            // before.
            f.setPointSize(7 + i);
            other.setFont(f);
            QVERIFY(!shown(other).isNull());
        }
        // The other windows took the activation, and a selected row is painted in other colours
        // while its window is inactive. Without this the pictures would differ for a reason that
        // has nothing to do with shaped texts.
        first.activateWindow();   // its current row in the colours it had
        QVERIFY(QTest::qWaitForWindowActive(&first));
        QCOMPARE(first.view()->viewport()->grab().toImage(), before);
    }

    // ------------------------------------------------------------ groups

    void groupsCountRowsCaseInsensitively()
    {
        MemTable t(QStringLiteral("t"), defs());
        // The spellings "Aktif", "AKTİF" and "aktif" make one group under Turkish case rules.
        // Together with "Pasif" and the empty value that gives three groups, of 3, 2 and 1 rows.
        fill(t, {{"a", "Aktif", "1", 1, {}}, {"b", "Pasif", "1", 1, {}}, {"c", "AKTİF", "1", 1, {}},
                 {"d", "aktif", "1", 1, {}}, {"e", "Pasif", "1", 1, {}}, {"f", "", "1", 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.setCaption(QStringLiteral("DURUM"), QStringLiteral("Durum"));
        g.groupBy(QStringLiteral("DURUM"));
        QCOMPARE(g.groupCount(), 3);
        QCOMPARE(g.groupRowCount(0), 1); // empty value first
        // The group is named after the spelling of its first row, "a".
        QCOMPARE(g.groupValueText(1), QStringLiteral("Aktif"));
        QCOMPARE(g.groupRowCount(1), 3);
        QCOMPARE(g.groupRowCount(2), 2);
        QCOMPARE(g.groupCaption(2), QStringLiteral("Durum : Pasif (2)"));
        // Closed groups: one line each; opening one shows its rows.
        QCOMPARE(g.model()->rowCount(), 3);
        g.setGroupExpanded(1, true);
        // The model counts a line for each group header and one for each row of an open group: 3
        // headers and the 3 rows of "Aktif". With all groups open it is 3 + 6 = 9.
        QCOMPARE(g.model()->rowCount(), 6);
        QCOMPARE(g.model()->index(1, 0).data(GridModel::GroupRole).toInt(), 1);
        QCOMPARE(g.model()->index(2, 0).data(GridModel::DatasetRowRole).toInt(), 0);
        g.expandAll();
        QCOMPARE(g.model()->rowCount(), 9);
        // All rows are still in the grid's order, group by group.
        QCOMPARE(shownNames(g), (QStringList{"f", "a", "c", "d", "b", "e"}));
        // A filter shrinks the counts.
        g.setColumnFilter(QStringLiteral("AD"), QStringLiteral("c"));
        QCOMPARE(g.groupCount(), 1);
        QCOMPARE(g.groupRowCount(0), 1);
        g.ungroup();
        QCOMPARE(g.groupCount(), 0);
        // The filter outlives the grouping: one row is left, now without a header line above it.
        QCOMPARE(g.model()->rowCount(), 1);
    }

    // Builds the header menu without showing it and triggers the entry directly. The caller owns
    // the menu, hence the unique_ptr; the entry is found by its Turkish text, so a changed wording
    // fails the test at the null check.
    void groupMenuActionGroups()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "Aktif", "1", 1, {}}, {"b", "Pasif", "1", 1, {}}});
        Grid g;
        g.setDataset(&t);
        std::unique_ptr<QMenu> menu(g.buildHeaderMenu(QStringLiteral("DURUM")));
        QAction *group = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Bu sütuna göre grupla")) group = a;
        QVERIFY(group);
        group->trigger();
        QCOMPARE(g.groupField(), QStringLiteral("DURUM"));
        QCOMPARE(g.groupCount(), 2);
    }

    // ------------------------------------------------------------ computed columns

    void runningSumFollowsTheShownRows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected"); // "name:row number:running sum", top to bottom
        // Amounts in dataset order are 10, -4, none, 2.5 and 1, giving sums of 10, 6, 6, 8.5 and
        // 9.5. The row without an amount repeats the sum above it.
        QTest::newRow("dataset order, empty amount counts 0")
            << QString() << QStringList{"a:1:10,00", "b:2:6,00", "c:3:6,00", "d:4:8,50", "e:5:9,50"};
        // The same amounts from the bottom up: 1, then 3.5, 3.5, -0.5 and 9.5. The last sum is the
        // total whatever the order.
        QTest::newRow("sorted by the user")
            << QStringLiteral("sort") << QStringList{"e:1:1,00", "d:2:3,50", "c:3:3,50", "b:4:-0,50", "a:5:9,50"};
        QTest::newRow("grid filter")
            << QStringLiteral("filter") << QStringList{"a:1:10,00", "c:2:10,00", "e:3:11,00"};
        QTest::newRow("filter on the dataset")
            << QStringLiteral("datasetFilter") << QStringList{"b:1:-4,00", "d:2:-1,50"};
        // The sums restart at each group, but the row numbers run on: the first row of the second
        // group has number 3 and a sum of its own 10 alone.
        QTest::newRow("each group starts afresh")
            << QStringLiteral("group") << QStringList{"b:1:-4,00", "d:2:-1,50", "a:3:10,00", "c:4:10,00", "e:5:11,00"};
    }

    void runningSumFollowsTheShownRows()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "B", "10", 1, {}}, {"b", "A", "-4", 1, {}}, {"c", "B", "", 1, {}},
                 {"d", "A", "2.5", 1, {}}, {"e", "B", "1", 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.setColumns({QStringLiteral("AD"), QStringLiteral("TUTAR")});
        g.addComputedColumn(QStringLiteral("SIRA"), ComputedKind::RowNumber);
        // The last argument names the field that is added up; the flag before it makes the column
        // visible. The column is no field of the dataset and is known to the grid by its own name.
        g.addComputedColumn(QStringLiteral("YURUYEN"), ComputedKind::RunningSum, QStringLiteral("Bakiye"), true,
                            QStringLiteral("TUTAR"));
        g.setDisplayFormat(QStringLiteral("YURUYEN"), QStringLiteral("0.00"));
        // At most one of these branches runs, chosen by the data row; an empty `how` leaves the
        // grid in dataset order.
        if (how == u"sort") g.sortBy(QStringLiteral("AD"), Qt::DescendingOrder);
        if (how == u"filter") g.setColumnFilter(QStringLiteral("DURUM"), QStringLiteral("B"));
        if (how == u"datasetFilter") {
            g.setFilterAppliesToDataset(true);
            g.setColumnFilter(QStringLiteral("DURUM"), QStringLiteral("A"));
        }
        if (how == u"group") g.groupBy(QStringLiteral("DURUM"));
        QStringList shown;
        // Joins name, row number and sum into one text per row, so a mismatch shows at once which
        // row went wrong and in which part.
        for (int r : g.orderedRows())
            shown << QStringList{g.displayText(r, QStringLiteral("AD")), g.displayText(r, QStringLiteral("SIRA")),
                                 g.displayText(r, QStringLiteral("YURUYEN"))}
                         .join(u':');
        QCOMPARE(shown, expected);
        QCOMPARE(g.caption(QStringLiteral("YURUYEN")), QStringLiteral("Bakiye"));
        // A computed column added without a caption shows an empty header instead of falling back
        // to its name.
        QCOMPARE(g.model()->headerData(g.model()->columnOf(QStringLiteral("SIRA")), Qt::Horizontal, Qt::DisplayRole)
                     .toString(),
                 QString());
    }

    // First checks that an edit moves the sums below it, 10 - 4 + 1 = 7 becoming 20 - 4 + 1 = 17.
    // The second half closes sorting and some filters to the user.
    void runningSumFollowsEditsAndStaysOutOfSortAndFilter()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "B", "10", 1, {}}, {"b", "A", "-4", 1, {}}, {"c", "B", "1", 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.addColumn(QStringLiteral("AD"));
        g.addComputedColumn(QStringLiteral("YURUYEN"), ComputedKind::RunningSum, {}, true, QStringLiteral("TUTAR"));
        QCOMPARE(g.displayText(2, QStringLiteral("YURUYEN")), QStringLiteral("7,00"));
        t.first();
        t.edit();
        t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(u"20")));
        t.post();
        QCOMPARE(g.displayText(2, QStringLiteral("YURUYEN")), QStringLiteral("17,00"));
        // A list kept in its dataset's order offers neither sorting nor a
        // filter on the columns it closes.
        g.setUserSortable(false);
        g.setFilterableColumns({QStringLiteral("DURUM")});
        // Raises the header's signal as a click would. With sorting closed to the user the grid
        // has to ignore it, so the sort field stays empty.
        g.header()->sectionClicked(g.model()->columnOf(QStringLiteral("AD")));
        QCOMPARE(g.sortField(), QString());
        QVERIFY(!g.isColumnFilterable(QStringLiteral("AD")));
        QVERIFY(!g.isColumnFilterable(QStringLiteral("YURUYEN")));
        // The list of filterable columns was given as "DURUM"; asking in small letters finds it,
        // so names are compared without regard to case.
        QVERIFY(g.isColumnFilterable(QStringLiteral("durum")));
        std::unique_ptr<QMenu> menu(g.buildHeaderMenu(QStringLiteral("AD")));
        // Each entry whose text has "Sırala" in it must be disabled, so that the menu offers no
        // way round the closed header.
        for (QAction *a : menu->actions())
            if (a->text().contains(QStringLiteral("Sırala"))) QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }

    void columnChooserHidesAndShows()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a"}));
        Grid g;
        g.setDataset(&t);
        // Once columns are added by name, the remaining fields are no columns at all: they are
        // hidden in the header and missing from the chooser. TUTAR is different, as it is a column
        // that starts hidden and can be brought back.
        g.addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
        g.addColumn(QStringLiteral("AD"), QStringLiteral("Müşteri Adı"));
        g.addColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), false);
        // Fields that are not columns are neither shown nor offered.
        QCOMPARE(g.columns(), (QStringList{"KOD", "AD", "TUTAR"}));
        QVERIFY(g.header()->isSectionHidden(t.fieldIndex(QStringLiteral("DURUM"))));
        std::unique_ptr<QMenu> menu(g.buildHeaderMenu(QStringLiteral("AD")));
        // The column entries are told from other checkable ones by the data they carry. A QMap
        // keeps its keys sorted, so the comparison does not depend on the order within the menu.
        QMap<QString, QAction *> checks;
        for (QAction *a : menu->actions())
            if (a->isCheckable() && a->data().isValid()) checks.insert(a->text(), a);
        QCOMPARE(checks.keys(), (QStringList{"Kod", "Müşteri Adı", "Tutar"}));
        QVERIFY(!checks["Tutar"]->isChecked());
        // Triggering a checkable action toggles it, as a user's click would: this shows TUTAR, and
        // the one for "Kod" hides a column that was visible.
        checks["Tutar"]->trigger();
        QVERIFY(g.isColumnVisible(QStringLiteral("TUTAR")));
        QVERIFY(!g.header()->isSectionHidden(t.fieldIndex(QStringLiteral("TUTAR"))));
        checks["Kod"]->trigger();
        QCOMPARE(g.visibleColumns(), (QStringList{"AD", "TUTAR"}));
    }

    // ------------------------------------------------------------ layout file

    void layoutRoundTripThroughIni()
    {
        // Changes one thing of each kind a layout holds, stores it, and reads it into a second
        // grid built the same way. ADET is left out of the columns, so the layout covers fewer
        // columns than the dataset has fields.
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"b", "a"}));
        // Both grids need the same object name, because the layout file is named after it.
        auto build = [&](Grid &g) {
            g.setObjectName(QStringLiteral("cxGrid1DBTableView1"));
            g.setDataset(&t);
            g.setColumns({"KOD", "AD", "DURUM", "TUTAR", "TARIH"});
        };
        {
            Grid g;
            build(g);
            // Moving TUTAR to the front pushes the others one place to the right, giving TUTAR,
            // KOD, AD, DURUM, TARIH.
            g.moveColumn(QStringLiteral("TUTAR"), 0);
            g.setColumnVisible(QStringLiteral("KOD"), false);
            g.setColumnWidth(QStringLiteral("AD"), 234);
            g.sortBy(QStringLiteral("AD"), Qt::DescendingOrder);
            g.groupBy(QStringLiteral("DURUM"));
            g.setFilterRowVisible(true);
            // Saved explicitly, and the grid is gone at the end of this block, so what the second
            // grid knows can come from the file alone.
            QVERIFY(g.saveLayout());
        }
        const QString path = m_home.filePath(QStringLiteral("INI/cxGrid1DBTableView1.INI"));
        QVERIFY(QFile::exists(path));
        IniFile ini(path);
        QVERIFY(ini.load());
        QVERIFY(ini.sections().contains(QStringLiteral("GridView")));

        Grid g;
        build(g);
        QVERIFY(g.restoreLayout());
        QCOMPARE(g.columns(), (QStringList{"TUTAR", "KOD", "AD", "DURUM", "TARIH"}));
        QCOMPARE(g.visibleColumns(), (QStringList{"TUTAR", "AD", "DURUM", "TARIH"}));
        QCOMPARE(g.columnWidth(QStringLiteral("AD")), 234);
        QCOMPARE(g.sortField(), QStringLiteral("AD"));
        QCOMPARE(g.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(g.groupField(), QStringLiteral("DURUM"));
        QVERIFY(g.isFilterRowVisible());
        // The header shows what was restored.
        QCOMPARE(g.header()->visualIndex(t.fieldIndex(QStringLiteral("TUTAR"))), 0);
        QVERIFY(g.header()->isSectionHidden(t.fieldIndex(QStringLiteral("KOD"))));
        QFile::remove(path);
    }

    // A form may restore its layout before its query has run. Order and sort then have to wait for
    // the rows and take effect when they arrive.
    void layoutRestoredBeforeTheDatasetOpens()
    {
        MemTable t(QStringLiteral("t"), defs());
        {
            Grid g;
            g.setObjectName(QStringLiteral("earlyGrid"));
            fill(t, names({"x"}));
            g.setDataset(&t);
            g.moveColumn(QStringLiteral("AD"), 0);
            g.sortBy(QStringLiteral("AD"));
            QVERIFY(g.saveLayout());
        }
        // Closed before the second grid is attached, so that grid knows the fields but has no rows
        // when it restores.
        t.close();
        Grid g;
        g.setObjectName(QStringLiteral("earlyGrid"));
        g.setDataset(&t); // every field a column, the dataset closed
        QVERIFY(g.restoreLayout());
        fill(t, names({"b", "a"}));
        QCOMPARE(g.columns().first(), QStringLiteral("AD"));
        QCOMPARE(g.header()->visualIndex(t.fieldIndex(QStringLiteral("AD"))), 0);
        // The rows came in as "b", "a"; the restored sort was applied to them without a further
        // call.
        QCOMPARE(shownNames(g), (QStringList{"a", "b"}));
    }

    void foreignOrGarbageLayoutIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("restored");
        // The length is passed because the bytes start with a zero, where a plain C string would
        // end.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01[[[=\n\x80\x81", 11) << false;
        // It has a similar section name but no Layout line with the grid's own tag, so it is
        // refused as a whole and its width and index are not looked at.
        QTest::newRow("another program's layout")
            << QByteArray("[GridView: TcxGridDBTableView]\r\nVersion=1\r\n[GridView/hesapgridAD: TcxGridDBColumn]\r\n"
                          "Index=3\r\nWidth=100\r\n")
            << false;
        // With the tag present the file is accepted and judged entry by entry. AD appears twice
        // and counts once, unknown names are dropped, and the columns not mentioned follow in the
        // order the code gave. The width of 99999 for DURUM is refused, as are the sort and group
        // fields that don't exist.
        QTest::newRow("our tag, junk values")
            << QByteArray("[GridView]\nLayout=arvelon-grid 1\nColumns=@@@,;;;,NOPE,AD,AD\nHidden=KOD,zzz\n"
                          "Widths=AD:abc,KOD:-5,DURUM:99999\nSortField=DROP TABLE\nSortOrder=banana\nGroupField=YOK\n")
            << true;
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void foreignOrGarbageLayoutIsIgnored()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, restored);
        // The file is written by hand before any grid has saved one, so the directory may not
        // exist yet.
        QDir().mkpath(m_home.filePath(QStringLiteral("INI")));
        QFile f(m_home.filePath(QStringLiteral("INI/junkGrid.INI")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the content to disk, where restoreLayout() is going to read it.
        f.close();

        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"b", "a"}));
        Grid g;
        g.setObjectName(QStringLiteral("junkGrid"));
        g.setDataset(&t);
        g.setColumns({"KOD", "AD", "DURUM"});
        g.setColumnWidth(QStringLiteral("DURUM"), 90);
        QCOMPARE(g.restoreLayout(), restored);
        // Only the sensible parts of a tagged file count: AD moves first, KOD hides.
        const QStringList expectedColumns = restored ? QStringList{"AD", "KOD", "DURUM"} : QStringList{"KOD", "AD", "DURUM"};
        QCOMPARE(g.columns(), expectedColumns);
        QCOMPARE(g.isColumnVisible(QStringLiteral("KOD")), !restored);
        // This is the width the code set. In the accepted file the stored width for DURUM is out
        // of range, and in the others nothing is read, so it must survive in all cases.
        QCOMPARE(g.columnWidth(QStringLiteral("DURUM")), 90);
        QCOMPARE(g.sortField(), QString());
        QCOMPARE(g.groupField(), QString());
        QCOMPARE(shownNames(g), (QStringList{"b", "a"}));
    }

    // Without a stored layout each column is as wide as its caption and its
    // longest value on the first show; a width given by the code or a stored
    // layout stays. Auto width fills the grid, or scrolls when it cannot.
    void columnsFitOnFirstShow_data()
    {
        // The layout file is written just for the run without auto width; the other two start with
        // no stored layout, which is also what restoreLayout() has to report.
        QTest::addColumn<bool>("autoWidth");
        QTest::addColumn<int>("gridWidth");
        QTest::newRow("own widths") << false << 900;
        QTest::newRow("auto width, room to spare") << true << 900;
        QTest::newRow("auto width, too narrow") << true << 260;
    }
    void columnsFitOnFirstShow()
    {
        QFETCH(bool, autoWidth);
        QFETCH(int, gridWidth);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"Mehmet Yılmaz Otomotiv Ticaret Ltd. Şti.", "Ali"}));
        const QString path = m_home.filePath(QStringLiteral("INI/fitGrid.INI"));
        QFile::remove(path);
        if (!autoWidth) {   // a layout that stores one width
            QDir().mkpath(m_home.filePath(QStringLiteral("INI")));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Gives a width for TUTAR alone. KOD and AD have none, so they are still to be fitted
            // on the first show, although a layout was restored.
            f.write("[GridView]\nLayout=arvelon-grid 1\nColumns=KOD,AD,DURUM,TUTAR\nWidths=TUTAR:123\n");
        }
        QWidget window;
        // The window owns the grid as its child. It is placed in a layout, so resizing the window
        // sizes the grid.
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setObjectName(QStringLiteral("fitGrid"));
        g->setDataset(&t);
        g->setColumns({"KOD", "AD", "DURUM", "TUTAR"});
        g->setCaption(QStringLiteral("KOD"), QStringLiteral("Müşteri Kodu Uzun Başlık"));
        g->setColumnWidth(QStringLiteral("DURUM"), 77);
        g->setColumnsAutoWidth(autoWidth);
        QCOMPARE(g->restoreLayout(), !autoWidth);
        window.resize(gridWidth, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        const QFontMetrics fm = g->view()->fontMetrics();
        int total = 0;
        for (const QString &f : g->visibleColumns()) total += g->columnWidth(f);
        // Short of room, fitted text columns give up width; a number never does.
        const bool shortOfRoom = autoWidth && gridWidth < 400;
        if (!shortOfRoom) {
            // The column has to be strictly wider than the bare text, since the caption also needs
            // its margins.
            QVERIFY(g->columnWidth(QStringLiteral("KOD")) > fm.horizontalAdvance(QStringLiteral("Müşteri Kodu Uzun Başlık")));
            QVERIFY(g->columnWidth(QStringLiteral("AD")) > fm.horizontalAdvance(QStringLiteral("Mehmet Yılmaz Otomotiv Ticaret Ltd. Şti.")));
        }
        // The cast is needed because QTableView redeclares sizeHintForColumn() as protected, while
        // it is public in QAbstractItemView. The call still reaches the table's version.
        QVERIFY(g->columnWidth(QStringLiteral("TUTAR")) >= static_cast<const QAbstractItemView *>(g->view())->sizeHintForColumn(t.fieldIndex(QStringLiteral("TUTAR"))));
        if (!autoWidth) {
            QCOMPARE(g->columnWidth(QStringLiteral("DURUM")), 77);
            QCOMPARE(g->columnWidth(QStringLiteral("TUTAR")), 123);
        } else if (total <= g->view()->viewport()->width()) {
            // Auto width leaves no gap at the right when the columns fit: their sum equals the
            // viewport to the pixel.
            QCOMPARE(total, g->view()->viewport()->width());
        } else {
            QVERIFY(g->findChild<QScrollBar *>()->isVisible() || g->view()->horizontalScrollBar()->maximum() > 0);
        }
        QFile::remove(path);
    }

    // The header keeps the sizes its captions measured; after a caption
    // grows a line, sort arrows appear and the font grows, it is as high as
    // a header built afresh with them.
    void headerFollowsCaptionsSortAndFont()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"Ali"}));
        // Builds the same starting grid in a window given by the caller. It is used for the grid
        // that lives through the changes and for each fresh one beside it, so the two differ in
        // their history alone.
        const auto shown = [&](QWidget &window) {
            auto *g = new Grid(&window);
            (new QVBoxLayout(&window))->addWidget(g);
            g->setDataset(&t);
            g->setColumns({"KOD", "AD", "TUTAR"});
            // A detail shows its "+" in the row header, which keeps its sizes too.
            g->setDetail([](int) { return std::unique_ptr<Dataset>(); }, [](Grid &) {});
            window.resize(600, 300);
            window.show();
            QCoreApplication::processEvents();
            return g;
        };
        // The steps add up: step 3 sets the caption, sorts and then doubles the font. The kept
        // grid goes through steps 1, 2 and 3 in turn, a fresh one gets them all at once; both
        // double the font exactly once, in step 3.
        const auto change = [](Grid *g, int step) {
            if (step >= 1) g->setCaption(QStringLiteral("AD"), QStringLiteral("Müşteri\nAdı Soyadı"));
            if (step >= 2) g->sortBy(QStringLiteral("TUTAR"));
            if (step >= 3) {
                QFont f = g->font();
                f.setPointSizeF(f.pointSizeF() * 2);
                g->setFont(f);
            }
            QCoreApplication::processEvents();
        };
        QWidget kept;
        Grid *g = shown(kept);
        int last = g->header()->sizeHint().height();
        for (int step = 1; step <= 3; ++step) {
            change(g, step);
            QWidget fresh;
            Grid *f = shown(fresh);
            change(f, step);
            QCOMPARE(g->header()->sizeHint(), f->header()->sizeHint());
            QCOMPARE(g->view()->verticalHeader()->sizeHint(), f->view()->verticalHeader()->sizeHint());
            // A second caption line and a larger font must make the header higher. The sort in
            // step 2 need not, so there just the equality with the fresh header counts.
            if (step != 2) QVERIFY2(g->header()->sizeHint().height() > last, qPrintable(QString::number(step)));
            last = g->header()->sizeHint().height();
        }
    }

    // A grid sizes to its rows when they first are on screen: rows read
    // after the grid was shown, a grid on a page shown later; a number column
    // the code made too narrow is widened, and a later, larger amount widens
    // it again (cell and footer sum).
    void columnsFitWhenRowsArrive_data()
    {
        QTest::addColumn<bool>("hiddenPage");
        QTest::newRow("rows after the first show") << false;
        QTest::newRow("grid on a page shown later") << true;
    }
    void columnsFitWhenRowsArrive()
    {
        QFETCH(bool, hiddenPage);
        MemTable t(QStringLiteral("t"), defs());
        QTabWidget window;
        // The first page is an empty widget whose one use is to cover the grid's page in the run
        // that shows it later.
        window.addTab(new QWidget, QStringLiteral("Bir"));
        auto *page = new QWidget;
        auto *g = new Grid(page);
        (new QVBoxLayout(page))->addWidget(g);
        window.addTab(page, QStringLiteral("İki"));
        window.setCurrentIndex(hiddenPage ? 0 : 1);
        g->setDataset(&t);
        g->setColumns({"AD", "TUTAR", "ADET"});
        // Too narrow for the amounts to come. Unlike a text column, a number column may not keep a
        // width from the code that cuts its values.
        g->setColumnWidth(QStringLiteral("TUTAR"), 42);
        g->setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00 TL"));
        window.resize(1000, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window is already on screen with a closed table, so the fitting at the first show
        // had no rows to measure.
        fill(t, {{"Mehmet Yılmaz Otomotiv Ticaret Ltd. Şti.", "", "1234567.89", 1, {}}, {"Ali", "", "1000", 1, {}}});
        if (hiddenPage) window.setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QFontMetrics fm = g->view()->fontMetrics();
        // Takes the text's width plus a small allowance for the cell's margins.
        const auto fits = [&](const QString &text) { return g->columnWidth(QStringLiteral("TUTAR")) >= fm.horizontalAdvance(text) + 8; };
        QVERIFY(g->columnWidth(QStringLiteral("AD")) > fm.horizontalAdvance(QStringLiteral("Mehmet Yılmaz Otomotiv Ticaret Ltd. Şti.")));
        QVERIFY(fits(QStringLiteral("1.234.567,89")));
        // 1234567.89 + 1000 = 1235567.89, and with its currency the sum is longer than either
        // cell. The column has to suit the footer too.
        QVERIFY(fits(QStringLiteral("1.235.567,89 TL")));   // the footer sum
        // A later query with a larger amount: the column grows with it.
        t.close();
        fill(t, {{"Ali", "", "987654321.12", 1, {}}, {"Veli", "", "987654321.12", 1, {}}});
        QCoreApplication::processEvents();
        QVERIFY(fits(QStringLiteral("987.654.321,12")));
        // Twice 987654321.12. The sum has one digit group more than the cells above it, so fitting
        // to the rows alone would cut it.
        QVERIFY(fits(QStringLiteral("1.975.308.642,24 TL")));
        // The same rows, a count edited larger (a column with no sum below
        // it to widen it): the rows are measured again.
        const int count = g->columnWidth(QStringLiteral("ADET"));
        t.first();
        t.edit();
        t["ADET"].setValue(1234567890);
        t.post();
        QCoreApplication::processEvents();
        QVERIFY(g->columnWidth(QStringLiteral("ADET")) > count);
        QVERIFY(g->columnWidth(QStringLiteral("ADET")) >= fm.horizontalAdvance(QStringLiteral("1234567890")) + 8);
    }

    // The grid draws its cells itself to lay each text out once: what it
    // draws is, pixel for pixel, what the style draws. Texts that fit and
    // texts cut with "…" at either alignment, Turkish letters, a selected
    // row over its cell colour, the current cell, cell colours and a bold font, in rows of
    // several heights and in the inactive palette too.
    void cellsDrawnAsTheStyleDrawsThem_data()
    {
        // Zero for the row height or the point size stands for leaving the default alone.
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("active");
        QTest::newRow("default rows") << 0 << 0 << true;
        QTest::newRow("low rows") << 17 << 0 << true;
        QTest::newRow("odd high rows") << 31 << 0 << true;
        QTest::newRow("large font") << 0 << 13 << true;
        QTest::newRow("inactive window") << 0 << 0 << false;
    }
    void cellsDrawnAsTheStyleDrawsThem()
    {
        QFETCH(int, rowHeight);
        QFETCH(int, pointSize);
        QFETCH(bool, active);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Şükrü Çağlayan Işıklı Öztürk İnşaat", "Aktif", "1234567.89", 12, QDate(2024, 2, 29)},
                 {"Ali", "Pasif", "-0.5", -3, {}},
                 {"", "", "", 0, QDate(2001, 1, 1)},
                 {"ĞÜŞİÖÇ ğüşıöç", "Aktif", "98765432109.99", 1234567, QDate(1999, 12, 31)},
                 {"Ahmet Yılmazoğlu", "Pasif", "0.01", 7, {}}});
        QWidget window;
        // Set on the window, from which the grid and its table inherit it.
        if (pointSize > 0) {
            QFont f = window.font();
            f.setPointSize(pointSize);
            window.setFont(f);
        }
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00 TL;-,0.00 TL"));
        // Colours rows 1 and 3, gives the AD cell of row 3 blue text and makes row 4 bold. An
        // empty QVariant leaves a cell to the defaults. Row 3 is also made the current row further
        // down, so there the selection and the cell's own colour meet.
        g->setCellStyle([](int row, int col, int role) -> QVariant {
            if ((row == 1 || row == 3) && role == Qt::BackgroundRole) return QColor(0xff, 0xe0, 0xe0);
            if (row == 3 && col == 1 && role == Qt::ForegroundRole) return QColor(Qt::blue);
            if (row == 4 && role == Qt::FontRole) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        });
        window.resize(640, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (rowHeight > 0) g->view()->verticalHeader()->setDefaultSectionSize(rowHeight);
        // Narrow columns cut the long name and the large amount.
        g->header()->resizeSection(t.fieldIndex(QStringLiteral("AD")), 90);
        g->header()->resizeSection(t.fieldIndex(QStringLiteral("TUTAR")), 70);
        // Makes the TUTAR cell of row 3 current. Its amount is too long for 70 px, so a cut text
        // in the current cell is covered as well.
        g->view()->setCurrentIndex(g->model()->index(3, t.fieldIndex(QStringLiteral("TUTAR"))));
        g->view()->setFocus();
        if (!active) {
            QWidget other;
            other.show();
            other.activateWindow();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();

        QTableView *view = g->view();
        // setItemDelegate() takes no ownership, so the grid's delegate outlives the swap and can
        // be put back. The comparison delegate is a local and must be out of the view again before
        // it goes.
        QAbstractItemDelegate *own = view->itemDelegate();
        const QImage drawn = view->viewport()->grab().toImage();
        QStyledItemDelegate styleOnly;
        view->setItemDelegate(&styleOnly);
        // Same view, same state, other delegate: a difference between the pictures can come from
        // the cell drawing alone.
        const QImage byStyle = view->viewport()->grab().toImage();
        view->setItemDelegate(own);
        QCOMPARE(drawn.size(), byStyle.size());
        if (drawn != byStyle) {
            int differ = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (drawn.pixel(x, y) != byStyle.pixel(x, y)) {
                        if (!differ++) first = QPoint(x, y);
                    }
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3").arg(differ).arg(first.x()).arg(first.y())));
        }
    }

    // The panel the table fills under each cell (selection, alternate rows)
    // is the application style's, in every state a row can be in.
    void rowPanelsDrawnAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("plain") << false << false << true << true;
        QTest::newRow("alternate") << false << true << true << true;
        QTest::newRow("selected") << true << false << true << true;
        QTest::newRow("selected alternate") << true << true << true << true;
        QTest::newRow("selected, window inactive") << true << false << false << true;
        QTest::newRow("alternate, window inactive") << false << true << false << true;
        QTest::newRow("selected, grid disabled") << true << false << true << false;
        QTest::newRow("alternate, grid disabled") << false << true << true << false;
    }
    void rowPanelsDrawnAsTheStyleDrawsThem()
    {
        QFETCH(bool, selected);
        QFETCH(bool, alternate);
        QFETCH(bool, active);
        QFETCH(bool, enabled);
        // The grid is not shown. The panel is drawn into an image from a style option filled by
        // hand, so activation does not depend on the window system.
        Grid g;
        g.setEnabled(enabled);
        QTableView *view = g.view();
        QStyleOptionViewItem opt;
        // Takes palette and state from the view, the disabled grid's included. The flags below
        // have to come after it, because initFrom() sets the state anew.
        opt.initFrom(view);
        opt.rect = QRect(0, 0, 64, 22);
        opt.state.setFlag(QStyle::State_Selected, selected);
        opt.state.setFlag(QStyle::State_Active, active);
        opt.features.setFlag(QStyleOptionViewItem::Alternate, alternate);
        // Draws the row panel with the given style on a white image. Option and widget are the
        // same in both calls, which leaves the style as the one thing that can make the images
        // differ.
        const auto panel = [&](const QStyle *style) {
            QImage img(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            style->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &p, view);
            return img;
        };
        QCOMPARE(panel(view->style()), panel(QApplication::style()));
    }

    // A number that cannot fit (the user made its column narrow) keeps its
    // leading digits, is marked with "…" and shows whole on hover, in a cell
    // and in the footer.
    void cutNumberShowsWholeOnHover()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"Ali", "", "1234567.89", 1, {}}});
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setColumns({"AD", "TUTAR"});
        g->setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00 TL"));
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int l = t.fieldIndex(QStringLiteral("TUTAR"));
        g->header()->resizeSection(l, 45);   // as the user drags it
        // A drag is the user's choice and holds even for a number, unlike a width from the code,
        // which is widened to fit.
        QCOMPARE(g->columnWidth(QStringLiteral("TUTAR")), 45);
        QCOMPARE(g->view()->textElideMode(), Qt::ElideRight);

        const QRect cell = g->view()->visualRect(g->model()->index(0, l));
        // Sending the help event by hand replaces the wait for the hover delay. It goes to the
        // viewport, with the position in that widget's coordinates.
        QHelpEvent onCell(QEvent::ToolTip, cell.center(), g->view()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(g->view()->viewport(), &onCell);
        QCOMPARE(QToolTip::text(), QStringLiteral("1.234.567,89"));
        // Clears the tip so that the footer's check below cannot read the text left by the cell's.
        QToolTip::hideText();

        QWidget *footer = nullptr;
        for (QWidget *w : g->findChildren<QWidget *>())
            if (QString::fromLatin1(w->metaObject()->className()) == QLatin1String("kit::GridFooter")) footer = w;
        QVERIFY(footer);
        // Goes from the header's scrolled position by way of the grid to the footer's own
        // coordinates. The 20 px put the point inside the column, which is 45 px wide.
        const QPoint inGrid = g->view()->viewport()->mapTo(g, QPoint(g->header()->sectionViewportPosition(l) + 20, 0));
        const QPoint at(footer->mapFrom(g, inGrid).x(), footer->height() / 2);
        QHelpEvent onSum(QEvent::ToolTip, at, footer->mapToGlobal(at));
        QApplication::sendEvent(footer, &onSum);
        QCOMPARE(QToolTip::text(), QStringLiteral("1.234.567,89 TL"));
        QToolTip::hideText();
    }

    // Auto width: the columns share the width there is (text gives way,
    // numbers stay whole) and the user can still resize one; the others then
    // share the rest.
    void autoWidthSharesTheRoomAndStaysResizable()
    {
        MemTable t(QStringLiteral("t"), defs());
        // Forty letters of free text ask for far more than the 520 px window has, so it is the
        // text that must give way.
        fill(t, {{QString(40, u'A'), "Aktif", "2222222.22", 1, QDate(2026, 1, 2)}});
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setColumns({"KOD", "AD", "DURUM", "TUTAR", "TARIH"});
        // A column without a value of its own, there to carry the button. Its text belongs to the
        // button, so the width it needs comes from the cell's size hint.
        g->addComputedColumn(QStringLiteral("TASI"), ComputedKind::Blank);
        new ButtonColumn(g, QStringLiteral("TASI"), QStringLiteral("Servis Taşı"));
        g->setColumnsAutoWidth(true);
        window.resize(520, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const auto total = [&] {
            int sum = 0;
            for (const QString &f : g->visibleColumns()) sum += g->columnWidth(f);
            return sum;
        };
        const int room = g->view()->viewport()->width();
        QCOMPARE(total(), room);
        QVERIFY(g->columnWidth(QStringLiteral("TUTAR")) >= static_cast<const QAbstractItemView *>(g->view())->sizeHintForColumn(t.fieldIndex(QStringLiteral("TUTAR"))));
        QVERIFY(g->columnWidth(QStringLiteral("TARIH")) >= static_cast<const QAbstractItemView *>(g->view())->sizeHintForColumn(t.fieldIndex(QStringLiteral("TARIH"))));
        // A button keeps the width its text needs.
        QVERIFY(g->columnWidth(QStringLiteral("TASI"))
                >= static_cast<const QAbstractItemView *>(g->view())->sizeHintForColumn(g->model()->columnOf(QStringLiteral("TASI"))));
        // A stretched or fixed section could not be dragged. Interactive mode keeps the edges
        // movable although the grid shares out the widths itself.
        QCOMPARE(g->header()->sectionResizeMode(t.fieldIndex(QStringLiteral("AD"))), QHeaderView::Interactive);
        g->header()->resizeSection(t.fieldIndex(QStringLiteral("DURUM")), 90);   // the user's drag
        QCOMPARE(g->columnWidth(QStringLiteral("DURUM")), 90);
        // The dragged column keeps its 90 px and the others take up the difference, so the total
        // still equals the viewport.
        QCOMPARE(total(), room);
    }

    // Short of room, the text columns give way down to their captions (some
    // eight letters under a short one) while numbers and dates keep what their
    // values need: the grid fits when those floors fit, and scrolls only when
    // they do not; a stored layout narrower than a number is widened.
    void textGivesWayDownToItsCaption_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<bool>("autoWidth");
        QTest::newRow("fits at the floors") << 640 << true;
        QTest::newRow("floors wider than the grid") << 300 << true;
        QTest::newRow("stored layout") << 640 << false;
    }
    void textGivesWayDownToItsCaption()
    {
        QFETCH(int, gridWidth);
        QFETCH(bool, autoWidth);
        MemTable t(QStringLiteral("t"), defs());
        // The longest text uses wide letters, and amount, count and date are all filled, so each
        // kind of column asks for a real width.
        fill(t, {{QString(40, u'M'), QString(10, u'Ş'), "2222222.22", 1234567, QDate(2026, 1, 2)}});
        const QString path = m_home.filePath(QStringLiteral("INI/floorGrid.INI"));
        QFile::remove(path);
        if (!autoWidth) {   // stored while the amounts were small
            QDir().mkpath(m_home.filePath(QStringLiteral("INI")));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The widths for TUTAR, ADET and TARIH are smaller than their values need and have to
            // be raised on restore. AD's 200 px is too small for its text as well, but free text
            // keeps what was stored.
            f.write("[GridView]\nLayout=arvelon-grid 1\nColumns=KOD,AD,DURUM,TUTAR,ADET,TARIH\n"
                    "Widths=KOD:60,AD:200,DURUM:60,TUTAR:40,ADET:30,TARIH:30\n");
        }
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setObjectName(QStringLiteral("floorGrid"));
        g->setDataset(&t);
        g->setColumns({"KOD", "AD", "DURUM", "TUTAR", "ADET", "TARIH"});
        g->setCaption(QStringLiteral("KOD"), QStringLiteral("Tipi"));
        g->setCaption(QStringLiteral("AD"), QStringLiteral("Ciro Müşteri Adı Soyadı"));
        g->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00 TL"));
        g->setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00 TL"));
        g->setFooterVisible(true);
        g->setColumnsAutoWidth(autoWidth);
        QCOMPARE(g->restoreLayout(), !autoWidth);
        window.resize(gridWidth, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        const QAbstractItemView *view = g->view();
        for (const char *f : {"TUTAR", "ADET", "TARIH"}) {
            const int col = t.fieldIndex(QString::fromLatin1(f));
            QVERIFY2(g->columnWidth(QString::fromLatin1(f)) >= view->sizeHintForColumn(col), f);
        }
        // The footer's sum is measured on its own, because it can be wider than the cells.
        QVERIFY(g->columnWidth(QStringLiteral("TUTAR")) >= g->fontMetrics().horizontalAdvance(g->summaryText(QStringLiteral("TUTAR"))));
        QFile::remove(path);
        if (!autoWidth) {
            QCOMPARE(g->columnWidth(QStringLiteral("AD")), 200);   // text keeps the stored width
            return;
        }
        const int eightLetters = g->view()->fontMetrics().horizontalAdvance(QStringLiteral("Aaaaaaaa"));
        for (const char *f : {"KOD", "AD", "DURUM"}) {
            const int l = t.fieldIndex(QString::fromLatin1(f));
            // A column whose values are shorter than that needs no more than them.
            const int floor = qMin(qMax(g->header()->sectionSizeHint(l), eightLetters),
                                   qMax(g->header()->sectionSizeHint(l), view->sizeHintForColumn(l)));
            QVERIFY2(g->columnWidth(QString::fromLatin1(f)) >= floor,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(f).arg(g->columnWidth(QString::fromLatin1(f))).arg(floor)));
        }
        int total = 0;
        for (const QString &f : g->visibleColumns()) total += g->columnWidth(f);
        const int room = g->view()->viewport()->width();
        // At 640 px the floors fit, so the grid must use the room exactly. At 300 px they don't,
        // and the columns keep their floors and overflow into scrolling.
        if (gridWidth >= 600) {
            QCOMPARE(total, room);   // every pixel used, no sideways scrolling
            QVERIFY(g->view()->horizontalScrollBar()->maximum() == 0);
            QVERIFY(g->columnWidth(QStringLiteral("AD")) < g->view()->fontMetrics().horizontalAdvance(QString(40, u'M')));
        } else {
            QVERIFY(total > room);
            QVERIFY(g->view()->horizontalScrollBar()->maximum() > 0);
        }
    }

    // Which columns hold identifiers, by field name or caption.
    void namesIdentifier_data()
    {
        // A field name or a caption is enough for a yes, so several rows give just one that tells.
        // The negative rows hold words that come close, such as "Notu" and "Kono".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("identifier");
        QTest::newRow("Fatura No") << "FATURANO" << "Fatura No" << true;
        QTest::newRow("Pörtföy No") << "PORTFOYNO" << "Pörtföy No" << true;
        QTest::newRow("Plaka No") << "PLAKA_NO" << "Plaka No" << true;
        QTest::newRow("Stok Kodu") << "STOK_KODU" << "Stok Kodu" << true;
        // There is no separator and no caption here: the ending of the field name has to do.
        QTest::newRow("Hesap Kodu, joined") << "HESAPKODU" << "" << true;
        QTest::newRow("Barkod") << "BARKOD" << "Barkod" << true;
        QTest::newRow("numbered special code") << "OZELKOD1" << "Özel Kod 1" << true;
        QTest::newRow("IBAN") << "IBAN" << "" << true;
        QTest::newRow("caption only: Fiş No") << "REFNO_" << "Fiş No" << true;
        QTest::newRow("caption only: Ref.No") << "BELGE" << "Ref.No" << true;
        QTest::newRow("caption only: Evrak Numarası") << "EVRAK" << "Evrak Numarası" << true;
        QTest::newRow("caption only, capitals: SERİ NUMARASI") << "SERI" << "SERİ NUMARASI" << true;
        QTest::newRow("name") << "HESAP_ADI" << "Hesap Adı" << false;
        QTest::newRow("stock name") << "STOKCINSI" << "Stok Cinsi" << false;
        QTest::newRow("note, not a number") << "SERVIS_NOTU" << "Servis Notu" << false;
        QTest::newRow("kind") << "ISLEMTURU" << "İşlem Türü" << false;
        QTest::newRow("address") << "ADRES" << "Adres" << false;
        // "Kono" ends in "no" but is one word. An ending in "no" counts in a field name such as
        // FATURANO, not inside a caption's word.
        QTest::newRow("word ending in no") << "TERMINAL" << "Kasa Terminali Kono" << false;
    }
    void namesIdentifier()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(bool, identifier);
        // The qualification is needed: inside the class the plain name means this test slot, which
        // hides the function being tested.
        QCOMPARE(kit::namesIdentifier(field, caption), identifier);
    }

    // A column that holds an identifier keeps its longest value whole, as an
    // amount does, whether the columns share the grid's width or keep the
    // width the code gave; only free text gives way, down to its floor, and
    // a grid whose floors do not fit scrolls sideways. A form can mark a
    // column the name rule misreads. A cut text shows whole on hover; so
    // does one cut by a picker's button beside it.
    void identifierKeepsItsValueWhole_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<bool>("autoWidth");
        QTest::addColumn<bool>("marked");   // BELGE marked an identifier, KOD marked free text
        QTest::newRow("shared, fits at the floors") << 900 << true << false;
        QTest::newRow("shared, floors wider than the grid") << 420 << true << false;
        QTest::newRow("widths from the code") << 900 << false << false;
        QTest::newRow("marked by the form") << 900 << true << true;
    }
    void identifierKeepsItsValueWhole()
    {
        QFETCH(int, gridWidth);
        QFETCH(bool, autoWidth);
        QFETCH(bool, marked);
        const QString number = QStringLiteral("SFT2026000000000000000000017");
        const QString code = QStringLiteral("M00000000000000000000001");
        const QString name = QStringLiteral("Kırşehir Oto Yedek Parça Sanayi ve Ticaret Limited Şirketi");
        // A table of its own instead of defs(), because the field names are what the identifier
        // rule reads. KOD holds a company's long name here, so the rule takes free text for an
        // identifier, and BELGE holds a code under a name the rule does not know.
        MemTable t(QStringLiteral("t"), {{QStringLiteral("FATURANO"), FieldType::String, 30, {}},
                                         {QStringLiteral("BELGE"), FieldType::String, 30, {}},
                                         {QStringLiteral("HESAP_ADI"), FieldType::String, 60, {}},
                                         {QStringLiteral("KOD"), FieldType::String, 60, {}},
                                         {QStringLiteral("TUTAR"), FieldType::Money, 0, {}}});
        t.open();
        t.append();
        t[QStringLiteral("FATURANO")].setValue(number);
        t[QStringLiteral("BELGE")].setValue(code);
        t[QStringLiteral("HESAP_ADI")].setValue(name);
        t[QStringLiteral("KOD")].setValue(name);
        t[QStringLiteral("TUTAR")].setValue(QVariant::fromValue(Money::fromString(QStringLiteral("9876543.21"))));
        t.post();
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setColumns({"FATURANO", "BELGE", "HESAP_ADI", "KOD", "TUTAR"});
        g->setCaption(QStringLiteral("FATURANO"), QStringLiteral("Fatura No"));
        g->setCaption(QStringLiteral("BELGE"), QStringLiteral("Belge"));
        g->setCaption(QStringLiteral("HESAP_ADI"), QStringLiteral("Hesap Adı"));
        g->setCaption(QStringLiteral("KOD"), QStringLiteral("Açıklama"));
        g->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00 TL"));
        if (marked) {
            // Turns both misreadings round: BELGE must now keep its value whole, and KOD may be
            // cut. An explicit kind overrides what the name suggests.
            g->setColumnKind(QStringLiteral("BELGE"), ColumnKind::Identifier);
            g->setColumnKind(QStringLiteral("KOD"), ColumnKind::Text);
        }
        if (autoWidth) {
            g->setColumnsAutoWidth(true);
        } else {   // widths a form gave before the numbers grew
            // At 60 px each of these is too narrow for its value. The identifier columns are
            // widened regardless; the free text stays at the width given.
            for (const char *f : {"FATURANO", "BELGE", "HESAP_ADI", "KOD"}) g->setColumnWidth(QString::fromLatin1(f), 60);
        }
        window.resize(gridWidth, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        const QAbstractItemView *view = g->view();
        const auto content = [&](const char *f) { return view->sizeHintForColumn(t.fieldIndex(QString::fromLatin1(f))); };
        // A column counts as cut when it is narrower than the widest content the view reports for
        // it.
        const auto cut = [&](const char *f) { return g->columnWidth(QString::fromLatin1(f)) < content(f); };
        QCOMPARE(g->isIdentifierColumn(QStringLiteral("FATURANO")), true);
        QCOMPARE(g->isIdentifierColumn(QStringLiteral("KOD")), !marked);
        QVERIFY2(!cut("FATURANO"), qPrintable(QString::number(g->columnWidth(QStringLiteral("FATURANO")))));
        QVERIFY(!cut("TUTAR"));
        // Follows the marking exactly, as KOD does in the opposite sense. HESAP_ADI is plain text
        // by name and is cut in each of the four runs.
        QCOMPARE(cut("BELGE"), !marked);
        QCOMPARE(cut("KOD"), marked);
        QVERIFY(cut("HESAP_ADI"));
        const int room = g->view()->viewport()->width();
        int total = 0;
        for (const QString &f : g->visibleColumns()) total += g->columnWidth(f);
        if (autoWidth && gridWidth >= 600) {
            QCOMPARE(total, room);
            QCOMPARE(g->view()->horizontalScrollBar()->maximum(), 0);
        } else if (autoWidth) {
            QVERIFY(total > room);
            QVERIFY(g->view()->horizontalScrollBar()->maximum() > 0);
        }
        if (autoWidth) {   // free text keeps its floor
            const int eightLetters = g->view()->fontMetrics().horizontalAdvance(QStringLiteral("Aaaaaaaa"));
            QVERIFY(g->columnWidth(QStringLiteral("HESAP_ADI")) >= eightLetters);
        }

        // The cut name shows whole on hover.
        const QModelIndex nameCell = g->model()->index(0, t.fieldIndex(QStringLiteral("HESAP_ADI")));
        // At 420 px the columns run past the right edge, so the cell may be out of view. It is
        // scrolled in before its rectangle is taken as the place to hover.
        g->view()->scrollTo(nameCell);
        const QRect cell = g->view()->visualRect(nameCell);
        QHelpEvent e(QEvent::ToolTip, cell.center(), g->view()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(g->view()->viewport(), &e);
        QCOMPARE(QToolTip::text(), name);
        QToolTip::hideText();
    }

    // An identifier or a number is measured over every row, not only the
    // first lines: the longest code of a long list, at its end, is whole, and
    // so is a longer one or a larger amount that arrives later.
    void identifierMeasuredOverEveryRow_data()
    {
        QTest::addColumn<bool>("autoWidth");
        QTest::addColumn<int>("rows");
        QTest::newRow("widths of their own") << false << 72;
        QTest::newRow("sharing the grid's width") << true << 72;
        QTest::newRow("a long list measured in shares") << false << 6000;
    }
    void identifierMeasuredOverEveryRow()
    {
        QFETCH(bool, autoWidth);
        QFETCH(int, rows);
        MemTable t(QStringLiteral("t"), {{QStringLiteral("HESAP_KODU"), FieldType::String, 40, {}},
                                         {QStringLiteral("HESAP_ADI"), FieldType::String, 50, {}},
                                         {QStringLiteral("BAKIYE"), FieldType::Money, 0, {}}});
        t.open();
        // Appends one row at the end. The name repeats the code, so the free-text column grows too
        // without being bound to show it whole.
        const auto add = [&](const QString &code, const char *amount) {
            t.append();
            t[QStringLiteral("HESAP_KODU")].setValue(code);
            t[QStringLiteral("HESAP_ADI")].setValue(QStringLiteral("Müşteri ") + code);
            t[QStringLiteral("BAKIYE")].setValue(QVariant::fromValue(Money::fromString(QString::fromLatin1(amount))));
            t.post();
        };
        // Starts at 1 and so adds rows - 1 short codes; the long one after the loop gets index
        // rows - 1, far below the lines on screen.
        for (int i = 1; i < rows; ++i) add(QStringLiteral("M%1").arg(i), "1");
        add(QString(25, u'W'), "98765432.10");
        t.first();
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setColumns({"HESAP_KODU", "HESAP_ADI", "BAKIYE"});
        g->setCaption(QStringLiteral("HESAP_KODU"), QStringLiteral("Müşteri Kodu"));
        g->setColumnsAutoWidth(autoWidth);
        window.resize(900, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QAbstractItemView *view = g->view();
        // Whole: the column is as wide as the cell of that row asks.
        const auto whole = [&](int row, const char *field) {
            const QModelIndex idx = g->model()->index(g->lineOfDatasetRow(row), t.fieldIndex(QString::fromLatin1(field)));
            const int need = view->sizeHintForIndex(idx).width();
            const int width = g->columnWidth(QString::fromLatin1(field));
            if (width < need) qWarning("%s of row %d: %d < %d", field, row, width, need);
            return width >= need;
        };
        QVERIFY(whole(rows - 1, "HESAP_KODU"));
        QVERIFY(whole(rows - 1, "BAKIYE"));
        // Rows added later, past the lines on screen.
        add(QString(32, u'W'), "9876543210.12");
        QCoreApplication::processEvents();
        QVERIFY(whole(rows, "HESAP_KODU"));
        QVERIFY(whole(rows, "BAKIYE"));
        // A code edited longer in a row out of sight.
        t.setRow(65);
        t.edit();
        t[QStringLiteral("HESAP_KODU")].setValue(QString(40, u'W'));
        t.post();
        QCoreApplication::processEvents();
        QVERIFY(whole(65, "HESAP_KODU"));
    }

    // The widest code of a column is whole whatever its letters and its row:
    // Turkish capitals and the widest Latin letters at the column's full
    // length, in a row below the lines measured one by one, beside codes of
    // the same length whose letters kern (their advances added up promise
    // more than they take) and codes alike but for their digits.
    void codeWholeWhateverItsLetters_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("width");   // of the field
        QStringList stock;
        // Comes to 25 characters, the field's length, differing in two digits from row to row.
        // Digits that differ in width would make one of the codes the widest.
        for (int i = 1; i <= 70; ++i) stock << QStringLiteral("STK90000%1-ÇĞÜŞİÖ-2026-01").arg(i, 2, 10, QLatin1Char('0'));
        QTest::newRow("stock codes alike but for their digits") << stock << 25;
        QStringList plain;
        for (int i = 1; i <= 70; ++i) plain << QStringLiteral("STK%1").arg(i, 7, 10, QLatin1Char('0'));
        // Row 64 is the first with letters beyond STK and digits, and it lies past the rows that
        // are measured one by one.
        plain[64] = QStringLiteral("STKABCDEFGHIJKLMNOPRSTUVY");
        QTest::newRow("capitals below row 60") << plain << 25;
        // Pairs that kern, at full length, above the widest code.
        QStringList kerned;
        const QStringList pairs{QStringLiteral("AV"), QStringLiteral("LT"), QStringLiteral("TY"), QStringLiteral("WA"),
                                QStringLiteral("ŞT"), QStringLiteral("VA"), QStringLiteral("YA"), QStringLiteral("AW")};
        // Each pair is repeated to 26 characters and cut to 25. Kerned letters take less room than
        // their single advances, so adding these up rates the upper rows wider than they are; the
        // real widest, row 66, must not lose to them.
        for (int i = 0; i < 70; ++i) kerned << pairs[i % pairs.size()].repeated(13).left(25);
        kerned[66] = QStringLiteral("ĞŞÜÖÇİWMĞŞÜÖÇİWMĞŞÜÖÇİWMW");
        QTest::newRow("kerned pairs above, wide letters below") << kerned << 25;
        // The first line's code kerns: its letters' advances added up promise
        // more than it takes, which must not shorten the margins every other
        // cell is measured with.
        for (const QString &first : {QStringLiteral("AVAVAVAV"), QStringLiteral("AVAVAVAVA"), QStringLiteral("YoYoYoYo"),
                                     QStringLiteral("T.T.T.T."), QStringLiteral("LTLTLTLTL")}) {
            // A copy for each first code, so that the rows below stay the ordinary stock codes.
            QStringList codes = stock;
            codes[0] = first;
            QTest::newRow(qPrintable(QStringLiteral("first line %1").arg(first))) << codes << 25;
        }
        QStringList chassis;
        for (int i = 0; i < 70; ++i) chassis << QStringLiteral("ŞASİ%1").arg(i, 46, 10, QLatin1Char('0'));
        // Written longer than needed and cut to the field's fifty characters.
        chassis[61] = QStringLiteral("ŞASİ1234567890ÇĞÜŞİÖWMWMWMWMWMWMWMWMWMWMWMWMWMWMW").left(50);
        QTest::newRow("chassis numbers of fifty letters") << chassis << 50;
        // A long list is measured in shares beside each other: the widest code
        // far down, once in letters the first rows never used and once in
        // letters they did.
        QStringList many;
        for (int i = 0; i < 6000; ++i) many << QStringLiteral("STK%1").arg(i, 7, 10, QLatin1Char('0'));
        QStringList unseen = many;
        // These letters occur nowhere else among the 6000 codes, so no width known from the first
        // rows covers them.
        unseen[4999] = QStringLiteral("ĞŞÜÖÇİWMĞŞÜÖÇİWMĞŞÜÖÇİWMW");
        QTest::newRow("a long list, new letters far down") << unseen << 25;
        QStringList seen = many;
        // Brings the same letters in at row 3, in a short code. The last row then uses them at
        // full length: known letters do not make a row safe to pass over.
        seen[3] = QStringLiteral("ĞŞÜÖÇİWM");
        seen[5999] = QStringLiteral("WMĞŞÜÖÇİWMĞŞÜÖÇİWMĞŞÜÖÇİW");
        QTest::newRow("a long list, known letters at its end") << seen << 25;
    }
    void codeWholeWhateverItsLetters()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, width);
        // Each list is tried with the column at its own width and with auto width, in a table and
        // window built afresh each time.
        for (const bool autoWidth : {false, true}) {
            MemTable t(QStringLiteral("t"), {{QStringLiteral("STOK_KODU"), FieldType::String, width, {}},
                                             {QStringLiteral("STOK_ADI"), FieldType::String, 50, {}}});
            t.open();
            for (const QString &code : codes) {
                t.append();
                t[QStringLiteral("STOK_KODU")].setValue(code);
                // A long free text in each row competes for the room in the narrow window; it is
                // the one to give way.
                t[QStringLiteral("STOK_ADI")].setValue(QStringLiteral("Fren Balatası Ön Takım Seramik Uzun Ömürlü Sessiz"));
                t.post();
            }
            t.first();
            QWidget window;
            auto *g = new Grid(&window);
            (new QVBoxLayout(&window))->addWidget(g);
            g->setDataset(&t);
            g->setCaption(QStringLiteral("STOK_KODU"), QStringLiteral("Stok Kodu"));
            g->setColumnsAutoWidth(autoWidth);
            // Sharing a width too narrow for both columns, the code keeps its own.
            window.resize(autoWidth ? 320 : 1200, 400);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCoreApplication::processEvents();
            const int l = t.fieldIndex(QStringLiteral("STOK_KODU"));
            const int columnWidth = g->columnWidth(QStringLiteral("STOK_KODU"));
            // Compares each row's own size hint with the column, not just the row planted as the
            // widest, since a kerned or digit-only row could turn out to be the wider one.
            for (int r = 0; r < codes.size(); ++r) {
                const int need = g->view()->sizeHintForIndex(g->model()->index(g->lineOfDatasetRow(r), l)).width();
                QVERIFY2(columnWidth >= need, qPrintable(QStringLiteral("%1 (row %2): %3 < %4, %5")
                                                             .arg(codes[r]).arg(r).arg(columnWidth).arg(need)
                                                             .arg(autoWidth ? "shared width" : "own width")));
            }
        }
    }

    // Rows typed, added and removed out of sight: the widest code and amount
    // stay whole through each, the list measured by the rows that changed
    // (the widest row shrinking or leaving has every row measured again).
    void widestValuesFollowEachRow()
    {
        MemTable t(QStringLiteral("t"), {{QStringLiteral("HESAP_KODU"), FieldType::String, 40, {}},
                                         {QStringLiteral("BAKIYE"), FieldType::Money, 0, {}}});
        t.open();
        for (int i = 0; i < 200; ++i) {
            t.append();
            t[QStringLiteral("HESAP_KODU")].setValue(QStringLiteral("M%1").arg(i));
            t[QStringLiteral("BAKIYE")].setValue(QVariant::fromValue(Money::fromString(QStringLiteral("1"))));
            t.post();
        }
        t.first();
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        window.resize(900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // Checks both columns against each row and names the first that is cut. It returns a bool,
        // so the calling line is the one reported.
        const auto allWhole = [&] {
            for (const char *field : {"HESAP_KODU", "BAKIYE"}) {
                const int l = t.fieldIndex(QString::fromLatin1(field));
                const int width = g->columnWidth(QString::fromLatin1(field));
                for (int r = 0; r < t.recordCount(); ++r) {
                    const int need = g->view()->sizeHintForIndex(g->model()->index(g->lineOfDatasetRow(r), l)).width();
                    if (width < need) {
                        qWarning("%s of row %d (%s): %d < %d", field, r, qPrintable(g->displayText(r, QString::fromLatin1(field))),
                                 width, need);
                        return false;
                    }
                }
            }
            return true;
        };
        // A null code or amount leaves that field as it is. The pending events run after the post,
        // because the new width need not be in place before then.
        const auto set = [&](int row, const QString &code, const char *amount) {
            t.setRow(row);
            t.edit();
            if (!code.isNull()) t[QStringLiteral("HESAP_KODU")].setValue(code);
            if (amount) t[QStringLiteral("BAKIYE")].setValue(QVariant::fromValue(Money::fromString(QString::fromLatin1(amount))));
            t.post();
            QCoreApplication::processEvents();
        };
        // Typed into rows below the screen, one by one, in the grid's cells.
        const int codeColumn = t.fieldIndex(QStringLiteral("HESAP_KODU"));
        g->setColumnEditable(QStringLiteral("HESAP_KODU"), true);
        // Goes through the model as an editor's commit does, instead of through the dataset, so
        // measuring has to follow both ways in.
        QVERIFY(g->model()->setData(g->model()->index(g->lineOfDatasetRow(150), codeColumn), QStringLiteral("ĞŞÜÖÇİWMĞŞÜÖ"),
                                    Qt::EditRole));
        QCoreApplication::processEvents();
        QVERIFY(allWhole());
        set(170, QString(), "98765432.10");
        QVERIFY(allWhole());
        // Rows removed above the widest move it up; rows added go below.
        for (int row : {3, 10, 20}) {
            t.setRow(row);
            t.deleteRecord();
        }
        QCoreApplication::processEvents();
        QVERIFY(allWhole());
        for (const QString &code : {QStringLiteral("KISA"), QStringLiteral("ŞĞWMWMŞĞ")}) {
            t.append();
            t[QStringLiteral("HESAP_KODU")].setValue(code);
            t.post();
        }
        QCoreApplication::processEvents();
        QVERIFY(allWhole());
        // The widest row grows again, and another row grows past it.
        const int widest = [&] {
            for (int r = 0; r < t.recordCount(); ++r)
                if (g->displayText(r, QStringLiteral("HESAP_KODU")) == u"ĞŞÜÖÇİWMĞŞÜÖ") return r;
            return -1;
        }();
        // Past row 60 the code is far below the screen, so none of the checks that follow is met
        // just by measuring the visible lines.
        QVERIFY(widest > 60);
        set(widest, QStringLiteral("ĞŞÜÖÇİWMĞŞÜÖÇİWM"), nullptr);
        QVERIFY(allWhole());
        set(widest + 20, QString(28, u'W'), "-98765432109.87");
        QVERIFY(allWhole());
        // The widest row leaves; a row just as wide below it stays whole.
        set(widest + 30, QString(28, u'W'), nullptr);
        // Two rows now hold the same widest code, 28 letters. With the first one gone the column
        // still has to suit the second, which a record of a single widest row would miss.
        t.setRow(widest + 20);
        t.deleteRecord();
        QCoreApplication::processEvents();
        QVERIFY(allWhole());
    }

    // The widest of many texts kept as they change, come and go: never short
    // of any text's laid-out width, and as tight as measuring them all again
    // once it says the widest shrank or left.
    void widestTextsFollowChanges()
    {
        // Drives WidestTexts with random changes next to a plain map of the same texts. The map
        // gives the exact answer by measuring everything, against which the kept width is compared
        // after each step.
        const QFont font = QApplication::font();
        const QFontMetrics fm(font);
        const QStringList pieces{QStringLiteral("AV"), QStringLiteral("ĞŞ"), QStringLiteral("W"), QStringLiteral("İı"),
                                 QStringLiteral("LT"), QStringLiteral("07"), QStringLiteral("M-"), QStringLiteral("ÜÖÇ")};
        // A fixed seed gives the same run of texts and operations each time, so the step number in
        // a failure can be reproduced.
        QRandomGenerator rng(11);
        const auto randomText = [&] {
            QString s;
            const int n = 1 + rng.bounded(14);
            for (int i = 0; i < n; ++i) s += pieces[rng.bounded(int(pieces.size()))];
            return s;
        };
        // Keys are row numbers and stay without gaps, from 0 to size - 1. Each branch below has to
        // move them the way inserting or removing a row would.
        QMap<int, QString> texts;
        WidestTexts widest(font);
        const auto exactWidest = [&] {
            int w = 0;
            for (const QString &s : std::as_const(texts)) w = qMax(w, fm.horizontalAdvance(s));
            return w;
        };
        // Starts the kept widths afresh from the map. This is what a caller has to do when
        // change() or drop() returns false.
        const auto measureAll = [&] {
            widest.clear();
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) widest.add(it.value(), it.key());
        };
        for (int i = 0; i < 300; ++i) texts.insert(i, randomText());
        measureAll();
        for (int step = 0; step < 3000; ++step) {
            // Becomes false when the kept widest text shrank or left and what remains can't be
            // told without measuring again. An insertion cannot cause that, so its branch leaves
            // it true.
            bool sound = true;
            const int op = rng.bounded(10);
            // Of ten equal chances, six change a text, two insert and two remove. If the map has
            // run empty, a draw for a change falls through to an insertion.
            if (op < 6 && !texts.isEmpty()) {
                const int key = texts.keys().at(rng.bounded(int(texts.size())));
                const QString text = randomText();
                texts[key] = text;
                sound = widest.change(key, text);
            } else if (op < 8) {
                // Rows inserted before `at`: the keys from there move down.
                const int at = rng.bounded(int(texts.size()) + 1);
                QMap<int, QString> moved;
                for (auto it = texts.cbegin(); it != texts.cend(); ++it) moved.insert(it.key() >= at ? it.key() + 1 : it.key(), it.value());
                texts = moved;
                // The shift has to come before add(). The other way round the new text at `at`
                // would be moved along with the old ones and end up under the key after its own.
                widest.shiftKeys(at, 1);
                texts.insert(at, randomText());
                widest.add(texts[at], at);
            } else if (!texts.isEmpty()) {
                const int at = rng.bounded(int(texts.size()));
                texts.remove(at);
                QMap<int, QString> moved;
                for (auto it = texts.cbegin(); it != texts.cend(); ++it) moved.insert(it.key() > at ? it.key() - 1 : it.key(), it.value());
                texts = moved;
                // The row is dropped first, then the keys above it close the gap. Removing key 5
                // turns 6 into 5; shifting first would put two texts under key 5.
                sound = widest.drop(at);
                widest.shiftKeys(at + 1, -1);
            }
            if (!sound) measureAll();
            const int exact = exactWidest();
            // The width may be generous between full measurements but must not fall below the
            // exact one, or a text on screen would be cut.
            QVERIFY2(widest.width() >= exact, qPrintable(QStringLiteral("step %1: %2 < %3").arg(step).arg(widest.width()).arg(exact)));
            // A key kept for a row that no longer exists would mean a drop or shift was missed.
            for (int key : widest.keys()) QVERIFY(texts.contains(key));
        }
        measureAll();
        QVERIFY(widest.width() >= exactWidest());
        // The upper bound is asked for after a full measurement alone. Half a line's height is the
        // slack allowed there.
        QVERIFY(widest.width() <= exactWidest() + fm.height() / 2);
    }

    // A text that fits its cell but not beside the picker's button in it is
    // cut, and shows whole on hover.
    void textBesideAButtonShowsWholeOnHover()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{QStringLiteral("Fren Balatası Ön Takım"), "", "1", 1, {}}});
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setColumns({"AD", "TUTAR"});
        const int l = t.fieldIndex(QStringLiteral("AD"));
        // Replaces the delegate of this one column with a cell that draws a button beside its
        // text.
        g->view()->setItemDelegateForColumn(l, new ButtonCell(g));
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int text = g->view()->fontMetrics().horizontalAdvance(QStringLiteral("Fren Balatası Ön Takım"));
        // Half the button's room is added to the text's width, so the text alone would fit and
        // text with button does not. A check that compared the text with the whole cell would show
        // no tip here.
        g->header()->resizeSection(l, text + ButtonCell::ButtonRoom / 2);   // room for the text, not the button
        const QRect cell = g->view()->visualRect(g->model()->index(0, l));
        QHelpEvent e(QEvent::ToolTip, cell.center(), g->view()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(g->view()->viewport(), &e);
        QCOMPARE(QToolTip::text(), QStringLiteral("Fren Balatası Ön Takım"));
        QToolTip::hideText();
    }

    // The group-by box: a header dropped onto it groups by that column and
    // leaves the column order as it was.
    void headerDroppedOnGroupBoxGroups()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "Aktif", "1", 1, {}}, {"b", "Pasif", "1", 1, {}}, {"c", "Aktif", "1", 1, {}}});
        QWidget window;
        auto *g = new Grid(&window);
        (new QVBoxLayout(&window))->addWidget(g);
        g->setDataset(&t);
        g->setColumns({"KOD", "AD", "DURUM"});
        g->setGroupByBoxVisible(true);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *box = g->groupByBox();
        QVERIFY(box && box->isVisible());
        QVERIFY(box->geometry().bottom() < g->view()->geometry().top() + 1);
        QWidget *vp = g->header()->viewport();
        const int l = t.fieldIndex(QStringLiteral("DURUM"));
        const QPoint from(g->header()->sectionViewportPosition(l) + 10, vp->height() / 2);
        // The box's point is expressed in the header viewport's coordinates, because the header is
        // given all the mouse events of the drag. Its y is negative, the box being above the
        // header.
        const QPoint onBox = vp->mapFromGlobal(box->mapToGlobal(QPoint(box->width() / 3, box->height() / 2)));
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // A short first move lets the drag begin on the header before the pointer leaps onto the
        // box.
        QTest::mouseMove(vp, QPoint(from.x(), from.y() - 5));
        QTest::mouseMove(vp, onBox);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, onBox);
        QCoreApplication::processEvents();
        QCOMPARE(g->groupField(), QStringLiteral("DURUM"));
        QCOMPARE(g->groupCount(), 2);
        // Dragging a header normally moves its column. Dropped on the box it must only group, so
        // DURUM is still shown, and in its old place.
        QCOMPARE(g->visibleColumns(), QStringList({"KOD", "AD", "DURUM"}));
        g->ungroup();
        QVERIFY(box->isVisible());   // the box stays, waiting for the next header
    }

    void layoutStoredWhenTheWindowCloses()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"b", "a"}));
        const QString path = m_home.filePath(QStringLiteral("INI/closingGrid.INI"));
        QFile::remove(path);
        QWidget window;
        auto *lay = new QVBoxLayout(&window);
        auto *g = new Grid(&window);
        lay->addWidget(g);
        g->setObjectName(QStringLiteral("closingGrid"));
        g->setDataset(&t);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
        // Opening and closing alone must not leave a file behind; otherwise the widths of the day
        // would be frozen as if the user had chosen them.
        QVERIFY2(!QFile::exists(path), "nothing changed, nothing stored");
        window.show();
        std::unique_ptr<QMenu> menu(g->buildHeaderMenu(QStringLiteral("AD")));
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Azalan Sırala")) a->trigger();
        window.close();
        QVERIFY(QFile::exists(path));
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("GridView"), QStringLiteral("SortField")), QStringLiteral("AD"));
        QCOMPARE(ini.value(QStringLiteral("GridView"), QStringLiteral("SortOrder")), QStringLiteral("Descending"));
    }

    // ------------------------------------------------------------ cursor and editing

    void selectionAndCursorFollowEachOther()
    {
        MemTable t(QStringLiteral("t"), defs());
        // Sorted by name the dataset rows 0 to 3, "c", "a", "b", "d", stand as rows 1, 2, 0, 3.
        // Line and row numbers thus differ for the first three, and a mix-up of the two shows.
        fill(t, names({"c", "a", "b", "d"}));
        Grid g;
        g.setDataset(&t);
        g.sortBy(QStringLiteral("AD"));
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy moved(&g, &Grid::currentRowChanged);
        // The user picks the first line: the dataset moves to "a" (its row 1).
        g.view()->setCurrentIndex(g.model()->index(0, 1));
        QCOMPARE(t.row(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.last().at(0).toInt(), 1);
        // Code moves the cursor: the grid follows.
        t.last();
        // The grid may follow a move made by code later, through the event loop, so its row is
        // polled.
        QTRY_COMPARE(g.currentDatasetRow(), 3);
        QCOMPARE(g.view()->currentIndex().row(), 3); // "d" is last in the sorted list too
        QVERIFY(g.view()->selectionModel()->isRowSelected(3, {}));
        // Into a closed group: the group opens.
        g.groupBy(QStringLiteral("AD"));
        t.setRow(2);
        QTRY_COMPARE(g.currentDatasetRow(), 2);
        QVERIFY(g.isGroupExpanded(1));
    }

    void doubleClickReportsTheDatasetRow()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"c", "a", "b"}));
        Grid g;
        g.setDataset(&t);
        g.sortBy(QStringLiteral("AD"));
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy dbl(&g, &Grid::rowDoubleClicked);
        const QRect r = g.view()->visualRect(g.model()->index(2, t.fieldIndex(QStringLiteral("AD"))));
        // A real double click starts with a single one, so it is sent first. The count of 1 then
        // shows that the single click alone reports nothing.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.first().at(0).toInt(), 0); // "c"
        // Created after the double click, so it counts the keyboard alone. From "c" the Up key
        // goes to "b", and Return reports its dataset row, 2.
        QSignalSpy entered(&g, &Grid::rowActivated);
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_Up);
        QTest::keyClick(g.view(), Qt::Key_Return);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.first().at(0).toInt(), 2); // "b"
    }

    void editingIsPerColumn()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a", "b"}));
        Grid g;
        g.setDataset(&t);
        g.setColumnEditable(QStringLiteral("TUTAR"), true);
        const QModelIndex tutar = g.model()->index(1, t.fieldIndex(QStringLiteral("TUTAR")));
        const QModelIndex ad = g.model()->index(1, t.fieldIndex(QStringLiteral("AD")));
        QVERIFY(g.model()->flags(tutar) & Qt::ItemIsEditable);
        QVERIFY(!(g.model()->flags(ad) & Qt::ItemIsEditable));
        QVERIFY(g.model()->setData(tutar, QStringLiteral("1.234,50"), Qt::EditRole));
        QCOMPARE(t.state(), Dataset::State::Browse);
        QCOMPARE(t.row(), 1);
        QCOMPARE(t["TUTAR"].asMoney(), Money::fromString(u"1234.5"));
        QVERIFY(!g.model()->setData(ad, QStringLiteral("x"), Qt::EditRole));
        // Read-only for the whole grid outranks the permission given to the single column.
        g.setReadOnly(true);
        QVERIFY(!(g.model()->flags(tutar) & Qt::ItemIsEditable));
        QCOMPARE(g.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A number typed into a cell is read within the field's limits and with no
    // more decimals than the column shows; a refusal names the column by its
    // caption and leaves the cell as it was. The row filled by fill(): TUTAR 1,
    // ADET 1.
    void typedNumbersStayWithinTheColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        // Keeps two placeholders, the typed text and the number of decimals allowed, which the
        // rows below fill in.
        const QString decimals = QStringLiteral("Tutar alanına yazılan \"%1\" çok fazla ondalık basamaklı: en çok %2 "
                                                "ondalık basamak olabilir.");
        QTest::newRow("amount as shown") << "TUTAR" << ",0.00" << "1.250,75" << "1250.75" << "";
        QTest::newRow("amount beyond the decimals shown") << "TUTAR" << ",0.00" << "0,001" << "1"
                                                          << decimals.arg("0,001").arg(2);
        // A column showing no decimals has a message of its own, about whole numbers, instead of
        // one that allows 0 decimals.
        QTest::newRow("amount shown whole") << "TUTAR" << ",0" << "2,5" << "1"
                                            << "Tutar alanına yazılan \"2,5\" bir tam sayı değil.";
        QTest::newRow("four decimals shown") << "TUTAR" << "0.0000" << "0,1234" << "0.1234" << "";
        // A plain amount cell shows two decimals ("1,23" for 1,2345): it takes no more.
        QTest::newRow("no pattern: the two decimals an amount shows") << "TUTAR" << "" << "1,2345" << "1"
                                                                      << decimals.arg("1,2345").arg(2);
        QTest::newRow("no pattern, two decimals") << "TUTAR" << "" << "1,25" << "1.25" << "";
        QTest::newRow("quantity no number") << "ADET" << "" << "2x" << "1"
                                            << "Miktar alanına yazılan \"2x\" bir sayı değil.";
        QTest::newRow("quantity fraction") << "ADET" << "" << "1,5" << "1"
                                           << "Miktar alanına yazılan \"1,5\" bir tam sayı değil.";
    }
    void typedNumbersStayWithinTheColumn()
    {
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a"}));
        Grid g;
        g.setDataset(&t);
        g.setCaption(QStringLiteral("TUTAR"), QStringLiteral("Tutar"));
        g.setCaption(QStringLiteral("ADET"), QStringLiteral("Miktar"));
        if (!pattern.isEmpty()) g.setDisplayFormat(field, pattern);
        g.setColumnEditable(field, true);
        testsupport::MessageRecorder messages;
        // setData() reports success exactly where no message is expected.
        QCOMPARE(g.model()->setData(g.model()->index(0, t.fieldIndex(field)), typed, Qt::EditRole), message.isEmpty());
        // The count is read as Money too, so one comparison serves both fields. After a refusal
        // the stored value must still be 1.
        QCOMPARE(t[field].asMoney(), Money::fromString(stored));
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused value must not leave the record in edit state either.
        QCOMPARE(t.state(), Dataset::State::Browse);
    }

    // A stored amount with more decimals than the column shows, its cell left
    // as it was, stays: no refusal.
    void storedDecimalsBeyondTheColumnStay()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{QStringLiteral("a"), QStringLiteral("Aktif"), QStringLiteral("1.2345"), 1, {}}});
        Grid g;
        g.setDataset(&t);
        g.setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00"));
        g.setColumnEditable(QStringLiteral("TUTAR"), true);
        testsupport::MessageRecorder messages;
        // The text has four decimals where the column takes two, but its value equals the stored
        // one. Whether anything changed has to be settled before the decimals are checked.
        QVERIFY(g.model()->setData(g.model()->index(0, t.fieldIndex(QStringLiteral("TUTAR"))), QStringLiteral("1,2345"),
                                   Qt::EditRole));
        QVERIFY(messages.isEmpty());
        QCOMPARE(t[QStringLiteral("TUTAR")].asMoney(), Money::fromString(u"1.2345"));
    }

    // A cell left as it was is no edit: no change signal, no field rule, no
    // follow-up (a barcode cell left empty must not look the empty text up).
    // The row filled by fill(): AD "a", TUTAR 1, ADET 1, DURUM "Aktif",
    // TARIH empty; DURUM emptied first where `durum` is null.
    void unchangedCellIsNoEdit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("edited");
        QTest::newRow("same text") << "AD" << "Aktif" << "a" << false;
        // The field is null and the typed text empty; the two count as the same, so the null
        // stays.
        QTest::newRow("empty text left empty") << "DURUM" << QString() << "" << false;
        // Amounts are compared by value: "1,00" is the stored 1, however it is written.
        QTest::newRow("same amount, written otherwise") << "TUTAR" << "Aktif" << "1,00" << false;
        QTest::newRow("same count") << "ADET" << "Aktif" << "1" << false;
        QTest::newRow("empty date left empty") << "TARIH" << "Aktif" << "" << false;
        QTest::newRow("text changed") << "AD" << "Aktif" << "b" << true;
        QTest::newRow("text emptied") << "AD" << "Aktif" << "" << true;
        QTest::newRow("amount changed") << "TUTAR" << "Aktif" << "1,01" << true;
        QTest::newRow("date typed") << "TARIH" << "Aktif" << "05.03.2027" << true;
    }
    void unchangedCellIsNoEdit()
    {
        QFETCH(QString, field);
        QFETCH(QString, durum);
        QFETCH(QString, typed);
        QFETCH(bool, edited);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a"}));
        // A null text in the data table asks for DURUM to be cleared. This happens before the
        // counter and the spies are in place, so it is not counted.
        if (durum.isNull()) {
            t.edit();
            t["DURUM"].clear();
            t.post();
        }
        int rules = 0;
        t.onFieldEdited = [&rules](Dataset &, Field) { ++rules; };
        Grid g;
        g.setDataset(&t);
        g.setColumnEditable(field, true);
        QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy followUps(g.model(), &GridModel::cellEdited);
        QSignalSpy rows(&t, &Dataset::fieldChanged);
        // Leaving a cell as it was still returns true. False is for a refusal, and an editor
        // closed without a change is not one.
        QVERIFY(g.model()->setData(g.model()->index(0, t.fieldIndex(field)), typed, Qt::EditRole));
        QCOMPARE(followUps.count(), edited ? 1 : 0);
        QCOMPARE(rules, edited ? 1 : 0);
        QCOMPARE(rows.isEmpty(), !edited);
        // The absence of dataChanged is checked for the untouched cell alone; how often a real
        // edit raises it is left open.
        if (!edited) QCOMPARE(changed.count(), 0);
        QCOMPARE(t.state(), Dataset::State::Browse);
    }

    void followsReopenAndRowChanges()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"b", "c"}));
        Grid g;
        g.setDataset(&t);
        g.sortBy(QStringLiteral("AD"));
        g.setColumnVisible(QStringLiteral("KOD"), false);
        t.append();
        // KOD is left unset here; the new row is found by its AD, which sorts it in front of the
        // older two.
        t["AD"].setValue(QStringLiteral("a"));
        t.post();
        QCOMPARE(shownNames(g), (QStringList{"a", "b", "c"}));
        // Dataset row 2 is the "a" just appended, although the grid shows it first.
        t.setRow(2);
        t.deleteRecord();
        QCOMPARE(shownNames(g), (QStringList{"b", "c"}));
        t.close();
        QCOMPARE(g.rowCount(), 0);
        // The sort and the hidden column belong to the grid and hold for the new rows, without
        // being set again after the reopening.
        fill(t, names({"z", "y"}));
        QCOMPARE(shownNames(g), (QStringList{"y", "z"}));
        QVERIFY(g.header()->isSectionHidden(t.fieldIndex(QStringLiteral("KOD"))));
        // A posted edit re-sorts once the event loop runs.
        t.first(); // "z"
        t.edit();
        t["AD"].setValue(QStringLiteral("a"));
        t.post();
        QTRY_COMPARE(shownNames(g), (QStringList{"a", "y"}));
    }

    // ------------------------------------------------------------ running sum

    void runningSumFollowsOrderFilterAndGroups()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {{"a", "Aktif", "100", 1, {}},
                 {"b", "Pasif", "-30.5", 1, {}},
                 {"c", "Aktif", "", 1, {}},   // empty counts 0
                 {"d", "Pasif", "0.25", 1, {}}});
        Grid g;
        g.setDataset(&t);
        // No format is set, so the sums appear with two decimals, as amounts do.
        g.addComputedColumn(QStringLiteral("TOPLAM"), kit::ComputedKind::RunningSum, {}, true, QStringLiteral("TUTAR"));
        const auto shown = [&] {
            QStringList out;
            for (int r : g.orderedRows()) out << g.displayText(r, QStringLiteral("TOPLAM"));
            return out;
        };
        // 100, then 100 - 30.5 = 69.5, the same again for the empty amount, and 69.5 + 0.25 =
        // 69.75.
        QCOMPARE(shown(), (QStringList{"100,00", "69,50", "69,50", "69,75"}));
        g.sortBy(QStringLiteral("TUTAR"), Qt::DescendingOrder);   // 100, 0.25, -30.5, empty
        QCOMPARE(shown(), (QStringList{"100,00", "100,25", "69,75", "69,75"}));
        g.clearSort();
        g.setColumnFilter(QStringLiteral("DURUM"), QStringLiteral("pasif"));
        QCOMPARE(shown(), (QStringList{"-30,50", "-30,25"}));
        g.clearFilters();
        g.groupBy(QStringLiteral("DURUM"));
        // Grouped, "Aktif" holds 100 and the empty amount, and "Pasif" starts again at -30.5.
        QCOMPARE(shown(), (QStringList{"100,00", "100,00", "-30,50", "-30,25"}));
        g.ungroup();
        // An edit moves every sum below it; the export writes the sums as numbers.
        t.first();
        t.edit();
        t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(u"10")));
        t.post();
        QCOMPARE(shown(), (QStringList{"10,00", "-20,50", "-20,50", "-20,25"}));
        const int col = g.model()->columnOf(QStringLiteral("TOPLAM"));
        QCOMPARE(g.model()->value(3, col).value<Money>(), Money::fromString(u"-20.25"));
    }

    // ------------------------------------------------------------ detail level

    // Each row opens to lines read for it when it opens; the lines' grid sits
    // over the line under its row, and stays with its row through sorting
    // and grouping; a reopened dataset closes every row.
    void detailRowsOpenUnderTheirRow()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"c", "a", "b"}));
        // Declared before the grid, because the provider keeps a reference to it. It records which
        // rows were read, and in what order.
        QList<int> asked;
        Grid g;
        g.setDataset(&t);
        g.setDetail(
            [&](int row) {
                asked << row;
                auto lines = std::make_unique<MemTable>(QStringLiteral("lines"), defs());
                QList<Row> rows;
                for (int i = 0; i <= row; ++i) rows.append({t.valueAt(row, 1).toString() + QString::number(i), {}, {}, i, {}});
                fill(*lines, rows);
                return lines;
            },
            [](Grid &detail) { detail.setColumns({QStringLiteral("AD"), QStringLiteral("ADET")}); });
        g.resize(600, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(asked.isEmpty());   // nothing is read before a row opens

        g.setDetailExpanded(2, true);   // "b", the third row: three lines
        QCOMPARE(asked, QList<int>{2});
        Grid *detail = g.detailGrid(2);
        QVERIFY(detail && detail->isVisible());
        QCOMPARE(detail->dataset()->recordCount(), 3);
        QCOMPARE(detail->visibleColumns(), (QStringList{"AD", "ADET"}));
        // Three rows and one line for the open detail, however many lines that detail has inside.
        QCOMPARE(g.model()->rowCount(), 4);
        QCOMPARE(g.model()->detailRowOfLine(3), 2);
        // The detail's line stands for no row of its own, hence -1; detailRowOfLine() tells whose
        // detail it is.
        QCOMPARE(g.datasetRowOfLine(3), -1);
        QCOMPARE(g.model()->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("−"));
        QCOMPARE(g.model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("+"));
        // True when the detail grid lies strictly within the given line of the view, edges
        // included on neither side.
        const auto over = [&](int line) {
            const int top = g.view()->rowViewportPosition(line);
            return detail->geometry().top() > top && detail->geometry().bottom() < top + g.view()->rowHeight(line);
        };
        QVERIFY(over(3));
        // The line has to hold three rows and the detail's own header, so it is higher than three
        // ordinary rows.
        QVERIFY(g.view()->rowHeight(3) > 3 * g.view()->rowHeight(0));
        // The keyboard passes over the detail's line.
        g.view()->setCurrentIndex(g.model()->index(2, 1));
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_Down);
        // The detail's line is the last one, so there is no further row to go to and the cursor
        // stays.
        QCOMPARE(g.view()->currentIndex().row(), 2);

        // Sorted by name, "b" comes second: its lines follow it.
        g.sortBy(QStringLiteral("AD"));
        QCOMPARE(g.lineOfDatasetRow(2), 1);
        QCOMPARE(g.model()->detailRowOfLine(2), 2);
        // The line number is right at once, but the detail grid may be moved into place later, so
        // its position is polled.
        QTRY_VERIFY(over(2));
        g.groupBy(QStringLiteral("DURUM"));
        g.expandAll();
        QCOMPARE(g.model()->detailLineOfRow(2), g.lineOfDatasetRow(2) + 1);
        // The same grid object has been kept through sorting and grouping, so its lines were not
        // read again; the list of rows asked for stays at one entry until "a" opens.
        QCOMPARE(g.detailGrid(2), detail);
        g.ungroup();

        // "+" and "-" on a row, and the click on its sign.
        g.view()->setCurrentIndex(g.model()->index(g.lineOfDatasetRow(1), 1));   // "a"
        QTest::keyClick(g.view(), Qt::Key_Plus);
        QVERIFY(g.isDetailExpanded(1));
        QCOMPARE(asked, (QList<int>{2, 1}));
        QTest::keyClick(g.view(), Qt::Key_Minus);
        QVERIFY(!g.isDetailExpanded(1));
        QVERIFY(!g.detailGrid(1));
        // The sign is in the row header, so a click on it arrives as that header's sectionClicked
        // signal.
        emit g.view()->verticalHeader()->sectionClicked(g.lineOfDatasetRow(0));
        QVERIFY(g.isDetailExpanded(0));

        // A reopened dataset has new rows: every detail closes and its grid goes.
        QPointer<Grid> gone = g.detailGrid(2);
        t.close();
        fill(t, names({"x", "y"}));
        QVERIFY(!gone);
        QVERIFY(!g.isDetailExpanded(0));
        QCOMPARE(g.model()->rowCount(), 2);
    }

    // A detail wider than the list scrolls sideways under its rows: its line
    // grows by the scroll bar, so every line stays in sight.
    void wideDetailShowsEveryLine()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a"}));
        Grid g;
        g.setDataset(&t);
        setTwoLineDetail(g, [](Grid &detail) {
            detail.setColumns({QStringLiteral("AD"), QStringLiteral("ADET")});
            // Far wider than the 400 px list, so the detail needs its horizontal bar, which takes
            // height away from the lines.
            detail.setColumnWidth(QStringLiteral("AD"), 900);
        });
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setDetailExpanded(0, true);
        QTableView *lines = g.detailGrid(0)->view();
        QTRY_VERIFY(lines->horizontalScrollBar()->maximum() > 0);
        // The second line's lower edge must lie within the viewport. Without the extra height for
        // the bar it would be covered.
        QTRY_VERIFY(lines->rowViewportPosition(1) + lines->rowHeight(1) <= lines->viewport()->height());
    }

    // A detail's columns come in the order, visibility and widths its setup
    // gives, whatever the order of its lines' fields.
    void detailColumnsFollowTheSetup()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a"}));
        Grid g;
        g.setDataset(&t);
        setTwoLineDetail(g, [](Grid &detail) {
            // The order is deliberately not that of defs(), so that columns laid out by field
            // order would be noticed.
            for (const char *f : {"TARIH", "ADET", "AD", "KOD"}) detail.addColumn(QString::fromLatin1(f), {}, true);
            detail.addColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), false);
            detail.setColumnWidth(QStringLiteral("AD"), 150);
        });
        g.resize(700, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setDetailExpanded(0, true);
        Grid *detail = g.detailGrid(0);
        QVERIFY(detail);
        QCOMPARE(detail->visibleColumns(), (QStringList{"TARIH", "ADET", "AD", "KOD"}));
        QStringList byHeader;
        // Walks the header from left to right by visual index, skipping hidden sections. The
        // column list above could be right while the header still showed another order.
        for (int v = 0; v < detail->header()->count(); ++v) {
            const int l = detail->header()->logicalIndex(v);
            if (!detail->header()->isSectionHidden(l)) byHeader << detail->model()->fieldName(l);
        }
        QCOMPARE(byHeader, (QStringList{"TARIH", "ADET", "AD", "KOD"}));
        QCOMPARE(detail->columnWidth(QStringLiteral("AD")), 150);
        // The outer table's field index serves for the detail as well, because both are built from
        // defs().
        QVERIFY(detail->header()->isSectionHidden(t.fieldIndex(QStringLiteral("TUTAR"))));
        QCOMPARE(detail->displayText(1, QStringLiteral("AD")), QStringLiteral("y"));
    }

    void detailThatCannotBeReadStaysClosed()
    {
        testsupport::MessageRecorder messages;
        MemTable t(QStringLiteral("t"), defs());
        fill(t, names({"a"}));
        Grid g;
        g.setDataset(&t);
        // Stands for a query that fails while the row opens. The grid has to catch the error, show
        // its text and leave the row closed without a detail line; the empty setup is then not
        // needed.
        g.setDetail([](int) -> std::unique_ptr<Dataset> { throw DbError(QStringLiteral("Lost connection")); }, {});
        g.setDetailExpanded(0, true);
        QVERIFY(!g.isDetailExpanded(0));
        QCOMPARE(g.model()->rowCount(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("Lost connection")));
    }

    // ------------------------------------------------------------ many rows

    void manyRowsSortFilterGroupAndSum()
    {
        MemTable t(QStringLiteral("t"), defs());
        t.open();
        // A fixed seed, so the same 3000 rows are made on each run.
        QRandomGenerator rng(42);
        const QStringList words{"Işık", "ılgaz", "İpek", "çağrı", "Şule", "Ömer", "Ümit", "ahmet", "Zeynep", "Cem"};
        constexpr int Rows = 3000;
        Money total;
        for (int i = 0; i < Rows; ++i) {
            t.append();
            t["KOD"].setValue(QString::number(i));
            t["AD"].setValue(words[rng.bounded(int(words.size()))] + QLatin1Char(' ') + QString::number(rng.bounded(100000)));
            t["DURUM"].setValue(i % 3 ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
            // Built from a raw integer, so the total added up beside it is exact and can be
            // compared for equality.
            const Money amount = Money::fromRaw(qint64(rng.bounded(100000000)));
            t["TUTAR"].setValue(QVariant::fromValue(amount));
            t["ADET"].setValue(i);
            t.post();
            total += amount;
        }
        t.first();

        Grid g;
        // Set before the dataset is attached, so the summary has to be remembered until the field
        // turns up.
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00"));
        g.resize(800, 600);
        g.setDataset(&t);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCOMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(), total);
        g.sortBy(QStringLiteral("AD"));
        g.setColumnFilter(QStringLiteral("AD"), QStringLiteral("IŞ"));
        g.groupBy(QStringLiteral("DURUM"));
        // Replaces the sort by AD while filter and grouping stay in force. Within a group the
        // amounts alone decide the order from here on.
        g.sortBy(QStringLiteral("TUTAR"), Qt::DescendingOrder);
        QCoreApplication::processEvents();
        // One of the ten words matches the filter, so about 300 of the 3000 rows should remain.
        // The bounds of 150 and 3000 leave room for chance.
        QVERIFY(g.rowCount() > Rows / 20 && g.rowCount() < Rows);
        QCOMPARE(t.recordCount(), Rows);
        // Grouped by state, amounts falling within each group, every row in the filter.
        const QVector<int> rows = g.orderedRows();
        QCOMPARE(int(rows.size()), g.rowCount());
        const int ad = t.fieldIndex(QStringLiteral("AD")), durum = t.fieldIndex(QStringLiteral("DURUM")),
                  tutar = t.fieldIndex(QStringLiteral("TUTAR"));
        for (int i = 1; i < rows.size(); ++i) {
            const QString d0 = t.valueAt(rows[i - 1], durum).toString(), d1 = t.valueAt(rows[i], durum).toString();
            QVERIFY(trCompare(d0, d1) <= 0);
            // Amounts must fall within a group, but may jump up again where the next group begins.
            if (d0 == d1) QVERIFY(t.valueAt(rows[i - 1], tutar).value<Money>() >= t.valueAt(rows[i], tutar).value<Money>());
            QVERIFY(trContainsCI(t.valueAt(rows[i], ad).toString(), QStringLiteral("ış")));
        }
        t.setRow(rows.last());
        QTRY_COMPARE(g.currentDatasetRow(), rows.last());
    }
};

// Supplies a main() that creates the QApplication and runs the test slots. The moc include after
// it is needed because the Q_OBJECT class is declared in a source file instead of a header.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
