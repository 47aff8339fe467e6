// The customer card's frame: its widgets, showing and closing, keys, pages,
// timers and money formats. The job editor is in carikartservis.cpp, the
// earlier jobs and the vehicle lookups in carikartvisits.cpp, the printed
// forms in carikartprint.cpp, editing and deleting the account in
// carikartaccount.cpp, the movement grid in carikartmoves.cpp, the payment
// notices in carikartnotices.cpp.
#include "accounts/forms/carikartform.h"

#include "accounts/servicejob.h"
#include "collections/movements.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/codefield.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/wraprow.h"
#include "messaging/forms/messagingopeners.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

// The card made last. The constructor sets it and the destructor clears it only if it still points
// at the card being destroyed, so it may be null whenever no card is open.
TCariKart_Frm *CariKart_Frm = nullptr;

namespace {

// Returns the pointer with its own type, so a widget can be created, named and assigned to a typed
// member in one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Makes a text-only button that stretches sideways, which suits the tool column. Callers that put
// a button into a row set a fixed size policy afterwards, otherwise it would spread over the row.
// The object name is plain Latin-1, while caption and hint are UTF-8 because of their Turkish
// letters.
QToolButton *toolButton(QWidget *parent, const char *name, const char *caption, const char *hint = nullptr)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(caption));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(30);
    return b;
}

QLabel *caption(const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A caption-and-field form with little space between its rows, so the job
// page leaves the line grid room on an 800-pixel screen.
QFormLayout *compactForm(QWidget *host)
{
    auto *f = new QFormLayout(host);
    f->setContentsMargins(6, 4, 6, 4);
    f->setVerticalSpacing(2);
    f->setHorizontalSpacing(6);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

kit::DbTextEdit *textEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = named(new kit::DbTextEdit(parent), name);
    e->setReadOnly(readOnly);
    return e;
}

// A null list is allowed and gives a box without a lookup; the page builders pass one when
// DataModule1 does not exist.
kit::DbComboBox *comboBox(QWidget *parent, const char *name, kit::Dataset *list, const char *field, bool editable)
{
    auto *c = named(new kit::DbComboBox(parent), name);
    c->setEditable(editable);
    // A make or model not on its list is added to it as typed.
    kit::setTypedEntry(c, kit::TypedEntry::Free);
    if (list) c->setLookup(list, QString::fromLatin1(field));
    return c;
}

} // namespace

// Builds the whole card but shows no data of its own yet. The order counts: queries, report and
// timers come first, then header, pages and tool column. Grid layouts and keys come last, because
// they need the grids and buttons that the build functions create.
TCariKart_Frm::TCariKart_Frm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("CariKart_Frm"));
    setWindowTitle(QStringLiteral("MÜŞTERİ KARTI"));
    setDeleteOnClose(true);
    // Window flags are changed here, before the first show, because Qt hides a window whose flags
    // change while it is visible.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    CariKart_Frm = this;

    // Rows come in rising order of date and then SN, so the newest maintenance of the plate is the
    // last row, not the first. The account is part of the condition, so the same plate under
    // another account does not appear.
    sqlbakimkontrol = new kit::SqlQuery(&connection(), QStringLiteral("sqlbakimkontrol"),
                                        QStringLiteral("SELECT HESAP_KODU,SON_BAKIM_TARIHI,SON_KM,SASI_NO,MOTOR_NO,MARKA,"
                                                       "MODEL,ARAC_TIPI,TRAFIK_CIKIS,RENK,YILI,G_BASLANGIC,G_BITIS\n"
                                                       "FROM aracbilgi\n"
                                                       "where PLAKA_NO=:PLAKA_NO AND HESAP_KODU=:HESAP_KODU\n"
                                                       "ORDER BY SON_BAKIM_TARIHI ASC, SN ASC"),
                                        this);
    // The parameter is called OLD_HESAP_KODU although it is compared with HESAP_KODU; code that
    // sets it by name has to use the longer one.
    sqlbildirim = new kit::SqlQuery(&connection(), QStringLiteral("sqlbildirim"),
                                    QStringLiteral("Select * from odeme_bildirim\nwhere HESAP_KODU=:OLD_HESAP_KODU"), this);

    // The earlier jobs' print: the customer, the letterhead and the jobs the page lists.
    gelisrapor = new kit::report::Report(this);
    gelisrapor->setObjectName(QStringLiteral("gelisrapor"));
    if (DataModule2)
        DataModule2->offerReportDatasets(gelisrapor, {QStringLiteral("carihesapdata"), QStringLiteral("carisirketdata")});
    // The report reads the shared job list itself, so what it prints follows the rows that list
    // holds at that moment.
    gelisrapor->setDataset(QStringLiteral("gelisler"), DataModule1 ? DataModule1->sqlservisliste : nullptr);

    // Both timers tick once a second and are only created here, not started. Timer1 stops itself
    // at its first tick, Timer2 runs on until setBlinking(false), and formClose() stops both.
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TCariKart_Frm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TCariKart_Frm::Timer2Timer);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 2);
    auto *top = new QHBoxLayout;
    main->addLayout(top, 1);

    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);
    auto *headerBox = named(new QGroupBox(this), "headerBox");
    buildHeader(headerBox);
    left->addWidget(headerBox);

    cxPageControl1 = named(new QTabWidget(this), "cxPageControl1");
    // The two arrows sit beside the page tabs, above the pages, and take no
    // row of their own.
    auto *arrows = new QWidget(cxPageControl1);
    auto *arrowRow = new QHBoxLayout(arrows);
    arrowRow->setContentsMargins(0, 0, 0, 2);
    RzShapeButton1 = named(new QToolButton(arrows), "RzShapeButton1");
    RzShapeButton1->setArrowType(Qt::LeftArrow);
    RzShapeButton1->setToolTip(QStringLiteral("Önceki Servis"));
    RzShapeButton2 = named(new QToolButton(arrows), "RzShapeButton2");
    RzShapeButton2->setArrowType(Qt::RightArrow);
    RzShapeButton2->setToolTip(QStringLiteral("Sonraki Servis"));
    arrowRow->addWidget(RzShapeButton1);
    arrowRow->addWidget(RzShapeButton2);
    cxPageControl1->setCornerWidget(arrows, Qt::TopRightCorner);
    connect(RzShapeButton1, &QToolButton::clicked, this, &TCariKart_Frm::RzShapeButton1Click);
    connect(RzShapeButton2, &QToolButton::clicked, this, &TCariKart_Frm::RzShapeButton2Click);

    // Each page is built without a parent; addTab() below hands it to the tab control, which then
    // owns it.
    cxTabSheet1 = buildJobPage();
    cxTabSheet2 = buildVisitsPage();
    cxTabSheet3 = buildNoticesPage();
    cxTabSheet4 = buildMovementsPage();
    // The order of these four calls is fixed by other code: showPage() uses a Page value directly
    // as tab index, and cxPageControl1Change() compares with 1 for the earlier jobs, 2 for the
    // notices and 3 for the movements. A tab inserted in between would shift them.
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Servis Kartı  "));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("Müşterinin Önceki Gelişleri"));
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("Ödeme Bildirimi  "));
    cxPageControl1->addTab(cxTabSheet4, QStringLiteral("Hesap Hareketleri "));
    left->addWidget(cxPageControl1, 1);
    // Connected only after the tabs are in. Adding the first tab to an empty QTabWidget already
    // changes the current index, and the handler would then run on a half-built card. formShow()
    // calls it once by hand instead.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, &TCariKart_Frm::cxPageControl1Change);

    auto *tools = named(new QWidget(this), "toolColumn");
    buildTools(tools);
    top->addWidget(tools);

    RzStatusPane1 = named(new QLabel(this), "RzStatusPane1");
    RzStatusPane1->setFrameShape(QFrame::StyledPanel);
    main->addWidget(RzStatusPane1);

    // Create: the grids take the layouts the user left them in.
    for (kit::Grid *g : {gelisgrid, hesaphareketgrid}) {
        // With automatic saving off, formClose() decides whether the user's column changes are
        // kept; it stores them only after a clean close.
        g->setAutoSaveLayout(false);
        g->restoreLayout();
    }
    // The card's keys: F2 new job, F3 save, F4 cancel, F5 the print menu,
    // F6 add a line, F7 remove a line.
    bindKey(Qt::Key_F2, RzToolbarButton6);
    bindKey(Qt::Key_F3, RzToolbarButton7);
    bindKey(Qt::Key_F4, RzToolbarButton8);
    // The menu is opened directly rather than through a click on the button, so the button's
    // enabled state has to be tested here.
    bindKey(Qt::Key_F5, [this] {
        if (yazdirButton->isEnabled()) yazdirButton->showMenu();
    });
    bindKey(Qt::Key_F6, RzToolButton1);
    bindKey(Qt::Key_F7, RzToolButton2);
    // Maximised; restored, the card takes the size its pages need.
    setWindowState(Qt::WindowMaximized);
}

