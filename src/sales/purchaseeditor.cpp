// The supplier's invoice window: its widgets, openers, keys and closing.
// What the buttons and the line grid do is in purchaseeditorlines.cpp, the
// save and the cancel in purchaseeditorsave.cpp.
#include "sales/purchaseeditor.h"

#include "kit/text/format.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/invoicereopen.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>


using kit::Msg;

namespace sales {

namespace {

// The lira columns, computed and read-only; the first four are summed in the footer.
const char *const LiraColumns[] = {"TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL",
                                   "BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL"};

// Lists the grid's columns in their starting order: field of the line buffer, caption, and whether
// the cell can be typed into. The six lira columns are false because the arithmetic writes them.
std::vector<LineColumn> lineColumns(bool shelf)
{
    std::vector<LineColumn> c = {
        {"STOKKODU", "Stok Kodu", true}, {"STOK_GRUBU", "Stok Grubu", true}, {"STOKCINSI", "Stok Cinsi", true},
        {"SERINO", "Seri No", true},     {"BARKOD", "Barkod", true},         {"MARKA", "Marka", true},
        {"MODEL", "Model", true},        {"RAFNO", "Raf No", true},          {"BIRIMI", "Birimi", true},
        {"RENK", "Renk", true},          {"PARA_BIRIMI", "Para Birimi", true}, {"MIKTAR", "Miktar", true},
        {"BIRIMFIYATI", "Birim Fiyatı", true}, {"KDV", "Kdv %", true},   {"ISK1", "İsk1 %", true},
        {"ISK2", "İsk2 %", true},        {"ISK3", "İsk3 %", true},
        {"BIRIMFIYATIYTL", "Birim Fiyatı (TL)", false},
        {"ISKBIRIMFIYATYTL", "İsk.Birim Fiyatı (TL)", false},
        {"TOPLAMTUTARYTL", "Toplam Tutar (TL)", false},
        {"ISKONTOYTL", "İskonto (TL)", false},
        {"KDVTUTARIYTL", "Kdv Tutarı (TL)", false},
        {"SATIRTOPLAMIYTL", "Satır Toplamı (TL)", false},
    };
    // The shelf column goes when `shelf` is false, since purchase::lineFields gives RAFNO only to
    // a kind that moves stock; the grid would otherwise name a field its buffer lacks. qstrcmp
    // compares the characters, where == would compare two pointers. Goods show 23 columns,
    // services 22.
    if (!shelf) std::erase_if(c, [](const LineColumn &l) { return qstrcmp(l.field, "RAFNO") == 0; });
    return c;
}

kit::SqlQuery *query(QObject *parent, const char *name, const QString &sql)
{
    return new kit::SqlQuery(&DataModule1->baglanti1, QString::fromLatin1(name), sql, parent);
}

} // namespace

// ---------------------------------------------------------------- construction

PurchaseEditor::PurchaseEditor(purchase::Kind kind, const QString &objectName, QWidget *parent)
    : kit::Form(parent), m_profile(purchase::profile(kind))
{
    setObjectName(objectName);
    setWindowTitle(m_profile.heading);
    // The session's machine is the starting value for a new invoice. showSaved replaces both with
    // what its caller passes, and kayitIstegi sends whichever pair stands here at the save.
    HOST = session().host;
    IP = session().ip;

    // Both buffers are made and opened before any widget, because buildHeader, the note page and
    // buildGrid bind to them by pointer and field name.
    faturaust = new kit::MemTable(QStringLiteral("faturaust"), purchase::headerFields(), this);
    faturahafiza = new kit::MemTable(QStringLiteral("faturahafiza"), purchase::lineFields(kind), this);
    faturaust->open();
    faturahafiza->open();
    // The two information queries come before infoPanel, which is handed both further down. They
    // are only created here; their parameters still have no value.
    sqlhesapbilgi = query(this, "sqlhesapbilgi",
                          QStringLiteral("Select BORC_TOPLAM,ALACAK_TOPLAM,BAKIYE,HESAP_KODU,HESAP_ADI from hesapkart\n"
                                         "Where HESAP_KODU=:OLD_HESAP_KODU"));
    sqlstokbilgi = query(this, "sqlstokbilgi",
                         QStringLiteral("Select STOK_KODU,STOK_ADI,BAKIYE from stok\nWhere STOK_KODU=:OLD_STOK_KODU"));
    sqlstok = query(this, "sqlstok", QStringLiteral("Select * from stok"));

    Label1 = kit::headingLabel(this, "Label1", m_profile.heading, 1.4);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto *accountPage = new QWidget(cxPageControl1);
    buildHeader(accountPage);
    cxPageControl1->addTab(accountPage, QStringLiteral("Hesap Bilgileri"));
    auto *notePage = new QWidget(cxPageControl1);
    cxDBMemo2 = boundEditor<kit::DbMemo>(notePage, "cxDBMemo2", faturaust, "ACIKLAMA");
    auto *noteLay = new QVBoxLayout(notePage);
    noteLay->addWidget(caption(QStringLiteral("Açıklama"), notePage, cxDBMemo2));
    noteLay->addWidget(cxDBMemo2, 1);
    cxPageControl1->addTab(notePage, QStringLiteral("Ek Bilgiler"));

    RzToolbarButton3 = kit::formToolButton(this, "RzToolbarButton3", QStringLiteral("Malzeme Ekle [F6]"));
    RzToolbarButton4 = kit::formToolButton(this, "RzToolbarButton4", QStringLiteral("Malzeme Çıkar [F7]"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(RzToolbarButton3);
    toolbar->addWidget(RzToolbarButton4);
    toolbar->addSpacing(16);
    toolbar->addWidget(Label4);
    toolbar->addStretch();

    buildGrid();

    cxButton3 = kit::formButton(this, "cxButton3", QStringLiteral("Yeni\n[F2]"));
    cxButton8 = kit::formButton(this, "cxButton8", QStringLiteral("Kaydet\n[F3]"));
    cxButton10 = kit::formButton(this, "cxButton10", QStringLiteral("İptal Et\n[F4]"));
    cxButton11 = kit::formButton(this, "cxButton11", QStringLiteral("Çıkış\n[Esc]"));
    cxPageControl2 = infoPanel(this, sqlhesapbilgi, sqlstokbilgi);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxPageControl1);
    lay->addLayout(toolbar);
    lay->addWidget(afaturagrid, 1);
    lay->addWidget(cxPageControl2);
    lay->addLayout(kit::buttonRow({cxButton3, cxButton8, cxButton10}, cxButton11));

    // The keys of the buttons, wherever the focus is in this window; F5 has none here.
    bindKey(Qt::Key_F2, cxButton3);
    bindKey(Qt::Key_F3, cxButton8);
    bindKey(Qt::Key_F4, cxButton10);
    bindKey(Qt::Key_F6, RzToolbarButton3);
    bindKey(Qt::Key_F7, RzToolbarButton4);
    // Comes last because it reaches through the buttons, the editors, the line buffer and the
    // grid's model, which must all exist by now.
    connectHandlers();
    resize(1280, 800);
}

PurchaseEditor::~PurchaseEditor() = default;

// Builds the header page by binding each editor to one field of the single faturaust row, so what
// is typed lands in the buffer the save gathers from. Qt's default Tab order is the order of
// creation, so moving a line here can also move a field in the round that Tab and the arrow keys
// make.
void PurchaseEditor::buildHeader(QWidget *page)
{
    kit::Dataset *ust = faturaust;
    cxDBDateEdit1 = boundEditor<kit::DbDateEdit>(page, "cxDBDateEdit1", ust, "FATURATARIH");
    // The button inside the code field and the picker key handled in formKeyDown end in the same
    // slot, so a change to the account choice is made once.
    cxDBButtonEdit1 = sales::accountCodeEditor(page, ust, [this] { cxDBButtonEdit1PropertiesButtonClick(); });
    cxDBTextEdit2 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit2", ust, "HESAP_ADI");
    cxDBMemo1 = boundEditor<kit::DbMemo>(page, "cxDBMemo1", ust, "ADRES");
    // Two text lines high, to match the two grid rows the address takes below (rows 3 and 4). The
    // name editor must already exist, as its height is the measure.
    cxDBMemo1->setFixedHeight(cxDBTextEdit2->sizeHint().height() * 2);
    cxDBTextEdit3 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit3", ust, "VDAIRE");
    cxDBTextEdit6 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit6", ust, "VNO");

    cxDBCurrencyEdit1 = moneyEditor(page, "cxDBCurrencyEdit1", ust, "DOLAR_KUR", 4, false);
    cxDBCurrencyEdit2 = moneyEditor(page, "cxDBCurrencyEdit2", ust, "EURO_KUR", 4, false);
    RzToolbarButton2 = kit::formToolButton(page, "RzToolbarButton2", QStringLiteral("Güncelle"), QStringLiteral("Güncelle"));
    RzToolbarButton5 = kit::formToolButton(page, "RzToolbarButton5", QStringLiteral("Güncelle"), QStringLiteral("Güncelle"));
    cxDBComboBox1 = boundEditor<kit::DbComboBox>(page, "cxDBComboBox1", ust, "ODEME");
    // These texts are data as well as captions: the chosen one goes into ODEME, and kaydedildi
    // compares that field with ClosedInvoice to decide whether the payment is kept or forgotten.
    cxDBComboBox1->setItems({QStringLiteral("Açık Fatura"), QStringLiteral("Kapalı Fatura")});
    cxDBTextEdit1 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit1", ust, "FATURANO");
    cxDBDateEdit2 = boundEditor<kit::DbDateEdit>(page, "cxDBDateEdit2", ust, "VADETAR");
    cxDBComboBox2 = boundEditor<kit::DbComboBox>(page, "cxDBComboBox2", ust, "KDVDH");
    // headerIncludesVat looks for "Dahil" in KDVDH, whatever its case, or for an X mark. Another
    // word, "Hariç" included, counts as prices without VAT.
    cxDBComboBox2->setItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
    cxDBCurrencyEdit3 = moneyEditor(page, "cxDBCurrencyEdit3", ust, "ISKYUZDE", 2, false);
    RzToolbarButton1 = kit::formToolButton(page, "RzToolbarButton1", QStringLiteral("Uygula"), QStringLiteral("Execute"));
    RzToolbarButton6 = kit::formToolButton(page, "RzToolbarButton6", QStringLiteral("T. İsk"),
                                           QStringLiteral("Tutar İskonto Uygula"));

    Toplamtutaredit = moneyEditor(page, "Toplamtutaredit", ust, "TOPLAMTUTAR", 2, true);
    iskontotutaredit = moneyEditor(page, "iskontotutaredit", ust, "ISKTUTAR", 2, true);
    // The one total that is typed, hence false where its neighbours have true.
    // purchase::recomputeTotals writes the other four from the lines and adds this one to the
    // grand total.
    otvtutaredit = moneyEditor(page, "otvtutaredit", ust, "OTVTUTAR", 2, false);
    kdvtutariedit = moneyEditor(page, "kdvtutariedit", ust, "KDVTUTAR", 2, true);
    geneltoplamedit = moneyEditor(page, "geneltoplamedit", ust, "GENELTOPLAM", 2, true);
    for (kit::DbMoneyEdit *e : {Toplamtutaredit, iskontotutaredit, otvtutaredit, kdvtutariedit, geneltoplamedit}) {
        e->setCurrency(QStringLiteral("TL"));
        e->setFocusPolicy(Qt::ClickFocus);   // the totals are not on the Tab round
    }
    QFont bold = geneltoplamedit->font();
    bold.setBold(true);
    geneltoplamedit->setFont(bold);

    // Puts an editor and its tool buttons in one row. The editor takes the spare width with
    // stretch 1, while a tool button, told apart by the cast, gets 0 and keeps its own size.
    const auto beside = [](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        for (QWidget *w : widgets) row->addWidget(w, qobject_cast<QToolButton *>(w) ? 0 : 1);
        return row;
    };
    // Three columns of captioned fields: the supplier, the invoice, the totals.
    QGridLayout *g = sales::captionedGrid(page, {
        {0, 0, "Fatura Tarih :", cxDBDateEdit1},
        {1, 0, "Müşteri Kodu :", cxDBButtonEdit1},
        {2, 0, "Müşteri Adı :", cxDBTextEdit2},
        {3, 0, "Adres :", cxDBMemo1, nullptr, 2},
        {5, 0, "Vergi Dairesi :", cxDBTextEdit3},
        {6, 0, "Vergi No :", cxDBTextEdit6},
        {0, 2, "Dolar :", cxDBCurrencyEdit1, beside({cxDBCurrencyEdit1, RzToolbarButton2})},
        {1, 2, "Euro :", cxDBCurrencyEdit2, beside({cxDBCurrencyEdit2, RzToolbarButton5})},
        {2, 2, "Fatura Türü :", cxDBComboBox1},
        {3, 2, "Fatura No :", cxDBTextEdit1},
        {4, 2, "Vade Tarihi :", cxDBDateEdit2},
        {5, 2, "Kdv :", cxDBComboBox2},
        {6, 2, "K.İsk% :", cxDBCurrencyEdit3, beside({cxDBCurrencyEdit3, RzToolbarButton1, RzToolbarButton6})},
        {0, 4, "Toplam Tutar :", Toplamtutaredit},
        {1, 4, "İskonto Tutarı :", iskontotutaredit},
        {2, 4, "Ötv Tutar :", otvtutaredit},
        {3, 4, "Kdv Tutarı :", kdvtutariedit},
        {4, 4, "Genel Toplam :", geneltoplamedit},
    });
    // Columns 0, 2 and 4 hold captions, so only the editor columns 1, 3 and 5 stretch. The
    // supplier's share is 3 of 7, the other two have 2 each.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);
}

void PurchaseEditor::buildGrid()
{
    afaturagrid = new kit::Grid(this);
    afaturagrid->setObjectName(QStringLiteral("afaturagrid"));
    // Both kinds keep their columns in one layout file.
    afaturagrid->setViewName(QStringLiteral("afaturagridayar"));
    // The same movesStock flag decides here and in purchase::lineFields, which keeps the columns
    // and the buffer's fields in step for both kinds.
    addLineColumns(afaturagrid, faturahafiza, lineColumns(m_profile.movesStock));
    // Only the discount rates get a fixed format here. The lira columns get theirs in haneduzenle,
    // when the window is shown, because their decimals come from a setting.
    for (const char *f : {"ISK1", "ISK2", "ISK3"}) afaturagrid->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00"));
    afaturagrid->setFooterVisible(true);
    afaturagrid->setColumnWidth(QStringLiteral("STOKCINSI"), 220);
    afaturagrid->setColumnWidth(QStringLiteral("BARKOD"), 120);
    // Comes after the columns and their default widths are set, so that a layout saved by
    // formClose wins over the 220 and 120 given above.
    afaturagrid->restoreLayout();
    setupLineView(afaturagrid);
    addButtonCell(afaturagrid, faturahafiza, "STOKKODU", [this] { afaturagridayarSTOKKODUPropertiesButtonClick(); });
    addButtonCell(afaturagrid, faturahafiza, "STOKCINSI", [this] { afaturagridayarSTOKCINSIPropertiesButtonClick(); });
    addButtonCell(afaturagrid, faturahafiza, "BIRIMFIYATI", [this] { afaturagridayarBIRIMFIYATIPropertiesButtonClick(); });
}

void PurchaseEditor::connectHandlers()
{
    connect(cxButton3, &QPushButton::clicked, this, &PurchaseEditor::cxButton3Click);
    connect(cxButton8, &QPushButton::clicked, this, &PurchaseEditor::cxButton8Click);
    connect(cxButton10, &QPushButton::clicked, this, &PurchaseEditor::cxButton10Click);
    connect(cxButton11, &QPushButton::clicked, this, &PurchaseEditor::cxButton11Click);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton1Click);
    connect(RzToolbarButton2, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton2Click);
    // The euro button shares the dollar button's slot, so a change to RzToolbarButton2Click acts
    // for both.
    connect(RzToolbarButton5, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton2Click);
    connect(RzToolbarButton3, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton3Click);
    connect(RzToolbarButton4, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton4Click);
    connect(RzToolbarButton6, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton6Click);
    // Qt emits activated only for a choice made by the user, also when the same entry is picked
    // again. Loading a saved header into the box therefore does not set off this slot.
    connect(cxDBComboBox2, &QComboBox::activated, this, &PurchaseEditor::cxDBComboBox2PropertiesCloseUp);
    connect(cxDBButtonEdit1, &QLineEdit::editingFinished, this, &PurchaseEditor::cxDBButtonEdit1Exit);
    // Leaving the ÖTV brings it into the grand total.
    connect(otvtutaredit, &QLineEdit::editingFinished, this, &PurchaseEditor::hesapla);

    // A serial number typed counts one item.
    faturahafiza->onFieldEdited = [](kit::Dataset &l, kit::Field f) {
        // An emptied serial number leaves the quantity alone. A quantity of 5 becomes 1 once a
        // serial number is entered.
        if (f.name() == QLatin1String("SERINO") && !f.asString().isEmpty())
            l.fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(kit::Money(1)));
    };
    // A typed cell is followed up once its edit is stored.
    connect(afaturagrid->model(), &kit::GridModel::cellEdited, this, &PurchaseEditor::lineEdited);
    // "Stok Bilgisi" follows the current line. A pass over every line moves
    // the cursor line by line: the card is read once, when the pass is over.
    connect(faturahafiza, &kit::Dataset::currentChanged, this, [this] {
        // The flag joins many moves into one reading: a pass over 20 lines signals up to 20 times,
        // but the first signal queues the call and the rest return here. The queued call runs when
        // control is back in the event loop, and Qt drops it if the window has been destroyed by
        // then.
        if (m_stockInfoDue) return;
        m_stockInfoDue = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the reading, so that a move of the cursor during it queues
                // another one instead of being lost.
                m_stockInfoDue = false;
                stokBilgisiOku();
            },
            Qt::QueuedConnection);
    });
}

