/*
 * Builds the program's main window and drives its customer and service lists, whose datasets
 * belong to DataModule1. A search or filter becomes a mainsearch statement, runs on the list's
 * dataset, and then page, criterion box and heading are brought in line with it. These steps share
 * the ticked criterion, the state letter in sdurum and the stored heading function, while Label3
 * and Label4 remember whether the calendar and the web page are switched on. Other windows reach
 * this one through the global pointer, kit::mainWindow or the callbacks in
 * accounts::mainWindowCalls.
 */
#include "shell/forms/anamenuform.h"

#include "accounts/forms/hesapsecfrm.h"
#include "accounts/mainwindowcalls.h"
#include "data/datamodule1.h"
#include "data/mainsearch.h"
#include "data/moneyformat.h"
#include "data/session.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/ui/application.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "kit/ui/wraprow.h"
#include "shell/forms/calendarpage.h"
#include "shell/forms/definitionopeners.h"
#include "shell/forms/hakkindaform.h"
#include "shell/forms/kilitform.h"
#include "shell/forms/loginform.h"
#include "shell/forms/parametreform.h"
#include "shell/forms/paroladegisform.h"
#include "shell/forms/rateupdate.h"
#include "shell/forms/rightsmenu.h"
#include "shell/forms/uyariform.h"
#include "shell/forms/yeniservispage.h"
#include "shell/forms/ykontrolform.h"
#include "shell/reminders.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

using kit::Msg;
using mainsearch::Criterion;
using mainsearch::CustomerList;
using mainsearch::ServiceList;

TAnaMenu_Frm *AnaMenu_Frm = nullptr;

namespace {
// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
// The names are more than decoration: showWebPage finds its label by one.
template <class T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
const QColor kCriterionColour(188, 40, 33);
} // namespace

// DataModule1 must exist before this runs, because the pages bind to its datasets while they are
// built. The pages are created before the menus and openers, which attach to the grids.
TAnaMenu_Frm::TAnaMenu_Frm(QWidget *parent) : QMainWindow(parent)
{
    AnaMenu_Frm = this;
    kit::setMainWindow(this);
    // The entries are filled by position, so their order has to follow the members of the struct.
    // They capture this window, which is why the destructor empties the table again.
    accounts::mainWindowCalls() = {
        [this] { stopBlink(); },
        [this] { clearSearch(); },
        [this] { servisdurum(); },
        [this] { return cxTextEdit1->text(); },
        [this](const mainsearch::Statement &s) { return showServiceQuery(s); },
    };
    setObjectName(QStringLiteral("AnaMenu_Frm"));
    setWindowTitle(QStringLiteral("Arvelon Servis Yönetimi 5.0"));
    m_behaviour = new kit::FormBehaviour(this);
    m_behaviour->setEscCloses(false);

    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    lay->setContentsMargins(4, 4, 4, 4);
    buildTopPanel(central);

    Label1 = named(new QLabel(QStringLiteral("MÜŞTERİ LİSTESİ"), central), "Label1");
    QFont title = Label1->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 3);
    Label1->setFont(title);
    lay->addWidget(Label1);

    cxPageControl1 = named(new QTabWidget(central), "cxPageControl1");
    // The order of the addTab calls gives the pages their indexes, and the page constants passed
    // to setCurrentIndex must match it. The captions are not seen, since the tab bar is hidden
    // below.
    cxPageControl1->addTab(buildCustomerPage(), QStringLiteral("tab_musteri"));
    cxPageControl1->addTab(buildServicePage(), QStringLiteral("tab_servis"));
    cxPageControl1->addTab(buildWebPage(), QStringLiteral("tab_web"));
    cxPageControl1->addTab(buildCalendarPage(), QStringLiteral("tab_adres"));
    cxPageControl1->addTab(buildDuePapersPage(), QStringLiteral("tab_uyari"));
    cxPageControl1->addTab(buildNewServicePage(), QStringLiteral("tab_yeniservis"));
    cxPageControl1->tabBar()->hide();
    cxPageControl1->setCurrentIndex(ServicePage);
    // Looked at once the statement that closed a list has run its course: a
    // list closed to be read again is open by then.
    for (kit::Dataset *list : {static_cast<kit::Dataset *>(DataModule1->sqlhesap),
                               static_cast<kit::Dataset *>(DataModule1->sqltumservisler)})
        connect(list, &kit::Dataset::stateChanged, this, [this, list] { headingListChanged(list); }, Qt::QueuedConnection);
    lay->addWidget(cxPageControl1, 1);
    buildToolbar(central);
    setCentralWidget(central);
    buildStatusBar();

    // These four labels stay hidden. Label3 and Label4 serve as switches: "1" means that the
    // calendar or the web page is turned on, and showCalendar and showWebPage read the text back
    // to decide what a toggle does.
    Label3 = named(new QLabel(QStringLiteral("0"), this), "Label3");
    Label4 = named(new QLabel(QStringLiteral("0"), this), "Label4");
    USD_ALIS = named(new QLabel(this), "USD_ALIS");
    EUR_ALIS = named(new QLabel(this), "EUR_ALIS");
    for (QLabel *l : {Label3, Label4, USD_ALIS, EUR_ALIS}) l->hide();

    // A job whose state is neither of the two names counts in the total alone. With 5 open, 3
    // closed and 1 in another state the buttons show 5, 3 and 9.
    sqlservisdurum = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlservisdurum"),
                                       QStringLiteral("SELECT \n"
                                                      "SUM(CASE WHEN SERVISDURUM='Açık' Then 1 else 0 end)   as 'acikservis',\n"
                                                      "SUM(CASE WHEN SERVISDURUM='Kapalı' Then 1 else 0 end) as 'kapali',\n"
                                                      "count(*) as toplamservis\nFROM serviskart"),
                                       this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TAnaMenu_Frm::blink);

    // The menus have to exist before the F2 and F3 bindings below, which look up their actions by
    // caption.
    buildMainMenu();
    buildPopupMenus();
    registerOwnOpeners();
    refreshMenuItems();

    // Keys: the window sees them before its controls.
    m_behaviour->bindKey(QKeySequence(Qt::ALT | Qt::Key_F4), [] {});
    // F2 and F3 are the menu items' own keys: they act only while the item
    // does, so a menu the user's rights close keeps its keys closed too.
    m_behaviour->bindKey(QKeySequence(Qt::Key_F2), menuItem(QStringLiteral("Yeni Müşteri Kartı Aç [F2]")));
    m_behaviour->bindKey(QKeySequence(Qt::Key_F3), menuItem(QStringLiteral("Yeni Stok [F3]")));
    // F7 prints whichever list is on view. On the calendar, web, due-papers and new-service pages
    // it does nothing.
    m_behaviour->bindKey(QKeySequence(Qt::Key_F7), [this] {
        if (cxPageControl1->currentIndex() == CustomerPage) kit::runOpener(QStringLiteral("Müşteri Listesi Yazdır"));
        else if (cxPageControl1->currentIndex() == ServicePage) kit::runOpener(QStringLiteral("Servis Listesi Yazdır"));
    });

    // The saved layouts are applied now that the list pages have defined their columns. closeEvent
    // writes them back.
    hesapgrid->restoreLayout();
    servisgrid->restoreLayout();
    // Maximised, and where nothing maximises it (or once restored) still
    // within the screen, so the tool bar and the status bar are in view.
    const QRect area = screen()->availableGeometry();
    // On a free area of 1920 by 1040 the window becomes 1728 by 936 and moves to 96, 52, which
    // centres it. This size matters once the window is no longer maximised.
    resize(area.width() * 9 / 10, area.height() * 9 / 10);
    move(area.center() - rect().center());
    setWindowState(Qt::WindowMaximized);
}

