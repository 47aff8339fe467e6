#include "kit/ui/gridparts.h"

#include "kit/ui/form.h"
#include "kit/ui/grid.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QApplication>
#include <QGlyphRun>
#include <QTextLayout>

#include <optional>

namespace kit {

namespace {
constexpr int ArrowArea = 20; // px at the left of a group line that open or close it
}

// ---------------------------------------------------------------- GridView

namespace {

// The palette's group a cell is drawn in, as the styles choose it.
QPalette::ColorGroup cellColorGroup(bool enabled, QStyle::State state)
{
    if (!enabled) return QPalette::Disabled;
    return state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

bool isFusion(const QStyle *style)
{
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// The application's style, with the row panel the table asks for under every
// cell of a row that is not selected filled here as the common style fills
// it: the alternate rows' colour or nothing. Asked of the fusion style, it
// works out its frame colours anew for every cell.
class CellStyle : public QProxyStyle {
public:
    explicit CellStyle(QStyle *base) : QProxyStyle(base) {}
    void drawPrimitive(PrimitiveElement e, const QStyleOption *opt, QPainter *p, const QWidget *w) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(opt);
        if (e != PE_PanelItemViewRow || !item || (item->state & State_Selected))
            return QProxyStyle::drawPrimitive(e, opt, p, w);
        if (!(item->features & QStyleOptionViewItem::Alternate)) return;
        const bool enabled = w ? w->isEnabled() : bool(item->state & State_Enabled);
        p->fillRect(item->rect, item->palette.brush(cellColorGroup(enabled, item->state), QPalette::AlternateBase));
    }
    // A tall scroll bar is drawn a band at a time. The raster engine hands a
    // shaded fill of more than 95 lines to its threads in pieces, and for a
    // bar 14 pixels wide the handing over cost a millisecond a bar, many
    // times the drawing; clipped to a band, each fill stays on this thread.
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p, const QWidget *w) const override
    {
        constexpr int Band = 90;
        if (cc != CC_ScrollBar || opt->rect.height() <= Band) return QProxyStyle::drawComplexControl(cc, opt, p, w);
        for (int y = opt->rect.top(); y <= opt->rect.bottom(); y += Band) {
            p->save();
            p->setClipRect(QRect(opt->rect.left(), y, opt->rect.width(), Band), Qt::IntersectClip);
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            p->restore();
        }
    }
};

// The style whose item-view cell the grid's delegate draws as it does: panel,
// then the text inside the focus frame's margin. Any other (a platform style,
// a style sheet) draws its cells itself.
bool commonCellStyle(const QStyle *style)
{
    if (const auto *cells = dynamic_cast<const CellStyle *>(style)) style = cells->baseStyle();
    return style && !style->inherits("QStyleSheetStyle") && isFusion(style);
}

} // namespace

GridView::GridView(Grid *grid) : QTableView(grid), m_grid(grid), m_delegate(new GridDelegate(this))
{
    if (isFusion(QApplication::style())) {
        auto *cells = new CellStyle(QStyleFactory::create(QApplication::style()->name()));
        cells->setParent(this);
        setStyle(cells);
        verticalScrollBar()->setStyle(cells);
    }
    setItemDelegate(m_delegate);
    // A cut text keeps its start: a number keeps its leading digits.
    setTextElideMode(Qt::ElideRight);
    // The cells keep the grid's pixel between them; its lines are drawn here
    // (see paintGridLines), not by the table.
    setGridStyle(Qt::NoPen);
}

void GridView::paintNow()
{
    executeDelayedItemsLayout();
    viewport()->repaint();
}

void GridView::followRowCount()
{
    QHeaderView *rows = verticalHeader();
    disconnect(rows, SIGNAL(sectionCountChanged(int,int)), this, SLOT(rowCountChanged(int,int)));
    connect(rows, &QHeaderView::sectionCountChanged, this, &GridView::rowsCounted);
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int) { m_insertedFirst = first; });
}

