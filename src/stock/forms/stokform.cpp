/*
 * Shows and edits one stock card through hafizastok, an in-memory table of one row to which the Db
 * edit controls are bound. The openers reopen the definition lists, build the form and let
 * startNew or loadRecord fill the row. Saving posts the row, turns it into a StockCardData with
 * bufferData and passes it to stock::StockCards, which creates or updates by kayitdurum. The unit
 * code and the exemption live in form members beside the row, and bufferData adds them back.
 * cardVersion carries the version this window knows into each update and delete.
 */
#include "stock/forms/stokform.h"

#include "data/datamodule1.h"
#include "data/linecalc.h"
#include "data/rights.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/text/format.h"
#include "kit/text/turkish.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/codefield.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "kit/ui/reportwindows.h"
#include "kit/ui/textwidth.h"
#include "stock/forms/stkhareketform.h"
#include "stock/stockbarcode.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

// Points to the card built last. The destructor clears it only when it still points to the dying
// form, so closing an older card does not lose a newer one.
Tstokfrm *stokfrm = nullptr;
// Set by registerStockOpeners. The card can open the vehicle list through it without including
// that form's header, and RzBitBtn6Click tests it first because it may be empty.
std::function<void(const QString &, QWidget *)> Tstokfrm::fitmentOpener;

namespace {

// The two values of kayitdurum. They decide between create and update on saving, so they are
// compared by the code and are not just texts for display.
const QString kYeni = QStringLiteral("Yeni");
const QString kEski = QStringLiteral("Eski");
const QString kStatusNew = QStringLiteral("Yeni Stok Kartı Ekleniyor.");
const QString kStatusEdit = QStringLiteral("Stok Kartı Düzenle");
const QString kStatusSaved = QStringLiteral("Stok Kartı İnceleniyor.");
// Where the label template has always been looked for; the resolver maps it
// into the program's reports folder.
const QString kLabelTemplate = QStringLiteral("c:\\Arvelon5\\Rapor\\stokbarkod.fr3");

// What the label report reads of the buffer.
const QStringList kLabelFields = {
    QStringLiteral("STOK_KODU"),   QStringLiteral("STOK_ADI"),     QStringLiteral("SERI_NO"),
    QStringLiteral("MARKA"),       QStringLiteral("MODEL"),        QStringLiteral("BIRIMI"),
    QStringLiteral("GIREN_MIKTAR"), QStringLiteral("CIKAN_MIKTAR"), QStringLiteral("BAKIYE"),
    QStringLiteral("ACIKLAMA_1"),  QStringLiteral("ACIKLAMA_2"),   QStringLiteral("BIRIMFIYAT"),
    QStringLiteral("KRITIKSEVIYE"), QStringLiteral("PUANYUZDE"),   QStringLiteral("PUANTUTAR"),
    QStringLiteral("KDV"),         QStringLiteral("RENK"),         QStringLiteral("MALIYET"),
    QStringLiteral("BAYI"),        QStringLiteral("TOPTAN"),       QStringLiteral("ISLEM_KODU"),
    QStringLiteral("BARKOD"),      QStringLiteral("PARA_BIRIMI"),  QStringLiteral("KDVLIFIYAT"),
    QStringLiteral("RAFNO"),
};

// Opens the settings table when needed and lets a database error through. The row may still be
// absent, so callers test isEmpty before reading a field.
kit::SqlTable *settingsRow()
{
    kit::SqlTable *p = DataModule1->parametreler;
    if (!p->isActive()) p->open();
    return p;
}

// A failed reading counts as a missing setting: the error is swallowed and the result is empty, so
// a new card can still be started without its default currency.
QString settingsText(const char *column)
{
    try {
        kit::SqlTable *p = settingsRow();
        if (!p->isEmpty()) return p->fieldByName(QString::fromLatin1(column)).asString();
    } catch (const std::exception &) {
    }
    return {};
}

stock::Workstation workstation(const Tstokfrm &f)
{
    return stock::Workstation{session().userName, f.HOST, f.IP};
}

} // namespace

// ------------------------------------------------------------------ construction

Tstokfrm::Tstokfrm(QWidget *parent) : kit::Form(parent)
{
    stokfrm = this;
    setObjectName(QStringLiteral("stokfrm"));
    setWindowTitle(QStringLiteral("STOK KARTI"));
    setDeleteOnClose(true);
    HOST = session().host;
    IP = session().ip;

    // The buffer has to exist before buildLayout, which binds the edit controls to it by field
    // name. The key bindings and connections further down need the buttons that buildLayout makes.
    buildBuffer();
    frxReport1 = new kit::report::Report(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));
    buildLayout();

    bindKey(Qt::Key_F2, RzBitBtn2);
    bindKey(Qt::Key_F3, RzBitBtn1);
    bindKey(Qt::Key_F4, RzBitBtn5);
    bindKey(Qt::Key_F5, RzBitBtn3);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn6Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &Tstokfrm::RzBitBtn8Click);
    connect(BarkodUret13, &QAction::triggered, this, &Tstokfrm::BarkodUret13Click);
    connect(BarkodUret8, &QAction::triggered, this, &Tstokfrm::BarkodUret8Click);

    // The lists are filled before startNew, because setUnit looks the unit up in them. startNew
    // runs here with an empty preset so that the form has a row from the beginning; createNew and
    // loadRecord replace that row.
    fillUnitList();
    fillExemptionList();
    haneduzenle();
    startNew(StockCardPreset{});
}

Tstokfrm::~Tstokfrm()
{
    if (stokfrm == this) stokfrm = nullptr;
}

