#pragma once
#include <QMenu>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "kit/ui/gridmodel.h"

class QHeaderView;
class QScrollBar;
class QTableView;
class QTimer;

namespace kit {

class DataSource;
class DatasetModel;
class GridView;
class GridHeader;
class GridFooter;
class GridGroupBar;
class ColumnRows;
class RowsAhead;

// What a column holds, as far as sharing a width goes. Free text (names,
// descriptions, addresses, kinds) gives way when the columns are short of
// room; an identifier (a code or a document number: "Fatura No", "Stok Kodu",
// "Plaka No", "Barkod") is useless cut and is shown whole, as a number is.
// ByName leaves it to namesIdentifier(); a form marks a column the rule
// misreads with Text or Identifier.
enum class ColumnKind { ByName, Text, Identifier };

// Whether a column's field name or caption names an identifier: a field
// ending in NO, KOD/KODU (OZELKOD1 too), PLAKA or IBAN; a caption whose last
// word is "No", "Kod", "Kodu", "Barkod", "Numarası", "Plaka" or "IBAN".
bool namesIdentifier(const QString &field, const QString &caption);

// The one list widget of the program: a table over a dataset (through a
// DatasetModel; no row is copied) with
//  - columns by field name: caption, display format (formatNumber pattern for
//    numbers, QDate pattern for dates) or a formatter function, null text,
//    hidden columns, a column chooser on the header's context menu;
//  - whole-row selection that moves the dataset's cursor and follows it when
//    code moves the cursor;
//  - read-only or in-place editing per column (a cell edit posts at once);
//  - footer summaries (sum, count, min, max, average) aligned with the columns;
//  - a filter row and a filter per column (contains, Turkish case rules);
//  - sorting by a header click (Turkish order; amounts by value) and grouping
//    by one column (group lines with caption and count, expandable), both on
//    index vectors: no re-query, no copy of rows;
//  - its layout (column order, visibility, widths, sort, grouping, filter row)
//    in <appHome>/INI/<viewName>.INI, section "GridView".
// Column widths: a grid sizes its columns to header, content and footer when
// its first rows are on screen (free text and dates by a bounded sample of
// lines; a number or an identifier by every row, cheaply, and kept as rows
// come, go and change, by those rows alone: see ColumnRows),
// and widens a column whose numbers, dates or identifiers grew with a later
// query or edit; a width the code gives is kept for text and widened
// where a number or an identifier would not fit; a width from a stored layout
// is kept for text and widened for a number, date or identifier grown since;
// the user's hand stays. A
// number that still does not fit is cut at its end with "…" (never its
// leading digits) and shown whole on hover, in the cells and the footer;
// so is any cut text.
// Columns are the fields of the dataset, and computed columns (row number,
// running sum, a blank place for buttons); setColumns()/addColumn() name the
// ones the grid offers (every field when none is named).
class Grid : public QWidget {
    Q_OBJECT
public:
    using Formatter = GridModel::Formatter;
    using CellStyle = GridModel::CellStyle;

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // Data
    void setDataset(Dataset *ds);
    void setDataSource(DataSource *source); // follows the source's dataset
    Dataset *dataset() const;
    GridModel *model() const { return m_model; }
    QTableView *view() const;
    QHeaderView *header() const;

    // Columns (by field name, case-insensitive)
    void setColumns(const QStringList &fields); // the grid's columns, in this order
    void addColumn(const QString &field, const QString &caption = {}, bool visible = true);
    // A column the grid computes (see ComputedKind), added like addColumn.
    // `source` is the number field a running sum adds up.
    void addComputedColumn(const QString &name, ComputedKind kind, const QString &caption = {}, bool visible = true,
                           const QString &source = {});
    QStringList columns() const;         // every grid column, in screen order
    QStringList visibleColumns() const;  // the shown ones, in screen order
    void setCaption(const QString &field, const QString &caption);
    QString caption(const QString &field) const;
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    void setColumnWidth(const QString &field, int px);
    int columnWidth(const QString &field) const;
    void moveColumn(const QString &field, int position); // position among the grid columns
    // Numbers: a formatNumber pattern (",0.00 TL"); dates: a QDate pattern.
    void setDisplayFormat(const QString &field, const QString &pattern);
    QString displayFormat(const QString &field) const;
    void setFormatter(const QString &field, Formatter f);
    void setNullText(const QString &field, const QString &text);
    void setColumnEditable(const QString &field, bool editable);
    void setReadOnly(bool on); // wins over the editable columns
    bool isReadOnly() const;
    void setCellStyle(CellStyle style);
    // The columns share the grid's width, all of it: with room to spare each
    // grows in proportion; short of room the text columns give up width, each
    // down to its caption (and some eight letters under a short one), while a
    // number, date or identifier keeps what it shows; past that the grid scrolls sideways.
    // The user can still resize a column; the others then share the rest.
    void setColumnsAutoWidth(bool on);
    // A column whose cells draw their content whole (buttons): auto width
    // never squeezes it below what it needs.
    void keepColumnWhole(const QString &field);
    // An identifier column keeps its longest value whole, in shared and in
    // given widths alike; see ColumnKind.
    void setColumnKind(const QString &field, ColumnKind kind);
    bool isIdentifierColumn(const QString &field) const;
    // A number column at the left: each line's position, counted from 1.
    void setRowNumbersVisible(bool on);

