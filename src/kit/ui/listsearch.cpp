#include "kit/ui/listsearch.h"

#include "kit/text/turkish.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <utility>

namespace kit {

namespace {

// What was typed into a list so far and when, kept on the combo box.
const char typedProperty[] = "kitListTyped";
const char typedAtProperty[] = "kitListTypedAt";

const char entryProperty[] = "kitTypedEntry";

// A combo box's typing, kept on the box: the choice it falls back to, what
// the user typed last (without the completion shown after it), and whether
// the text was typed since the box was entered or chosen from.
class TypedList : public QObject {
public:
    explicit TypedList(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        setObjectName(QStringLiteral("kitTypedList"));
        connect(combo, &QComboBox::activated, this, [this] {
            m_choice = m_combo->currentText();
            m_typed.clear();
            m_edited = false;
        });
    }
    static TypedList *of(QComboBox *combo)
    {
        for (QObject *child : combo->children())
            if (auto *t = dynamic_cast<TypedList *>(child)) return t;
        return nullptr;
    }

    void fit()
    {
        QLineEdit *le = m_combo->lineEdit();
        if (le == m_lineEdit) return;
        m_lineEdit = le;
        if (!le) return;
        // Qt's completer folds case by its own rules (I to i): the box
        // completes by the list's rule instead.
        if (le->completer()) m_combo->setCompleter(nullptr);
        // A key's edit is told as edited first and as changed after: the
        // completion waits until every follower of the change has seen the
        // letters typed, and is then a change of its own.
        connect(le, &QLineEdit::textEdited, this, [this] { m_completing = m_edited = true; });
        connect(le, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (std::exchange(m_completing, false)) typed(text);
        });
    }
    void enter()
    {
        fit();
        if (!m_edited) m_choice = m_combo->currentText();
    }
    void leave();

private:
    void typed(const QString &text);
    int rowOf(const QString &text, bool prefix) const;
    void choose(int row);

    QComboBox *m_combo;
    QPointer<QLineEdit> m_lineEdit;
    QString m_choice;
    QString m_typed;
    bool m_edited = false;
    bool m_completing = false;
};

// Letters added at the end are completed with the first row the list's
// shown text starts with; what the user typed stays as typed, the rest of
// the row follows it selected. A deletion is not completed again.
void TypedList::typed(const QString &text)
{
    m_edited = true;
    const QString before = std::exchange(m_typed, text);
    QLineEdit *le = m_combo->lineEdit();
    if (!le || text.isEmpty() || text.size() <= before.size() || le->cursorPosition() != text.size()) return;
    const int row = findListRow(m_combo->model(), text, 0, {m_combo->modelColumn()});
    if (row < 0) return;
    const QString item = m_combo->itemText(row);
    if (item.size() <= text.size()) return;
    le->setText(text + item.mid(text.size()));
    le->setSelection(le->text().size(), -int(item.size() - text.size()));
}

// The row `text` names: the one whose code or shown name it is (in Turkish
// case rules), else, with `prefix`, the first whose code or shown name it
// starts.
int TypedList::rowOf(const QString &text, bool prefix) const
{
    const QAbstractItemModel *model = m_combo->model();
    if (!model || text.isEmpty()) return -1;
    const QList<int> columns = shownListColumns(m_combo);
    for (int col : columns)
        for (int row = 0; row < model->rowCount(); ++row)
            if (trEqualsCI(model->index(row, col).data(Qt::DisplayRole).toString().trimmed(), text)) return row;
    return prefix ? findListRow(model, text, 0, columns) : -1;
}

void TypedList::choose(int row)
{
    const QString text = m_combo->itemText(row);
    const bool changed = text != m_choice;
    m_combo->setCurrentIndex(row);
    m_combo->setEditText(text);
    m_choice = text;
    if (!changed) return;
    emit m_combo->activated(row);
    emit m_combo->textActivated(text);
}

void TypedList::leave()
{
    if (!m_edited) return;
    m_edited = false;
    m_typed.clear();
    const QString text = m_combo->currentText().trimmed();
    const bool listOnly = typedEntry(m_combo) == TypedEntry::ListOnly;
    if (const int row = rowOf(text, listOnly); row >= 0) {
        choose(row);
    } else if (!listOnly) {
        // Kept as typed, and no row stands chosen behind it.
        m_choice = m_combo->currentText();
        if (m_combo->currentIndex() >= 0) {
            m_combo->setCurrentIndex(-1);
            m_combo->setEditText(m_choice);
        }
    } else if (text.isEmpty()) {
        // Emptied: no choice.
        m_combo->setCurrentIndex(-1);
        m_combo->setEditText(QString());
        m_choice.clear();
    } else {
        // Names no row: the choice held before, as it was.
        m_combo->setCurrentIndex(m_combo->findText(m_choice, Qt::MatchExactly));
        m_combo->setEditText(m_choice);
    }
}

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

void setTypedEntry(QComboBox *combo, TypedEntry entry)
{
    combo->setProperty(entryProperty, entry == TypedEntry::ListOnly ? QStringLiteral("list") : QStringLiteral("free"));
}

std::optional<TypedEntry> typedEntry(const QComboBox *combo)
{
    const QString entry = combo->property(entryProperty).toString();
    if (entry == u"list") return TypedEntry::ListOnly;
    if (entry == u"free") return TypedEntry::Free;
    return std::nullopt;
}

QComboBox *typingCombo(QWidget *w)
{
    auto *combo = qobject_cast<QComboBox *>(w);
    if (!combo && w && qobject_cast<QLineEdit *>(w)) {
        combo = qobject_cast<QComboBox *>(w->parentWidget());
        if (combo && combo->lineEdit() != w) combo = nullptr;
    }
    return combo && combo->isEditable() && combo->lineEdit() ? combo : nullptr;
}

void enterTypedList(QComboBox *combo)
{
    if (!combo || !combo->isEditable()) return;
    TypedList *t = TypedList::of(combo);
    if (!t) t = new TypedList(combo);
    t->enter();
}

void leaveTypedList(QComboBox *combo)
{
    if (!combo || !combo->isEditable()) return;
    if (TypedList *t = TypedList::of(combo)) t->leave();
}

} // namespace kit