// ---------------------------------------------------------------- openers

void PurchaseEditor::startNew()
{
    // The cash boxes and banks are read anew before the invoice starts, as showSaved also does.
    // The kind's profile then decides how the VAT box opens: "Dahil" for goods, "Hariç" for
    // services.
    TDataModule1::reopen(DataModule1->kasa);
    TDataModule1::reopen(DataModule1->banka);
    yeniFatura(m_profile.openingVat);
}

// Loads a stored invoice and shows it modally. The editor must have been made with new, because it
// deletes itself when closed and also when loading fails; the caller must not use its pointer
// after this call.
void PurchaseEditor::showSaved(const QVariantMap &row, const QString &host, const QString &ip,
                               const ReopenCaller &caller)
{
    setDeleteOnClose(true);
    // Many lines load without the grid redrawing for each of them.
    afaturagrid->hide();
    // Everything that reads the database to fill the buffers stands in this block, before any of
    // the invoice's own members are set, so a failure leaves nothing half shown to the user.
    try {
        kit::Connection &conn = DataModule1->baglanti1;
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
        const ReopenKind kind = m_profile.kind == purchase::Kind::Goods ? ReopenKind::Purchase : ReopenKind::ServicesBought;
        fillBuffers(conn, kind, row, *faturaust, *faturahafiza);
        // Clears a payment held from before, so that afterwards one is held only if the stored
        // invoice has one.
        forgetPayment();
        // Saved again, a paid invoice writes the payment it was paid with.
        if (const auto payment = readStoredPayment(conn, row, m_profile.side)) holdPayment(*payment, *faturaust);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // The message comes first because no member may be touched after this line. The caller's
        // afterClose is not connected yet, so it does not run for an invoice that never opened.
        delete this;
        return;
    }
    // A column missing from the row gives an empty string, since QVariantMap returns an invalid
    // value for an unknown key.
    const auto v = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
    // The identity of the invoice as stored, held apart from the header buffer, where the user may
    // type over it. If A-12 is loaded and retyped as A-13, the buffer says A-13 while
    // faturanokontrol still says A-12, and kayitIstegi passes it on as loadedNumber. The cancel
    // works from these members too.
    AFATURAREFNO = v("REFNO");
    HESAP_KODU = v("HESAP_KODU");
    HOST = host;
    IP = ip;
    kasakodu = v("KASA_NO");
    bankakodu = v("BANKA_NO");
    // This word makes kayitIstegi report an existing invoice and lets the cancel button act; with
    // "Yeni" the cancel returns at once. formCloseQuery consults it as well.
    kayitdurum = QStringLiteral("Eski");
    faturanokontrol = v("FATURANO");
    kalemsayisi();
    // Removing a line is offered only when there is one.
    RzToolbarButton4->setEnabled(faturahafiza->recordCount() > 0);
    hesapBilgisiOku();
    afaturagrid->show();
    // The context is qApp because this object is the one going away. The destroyed signal comes
    // from QObject's own destructor, when the editor's part is already gone, so the callback must
    // not reach back into the editor.
    if (caller.afterClose) connect(this, &QObject::destroyed, qApp, caller.afterClose);
    showModal();
}

