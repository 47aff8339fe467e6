/*
 * Shows the vehicles of one part in a read-only grid with nothing but an exit button. Table,
 * reading and grid come from the helpers of the editable vehicle list, so both windows show the
 * same columns.
 */
#include "stock/forms/stokaraclisteform.h"

#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "stock/forms/stokaraclarform.h"

#include <QPushButton>
#include <QVBoxLayout>

Tstokaraclistefrm *stokaraclistefrm = nullptr;

Tstokaraclistefrm::Tstokaraclistefrm(QWidget *parent) : kit::Form(parent)
{
    stokaraclistefrm = this;
    setObjectName(QStringLiteral("stokaraclistefrm"));
    setWindowTitle(QStringLiteral("Araç Listesi"));
    setDeleteOnClose(true);
    sqlaraclar = stock::fitmentTable(this);
    cxGrid1 = stock::fitmentGrid(this, sqlaraclar, QStringLiteral("stokaraclistegrid"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({}, RzBitBtn1));
    resize(640, 380);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::close);
}

Tstokaraclistefrm::~Tstokaraclistefrm()
{
    if (stokaraclistefrm == this) stokaraclistefrm = nullptr;
}

void Tstokaraclistefrm::open(const QString &code, QWidget *parent)
{
    auto *f = new Tstokaraclistefrm(parent);
    // Unlike the editable list, this one does not open when the reading fails. The form was never
    // shown, so no close would free it and it is deleted here.
    if (!stock::readFitments(*f->sqlaraclar, code)) {
        delete f;
        return;
    }
    f->showModal();
}
