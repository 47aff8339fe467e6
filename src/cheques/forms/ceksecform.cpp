/*
 * Fixes PaperTypeChooser to cheques; ceksecfrm points to the newest chooser until it is destroyed.
 */
#include "cheques/forms/ceksecform.h"

Tceksecfrm *ceksecfrm = nullptr;

Tceksecfrm::Tceksecfrm(QWidget *parent) : PaperTypeChooser(cheques::PaperTable::Cheques, parent) { ceksecfrm = this; }

Tceksecfrm::~Tceksecfrm()
{
    if (ceksecfrm == this) ceksecfrm = nullptr;
}
