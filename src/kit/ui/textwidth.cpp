#include "kit/ui/textwidth.h"

#include "kit/ui/grid.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace kit {

struct TextAdvances::Tables {
    explicit Tables(const QFont &font)
        : fm(font), step(new float[size_t(TableSize) * TableSize])
    {
        std::fill(std::begin(advance), std::end(advance), -1.0f);
        std::fill_n(step.get(), size_t(TableSize) * TableSize, std::numeric_limits<float>::quiet_NaN());
        slack = 1.0 + 0.1 * fm.height();
    }
    // Latin letters (Turkish ones among them), digits and signs in tables, the rest by hash.
    static constexpr char32_t TableSize = 0x180;
    QFontMetricsF fm;
    float advance[TableSize];
    // A character's advance with the kerning it takes after the one before it,
    // in one entry (TableSize x TableSize, NaN: not measured yet): a long list
    // reads one entry a character.
    std::unique_ptr<float[]> step;
    QHash<char32_t, qreal> wideAdvance;
    QHash<quint64, qreal> wideKerning;
    qreal slack = 2;
    // The last copy handed out, while nothing was measured since.
    std::shared_ptr<const Known> known;

    static QString text(char32_t c) { return QString::fromUcs4(&c, 1); }
    qreal measure(char32_t c) { return fm.horizontalAdvance(text(c)); }
    qreal advanceOf(char32_t c)
    {
        if (c < TableSize && advance[c] >= 0) return advance[c];
        return measureAdvance(c);
    }
    Q_NEVER_INLINE qreal measureAdvance(char32_t c)
    {
        if (c < TableSize) {
            known.reset();
            return advance[c] = float(measure(c));
        }
        auto it = wideAdvance.constFind(c);
        if (it == wideAdvance.constEnd()) it = wideAdvance.insert(c, measure(c));
        return *it;
    }
    qreal measurePair(char32_t a, char32_t b) { return fm.horizontalAdvance(text(a) + text(b)) - advanceOf(a) - advanceOf(b); }
    qreal stepOf(char32_t a, char32_t b)
    {
        if (a < TableSize && b < TableSize) {
            const float s = step[size_t(a) * TableSize + b];
            if (!std::isnan(s)) return s;
        }
        return measureStep(a, b);
    }
    Q_NEVER_INLINE qreal measureStep(char32_t a, char32_t b)
    {
        if (a < TableSize && b < TableSize) {
            const float s = float(measurePair(a, b) + advanceOf(b));
            known.reset();
            return step[size_t(a) * TableSize + b] = s;
        }
        const quint64 key = (quint64(a) << 32) | b;
        auto it = wideKerning.constFind(key);
        if (it == wideKerning.constEnd()) it = wideKerning.insert(key, measurePair(a, b));
        return *it + advanceOf(b);
    }
    std::shared_ptr<const Known> copy()
    {
        if (known) return known;
        std::shared_ptr<Known> k(new Known);
        k->advance.reset(new float[TableSize]);
        std::copy(std::begin(advance), std::end(advance), k->advance.get());
        k->step.reset(new float[size_t(TableSize) * TableSize]);
        std::copy_n(step.get(), size_t(TableSize) * TableSize, k->step.get());
        known = k;
        return known;
    }
    // An estimate from a copy alone: false at the first character or pair not measured.
    template <class Next> static bool knownEstimate(const Known &k, Next next, qreal &out)
    {
        char32_t prev, c;
        out = 0;
        if (!next(prev)) return true;
        if (prev >= TableSize || k.advance[prev] < 0) return false;
        qreal sum = k.advance[prev];
        while (next(c)) {
            if (prev >= TableSize || c >= TableSize) return false;
            const float s = k.step[size_t(prev) * TableSize + c];
            if (std::isnan(s)) return false;
            sum += s;
            prev = c;
        }
        out = sum;
        return true;
    }
    // The characters one by one (`next` gives the next code point, false at the end).
    template <class Next> qreal estimate(Next next)
    {
        char32_t prev, c;
        if (!next(prev)) return 0;
        qreal sum = advanceOf(prev);
        while (next(c)) {
            sum += stepOf(prev, c);
            prev = c;
        }
        return sum;
    }
};

namespace {

std::shared_ptr<TextAdvances::Tables> tablesFor(const QFont &font)
{
    // Kept for the program's life: a handful of fonts, each asked by many lists.
    static QHash<QString, std::shared_ptr<TextAdvances::Tables>> tables;
    const QString key = font.key();
    auto it = tables.find(key);
    if (it == tables.end()) it = tables.insert(key, std::make_shared<TextAdvances::Tables>(font));
    return *it;
}

} // namespace

TextAdvances::TextAdvances(const QFont &font) : m_t(tablesFor(font)) {}

qreal TextAdvances::slack() const { return m_t->slack; }

