/*
 * Fixes the chooser to notes; senetsecfrm holds the last one made until it is destroyed.
 */
#include "cheques/forms/senetsecform.h"

Tsenetsecfrm *senetsecfrm = nullptr;

Tsenetsecfrm::Tsenetsecfrm(QWidget *parent) : PaperTypeChooser(cheques::PaperTable::Notes, parent) { senetsecfrm = this; }

Tsenetsecfrm::~Tsenetsecfrm()
{
    if (senetsecfrm == this) senetsecfrm = nullptr;
}
