/*
 * Turns the rows of a dataset into the lines a grid shows, with filter, sort, groups, detail
 * lines, computed columns and footer totals. recompute() filters and sorts dataset rows into
 * m_order and cuts it into m_groups; rebuildLines() lays these out as m_lines with the maps back
 * from row to line. The view asks by line, while values, running sums and totals go by dataset
 * row. Running sums and totals are marked dirty and worked out when next read. setData() edits and
 * posts through the dataset, whose signals bring the change back here. Changes to the lines must
 * sit between Qt's begin and end calls.
 */
#include "kit/ui/gridmodel.h"

#include "kit/db/connection.h"
#include "kit/db/datasetmodel.h"
#include "kit/db/dberror.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/numbers.h"
#include "kit/text/turkish.h"
#include "kit/ui/gridsummaryrows.h"
#include "kit/ui/msg.h"
#include "kit/text/quoted.h"

#include <QTime>

#include <algorithm>
#include <array>

namespace kit {

namespace {

// The rows a footer takes where not every row in the filter counts, kept by
// the model it was set on.
struct SummaryRows : QObject {
    // The struct has no Q_OBJECT, so findChild() cannot search for its type. It is looked up by
    // this object name and then checked with dynamic_cast.
    static inline const QString Name = QStringLiteral("kit_summaryRows");
    // Takes a dataset row and returns true where that row goes into the totals.
    std::function<bool(int)> counts;
};

} // namespace

// Setting a second predicate replaces the first, as one child object is kept per model. The
// function must not be empty, because summingOf() calls it for the rows in the filter.
void setSummaryRows(GridModel &model, std::function<bool(int datasetRow)> counts)
{
    auto *rows = dynamic_cast<SummaryRows *>(model.findChild<QObject *>(SummaryRows::Name, Qt::FindDirectChildrenOnly));
    if (!rows) {
        rows = new SummaryRows;
        rows->setObjectName(SummaryRows::Name);
        // Parenting to the model ties the predicate's life to it and lets summingOf() find it as a
        // direct child.
        rows->setParent(&model);
    }
    rows->counts = std::move(counts);
    // Totals the dataset gives for rows not read yet would count every row.
    if (Dataset *ds = model.dataset(); ds && ds->canFetchMore()) ds->fetchAll();
    model.rebuild();
}

namespace {

bool isNumericType(FieldType t) { return t == FieldType::Money || t == FieldType::Integer; }

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The order of choice matters: a formatter decides alone, even for an empty value, then comes the
// text for empty cells, then the pattern, then the dataset's default. Filters and group captions
// use this text too, so a change here also changes what a filter finds.
QString formatCell(const GridModel::ColumnSettings &cs, const FieldDef &def, const QVariant &v)
{
    if (cs.formatter) return cs.formatter(v);
    // A date field whose content gives no valid date is treated as empty, as sortKeyOf() does.
    const bool null = isNullValue(v) || (def.type == FieldType::Date && !dateFromVariant(v).isValid());
    // isNull() and not isEmpty(): a column can set "" to show nothing for empty cells, while a
    // text that was not set falls back to the default.
    if (null) return cs.nullText.isNull() ? DatasetModel::defaultText(def, v) : cs.nullText;
    if (!cs.pattern.isEmpty()) {
        switch (def.type) {
        case FieldType::Money:
        case FieldType::Integer: return formatNumber(moneyFromVariant(v), cs.pattern);
        case FieldType::Date: return dateFromVariant(v).toString(cs.pattern);
        case FieldType::DateTime: return v.toDateTime().toString(cs.pattern);
        case FieldType::Time: return v.toTime().toString(cs.pattern);
        // Types without a pattern of their own, such as text, leave the switch and take the
        // default text.
        default: break;
        }
    }
    return DatasetModel::defaultText(def, v);
}

// How many decimals a number column shows: its pattern's, else two for an
// amount (DatasetModel::defaultText) and none for an integer; -1 where a
// formatter decides or the column holds no number. A typed cell takes no
// more, and a footer shows no fewer.
int shownDecimals(const GridModel::ColumnSettings &cs, FieldType type)
{
    if (cs.formatter) return -1;
    if (!cs.pattern.isEmpty()) {
        // The first section of the pattern decides. One without digit places tells nothing about
        // decimals, hence -1.
        const NumberSection section = readNumberSection(numberPatternSections(cs.pattern).value(0));
        return section.hasDigits() ? section.decimals : -1;
    }
    switch (type) {
    case FieldType::Money: return 2;
    case FieldType::Integer: return 0;
    default: return -1;
    }
}

// Holds copies of the settings and the field definition, because the predicate given to a dataset
// may be called after the model's own have changed.
struct FilterEntry {
    int col;
    QString needle; // folded
    GridModel::ColumnSettings cs;
    FieldDef def;
};

// Compares against the text the cell shows, not the stored value, so a formatter's wording or the
// text for empty cells can be found. The needle is folded already; folding only one side would
// make matches depend on case.
bool cellMatches(const FilterEntry &f, const QVariant &v)
{
    const QString text = trFold(formatCell(f.cs, f.def, v));
    if (text.contains(f.needle)) return true;
    // "1234" finds 1.234,56: numbers also match without thousands separators.
    if (isNumericType(f.def.type)) {
        QString bare = text;
        bare.remove(u'.');
        return bare.contains(f.needle);
    }
    return false;
}

} // namespace

// The collation's own key and order (kit/text): a list sorted here and one
// the server sorts agree row for row.
TurkishSortKey TurkishSortKey::of(const QString &s) { return {trSortKey(s), {}}; }
int TurkishSortKey::compare(const TurkishSortKey &o) const { return trCompareKeys(primary, o.primary); }

// ---------------------------------------------------------------- sort keys of cells

struct GridModel::SortKey {
    // A key made by default is an empty one, so a row that gets no key sorts as empty.
    bool null = true;
    // Says which of num and str is filled. compare() looks at the left key only, so both keys must
    // come from the same column.
    bool text = false;
    qint64 num = 0;
    TurkishSortKey str;

    int compare(const SortKey &o) const
    {
        // Empty values rank below all others and equal among themselves: first in an ascending
        // list, last in a descending one.
        if (null || o.null) return null == o.null ? 0 : (null ? -1 : 1);
        if (text) return str.compare(o.str);
        return num < o.num ? -1 : (num > o.num ? 1 : 0);
    }
};

// Brings a cell into a form that compares quickly: numbers, dates, times and booleans as one
// integer, other types as a collation key. Used for sorting and grouping, and for the smallest and
// largest value in a footer.
static GridModel::SortKey sortKeyOf(const FieldDef &def, const QVariant &v)
{
    GridModel::SortKey k;
    if (isNullValue(v)) return k;
    k.null = false;
    switch (def.type) {
    case FieldType::Money: k.num = moneyFromVariant(v).raw(); break;
    case FieldType::Integer: k.num = v.toLongLong(); break;
    case FieldType::Date: {
        const QDate d = dateFromVariant(v);
        // An unreadable date ranks with the empty ones instead of getting an arbitrary number.
        if (!d.isValid()) k.null = true;
        else k.num = d.toJulianDay();
        break;
    }
    case FieldType::Time: k.num = v.toTime().msecsSinceStartOfDay(); break;
    case FieldType::DateTime: k.num = v.toDateTime().toMSecsSinceEpoch(); break;
    case FieldType::Bool: k.num = v.toBool() ? 1 : 0; break;
    // Blobs have no order. As their keys are all empty, sorting by such a column leaves the rows
    // as they were.
    case FieldType::Blob: k.null = true; break;
    default:
        k.text = true;
        k.str = TurkishSortKey::of(v.toString());
        break;
    }
    return k;
}

// ---------------------------------------------------------------- GridModel

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}
GridModel::~GridModel() = default;