// Defines the card's fields with their text sizes. The names are shared with the bindings in
// buildLayout, with loadRecord and with the label's field list, so a renamed field has to be
// changed in each of them.
void Tstokfrm::buildBuffer()
{
    using kit::FieldType;
    const auto text = [](const char *name, int size) { return kit::FieldDef{QString::fromLatin1(name), FieldType::String, size, {}}; };
    const auto money = [](const char *name) { return kit::FieldDef{QString::fromLatin1(name), FieldType::Money, 0, {}}; };
    hafizastok = new kit::MemTable(QStringLiteral("hafizastok"),
                                   {text("STOK_KODU", 25), text("STOK_ADI", 50), text("SERI_NO", 30), text("MARKA", 30),
                                    text("MODEL", 30), text("BIRIMI", 20), money("GIREN_MIKTAR"), money("CIKAN_MIKTAR"),
                                    money("BAKIYE"), text("ACIKLAMA_1", 150), text("ACIKLAMA_2", 150), money("BIRIMFIYAT"),
                                    {QStringLiteral("KRITIKSEVIYE"), FieldType::Integer, 0, {}}, money("KDV"),
                                    text("RENK", 25), money("MALIYET"), money("BAYI"), money("TOPTAN"),
                                    text("ISLEM_KODU", 5), text("BARKOD", 30), text("PARA_BIRIMI", 10),
                                    money("KDVLIFIYAT"), text("RAFNO", 10), text("OZELKOD1", 25), text("OZELKOD2", 25),
                                    money("PUANYUZDE"), money("PUANTUTAR")},
                                   this);
    hafizastok->setSchemaTable(QStringLiteral("stok"));
    hafizastok->open();
}