TCariKart_Frm::~TCariKart_Frm()
{
    // The shared lists outlive the card: no filter of ours stays on them.
    if (DataModule1) {
        // These lists belong to DataModule1 and are used by the main window too. formCloseQuery()
        // clears the same two filters, but a card destroyed without being closed passes only
        // through here.
        DataModule1->sqlservisliste->clearFilter();
        DataModule1->sqlhesaphareket->clearFilter();
        // The model list is touched only if this card put a filter on it. The test is for null,
        // not for empty, so a filter held under an empty but non-null make is removed as well.
        if (!m_modelFilterMake.isNull()) DataModule1->model->clearFilter();
    }
    if (CariKart_Frm == this) CariKart_Frm = nullptr;
}

// Prefers the data module's connection while it is open and otherwise falls back to the default
// one, which must then exist because it is dereferenced unchecked. The constructor takes the
// address once for its two queries, so they stay on the connection chosen at that moment.
kit::Connection &TCariKart_Frm::connection()
{
    if (DataModule1 && DataModule1->baglanti1.isOpen()) return DataModule1->baglanti1;
    return *kit::Connection::defaultConnection();
}

// ---------------------------------------------------------------- building

void TCariKart_Frm::buildHeader(QWidget *host)
{
    auto *g = new QGridLayout(host);
    g->setContentsMargins(6, 6, 6, 6);
    // The header is a read-only view of the customer buffer. Whatever writes to that buffer, such
    // as copyAccountTotals() after a posting, changes what is shown here; the fields themselves
    // never write back.
    kit::Dataset *hesap = DataModule2 ? DataModule2->hafizahesap : nullptr;
    hesapAdiEdit = textEdit(host, "hesapAdiEdit", true);
    hesapKoduEdit = textEdit(host, "hesapKoduEdit", true);
    vdaireEdit = textEdit(host, "vdaireEdit", true);
    vnoEdit = textEdit(host, "vnoEdit", true);
    tel1Edit = textEdit(host, "tel1Edit", true);
    tel2Edit = textEdit(host, "tel2Edit", true);
    mailEdit = textEdit(host, "mailEdit", true);
    adresEdit = textEdit(host, "adresEdit", true);
    borcEdit = named(new kit::DbMoneyEdit(host), "borcEdit");
    alacakEdit = named(new kit::DbMoneyEdit(host), "alacakEdit");
    bakiyeEdit = named(new kit::DbMoneyEdit(host), "bakiyeEdit");
    // Pairs each editor with its buffer column. Note that hesapKoduEdit, captioned as the customer
    // code, shows HESAPREFNO and not HESAP_KODU.
    const std::pair<kit::DataEditor *, const char *> binds[] = {
        {hesapAdiEdit, "HESAP_ADI"}, {hesapKoduEdit, "HESAPREFNO"}, {vdaireEdit, "VDAIRE"},
        {vnoEdit, "VNO"},            {tel1Edit, "ISTEL"},           {tel2Edit, "EVTEL"},
        {mailEdit, "MAIL"},          {adresEdit, "ADRES"},          {borcEdit, "BORC_TOPLAM"},
        {alacakEdit, "ALACAK_TOPLAM"}, {bakiyeEdit, "BAKIYE"}};
    for (const auto &[editor, field] : binds) editor->bind(hesap, QString::fromLatin1(field));
    // The money boxes were made without the read-only flag that textEdit() takes, so they get it
    // here.
    for (kit::DbMoneyEdit *m : {borcEdit, alacakEdit, bakiyeEdit}) m->setReadOnly(true);
    // The code as long as its column takes, in its widest letters.
    kit::holdCodeWhole(hesapKoduEdit, QString(25, u'W'));

    // The name spans three columns of the first row; the other fields follow
    // three to a row, each after its caption.
    g->addWidget(caption("Adı Soyadı :", host), 0, 0);
    g->addWidget(hesapAdiEdit, 0, 1, 1, 3);
    const std::pair<const char *, QWidget *> cells[] = {
        {"Müşteri Kodu :", hesapKoduEdit}, {"V.Dairesi :", vdaireEdit}, {"Vergi No :", vnoEdit},
        {"Borç Toplam :", borcEdit},       {"Telefon 1 :", tel1Edit},   {"Telefon 2 :", tel2Edit},
        {"Alacak Toplam :", alacakEdit},   {"E-Posta :", mailEdit},     {"Adres :", adresEdit},
        {"Bakiye :", bakiyeEdit}};
    // Counts caption-and-field pairs, three to a row. It starts at 2 because the name has taken
    // the room of pairs 0 and 1. Pair 2 lands in row 0, columns 4 and 5; pair 3 starts row 1 at
    // column 0. The three amounts are pairs 5, 8 and 11, each with remainder 2, so they stand
    // under one another in the last column. Reordering the list above would break that up.
    int cell = 2;
    for (const auto &[text, editor] : cells) {
        g->addWidget(caption(text, host), cell / 3, 2 * (cell % 3));
        g->addWidget(editor, cell / 3, 2 * (cell % 3) + 1);
        ++cell;
    }
    // Only the odd columns stretch, as they hold the editors; captions keep their natural width.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
}