Dataset *GridModel::dataset() const { return m_source ? m_source->dataset() : nullptr; }

// Moves the model to another source inside one reset. The old source and its dataset are both
// disconnected, since signals from either would otherwise change lines that no longer belong to
// them.
void GridModel::setSourceModel(DatasetModel *source)
{
    if (m_source == source) return;
    beginResetModel();
    if (m_source) {
        m_source->disconnect(this);
        if (Dataset *ds = m_source->dataset()) ds->disconnect(this);
    }
    m_source = source;
    // The flag speaks of the new dataset, on which this model has installed nothing yet.
    m_datasetFilterInstalled = false;
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            // m_resetting marks a reset that is already open. Resets must not nest, so a second
            // announcement is ignored.
            if (m_resetting) return;
            m_resetting = true;
            beginResetModel();
        });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // Opens a reset if none was announced, so that the endResetModel() below has its
            // partner.
            if (!m_resetting) beginResetModel();
            m_detailRows.clear();   // the rows are new ones
            // A new result needs new totals, and they are again put off until the rows have been
            // shown.
            m_resultTotalsDue = false;
            resolveSettings();
            recompute();
            // Cleared before endResetModel(), whose listeners may cause changes that must be
            // handled normally and not be taken for part of this reset.
            m_resetting = false;
            endResetModel();
            emit linesRebuilt();
            emit summariesChanged();
            // Comes last: the rows it reads arrive as insertions that open a change of their own,
            // which must not fall inside this reset.
            readEveryRowIfNeeded();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginRowChange(true, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endRowChange(true); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRowChange(false, first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRowChange(false); });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                    // During a reset the line maps may be out of date, and the views read
                    // everything again at its end.
                    if (m_resetting) return;
                    for (int r = tl.row(); r <= br.row(); ++r) {
                        // Neighbouring dataset rows can stand far apart in a sorted list, so each
                        // is reported by itself. A row filtered out or in a closed group has no
                        // line and is skipped.
                        const int line = lineOfDatasetRow(r);
                        if (line >= 0) emit dataChanged(index(line, tl.column()), index(line, br.column()), roles);
                    }
                });
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        if (Dataset *ds = source->dataset()) {
            // A posted change can move a row in a sorted, filtered or grouped list
            // and always changes the totals. The rebuild waits for the event loop:
            // the post may come from a cell editor that is still committing.
            connect(ds, &Dataset::rowChanged, this, [this](int) {
                m_summariesDirty = true;
                emit summariesChanged();
                if (complexMapping()) {
                    scheduleRebuild();
                } else if (!m_computed.empty() && !m_lines.empty()) {
                    // A changed amount moves every running sum below it.
                    m_computedDirty = true;
                    // Computed columns follow the stored fields, so the refresh runs from the
                    // first computed column to the last column.
                    const int first = fieldCount();
                    emit dataChanged(index(0, first), index(int(m_lines.size()) - 1, columnCount() - 1));
                }
            });
        }
    }
    // Settings come first, because recompute() reads the filters from m_resolved, which is laid
    // out by the new source's columns.
    resolveSettings();
    recompute();
    endResetModel();
    // Only after the reset has ended, since a filter on the dataset resets it and that would open
    // another reset inside this one.
    if (m_filterOnDataset && hasFilter()) installDatasetFilter();
    emit linesRebuilt();
    emit summariesChanged();
}

// Stores the change under the field's key, so settings can be made before the column exists. A new
// filter text does not by itself regroup or hide rows here; applyFilters() does that.
void GridModel::updateSettings(const QString &field, const std::function<void(ColumnSettings &)> &change)
{
    change(m_settings[key(field)]);
    resolveSettings();
    // The change may have added a filter or a total, such as an average, that needs the rows not
    // read yet.
    readEveryRowIfNeeded();
    m_summariesDirty = true;
    const int col = columnOf(field);
    if (col >= 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        // Without lines there is no last row to name in the range.
        if (!m_lines.empty()) emit dataChanged(index(0, col), index(int(m_lines.size()) - 1, col));
    }
    emit summariesChanged();
}

// Copies the settings, which are kept by field, into a vector by column number, so cells need no
// name lookup while painting. Must run again whenever the columns or the settings change.
void GridModel::resolveSettings()
{
    const int n = columnCount();
    m_resolved.assign(size_t(n), ColumnSettings());
    for (int c = 0; c < n; ++c) m_resolved[size_t(c)] = m_settings.value(key(fieldName(c)));
    m_summariesDirty = true;
}

int GridModel::fieldCount() const
{
    Dataset *ds = dataset();
    return ds ? ds->fieldCount() : 0;
}

// A stored field wins over a computed column of the same name. With 5 stored fields the second
// computed column is number 6.
int GridModel::columnOf(const QString &field) const
{
    Dataset *ds = dataset();
    if (!ds || field.isEmpty()) return -1;
    if (const int f = ds->fieldIndex(field); f >= 0) return f;
    for (size_t i = 0; i < m_computed.size(); ++i)
        if (m_computed[i].name.compare(field, Qt::CaseInsensitive) == 0) return ds->fieldCount() + int(i);
    return -1;
}

QString GridModel::fieldName(int col) const
{
    Dataset *ds = dataset();
    if (!ds || col < 0) return {};
    if (col < ds->fieldCount()) return ds->fieldDefs()[size_t(col)].name;
    const Computed *c = computed(col);
    return c ? c->name : QString();
}

QString GridModel::caption(int col) const
{
    if (col >= 0 && col < int(m_resolved.size()) && !m_resolved[size_t(col)].caption.isEmpty())
        return m_resolved[size_t(col)].caption;
    // A computed column without a caption has an empty header.
    return isComputed(col) ? QString() : fieldName(col);
}

// ---------------------------------------------------------------- computed columns

void GridModel::addComputedColumn(const QString &name, ComputedKind kind, const QString &source)
{
    beginResetModel();
    // sumIndex is the column's place among the running sums alone: after a row number, two sums
    // get 0 and 1. computeComputed() fills m_running in the same order, so both must walk
    // m_computed alike.
    Computed c{name, kind, source};
    if (kind == ComputedKind::RunningSum)
        c.sumIndex = int(std::count_if(m_computed.begin(), m_computed.end(),
                                       [](const Computed &o) { return o.kind == ComputedKind::RunningSum; }));
    m_computed.push_back(c);
    resolveSettings();
    // The row order stays valid, since computed columns are not sorted or grouped by.
    m_computedDirty = true;
    endResetModel();
}

// The pointer goes into m_computed, so it is good only until the next column is added.
const GridModel::Computed *GridModel::computed(int col) const
{
    const int i = col - fieldCount();
    return dataset() && i >= 0 && i < int(m_computed.size()) ? &m_computed[size_t(i)] : nullptr;
}

bool GridModel::isComputed(int col) const { return computed(col) != nullptr; }

