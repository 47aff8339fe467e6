/*
 * Shows the retail sales in a grid with each sale's lines beneath, and opens sales for editing or
 * starts new ones. Each search, whether by text, by dates or for the full list, builds a query
 * that run() puts through the one dataset sqlsatis, to which the grid is bound; reread() opens
 * that query again, so the last search stays in force. The constructor creates the query before
 * the grid and does not open it: openList() fills in the session's details and then loads the
 * list.
 */
#include "sales/forms/satislisteform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "sales/forms/perakendeform.h"
#include "sales/forms/retaillistbar.h"
#include "sales/forms/satistahsilatform.h"
#include "sales/retaillists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

Tsatislistefrm *satislistefrm = nullptr;

namespace {

// For the ASCII field and object names; captions hold Turkish letters and go through fromUtf8
// instead.
QString l1(const char *s) { return QString::fromLatin1(s); }

using Column = std::pair<const char *, const char *>;
const Column SaleColumns[] = {
    {"TARIH", "Tarih"},           {"REFNO", "Fiş No"},          {"KULLANICI_ADI", "Kullanıcı"},
    {"HOST", "Host"},             {"IP", ""},                   {"ODEME_TURU", "Ödeme Türü"},
    {"MUSTERI_TURU", "Müşteri Türü"}, {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"},
    {"ACIKLAMA", "Açıklama"},     {"PERSONELADI", "Personel Adı"}, {"ISKTUTAR", "İsk Tutarı"},
    {"KDVTUTAR", "Kdv Tutarı"},   {"TOPLAMTUTAR", "Toplam Tutar"}, {"TUTAR", "Tutar"},
    {"KZ", "Kar/Zarar"},          {"DURUM", "Durum"}};
// haneDuzenle() gives these the number format from the retail settings and a sum in the footer;
// LineAmounts below gets a fixed two-decimal format instead.
const char *const MoneyColumns[] = {"ISKTUTAR", "KDVTUTAR", "TOPLAMTUTAR", "TUTAR", "KZ"};

const Column LineColumns[] = {
    {"STOK_GRUBU", "Stok Grubu"},   {"STOK_KODU", "Stok Kodu"},   {"STOK_ADI", "Stok Adı"},
    {"SERI_NO", "Seri No"},         {"BARKOD", "Barkod"},         {"RENK", "Renk"},
    {"MIKTAR", "Miktar"},           {"PARA_BIRIMI", "Para Birimi"}, {"BIRIMI", "Birimi"},
    {"KDV", "Kdv"},                 {"KDVTUTARI", "Kdv Tutarı"},   {"BIRIMFIYATI", "Birim Fiyat"},
    {"ISKONTOYTL", "İskonto Tutarı"}, {"SATIRTOPLAMYTL", "Satır Toplam"}, {"KDVTUTARIYTL", "Kdv Tutarı"},
    {"TOPLAMTUTARYTL", "Tutar"},    {"MARKA", "Marka"},           {"MODEL", "Model"},
    {"ISKONTO", "İskonto"}};
const char *const LineAmounts[] = {"KDVTUTARI", "BIRIMFIYATI", "ISKONTOYTL", "SATIRTOPLAMYTL", "KDVTUTARIYTL",
                                   "TOPLAMTUTARYTL"};

template <size_t N>
void setColumns(kit::Grid *g, const Column (&columns)[N])
{
    QStringList fields;
    for (const Column &c : columns) fields << l1(c.first);
    g->setColumns(fields);
    for (const Column &c : columns) g->setCaption(l1(c.first), QString::fromUtf8(c.second));
    g->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    g->setReadOnly(true);
}

} // namespace

Tsatislistefrm::Tsatislistefrm(QWidget *parent) : kit::Form(parent)
{
    satislistefrm = this;
    setObjectName(QStringLiteral("satislistefrm"));
    setWindowTitle(QStringLiteral("Satış Listesi"));
    setDeleteOnClose(true);
    resize(1180, 700);

    sqlsatis = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlsatis->setObjectName(QStringLiteral("sqlsatis"));
    sqlsatis->setSql(sales::allSales().sql);

    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("PERAKENDE SATIŞ LİSTESİ (GENEL)"), 1.4);
    bar = new sales::RetailListBar(this, {QStringLiteral("Müşteri Bilgisine Göre"), QStringLiteral("Tarih Kriterine Göre")},
                                   false,
                                   {QStringLiteral("Müşteri Kodu"), QStringLiteral("Müşteri Adı"), QStringLiteral("Fiş No"),
                                    QStringLiteral("Personel Adı")},
                                   1);
    RzToolbarButton1 = bar->addTool("RzToolbarButton1", QStringLiteral("Excel"), QStringLiteral("Liste Excel'e Gönderilecek"));
    RzToolbarButton2 = bar->addTool("RzToolbarButton2", QStringLiteral("Html"), QStringLiteral("Liste Html'e Gönderilecek"));
    RzToolbarButton3 = bar->addTool("RzToolbarButton3", QStringLiteral("Xml"), QStringLiteral("Liste Xml'e Gönderilecek"));