void GridView::rowsCounted(int oldCount, int newCount)
{
    const int first = std::exchange(m_insertedFirst, -1);
    const int lastShown = rowAt(viewport()->height() - 1);
    if (newCount > oldCount && lastShown >= 0 && first > lastShown) {
        updateGeometries();
        return;
    }
    rowCountChanged(oldCount, newCount);
}

bool GridView::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QModelIndex idx = indexAt(help->pos());
        if (idx.isValid() && !idx.data(Qt::ToolTipRole).isValid()) {
            const QString text = idx.data(Qt::DisplayRole).toString();
            const QVariant font = idx.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : this->font());
            const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
            int need = fm.horizontalAdvance(text) + margin;
            // A cell drawn by a delegate of its own (a picker's button beside the text) says what it needs.
            if (itemDelegateForIndex(idx) != m_delegate) need = qMax(need, sizeHintForIndex(idx).width());
            if (!text.isEmpty() && need > visualRect(idx).width()) {
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(idx));
                return true;
            }
            QToolTip::hideText();
        }
    }
    return QTableView::viewportEvent(e);
}

int GridView::groupAt(int line) const { return m_grid->model()->groupOfLine(line); }

void GridView::toggleGroup(int group)
{
    if (group >= 0) m_grid->setGroupExpanded(group, !m_grid->isGroupExpanded(group));
}