void Tstokfrm::buildLayout()
{
    resize(860, 560);
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    const auto textEdit = [this](const char *name, const char *field) {
        auto *e = new kit::DbTextEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(hafizastok, QString::fromLatin1(field));
        return e;
    };
    const auto moneyEdit = [this](const char *name, const char *field, bool readOnly = false) {
        auto *e = new kit::DbMoneyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(hafizastok, QString::fromLatin1(field));
        e->setReadOnly(readOnly);
        return e;
    };
    // Builds the operation code, make and model boxes. The event filter is what refills the
    // models, drops the list down and adds a new entry when the box loses the focus, so a box made
    // without it would accept a typed text but not store it in its list.
    const auto combo = [this](const char *name, const char *field) {
        auto *c = new kit::DbComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // An operation code, make or model not on its list is added to it.
        kit::setTypedEntry(c, kit::TypedEntry::Free);
        c->bind(hafizastok, QString::fromLatin1(field));
        c->installEventFilter(this);
        return c;
    };
    const auto button = [this](const char *name, const QString &text) { return kit::formButton(this, name, text); };

    auto *heading = new QLabel(QStringLiteral("STOK KARTI"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 4);
    heading->setFont(hf);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    QFont sf = Label6->font();
    sf.setBold(true);
    Label6->setFont(sf);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cxDBTextEdit1 = textEdit("cxDBTextEdit1", "STOK_KODU");
    cxDBLookupComboBox1 = combo("cxDBLookupComboBox1", "ISLEM_KODU");
    cxDBTextEdit2 = textEdit("cxDBTextEdit2", "STOK_ADI");
    cxDBLookupComboBox2 = combo("cxDBLookupComboBox2", "MARKA");
    cxDBLookupComboBox3 = combo("cxDBLookupComboBox3", "MODEL");
    cxDBTextEdit3 = textEdit("cxDBTextEdit3", "SERI_NO");
    cxDBTextEdit4 = textEdit("cxDBTextEdit4", "ACIKLAMA_1");
    cxDBTextEdit5 = textEdit("cxDBTextEdit5", "ACIKLAMA_2");
    cxDBTextEdit6 = textEdit("cxDBTextEdit6", "BARKOD");
    RzBitBtn7 = button("RzBitBtn7", QStringLiteral("Barkod Üret"));
    auto *barcodeMenu = new QMenu(RzBitBtn7);
    barcodeMenu->setObjectName(QStringLiteral("PopupMenu1"));
    BarkodUret13 = barcodeMenu->addAction(QStringLiteral("Barkod Üret ( Ean 13 )"));
    BarkodUret13->setObjectName(QStringLiteral("BarkodUret13"));
    BarkodUret8 = barcodeMenu->addAction(QStringLiteral("Barkod Üret ( Ean   8 )"));
    BarkodUret8->setObjectName(QStringLiteral("BarkodUret8"));
    RzBitBtn7->setMenu(barcodeMenu);
    RzBitBtn8 = button("RzBitBtn8", QStringLiteral("Barkod Bas"));

    cxLookupComboBox1 = new QComboBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setEditable(true);
    cxLookupComboBox1->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(cxLookupComboBox1, kit::TypedEntry::ListOnly);   // a unit of `birim`
    cxLookupComboBox1->installEventFilter(this);
    // This box is not bound to the buffer. Each change of its text runs setUnit, which finds the
    // unit's code and writes the name into the buffer; code that sets the text itself blocks
    // signals to avoid a second run.
    connect(cxLookupComboBox1, &QComboBox::currentTextChanged, this, [this](const QString &t) { setUnit(t); });

    cxDBCurrencyEdit1 = moneyEdit("cxDBCurrencyEdit1", "KDV");
    cxDBCurrencyEdit1->setDecimals(2);
    cxDBComboBox1 = new kit::DbComboBox(this);
    cxDBComboBox1->setObjectName(QStringLiteral("cxDBComboBox1"));
    cxDBComboBox1->setItems({QStringLiteral("TL"), QStringLiteral("Dolar"), QStringLiteral("Euro")});
    cxDBComboBox1->bind(hafizastok, QStringLiteral("PARA_BIRIMI"));
    cxDBTextEdit7 = textEdit("cxDBTextEdit7", "RAFNO");
    cxDBTextEdit8 = textEdit("cxDBTextEdit8", "RENK");
    cxDBTextEdit9 = textEdit("cxDBTextEdit9", "KRITIKSEVIYE");
    cxDBTextEdit9->setWholeNumber(0);
    cxDBTextEdit10 = textEdit("cxDBTextEdit10", "OZELKOD1");
    cxDBTextEdit11 = textEdit("cxDBTextEdit11", "OZELKOD2");

    cxLookupComboBox2 = new QComboBox(this);
    cxLookupComboBox2->setObjectName(QStringLiteral("cxLookupComboBox2"));
    // Three columns, code, article and text, so that one chosen row yields all that the card
    // stores. The box itself shows the first column, the table view the whole row.
    m_exemptions = new QStandardItemModel(0, 3, this);
    m_exemptions->setHorizontalHeaderLabels({QStringLiteral("İstisna Kodu"), QStringLiteral("Madde"), QStringLiteral("Açıklama")});
    cxLookupComboBox2->setModel(m_exemptions);
    auto *exemptionView = new QTableView(cxLookupComboBox2);
    exemptionView->setSelectionBehavior(QAbstractItemView::SelectRows);
    exemptionView->verticalHeader()->hide();
    exemptionView->horizontalHeader()->setStretchLastSection(true);
    exemptionView->setMinimumWidth(520);
    cxLookupComboBox2->setView(exemptionView);
    kit::fitTableColumns(exemptionView);   // the exemption code whole, as in the lists
    // Keeps the three exemption members equal to the chosen row, or empty when no row is chosen.
    // It runs only when the index changes, which is why setExemption clears the members itself for
    // the first row.
    connect(cxLookupComboBox2, &QComboBox::currentIndexChanged, this, [this](int row) {
        const auto cell = [this, row](int col) {
            return row >= 0 ? m_exemptions->index(row, col).data().toString() : QString();
        };
        ISTISNA_KODU = cell(0);
        ISTISNA_MADDE = cell(1);
        ISTISNA_ACIKLAMA = cell(2);
    });

    // Quantities: only movements change them.
    RzGroupBox1 = new QGroupBox(QStringLiteral("Miktar Bilgisi"), this);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    cxDBCurrencyEdit2 = moneyEdit("cxDBCurrencyEdit2", "GIREN_MIKTAR", true);
    cxDBCurrencyEdit3 = moneyEdit("cxDBCurrencyEdit3", "CIKAN_MIKTAR", true);
    cxDBCurrencyEdit4 = moneyEdit("cxDBCurrencyEdit4", "BAKIYE", true);
    // Read-only boxes would still stop the Tab key; without a focus policy it passes over them.
    for (kit::DbMoneyEdit *e : {cxDBCurrencyEdit2, cxDBCurrencyEdit3, cxDBCurrencyEdit4}) e->setFocusPolicy(Qt::NoFocus);
    auto *qty = new QGridLayout(RzGroupBox1);
    qty->addWidget(label(QStringLiteral("Giren Miktar :"), cxDBCurrencyEdit2), 0, 0);
    qty->addWidget(cxDBCurrencyEdit2, 0, 1);
    qty->addWidget(label(QStringLiteral("Çıkan Miktar :"), cxDBCurrencyEdit3), 1, 0);
    qty->addWidget(cxDBCurrencyEdit3, 1, 1);
    qty->addWidget(label(QStringLiteral("Bakiye :"), cxDBCurrencyEdit4), 2, 0);
    qty->addWidget(cxDBCurrencyEdit4, 2, 1);

    RzGroupBox2 = new QGroupBox(QStringLiteral("Fiyat Bilgisi"), this);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    cxDBCurrencyEdit5 = moneyEdit("cxDBCurrencyEdit5", "MALIYET");
    cxDBCurrencyEdit6 = moneyEdit("cxDBCurrencyEdit6", "BIRIMFIYAT");
    cxDBCurrencyEdit7 = moneyEdit("cxDBCurrencyEdit7", "BAYI");
    cxDBCurrencyEdit8 = moneyEdit("cxDBCurrencyEdit8", "TOPTAN");
    auto *prices = new QGridLayout(RzGroupBox2);
    prices->addWidget(label(QStringLiteral("Maliyet Fiyatı :"), cxDBCurrencyEdit5), 0, 0);
    prices->addWidget(cxDBCurrencyEdit5, 0, 1);
    prices->addWidget(label(QStringLiteral("Birim Fiyatı :"), cxDBCurrencyEdit6), 1, 0);
    prices->addWidget(cxDBCurrencyEdit6, 1, 1);
    prices->addWidget(label(QStringLiteral("Bayi Fiyatı :"), cxDBCurrencyEdit7), 2, 0);
    prices->addWidget(cxDBCurrencyEdit7, 2, 1);
    prices->addWidget(label(QStringLiteral("Toptan Fiyatı :"), cxDBCurrencyEdit8), 3, 0);
    prices->addWidget(cxDBCurrencyEdit8, 3, 1);

    cxCheckBox1 = new QCheckBox(QStringLiteral("Seri Ekleme Modu"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    RzBitBtn6 = button("RzBitBtn6", QStringLiteral("Parçanın Kullanıldığı Araçlar"));
    RzBitBtn3 = button("RzBitBtn3", QStringLiteral("Stok Hareket Fişi [F5]"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("Yeni [F2]"));
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("Kaydet [F3]"));
    RzBitBtn5 = button("RzBitBtn5", QStringLiteral("Sil [F4]"));
    RzBitBtn4 = button("RzBitBtn4", QStringLiteral("Çıkış [Esc]"));

    // Two columns of fields: the item on the left, its terms on the right.
    auto *left = new QGridLayout;
    // Row counter of the grid being filled, raised by each call of the helper after the field is
    // placed. The eight calls below fill rows 0 to 7, so the barcode line, which holds a layout
    // and not a single widget, goes into row 8.
    int r = 0;
    const auto addLeft = [&](const QString &caption, QWidget *w) {
        left->addWidget(label(caption, w), r, 0);
        left->addWidget(w, r++, 1);
    };
    addLeft(QStringLiteral("Stok Kodu :"), cxDBTextEdit1);
    addLeft(QStringLiteral("İşlem Kodu :"), cxDBLookupComboBox1);
    addLeft(QStringLiteral("Stok Adı :"), cxDBTextEdit2);
    addLeft(QStringLiteral("Marka :"), cxDBLookupComboBox2);
    addLeft(QStringLiteral("Model :"), cxDBLookupComboBox3);
    addLeft(QStringLiteral("Seri No :"), cxDBTextEdit3);
    addLeft(QStringLiteral("Açıklama 1 :"), cxDBTextEdit4);
    addLeft(QStringLiteral("Açıklama 2 :"), cxDBTextEdit5);
    // As wide as the longest barcode its column takes (thirty digits).
    kit::holdCodeWhole(cxDBTextEdit6, QString(30, u'0'));
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(cxDBTextEdit6, 1);
    barcodeRow->addWidget(RzBitBtn7);
    barcodeRow->addWidget(RzBitBtn8);
    left->addWidget(label(QStringLiteral("Barkod :"), cxDBTextEdit6), r, 0);
    left->addLayout(barcodeRow, r++, 1);
    left->setColumnStretch(1, 1);

    auto *right = new QGridLayout;
    // The same counter starts over for the right column; addRight works as addLeft does, on the
    // other grid.
    r = 0;
    const auto addRight = [&](const QString &caption, QWidget *w) {
        right->addWidget(label(caption, w), r, 0);
        right->addWidget(w, r++, 1);
    };
    addRight(QStringLiteral("Birimi :"), cxLookupComboBox1);
    addRight(QStringLiteral("Kdv %:"), cxDBCurrencyEdit1);
    addRight(QStringLiteral("Para Birimi :"), cxDBComboBox1);
    addRight(QStringLiteral("Raf No :"), cxDBTextEdit7);
    addRight(QStringLiteral("Renk :"), cxDBTextEdit8);
    addRight(QStringLiteral("Kritik Seviye :"), cxDBTextEdit9);
    addRight(QStringLiteral("Özel Kod 1 :"), cxDBTextEdit10);
    addRight(QStringLiteral("Özel Kod 2 :"), cxDBTextEdit11);
    addRight(QStringLiteral("İstisna Kodu :"), cxLookupComboBox2);
    right->setColumnStretch(1, 1);

    auto *fields = new QHBoxLayout;
    fields->addLayout(left, 3);
    fields->addSpacing(16);
    fields->addLayout(right, 2);

    auto *side = new QVBoxLayout;
    side->addWidget(cxCheckBox1);
    side->addStretch();
    side->addWidget(RzBitBtn6);
    side->addWidget(RzBitBtn3);
    auto *groups = new QHBoxLayout;
    groups->addWidget(RzGroupBox1, 1);
    groups->addWidget(RzGroupBox2, 1);
    groups->addLayout(side);

    auto *top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(Label6);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn5);
    buttons->addStretch();
    buttons->addWidget(RzBitBtn4);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(fields);
    lay->addLayout(groups);
    lay->addStretch();
    lay->addLayout(buttons);
}

// ------------------------------------------------------------------ lists

void Tstokfrm::reopenLists()
{
    // The casts give the list one element type, since the members are of different dataset
    // classes. An error in one of them leaves the function at once, and the openers turn it into a
    // message.
    for (kit::Dataset *ds : {static_cast<kit::Dataset *>(DataModule1->islemkod), static_cast<kit::Dataset *>(DataModule1->marka),
                             static_cast<kit::Dataset *>(DataModule1->model), static_cast<kit::Dataset *>(DataModule1->birim)})
        TDataModule1::reopen(ds);
}

// Refills the unit box from the unit list and attaches the operation code and make lists. The text
// shown is kept across the refill, and signals are blocked so that the passing changes do not
// reach setUnit and overwrite the buffer's unit.
void Tstokfrm::fillUnitList()
{
    const QString shown = cxLookupComboBox1->currentText();
    const QSignalBlocker quiet(cxLookupComboBox1);
    cxLookupComboBox1->clear();
    kit::Dataset *units = DataModule1->birim;
    try {
        if (!units->isActive()) units->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // An unopened list gives -1, which ends the loop before its first pass and leaves the box
    // without entries.
    const int col = units->isActive() ? units->fieldIndex(QStringLiteral("BIRIMI")) : -1;
    for (int row = 0; col >= 0 && row < units->recordCount(); ++row) cxLookupComboBox1->addItem(units->valueAt(row, col).toString());
    // Adding the first item to an empty combo box makes it current. Dropping the selection and
    // putting the old text back prevents a unit nobody chose.
    cxLookupComboBox1->setCurrentIndex(-1);
    cxLookupComboBox1->setEditText(shown);

    cxDBLookupComboBox1->setLookup(DataModule1->islemkod, QStringLiteral("ISLEM_KODU"));
    cxDBLookupComboBox2->setLookup(DataModule1->marka, QStringLiteral("MARKA"));
    fillModelsOfMake();
}

// Row 0 is the empty choice and is there even if the query fails, so the box can be set to index 0
// in any case. Signals are blocked, so the exemption members are left alone during the refill.
void Tstokfrm::fillExemptionList()
{
    const QSignalBlocker quiet(cxLookupComboBox2);
    m_exemptions->removeRows(0, m_exemptions->rowCount());
    // The first, empty row is "no exemption".
    m_exemptions->appendRow({new QStandardItem, new QStandardItem, new QStandardItem});
    try {
        QSqlQuery q = DataModule1->baglanti1.exec(
            QStringLiteral("SELECT ISTISNA_KODU, ISTISNA_MADDE, ISTISNA_ACIKLAMA FROM e_istisna ORDER BY ISTISNA_KODU"));
        while (q.next())
            m_exemptions->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString()),
                                     new QStandardItem(q.value(2).toString())});
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    cxLookupComboBox2->setCurrentIndex(0);
}

// Offers only the models whose make equals the text of the make box, compared exactly. The whole
// model list is walked each time; if it is not open or lacks one of the two fields, the box gets
// an empty list.
void Tstokfrm::fillModelsOfMake()
{
    const QString make = cxDBLookupComboBox2->currentText().trimmed();
    QStringList models;
    kit::Dataset *all = DataModule1->model;
    if (all->isActive()) {
        const int mc = all->fieldIndex(QStringLiteral("MARKA"));
        const int mo = all->fieldIndex(QStringLiteral("MODEL"));
        for (int row = 0; mc >= 0 && mo >= 0 && row < all->recordCount(); ++row)
            if (all->valueAt(row, mc).toString() == make) models << all->valueAt(row, mo).toString();
    }
    cxDBLookupComboBox3->setItems(models);
}

// Makes a unit the card's unit: shows it in the box, finds its conversion code and writes its name
// into the buffer. It is called both by the box, when the user types, and by startNew and
// loadRecord. A name that is not on the list is kept as given, with DONUSUM_KODU empty.
void Tstokfrm::setUnit(const QString &unit)
{
    const QString name = unit.trimmed();
    // True only for calls from code, as the box's own signal passes the text it already shows.
    // setCurrentIndex(-1) would leave the box blank for an unlisted unit, so the text is written
    // afterwards in either case.
    if (cxLookupComboBox1->currentText() != unit) {
        const QSignalBlocker quiet(cxLookupComboBox1);
        const int idx = cxLookupComboBox1->findText(unit);
        cxLookupComboBox1->setCurrentIndex(idx);
        cxLookupComboBox1->setEditText(unit);
    }
    DONUSUM_KODU.clear();
    // The buffer gets the list's spelling: with "Adet" on the list, a typed "adet" matches without
    // regard to case and "Adet" is stored. The box keeps what was typed.
    QString listed = name;
    kit::Dataset *units = DataModule1->birim;
    if (!name.isEmpty() && units->isActive()) {
        const int bc = units->fieldIndex(QStringLiteral("BIRIMI"));
        const int dc = units->fieldIndex(QStringLiteral("DONUSUM_KODU"));
        for (int row = 0; bc >= 0 && row < units->recordCount(); ++row)
            if (kit::trEqualsCI(units->valueAt(row, bc).toString(), name)) {
                listed = units->valueAt(row, bc).toString();
                if (dc >= 0) DONUSUM_KODU = units->valueAt(row, dc).toString();
                break;
            }
    }
    // The buffer carries the unit on to the voucher and the label.
    if (hafizastok->isActive() && !hafizastok->isEmpty()) {
        kit::Field f = hafizastok->fieldByName(QStringLiteral("BIRIMI"));
        // Compared first so that an unchanged unit does not put the buffer into edit mode. A
        // change is not posted here; saving, the voucher and the label each post a pending edit
        // before they read.
        if (f.asString() != listed) {
            if (!hafizastok->isEditing()) hafizastok->edit();
            f.setValue(listed);
        }
    }
}

// Selects the row of an exemption code. An empty code means row 0, and a code that is not listed
// gets a row of its own at the end. The caller has to set ISTISNA_MADDE and ISTISNA_ACIKLAMA
// beforehand, because that added row takes its article and text from them.
void Tstokfrm::setExemption(const QString &code)
{
    int row = 0;
    if (!code.trimmed().isEmpty()) {
        // -1 marks "not found". The search starts at 1 because row 0 is the empty choice.
        row = -1;
        for (int i = 1; i < m_exemptions->rowCount(); ++i)
            if (kit::trEqualsCI(m_exemptions->index(i, 0).data().toString(), code.trimmed())) {
                row = i;
                break;
            }
        if (row < 0) {
            // A code no longer in the list keeps what the card stored.
            m_exemptions->appendRow({new QStandardItem(code), new QStandardItem(ISTISNA_MADDE),
                                     new QStandardItem(ISTISNA_ACIKLAMA)});
            row = m_exemptions->rowCount() - 1;
        }
    }
    // When the index changes, the box's handler copies the row's three cells into the members, so
    // a listed code takes the list's article and text over the stored ones. An index that already
    // is 0 sends no signal, hence the clearing below.
    cxLookupComboBox2->setCurrentIndex(row);
    if (row == 0) {
        ISTISNA_KODU.clear();
        ISTISNA_MADDE.clear();
        ISTISNA_ACIKLAMA.clear();
    }
}

// Applies the number of decimals and the currency of the settings row to the price boxes. It runs
// on construction and again on showing. Settings that cannot be read are passed over silently, and
// the starting values, two decimals and no currency, stay in force.
void Tstokfrm::haneduzenle()
{
    int hane = 2;
    QString currency;
    try {
        kit::SqlTable *p = settingsRow();
        if (!p->isEmpty()) {
            hane = p->fieldByName(QStringLiteral("HANE")).asInteger();
            currency = p->fieldByName(QStringLiteral("PARA_BIRIMI")).asString();
        }
    } catch (const std::exception &) {
    }
    // A HANE of 7 or -1 becomes 2, while 0 to 5 are taken as they are. This comes before
    // moneyFormats, whose result is dereferenced without a test.
    if (hane < 0 || hane > 5) hane = 2;
    const kit::MoneyFormats formats = *kit::moneyFormats(hane, currency);
    haneedit = formats.edit;
    hanegoruntu = formats.display;
    for (kit::DbMoneyEdit *e : {cxDBCurrencyEdit5, cxDBCurrencyEdit6, cxDBCurrencyEdit7, cxDBCurrencyEdit8}) {
        e->setDecimals(hane);
        e->setCurrency(currency);
    }
    // Quantities have their own fixed number of decimals and no currency, whatever HANE says.
    for (kit::DbMoneyEdit *e : {cxDBCurrencyEdit2, cxDBCurrencyEdit3, cxDBCurrencyEdit4}) e->setDecimals(kit::QuantityDecimals);
}

// ------------------------------------------------------------------ openers

Tstokfrm *Tstokfrm::createNew(const StockCardPreset &preset, QWidget *parent)
{
    // Runs before the form is built, so an error leaves nothing behind to free. It is not caught
    // here: callers have to expect an exception, as openNewFromMenu does.
    reopenLists();
    auto *f = new Tstokfrm(parent);
    f->formdurum = preset.formdurum;
    // The constructor has already started a card with an empty preset; startNew empties the buffer
    // first, so this one replaces it and no second row appears.
    f->startNew(preset);
    return f;
}

// Unlike createNew, this one catches its errors itself. It returns null, after telling the user,
// when the lists or the card cannot be read or no card has the code, so callers have to test the
// result. The form is built only once the record is there.
Tstokfrm *Tstokfrm::createExisting(const QString &code, int formdurum, QWidget *parent)
{
    std::optional<stock::StockCardRecord> rec;
    try {
        reopenLists();
        rec = stock::StockCards(DataModule1->baglanti1).read(code);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return nullptr;
    }
    if (!rec) {
        Msg::warn(stock::StockCards::missingMessage(code));
        return nullptr;
    }
    auto *f = new Tstokfrm(parent);
    f->formdurum = formdurum;
    f->loadRecord(*rec);
    return f;
}

void Tstokfrm::openNewFromMenu()
{
    Tstokfrm *f = nullptr;
    try {
        f = createNew();
    } catch (const std::exception &e) {
        // The definition lists could not be read: no card without them.
        Msg::dbError(e);
        return;
    }
    f->showModal();
}

// Switches the form between a new and a stored card. The code can be typed only while the card is
// new, because update finds the card by STOK_KODU. New, voucher, vehicles and delete are enabled
// only for a stored card.
void Tstokfrm::setEditState(bool existing)
{
    kayitdurum = existing ? kEski : kYeni;
    cxDBTextEdit1->setReadOnly(existing);
    for (QPushButton *b : {RzBitBtn2, RzBitBtn3, RzBitBtn6, RzBitBtn5}) b->setEnabled(existing);
}

// Leaves exactly one row in the buffer, filled from the preset. STOK_KODU, STOKREFNO and
// cardVersion are not touched here and may still belong to the card before; while kayitdurum says
// new, saving does not read them, and create sets them again.
void Tstokfrm::startNew(const StockCardPreset &preset)
{
    hafizastok->emptyTable();
    hafizastok->append();
    hafizastok->fieldByName(QStringLiteral("KDV")).setValue(QVariant::fromValue(preset.vatRate));
    hafizastok->fieldByName(QStringLiteral("PARA_BIRIMI")).setValue(preset.currency);
    hafizastok->fieldByName(QStringLiteral("BIRIMI")).setValue(preset.unit);
    hafizastok->fieldByName(QStringLiteral("STOK_KODU")).setValue(preset.code);
    hafizastok->post();
    // Called after the post because the unit box is not bound to the buffer. It brings the box and
    // DONUSUM_KODU in line with the new row.
    setUnit(preset.unit);
    Label6->setText(kStatusNew);
    setEditState(false);
}

// Fills the buffer and the form's members from a stored card and switches to edit mode. The
// quantities come from the record's totals and the rest mainly from its card data. The buffer is
// posted before setUnit, which may open an edit of its own.
void Tstokfrm::loadRecord(const stock::StockCardRecord &r)
{
    const stock::StockCardData &d = r.data;
    hafizastok->emptyTable();
    hafizastok->append();
    const auto set = [this](const char *field, const QVariant &v) {
        hafizastok->fieldByName(QString::fromLatin1(field)).setValue(v);
    };
    const auto setMoney = [&set](const char *field, Money m) { set(field, QVariant::fromValue(m)); };
    set("STOK_KODU", d.code);
    set("STOK_ADI", d.name);
    set("SERI_NO", d.serialNo);
    set("MARKA", d.make);
    set("MODEL", d.model);
    set("BIRIMI", d.unit);
    setMoney("GIREN_MIKTAR", r.totals.in);
    setMoney("CIKAN_MIKTAR", r.totals.out);
    setMoney("BAKIYE", r.totals.balance);
    set("ACIKLAMA_1", d.note1);
    set("ACIKLAMA_2", d.note2);
    setMoney("BIRIMFIYAT", d.salePrice);
    set("KRITIKSEVIYE", d.criticalLevel);
    setMoney("KDV", d.vatRate);
    set("RENK", d.colour);
    setMoney("MALIYET", d.cost);
    setMoney("BAYI", d.dealerPrice);
    setMoney("TOPTAN", d.wholesalePrice);
    set("ISLEM_KODU", d.operationCode);
    set("BARKOD", d.barcode);
    set("PARA_BIRIMI", d.currency);
    setMoney("KDVLIFIYAT", r.vatIncluded);
    set("RAFNO", d.shelf);
    set("OZELKOD1", d.specialCode1);
    set("OZELKOD2", d.specialCode2);
    setMoney("PUANYUZDE", r.pointPercent);
    setMoney("PUANTUTAR", r.pointAmount);
    hafizastok->post();

    // STOK_KODU is the key for later updates and deletes and cardVersion the state they start
    // from, so both are taken from the record and not from the edit boxes.
    STOK_KODU = d.code;
    STOKREFNO = r.refNo;
    cardVersion = r.version;
    setUnit(d.unit);
    // A unit that left the list keeps the code the card stored.
    if (DONUSUM_KODU.isEmpty()) DONUSUM_KODU = d.unitCode;
    // Set before setExemption, which uses them for a code that is no longer listed and clears them
    // when the card has no exemption.
    ISTISNA_MADDE = d.exemptionArticle;
    ISTISNA_ACIKLAMA = d.exemptionText;
    setExemption(d.exemptionCode);
    // The model list depends on the make box, which shows the loaded card's make by now.
    fillModelsOfMake();
    Label6->setText(kStatusEdit);
    setEditState(true);
}

stock::StockCardData Tstokfrm::bufferData()
{
    // The buffer keeps no unit code and no exemption: the form holds them.
    stock::StockCardData d = stock::stockCardDataFrom([this](const char *field) {
        // Asks with findField and returns an empty QVariant for a field the buffer does not have,
        // so the card data may name fields that are missing here.
        const kit::Field f = hafizastok->findField(QLatin1String(field));
        return f.isValid() ? f.value() : QVariant();
    });
    d.code = d.code.trimmed();
    d.operationCode = d.operationCode.trimmed();
    d.unit = d.unit.trimmed();   // the unit list's choice, in the list's spelling
    d.unitCode = DONUSUM_KODU;
    d.exemptionCode = ISTISNA_KODU;
    d.exemptionArticle = ISTISNA_MADDE;
    d.exemptionText = ISTISNA_ACIKLAMA;
    return d;
}

// Shows new quantities after a voucher was saved from this card. The values go through the buffer
// to the read-only boxes, and the post also takes in any other edit that was pending. Without a
// row there is nothing to update.
void Tstokfrm::showTotals(const stock::StockTotals &totals)
{
    if (!hafizastok->isActive() || hafizastok->isEmpty()) return;
    if (!hafizastok->isEditing()) hafizastok->edit();
    hafizastok->fieldByName(QStringLiteral("GIREN_MIKTAR")).setValue(QVariant::fromValue(totals.in));
    hafizastok->fieldByName(QStringLiteral("CIKAN_MIKTAR")).setValue(QVariant::fromValue(totals.out));
    hafizastok->fieldByName(QStringLiteral("BAKIYE")).setValue(QVariant::fromValue(totals.balance));
    hafizastok->post();
}

void Tstokfrm::formShow()
{
    haneduzenle();
    // A new card without a code starts at the operation code. One that already has a code, such as
    // a card opened from the part picker with the searched text, starts at the name, as does a
    // stored card.
    if (kayitdurum == kYeni && cxDBTextEdit1->text().isEmpty()) cxDBLookupComboBox1->setFocus();
    else cxDBTextEdit2->setFocus();
}

// ------------------------------------------------------------------ save, new, delete

void Tstokfrm::RzBitBtn1Click()
{
    try {
        // Posts what the user is still typing, so that the price and VAT read below are the ones
        // on the screen.
        if (hafizastok->isEditing()) hafizastok->post();
        // The stored VAT-included price and the name without its outer blanks;
        // the buffer refuses a value its column cannot hold, naming the field.
        hafizastok->edit();
        const Money price = hafizastok->fieldByName(QStringLiteral("BIRIMFIYAT")).asMoney();
        const Money vat = hafizastok->fieldByName(QStringLiteral("KDV")).asMoney();
        // The VAT-included price has no box on this form; it is worked out from BIRIMFIYAT and KDV
        // at each save and kept in the buffer.
        hafizastok->fieldByName(QStringLiteral("KDVLIFIYAT")).setValue(QVariant::fromValue(linecalc::vatIncludedPrice(price, vat)));
        kit::Field name = hafizastok->fieldByName(QStringLiteral("STOK_ADI"));
        name.setValue(name.asString().trimmed());
        hafizastok->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }

    const stock::StockCardData data = bufferData();
    stock::StockCards cards(DataModule1->baglanti1);
    // Used twice: for the check made before the database is touched and for refusals thrown while
    // saving. Each known reason puts the focus on the field to be corrected; other reasons only
    // show their message.
    const auto refuse = [this](const stock::StockCardRefused &r) {
        using R = stock::StockCardRefused::Reason;
        switch (r.reason()) {
        case R::NameEmpty:
            Msg::info(r.message());
            cxDBTextEdit2->setFocus();
            break;
        case R::OperationCodeEmpty:
            Msg::info(r.message());
            cxDBLookupComboBox1->setFocus();
            break;
        case R::ExemptionMissing:
            Msg::notice(r.message());
            cxLookupComboBox2->setFocus();
            break;
        case R::CodeTaken:
            Msg::info(r.message());
            cxDBTextEdit1->setFocus();
            break;
        default: Msg::warn(r.message()); break;
        }
    };
    if (const auto refusal = stock::StockCards::check(data)) return refuse(*refusal);

    // A refusal, a conflict or an error wrote nothing: the buffer keeps what the user typed.
    const bool saved = kit::served<stock::StockCardRefused>([&] {
        if (kayitdurum == kEski) {
            // The card is found by the code it was loaded with, and cardVersion tells update which
            // state the user edited. The returned version is kept, so that a second save from the
            // same window starts from the first one's result.
            cardVersion = cards.update(STOK_KODU, data, workstation(*this), cardVersion);
        } else {
            // Told before the database would refuse the duplicate; the
            // comparison ignores letter case as the unique index does.
            if (!data.code.isEmpty() && cards.codeExists(data.code))
                throw stock::StockCardRefused(stock::StockCardRefused::Reason::CodeTaken,
                                              stock::StockCards::codeTakenMessage(data.code));
            // A card without a code skips the duplicate test, and the code then comes from
            // create's answer. That is why made.code, not the typed text, goes into STOK_KODU and
            // back into the buffer.
            const stock::StockCards::Created made = cards.create(data, workstation(*this));
            STOK_KODU = made.code;
            STOKREFNO = made.refNo;
            // A newly created card is at version 0; the next save or delete from this window
            // passes that on.
            cardVersion = 0;
            hafizastok->edit();
            hafizastok->fieldByName(QStringLiteral("STOK_KODU")).setValue(made.code);
            hafizastok->post();
        }
    }, refuse);
    if (!saved) return;

    Label6->setText(kStatusSaved);
    // From here on the form holds a stored card: the code is locked and another press of the save
    // button updates instead of creating a second card.
    setEditState(true);
    emit cardSaved(STOK_KODU);
    Tkayitfrm::showNotice();
    // In series mode the next empty card follows at once. This comes last, because it replaces the
    // buffer that was just saved.
    if (cxCheckBox1->isChecked()) RzBitBtn2Click();
}

void Tstokfrm::RzBitBtn2Click()
{
    // The exemption choice stays for the next card; the unit is chosen anew.
    const int exemptionRow = cxLookupComboBox2->currentIndex();
    // The code is left at the preset's default, KDV is set to 20 and the currency is read from the
    // settings.
    StockCardPreset preset;
    preset.vatRate = 20;
    preset.currency = settingsText("PARA_BIRIMI");
    preset.unit.clear();
    startNew(preset);
    cxLookupComboBox2->setCurrentIndex(exemptionRow);
    cxDBLookupComboBox1->setFocus();
}

void Tstokfrm::RzBitBtn5Click()
{
    // A text from deleteRefusal ends the deletion before the database is asked anything.
    if (const auto refused = deleteRefusal()) return Msg::error(*refused);
    const QString code = STOK_KODU;
    stock::StockCards cards(DataModule1->baglanti1);
    try {
        // Told before the question: a card with history is never deleted.
        if (cards.usageCount(code) > 0) {
            Msg::warn(stock::StockCards::hasMovementsMessage(code));
            return;
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // Asked only after the usage check, so the user does not confirm a deletion that would then be
    // turned down.
    if (!Msg::ask(cxDBTextEdit1->text() + QStringLiteral(" Kodlu Stok Kartı Silinecek") + u'\r'
                  + QStringLiteral("Devam Etmek İstiyormusunuz")))
        return;
    try {
        // From the card as this window read it: one another workstation saved
        // or removed meanwhile is refused and stays.
        cards.remove(code, cardVersion, [] {
            DataModule1->logAction(session().userName, QStringLiteral("stok"), QStringLiteral("stok Sil"));
        });
    } catch (const stock::StockCardRefused &r) {
        Msg::warn(r.message());
        return;
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The signal goes out before close, since the form is set to delete itself on closing.
    // Listeners get the local copy of the code.
    emit cardDeleted(code);
    close();
}

void Tstokfrm::RzBitBtn4Click() { close(); }

// ------------------------------------------------------------------ voucher, fitment, barcode, label

void Tstokfrm::RzBitBtn3Click()
{
    // The voucher is filled from the buffer, not from the database, so the edit in progress is
    // posted first. Changes not yet saved to the card are handed on as well.
    if (hafizastok->isEditing()) hafizastok->post();
    const auto s = [this](const char *field) { return hafizastok->fieldByName(QString::fromLatin1(field)).asString(); };
    stock::VoucherItem item;
    item.cardRef = STOKREFNO;
    item.operationCode = s("ISLEM_KODU");
    item.code = s("STOK_KODU");
    item.name = s("STOK_ADI");
    item.serialNo = s("SERI_NO");
    item.unit = s("BIRIMI");
    item.make = s("MARKA");
    item.model = s("MODEL");
    item.specialCode1 = s("OZELKOD1");
    item.specialCode2 = s("OZELKOD2");
    item.barcode = s("BARKOD");
    item.onHand = hafizastok->fieldByName(QStringLiteral("BAKIYE")).asMoney();

    auto *v = Tstkhareketfrm::createNew(item, QStringLiteral("Stok"), this);
    v->HOST = HOST;
    v->IP = IP;
    // Connected before showModal, so that totals sent while the voucher is open reach the card's
    // quantity boxes. HOST and IP are handed over before showing for the same reason.
    connect(v, &Tstkhareketfrm::voucherSaved, this,
            [this](const QString &, const stock::StockTotals &totals) { showTotals(totals); });
    v->showModal();
}

void Tstokfrm::RzBitBtn6Click()
{
    if (STOK_KODU.isEmpty()) {
        Msg::notice(QStringLiteral("Lütfen Stok Kartını Kaydediniz"));
        return;
    }
    if (fitmentOpener) fitmentOpener(STOK_KODU, this);
}

// Puts a generated barcode into the buffer, replacing the one there. The card itself gets it with
// the next save. Kind 13 means EAN-13 and any other value EAN-8; the two menu actions pass 13 and
// 8.
void Tstokfrm::generateBarcode(int kind)
{
    // kayitdurum decides, not STOK_KODU alone, because a new card may still hold the code of the
    // card before it.
    const QString own = kayitdurum == kEski ? STOK_KODU : QString();
    QString code;
    try {
        code = stock::generateBarcode(DataModule1->baglanti1, kind == 13 ? stock::BarcodeKind::Ean13 : stock::BarcodeKind::Ean8,
                                      own);
    } catch (const stock::BarcodeExhausted &) {
        Msg::warn(stock::BarcodeExhausted::message());
        return;
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    if (!hafizastok->isEditing()) hafizastok->edit();
    hafizastok->fieldByName(QStringLiteral("BARKOD")).setValue(code);
    hafizastok->post();
}

void Tstokfrm::BarkodUret13Click() { generateBarcode(13); }
void Tstokfrm::BarkodUret8Click() { generateBarcode(8); }

// Gives the report the current row under the name barkodstok, limited to the fields in
// kLabelFields. The post comes first so that the label shows what is on the screen. A missing
// template throws, and RzBitBtn8Click turns that into a message.
void Tstokfrm::loadLabelReport()
{
    if (hafizastok->isEditing()) hafizastok->post();
    frxReport1->setDataset(QStringLiteral("barkodstok"), hafizastok, kLabelFields);
    frxReport1->loadFromFile(kit::report::resolveTemplate(kLabelTemplate), kit::report::Report::MissingFile::Throw);
}

void Tstokfrm::RzBitBtn8Click()
{
    try {
        loadLabelReport();
        kit::report::showPreview(*frxReport1, this);
    } catch (const kit::report::ReportError &e) {
        Msg::error(e.message());
    }
}

// ------------------------------------------------------------------ definition lookups

void Tstokfrm::addDefinition(kit::DbComboBox *combo)
{
    // Called when the operation code, make or model box loses the focus. The outer blanks are
    // removed from the box and from the buffer, and a text that its list does not have yet is
    // added there at once, independently of whether the card is saved later.
    const QString typed = combo->currentText().trimmed();
    if (combo->currentText() != typed) {
        combo->setEditText(typed);
        if (kit::Field f = combo->field(); f.isValid()) {
            if (!hafizastok->isEditing()) hafizastok->edit();
            f.setValue(typed);
        }
    }
    if (typed.isEmpty()) return;
    kit::Dataset *list = nullptr;
    QString field;
    if (combo == cxDBLookupComboBox1) {
        list = DataModule1->islemkod;
        field = QStringLiteral("ISLEM_KODU");
    } else if (combo == cxDBLookupComboBox2) {
        list = DataModule1->marka;
        field = QStringLiteral("MARKA");
    } else {
        list = DataModule1->model;
        field = QStringLiteral("MODEL");
    }
    try {
        if (!list->isActive()) list->open();
        // Letter case is ignored, so typing "bosch" with "BOSCH" on the list adds no second entry.
        if (list->locate(field, typed, kit::LocateOption::CaseInsensitive)) return;
        list->append();
        list->fieldByName(field).setValue(typed);
        // A model row also carries its make, by which fillModelsOfMake later finds it.
        if (list == DataModule1->model)
            list->fieldByName(QStringLiteral("MARKA")).setValue(cxDBLookupComboBox2->currentText().trimmed());
        list->post();
    } catch (const std::exception &e) {
        // Takes back the half-made row, so that the shared list is not left in edit mode for the
        // next user of it.
        if (list->isEditing()) list->cancel();
        Msg::dbError(e);
    }
}

// Watches the four editable list boxes. On entering, the model box is refilled and the list may
// drop down; on leaving, addDefinition stores a new text. The unit box has no part in the second
// step, as it takes listed units only. The event always goes on to the base class, so normal focus
// handling is kept.
bool Tstokfrm::eventFilter(QObject *watched, QEvent *event)
{
    const auto dropDown = [](QComboBox *c, QFocusEvent *fe) {
        // Only when the user moves in with the keyboard: a click opens the list anyway.
        if (fe->reason() != Qt::TabFocusReason && fe->reason() != Qt::BacktabFocusReason) return;
        // Waits until the focus change is finished before opening the list. The box is the timer's
        // context, so the call is dropped if the box is destroyed first, and the focus is tested
        // again because it may have moved on.
        QTimer::singleShot(0, c, [c] {
            if (c->hasFocus() && c->count() > 0) c->showPopup();
        });
    };
    if (event->type() == QEvent::FocusIn) {
        auto *fe = static_cast<QFocusEvent *>(event);
        // Comes before dropDown, so that the list which opens belongs to the make now in the box.
        if (watched == cxDBLookupComboBox3) fillModelsOfMake();
        if (watched == cxDBLookupComboBox1 || watched == cxDBLookupComboBox2 || watched == cxLookupComboBox1)
            dropDown(static_cast<QComboBox *>(watched), fe);
        if (watched == cxDBLookupComboBox3) dropDown(cxDBLookupComboBox3, fe);
    } else if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        // A popup of the combo itself takes the focus for a moment.
        if (fe->reason() != Qt::PopupFocusReason) {
            if (watched == cxDBLookupComboBox1 || watched == cxDBLookupComboBox2 || watched == cxDBLookupComboBox3)
                addDefinition(static_cast<kit::DbComboBox *>(watched));
        }
    }
    return kit::Form::eventFilter(watched, event);
}