TAnaMenu_Frm::~TAnaMenu_Frm()
{
    if (AnaMenu_Frm == this) AnaMenu_Frm = nullptr;
    // Both registrations are dropped only if they still belong to this window, so one created
    // later keeps its own. The callback table goes with the main window pointer because its
    // lambdas would otherwise call into a destroyed object.
    if (kit::mainWindow() == this) {
        kit::setMainWindow(nullptr);
        accounts::mainWindowCalls() = {};
    }
}

// ------------------------------------------------------------------ frame

void TAnaMenu_Frm::buildTopPanel(QWidget *host)
{
    auto *panel = named(new QGroupBox(QStringLiteral("Arama Kriterleri"), host), "RzPanel10");
    auto *grid = new QHBoxLayout(panel);
    auto *left = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Aranan :"), panel));
    cxTextEdit1 = named(new QLineEdit(panel), "cxTextEdit1");
    kit::FormBehaviour::setEnterOptOut(cxTextEdit1);   // Enter searches
    cxTextEdit1Button = named(new QPushButton(QStringLiteral("     Bul     "), panel), "cxTextEdit1Button");
    cxTextEdit1Button->setAutoDefault(false);
    searchRow->addWidget(cxTextEdit1, 1);
    searchRow->addWidget(cxTextEdit1Button);
    left->addLayout(searchRow);

    auto *boxes = new QHBoxLayout;
    const auto box = [&](const char *name, const char *caption) {
        auto *b = named(new QCheckBox(QString::fromUtf8(caption), panel), name);
        boxes->addWidget(b);
        m_criteria << b;
        // Only ticking a box acts. Clearing one, by hand or from criterionChecked, does nothing,
        // so it is possible to have no criterion at all; search then returns without a query.
        connect(b, &QCheckBox::toggled, this, [this, b](bool on) {
            if (on) criterionChecked(b);
        });
        return b;
    };
    RzCheckBox1 = box("RzCheckBox1", "Müşteri Adına Göre");
    RzCheckBox3 = box("RzCheckBox3", "Müşteri Kodu");
    RzCheckBox6 = box("RzCheckBox6", "Servis No");
    RzCheckBox2 = box("RzCheckBox2", "Plaka No");
    RzCheckBox4 = box("RzCheckBox4", "Şasi No");
    RzCheckBox5 = box("RzCheckBox5", "Motor No");
    left->addLayout(boxes);
    auto *modes = new QHBoxLayout;
    RadioButton1 = named(new QRadioButton(QStringLiteral("ile başlayan"), panel), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("ile biten"), panel), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("içeren"), panel), "RadioButton3");
    // Choosing a mode puts the focus back in the search text, so the user can type or press Enter
    // straight away. The choice itself runs no search.
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        modes->addWidget(r);
        connect(r, &QRadioButton::clicked, cxTextEdit1, qOverload<>(&QWidget::setFocus));
    }
    RadioButton3->setChecked(true);
    modes->addStretch();
    left->addLayout(modes);
    grid->addLayout(left, 1);

    // Beside the criteria; on a narrow screen on two lines rather than past its edge.
    auto *buttons = new kit::WrapRow;
    grid->addLayout(buttons);
    const auto button = [&](const char *name, const char *caption, const char *hint) {
        auto *b = named(new QPushButton(QString::fromUtf8(caption), panel), name);
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    RzBitBtn3 = button("RzBitBtn3", "A", "Açık Servisler");
    RzBitBtn4 = button("RzBitBtn4", "K", "Kapalı Servisler");
    RzBitBtn5 = button("RzBitBtn5", "T", "Tüm Servisler");
    RzBitBtn2 = button("RzBitBtn2", "Yeni Servis Aç", "Yeni Servis Aç");
    RzBitBtn1 = button("RzBitBtn1", "Çıkış", "Programı Kapatır");
    // Relies on the host already having a QVBoxLayout, which the constructor sets before it calls
    // this. buildToolbar makes the same assumption.
    static_cast<QVBoxLayout *>(host->layout())->addWidget(panel);

    connect(cxTextEdit1Button, &QPushButton::clicked, this, &TAnaMenu_Frm::search);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &TAnaMenu_Frm::search);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { serviceFilter(ServiceList::Open); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { serviceFilter(ServiceList::Closed); });
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] { serviceFilter(ServiceList::All); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &TAnaMenu_Frm::newServicePage);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // "Plaka No" is the criterion the window starts with.
    {
        // Signals are blocked because ticking the box would run criterionChecked, which switches
        // the page and writes the heading, and neither the page control nor Label1 has been
        // created yet. The highlight colour it would have given is therefore set by hand below.
        const QSignalBlocker block(RzCheckBox2);
        RzCheckBox2->setChecked(true);
    }
    QPalette pal = RzCheckBox2->palette();
    pal.setColor(QPalette::WindowText, kCriterionColour);
    RzCheckBox2->setPalette(pal);
}

// A list page: a read-only grid with a footer fills it; a double click on a
// row runs `opener`. The page is the grid's parent.
static kit::Grid *listPage(const char *pageName, const char *gridName, kit::Dataset *ds, const QString &opener,
                           const std::initializer_list<std::tuple<const char *, const char *, bool>> &cols)
{
    auto *page = named(new QWidget, pageName);
    auto *g = named(new kit::Grid(page), gridName);
    // The third value of an entry is the column's visibility at the start: a column marked false
    // is defined in the grid but hidden.
    for (const auto &[field, caption, visible] : cols)
        g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), visible);
    g->setDataset(ds);
    g->setReadOnly(true);
    g->setColumnsAutoWidth(true);
    g->setFooterVisible(true);
    g->setFilterAppliesToDataset(true);
    // The opener's name is captured by value, since the reference parameter is gone by the time a
    // row is double-clicked. The action itself is looked up at that moment, so it may be
    // registered after the grid is built.
    QObject::connect(g, &kit::Grid::rowDoubleClicked, g, [opener] { kit::runOpener(opener); });
    (new QVBoxLayout(page))->addWidget(g);
    return g;
}

