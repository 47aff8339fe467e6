/*
 * Keeps one program-wide table from a step and a paper kind to the dialog function that serves the
 * pair, and words the note a card hands that dialog. Registering fills or removes an entry, and
 * running a step looks its entry up by the kind of the paper being opened.
 */
#include "cheques/stepdialogs.h"

#include <QHash>

namespace cheques {

namespace {

// Pairs stay distinct only while kind values lie in 0 to 3: Pay (1) with a kind of value 2 gives 1
// * 4 + 2 = 6, and a kind of value 4 would land on the next step's first key.
int key(DialogStep step, PaperKind kind) { return int(step) * 4 + int(kind); }

QHash<int, StepDialog> &dialogs()
{
    static QHash<int, StepDialog> registry;
    return registry;
}

} // namespace

void registerStepDialog(DialogStep step, PaperKind kind, StepDialog dialog)
{
    if (dialog) dialogs().insert(key(step, kind), std::move(dialog));
    else dialogs().remove(key(step, kind));
}

bool hasStepDialog(DialogStep step, PaperKind kind) { return dialogs().contains(key(step, kind)); }

std::optional<QString> runStepDialog(DialogStep step, QWidget *card, const StepOpening &opening)
{
    const auto it = dialogs().constFind(key(step, opening.paper.kind));
    // A missing dialog gives the same empty result as a user who left the dialog, so a caller that
    // must tell them apart asks hasStepDialog first.
    if (it == dialogs().constEnd()) return std::nullopt;
    const StepDialog dialog = *it;   // the dialog may register others
    return dialog(card, opening);
}

QString stepNote(DialogStep step, const Paper &p)
{
    const bool cheque = isCheque(p.kind);
    switch (step) {
    case DialogStep::Collect:
        return p.serial + (cheque ? QStringLiteral(" Nolu Çekin Tahsilatı") : QStringLiteral(" Nolu Senedin Tahsilatı"));
    case DialogStep::Pay: return p.serial + (cheque ? QStringLiteral(" Nolu Çekin Ödemesi") : QStringLiteral(" Nolu Senet Ödemesi"));
    case DialogStep::GiveToBank:
    case DialogStep::Endorse: return p.serial + (cheque ? QStringLiteral(" Nolu Çek") : QStringLiteral(" Nolu Senet"));
    }
    return {};
}

} // namespace cheques
