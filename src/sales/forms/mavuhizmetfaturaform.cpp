/*
 * Sets the shared PurchaseEditor up for services and opens it on a new invoice, startNew having
 * run before the window is shown.
 */
#include "sales/forms/mavuhizmetfaturaform.h"

#include "kit/ui/mainwindow.h"
#include "sales/forms/documentform.h"

Tmavuhizmetfaturafrm *mavuhizmetfaturafrm = nullptr;

Tmavuhizmetfaturafrm::Tmavuhizmetfaturafrm(QWidget *parent)
    : PurchaseEditor(sales::purchase::Kind::Services, parent)
{
    mavuhizmetfaturafrm = this;
}

Tmavuhizmetfaturafrm::~Tmavuhizmetfaturafrm()
{
    // A window made later may already hold the pointer; it is then left alone.
    if (mavuhizmetfaturafrm == this) mavuhizmetfaturafrm = nullptr;
}

Tmavuhizmetfaturafrm *Tmavuhizmetfaturafrm::createNew(QWidget *parent)
{
    return sales::makeDocumentForm<Tmavuhizmetfaturafrm>(parent, [](Tmavuhizmetfaturafrm &f) { f.startNew(); });
}

void Tmavuhizmetfaturafrm::openNew() { sales::showDocumentForm(createNew(kit::mainWindow())); }
