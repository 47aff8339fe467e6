#pragma once
// Letters typed into a drop-down list find their row by every text the list
// shows: in a list of codes and names ("10  Nakit") "10" and "Na" both find
// that row, in Turkish case rules ("na", "NA"; "i" finds "İ", not "I").
// Every combo box of a window gets it from the window's behaviour
// (FormBehaviour): its open list, and a closed list that takes no typing.
#include <QList>
#include <QString>

class QAbstractItemModel;
class QComboBox;
class QKeyEvent;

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

} // namespace kit