void GridView::paintEvent(QPaintEvent *e)
{
    QTableView::paintEvent(e);
    if (showGrid()) paintGridLines(e->region());
    GridModel *m = m_grid->model();
    if (m->groupColumn() < 0 || m->rowCount() == 0) return;

    QPainter p(viewport());
    p.setClipRegion(e->region());
    const int first = qMax(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = m->rowCount() - 1;
    QFont bold = font();
    bold.setBold(true);
    const int current = currentIndex().row();
    for (int line = first; line <= last; ++line) {
        const int g = groupAt(line);
        if (g < 0) continue;
        const QRect r(0, rowViewportPosition(line), viewport()->width(), rowHeight(line));
        const bool selected = line == current;
        p.fillRect(r, selected ? palette().highlight() : palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(r.bottomLeft(), r.bottomRight());

        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(r.left() + 4, r.top() + (r.height() - 10) / 2, 10, 10);
        arrow.palette.setColor(QPalette::ButtonText, selected ? palette().highlightedText().color() : palette().text().color());
        style()->drawPrimitive(m->isGroupExpanded(g) ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
                               &arrow, &p, this);

        p.setFont(bold);
        p.setPen(selected ? palette().highlightedText().color() : palette().buttonText().color());
        p.drawText(r.adjusted(ArrowArea, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m->groupCaption(g));
    }
}

// The lines the table would draw, where it would draw them: under each row
// and beside each column, over the rows and columns there are. The table
// draws a line a pixel at a time (a tenth of painting a full screen of a
// list); filled one pixel wide, the same lines cost next to nothing.
void GridView::paintGridLines(const QRegion &region)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leftTop = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *cols = horizontalHeader();
    const bool rtl = isRightToLeft();
    const int lastY = rows->length() - rows->offset() - 1;
    const int lastX = cols->length() - cols->offset() - (rtl ? 0 : 1);
    QPainter p(viewport());
    for (QRect area : region) {
        area.setBottom(qMin(area.bottom(), lastY));
        if (rtl)
            area.setLeft(qMax(area.left(), viewport()->width() - lastX));
        else
            area.setRight(qMin(area.right(), lastX));
        if (!area.isValid()) continue;
        int left = cols->visualIndexAt(area.left());
        int right = cols->visualIndexAt(area.right());
        if (rtl) std::swap(left, right);
        if (left == -1) left = 0;
        if (right == -1) right = cols->count() - 1;
        const int top = rows->visualIndexAt(area.top());
        int bottom = rows->visualIndexAt(area.bottom());
        if (bottom == -1) bottom = rows->count() - 1;
        if (top == -1 || top > bottom) continue;
        const auto across = [&](int y) { p.fillRect(QRect(area.left(), y, area.width(), 1), color); };
        const auto down = [&](int x) { p.fillRect(QRect(x, area.top(), 1, area.height()), color); };
        for (int v = top; v <= bottom; ++v) {
            const int row = rows->logicalIndex(v);
            if (!rows->isSectionHidden(row)) across(rowViewportPosition(row) + rowHeight(row) - 1);
        }
        for (int v = left; v <= right; ++v) {
            const int col = cols->logicalIndex(v);
            if (!cols->isSectionHidden(col)) down(columnViewportPosition(col) + (rtl ? 0 : columnWidth(col) - 1));
        }
        if (leftTop && cols->isHidden()) {
            const int row = rows->logicalIndex(top);
            if (!rows->isSectionHidden(row) && rowViewportPosition(row) == area.top()) across(area.top());
        }
        if (leftTop && rows->isHidden()) {
            const int col = cols->logicalIndex(left);
            if (!cols->isSectionHidden(col)) {
                const int x = columnViewportPosition(col) + (rtl ? columnWidth(left) - 1 : 0);
                if (x == (rtl ? area.right() : area.left())) down(x);
            }
        }
    }
}

void GridView::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
    if (idx.isValid() && e->button() == Qt::LeftButton && e->position().x() < ArrowArea) toggleGroup(groupAt(idx.row()));
}

void GridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && groupAt(idx.row()) >= 0) {
        if (e->position().x() >= ArrowArea) toggleGroup(groupAt(idx.row()));
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    const int g = groupAt(currentIndex().row());
    if (g >= 0) {
        switch (e->key()) {
        case Qt::Key_Right:
        case Qt::Key_Plus:
            m_grid->setGroupExpanded(g, true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            m_grid->setGroupExpanded(g, false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            toggleGroup(g);
            return;
        default: break;
        }
    } else if ((e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus) && state() != EditingState
               && m_grid->model()->isDetailEnabled() && m_grid->currentDatasetRow() >= 0) {
        m_grid->setDetailExpanded(m_grid->currentDatasetRow(), e->key() == Qt::Key_Plus);
        return;
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState
               && !m_delegate->enterEndedEdit()) {
        const int row = m_grid->currentDatasetRow();
        if (row >= 0) emit m_grid->rowActivated(row);
    }
    QTableView::keyPressEvent(e);
}

void GridView::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = m_grid->rowContextMenu();
    if (!menu) {
        QTableView::contextMenuEvent(e);
        return;
    }
    const QModelIndex idx = indexAt(viewport()->mapFromGlobal(e->globalPos()));
    if (idx.isValid()) setCurrentIndex(idx);
    menu->exec(e->globalPos());
}

// ---------------------------------------------------------------- GridDelegate

namespace {

bool oneLine(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
    return true;
}

// One line laid out at `width`; its height.
qreal layOutLine(QTextLayout &layout, int width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line.height();
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool plain = commonCellStyle(style) && (opt.features & ~QStyleOptionViewItem::Alternate) == QStyleOptionViewItem::HasDisplay
                       && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
                       && opt.textElideMode == Qt::ElideRight && opt.direction == Qt::LeftToRight && oneLine(opt.text);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const QPalette::ColorGroup cg = cellColorGroup(bool(opt.state & QStyle::State_Enabled), opt.state);
    // The panel as the style fills a text cell's: the selection, else the
    // cell's own colour. Asked of the style, it works out its frame colours
    // anew for every cell.
    if (opt.state & QStyle::State_Selected) {
        painter->fillRect(opt.rect, opt.palette.brush(cg, QPalette::Highlight));
    } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
        const QPointF brushOrigin = painter->brushOrigin();
        painter->setBrushOrigin(opt.rect.topLeft());
        painter->fillRect(opt.rect, opt.backgroundBrush);
        painter->setBrushOrigin(brushOrigin);
    }
    if (opt.text.isEmpty()) return;
    painter->setPen(opt.palette.color(cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const Shaped &shaped = shape(opt, textRect.width());
    const QRect lines = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                            QSize(textRect.width(), shaped.height), textRect);
    const QPointF origin(textRect.left(), lines.top());
    // The text is cut to its width already; only a line taller than its
    // row needs the cell's bounds.
    const bool clip = shaped.height > opt.rect.height();
    if (clip) {
        painter->save();
        painter->setClipRect(opt.rect);
    }
    for (const QGlyphRun &run : shaped.runs) painter->drawGlyphRun(origin, run);
    if (clip) painter->restore();
}

const GridDelegate::Shaped &GridDelegate::shape(const QStyleOptionViewItem &opt, int width) const
{
    useFont(opt.font);
    // A list repeats its texts ("Açık", "0,00", a make, a date): each is
    // shaped once for its column's width and alignment.
    QString key = opt.text;
    key += QChar(0);
    key += QString::number(width);
    key += QChar(0);
    key += QString::number(int(opt.displayAlignment) | (opt.direction == Qt::RightToLeft ? 0x10000 : 0));
    QHash<QString, Shaped> &shaped = m_kept->shaped;
    if (const auto it = shaped.constFind(key); it != shaped.constEnd()) return *it;
    if (shaped.size() >= 4096) shaped.clear();

    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    // Too wide: cut at its end and marked, so a number never loses its
    // leading digits. A text far too wide goes to the cut at once; the
    // cut gives back a text that fits as it is, so a wrong guess costs
    // time, never a different picture.
    const auto elided = [&] { return QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, width); };
    const bool farTooWide = roughWidth(opt.text) > width * 1.2 + 8;
    QTextLayout layout(farTooWide ? elided() : opt.text, opt.font);
    layout.setTextOption(textOption);
    qreal height = layOutLine(layout, width);
    if (!farTooWide && layout.lineAt(0).naturalTextWidth() > width) {
        layout.setText(elided());
        height = layOutLine(layout, width);
    }
    return *shaped.insert(key, Shaped{layout.glyphRuns(), int(height)});
}

GridDelegate::Kept &GridDelegate::kept()
{
    thread_local Kept k;   // cells are drawn on the thread of the widgets
    return k;
}

void GridDelegate::useFont(const QFont &font) const
{
    Kept &k = kept();
    if (m_kept && m_generation == k.generation && font == m_font) return;
    if (k.fonts.size() >= 8) {
        k.fonts.clear();
        ++k.generation;
    }
    m_font = font;
    m_kept = &k.fonts[font.key()];
    m_generation = k.generation;
}

qreal GridDelegate::roughWidth(const QString &text) const
{
    QHash<char16_t, qreal> &advances = m_kept->advances;
    std::optional<QFontMetricsF> fm;
    qreal sum = 0;
    for (const QChar c : text) {
        if (c.isSurrogate()) return 0;   // not guessed: laid out and measured
        auto it = advances.constFind(c.unicode());
        if (it == advances.constEnd()) {
            if (!fm) fm.emplace(m_font);
            it = advances.insert(c.unicode(), fm->horizontalAdvance(c));
        }
        sum += *it;
    }
    return sum;
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor || event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
    const int key = static_cast<const QKeyEvent *>(event)->key();
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QTextEdit *>(editor)
                       && !qobject_cast<QPlainTextEdit *>(editor);
    // A line editor has no use for Up and Down: they leave the cell, stored,
    // before the list moves (or, past the last row, adds one).
    const bool upDown = (key == Qt::Key_Up || key == Qt::Key_Down) && qobject_cast<QLineEdit *>(editor);
    if (!enter && !upDown) return QStyledItemDelegate::eventFilter(object, event);
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    if (enter) {
        m_enterEndedEdit = true;
        QMetaObject::invokeMethod(this, [this] { m_enterEndedEdit = false; }, Qt::QueuedConnection);
    }
    return false;   // the key goes on to the editor and up to the table
}

// ---------------------------------------------------------------- GridHeader

GridHeader::GridHeader(Grid *grid) : CaptionHeader(Qt::Horizontal, grid), m_grid(grid)
{
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::layoutEditors);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::layoutEditors);
    connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::layoutEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        ensureEditors();
        layoutEditors();
    });
}

