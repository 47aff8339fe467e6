/*
 * Runs the inventory query for a chosen date range and shows the result in a read-only grid with
 * footer sums, which can be sent to Excel. stock::inventoryStatement supplies the SQL and its
 * values; listeleClick puts them into stoklistesi, and the grid bound to that dataset follows.
 * openFromMenu creates the window, which then frees itself on closing. The grid is registered for
 * export only when the export button is clicked, and the destructor withdraws it.
 */
#include "stock/forms/envantersecform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "stock/stockreports.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Tenvantersecfrm *envantersecfrm = nullptr;

namespace {
// The key of this grid in the export window: registerGrid and gonder must be given the same one.
constexpr int ExcelCode = 38;
// The part after the semicolon is the form for negative amounts, with the minus in front.
const QString MoneyPattern = QStringLiteral(",0.00;-,0.00");
} // namespace

Tenvantersecfrm::Tenvantersecfrm(QWidget *parent) : kit::Form(parent)
{
    envantersecfrm = this;
    setObjectName(QStringLiteral("envantersecfrm"));
    setWindowTitle(QStringLiteral("Envanter Raporu"));
    resize(1100, 640);
    // Nothing is opened here; the grid stays empty until listeleClick sets the SQL.
    stoklistesi = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("stoklistesi"), {}, this);

    const QDate today = QDate::currentDate();
    const auto dateEdit = [this](const char *name, const QDate &d) {
        auto *e = new kit::DbDateEdit(d, this);
        e->setObjectName(QString::fromLatin1(name));
        // Neither date can be emptied, so listeleClick passes both on without testing them.
        e->setBlankable(false);
        return e;
    };
    // The range starts as the current year to date: opened on 15 March, it runs from 1 January to
    // 15 March.
    ilkTarih = dateEdit("ilkTarih", QDate(today.year(), 1, 1));
    sonTarih = dateEdit("sonTarih", today);
    listeleBtn = kit::formButton(this, "listeleBtn", QStringLiteral("Listele"));
    excelBtn = kit::formToolButton(this, "excelBtn", QStringLiteral("Excel'e Gönder"), QStringLiteral("Liste Excel'e Gönderilecek"));
    cikisBtn = kit::formButton(this, "cikisBtn", QStringLiteral("Çıkış [Esc]"));

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAutoSaveLayout(false);
    // The names must match the result columns of the inventory statement. std::pair turns both
    // literals into const char *, so entries of different lengths share one type and can stand in
    // one list.
    for (const auto &[f, c] : {std::pair{"STOK_KODU", "Stok Kodu"}, std::pair{"ISLEM_KODU", "İşlem Kodu"},
                               std::pair{"STOK_ADI", "Stok Adı"}, std::pair{"Maliyet", "Maliyet Fiyatı"},
                               std::pair{"toplamgiris", "Toplam Giriş"}, std::pair{"toplamcikis", "Toplam Çıkış"},
                               std::pair{"fark", "Bakiye"}, std::pair{"toplamdeger", "Toplam Değer"}})
        cxGrid1->addColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    cxGrid1->setDataset(stoklistesi);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    // Quantities show decimals only where there are some: 2 stays 2, and 2.5 keeps its one
    // decimal.
    for (const char *f : {"toplamgiris", "toplamcikis", "fark"}) {
        cxGrid1->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.##"));
        cxGrid1->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.##"));
    }
    for (const char *f : {"Maliyet", "toplamdeger"}) {
        cxGrid1->setDisplayFormat(QString::fromLatin1(f), MoneyPattern);
        cxGrid1->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    }
    cxGrid1->setColumnWidth(QStringLiteral("STOK_ADI"), 280);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("İlk Tarih :"), this));
    top->addWidget(ilkTarih);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Son Tarih :"), this));
    top->addWidget(sonTarih);
    top->addWidget(listeleBtn);
    top->addStretch(1);
    top->addWidget(excelBtn);
    top->addWidget(cikisBtn);
    auto *col = new QVBoxLayout(this);
    col->addWidget(kit::headingLabel(this, "Label1", QStringLiteral("ENVANTER RAPORU"), 1.4));
    col->addLayout(top);
    col->addWidget(cxGrid1, 1);

    connect(listeleBtn, &QPushButton::clicked, this, &Tenvantersecfrm::listeleClick);
    connect(cikisBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(excelBtn, &QToolButton::clicked, this, [this] {
        // Registration has to come first, as gonder is given only the code and not the grid.
        Tgonderyolfrm::registerGrid(ExcelCode, cxGrid1);
        Tgonderyolfrm::gonder(ExcelCode);
    });
}

Tenvantersecfrm::~Tenvantersecfrm()
{
    // Done while the grid still exists, and also when nothing was exported; Qt deletes the child
    // widgets after this body.
    Tgonderyolfrm::unregisterGrid(cxGrid1);
    if (envantersecfrm == this) envantersecfrm = nullptr;
}

void Tenvantersecfrm::openFromMenu()
{
    // activeWindow() may be null, in which case the form simply has no parent. As the form is
    // deleted on closing, f must not be used after showModal().
    auto *f = new Tenvantersecfrm(QApplication::activeWindow());
    f->setDeleteOnClose(true);
    f->showModal();
}

void Tenvantersecfrm::listeleClick()
{
    const stock::ReportStatement st = stock::inventoryStatement(ilkTarih->date(), sonTarih->date());
    try {
        // The old result is closed before the text changes, and the values are set after the text
        // they belong to. If a step throws, the error is shown and the dataset may be left closed,
        // with an empty grid.
        stoklistesi->close();
        stoklistesi->setSql(st.sql);
        for (auto it = st.values.cbegin(); it != st.values.cend(); ++it) stoklistesi->setParam(it.key(), it.value());
        stoklistesi->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}
