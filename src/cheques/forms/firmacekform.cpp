/*
 * Fixes the paper card to company cheques; firmacekfrm follows the newest card until its
 * destruction.
 */
#include "cheques/forms/firmacekform.h"

Tfirmacekfrm *firmacekfrm = nullptr;

Tfirmacekfrm::Tfirmacekfrm(QWidget *parent) : PaperCard(cheques::PaperKind::CompanyCheque, parent) { firmacekfrm = this; }

Tfirmacekfrm::~Tfirmacekfrm()
{
    if (firmacekfrm == this) firmacekfrm = nullptr;
}
