#include "kit/ui/grid.h"
#include "kit/ui/gridwidths.h"

#include "kit/db/datasetmodel.h"
#include "kit/db/datasource.h"
#include "kit/db/dberror.h"
#include "kit/db/readorder.h"
#include "kit/io/inifile.h"
#include "kit/ui/application.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/gridparts.h"
#include "kit/ui/inputgate.h"
#include "kit/ui/msg.h"
#include "kit/ui/textwidth.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kit {

namespace {

const QString Section = QStringLiteral("GridView");
// Marks a layout file as ours; any other file of that name is left alone.
const QString LayoutTag = QStringLiteral("arvelon-grid 1");

bool sameField(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool plausibleFieldName(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[\\w]{1,64}$"), QRegularExpression::UseUnicodePropertiesOption);
    return re.match(s).hasMatch();
}

QStringList splitList(const QString &s)
{
    QStringList out;
    for (const QString &part : s.split(u',', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

} // namespace

bool namesIdentifier(const QString &field, const QString &caption)
{
    static const QRegularExpression byField(QStringLiteral("(NO|KODU?|KOD\\d|PLAKA|IBAN)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The caption's last word, also after an abbreviation's dot ("Ref.No").
    static const QRegularExpression byCaption(
        QStringLiteral("(^|[^\\p{L}])(no|kodu?|barkodu?|numara(s[ıiIİ])?|plaka(s[ıiIİ])?|iban)[.:]?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return byField.match(field).hasMatch() || byCaption.match(caption.trimmed()).hasMatch();
}

Grid::Grid(QWidget *parent) : QWidget(parent)
{
    inputgate::install();
    m_model = new GridModel(this);
    m_groupBar = new GridGroupBar(this);
    m_groupBar->hide();
    m_view = new GridView(this);
    m_header = new GridHeader(this);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_footer = new GridFooter(this);
    m_footer->hide();
    // The table's own horizontal scroll bar would sit between the rows and the
    // footer; this one sits under the footer and drives the table's.
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->hide();

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_groupBar);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);
    lay->addWidget(m_hbar);

    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(true);
    m_view->setTabKeyNavigation(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The row header (a detail's "+" beside each line) keeps its sections'
    // sizes as the column header does; otherwise as the table's own.
    auto *rowHeader = new CaptionHeader(Qt::Vertical, m_view);
    rowHeader->setSectionsClickable(true);
    rowHeader->setHighlightSections(true);
    m_view->setVerticalHeader(rowHeader);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->followRowCount();
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusProxy(m_view);

    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(250);
    connect(m_filterTimer, &QTimer::timeout, this, [this] {
        m_model->applyFilters();
        emit filterChanged();
    });

    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, m_hbar, [this, inner](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, this, [this] {
        m_header->layoutEditors();
        m_footer->update();
    });

    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_linesChanged = true;
        applyColumns();
        fitColumns();
        scheduleCursorSync();
    });
    // Rows of a paged result come as insertions, and a list edited in place
    // starts on a blank line: the first rows with text are measured, once the
    // turn that filled them is over; later rows, edits and sums only widen
    // the columns of numbers and dates they outgrew.
    const auto fitLater = [this] {
        if (m_fitQueued) return;
        m_fitQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_fitQueued = false;
            fitColumns();
        });
    };
    // A fit that follows only new sums measures no line again; one that
    // follows a new order, filter or grouping of the same rows measures no
    // row again (see setDataset), an edit or a new display format does.
    // A change of every line of some columns (a new display format) has
    // them measured anew; a row's own change reaches them from the dataset.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
        const int lines = m_model->rowCount();
        if (tl.row() > 0 || br.row() < lines - 1) return;
        for (Column &c : m_columns) {
            const int l = m_model->columnOf(c.field);
            if (c.rows && l >= tl.column() && l <= br.column()) c.rows->forget();
        }
    });
    const auto linesChanged = [this] { m_linesChanged = true; };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, linesChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, linesChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, linesChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, linesChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, fitLater);
    connect(m_model, &QAbstractItemModel::dataChanged, this, fitLater);
    connect(m_model, &GridModel::summariesChanged, this, fitLater);
    // Open details sit over their lines: they follow every change of the lines.
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::placeDetails);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &Grid::placeDetails);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Grid::placeDetails);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::placeDetails);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &Grid::placeDetails);
    connect(m_view->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int line) {
        const int row = m_model->datasetRowOfLine(line);
        if (row >= 0 && m_detailSource) setDetailExpanded(row, !isDetailExpanded(row));
    });
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_header->viewport()->installEventFilter(this);
    connect(m_model, &GridModel::linesRebuilt, this, [this] {
        updateGroupBar();
        // The list read again comes in the order it is shown in (a grouped
        // one in its own), so its first rows are its first screen.
        if (m_ds) setReadOrder(*m_ds, groupField().isEmpty() ? sortField() : QString(), sortOrder());
    });
    connect(m_model, &GridModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentLineChanged(current.row()); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &idx) {
        const int row = m_model->datasetRowOfLine(idx.row());
        if (row >= 0) emit rowDoubleClicked(row);
    });

    connect(m_header, &QHeaderView::sectionClicked, this, &Grid::onSectionClicked);
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        m_footer->update();
        if (m_applying) return;
        syncOrderFromHeader();
        markUserChange();
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        m_footer->update();
        if (m_applying || newSize <= 0) return;
        if (Column *c = column(m_model->fieldName(logical))) {
            c->width = newSize;
            c->from = WidthFrom::User;
            markUserChange();
            // The other fitted columns share what is left.
            if (m_autoWidth) spreadAutoWidths();
        }
    });
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QWidget::customContextMenuRequested, this, &Grid::showHeaderMenu);
    connect(m_header, &GridHeader::filterEdited, this, [this](int logical, const QString &text) {
        const QString field = m_model->fieldName(logical);
        if (field.isEmpty()) return;
        m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.filter = text; });
        m_filterTimer->start();
    });
}

Grid::~Grid()
{
    // The open details' grids go before the table they sit in.
    m_model->setDetailEnabled(false);
    if (m_autoSave && m_userChanged) saveLayout();
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    watchRowsOf(nullptr);
    m_header->gridGoes();
}

// ---------------------------------------------------------------- data

void Grid::setDataset(Dataset *ds)
{
    if (m_ds == ds && (ds || !m_ownModel)) return;
    if (m_ds) {
        m_ds->disconnect(this);
        m_ds->setTopRow({});
    }
    watchRowsOf(ds);
    m_ds = ds;
    m_contentFitted = false;   // another list: its rows are measured anew
    DatasetModel *old = m_ownModel;
    m_ownModel = ds ? new DatasetModel(ds, this) : nullptr;
    forgetRowsWidths();
    if (m_ownModel) {
        // Rows read anew: the widest values are measured anew; rows added,
        // removed or changed: by those rows alone.
        connect(m_ownModel, &QAbstractItemModel::modelReset, this, &Grid::forgetRowsWidths);
        connect(m_ownModel, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { rowsCame(first, last); });
        connect(m_ownModel, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { rowsWent(first, last); });
        connect(m_ownModel, &QAbstractItemModel::dataChanged, this, &Grid::rowsEdited);
    }
    m_model->setSourceModel(m_ownModel);
    delete old;
    // A list read anew that has lost the user's row starts at its top as shown.
    if (ds) ds->setTopRow([grid = QPointer<Grid>(this)] { return grid ? grid->datasetRowOfLine(0) : 0; });
    connectDataset();
    applyColumns();
    scheduleCursorSync();
}

