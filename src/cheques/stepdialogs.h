#pragma once
// The dialogs a paper card opens for a step of its paper: collection,
// payment, giving to a bank, endorsement. Each dialog registers itself here
// for the kinds it serves; a card's button for a step without a dialog is
// disabled.
#include "cheques/papers.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cheques {

enum class DialogStep { Collect, Pay, GiveToBank, Endorse };

// What the card hands the dialog: the paper as it is stored (the card has
// made sure it holds nothing else) and the dialog's note, prefilled as the
// card words it ("… Nolu Çekin Tahsilatı").
struct StepOpening {
    Paper paper;           // the copy the step starts from (PaperSteps): number, state, version
    QString note;
};

// Shows the dialog modally over `card`. Returns the paper's new state once
// the step has committed, nothing when the user left without it (or it was
// refused): the card then stays as it was.
using StepDialog = std::function<std::optional<QString>(QWidget *card, const StepOpening &opening)>;

void registerStepDialog(DialogStep step, PaperKind kind, StepDialog dialog);   // empty: removes it
bool hasStepDialog(DialogStep step, PaperKind kind);
std::optional<QString> runStepDialog(DialogStep step, QWidget *card, const StepOpening &opening);

// The dialog's note as the card fills it.
QString stepNote(DialogStep step, const Paper &paper);

} // namespace cheques