// Computed columns have no field in the dataset, so a definition is made up: a blank one counts as
// text, a running sum as an amount. A column out of range gets a default definition, not an error.
FieldDef GridModel::columnDef(int col) const
{
    Dataset *ds = dataset();
    if (ds && col >= 0 && col < ds->fieldCount()) return ds->fieldDefs()[size_t(col)];
    FieldDef def;
    if (const Computed *c = computed(col)) {
        def.name = c->name;
        def.type = c->kind == ComputedKind::RowNumber    ? FieldType::Integer
                   : c->kind == ComputedKind::RunningSum ? FieldType::Money
                                                         : FieldType::String;
    }
    return def;
}

// One pass over the rows in the grid's order; a group starts its sums afresh.
void GridModel::computeComputed() const
{
    m_computedDirty = false;
    Dataset *ds = dataset();
    const int n = ds && ds->isActive() ? ds->recordCount() : 0;
    // -1 stays on rows the filter leaves out, and value() answers those with nothing.
    m_position.assign(size_t(n), -1);
    m_running.clear();
    m_runningOverflow.clear();
    std::vector<int> sources;
    for (const Computed &c : m_computed) {
        if (c.kind != ComputedKind::RunningSum) continue;
        // A source field the dataset lacks gives -1; its sums then stay at zero.
        sources.push_back(ds ? ds->fieldIndex(c.source) : -1);
        m_running.emplace_back(size_t(n));
        m_runningOverflow.emplace_back(size_t(n), false);
    }
    std::vector<Money> sums(sources.size());
    std::vector<bool> overflow(sources.size(), false);
    size_t nextGroup = 0;
    for (size_t i = 0; i < m_order.size(); ++i) {
        const int r = m_order[i];
        m_position[size_t(r)] = int(i);
        // m_groups is in order of start, so one counter walking along with i finds each group's
        // first row. Without groups the sums run through the whole list.
        if (nextGroup < m_groups.size() && int(i) == m_groups[nextGroup].start) {
            std::fill(sums.begin(), sums.end(), Money());
            std::fill(overflow.begin(), overflow.end(), false);
            ++nextGroup;
        }
        for (size_t s = 0; s < sources.size(); ++s) {
            if (sources[s] >= 0 && !overflow[s]) {
                const QVariant v = ds->valueAt(r, sources[s]);
                try {
                    // An empty cell adds nothing but its row still shows the sum so far: 10,
                    // empty, 5 gives 10, 10, 15.
                    if (!isNullValue(v)) sums[s] += moneyFromVariant(v);
                } catch (const MoneyOverflow &) {
                    overflow[s] = true;   // shown as such down to the group's end
                }
            }
            // Stored by dataset row, not by position, because value() is asked by dataset row.
            m_running[s][size_t(r)] = sums[s];
            m_runningOverflow[s][size_t(r)] = overflow[s];
        }
    }
}

QVariant GridModel::value(int datasetRow, int col) const
{
    Dataset *ds = dataset();
    if (!ds || datasetRow < 0 || datasetRow >= ds->recordCount()) return {};
    // Stored fields are read straight from the dataset; the steps below concern computed columns.
    if (col < ds->fieldCount()) return ds->valueAt(datasetRow, col);
    const Computed *c = computed(col);
    if (!c || c->kind == ComputedKind::Blank) return {};
    if (m_computedDirty) computeComputed();
    const size_t r = size_t(datasetRow);
    if (r >= m_position.size() || m_position[r] < 0) return {};
    // Numbers follow the order over the whole list and do not restart with a group, unlike the
    // running sums.
    if (c->kind == ComputedKind::RowNumber) return qint64(m_position[r]) + 1;
    // An overflowed sum is given as an invalid value, which displayText() turns into its word.
    if (m_runningOverflow[size_t(c->sumIndex)][r]) return {};
    return QVariant::fromValue(m_running[size_t(c->sumIndex)][r]);
}

