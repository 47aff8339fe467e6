/*
 * Fixes the money step to customer notes, thus to collection; senettahsilatfrm tracks the latest
 * instance until its destruction.
 */
#include "cheques/forms/senettahsilatform.h"

Tsenettahsilatfrm *senettahsilatfrm = nullptr;

Tsenettahsilatfrm::Tsenettahsilatfrm(QWidget *parent) : MoneyStepForm(cheques::PaperKind::CustomerNote, parent) { senettahsilatfrm = this; }

Tsenettahsilatfrm::~Tsenettahsilatfrm()
{
    if (senettahsilatfrm == this) senettahsilatfrm = nullptr;
}
