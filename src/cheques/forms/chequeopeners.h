#pragma once
#include "cheques/papers.h"

#include <QString>

class QWidget;

// Puts the cheque and note forms behind the main menu's items and registers
// the account picker's hand-overs into the paper cards. Called once at start-up.
void registerChequeOpeners();

namespace cheques {

// A new paper of `kind` on its card, shown modally. A type chooser that
// starts it hides meanwhile and closes with the card.
void openNewPaper(PaperKind kind, QWidget *parent, QWidget *chooser = nullptr);
// A stored paper, read afresh by its portfolio number, on the card of its
// TIPI with the buttons of its state, shown modally; false (and nothing
// shown) when there is no such paper. The lists and the reminders open papers so.
bool openStoredPaper(PaperTable table, const QString &portfolioNo, QWidget *parent);
// A new list window of the table on the last search of the run, not blocking.
void openPaperList(PaperTable table, QWidget *parent);

} // namespace cheques
