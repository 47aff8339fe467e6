#include "sales/mavualisfaturaform.h"

#include "shell/anamenuform.h"

Tmavualisfaturafrm *mavualisfaturafrm = nullptr;

Tmavualisfaturafrm::Tmavualisfaturafrm(QWidget *parent)
    : PurchaseEditor(sales::purchase::Kind::Goods, QStringLiteral("mavualisfaturafrm"), parent)
{
    mavualisfaturafrm = this;
}

Tmavualisfaturafrm::~Tmavualisfaturafrm()
{
    if (mavualisfaturafrm == this) mavualisfaturafrm = nullptr;
}

void Tmavualisfaturafrm::openNew() { showNew(new Tmavualisfaturafrm(AnaMenu_Frm)); }