    buildGrids();

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Yeni Satış [F2]"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Düzenle [F3]"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(bar);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn2, RzBitBtn1}, RzBitBtn3));

    bindKey(Qt::Key_F2, RzBitBtn2);
    bindKey(Qt::Key_F3, RzBitBtn1);
    connect(bar, &sales::RetailListBar::searchChanged, this, &Tsatislistefrm::cxTextEdit1PropertiesChange);
    connect(bar, &sales::RetailListBar::listRequested, this, &Tsatislistefrm::RzToolbarButton32Click);
    // Each opening is a window of its own: the dialog writes the grid of the one pressed.
    for (const auto &[tool, code] : {std::pair{RzToolbarButton1, 23}, std::pair{RzToolbarButton2, 24},
                                     std::pair{RzToolbarButton3, 25}})
        connect(tool, &QToolButton::clicked, this, [this, c = code] {
            Tgonderyolfrm::registerGrid(c, cxGrid1);
            Tgonderyolfrm::gonder(c);
        });
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsatislistefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tsatislistefrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tsatislistefrm::RzBitBtn1Click);
}

Tsatislistefrm::~Tsatislistefrm()
{
    // Opening list A and then B leaves the pointer on B, so destroying A must not clear it;
    // destroying B does.
    if (satislistefrm == this) satislistefrm = nullptr;
}

// The order counts: haneDuzenle() needs cxGrid1 with its columns set, and restoreLayout() runs
// last so that the layout saved by formClose() has the final word over the defaults.
void Tsatislistefrm::buildGrids()
{
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("satiseskigrid"));
    cxGrid1->setDataset(sqlsatis);
    setColumns(cxGrid1, SaleColumns);
    cxGrid1->setFooterVisible(true);
    // A sale's lines are read when it opens.
    cxGrid1->setDetail(
        [this](int row) {
            auto lines = std::make_unique<kit::SqlQuery>(&DataModule1->baglanti1, QStringLiteral("sqlicerik"),
                                                         QStringLiteral("select * from perakende_tablo\nWhere REFNO=:REFNO"));
            // Taken from the row being opened rather than with fieldByName, which reads the
            // current record.
            lines->setParam(0, sqlsatis->valueAt(row, sqlsatis->fieldIndex(QStringLiteral("REFNO"))));
            lines->open();
            return std::unique_ptr<kit::Dataset>(std::move(lines));
        },
        [](kit::Grid &detail) {
            detail.setViewName(QStringLiteral("satisiceriklistegrid"));
            setColumns(&detail, LineColumns);
            for (const char *c : LineAmounts) detail.setDisplayFormat(l1(c), QStringLiteral(",0.00;-,0.00"));
            detail.restoreLayout();
        });
    haneDuzenle();
    cxGrid1->setColumnsAutoWidth(true);   // every amount whole and in the window
    cxGrid1->restoreLayout();
}

