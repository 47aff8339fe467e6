/*
 * Shows a modal list of stock with its quantities and its cost and sale values, each summed in the
 * footer. One window is kept and reused: openFromMenu creates it if needed, applies the current
 * money format, reads the query again and shows it.
 */
#include "stock/forms/maliyetform.h"

#include "data/datamodule1.h"
#include "data/moneyformat.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "stock/stockreports.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tmaliyetfrm *maliyetfrm = nullptr;

Tmaliyetfrm::Tmaliyetfrm(QWidget *parent) : kit::Form(parent)
{
    // openFromMenu finds the window through this pointer, so the constructor has to set it.
    maliyetfrm = this;
    setObjectName(QStringLiteral("maliyetfrm"));
    setWindowTitle(QStringLiteral("Maliyet Listesi"));
    resize(1000, 620);
    sqlmaliyet = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlmaliyet"), stock::costListStatement(), this);

    auto *note = new QLabel(QStringLiteral("Toplam Malzemenizin Alış ve Satış Tutarını Değerlendirebilirsiniz."), this);
    note->setObjectName(QStringLiteral("Label1"));
    QFont f = note->font();
    f.setBold(true);
    note->setFont(f);
    cikisBtn = kit::formButton(this, "cikisBtn", QStringLiteral("Çıkış"));
    maliyetgrid = new kit::Grid(this);
    maliyetgrid->setObjectName(QStringLiteral("maliyetgrid"));
    maliyetgrid->setViewName(QStringLiteral("maliyetgrid"));
    for (const auto &[field, caption] : {std::pair{"ISLEM_KODU", "İşlem Kodu"}, std::pair{"STOK_KODU", "Cihaz Kodu"},
                                         std::pair{"STOK_ADI", "Cihaz Adı"}, std::pair{"SERI_NO", "Seri No"},
                                         std::pair{"BAKIYE", "Miktar"}, std::pair{"maliyetalis", "Alış Maliyeti"},
                                         std::pair{"maliyetsatis", "Satış Maliyeti"}})
        maliyetgrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    maliyetgrid->setDataset(sqlmaliyet);
    maliyetgrid->setReadOnly(true);
    maliyetgrid->setFooterVisible(true);
    maliyetgrid->setDisplayFormat(QStringLiteral("BAKIYE"), kit::quantityPattern());
    maliyetgrid->setSummary(QStringLiteral("BAKIYE"), kit::SummaryKind::Sum, kit::quantityPattern());
    maliyetgrid->setColumnWidth(QStringLiteral("STOK_ADI"), 260);
    // A starting format, used until openFromMenu applies the one from the settings.
    haneduzenle(QStringLiteral(",0.00"));
    // Comes after the columns have been added and sized, so that a saved layout has columns to
    // apply to and overrides the widths set here.
    maliyetgrid->restoreLayout();

    auto *top = new QHBoxLayout;
    top->addWidget(note, 1);
    top->addWidget(cikisBtn);
    auto *col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(maliyetgrid, 1);
    connect(cikisBtn, &QPushButton::clicked, this, &QDialog::close);
}

Tmaliyetfrm::~Tmaliyetfrm()
{
    // Clears the pointer only if it still names this window, so destroying an older one does not
    // lose a newer one.
    if (maliyetfrm == this) maliyetfrm = nullptr;
}

// Sets the cells and the footer sum together, so both show the same decimals. BAKIYE is a quantity
// and keeps its own pattern.
void Tmaliyetfrm::haneduzenle(const QString &hanegoruntu)
{
    for (const char *field : {"maliyetalis", "maliyetsatis"}) {
        maliyetgrid->setDisplayFormat(QString::fromLatin1(field), hanegoruntu);
        maliyetgrid->setSummary(QString::fromLatin1(field), kit::SummaryKind::Sum, hanegoruntu);
    }
}

void Tmaliyetfrm::openFromMenu()
{
    // The result of new is not stored because the constructor sets maliyetfrm itself.
    if (!maliyetfrm) new Tmaliyetfrm(kit::mainWindow());
    Tmaliyetfrm *f = maliyetfrm;
    // When the settings give no formats, the window keeps the format it already has.
    if (const auto formats = data::settingMoneyFormats()) f->haneduzenle(formats->display);
    try {
        // Closing first forces a new read; otherwise a reused window would show the balances of
        // its last opening.
        f->sqlmaliyet->close();
        f->sqlmaliyet->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // After a failed read the window is not shown, so the user sees the error and not an empty
        // list.
        return;
    }
    f->showModal();
}
