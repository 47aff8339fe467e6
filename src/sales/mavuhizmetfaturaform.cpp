/*
 * Opens the services variant of the purchase editor under the main menu and keeps a global pointer
 * to the latest instance, cleared only by that instance's destructor.
 */
#include "sales/mavuhizmetfaturaform.h"

#include "shell/anamenuform.h"

Tmavuhizmetfaturafrm *mavuhizmetfaturafrm = nullptr;

Tmavuhizmetfaturafrm::Tmavuhizmetfaturafrm(QWidget *parent)
    : PurchaseEditor(sales::purchase::Kind::Services, QStringLiteral("mavuhizmetfaturafrm"), parent)
{
    mavuhizmetfaturafrm = this;
}

Tmavuhizmetfaturafrm::~Tmavuhizmetfaturafrm()
{
    if (mavuhizmetfaturafrm == this) mavuhizmetfaturafrm = nullptr;
}

void Tmavuhizmetfaturafrm::openNew() { showNew(new Tmavuhizmetfaturafrm(AnaMenu_Frm)); }
