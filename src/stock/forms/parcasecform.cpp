/*
 * Lets the user pick a stock card and hands it to whoever opened the window; for a service part it
 * first asks for quantity and price, and it can also edit such a part line. open() goes through
 * prepare, which runs the first search, while openEdit() goes through prepareEdit straight to the
 * edit page. The search controls and the group grid both change the query of sqlstok and read it
 * again through reopenList. The add and edit pages are built by one function and share the single
 * row of hafizagiris, which fillEntry fills and entry() reads back on confirmation.
 */
#include "stock/forms/parcasecform.h"

#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/text/turkish.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridsummaryrows.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// Points to the picker created last; the destructor resets it.
Tparcasecfrm *parcasecfrm = nullptr;

// A hook set from outside this class. While it is empty, the "Yeni Stok" button is disabled and
// RzBitBtn3Click does nothing.
std::function<void(const QString &)> Tparcasecfrm::newStockCard;

using kit::Money;

namespace {

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The price field's caption tells the user how the number is meant, so it has to change together
// with the radio buttons of its page.
const QString UnitPriceCaption = QStringLiteral("Birim Fiyat :");
const QString AmountCaption = QStringLiteral("Tutar :");
const QString DefaultPriceFormat = QStringLiteral(",0.00;-,0.00");

// Throws instead of returning null, so callers need no check of their own but must call it inside
// a try block that reports the error.
kit::Connection &connection()
{
    kit::Connection *c = kit::Connection::defaultConnection();
    if (!c) throw kit::DbError(QStringLiteral("Veritabanı bağlantısı yok."));
    return *c;
}

// Opens its drop-down list when the user tabs into it.
class DropOnEnter : public QObject {
public:
    using QObject::QObject;
    // Reacts to Tab and Shift+Tab only; focus given by the mouse or by setFocus does not open the
    // list. Returning false lets the combo box go on to handle the event itself.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                if (auto *c = qobject_cast<QComboBox *>(o)) c->showPopup();
        }
        return false;
    }
};

} // namespace

// ---------------------------------------------------------------- construction