QWidget *TAnaMenu_Frm::buildCustomerPage()
{
    hesapgrid = listPage("tab_musteri", "hesapgrid", DataModule1->sqlhesap, QStringLiteral("Müşteri Kartını Aç"),
                         {{"KULLANICI_ADI", "Kullanıcı", true},     {"DURUM", "Durum", true},
                          {"HESAP_KODU", "Müşteri Kodu", true},     {"HESAPREFNO", "Hesap Refno", false},
                          {"GRUBU", "Grubu", true},                 {"HESAP_ADI", "Müşteri Adı", true},
                          {"CALISTIGI_YER", "Çalıştığı Yer", true}, {"UNVAN", "Ünvan", false},
                          {"VDAIRE", "Vergi Daire", false},         {"VNO", "Vergi No", false},
                          {"CEPTEL", "Cep Tel", true},              {"ISTEL", "İş Tel", false},
                          {"EVTEL", "Ev Tel", false},               {"FAX", "Faks", false},
                          {"ACIKLAMA", "Açıklama", false},          {"ADRES", "Adres", false},
                          {"BORC_TOPLAM", "Borç Toplam", true},     {"ALACAK_TOPLAM", "Alacak Toplam", true},
                          {"BAKIYE", "Bakiye", true},               {"SEHIR", "İl", true},
                          {"ILCE", "İlçe", true},                   {"MAIL", "E-Posta", true},
                          {"PLAKA_NO", "Plaka No", true},           {"PUAN", "Toplam Puan", true}});
    for (const char *f : {"BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE"}) {
        const QString field = QString::fromLatin1(f);
        // A starting format. haneduzenle replaces it for the same three columns once the settings
        // supply money formats.
        hesapgrid->setDisplayFormat(field, QStringLiteral(",0.00 YTL;-,0.00 YTL"));
        hesapgrid->setNullText(field, QStringLiteral("0"));
        hesapgrid->setSummary(field, kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    }
    return hesapgrid->parentWidget();
}

QWidget *TAnaMenu_Frm::buildServicePage()
{
    servisgrid = listPage("tab_servis", "servisgrid", DataModule1->sqltumservisler, QStringLiteral("Servis Kartını Aç"),
                          {{"HESAP_KODU", "Müşteri Kodu", true}, {"HESAP_ADI", "Müşteri Adı", true},
                           {"SERVISTURU", "Servis Türü", true},  {"SERVISNO", "Servis No", true},
                           {"GELIS_TARIHI", "Geliş Tarihi", true}, {"ARAC_TIPI", "Araç Tipi", true},
                           {"PLAKA_NO", "Plaka No", true},       {"SASI_NO", "Şasi No", true},
                           {"MOTOR_NO", "Motor No", true},       {"MARKA", "Marka", true},
                           {"MODEL", "Model", true},             {"KM", "Km", true},
                           {"RENK", "Renk", true},               {"SERVISDURUM", "Durum", true},
                           {"TEKNISYEN", "Teknisyen", true},     {"TUTAR", "Tutar", true},
                           {"PARCATOPLAM", "Parça Toplam", true}, {"ISCILIKTOPLAM", "İşcilik Toplam", true},
                           {"UPTOPLAM", "Up Toplam", true},      {"ISKONTO", "", true},
                           {"FATURANO", "", true}});
    for (const char *f : {"TUTAR", "PARCATOPLAM", "ISCILIKTOPLAM", "UPTOPLAM"}) {
        servisgrid->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00;-,0.00"));
        servisgrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    }
    // "Servis Taşı" on every row, before the two columns without a caption.
    const QString move = QStringLiteral("Column1");
    servisgrid->addComputedColumn(move, kit::ComputedKind::Blank);
    // The new column takes ISKONTO's place and pushes it along. ISKONTO is the twentieth entry,
    // index 19, so the button column lands at 19 with ISKONTO and FATURANO behind it.
    servisgrid->moveColumn(move, int(servisgrid->columns().indexOf(QStringLiteral("ISKONTO"))));
    connect(new kit::ButtonColumn(servisgrid, move, QStringLiteral("Servis Taşı")), &kit::ButtonColumn::clicked,
            this, [](int row) {
                // The clicked row is made the current one first, because the move function takes
                // no argument and learns which job is meant from the dataset's position.
                DataModule1->sqltumservisler->setRow(row);
                accounts::moveJobFromServiceList();
            });
    return servisgrid->parentWidget();
}

QWidget *TAnaMenu_Frm::buildWebPage()
{
    // The service web site opens in the desktop's browser; the page says where it went.
    auto *page = named(new QWidget, "tab_web");
    auto *lay = new QVBoxLayout(page);
    // showWebPage looks this label up by its object name, so the two strings must stay the same.
    auto *l = named(new QLabel(page), "Webgoster");
    l->setAlignment(Qt::AlignCenter);
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // showWebPage writes the address as a link, and with this setting a click on it opens the site
    // in the browser again.
    l->setOpenExternalLinks(true);
    lay->addWidget(l);
    return page;
}

QWidget *TAnaMenu_Frm::buildCalendarPage()
{
    // The leading :: is needed. Inside this class the plain name CalendarPage means the page's
    // index, which hides the widget class.
    calendarPage = new ::CalendarPage(DataModule1->scheduler_tablo);
    return calendarPage;
}

QWidget *TAnaMenu_Frm::buildDuePapersPage()
{
    auto *page = named(new QWidget, "cxTabSheet1");
    auto *outer = new QVBoxLayout(page);
    auto *panel = named(new QWidget(page), "uyaripanel");
    auto *lay = new QVBoxLayout(panel);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Uyarılarınız Var"), panel);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    head->addWidget(title, 1);
    cxButton1 = named(new QPushButton(QStringLiteral("Kapat"), panel), "cxButton1");
    cxButton1->setAutoDefault(false);
    head->addWidget(cxButton1);
    lay->addLayout(head);
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxPageControl1->setCurrentIndex(ServicePage); });

    // Builds one box for a kind of paper: the totals of the summary query on the left, the due
    // papers of the list query on the right. Cheques and notes differ in the arguments alone, so a
    // change here affects both.
    const auto group = [&](const QString &caption, const QString &countCaption, const QString &countField,
                           kit::SqlQuery *summary, kit::SqlQuery *list, const QString &band, const char *gridName) {
        auto *box = new QGroupBox(caption, panel);
        auto *bl = new QHBoxLayout(box);
        auto *form = new QFormLayout;
        const auto value = [summary](const QString &field, bool count) {
            auto *l = new QLabel;
            l->setObjectName(field);
            l->setAlignment(Qt::AlignRight);
            // Shows one field of the summary, or blank when the query is closed or has no row, so
            // old figures do not linger. Counts are written as whole numbers, amounts with two
            // decimals.
            const auto update = [summary, field, count, l] {
                if (!summary->isActive() || summary->isEmpty()) { l->clear(); return; }
                const kit::Money m = summary->fieldByName(field).asMoney();
                l->setText(kit::formatNumber(m, count ? QStringLiteral("0") : QStringLiteral(",0.00;-,0.00")));
            };
            // The label is the connection's context object, so the connection ends with the label
            // even though the query in the data module may live on.
            QObject::connect(summary, &kit::Dataset::reset, l, update);
            return l;
        };
        form->addRow(countCaption, value(countField, true));
        form->addRow(QStringLiteral("Ödenecek :"), value(QStringLiteral("odenecek"), false));
        form->addRow(QStringLiteral("Tahsil Edilecek :"), value(QStringLiteral("tahsiledilecek"), false));
        form->addRow(QStringLiteral("Fark :"), value(QStringLiteral("fark"), false));
        bl->addLayout(form);
        auto *g = named(new kit::Grid(box), gridName);
        g->addColumn(QStringLiteral("TIPI"), QStringLiteral("Tipi"));
        g->addColumn(QStringLiteral("VADE_TARIHI"), QStringLiteral("Vade Tarihi"));
        g->addColumn(QStringLiteral("HESAP_ADI"), QStringLiteral("Hesap Adı"));
        g->addColumn(QStringLiteral("SERINO"), QStringLiteral("Seri No"));
        g->addColumn(QStringLiteral("DOVIZ_TUTAR"), QStringLiteral("Tutar"));
        g->setDisplayFormat(QStringLiteral("DOVIZ_TUTAR"), QStringLiteral(",0.00;-,0.00"));
        g->setDataset(list);
        g->setReadOnly(true);
        g->setToolTip(band);
        bl->addWidget(g, 1);
        lay->addWidget(box);
        return g;
    };
    cekgrid = group(QStringLiteral("  ÇEK BİLGİSİ  "), QStringLiteral("Çek Sayısı :"), QStringLiteral("ceksayisi"),
                    DataModule1->sqlcekkontrol, DataModule1->sqlvgc, QStringLiteral("Vadesi Yaklaşan Çekler"), "cekgrid");
    senetgrid = group(QStringLiteral("  SENET BİLGİSİ  "), QStringLiteral("Senet Sayısı :"), QStringLiteral("senetsayisi"),
                      DataModule1->sqlsenetkontrol, DataModule1->sqlvgs, QStringLiteral("Vadesi Yaklaşan Senetler"),
                      "senetgrid");
    outer->addWidget(panel);
    return page;
}

