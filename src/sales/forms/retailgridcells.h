#pragma once
// Cell editors of the retail basket grid that the invoice grids do not
// have: a check box cell holding "X" or nothing, and a cell typed into or
// chosen from a list that depends on its line. Both write through the
// grid's model, so the basket's field rules run as for any typed cell.
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

namespace sales {

// A check box drawn in the cell; a click or the space bar turns it over,
// writing "X" (ticked) or an empty text.
class CheckCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CheckCell(QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
};

// A cell typed into, or chosen from the entries `items` gives for its line
// when the editor opens; the drop-down carries `listCaption` as its tip.
class ChoiceCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Items = std::function<QStringList(const QModelIndex &index)>;
    ChoiceCell(Items items, const QString &listCaption, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Items m_items;
    QString m_caption;
};

} // namespace sales
