/*
 * Lets the user pick two dates and reruns the shared movement query, DataModule1's
 * sqlhesaphareket, for one account and that period. Göster passes HESAPREFNO and both dates to
 * openStatement, gives the balance it returns to onShown and then closes. The rows are not
 * returned: they stay in the shared query, so whatever shows that query shows the new period.
 * HESAPREFNO and onShown must therefore be set before the user presses Göster.
 */
#include "collections/forms/carihesapsorguform.h"

#include "collections/forms/collectionwidgets.h"
#include "collections/statement.h"
#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include "kit/ui/editors.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tcarihesapsorgufrm *carihesapsorgufrm = nullptr;

Tcarihesapsorgufrm::Tcarihesapsorgufrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("carihesapsorgufrm"));
    setWindowTitle(QStringLiteral("Hesap Hareket Sorgula"));
    setDeleteOnClose(true);
    carihesapsorgufrm = this;

    // Both dates start blank, so Göster pressed at once leaves the period open at both ends.
    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1", QDate());
    cxDateEdit2 = kit::blankableDateEdit(this, "cxDateEdit2", QDate());
    auto *dates = new QGridLayout;
    auto *firstTitle = new QLabel(QStringLiteral("İlk Tarih"), this);
    auto *lastTitle = new QLabel(QStringLiteral("Son Tarih"), this);
    firstTitle->setBuddy(cxDateEdit1);
    lastTitle->setBuddy(cxDateEdit2);
    dates->addWidget(firstTitle, 0, 1);
    dates->addWidget(lastTitle, 0, 2);
    dates->addWidget(new QLabel(QStringLiteral("İşlem Tarihi :"), this), 1, 0);
    dates->addWidget(cxDateEdit1, 1, 1);
    dates->addWidget(cxDateEdit2, 1, 2);
    dates->setColumnStretch(3, 1);

    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Göster"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Vazgeç"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kit::headingLabel(this, "Label1", QStringLiteral("DETAYLI İŞLEM SORGULA"), 1.3));
    auto *hint = new QLabel(QStringLiteral("Lütfen İncelemek İstediğiniz Tarih Aralıklarını Belirleyiniz."), this);
    hint->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(hint);
    lay->addLayout(dates);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({cxButton1}, cxButton2));
    setFixedSize(420, 190);

    connect(cxButton1, &QPushButton::clicked, this, &Tcarihesapsorgufrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
}

Tcarihesapsorgufrm::~Tcarihesapsorgufrm()
{
    // A newer form may have taken the global pointer already; it is cleared only while it still
    // names this one.
    if (carihesapsorgufrm == this) carihesapsorgufrm = nullptr;
}

void Tcarihesapsorgufrm::cxButton1Click()
{
    try {
        const kit::Money carry = collections::openStatement(DataModule1->baglanti1, *DataModule1->sqlhesaphareket,
                                                            HESAPREFNO, cxDateEdit1->date(),
                                                            cxDateEdit2->date());
        // The callback is optional. It runs before close() and inside the try, so an exception
        // thrown by it is also reported as a database error.
        if (onShown) onShown(carry);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // After a failure the form stays open with its dates, ready for another try.
        return;
    }
    close();
}