// Makes a new window at each call. HOST and IP are kept because RzBitBtn1Click passes them on to
// the sale screen. The window deletes itself on close, so the returned pointer must not be kept
// beyond that.
Tsatislistefrm *Tsatislistefrm::openList()
{
    auto *f = new Tsatislistefrm(kit::mainWindow());
    f->HOST = session().host;
    f->IP = session().ip;
    f->KULLANICI_ADI = session().userName;
    f->listAll();
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModeless();
    return f;
}

// build() is called inside the try, so a failure while putting the query together is reported the
// same way as one from running it.
template <class Build>
void Tsatislistefrm::run(Build build)
{
    try {
        mainsearch::run(*sqlsatis, build());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tsatislistefrm::listAll()
{
    run([] { return sales::allSales(); });
}

// Closes and reopens the query without touching its SQL, so after a sale screen closes the user
// returns to the same selection with fresh values.
void Tsatislistefrm::reread()
{
    try {
        sqlsatis->close();
        sqlsatis->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tsatislistefrm::cxTextEdit1PropertiesChange()
{
    // field() is a position in the bar's "Başlık" list, cast straight to SaleSearch: the second
    // entry, "Müşteri Adı", gives SaleSearch(1). The list in the constructor and the enum must
    // keep the same order.
    run([this] {
        return sales::saleSearch(sales::SaleSearch(bar->field()), bar->match(), bar->cxTextEdit1->text());
    });
}

void Tsatislistefrm::RzToolbarButton32Click()
{
    run([this] { return sales::salesBetween(bar->firstDate(), bar->lastDate()); });
}

// Runs while the grid is built and again in formShow(), so settings changed in between still reach
// the grid.
void Tsatislistefrm::haneDuzenle()
{
    std::optional<kit::MoneyFormats> f;
    try {
        f = kit::moneyFormats(sales::retailSetting("HANE"), sales::retailSetting("PARA_BIRIMI").toString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // When the settings cannot be read, f stays empty and the columns keep the formats they had.
    if (!f) return;
    hanegoruntu = f->display;
    haneedit = f->edit;
    for (const char *c : MoneyColumns) {
        cxGrid1->setDisplayFormat(l1(c), hanegoruntu);
        cxGrid1->setSummary(l1(c), kit::SummaryKind::Sum, hanegoruntu);
    }
}

void Tsatislistefrm::formShow()
{
    haneDuzenle();
    if (bar->searchPanelShown()) bar->cxTextEdit1->setFocus();
}

void Tsatislistefrm::formClose() { cxGrid1->saveLayout(); }

void Tsatislistefrm::RzBitBtn1Click()
{
    // Also reached by a double click. Whether the query is active is tested first, since a failed
    // read can leave it closed.
    if (!sqlsatis->isActive() || sqlsatis->isEmpty()) return;
    std::optional<sales::StoredSale> sale;
    try {
        // The sale is read from the database afresh, before any window is made, so an error or a
        // vanished sale leaves no empty sale screen behind.
        sale = sales::readStoredSale(DataModule1->baglanti1, sqlsatis->fieldByName(QStringLiteral("REFNO")).asString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    if (!sale) {
        reread();   // gone since it was listed
        return;
    }
    Tperakendefrm *f = Tperakendefrm::createNew(this);
    if (!f) return;
    f->HOST = HOST;
    f->IP = IP;
    // The user of this session, not the one in the row's KULLANICI_ADI column.
    f->KULLANICI_ADI = session().userName;
    f->satisiAc(*sale);
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
    reread();
}

// Unlike editing, a new sale runs modeless with the list hidden, so the return cannot simply
// follow the show call and hangs on the window's destroyed signal.
void Tsatislistefrm::RzBitBtn2Click()
{
    Tperakendefrm *f = Tperakendefrm::createNew(this);
    if (!f) return;
    f->formdurum = QStringLiteral("2");
    // The list comes back, re-read, when the sale screen goes.
    QPointer<Tsatislistefrm> list = this;
    // destroyed comes when the object is deleted, not when it is merely hidden. With this as the
    // context, Qt drops the connection if the list goes first.
    connect(f, &QObject::destroyed, this, [list] {
        if (!list) return;
        list->reread();
        list->show();
    });
    hide();
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModeless();
}