int GridHeader::editHeight() const { return fontMetrics().height() + 8; }

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (m_filterVisible) s.rheight() += editHeight();
    return s;
}

QSize CaptionHeader::sectionSizeFromContents(int logical) const
{
    // A new font or style reaches the header's own parts (and the table asks
    // for its size through them) before the header hears of it: the sizes go
    // with the font and style they were measured in.
    if (font() != m_sizesFont || style() != m_sizesStyle) {
        m_sectionSizes.clear();
        m_sizesFont = font();
        m_sizesStyle = style();
    }
    const QString caption = model() ? model()->headerData(logical, orientation()).toString() : QString();
    const QString key = (isSortIndicatorShown() ? QLatin1Char('^') : QLatin1Char(' ')) + caption;
    if (const auto it = m_sectionSizes.constFind(key); it != m_sectionSizes.cend()) return *it;
    const QSize size = QHeaderView::sectionSizeFromContents(logical);
    m_sectionSizes.insert(key, size);
    return size;
}

void CaptionHeader::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::StyleChange) m_sectionSizes.clear();
    QHeaderView::changeEvent(e);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    QHeaderView::paintSection(painter, m_filterVisible ? rect.adjusted(0, 0, 0, -editHeight()) : rect, logical);
}

void GridHeader::resizeEvent(QResizeEvent *e)
{
    QHeaderView::resizeEvent(e);
    layoutEditors();
}