void GridModel::setReadOnly(bool on)
{
    if (m_readOnly == on) return;
    m_readOnly = on;
    if (!m_lines.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool GridModel::hasEditableColumns() const
{
    if (m_readOnly) return false;
    for (const ColumnSettings &s : m_settings)
        if (s.editable) return true;
    return false;
}

QString GridModel::cellText(int col, const QVariant &value) const
{
    if (!dataset() || col < 0 || col >= int(m_resolved.size())) return {};
    return formatCell(m_resolved[size_t(col)], columnDef(col), value);
}

QString GridModel::displayText(int datasetRow, int col) const
{
    if (!dataset()) return {};
    const QVariant v = value(datasetRow, col);
    // A running sum that is invalid although its row has a position can only have overflowed.
    // Other invalid values go on to cellText() and show as empty cells.
    if (!v.isValid()) {
        const Computed *c = computed(col);
        if (c && c->kind == ComputedKind::RunningSum && m_position.size() > size_t(datasetRow)
            && m_position[size_t(datasetRow)] >= 0)
            return QStringLiteral("Taşma");
    }
    return cellText(col, v);
}

// ---------------------------------------------------------------- filter

bool GridModel::hasFilter() const
{
    for (const ColumnSettings &s : m_settings)
        if (!s.filter.trimmed().isEmpty()) return true;
    return false;
}

// Collects the filters that are set, folded and ready to match. It stops at the stored fields, so
// computed columns cannot be filtered, and a filter of blanks alone counts as none.
static std::vector<FilterEntry> filterEntries(const std::vector<GridModel::ColumnSettings> &settings, const Dataset &ds)
{
    std::vector<FilterEntry> out;
    for (int c = 0; c < int(settings.size()) && c < ds.fieldCount(); ++c) {
        const QString f = settings[size_t(c)].filter.trimmed();
        if (!f.isEmpty()) out.push_back({c, trFold(f), settings[size_t(c)], ds.fieldDefs()[size_t(c)]});
    }
    return out;
}

// Chooses who hides the rows: the dataset itself or this model's m_order. When switching off, the
// dataset's filter has to be removed as well, or its rows would stay hidden there.
void GridModel::setFilterAppliesToDataset(bool on)
{
    if (m_filterOnDataset == on) return;
    Dataset *ds = dataset();
    if (!on && ds && m_datasetFilterInstalled) {
        m_datasetFilterInstalled = false;
        // Set before the filter is cleared: the dataset's reset runs recompute(), which must
        // already see that filtering is its own task.
        m_filterOnDataset = false;
        if (ds->isActive()) ds->clearFilter();
        else ds->setFilter(nullptr);
        rebuild();
        return;
    }
    m_filterOnDataset = on;
    applyFilters();
}

void GridModel::installDatasetFilter()
{
    Dataset *ds = dataset();
    if (!ds) return;
    // Shared, so copies of the predicate all use one list of entries.
    auto entries = std::make_shared<std::vector<FilterEntry>>(filterEntries(m_resolved, *ds));
    if (entries->empty()) {
        // A filter is cleared only if this model installed it; one set by someone else stays.
        if (m_datasetFilterInstalled) ds->clearFilter();
        m_datasetFilterInstalled = false;
        return;
    }
    // The predicate holds copies of what it needs, so it stays valid when the
    // grid goes before the dataset.
    ds->setFilter([entries](const Dataset &d, int storeRow) {
        // A row must match the filters of all columns. The predicate is given a store row, hence
        // storeValue() and not valueAt().
        for (const FilterEntry &f : *entries)
            if (!cellMatches(f, d.storeValue(storeRow, f.col))) return false;
        return true;
    });
    m_datasetFilterInstalled = true;
}

void GridModel::applyFilters()
{
    readEveryRowIfNeeded();
    if (m_filterOnDataset) {
        // The installed entries are built from m_resolved, so it is brought up to date first.
        resolveSettings();
        installDatasetFilter(); // the dataset resets and the grid follows
        return;
    }
    rebuild();
}

// ---------------------------------------------------------------- sort, group, lines

void GridModel::beginRowChange(bool insert, int first, int last)
{
    // Kept for endRowChange(), which moves open details by it. The count is signed: removing rows
    // 3 to 4 gives first 3 and count -2.
    m_changeFirst = first;
    m_changeCount = insert ? last - first + 1 : -(last - first + 1);
    // Decided once, before the change, and remembered. recompute() may drop the last open detail
    // and so change the answer, yet the end call must match the begin call made here.
    m_insertingSimple = !complexMapping();
    if (!m_insertingSimple) {
        m_resetting = true;
        beginResetModel();
    } else if (insert) {
        // In a simple list line n is dataset row n, so the row numbers can be passed on as they
        // are.
        beginInsertRows({}, first, last);
    } else {
        beginRemoveRows({}, first, last);
    }
}

void GridModel::endRowChange(bool insert)
{
    if (!m_detailRows.empty()) {
        // Open details stay with their rows: the ones after a change move with it.
        std::map<int, std::shared_ptr<void>> moved;
        // After removing rows 3 to 4, row 6's detail moves to 4 and those of 3 and 4 are dropped.
        // After inserting two rows at 3, row 3's detail moves to 5.
        for (auto &[r, part] : m_detailRows) {
            if (r < m_changeFirst) moved.emplace(r, std::move(part));
            else if (m_changeCount > 0) moved.emplace(r + m_changeCount, std::move(part));
            else if (r >= m_changeFirst - m_changeCount) moved.emplace(r + m_changeCount, std::move(part));
        }
        m_detailRows = std::move(moved);
    }
    // Runs before the end call, because views read the new lines as soon as that is made.
    recompute();
    if (!m_insertingSimple) {
        m_resetting = false;
        endResetModel();
    } else if (insert) {
        endInsertRows();
    } else {
        endRemoveRows();
    }
    emit linesRebuilt();
    emit summariesChanged();
}

bool GridModel::complexMapping() const
{
    // True where a line's number can differ from its dataset row. A filter on the dataset does not
    // count, as the rows it leaves are already the dataset's own.
    return m_sortCol >= 0 || m_groupCol >= 0 || (!m_filterOnDataset && hasFilter()) || !m_detailRows.empty();
}

void GridModel::setSortField(const QString &field, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
    // The new sort field is set before this call, since needsEveryRow() looks at it; sorting only
    // the rows read so far would give a wrong order.
    readEveryRowIfNeeded();
    rebuild();
}

// Groups by another field; an empty name ends grouping. The remembered open groups belong to the
// old field, so they are forgotten and the new groups start closed.
void GridModel::setGroupField(const QString &field)
{
    if (field.compare(m_groupField, Qt::CaseInsensitive) == 0) return;
    m_groupField = field;
    m_expandedKeys.clear();
    readEveryRowIfNeeded();
    rebuild();
}

// A sort, a group, a filter or a smallest, largest or average value cannot be right over part of
// the rows. Sums and counts are left out because the dataset can give them for its whole result.
bool GridModel::needsEveryRow() const
{
    if (!m_sortField.isEmpty() || !m_groupField.isEmpty() || hasFilter()) return true;
    for (const ColumnSettings &s : m_resolved)
        if (s.summary == SummaryKind::Min || s.summary == SummaryKind::Max || s.summary == SummaryKind::Avg) return true;
    return false;
}

// The rows come in through the dataset's append signals, so the lines follow
// as for any inserted row.
void GridModel::readEveryRowIfNeeded()
{
    Dataset *ds = dataset();
    // needsEveryRow() reads m_resolved, so settings must be resolved before this is called.
    if (!ds || !ds->canFetchMore() || !needsEveryRow()) return;
    try {
        ds->fetchAll();
    } catch (const DbError &e) {
        Msg::dbError(e);
    }
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    const Dataset *ds = dataset();
    return !parent.isValid() && ds && ds->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    Dataset *ds = dataset();
    if (parent.isValid() || !ds || !ds->canFetchMore()) return;
    try {
        // Nothing is inserted here: the new rows come back through the source's insert signals and
        // beginRowChange().
        ds->fetchMore();
    } catch (const DbError &e) {
        Msg::dbError(e);
    }
}

// Keys are indexed by dataset row, so they hold while m_order is rearranged. Rows outside the
// filter keep an empty key, which is not compared since they are not in m_order.
void GridModel::buildKeys(int col, std::vector<SortKey> &keys) const
{
    Dataset *ds = dataset();
    keys.assign(size_t(ds->recordCount()), SortKey());
    const FieldDef &def = ds->fieldDefs()[size_t(col)];
    for (int r : m_order) keys[size_t(r)] = sortKeyOf(def, ds->valueAt(r, col));
}

// Works out order, groups and lines from the dataset's present rows, in that sequence because each
// builds on the one before. It emits nothing; the caller must hold the matching begin and end
// calls around it.
void GridModel::recompute()
{
    Dataset *ds = dataset();
    const int n = ds && ds->isActive() ? ds->recordCount() : 0;
    m_sortCol = columnOf(m_sortField);
    m_groupCol = columnOf(m_groupField);
    // Row numbers and running sums are results of the order, so they cannot decide it. Such a
    // field counts here as no sort or no group.
    if (isComputed(m_sortCol)) m_sortCol = -1;
    if (isComputed(m_groupCol)) m_groupCol = -1;
    m_order.clear();
    m_order.reserve(size_t(n));
    m_groups.clear();

    std::vector<FilterEntry> filters;
    // When the dataset filters, its rows have passed already and are not tested a second time.
    if (ds && !m_filterOnDataset) filters = filterEntries(m_resolved, *ds);
    for (int r = 0; r < n; ++r) {
        bool ok = true;
        for (const FilterEntry &f : filters)
            if (!cellMatches(f, ds->valueAt(r, f.col))) { ok = false; break; }
        if (ok) m_order.push_back(r);
    }

    std::vector<SortKey> sortKeys, ownGroupKeys;
    const std::vector<SortKey> *groupKeysPtr = &ownGroupKeys;
    if (n > 0 && (m_sortCol >= 0 || m_groupCol >= 0)) {
        if (m_sortCol >= 0) buildKeys(m_sortCol, sortKeys);
        // Sorting by the group's own column needs just one set of keys, so both uses share it.
        if (m_groupCol >= 0 && m_groupCol == m_sortCol) groupKeysPtr = &sortKeys;
        else if (m_groupCol >= 0) buildKeys(m_groupCol, ownGroupKeys);
        const std::vector<SortKey> &groupKeys = *groupKeysPtr;
        const int sortDir = m_sortOrder == Qt::DescendingOrder ? -1 : 1;
        // Sorting by the group column turns the groups themselves round. Any other sort works
        // inside the groups, which then stay ascending.
        const int groupDir = (m_groupCol == m_sortCol) ? sortDir : 1;
        // The group decides first and the sort column breaks ties. Grouped by city and sorted by
        // amount descending, the cities run upwards and each starts with its largest amount. Rows
        // equal in both keep the dataset's order, as the sort is stable.
        const auto before = [&](int a, int b) {
            if (m_groupCol >= 0) {
                if (const int c = groupKeys[size_t(a)].compare(groupKeys[size_t(b)])) return c * groupDir < 0;
            }
            if (m_sortCol >= 0) return sortKeys[size_t(a)].compare(sortKeys[size_t(b)]) * sortDir < 0;
            return false;
        };
        // A list the server sent in this order stays as it came.
        if (!std::is_sorted(m_order.begin(), m_order.end(), before)) std::stable_sort(m_order.begin(), m_order.end(), before);
    }
    const std::vector<SortKey> &groupKeys = *groupKeysPtr;

    if (m_groupCol >= 0) {
        for (int i = 0; i < int(m_order.size()); ++i) {
            const int r = m_order[size_t(i)];
            // Equal keys stand together after the sort, so a new group begins where the key
            // differs from that of the current group's first row. Keys are compared, not texts, so
            // two values that merely look alike stay apart.
            if (m_groups.empty() || groupKeys[size_t(m_order[size_t(m_groups.back().start)])].compare(groupKeys[size_t(r)]) != 0) {
                Group g;
                g.start = i;
                g.valueText = displayText(r, m_groupCol);
                g.foldedKey = trFold(g.valueText);
                // Group numbers change with each rebuild, so open groups are remembered by their
                // folded text and opened again here.
                g.expanded = m_expandedKeys.contains(g.foldedKey);
                m_groups.push_back(g);
            }
            ++m_groups.back().count;
        }
    }
    rebuildLines();
    m_summariesDirty = true;
    m_computedDirty = true;
}

// Lays m_order and m_groups out as lines and fills the maps back. With an open group of 2 rows and
// a closed one of 3 there are 4 lines: caption, row, row, caption. Like recompute() it emits
// nothing itself.
void GridModel::rebuildLines()
{
    Dataset *ds = dataset();
    const int n = ds && ds->isActive() ? ds->recordCount() : 0;
    m_lines.clear();
    m_lineOf.assign(size_t(n), -1);
    m_groupOf.assign(size_t(n), -1);
    const auto addRow = [this](int r) {
        m_lineOf[size_t(r)] = int(m_lines.size());
        m_lines.push_back({r, -1});
        // The detail line follows its row and carries the same row number. m_lineOf keeps pointing
        // to the row's own line, which detailLineOfRow() relies on.
        if (m_detailRows.count(r)) m_lines.push_back({r, -1, true});
    };
    if (m_groupCol < 0) {
        m_lines.reserve(m_order.size() + m_detailRows.size());
        for (int r : m_order) addRow(r);
        return;
    }
    for (int g = 0; g < int(m_groups.size()); ++g) {
        const Group &grp = m_groups[size_t(g)];
        m_lines.push_back({-1, g});
        for (int i = grp.start; i < grp.start + grp.count; ++i) {
            const int r = m_order[size_t(i)];
            // Set for rows of closed groups too, so a row's group is known even while it has no
            // line.
            m_groupOf[size_t(r)] = g;
            if (grp.expanded) addRow(r);
        }
    }
}

// Switching either way closes all open details and lets go of their parts.
void GridModel::setDetailEnabled(bool on)
{
    if (m_detailEnabled == on) return;
    beginResetModel();
    m_detailEnabled = on;
    m_detailRows.clear();
    rebuildLines();
    endResetModel();
    emit linesRebuilt();
}

// Opens or closes the extra line below a row. The part is held by shared pointer while the detail
// is open and released here when it closes. Asking for the state the row already has does nothing.
void GridModel::setDetailExpanded(int datasetRow, bool on, std::shared_ptr<void> part)
{
    Dataset *ds = dataset();
    if (!m_detailEnabled || !ds || datasetRow < 0 || datasetRow >= ds->recordCount() || isDetailExpanded(datasetRow) == on)
        return;
    const int line = lineOfDatasetRow(datasetRow);
    // A row without a line, such as one in a closed group, just has its state noted; the detail
    // appears together with the row later.
    if (line >= 0) {
        if (on) beginInsertRows({}, line + 1, line + 1);
        else beginRemoveRows({}, line + 1, line + 1);
    }
    if (on) m_detailRows.emplace(datasetRow, std::move(part));
    else m_detailRows.erase(datasetRow);
    rebuildLines();
    if (line >= 0) {
        if (on) endInsertRows();
        else endRemoveRows();
        // The row's own header shows a plus or minus sign, which has changed although the line
        // itself has not moved.
        emit headerDataChanged(Qt::Vertical, line, line);
    }
    emit linesRebuilt();
}

std::shared_ptr<void> GridModel::detailPart(int datasetRow) const
{
    const auto it = m_detailRows.find(datasetRow);
    return it == m_detailRows.end() ? nullptr : it->second;
}

std::vector<int> GridModel::expandedDetailRows() const
{
    std::vector<int> rows;
    for (const auto &[r, part] : m_detailRows) rows.push_back(r);
    return rows;
}

int GridModel::detailRowOfLine(int line) const
{
    return line >= 0 && line < int(m_lines.size()) && m_lines[size_t(line)].detail ? m_lines[size_t(line)].row : -1;
}

// Looks at the line right after the row's own and checks that it is this row's detail; -1 if the
// row is hidden or its detail is closed.
int GridModel::detailLineOfRow(int datasetRow) const
{
    const int line = lineOfDatasetRow(datasetRow);
    return line >= 0 && detailRowOfLine(line + 1) == datasetRow ? line + 1 : -1;
}

void GridModel::rebuild()
{
    // A rebuild done now makes a queued one needless; with the flag cleared, the queued call finds
    // nothing to do.
    m_rebuildQueued = false;
    beginResetModel();
    recompute();
    endResetModel();
    emit linesRebuilt();
    emit summariesChanged();
}

void GridModel::scheduleRebuild()
{
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    // Several posts before the event loop runs lead to one rebuild. With the model as context, the
    // call is dropped if the model is destroyed first.
    QMetaObject::invokeMethod(this, [this] { if (m_rebuildQueued) rebuild(); }, Qt::QueuedConnection);
}

int GridModel::groupRowCount(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].count : 0;
}

QString GridModel::groupValueText(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].valueText : QString();
}

