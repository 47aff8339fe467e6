/*
 * Fixes the endorsement dialog to customer notes; senetcirofrm points to the latest instance until
 * its destruction.
 */
#include "cheques/forms/senetciroform.h"

Tsenetcirofrm *senetcirofrm = nullptr;

Tsenetcirofrm::Tsenetcirofrm(QWidget *parent) : EndorsementForm(cheques::PaperKind::CustomerNote, parent) { senetcirofrm = this; }

Tsenetcirofrm::~Tsenetcirofrm()
{
    if (senetcirofrm == this) senetcirofrm = nullptr;
}
