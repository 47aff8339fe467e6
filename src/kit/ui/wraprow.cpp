#include "kit/ui/wraprow.h"

#include "kit/ui/focusinsight.h"

#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace kit {

namespace {

// One item of a line, as a box layout weighs it.
struct Slot {
    int hint = 0;
    int least = 0;
    int most = 0;
    int stretch = 0;
    bool expansive = false;
    bool empty = false;   // a stretch: no gap on either side
    bool done = false;
    int size = 0;
    int pos = 0;
};

// A box layout's stretch factor and hint: an item that stretches asks only its least.
int smartHint(const Slot &s) { return s.stretch > 0 ? s.least : s.hint; }

qint64 toFixed(qint64 i) { return i * 256; }
int fRound(qint64 i) { return int((i % 256 < 128) ? i / 256 : 1 + i / 256); }

// Sizes and places `chain` along `space` from `pos` as QHBoxLayout does
// (Qt's own share-out of a box layout, between hint and least, or beyond the
// hints by stretch and expansiveness, within the most each may take).
void shareOut(std::vector<Slot> &chain, int pos, int space, int gap)
{
    int cHint = 0, cMin = 0, sumStretch = 0, sumSpacing = 0, expandingCount = 0, spacerCount = 0;
    bool allEmptyNonstretch = true;
    bool pending = false;
    for (Slot &s : chain) {
        s.done = false;
        cHint += smartHint(s);
        cMin += s.least;
        sumStretch += s.stretch;
        if (!s.empty) {
            if (pending) {
                sumSpacing += gap;
                ++spacerCount;
            }
            pending = true;
        }
        if (s.expansive) ++expandingCount;
        allEmptyNonstretch = allEmptyNonstretch && s.empty && !s.expansive && s.stretch <= 0;
    }
    const int n0 = int(chain.size());
    int extraspace = 0;
    if (space < cMin + sumSpacing) {
        // Narrower than its least: each at its least (a line of one item too wide for it).
        for (Slot &s : chain) s.size = s.least;
        if (chain.size() == 1) chain[0].size = std::max(0, space);
    } else if (space < cHint + sumSpacing) {
        // Between the least and the hints: each gives up an equal share.
        int n = n0;
        int overdraft = cHint - (space - sumSpacing);
        for (Slot &s : chain)
            if (s.least >= smartHint(s)) {
                s.size = smartHint(s);
                s.done = true;
                --n;
            }
        bool finished = n == 0;
        while (!finished) {
            finished = true;
            const qint64 over = toFixed(overdraft);
            qint64 fw = 0;
            for (Slot &s : chain) {
                if (s.done) continue;
                fw += over / n;
                const int w = fRound(fw);
                s.size = smartHint(s) - w;
                fw -= toFixed(w);
                if (s.size < s.least) {
                    s.done = true;
                    s.size = s.least;
                    finished = false;
                    overdraft -= smartHint(s) - s.least;
                    --n;
                    break;
                }
            }
        }
    } else {
        // Room to spare: by stretch, else to the expansive, else to all alike.
        int n = n0;
        int spaceLeft = space - sumSpacing;
        // An item whose size is settled leaves the share-out.
        const auto settle = [&](Slot &s, int size) {
            s.size = size;
            s.done = true;
            spaceLeft -= size;
            sumStretch -= s.stretch;
            if (s.expansive) --expandingCount;
            --n;
        };
        for (Slot &s : chain)
            if (!s.done && (s.most <= smartHint(s) || (!allEmptyNonstretch && s.empty && !s.expansive && s.stretch == 0)))
                settle(s, smartHint(s));
        extraspace = spaceLeft;
        int surplus, deficit;
        do {
            surplus = deficit = 0;
            const qint64 fspace = toFixed(spaceLeft);
            qint64 fw = 0;
            for (Slot &s : chain) {
                if (s.done) continue;
                extraspace = 0;
                if (sumStretch > 0) fw += (fspace * s.stretch) / sumStretch;
                else if (expandingCount > 0) fw += (fspace * (s.expansive ? 1 : 0)) / expandingCount;
                else fw += fspace / n;
                const int w = fRound(fw);
                s.size = w;
                fw -= toFixed(w);
                if (w < smartHint(s)) deficit += smartHint(s) - w;
                else if (w > s.most) surplus += w - s.most;
            }
            if (deficit > 0 && surplus <= deficit) {
                for (Slot &s : chain)
                    if (!s.done && s.size < smartHint(s)) settle(s, smartHint(s));
            }
            if (surplus > 0 && surplus >= deficit) {
                for (Slot &s : chain)
                    if (!s.done && s.size > s.most) settle(s, s.most);
            }
        } while (n > 0 && surplus != deficit);
        if (n == 0) extraspace = spaceLeft;
    }
    // What no item takes goes evenly into the gaps, the two ends included.
    const int extra = extraspace / (spacerCount + 2);
    int p = pos + extra;
    for (Slot &s : chain) {
        s.pos = p;
        p += s.size;
        if (!s.empty) p += gap + extra;
    }
}

} // namespace