void TCariKart_Frm::buildTools(QWidget *host)
{
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    RzToolbarButton6 = toolButton(host, "RzToolbarButton6", "Yeni Servis Aç", "Yeni Servis Kartı Aç");
    RzToolbarButton7 = toolButton(host, "RzToolbarButton7", "Servis Kayıt", "Servis Bilgilerini Kaydet");
    RzToolbarButton8 = toolButton(host, "RzToolbarButton8", "Servis İptal");
    RzToolbarButton19 = toolButton(host, "RzToolbarButton19", "Müşteri Düzenle", "Müşteri Bilgilerini Düzenle");
    RzToolbarButton20 = toolButton(host, "RzToolbarButton20", "Müşteri Sil", "Müşteri Kartını ve Tüm Hareketleri Sil");
    RzToolbarButton21 = toolButton(host, "RzToolbarButton21", "Ana Menü");
    yazdirButton = toolButton(host, "yazdirButton", "  Yazdır");
    auto *printMenu = named(new QMenu(yazdirButton), "yazdirMenu");
    KabulFormuYazdr1 = printMenu->addAction(QStringLiteral("Kabul Formu Yazdır"));
    KabulFormuYazdr1->setObjectName(QStringLiteral("KabulFormuYazdr1"));
    ServisFormuYazdr1 = printMenu->addAction(QStringLiteral("Servis Formu Yazdır"));
    ServisFormuYazdr1->setObjectName(QStringLiteral("ServisFormuYazdr1"));
    yazdirButton->setMenu(printMenu);
    // A click on the button opens the menu at once; the button has no action of its own.
    yazdirButton->setPopupMode(QToolButton::InstantPopup);
    // The column is as wide as its widest caption: the pages get the rest.
    int width = 0;
    for (QToolButton *b : {RzToolbarButton6, RzToolbarButton7, RzToolbarButton8, RzToolbarButton19, RzToolbarButton20,
                           RzToolbarButton21, yazdirButton}) {
        v->addWidget(b);
        // Keeps the widest hint plus 16 pixels of margin. With hints of 90 and 120 the value goes
        // from 0 to 106 and then to 136, and the column is fixed at 136. A caption added outside
        // this loop would not be counted and could be cut.
        width = qMax(width, b->sizeHint().width() + 16);
    }
    v->addStretch();
    host->setFixedWidth(width);

    connect(RzToolbarButton6, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton6Click);
    connect(RzToolbarButton7, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton7Click);
    connect(RzToolbarButton8, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton8Click);
    connect(RzToolbarButton19, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton19Click);
    connect(RzToolbarButton20, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton20Click);
    connect(RzToolbarButton21, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton21Click);
    connect(KabulFormuYazdr1, &QAction::triggered, this, &TCariKart_Frm::KabulFormuYazdr1Click);
    connect(ServisFormuYazdr1, &QAction::triggered, this, &TCariKart_Frm::ServisFormuYazdr1Click);
}

