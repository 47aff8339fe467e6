#pragma once
#include <QList>
#include <QObject>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace kit {
class Dataset;
class Grid;
class SqlQuery;
}

namespace kit {

// Gives a list that is edited in place the table's way of adding rows: a new
// row is stored at once, empty (so the database gives it its keys), and its
// first cell opens for typing; moving down past the last row does the same.
// A new row that still has no text in any of `textFields` when the list
// closes is removed again (dropBlankRows), so an abandoned new row leaves
// nothing behind.
class RowAppender : public QObject {
    Q_OBJECT
public:
    RowAppender(kit::Grid *grid, kit::SqlQuery *table, QStringList textFields, QObject *parent = nullptr);

    // Presets columns of a new row (a district's province).
    std::function<void(kit::Dataset &)> fillNew;
    // Also append on Insert (besides moving down past the last row).
    void setAppendOnInsertKey(bool on) { m_onInsert = on; }

    void appendRow();
    // Throws kit::DbError (nothing removed then).
    void dropBlankRows();
    // dropBlankRows for a list whose window is closing: a database error is
    // shown instead of thrown, and the window closes all the same.
    void dropBlankRowsOnClose();
    bool isPendingBlank(qint64 sn) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool currentIsLast() const;
    bool currentIsBlankNew() const;

    kit::Grid *m_grid;
    QTableView *m_view;   // the grid's, compared with before the grid is asked anything
    kit::SqlQuery *m_table;
    QStringList m_textFields;
    QList<qint64> m_added;
    bool m_onInsert = false;
};

// A column of a grid drawn as push buttons with fixed texts, side by side; a
// click reports the dataset row (and which button).
class ButtonColumn : public QStyledItemDelegate {
    Q_OBJECT
public:
    ButtonColumn(kit::Grid *grid, const QString &field, const QString &text);
    ButtonColumn(kit::Grid *grid, const QString &field, const QStringList &texts);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Room for every button's text, so a column sized to its content shows them whole.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

signals:
    void clicked(int datasetRow);   // the first button
    void buttonClicked(int datasetRow, int button);

private:
    QRect buttonRect(const QRect &cell, int button) const;

    kit::Grid *m_grid;
    QString m_field;
    QStringList m_texts;
};

} // namespace kit