QWidget *TAnaMenu_Frm::buildNewServicePage()
{
    yeniServisPage = new YeniServisPage(this);
    // Copies of the page's own label pointers, kept here because blink colours these labels from
    // the main window. The page remains their owner.
    Label16 = yeniServisPage->Label16;
    Label17 = yeniServisPage->Label17;
    Label19 = yeniServisPage->Label19;
    return yeniServisPage;
}

void TAnaMenu_Frm::buildToolbar(QWidget *host)
{
    auto *bar = new kit::WrapRow;
    const auto button = [&](const char *name, const char *caption) {
        auto *b = named(new QToolButton(host), name);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    RzToolbarButton12 = button("RzToolbarButton12", "Servis Sitesi");
    RzToolbarButton5 = button("RzToolbarButton5", "Tüm Müşteri Listesi");
    RzToolbarButton6 = button("RzToolbarButton6", "Tüm Servis Listesi");
    RzToolbarButton7 = button("RzToolbarButton7", "Ajanda");
    RzToolbarButton10 = button("RzToolbarButton10", "Güncelle");
    bar->addStretch();
    RzToolbarButton1 = button("RzToolbarButton1", "İlk Kayıt");
    RzToolbarButton2 = button("RzToolbarButton2", "Önceki Kayıt");
    RzToolbarButton4 = button("RzToolbarButton4", "Sonraki Kayıt");
    RzToolbarButton3 = button("RzToolbarButton3", "Son Kayıt");
    static_cast<QVBoxLayout *>(host->layout())->addLayout(bar);

    connect(RzToolbarButton12, &QToolButton::clicked, this, [this] { showWebPage(); });
    connect(RzToolbarButton5, &QToolButton::clicked, this, [this] { customerFilter(CustomerList::All); });
    connect(RzToolbarButton6, &QToolButton::clicked, this, [this] { serviceFilter(ServiceList::All); });
    connect(RzToolbarButton7, &QToolButton::clicked, this, [this] { showCalendar(); });
    connect(RzToolbarButton10, &QToolButton::clicked, this, &TAnaMenu_Frm::refreshLists);
    // The argument is moveRecord's step code and not the number in the button's name:
    // RzToolbarButton4 sends 2 for the next record and RzToolbarButton3 sends 3 for the last.
    connect(RzToolbarButton1, &QToolButton::clicked, this, [this] { moveRecord(0); });
    connect(RzToolbarButton2, &QToolButton::clicked, this, [this] { moveRecord(1); });
    connect(RzToolbarButton4, &QToolButton::clicked, this, [this] { moveRecord(2); });
    connect(RzToolbarButton3, &QToolButton::clicked, this, [this] { moveRecord(3); });
}

void TAnaMenu_Frm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    // Adds one label to the bar and returns it. The default stretch of 1 shares the free width
    // among the panes, while 0 keeps a pane at the width of its text.
    const auto pane = [this, bar](const char *name, const QString &text = {}, int stretch = 1) {
        auto *l = named(new QLabel(text, this), name);
        bar->addWidget(l, stretch);
        return l;
    };
    pane("RzStatusPane0", QStringLiteral("Destek: destek@arvelon.com.tr"));
    pane("RzStatusPane5", QStringLiteral("-"), 0);
    RzGlyphStatus3 = pane("RzGlyphStatus3");
    RzStatusPane1 = pane("RzStatusPane1");
    // showRates later writes the update time into this pane and the exchange rates into the two
    // right-aligned ones.
    RzStatusPane2 = pane("RzStatusPane2");
    RzGlyphStatus4 = pane("RzGlyphStatus4");
    USD_SATIS = pane("USD_SATIS");
    EUR_SATIS = pane("EUR_SATIS");
    USD_SATIS->setAlignment(Qt::AlignRight);
    EUR_SATIS->setAlignment(Qt::AlignRight);
}