// Creates the job editors, the part-line grid and their tools, then binds the editors and hooks up
// focus handling. Binding and event filters come at the end because they need every widget to
// exist.
QWidget *TCariKart_Frm::buildJobPage()
{
    auto *page = named(new QWidget, "cxTabSheet1");
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    // May be null. The boxes are then built without lookup lists, and the page can still be
    // constructed.
    TDataModule1 *dm = DataModule1;
    servisTuruBox = comboBox(page, "servisTuruBox", dm ? dm->servisturu : nullptr, "SERVISTURU", false);
    servisNoEdit = textEdit(page, "servisNoEdit", true);
    gelisTarihiEdit = named(new kit::DbDateEdit(page), "gelisTarihiEdit");
    baslangicSaatiEdit = named(new kit::DbTimeEdit(page), "baslangicSaatiEdit");
    aracTipiBox = comboBox(page, "aracTipiBox", dm ? dm->arac_tipi : nullptr, "ARAC_TIPI", false);
    cxDBTextEdit2 = textEdit(page, "cxDBTextEdit2");
    sasiNoEdit = textEdit(page, "sasiNoEdit");
    motorNoEdit = textEdit(page, "motorNoEdit");
    markaBox = comboBox(page, "markaBox", dm ? dm->marka : nullptr, "MARKA", true);
    modelBox = comboBox(page, "modelBox", dm ? dm->model : nullptr, "MODEL", true);
    yiliEdit = textEdit(page, "yiliEdit");
    yiliEdit->setWholeNumber(0);
    kmEdit = textEdit(page, "kmEdit");
    kmEdit->setWholeNumber(0);
    // The km shares its row ("Km / Yakıt :") with the fuel: each is named on its own.
    kmEdit->setAccessibleName(QStringLiteral("Km"));
    yakitEdit = textEdit(page, "yakitEdit");
    renkEdit = textEdit(page, "renkEdit");
    trafikCikisEdit = named(new kit::DbDateEdit(page), "trafikCikisEdit");
    gBaslangicEdit = named(new kit::DbDateEdit(page), "gBaslangicEdit");
    gBitisEdit = named(new kit::DbDateEdit(page), "gBitisEdit");
    servisDurumBox = comboBox(page, "servisDurumBox", dm ? dm->servisdurum : nullptr, "SERVISDURUM", false);
    teknisyenBox = comboBox(page, "teknisyenBox", dm ? dm->personel_tablo : nullptr, "PERSONELADI", false);
    teslimEdenBox = comboBox(page, "teslimEdenBox", dm ? dm->personel_tablo : nullptr, "PERSONELADI", false);
    kontrolUstasiBox = comboBox(page, "kontrolUstasiBox", dm ? dm->personel_tablo : nullptr, "PERSONELADI", false);
    teslimAlanEdit = textEdit(page, "teslimAlanEdit");
    teslimAlanGsmEdit = textEdit(page, "teslimAlanGsmEdit");
    teslimTarihiEdit = named(new kit::DbDateEdit(page), "teslimTarihiEdit");
    teslimSaatiEdit = named(new kit::DbTimeEdit(page), "teslimSaatiEdit");
    servisNotuMemo = named(new kit::DbMemo(page), "servisNotuMemo");
    sonBakimLabel = named(new QLabel(page), "sonBakimLabel");
    sonKmLabel = named(new QLabel(page), "sonKmLabel");

    // Widths that show a whole service number (the longest the numbering makes:
    // a prefix of 15, the user's letters, the day and seven hex digits), a
    // whole chassis number (and an engine number as long) and a staff
    // member's full name; the requests take what is left.
    const QFontMetrics fm = page->fontMetrics();
    kit::holdCodeWhole(servisNoEdit, QStringLiteral("WWWWWWWWWWWWWWWWW000000DDDDDDD"));
    for (kit::DbTextEdit *e : {sasiNoEdit, motorNoEdit}) kit::holdCodeWhole(e, QStringLiteral("WVWZZZ3CZWE123456"));
    for (QComboBox *c : {teknisyenBox, teslimEdenBox, kontrolUstasiBox}) {
        // The width follows the minimum length set below instead of the longest entry, so one long
        // staff name cannot push the neighbouring columns aside.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(24);
    }

    // The job with its delivery beside the vehicle, one field a row; the
    // last service the vehicle history shows closes both columns.
    auto *jobBox = named(new QGroupBox(page), "jobBox");
    auto *jf = compactForm(jobBox);
    jf->addRow(QStringLiteral("Servis No :"), servisNoEdit);
    jf->addRow(QStringLiteral("Servis Türü :"), servisTuruBox);
    jf->addRow(QStringLiteral("Geliş Tarihi :"), gelisTarihiEdit);
    jf->addRow(QStringLiteral("İşe Baş. Saati :"), baslangicSaatiEdit);
    jf->addRow(QStringLiteral("Servis Durumu :"), servisDurumBox);
    jf->addRow(QStringLiteral("Teknisyen :"), teknisyenBox);
    jf->addRow(QStringLiteral("Kontrol Ustası :"), kontrolUstasiBox);
    jf->addRow(QStringLiteral("Teslim Eden :"), teslimEdenBox);
    jf->addRow(QStringLiteral("Teslim Alan :"), teslimAlanEdit);
    jf->addRow(QStringLiteral("Teslim Alan Gsm :"), teslimAlanGsmEdit);
    jf->addRow(QStringLiteral("Teslim Tarihi :"), teslimTarihiEdit);
    jf->addRow(QStringLiteral("Teslim Saati :"), teslimSaatiEdit);
    jf->addRow(QStringLiteral("Son B. Tarihi :"), sonBakimLabel);

    auto *vehicleBox = named(new QGroupBox(page), "vehicleBox");
    auto *vf = compactForm(vehicleBox);
    vf->addRow(QStringLiteral("Plaka No :"), cxDBTextEdit2);
    vf->addRow(QStringLiteral("Araç Tipi :"), aracTipiBox);
    vf->addRow(QStringLiteral("Marka :"), markaBox);
    vf->addRow(QStringLiteral("Model :"), modelBox);
    vf->addRow(QStringLiteral("Model Yılı :"), yiliEdit);
    auto *kmRow = new QHBoxLayout;
    // The two fields share one row, so each is capped at the measured width of its sample digits,
    // eight for the km and ten for the fuel, plus 12 pixels for the frame. Measuring with the
    // page's font keeps them right when the font size changes.
    kmEdit->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("00000000")) + 12);
    yakitEdit->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("0000000000")) + 12);
    kmRow->addWidget(kmEdit);
    kmRow->addWidget(yakitEdit);
    vf->addRow(QStringLiteral("Km / Yakıt :"), kmRow);
    vf->addRow(QStringLiteral("Şasi No :"), sasiNoEdit);
    vf->addRow(QStringLiteral("Motor No :"), motorNoEdit);
    vf->addRow(QStringLiteral("Renk :"), renkEdit);
    vf->addRow(QStringLiteral("Trafiğe Çıkış :"), trafikCikisEdit);
    vf->addRow(QStringLiteral("G.Başlangıç :"), gBaslangicEdit);
    vf->addRow(QStringLiteral("G. Bitiş :"), gBitisEdit);
    vf->addRow(QStringLiteral("Son Km :"), sonKmLabel);

    auto *requestBox = named(new QGroupBox(QStringLiteral("Müşteri İstekleri"), page), "requestBox");
    auto *rf = compactForm(requestBox);
    // Numbers shown to the user start at 1 while the array starts at 0: index 0 is istek1Edit with
    // the caption "1 -", and bindJobEditors() binds it to ISTEK1. The limit of 12 appears in both
    // loops and has to agree with the array's size.
    for (int i = 0; i < 12; ++i) {
        istekEdits[i] = new kit::DbTextEdit(requestBox);
        istekEdits[i]->setObjectName(QStringLiteral("istek%1Edit").arg(i + 1));
        rf->addRow(QStringLiteral("%1 -").arg(i + 1), istekEdits[i]);
    }

    auto *fields = new QHBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(jobBox);
    fields->addWidget(vehicleBox);
    fields->addWidget(requestBox, 1);
    outer->addLayout(fields);

    // Accessories and the note, across the page under the fields.
    radyoCheck = named(new kit::DbCheckBox(QStringLiteral("Radyo Teyp"), kit::DbCheckBox::XEmpty, page), "radyoCheck");
    krikoCheck = named(new kit::DbCheckBox(QStringLiteral("Kriko"), kit::DbCheckBox::XEmpty, page), "krikoCheck");
    ruhsatCheck = named(new kit::DbCheckBox(QStringLiteral("Ruhsat"), kit::DbCheckBox::XEmpty, page), "ruhsatCheck");
    stepneCheck = named(new kit::DbCheckBox(QStringLiteral("Stepne"), kit::DbCheckBox::XEmpty, page), "stepneCheck");
    // Room for two lines of text plus 12 pixels, fixed so that the note takes no height from the
    // line grid.
    servisNotuMemo->setFixedHeight(fm.lineSpacing() * 2 + 12);
    auto *extras = new QHBoxLayout;
    extras->addWidget(new QLabel(QStringLiteral("Emanetler :"), page));
    for (QWidget *w : {radyoCheck, krikoCheck, ruhsatCheck, stepneCheck}) extras->addWidget(w);
    extras->addSpacing(12);
    extras->addWidget(new QLabel(QStringLiteral("Servis Notu :"), page));
    extras->addWidget(servisNotuMemo, 1);
    outer->addLayout(extras);

    // Part and labour lines
    auto *lineTools = new kit::WrapRow;
    RzToolButton1 = toolButton(page, "RzToolButton1", "Parça Ekle");
    RzToolButton2 = toolButton(page, "RzToolButton2", "Parça Çıkar");
    RzToolButton5 = toolButton(page, "RzToolButton5", "Mail Gönder");
    RzToolButton3 = toolButton(page, "RzToolButton3", "Sms Gönder");
    for (QToolButton *b : {RzToolButton1, RzToolButton2, RzToolButton5, RzToolButton3}) {
        // Replaces the stretching policy from toolButton(), so the buttons keep their size and the
        // row can wrap on a narrow screen.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMinimumWidth(110);
        lineTools->addWidget(b);
    }
    lineTools->addStretch();
    faturaLabel = named(new QLabel(QStringLiteral("Faturalandırılmış Servis Kartı"), page), "faturaLabel");
    faturaLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    faturaLabel->hide();
    faturaNoLabel = named(new QLabel(page), "faturaNoLabel");
    lineTools->addWidget(faturaLabel);
    lineTools->addWidget(faturaNoLabel);
    outer->addLayout(lineTools);

    parcagrid = named(new kit::Grid(page), "parcagrid");
    // Column name, caption and whether the column is visible at first. Make and model are present
    // but hidden.
    const std::tuple<const char *, const char *, bool> cols[] = {
        {"RecId", "Sıra", true},
        {"STOK_KODU", "İşçilik Kodu/Parça No", true},
        {"BARKOD", "Barkod", true},
        {"STOK_ADI", "Yapılan İşlem / Parça Adı", true},
        {"ISLEM_KODU", "İşlem Kodu", true},
        {"MIKTAR", "Adet", true},
        {"SATIS_FIYATI", "Birim Fiyatı", true},
        {"TOPLAM", "Toplam", true},
        {"KDV", "Kdv", true},
        {"KDVTUTAR", "Kdv Tutarı", true},
        {"ISKONTOTUTAR", "İskonto", true},
        {"TUTAR", "Toplam Tutar", true},
        {"MARKA", "Marka", false},
        {"MODEL", "Model", false}};
    for (const auto &[field, cap, visible] : cols)
        parcagrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(cap), visible);
    parcagrid->setDataset(DataModule2 ? DataModule2->hafizaparca : nullptr);
    parcagrid->setReadOnly(true);
    parcagrid->setFooterVisible(true);
    // No layout is kept for this grid: the constructor restores and formClose() saves only the
    // other two. Its widths are worked out anew from the space available.
    parcagrid->setAutoSaveLayout(false);
    // The card's width shared: the part names give way before an amount or a code is cut.
    parcagrid->setColumnsAutoWidth(true);
    for (const char *f : {"TUTAR", "SATIS_FIYATI", "TOPLAM", "KDVTUTAR", "ISKONTOTUTAR"})
        parcagrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00 TL"));
    // The operation code is shown with its name from the code list.
    parcagrid->setFormatter(QStringLiteral("ISLEM_KODU"), [](const QVariant &v) {
        // Returns the text to display and leaves the stored code alone. A code A1 with the name
        // Boya appears as "A1 - Boya". The bare code is shown when the list is missing or closed,
        // when the code is not on it, or when its name is blank.
        const QString code = v.toString();
        if (code.isEmpty() || !DataModule1 || !DataModule1->islemkod->isActive()) return code;
        kit::Dataset *list = DataModule1->islemkod;
        const int c = list->fieldIndex(QStringLiteral("ISLEM_KODU"));
        const int n = list->fieldIndex(QStringLiteral("ISLEM_ADI"));
        // Reads rows by number instead of stepping through the shared list. If either column is
        // missing, its index is negative and the loop does not run, so the bare code is returned.
        // The first match wins if a code occurs twice.
        for (int r = 0; c >= 0 && n >= 0 && r < list->recordCount(); ++r)
            if (list->valueAt(r, c).toString() == code) {
                const QString name = list->valueAt(r, n).toString();
                return name.isEmpty() ? code : code + QStringLiteral(" - ") + name;
            }
        return code;
    });
    outer->addWidget(parcagrid, 1);
    parcagrid->installEventFilter(this);
    for (QWidget *w : parcagrid->findChildren<QWidget *>()) w->installEventFilter(this);

    connect(RzToolButton1, &QToolButton::clicked, this, &TCariKart_Frm::RzToolButton1Click);
    connect(RzToolButton2, &QToolButton::clicked, this, &TCariKart_Frm::RzToolButton2Click);
    connect(RzToolButton5, &QToolButton::clicked, this, &TCariKart_Frm::RzToolButton5Click);
    connect(RzToolButton3, &QToolButton::clicked, this, &TCariKart_Frm::RzToolButton3Click);
    connect(parcagrid, &kit::Grid::rowDoubleClicked, this, &TCariKart_Frm::parcagridDblClick);

    // All editors named in the binding table and the twelve request boxes must have been created
    // by this point.
    bindJobEditors();
    prepareJobEntry();
    // A text longer than its box shows its start, as the user would read it.
    for (kit::DbTextEdit *e : page->findChildren<kit::DbTextEdit *>())
        connect(e, &QLineEdit::textChanged, e, [e] {
            // Filling a box from the buffer leaves the cursor at the end and scrolls a long text
            // to its tail. A box with the focus is left alone, since moving the cursor while the
            // user types would scatter the letters.
            if (!e->hasFocus()) e->setCursorPosition(0);
        });
    // These fields have work to do when the focus enters or leaves them, such as the plate lookup
    // or opening a list; eventFilter() tells them apart by address.
    for (QWidget *w : QList<QWidget *>{cxDBTextEdit2, markaBox, modelBox, kmEdit, yiliEdit, servisTuruBox,
                                       servisDurumBox, teknisyenBox, teslimEdenBox, kontrolUstasiBox})
        w->installEventFilter(this);
    // The line edit inside an editable box is a widget of its own, and eventFilter() accepts
    // either one as the box. A box that is not editable has no line edit, hence the test.
    for (QComboBox *c : {markaBox, modelBox})
        if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    return page;
}

