/*
 * Fixes BankGivingForm to customer cheques; bankacirofrm points to the newest dialog until that
 * one is destroyed.
 */
#include "cheques/forms/bankaciroform.h"

Tbankacirofrm *bankacirofrm = nullptr;

Tbankacirofrm::Tbankacirofrm(QWidget *parent) : BankGivingForm(cheques::PaperKind::CustomerCheque, parent) { bankacirofrm = this; }

Tbankacirofrm::~Tbankacirofrm()
{
    if (bankacirofrm == this) bankacirofrm = nullptr;
}