WrapRow::WrapRow(QWidget *parent) : QLayout(parent) {}

WrapRow::~WrapRow()
{
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void WrapRow::addWidget(QWidget *widget, int stretch)
{
    addChildWidget(widget);
    m_items.append({new QWidgetItem(widget), stretch});
    invalidate();
}

void WrapRow::insertWidget(int index, QWidget *widget, int stretch)
{
    addChildWidget(widget);
    m_items.insert(index < 0 || index > m_items.size() ? m_items.size() : index, {new QWidgetItem(widget), stretch});
    invalidate();
}

void WrapRow::addLayout(QLayout *layout, int stretch)
{
    addChildLayout(layout);
    m_items.append({layout, stretch});
    invalidate();
}

void WrapRow::addStretch()
{
    m_items.append({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0});
    invalidate();
}

void WrapRow::addItem(QLayoutItem *item)
{
    m_items.append({item, 0});
    invalidate();
}

QLayoutItem *WrapRow::itemAt(int index) const { return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr; }

QLayoutItem *WrapRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) return nullptr;
    QLayoutItem *item = m_items.takeAt(index).item;
    if (QLayout *l = item->layout(); l && l->parent() == this) l->setParent(nullptr);
    invalidate();
    return item;
}

int WrapRow::count() const { return int(m_items.size()); }

// The gap a box layout in this place takes: its own, its parent layout's, the style's.
int WrapRow::gap() const
{
    if (const int s = spacing(); s >= 0) return s;
    const QWidget *w = parentWidget();
    return w ? std::max(0, w->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal,
                                                      nullptr, w))
             : 6;
}

int WrapRow::lineGap() const
{
    const QWidget *w = parentWidget();
    const int s = w ? w->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, w) : -1;
    return s >= 0 ? s : gap();
}

// The items, line by line: all on one when their least widths fit side by
// side (as a box layout would squeeze them), else as many at their hints as
// fit on each. A stretch goes with the item after it; hidden items are left out.
QList<QList<int>> WrapRow::lines(int width) const
{
    QList<int> shown;
    int least = 0, items = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items[i].item;
        if (item->spacerItem()) {
            shown << i;
        } else if (!item->isEmpty()) {
            shown << i;
            least += item->minimumSize().width();
            ++items;
        }
    }
    if (items == 0) return {};
    if (least + (items - 1) * gap() <= width) return {shown};
    QList<QList<int>> out;
    QList<int> waiting;   // stretches before the next item
    int x = 0;
    for (int i : shown) {
        QLayoutItem *item = m_items[i].item;
        if (item->spacerItem()) {
            waiting << i;
            continue;
        }
        const int w = std::max(item->sizeHint().width(), item->minimumSize().width());
        if (out.isEmpty() || (x > 0 && x + gap() + w > width)) {
            out.append(QList<int>());
            x = 0;
        } else {
            x += gap();
        }
        x += w;
        out.last() << waiting << i;
        waiting.clear();
    }
    out.last() << waiting;
    return out;
}

int WrapRow::lineCount(int width) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    return int(lines(width - left - right).size());
}