void TAnaMenu_Frm::buildPopupMenus()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    for (const char *c : {"Müşteri Bilgilerini Düzenle", "Yeni Servis Kartı Aç", "Listeyi Excel'e Gönder",
                          "Listeyi Html'e Gönder", "Listeyi Xml'e Gönder", "Hesap Ektresini Yazdır"}) {
        const QString caption = QString::fromUtf8(c);
        QAction *a = PopupMenu1->addAction(caption);
        // The list's name goes in front because both pop-up menus use some of the same captions.
        // "Listeyi Excel'e Gönder" alone would not tell the customers from the service jobs,
        // either among the openers or in m_items.
        const QString key = QStringLiteral("Müşteri Listesi: ") + caption;
        connect(a, &QAction::triggered, this, [key] { kit::runOpener(key); });
        m_items.insert(key, a);
    }
    // Added outside the loop because it also needs a shortcut. PopupMenu4 below does the same
    // inside its loop by comparing the caption.
    QAction *p1 = PopupMenu1->addAction(QStringLiteral("Yazıcıya Gönder"));
    p1->setShortcut(QKeySequence(Qt::Key_F7));
    connect(p1, &QAction::triggered, this, [] { kit::runOpener(QStringLiteral("Müşteri Listesi: Yazıcıya Gönder")); });
    m_items.insert(QStringLiteral("Müşteri Listesi: Yazıcıya Gönder"), p1);
    hesapgrid->setRowContextMenu(PopupMenu1);

    PopupMenu4 = named(new QMenu(this), "PopupMenu4");
    for (const char *c : {"Yeni Servis Aç", "Servis Taşı", "Listeyi Excel'e Gönder", "Listeyi Html'e Gönder",
                          "Listeyi Xml'e Gönder", "Yazıcıya Gönder"}) {
        const QString caption = QString::fromUtf8(c);
        QAction *a = PopupMenu4->addAction(caption);
        const QString key = QStringLiteral("Servis Listesi: ") + caption;
        connect(a, &QAction::triggered, this, [key] { kit::runOpener(key); });
        m_items.insert(key, a);
        if (caption == u"Yazıcıya Gönder") a->setShortcut(QKeySequence(Qt::Key_F7));
    }
    servisgrid->setRowContextMenu(PopupMenu4);
}

// The window's own entries: list filters, pages and the reminder screen.
void TAnaMenu_Frm::registerOwnOpeners()
{
    static const std::pair<const char *, ServiceList> serviceLists[] = {
        {"Açık Servisler", ServiceList::Open},
        {"Kapalı Servisler", ServiceList::Closed},
        {"Tüm Servis Listesi", ServiceList::All},
        {"Garantili Araç Listesi", ServiceList::UnderWarranty},
        {"Garanti Dışı Araç Listesi", ServiceList::OutOfWarranty},
        {"Bugün Servise Giriş Yapan Araçlar", ServiceList::ArrivedToday},
        {"Bugün Servisten Çıkış Yapan Araçlar", ServiceList::DeliveredToday},
    };
    // The caption is the key under which the action is run later, so a changed spelling here must
    // be matched wherever the entry is run or its menu item is looked up.
    for (const auto &[caption, list] : serviceLists)
        kit::registerOpener(QString::fromUtf8(caption), [this, list] { serviceFilter(list); });
    static const std::pair<const char *, CustomerList> customerLists[] = {
        {"Alacaklı Müşteri Listesi", CustomerList::Creditors},
        {"Borçlu Müşteri Listesi", CustomerList::Debtors},
        {"Aktif Müşteri Listesi", CustomerList::Active},
        {"Pasif Müşteri Listesi", CustomerList::Passive},
        {"Tüm Müşteri Listesi", CustomerList::All},
    };
    for (const auto &[caption, list] : customerLists)
        kit::registerOpener(QString::fromUtf8(caption), [this, list] { customerFilter(list); });
    // The two lists go to a file through the export dialog: codes 1-3 the
    // customers, 4-6 the service jobs.
    Tgonderyolfrm::registerGrid(1, hesapgrid);
    Tgonderyolfrm::registerGrid(4, servisgrid);
    for (const auto &[list, first] : {std::pair{"Müşteri Listesi: ", 1}, std::pair{"Servis Listesi: ", 4}}) {
        // Counts up through the three formats: the customers get 1 for Excel, 2 for Html and 3 for
        // Xml, the service jobs 4, 5 and 6. Each lambda copies the code before it is raised, so
        // the order of the captions decides which code a format gets.
        int code = first;
        for (const char *c : {"Listeyi Excel'e Gönder", "Listeyi Html'e Gönder", "Listeyi Xml'e Gönder"}) {
            kit::registerOpener(QString::fromUtf8(list) + QString::fromUtf8(c), [code] { Tgonderyolfrm::gonder(code); });
            ++code;
        }
    }
    kit::registerOpener(QStringLiteral("Servis Listesi: Servis Taşı"), accounts::moveJobFromServiceList);
    kit::registerOpener(QStringLiteral("Ajanda"), [this] { showCalendar(); });
    kit::registerOpener(QStringLiteral("Servis Sitesi"), [this] { showWebPage(); });
    kit::registerOpener(makerAddress(), [] { QDesktopServices::openUrl(QUrl(makerAddress())); });
    kit::registerOpener(QStringLiteral("Hakkında"), [this] { Thakkindafrm::showAbout(this); });
    // The e-invoice sender is a program of its own beside ours; the desktop
    // decides how to start it, and a missing one is said, not ignored.
    kit::registerOpener(QStringLiteral("Fatura Gönder"), [] {
        const QString sender = QDir(kit::appHome()).filePath(QStringLiteral("eFatura/VOvazozIzav.exe"));
        if (!QFileInfo(sender).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(sender)))
            kit::Msg::warn(QStringLiteral("E-Fatura Gönderim Programı Başlatılamadı:\r%1").arg(sender));
    });
    kit::registerOpener(QStringLiteral("Parametreler"), [this] {
        // The formats are set again after the dialog, so that changed decimals show in the list
        // without a restart. The user screen below reapplies the menu rights for the same reason.
        Tparametrefrm::execute(this);
        haneduzenle();
    });
    kit::registerOpener(QStringLiteral("Kullanıcı İşlemleri"), [this] {
        Tykontrolfrm::execute(this);
        yetkiler();
    });
    kit::registerOpener(QStringLiteral("Açılış Parolasını Değiştir"), [this] { Tparoladegisfrm::execute(this); });
    kit::registerOpener(QStringLiteral("Ekran Kilidi"), [] { Tkilitfrm::lock(); });
    // The user name is read when the entry runs and not at registration, so a name set after the
    // window was built is the one used. When the rates change, the notifier connected below
    // refreshes the status bar.
    kit::registerOpener(QStringLiteral("Kur Güncelle"), [this] { rates::updateRates(kullanici); });
    connect(rates::ratesNotifier(), &rates::RatesNotifier::ratesUpdated, this, &TAnaMenu_Frm::showRates);
    kit::registerOpener(QStringLiteral("Uyarı Ekranı"), [this] {
        // The menu's reminder list: cheques, then the listed invoice kinds; shown even when empty.
        TDataModule1 &dm = *DataModule1;
        // The list is filled before the screen opens. After a database error the message is shown
        // and the screen stays closed.
        try {
            reminders::fillMenuList(dm.baglanti1, *dm.hafizauyari, QDate::currentDate());
        } catch (const kit::DbError &e) {
            Msg::dbError(e);
            return;
        }
        Tuyarifrm::open(HOST, IP);
    });
}