// Reads like "City : Ankara (12)", the number being the group's rows in the filter, whether open
// or closed.
QString GridModel::groupCaption(int group) const
{
    if (group < 0 || group >= groupCount()) return {};
    const Group &g = m_groups[size_t(group)];
    return QStringLiteral("%1 : %2 (%3)").arg(caption(m_groupCol), g.valueText).arg(g.count);
}

bool GridModel::isGroupExpanded(int group) const
{
    return group >= 0 && group < groupCount() && m_groups[size_t(group)].expanded;
}

// Opens or closes one group, with only its own lines inserted or removed so that the view need not
// reset. Open details are the exception, as the group then has more lines than rows.
void GridModel::setGroupExpanded(int group, bool on)
{
    if (group < 0 || group >= groupCount() || m_groups[size_t(group)].expanded == on) return;
    Group &g = m_groups[size_t(group)];
    int headerLine = -1;
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (m_lines[size_t(i)].group == group) { headerLine = i; break; }
    // Noted for later rebuilds, which make new groups and look the state up by this key.
    if (on) m_expandedKeys.insert(g.foldedKey);
    else m_expandedKeys.remove(g.foldedKey);
    if (!m_detailRows.empty()) {
        // Open details add lines of their own: count them afresh.
        beginResetModel();
        g.expanded = on;
        rebuildLines();
        endResetModel();
        emit linesRebuilt();
        return;
    }
    if (g.count == 0 || headerLine < 0) {
        g.expanded = on;
        rebuildLines();
        return;
    }
    if (on) beginInsertRows({}, headerLine + 1, headerLine + g.count);
    else beginRemoveRows({}, headerLine + 1, headerLine + g.count);
    g.expanded = on;
    rebuildLines();
    if (on) endInsertRows();
    else endRemoveRows();
    emit linesRebuilt();
}

