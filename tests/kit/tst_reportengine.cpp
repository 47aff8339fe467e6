// The band engine: how rows become pages, what repeats on every page, and how
// groups, details, sums, columns and stretching texts lay out.
#include "kit/db/memtable.h"
#include "kit/report/engine.h"
#include "kit/report/expression.h"
#include "kit/report/reporterror.h"
#include "kit/report/report.h"
#include "kit/report/textlayout.h"
#include "kit/text/money.h"

#include <QTest>

using namespace kit;
using namespace kit::report;
using namespace Qt::StringLiterals;

namespace {

// The amounts are written with a point as decimal separator, while the reports print them with a
// comma: 10.50 comes out as 10,5.
Money m(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// The caller owns the table and the reports are given only its raw pointer, so the table has to
// outlive the render call.
std::unique_ptr<MemTable> table(const std::vector<FieldDef> &defs, const QList<QVariantList> &rows)
{
    auto t = std::make_unique<MemTable>(u"t"_s, defs);
    t->open();
    for (const QVariantList &row : rows) {
        t->append();
        // Values go in by position, so each row must follow the order of defs. A shorter row
        // leaves its last fields unset.
        for (int c = 0; c < row.size(); ++c) t->field(c).setValue(row[c]);
        t->post();
    }
    // The tests start from the first row; those about cursors move it themselves.
    t->first();
    return t;
}

// A table of `n` rows: NO 1..n and TUTAR = NO (so sums are easy to check).
std::unique_ptr<MemTable> numbered(int n)
{
    // The sum of 1..n is n(n+1)/2, which is where the totals below come from: 325 for 25 rows, 465
    // for 30, 1275 for 50 and 1830 for 60.
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) rows << QVariantList{i, QVariant::fromValue(Money(i))};
    return table({{u"NO"_s, FieldType::Integer}, {u"TUTAR"_s, FieldType::Money}}, rows);
}

// The texts of one object on every page, in printing order.
QStringList textsOf(const PreparedReport &r, const QString &object)
{
    QStringList out;
    for (const RenderedPage &p : r.pages)
        for (const RenderOp &op : p.ops)
            if (op.objectName == object) out << op.text;
    return out;
}

QStringList textsOn(const RenderedPage &p, const QString &object)
{
    QStringList out;
    for (const RenderOp &op : p.ops)
        if (op.objectName == object) out << op.text;
    return out;
}

const RenderOp *opOn(const RenderedPage &p, const QString &object, int nth = 0)
{
    // nth counts down only on ops whose name matches, because && skips the decrement for the
    // others; nth = 2 gives the third op of that object. The pointer leads into the page passed in
    // and is good only as long as that page lives. An object that is not there gives nullptr.
    for (const RenderOp &op : p.ops)
        if (op.objectName == object && nth-- == 0) return &op;
    return nullptr;
}

// Every text of the report in printing order, page after page.
QStringList flow(const PreparedReport &r)
{
    // Unlike textsOf this mixes all objects, so a comparison with it fixes the order of the bands
    // as well as their texts.
    QStringList out;
    for (const RenderedPage &p : r.pages) out += p.texts();
    return out;
}

QStringList range(int from, int to)
{
    // With to below from the list is empty; the test without rows relies on this for range(1, 0).
    QStringList out;
    for (int i = from; i <= to; ++i) out << QString::number(i);
    return out;
}

// A4 with 10 mm margins: 277 mm printable; with a 10 mm page header and a
// 10 mm page footer 257 mm remain, room for 25 rows of 10 mm.
Template listTemplate()
{
    Template t;
    t.addBand(BandType::PageHeader, u"PageHeader1"_s, 10).addText(u"Head"_s, {0, 0, 100, 5}, u"BAŞLIK"_s);
    // The band reads the dataset under the name rows, so a test using this template must bind its
    // table under that name.
    t.addBand(BandType::MasterData, u"MasterData1"_s, 10).setDataset(u"rows"_s).addText(u"No"_s, {0, 0, 20, 5}, u"[rows.\"NO\"]"_s);
    // The total belongs in the footer of page 1 too, although it is settled only when the last row
    // has been laid out.
    t.addBand(BandType::PageFooter, u"PageFooter1"_s, 10)
        .addText(u"Foot"_s, {0, 0, 100, 5}, u"Sayfa [Page#] / [TotalPages#]"_s);
    return t;
}

} // namespace