void GridHeader::setFilterRowVisible(bool on)
{
    if (m_filterVisible == on) return;
    m_filterVisible = on;
    ensureEditors();
    // The table places its header by the header's size hint.
    updateGeometry();
    QMetaObject::invokeMethod(m_grid->view(), "updateGeometries");
    layoutEditors();
    viewport()->update();
}

void GridHeader::ensureEditors()
{
    if (!m_grid) return;
    const int n = m_filterVisible ? count() : 0;
    while (m_edits.size() > n) delete m_edits.takeLast();
    while (m_edits.size() < n) {
        const int logical = int(m_edits.size());
        auto *edit = new QLineEdit(viewport());
        const QString field = m_grid->model()->fieldName(logical);
        edit->setObjectName(QStringLiteral("filter_") + field);
        edit->setPlaceholderText(QStringLiteral("Süz..."));
        edit->setClearButtonEnabled(true);
        edit->setFrame(false);
        edit->setText(m_grid->columnFilter(field));
        // Enter applies the filter at once instead of moving to the next field.
        FormBehaviour::setEnterOptOut(edit);
        connect(edit, &QLineEdit::textEdited, this, [this, logical](const QString &t) { emit filterEdited(logical, t); });
        connect(edit, &QLineEdit::returnPressed, this, [this, logical, edit] { emit filterEdited(logical, edit->text()); });
        m_edits.append(edit);
    }
}

QLineEdit *GridHeader::filterEdit(int logical) const
{
    return logical >= 0 && logical < m_edits.size() ? m_edits[logical] : nullptr;
}

void GridHeader::setFilterText(int logical, const QString &text)
{
    if (QLineEdit *e = filterEdit(logical)) {
        if (e->text() != text) e->setText(text);
    }
}

void GridHeader::gridGoes()
{
    // The table (and this header with it) goes after the grid: what it
    // still tells the header, a section count or geometry, asks the grid nothing.
    m_grid = nullptr;
}