void GridModel::setAllGroupsExpanded(bool on)
{
    if (m_groups.empty()) return;
    beginResetModel();
    for (Group &g : m_groups) {
        g.expanded = on;
        if (on) m_expandedKeys.insert(g.foldedKey);
    }
    // Clears all keys, also those of groups the filter hides at present. Opening adds just the
    // keys of the groups that exist now.
    if (!on) m_expandedKeys.clear();
    rebuildLines();
    endResetModel();
    emit linesRebuilt();
}

int GridModel::groupOfDatasetRow(int datasetRow) const
{
    return datasetRow >= 0 && datasetRow < int(m_groupOf.size()) ? m_groupOf[size_t(datasetRow)] : -1;
}

// A group is an unbroken stretch of m_order, so its rows can be copied out in the grid's order
// even when it is closed.
std::vector<int> GridModel::groupRows(int group) const
{
    if (group < 0 || group >= groupCount()) return {};
    const Group &g = m_groups[size_t(group)];
    return std::vector<int>(m_order.begin() + g.start, m_order.begin() + g.start + g.count);
}

int GridModel::lineOfDatasetRow(int datasetRow) const
{
    return datasetRow >= 0 && datasetRow < int(m_lineOf.size()) ? m_lineOf[size_t(datasetRow)] : -1;
}

// Gives -1 for a detail line, although that line carries a row number, and for a caption, whose
// row is -1. Callers can thus take any result from 0 up as a row with cells.
int GridModel::datasetRowOfLine(int line) const
{
    if (line < 0 || line >= int(m_lines.size()) || m_lines[size_t(line)].detail) return -1;
    return m_lines[size_t(line)].row;
}

int GridModel::groupOfLine(int line) const
{
    return line >= 0 && line < int(m_lines.size()) ? m_lines[size_t(line)].group : -1;
}

// ---------------------------------------------------------------- summaries

SummaryKind GridModel::summaryKind(int col) const
{
    return col >= 0 && col < int(m_resolved.size()) ? m_resolved[size_t(col)].summary : SummaryKind::None;
}

// Fills the footer's totals, from the dataset's statement while rows are still unread and
// otherwise by adding up the rows here. It is const and runs when a total is read, so it may be
// called from painting.
void GridModel::computeSummaries() const
{
    Dataset *ds = dataset();
    const int cols = ds ? ds->fieldCount() : 0;
    // Sized by the stored fields: computed columns have no total. Values left invalid mean that no
    // total is known.
    m_summaries.assign(size_t(cols), QVariant());
    m_summaryOverflow.assign(size_t(cols), false);
    m_summariesDirty = false;
    if (!ds || !ds->isActive()) return;
    if (ds->canFetchMore()) {
        // Only sums and counts stand while rows are still to be read (anything
        // else had every row read); the dataset gives them over its whole
        // result. That is a statement over all of it: the rows show first, the
        // totals follow once the window has painted them.
        const auto askLater = [this] {
            // One request at a time, however often the footer is drawn before the event loop gets
            // to it.
            if (m_resultTotalsQueued) return;
            m_resultTotalsQueued = true;
            auto *self = const_cast<GridModel *>(this);
            QMetaObject::invokeMethod(self, [self] {
                self->m_resultTotalsQueued = false;
                self->m_resultTotalsDue = true;
                self->m_summariesDirty = true;
                emit self->summariesChanged();
            }, Qt::QueuedConnection);
        };
        // The first call for a result just queues the request and leaves the totals empty; the
        // queued step sets m_resultTotalsDue and has them asked for again.
        if (!m_resultTotalsDue) {
            askLater();
            return;
        }
        QVector<int> summed;
        for (int c = 0; c < cols && c < int(m_resolved.size()); ++c)
            if (m_resolved[size_t(c)].summary == SummaryKind::Sum) summed << c;
        std::optional<Dataset::ResultTotals> t;
        try {
            t = ds->resultTotals(summed);
        } catch (const DbError &e) {
            // Drawn while another list's rows held the connection: asked once it is free.
            if (e.message() == Connection::HeldText) {
                // Without this the next drawing would send the statement at once; now it waits for
                // the queued step to set the flag again.
                m_resultTotalsDue = false;
                askLater();
            }
            return;   // the footer stays empty; the list's next statement reports the connection
        }
        // If the dataset gives no totals, the code goes on below and adds up the rows held.
        if (t) {
            for (int c = 0; c < cols && c < int(m_resolved.size()); ++c)
                if (m_resolved[size_t(c)].summary == SummaryKind::Count) m_summaries[size_t(c)] = t->rows;
            for (int i = 0; i < summed.size(); ++i) {
                // The sums come back in the order of summed, so position i belongs to column
                // summed[i]. A sum without a valid value is marked as an overflow.
                m_summaries[size_t(summed[i])] = t->sums.value(i);
                m_summaryOverflow[size_t(summed[i])] = !t->sums.value(i).isValid();
            }
            return;
        }
    }
    const std::shared_ptr<Summing> summing = summingOf(ds);
    summing->run();
    adoptSummaries(*summing);
}

// Packs what a summing needs apart from the model: copies of the rows, kinds and field
// definitions. Cells are still read through ds, so the dataset must live and keep its rows until
// run() has ended.
std::shared_ptr<GridModel::Summing> GridModel::summingOf(const Dataset *ds) const
{
    auto s = std::make_shared<Summing>();
    s->ds = ds;
    const int cols = ds->fieldCount();
    const auto *only = dynamic_cast<const SummaryRows *>(findChild<QObject *>(SummaryRows::Name, Qt::FindDirectChildrenOnly));
    // The rows come from m_order, so totals cover the filter and include closed groups. A
    // predicate from setSummaryRows() narrows them further.
    if (only) std::copy_if(m_order.begin(), m_order.end(), std::back_inserter(s->rows), only->counts);
    else s->rows = m_order;
    // The sums added while the rows were read serve while every row of those rows is summed.
    const bool ahead = m_sumsAheadVersion != 0 && m_sumsAheadVersion == ds->rowsVersion() && !only && !ds->isFiltered()
                       && int(s->rows.size()) == ds->storeRowCount();
    // Version 0 stands for no sums given. Otherwise the version must match the dataset's rows and
    // nothing may be left out, or the sums would cover other rows than the footer.
    if (ahead) s->ahead = m_sumsAhead;
    for (int c = 0; c < cols; ++c) {
        s->kinds.push_back(c < int(m_resolved.size()) ? m_resolved[size_t(c)].summary : SummaryKind::None);
        s->defs.push_back(ds->fieldDefs()[size_t(c)]);
    }
    return s;
}

// Gives the caller a job to run itself and hand back through adoptSummaries(). Null means that
// there is nothing to work out or that rows are still unread.
std::shared_ptr<GridModel::Summing> GridModel::summingBeside() const
{
    const Dataset *ds = dataset();
    if (!m_summariesDirty || !ds || !ds->isActive() || ds->canFetchMore()) return nullptr;
    return summingOf(ds);
}