    // Rows: lines on screen are group lines and data lines; rows are dataset rows.
    int rowCount() const; // rows in the filter
    QVector<int> orderedRows() const; // dataset rows in screen order, every group expanded
    int currentDatasetRow() const;    // of the selected line, -1 on a group line or none
    int lineOfDatasetRow(int datasetRow) const;
    // Makes the cell of a dataset row and field the current one, in view and focused.
    void focusCell(int datasetRow, const QString &field);
    int datasetRowOfLine(int line) const;
    QString displayText(int datasetRow, const QString &field) const;

    // Summaries
    void setSummary(const QString &field, SummaryKind kind, const QString &pattern = {});
    QVariant summaryValue(const QString &field) const; // Money for sums and averages
    QString summaryText(const QString &field) const;
    void setFooterVisible(bool on);
    bool isFooterVisible() const;

    // Filtering
    void setColumnFilter(const QString &field, const QString &text);
    QString columnFilter(const QString &field) const;
    void clearFilters();
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const;
    // The filter also filters the dataset (its cursor, counts and reports); it
    // replaces any filter predicate the dataset had.
    void setFilterAppliesToDataset(bool on);
    // Only these columns offer a filter (empty, the default: every field).
    void setFilterableColumns(const QStringList &fields);
    bool isColumnFilterable(const QString &field) const;

