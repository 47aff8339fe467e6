// The retail counter's window: its widgets, openers, keys and closing. What
// the buttons and the basket do is in perakendelines.cpp.
#include "sales/forms/perakendeform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "sales/forms/documentform.h"
#include "sales/forms/invoiceformparts.h"
#include "sales/forms/retailgridcells.h"
#include "sales/forms/satistahsilatform.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

// Names the window constructed last; the destructor clears it, so it is null when that window is
// gone.
Tperakendefrm *perakendefrm = nullptr;

namespace {

const QString PriceFormat = QStringLiteral(",0.00;-,0.00");

// The basket's columns in screen order; the last five are worked out.
struct Column {
    const char *field;
    const char *caption;
    bool editable;
};
// buildGrid adds the columns in this order and afterwards finds them by field name, so a row can
// be moved here without touching the widths, formats or cell delegates. The editable flag is read
// in a second pass, once the dataset is set.
const Column BasketColumns[] = {
    {"STOK_KODU", "Stok Kodu", true},
    {"STOK_GRUBU", "Stok Grubu", true},
    {"STOK_ADI", "Stok Adı", true},
    {"RENK", "Renk", true},
    {"SERI_NO", "Seri No", true},
    {"BARKOD", "Barkod", true},
    {"MARKA", "Marka", true},
    {"MODEL", "Model", true},
    {"BIRIMI", "Birim", true},
    {"PARA_BIRIMI", "Para Birimi", true},
    {"MIKTAR", "Miktar", true},
    {"DAHILMI", "Kdv D/H", true},
    {"KDV", "Kdv", true},
    {"ISKONTO", "İskonto %", true},
    {"BIRIMFIYATI", "Birim Fiyat", true},
    {"ISKONTOYTL", "İskonto Tutarı", false},
    {"SATIRTOPLAMIYTL", "Satır Toplam", false},
    {"KDVTUTARIYTL", "Kdv Tutarı", false},
    {"TOPLAMTUTARYTL", "Tutar", false},
    {"KZ", "Kar/Zarar", false},
};
// The worked-out columns that show money in the settings' format.
const char *const MoneyColumns[] = {"ISKONTOYTL", "SATIRTOPLAMIYTL", "KDVTUTARIYTL", "TOPLAMTUTARYTL", "KZ"};
// The footer sums, in their order.
const char *const FooterSums[] = {"SATIRTOPLAMIYTL", "KDVTUTARIYTL", "ISKONTOYTL", "TOPLAMTUTARYTL", "KZ"};

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLineEdit *totalEdit(QWidget *parent, const char *name)
{
    QLineEdit *e = lineEdit(parent, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

// ---------------------------------------------------------------- construction

Tperakendefrm::Tperakendefrm(QWidget *parent) : kit::Form(parent)
{
    perakendefrm = this;
    setObjectName(QStringLiteral("perakendefrm"));
    setWindowTitle(QStringLiteral("PERAKENDE SATIŞ"));
    HOST = session().host;
    IP = session().ip;
    KULLANICI_ADI = session().userName;

    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("PERAKENDE SATIŞ"), 1.4);
    auto *header = new QGroupBox(this);
    header->setObjectName(QStringLiteral("RzGroupBox1"));
    // Fills the group box before the layouts below are put together; its widgets are children of
    // the box, not of the window directly.
    buildHeader(header);

    RzToolbarButton3 = kit::formToolButton(this, "RzToolbarButton3", QStringLiteral("Malzeme Ekle [F6]"));
    RzToolbarButton4 = kit::formToolButton(this, "RzToolbarButton4", QStringLiteral("Malzeme Çıkar [F7]"));
    kalemLabel = new QLabel(QStringLiteral("Kalem Sayısı : 0"), this);
    kalemLabel->setObjectName(QStringLiteral("kalemLabel"));
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(RzToolbarButton3);
    toolbar->addWidget(RzToolbarButton4);
    toolbar->addSpacing(16);
    toolbar->addWidget(kalemLabel);
    toolbar->addStretch();

    buildGrid();

    sButton1 = kit::formButton(this, "sButton1", QStringLiteral("Yeni Satış\n[F2]"));
    sButton2 = kit::formButton(this, "sButton2", QStringLiteral("Onayla\n[F3]"));
    sButton3 = kit::formButton(this, "sButton3", QStringLiteral("İptal Et\n[F4]"));
    sButton4 = kit::formButton(this, "sButton4", QStringLiteral("Yazdır\n[F5]"));
    sButton5 = kit::formButton(this, "sButton5", QStringLiteral("Çıkış\n[Esc]"));
    for (QPushButton *b : {sButton1, sButton2, sButton3, sButton4, sButton5}) b->setMinimumSize(110, 48);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(header);
    lay->addLayout(toolbar);
    lay->addWidget(perakendegrid, 1);
    lay->addWidget(buildNavigator());
    lay->addLayout(kit::buttonRow({sButton1, sButton2, sButton3, sButton4}, sButton5));

    // The keys are bound to the button objects, so this has to come after their creation. Each key
    // matches the one in its button's caption; a change to one needs the other changed too.
    bindKey(Qt::Key_F2, sButton1);
    bindKey(Qt::Key_F3, sButton2);
    bindKey(Qt::Key_F4, sButton3);
    bindKey(Qt::Key_F5, sButton4);
    bindKey(Qt::Key_F6, RzToolbarButton3);
    bindKey(Qt::Key_F7, RzToolbarButton4);
    // Connected last, when the widgets named there exist. Values set while building, such as the
    // customer type's index, therefore do not set off the slots on a half-built window.
    connectHandlers();
    resize(1280, 800);
}

Tperakendefrm::~Tperakendefrm()
{
    // The child widgets are still alive here; QObject's destructor deletes them after this body
    // has run. Their signals have to be cut now, because a slot called later would run on a window
    // whose own part is already destroyed.
    if (perakendefrm == this) perakendefrm = nullptr;
    // An editor losing the focus as the window goes reports to nobody.
    for (QWidget *w : findChildren<QWidget *>()) disconnect(w, nullptr, this, nullptr);
}

void Tperakendefrm::buildHeader(QWidget *box)
{
    cxTextEdit1 = lineEdit(box, "cxTextEdit1");
    cxTextEdit1->setReadOnly(true);
    cxDateEdit1 = new kit::DbDateEdit(QDate::currentDate(), box);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setBlankable(false);
    cxComboBox1 = new QComboBox(box);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems({sales::customertype::Registered, sales::customertype::WalkIn});
    // Index 1 is WalkIn, the second item added above, so a window starts out for a walk-in
    // customer. The change slot is not connected yet and does not run.
    cxComboBox1->setCurrentIndex(1);
    cxButtonEdit1 = lineEdit(box, "cxButtonEdit1");
    QAction *pick = cxButtonEdit1->addAction(kit::styleIcon(this, QStyle::SP_FileDialogContentsView),
                                             QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    connect(pick, &QAction::triggered, this, &Tperakendefrm::cxButtonEdit1PropertiesButtonClick);
    cxTextEdit5 = lineEdit(box, "cxTextEdit5");
    cxTextEdit2 = lineEdit(box, "cxTextEdit2");
    // The limit comes from the database column and needs the connection, so without the data
    // module the field is simply left unlimited.
    if (DataModule1)
        kit::limitToColumn(cxTextEdit2, DataModule1->baglanti1, QStringLiteral("perakende_ana"), QStringLiteral("ACIKLAMA"));
    cxLookupComboBox1 = new QComboBox(box);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    // The rates show four decimals and take no more.
    const auto rateEdit = [box](const char *name, const QString &caption) {
        // Both rate editors are made here so that they share the same precision; the caption
        // serves as the accessible name, since the visible label is a separate widget.
        auto *e = new kit::DbMoneyEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(caption);
        e->setDecimals(kit::RateDecimals);
        return e;
    };
    cxCurrencyEdit1 = rateEdit("cxCurrencyEdit1", QStringLiteral("Dolar"));
    cxCurrencyEdit2 = rateEdit("cxCurrencyEdit2", QStringLiteral("Euro"));
    RzToolbarButton2 = kit::formToolButton(box, "RzToolbarButton2", QStringLiteral("Güncelle"));
    RzToolbarButton5 = kit::formToolButton(box, "RzToolbarButton5", QStringLiteral("Güncelle"));
    RzBitBtn5 = kit::formButton(box, "RzBitBtn5", QStringLiteral("Listeyi Excele Gönder"));
    RzToolbarButton6 = kit::formToolButton(box, "RzToolbarButton6", QStringLiteral("T. İsk"), QStringLiteral("Tutar İskonto Uygula"));
    auto *note = new QLabel(QStringLiteral("Ctrl + F : Stok Fiyat Listesi"), box);
    note->setObjectName(QStringLiteral("Label20"));
    Toplamtutaredit = totalEdit(box, "Toplamtutaredit");
    iskontotutaredit = totalEdit(box, "iskontotutaredit");
    kdvtutariedit = totalEdit(box, "kdvtutariedit");
    geneltoplamedit = totalEdit(box, "geneltoplamedit");
    QFont big = geneltoplamedit->font();
    big.setBold(true);
    // Scaled from the font in use rather than set to a fixed size: 10 points become 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    geneltoplamedit->setFont(big);

    auto *dollar = new QHBoxLayout;
    dollar->addWidget(cxCurrencyEdit1, 1);
    dollar->addWidget(RzToolbarButton2);
    auto *euro = new QHBoxLayout;
    euro->addWidget(cxCurrencyEdit2, 1);
    euro->addWidget(RzToolbarButton5);
    auto *tools = new QHBoxLayout;
    tools->addWidget(RzBitBtn5);
    tools->addWidget(RzToolbarButton6);
    tools->addStretch();

    // One caption with its input. "field" is the widget the caption belongs to as buddy; "fields"
    // is set when that widget shares its place with others, and then the whole layout goes into
    // the grid instead.
    struct Cell {
        int row, column;
        const char *text;
        QWidget *field;
        QLayout *fields = nullptr;
    };
    // "column" is the caption's column and the input goes one to the right, so the three blocks
    // take columns 0-1, 2-3 and 4-5. The dollar row {2, 2} puts its label in row 2, column 2 and
    // its editor with the update button in row 2, column 3.
    const Cell cells[] = {
        {0, 0, "Fiş No :", cxTextEdit1},
        {1, 0, "Tarih :", cxDateEdit1},
        {2, 0, "Müşteri Türü :", cxComboBox1},
        {3, 0, "Müşteri Kodu :", cxButtonEdit1},
        {4, 0, "Müşteri Adı :", cxTextEdit5},
        {0, 2, "Açıklama :", cxTextEdit2},
        {1, 2, "Satış Personeli :", cxLookupComboBox1},
        {2, 2, "Dolar :", cxCurrencyEdit1, dollar},
        {3, 2, "Euro :", cxCurrencyEdit2, euro},
        {4, 2, "", RzBitBtn5, tools},
        {0, 4, "Ara Toplam :", Toplamtutaredit},
        {1, 4, "İskonto Toplamı :", iskontotutaredit},
        {2, 4, "K.D.V Toplamı :", kdvtutariedit},
        {3, 4, "Genel Toplam :", geneltoplamedit},
    };
    auto *g = new QGridLayout(box);
    for (const Cell &c : cells) {
        auto *caption = new QLabel(QString::fromUtf8(c.text), box);
        caption->setBuddy(c.field);
        g->addWidget(caption, c.row, c.column);
        // The grand total spans two rows, 3 and 4, to make room for its larger font; row 4 of that
        // block has no cell of its own, so nothing overlaps. Another entry at {4, 4} would collide
        // with it.
        if (c.fields) g->addLayout(c.fields, c.row, c.column + 1);
        else g->addWidget(c.field, c.row, c.column + 1, c.field == geneltoplamedit ? 2 : 1, 1);
    }
    g->addWidget(note, 5, 3);
    // Only the input columns stretch, in the ratio 3:3:2; the caption columns keep the width their
    // text needs.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);
}

void Tperakendefrm::buildGrid()
{
    // The order below matters in two places: columns have to exist before widths and delegates are
    // given to them by name, and the saved layout is restored before the discount columns are
    // hidden.
    perakendegrid = new kit::Grid(this);
    perakendegrid->setObjectName(QStringLiteral("perakendegrid"));
    perakendegrid->setViewName(QStringLiteral("perakendegrid"));
    // The row number is worked out by the grid and has no field in the basket, which is why it is
    // added apart from BasketColumns.
    perakendegrid->addComputedColumn(QStringLiteral("SIRANO"), kit::ComputedKind::RowNumber, QStringLiteral("Sıra No"));
    for (const Column &c : BasketColumns)
        perakendegrid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
    perakendegrid->setDataset(DataModule2->hafizaliste);
    for (const Column &c : BasketColumns)
        if (c.editable) perakendegrid->setColumnEditable(QString::fromLatin1(c.field), true);
    // Lines stay in the order the basket holds them, so the row numbers keep matching it.
    perakendegrid->setUserSortable(false);
    // The rates are passed as a function, not as values, so a rate changed while the window is
    // open counts at the next check.
    sales::limitLineNumbers(perakendegrid, DataModule2->hafizaliste, sales::LineArithmetic::Basket,
                            [] { return DataModule2->retailRates(); });
    perakendegrid->setDisplayFormat(QStringLiteral("MIKTAR"), kit::quantityPattern());
    perakendegrid->setDisplayFormat(QStringLiteral("BIRIMFIYATI"), PriceFormat);
    for (const char *f : FooterSums) perakendegrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum);
    perakendegrid->setFooterVisible(true);
    // The cell's text is blanked because the CheckCell attached below presents the value;
    // otherwise the raw value would be offered as text as well.
    perakendegrid->setFormatter(QStringLiteral("DAHILMI"), [](const QVariant &) { return QString(); });
    // Decimals appear only when there are some: 20 shows as 20 and 12.5 as 12.5.
    perakendegrid->setDisplayFormat(QStringLiteral("KDV"), QStringLiteral("0.##"));
    perakendegrid->setDisplayFormat(QStringLiteral("ISKONTO"), QStringLiteral("0.##"));
    // Widths that keep the line's figures in view on a 1280 pixel screen.
    const std::pair<const char *, int> widths[] = {
        {"SIRANO", 52},       {"STOK_KODU", 100}, {"STOK_GRUBU", 78},      {"STOK_ADI", 150},   {"RENK", 45},
        {"SERI_NO", 70},      {"BARKOD", 114},    {"MARKA", 55},           {"MODEL", 55},       {"BIRIMI", 48},
        {"PARA_BIRIMI", 78},  {"MIKTAR", 52},     {"DAHILMI", 60},         {"KDV", 40},         {"BIRIMFIYATI", 88},
        {"SATIRTOPLAMIYTL", 96}, {"KDVTUTARIYTL", 84}, {"TOPLAMTUTARYTL", 90}, {"KZ", 86}};
    for (const auto &[field, px] : widths) perakendegrid->setColumnWidth(QString::fromLatin1(field), px);
    // The window's width shared: the names give way before a figure is cut.
    perakendegrid->setColumnsAutoWidth(true);
    perakendegrid->restoreLayout();
    // Hidden after restoreLayout, so a layout saved with these columns visible cannot bring them
    // back.
    perakendegrid->setColumnVisible(QStringLiteral("ISKONTO"), false);
    perakendegrid->setColumnVisible(QStringLiteral("ISKONTOYTL"), false);

    QTableView *view = perakendegrid->view();
    perakendegrid->header()->setFixedHeight(30);
    // formKeyDown turns Enter into Tab, so without this Enter would leave the grid instead of
    // moving to the next cell.
    view->setTabKeyNavigation(true);
    // Lets eventFilter see the focus entering the basket.
    view->installEventFilter(this);
    kit::GridModel *model = perakendegrid->model();
    // The view does not take ownership of a delegate, so each one attached is given perakendegrid
    // as its parent, which deletes it. The column is looked up by name because SIRANO shifts the
    // positions against BasketColumns.
    auto attach = [view, model](const char *field, QAbstractItemDelegate *d) {
        view->setItemDelegateForColumn(model->columnOf(QString::fromLatin1(field)), d);
    };
    attach("PARA_BIRIMI", new kit::ListCell({QStringLiteral("TL"), QStringLiteral("Dolar"), QStringLiteral("Euro")},
                                               perakendegrid));
    attach("DAHILMI", new sales::CheckCell(perakendegrid));
    // Serial numbers of the line's item still in stock.
    attach("SERI_NO", new sales::ChoiceCell(
                          [](const QModelIndex &index) {
                              // The view's row is translated to the dataset's row, then checked
                              // against the record count, as the basket may have changed since the
                              // index was made. The code is read by row number, without moving the
                              // basket's current line.
                              const int row = index.data(kit::GridModel::DatasetRowRole).toInt();
                              kit::Dataset &l = *DataModule2->hafizaliste;
                              if (row < 0 || row >= l.recordCount()) return QStringList();
                              const QString code = l.valueAt(row, l.fieldIndex(QStringLiteral("STOK_KODU"))).toString();
                              try {
                                  // Queried each time the choices are asked for, so the list
                                  // follows the stock and the line's present code. On a database
                                  // error the message is shown and the cell offers no choices; the
                                  // exception must not escape into Qt's event handling.
                                  return sales::RetailSales(DataModule1->baglanti1).availableSerials(code);
                              } catch (const std::exception &e) {
                                  Msg::dbError(e);
                                  return QStringList();
                              }
                          },
                          QStringLiteral("Seri No Listesi"), perakendegrid));
    // The code and name cells open the same item picker; the price cell opens the price list, as
    // Ctrl+F does in formKeyDown.
    const std::pair<const char *, void (Tperakendefrm::*)()> buttons[] = {
        {"STOK_KODU", &Tperakendefrm::perakendegridSTOK_KODUPropertiesButtonClick},
        {"STOK_ADI", &Tperakendefrm::perakendegridSTOK_KODUPropertiesButtonClick},
        {"BIRIMFIYATI", &Tperakendefrm::stokFiyatListesi}};
    for (const auto &[field, handler] : buttons) {
        auto *cell = new kit::ButtonCell(perakendegrid);
        cell->setObjectName(QStringLiteral("buttonCell_") + QString::fromLatin1(field));
        attach(field, cell);
        // The handler is copied into the lambda, because the name in the loop refers to the local
        // array, which is gone by the time a button is clicked.
        connect(cell, &kit::ButtonCell::buttonClicked, this, [this, h = handler](const QModelIndex &index) {
            const int row = index.data(kit::GridModel::DatasetRowRole).toInt();
            if (row >= 0) DataModule2->hafizaliste->setRow(row);
            (this->*h)();
        });
    }
}

QWidget *Tperakendefrm::buildNavigator()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("perakendegridNavigator"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    kit::Dataset *l = DataModule2->hafizaliste;
    struct Button {
        const char *name, *text, *hint;
        std::function<void()> action;
    };
    // Deleting goes through the toolbar's slot and adding through newLine, so these buttons follow
    // the same path as the rest of the window instead of changing the dataset directly.
    const Button buttons[] = {
        {"navPrior", "◀", "Önceki", [l] { l->prior(); }},
        {"navNext", "▶", "Sonraki", [l] { l->next(); }},
        {"navInsert", "+", "Araya Ekle", nullptr},
        {"navAppend", "✚", "Yeni Satır", [this] { newLine(QStringLiteral("STOK_KODU")); }},
        {"navDelete", "−", "Sil", [this] { RzToolbarButton4Click(); }},
        {"navPost", "✔", "Kaydet",
         [this, l] {
             // Recalculates only while a line is being edited; with no edit open there is nothing
             // to take over and the click does nothing.
             if (l->isEditing()) Hesapla();
         }},
        {"navCancel", "✖", "Vazgeç", [l] { l->cancel(); }},
        {"navRefresh", "⟳", "Yenile", [this] { hepsiniHesapla(); }},
    };
    for (const Button &b : buttons) {
        QToolButton *t = kit::formToolButton(bar, b.name, QString::fromUtf8(b.text), QString::fromUtf8(b.hint));
        // An entry without an action keeps its place in the bar but is disabled and not connected;
        // an empty std::function would throw when called.
        t->setEnabled(bool(b.action));
        if (b.action) connect(t, &QToolButton::clicked, this, b.action);
        row->addWidget(t);
    }
    row->addStretch();
    return bar;
}

void Tperakendefrm::connectHandlers()
{
    connect(sButton1, &QPushButton::clicked, this, &Tperakendefrm::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &Tperakendefrm::sButton2Click);
    connect(sButton3, &QPushButton::clicked, this, &Tperakendefrm::sButton3Click);
    connect(sButton4, &QPushButton::clicked, this, &Tperakendefrm::sButton4Click);
    connect(sButton5, &QPushButton::clicked, this, &Tperakendefrm::sButton5Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tperakendefrm::RzBitBtn5Click);
    // Both update buttons run the same slot, so it cannot tell from the call which rate was asked
    // for.
    connect(RzToolbarButton2, &QToolButton::clicked, this, &Tperakendefrm::RzToolbarButton2Click);
    connect(RzToolbarButton5, &QToolButton::clicked, this, &Tperakendefrm::RzToolbarButton2Click);
    connect(RzToolbarButton3, &QToolButton::clicked, this, &Tperakendefrm::RzToolbarButton3Click);
    connect(RzToolbarButton4, &QToolButton::clicked, this, &Tperakendefrm::RzToolbarButton4Click);
    connect(RzToolbarButton6, &QToolButton::clicked, this, &Tperakendefrm::RzToolbarButton6Click);
    // editingFinished comes on Enter and also when the field loses the focus, so the slot can run
    // without the user having changed the code.
    connect(cxButtonEdit1, &QLineEdit::editingFinished, this, &Tperakendefrm::cxButtonEdit1Exit);
    connect(cxComboBox1, &QComboBox::currentIndexChanged, this, &Tperakendefrm::cxComboBox1PropertiesChange);
    for (QLineEdit *rate : {cxCurrencyEdit1, cxCurrencyEdit2})
        connect(rate, &QLineEdit::editingFinished, this, [this] { kurlariAl(); });

    // A typed cell is followed up once its edit is stored: the basket's own
    // field rules have filled the line by then.
    connect(perakendegrid->model(), &kit::GridModel::cellEdited, this, &Tperakendefrm::lineEdited);
}

// ---------------------------------------------------------------- openers

Tperakendefrm *Tperakendefrm::createNew(QWidget *parent)
{
    // The cash, bank and staff tables are reopened before yeniSatis, so the new sale starts on
    // freshly read lists. The set-up runs inside makeDocumentForm, and the caller gets the form
    // back without it being shown here.
    return sales::makeDocumentForm<Tperakendefrm>(parent, [](Tperakendefrm &f) {
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
        TDataModule1::reopen(DataModule1->personel_tablo);
        f.yeniSatis();
        f.formdurum = QStringLiteral("1");
    });
}

void Tperakendefrm::openNew()
{
    // When showDocumentForm reports false the account list is left as it is and no refresh is
    // made.
    if (!sales::showDocumentForm(createNew(kit::mainWindow()))) return;
    // The accounts the sales posted to show their new totals.
    try {
        // An account list that is not open needs no refresh. A failure here is only reported: the
        // sales are already stored and do not depend on it.
        if (DataModule1->sqlhesap->isActive()) DataModule1->sqlhesap->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- showing, keys, closing

void Tperakendefrm::formShow()
{
    HaneDuzenle();
    musteriTuruKurali(false);
    // A stored sale opens with its line count and the focus on the description. Any other state
    // goes straight to adding an item, as if F6 had been pressed.
    if (kayitdurum == QLatin1String("Eski")) {
        kalemsayisi();
        cxTextEdit2->setFocus();
    } else {
        RzToolbarButton3Click();
    }
}

bool Tperakendefrm::formCloseQuery()
{
    // The question is put only for a new sale with lines. A new sale with an empty basket closes
    // at once, and so does a stored one, even with changed lines; answering no keeps the window
    // open.
    if (kayitdurum != QLatin1String("Yeni") || !hasLines()) return true;
    return Msg::ask(QStringLiteral("Satış Kaydedilmedi.\rÇıkmak İstediğinize Eminmisiniz?"));
}

// Counterpart of restoreLayout in buildGrid: the column layout left here is what the next window
// starts with.
void Tperakendefrm::formClose() { perakendegrid->saveLayout(); }

bool Tperakendefrm::formKeyDown(QKeyEvent *e)
{
    QWidget *focus = focusWidget();
    // While a cell is edited the focus is on the editor, a descendant of the view, so testing for
    // the view alone would miss it.
    const bool inGrid = focus && (focus == perakendegrid->view() || perakendegrid->view()->isAncestorOf(focus));
    // Enter on the numeric pad carries KeypadModifier; with that bit removed it passes the
    // NoModifier test like the main Enter key.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (inGrid && e->key() == Qt::Key_F && mods == Qt::ControlModifier) {
        // A held key opens the price list once; the repeats are swallowed, since true marks the
        // key as handled.
        if (!e->isAutoRepeat()) stokFiyatListesi();
        return true;
    }
    if (inGrid && mods == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Enter in the basket moves on to the next cell, as Tab does.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers at once, so the event may live on the stack. It goes to the focused
        // widget, so an open cell editor gets the Tab first. Should the Tab come back to this
        // method, it matches neither branch and passes through.
        QCoreApplication::sendEvent(focus, &tab);
        return true;
    }
    return false;
}

// Three conditions guard the new line: the focus came to the basket's view, there is no row yet,
// and the window is visible. The last keeps focus changes before showing from adding a line; once
// a row exists, coming back to the grid adds none.
bool Tperakendefrm::eventFilter(QObject *watched, QEvent *event)
{
    // Entering an empty basket starts its first line.
    if (watched == perakendegrid->view() && event->type() == QEvent::FocusIn && !hasRows() && isVisible())
        newLine(satisKodu());
    // The event is passed on even after a line was started, so the view still does its own focus
    // handling.
    return kit::Form::eventFilter(watched, event);
}