void Grid::watchRowsOf(Dataset *ds)
{
    if (m_ds && m_ahead && m_ds->rowsWatch() == m_ahead) m_ds->setRowsWatch(nullptr);
    if (!ds) return;
    if (!m_ahead) {
        // What a shown grid measures over every row after a read, planned
        // from its columns as they stand when the rows start to come.
        m_ahead = std::make_shared<RowsAhead>([grid = QPointer<Grid>(this)]() -> std::optional<RowsAhead::Plan> {
            if (!grid || !grid->isVisible() || !grid->m_model->dataset()) return std::nullopt;
            const Dataset *ds = grid->m_model->dataset();
            RowsAhead::Plan plan;
            plan.font = grid->m_view->font();
            for (const Column &c : std::as_const(grid->m_columns)) {
                const int l = grid->m_model->columnOf(c.field);
                if (l < 0 || l >= ds->fieldCount() || !grid->measuresEveryRow(c, l)) continue;
                const ColumnRows::Way way = ColumnRows::wayOf(*grid->m_model, l);
                if (way.shareable()) plan.measured.append({l, way});
            }
            plan.summed = grid->m_model->summedColumns();
            return plan;
        });
    }
    ds->setRowsWatch(m_ahead);
}

void Grid::setDataSource(DataSource *source)
{
    if (m_source) m_source->disconnect(this);
    m_source = source;
    if (source) connect(source, &DataSource::dataSetChanged, this, [this](Dataset *ds) { setDataset(ds); });
    setDataset(source ? source->dataSet() : nullptr);
}

void Grid::connectDataset()
{
    if (!m_ds) return;
    connect(m_ds, &Dataset::currentChanged, this, [this] {
        if (!m_syncing) scheduleCursorSync(true);
    });
    // A list's first rows are drawn at once, with the current row marked:
    // the rest is still being read. The scroll bar waits for the list's
    // length, or it would be drawn twice.
    // A sorted list draws its first screen where the server sent its rows in
    // the grid's order (and they stand so); a grouped one, or one sorted
    // otherwise, draws none: its first rows are not the ones its final order
    // shows there.
    connect(m_ds, &Dataset::firstRowsShown, this, [this] {
        if (!isVisible() || !groupField().isEmpty()) return;
        const std::vector<int> &rows = m_model->orderedRows();
        const bool asRead = readInOrder(*m_ds, sortField(), sortOrder()) && std::is_sorted(rows.begin(), rows.end());
        if (!sortField().isEmpty() && !asRead) return;
        syncSelectionToDataset(false);
        m_view->verticalScrollBar()->setUpdatesEnabled(false);
        m_view->paintNow();
    });
    // Input given while the list was read acts on nothing (see
    // kit/ui/inputgate.h): the rows it was given on are no longer where the
    // user saw them, or were not yet drawn when it was given. A list out of
    // sight in a window shown counts too: a command acts on its current row.
    connect(m_ds, &Dataset::readEnded, this, [this] {
        if (window()->isVisible()) inputgate::letGoWhatIsGivenMeanwhile();
    });
    // The rest measured with the first, as a whole list read is: what was
    // learned while they were read serves them.
    connect(m_ds, &Dataset::restLoaded, this, [this] {
        m_view->verticalScrollBar()->setUpdatesEnabled(true);
        forgetRowsWidths();
        m_linesChanged = false;   // the lines sampled are the first rows, which stayed
        fitColumns();
    });
    connect(m_ds, &QObject::destroyed, this, [this] {
        DatasetModel *old = m_ownModel;
        m_ownModel = nullptr;
        m_model->setSourceModel(nullptr);
        delete old;
    });
}

Dataset *Grid::dataset() const { return m_ds; }
QTableView *Grid::view() const { return m_view; }
QHeaderView *Grid::header() const { return m_header; }

// ---------------------------------------------------------------- columns

int Grid::indexOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (sameField(m_columns[i].field, field)) return i;
    return -1;
}

Grid::Column *Grid::column(const QString &field)
{
    const int i = indexOf(field);
    return i < 0 ? nullptr : &m_columns[i];
}

void Grid::ensureAutoColumns()
{
    if (!m_autoColumns || !m_ds) return;
    for (const FieldDef &def : m_ds->fieldDefs())
        if (indexOf(def.name) < 0) m_columns.append({def.name, def.type != FieldType::Blob, -1});
}

int Grid::defaultWidth(int logical) const
{
    const QFontMetrics fm = m_view->fontMetrics();
    const int captionWidth = fm.horizontalAdvance(m_model->caption(logical)) + 28;
    // Wide enough for a typical value of the column's type.
    QString sample = QString(12, u'x');
    if (m_ds && logical < m_model->columnCount()) {
        const FieldDef def = m_model->columnDef(logical);
        switch (def.type) {
        case FieldType::String: sample = QString(def.size > 0 ? qMin(def.size, 30) : 15, u'x'); break;
        case FieldType::Memo: sample = QString(30, u'x'); break;
        case FieldType::Money: sample = QStringLiteral("000.000.000,00 TL"); break;
        case FieldType::Integer: sample = QStringLiteral("0000000"); break;
        case FieldType::Date: sample = QStringLiteral("00.00.0000"); break;
        case FieldType::DateTime: sample = QStringLiteral("00.00.0000 00:00"); break;
        case FieldType::Time: sample = QStringLiteral("00:00:00"); break;
        case FieldType::Bool:
        case FieldType::Blob: sample = QStringLiteral("False"); break;
        }
    }
    return std::clamp(qMax(captionWidth, fm.horizontalAdvance(sample) + 16), 40, 320);
}