qreal TextAdvances::of(const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16()), *end = p + text.size();
    return m_t->estimate([&](char32_t &c) {
        if (p == end) return false;
        c = *p++;
        if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) c = QChar::surrogateToUcs4(char16_t(c), *p++);
        return true;
    });
}

namespace {

// The code points of a UTF-8 text one by one, as QString::fromUtf8 reads them.
struct Utf8Points {
    const uchar *p, *end;
    Utf8Points(const char *utf8, qsizetype size) : p(reinterpret_cast<const uchar *>(utf8)), end(p + size) {}
    bool operator()(char32_t &c)
    {
        if (p == end) return false;
        const uchar b = *p++;
        if (b < 0x80) {
            c = b;
            return true;
        }
        int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (more < 0 || end - p < more) {
            c = 0xFFFD;   // as QString::fromUtf8 shows a broken sequence
            return true;
        }
        c = more == 1 ? (b & 0x1F) : more == 2 ? (b & 0x0F) : (b & 0x07);
        for (; more > 0; --more) c = (c << 6) | (*p++ & 0x3F);
        return true;
    }
};

} // namespace

qreal TextAdvances::ofUtf8(const char *utf8, qsizetype size) { return m_t->estimate(Utf8Points(utf8, size)); }

std::shared_ptr<const TextAdvances::Known> TextAdvances::known() const { return m_t->copy(); }

bool TextAdvances::Known::ofUtf8(const char *utf8, qsizetype size, qreal &out) const
{
    return Tables::knownEstimate(*this, Utf8Points(utf8, size), out);
}

// ---------------------------------------------------------------- the widest texts

int WidestTexts::find(int key) const
{
    for (int i = 0; i < m_kept.size(); ++i)
        if (m_kept[i].key == key) return i;
    return -1;
}

void WidestTexts::insert(qreal estimate, const QString &text, int key)
{
    const auto at = std::find_if(m_kept.begin(), m_kept.end(), [&](const Candidate &c) { return estimate > c.estimate; });
    m_kept.insert(at, {estimate, text, key});
    if (m_kept.size() > Kept) {
        m_floor = qMax(m_floor, m_kept.last().estimate);
        m_kept.removeLast();
    }
}

void WidestTexts::add(const QString &text, int key)
{
    if (text.isEmpty()) return;
    const qreal estimate = m_advances.of(text);
    if (m_kept.size() == Kept && estimate <= m_kept.last().estimate) {
        m_floor = qMax(m_floor, estimate);
        return;
    }
    insert(estimate, text, key);
}

void WidestTexts::addUtf8(const char *utf8, qsizetype size, int key)
{
    if (size <= 0) return;
    const qreal estimate = m_advances.ofUtf8(utf8, size);
    // Only a text that is kept is decoded: a long list gives mostly others.
    if (m_kept.size() == Kept && estimate <= m_kept.last().estimate) {
        m_floor = qMax(m_floor, estimate);
        return;
    }
    insert(estimate, QString::fromUtf8(utf8, size), key);
}

bool WidestTexts::addKnownUtf8(const TextAdvances::Known &known, const char *utf8, qsizetype size, int key)
{
    if (size <= 0) return true;
    qreal estimate;
    if (!known.ofUtf8(utf8, size, estimate)) return false;
    if (m_kept.size() == Kept && estimate <= m_kept.last().estimate) {
        m_floor = qMax(m_floor, estimate);
        return true;
    }
    insert(estimate, QString::fromUtf8(utf8, size), key);
    return true;
}

void WidestTexts::merge(const WidestTexts &other)
{
    m_floor = qMax(m_floor, other.m_floor);
    for (const Candidate &c : other.m_kept) {
        if (m_kept.size() == Kept && c.estimate <= m_kept.last().estimate) {
            m_floor = qMax(m_floor, c.estimate);
            continue;
        }
        insert(c.estimate, c.text, c.key);
    }
}

bool WidestTexts::take(int at)
{
    // The widest by estimate or as laid out: with it gone the rest may be narrower than width() said.
    bool widest = at == 0;
    if (!widest && m_kept[at].exact >= 0) {
        widest = true;
        for (int i = 0; i < m_kept.size() && widest; ++i)
            if (i != at && m_kept[i].exact > m_kept[at].exact) widest = false;
    }
    m_kept.removeAt(at);
    return !widest;
}

bool WidestTexts::change(int key, const QString &text)
{
    const int at = find(key);
    if (at < 0) {
        add(text, key);
        return true;
    }
    const qreal estimate = text.isEmpty() ? 0 : m_advances.of(text);
    if (estimate >= m_kept[at].estimate && !text.isEmpty()) {
        // Grown in place: it keeps its place among the widest or climbs.
        m_kept.removeAt(at);
        insert(estimate, text, key);
        return true;
    }
    const bool sound = take(at);
    add(text, key);
    return sound;
}