QString TAnaMenu_Frm::makerAddress()
{
    // An environment variable, when set, replaces the built-in address. The result is also the key
    // of an opener in registerOwnOpeners, so that entry has to be run by the value returned here.
    return qEnvironmentVariable("ARVELON_MAKER_URL", QStringLiteral("https://www.arvelon.com.tr"));
}

// ------------------------------------------------------------------ life cycle

void TAnaMenu_Frm::showEvent(QShowEvent *e)
{
    // Runs whenever the window is shown, not just the first time, so the rates, the money formats
    // and the heading are brought up to date on each return. Setting Label3 to "0" also resets the
    // calendar's switch.
    QMainWindow::showEvent(e);
    showRates();
    haneduzenle();
    updateBranchListItem();
    Label3->setText(QStringLiteral("0"));
    setCustomerTitle(QStringLiteral("Kayıt Sayısı"));
    cxTextEdit1->setFocus();
}

void TAnaMenu_Frm::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // Waits until this window is active and visible before the login form disappears. The form is
    // hidden and not closed, because closing it ends the program.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && loginfrm && isVisible()) loginfrm->hide();
}

void TAnaMenu_Frm::closeEvent(QCloseEvent *e)
{
    // With closeQuestion off the window closes without asking. A refusal leaves here before
    // anything has been saved or closed.
    if (closeQuestion && !Msg::ask(QStringLiteral("Program Kapatılacak Devam Etmek İstiyormusunuz?"))) {
        e->ignore();
        return;
    }
    e->accept();
    // The layouts are saved only after the close is certain, and before the login form closes,
    // since that ends the program.
    hesapgrid->saveLayout();
    servisgrid->saveLayout();
    // Closing the hidden login form writes the settings file and ends the program.
    if (loginfrm) loginfrm->close();
}

void TAnaMenu_Frm::showRates()
{
    // An error while reading the rate list is not reported, as this also runs each time the window
    // is shown. The status bar then shows whatever currentRates returns.
    try {
        if (DataModule1->baglanti1.isOpen()) TDataModule1::reopen(DataModule1->sqlkurliste);
    } catch (const kit::DbError &) {
    }
    const rates::RatesStatus r = rates::currentRates();
    // Without valid rates the pane keeps its bare caption and both rates are cleared, so figures
    // from an earlier call do not stay on view.
    if (!r.valid) {
        RzStatusPane2->setText(QStringLiteral("Güncelleme Tarihi : "));
        USD_SATIS->clear();
        EUR_SATIS->clear();
        return;
    }
    RzStatusPane2->setText(r.updated);
    USD_SATIS->setText(QStringLiteral("USD : ") + r.usd);
    EUR_SATIS->setText(QStringLiteral("EUR : ") + r.eur);
}

void TAnaMenu_Frm::showDuePapers() { cxPageControl1->setCurrentIndex(DuePapersPage); }