// Takes the results out of the job, so it can be adopted once. As the totals then count as up to
// date, the job must belong to the model's present rows.
void GridModel::adoptSummaries(Summing &summing) const
{
    m_summaries = std::move(summing.summaries);
    m_summaryOverflow = std::move(summing.overflow);
    m_summariesDirty = false;
}

// Works on the job's own fields and the dataset and touches no model member, so the model sees
// nothing until adoptSummaries().
void GridModel::Summing::run()
{
    const int cols = int(kinds.size());
    summaries.assign(size_t(cols), QVariant());
    overflow.assign(size_t(cols), false);
    // Sums and averages in one pass over the rows: a row's cells are stored
    // together, and a long list is read from memory once, not once a column.
    // Added exactly, in any order: a total shows whatever the order of its
    // rows, and overflows only where it leaves an amount's range.
    struct Adding {
        int column;
        MoneySum sum;
        bool overflow = false;
        bool added = false;   // while the rows were read
    };
    std::vector<Adding> adding;
    bool toAdd = false;
    for (int c = 0; c < cols; ++c) {
        const SummaryKind kind = kinds[size_t(c)];
        if (kind != SummaryKind::Sum && kind != SummaryKind::Avg) continue;
        const auto known = ahead.constFind(c);
        // A sum already known enters as added and is skipped in the pass over the rows; it still
        // goes through the total and average below.
        if (known != ahead.constEnd()) adding.push_back({c, *known, false, true});
        else adding.push_back({c, MoneySum()}), toAdd = true;
    }
    // If all the sums were known ahead, the rows are not read at all here.
    if (toAdd) {
        for (int r : rows) {
            for (Adding &a : adding) {
                if (a.overflow || a.added) continue;
                try {
                    // Amounts are added as they are stored; any other cell through its value.
                    Money m;
                    bool null = false;
                    // False means that the cell is not held as an amount, so its value is fetched
                    // and converted instead.
                    if (!ds->moneyAt(r, a.column, m, null)) {
                        const QVariant v = ds->valueAt(r, a.column);
                        null = isNullValue(v);
                        if (!null) m = moneyFromVariant(v);
                    }
                    // An empty cell does not touch the sum, so it is also left out of the number
                    // an average is divided by.
                    if (null) continue;
                    a.sum.add(m);
                } catch (const MoneyOverflow &) {
                    a.overflow = true;
                }
            }
        }
    }
    for (Adding &a : adding) {
        // Shown as such in the footer, never as a wrapped or zero total.
        Money total;
        try {
            // The total can overflow here even if adding went well, because the result must fit an
            // amount.
            if (!a.overflow) total = a.sum.total();
        } catch (const MoneyOverflow &) {
            a.overflow = true;
        }
        if (a.overflow) {
            overflow[size_t(a.column)] = true;
            continue;
        }
        // An average over no values is shown as zero, which avoids a division by zero.
        const bool avg = kinds[size_t(a.column)] == SummaryKind::Avg;
        summaries[size_t(a.column)] = QVariant::fromValue(avg ? (a.sum.counted ? total / a.sum.counted : Money()) : total);
    }
    for (int c = 0; c < cols; ++c) {
        const SummaryKind kind = kinds[size_t(c)];
        if (kind == SummaryKind::None) continue;
        const FieldDef &def = defs[size_t(c)];
        switch (kind) {
        // Counts the rows, including those whose cell in this column is empty.
        case SummaryKind::Count: summaries[size_t(c)] = qint64(rows.size()); break;
        case SummaryKind::Sum:
        case SummaryKind::Avg: break;   // added above
        case SummaryKind::Min:
        case SummaryKind::Max: {
            int best = -1;
            SortKey bestKey;
            for (int r : rows) {
                const SortKey k = sortKeyOf(def, ds->valueAt(r, c));
                if (k.null) continue;
                const int cmp = best < 0 ? 0 : k.compare(bestKey);
                // The first row with a value is taken as it is, then only a strictly smaller or
                // larger key replaces it, so the earliest of equal values stays. For 5, 3, 3 the
                // smallest is the second row.
                if (best < 0 || (kind == SummaryKind::Min ? cmp < 0 : cmp > 0)) {
                    best = r;
                    bestKey = k;
                }
            }
            // The stored value is given, not the key, so it can be shown like any cell. With
            // nothing but empty cells the summary stays invalid.
            if (best >= 0) summaries[size_t(c)] = ds->valueAt(best, c);
            break;
        }
        case SummaryKind::None: break;
        }
    }
}

// Names the stored columns whose totals need adding, averages included. Their numbers are the keys
// that useSumsAhead() expects.
QVector<int> GridModel::summedColumns() const
{
    QVector<int> out;
    const Dataset *ds = dataset();
    const int stored = ds ? ds->fieldCount() : 0;
    for (int c = 0; c < stored && c < int(m_resolved.size()); ++c)
        if (m_resolved[size_t(c)].summary == SummaryKind::Sum || m_resolved[size_t(c)].summary == SummaryKind::Avg) out << c;
    return out;
}

// Keeps sums added elsewhere, by column, with the version of the rows they cover. They are not
// checked here: summingOf() compares the version and passes over sums of older rows.
void GridModel::useSumsAhead(quint64 version, QHash<int, MoneySum> sums)
{
    m_sumsAheadVersion = version;
    m_sumsAhead = std::move(sums);
}

QVariant GridModel::summaryValue(int col) const
{
    if (m_summariesDirty) computeSummaries();
    return col >= 0 && col < int(m_summaries.size()) ? m_summaries[size_t(col)] : QVariant();
}

// Picks the number pattern of a footer cell; an empty result leaves the choice to summaryText() or
// its caller.
QString GridModel::summaryNumberPattern(int col) const
{
    const SummaryKind kind = summaryKind(col);
    if (kind == SummaryKind::None || col < 0 || col >= int(m_resolved.size())) return {};
    const ColumnSettings &cs = m_resolved[size_t(col)];
    const FieldDef def = columnDef(col);
    const QString &pattern = cs.summaryPattern;
    switch (kind) {
    case SummaryKind::Count: return pattern;
    case SummaryKind::Sum:
    case SummaryKind::Avg: {
        // A footer shows no fewer decimals than its column: a sum of 126,23 and 60 is 186,23, not "186".
        const int shown = shownDecimals(cs, def.type);
        // A footer pattern with fewer decimals than the column is set aside. For an amount without
        // a pattern of its own, ",0" has none against the two shown, so the choice falls to
        // ",0.00" below.
        const bool coarser = !pattern.isEmpty() && shown >= 0
                             && readNumberSection(numberPatternSections(pattern).value(0)).decimals < shown;
        if (!pattern.isEmpty() && !coarser) return pattern;
        if (!cs.pattern.isEmpty() && isNumericType(def.type)) return cs.pattern;
        // A sum of integers is whole, but their average may not be, so it gets the pattern with
        // optional decimals further down.
        if (def.type == FieldType::Integer && kind == SummaryKind::Sum) return QStringLiteral(",0");
        return def.type == FieldType::Money ? QStringLiteral(",0.00") : QStringLiteral(",0.##");
    }
    default:
        // The smallest or largest value, shown as its column shows it.
        if (!isNumericType(def.type)) return {};
        return pattern.isEmpty() ? cs.pattern : pattern;
    }
}

