/*
 * Supplies the special cells of a grid: combos over fixed or dataset entries, a text cell with a
 * button, and a header that numbers the lines. For the combo cells the view calls createEditor(),
 * then setEditorData() to select the stored text, then setModelData() to write the choice back
 * through the grid's model. The delegates hold their configuration but no state of a cell being
 * edited, so one object can serve a whole column. In ButtonCell a click on the painted button and
 * one on the action inside an open editor both end in buttonClicked.
 */
#include "kit/ui/gridcells.h"

#include "kit/db/dataset.h"
#include "kit/text/format.h"
#include "kit/ui/formparts.h"
#include "kit/ui/textwidth.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace kit {

// Model and view are made children of the combo, so they are deleted with it. A list that is not
// active leaves the combo set up but without entries.
void fillLookupCombo(QComboBox *combo, kit::Dataset &list, const QString &keyField, const QStringList &shown)
{
    // Column 0 holds the key and the shown fields follow in their order: two shown fields make
    // three columns.
    auto *model = new QStandardItemModel(0, 1 + int(shown.size()), combo);
    if (list.isActive()) {
        const int key = list.fieldIndex(keyField);
        QVector<int> cols;
        for (const QString &f : shown) cols << list.fieldIndex(f);
        for (int r = 0; r < list.recordCount(); ++r) {
            QList<QStandardItem *> row{new QStandardItem(list.valueAt(r, key).toString())};
            for (int c : cols) {
                // A shown field the list does not have gives a blank column, so the columns after
                // it keep their places.
                const QVariant v = c < 0 ? QVariant() : list.valueAt(r, c);
                // Amounts take a pattern with optional decimals; anything else shows the variant's
                // own text.
                const QString text = v.metaType() == QMetaType::fromType<kit::Money>()
                                         ? kit::formatNumber(v.value<kit::Money>(), QStringLiteral("0.##"))
                                         : v.toString();
                row << new QStandardItem(text);
            }
            model->appendRow(row);
        }
    }
    auto *view = new QTableView(combo);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    combo->setModel(model);
    combo->setView(view);
    combo->setModelColumn(0);
    // The widths can be fitted now because setView() has handed the filled model to the view.
    fitTableColumns(view);
    // Giving a combo a filled model selects its first entry, so the selection is taken away again.
    // Otherwise a cell with no value would look as if the first code had been chosen.
    combo->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- ListCell

ListCell::ListCell(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}

QWidget *ListCell::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(m_items);
    return combo;
}

void ListCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // The match is exact and case-sensitive. A stored text outside the entries gives -1, which
    // leaves the combo blank.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
}

void ListCell::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText();
    // An unchanged choice is not written, so opening and leaving a cell starts no edit of the
    // line.
    if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
}

// ---------------------------------------------------------------- LookupCell

LookupCell::LookupCell(kit::Dataset *list, const QString &keyField, const QStringList &shown, QObject *parent)
    : QStyledItemDelegate(parent), m_list(list), m_key(keyField), m_shown(shown)
{
}

QWidget *LookupCell::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    // The list is read afresh for each editor, so a code added since shows at the next opening.
    // m_list is a guarded pointer: once the dataset is destroyed the combo opens empty.
    if (m_list) fillLookupCombo(combo, *m_list, m_key, m_shown);
    return combo;
}

void LookupCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // MatchFixedString ignores case, unlike the exact match in ListCell, so a code typed in
    // another case still finds its row.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString(), Qt::MatchFixedString));
}

void LookupCell::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText();
    if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
}

// ---------------------------------------------------------------- ButtonCell

ButtonCell::ButtonCell(QObject *parent) : QStyledItemDelegate(parent) {}

// Shared by paint() and editorEvent(), so the area that reacts is the area drawn. In a cell from x
// 0 to 99 the button is 22 wide and starts at 77; in a cell 30 wide it shrinks to 15, which leaves
// half for the text.
QRect ButtonCell::buttonRect(const QRect &cell)
{
    const int w = qMin(22, cell.width() / 2);
    return QRect(cell.right() - w, cell.top() + 1, w, cell.height() - 2);
}

QSize ButtonCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    return QSize(text.width() + ButtonRoom, text.height());
}

void ButtonCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem textOption = option;
    // The text's rectangle ends one pixel before the button, so a long text is cut short instead
    // of running under it.
    textOption.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, textOption, index);
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, w);
}

bool ButtonCell::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        // Returning true consumes the release, so the base class does not handle the same click
        // again.
        if (m->button() == Qt::LeftButton && buttonRect(option.rect).contains(m->position().toPoint())) {
            emit buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *ButtonCell::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // An open editor covers the painted button, so a line edit gets an action of its own in the
    // same place. Other editor types stay as the base class made them.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        QAction *button = line->addAction(styleIcon(line, QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
        // A persistent index follows the cell when rows are inserted or removed before the picker
        // opens; a plain index would go stale.
        QPersistentModelIndex cell(index);
        auto *self = const_cast<ButtonCell *>(this);
        connect(button, &QAction::triggered, self, [self, line, cell] {
            // The editor goes first (unwritten); the picker opens once it has.
            emit self->closeEditor(line, QAbstractItemDelegate::RevertModelCache);
            QTimer::singleShot(0, self, [self, cell] {
                // If the row was removed or the model reset in the meantime, the index is invalid
                // and nothing is reported.
                if (cell.isValid()) emit self->buttonClicked(cell);
            });
        });
    }
    return editor;
}

// ---------------------------------------------------------------- RowNumberHeader

RowNumberHeader::RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void RowNumberHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    option.text = QString::number(logicalIndex + 1);
    option.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

QSize RowNumberHeader::sectionSizeFromContents(int logicalIndex) const
{
    const int digits = int(QString::number(qMax(count(), logicalIndex + 1)).size());
    // The width goes by the highest line number, so the sections agree on it: 120 lines measure
    // three zeros plus 12 pixels. At least two digits are reserved, so a short grid's header keeps
    // its width when it passes from 9 to 10 lines.
    return {fontMetrics().horizontalAdvance(QString(qMax(digits, 2), u'0')) + 12, defaultSectionSize()};
}

} // namespace kit
