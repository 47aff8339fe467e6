/*
 * Fixes the list to the notes table; senetlistefrm follows the newest window until that one is
 * destroyed.
 */
#include "cheques/forms/senetlisteform.h"

Tsenetlistefrm *senetlistefrm = nullptr;

Tsenetlistefrm::Tsenetlistefrm(QWidget *parent) : PaperListForm(cheques::PaperTable::Notes, parent) { senetlistefrm = this; }

Tsenetlistefrm::~Tsenetlistefrm()
{
    if (senetlistefrm == this) senetlistefrm = nullptr;
}
