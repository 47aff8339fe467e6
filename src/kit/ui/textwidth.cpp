#include "kit/ui/textwidth.h"

#include "kit/ui/grid.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kit {

qreal TextAdvances::of(const QString &text)
{
    if (m_table.isEmpty()) m_table.fill(-1, TableSize);
    qreal sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < TableSize) {
            qreal &w = m_table[u];
            if (w < 0) w = m_fm.horizontalAdvance(c);
            sum += w;
            continue;
        }
        if (c.isSurrogate()) return m_fm.horizontalAdvance(text);
        auto it = m_width.constFind(c.unicode());
        if (it == m_width.constEnd()) it = m_width.insert(c.unicode(), m_fm.horizontalAdvance(c));
        sum += *it;
    }
    return sum;
}

void WidestTexts::add(const QString &text, int key)
{
    if (text.isEmpty()) return;
    const qreal estimate = m_advances.of(text);
    if (m_kept.size() == Kept && estimate <= m_kept.last().estimate) return;
    const auto at = std::find_if(m_kept.begin(), m_kept.end(), [&](const Candidate &c) { return estimate > c.estimate; });
    m_kept.insert(at, {estimate, text, key});
    if (m_kept.size() > Kept) m_kept.removeLast();
}

int WidestTexts::width() const
{
    int widest = 0;
    const QFontMetrics fm(m_font);
    for (const Candidate &c : m_kept) widest = qMax(widest, qMax(fm.horizontalAdvance(c.text), int(std::ceil(c.estimate))));
    return widest;
}

QVector<int> WidestTexts::keys() const
{
    QVector<int> out;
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
        // The few widest are measured as the delegate draws them, margins and all.
        int content = 0;
        for (int r : widest.keys()) content = qMax(content, view->sizeHintForIndex(m->index(r, col)).width());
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
