/*
 * Fixes MoneyStepForm to customer cheques; cektahsilatfrm is cleared only by the dialog it still
 * points to.
 */
#include "cheques/forms/cektahsilatform.h"

Tcektahsilatfrm *cektahsilatfrm = nullptr;

Tcektahsilatfrm::Tcektahsilatfrm(QWidget *parent) : MoneyStepForm(cheques::PaperKind::CustomerCheque, parent) { cektahsilatfrm = this; }

Tcektahsilatfrm::~Tcektahsilatfrm()
{
    if (cektahsilatfrm == this) cektahsilatfrm = nullptr;
}
