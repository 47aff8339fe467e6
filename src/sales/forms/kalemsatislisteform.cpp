/*
 * Shows retail sales line by line in a modeless window, filled either by a search on item details
 * or by a date range. Both routes run their statement through the window's own query, which feeds
 * the grid, its export and the printed report, so whatever was listed last is what goes out. The
 * constructor builds the query before the grid that reads it. A caller goes through openList,
 * which fills in the session details and lists today's sales before showing the window.
 */
#include "sales/forms/kalemsatislisteform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "sales/forms/retaillistbar.h"
#include "sales/forms/satistahsilatform.h"
#include "sales/retaillists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

// The window constructed last, or null. Several windows can be open at once, so this need not be
// the one the user is working in.
Tkalemsatislistefrm *kalemsatislistefrm = nullptr;

namespace {

// Suits plain ASCII field names only; the Turkish captions are UTF-8 and go through fromUtf8
// instead.
QString l1(const char *s) { return QString::fromLatin1(s); }

using Column = std::pair<const char *, const char *>;
// Field name and caption, in the order the grid receives its columns.
const Column Columns[] = {
    {"TARIH", "Tarih"},           {"PERSONELADI", "Personel"},     {"ODEMESEKLI", "Ödeme"},
    {"ACIKLAMA", "Açıklama"},     {"STOK_GRUBU", "Stok Grubu"},    {"STOK_KODU", "Stok Kodu"},
    {"STOK_ADI", "Stok Adı"},     {"SERI_NO", "Seri No"},          {"BARKOD", "Barkod"},
    {"RENK", "Renk"},             {"KARTUTARI", "Kar Tutarı"},     {"MALIYETI", "Maliyeti"},
    {"BIRIMMALIYET", "Birim Maliyet"}, {"MALIYET", "Maliyet"},     {"BAYI", "Bayi"},
    {"TOPTAN", "Toptan"},         {"KZ", "Kz"},                    {"MIKTAR", "Miktar"},
    {"MARKA", "Marka"},           {"MODEL", "Model"},              {"BIRIMI", "Birimi"},
    {"DAHILMI", "D/H"},           {"KDV", "Kdv"},                  {"ISKONTO", "İsk%"},
    {"BIRIMFIYATI", "Birim Fiyatı"}, {"ISKONTOYTL", "İskonto Tutar"}, {"SATIRTOPLAMYTL", "Satır Toplam"},
    {"KDVTUTARIYTL", "Kdv Tutarı"}, {"PARA_BIRIMI", "Para Birimi"}, {"ISLEM_KODU", "İşlem Kodu"}};
// Fields shown with two decimals. Each must also stand in Columns; ISKONTO, captioned as a
// percentage, shares the format.
const char *const MoneyColumns[] = {"KARTUTARI", "MALIYETI",   "BIRIMMALIYET", "MALIYET",        "BAYI",
                                    "TOPTAN",    "KZ",         "ISKONTO",      "BIRIMFIYATI",    "ISKONTOYTL",
                                    "SATIRTOPLAMYTL", "KDVTUTARIYTL"};

} // namespace

Tkalemsatislistefrm::Tkalemsatislistefrm(QWidget *parent) : kit::Form(parent, Qt::WindowStaysOnTopHint)
{
    kalemsatislistefrm = this;
    setObjectName(QStringLiteral("kalemsatislistefrm"));
    setWindowTitle(QStringLiteral("Satış Listesi (Kalem Bazında)"));
    // Closing destroys the window, and with it the query it owns as parent, so a pointer kept from
    // openList is dead afterwards.
    setDeleteOnClose(true);
    resize(1180, 700);

    // Each window lists into its own query; the shared one only gives the design text.
    sqlkalemicerik = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlkalemicerik->setObjectName(QStringLiteral("sqlkalemicerik"));
    // The text is copied once, here, so DataModule2 has to exist before a window is constructed.
    sqlkalemicerik->setSql(DataModule2->sqlkalemicerik->sql());

    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("PERAKENDE SATIŞ LİSTESİ (KALEM)"), 1.4);
    bar = new sales::RetailListBar(this, {QStringLiteral("Stok Bilgisine Göre"), QStringLiteral("Tarih Kriterine Göre")},
                                   true, {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("Barkod")}, 1);
    RzToolbarButton1 = bar->addTool("RzToolbarButton1", QStringLiteral("Excel"), QStringLiteral("Liste Excel'e Gönderilecek"));
    RzToolbarButton2 = bar->addTool("RzToolbarButton2", QStringLiteral("Html"), QStringLiteral("Liste Excel'e Gönderilecek"));
    RzToolbarButton3 = bar->addTool("RzToolbarButton3", QStringLiteral("Xml"), QStringLiteral("Liste Excel'e Gönderilecek"));
    RzToolbarButton4 = bar->addTool("RzToolbarButton4", QStringLiteral("Yazdır"), QStringLiteral("Listeyi Yazdır"));

    buildGrid();

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(bar);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({}, RzBitBtn1));

    connect(bar, &sales::RetailListBar::searchChanged, this, &Tkalemsatislistefrm::cxTextEdit1PropertiesChange);
    connect(bar, &sales::RetailListBar::listRequested, this, &Tkalemsatislistefrm::RzToolbarButton32Click);
    // The list has one export: every button writes the spreadsheet, of the window pressed.
    for (QToolButton *b : {RzToolbarButton1, RzToolbarButton2, RzToolbarButton3})
        connect(b, &QToolButton::clicked, this, [this] {
            // Registered at each press rather than once at construction: number 43 is common to
            // all these windows, and an earlier registration could belong to another one.
            Tgonderyolfrm::registerGrid(43, cxGrid1);
            Tgonderyolfrm::gonder(43);
        });
    connect(RzToolbarButton4, &QToolButton::clicked, this, &Tkalemsatislistefrm::RzToolbarButton4Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::close);
}