void Grid::applyColumns()
{
    ensureAutoColumns();
    const int count = m_model->columnCount();
    if (count == 0 || m_header->count() != count) return;
    m_applying = true;
    QVector<bool> isColumn(count, false);
    // The columns are put in order and given their widths with the header
    // quiet: the table answers each move by measuring every caption again
    // (arranging a header cost the square of its columns), and each resized
    // column by repainting it and everything right of it, so a list opened
    // anew was painted twice. It is told once, after.
    QVector<int> before(count);
    for (int l = 0; l < count; ++l) before[l] = m_header->isSectionHidden(l) ? -1 : m_header->sectionSize(l);
    int pos = 0;
    bool moved = false;
    {
        const QSignalBlocker quiet(m_header);
        for (const Column &c : std::as_const(m_columns)) {
            const int l = m_model->columnOf(c.field);
            if (l < 0 || isColumn[l]) continue;
            isColumn[l] = true;
            const int from = m_header->visualIndex(l);
            if (from != pos) {
                m_header->moveSection(from, pos);
                moved = true;
            }
            ++pos;
            m_header->setSectionHidden(l, !c.visible);
            if (!m_autoWidth && c.visible) {
                const int w = effectiveWidth(c, l);
                if (m_header->sectionSize(l) != w) m_header->resizeSection(l, w);
            }
        }
        for (int l = 0; l < count; ++l)
            if (!isColumn[l]) m_header->setSectionHidden(l, true);
        m_header->setSectionResizeMode(QHeaderView::Interactive);
        spreadAutoWidths();
    }
    bool resized = false;
    for (int l = 0; l < count && !resized; ++l)
        resized = before[l] != (m_header->isSectionHidden(l) ? -1 : m_header->sectionSize(l));
    if (moved || resized) {
        QMetaObject::invokeMethod(m_view, "updateGeometries");
        m_view->viewport()->update();
    }
    const int sortCol = m_model->sortColumn();
    m_header->setSortIndicatorShown(sortCol >= 0);
    if (sortCol >= 0) m_header->setSortIndicator(sortCol, m_model->sortOrder());
    m_applying = false;
    m_view->setEditTriggers(m_model->hasEditableColumns()
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
    m_header->layoutEditors();
    m_footer->update();
}

namespace {

// Lines measured at the top of the list, and at most as many on screen below
// them: a bounded sample, so a list of any length sizes in the same time.
constexpr int SampleLines = 60;

// A text that reads as a number, an amount with its currency, a percentage or
// a date: such a cell is never to be shown cut.
bool looksNumeric(const QString &text)
{
    // Most cells start with a letter: they are answered without the pattern.
    const QChar *c = text.constBegin();
    while (c != text.constEnd() && c->isSpace()) ++c;
    if (c == text.constEnd() || !(c->isDigit() || *c == u'-' || *c == u'+')) return false;
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d[\\d.,\\s]*(\\s?(TL|YTL|USD|EUR|TRY|\\$|€|₺|%))?\\s*$"));
    return !text.isEmpty() && re.match(text).hasMatch();
}

// A cell drawn as one line of its text, as given, in the view's font, with nothing beside it.
bool plainCell(const QModelIndex &idx, const QVariant &value, const QString &shown)
{
    if (value.metaType().id() != QMetaType::QString || shown.contains(u'\n') || shown.contains(QChar::LineSeparator)) return false;
    return !idx.data(Qt::FontRole).isValid() && !idx.data(Qt::DecorationRole).isValid()
           && !idx.data(Qt::CheckStateRole).isValid();
}

bool wholeByType(FieldType t)
{
    return t == FieldType::Money || t == FieldType::Integer || t == FieldType::Date || t == FieldType::DateTime
           || t == FieldType::Time;
}

bool dateByType(FieldType t) { return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Time; }

// The header's width for a column's caption, kept while the header's font and
// style stay (the style lays out a caption anew for every question); the
// sorted column's mark widens its caption only.
int captionWidthOf(QHash<QString, int> &cache, const QHeaderView *header, const GridModel *model, int logical)
{
    const QString caption = model->caption(logical) + (logical == header->sortIndicatorSection() ? u'+' : u'-');
    auto it = cache.constFind(caption);
    if (it == cache.constEnd()) it = cache.insert(caption, header->sectionSizeHint(logical));
    return *it;
}

// The room a fitted column keeps beside its widest value.
constexpr int CellAir = 6;

// The least a text column keeps when the columns share a width too narrow
// for them: its caption, and some eight letters of its text under a short one
// (`eightLetters`, the advance of such a text).
int textFloorOf(int captionWidth, int eightLetters, const QFontMetrics &fm, int cellMargins)
{
    const int margins = cellMargins > 0 ? cellMargins : 2 * fm.averageCharWidth();
    return qMax(captionWidth, eightLetters + margins + 1);
}

} // namespace

int Grid::effectiveWidth(const Column &c, int logical) const
{
    switch (c.from) {
    case WidthFrom::User: return c.width;
    // A stored layout holds the widths of the rows it was stored with: a
    // number or date grown since is shown whole all the same.
    case WidthFrom::Layout:
    case WidthFrom::Code: return c.whole && c.least > c.width ? c.least : c.width;
    case WidthFrom::None: break;
    }
    return c.fitted > 0 ? c.fitted : defaultWidth(logical);
}

QVector<int> Grid::sampleLines() const
{
    QVector<int> out;
    const int n = m_model->rowCount();
    auto take = [&](int line) {
        if (m_model->groupOfLine(line) < 0 && m_model->datasetRowOfLine(line) >= 0) out.append(line);
    };
    const int head = qMin(n, SampleLines);
    for (int line = 0; line < head; ++line) take(line);
    const int top = m_view->rowAt(0);
    if (top >= head) {
        int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
        if (bottom < 0) bottom = n - 1;
        bottom = qMin(bottom, top + SampleLines - 1);
        for (int line = top; line <= bottom; ++line) take(line);
    }
    return out;
}

void Grid::forgetRowsWidths()
{
    for (Column &c : m_columns)
        if (c.rows) c.rows->forget();
}

void Grid::rowsCame(int first, int last)
{
    if (m_ds && m_ds->isReadingRest()) return;   // a list's rest: measured when it is all in (restLoaded)
    // Many rows behind the others (the rest of a list, read after its first
    // screen) are measured in shares beside each other, as a whole list is.
    constexpr int ManyRows = 2048;
    const Dataset *ds = m_model->dataset();
    const bool behind = last - first + 1 >= ManyRows && ds && last == ds->recordCount() - 1;
    QVector<QPair<ColumnRows *, int>> shared;
    for (Column &c : m_columns) {
        if (!c.rows) continue;
        const int l = m_model->columnOf(c.field);
        if (behind && c.rows->isMeasured()) shared.append({c.rows.get(), l});
        else c.rows->rowsInserted(*m_model, l, first, last);
    }
    if (!shared.isEmpty()) ColumnRows::measureRows(*m_model, shared, {}, first);
}

void Grid::rowsWent(int first, int last)
{
    for (Column &c : m_columns)
        if (c.rows) c.rows->rowsRemoved(first, last);
}

void Grid::rowsEdited(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    for (Column &c : m_columns) {
        if (!c.rows) continue;
        const int l = m_model->columnOf(c.field);
        if (l < topLeft.column() || l > bottomRight.column()) continue;
        // Many rows at once (a whole column rewritten) are measured as a whole.
        if (bottomRight.row() - topLeft.row() > 64) c.rows->forget();
        else c.rows->rowsChanged(*m_model, l, topLeft.row(), bottomRight.row());
    }
}

// The widest value of a column over every dataset row, with the cell's
// margins, in the time a list of any length allows (see ColumnRows): only
// its few candidate rows are laid out, as the cells are drawn, and no row
// left out takes more than its floor.
int Grid::rowsContent(Column &c, int l)
{
    Dataset *ds = m_model->dataset();
    if (!ds || ds->recordCount() == 0) return 0;
    if (!c.rows) c.rows = std::make_shared<ColumnRows>();
    ColumnRows &rows = *c.rows;
    if (!rows.isMeasured()) rows.measure(*m_model, l, m_view->font());
    if (rows.content >= 0) return rows.content;
    const QAbstractItemView *view = m_view;
    const bool ownDelegate = view->itemDelegateForColumn(l) != nullptr;
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetricsF fmf(m_view->font());
    keepAdvancesOfViewFont();
    int content = 0, widestText = 0;
    const QVector<int> candidates = rows.candidates();
    for (int i = 0; i < candidates.size(); ++i) {
        // The likely widest come first: a text laid out as wide as the next
        // one can be leaves the rest unread, unless a delegate draws them.
        if (!ownDelegate && widestText > 0 && widestText >= rows.reachOf(i)) break;
        const int r = candidates[i];
        const QString shown = m_model->displayText(r, l);
        const int line = m_model->lineOfDatasetRow(r);
        const QModelIndex idx = line >= 0 ? m_model->index(line, l) : QModelIndex();
        int width;
        if (idx.isValid() && (ownDelegate || !plainCell(idx, idx.data(), shown))) {
            width = view->sizeHintForIndex(idx).width();
        } else {
            // The margins are taken as the sampled lines take them (from the
            // rounded advance), the text's own width rounded up as the cell
            // lays it out: a rounded-down advance left a value a pixel short.
            auto known = m_valueAdvances.constFind(shown);
            if (known == m_valueAdvances.constEnd()) {
                if (m_valueAdvances.size() >= 4096) m_valueAdvances.clear();
                known = m_valueAdvances.insert(shown, int(std::ceil(fmf.horizontalAdvance(shown))));
            }
            const int advance = *known;
            widestText = qMax(widestText, advance);
            if (m_cellMargins < 0 && idx.isValid()) m_cellMargins = view->sizeHintForIndex(idx).width() - fm.horizontalAdvance(shown);
            width = advance + (m_cellMargins >= 0 ? m_cellMargins : 2 * fm.averageCharWidth());
        }
        content = qMax(content, width + 1);
    }
    if (const int floor = rows.floorWidth(); floor > 0)
        content = qMax(content, floor + (m_cellMargins >= 0 ? m_cellMargins : 2 * fm.averageCharWidth()) + 1);
    rows.content = content;
    return content;
}

bool Grid::measuresEveryRow(const Column &c, int l) const
{
    const FieldType type = m_model->columnDef(l).type;
    return c.visible && !dateByType(type) && (c.whole || isIdentifierColumn(c.field) || (!m_model->isComputed(l) && wholeByType(type)));
}

void Grid::keepAdvancesOfViewFont()
{
    if (m_view->font() == m_valueAdvancesFont) return;
    m_valueAdvances.clear();
    m_eightLetters = -1;
    m_valueAdvancesFont = m_view->font();
}

// Sized to header, content and footer when the first rows are on screen; a
// later query only widens the columns whose numbers or dates grew.
void Grid::fitColumns()
{
    if (!isVisible() || m_model->columnCount() == 0 || m_header->count() != m_model->columnCount()) return;
    const QVector<int> lines = sampleLines();
    if (m_contentFitted && lines.isEmpty()) return;
    bool text = false;   // blank lines (a new document's first) size nothing yet
    const QAbstractItemView *view = m_view;
    const QFontMetrics footerFm = m_footer->fontMetrics();
    TextAdvances advances(m_view->font());
    // The same lines, unchanged, in the same font were measured by the last
    // fit (a list's footer sums arrive after its rows): only the sums count.
    const bool sameFont = m_view->font() == m_fittedFont;
    const bool sameLines = m_contentFitted && !m_linesChanged && lines == m_fittedLines && sameFont;
    if (!sameLines)
        for (Column &c : m_columns) c.linesMeasured = false;
    if (!sameFont) {
        m_cellMargins = -1;
        forgetRowsWidths();
    }
    m_fittedLines = lines;
    m_fittedFont = m_view->font();
    m_linesChanged = false;
    const QString captionsKey = m_header->style()->name() + m_header->font().key() + (m_header->isSortIndicatorShown() ? u'+' : u'-');
    if (captionsKey != m_captionsKey) {
        m_captionWidths.clear();
        m_captionsKey = captionsKey;
    }
    const auto captionWidth = [this](int l) { return captionWidthOf(m_captionWidths, m_header, m_model, l); };
    // The numbers and identifiers to be measured over every row are measured
    // in one pass over the rows: a row's cells are stored together.
    if (m_model->dataset()) {
        QVector<QPair<ColumnRows *, int>> due;
        for (Column &c : m_columns) {
            const int l = m_model->columnOf(c.field);
            if (l < 0 || !measuresEveryRow(c, l)) continue;
            if (!c.rows) c.rows = std::make_shared<ColumnRows>();
            if (!c.rows->isMeasured()) due.append({c.rows.get(), l});
        }
        for (const auto &[rows, l] : std::as_const(due)) rows->begin(*m_model, l, m_view->font());
        // What was learned of these rows while they were read, when they are the rows read.
        Dataset *ds = m_model->dataset();
        if (std::unique_ptr<RowsAhead::Result> ahead = m_ahead && !ds->isFiltered() ? m_ahead->take(ds->rowsVersion()) : nullptr) {
            due.removeIf([&](const QPair<ColumnRows *, int> &d) { return ahead->adopt(*d.first, d.second, *m_model); });
            QHash<int, MoneySum> sums;
            for (int i = 0; i < ahead->plan.summed.size(); ++i)
                if (!ahead->sums[size_t(i)].unread)
                    sums.insert(ahead->plan.summed[i], ahead->sums[size_t(i)].sum);
            m_model->useSumsAhead(ahead->version, std::move(sums));
        }
        // The footer's sums read every row as well: they are added beside the
        // measure, unless rows are still to come (the sums are then asked of
        // the server, or added up once the rest of a list is in).
        const bool sumsBeside = !m_model->dataset()->canFetchMore() && !m_model->dataset()->isReadingRest();
        if (!due.isEmpty()) {
            // The sums' task is given the rows it adds, never the model this thread reads.
            const std::shared_ptr<GridModel::Summing> summing = sumsBeside ? m_model->summingBeside() : nullptr;
            ColumnRows::measureRows(*m_model, due, summing ? std::function<void()>([summing] { summing->run(); }) : nullptr);
            if (summing) m_model->adoptSummaries(*summing);
        }
    }
    bool changed = false;
    for (Column &c : m_columns) {
        const int l = m_model->columnOf(c.field);
        if (l < 0 || !c.visible) continue;
        const bool growOnly = m_contentFitted;
        bool whole = c.whole || isIdentifierColumn(c.field)
                     || (!m_model->isComputed(l) && wholeByType(m_model->columnDef(l).type));
        if (growOnly && !whole) continue;
        int content = 0;
        // A number or an identifier drawn as plain text is measured over every
        // row below: its lines only tell whether the list has any text yet.
        if (!c.linesMeasured && whole && m_model->dataset() && !dateByType(m_model->columnDef(l).type)
            && !view->itemDelegateForColumn(l)) {
            for (int i = 0; i < lines.size() && !text; ++i)
                text = !m_model->index(lines[i], l).data().toString().isEmpty();
            c.linesMeasured = true;
        }
        if (!c.linesMeasured) {
            // A column drawn by a delegate of its own is measured by it.
            const bool ownDelegate = view->itemDelegateForColumn(l) != nullptr;
            // The view's own measure lays each text out; a plain line of text in
            // the view's font needs its advance and the margins around it, which
            // are taken once from the view itself.
            for (int line : lines) {
                const QModelIndex idx = m_model->index(line, l);
                const QVariant value = idx.data();
                const QString shown = value.toString();
                if (!shown.isEmpty()) text = true;
                if (!whole && looksNumeric(shown)) whole = true;
                int width;
                if (ownDelegate || !plainCell(idx, value, shown)) {
                    width = view->sizeHintForIndex(idx).width();
                } else {
                    // The margins are taken from the text as laid out: an
                    // estimate that promised more than a kerned first line takes
                    // left every cell measured with them short.
                    if (m_cellMargins < 0) m_cellMargins = view->sizeHintForIndex(idx).width() - view->fontMetrics().horizontalAdvance(shown);
                    width = int(std::ceil(advances.of(shown))) + m_cellMargins;
                }
                content = qMax(content, width + 1);
            }
            c.linesMeasured = true;
        }
        // A number or an identifier is whole whichever row holds its widest
        // value, not only one of the sampled lines.
        if (whole && !dateByType(m_model->columnDef(l).type)) content = qMax(content, rowsContent(c, l));
        const QString sum = m_model->summaryText(l);
        if (!sum.isEmpty()) {
            content = qMax(content, footerFm.horizontalAdvance(sum) + 2 * GridFooter::TextMargin + 2);
            if (looksNumeric(sum)) whole = true;
        }
        // Fitted with a little air; a width the code gave yields only to what the values need.
        // Grown later for the values alone: a sort mark shown in the header moves no column.
        const int need = std::clamp(qMax(growOnly ? 0 : captionWidth(l), content) + CellAir, 40, whole ? 1200 : 400);
        const int fitted = growOnly ? qMax(c.fitted, need) : need;
        const int least = growOnly ? qMax(c.least, content) : content;
        if (fitted != c.fitted || least != c.least || whole != c.whole) changed = true;
        c.fitted = fitted;
        c.least = least;
        c.whole = whole;
    }
    m_contentFitted = m_contentFitted || text;
    if (changed) applyColumns();
}

// Auto width: the columns share the viewport, all of it. With room to spare
// each grows in proportion to its need; short of room the free-text columns
// give up width, each down to its floor (its caption, and some eight letters
// under a short one), and the numbers, dates and identifiers the air beside
// their values, but no number, date or identifier is cut: what the floors
// leave short the grid scrolls. A column the user sized keeps its width.
void Grid::spreadAutoWidths()
{
    if (!m_autoWidth || m_header->count() != m_model->columnCount()) return;
    struct Item {
        int logical, need, floor;
        bool fixed;
    };
    QVector<Item> shown;
    const QFontMetrics fm = m_view->fontMetrics();
    keepAdvancesOfViewFont();
    if (m_eightLetters < 0) m_eightLetters = fm.horizontalAdvance(QStringLiteral("Aaaaaaaa"));
    const int eightLetters = m_eightLetters;
    // A cell with a picker's button keeps its text's floor beside the button.
    const auto textFloor = [&](int l) {
        const bool button = qobject_cast<ButtonCell *>(m_view->itemDelegateForColumn(l));
        return textFloorOf(captionWidthOf(m_captionWidths, m_header, m_model, l), eightLetters, fm, m_cellMargins)
               + (button ? ButtonCell::ButtonRoom : 0);
    };
    int total = 0, spare = 0, elastic = 0;
    for (const Column &c : std::as_const(m_columns)) {
        const int l = m_model->columnOf(c.field);
        if (l < 0 || !c.visible) continue;
        const bool fixed = c.from == WidthFrom::User;
        const int need = fixed                        ? c.width
                         : c.from == WidthFrom::Code  ? effectiveWidth(c, l)
                         : c.fitted > 0               ? c.fitted
                                                      : defaultWidth(l);
        // A number, date or identifier gives up at most half its air, and
        // keeps what its values and caption take: measured margins differ a
        // little between platforms, and a value is never cut for them.
        const int floor = fixed         ? need
                          : !c.whole    ? qMin(need, textFloor(l))
                          : c.least > 0 ? qMin(need, qMax(c.least + CellAir / 2, captionWidthOf(m_captionWidths, m_header, m_model, l)))
                                        : need;
        shown.append({l, need, floor, fixed});
        total += need;
        spare += need - floor;
        if (!fixed) elastic += need;
    }
    if (shown.isEmpty()) return;
    const int room = m_view->viewport()->width();
    if (room <= 0) return;
    QVector<int> widths(shown.size());
    if (total <= room) {
        // Extra room, in proportion to the needs of the columns not sized by hand.
        const int extra = room - total;
        int given = 0, lastElastic = -1;
        for (int i = 0; i < shown.size(); ++i) {
            widths[i] = shown[i].need;
            if (shown[i].fixed || elastic <= 0) continue;
            const int add = int(qint64(shown[i].need) * extra / elastic);
            widths[i] += add;
            given += add;
            lastElastic = i;
        }
        if (lastElastic >= 0) widths[lastElastic] += extra - given;
    } else {
        // Short of room: the text columns shrink towards their floors, each
        // in proportion to what it can give.
        const int cut = qMin(total - room, spare);
        int taken = 0;
        for (int i = 0; i < shown.size(); ++i) {
            const int give = shown[i].need - shown[i].floor;
            const int t = spare > 0 ? int(qint64(give) * cut / spare) : 0;
            widths[i] = shown[i].need - t;
            taken += t;
        }
        // What the rounding left is taken from the columns at the right that can still give.
        for (int i = int(shown.size()) - 1; i >= 0 && taken < cut; --i)
            if (widths[i] > shown[i].floor) {
                const int t = qMin(widths[i] - shown[i].floor, cut - taken);
                widths[i] -= t;
                taken += t;
            }
    }
    m_applying = true;
    for (int i = 0; i < shown.size(); ++i)
        if (m_header->sectionSize(shown[i].logical) != widths[i]) m_header->resizeSection(shown[i].logical, widths[i]);
    m_applying = false;
}

void Grid::syncOrderFromHeader()
{
    std::stable_sort(m_columns.begin(), m_columns.end(), [this](const Column &a, const Column &b) {
        const int la = m_model->columnOf(a.field), lb = m_model->columnOf(b.field);
        const int va = la < 0 ? INT_MAX : m_header->visualIndex(la);
        const int vb = lb < 0 ? INT_MAX : m_header->visualIndex(lb);
        return va < vb;
    });
}

void Grid::setColumns(const QStringList &fields)
{
    QVector<Column> cols;
    for (const QString &f : fields) {
        const int i = indexOf(f);
        cols.append(i >= 0 ? m_columns[i] : Column{f, true, -1});
    }
    m_columns = cols;
    m_autoColumns = false;
    applyColumns();
}

void Grid::addColumn(const QString &field, const QString &caption, bool visible)
{
    if (m_autoColumns) {
        m_autoColumns = false;
        m_columns.clear();
    }
    if (Column *c = column(field)) c->visible = visible;
    else m_columns.append({field, visible, -1});
    if (!caption.isEmpty()) m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.caption = caption; });
    applyColumns();
}