// Each test builds a template and small tables in memory, renders them and compares the texts and
// their rectangles in millimetres from the page's corner. The test of the packed pages fills in
// drawing operations by hand, and the last one goes through Report instead of render.
class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // The counts sit on both sides of a page's 25 rows: 25 still fill one page, 26 need a second,
    // and 101 leave a single row on the fifth. No rows still give one page.
    void paginatesRowsWithHeaderAndFooterOnEveryPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows: one page with its furniture") << 0 << 1;
        QTest::newRow("exactly one page") << 25 << 1;
        QTest::newRow("one row over") << 26 << 2;
        QTest::newRow("a hundred rows") << 100 << 4;
        QTest::newRow("a hundred and one") << 101 << 5;
    }
    void paginatesRowsWithHeaderAndFooterOnEveryPage()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        auto data = numbered(rows);
        // A binding holds the name, the table, the fields offered and the fields withheld; with
        // both lists empty the template may read every field.
        const PreparedReport r = render(listTemplate(), {{u"rows"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), pages);
        for (int p = 0; p < pages; ++p) {
            const RenderedPage &page = r.pages[size_t(p)];
            QCOMPARE(page.sizeMm, QSizeF(210, 297));
            QCOMPARE(textsOn(page, u"Head"_s), QStringList{u"BAŞLIK"_s});
            QCOMPARE(textsOn(page, u"Foot"_s), QStringList{u"Sayfa %1 / %2"_s.arg(p + 1).arg(pages)});
            // The footer sits at the bottom margin, the header at the top.
            QCOMPARE(opOn(page, u"Foot"_s)->rect.top(), 297.0 - 10 - 10);
            QCOMPARE(opOn(page, u"Head"_s)->rect.top(), 10.0);
            // Rows run from below the header and never reach into the footer.
            const QStringList nos = textsOn(page, u"No"_s);
            // Page p, counted from 0, holds rows p × 25 + 1 to (p + 1) × 25, cut off at the last
            // row: of 26 rows the second page gets range(26, 26).
            QCOMPARE(nos, range(p * 25 + 1, std::min(rows, (p + 1) * 25)));
            if (!nos.isEmpty()) {
                QCOMPARE(opOn(page, u"No"_s)->rect.top(), 20.0);
                // The footer starts at 297 - 10 - 10 = 277. On a full page row 25 starts at 20 +
                // 24 × 10 = 260 and ends at 270. The tiny allowance covers rounding in the added
                // heights.
                QVERIFY(opOn(page, u"No"_s, int(nos.size()) - 1)->rect.top() + 10 <= 277.0 + 1e-9);
            }
        }
        QCOMPARE(textsOf(r, u"No"_s), range(1, rows));
    }

    void titleFirstAndSummaryLastOnce()
    {
        auto data = numbered(30);
        Template t = listTemplate();
        // The title is added to the template after the page header and the rows but still prints
        // first: a band's type sets its place, not the order of the calls.
        t.addBand(BandType::ReportTitle, u"Title"_s, 20).addText(u"T"_s, {0, 0, 100, 8}, u"RAPOR"_s);
        t.addBand(BandType::Summary, u"Sum"_s, 8).addText(u"S"_s, {0, 0, 100, 5}, u"Toplam [SUM(<rows.\"TUTAR\">)]"_s);
        const PreparedReport r = render(t, {{u"rows"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 2);
        QCOMPARE(textsOn(r.pages[0], u"T"_s), QStringList{u"RAPOR"_s});
        QCOMPARE(textsOn(r.pages[1], u"T"_s), QStringList());
        // The title comes first, then the page header, then the rows.
        QCOMPARE(opOn(r.pages[0], u"T"_s)->rect.top(), 10.0);
        // The 20 mm title pushes the header from 10 to 30 mm on the first page, and the rows below
        // it to 40.
        QCOMPARE(opOn(r.pages[0], u"Head"_s)->rect.top(), 30.0);
        QCOMPARE(opOn(r.pages[0], u"No"_s)->rect.top(), 40.0);
        QCOMPARE(textsOf(r, u"S"_s), QStringList{u"Toplam 465"_s});
        // The last two texts of the page show the summary right before the footer, so the summary
        // stands on the last page of rows and not on one of its own.
        QCOMPARE(r.pages[1].texts().mid(r.pages[1].texts().size() - 2),
                 (QStringList{u"Toplam 465"_s, u"Sayfa 2 / 2"_s}));
        QCOMPARE(textsOf(r, u"No"_s), range(1, 30));
    }

    void pageHeaderAndFooterCanSkipFirstAndLastPage()
    {
        // Sixty rows give three pages, so there is a middle page that keeps both header and
        // footer.
        auto data = numbered(60);
        Template t = listTemplate();
        t.band(u"PageHeader1"_s)->printOnFirstPage = false;
        t.band(u"PageFooter1"_s)->printOnLastPage = false;
        const PreparedReport r = render(t, {{u"rows"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 3);
        // Pages 2 and 3 print it.
        QCOMPARE(textsOf(r, u"Head"_s).size(), 2);
        QVERIFY(textsOn(r.pages[0], u"Head"_s).isEmpty());
        QCOMPARE(textsOf(r, u"Foot"_s), (QStringList{u"Sayfa 1 / 3"_s, u"Sayfa 2 / 3"_s}));
        // Without a header on page 1 the rows start at the top margin.
        QCOMPARE(opOn(r.pages[0], u"No"_s)->rect.top(), 10.0);
    }

    void groupsPrintHeadersFootersAndTheirSums()
    {
        // The rows come already ordered by SEHIR, since a group ends where its condition changes
        // from one row to the next.
        auto data = table({{u"SEHIR"_s, FieldType::String, 20}, {u"TUTAR"_s, FieldType::Money}},
                          {{u"Ankara"_s, QVariant::fromValue(m("10.50"))},
                           {u"Ankara"_s, QVariant::fromValue(m("4.25"))},
                           {u"Bursa"_s, QVariant::fromValue(m("7"))},
                           {u"İzmir"_s, QVariant::fromValue(m("1"))},
                           {u"İzmir"_s, QVariant::fromValue(m("2"))},
                           {u"İzmir"_s, QVariant::fromValue(m("3.33"))}});
        Template t;
        t.addBand(BandType::GroupHeader, u"GH"_s, 6).setCondition(u"d.\"SEHIR\""_s).addText(u"G"_s, {0, 0, 50, 5}, u"== [d.\"SEHIR\"]"_s);
        // Line# runs on through the groups: the first İzmir row is number 4, not 1.
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"d"_s).addText(u"R"_s, {0, 0, 50, 5}, u"[Line#]:[d.\"TUTAR\"]"_s);
        auto &gf = t.addBand(BandType::GroupFooter, u"GF"_s, 6);
        // In the group footer SUM and COUNT cover the rows of that group only, 10.50 + 4.25 =
        // 14.75 for Ankara. The footer names the group being closed, although the next row belongs
        // to another city. The number format applies to each number in the text, hence a count of
        // 2,00.
        gf.addText(u"GS"_s, {0, 0, 50, 5}, u"[d.\"SEHIR\"] toplam [SUM(<d.\"TUTAR\">)] adet [COUNT(MD)]"_s).setNumberFormat(u",0.00"_s);
        // The data footer adds up the rows of all groups: 14.75 + 7 + 6.33 = 28.08.
        t.addBand(BandType::DataFooter, u"DF"_s, 6).addText(u"DS"_s, {0, 0, 50, 5}, u"Genel [SUM(<d.\"TUTAR\">)]"_s).setNumberFormat(u",0.00"_s);
        const PreparedReport r = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(flow(r), (QStringList{u"== Ankara"_s, u"1:10,5"_s, u"2:4,25"_s, u"Ankara toplam 14,75 adet 2,00"_s,
                                       u"== Bursa"_s, u"3:7"_s, u"Bursa toplam 7,00 adet 1,00"_s,
                                       u"== İzmir"_s, u"4:1"_s, u"5:2"_s, u"6:3,33"_s, u"İzmir toplam 6,33 adet 3,00"_s,
                                       u"Genel 28,08"_s}));
    }

    void nestedGroupsCloseInnerFirst()
    {
        // The last two rows share y in B but differ in A. The inner group must close and open
        // again all the same, because the outer one changes around it.
        auto data = table({{u"A"_s, FieldType::String, 5}, {u"B"_s, FieldType::String, 5}},
                          {{u"1"_s, u"x"_s}, {u"1"_s, u"y"_s}, {u"2"_s, u"y"_s}});
        Template t;
        // The group header added first is the outer group.
        t.addBand(BandType::GroupHeader, u"GA"_s, 5).setCondition(u"d.A"_s).addText(u"ha"_s, {0, 0, 20, 5}, u"A[d.A]"_s);
        t.addBand(BandType::GroupHeader, u"GB"_s, 5).setCondition(u"d.B"_s).addText(u"hb"_s, {0, 0, 20, 5}, u"B[d.B]"_s);
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"d"_s).addText(u"r"_s, {0, 0, 20, 5}, u"[d.A][d.B]"_s);
        // With two groups setParent names the header that each footer closes.
        t.addBand(BandType::GroupFooter, u"FB"_s, 5).setParent(u"GB"_s).addText(u"fb"_s, {0, 0, 20, 5}, u"/B[d.B]"_s);
        t.addBand(BandType::GroupFooter, u"FA"_s, 5).setParent(u"GA"_s).addText(u"fa"_s, {0, 0, 20, 5}, u"/A[d.A]"_s);
        const PreparedReport r = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(flow(r), (QStringList{u"A1"_s, u"Bx"_s, u"1x"_s, u"/Bx"_s, u"By"_s, u"1y"_s, u"/By"_s, u"/A1"_s,
                                       u"A2"_s, u"By"_s, u"2y"_s, u"/By"_s, u"/A2"_s}));
    }

    // An invoice form: 25 lines a page, the lines of the earlier pages carried
    // forward in the page header, each page's own sum in its footer.
    void carriedForwardAndPageSums()
    {
        auto data = numbered(60);
        Template t;
        auto &ph = t.addBand(BandType::PageHeader, u"PH"_s, 8);
        // With the band and the 2 as further arguments the sum is not started again on a new page:
        // page 2 shows the 325 of rows 1 to 25 and page 3 the 1275 of rows 1 to 50. On page 1
        // there is nothing to carry, so the text is hidden.
        ph.addText(u"Nakli"_s, {0, 0, 80, 5}, u"NAKLİ YEKÜN : [SUM(<rows.\"TUTAR\">, MasterData1, 2)]"_s).setVisible(u"Page# > 1"_s);
        auto &md = t.addBand(BandType::MasterData, u"MasterData1"_s, 5).setDataset(u"rows"_s);
        // 25 rows of 5 mm take only 125 mm, so it is this limit that ends the page and not a lack
        // of room.
        md.rowsPerPage = 25;
        md.addText(u"No"_s, {0, 0, 20, 5}, u"[rows.\"NO\"]"_s);
        t.addBand(BandType::PageFooter, u"PF"_s, 8).addText(u"PS"_s, {0, 0, 80, 5}, u"Sayfa toplamı [SUM(<rows.\"TUTAR\">)]"_s);
        t.addBand(BandType::Summary, u"SU"_s, 8).addText(u"GT"_s, {0, 0, 80, 5}, u"GENEL TOPLAM [SUM(<rows.\"TUTAR\">)]"_s);
        const PreparedReport r = render(t, {{u"rows"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(textsOf(r, u"No"_s).mid(24, 2), (QStringList{u"25"_s, u"26"_s}));
        QCOMPARE(textsOn(r.pages[0], u"No"_s).size(), 25);
        QCOMPARE(textsOf(r, u"Nakli"_s), (QStringList{u"NAKLİ YEKÜN : 325"_s, u"NAKLİ YEKÜN : 1275"_s}));
        QVERIFY(textsOn(r.pages[0], u"Nakli"_s).isEmpty());
        // A plain SUM in the page footer starts again on each page: 325, then 1275 - 325 = 950,
        // then 1830 - 1275 = 555. The three add up to the grand total.
        QCOMPARE(textsOf(r, u"PS"_s), (QStringList{u"Sayfa toplamı 325"_s, u"Sayfa toplamı 950"_s, u"Sayfa toplamı 555"_s}));
        QCOMPARE(textsOf(r, u"GT"_s), QStringList{u"GENEL TOPLAM 1830"_s});
    }

    // A row that does not fit moves to the next page, and the sums printed at
    // the foot of the page it left do not count it.
    void rowMovedToNextPageCountsThere()
    {
        // Row 26 is the first that finds no room. Were it added to the sums before the page break,
        // the first footer would show 351 instead of 325.
        auto data = numbered(26);
        Template t = listTemplate();
        t.band(u"PageFooter1"_s)->addText(u"PS"_s, {50, 0, 50, 5}, u"[SUM(<rows.\"TUTAR\">)]"_s);
        t.band(u"PageHeader1"_s)->addText(u"Carry"_s, {50, 0, 50, 5}, u"[SUM(<rows.\"TUTAR\">, MasterData1, 2)]"_s);
        const PreparedReport r = render(t, {{u"rows"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 2);
        QCOMPARE(textsOf(r, u"PS"_s), (QStringList{u"325"_s, u"26"_s}));
        // The carried text is not hidden here, so page 1 prints it as 0: no row has been printed
        // when its header is.
        QCOMPARE(textsOf(r, u"Carry"_s), (QStringList{u"0"_s, u"325"_s}));
    }

    void runningBalanceInTheDataBand()
    {
        // The statement's balance: debit sum − credit sum so far, from zero at the start.
        auto data = table({{u"BORC"_s, FieldType::Money}, {u"ALACAK"_s, FieldType::Money}},
                          {{QVariant::fromValue(m("100")), QVariant::fromValue(m("0"))},
                           {QVariant::fromValue(m("0")), QVariant::fromValue(m("30.5"))},
                           {QVariant::fromValue(m("20")), QVariant::fromValue(m("0"))},
                           {QVariant(), QVariant::fromValue(m("100"))}});
        Template t;
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"h"_s)
            .addText(u"Bakiye"_s, {0, 0, 40, 5}, u"[SUM(<h.\"BORC\">) - SUM(<h.\"ALACAK\">)]"_s)
            .setNumberFormat(u",0.00"_s);
        const PreparedReport r = render(t, {{u"h"_s, data.get(), {}, {}}});
        // Each row prints the sums up to and including itself: 100, then 100 - 30.5, then 120 -
        // 30.5, then 120 - 130.5. The empty BORC of the last row adds nothing.
        QCOMPARE(textsOf(r, u"Bakiye"_s), (QStringList{u"100,00"_s, u"69,50"_s, u"89,50"_s, u"-10,50"_s}));
    }

    void detailRowsFollowTheirMaster()
    {
        auto orders = table({{u"NO"_s, FieldType::Integer}, {u"AD"_s, FieldType::String, 20}},
                            {{1, u"Ali"_s}, {2, u"Ayşe"_s}, {3, u"Veli"_s}});
        // The lines of order 1 stand before and after that of order 3, so they must be picked by
        // their link and not by following one another. Order 2 has none.
        auto lines = table({{u"SIPNO"_s, FieldType::Integer}, {u"KALEM"_s, FieldType::String, 20}, {u"TUTAR"_s, FieldType::Money}},
                           {{1, u"yağ"_s, QVariant::fromValue(m("5"))},
                            {3, u"balata"_s, QVariant::fromValue(m("7.5"))},
                            {1, u"filtre"_s, QVariant::fromValue(m("2"))}});
        Template t;
        t.addBand(BandType::MasterData, u"M"_s, 5).setDataset(u"sip"_s).addText(u"m"_s, {0, 0, 40, 5}, u"#[sip.\"NO\"] [sip.\"AD\"]"_s);
        t.addBand(BandType::DataHeader, u"DH"_s, 5).setParent(u"D"_s).addText(u"dh"_s, {0, 0, 40, 5}, u"kalemler"_s);
        // The link names the master's field first, then the detail's. Line# starts again under
        // each order, and the band may still read the master's current row, here AD.
        t.addBand(BandType::DetailData, u"D"_s, 5).setDataset(u"kalem"_s).setDetailLink(u"NO"_s, u"SIPNO"_s)
            .addText(u"d"_s, {5, 0, 40, 5}, u"[Line#]. [kalem.\"KALEM\"] ([sip.\"AD\"])"_s);
        // The subtotal belongs to one order's lines, 5 + 2 = 7 for the first, while the counts in
        // the summary run over the whole report.
        t.addBand(BandType::DataFooter, u"DF"_s, 5).setParent(u"D"_s).addText(u"df"_s, {5, 0, 40, 5}, u"ara toplam [SUM(<kalem.\"TUTAR\">)]"_s);
        t.addBand(BandType::Summary, u"S"_s, 5).addText(u"s"_s, {0, 0, 40, 5}, u"[COUNT(M)] sipariş, [COUNT(D)] kalem"_s);
        const PreparedReport r = render(t, {{u"sip"_s, orders.get(), {}, {}}, {u"kalem"_s, lines.get(), {}, {}}});
        // Order 2 prints only its own row: a detail band without rows leaves out its header and
        // footer too.
        QCOMPARE(flow(r), (QStringList{u"#1 Ali"_s, u"kalemler"_s, u"1. yağ (Ali)"_s, u"2. filtre (Ali)"_s, u"ara toplam 7"_s,
                                       u"#2 Ayşe"_s,
                                       u"#3 Veli"_s, u"kalemler"_s, u"1. balata (Veli)"_s, u"ara toplam 7,5"_s,
                                       u"3 sipariş, 3 kalem"_s}));
        // An unlinked detail band lists all its rows under every master row.
        t.band(u"D"_s)->setDetailLink(QString(), QString());
        const PreparedReport all = render(t, {{u"sip"_s, orders.get(), {}, {}}, {u"kalem"_s, lines.get(), {}, {}}});
        // Three lines under each of three orders.
        QCOMPARE(textsOf(all, u"d"_s).size(), 9);
    }

    void datasetCursorsStayWhereTheFormLeftThem()
    {
        auto rows = numbered(10);
        // Rows are counted from 0, so this is the fifth of ten. The render has to go through all
        // of them and come back here.
        rows->setRow(4);
        auto firm = table({{u"UNVAN"_s, FieldType::String, 30}}, {{u"Birinci"_s}, {u"İkinci"_s}});
        firm->setRow(1);
        Template t;
        t.addBand(BandType::ReportTitle, u"T"_s, 5).addText(u"firm"_s, {0, 0, 40, 5}, u"[firma.\"UNVAN\"]"_s);
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"rows"_s).addText(u"No"_s, {0, 0, 20, 5}, u"[rows.\"NO\"]"_s);
        t.addBand(BandType::Summary, u"S"_s, 5).addText(u"last"_s, {0, 0, 20, 5}, u"[rows.\"NO\"]"_s);
        const PreparedReport r = render(t, {{u"rows"_s, rows.get(), {}, {}}, {u"firma"_s, firm.get(), {}, {}}});
        QCOMPARE(textsOf(r, u"No"_s), range(1, 10));
        // A dataset that is not printed row by row is read at the form's current row.
        QCOMPARE(textsOf(r, u"firm"_s), QStringList{u"İkinci"_s});
        // After its band has printed, the dataset is read at the last row printed, 10, and not at
        // the form's row.
        QCOMPARE(textsOf(r, u"last"_s), QStringList{u"10"_s});
        QCOMPARE(rows->row(), 4);
        QCOMPARE(firm->row(), 1);
        QVERIFY(!rows->eof());

        // A row being edited prints as edited.
        firm->edit();
        // The new value is set but not posted, so it can only come from the edit in progress.
        firm->fieldByName(u"UNVAN"_s).setValue(u"Düzeltilmiş"_s);
        QCOMPARE(textsOf(render(t, {{u"rows"_s, rows.get(), {}, {}}, {u"firma"_s, firm.get(), {}, {}}}), u"firm"_s),
                 QStringList{u"Düzeltilmiş"_s});
        // Printing neither posts nor cancels the edit; the form can go on with it.
        QVERIFY(firm->isEditing());
        firm->cancel();
    }

    void datasetsOfferOnlyTheirFields()
    {
        auto data = table({{u"KOD"_s, FieldType::String, 5}, {u"GIZLI"_s, FieldType::String, 5}}, {{u"a"_s, u"x"_s}, {u"b"_s, u"y"_s}});
        Template t;
        // RecId is not among the offered fields but can be read even so, as the table's own row
        // number.
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"d"_s).addText(u"r"_s, {0, 0, 30, 5}, u"[d.\"RecId\"]-[d.\"KOD\"]"_s);
        QCOMPARE(textsOf(render(t, {{u"d"_s, data.get(), {u"KOD"_s}, {}}}), u"r"_s), (QStringList{u"1-a"_s, u"2-b"_s}));

        t.band(u"MD"_s)->addText(u"g"_s, {30, 0, 30, 5}, u"[d.\"GIZLI\"]"_s);
        // A field is withheld in two ways: by a list of offered fields that leaves it out, or by a
        // list of withheld ones. The second is written in lower case and still has to match GIZLI.
        for (const DatasetBinding &offer : {DatasetBinding{u"d"_s, data.get(), {u"KOD"_s}, {}},
                                            DatasetBinding{u"d"_s, data.get(), {}, {u"gizli"_s}}}) {
            try {
                render(t, {offer});
                // Reaching this line means render threw nothing; QFAIL then ends the test at once.
                QFAIL("a field that is not offered printed");
            } catch (const ReportError &e) {
                QVERIFY2(e.message().contains(u"GIZLI"_s), qPrintable(e.message()));
            }
        }
        // Declared but bound to nothing: no rows, no error.
        QCOMPARE(render(t, {{u"d"_s, nullptr, {u"KOD"_s, u"GIZLI"_s}, {}}}).pages.front().ops.size(), size_t(0));
    }

    // The name is wrong in a different place in each row: a field, a dataset inside a text, the
    // band's own dataset, and a bare variable. The message must contain that name, so that the
    // template can be put right from it.
    void unknownDatasetOrFieldIsAnError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("field") << u"[d.\"YOK\"]"_s << u"d"_s << u"YOK"_s;
        QTest::newRow("dataset in text") << u"[kayip.\"KOD\"]"_s << u"d"_s << u"kayip"_s;
        QTest::newRow("band dataset") << u"x"_s << u"olmayan"_s << u"olmayan"_s;
        QTest::newRow("variable") << u"[tanimsiz]"_s << u"d"_s << u"tanimsiz"_s;
    }
    void unknownDatasetOrFieldIsAnError()
    {
        QFETCH(QString, text);
        QFETCH(QString, dataset);
        QFETCH(QString, mentions);
        auto data = numbered(2);
        Template t;
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(dataset).addText(u"Memo7"_s, {0, 0, 30, 5}, text);
        try {
            render(t, {{u"d"_s, data.get(), {}, {}}});
            QFAIL("rendered without error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
        }
    }

    void stretchingTextGrowsItsBand()
    {
        // The text is far wider than its 40 mm box, while the short one in the second row needs a
        // single line. One render thus shows a band that grows and one that does not.
        const QString longText = u"Şu uzun açıklama kutuya sığmaz ve birkaç satıra bölünür; bant da onunla birlikte uzar."_s;
        auto data = table({{u"ACIKLAMA"_s, FieldType::String, 200}}, {{longText}, {u"kısa"_s}});
        Template t;
        // Stretching is switched on for the band, and its objects follow from that.
        auto &md = t.addBand(BandType::MasterData, u"MD"_s, 6).setDataset(u"d"_s).setStretch();
        md.addText(u"A"_s, {0, 0, 40, 6}, u"[d.\"ACIKLAMA\"]"_s).setFrame(u"all"_s);
        md.addText(u"B"_s, {40, 0, 20, 6}, u"yan"_s).setFrame(u"all"_s);
        md.addRect(u"C"_s, {60, 0, 20, 3});
        md.addRect(u"D"_s, {80, 0, 20, 6});
        const RenderedPage page = render(t, {{u"d"_s, data.get(), {}, {}}}).pages[0];
        const RenderOp *a = opOn(page, u"A"_s);
        QVERIFY(a->lines.size() >= 3);
        // Joining the lines with blanks gives back the full text: the breaks fall between words
        // and nothing is dropped.
        QCOMPARE(a->lines.join(u' '), longText);
        QVERIFY(a->rect.height() > 6);
        // The neighbour that reaches the band's bottom grows with it; the short one does not.
        QCOMPARE(opOn(page, u"B"_s)->rect.height(), a->rect.height());
        QCOMPARE(opOn(page, u"D"_s)->rect.height(), a->rect.height());
        QCOMPARE(opOn(page, u"C"_s)->rect.height(), 3.0);
        // The next row starts below the grown one.
        QCOMPARE(opOn(page, u"A"_s, 1)->rect.top(), a->rect.bottom());
        // The growth belongs to the one printed row; the next row is back at the template's 6 mm.
        QCOMPARE(opOn(page, u"A"_s, 1)->rect.height(), 6.0);

        // Without stretch the band keeps its height and the text is cut.
        t.band(u"MD"_s)->stretch = false;
        const PreparedReport fixed = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(opOn(fixed.pages[0], u"A"_s)->rect.height(), 6.0);
        // The first row starts at the 10 mm margin, and 10 + 6 is the top of the next however long
        // the text.
        QCOMPARE(opOn(fixed.pages[0], u"A"_s, 1)->rect.top(), 16.0);
    }

    // The pages are kept packed; what comes back is what was drawn, every
    // kind of operation with every property, and copies read the same pages.
    void pagesUnpackAsTheyWerePacked()
    {
        RenderOp text;
        text.objectName = u"Memo1"_s;
        // 6.0 / 7 has no exact binary form, so storing the rectangle with less precision than a
        // double would show in the comparison.
        text.rect = QRectF(10.25, 20.5, 60.125, 6.0 / 7);
        text.text = u"Toplam: 1.234,50 ve ikinci satır"_s;
        text.lines = {u"Toplam: 1.234,50 ve"_s, u"ikinci satır"_s};
        text.font = FontStyle{u"DejaVu Serif"_s, 8.5, true, true, true};
        text.hAlign = HAlign::Right;
        text.vAlign = VAlign::Center;
        text.padding = 0.7;
        // A negative amount with five decimals shows a value cut to the two that the number format
        // prints.
        text.value = QVariant::fromValue(Money::fromString(u"-1234.56789"_s));
        text.numberFormat = u",0.00"_s;
        text.color = Qt::red;
        text.fill = QColor(0xe8, 0xe8, 0xe8);
        text.frame = Frame::parse(u"left,bottom"_s);
        text.frame.width = 0.3;
        text.frame.color = Qt::blue;
        // The copy keeps font, colours and frame, and differs only in place, text, lines and
        // value. Two such ops in a row must come back each with its own contents.
        RenderOp sameLook = text;   // another row of the same object
        sameLook.rect.translate(0, 7);
        // The line break inside the text must survive next to the separate list of lines.
        sameLook.text = u"Şahin\nÖz"_s;
        sameLook.lines = {u"Şahin"_s, u"Öz"_s};
        sameLook.value = QVariant();
        RenderOp line;
        line.kind = RenderOp::Kind::Line;
        line.line = QLineF(1, 2, 3, 4.5);
        line.rect = QRectF(1, 2, 2, 2.5);
        line.lineWidth = 0.4;
        line.lineStyle = LineStyle::Dash;
        line.color = Qt::darkGreen;
        RenderOp box;
        box.kind = RenderOp::Kind::Rect;
        box.rect = QRectF(0, 0, 190, 277);
        // The fill is partly transparent, so losing the alpha value would change the result.
        box.fill = QColor(10, 20, 30, 40);
        box.lineWidth = 0;
        RenderOp picture;
        picture.kind = RenderOp::Kind::Image;
        picture.rect = QRectF(5, 5, 40, 20);
        // The pixels are never set or read: the image is compared by its pointer, which means that
        // unpacking has to hand back this very object and not a copy.
        picture.image = std::make_shared<const QImage>(4, 2, QImage::Format_RGB32);
        picture.keepAspect = false;
        picture.center = false;
        picture.frame = Frame::parse(u"all"_s);
        RenderOp noPicture = picture;
        // An image op without a picture must come back without one and keep its other properties.
        noPicture.image.reset();
        RenderOp barcode;
        barcode.kind = RenderOp::Kind::Barcode;
        barcode.rect = QRectF(50, 5, 40, 15);
        barcode.modules = u"1011001"_s;
        barcode.text = u"8690000000001"_s;
        barcode.showText = false;
        barcode.font.size = 7;
        const RenderedPage page{QSizeF(210, 297), {text, sameLook, line, box, picture, noPicture, barcode}};

        PreparedPages pages;
        pages.append(page);
        pages.append(RenderedPage{QSizeF(297, 210), {}});
        // The page is read through the copy alone, which has to hold the same pages as the
        // original.
        const PreparedPages copy = pages;
        QCOMPARE(copy.size(), 2);
        QCOMPARE(copy.sizeMm(1), QSizeF(297, 210));
        QVERIFY(copy[1].ops.empty());
        const RenderedPage back = copy[0];
        QCOMPARE(back.sizeMm, page.sizeMm);
        QCOMPARE(back.ops.size(), page.ops.size());
        // An op is turned into a list of strings, so that a failed comparison points to the
        // property that differs. A property added to RenderOp has to be added here too, or its
        // loss in packing goes unnoticed.
        const auto describe = [](const RenderOp &op) {
            // Seventeen significant digits tell any two doubles apart.
            const auto n = [](double v) { return QString::number(v, 'g', 17); };
            const auto r = [&](const QRectF &x) { return QStringList{n(x.x()), n(x.y()), n(x.width()), n(x.height())}.join(u','); };
            // An invalid colour means that none is set; it needs a word of its own so as not to
            // pass for black.
            const auto c = [](const QColor &x) { return x.isValid() ? QString::number(x.rgba(), 16) : u"none"_s; };
            return QStringList{QString::number(int(op.kind)), op.objectName, r(op.rect), op.text, op.lines.join(u'|'),
                               op.font.family, n(op.font.size),
                               QString::number(op.font.bold) + QString::number(op.font.italic) + QString::number(op.font.underline),
                               QString::number(int(op.hAlign)) + QString::number(int(op.vAlign)), n(op.padding),
                               values::toText(op.value), op.numberFormat, c(op.color), c(op.fill), op.frame.sidesText(),
                               n(op.frame.width), c(op.frame.color), n(op.line.x1()) + n(op.line.y1()) + n(op.line.x2()) + n(op.line.y2()),
                               n(op.lineWidth), QString::number(int(op.lineStyle)),
                               QString::number(quintptr(op.image.get())), QString::number(op.keepAspect) + QString::number(op.center),
                               op.modules, QString::number(op.showText)};
        };
        for (size_t i = 0; i < page.ops.size(); ++i) QCOMPARE(describe(back.ops[i]), describe(page.ops[i]));
    }

    // A text that shrinks to fit keeps its size while it fits; otherwise it
    // prints smaller, whole and inside its box.
    void textShrinksToFitItsBox_data()
    {
        // smaller says whether the text has to lose size. The first name fits the 60 mm box at 13
        // points, the second does not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("fits") << u"Güneş Oto"_s << false;
        QTest::newRow("too long") << u"Güneşoğlu Otomotiv Servis Bakım Onarım Sanayi ve Ticaret Ltd. Şti."_s << true;
    }
    void textShrinksToFitItsBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, smaller);
        Template t;
        t.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"A"_s, {0, 0, 60, 7}, text).setFontSize(13).setBold().setShrinkToFit();
        const RenderedPage page = render(t, {}).pages[0];
        const RenderOp *a = opOn(page, u"A"_s);
        // This works in both directions: a text that fits must keep its 13 points, and one that
        // does not must go below them.
        QCOMPARE(a->font.size < 13, smaller);
        QCOMPARE(a->lines.join(u' '), text);
        // The height of the lines and the padding above and below must stay within the box; 0.01
        // mm allows for rounding.
        QVERIFY(a->lines.size() * lineHeightMm(a->font) + 2 * a->padding <= a->rect.height() + 0.01);
    }

    // A code too wide for its box is not cut between its letters, even where
    // the box has room for a second line: it prints smaller, on one line,
    // while a text of words still breaks between them at its own size.
    void shrinkingKeepsAWordWhole()
    {
        // The code has no blank to break at, while the address has several. Both get the same 40 ×
        // 20 mm box and the same setting.
        const QString code = u"İŞAD261213521D7A0ĞÜ8K4B9C3İŞA"_s;
        const QString words = u"Sanayi Sitesi 4. Blok No:12 Selçuklu Konya"_s;
        Template t;
        Band &b = t.addBand(BandType::ReportTitle, u"T"_s, 40);
        b.addText(u"A"_s, {0, 0, 40, 20}, code).setShrinkToFit();
        b.addText(u"B"_s, {0, 20, 40, 20}, words).setShrinkToFit();
        const RenderedPage page = render(t, {}).pages[0];
        const RenderOp *a = opOn(page, u"A"_s);
        QCOMPARE(a->lines, QStringList{code});
        // No size is set in the template, so 10 points is the default, as the second text shows by
        // keeping it.
        QVERIFY(a->font.size < 10);
        // The padding is taken off on both sides, as the text may only use what lies between.
        QVERIFY(textWidthMm(code, a->font) <= 40 - 2 * a->padding + 0.01);
        const RenderOp *w = opOn(page, u"B"_s);
        QCOMPARE(w->font.size, 10.0);
        QVERIFY(w->lines.size() > 1);
        QCOMPARE(w->lines.join(u' '), words);
    }

    // A text that prints one number keeps it on one line, its currency with
    // it: too wide for its box, even one with room for a second line, it
    // prints smaller; a number that fits keeps its size, and a text of words
    // around a number still breaks between the words.
    void numberStaysOnOneLine_data()
    {
        // shrinks is the setting of the text object, while smaller and oneLine are what must come
        // out. The second and third rows differ in the setting alone, and the number has to shrink
        // either way.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("shrinks");     // the object's own setting
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("fits") << u"[tutar]"_s << u",0.00 TL"_s << false << false << true;
        QTest::newRow("too wide") << u"[tutar * 10000000]"_s << u",0.00 TL"_s << false << true << true;
        QTest::newRow("too wide, shrinking box") << u"[tutar * 10000000]"_s << u",0.00 TL"_s << true << true << true;
        // metin holds text and not an amount, yet a text that is entirely a number is treated like
        // one.
        QTest::newRow("too wide, text of a number") << u"[metin]"_s << u",0.00"_s << false << true << true;
        QTest::newRow("words around a number") << u"Genel toplam tutarı [tutar * 100] TL"_s << u",0.00"_s << false
                                               << false << false;
    }
    void numberStaysOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(bool, shrinks);
        QFETCH(bool, smaller);
        QFETCH(bool, oneLine);
        Template t;
        t.setVariableValue(u"tutar"_s, QVariant::fromValue(m("9999.99")));
        t.setVariableValue(u"metin"_s, u"99999999999,99"_s);
        // At 12 mm the box has room for a second line, so the number is kept on one line by rule
        // and not for want of height.
        t.addBand(BandType::ReportTitle, u"T"_s, 12)
            .addText(u"A"_s, {0, 0, 30, 12}, text)
            .setBold()
            .setNumberFormat(format)
            .setShrinkToFit(shrinks);
        const RenderedPage page = render(t, {}).pages[0];
        const RenderOp *a = opOn(page, u"A"_s);
        QCOMPARE(a->font.size < 10, smaller);
        QCOMPARE(a->lines.size() == 1, oneLine);
        QCOMPARE(a->lines.join(u' '), a->text);   // broken, if at all, between words
        // Each line is measured in the size it came out with, so a number that kept to one line
        // but ran out of its box fails here.
        for (const QString &line : a->lines) QVERIFY2(textWidthMm(line, a->font) <= 30 - 2 * a->padding + 0.01, qPrintable(line));
    }

    // Three labels across a 130 × 40 mm sheet, columns 42 mm wide.
    void labelSheetFillsColumnsThenPages()
    {
        // Seven labels at three to a page make pages of 3, 3 and 1.
        auto data = numbered(7);
        Template t;
        t.page.setCustomSize(130, 40);
        t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 0;
        t.page.columns = 3;
        // Three columns of 42 mm and two gaps of 2 mm add up to the sheet's 130 mm. The band is as
        // high as the sheet, so a page holds a single row of labels.
        t.page.columnWidth = 42;
        t.page.columnGap = 2;
        t.addBand(BandType::MasterData, u"MD"_s, 40).setDataset(u"s"_s)
            .addText(u"Ad"_s, {1, 1, 40, 5}, u"Etiket [s.\"NO\"]"_s);
        const PreparedReport r = render(t, {{u"s"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(r.pages[0].sizeMm, QSizeF(130, 40));
        QCOMPARE(textsOn(r.pages[0], u"Ad"_s), (QStringList{u"Etiket 1"_s, u"Etiket 2"_s, u"Etiket 3"_s}));
        QCOMPARE(textsOn(r.pages[2], u"Ad"_s), QStringList{u"Etiket 7"_s});
        QCOMPARE(opOn(r.pages[0], u"Ad"_s, 0)->rect.topLeft(), QPointF(1, 1));
        // Each column starts 42 + 2 = 44 mm after the one before, which puts a text at 1 mm in its
        // label at 1, 45 and 89.
        QCOMPARE(opOn(r.pages[0], u"Ad"_s, 1)->rect.topLeft(), QPointF(45, 1));
        QCOMPARE(opOn(r.pages[0], u"Ad"_s, 2)->rect.topLeft(), QPointF(89, 1));
    }

    void childBandsFollowWhenTheirConditionHolds()
    {
        auto data = numbered(4);
        Template t;
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"d"_s).addText(u"r"_s, {0, 0, 20, 5}, u"[d.NO]"_s);
        t.addBand(BandType::Child, u"CH"_s, 5).setVisible(u"d.NO mod 2 = 0"_s).addText(u"c"_s, {0, 0, 20, 5}, u"çift"_s);
        // This band has no condition, but it hangs on the child before it: for rows 1 and 3, where
        // that one is hidden, it does not print either.
        t.addBand(BandType::Child, u"CH2"_s, 5).addText(u"c2"_s, {0, 0, 20, 5}, u"ve"_s);
        const PreparedReport r = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(flow(r), (QStringList{u"1"_s, u"2"_s, u"çift"_s, u"ve"_s, u"3"_s, u"4"_s, u"çift"_s, u"ve"_s}));
    }

    void invisibleObjectsAndBandsPrintNothing()
    {
        auto data = numbered(3);
        Template t;
        auto &md = t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"d"_s);
        md.addText(u"r"_s, {0, 0, 20, 5}, u"[d.NO]"_s);
        // The condition is worked out anew for each row and hides only this object; the row itself
        // still prints.
        md.addText(u"odd"_s, {20, 0, 20, 5}, u"tek"_s).setVisible(u"d.NO mod 2 = 1"_s);
        // A band whose condition is false leaves out the objects in it, which have no condition of
        // their own.
        t.addBand(BandType::Summary, u"S"_s, 5).setVisible(u"False"_s).addText(u"s"_s, {0, 0, 20, 5}, u"özet"_s);
        const PreparedReport r = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(flow(r), (QStringList{u"1"_s, u"tek"_s, u"2"_s, u"3"_s, u"tek"_s}));
        // Hidden rows take no room: row 3 sits right under row 2.
        QCOMPARE(opOn(r.pages[0], u"r"_s, 2)->rect.top(), 20.0);
    }

    void startNewPageBreaksBeforeTheBand()
    {
        auto data = numbered(3);
        Template t;
        t.addBand(BandType::MasterData, u"MD"_s, 5).setDataset(u"d"_s).addText(u"r"_s, {0, 0, 20, 5}, u"[d.NO]"_s);
        // Three rows give three pages and not four: the first row is already on a fresh page, so
        // no empty one is put before it.
        t.band(u"MD"_s)->startNewPage = true;
        t.addBand(BandType::PageFooter, u"PF"_s, 5).addText(u"p"_s, {0, 0, 20, 5}, u"[Page#]"_s);
        const PreparedReport r = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(textsOn(r.pages[2], u"r"_s), QStringList{u"3"_s});
    }

    void headersRepeatOnNewPagesWhenAsked()
    {
        auto data = numbered(40);
        Template t;
        t.addBand(BandType::DataHeader, u"DH"_s, 10).addText(u"cols"_s, {0, 0, 50, 5}, u"No"_s);
        // Only with this flag does the header come back on the pages that its rows run on to.
        t.band(u"DH"_s)->reprintOnNewPage = true;
        t.addBand(BandType::MasterData, u"MD"_s, 10).setDataset(u"d"_s).addText(u"r"_s, {0, 0, 20, 5}, u"[d.NO]"_s);
        const PreparedReport r = render(t, {{u"d"_s, data.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 2);
        QCOMPARE(textsOn(r.pages[1], u"cols"_s), QStringList{u"No"_s});
        QCOMPARE(textsOf(r, u"r"_s), range(1, 40));
        // The header takes 10 of the 277 mm, and the 267 left hold 26 rows of 10 mm. The other 14
        // follow on page 2.
        QCOMPARE(textsOn(r.pages[0], u"r"_s).size(), 26);
    }

    // A repeating header that starts a page of its own prints once there.
    void headerOnANewPageOfItsOwnPrintsOnce()
    {
        auto first = numbered(2), second = numbered(2);
        Template t;
        t.addBand(BandType::MasterData, u"MA"_s, 10).setDataset(u"a"_s).addText(u"ra"_s, {0, 0, 20, 5}, u"[a.NO]"_s);
        t.addBand(BandType::DataHeader, u"DH"_s, 10).addText(u"cols"_s, {0, 0, 50, 5}, u"No"_s);
        // Two rules ask for the header on the new page, the break before it and the repeat after a
        // break. Only one of them may print it.
        t.band(u"DH"_s)->startNewPage = true;
        t.band(u"DH"_s)->reprintOnNewPage = true;
        t.addBand(BandType::MasterData, u"MB"_s, 10).setDataset(u"b"_s).addText(u"rb"_s, {0, 0, 20, 5}, u"[b.NO]"_s);
        const PreparedReport r = render(t, {{u"a"_s, first.get(), {}, {}}, {u"b"_s, second.get(), {}, {}}});
        QCOMPARE(r.pageCount(), 2);
        QCOMPARE(textsOn(r.pages[1], u"cols"_s), QStringList{u"No"_s});
        // The second table's rows stand on the page that the header opened, below it.
        QCOMPARE(textsOn(r.pages[1], u"rb"_s), range(1, 2));
    }

    void rowsWithoutDatasetPrintRowCountTimes()
    {
        Template t;
        auto &md = t.addBand(BandType::MasterData, u"MD"_s, 5);
        // Without a dataset the band prints this many times, and Line# still counts from 1.
        md.rowCount = 3;
        md.addText(u"r"_s, {0, 0, 20, 5}, u"satır [Line#]"_s);
        QCOMPARE(flow(render(t, {})), (QStringList{u"satır 1"_s, u"satır 2"_s, u"satır 3"_s}));
    }

    void reportPrepareThrowsForScriptAndKeepsTheTemplate()
    {
        auto data = numbered(2);
        Report rep;
        rep.setDataset(u"rows"_s, data.get());
        rep.setTemplate(listTemplate());
        // The script names an object that the template does not have. This must stop the report
        // with a message naming it, not pass silently.
        rep.setScriptLines({u"Begin"_s, u"Memo81.text:='X';"_s, u"end."_s});
        try {
            rep.prepare();
            QFAIL("an assignment to a missing object passed");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(u"Memo81"_s), qPrintable(e.message()));
        }
        // A prepare that threw leaves no finished report behind, and the same object can be
        // prepared again with another script.
        QVERIFY(!rep.isPrepared());
        // The template itself is untouched by running its script.
        rep.setScriptLines({u"Begin"_s, u"Head.text:='YENİ';"_s, u"end."_s});
        QCOMPARE(textsOf(rep.prepare(), u"Head"_s), QStringList{u"YENİ"_s});
        // The script changed a working copy: the page shows YENİ while the template keeps its own
        // text, so a later run does not start from what an earlier one changed. The cast relies on
        // Head having been added with addText.
        QCOMPARE(static_cast<TextObject *>(rep.templ().object(u"Head"_s))->text, u"BAŞLIK"_s);
    }
};

// Wrapping and shrinking measure text with real fonts, which need Qt's GUI application object;
// this macro creates it.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