// Ties the job editors to the columns of the job buffer and records in m_typedFields the columns a
// user can fill in. It appends to that list, so calling it a second time would enter each name
// twice. A new editor has to be added to this table to be both shown and recorded.
void TCariKart_Frm::bindJobEditors()
{
    kit::Dataset *job = DataModule2 ? DataModule2->hafizaservis : nullptr;
    const std::pair<kit::DataEditor *, const char *> binds[] = {
        {servisTuruBox, "SERVISTURU"},   {servisNoEdit, "SERVISNO"},        {gelisTarihiEdit, "GELIS_TARIHI"},
        {baslangicSaatiEdit, "BASLANGIC_SAATI"}, {aracTipiBox, "ARAC_TIPI"}, {cxDBTextEdit2, "PLAKA_NO"},
        {sasiNoEdit, "SASI_NO"},         {motorNoEdit, "MOTOR_NO"},          {markaBox, "MARKA"},
        {modelBox, "MODEL"},             {yiliEdit, "YILI"},                 {kmEdit, "KM"},
        {yakitEdit, "YAKIT"},            {renkEdit, "RENK"},                 {trafikCikisEdit, "TRAFIK_CIKIS"},
        {gBaslangicEdit, "G_BASLANGIC"}, {gBitisEdit, "G_BITIS"},            {servisDurumBox, "SERVISDURUM"},
        {teknisyenBox, "TEKNISYEN"},     {teslimEdenBox, "TESLIM_EDEN"},     {kontrolUstasiBox, "KONTROL_USTASI"},
        {teslimAlanEdit, "TESLIM_ALAN"}, {teslimAlanGsmEdit, "TESLIM_ALAN_GSM"}, {teslimTarihiEdit, "TESLIMTARIHI"},
        {teslimSaatiEdit, "TESLIMSAATI"}, {servisNotuMemo, "SERVIS_NOTU"},   {radyoCheck, "RADYO"},
        {krikoCheck, "KRIKO"},           {ruhsatCheck, "RUHSAT"},            {stepneCheck, "STEPNE"}};
    for (const auto &[editor, field] : binds) {
        editor->bind(job, QString::fromLatin1(field));
        // The service number is bound but not recorded: its box is read-only, so its content does
        // not come from typing.
        if (editor != servisNoEdit) m_typedFields << QString::fromLatin1(field);
    }
    // Runs from ISTEK1 to ISTEK12, the last one at index 11.
    for (int i = 0; i < 12; ++i) {
        istekEdits[i]->bind(job, QStringLiteral("ISTEK%1").arg(i + 1));
        m_typedFields << QStringLiteral("ISTEK%1").arg(i + 1);
    }
}

