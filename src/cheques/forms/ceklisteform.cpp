/*
 * Fixes PaperListForm to the cheque table; ceklistefrm points to the newest list until it is
 * destroyed.
 */
#include "cheques/forms/ceklisteform.h"

Tceklistefrm *ceklistefrm = nullptr;

Tceklistefrm::Tceklistefrm(QWidget *parent) : PaperListForm(cheques::PaperTable::Cheques, parent) { ceklistefrm = this; }

Tceklistefrm::~Tceklistefrm()
{
    if (ceklistefrm == this) ceklistefrm = nullptr;
}
