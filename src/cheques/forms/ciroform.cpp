/*
 * Fixes the endorsement dialog to customer cheques; cirofrm follows the newest one until it is
 * destroyed.
 */
#include "cheques/forms/ciroform.h"

Tcirofrm *cirofrm = nullptr;

Tcirofrm::Tcirofrm(QWidget *parent) : EndorsementForm(cheques::PaperKind::CustomerCheque, parent) { cirofrm = this; }

Tcirofrm::~Tcirofrm()
{
    if (cirofrm == this) cirofrm = nullptr;
}