Tparcasecfrm::Tparcasecfrm(QWidget *parent, bool listFirst) : kit::Form(parent)
{
    setObjectName(QStringLiteral("parcasecfrm"));
    setWindowTitle(QStringLiteral("Stok Listesi"));
    // open and openEdit create a new window each time and never delete it, so closing is what
    // frees it.
    setDeleteOnClose(true);
    parcasecfrm = this;
    HOST = session().host;
    IP = session().ip;

    sqlstok = new kit::SqlQuery(nullptr, QStringLiteral("sqlstok"), QString(), this);
    sqlstok->setShowsFirstRows(true);
    stock::setSearch(*sqlstok, QString(), stock::SearchField::Name, stock::Match::StartsWith);   // bounded, by name
    // The first list and the group sums (which read every card) go to the
    // server before the window is built: it reads them while the window is
    // built, laid out and painted. The list is taken when it opens, the sums
    // after the first paint.
    if (listFirst) sqlstok->sendAhead();
    // Without a default connection m_groups stays null, and takeGroups then leaves the group grid
    // empty without a message.
    if (kit::Connection *c = kit::Connection::defaultConnection()) m_groups = stock::sendGroups(*c);
    afterPaint([this] { takeGroups(); });
    // One row per operation code with its quantity, then a last row with the total. It is opened
    // empty here and filled by takeGroups.
    hafizagrup = new kit::MemTable(QStringLiteral("hafizagrup"),
                                   {{QStringLiteral("ISLEM_KODU"), kit::FieldType::String, 30, {}},
                                    {QStringLiteral("MIKTAR"), kit::FieldType::Money, 0, {}}},
                                   this);
    hafizagrup->open();
    hafizagiris = new kit::MemTable(QStringLiteral("hafizagiris"),
                                    {{QStringLiteral("ISLEM_KODU"), kit::FieldType::String, 5, {}},
                                     {QStringLiteral("STOK_KODU"), kit::FieldType::String, 25, {}},
                                     {QStringLiteral("STOK_ADI"), kit::FieldType::String, 150, {}},
                                     {QStringLiteral("MIKTAR"), kit::FieldType::Money, 0, {}},
                                     {QStringLiteral("FIYAT"), kit::FieldType::Money, 0, {}}},
                                    this);
    hafizagiris->open();
    // Creates the one row that both entry pages are bound to. fillEntry relies on it: it edits
    // this row and never appends another.
    hafizagiris->append();
    hafizagiris->post();
    // Not opened here but on the first fillEntry, so a picker that never reaches an entry page
    // does not read the codes.
    sqlislemkod = new kit::SqlQuery(nullptr, QStringLiteral("sqlislemkod"),
                                    QStringLiteral("Select ISLEM_KODU, ISLEM_ADI from islemkodu ORDER BY ISLEM_KODU"),
                                    this);

    auto *root = new QVBoxLayout(this);
    // Two stacks are nested. The outer one has the list page at 0 and the edit page at 1; inside
    // the list page, cxPageControl1 has the card list at 0 and the add page at 1. The card list is
    // therefore in use only when both indexes are 0, which is what formKeyDown and updateButtons
    // test.
    cxPageControl2 = named(new QStackedWidget(this), "cxPageControl2");
    cxPageControl2->addWidget(buildListPage());
    cxPageControl2->addWidget(buildEditPage());
    root->addWidget(cxPageControl2, 1);

    auto *bottom = new QHBoxLayout;
    statusLine = named(new QLabel(
        QStringLiteral("Stok grubuna çift tıklayarak stok listesini gruplandırabilirsiniz."), this), "statusLine");
    bottom->addWidget(statusLine, 1);
    RzBitBtn3 = named(new QPushButton(QStringLiteral("Yeni Stok [ F2 ]"), this), "RzBitBtn3");
    RzBitBtn1 = named(new QPushButton(QStringLiteral("Seç [ Enter ]"), this), "RzBitBtn1");
    RzBitBtn2 = named(new QPushButton(QStringLiteral("Çık [ Esc ]"), this), "RzBitBtn2");
    // Return is handled in formKeyDown, depending on where the focus is. An auto-default button
    // would also answer to it.
    for (QPushButton *b : {RzBitBtn3, RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tparcasecfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tparcasecfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tparcasecfrm::RzBitBtn3Click);
    bindKey(Qt::Key_F2, RzBitBtn3);

    resize(1000, 600);
    // Applied once the grid has its columns; formClose saves the layout again.
    parcaeklegrid->restoreLayout();
    // Comes last because it reads both page stacks and changes the buttons, which must all exist
    // by now.
    updateButtons();
}

// A second picker may have taken over the pointer in the meantime, so it is cleared only if it
// still names this window.
Tparcasecfrm::~Tparcasecfrm()
{
    if (parcasecfrm == this) parcasecfrm = nullptr;
}

// Builds the group grid at the left, and at the right the search controls above a stack of the
// card list and the add page. The widgets are stored in members that the handlers read later.
QWidget *Tparcasecfrm::buildListPage()
{
    auto *page = named(new QWidget, "cxTabSheet3");
    auto *lay = new QHBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);

    // Left: the operation codes with their balances.
    auto *groupBox = named(new QGroupBox(QStringLiteral("Stok Grubu"), page), "cxGroupBox1");
    auto *groupLay = new QVBoxLayout(groupBox);
    cxGrid2 = named(new kit::Grid(groupBox), "cxGrid2");
    cxGrid2->addColumn(QStringLiteral("ISLEM_KODU"));
    cxGrid2->addColumn(QStringLiteral("MIKTAR"));
    cxGrid2->setDataset(hafizagrup);
    cxGrid2->setReadOnly(true);
    cxGrid2->setAutoSaveLayout(false);
    cxGrid2->setColumnsAutoWidth(true);
    cxGrid2->setDisplayFormat(QStringLiteral("MIKTAR"), kit::quantityPattern());
    // Groups of 3 and 5 with a "Tümü" row of 8 would add up to 16 over all rows; with the filter
    // below the footer shows 8. The filter asks for the record count each time, so it also holds
    // once takeGroups has filled the table.
    cxGrid2->setSummary(QStringLiteral("MIKTAR"), kit::SummaryKind::Sum, kit::quantityPattern());
    // "Tümü", the last row, already holds the groups' total: the footer adds the groups once.
    kit::setSummaryRows(*cxGrid2->model(), [this](int row) { return row != hafizagrup->recordCount() - 1; });
    cxGrid2->setFooterVisible(true);
    cxGrid2->header()->hide();
    groupLay->addWidget(cxGrid2);
    groupBox->setFixedWidth(200);
    lay->addWidget(groupBox);
    connect(cxGrid2, &kit::Grid::rowDoubleClicked, this, [this](int row) {
        // The handler works on the table's current row, so the row that was clicked is made
        // current first.
        if (row >= 0) hafizagrup->setRow(row);
        cxGrid2DBTableView1DblClick();
    });

    auto *right = new QVBoxLayout;
    auto *criteria = named(new QGroupBox(QStringLiteral("Arama Kriterleri"), page), "cxGroupBox2");
    auto *critLay = new QHBoxLayout(criteria);
    cxTextEdit1 = named(new QLineEdit(criteria), "cxTextEdit1");
    cxTextEdit1->setPlaceholderText(QStringLiteral("Aranan İfade"));
    critLay->addWidget(cxTextEdit1, 1);
    cxComboBox1 = named(new QComboBox(criteria), "cxComboBox1");
    cxComboBox1->addItems(stock::searchFieldCaptions());
    // The filter object is a child of the combo box it watches and is destroyed with it.
    cxComboBox1->installEventFilter(new DropOnEnter(cxComboBox1));
    critLay->addWidget(cxComboBox1);
    RadioButton1 = named(new QRadioButton(QStringLiteral("ile başlayan"), criteria), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("ile biten"), criteria), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("içeren"), criteria), "RadioButton3");
    // "Contains" is the starting choice. Checking a button from code does not emit clicked, so no
    // search starts here.
    RadioButton3->setChecked(true);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        critLay->addWidget(r);
        // The list follows the new choice at once, not only at the next keystroke.
        connect(r, &QRadioButton::clicked, this, [this] {
            cxTextEdit1->setFocus();
            search();
        });
    }
    cxCheckBox1 = named(new QCheckBox(QStringLiteral("Seri Ekleme Modu"), criteria), "cxCheckBox1");
    cxCheckBox1->setToolTip(QStringLiteral("Eğer İşaretlerseniz Her Malzeme Eklemenizde\nStok Listesi Kapanmaz"));
    critLay->addWidget(cxCheckBox1);
    right->addWidget(criteria);

    // textChanged also fires when code clears the text, so clear() on a non-empty field already
    // runs a search. cxButton1Click counts on this.
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &Tparcasecfrm::cxTextEdit1PropertiesChange);
    // activated fires for the user's choice only, also when the same entry is picked again. The
    // focus goes back to the text so that typing can continue.
    connect(cxComboBox1, &QComboBox::activated, this, [this] {
        cxTextEdit1->setFocus();
        search();
    });

    cxPageControl1 = named(new QStackedWidget(page), "cxPageControl1");
    auto *listSheet = named(new QWidget, "cxTabSheet1");
    auto *listLay = new QVBoxLayout(listSheet);
    listLay->setContentsMargins(0, 0, 0, 0);
    parcaeklegrid = named(new kit::Grid(listSheet), "parcaeklegrid");
    // Pairs of field name and caption, in the order the columns appear. The captions hold Turkish
    // letters and are read as UTF-8, the field names as Latin-1.
    static const char *const columns[][2] = {
        {"STOK_KODU", "Stok Kodu"},       {"STOK_ADI", "Stok Adı"},         {"BIRIMI", "Birimi"},
        {"RENK", "Renk"},                 {"MARKA", "Marka"},               {"MODEL", "Model"},
        {"SERI_NO", "Seri No"},           {"BARKOD", "Barkod"},             {"RAFNO", "Raf No"},
        {"KRITIKSEVIYE", "Kritik Seviye"}, {"MALIYET", "Maliyet"},          {"BIRIMFIYAT", "Birim Fiyat"},
        {"KDV", "Kdv"},                   {"KDVLIFIYAT", "Kdvli Satış Fiyatı"}, {"GIREN_MIKTAR", "Giren Miktar"},
        {"CIKAN_MIKTAR", "Çıkan Miktar"}, {"BAKIYE", "Bakiye"},            {"ACIKLAMA_1", "Açıklama 1"},
        {"ACIKLAMA_2", "Açıklama 2"}};
    for (const auto &c : columns) parcaeklegrid->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    parcaeklegrid->setDataset(sqlstok);
    parcaeklegrid->setReadOnly(true);
    for (const char *f : {"MALIYET", "BIRIMFIYAT", "KDVLIFIYAT"})
        parcaeklegrid->setDisplayFormat(QString::fromLatin1(f), DefaultPriceFormat);
    parcaeklegrid->setDisplayFormat(QStringLiteral("KDV"), QStringLiteral("0.##"));
    for (const char *f : {"GIREN_MIKTAR", "CIKAN_MIKTAR", "BAKIYE"})
        parcaeklegrid->setDisplayFormat(QString::fromLatin1(f), kit::quantityPattern());
    parcaeklegrid->setSummary(QStringLiteral("STOK_KODU"), kit::SummaryKind::Count);
    parcaeklegrid->setFooterVisible(true);
    // Draws a negative BAKIYE in red: -3 turns red, while 0 and 5 keep the normal colour, since an
    // empty QVariant sets none. The column number is used as a field index of sqlstok, so its
    // range is tested before fieldDefs is indexed.
    parcaeklegrid->setCellStyle([this](int row, int col, int role) -> QVariant {
        // Asked for every painted cell: the column's own name is compared, no field searched.
        if (role != Qt::ForegroundRole || col < 0 || col >= sqlstok->fieldCount()
            || sqlstok->fieldDefs()[size_t(col)].name.compare(QLatin1String("BAKIYE"), Qt::CaseInsensitive) != 0)
            return {};
        return kit::moneyFromVariant(sqlstok->valueAt(row, col)) < Money() ? QVariant(QColor(Qt::red)) : QVariant();
    });
    connect(parcaeklegrid, &kit::Grid::rowDoubleClicked, this, [this](int row) {
        // RzBitBtn1Click takes the dataset's current row, so the clicked row has to become current
        // first. A negative row leaves the position alone.
        if (row >= 0) sqlstok->setRow(row);
        RzBitBtn1Click();
    });
    listLay->addWidget(parcaeklegrid);
    cxPageControl1->addWidget(listSheet);
    cxPageControl1->addWidget(buildAddPage());
    right->addWidget(cxPageControl1, 1);
    lay->addLayout(right, 1);
    return page;
}