// Reads the job counts again and writes them on the three filter buttons, for example "A [12]" for
// twelve open jobs. The list itself is not queried. If the query fails, the buttons keep their
// earlier figures.
void TAnaMenu_Frm::servisdurum()
{
    try {
        TDataModule1::reopen(sqlservisdurum);
        const auto n = [this](const char *f) {
            return QString::number(sqlservisdurum->fieldByName(QString::fromLatin1(f)).asLargeInt());
        };
        RzBitBtn3->setText(QStringLiteral("A [%1]").arg(n("acikservis")));
        RzBitBtn4->setText(QStringLiteral("K [%1]").arg(n("kapali")));
        RzBitBtn5->setText(QStringLiteral("T [%1]").arg(n("toplamservis")));
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void TAnaMenu_Frm::haneduzenle()
{
    const auto formats = data::settingMoneyFormats();
    // Without settings to take the formats from, the strings and the columns stay as they are.
    if (!formats) return;
    haneedit = formats->edit;
    hanegoruntu = formats->display;
    for (const char *f : {"BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE"})
        hesapgrid->setDisplayFormat(QString::fromLatin1(f), hanegoruntu);
}

void TAnaMenu_Frm::yetkiler()
{
    // As long as the rights query is closed the menus are left untouched.
    if (DataModule1->sqlyetki->isActive()) applyMenuRights(menuBar(), *DataModule1->sqlyetki);
}

// The path ends in a separator, so a file name can be appended to it directly.
QString TAnaMenu_Frm::iniklasoru() { return QDir(kit::appHome()).filePath(QStringLiteral("INI")) + QDir::separator(); }

// ------------------------------------------------------------------ search and filters

void TAnaMenu_Frm::criterionChecked(QCheckBox *box)
{
    // One pass both highlights the new criterion and unticks the others, which makes the check
    // boxes behave like radio buttons.
    for (QCheckBox *b : m_criteria) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::WindowText, b == box ? kCriterionColour : QColor(Qt::black));
        b->setPalette(pal);
        if (b != box && b->isChecked()) {
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
    }
    // Customer name and customer code belong to the customer list, the other four criteria to the
    // service list. The page has to follow the criterion because search picks its dataset by the
    // page on view.
    if (box == RzCheckBox1 || box == RzCheckBox3) {
        cxPageControl1->setCurrentIndex(CustomerPage);
        setCustomerTitle(QStringLiteral("Kayıtlı Müşteri Bulundu"));
    } else {
        cxPageControl1->setCurrentIndex(ServicePage);
        setServiceTitle(QStringLiteral("Kayıtlı Servis Kartı Bulundu"));
    }
    cxTextEdit1->setFocus();
}

void TAnaMenu_Frm::checkOnly(QCheckBox *box)
{
    // If the box is already ticked, setChecked changes nothing and sends no signal, so the others
    // are cleared by hand. In that case page, heading and colours stay as they are; otherwise
    // criterionChecked changes them, and the focus too.
    if (!box->isChecked()) box->setChecked(true);   // runs criterionChecked, which unchecks the others
    else
        for (QCheckBox *b : m_criteria)
            if (b != box) {
                const QSignalBlocker block(b);
                b->setChecked(false);
            }
}

void TAnaMenu_Frm::setCustomerTitle(const QString &suffix)
{
    // The suffix is copied into the function, which is kept after this call. With 25 customers and
    // the suffix "Kayıt Sayısı" the heading reads "MÜŞTERİ LİSTESİ  -  25 Kayıt Sayısı".
    setHeading(DataModule1->sqlhesap,
               [suffix](int n) { return QStringLiteral("MÜŞTERİ LİSTESİ  -  %1 %2").arg(n).arg(suffix); });
}

void TAnaMenu_Frm::setServiceTitle(const QString &suffix)
{
    setHeading(DataModule1->sqltumservisler,
               [suffix](int n) { return QStringLiteral("SERVİS LİSTESİ  -  %1 %2").arg(n).arg(suffix); });
}

// Keeps the function and not just the finished text, so headingListChanged can write the same
// heading again with a count of 0. The count shown here is that of the rows loaded now, so a list
// must be queried before its heading is set.
void TAnaMenu_Frm::setHeading(kit::Dataset *list, std::function<QString(int)> text)
{
    m_headingList = list;
    m_headingText = std::move(text);
    Label1->setText(m_headingText(list->recordCount()));
}

void TAnaMenu_Frm::headingListChanged(kit::Dataset *list)
{
    // A list read again keeps the heading it was given (the search leaves
    // it); one that a failed read left closed shows no rows, and neither
    // does the heading.
    if (list == m_headingList && !list->isActive() && m_headingText) Label1->setText(m_headingText(0));
}

Criterion TAnaMenu_Frm::checkedCriterion() const
{
    // At most one box is ticked at a time, so the order of these tests does not matter. None is
    // the answer when the user has cleared the last one.
    if (RzCheckBox1->isChecked()) return Criterion::CustomerName;
    if (RzCheckBox3->isChecked()) return Criterion::CustomerCode;
    if (RzCheckBox6->isChecked()) return Criterion::ServiceNo;
    if (RzCheckBox2->isChecked()) return Criterion::Plate;
    if (RzCheckBox4->isChecked()) return Criterion::Chassis;
    if (RzCheckBox5->isChecked()) return Criterion::Engine;
    return Criterion::None;
}

void TAnaMenu_Frm::search()
{
    const Criterion c = checkedCriterion();
    if (c == Criterion::None) return;
    // "içeren" needs no test of its own: it is what remains when neither of the other two modes is
    // chosen.
    const mainsearch::Match m = RadioButton1->isChecked()   ? mainsearch::Match::StartsWith
                                : RadioButton2->isChecked() ? mainsearch::Match::EndsWith
                                                            : mainsearch::Match::Contains;
    const QString text = cxTextEdit1->text();
    try {
        // The page on view decides which list is searched. On the calendar, web, due-papers and
        // new-service pages neither branch applies and nothing is queried.
        if (cxPageControl1->currentIndex() == CustomerPage) {
            mainsearch::run(*DataModule1->sqlhesap, mainsearch::customerSearch(c, m, text));
            if (DataModule1->sqlhesap->isEmpty()
                && Msg::ask(QStringLiteral("Aradığınız Kayıt Bulunamadı.\rYeni Kayıt Açmak İstermisiniz?"))) {
                // Through the menu item, so the rights that close its menu hold here too.
                QAction *newCard = menuItem(QStringLiteral("Yeni Müşteri Kartı Aç [F2]"));
                if (newCard && newCard->isEnabled()) newCard->trigger();
            }
        } else if (cxPageControl1->currentIndex() == ServicePage) {
            // Passes on the state letter of the last open, closed or full list, so the search can
            // take that choice into account.
            mainsearch::run(*DataModule1->sqltumservisler, mainsearch::serviceSearch(c, m, text, sdurum));
        }
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void TAnaMenu_Frm::serviceFilter(ServiceList list)
{
    try {
        // The query runs before anything on the window changes. If it fails, the page, the
        // criterion and sdurum stay as they were.
        mainsearch::run(*DataModule1->sqltumservisler, mainsearch::serviceList(list, QDate::currentDate()));
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    const auto untoggle = [this] {
        for (const char *c : {"Ajanda", "Servis Sitesi"})
            if (QAction *a = menuItem(QString::fromUtf8(c))) a->setChecked(false);
    };
    switch (list) {
    case ServiceList::Open:
    case ServiceList::Closed:
        servisdurum();
        // Remembered for later searches, which receive it in serviceSearch: "A" for open, "K" for
        // closed, and "T" from the full list below. The warranty lists and today's lists leave it
        // unchanged.
        sdurum = list == ServiceList::Open ? QStringLiteral("A") : QStringLiteral("K");
        cxPageControl1->setCurrentIndex(ServicePage);
        checkOnly(RzCheckBox2);
        cxTextEdit1->setFocus();
        break;
    case ServiceList::UnderWarranty:
    case ServiceList::OutOfWarranty: {
        const bool under = list == ServiceList::UnderWarranty;
        setHeading(DataModule1->sqltumservisler, [under](int n) {
            return under ? QStringLiteral("Garanti Kapsamında Bulunan %1 Adet Cihaz Bulundu").arg(n)
                         : QStringLiteral("Garanti Kapsamında Bulunmayan %1 Adet Cihaz Bulundu").arg(n);
        });
        checkOnly(RzCheckBox6);
        cxPageControl1->setCurrentIndex(ServicePage);
        untoggle();
        break;
    }
    case ServiceList::All:
    case ServiceList::ArrivedToday:
    case ServiceList::DeliveredToday:
        // The full list also renews the button counts and the remembered state. The two lists for
        // today share just the steps that follow.
        if (list == ServiceList::All) {
            servisdurum();
            sdurum = QStringLiteral("T");
        }
        cxPageControl1->setCurrentIndex(ServicePage);
        untoggle();
        checkOnly(RzCheckBox6);
        cxTextEdit1->setFocus();
        // Set after checkOnly, because ticking the box there runs criterionChecked, which writes a
        // heading of its own.
        setServiceTitle(QStringLiteral("Kayıtlı Servis Kartı Bulundu"));
        break;
    }
}

void TAnaMenu_Frm::customerFilter(CustomerList list)
{
    try {
        mainsearch::run(*DataModule1->sqlhesap, mainsearch::customerList(list));
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    // This may run criterionChecked, which changes page and heading, so the page and the final
    // heading are set after it.
    checkOnly(RzCheckBox1);
    cxPageControl1->setCurrentIndex(CustomerPage);
    if (QAction *a = menuItem(QStringLiteral("Ajanda"))) a->setChecked(false);
    if (list == CustomerList::All)
        if (QAction *a = menuItem(QStringLiteral("Servis Sitesi"))) a->setChecked(false);
    cxTextEdit1->setFocus();
    setCustomerTitle(QStringLiteral("Kayıtlı Müşteri Bulundu"));
}

void TAnaMenu_Frm::refreshLists()
{
    try {
        // A service list that is not open stays closed, while the customer list is opened in
        // either case. Both share one try block, so an error in the first leaves the second
        // unread.
        if (DataModule1->sqltumservisler->isActive()) DataModule1->sqltumservisler->refresh();
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

// Lets another window show its own selection in the service list; the constructor hands it out
// through mainWindowCalls. False means that the query failed and the user has already seen the
// error, so the caller need not report it again. The state in sdurum is not changed.
bool TAnaMenu_Frm::showServiceQuery(const mainsearch::Statement &s)
{
    try {
        mainsearch::run(*DataModule1->sqltumservisler, s);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return false;
    }
    cxPageControl1->setCurrentIndex(ServicePage);
    checkOnly(RzCheckBox6);
    cxTextEdit1->setFocus();
    setServiceTitle(QStringLiteral("Kayıtlı Servis Kartı Bulundu"));
    return true;
}

void TAnaMenu_Frm::moveRecord(int how)
{
    // Outside the two list pages there is no dataset to move in, and the call does nothing. The
    // cast gives the branches one common pointer type, as the two queries may be of different
    // classes.
    kit::Dataset *ds = cxPageControl1->currentIndex() == CustomerPage ? static_cast<kit::Dataset *>(DataModule1->sqlhesap)
                       : cxPageControl1->currentIndex() == ServicePage ? DataModule1->sqltumservisler
                                                                       : nullptr;
    if (!ds || !ds->isActive()) return;
    switch (how) {
    case 0: ds->first(); break;
    case 1: ds->prior(); break;
    case 2: ds->next(); break;
    default: ds->last(); break;
    }
}

// ------------------------------------------------------------------ pages

void TAnaMenu_Frm::showListPage()
{
    // The ticked criterion tells which list to go back to. With no box ticked it is the service
    // list.
    cxPageControl1->setCurrentIndex(RzCheckBox1->isChecked() || RzCheckBox3->isChecked() ? CustomerPage : ServicePage);
}

void TAnaMenu_Frm::showCalendar(bool toggle)
{
    try {
        // The appointments are read first, so after an error the page, the menu tick and the
        // switch are unchanged.
        calendarPage->reload();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    QAction *item = menuItem(QStringLiteral("Ajanda"));
    // With toggle set, a "1" in Label3 turns the calendar off and goes back to the list. Without
    // it the calendar is shown whatever the label says.
    const bool on = toggle ? Label3->text() != u"1" : true;
    if (item) item->setChecked(on);
    Label3->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    if (on) {
        if (QAction *web = menuItem(QStringLiteral("Servis Sitesi"))) web->setChecked(false);
        cxPageControl1->setCurrentIndex(CalendarPage);
    } else {
        showListPage();
    }
}

void TAnaMenu_Frm::showWebPage(bool toggle)
{
    QAction *item = menuItem(QStringLiteral("Servis Sitesi"));
    // The same switch as in showCalendar, kept in Label4. Turning it off returns to the list
    // before the address is read or a browser is started.
    const bool on = toggle ? Label4->text() != u"1" : true;
    if (item) item->setChecked(on);
    Label4->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!on) {
        showListPage();
        return;
    }
    if (QAction *cal = menuItem(QStringLiteral("Ajanda"))) cal->setChecked(false);
    QString address;
    if (DataModule1->parametreler->isActive() && !DataModule1->parametreler->isEmpty())
        address = DataModule1->parametreler->fieldByName(QStringLiteral("SERVISSITE")).asString().trimmed();
    // Finds the label that buildWebPage created, by its object name.
    auto *label = cxPageControl1->widget(WebPage)->findChild<QLabel *>(QStringLiteral("Webgoster"));
    if (address.isEmpty()) {
        label->setText(QStringLiteral("Servis sitesinin adresi Parametreler'de tanımlı değil."));
    } else {
        // Accepts an address as people type it: a bare host name gets its scheme added, which
        // openUrl needs.
        const QUrl url = QUrl::fromUserInput(address);
        // Both values go into a single arg call, so a percent sequence inside the address, such as
        // %20, is not taken for a placeholder. Escaping keeps quotes and ampersands from breaking
        // the link's markup.
        label->setText(QStringLiteral("<a href=\"%1\">%2</a> tarayıcıda açıldı.").arg(url.toString().toHtmlEscaped(),
                                                                                    address.toHtmlEscaped()));
        QDesktopServices::openUrl(url);
    }
    cxPageControl1->setCurrentIndex(WebPage);
}

void TAnaMenu_Frm::newServicePage()
{
    cxPageControl1->setCurrentIndex(NewServicePage);
    yeniServisPage->start();
}

void TAnaMenu_Frm::blink()
{
    // The timer ticks every 500 ms, so counting from zero the labels blink for about ten seconds;
    // the twentieth tick stops the timer and leaves them black. The counter is not reset here, so
    // it has to be zeroed before the timer is started again.
    if (++say >= 20) {
        Timer1->stop();
        for (QLabel *l : {Label16, Label17, Label19}) l->setStyleSheet(QStringLiteral("color: black"));
        return;
    }
    const auto toggle = [](QLabel *l) {
        // The current colour is read back from the style sheet, so no separate flag is kept. The
        // colour text tested here must be written exactly as in the line that sets it.
        const bool orange = l->styleSheet().contains(QStringLiteral("rgb(255,128,0)"));
        l->setStyleSheet(orange ? QStringLiteral("color: black") : QStringLiteral("color: rgb(255,128,0)"));
    };
    // Label16 blinks for this one message, and only while Label17 is empty. The other two blink
    // whenever they have text.
    if (Label16->text() == u"HESAP İLİŞKİSİ BULUNAMADI." && Label17->text().isEmpty()) toggle(Label16);
    if (!Label17->text().isEmpty()) toggle(Label17);
    if (!Label19->text().isEmpty()) toggle(Label19);
}

// ------------------------------------------------------------------ asked by other forms

void TAnaMenu_Frm::stopBlink() { Timer1->stop(); }

// Emptying the box does not send returnPressed, so no search runs and the lists keep their rows.
void TAnaMenu_Frm::clearSearch() { cxTextEdit1->clear(); }
