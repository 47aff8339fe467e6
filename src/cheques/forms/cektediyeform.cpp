/*
 * Fixes MoneyStepForm to company cheques; cektediyefrm is cleared only by the dialog it still
 * points to.
 */
#include "cheques/forms/cektediyeform.h"

Tcektediyefrm *cektediyefrm = nullptr;

Tcektediyefrm::Tcektediyefrm(QWidget *parent) : MoneyStepForm(cheques::PaperKind::CompanyCheque, parent) { cektediyefrm = this; }

Tcektediyefrm::~Tcektediyefrm()
{
    if (cektediyefrm == this) cektediyefrm = nullptr;
}
