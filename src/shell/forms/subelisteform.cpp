/*
 * Lists the branches read-only and opens the chosen one on a Tsubefrm card. The button, a double
 * click and row activation lead to the same slot, which copies the dataset's current row into the
 * card, hides the list and shows it again after the card. The list and the card share
 * DataModule1->sube_tablo, which the card refreshes after a save or delete.
 */
#include "shell/forms/subelisteform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/forms/subeform.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Tsubelistefrm *subelistefrm = nullptr;

Tsubelistefrm::Tsubelistefrm(QWidget *parent) : kit::Form(parent)
{
    subelistefrm = this;
    setObjectName(QStringLiteral("subelistefrm"));
    setWindowTitle(QStringLiteral("ŞUBE LİSTESİ"));
    setDeleteOnClose(true);
    resize(460, 420);

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("subelistefrm_liste"));
    cxGrid1->setDataset(DataModule1->sube_tablo);
    cxGrid1->setColumns({QStringLiteral("SUBE_KODU"), QStringLiteral("SUBE_ADI")});
    cxGrid1->setCaption(QStringLiteral("SUBE_KODU"), QStringLiteral("Şube Kodu"));
    cxGrid1->setCaption(QStringLiteral("SUBE_ADI"), QStringLiteral("Şube Adı"));
    cxGrid1->setReadOnly(true);
    cxGrid1->restoreLayout();

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Seç [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    bindKey(Qt::Key_F2, RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsubelistefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tsubelistefrm::RzBitBtn1Click);
    connect(cxGrid1, &kit::Grid::rowActivated, this, &Tsubelistefrm::RzBitBtn1Click);
}

Tsubelistefrm::~Tsubelistefrm()
{
    if (subelistefrm == this) subelistefrm = nullptr;
}

void Tsubelistefrm::execute() { showModalUntilClosed(); }

void Tsubelistefrm::RzBitBtn1Click()
{
    kit::Dataset *branches = DataModule1->sube_tablo;
    if (!branches->isActive() || branches->isEmpty()) return;
    auto *card = new Tsubefrm;
    card->loadBranch(*branches);
    // Row numbers start at 0, so the only branch of a one-row list is both first and last, and
    // both navigation buttons are disabled.
    card->setNavigation(branches->row() == 0, branches->row() == branches->recordCount() - 1);
    // This form is set to delete itself on close and could be gone by the time the card returns;
    // the guarded pointer is null then, and show() is not called on a destroyed form.
    QPointer<Tsubelistefrm> self(this);
    hide();
    card->showModal();
    if (self) show();
}
