/*
 * Draws and edits two kinds of grid cell as Qt item delegates. CheckCell shows a text mark as a
 * check box and flips it in place, without opening an editor; ChoiceCell edits through a combo box
 * that also takes free text. Both read the cell under Qt::EditRole and write through the model's
 * setData. For ChoiceCell the view calls createEditor, then setEditorData, and setModelData when
 * the edit is committed.
 */
#include "sales/forms/retailgridcells.h"

#include "kit/ui/listsearch.h"
#include "kit/text/switches.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace sales {

// ---------------------------------------------------------------- CheckCell

CheckCell::CheckCell(QObject *parent) : QStyledItemDelegate(parent) {}

void CheckCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The cell background and selection are still drawn by the style, but without the text, or the
    // stored mark would show behind the box.
    background.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, w);

    QStyleOptionButton box;
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w));
    // Centres the box: a 16 by 16 indicator in a cell centred on (50, 10) starts at (42, 2).
    box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
    box.state = QStyle::State_Enabled
                | (kit::isXText(index.data(Qt::EditRole).toString()) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
}

bool CheckCell::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                            const QModelIndex &index)
{
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        // The release must fall inside the cell, so a press dragged out of it changes nothing.
        toggle = m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    }
    // Returning false marks the event as not handled here, which also covers cells the model does
    // not let the user edit.
    if (!toggle || !(model->flags(index) & Qt::ItemIsEditable)) return false;
    model->setData(index, kit::xText(!kit::isXText(index.data(Qt::EditRole).toString())), Qt::EditRole);
    return true;
}

// ---------------------------------------------------------------- ChoiceCell

ChoiceCell::ChoiceCell(Items items, const QString &listCaption, QObject *parent)
    : QStyledItemDelegate(parent), m_items(std::move(items)), m_caption(listCaption)
{
}

QWidget *ChoiceCell::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setToolTip(m_caption);
    // A serial number the line is started from is typed, listed or not.
    kit::setTypedEntry(combo, kit::TypedEntry::Free);
    // The list is asked for per cell when its editor opens, so it can differ from line to line.
    // Without a supplier the combo stays empty but can still be typed in.
    if (m_items) combo->addItems(m_items(index));
    return combo;
}

void ChoiceCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // In an editable combo this sets the text itself, so a stored value missing from the list is
    // still shown.
    static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void ChoiceCell::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText().trimmed();
    // An unchanged text is not written, so opening and leaving a cell causes no edit. With A1
    // stored, typing A1 followed by a space counts as unchanged after trimming.
    if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
}

} // namespace sales
