/*
 * Shows DataModule1's site table in a grid whose three columns are edited in place. A RowAppender
 * works on the same grid and dataset, and on close it is asked to drop rows left blank. Deleting
 * acts on the dataset's current row. The form is set to delete itself on close, and its destructor
 * clears the global pointer.
 */
#include "shell/forms/siteform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tsitefrm *sitefrm = nullptr;

namespace {
// The grid, its captions and the row appender must name the same columns, so each name is written
// once.
const QString kAdi = QStringLiteral("SITE_ADI");
const QString kLink = QStringLiteral("SITE_LINK");
const QString kNot = QStringLiteral("ACIKLAMA");
}

Tsitefrm::Tsitefrm(QWidget *parent) : kit::Form(parent)
{
    sitefrm = this;
    setObjectName(QStringLiteral("sitefrm"));
    setWindowTitle(QStringLiteral("Site Listesi"));
    setDeleteOnClose(true);
    setSizeGripEnabled(true);
    resize(720, 420);

    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("Önemli Sitelerinizi Kaydedebilirsiniz."));

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("sitefrm_liste"));
    cxGrid1->setDataset(DataModule1->sitetablo);
    cxGrid1->setColumns({kAdi, kLink, kNot});
    cxGrid1->setCaption(kAdi, QStringLiteral("Site Adı"));
    cxGrid1->setCaption(kLink, QStringLiteral("Adresi"));
    cxGrid1->setCaption(kNot, QStringLiteral("Açıklama"));
    for (const QString &f : {kAdi, kLink, kNot}) cxGrid1->setColumnEditable(f, true);
    cxGrid1->restoreLayout();
    m_rows = new kit::RowAppender(cxGrid1, DataModule1->sitetablo, {kAdi, kLink, kNot}, this);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Sil"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsitefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tsitefrm::~Tsitefrm()
{
    // A later instance may have taken over the global, so it is cleared only while it still points
    // here.
    if (sitefrm == this) sitefrm = nullptr;
}

void Tsitefrm::RzBitBtn1Click()
{
    kit::Dataset *sites = DataModule1->sitetablo;
    // Without an open dataset or a row there is nothing to delete, so the button does nothing.
    if (!sites->isActive() || sites->isEmpty()) return;
    try {
        if (sites->isEditing()) sites->cancel();
        sites->deleteRecord();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

void Tsitefrm::formClose()
{
    m_rows->dropBlankRowsOnClose();
}