void Grid::addComputedColumn(const QString &name, ComputedKind kind, const QString &caption, bool visible,
                             const QString &source)
{
    m_model->addComputedColumn(name, kind, source);
    addColumn(name, caption, visible);
}

QStringList Grid::columns() const
{
    QStringList out;
    for (const Column &c : m_columns) out << c.field;
    return out;
}

QStringList Grid::visibleColumns() const
{
    QStringList out;
    for (const Column &c : m_columns)
        if (const int l = m_model->columnOf(c.field); c.visible && l >= 0) out << m_model->fieldName(l);
    return out;
}

void Grid::setCaption(const QString &field, const QString &caption)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.caption = caption; });
}

QString Grid::caption(const QString &field) const
{
    const QString c = m_model->settings(field).caption;
    return c.isEmpty() ? field : c;
}

void Grid::setColumnVisible(const QString &field, bool visible)
{
    if (Column *c = column(field)) {
        c->visible = visible;
        applyColumns();
    }
}

bool Grid::isColumnVisible(const QString &field) const
{
    const int i = indexOf(field);
    return i >= 0 && m_columns[i].visible;
}

void Grid::keepColumnWhole(const QString &field)
{
    if (Column *c = column(field); c && !c->whole) {
        c->whole = true;
        applyColumns();
    }
}

