/*
 * Turns a grid's current view into a printable report. The visible columns and ordered rows are
 * first copied as display texts into an in-memory table, which becomes the report's dataset. A
 * template is then laid out with a page header for titles and captions and a data band for the
 * rows. Generated field names C0, C1 and so on tie the two halves together, so the copy and the
 * cell expressions must number the columns alike.
 */
#include "kit/ui/gridprint.h"

#include "kit/db/dataset.h"
#include "kit/db/memtable.h"
#include "kit/report/report.h"
#include "kit/report/template.h"
#include "kit/ui/grid.h"

#include <QColor>

#include <algorithm>

namespace kit::report {

namespace {

bool isNumber(FieldType t) { return t == FieldType::Money || t == FieldType::Integer; }

} // namespace

std::unique_ptr<Report> gridReport(const Grid &grid, const GridPrintTitles &titles)
{
    auto report = std::make_unique<Report>();
    const QStringList columns = grid.visibleColumns();
    Dataset *source = grid.dataset();

    // The texts as the grid shows them, one text field per column.
    std::vector<FieldDef> defs;
    for (int c = 0; c < columns.size(); ++c) defs.push_back({QStringLiteral("C%1").arg(c), FieldType::String, 0, {}});
    auto *rows = new MemTable(QStringLiteral("satirlar"), defs, report.get());
    rows->open();
    for (int row : grid.orderedRows()) {
        rows->append();
        for (int c = 0; c < columns.size(); ++c)
            rows->fieldByName(QStringLiteral("C%1").arg(c)).setValue(grid.displayText(row, columns[c]));
        rows->post();
    }
    // Appending leaves the table on its last row, so it is rewound before the report gets it.
    rows->first();
    report->setDataset(QStringLiteral("satirlar"), rows);

    // Column widths in proportion to the screen's; landscape when the
    // portrait page would squeeze them below a readable width.
    std::vector<double> px;
    double totalPx = 0;
    for (const QString &c : columns) {
        // Narrow columns count as 40 px: widths 30, 160 and 200 total 400 and take 10%, 40% and
        // 50% of the page.
        const double w = std::max(40, grid.columnWidth(c));
        px.push_back(w);
        totalPx += w;
    }
    Template t;
    t.title = titles.title;
    // Orientation must be set before the printable area is read, since the scale follows from its
    // width. A total of exactly 900 stays portrait.
    t.page.orientation = totalPx > 900 ? Orientation::Landscape : Orientation::Portrait;
    const QRectF area = t.page.printableRect();
    const double width = area.width();
    // With no visible columns the total is 0, and the check avoids dividing by it.
    const double scale = totalPx > 0 ? width / totalPx : 0;

    Band &head = t.addBand(BandType::PageHeader, QStringLiteral("PageHeader1"), 26);
    head.addText(QStringLiteral("SolBaslik"), QRectF(0, 0, width * 0.45, 6), titles.leftTitle).setBold().setFontSize(9);
    head.addText(QStringLiteral("SayfaNo"), QRectF(width * 0.7, 0, width * 0.3, 5), QStringLiteral("Sayfa [Page#]"))
        .setAlign(HAlign::Right)
        .setFontSize(8);
    head.addText(QStringLiteral("Baslik"), QRectF(0, 7, width, 7), titles.title)
        .setBold()
        .setFontSize(13)
        .setAlign(HAlign::Center);
    head.addText(QStringLiteral("Tarih"), QRectF(0, 14, width, 5), titles.date.toString(QStringLiteral("dd.MM.yyyy")))
        .setAlign(HAlign::Center)
        .setFontSize(9);

    Band &data = t.addBand(BandType::MasterData, QStringLiteral("MasterData1"), 5);
    data.setDataset(QStringLiteral("satirlar")).setStretch();
    double x = 0;
    for (int c = 0; c < columns.size(); ++c) {
        const double w = px[size_t(c)] * scale;
        // The copied fields are all strings, so alignment has to come from the source field's
        // type; without a dataset or a matching field the column is left-aligned.
        const Field f = source ? source->findField(columns[c]) : Field();
        const bool right = f.isValid() && isNumber(f.type());
        const HAlign align = right ? HAlign::Right : HAlign::Left;
        // The captions close the page header, over every page's rows.
        TextObject &cap = head.addText(QStringLiteral("Baslik%1").arg(c), QRectF(x, 20, w, 6), grid.caption(columns[c]));
        cap.setBold().setFontSize(8).setFrame(QStringLiteral("all")).setAlign(align, VAlign::Center);
        // A caption containing brackets prints literally, unlike the page number text above.
        cap.allowExpressions = false;
        cap.setFill(QColor(230, 230, 230));
        TextObject &cell = data.addText(QStringLiteral("Hucre%1").arg(c), QRectF(x, 0, w, 5),
                                        QStringLiteral("[satirlar.\"C%1\"]").arg(c));
        // No top edge is drawn here, as the caption or the row above already supplies that line.
        cell.setFontSize(8).setFrame(QStringLiteral("left,right,bottom")).setAlign(align, VAlign::Center);
        x += w;
    }
    report->setTemplate(t);
    return report;
}

} // namespace kit::report
