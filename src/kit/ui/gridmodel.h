#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "kit/db/dataset.h"
#include "kit/db/datasetmodel.h"
#include "kit/text/money.h"

namespace kit {

enum class SummaryKind { None, Sum, Count, Min, Max, Avg };

// A column the grid works out from the rows it shows instead of reading a field.
enum class ComputedKind {
    RowNumber,  // the row's position in the grid's order, from 1
    RunningSum, // a number field added up over the rows down to this one
    Blank,      // nothing: room for buttons drawn by a delegate
};

// What the grid shows of a dataset, without copying a row: the dataset's rows
// that pass the column filters, in the grid's sort order, optionally grouped by
// one column. The model keeps only index vectors; every cell is read from the
// dataset (through the DatasetModel) when it is asked for.
//
// Columns are the dataset's fields (logical column = field index), then the
// computed columns; which of them the grid shows, and in what order, is the
// header's business.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Group index on a group line, -1 on a data line.
    static constexpr int GroupRole = Qt::UserRole + 10;
    // Dataset (visible) row on a data line, -1 on a group line.
    static constexpr int DatasetRowRole = Qt::UserRole + 11;
    // The group line's caption ("Durum : Aktif (12)").
    static constexpr int GroupCaptionRole = Qt::UserRole + 12;

    using Formatter = std::function<QString(const QVariant &)>;
    struct SortKey; // the order of one cell's value
    // Colours and fonts of a cell: (dataset row, column, role) → value or invalid.
    using CellStyle = std::function<QVariant(int datasetRow, int column, int role)>;

    struct ColumnSettings {
        QString caption;
        QString pattern;     // formatNumber pattern for numbers, QDate pattern for dates
        Formatter formatter; // wins over the pattern
        QString nullText;    // shown for a null value when set (null string = not set)
        bool editable = false;
        SummaryKind summary = SummaryKind::None;
        QString summaryPattern;
        QString filter;
    };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    void setSourceModel(DatasetModel *source);
    DatasetModel *sourceModel() const { return m_source; }
    Dataset *dataset() const;

    // Column settings by field name; they survive a reopen that changes the field list.
    ColumnSettings settings(const QString &field) const { return m_settings.value(key(field)); }
    void updateSettings(const QString &field, const std::function<void(ColumnSettings &)> &change);
    QString caption(int col) const;
    // What a typed number in the column may be: the field's limits, with no
    // more decimals than the column's pattern shows. A typed cell beyond them
    // is refused, the message naming the column by its caption.
    // With a line (`datasetRow`), also what the line's own limits give (setLineLimits).
    NumberLimits cellLimits(int col, int datasetRow = -1) const;
    // What a number typed into `field` on a line may be besides what its
    // column holds: a line whose arithmetic multiplies the quantity by the
    // price can take no quantity whose amount no amount holds. `limits` gets
    // the line's dataset row and the column's limits and returns them narrowed
    // (`required`: a number held there may not be emptied).
    using LineLimits = std::function<NumberLimits(int datasetRow, const NumberLimits &column)>;
    void setLineLimits(const QString &field, LineLimits limits) { m_lineLimits.insert(key(field), std::move(limits)); }
    // The name the user knows a field by: its column's caption, else the field name.
    QString shownName(const QString &field) const;
    int columnOf(const QString &field) const; // -1 when neither a field nor a computed column
    QString fieldName(int col) const;

    // A computed column after the fields. A running sum takes `source` (a
    // number field; a null counts 0) in one pass over the rows in the grid's
    // filter and order, and starts again at each group. Computed columns are
    // neither sorted, grouped nor filtered by.
    void addComputedColumn(const QString &name, ComputedKind kind, const QString &source = {});
    bool isComputed(int col) const;
    // The field's definition, or the computed column's (a row number is an
    // Integer, a running sum Money, a blank column String).
    FieldDef columnDef(int col) const;
    // The field's value, or the computed one (a running sum beyond what Money
    // holds is null and shows as "Taşma").
    QVariant value(int datasetRow, int col) const;

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    bool hasEditableColumns() const;
    void setCellStyle(CellStyle s) { m_cellStyle = std::move(s); }