bool WidestTexts::changeUtf8(int key, const char *utf8, qsizetype size)
{
    if (find(key) >= 0) return change(key, QString::fromUtf8(utf8, size));
    addUtf8(utf8, size, key);
    return true;
}

bool WidestTexts::drop(int key)
{
    const int at = find(key);
    return at < 0 || take(at);
}

void WidestTexts::shiftKeys(int from, int by)
{
    for (Candidate &c : m_kept)
        if (c.key >= from) c.key += by;
}

void WidestTexts::clear()
{
    m_kept.clear();
    m_floor = 0;
}

int WidestTexts::floorWidth() const { return m_floor > 0 ? int(std::ceil(m_floor + m_advances.slack())) : 0; }

int WidestTexts::width() const
{
    int widest = floorWidth();
    const QFontMetrics fm(m_font);
    // Widest estimate first: once a laid-out width reaches what the next
    // estimate can lay out to, no text further down is wider, and laying
    // those out would only cost time (a list opens with one or two a column).
    for (int i = 0; i < m_kept.size(); ++i) {
        const Candidate &c = m_kept[i];
        if (widest >= reachOf(i)) break;
        if (c.exact < 0) c.exact = fm.horizontalAdvance(c.text);
        widest = qMax(widest, c.exact);
    }
    return widest;
}

int WidestTexts::reachOf(int index) const { return int(std::ceil(m_kept[index].estimate + m_advances.slack())); }

QVector<int> WidestTexts::keys() const
{
    QVector<int> out;
    out.reserve(m_kept.size());
    for (const Candidate &c : m_kept) out << c.key;
    return out;
}

namespace {

// The room a fitted column keeps beside its widest value, as in the grid.
constexpr int CellAir = 6;
// A free text stops growing here (the last column takes what is left); a code never does.
constexpr int TextCap = 400;

void fitNow(QTableView *view)
{
    const QAbstractItemModel *m = view->model();
    if (!m) return;
    QHeaderView *header = view->horizontalHeader();
    const int rows = m->rowCount();
    int total = 0;
    for (int col = 0; col < m->columnCount(); ++col) {
        if (view->isColumnHidden(col)) continue;
        WidestTexts widest(view->font());
        for (int r = 0; r < rows; ++r) widest.add(m->index(r, col).data().toString(), r);
        // The few widest are measured as the delegate draws them, margins and
        // all; the texts left out take no more than the floor, with the same margins.
        int content = 0, margins = -1;
        for (int r : widest.keys()) {
            const QModelIndex idx = m->index(r, col);
            const int hint = view->sizeHintForIndex(idx).width();
            if (margins < 0) margins = hint - view->fontMetrics().horizontalAdvance(idx.data().toString());
            content = qMax(content, hint);
        }
        if (const int floor = widest.floorWidth(); floor > 0) content = qMax(content, floor + qMax(margins, 0));
        const QString caption = m->headerData(col, Qt::Horizontal).toString();
        const int captionWidth = header->isHidden() ? 0 : header->sectionSizeHint(col);
        const bool code = namesIdentifier(QString(), caption);
        const int width = std::min(qMax(captionWidth, content) + CellAir, code ? 1200 : TextCap);
        header->resizeSection(col, qMax(width, header->minimumSectionSize()));
        total += header->sectionSize(col);
    }
    // The drop-down (or the table) shows every column whole, within the screen.
    const int frame = 2 * view->frameWidth();
    const int bar = view->verticalScrollBar()->sizeHint().width();
    const QScreen *screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : 1280;
    view->setMinimumWidth(std::min(room, qMax(view->minimumWidth(), total + frame + bar)));
}

// Kept by the table: the model it follows, and one refit at a time.
class TableFit : public QObject {
public:
    explicit TableFit(QTableView *view) : QObject(view), m_view(view) { setObjectName(QStringLiteral("kitTableFit")); }
    void follow(QAbstractItemModel *model)
    {
        if (m_model == model) return;
        if (m_model) m_model->disconnect(this);
        m_model = model;
        if (!model) return;
        const auto later = [this] {
            if (m_queued) return;
            m_queued = true;
            QTimer::singleShot(0, this, [this] {
                m_queued = false;
                if (m_view && m_view->model() == m_model) fitNow(m_view);
            });
        };
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
    }

private:
    QPointer<QTableView> m_view;
    QPointer<QAbstractItemModel> m_model;
    bool m_queued = false;
};

} // namespace

void fitTableColumns(QTableView *view)
{
    if (!view) return;
    auto *fit = view->findChild<TableFit *>(QStringLiteral("kitTableFit"), Qt::FindDirectChildrenOnly);
    if (!fit) fit = new TableFit(view);
    fit->follow(view->model());
    fitNow(view);
}

} // namespace kit
