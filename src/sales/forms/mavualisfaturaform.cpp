/*
 * Sets the shared PurchaseEditor up for goods and opens it on a new invoice, startNew having run
 * before the window is shown.
 */
#include "sales/forms/mavualisfaturaform.h"

#include "kit/ui/mainwindow.h"
#include "sales/forms/documentform.h"

Tmavualisfaturafrm *mavualisfaturafrm = nullptr;

Tmavualisfaturafrm::Tmavualisfaturafrm(QWidget *parent)
    : PurchaseEditor(sales::purchase::Kind::Goods, parent)
{
    mavualisfaturafrm = this;
}

Tmavualisfaturafrm::~Tmavualisfaturafrm()
{
    // A window made later may already hold the pointer; it is then left alone.
    if (mavualisfaturafrm == this) mavualisfaturafrm = nullptr;
}

Tmavualisfaturafrm *Tmavualisfaturafrm::createNew(QWidget *parent)
{
    return sales::makeDocumentForm<Tmavualisfaturafrm>(parent, [](Tmavualisfaturafrm &f) { f.startNew(); });
}

void Tmavualisfaturafrm::openNew() { sales::showDocumentForm(createNew(kit::mainWindow())); }