// The rows both pages share: operation code, code, name, quantity, price
// and the way the price is meant; under them the page's two buttons.
QWidget *Tparcasecfrm::buildEntryPage(const char *const names[], const QString &confirmText, const EntryWidgets &w,
                                      const EntryHandlers &h)
{
    // `names` is read by position: page, code list, operation name, stock code, stock name,
    // quantity, price caption, price, unit button, amount button, confirm, cancel. Both callers
    // must keep this order. The assignments through `w` reach the form's own members, which the
    // handlers use later.
    auto *page = named(new QWidget, names[0]);
    auto *form = new QFormLayout;
    auto *opRow = new QHBoxLayout;
    w.lookup = named(new kit::DbComboBox(page), names[1]);
    w.lookup->setEditable(true);
    kit::setTypedEntry(w.lookup, kit::TypedEntry::ListOnly);
    w.lookup->setLookup(sqlislemkod, QStringLiteral("ISLEM_KODU"));
    // The fields of both pages are bound to the same row of hafizagiris, so one call of fillEntry
    // serves the add page and the edit page alike.
    w.lookup->bind(hafizagiris, QStringLiteral("ISLEM_KODU"));
    // The code comes from the card (add) or stays (edit): shown, not chosen.
    w.lookup->setEnabled(false);
    w.opName = named(new QLabel(page), names[2]);
    opRow->addWidget(w.lookup);
    opRow->addWidget(w.opName, 1);
    form->addRow(QStringLiteral("İşlem Kodu :"), opRow);

    w.code = named(new kit::DbTextEdit(page), names[3]);
    w.code->bind(hafizagiris, QStringLiteral("STOK_KODU"));
    w.code->setReadOnly(true);
    form->addRow(QStringLiteral("Stok Kodu :"), w.code);
    w.name = named(new kit::DbTextEdit(page), names[4]);
    w.name->bind(hafizagiris, QStringLiteral("STOK_ADI"));
    form->addRow(QStringLiteral("Stok Adı :"), w.name);
    w.qty = named(new kit::DbMoneyEdit(page), names[5]);
    w.qty->setDecimals(2);
    w.qty->bind(hafizagiris, QStringLiteral("MIKTAR"));
    form->addRow(QStringLiteral("Miktar :"), w.qty);
    // Starts as the unit price caption, in line with byUnit being checked below.
    w.priceCaption = named(new QLabel(UnitPriceCaption, page), names[6]);
    w.price = named(new kit::DbMoneyEdit(page), names[7]);
    w.price->setDecimals(2);
    w.price->bind(hafizagiris, QStringLiteral("FIYAT"));
    form->addRow(w.priceCaption, w.price);

    auto *modes = new QHBoxLayout;
    w.byUnit = named(new QRadioButton(QStringLiteral("Birim Fiyat"), page), names[8]);
    w.byAmount = named(new QRadioButton(QStringLiteral("Tutar"), page), names[9]);
    w.byUnit->setChecked(true);
    modes->addWidget(w.byUnit);
    modes->addWidget(w.byAmount);
    modes->addStretch(1);
    form->addRow(QString(), modes);

    w.confirm = named(new QPushButton(confirmText, page), names[10]);
    w.cancel = named(new QPushButton(QStringLiteral("Vazgeç"), page), names[11]);
    auto *lay = new QVBoxLayout(page);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {w.confirm, w.cancel}) {
        b->setAutoDefault(false);   // Return in an entry field must not press a button
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    lay->addStretch(1);

    // Connected at the end, when the page's widgets are all in place, because the handlers use the
    // members set above.
    connect(w.confirm, &QPushButton::clicked, this, h.confirm);
    connect(w.cancel, &QPushButton::clicked, this, h.cancel);
    connect(w.byUnit, &QRadioButton::clicked, this, h.byUnit);
    connect(w.byAmount, &QRadioButton::clicked, this, h.byAmount);
    connect(w.lookup, &QComboBox::currentTextChanged, this, h.lookupChanged);
    return page;
}

