/*
 * Fixes the money step to company notes, thus to payment; senettediyefrm tracks the latest
 * instance until its destruction.
 */
#include "cheques/forms/senettediyeform.h"

Tsenettediyefrm *senettediyefrm = nullptr;

Tsenettediyefrm::Tsenettediyefrm(QWidget *parent) : MoneyStepForm(cheques::PaperKind::CompanyNote, parent) { senettediyefrm = this; }

Tsenettediyefrm::~Tsenettediyefrm()
{
    if (senettediyefrm == this) senettediyefrm = nullptr;
}