// ---------------------------------------------------------------- showing, keys, closing

QString PurchaseEditor::setting(const char *column) const
{
    // Reads one column of the first parameter row, opening the shared table only if it is closed.
    // An empty table gives an empty string, and the table's cursor is left on the first row.
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    p->first();
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

// Applies the decimals chosen in the HANE setting to the five totals and the lira columns.
void PurchaseEditor::haneduzenle()
{
    std::optional<kit::MoneyFormats> f;
    try {
        f = kit::moneyFormats(setting("HANE"), QStringLiteral("TL"));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // After an error f is still empty, and the formats in force stay as they are; the window opens
    // all the same.
    if (!f) return;
    hanegoruntu = f->display;
    haneedit = f->edit;
    for (kit::DbMoneyEdit *e : {Toplamtutaredit, iskontotutaredit, otvtutaredit, kdvtutariedit, geneltoplamedit})
        e->setDecimals(f->decimals);
    for (size_t i = 0; i < std::size(LiraColumns); ++i) {
        const QString field = QString::fromLatin1(LiraColumns[i]);
        afaturagrid->setDisplayFormat(field, hanegoruntu);
        // The limit 4 depends on the order of LiraColumns: indexes 4 and 5 are unit prices, whose
        // sum would mean nothing. A further column to be summed must stand before them, and the
        // limit must grow with it.
        if (i < 4) afaturagrid->setSummary(field, kit::SummaryKind::Sum, hanegoruntu);
    }
}

// The formats are read at each showing rather than in the constructor. The focus then goes to the
// account code.
void PurchaseEditor::formShow()
{
    haneduzenle();
    cxPageControl2->setCurrentIndex(AccountInfoPage);
    cxDBButtonEdit1->setFocus();
}

bool PurchaseEditor::formCloseQuery() { return sales::mayCloseInvoice(kayitdurum); }

// Stores the layout that buildGrid restores for the next window. Goods and services share the view
// name, so the last one closed sets it for both.
void PurchaseEditor::formClose() { afaturagrid->saveLayout(); }

// Returns true for a key it has used up. The order matters: the account picker has the first say,
// then the arrows between header fields, and what is left goes to the line grid.
bool PurchaseEditor::formKeyDown(QKeyEvent *e)
{
    QWidget *focus = focusWidget();
    if (sales::accountPickerKey(e, focus, cxDBButtonEdit1, [this] { cxDBButtonEdit1PropertiesButtonClick(); }))
        return true;
    // Qt marks arrows from the numeric pad, and on macOS ordinary arrows too, with KeypadModifier.
    // Without the mask those would fail the test for no modifier below.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    // Outside the lines the arrows go from field to field, as Tab does.
    if (focus && mods == Qt::NoModifier && !inGrid(afaturagrid, focus)
        && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        // True moves to the next field and false to the previous one, so Down goes forward and Up
        // goes back.
        focusNextPrevChild(e->key() == Qt::Key_Down);
        return true;
    }
    // The callback is how the grid's key handling adds a line: it appends one through newLine and
    // puts the cursor in its stock code, ready for typing.
    return lineGridKey(afaturagrid, *faturahafiza, focus, e, [this] {
        newLine();
        focusCell(QStringLiteral("STOKKODU"));
    });
}

// Uses close() so that the button leaves by the same way as the window frame, with the same
// question and the same deletion of an editor opened by showSaved.
void PurchaseEditor::cxButton11Click() { close(); }

} // namespace sales
