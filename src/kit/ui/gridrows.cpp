/*
 * Adds empty rows to a list edited in place and draws a column of push buttons in a grid. A key
 * press that the event filter takes leads to appendRow, which stores the row at once, remembers
 * its SN and opens its first text cell through the event loop. The remembered SNs later tell which
 * rows dropBlankRows may delete. The buttons are only painted: one rectangle calculation serves
 * both the drawing and the clicks, so the two always agree. Both classes tell dataset rows from
 * grid lines and treat a negative dataset row as no row.
 */
#include "kit/ui/gridrows.h"

#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>

namespace kit {

// ---------------------------------------------------------------- RowAppender

RowAppender::RowAppender(kit::Grid *grid, kit::SqlQuery *table, QStringList textFields, QObject *parent)
    : QObject(parent ? parent : grid), m_grid(grid), m_view(grid->view()), m_table(table), m_textFields(std::move(textFields))
{
    m_view->installEventFilter(this);
}

void RowAppender::appendRow()
{
    if (!m_table->isActive()) m_table->open();
    // An edit still open on another row is stored first, so that append starts from a settled
    // table.
    if (m_table->isEditing()) m_table->post();
    m_table->append();
    if (fillNew) fillNew(*m_table);
    m_table->post();
    // Read only after the post, since the database gives the key; locate needs it below to find
    // the row again after the refresh.
    const qint64 sn = m_table->fieldByName(QStringLiteral("SN")).asLargeInt();
    m_added << sn;
    // Read the row back: the database may have filled columns of its own.
    m_table->refresh();
    m_table->locate(QStringLiteral("SN"), sn);

    // Open the first text cell once the grid has followed the cursor.
    QTimer::singleShot(0, m_grid, [grid = m_grid, table = m_table, field = m_textFields.first()] {
        const int line = grid->lineOfDatasetRow(table->row());
        const int col = grid->model()->columnOf(field);
        if (line < 0 || col < 0) return;
        const QModelIndex idx = grid->model()->index(line, col);
        grid->view()->setCurrentIndex(idx);
        grid->view()->setFocus();
        grid->view()->edit(idx);
    });
}

// Goes by the remembered keys alone: a row that has been given text since still counts until
// dropBlankRows empties the list.
bool RowAppender::isPendingBlank(qint64 sn) const { return m_added.contains(sn); }

void RowAppender::dropBlankRows()
{
    if (m_added.isEmpty()) return;
    // The blank test runs in the database, so text typed but not yet posted has to be stored first
    // or its row would count as empty.
    if (m_table->isEditing()) m_table->post();
    kit::Connection *db = m_table->connection();
    QStringList blank;
    for (const QString &f : m_textFields) blank << QStringLiteral("COALESCE(`%1`,'')=''").arg(f);
    // One statement for all the rows added: removed together or not at all.
    QStringList marks;
    QVariantList sns;
    for (qint64 sn : std::as_const(m_added)) {
        // The mark takes the size before its value is added, so number and position match: keys 5
        // and 9 give :S0,:S1 with the values 5, 9.
        marks << QStringLiteral(":S%1").arg(sns.size());
        sns << sn;
    }
    const QString sql = QStringLiteral("DELETE FROM `%1` WHERE SN IN (%2) AND %3")
                            .arg(m_table->updateTable(), marks.join(u','), blank.join(QStringLiteral(" AND ")));
    const int removed = db->execAffected(sql, sns);
    // Reached only when the statement succeeded: after an exception the keys stay, and a later
    // call can try again.
    m_added.clear();
    if (removed > 0 && m_table->isActive()) m_table->refresh();
}

void RowAppender::dropBlankRowsOnClose()
{
    try {
        dropBlankRows();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

bool RowAppender::currentIsLast() const
{
    const int lines = m_grid->model()->rowCount();
    return lines == 0 || m_grid->view()->currentIndex().row() == lines - 1;
}

bool RowAppender::currentIsBlankNew() const
{
    const int row = m_grid->currentDatasetRow();
    if (row < 0) return false;
    if (!m_added.contains(m_table->valueAt(row, m_table->fieldIndex(QStringLiteral("SN"))).toLongLong())) return false;
    for (const QString &f : m_textFields)
        if (!m_table->valueAt(row, m_table->fieldIndex(f)).toString().isEmpty()) return false;
    return true;
}

bool RowAppender::eventFilter(QObject *watched, QEvent *event)
{
    // The view hears its focus leave while the grid is being destroyed: only
    // a key, which no view then takes, may reach the grid.
    if (event->type() != QEvent::KeyPress || watched != m_view) return false;
    auto *k = static_cast<QKeyEvent *>(event);
    // Arrow keys may carry the keypad modifier, so it is ignored; with Shift, Ctrl or Alt the key
    // stays the view's own.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const bool down = k->key() == Qt::Key_Down && currentIsLast();
    const bool insert = k->key() == Qt::Key_Insert && m_onInsert;
    if (!down && !insert) return false;
    // An untouched new row is not followed by another one.
    if (currentIsBlankNew()) return true;
    try {
        appendRow();
    } catch (const std::exception &e) {
        // A row that failed to post is still being edited; it is given up here so the table is not
        // left in that state.
        if (m_table->isEditing()) m_table->cancel();
        kit::Msg::dbError(e);
    }
    // Taken even after a failure, so the view does not act on the same key as well.
    return true;
}

// ---------------------------------------------------------------- ButtonColumn

ButtonColumn::ButtonColumn(kit::Grid *grid, const QString &field, const QString &text)
    : ButtonColumn(grid, field, QStringList{text})
{
}

// The grid owns the delegate as its parent, because a view does not take ownership of a column's
// delegate.
ButtonColumn::ButtonColumn(kit::Grid *grid, const QString &field, const QStringList &texts)
    : QStyledItemDelegate(grid), m_grid(grid), m_field(field), m_texts(texts)
{
    // A column's place moves when the dataset opens with its fields; the
    // buttons leave the place they had.
    const auto attach = [this] {
        QTableView *view = m_grid->view();
        for (int c = 0; c < m_grid->model()->columnCount(); ++c)
            if (view->itemDelegateForColumn(c) == this) view->setItemDelegateForColumn(c, nullptr);
        const int col = m_grid->model()->columnOf(m_field);
        if (col >= 0) view->setItemDelegateForColumn(col, this);
        m_grid->keepColumnWhole(m_field);   // a button is never cut
    };
    attach();
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, attach);
}

void ButtonColumn::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(kit::GridModel::DatasetRowRole).toInt() < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    for (int i = 0; i < m_texts.size(); ++i) {
        QStyleOptionButton button;
        // The trim leaves a gap of four pixels between neighbours, but clicks are tested against
        // the full rectangle, so the gap belongs to a button too.
        button.rect = buttonRect(option.rect, i).adjusted(2, 1, -2, -1);
        button.text = m_texts[i];
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }
}

QSize ButtonColumn::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    int width = 0;
    for (const QString &t : m_texts) width += option.fontMetrics.horizontalAdvance(t) + 24;
    s.setWidth(qMax(s.width(), width));
    return s;
}

// The cell shared out evenly among the buttons.
QRect ButtonColumn::buttonRect(const QRect &cell, int button) const
{
    const int n = int(m_texts.size());
    // Multiplying before dividing spreads the remainder, and each right edge is the next left one:
    // a cell 100 wide with three buttons has edges at 0, 33, 66 and 100. Callers loop over the
    // texts, so n is never zero here.
    const int left = cell.left() + cell.width() * button / n;
    const int right = cell.left() + cell.width() * (button + 1) / n;
    return QRect(left, cell.top(), right - left, cell.height());
}

bool ButtonColumn::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto *m = static_cast<QMouseEvent *>(event);
    if (m->button() != Qt::LeftButton || !option.rect.contains(m->position().toPoint())) return false;
    const int row = index.data(kit::GridModel::DatasetRowRole).toInt();
    // The click is used up without a signal, as there is no dataset row to report.
    if (row < 0) return true;
    for (int i = 0; i < m_texts.size(); ++i) {
        if (!buttonRect(option.rect, i).contains(m->position().toPoint())) continue;
        // The first button sends both signals, this one first; a receiver connected to both hears
        // the click twice.
        if (i == 0) emit clicked(row);
        emit buttonClicked(row, i);
    }
    return true;
}

} // namespace kit