// The braces follow the field order of EntryWidgets and EntryHandlers, which has to agree with the
// order of `names`.
QWidget *Tparcasecfrm::buildAddPage()
{
    static const char *const names[] = {"cxTabSheet2",     "cxLookupComboBox1", "addOperationName", "cxTextEdit2",
                                        "cxTextEdit3",     "cxCurrencyEdit1",   "addPriceCaption",  "cxCurrencyEdit2",
                                        "cxRadioButton1",  "cxRadioButton2",    "cxButton1",        "cxButton2"};
    return buildEntryPage(names, QStringLiteral("Ekle"),
                          {cxLookupComboBox1, addOperationName, cxTextEdit2, cxTextEdit3, cxCurrencyEdit1,
                           addPriceCaption, cxCurrencyEdit2, cxRadioButton1, cxRadioButton2, cxButton1, cxButton2},
                          {&Tparcasecfrm::cxButton1Click, &Tparcasecfrm::cxButton2Click,
                           &Tparcasecfrm::cxRadioButton1Click, &Tparcasecfrm::cxRadioButton2Click,
                           &Tparcasecfrm::cxLookupComboBox1PropertiesChange});
}

// The numbering runs the other way round than on the add page: here cxRadioButton4 means unit
// price and cxRadioButton3 amount, and cxButton5 confirms while cxButton4 cancels.
QWidget *Tparcasecfrm::buildEditPage()
{
    static const char *const names[] = {"cxTabSheet4",     "cxLookupComboBox2", "editOperationName", "cxTextEdit4",
                                        "cxTextEdit5",     "cxCurrencyEdit3",   "editPriceCaption",  "cxCurrencyEdit4",
                                        "cxRadioButton4",  "cxRadioButton3",    "cxButton5",         "cxButton4"};
    return buildEntryPage(names, QStringLiteral("Kaydet"),
                          {cxLookupComboBox2, editOperationName, cxTextEdit4, cxTextEdit5, cxCurrencyEdit3,
                           editPriceCaption, cxCurrencyEdit4, cxRadioButton4, cxRadioButton3, cxButton5, cxButton4},
                          {&Tparcasecfrm::cxButton5Click, &Tparcasecfrm::cxButton4Click,
                           &Tparcasecfrm::cxRadioButton4Click, &Tparcasecfrm::cxRadioButton3Click,
                           &Tparcasecfrm::cxLookupComboBox2PropertiesChange});
}