// Builds the list of earlier jobs with its two ways of searching, by month or by date range. Both
// sets of controls sit in the same bar, and only the set that belongs to the chosen radio button
// is meant to be visible.
QWidget *TCariKart_Frm::buildVisitsPage()
{
    auto *page = named(new QWidget, "cxTabSheet2");
    auto *v = new QVBoxLayout(page);
    // On a narrow screen its buttons go on to a second line.
    auto *bar = new kit::WrapRow;
    RadioButton1 = named(new QRadioButton(QStringLiteral("Ay Bazında Sorgula"), page), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("Tarih Aralığına Göre Sorgula"), page), "RadioButton2");
    RadioButton1->setChecked(true);
    listem = named(new QComboBox(page), "listem");
    // The blank first entry stands for no month and puts the first month name at index 1.
    listem->addItem(QString());
    listem->addItems(kit::monthNames());
    cxDateEdit1 = kit::blankableDateEdit(page, "cxDateEdit1", QDate());
    cxDateEdit2 = kit::blankableDateEdit(page, "cxDateEdit2", QDate());
    // setChecked() above does not emit clicked(), so the radio button's handler has not run. The
    // date fields, and their labels further down, are hidden by hand to match the month search
    // chosen at the start.
    cxDateEdit1->hide();
    cxDateEdit2->hide();
    RzToolbarButton9 = toolButton(page, "RzToolbarButton9", "Listele");
    RzToolbarButton15 = toolButton(page, "RzToolbarButton15", "Servis Aç");
    duzenleButton = toolButton(page, "duzenleButton", "Düzenle");
    gelisYazdirButton = toolButton(page, "gelisYazdirButton", "Yazdır");
    for (QToolButton *b : {RzToolbarButton9, RzToolbarButton15, duzenleButton, gelisYazdirButton})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bar->addWidget(RadioButton1);
    bar->addWidget(RadioButton2);
    listemLabel = named(new QLabel(QStringLiteral("İncelemek İstediğiniz Ay'ı Seçiniz"), page), "listemLabel");
    ilkTarihLabel = named(new QLabel(QStringLiteral("İlk Tarih"), page), "ilkTarihLabel");
    sonTarihLabel = named(new QLabel(QStringLiteral("Son Tarih"), page), "sonTarihLabel");
    ilkTarihLabel->hide();
    sonTarihLabel->hide();
    bar->addWidget(listemLabel);
    bar->addWidget(listem);
    bar->addWidget(ilkTarihLabel);
    bar->addWidget(cxDateEdit1);
    bar->addWidget(sonTarihLabel);
    bar->addWidget(cxDateEdit2);
    bar->addWidget(RzToolbarButton9);
    bar->addStretch();
    bar->addWidget(gelisYazdirButton);
    bar->addWidget(duzenleButton);
    bar->addWidget(RzToolbarButton15);
    v->addLayout(bar);
    gelisLabel = named(new QLabel(page), "gelisLabel");
    v->addWidget(gelisLabel);

    gelisgrid = named(new kit::Grid(page), "gelisgrid");
    // Column name, caption and initial visibility. The names have to match those of the shared job
    // list.
    const std::tuple<const char *, const char *, bool> cols[] = {
        {"GELIS_TARIHI", "Geliş Tarihi", true},   {"SERVISTURU", "Servis Türü", true},
        {"SERVISNO", "Servis No", true},          {"ARAC_TIPI", "Araç Tipi", true},
        {"PLAKA_NO", "Plaka No", true},           {"SASI_NO", "Şasi No", true},
        {"MOTOR_NO", "Motor No", true},           {"MARKA", "Marka", true},
        {"MODEL", "Model", true},                 {"KM", "KM", true},
        {"TESLIM_EDEN", "Teslim Eden", true},     {"TESLIM_ALAN", "Teslim Alan", true},
        {"TEKNISYEN", "Teknisyen", true},         {"TESLIMTARIHI", "Teslim Tarihi", true},
        {"PARCATOPLAM", "Parça Toplam", true},    {"ISCILIKTOPLAM", "İşcilik Toplam", true},
        {"ISKONTO", "İskonto", true},             {"TUTAR", "Tutar", true},
        {"YETKILI_SATICI", "Yetkili Satıcı", false}, {"RENK", "Renk", false},
        {"SIKAYET", "Şikayet", false},            {"SERVIS_NOTU", "Servis Notu", false},
        {"TRAFIK_CIKIS", "Trafiğe Çıkış Tarihi", false}, {"BASLANGIC_SAATI", "Başlangıç Saati", false},
        {"SON_BAKIM_TARIHI", "Son Bakım Tarihi", false}, {"SON_KM", "Son Km", false},
        {"SERVISDURUM", "Servis Durum", false},   {"TESLIMSAATI", "Teslim Saati", false}};
    for (const auto &[field, cap, visible] : cols)
        gelisgrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(cap), visible);
    // The grid works on DataModule1's job list itself, not on a copy. The current row is therefore
    // the one showJobPosition() reports, and a filter left behind would also be seen by the main
    // window.
    gelisgrid->setDataset(DataModule1 ? DataModule1->sqlservisliste : nullptr);
    gelisgrid->setReadOnly(true);
    gelisgrid->setFooterVisible(true);
    for (const char *f : {"PARCATOPLAM", "ISCILIKTOPLAM", "ISKONTO", "TUTAR"})
        gelisgrid->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00"));
    gelisgrid->setSummary(QStringLiteral("TUTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00 TL"));
    v->addWidget(gelisgrid, 1);

    connect(RadioButton1, &QRadioButton::clicked, this, &TCariKart_Frm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TCariKart_Frm::RadioButton2Click);
    // Connected after the month names are in: adding the first entry to an empty combo box changes
    // its index from -1 to 0, which would already call the handler.
    connect(listem, &QComboBox::currentIndexChanged, this, &TCariKart_Frm::listemPropertiesChange);
    connect(RzToolbarButton9, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton9Click);
    connect(RzToolbarButton15, &QToolButton::clicked, this, &TCariKart_Frm::RzToolbarButton15Click);
    // The edit button and a double click on a row lead to the same handler, so both ways of
    // opening an earlier job behave alike.
    connect(duzenleButton, &QToolButton::clicked, this, &TCariKart_Frm::gelisgridDblClick);
    connect(gelisYazdirButton, &QToolButton::clicked, this, &TCariKart_Frm::gelisYazdirClick);
    connect(gelisgrid, &kit::Grid::rowDoubleClicked, this, &TCariKart_Frm::gelisgridDblClick);
    return page;
}

