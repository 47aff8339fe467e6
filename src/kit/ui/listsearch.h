#pragma once
// Letters typed into a drop-down list find their row by every text the list
// shows: in a list of codes and names ("10  Nakit") "10" and "Na" both find
// that row, in Turkish case rules ("na", "NA"; "i" finds "İ", not "I").
// Every combo box of a window gets it from the window's behaviour
// (FormBehaviour): its open list, a closed list that takes no typing, and
// a list that takes typing (typed text completed by the same rule, and
// settled as the box is left).
#include <QList>
#include <QString>

#include <optional>

class QAbstractItemModel;
class QComboBox;
class QKeyEvent;
class QWidget;

namespace kit {

// The first row from `start` on (wrapping round to the top) whose text in
// one of `columns` starts with `typed`; -1 when none does.
int findListRow(const QAbstractItemModel *model, const QString &typed, int start, const QList<int> &columns);

// The columns a combo box's list shows: every column its table shows, or the
// one column of a plain list.
QList<int> shownListColumns(const QComboBox *combo);

// A key that types into a list: a printable character without Ctrl, Alt or Meta.
bool typesIntoList(const QKeyEvent *e);

// Letters typed into `combo`'s list, one key's `text` at a time: the row
// that what was typed so far finds, -1 when it finds none. Keys typed in
// quick succession add up ("N", "a": "Na"); after a pause a key starts a new
// search below the row `current` (so a letter typed again steps to the next
// row it starts); the same letter typed quickly over and over steps too.
int searchTypedList(QComboBox *combo, const QString &text, int current);

// Forgets what was typed into `combo`'s list (its list has opened afresh).
void resetTypedSearch(QComboBox *combo);

// A closed combo box that takes no typing, given a typed key: the row found
// becomes its choice (as a choice from its list: `activated` is sent); a key
// that finds nothing changes nothing.
void chooseTypedRow(QComboBox *combo, const QString &text);

// What a combo box that takes typing keeps when it is left. Each form
// decides it for each such box by what the box stands for:
//  - ListOnly: a choice over a table (a province, a cash box, a staff
//    member, a unit); text that names no row takes the row it finds (by
//    code or shown name, as letters typed into the list find it) or, when
//    it finds none, gives way to the choice the box held before. A
//    fragment is never kept. Emptied, it holds no choice;
//  - Free: a text the list only suggests (a name not on the staff list, a
//    new operation name); a text that is a row's, in any letter case,
//    becomes that row, any other text stays as typed.
enum class TypedEntry { ListOnly, Free };
void setTypedEntry(QComboBox *combo, TypedEntry entry);
// What the box's form decided, or nothing when it did not.
std::optional<TypedEntry> typedEntry(const QComboBox *combo);

// The combo box that takes typing `w` is or types into (its line edit), or null.
QComboBox *typingCombo(QWidget *w);

// Fits a combo box that takes typing, as it takes the focus: what is typed
// at its end is completed with the first row its shown text starts with,
// in Turkish case rules ("is" completes "İstanbul", "ıs" "Isparta"), the
// completion selected so that the next letter replaces it. Its value then
// is the choice the box falls back to.
void enterTypedList(QComboBox *combo);
// What was typed into the box, as it is left (or a key saves while it has
// the focus), settled by its TypedEntry. A box not typed into since it
// was entered or chosen is left as it is.
void leaveTypedList(QComboBox *combo);

} // namespace kit