Tkalemsatislistefrm::~Tkalemsatislistefrm()
{
    // An older window closing must not clear the pointer of a newer one: open A then B, close A,
    // and it still names B.
    if (kalemsatislistefrm == this) kalemsatislistefrm = nullptr;
}

void Tkalemsatislistefrm::buildGrid()
{
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("kalemsatiseskigrid"));
    cxGrid1->setDataset(sqlkalemicerik);
    QStringList fields;
    for (const Column &c : Columns) fields << l1(c.first);
    cxGrid1->setColumns(fields);
    for (const Column &c : Columns) cxGrid1->setCaption(l1(c.first), QString::fromUtf8(c.second));
    cxGrid1->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    for (const char *c : MoneyColumns) cxGrid1->setDisplayFormat(l1(c), QStringLiteral(",0.00;-,0.00"));
    cxGrid1->setSummary(QStringLiteral("SATIRTOPLAMYTL"), kit::SummaryKind::Sum, QStringLiteral(",0.00 TL"));
    cxGrid1->setFooterVisible(true);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFilterAppliesToDataset(true);   // the print shows what the grid shows
    // Comes last so that the saved layout is applied to columns that already exist; formClose
    // stores it.
    cxGrid1->restoreLayout();
}

// The caller does not own the result, which deletes itself on close. A failed first listing is
// reported inside the click handler, so the window still opens.
Tkalemsatislistefrm *Tkalemsatislistefrm::openList()
{
    auto *f = new Tkalemsatislistefrm(kit::mainWindow());
    f->HOST = session().host;
    f->IP = session().ip;
    f->KULLANICI_ADI = session().userName;
    const QDate today = QDate::currentDate();
    // Both ends are today, so the first listing covers a single day. They must be set before the
    // call below, which reads them back from the bar.
    f->bar->setDates(today, today);
    f->RzToolbarButton32Click();
    // Adds the maximized flag and keeps the other state bits.
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModeless();
    return f;
}

void Tkalemsatislistefrm::cxTextEdit1PropertiesChange()
{
    try {
        // The bar's field number is cast unchecked, so the search choices given to the bar in the
        // constructor must keep step with the ItemSearch values.
        mainsearch::run(*sqlkalemicerik, sales::itemSearch(sales::ItemSearch(bar->field()), bar->match(),
                                                           bar->cxTextEdit1->text()));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tkalemsatislistefrm::RzToolbarButton32Click()
{
    try {
        // Replaces an item search's result instead of narrowing it, since both run on the same
        // query.
        mainsearch::run(*sqlkalemicerik, sales::itemsBetween(bar->firstDate(), bar->lastDate()));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Errors are left to the caller to catch. The returned report belongs to DataModule2 and is shared
// by every open window.
kit::report::Report *Tkalemsatislistefrm::preparePrint()
{
    const QString path =
        kit::report::resolveTemplate(sales::retailSetting("RAPORYOL").toString(), QStringLiteral("\\kalemrapor.fr3"));
    TDataModule2::loadTemplate(DataModule2->kalemrapor, path, true);
    // Bound again for each print, because the shared report may still hold another window's query.
    DataModule2->kalemrapor->setDataset(QStringLiteral("satiskalem"), sqlkalemicerik);
    return DataModule2->kalemrapor;
}

void Tkalemsatislistefrm::RzToolbarButton4Click()
{
    try {
        // Preparing happens inside the try as well, so a template that fails to load with an
        // exception is reported like a preview error.
        kit::report::showPreview(*preparePrint(), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tkalemsatislistefrm::formShow()
{
    if (bar->searchPanelShown()) bar->cxTextEdit1->setFocus();
}

void Tkalemsatislistefrm::formClose() { cxGrid1->saveLayout(); }
