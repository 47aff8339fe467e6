/*
 * Shows a dataset handed in by another form in a read-only grid, with the number of rows below it.
 * The columns are fixed once in the constructor; showRows attaches the dataset, writes the count
 * and brings the form up. No rows are kept here, so the dataset must stay alive while the grid
 * uses it.
 */
#include "accounts/forms/gelislisteform.h"

#include "kit/db/dataset.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tgelislistefrm *gelislistefrm = nullptr;

Tgelislistefrm::Tgelislistefrm(QWidget *parent) : kit::Form(parent, Qt::WindowStaysOnTopHint)
{
    gelislistefrm = this;
    setObjectName(QStringLiteral("gelislistefrm"));
    setWindowTitle(QStringLiteral("LİSTE"));
    auto *lay = new QVBoxLayout(this);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("gelislistegrid"));
    // Field names are plain ASCII, but the titles hold Turkish letters and so must be read as
    // UTF-8.
    for (const auto &[f, c] : {std::pair{"GELIS_TARIHI", "Tarih"}, std::pair{"PLAKA_NO", "Plaka"},
                               std::pair{"TEKNISYEN", "İlgili Teknisyen"}, std::pair{"HESAP_KODU", "Müşteri Kodu"},
                               std::pair{"HESAP_ADI", "Müşteri Adı"}, std::pair{"ADET", "Geliş Sayısı"}})
        cxGrid1->addColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    cxGrid1->setReadOnly(true);
    cxGrid1->setDisplayFormat(QStringLiteral("GELIS_TARIHI"), QStringLiteral("dd.MM.yyyy"));
    lay->addWidget(cxGrid1, 1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Listeyi Yazdır"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    lay->addLayout(kit::buttonRow({Label1, RzBitBtn1}, RzBitBtn2));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 520);
}

Tgelislistefrm::~Tgelislistefrm()
{
    if (gelislistefrm == this) gelislistefrm = nullptr;
}

void Tgelislistefrm::showRows(kit::Dataset *rows)
{
    // The repeat-arrival form passes the same query object each time, so the grid is attached
    // again only when a different dataset arrives.
    if (cxGrid1->dataset() != rows) cxGrid1->setDataset(rows);
    // Written on each call, since the same dataset may hold other rows after a new search.
    Label1->setText(QStringLiteral("%1 Adet Kayıt Bulundu").arg(rows->recordCount()));
    showModeless();
}
