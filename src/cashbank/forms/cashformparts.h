#pragma once
// Pieces the cash book and the miscellaneous entry windows build alike.
#include "cashbank/cardkind.h"
#include "kit/text/numbers.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kit {
class DbMoneyEdit;
}

namespace cashbank {

// A right-aligned amount; read-only ones take no focus.
QLineEdit *amountEdit(QWidget *parent, const char *name, bool readOnly);

// What a form reads from the text of a money editor bound to nothing when it
// saves: a DECIMAL(20,5) column's limits with no more decimals than the
// editor shows, as the editor itself reads what is typed.
kit::NumberLimits typedAmountLimits(const kit::DbMoneyEdit *edit);

// A pick list of the shared cash-box or bank-account list (DataModule1's kasa
// or banka), keyed by the card's number: a table of numbers and names drops
// down, so two cards of one name stay two entries.

// Fills the combo from the shared list (opened if it is not), number in
// column 0 and name in column 1; the combo shows `shownColumn`. Nothing is
// chosen afterwards. A database error is shown and leaves the list empty.
void fillCardChooser(QComboBox *combo, CardKind kind, int shownColumn, bool header = true);
// The chosen card's number, empty when none.
QString chosenCard(const QComboBox *combo);
// Chooses the card whose number equals `number`, letter case ignored; false
// (and nothing chosen) when the list lacks it.
bool chooseCard(QComboBox *combo, const QString &number);
// The name of the card with that number in the shared list, letter case
// ignored; empty when the list is empty or lacks it.
QString cardName(CardKind kind, const QString &number);
// Whether the shared list (the cards the window read) has that number,
// letter case ignored. A number it lacks is no choice at all; one it has
// and the database no longer does was deleted elsewhere since.
bool listsCard(CardKind kind, const QString &number);

} // namespace cashbank