void Grid::setColumnKind(const QString &field, ColumnKind kind)
{
    Column *c = column(field);
    if (!c || c->kind == kind) return;
    c->kind = kind;
    // Measured anew: a column marked as text no longer keeps what the name made whole.
    c->whole = kind == ColumnKind::Identifier;
    c->linesMeasured = false;
    if (c->rows) c->rows->forget();
    applyColumns();
}

bool Grid::isIdentifierColumn(const QString &field) const
{
    const int i = indexOf(field);
    if (i < 0) return false;
    const ColumnKind kind = m_columns[i].kind;
    return kind == ColumnKind::Identifier || (kind == ColumnKind::ByName && namesIdentifier(field, caption(field)));
}

void Grid::setColumnWidth(const QString &field, int px)
{
    if (Column *c = column(field)) {
        c->width = px;
        c->from = px > 0 ? WidthFrom::Code : WidthFrom::None;
        applyColumns();
    }
}

int Grid::columnWidth(const QString &field) const
{
    const int l = m_model->columnOf(field);
    if (l >= 0 && !m_header->isSectionHidden(l)) return m_header->sectionSize(l);
    const int i = indexOf(field);
    return i >= 0 ? m_columns[i].width : -1;
}

void Grid::moveColumn(const QString &field, int position)
{
    const int i = indexOf(field);
    if (i < 0) return;
    const Column c = m_columns.takeAt(i);
    m_columns.insert(std::clamp(position, 0, int(m_columns.size())), c);
    applyColumns();
}

void Grid::setDisplayFormat(const QString &field, const QString &pattern)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.pattern = pattern; });
    m_footer->update();
}