QWidget *TCariKart_Frm::buildMovementsPage()
{
    auto *page = named(new QWidget, "cxTabSheet4");
    auto *v = new QVBoxLayout(page);
    auto *bar = new kit::WrapRow;
    RzMenuToolbarButton1 = toolButton(page, "RzMenuToolbarButton1", "İŞLEMLER");
    RzMenuToolbarButton1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Popupislemler = named(new QMenu(RzMenuToolbarButton1), "Popupislemler");
    // Appends to the menu at the moment it is called, so the order of the calls, with the
    // separators between them, is the order the user sees.
    const auto item = [this](const char *name, const char *caption) {
        QAction *a = Popupislemler->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    ahsilatYap1 = item("ahsilatYap1", "Tahsilat Yap");
    demeYap1 = item("demeYap1", "Ödeme Yap");
    Popupislemler->addSeparator();
    BorDekontuEkle1 = item("BorDekontuEkle1", "Borç Dekontu Ekle");
    AlacakDekontuEkle1 = item("AlacakDekontuEkle1", "Alacak Dekontu Ekle");
    skontoEkle1 = item("skontoEkle1", "İskonto Ekle");
    BorDevir1 = item("BorDevir1", "Borç Devir");
    AlacakDevir1 = item("AlacakDevir1", "Alacak Devir");
    Popupislemler->addSeparator();
    Bul1 = item("Bul1", "Detaylı Ara");
    connect(ahsilatYap1, &QAction::triggered, this, &TCariKart_Frm::ahsilatYap1Click);
    connect(demeYap1, &QAction::triggered, this, &TCariKart_Frm::demeYap1Click);
    // The number given to noteClick() is the position in this list: 0 debit note, 1 credit note, 2
    // discount, 3 debit carried over, 4 credit carried over. The lambda captures kind by value, so
    // each action keeps its own number. Reordering the list would make an action post a different
    // kind.
    int kind = 0;
    for (QAction *a : {BorDekontuEkle1, AlacakDekontuEkle1, skontoEkle1, BorDevir1, AlacakDevir1}) {
        connect(a, &QAction::triggered, this, [this, kind] { noteClick(kind); });
        ++kind;
    }
    connect(Bul1, &QAction::triggered, this, &TCariKart_Frm::Bul1Click);
    QAction *all = Popupislemler->addAction(QStringLiteral("Tüm Hareketleri Göster"));
    all->setObjectName(QStringLiteral("mHareketleriGster1"));
    connect(all, &QAction::triggered, this, &TCariKart_Frm::mHareketleriGster1Click);
    RzMenuToolbarButton1->setMenu(Popupislemler);
    RzMenuToolbarButton1->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(RzMenuToolbarButton1);
    RzToolButton4 = toolButton(page, "RzToolButton4", "Hesap Ekstresini Yazdır");
    RzToolButton6 = toolButton(page, "RzToolButton6", "Hesap Ekstresini Mail Gönder");
    for (QToolButton *b : {RzToolButton4, RzToolButton6}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        bar->addWidget(b);
    }
    connect(RzToolButton4, &QToolButton::clicked, this, &TCariKart_Frm::RzToolButton4Click);
    connect(RzToolButton6, &QToolButton::clicked, this, &TCariKart_Frm::RzToolButton6Click);
    bar->addStretch();
    hareketLabel = named(new QLabel(page), "hareketLabel");
    bar->addWidget(hareketLabel);
    v->addLayout(bar);

    // Creates hesaphareketgrid, so it has to run before the grid is added to the layout below.
    buildMovementGrid(page);
    v->addWidget(hesaphareketgrid, 1);
    return page;
}

// ---------------------------------------------------------------- life cycle

void TCariKart_Frm::formShow()
{
    haneduzenle();
    showJobPosition();
    gridkilitle();
    // Called by hand because showing the card does not change the current tab, and the tab signal
    // would not fire.
    cxPageControl1Change();
}

// Decides whether the card may close. With nothing unsaved it may. If the user does not want to
// save, the result of discardUnsavedLines() decides; if the user does, a successful save lets it
// go and a failed check keeps it open. The filters below are cleared before any of this, so they
// are gone even when closing is refused.
bool TCariKart_Frm::formCloseQuery()
{
    TDataModule1 *dm = DataModule1;
    if (dm) {
        dm->sqlservisliste->clearFilter();
        dm->sqlhesaphareket->clearFilter();
    }
    hesaphareketgrid->clearFilters();
    gelisgrid->clearFilters();

    kit::Dataset *job = DataModule2 ? DataModule2->hafizaservis : nullptr;
    // A job counts as unsaved while its state is "Yeni", even if nothing was typed, or while the
    // buffer is in edit mode.
    const bool unsaved = m_job.servisdurum == u"Yeni" || (job && job->isEditing());
    // Set anew at every attempt, because an earlier refused one may have left it false.
    m_cleanClose = true;
    if (!unsaved) return true;

    if (!askToSaveJob()) {
        // Leaving without saving: a new job's lines go back to the stock.
        m_cleanClose = false;
        // False here keeps the card open although the user chose not to save.
        return discardUnsavedLines();
    }
    // Reset before the save. If true were left over from an earlier attempt, a save stopped by a
    // mere check would be taken for a declined one, and the card would close with the job unsaved.
    m_saveDeclined = false;
    if (saveJob()) return true;
    // A check of the save stopped it: the card stays open with its message.
    // Only a save the user declined (the year question) lets the card go.
    if (m_saveDeclined) {
        // Treated like leaving without saving: the lines are discarded and formClose() does not
        // store the grid layouts.
        m_cleanClose = false;
        return discardUnsavedLines();
    }
    return false;
}

void TCariKart_Frm::formClose()
{
    Timer1->stop();
    Timer2->stop();
    // Layouts are stored after a save or when there was nothing to save, not when the job was
    // abandoned.
    if (m_cleanClose) {
        hesaphareketgrid->saveLayout();
        gelisgrid->saveLayout();
    }
}

bool TCariKart_Frm::formKeyDown(QKeyEvent *)
{
    // While the part-line grid has the focus, Enter and Esc are the grid's:
    // Esc must not close the card from there.
    QWidget *f = focusWidget();
    // Set again at each key press, since the focus may have moved since the last one. The ancestor
    // test is needed because the focus usually lies on a widget inside the grid. False is returned
    // in either case, so the key goes on to its normal handling.
    setEscCloses(!(f && (f == parcagrid || parcagrid->isAncestorOf(f))));
    return false;
}

// Runs the checks tied to leaving or entering a field and opens the choice lists on Tab. It only
// listens: no event is held back, and each goes on to the base class at the end.
bool TCariKart_Frm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a drop-down list or switching to another window also takes the focus away, but
        // the user has not finished with the field. Without this test the plate, make, model and
        // km checks would run each time that happened.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == cxDBTextEdit2) cxDBTextEdit2Exit();
            else if (watched == markaBox || watched == markaBox->lineEdit()) makeLeave();
            else if (watched == modelBox || watched == modelBox->lineEdit()) modelLeave();
            else if (watched == kmEdit || watched == yiliEdit) yearOrKmLeave();
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Runs however the focus arrived, by mouse, keyboard or code, unlike the list opening
        // below.
        if (watched == modelBox || watched == modelBox->lineEdit()) modelEnter();
        // Only keyboard movement opens a list. With the mouse the click itself decides, and
        // opening the list here as well would interfere with it.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            for (kit::DbComboBox *c : {markaBox, servisTuruBox, servisDurumBox, teknisyenBox, teslimEdenBox,
                                       kontrolUstasiBox})
                if (watched == c || (c->lineEdit() && watched == c->lineEdit())) {
                    // Waits until the focus change has been dealt with, then opens the list only
                    // if the box still has the focus; a quick second Tab would otherwise open the
                    // list of a field already left. The box is the timer's context object, so
                    // nothing is called if it has been destroyed by then.
                    QTimer::singleShot(0, c, [c] {
                        if (c->hasFocus()) c->showPopup();
                    });
                }
        }
    }
    return kit::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------- frame

