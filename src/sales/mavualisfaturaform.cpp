/*
 * Keeps a global pointer to the goods purchase form constructed last; opening one builds it under
 * the main menu, runs startNew on it, then shows it.
 */
#include "sales/mavualisfaturaform.h"

#include "sales/documentform.h"
#include "shell/anamenuform.h"

Tmavualisfaturafrm *mavualisfaturafrm = nullptr;

Tmavualisfaturafrm::Tmavualisfaturafrm(QWidget *parent)
    : PurchaseEditor(sales::purchase::Kind::Goods, parent)
{
    mavualisfaturafrm = this;
}

Tmavualisfaturafrm::~Tmavualisfaturafrm()
{
    // A newer form may own the pointer by now.
    if (mavualisfaturafrm == this) mavualisfaturafrm = nullptr;
}

Tmavualisfaturafrm *Tmavualisfaturafrm::createNew(QWidget *parent)
{
    return sales::makeDocumentForm<Tmavualisfaturafrm>(parent, [](Tmavualisfaturafrm &f) { f.startNew(); });
}

void Tmavualisfaturafrm::openNew() { sales::showDocumentForm(createNew(AnaMenu_Frm)); }
