// The generic print of a list: what the grid shows, as it shows it.
#include "kit/db/memtable.h"
#include "kit/report/prepared.h"
#include "kit/report/report.h"
#include "kit/text/money.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridprint.h"

#include <QApplication>
#include <QTest>

using namespace kit;
using namespace kit::report;

namespace {

// Texts come page by page and, within a page, in the order of the ops, so comparing the list
// checks order too. The match is at the start of the name: "Baslik" takes in the title and the
// captions but not "SolBaslik".
QStringList textsOf(const PreparedReport &r, const QString &prefix)
{
    QStringList out;
    for (const RenderedPage &p : r.pages)
        for (const RenderOp &op : p.ops)
            if (op.objectName.startsWith(prefix)) out << op.text;
    return out;
}

} // namespace

class TestGridPrint : public QObject {
    Q_OBJECT
private slots:
    // Hidden columns stay out, moved ones print where they stand, rows
    // follow the filter and the sort, numbers print as the grid formats them.
    void printsWhatTheGridShows()
    {
        MemTable rows(QStringLiteral("rows"), {{QStringLiteral("KOD"), FieldType::String, 10, {}},
                                              {QStringLiteral("AD"), FieldType::String, 40, {}},
                                              {QStringLiteral("GIZLI"), FieldType::String, 10, {}},
                                              {QStringLiteral("MIKTAR"), FieldType::Money, 0, {}}});
        rows.open();
        // The rows go in as A1, B2, C3, the reverse of what the sort must give, so a print in
        // table order cannot pass.
        for (const auto &[k, a, m] : {std::tuple{"A1", "Şanzıman Yağı", "1234.5"}, std::tuple{"B2", "Fren Balatası", "3"},
                                      std::tuple{"C3", "Çamurluk", "12"}}) {
            rows.append();
            rows.fieldByName(QStringLiteral("KOD")).setValue(QString::fromUtf8(k));
            rows.fieldByName(QStringLiteral("AD")).setValue(QString::fromUtf8(a));
            rows.fieldByName(QStringLiteral("GIZLI")).setValue(QStringLiteral("x"));
            rows.fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(Money::fromString(QString::fromLatin1(m))));
            rows.post();
        }
        Grid grid;
        grid.addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
        grid.addColumn(QStringLiteral("AD"), QStringLiteral("Stok Adı"));
        grid.addColumn(QStringLiteral("GIZLI"), QStringLiteral("Gizli"), false);
        grid.addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"));
        grid.setDataset(&rows);
        grid.setDisplayFormat(QStringLiteral("MIKTAR"), QStringLiteral(",0.00"));
        // KOD, AD, GIZLI, MIKTAR becomes MIKTAR, KOD, AD, GIZLI; with GIZLI hidden, three cells a
        // row are left.
        grid.moveColumn(QStringLiteral("MIKTAR"), 0);
        // Turkish order is Ç, F, Ş, which gives C3, B2, A1. Plain code point order would put F
        // (U+0046) before Ç (U+00C7) and give B2, C3, A1.
        grid.sortBy(QStringLiteral("AD"));
        grid.setColumnFilter(QStringLiteral("KOD"), QStringLiteral("1"));   // keeps A1 only ...
        grid.clearFilters();                                                // ... and back to all

        auto report = gridReport(grid, {QStringLiteral("SAYIM LİSTESİ"), QStringLiteral("Öz Oto"), QDate(2026, 3, 4)});
        const PreparedReport &r = report->prepare();
        // Title and captions share the prefix and the title comes first, so the list is cut in
        // two: its first text here, the rest on the next line.
        QCOMPARE(textsOf(r, QStringLiteral("Baslik")).mid(0, 1), QStringList{QStringLiteral("SAYIM LİSTESİ")});
        QCOMPARE(textsOf(r, QStringLiteral("Baslik")).mid(1), (QStringList{QStringLiteral("Miktar"), QStringLiteral("Kod"), QStringLiteral("Stok Adı")}));
        QCOMPARE(textsOf(r, QStringLiteral("SolBaslik")), QStringList{QStringLiteral("Öz Oto")});
        QCOMPARE(textsOf(r, QStringLiteral("Tarih")), QStringList{QStringLiteral("04.03.2026")});
        // Cells run row by row in column order. With the format ,0.00 the amount 1234.5 prints as
        // 1.234,50 and 3 as 3,00.
        QCOMPARE(textsOf(r, QStringLiteral("Hucre")),
                 (QStringList{QStringLiteral("12,00"), QStringLiteral("C3"), QStringLiteral("Çamurluk"),
                              QStringLiteral("3,00"), QStringLiteral("B2"), QStringLiteral("Fren Balatası"),
                              QStringLiteral("1.234,50"), QStringLiteral("A1"), QStringLiteral("Şanzıman Yağı")}));

        // Lower-case "fren" has to find "Fren Balatası": the filter ignores case and takes part of
        // a text. The column order and number format set earlier still hold in the new report.
        grid.setColumnFilter(QStringLiteral("AD"), QStringLiteral("fren"));
        auto filtered = gridReport(grid, {QStringLiteral("T"), {}, QDate(2026, 3, 4)});
        QCOMPARE(textsOf(filtered->prepare(), QStringLiteral("Hucre")),
                 (QStringList{QStringLiteral("3,00"), QStringLiteral("B2"), QStringLiteral("Fren Balatası")}));
    }

    // A long list runs over pages, each with the captions over its rows.
    void longListsRepeatTheCaptions()
    {
        MemTable rows(QStringLiteral("rows"), {{QStringLiteral("KOD"), FieldType::String, 10, {}}});
        rows.open();
        for (int i = 0; i < 120; ++i) {
            rows.append();
            rows.fieldByName(QStringLiteral("KOD")).setValue(QString::number(i));
            rows.post();
        }
        Grid grid;
        grid.addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
        grid.setDataset(&rows);
        auto report = gridReport(grid, {QStringLiteral("T"), {}, QDate(2026, 3, 4)});
        const PreparedReport &r = report->prepare();
        // With a single page the caption check below would prove nothing about repeating.
        QVERIFY(r.pages.size() >= 2);
        // One column gives one cell a row; a row lost or printed twice at a page break would
        // change the count.
        QCOMPARE(textsOf(r, QStringLiteral("Hucre")).size(), 120);
        for (const RenderedPage &p : r.pages) QVERIFY(p.texts().contains(QStringLiteral("Kod")));
    }
};

// Locale and time zone are set before the first test runs, as the expected texts use Turkish
// number forms. The result of qExec is non-zero when a test fails and becomes the exit status.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kit::useTurkishLocale();
    kit::settleTimeZone();
    TestGridPrint t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_gridprint.moc"