QString GridModel::summaryText(int col) const
{
    const SummaryKind kind = summaryKind(col);
    if (kind == SummaryKind::None) return {};
    // Only the list's first rows are held: their sums are not the list's.
    if (const Dataset *ds = dataset(); ds && ds->isReadingRest()) return {};
    // Must be read before m_summaryOverflow is looked at, because it works the totals out anew
    // when they are dirty.
    const QVariant v = summaryValue(col);
    const FieldDef def = columnDef(col);
    const QString pattern = summaryNumberPattern(col);
    switch (kind) {
    case SummaryKind::Count:
        return pattern.isEmpty() ? QString::number(v.toLongLong()) : formatNumber(Money::fromInt(v.toLongLong()), pattern);
    case SummaryKind::Sum:
    case SummaryKind::Avg:
        if (size_t(col) < m_summaryOverflow.size() && m_summaryOverflow[size_t(col)]) return QStringLiteral("Taşma");
        return formatNumber(v.value<Money>(), pattern);
    default:
        // A smallest or largest value of no values shows as blank, not as the column's text for
        // empty cells.
        if (isNullValue(v)) return {};
        if (!m_resolved[size_t(col)].summaryPattern.isEmpty() && isNumericType(def.type))
            return formatNumber(moneyFromVariant(v), pattern);
        return cellText(col, v);
    }
}

// ---------------------------------------------------------------- model interface

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source || !dataset() ? 0 : m_source->columnCount() + int(m_computed.size());
}

// Answers by kind of line: a detail line has no content, a caption line just its group and
// caption, and a data line its cells. Both special kinds give -1 as their dataset row, so the view
// can tell them from data.
QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_lines.size()) || !m_source) return {};
    const Line &line = m_lines[size_t(index.row())];
    if (line.detail) return role == GroupRole || role == DatasetRowRole ? QVariant(-1) : QVariant();
    if (line.group >= 0) {
        switch (role) {
        case GroupRole: return line.group;
        case DatasetRowRole: return -1;
        case GroupCaptionRole: return groupCaption(line.group);
        default: return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole: return displayText(line.row, index.column());
    case GroupRole: return -1;
    case DatasetRowRole: return line.row;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        if (m_cellStyle) return m_cellStyle(line.row, index.column(), role);
        return {};
    default:
        if (isComputed(index.column())) {
            const FieldType t = columnDef(index.column()).type;
            // Computed columns are unknown to the source model, so their alignment is decided
            // here: numbers and sums to the right.
            if (role == Qt::TextAlignmentRole && t != FieldType::String) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        // Other roles, the edit text among them, come from the source, asked with the dataset row
        // and not the line.
        return m_source->data(m_source->index(line.row, index.column()), role);
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return caption(section);
    if (o == Qt::Vertical && m_detailEnabled && role == Qt::DisplayRole) {
        const int row = datasetRowOfLine(section);
        // Captions and detail lines get an empty header, as there is nothing to open on them.
        if (row < 0) return QString();
        return isDetailExpanded(row) ? QStringLiteral("−") : QStringLiteral("+");
    }
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || detailRowOfLine(index.row()) >= 0) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    // Captions can be selected but not edited. Editing takes a data line, a model that is not
    // read-only and a column set as editable.
    if (datasetRowOfLine(index.row()) >= 0 && !m_readOnly && col < int(m_resolved.size()) && m_resolved[size_t(col)].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

// Starts from the field's own limits and narrows the decimals to those shown: a field with four
// decimals in a column showing two takes two. A pattern with more decimals than the field does not
// widen it. A limit set for the line comes last and sees the narrowed values.
NumberLimits GridModel::cellLimits(int col, int datasetRow) const
{
    Dataset *ds = dataset();
    NumberLimits limits = ds ? ds->fieldDefs()[size_t(col)].numberLimits() : NumberLimits();
    // What the column shows is what it takes: no more decimals than it prints.
    if (col < int(m_resolved.size()))
        if (const int shown = shownDecimals(m_resolved[size_t(col)], columnDef(col).type); shown >= 0)
            limits.decimals = std::min(limits.decimals, shown);
    // What the line's arithmetic can work out with.
    if (const auto it = m_lineLimits.constFind(key(fieldName(col))); it != m_lineLimits.constEnd() && ds && datasetRow >= 0)
        limits = it.value()(datasetRow, limits);
    return limits;
}

// Falls back to the field's name, so a message has something to call a column whose header is
// empty.
QString GridModel::shownName(const QString &field) const
{
    const int col = columnOf(field);
    const QString shown = col >= 0 ? caption(col) : QString();
    return shown.isEmpty() ? field : shown;
}

// Checks typed text, then writes it as an edit of the dataset's row. True also stands for a cell
// left as it was, without a post or a cellEdited signal; false means that the text was refused
// and, where a field, number or database error was raised, the edit was cancelled.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    Dataset *ds = dataset();
    const int row = datasetRowOfLine(index.row());
    if (!ds || row < 0) return false;
    const QString typed = value.toString();
    try {
        const Field f = ds->field(index.column());
        // Leaving a cell as it was is no edit: the field's rules (a code or
        // barcode looked up again) and the form's follow-ups do not run.
        const QVariant before = ds->isEditing() && ds->row() == row ? f.value() : ds->valueAt(row, index.column());
        const FieldDef &def = ds->fieldDefs()[size_t(index.column())];
        const bool number = def.type == FieldType::Money || def.type == FieldType::Integer;
        const NumberLimits limits = number ? cellLimits(index.column(), row) : NumberLimits();
        // Numbers are checked before the row is touched, so a refusal here leaves no edit to undo.
        const ParsedNumber n = number ? parseNumber(typed, limits) : ParsedNumber();
        if (number && !n.ok() && n.status != ParsedNumber::Empty) {
            // A stored value with more decimals than the column shows, left as it was, stays.
            const ParsedNumber held = parseNumber(typed, def.numberLimits());
            if (held.ok() && Dataset::sameValue(def, before, f.valueOfText(typed))) return true;
            Msg::warn(numberRefusal(n, caption(index.column()), typed, limits));
            return false;
        }
        if (Dataset::sameValue(def, before, f.valueOfText(typed))) return true;
        // A number the line needs, emptied: a cell left blank as it was is no edit.
        if (number && n.status == ParsedNumber::Empty && limits.required) {
            Msg::warn(numberRefusal(n, caption(index.column()), typed, limits));
            return false;
        }
        // The dataset must stand on the row before edit(), or another line would be changed. An
        // exception in any of these steps lands in a handler below.
        ds->setRow(row);
        ds->edit();
        f.setText(typed);
        ds->post();
    } catch (const FieldRefusal &e) {
        // The field the user knows by the column's caption.
        if (ds->isEditing()) ds->cancel();
        Msg::warn(e.messageNaming(shownName(e.field())));
        return false;
    } catch (const DbError &e) {
        // The error may come before edit() or after it, so the edit is dropped only if one is
        // open. Left open, it would hold the refused value.
        if (ds->isEditing()) ds->cancel();
        Msg::dbError(e);
        return false;
    } catch (const NumberError &e) {
        // The line's rules cannot work the value out (a product beyond what
        // an amount holds): the cell keeps what it had, and the line with it.
        if (ds->isEditing()) ds->cancel();
        Msg::warn(QStringLiteral("%1 alanına yazılan \"%2\" ile satır hesaplanamıyor: %3")
                      .arg(caption(index.column()), quotedValue(typed.trimmed()), e.message()));
        return false;
    }
    // Sent only after a successful post. The index still fits here, because a rebuild caused by
    // the post waits for the event loop.
    emit cellEdited(fieldName(index.column()));
    return true;
}

} // namespace kit
