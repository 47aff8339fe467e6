/*
 * Fixes BankGivingForm to customer notes; an older dialog's end leaves bankacirosenetfrm alone if
 * a newer one has taken it.
 */
#include "cheques/forms/bankacirosenetform.h"

Tbankacirosenetfrm *bankacirosenetfrm = nullptr;

Tbankacirosenetfrm::Tbankacirosenetfrm(QWidget *parent) : BankGivingForm(cheques::PaperKind::CustomerNote, parent) { bankacirosenetfrm = this; }

Tbankacirosenetfrm::~Tbankacirosenetfrm()
{
    if (bankacirosenetfrm == this) bankacirosenetfrm = nullptr;
}
