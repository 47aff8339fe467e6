/*
 * Hands a grid's contents to the table writers as a flat list of lines. exportGrid() first has the
 * dataset read its remaining rows, then builds a GridExportSource, which fixes columns and line
 * order once, and passes it to the writer for the chosen kind. Cell values, texts and totals are
 * still read from the live model through the stored row numbers, so the grid must stay alive and
 * unchanged until the writer returns.
 */
#include "kit/ui/gridexport.h"

#include "kit/ui/grid.h"

namespace kit {

namespace {

// The grid as the writers see it: its shown columns in screen order and its
// rows in the filter, groups expanded. Only row numbers are held.
class GridExportSource : public ExportSource {
public:
    explicit GridExportSource(const Grid &grid) : m_grid(grid), m_model(grid.model())
    {
        Dataset *ds = grid.dataset();
        if (!ds) return;
        for (const QString &field : grid.visibleColumns()) {
            const int l = m_model->columnOf(field);
            const FieldDef def = m_model->columnDef(l);
            // A blank computed column holds only the buttons drawn over it.
            if (l < 0 || (m_model->isComputed(l) && def.type == FieldType::String)) continue;
            const GridModel::ColumnSettings cs = m_model->settings(field);
            ExportColumn c;
            c.field = field;
            c.caption = m_model->caption(l);
            c.type = def.type;
            c.numberFormat = cs.pattern;
            c.asText = bool(cs.formatter);
            c.nullText = cs.nullText;
            // A column narrower than 20 pixels is exported as 20.
            c.widthPx = qMax(grid.columnWidth(field), 20);
            m_cols.append(c);
            // Grows in step with m_cols: a writer's column number indexes both, and m_logical
            // turns it into the model's column.
            m_logical.append(l);
            if (m_model->summaryKind(l) != SummaryKind::None) m_summary = true;
        }
        const std::vector<int> &rows = m_model->orderedRows();
        m_lines.reserve(rows.size() + size_t(m_model->groupCount()));
        if (m_model->groupColumn() >= 0) {
            for (int g = 0; g < m_model->groupCount(); ++g) {
                // A group's caption line comes before its rows, and groupRows() also gives the
                // rows of closed groups. Groups of 3 and 2 rows make 7 lines.
                m_lines.push_back({-1, g});
                for (int r : m_model->groupRows(g)) m_lines.push_back({r, -1});
            }
        } else {
            for (int r : rows) m_lines.push_back({r, -1});
        }
    }

    QString title() const override { return m_grid.viewName(); }
    QVector<ExportColumn> columns() const override { return m_cols; }
    int lineCount() const override { return int(m_lines.size()); }
    bool isGroupLine(int line) const override { return m_lines[size_t(line)].group >= 0; }
    QString groupCaption(int line) const override { return m_model->groupCaption(m_lines[size_t(line)].group); }
    QVariant value(int line, int col) const override
    {
        const Line &l = m_lines[size_t(line)];
        // A group line has no cells, so its values are invalid and its texts empty.
        return l.row < 0 ? QVariant() : m_model->value(l.row, m_logical[col]);
    }
    QString text(int line, int col) const override
    {
        const Line &l = m_lines[size_t(line)];
        return l.row < 0 ? QString() : m_model->displayText(l.row, m_logical[col]);
    }
    bool hasSummary() const override { return m_summary; }
    QVariant summaryValue(int col) const override { return m_model->summaryValue(m_logical[col]); }
    QString summaryText(int col) const override { return m_model->summaryText(m_logical[col]); }
    QString summaryFormat(int col) const override { return m_model->summaryNumberPattern(m_logical[col]); }

private:
    // One of the two is -1: a caption line has a group and no row, a data line a row and no group.
    struct Line {
        int row;
        int group;
    };
    const Grid &m_grid;
    GridModel *m_model;
    QVector<ExportColumn> m_cols;
    QVector<int> m_logical;
    std::vector<Line> m_lines;
    bool m_summary = false;
};

} // namespace

// Appends one letter to an old spreadsheet ending: "list.xls" becomes "list.xlsx". A path ending
// in ".xlsx" does not match and stays as it is.
QString exportFilePath(const QString &path, ExportKind kind)
{
    if (kind == ExportKind::Xlsx && path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return path + u'x';
    return path;
}

bool exportGrid(const Grid &grid, const QString &path, ExportKind kind, QString *error)
{
    // Every row of the result, also those a paged list has not read yet.
    if (Dataset *ds = grid.dataset(); ds && ds->canFetchMore()) ds->fetchAll();
    // Must come after the fetch, since the constructor takes the list of rows once and would miss
    // later ones.
    const GridExportSource src(grid);
    const QString file = exportFilePath(path, kind);
    switch (kind) {
    case ExportKind::Xlsx: return writeXlsx(src, file, error);
    case ExportKind::Html: return writeHtml(src, file, error);
    case ExportKind::Xml: return writeXml(src, file, error);
    }
    // Reached only if kind holds none of the values handled above.
    return false;
}

} // namespace kit