// ---------------------------------------------------------------- opening

int Tparcasecfrm::open(const QString &mode, const stock::PickerCaller &caller)
{
    // prepare comes before showModal, so the mode, the caller and the first search are in place
    // when the window appears.
    auto *f = new Tparcasecfrm(QApplication::activeWindow());
    f->prepare(mode, caller);
    return f->showModal();
}

// Passes false for listFirst: the window opens on the edit page, so no card list is sent for in
// advance.
int Tparcasecfrm::openEdit(const stock::PartLine &line, stock::PartLineHost *host)
{
    auto *f = new Tparcasecfrm(QApplication::activeWindow(), false);
    f->prepareEdit(line, host);
    return f->showModal();
}

// Builds the hand-over for the three modes whose lines live in DataModule2. For another mode, or
// without DataModule2, the caller comes back with no hand-over, and RzBitBtn1Click then passes the
// card to nobody. `newLine` is used for retail only.
stock::PickerCaller Tparcasecfrm::dataModuleCaller(const QString &mode, std::function<void()> hesapla,
                                                  std::function<void()> newLine)
{
    stock::PickerCaller caller;
    if (!DataModule2) return caller;
    if (mode == stock::pickmode::SalesInvoice)
        caller.handOver = stock::salesInvoiceHandOver(*DataModule2->faturahafiza, *DataModule2->faturaust, std::move(hesapla));
    else if (mode == stock::pickmode::WarrantyInvoice)
        caller.handOver =
            stock::warrantyInvoiceHandOver(*DataModule2->faturahafiza, *DataModule2->faturaust, std::move(hesapla));
    else if (mode == stock::pickmode::Retail)
        caller.handOver = stock::retailHandOver(*DataModule2->hafizaliste, std::move(hesapla), std::move(newLine));
    return caller;
}

// The caller's price format applies to BIRIMFIYAT alone; an empty one falls back to the default.
// The other price columns keep the format set in buildListPage. The search at the end is what
// opens the list.
void Tparcasecfrm::prepare(const QString &mode, const stock::PickerCaller &caller)
{
    islemdurum = mode;
    m_caller = caller;
    parcaeklegrid->setDisplayFormat(QStringLiteral("BIRIMFIYAT"),
                                    caller.priceFormat.isEmpty() ? DefaultPriceFormat : caller.priceFormat);
    showListPage();
    search();
}

// Replaces the whole caller and keeps only the host, so no hand-over function remains from
// elsewhere. The line's number is kept for cxButton5Click, which saves under it.
void Tparcasecfrm::prepareEdit(const stock::PartLine &line, stock::PartLineHost *host)
{
    islemdurum = stock::pickmode::Part;
    m_caller = stock::PickerCaller{};
    m_caller.host = host;
    DuzenlenenParcaSN = line.sn;
    // The reference number wins when there is one: with serviceNo 40 and an empty serviceRefNo the
    // line is saved under 40, with serviceRefNo 17 under 17.
    m_editServiceNo = line.serviceRefNo.isEmpty() ? line.serviceNo : line.serviceRefNo;
    fillEntry(line.operationCode, line.code, line.name, line.quantity, line.unitPrice);
    // fillEntry has put a unit price in FIYAT, so the mode must start as unit price. Checking a
    // button from code does not emit clicked, hence the caption is set by hand.
    cxRadioButton4->setChecked(true);
    editPriceCaption->setText(UnitPriceCaption);
    cxPageControl2->setCurrentIndex(1);
    cxCurrencyEdit3->setFocus();
    updateButtons();
}