QString Grid::displayFormat(const QString &field) const { return m_model->settings(field).pattern; }

void Grid::setFormatter(const QString &field, Formatter f)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.formatter = std::move(f); });
}

void Grid::setNullText(const QString &field, const QString &text)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.nullText = text.isNull() ? QStringLiteral("") : text; });
}

void Grid::setColumnEditable(const QString &field, bool editable)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.editable = editable; });
    applyColumns();
}

void Grid::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
    applyColumns();
}

bool Grid::isReadOnly() const { return m_model->isReadOnly(); }
void Grid::setCellStyle(CellStyle style) { m_model->setCellStyle(std::move(style)); }

void Grid::setColumnsAutoWidth(bool on)
{
    m_autoWidth = on;
    applyColumns();
}

void Grid::setRowNumbersVisible(bool on) { m_view->verticalHeader()->setVisible(on); }

// ---------------------------------------------------------------- rows

int Grid::rowCount() const { return m_model->filteredRowCount(); }

QVector<int> Grid::orderedRows() const
{
    const auto &rows = m_model->orderedRows();
    return QVector<int>(rows.begin(), rows.end());
}

int Grid::currentDatasetRow() const
{
    const QModelIndex idx = m_view->currentIndex();
    return idx.isValid() ? m_model->datasetRowOfLine(idx.row()) : -1;
}

int Grid::lineOfDatasetRow(int datasetRow) const { return m_model->lineOfDatasetRow(datasetRow); }
int Grid::datasetRowOfLine(int line) const { return m_model->datasetRowOfLine(line); }

QString Grid::displayText(int datasetRow, const QString &field) const
{
    const int col = m_model->columnOf(field);
    return col < 0 ? QString() : m_model->displayText(datasetRow, col);
}

void Grid::focusCell(int datasetRow, const QString &field)
{
    const int line = lineOfDatasetRow(datasetRow);
    const int col = m_model->columnOf(field);
    if (line < 0 || col < 0) return;
    const QModelIndex idx = m_model->index(line, col);
    view()->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view()->scrollTo(idx);
    view()->setFocus();
}

// ---------------------------------------------------------------- cursor

void Grid::scheduleCursorSync(bool revealRow)
{
    // Coalesced: code that walks the dataset row by row (a total, a print) does
    // not drag the table along; the table catches up once the walk is done.
    m_revealRow = m_revealRow || revealRow;
    if (m_cursorSyncQueued) return;
    m_cursorSyncQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_cursorSyncQueued = false;
        const bool reveal = m_revealRow;
        m_revealRow = false;
        syncSelectionToDataset(reveal);
    });
}

void Grid::syncSelectionToDataset(bool revealRow)
{
    if (!m_ds || !m_ds->isActive()) return;
    const int row = m_ds->row();
    int line = m_model->lineOfDatasetRow(row);
    if (line < 0 && revealRow) {
        // Code moved the cursor into a closed group: open it, as a search would.
        const int g = m_model->groupOfDatasetRow(row);
        if (g >= 0) {
            m_model->setGroupExpanded(g, true);
            line = m_model->lineOfDatasetRow(row);
        }
    }
    if (line < 0) return;
    m_syncing = true;
    int col = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
    if (col < 0 || m_header->isSectionHidden(col)) col = m_header->logicalIndexAt(0);
    if (col < 0) col = 0;
    const QModelIndex idx = m_model->index(line, col);
    if (m_view->currentIndex() != idx || !m_view->selectionModel()->isRowSelected(line, {}))
        m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(idx);
    m_syncing = false;
}

void Grid::onCurrentLineChanged(int line)
{
    if (m_syncing || !m_ds) return;
    const int row = m_model->datasetRowOfLine(line);
    if (row < 0) return;
    if (m_ds->row() != row || m_ds->isEditing()) {
        m_syncing = true;
        try {
            m_ds->setRow(row);
        } catch (const DbError &e) {
            m_syncing = false;
            Msg::dbError(e);
            scheduleCursorSync();
            return;
        }
        m_syncing = false;
    }
    emit currentRowChanged(row);
}

// ---------------------------------------------------------------- summaries

void Grid::setSummary(const QString &field, SummaryKind kind, const QString &pattern)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) {
        s.summary = kind;
        s.summaryPattern = pattern;
    });
    if (kind != SummaryKind::None) setFooterVisible(true);
}

QVariant Grid::summaryValue(const QString &field) const { return m_model->summaryValue(m_model->columnOf(field)); }

QString Grid::summaryText(const QString &field) const
{
    const int col = m_model->columnOf(field);
    return col < 0 ? QString() : m_model->summaryText(col);
}

void Grid::setFooterVisible(bool on) { m_footer->setVisible(on); }
bool Grid::isFooterVisible() const { return !m_footer->isHidden(); }

// ---------------------------------------------------------------- filter

void Grid::setColumnFilter(const QString &field, const QString &text)
{
    m_model->updateSettings(field, [&](GridModel::ColumnSettings &s) { s.filter = text; });
    m_header->setFilterText(m_model->columnOf(field), text);
    m_filterTimer->stop();
    m_model->applyFilters();
    emit filterChanged();
}

QString Grid::columnFilter(const QString &field) const { return m_model->settings(field).filter; }

void Grid::clearFilters()
{
    // Every column of the model, shown or not: a filter may stand on a field
    // the grid does not show.
    bool any = false;
    for (int col = 0; col < m_model->columnCount(); ++col) {
        const QString field = m_model->fieldName(col);
        if (field.isEmpty() || m_model->settings(field).filter.isEmpty()) continue;
        any = true;
        m_model->updateSettings(field, [](GridModel::ColumnSettings &s) { s.filter.clear(); });
        m_header->setFilterText(col, QString());
    }
    if (!any) return;
    m_filterTimer->stop();
    m_model->applyFilters();
    emit filterChanged();
}

void Grid::setFilterRowVisible(bool on) { m_header->setFilterRowVisible(on); }
bool Grid::isFilterRowVisible() const { return m_header->isFilterRowVisible(); }
void Grid::setFilterAppliesToDataset(bool on) { m_model->setFilterAppliesToDataset(on); }

void Grid::setFilterableColumns(const QStringList &fields)
{
    m_filterable = fields;
    m_header->layoutEditors();
}

