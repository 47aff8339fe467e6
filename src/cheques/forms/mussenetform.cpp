/*
 * Builds the customer note card on PaperCard and keeps mussenetfrm pointing at the newest one.
 */
#include "cheques/forms/mussenetform.h"

Tmussenetfrm *mussenetfrm = nullptr;

Tmussenetfrm::Tmussenetfrm(QWidget *parent) : PaperCard(cheques::PaperKind::CustomerNote, parent) { mussenetfrm = this; }

Tmussenetfrm::~Tmussenetfrm()
{
    if (mussenetfrm == this) mussenetfrm = nullptr;
}
