#pragma once
// Cell editors of line grids (invoices, staff entries): a cell chosen from a fixed list, a
// cell chosen from the rows of a code list, and a cell typed into or filled
// through its button. Each writes through the grid's model, so the line
// buffer's field rules run as for any typed cell.
#include <QHeaderView>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;

namespace kit {
class Dataset;
}

namespace kit {

// Fills a combo with one entry per row of `list`: the entry's text is the
// key field, the drop-down shows it beside `shown` fields without a heading.
void fillLookupCombo(QComboBox *combo, kit::Dataset &list, const QString &keyField, const QStringList &shown);

// A cell chosen from fixed entries ("TL", "Dolar", "Euro").
class ListCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListCell(const QStringList &items, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};

// A cell chosen from the rows of a code list (the withholding codes): the
// drop-down shows each code with the other fields named.
class LookupCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    LookupCell(kit::Dataset *list, const QString &keyField, const QStringList &shown, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QPointer<kit::Dataset> m_list;
    QString m_key;
    QStringList m_shown;
};

// A cell typed into like any other, with a small button at its right (drawn
// on every line, also while the cell is being typed into) that reports the
// line; the form opens its picker from it.
class ButtonCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ButtonCell(QObject *parent);
    // The width the button takes of its cell, beside the text.
    static constexpr int ButtonRoom = 24;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The text's room and the button's: a column sized to its content shows both.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // After the editor (if one was open) has closed without writing.
    void buttonClicked(const QModelIndex &index);

private:
    static QRect buttonRect(const QRect &cell);
};

// The line numbers at the left of the grid: each line's position + 1.
class RowNumberHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

} // namespace kit