void GridHeader::layoutEditors()
{
    if (!m_filterVisible || !m_grid) return;
    const int h = editHeight();
    const int top = viewport()->height() - h;
    for (int l = 0; l < m_edits.size(); ++l) {
        QLineEdit *e = m_edits[l];
        if (isSectionHidden(l) || sectionSize(l) <= 0 || !m_grid->isColumnFilterable(m_grid->model()->fieldName(l))) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(l) + 1, top, sectionSize(l) - 2, h - 1);
        e->show();
    }
}

// ---------------------------------------------------------------- GridFooter

GridFooter::GridFooter(Grid *grid) : QWidget(grid), m_grid(grid)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

int GridFooter::viewportLeft() const
{
    return m_grid->view()->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - pos().x();
}

QRect GridFooter::cellRect(int logical) const
{
    QHeaderView *header = m_grid->header();
    if (logical < 0 || logical >= header->count() || header->isSectionHidden(logical)) return {};
    return QRect(viewportLeft() + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
}

int GridFooter::logicalAt(const QPoint &pos) const
{
    return m_grid->header()->logicalIndexAt(pos.x() - viewportLeft());
}

bool GridFooter::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const int l = logicalAt(help->pos());
        const QString text = l >= 0 ? m_grid->model()->summaryText(l) : QString();
        const QRect cell = cellRect(l);
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > cell.width() - 2 * TextMargin) {
            QToolTip::showText(help->globalPos(), text, this, cell);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(rect().topLeft(), rect().topRight());

    QTableView *view = m_grid->view();
    QHeaderView *header = m_grid->header();
    GridModel *m = m_grid->model();
    p.setClipRect(QRect(viewportLeft(), 0, view->viewport()->width(), height()));
    Dataset *ds = m->dataset();
    for (int v = 0; v < header->count(); ++v) {
        const int l = header->logicalIndex(v);
        if (header->isSectionHidden(l)) continue;
        const QRect cell = cellRect(l);
        p.setPen(palette().mid().color());
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m->summaryText(l);
        if (text.isEmpty()) continue;
        const bool number = ds && l < ds->fieldCount() &&
                            (ds->fieldDefs()[size_t(l)].type == FieldType::Money ||
                             ds->fieldDefs()[size_t(l)].type == FieldType::Integer ||
                             m->summaryKind(l) == SummaryKind::Count);
        // Too wide for its cell: cut at the end and marked, never clipped at
        // the left, where a sum would lose its leading digits and read as
        // another figure.
        const QRect textRect = cell.adjusted(TextMargin, 0, -TextMargin, 0);
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
        p.setPen(palette().buttonText().color());
        p.drawText(textRect, (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
    }
}

// ---------------------------------------------------------------- GridGroupBar

GridGroupBar::GridGroupBar(Grid *grid) : QWidget(grid)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("groupCaption"));
    lay->addWidget(m_label);
    lay->addStretch(1);
    auto add = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, grid, slot);
        lay->addWidget(b);
        m_buttons.append(b);
    };
    add(QStringLiteral("Tümünü Aç"), "groupExpandAll", [grid] { grid->expandAll(); });
    add(QStringLiteral("Tümünü Kapat"), "groupCollapseAll", [grid] { grid->collapseAll(); });
    add(QStringLiteral("Gruplamayı Kaldır"), "groupRemove", [grid] { grid->ungroup(); });
}

void GridGroupBar::setText(const QString &text) { m_label->setText(text); }

void GridGroupBar::setButtonsVisible(bool on)
{
    for (QToolButton *b : std::as_const(m_buttons)) b->setVisible(on);
}

void GridGroupBar::setDark(bool on)
{
    setAutoFillBackground(on);
    QPalette pal = parentWidget()->palette();
    if (on) {
        pal.setColor(QPalette::Window, QColor(0x4a, 0x55, 0x68));
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::ButtonText, Qt::white);
    }
    setPalette(pal);
    setMinimumHeight(on ? fontMetrics().height() + 14 : 0);
}

} // namespace kit