bool Grid::isColumnFilterable(const QString &field) const
{
    if (m_model->isComputed(m_model->columnOf(field))) return false;
    return m_filterable.isEmpty() || m_filterable.contains(field, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- sort

void Grid::sortBy(const QString &field, Qt::SortOrder order)
{
    m_model->setSortField(field, order);
    emit sortChanged();
}

void Grid::clearSort() { sortBy(QString()); }
QString Grid::sortField() const { return m_model->sortColumn() >= 0 ? m_model->fieldName(m_model->sortColumn()) : m_model->sortField(); }
Qt::SortOrder Grid::sortOrder() const { return m_model->sortOrder(); }

void Grid::onSectionClicked(int logical)
{
    const QString field = m_model->fieldName(logical);
    if (field.isEmpty() || !m_userSortable || m_model->isComputed(logical) || m_droppedOnGroupBox) return;
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        clearSort();
    } else if (m_model->sortColumn() == logical) {
        sortBy(field, m_model->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        sortBy(field, Qt::AscendingOrder);
    }
    markUserChange();
}

// ---------------------------------------------------------------- groups

void Grid::groupBy(const QString &field)
{
    m_model->setGroupField(field);
    updateGroupBar();
    emit groupingChanged();
}

QString Grid::groupField() const
{
    return m_model->groupColumn() >= 0 ? m_model->fieldName(m_model->groupColumn()) : m_model->groupField();
}

int Grid::groupCount() const { return m_model->groupCount(); }
QString Grid::groupCaption(int group) const { return m_model->groupCaption(group); }
QString Grid::groupValueText(int group) const { return m_model->groupValueText(group); }
int Grid::groupRowCount(int group) const { return m_model->groupRowCount(group); }
bool Grid::isGroupExpanded(int group) const { return m_model->isGroupExpanded(group); }
void Grid::setGroupExpanded(int group, bool on) { m_model->setGroupExpanded(group, on); }
void Grid::expandAll() { m_model->setAllGroupsExpanded(true); }
void Grid::collapseAll() { m_model->setAllGroupsExpanded(false); }

void Grid::updateGroupBar()
{
    const int g = m_model->groupColumn();
    m_groupBar->setVisible(g >= 0 || m_groupBox);
    m_groupBar->setButtonsVisible(g >= 0);
    m_groupBar->setText(g >= 0 ? QStringLiteral("Gruplama: %1").arg(m_model->caption(g))
                               : QStringLiteral("Gruplamak için bir sütun başlığını buraya sürükleyin"));
}

void Grid::setGroupByBoxVisible(bool on)
{
    m_groupBox = on;
    m_groupBar->setDark(on);
    updateGroupBar();
}

QWidget *Grid::groupByBox() const { return m_groupBox ? m_groupBar : nullptr; }

// ---------------------------------------------------------------- menus

QMenu *Grid::buildHeaderMenu(const QString &field)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("gridHeaderMenu"));
    const bool isColumn = !field.isEmpty() && indexOf(field) >= 0 && !m_model->isComputed(m_model->columnOf(field));
    const bool sortable = isColumn && m_userSortable;
    auto add = [&](const QString &text, bool enabled, auto fn) {
        QAction *a = menu->addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, fn] {
            fn();
            markUserChange();
        });
        return a;
    };
    add(QStringLiteral("Artan Sırala"), sortable, [this, field] { sortBy(field, Qt::AscendingOrder); });
    add(QStringLiteral("Azalan Sırala"), sortable, [this, field] { sortBy(field, Qt::DescendingOrder); });
    add(QStringLiteral("Sıralamayı Kaldır"), m_userSortable && m_model->sortColumn() >= 0, [this] { clearSort(); });
    menu->addSeparator();
    add(QStringLiteral("Bu sütuna göre grupla"), isColumn && !sameField(field, groupField()),
        [this, field] { groupBy(field); });
    add(QStringLiteral("Gruplamayı kaldır"), m_model->groupColumn() >= 0, [this] { ungroup(); });
    menu->addSeparator();
    QAction *filterRow = add(QStringLiteral("Filtre Satırı"), true, [this] { setFilterRowVisible(!isFilterRowVisible()); });
    filterRow->setCheckable(true);
    filterRow->setChecked(isFilterRowVisible());
    add(QStringLiteral("Filtreyi Temizle"), m_model->hasFilter(), [this] { clearFilters(); });
    QAction *footer = add(QStringLiteral("Alt Toplamlar"), true, [this] { setFooterVisible(!isFooterVisible()); });
    footer->setCheckable(true);
    footer->setChecked(isFooterVisible());

    // The column chooser: one check item per column of the grid.
    menu->addSection(QStringLiteral("Sütunlar"));
    int shown = 0;
    for (const Column &c : std::as_const(m_columns))
        if (c.visible && m_model->columnOf(c.field) >= 0) ++shown;
    for (const Column &c : std::as_const(m_columns)) {
        if (m_model->columnOf(c.field) < 0 && m_ds) continue;
        QAction *a = menu->addAction(caption(c.field));
        a->setCheckable(true);
        a->setChecked(c.visible);
        a->setData(c.field);
        a->setEnabled(!(c.visible && shown <= 1)); // the last shown column stays
        const QString f = c.field;
        connect(a, &QAction::toggled, this, [this, f](bool on) {
            setColumnVisible(f, on);
            markUserChange();
        });
    }
    return menu;
}

void Grid::showHeaderMenu(const QPoint &pos)
{
    const int logical = m_header->logicalIndexAt(pos);
    QMenu *menu = buildHeaderMenu(logical >= 0 ? m_model->fieldName(logical) : QString());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->mapToGlobal(pos));
}

// ---------------------------------------------------------------- detail level

namespace {

// What an open row keeps: its lines and the grid that shows them (which goes first).
struct DetailPart {
    std::unique_ptr<Dataset> lines;
    QPointer<Grid> grid;
    ~DetailPart() { delete grid.data(); }
};

// Rows a detail shows before it scrolls.
constexpr int DetailRowsShown = 8;
constexpr int DetailIndent = 24;

} // namespace

void Grid::setDetail(DetailSource source, std::function<void(Grid &)> setup)
{
    m_detailSource = std::move(source);
    m_detailSetup = std::move(setup);
    m_model->setDetailEnabled(bool(m_detailSource));
    QHeaderView *left = m_view->verticalHeader();
    left->setVisible(bool(m_detailSource));
    left->setSectionsClickable(true);
    left->setDefaultAlignment(Qt::AlignCenter);
    left->setFixedWidth(m_detailSource ? 22 : QWIDGETSIZE_MAX);
}

bool Grid::isDetailExpanded(int datasetRow) const { return m_model->isDetailExpanded(datasetRow); }

Grid *Grid::detailGrid(int datasetRow) const
{
    const auto part = std::static_pointer_cast<DetailPart>(m_model->detailPart(datasetRow));
    return part ? part->grid.data() : nullptr;
}

void Grid::setDetailExpanded(int datasetRow, bool on)
{
    if (!m_detailSource || isDetailExpanded(datasetRow) == on) return;
    if (!on) {
        m_model->setDetailExpanded(datasetRow, false);
        return;
    }
    auto part = std::make_shared<DetailPart>();
    try {
        part->lines = m_detailSource(datasetRow);
    } catch (const DbError &e) {
        Msg::dbError(e);
        return;
    }
    if (!part->lines) return;
    part->grid = new Grid(m_view->viewport());
    part->grid->setObjectName(QStringLiteral("detailGrid"));
    part->grid->setReadOnly(true);
    // Columns, formats and layout are set while the grid has no rows yet, so
    // the header is arranged once, when the lines arrive, not again for each
    // column added (every move re-laid the whole header).
    if (m_detailSetup) m_detailSetup(*part->grid);
    part->grid->setDataset(part->lines.get());
    m_model->setDetailExpanded(datasetRow, true, part);
    // A detail wider than the list shows its own scroll bar, known once it is laid out: its line grows then.
    connect(part->grid->view()->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &Grid::placeDetails,
            Qt::QueuedConnection);
    part->grid->show();
    placeDetails();
}

// Each open detail over its line, the line as high as the detail's rows
// (up to DetailRowsShown), indented past the master's expander.
void Grid::placeDetails()
{
    if (m_placingDetails || !m_model->isDetailEnabled()) return;
    m_placingDetails = true;
    QHeaderView *left = m_view->verticalHeader();
    for (int row : m_model->expandedDetailRows()) {
        const auto part = std::static_pointer_cast<DetailPart>(m_model->detailPart(row));
        Grid *g = part ? part->grid.data() : nullptr;
        if (!g) continue;
        const int line = m_model->detailLineOfRow(row);
        if (line < 0) {
            g->hide();
            continue;
        }
        const int rows = std::clamp(g->dataset() ? g->dataset()->recordCount() : 0, 1, DetailRowsShown);
        const int height = g->header()->sizeHint().height() + rows * g->view()->verticalHeader()->defaultSectionSize()
                           + (g->isFooterVisible() ? g->m_footer->sizeHint().height() : 0)
                           + (g->m_hbar->isVisibleTo(g) ? g->m_hbar->sizeHint().height() : 0) + 2 * g->view()->frameWidth() + 4;
        if (left->sectionSize(line) != height) left->resizeSection(line, height);
        g->setGeometry(DetailIndent, m_view->rowViewportPosition(line) + 1, m_view->viewport()->width() - DetailIndent - 2,
                       height - 2);
        g->show();
    }
    m_placingDetails = false;
}

