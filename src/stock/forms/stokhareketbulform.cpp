/*
 * Takes a stock code and opens a movement list for it. The button and Enter in the code field lead
 * to the same slot, which makes a new list form for each lookup, hands it HOST, IP and the code,
 * and runs the query before showing it. When the list returns, the focus goes back to the code
 * field for the next lookup.
 */
#include "stock/forms/stokhareketbulform.h"

#include "data/session.h"
#include "kit/ui/formparts.h"
#include "stock/forms/cihazhareketform.h"
#include "stock/movementlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tstokhareketbulfrm *stokhareketbulfrm = nullptr;

Tstokhareketbulfrm::Tstokhareketbulfrm(QWidget *parent) : kit::Form(parent)
{
    stokhareketbulfrm = this;
    setObjectName(QStringLiteral("stokhareketbulfrm"));
    setWindowTitle(QStringLiteral("Stok Hareket Sorgula"));
    setDeleteOnClose(true);
    HOST = session().host;
    IP = session().ip;

    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMaxLength(50);
    // Enter in the code looks it up instead of moving on.
    setEnterOptOut(cxTextEdit1);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Bul"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Stok Kodu"), this));
    row->addWidget(cxTextEdit1, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(420, 110);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tstokhareketbulfrm::RzBitBtn1Click);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tstokhareketbulfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tstokhareketbulfrm::~Tstokhareketbulfrm()
{
    // A newer instance may have taken over the global in its constructor, so it is cleared just
    // when it still points here.
    if (stokhareketbulfrm == this) stokhareketbulfrm = nullptr;
}

void Tstokhareketbulfrm::formShow() { cxTextEdit1->setFocus(); }

void Tstokhareketbulfrm::RzBitBtn1Click()
{
    const QString code = cxTextEdit1->text();
    auto *list = new Tcihazhareketfrm(this);
    list->HOST = HOST;
    list->IP = IP;
    list->STOKKODU = code;
    list->run(movementlist::ofCode(code));
    // Stored before the modal call so that lastList() can reach the list while it is open; the
    // QPointer turns null when the list is destroyed.
    m_list = list;
    list->showModal();
    cxTextEdit1->setFocus();
}