    // The text a cell shows for a value (formats applied).
    QString cellText(int col, const QVariant &value) const;
    QString displayText(int datasetRow, int col) const;

    // Filtering. In dataset mode the filter becomes the dataset's own filter
    // predicate (its recordCount, cursor and reports see the filtered rows);
    // otherwise only the grid hides rows.
    void setFilterAppliesToDataset(bool on);
    bool filterAppliesToDataset() const { return m_filterOnDataset; }
    bool hasFilter() const;
    void applyFilters();

    // Sorting and grouping, one column each, by field name (empty for none), so
    // they hold across a reopen; the column getters give -1 while unresolved.
    void setSortField(const QString &field, Qt::SortOrder order);
    QString sortField() const { return m_sortField; }
    int sortColumn() const { return m_sortCol; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setGroupField(const QString &field);
    QString groupField() const { return m_groupField; }
    int groupColumn() const { return m_groupCol; }
    int groupCount() const { return int(m_groups.size()); }
    int groupRowCount(int group) const;
    QString groupCaption(int group) const;
    QString groupValueText(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool on);
    void setAllGroupsExpanded(bool on);
    int groupOfDatasetRow(int datasetRow) const;
    // The dataset rows of one group, in order.
    std::vector<int> groupRows(int group) const;

    // Detail level: with it on, a data line may open to a detail line under
    // it (its row's lines, shown by the grid in a table of their own: the
    // grid's `part`, kept here while the row is open and dropped when it
    // closes). A detail line has no cells and cannot be current; its master's
    // line shows "+" or "-" in the vertical header. Open rows stay open with
    // their rows through sorting, grouping and rows coming or going; the
    // dataset opened anew or filtered closes them all.
    void setDetailEnabled(bool on);
    bool isDetailEnabled() const { return m_detailEnabled; }
    void setDetailExpanded(int datasetRow, bool on, std::shared_ptr<void> part = {});
    bool isDetailExpanded(int datasetRow) const { return m_detailRows.count(datasetRow) > 0; }
    std::shared_ptr<void> detailPart(int datasetRow) const;
    std::vector<int> expandedDetailRows() const;
    // The master row of a detail line, -1 on any other line.
    int detailRowOfLine(int line) const;
    // The detail line of an open row that is on screen, -1 otherwise.
    int detailLineOfRow(int datasetRow) const;

    // Rows in the filter (all groups counted as expanded), in display order.
    const std::vector<int> &orderedRows() const { return m_order; }
    int filteredRowCount() const { return int(m_order.size()); }
    // Lines on screen: data lines and group lines.
    int lineOfDatasetRow(int datasetRow) const;
    int datasetRowOfLine(int line) const;
    int groupOfLine(int line) const;

    SummaryKind summaryKind(int col) const;
    QVariant summaryValue(int col) const;
    // The footer's values over the rows held, worked out by any thread: what
    // they read is taken from the model here, on its own thread (the rows to
    // add, each column's kind and field, the sums added while the rows were
    // read); run() then reads only the dataset's cells of those rows, which
    // stay as they are until the task is joined, and writes only its own
    // results, which adoptSummaries takes back on the model's thread.
    struct Summing {
        const Dataset *ds = nullptr;
        std::vector<int> rows;
        std::vector<SummaryKind> kinds;   // by column
        std::vector<FieldDef> defs;       // by column
        QHash<int, MoneySum> ahead;       // by column
        std::vector<QVariant> summaries;
        std::vector<bool> overflow;
        void run();
    };
    // Null when the footer is not due, or needs the model (rows still to be read).
    std::shared_ptr<Summing> summingBeside() const;
    void adoptSummaries(Summing &summing) const;
    QString summaryText(int col) const;
    // The number pattern the footer shows its figure with, so a spreadsheet
    // shows it alike: its own pattern, or its column's where that has more
    // decimals; empty for a count without one (a plain number).
    QString summaryNumberPattern(int col) const;
    // The dataset's columns whose amounts the footer adds up (a sum or an average).
    QVector<int> summedColumns() const;
    // Amounts added up over every row of the dataset's rows of `version`,
    // while they were read: the footer takes them for those columns while it
    // adds up every row of that version.
    void useSumsAhead(quint64 version, QHash<int, MoneySum> sums);

    // Rebuilds order, groups and lines from the dataset now.
    void rebuild();

    // A dataset that reads its rows a page at a time gives the view more as it
    // is scrolled to its end; a sort, a grouping, a filter or a footer that
    // needs every value (minimum, maximum, average) has it read them all
    // first. Sums and counts of rows not read yet come from the dataset.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    void summariesChanged();
    // A cell the user typed (setData), after its edit was stored: the
    // dataset's field rules have run by then.
    void cellEdited(const QString &field);
    void linesRebuilt();

private:
    struct Line {
        int row = -1;   // dataset row of a data line, master row of a detail line
        int group = -1; // group of a group line
        bool detail = false;
    };
    struct Group {
        int start = 0; // into m_order
        int count = 0;
        QString valueText;
        QString foldedKey;
        bool expanded = false;
    };
    static QString key(const QString &field) { return field.toUpper(); }
    void resolveSettings();
    bool complexMapping() const;
    void recompute();      // order, groups, lines (no model signals)
    // Rows coming or going in the source: passed on as they are while lines
    // map one to one onto rows, else the model is reset around the change.
    void beginRowChange(bool insert, int first, int last);
    void endRowChange(bool insert);
    void rebuildLines();   // lines from groups (no model signals)
    void scheduleRebuild();
    void buildKeys(int col, std::vector<SortKey> &keys) const;
    void installDatasetFilter();
    bool needsEveryRow() const;
    void readEveryRowIfNeeded();
    void computeSummaries() const;
    std::shared_ptr<Summing> summingOf(const Dataset *ds) const;
    void computeComputed() const;
    int fieldCount() const;
    struct Computed {
        QString name;
        ComputedKind kind;
        QString source;
        int sumIndex = -1; // into m_running for a running sum
    };
    const Computed *computed(int col) const;

    QPointer<DatasetModel> m_source;
    QHash<QString, ColumnSettings> m_settings;
    std::vector<ColumnSettings> m_resolved; // by column
    bool m_readOnly = false;
    CellStyle m_cellStyle;
    QHash<QString, LineLimits> m_lineLimits;

    bool m_filterOnDataset = false;
    bool m_datasetFilterInstalled = false;
    QString m_sortField;
    QString m_groupField;
    int m_sortCol = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_groupCol = -1;
    QSet<QString> m_expandedKeys;

    std::vector<int> m_order;
    std::vector<Group> m_groups;
    std::vector<Line> m_lines;
    std::vector<int> m_lineOf;  // by dataset row
    std::vector<int> m_groupOf; // by dataset row

    bool m_detailEnabled = false;
    std::map<int, std::shared_ptr<void>> m_detailRows;   // dataset rows whose detail is open, with its part
    int m_changeFirst = 0, m_changeCount = 0;   // rows coming (positive) or going at m_changeFirst

    bool m_resetting = false;     // between a source's about-to and done signals
    bool m_insertingSimple = false;
    bool m_rebuildQueued = false;

    mutable bool m_summariesDirty = true;
    mutable bool m_resultTotalsDue = false;      // a paged result's totals may be asked for
    mutable bool m_resultTotalsQueued = false;
    mutable std::vector<QVariant> m_summaries;
    mutable std::vector<bool> m_summaryOverflow;   // a sum beyond what Money holds
    quint64 m_sumsAheadVersion = 0;
    QHash<int, MoneySum> m_sumsAhead;

    std::vector<Computed> m_computed;
    mutable bool m_computedDirty = true;
    mutable std::vector<int> m_position;                  // by dataset row: place in m_order
    mutable std::vector<std::vector<Money>> m_running;    // by running-sum column, by dataset row
    mutable std::vector<std::vector<bool>> m_runningOverflow;
};

// Turkish collation key: two texts compare with this key exactly as
// trCompare (case-insensitive) orders them, so long lists sort on plain keys.
struct TurkishSortKey {
    QString primary; // one 16-bit weight per character
    QString folded;
    static TurkishSortKey of(const QString &s);
    int compare(const TurkishSortKey &o) const;
};

} // namespace kit