// ---------------------------------------------------------------- layout file

void Grid::setViewName(const QString &name) { m_viewName = name; }
QString Grid::viewName() const { return m_viewName.isEmpty() ? objectName() : m_viewName; }

QString Grid::layoutFilePath() const
{
    const QString name = viewName();
    if (name.isEmpty()) return {};
    return QDir(appHome()).filePath(QStringLiteral("INI/") + name + QStringLiteral(".INI"));
}

bool Grid::saveLayout() const
{
    const QString path = layoutFilePath();
    if (path.isEmpty()) return false;
    // A fresh document: the file is written anew on every store.
    IniFile ini(path);
    QStringList order, hidden, widths;
    for (const Column &c : m_columns) {
        order << c.field;
        if (!c.visible) hidden << c.field;
        const int w = columnWidth(c.field);
        if (w > 0) widths << QStringLiteral("%1:%2").arg(c.field).arg(w);
    }
    ini.setValue(Section, QStringLiteral("Layout"), LayoutTag);
    ini.setValue(Section, QStringLiteral("Columns"), order.join(u','));
    ini.setValue(Section, QStringLiteral("Hidden"), hidden.join(u','));
    ini.setValue(Section, QStringLiteral("Widths"), m_autoWidth ? QString() : widths.join(u','));
    ini.setValue(Section, QStringLiteral("SortField"), sortField());
    ini.setValue(Section, QStringLiteral("SortOrder"),
                 m_model->sortOrder() == Qt::DescendingOrder ? QStringLiteral("Descending") : QStringLiteral("Ascending"));
    ini.setValue(Section, QStringLiteral("GroupField"), groupField());
    ini.setValue(Section, QStringLiteral("FilterRow"), isFilterRowVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!ini.save()) return false;
    m_userChanged = false;
    return true;
}

bool Grid::restoreLayout()
{
    const QString path = layoutFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    IniFile ini(path);
    if (!ini.load() || ini.value(Section, QStringLiteral("Layout")).trimmed() != LayoutTag) return false;

    // A name counts when it is one of the grid's columns (or, for a grid that
    // takes every field, a field of the dataset or a plausible one before it opens).
    ensureAutoColumns();
    auto known = [this](const QString &f) {
        if (!plausibleFieldName(f)) return false;
        if (indexOf(f) >= 0) return true;
        return m_autoColumns && (!m_ds || m_ds->fieldCount() == 0 || m_ds->fieldIndex(f) >= 0);
    };

    QVector<Column> order;
    const QStringList listed = splitList(ini.value(Section, QStringLiteral("Columns")));
    const QStringList hidden = splitList(ini.value(Section, QStringLiteral("Hidden")));
    auto listedIn = [](const QVector<Column> &cols, const QString &f) {
        return std::any_of(cols.begin(), cols.end(), [&f](const Column &c) { return sameField(c.field, f); });
    };
    for (const QString &f : listed) {
        if (!known(f) || listedIn(order, f)) continue;
        const int i = indexOf(f);
        Column c = i >= 0 ? m_columns[i] : Column{f, true, -1};
        c.visible = true;
        order.append(c);
    }
    // A column the file does not name (one the grid gained since, or one that
    // another window sharing the file lacks) keeps its place after the column
    // it follows here, rather than going to the far end.
    // One that follows no column of the file goes to the end.
    const auto defaultIndex = [this](const QString &f) {
        for (qsizetype k = 0; k < m_columns.size(); ++k)
            if (sameField(m_columns[k].field, f)) return k;
        return qsizetype(-1);
    };
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        if (listedIn(order, c.field)) continue;
        qsizetype at = -1;
        for (qsizetype k = i - 1; k >= 0 && at < 0; --k) {
            const auto before = std::find_if(order.begin(), order.end(), [&](const Column &o) {
                return sameField(o.field, m_columns[k].field);
            });
            if (before != order.end()) at = before - order.begin() + 1;
        }
        if (at < 0) {
            order.append(c);
            continue;
        }
        // Past the columns placed there that come before it here.
        while (at < order.size() && defaultIndex(order[at].field) >= 0 && defaultIndex(order[at].field) < i) ++at;
        order.insert(at, c);
    }
    for (Column &c : order)
        if (hidden.contains(c.field, Qt::CaseInsensitive)) c.visible = false;
    for (const QString &w : splitList(ini.value(Section, QStringLiteral("Widths")))) {
        const int colon = w.lastIndexOf(u':');
        if (colon <= 0) continue;
        bool ok = false;
        const int px = w.mid(colon + 1).toInt(&ok);
        if (!ok || px < 8 || px > 5000) continue;
        for (Column &c : order)
            if (sameField(c.field, w.left(colon))) {
                c.width = px;
                c.from = WidthFrom::Layout;
            }
    }
    if (!order.isEmpty() && std::none_of(order.begin(), order.end(), [](const Column &c) { return c.visible; }))
        order.first().visible = true;
    m_columns = order;

    const QString sortF = ini.value(Section, QStringLiteral("SortField")).trimmed();
    const bool desc = ini.value(Section, QStringLiteral("SortOrder")).trimmed().compare(QStringLiteral("Descending"), Qt::CaseInsensitive) == 0;
    const QString groupF = ini.value(Section, QStringLiteral("GroupField")).trimmed();
    if (ini.contains(Section, QStringLiteral("FilterRow")))
        m_header->setFilterRowVisible(ini.value(Section, QStringLiteral("FilterRow")).trimmed() == QStringLiteral("1"));
    applyColumns();
    m_model->setGroupField(known(groupF) ? groupF : QString());
    if (m_userSortable)
        m_model->setSortField(known(sortF) ? sortF : QString(), desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    updateGroupBar();
    m_userChanged = false;
    return true;
}

// ---------------------------------------------------------------- events

void Grid::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    QWidget *w = window();
    if (w != this && w != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
    }
    m_header->layoutEditors();
    fitColumns();
}

bool Grid::eventFilter(QObject *watched, QEvent *event)
{
    // A header dragged onto the group-by box groups by its column; whatever
    // move the header made of the drag is undone.
    // The event is taken as a mouse event only once its type says it is one.
    const bool press = event->type() == QEvent::MouseButtonPress, release = event->type() == QEvent::MouseButtonRelease;
    if (m_groupBox && watched == m_header->viewport() && (press || release)) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (press && me->button() == Qt::LeftButton) {
            m_pressedSection = m_header->logicalIndexAt(me->position().toPoint());
        } else if (release && me->button() == Qt::LeftButton && m_pressedSection >= 0) {
            const QString field = m_model->fieldName(m_pressedSection);
            m_pressedSection = -1;
            const QPoint at = m_groupBar->mapFromGlobal(m_header->viewport()->mapToGlobal(me->position().toPoint()));
            if (m_groupBar->isVisible() && m_groupBar->rect().contains(at) && !field.isEmpty()
                && !m_model->isComputed(m_model->columnOf(field))) {
                m_droppedOnGroupBox = true;
                const QVector<Column> order = m_columns;
                QTimer::singleShot(0, this, [this, order, field] {
                    m_droppedOnGroupBox = false;
                    m_columns = order;
                    applyColumns();
                    groupBy(field);
                    markUserChange();
                });
            }
        }
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        spreadAutoWidths();
        placeDetails();
    }
    // The window closing (long-lived forms only hide) is when a list stores its layout.
    if (watched == m_watchedWindow && event->type() == QEvent::Hide && m_autoSave && m_userChanged) saveLayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace kit
