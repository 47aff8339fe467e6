/*
 * Fixes the paper card to customer cheques; muscekfrm follows the newest card until its
 * destruction.
 */
#include "cheques/forms/muscekform.h"

Tmuscekfrm *muscekfrm = nullptr;

Tmuscekfrm::Tmuscekfrm(QWidget *parent) : PaperCard(cheques::PaperKind::CustomerCheque, parent) { muscekfrm = this; }

Tmuscekfrm::~Tmuscekfrm()
{
    if (muscekfrm == this) muscekfrm = nullptr;
}
