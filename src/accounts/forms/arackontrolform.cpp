/*
 * Lists vehicles by how long ago their last maintenance was, in a modal window. The constructor
 * prepares the query with its SQL and parameters but leaves it closed. The list button reads the
 * rows, then sets title, filter and count. Typing a plate goes straight to applyFilter(), which
 * narrows the rows already loaded without another database read.
 */
#include "accounts/forms/arackontrolform.h"

#include "accounts/servicereports.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tarackontrolfrm *arackontrolfrm = nullptr;

Tarackontrolfrm::Tarackontrolfrm(QWidget *parent) : kit::Form(parent)
{
    arackontrolfrm = this;
    setObjectName(QStringLiteral("arackontrolfrm"));
    setWindowTitle(QStringLiteral("Araç Kontrol"));
    setDeleteOnClose(true);
    const mainsearch::Statement s = servicereports::lastMaintenance();
    // DataModule1 is used without a check, so it must exist before the form is made.
    sqlgoster = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlgoster"), s.sql, this);
    // Parameters go in by position, so their order has to follow the placeholders in the SQL text.
    for (int i = 0; i < s.params.size(); ++i) sqlgoster->setParam(i, s.params[i]);

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxCurrencyEdit1 = new QSpinBox(this);
    cxCurrencyEdit1->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    // Starting at 1 keeps a zero or negative day count out of the filter.
    cxCurrencyEdit1->setRange(1, 99999);
    cxCurrencyEdit1->setValue(1);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Listele"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    top->addWidget(new QLabel(QStringLiteral("Plaka :"), this));
    top->addWidget(cxTextEdit1, 1);
    top->addWidget(new QLabel(QStringLiteral("Kaç Gün :"), this));
    top->addWidget(cxCurrencyEdit1);
    top->addWidget(RzBitBtn1);
    top->addWidget(RzBitBtn2);
    lay->addLayout(top);
    Label3 = kit::headingLabel(this, "Label3", QString(), 1.2);
    lay->addWidget(Label3);

    arackontrolgrid = new kit::Grid(this);
    arackontrolgrid->setObjectName(QStringLiteral("arackontrolgrid"));
    // The first of each pair must match a column of the query; captions hold Turkish letters and
    // are therefore read as UTF-8.
    for (const auto &[f, c] : {std::pair{"Tarih", "Tarih"}, std::pair{"HESAP_KODU", "Müşteri Kodu"},
                               std::pair{"HESAP_ADI", "HESAP_ADI"}, std::pair{"PLAKA_NO", "Plaka No"},
                               std::pair{"ARAC_TIPI", "Araç Tipi"}, std::pair{"MARKA", "Marka"},
                               std::pair{"MODEL", "Model"}, std::pair{"SASI_NO", "Şasi No"},
                               std::pair{"MOTOR_NO", "Motor No"}, std::pair{"gecengun", "Gecen Gün"}})
        arackontrolgrid->addColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    arackontrolgrid->setReadOnly(true);
    arackontrolgrid->setDisplayFormat(QStringLiteral("Tarih"), QStringLiteral("dd.MM.yyyy"));
    arackontrolgrid->setDataset(sqlgoster);
    lay->addWidget(arackontrolgrid, 1);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    lay->addWidget(Label4);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tarackontrolfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &Tarackontrolfrm::cxTextEdit1PropertiesChange);
    resize(1100, 640);
}

Tarackontrolfrm::~Tarackontrolfrm()
{
    // If a second form was made meanwhile, the pointer is that one's and has to stay.
    if (arackontrolfrm == this) arackontrolfrm = nullptr;
}

// Nothing is deleted here because the constructor asked for deletion on close.
void Tarackontrolfrm::openFromMenu() { (new Tarackontrolfrm(kit::mainWindow()))->showModal(); }

void Tarackontrolfrm::RzBitBtn1Click()
{
    try {
        sqlgoster->close();
        sqlgoster->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // A failed read leaves the title and count of the previous listing.
        return;
    }
    const int days = cxCurrencyEdit1->value();
    Label3->setText(QStringLiteral("Servise %1 Günden Fazla Süre Gelmeyen Araçlar").arg(days));
    // The filter is set before the count below is read.
    applyFilter();
    Label4->setText(QStringLiteral("%1 Araç Bulundu").arg(sqlgoster->recordCount()));
}

void Tarackontrolfrm::cxTextEdit1PropertiesChange()
{
    // Until the first listing there are no rows to narrow; RzBitBtn1Click() picks up the typed
    // text later.
    if (sqlgoster->isActive()) applyFilter();
}

void Tarackontrolfrm::applyFilter()
{
    sqlgoster->setFilter(servicereports::overdueFilter(cxCurrencyEdit1->value(), cxTextEdit1->text()));
}
