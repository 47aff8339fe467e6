/*
 * Shows an editable grid of site names, addresses and notes over the data module's shared
 * sitetablo dataset. The grid edits the dataset directly, a RowAppender works on the same three
 * columns, and closing the form has it drop rows left blank. The form deletes itself on close,
 * while the dataset belongs to the data module and lives on.
 */
#include "shell/siteform.h"

#include "data/datamodule1.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/gridrows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tsitefrm *sitefrm = nullptr;

namespace {
// The same three field names drive the columns, captions, edit flags and the row appender, so a
// new column has to be added in each of those places.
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

    Label1 = new QLabel(QStringLiteral("Önemli Sitelerinizi Kaydedebilirsiniz."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    Label1->setFont(big);

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("sitefrm_liste"));
    cxGrid1->setDataset(DataModule1->sitetablo);
    cxGrid1->setColumns({kAdi, kLink, kNot});
    cxGrid1->setCaption(kAdi, QStringLiteral("Site Adı"));
    cxGrid1->setCaption(kLink, QStringLiteral("Adresi"));
    cxGrid1->setCaption(kNot, QStringLiteral("Açıklama"));
    for (const QString &f : {kAdi, kLink, kNot}) cxGrid1->setColumnEditable(f, true);
    // Comes after the columns and captions are set, so the stored layout is applied to a complete
    // grid.
    cxGrid1->restoreLayout();
    m_rows = new shell::RowAppender(cxGrid1, DataModule1->sitetablo, {kAdi, kLink, kNot}, this);

    RzBitBtn1 = new QPushButton(QStringLiteral("Sil"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // Dialog buttons are auto-default in Qt; switching that off keeps Enter from pressing delete
    // or exit.
    RzBitBtn1->setAutoDefault(false);
    RzBitBtn2 = new QPushButton(QStringLiteral("Çıkış [Esc]"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsitefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tsitefrm::~Tsitefrm()
{
    if (sitefrm == this) sitefrm = nullptr;
}

void Tsitefrm::RzBitBtn1Click()
{
    kit::Dataset *sites = DataModule1->sitetablo;
    // Without an open dataset or any row there is nothing to delete.
    if (!sites->isActive() || sites->isEmpty()) return;
    try {
        // An unfinished edit is discarded, not posted, before the delete.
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