    // Sorting. A list whose order is its dataset's can refuse the user's
    // sorting (header clicks, header menu, a stored layout).
    void setUserSortable(bool on) { m_userSortable = on; }
    bool isUserSortable() const { return m_userSortable; }
    void sortBy(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();
    QString sortField() const;
    Qt::SortOrder sortOrder() const;

    // Grouping
    void groupBy(const QString &field); // empty: no grouping
    void ungroup() { groupBy(QString()); }
    QString groupField() const;
    int groupCount() const;
    QString groupCaption(int group) const;
    QString groupValueText(int group) const;
    int groupRowCount(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool on);
    void expandAll();
    void collapseAll();
    // The group-by box: a dark strip above the rows, shown also while the
    // grid is not grouped, onto which the user drags a column header to
    // group the rows by that column.
    void setGroupByBoxVisible(bool on);
    bool isGroupByBoxVisible() const { return m_groupBox; }
    QWidget *groupByBox() const;

    // Detail level (master and detail rows): each row opens to lines of its
    // own, read when it opens (`source` gives them for the row: a dataset the
    // grid keeps while the row is open; null or a DbError, after telling the
    // user, leaves it closed) and shown under it in a read-only grid of their
    // own that `setup` lays out (columns, captions, view name). A row opens
    // and closes by its "+"/"-" at the left, by the + and - keys, or from
    // code; the dataset opened anew or filtered closes every row. The column
    // at the left is the detail's, so row numbers are not shown with it.
    using DetailSource = std::function<std::unique_ptr<Dataset>(int datasetRow)>;
    void setDetail(DetailSource source, std::function<void(Grid &detail)> setup);
    void setDetailExpanded(int datasetRow, bool on);
    bool isDetailExpanded(int datasetRow) const;
    Grid *detailGrid(int datasetRow) const;   // null while the row is closed

    // Layout file
    void setViewName(const QString &name); // default: objectName()
    QString viewName() const;
    QString layoutFilePath() const;
    bool saveLayout() const;
    // Called where the list is built, after its columns are named. False (and
    // nothing changed) for a missing, unreadable or foreign file.
    bool restoreLayout();
    // Stores the layout when the window closes or the grid is destroyed, if the
    // user changed it since the last store or restore (default on).
    void setAutoSaveLayout(bool on) { m_autoSave = on; }

    // Menus: the header menu is the grid's own; the row menu is the list's.
    void setRowContextMenu(QMenu *menu) { m_rowMenu = menu; }
    QMenu *rowContextMenu() const { return m_rowMenu; }
    QMenu *buildHeaderMenu(const QString &field); // for the column under the mouse

signals:
    void currentRowChanged(int datasetRow);
    void rowDoubleClicked(int datasetRow);
    void rowActivated(int datasetRow); // Enter or Return on a row
    void filterChanged();
    void sortChanged();
    void groupingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    friend class GridView;
    friend class GridHeader;
    friend class GridFooter;

    enum class WidthFrom { None, Code, Layout, User };
    struct Column {
        QString field;
        bool visible = true;
        int width = -1;   // px given by the code, a stored layout or the user; -1 until known
        int fitted = -1;  // px its header, content and footer need, as last measured
        int least = -1;   // px its sampled values and footer need at the least (numbers, dates)
        WidthFrom from = WidthFrom::None;
        bool whole = false; // numbers, dates, identifiers: never to be shown cut
        ColumnKind kind = ColumnKind::ByName;
        bool linesMeasured = false; // its sampled lines are in `least` as they stand
        // Its widest values over every row (numbers, identifiers), kept as rows change.
        std::shared_ptr<ColumnRows> rows;
    };

    int indexOf(const QString &field) const; // into m_columns
    Column *column(const QString &field);
    void ensureAutoColumns();
    void applyColumns();
    void syncOrderFromHeader();
    void scheduleCursorSync(bool revealRow = false);
    void syncSelectionToDataset(bool revealRow);
    void onCurrentLineChanged(int line);
    void onSectionClicked(int logical);
    void showHeaderMenu(const QPoint &pos);
    void updateGroupBar();
    void markUserChange() { m_userChanged = true; }
    int defaultWidth(int logical) const;
    int effectiveWidth(const Column &c, int logical) const;
    QVector<int> sampleLines() const;
    int rowsContent(Column &c, int logical);
    void forgetRowsWidths();
    // A column measured over every row of the list.
    bool measuresEveryRow(const Column &c, int logical) const;
    // Set as the dataset's rows watch: its rows are measured while read.
    void watchRowsOf(Dataset *ds);
    // Dataset rows come, go or change: each column's widest values follow them by those rows alone.
    void rowsCame(int first, int last);
    void rowsWent(int first, int last);
    void rowsEdited(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void fitColumns();
    void spreadAutoWidths();
    void connectDataset();
    void placeDetails();

    GridModel *m_model = nullptr;
    DatasetModel *m_ownModel = nullptr;
    QPointer<Dataset> m_ds;
    QPointer<DataSource> m_source;
    GridView *m_view = nullptr;
    GridHeader *m_header = nullptr;
    GridFooter *m_footer = nullptr;
    GridGroupBar *m_groupBar = nullptr;
    QScrollBar *m_hbar = nullptr;
    QTimer *m_filterTimer = nullptr;
    QPointer<QMenu> m_rowMenu;
    QPointer<QWidget> m_watchedWindow;
    QVector<Column> m_columns; // screen order
    bool m_autoColumns = true;
    bool m_autoWidth = false;
    bool m_applying = false;
    bool m_syncing = false;
    bool m_cursorSyncQueued = false;
    bool m_revealRow = false;
    bool m_autoSave = true;
    bool m_contentFitted = false; // the first rows have been measured
    bool m_fitQueued = false;
    // The lines the last fit measured, and whether the rows changed since.
    QVector<int> m_fittedLines;
    QFont m_fittedFont;
    bool m_linesChanged = true;
    // Kept between fits: the room a plain cell's text takes around it in the
    // fitted font, and the header's width for each caption (the style lays
    // out a caption anew for every question) while font and sort marks stay.
    int m_cellMargins = -1;
    QString m_captionsKey;
    QHash<QString, int> m_captionWidths;
    // The laid-out advance of the values that may be a column's widest, in
    // the font they were laid out in: a list read again mostly brings the same.
    std::shared_ptr<RowsAhead> m_ahead;
    QHash<QString, int> m_valueAdvances;
    QFont m_valueAdvancesFont;
    int m_eightLetters = -1;   // of a text column's floor, in the same font
    // The two above, emptied when the view's font is no longer theirs.
    void keepAdvancesOfViewFont();
    bool m_groupBox = false;
    int m_pressedSection = -1;   // header section under a left press, for a drop on the group-by box
    bool m_droppedOnGroupBox = false;
    bool m_userSortable = true;
    QStringList m_filterable;
    mutable bool m_userChanged = false;
    QString m_viewName;
    DetailSource m_detailSource;
    std::function<void(Grid &)> m_detailSetup;
    bool m_placingDetails = false;
};

} // namespace kit