void TCariKart_Frm::cxPageControl1Change()
{
    const int page = cxPageControl1->currentIndex();
    TDataModule1 *dm = DataModule1;
    if (!dm) return;
    if (page == 1) {
        // A closed list counts as no jobs, as its record count is not asked for.
        const int n = dm->sqlservisliste->isActive() ? dm->sqlservisliste->recordCount() : 0;
        gelisLabel->setText(accounts::visitCountText(n));
    } else if (page == 2) {
        // The notices are read again at each visit to their page, so changes made elsewhere in the
        // meantime appear.
        reloadNotices();
    } else if (page == 3) {
        const int n = dm->sqlhesaphareket->isActive() ? dm->sqlhesaphareket->recordCount() : 0;
        hareketLabel->setText(QString::number(n) + QStringLiteral(" İşlem Hareketi"));
    }
}

// Writes the position within the job list to the status line. Rows count from 0 and the text from
// 1, so row 2 of 12 gives "3/12". An empty, closed or missing list gives "0/0" instead of "1/0".
void TCariKart_Frm::showJobPosition()
{
    kit::Dataset *list = DataModule1 ? DataModule1->sqlservisliste : nullptr;
    const int n = list && list->isActive() ? list->recordCount() : 0;
    const int pos = n > 0 ? list->row() + 1 : 0;
    RzStatusPane1->setText(QString::number(pos) + QStringLiteral("/") + QString::number(n)
                           + QStringLiteral(" Adet Servis Kaydı Bulundu"));
}

// Applies the number of decimals and the currency from the parameter table to the header amounts
// and the grids. The formats are kept in hanegoruntu and haneedit; if the parameters cannot be
// read later, the second half still applies the format kept from before.
void TCariKart_Frm::haneduzenle()
{
    TDataModule1 *dm = DataModule1;
    if (dm && dm->parametreler->isActive() && !dm->parametreler->isEmpty()) {
        const auto f = kit::moneyFormats(dm->parametreler->fieldByName(QStringLiteral("HANE")).value(),
                                              dm->parametreler->fieldByName(QStringLiteral("PARA_BIRIMI")).asString());
        // Without usable settings the stored formats and the money boxes stay as they are.
        if (f) {
            hanegoruntu = f->display;
            haneedit = f->edit;
            const QString pb = dm->parametreler->fieldByName(QStringLiteral("PARA_BIRIMI")).asString();
            for (kit::DbMoneyEdit *m : {borcEdit, alacakEdit, bakiyeEdit}) {
                m->setDecimals(f->decimals);
                m->setCurrency(pb);
            }
        }
    }
    // No format has ever been determined, so the grids keep what they were built with.
    if (hanegoruntu.isEmpty()) return;
    parcagrid->setDisplayFormat(QStringLiteral("SATIS_FIYATI"), hanegoruntu);
    parcagrid->setDisplayFormat(QStringLiteral("TUTAR"), hanegoruntu);
    hesaphareketgrid->setDisplayFormat(QStringLiteral("BORC"), hanegoruntu);
    hesaphareketgrid->setDisplayFormat(QStringLiteral("ALACAK"), hanegoruntu);
    kit::Dataset *moves = DataModule1 ? DataModule1->sqlhesaphareket : nullptr;
    for (const char *f : {"BORC", "ALACAK", "PUAN", "KULLANILANPUAN"}) {
        const QString field = QString::fromLatin1(f);
        // A sum is skipped if the open list lacks its column, as a different query may deliver
        // fewer. While the list is closed this cannot be checked, and all four sums are set.
        if (moves && moves->isActive() && moves->fieldIndex(field) < 0) continue;
        hesaphareketgrid->setSummary(field, kit::SummaryKind::Sum, hanegoruntu);
    }
}

void TCariKart_Frm::Timer1Timer()
{
    // The save notice closes itself; the timer only has to stop.
    Timer1->stop();
}

// Locks or frees the job page and the earlier jobs together. Notices and movements stay usable
// while they are locked, and the new-job button blinks to show the way on.
void TCariKart_Frm::enableJobPages(bool on)
{
    cxTabSheet1->setEnabled(on);
    cxTabSheet2->setEnabled(on);
    setBlinking(!on);
}

void TCariKart_Frm::showPage(Page page) { cxPageControl1->setCurrentIndex(page); }

void TCariKart_Frm::showJobPage()
{
    // Enables the tab control as a whole, which enableJobPages() does not touch. A page that
    // enableJobPages(false) has locked stays locked, since Qt keeps a child that was disabled on
    // its own disabled.
    cxPageControl1->setEnabled(true);
    showPage(JobPage);
}

void TCariKart_Frm::setBlinking(bool on)
{
    if (on) {
        Timer2->start();
    } else {
        Timer2->stop();
        // Stopping may come in the red half of the cycle, so the flag and the colour are both put
        // back. The next start then begins with red at the first tick.
        m_blinkRed = false;
        RzToolbarButton6->setStyleSheet(QStringLiteral("color: black"));
    }
}

void TCariKart_Frm::Timer2Timer()
{
    // Changes colour at each tick, so one full blink takes two seconds at the interval of 1000 ms.
    m_blinkRed = !m_blinkRed;
    RzToolbarButton6->setStyleSheet(m_blinkRed ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

// Replaces the query of the shared movement list with one that takes all movements of this
// account, dropping any narrower search. The page's handler is called afterwards so that the count
// beside the menu matches.
void TCariKart_Frm::mHareketleriGster1Click()
{
    if (!DataModule1) return;
    try {
        kit::SqlQuery *q = DataModule1->sqlhesaphareket;
        // Closed before the SQL changes. If opening fails, the list therefore stays closed rather
        // than showing the earlier rows.
        q->close();
        // The parameter below belongs to this text and is set after it. Ordering by SN within a
        // date keeps postings of the same day in a steady order.
        q->setSql(QStringLiteral("Select * from hesaphareket\nWhere HESAPREFNO=:HESAPREFNO\norder by TARIH,SN"));
        q->setParam(QStringLiteral("HESAPREFNO"), HESAPREFNO);
        q->open();
        cxPageControl1Change();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void TCariKart_Frm::PopupMenu1Popup()
{
    // Only the postings made on the card itself can be cancelled from here.
    kit::Dataset *moves = DataModule1 ? DataModule1->sqlhesaphareket : nullptr;
    // With no movement under the cursor the kind is empty, and popupCancels() decides on that
    // empty text.
    const QString kind = moves && moves->isActive() && !moves->isEmpty()
                             ? moves->fieldByName(QStringLiteral("ISLEMTURU")).asString()
                             : QString();
    HareketiptalEt1->setEnabled(collections::popupCancels(kind));
}

// Goes through close(), so formCloseQuery() can still ask about an unsaved job.
void TCariKart_Frm::RzToolbarButton21Click() { close(); }

void TCariKart_Frm::RzToolButton3Click()
{
    kit::Dataset *customer = DataModule2 ? DataModule2->hafizahesap : nullptr;
    // Fields are read only from an open buffer that holds a customer; otherwise the message form
    // opens with a blank number and name.
    const bool held = customer && customer->isActive() && !customer->isEmpty();
    openSmsFormFor(held ? customer->fieldByName(QStringLiteral("CEPTEL")).asString() : QString(),
                   held ? customer->fieldByName(QStringLiteral("HESAP_ADI")).asString() : QString());
}
