/*
 * Fixes the paper card to company notes; firmasenetfrm follows the newest card until it is
 * destroyed.
 */
#include "cheques/forms/firmasenetform.h"

Tfirmasenetfrm *firmasenetfrm = nullptr;

Tfirmasenetfrm::Tfirmasenetfrm(QWidget *parent) : PaperCard(cheques::PaperKind::CompanyNote, parent) { firmasenetfrm = this; }

Tfirmasenetfrm::~Tfirmasenetfrm()
{
    if (firmasenetfrm == this) firmasenetfrm = nullptr;
}