void Tparcasecfrm::formShow()
{
    // On the edit page the focus that prepareEdit put on the quantity must stay. On the list,
    // clearing a text that is already empty emits no change, so the search made by prepare is not
    // repeated.
    if (cxPageControl2->currentIndex() == 0) {
        cxTextEdit1->clear();
        cxTextEdit1->setFocus();
    }
}

// Runs after the first paint and collects the answer to the query sent in the constructor. An
// error is shown, but the card list stays usable without the groups.
void Tparcasecfrm::takeGroups()
{
    // Taking the pointer out leaves m_groups null, so the answer is used once and a further call
    // returns at the check below.
    const std::shared_ptr<kit::SentSelect> sent = std::exchange(m_groups, nullptr);
    if (!sent) return;
    try {
        stock::fillGroups(*sent, *hafizagrup);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

// Saves the column layout that the next picker restores in its constructor.
void Tparcasecfrm::formClose()
{
    parcaeklegrid->saveLayout();
    islemdurum.clear();
}

// ---------------------------------------------------------------- the list

stock::SearchField Tparcasecfrm::searchField() const
{
    // The index is cast straight to the enum, so the captions in the combo box must stand in the
    // order of SearchField. The bounds turn -1, which means no selection, into 0 and stop at 7.
    return static_cast<stock::SearchField>(qBound(0, cxComboBox1->currentIndex(), 7));
}

// The buttons exclude each other, so "contains" is what remains when neither of the first two is
// checked.
stock::Match Tparcasecfrm::searchMatch() const
{
    if (RadioButton1->isChecked()) return stock::Match::StartsWith;
    if (RadioButton2->isChecked()) return stock::Match::EndsWith;
    return stock::Match::Contains;
}

bool Tparcasecfrm::seriEklemeModu() const { return cxCheckBox1->isChecked(); }

void Tparcasecfrm::cxTextEdit1PropertiesChange() { search(); }

// Builds the query anew from the text, the field and the way of matching. Every change of these
// controls by the user ends here.
void Tparcasecfrm::search()
{
    stock::setSearch(*sqlstok, cxTextEdit1->text(), searchField(), searchMatch());
    reopenList();
}

// The query is closed first so that open() runs the statement as it was just set. An error is
// shown and not passed on; code that uses the rows therefore checks isActive first.
void Tparcasecfrm::reopenList()
{
    try {
        sqlstok->close();
        sqlstok->open();   // on the card the user had, where the list still has it
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

// Narrows the card list to the current group. With 4 rows, rows 0 to 2 filter by their operation
// code and row 3 lists every card.
void Tparcasecfrm::cxGrid2DBTableView1DblClick()
{
    // The groups arrive after the first paint and may fail to load, so the table can still be
    // empty here.
    if (!hafizagrup->isActive() || hafizagrup->isEmpty() || hafizagrup->row() < 0) return;
    // "Tümü" is the last row, whatever the codes are called.
    if (hafizagrup->row() == hafizagrup->recordCount() - 1)
        stock::setAll(*sqlstok);
    else
        stock::setGroup(*sqlstok, hafizagrup->fieldByName(QStringLiteral("ISLEM_KODU")).asString());
    reopenList();
}

// Returns true for keys it has used up. On the add and edit pages it returns false at once, so
// Return there does not choose a card.
bool Tparcasecfrm::formKeyDown(QKeyEvent *e)
{
    if (cxPageControl2->currentIndex() != 0 || cxPageControl1->currentIndex() != 0) return false;
    QWidget *focus = focusWidget();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (focus == cxTextEdit1) {
        if (e->key() == Qt::Key_Down) {
            // Moves the list while the cursor stays in the search text. With 10 cards it stops at
            // row 9; the key is used up even then.
            if (sqlstok->isActive() && sqlstok->row() < sqlstok->recordCount() - 1) sqlstok->next();
            return true;
        }
        if (e->key() == Qt::Key_Up) {
            if (sqlstok->isActive()) sqlstok->prior();
            return true;
        }
        if (enter) {
            RzBitBtn1Click();
            return true;
        }
    }
    // The focus is usually on a widget inside the grid and not on the grid itself, so the ancestor
    // test is needed.
    if (enter && focus && parcaeklegrid->isAncestorOf(focus)) {
        RzBitBtn1Click();
        return true;
    }
    return false;
}

// Gives no card when the list is closed, empty or without a current row. It can throw on a
// database error, so the caller needs a try block.
std::optional<stock::PickedCard> Tparcasecfrm::currentCard()
{
    if (!sqlstok->isActive() || sqlstok->isEmpty() || sqlstok->row() < 0) return std::nullopt;
    stock::PickedCard card = stock::PickedCard::fromRow(*sqlstok);
    // The card as it stands now: the list may have been read a while ago.
    if (auto fresh = stock::PickedCard::read(connection(), card.sn)) return fresh;
    // Used when the new read finds no such card: the values from the list are handed on.
    return card;
}

// Works in one of three ways. Without a card it offers to create one; in part mode it moves to the
// add page, where cxButton1Click finishes the job; in the other modes it hands the card to the
// caller and closes unless serial adding is on.
void Tparcasecfrm::RzBitBtn1Click()
{
    if (cxPageControl2->currentIndex() != 0) return;
    std::optional<stock::PickedCard> card;
    try {
        card = currentCard();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    if (!card) {
        // Nothing to choose: offer a new card; without one nothing is handed on.
        if (kit::Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Malzeme Bulunamadı Tanımlamak İster Misiniz?"),
                           QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            RzBitBtn3Click();
        return;
    }
    // A service part needs a quantity and a price first, so the card is not handed over here.
    if (islemdurum == stock::pickmode::Part) {
        showAddPage(*card);
        return;
    }
    // The caller is told whether the window stays open, and the same value decides about closing
    // afterwards.
    const bool keepsOpen = seriEklemeModu();
    try {
        if (m_caller.handOver) m_caller.handOver(*card, keepsOpen);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // After a failed hand-over the window stays open, so the user can try again or choose
        // another card.
        return;
    }
    if (!keepsOpen) close();
}

void Tparcasecfrm::RzBitBtn2Click() { close(); }

// Passes the search text to the hook, then reads the list again with the search unchanged, so a
// new card shows up if it matches.
void Tparcasecfrm::RzBitBtn3Click()
{
    if (!newStockCard) return;
    newStockCard(cxTextEdit1->text());
    cxTextEdit1->setFocus();
    reopenList();
}

// Has to run after every page change. Choosing and creating cards make sense on the card list
// only; the exit button is left enabled on all pages.
void Tparcasecfrm::updateButtons()
{
    const bool onList = cxPageControl2->currentIndex() == 0 && cxPageControl1->currentIndex() == 0;
    RzBitBtn1->setEnabled(onList);
    RzBitBtn3->setEnabled(onList && bool(newStockCard));
}

// ---------------------------------------------------------------- add and edit pages

void Tparcasecfrm::showListPage()
{
    cxPageControl2->setCurrentIndex(0);
    cxPageControl1->setCurrentIndex(0);
    updateButtons();
}

// Loads the shared row and both operation names. The codes are opened first because the names are
// looked up in them. If that fails, the error is shown and the entry goes on with the names left
// blank.
void Tparcasecfrm::fillEntry(const QString &opCode, const QString &code, const QString &name, Money qty, Money price)
{
    try {
        if (!sqlislemkod->isActive()) sqlislemkod->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    hafizagiris->edit();
    hafizagiris->fieldByName(QStringLiteral("ISLEM_KODU")).setValue(opCode);
    hafizagiris->fieldByName(QStringLiteral("STOK_KODU")).setValue(code);
    hafizagiris->fieldByName(QStringLiteral("STOK_ADI")).setValue(name);
    hafizagiris->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(qty));
    hafizagiris->fieldByName(QStringLiteral("FIYAT")).setValue(QVariant::fromValue(price));
    hafizagiris->post();
    // Called directly because currentTextChanged stays silent when the code is the same as before,
    // and the names may have become available only with the open above.
    cxLookupComboBox1PropertiesChange();
    cxLookupComboBox2PropertiesChange();
}

// Remembers the card for cxButton1Click and proposes a quantity of 1 at the card's sale price.
void Tparcasecfrm::showAddPage(const stock::PickedCard &card)
{
    m_chosen = card;
    fillEntry(card.operationCode, card.code, card.name, Money(1), card.salePrice);
    cxRadioButton1->setChecked(true);
    addPriceCaption->setText(UnitPriceCaption);
    cxPageControl1->setCurrentIndex(1);
    updateButtons();
    cxCurrencyEdit1->setFocus();
    // With the 1 selected, the first digit typed replaces it.
    cxCurrencyEdit1->selectAll();
}

// Posts a pending edit first, so that the values read are those of the row as last edited. FIYAT
// holds one number for either meaning: a typed 50 goes out as the price of one unit or as the
// amount of the line, and only `mode` tells which.
stock::PartLineInput Tparcasecfrm::entry(bool byAmount)
{
    if (hafizagiris->isEditing()) hafizagiris->post();
    stock::PartLineInput in;
    in.name = hafizagiris->fieldByName(QStringLiteral("STOK_ADI")).asString();
    in.quantity = hafizagiris->fieldByName(QStringLiteral("MIKTAR")).asMoney();
    in.price = hafizagiris->fieldByName(QStringLiteral("FIYAT")).asMoney();
    in.mode = byAmount ? stock::PriceMode::GrossAmount : stock::PriceMode::UnitPrice;
    return in;
}

stock::Workstation Tparcasecfrm::workstation() const { return {session().userName, HOST, IP}; }

// Adds the chosen card to the service job. On success the list is read again by one of two ways:
// clearing a typed text triggers the search through textChanged, but an empty field would emit
// nothing, so the search is then called directly.
void Tparcasecfrm::cxButton1Click()
{
    if (!DataModule2) return;
    const stock::PartLineInput in = entry(cxRadioButton2->isChecked());
    try {
        stock::addServicePart(connection(), m_chosen, in, workstation(), *DataModule2->hafizaservis,
                              *DataModule2->hafizahesap, *DataModule2->hafizaparca, m_caller.host);
    } catch (const stock::PartLineRefused &e) {
        // A refused entry leaves the page and its values as they are, so the user can correct
        // them.
        kit::Msg::error(e.message());
        return;
    } catch (const std::exception &e) {
        // A job cancelled or billed elsewhere meanwhile (RecordConflict) is shown as a warning.
        if (DataModule2->hafizaparca->isEditing()) DataModule2->hafizaparca->cancel();
        kit::Msg::dbError(e);
        return;
    }
    // Ready for the next part: the first cards by name, with the balances just changed.
    if (cxTextEdit1->text().isEmpty())
        search();
    else
        cxTextEdit1->clear();
    // In serial mode the window returns to the list for the next part; otherwise the job is done
    // and it closes.
    if (seriEklemeModu()) {
        showListPage();
        cxTextEdit1->setFocus();
    } else {
        close();
    }
}

// Goes back to the list without saving. The values left in the shared row do no harm, since
// fillEntry overwrites them for the next card.
void Tparcasecfrm::cxButton2Click()
{
    showListPage();
    cxTextEdit1->setFocus();
}

// Saves the edited line and closes on success only. After a refusal, a conflict or another error
// the window stays open with the entered values.
void Tparcasecfrm::cxButton5Click()
{
    if (!DataModule2) return;
    // On this page cxRadioButton3 is the amount button.
    const stock::PartLineInput in = entry(cxRadioButton3->isChecked());
    try {
        stock::editServicePart(connection(), DuzenlenenParcaSN, m_editServiceNo, in, *DataModule2->hafizaparca,
                               m_caller.host);
    } catch (const stock::PartLineRefused &e) {
        kit::Msg::error(e.message());
        return;
    } catch (const kit::RecordConflict &e) {
        // Caught ahead of the general handler, so that a record changed elsewhere gives a warning
        // and not the error box.
        kit::Msg::warn(e.message());
        return;
    } catch (const std::exception &e) {
        // Drops a row edit that the failed call may have left open in the parts table.
        if (DataModule2->hafizaparca->isEditing()) DataModule2->hafizaparca->cancel();
        kit::Msg::show(QStringLiteral("HATA"),
                       QStringLiteral("Güncelleme sırasında hata oluştu:\r\n") + kit::Msg::errorText(e),
                       QMessageBox::Critical);
        return;
    }
    kit::Msg::show(QStringLiteral("BİLGİ"), QStringLiteral("Parça bilgileri güncellendi."), QMessageBox::Information);
    close();
}

void Tparcasecfrm::cxButton4Click() { close(); }

// These four change the caption only. The typed number is not converted; its meaning is settled
// when entry() is called with the state of the amount button.
void Tparcasecfrm::cxRadioButton1Click() { addPriceCaption->setText(UnitPriceCaption); }
void Tparcasecfrm::cxRadioButton2Click() { addPriceCaption->setText(AmountCaption); }
void Tparcasecfrm::cxRadioButton4Click() { editPriceCaption->setText(UnitPriceCaption); }
void Tparcasecfrm::cxRadioButton3Click() { editPriceCaption->setText(AmountCaption); }

// Searches the loaded codes row by row, ignoring case by Turkish rules. An empty code, an unknown
// code or a closed query gives an empty name, which blanks the label.
QString Tparcasecfrm::operationName(const QString &code)
{
    if (code.isEmpty() || !sqlislemkod->isActive()) return QString();
    for (int r = 0; r < sqlislemkod->recordCount(); ++r)
        if (kit::trEqualsCI(sqlislemkod->valueAt(r, sqlislemkod->fieldIndex(QStringLiteral("ISLEM_KODU"))).toString(),
                            code))
            return sqlislemkod->valueAt(r, sqlislemkod->fieldIndex(QStringLiteral("ISLEM_ADI"))).toString();
    return QString();
}

// Runs on a change of the combo box text and also straight from fillEntry; the edit page's
// counterpart below works the same way.
void Tparcasecfrm::cxLookupComboBox1PropertiesChange()
{
    addOperationName->setText(operationName(cxLookupComboBox1->currentText()));
}

void Tparcasecfrm::cxLookupComboBox2PropertiesChange()
{
    editOperationName->setText(operationName(cxLookupComboBox2->currentText()));
}
