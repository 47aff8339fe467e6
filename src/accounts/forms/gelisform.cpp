/*
 * Takes a period and a visit count, runs the repeat-arrival query with them and hands the open
 * query to the list form. One query object, owned by this form, serves each search, and the list
 * form is given a pointer to it and not a copy of the rows. A new search therefore replaces what
 * the list stands on, and this form has to live as long as the list shows it.
 */
#include "accounts/forms/gelisform.h"

#include "accounts/forms/choicedates.h"
#include "accounts/forms/gelislisteform.h"
#include "accounts/servicereports.h"
#include "data/datamodule1.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tgelisfrm *gelisfrm = nullptr;

Tgelisfrm::Tgelisfrm(QWidget *parent) : kit::Form(parent)
{
    gelisfrm = this;
    setObjectName(QStringLiteral("gelisfrm"));
    setWindowTitle(QStringLiteral("Servis Geliş Kontrol"));
    // DataModule1 must exist before this form is made. The query starts without SQL;
    // mainsearch::run gives it a statement on each search.
    sqlservis = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlservis"), QString(), this);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kit::headingLabel(this, "Label1", QStringLiteral("Servise Birden Fazla Gelen\nAraç Sorgula"), 1.3));
    auto *grid = new QGridLayout;
    const auto date = [this](const char *name) {
        auto *d = new kit::DbDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setMinimumWidth(130);
        return d;
    };
    cxDateEdit1 = date("cxDateEdit1");
    cxDateEdit2 = date("cxDateEdit2");
    // The table's fields take their names from the editors' object names, so both editors must be
    // named before this call. The returned table is not kept because the form owns it.
    holdDates(this, {cxDateEdit1, cxDateEdit2});
    cxCurrencyEdit1 = new QSpinBox(this);
    cxCurrencyEdit1->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    // The spin box keeps the number within these bounds, so the query never gets a negative count.
    cxCurrencyEdit1->setRange(0, 999999);
    cxCurrencyEdit1->setValue(1);
    grid->addWidget(new QLabel(QStringLiteral("İlk Tarih :"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(cxDateEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Son Tarih :"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(cxDateEdit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Geliş Sayısı :"), this), 2, 0, Qt::AlignRight);
    grid->addWidget(cxCurrencyEdit1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("ve Fazla Gelişler"), this), 2, 2);
    lay->addLayout(grid);
    lay->addSpacing(10);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Tamam"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Vazgeç"));
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tgelisfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    // expandedTo takes the larger value in each direction: a hint of 320 x 210 becomes 400 x 210,
    // while one 450 wide stays 450.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

Tgelisfrm::~Tgelisfrm()
{
    if (gelisfrm == this) gelisfrm = nullptr;
}

void Tgelisfrm::openFromMenu()
{
    if (!gelisfrm) return;
    gelisfrm->cxDateEdit1->setDate(QDate::currentDate());
    gelisfrm->cxDateEdit2->setDate(QDate::currentDate());
    gelisfrm->showModeless();
}

void Tgelisfrm::formShow()
{
    // Only the dates are emptied; the visit count keeps the value last entered.
    cxDateEdit1->clearDate();
    cxDateEdit2->clearDate();
    cxDateEdit1->setFocus();
}

void Tgelisfrm::RzBitBtn1Click()
{
    // Building the statement happens inside the try as well, so an error there is reported the
    // same way as one from the database. The list form is then left alone.
    try {
        mainsearch::run(*sqlservis, servicereports::repeatArrivals(cxDateEdit1->date(), cxDateEdit2->date(),
                                                                   cxCurrencyEdit1->value()));
    } catch (const std::exception &e) {
        // The old text first, then what actually went wrong.
        kit::Msg::notice(QStringLiteral("Cihaz Bulunamadı\n") + kit::Msg::errorText(e));
        return;
    }
    if (gelislistefrm) gelislistefrm->showRows(sqlservis);
}
