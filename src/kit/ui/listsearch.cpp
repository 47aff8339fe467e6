#include "kit/ui/listsearch.h"

#include "kit/text/turkish.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QTableView>

namespace kit {

namespace {

// What was typed into a list so far and when, kept on the combo box.
const char typedProperty[] = "kitListTyped";
const char typedAtProperty[] = "kitListTypedAt";

bool oneLetterRepeated(const QString &s)
{
    if (s.size() < 2) return false;
    for (QChar c : s)
        if (c != s.front()) return false;
    return true;
}

} // namespace

int findListRow(const QAbstractItemModel *model, const QString &typed, int start, const QList<int> &columns)
{
    if (!model || typed.isEmpty()) return -1;
    const int rows = model->rowCount();
    if (rows == 0) return -1;
    start = ((start % rows) + rows) % rows;
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        for (int col : columns) {
            const QString text = model->index(row, col).data(Qt::DisplayRole).toString().trimmed();
            if (trStartsWithCI(text, typed)) return row;
        }
    }
    return -1;
}

QList<int> shownListColumns(const QComboBox *combo)
{
    QList<int> columns;
    const QAbstractItemModel *model = combo->model();
    if (auto *table = qobject_cast<const QTableView *>(combo->view()); table && model) {
        // The column the closed box shows first: a code before its name.
        columns << combo->modelColumn();
        for (int c = 0; c < model->columnCount(); ++c)
            if (c != combo->modelColumn() && !table->isColumnHidden(c)) columns << c;
    } else {
        columns << combo->modelColumn();
    }
    return columns;
}

bool typesIntoList(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = e->text();
    return !text.isEmpty() && text.front().isPrint();
}

int searchTypedList(QComboBox *combo, const QString &text, int current)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString before = combo->property(typedProperty).toString();
    const qint64 at = combo->property(typedAtProperty).toLongLong();
    const bool fresh = before.isEmpty() || now - at > QApplication::keyboardInputInterval();
    const QString typed = fresh ? text : before + text;
    combo->setProperty(typedProperty, typed);
    combo->setProperty(typedAtProperty, now);

    const QList<int> columns = shownListColumns(combo);
    // A new search starts below the row the list stands on; more letters
    // narrow the row found so far.
    const int start = fresh ? current + 1 : qMax(current, 0);
    int row = findListRow(combo->model(), typed, start, columns);
    if (row < 0 && oneLetterRepeated(typed)) row = findListRow(combo->model(), typed.left(1), current + 1, columns);
    return row;
}

void resetTypedSearch(QComboBox *combo)
{
    combo->setProperty(typedProperty, QVariant());
    combo->setProperty(typedAtProperty, QVariant());
}

void chooseTypedRow(QComboBox *combo, const QString &text)
{
    const int row = searchTypedList(combo, text, combo->currentIndex());
    if (row < 0 || row == combo->currentIndex()) return;
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    emit combo->textActivated(combo->itemText(row));
}

} // namespace kit