int WrapRow::place(const QRect &rect, bool apply) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    const QList<QList<int>> rows = lines(area.width());
    int y = area.y();
    for (const QList<int> &line : rows) {
        int height = 0;
        for (int i : line) height = std::max(height, m_items[i].item->sizeHint().height());
        // One line takes the whole height, as a box layout gives it.
        if (rows.size() == 1) height = std::max(height, area.height());
        if (apply) {
            std::vector<Slot> chain;
            for (int i : line) {
                QLayoutItem *item = m_items[i].item;
                Slot s;
                s.least = item->minimumSize().width();
                s.most = std::max(s.least, item->maximumSize().width());
                s.hint = std::clamp(item->sizeHint().width(), s.least, s.most);
                s.stretch = m_items[i].stretch;
                s.expansive = item->expandingDirections() & Qt::Horizontal;
                // Wrapped, only what stretches fills its line: a button keeps its size.
                if (rows.size() > 1 && s.stretch == 0 && !s.expansive) s.most = s.hint;
                s.empty = item->spacerItem() != nullptr;
                chain.push_back(s);
            }
            // Wrapped, a line with nothing to fill it keeps to the left.
            if (rows.size() > 1 && std::none_of(chain.begin(), chain.end(), [](const Slot &s) { return s.stretch > 0 || s.expansive; })) {
                Slot rest;
                rest.most = QLAYOUTSIZE_MAX;
                rest.expansive = rest.empty = true;
                chain.push_back(rest);
            }
            shareOut(chain, area.x(), area.width(), gap());
            for (size_t k = 0; k < size_t(line.size()); ++k)
                m_items[line[int(k)]].item->setGeometry(QRect(chain[k].pos, y, chain[k].size, height));
        }
        y += height + lineGap();
    }
    if (!rows.isEmpty()) y -= lineGap();
    return y - area.y() + top + bottom;
}

QSize WrapRow::sizeHint() const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    int width = 0, height = 0, items = 0;
    for (const Entry &e : m_items) {
        if (e.item->spacerItem() || e.item->isEmpty()) continue;
        width += e.item->sizeHint().width();
        height = std::max(height, e.item->sizeHint().height());
        ++items;
    }
    if (items > 1) width += (items - 1) * gap();
    return {width + left + right, height + top + bottom};
}

QSize WrapRow::minimumSize() const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    QSize least(0, 0);
    for (const Entry &e : m_items)
        if (!e.item->spacerItem() && !e.item->isEmpty()) least = least.expandedTo(e.item->minimumSize());
    return {least.width() + left + right, least.height() + top + bottom};
}

QSize WrapRow::maximumSize() const { return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX}; }

Qt::Orientations WrapRow::expandingDirections() const
{
    Qt::Orientations out;
    for (const Entry &e : m_items)
        if (!e.item->isEmpty() || e.item->spacerItem()) out |= e.item->expandingDirections() & Qt::Horizontal;
    return out;
}

bool WrapRow::hasHeightForWidth() const { return true; }

int WrapRow::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void WrapRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

SideScroll::SideScroll(QWidget *band, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    band->setAutoFillBackground(false);
    setWidget(band);
    viewport()->setAutoFillBackground(false);
    // However the focus comes to one of its fields, not only by Tab among them.
    keepFocusInSight();
    // Not a stop of its own: Tab goes from the field before the band straight
    // to its first field, never to a frame that shows no focus.
    setFocusPolicy(Qt::NoFocus);
}

int SideScroll::barHeight() const
{
    return width() < widget()->minimumSizeHint().width() ? horizontalScrollBar()->sizeHint().height() : 0;
}

QSize SideScroll::sizeHint() const
{
    const QSize band = widget()->sizeHint();
    return {band.width(), qMax(band.height(), widget()->minimumSizeHint().height()) + barHeight()};
}

QSize SideScroll::minimumSizeHint() const
{
    // Narrow enough for any screen the program is made for; the band scrolls.
    return {qMin(widget()->minimumSizeHint().width(), 200), sizeHint().height()};
}

void SideScroll::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    // Taller by the scroll bar once it is needed, shorter once it is not.
    if (const int bar = barHeight(); bar != m_bar) {
        m_bar = bar;
        updateGeometry();
    }
}

} // namespace kit
