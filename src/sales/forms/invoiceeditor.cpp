/*
 * Builds and drives the invoice window shared by the sales, warranty, goods purchase and service
 * purchase kinds, which differ by a table of names, codes and flags. The constructor only prepares
 * state; build must follow, since it takes the header and line datasets and creates the widgets
 * the actions use. Typed cells, pickers and buttons lead to hesapla for one line or hepsiniHesapla
 * for every line, and both end in afterCompute. kayitno carries the line position between these
 * steps. kayitdurum tells a new invoice from a saved one, and storedRef and loadedVersion hold
 * which stored row, in which version, the window shows.
 */
#include "sales/forms/invoiceeditor.h"

#include "collections/forms/invoicepaymentdialog.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/report/resolver.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/wraprow.h"
#include "kit/ui/grid.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"
#include "sales/forms/invoicebuffers.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/forms/tutariskform.h"
#include "sales/invoicereopen.h"
#include "sales/invoicesave.h"
#include "sales/purchaselines.h"
#include "stock/forms/parcasecform.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

namespace sales {

namespace {

void setText(kit::Dataset &d, const char *field, const QString &value)
{
    d.fieldByName(QLatin1String(field)).setValue(value);
}

} // namespace

// Returns a row of a table built on the first call and kept for the life of the program. The id is
// used directly as the index, so the rows must stay in the order of the Id values. A kind without
// Prints gets no print button, and cxButton2 is tested for null wherever it is used.
const EditorKind &EditorKind::of(Id id)
{
    const purchase::Profile &goods = purchase::profile(purchase::Kind::Goods);
    const purchase::Profile &services = purchase::profile(purchase::Kind::Services);
    // Both supplier's kinds keep their grid's columns in one layout file.
    static const EditorKind kinds[] = {
        {QStringLiteral("mavusatisfaturafrm"), QStringLiteral("SATIŞ FATURASI"), QStringLiteral("sfaturagrid"),
         QStringLiteral("sfaturagridayar"), QStringLiteral("SFATURA"), discountcaller::SalesInvoice,
         Prints | PrintBeforeCancel | HoldsPayment | Withholds},
        {QStringLiteral("garantifaturafrm"), QStringLiteral("GARANTİ FATURASI"), QStringLiteral("gfaturagrid"),
         QStringLiteral("gfaturagridayar"), QStringLiteral("GFATURA"), discountcaller::WarrantyInvoice,
         Prints | BackToLineAfterVat},
        {QStringLiteral("mavualisfaturafrm"), goods.heading, QStringLiteral("afaturagrid"),
         QStringLiteral("afaturagridayar"), goods.pickCode, goods.discountCode,
         BackToLineAfterVat | ArrowsMoveFocus | HoldsPayment},
        {QStringLiteral("mavuhizmetfaturafrm"), services.heading, QStringLiteral("afaturagrid"),
         QStringLiteral("afaturagridayar"), services.pickCode, services.discountCode,
         BackToLineAfterVat | ArrowsMoveFocus | HoldsPayment},
    };
    return kinds[id];
}

// ---------------------------------------------------------------- construction

InvoiceEditor::InvoiceEditor(EditorKind::Id kind, QWidget *parent) : kit::Form(parent), m_kind(EditorKind::of(kind))
{
    setObjectName(m_kind.objectName);
    setWindowTitle(m_kind.heading);
    // These are the values of a new invoice; savedInvoiceShown replaces them with the host and
    // address given for the stored one.
    HOST = session().host;
    IP = session().ip;
    // Only prepared here and owned by the editor; hesapBilgisiOku fills the parameter and opens
    // it. The account panel and the payment dialog share this one query.
    sqlhesapbilgi = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlhesapbilgi"),
                                      QStringLiteral("Select BORC_TOPLAM,ALACAK_TOPLAM,BAKIYE,HESAP_KODU,HESAP_ADI from "
                                                     "hesapkart\nWhere HESAP_KODU=:OLD_HESAP_KODU"),
                                      this);
}

InvoiceEditor::~InvoiceEditor() = default;

void InvoiceEditor::build(kit::Dataset *header, kit::Dataset *lines, kit::Dataset *stockInfo)
{
    // Set before any part is built, because the header editors bind to m_header as they are
    // created.
    m_header = header;
    m_lines = lines;
    Label1 = kit::headingLabel(this, "Label1", m_kind.heading, 1.4);
    QWidget *sideHeading = buildSideHeading();

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto *accountPage = new QWidget(cxPageControl1);
    // Besides the header's fields this has to create cxDBComboBox2, cxDBButtonEdit1 and
    // RzToolbarButton1, 2 and 6: connectHandlers connects them without a null test.
    buildHeader(accountPage);
    cxPageControl1->addTab(accountPage, QStringLiteral("Hesap Bilgileri"));
    auto *notePage = new QWidget(cxPageControl1);
    cxDBMemo2 = boundEditor<kit::DbMemo>(notePage, "cxDBMemo2", m_header, "ACIKLAMA");
    auto *noteLay = new QVBoxLayout(notePage);
    noteLay->addWidget(caption(QStringLiteral("Açıklama"), notePage, cxDBMemo2));
    noteLay->addWidget(cxDBMemo2, 1);
    cxPageControl1->addTab(notePage, QStringLiteral("Ek Bilgiler"));
    QWidget *sideGroup = buildSideGroup();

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
    buildToolbarEnd(toolbar);

    lineGrid = new kit::Grid(this);
    lineGrid->setObjectName(m_kind.gridName);
    lineGrid->setViewName(m_kind.gridView);
    buildGrid();

    cxButton3 = kit::formButton(this, "cxButton3", QStringLiteral("Yeni\n[F2]"));
    cxButton8 = kit::formButton(this, "cxButton8", QStringLiteral("Kaydet\n[F3]"));
    // Qt's default Tab order follows the order of creation, so the print button is made before or
    // after the cancel button to match its place in the row below.
    const auto printButton = [this] { cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Yazdır\n[F5]")); };
    if (m_kind.has(EditorKind::Prints) && m_kind.has(EditorKind::PrintBeforeCancel)) printButton();
    cxButton10 = kit::formButton(this, "cxButton10", QStringLiteral("İptal Et\n[F4]"));
    if (m_kind.has(EditorKind::Prints) && !m_kind.has(EditorKind::PrintBeforeCancel)) printButton();
    cxButton11 = kit::formButton(this, "cxButton11", QStringLiteral("Çıkış\n[Esc]"));
    // The account panel has the window's width: its totals are never cut.
    cxPageControl2 = infoPanel(this, sqlhesapbilgi, stockInfo);
    // Three rows for three cases: no print button, print before cancel, print after cancel. The
    // exit button is passed apart from the others.
    kit::WrapRow *buttons = !cxButton2                ? kit::buttonRow({cxButton3, cxButton8, cxButton10}, cxButton11)
                           : m_kind.has(EditorKind::PrintBeforeCancel) ? kit::buttonRow({cxButton3, cxButton8, cxButton2, cxButton10}, cxButton11)
                                                      : kit::buttonRow({cxButton3, cxButton8, cxButton10, cxButton2}, cxButton11);

    auto *lay = new QVBoxLayout(this);
    // Both the side heading and the side group are optional; a null one leaves its neighbour the
    // whole width.
    if (sideHeading) {
        auto *headings = new QHBoxLayout;
        headings->addWidget(Label1);
        headings->addStretch();
        headings->addWidget(sideHeading);
        lay->addLayout(headings);
    } else {
        lay->addWidget(Label1);
    }
    if (sideGroup) {
        // The header and the side group side by side are wider than a small
        // screen: they scroll sideways there rather than cut the totals.
        auto *band = new QWidget;
        auto *top = new QHBoxLayout(band);
        top->setContentsMargins(0, 0, 0, 0);
        top->addWidget(cxPageControl1, 1);
        top->addWidget(sideGroup);
        lay->addWidget(new kit::SideScroll(band, this));
    } else {
        lay->addWidget(cxPageControl1);
    }
    lay->addLayout(toolbar);
    // Only the grid has a stretch factor in this layout, so it takes the height the window gains.
    lay->addWidget(lineGrid, 1);
    lay->addWidget(cxPageControl2);
    lay->addLayout(buttons);

    // The keys the captions name, wherever the focus is in this window.
    bindKey(Qt::Key_F2, cxButton3);
    bindKey(Qt::Key_F3, cxButton8);
    bindKey(Qt::Key_F4, cxButton10);
    // A kind without a print button leaves F5 unbound.
    if (cxButton2) bindKey(Qt::Key_F5, cxButton2);
    bindKey(Qt::Key_F6, RzToolbarButton3);
    bindKey(Qt::Key_F7, RzToolbarButton4);
    // Connected last, when the buttons, the header editors and the grid's model all exist.
    connectHandlers();
    connectKind();
    resize(1280, 800);
}

// Creates the header in three columns of captioned fields, bound to m_header. The editors are
// created in the order they are read on screen, because that gives the Tab order. Most go into
// members; the tax number and the optional special tax are returned to the caller, the latter null
// unless the style asks for it.
InvoiceEditor::ColumnsHeaderEditors InvoiceEditor::buildColumnsHeader(QWidget *page, const ColumnsHeader &style)
{
    kit::Dataset *ust = m_header;
    cxDBDateEdit1 = boundEditor<kit::DbDateEdit>(page, "cxDBDateEdit1", ust, "FATURATARIH");
    cxDBButtonEdit1 = accountCodeEditor(page, ust, [this] { cxDBButtonEdit1PropertiesButtonClick(); });
    cxDBTextEdit2 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit2", ust, "HESAP_ADI");
    cxDBMemo1 = boundEditor<kit::DbMemo>(page, "cxDBMemo1", ust, "ADRES");
    // Twice the height of a text field, matching the two grid rows the address spans below.
    cxDBMemo1->setFixedHeight(cxDBTextEdit2->sizeHint().height() * 2);
    cxDBTextEdit3 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit3", ust, "VDAIRE");
    ColumnsHeaderEditors out{boundEditor<kit::DbTextEdit>(page, style.taxNoName, ust, "VNO"), nullptr};

    cxDBCurrencyEdit1 = moneyEditor(page, "cxDBCurrencyEdit1", ust, "DOLAR_KUR", 4, false);
    cxDBCurrencyEdit2 = moneyEditor(page, "cxDBCurrencyEdit2", ust, "EURO_KUR", 4, false);
    RzToolbarButton2 = kit::formToolButton(page, "RzToolbarButton2", QStringLiteral("Güncelle"), style.rateHint);
    RzToolbarButton5 = kit::formToolButton(page, "RzToolbarButton5", QStringLiteral("Güncelle"), style.rateHint);
    // Called at one of two places, so the Tab order follows the layout. With kindBeforeNumber the
    // invoice kind is in row 2, ahead of the number in 3 and the due date in 4; otherwise those
    // two take rows 2 and 3 and the kind comes last in 4.
    const auto kindEditor = [&] {
        cxDBComboBox1 = boundEditor<kit::DbComboBox>(page, "cxDBComboBox1", ust, "ODEME");
        cxDBComboBox1->setItems({QStringLiteral("Açık Fatura"), QStringLiteral("Kapalı Fatura")});
    };
    if (style.kindBeforeNumber) kindEditor();
    cxDBTextEdit1 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit1", ust, "FATURANO");
    cxDBDateEdit2 = boundEditor<kit::DbDateEdit>(page, "cxDBDateEdit2", ust, "VADETAR");
    if (!style.kindBeforeNumber) kindEditor();
    cxDBComboBox2 = boundEditor<kit::DbComboBox>(page, "cxDBComboBox2", ust, "KDVDH");
    cxDBComboBox2->setItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
    cxDBCurrencyEdit3 = moneyEditor(page, "cxDBCurrencyEdit3", ust, "ISKYUZDE", 2, false);
    RzToolbarButton1 = kit::formToolButton(page, "RzToolbarButton1", style.applyCaption, style.applyHint);
    if (style.applyCaption.isEmpty()) {
        // Without a caption the button shows what it does by its picture, and its hint names it.
        RzToolbarButton1->setIcon(kit::styleIcon(RzToolbarButton1, QStyle::SP_MediaPlay));
        RzToolbarButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
        RzToolbarButton1->setAccessibleName(style.applyHint);
    }
    RzToolbarButton6 = kit::formToolButton(page, "RzToolbarButton6", QStringLiteral("T. İsk"),
                                           QStringLiteral("Tutar İskonto Uygula"));

    Toplamtutaredit = moneyEditor(page, "Toplamtutaredit", ust, "TOPLAMTUTAR", 2, true);
    // The discount total is the one whose last argument depends on the style: discountTyped turns
    // it to false, as for the fields that are typed.
    iskontotutaredit = moneyEditor(page, "iskontotutaredit", ust, "ISKTUTAR", 2, !style.discountTyped);
    if (style.specialTax) out.specialTax = moneyEditor(page, "otvtutaredit", ust, "OTVTUTAR", 2, false);
    kdvtutariedit = moneyEditor(page, "kdvtutariedit", ust, "KDVTUTAR", 2, true);
    geneltoplamedit = moneyEditor(page, "geneltoplamedit", ust, "GENELTOPLAM", 2, true);
    // The list may hold a null special tax editor, hence the test inside the loop.
    if (style.totalsInLira)
        for (kit::DbMoneyEdit *e : {Toplamtutaredit, iskontotutaredit, out.specialTax, kdvtutariedit, geneltoplamedit}) {
            if (!e) continue;
            e->setCurrency(QStringLiteral("TL"));
            e->setFocusPolicy(Qt::ClickFocus);   // the totals are not on the Tab round
        }
    QFont bold = geneltoplamedit->font();
    bold.setBold(true);
    geneltoplamedit->setFont(bold);

    // A tool button keeps its own width and the editor beside it takes the rest.
    const auto beside = [](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        for (QWidget *w : widgets) row->addWidget(w, qobject_cast<QToolButton *>(w) ? 0 : 1);
        return row;
    };
    // Captions stand in columns 0, 2 and 4, each with its editor in the next column. The address
    // starts in row 3 and spans two, so the tax office follows in row 5.
    std::vector<CaptionedField> cells = {
        {0, 0, "Fatura Tarih :", cxDBDateEdit1},
        {1, 0, "Müşteri Kodu :", cxDBButtonEdit1},
        {2, 0, "Müşteri Adı :", cxDBTextEdit2},
        {3, 0, "Adres :", cxDBMemo1, nullptr, 2},
        {5, 0, "Vergi Dairesi :", cxDBTextEdit3},
        {6, 0, "Vergi No :", out.taxNo},
        {0, 2, "Dolar :", cxDBCurrencyEdit1, beside({cxDBCurrencyEdit1, RzToolbarButton2})},
        {1, 2, "Euro :", cxDBCurrencyEdit2, beside({cxDBCurrencyEdit2, RzToolbarButton5})},
        {style.kindBeforeNumber ? 2 : 4, 2, "Fatura Türü :", cxDBComboBox1},
        {style.kindBeforeNumber ? 3 : 2, 2, "Fatura No :", cxDBTextEdit1},
        {style.kindBeforeNumber ? 4 : 3, 2, "Vade Tarihi :", cxDBDateEdit2},
        {5, 2, "Kdv :", cxDBComboBox2},
        {6, 2, "K.İsk% :", cxDBCurrencyEdit3, beside({cxDBCurrencyEdit3, RzToolbarButton1, RzToolbarButton6})},
        {0, 4, "Toplam Tutar :", Toplamtutaredit},
        {1, 4, "İskonto Tutarı :", iskontotutaredit},
    };
    // The first two totals fill rows 0 and 1. With the special tax the rest take rows 2, 3 and 4;
    // without it VAT and the grand total move up to 2 and 3, leaving no gap.
    int row = 2;
    if (out.specialTax) cells.push_back({row++, 4, "Ötv Tutar :", out.specialTax});
    cells.push_back({row++, 4, "Kdv Tutarı :", kdvtutariedit});
    cells.push_back({row, 4, "Genel Toplam :", geneltoplamedit});
    QGridLayout *g = captionedGrid(page, cells);
    // The editor columns share the spare width 3 to 2 to 2, the widest being the one with the name
    // and the address.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);
    return out;
}

void InvoiceEditor::connectHandlers()
{
    connect(cxButton3, &QPushButton::clicked, this, &InvoiceEditor::cxButton3Click);
    connect(cxButton8, &QPushButton::clicked, this, &InvoiceEditor::cxButton8Click);
    if (cxButton2) connect(cxButton2, &QPushButton::clicked, this, &InvoiceEditor::cxButton2Click);
    connect(cxButton10, &QPushButton::clicked, this, &InvoiceEditor::cxButton10Click);
    connect(cxButton11, &QPushButton::clicked, this, &InvoiceEditor::cxButton11Click);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &InvoiceEditor::RzToolbarButton1Click);
    connect(RzToolbarButton2, &QToolButton::clicked, this, &InvoiceEditor::RzToolbarButton2Click);
    connect(RzToolbarButton3, &QToolButton::clicked, this, &InvoiceEditor::RzToolbarButton3Click);
    connect(RzToolbarButton4, &QToolButton::clicked, this, &InvoiceEditor::RzToolbarButton4Click);
    connect(RzToolbarButton6, &QToolButton::clicked, this, &InvoiceEditor::RzToolbarButton6Click);
    // activated comes only from the user's choice, so filling the header from a stored invoice
    // does not start a pass over its lines.
    connect(cxDBComboBox2, &QComboBox::activated, this, &InvoiceEditor::cxDBComboBox2PropertiesCloseUp);
    // Emitted on Enter and when the focus leaves the field.
    connect(cxDBButtonEdit1, &QLineEdit::editingFinished, this, &InvoiceEditor::cxDBButtonEdit1Exit);
    // A typed cell is followed up once its edit is stored: the buffer's own
    // field rules have filled the line by then.
    connect(lineGrid->model(), &kit::GridModel::cellEdited, this, &InvoiceEditor::lineEdited);
}

// ---------------------------------------------------------------- showing, keys, closing

void InvoiceEditor::formShow() { cxDBButtonEdit1->setFocus(); }

bool InvoiceEditor::formCloseQuery() { return mayCloseInvoice(kayitdurum); }

void InvoiceEditor::formClose() { lineGrid->saveLayout(); }

bool InvoiceEditor::formKeyDown(QKeyEvent *e)
{
    // The order decides who gets a key: first the account picker, then the arrows that move the
    // focus, last the line grid. True tells the form that the key has been used.
    QWidget *focus = focusWidget();
    if (accountPickerKey(e, focus, cxDBButtonEdit1, [this] { cxDBButtonEdit1PropertiesButtonClick(); })) return true;
    // Arrow keys can arrive with the keypad modifier set; without masking it they would fail the
    // test for no modifiers.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    // Inside the grid Up and Down are left to the grid, so the focus moves only from a field
    // outside it.
    if (m_kind.has(EditorKind::ArrowsMoveFocus) && focus && mods == Qt::NoModifier && !inGrid(lineGrid, focus)
        && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        focusNextPrevChild(e->key() == Qt::Key_Down);
        return true;
    }
    return lineGridKey(lineGrid, *m_lines, focus, e, [this] {
        newLine();
        focusCell(QStringLiteral("STOKKODU"));
    });
}

void InvoiceEditor::cxButton3Click()
{
    // yeniFatura lets its errors through; they are told here and the window stays open.
    try {
        yeniFatura();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void InvoiceEditor::cxButton11Click() { close(); }

// An empty optional means the read failed and the user has been told, so the caller just stops. An
// empty string is a valid answer: the parameter table has no row, or the column is blank.
std::optional<QString> InvoiceEditor::settingOrTell(const char *column)
{
    try {
        return setting(column);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return std::nullopt;
    }
}

void InvoiceEditor::setMoney(kit::Dataset &d, const char *field, Money v)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(QVariant::fromValue(v));
}

void InvoiceEditor::kalemsayisi()
{
    // A closed buffer counts as 0 lines, so this can be called at any time after build.
    Label4->setText(QStringLiteral("Kalem Sayısı : ") + QString::number(m_lines->isActive() ? m_lines->recordCount() : 0));
}

bool InvoiceEditor::hasLines() const { return m_lines->isActive() && m_lines->recordCount() > 0; }

int InvoiceEditor::currentLine() const { return m_lines->isActive() ? m_lines->row() : -1; }

QString InvoiceEditor::setting(const char *column)
{
    // The table is opened on first need and then read as it stands: a changed setting shows up
    // once it is reopened. Only its first row is used.
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    p->first();
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

// ---------------------------------------------------------------- computation

bool InvoiceEditor::computeCurrent() { return buffers::computeCurrent(); }

bool InvoiceEditor::computeAll(const std::function<void(kit::Dataset &)> &setLine)
{
    // kayitno goes in by reference and follows the pass, so afterwards it names the last line
    // visited, not the one the user was on.
    return buffers::computeAll(setLine, kayitno);
}

void InvoiceEditor::lineEdited(const QString &field)
{
    buffers::followUpCell(field, {this, [this] { hesapla(); }, &kayitno, [this](const QString &cell) { focusCell(cell); },
                                  [this] { newLine(); }});
}

void InvoiceEditor::afterCompute(bool ok)
{
    // The count and the button are refreshed after a failure too, since the line that failed is
    // still kept.
    if (!ok) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

void InvoiceEditor::hesapla()
{
    // Must precede the computation: followUpCell and openPricePicker read it afterwards to go back
    // to this line.
    kayitno = currentLine();
    afterCompute(computeCurrent());
}

void InvoiceEditor::hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine)
{
    afterCompute(computeAll(setLine));
}

void InvoiceEditor::RzToolbarButton1Click()
{
    // With the lines closed computeAll returns at once, and this leaves kayitno at -1 instead of
    // an old position.
    kayitno = currentLine();
    // Read once, before the pass; a closed header gives 0.
    const Money percent = m_header->isActive() ? m_header->fieldByName(QStringLiteral("ISKYUZDE")).asMoney() : Money();
    hepsiniHesapla([percent](kit::Dataset &l) {
        // The old amount goes before the new percentage is computed. A header discount of 5 gives
        // every line ISK1 = 5, whatever first discount was typed on it.
        setMoney(l, "ISKONTOYTL", Money());
        setMoney(l, "ISK1", percent);
    });
}

void InvoiceEditor::RzToolbarButton2Click()
{
    kayitno = currentLine();
    // The empty setter leaves the fields alone, so this only recomputes each line and then the
    // totals.
    hepsiniHesapla([](kit::Dataset &) {});
}

void InvoiceEditor::cxDBComboBox2PropertiesCloseUp()
{
    // at keeps the user's line, because the pass moves kayitno to the last one. The sales kind
    // lacks the flag and stays on the last line.
    const int at = kayitno = currentLine();
    hepsiniHesapla(buffers::vatIncluded(cxDBComboBox2->currentText()));
    if (m_kind.has(EditorKind::BackToLineAfterVat) && at >= 0 && at < m_lines->recordCount()) m_lines->setRow(at);
}

// ---------------------------------------------------------------- lines

void InvoiceEditor::newLine()
{
    appendBlankLine(*m_lines);
    kalemsayisi();
    // The new line may be the first one, which is when the button has to come alive.
    RzToolbarButton4->setEnabled(hasLines());
}

void InvoiceEditor::focusCell(const QString &field)
{
    // Works on the buffer's current row, so a caller that wants another line makes it current
    // first.
    if (m_lines->isActive()) lineGrid->focusCell(m_lines->row(), field);
}

void InvoiceEditor::RzToolbarButton3Click()
{
    // Read before anything moves: a failed read leaves the page and the lines as they are.
    const std::optional<QString> kod = settingOrTell("SATIS_KODU");
    if (!kod) return;
    cxPageControl2->setCurrentIndex(StockInfoPage);
    if (*kod == QLatin1String("Stok Kodu")) {
        // The picker adds the chosen card as a line of its own.
        openPartPicker();
        return;
    }
    newLine();
    // Any other value, also the empty one of a missing parameter row, starts at the stock code.
    if (*kod == QLatin1String("Barkod")) focusCell(QStringLiteral("BARKOD"));
    else if (*kod == QLatin1String("Seri No")) focusCell(QStringLiteral("SERINO"));
    else focusCell(QStringLiteral("STOKKODU"));
}

void InvoiceEditor::RzToolbarButton4Click()
{
    // Both lists are named variables because a braced list cannot stand in a conditional
    // expression, and their arrays must live until removeCurrentLine has used them.
    std::initializer_list<const char *> totals = {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM"};
    std::initializer_list<const char *> withWithheld = {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM",
                                                        "TEVKIFATKDVTUTAR"};
    buffers::removeCurrentLine([this] { hesapla(); }, m_kind.has(EditorKind::Withholds) ? withWithheld : totals);
    // Refreshed here as well, since removeCurrentLine returns without calling hesapla when there
    // is no line.
    RzToolbarButton4->setEnabled(hasLines());
    kalemsayisi();
}

// Drops a blank current line, opens the part picker and recomputes. With again set, a blank line
// that was dropped for nothing is put back, so the user can go on typing where the picker was
// called.
void InvoiceEditor::openPartPicker(bool again)
{
    cxPageControl2->setCurrentIndex(StockInfoPage);
    kit::Dataset &l = *m_lines;
    int before = 0;
    bool dropped = false;
    try {
        // The picker adds the card as a line of its own: an empty line left
        // for typing would stay behind it.
        before = l.recordCount();
        if (l.isEditing()) l.post();
        if (hasLines() && isBlankLine(l)) l.deleteRecord();
        // Of three lines with the last one blank, before is 3 and the deletion leaves 2, so
        // dropped is true. Before is then set to 2: still 2 after the picker means nothing was
        // chosen and the blank line returns; 3 means a card was added and the focus goes to its
        // quantity.
        dropped = l.recordCount() < before;
        before = l.recordCount();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // False stops here, without recomputing or moving the focus.
    if (!openPartPickerFor()) return;
    hesapla();
    if (again && dropped && l.recordCount() == before) {
        newLine();
        focusCell(QStringLiteral("STOKKODU"));
    } else {
        focusCell(QStringLiteral("MIKTAR"));
    }
}

// Opens the picker under the kind's code and gives it hesapla to call back. The result tells
// openPartPicker to carry on; this implementation always says so.
bool InvoiceEditor::openPartPickerFor()
{
    Tparcasecfrm::open(m_kind.pickCode, Tparcasecfrm::dataModuleCaller(m_kind.pickCode, [this] { hesapla(); }));
    return true;
}

void InvoiceEditor::openPricePicker()
{
    kit::Dataset &l = *m_lines;
    if (!hasLines()) return;
    // fiyatSecildi raises this to 1 while the picker is shown. Without the reset, a price taken
    // earlier would make a picker closed without a choice look like a new price.
    fiyatdurdevam = 0;
    Tstokfiyatfrm picker(this);
    picker.islemdurum = m_kind.pickCode;
    try {
        // The stock is loaded before the window is shown, so a failed read is told without an
        // empty picker appearing.
        picker.showStock(l.fieldByName(QStringLiteral("STOKKODU")).asString(),
                         l.fieldByName(QStringLiteral("STOKCINSI")).asString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    picker.showModal();
    // Anything but 1 means that no price reached the line, and nothing is recomputed.
    if (fiyatdurdevam != 1) return;
    hesapla();
    // The header's discount goes to every line again, as after any price chosen.
    const int priced = kayitno;
    RzToolbarButton1Click();
    // RzToolbarButton1Click ends on the last line; the copy taken before it leads back to the
    // priced one, if that row still exists.
    if (priced >= 0 && priced < l.recordCount()) l.setRow(priced);
}

void InvoiceEditor::fiyatSecildi(Money price)
{
    // takeLinePrice reports whether the line took the price; when it did not, the flag stays 0 and
    // openPricePicker ends there.
    if (takeLinePrice(*m_lines, price)) fiyatdurdevam = 1;
}

// ---------------------------------------------------------------- account

void InvoiceEditor::cxDBButtonEdit1PropertiesButtonClick()
{
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountInfoPage);
    openAccountPicker(this, m_kind.pickCode);
    // Runs after the picker has returned, with HESAP_KODU as it then stands.
    hesapBilgisiOku();
}

// Keeps the typed code for the account query and for bakiyeguncelle, which both read HESAP_KODU
// and not the field.
void InvoiceEditor::cxDBButtonEdit1Exit() { HESAP_KODU = cxDBButtonEdit1->text(); }

void InvoiceEditor::hesapBilgisiOku() { reopenWith(sqlhesapbilgi, QStringLiteral("OLD_HESAP_KODU"), HESAP_KODU); }

// ---------------------------------------------------------------- amount discount

void InvoiceEditor::RzToolbarButton6Click()
{
    Money total;
    try {
        // The line still being edited is stored first, because the dialog works from the lines. A
        // failure here means the dialog does not open.
        if (m_lines->isEditing()) m_lines->post();
        total = m_header->fieldByName(QStringLiteral("GENELTOPLAM")).asMoney();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The dialog works the percentage out against this invoice's lines and
    // hands it back through the kind's caller code.
    Ttutariskfrm dialog(this);
    dialog.yer = m_kind.discountCode;
    dialog.toplamfatura = total;
    dialog.showModal();
}

void InvoiceEditor::tutarIskontoUygula(Money percent)
{
    try {
        // The header must hold the percentage before the lines are passed over:
        // RzToolbarButton1Click reads ISKYUZDE back from it. If the post fails, the lines keep
        // their discounts.
        m_header->edit();
        setMoney(*m_header, "ISKYUZDE", percent);
        m_header->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    RzToolbarButton1Click();
}

// ---------------------------------------------------------------- a new and a saved invoice

void InvoiceEditor::startNew()
{
    // Nothing is caught here: if either list cannot be reopened, no new invoice is started and the
    // error goes to the caller.
    TDataModule1::reopen(DataModule1->kasa);
    TDataModule1::reopen(DataModule1->banka);
    yeniFaturaMenuden();
}

void InvoiceEditor::newInvoiceShown()
{
    // Nothing may remain of the invoice shown before: an empty storedRef and version 0 mean that
    // no stored row stands behind the window. HESAP_KODU has to be empty before hesapBilgisiOku
    // reads with it.
    for (QString *s : {&faturanokontrol, &storedRef, &HESAP_KODU}) s->clear();
    loadedVersion = 0;
    kayitdurum = QStringLiteral("Yeni");
    cxDBComboBox1->setEnabled(true);
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
    hesapBilgisiOku();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountInfoPage);
    cxDBButtonEdit1->setFocus();
}

// Takes the window's state from the stored header row. The lines have to be in the buffer already,
// since the count and the remove button are read from there. A column the row lacks comes out as
// an empty string, or as 0 for the version.
void InvoiceEditor::savedInvoiceShown(const QVariantMap &row, const QString &host, const QString &ip)
{
    const auto v = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
    storedRef = v("REFNO");
    // The version of the very row the header was filled from.
    loadedVersion = row.value(QStringLiteral("SURUM")).toLongLong();
    HOST = host;
    IP = ip;
    faturanokontrol = v("FATURANO");
    // The cash box and bank codes are kept because bakiyeguncelle refreshes their totals together
    // with the account's.
    kasakodu = v("KASA_NO");
    bankakodu = v("BANKA_NO");
    HESAP_KODU = v("HESAP_KODU");
    kayitdurum = QStringLiteral("Eski");
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
    hesapBilgisiOku();
}

void InvoiceEditor::showSaved(const std::function<void()> &load, const ReopenCaller &caller)
{
    // The editor destroys itself when closed, so it must have been created with new, and the
    // caller must not use its pointer after this call.
    setDeleteOnClose(true);
    // Many lines load without the grid redrawing for each of them.
    lineGrid->hide();
    try {
        load();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // The window was never shown, so no close would delete it. After this line no member may
        // be touched. afterClose is not connected yet and does not run.
        delete this;
        return;
    }
    lineGrid->show();
    // The application is the receiver because the editor itself is being destroyed when the signal
    // comes.
    if (caller.afterClose) connect(this, &QObject::destroyed, qApp, caller.afterClose);
    // Every kind opens maximised, reopened as when it is new.
    setWindowState(windowState() | Qt::WindowMaximized);
    showModal();
}

// ---------------------------------------------------------------- the save, print and cancel

void InvoiceEditor::postTyped()
{
    kit::Dataset &h = *m_header;
    // Puts the pending input into the buffers ahead of a save. The number loses the blanks around
    // it, so " A12 " is stored as "A12", and a line still in edit is posted last.
    if (!h.isEditing()) h.edit();
    setText(h, "FATURANO", h.fieldByName(QStringLiteral("FATURANO")).asString().trimmed());
    h.post();
    if (m_lines->isEditing()) m_lines->post();
}

bool InvoiceEditor::paymentWanted()
{
    return Msg::ask(QStringLiteral("Kasa veya Banka Bağlantısı Yapmak İstiyormusunuz.?"));
}

bool InvoiceEditor::takePaymentFrom(collections::InvoicePaymentDialog &dialog, collections::InvoiceSide side,
                                    bool proposeFirstBox)
{
    hesapBilgisiOku();   // the account's figures as they stand now
    collections::InvoicePaymentDialog::Opening o =
        paymentOpening(side, *m_header, HOST, IP, geneltoplamedit->text(), this, sqlhesapbilgi);
    // Set apart, because paymentOpening is not given this choice. The returned bool is
    // takePayment's answer, passed on unchanged.
    o.proposeFirstBox = proposeFirstBox;
    return takePayment(dialog, o, *this, *m_header);
}

void InvoiceEditor::kayitReddi(const SaveRefused &e)
{
    using F = SaveRefused::Focus;
    // The message comes first; the focus is set after it, so the user lands in the field that was
    // refused.
    showRefusal(e);
    QWidget *focus = nullptr;
    switch (e.focus()) {
    case F::PaymentKind: focus = cxDBComboBox1; break;
    case F::Account: focus = cxDBButtonEdit1; break;
    case F::Number: focus = cxDBTextEdit1; break;
    // Looked up by name because these two editors are not members used here. A window without them
    // gives null and the focus stays where it is.
    case F::Province: focus = findChild<QWidget *>(QStringLiteral("cxDBTextEdit8")); break;
    case F::District: focus = findChild<QWidget *>(QStringLiteral("cxDBTextEdit9")); break;
    case F::None: break;
    }
    if (focus) focus->setFocus();
}


// Brings the window in line with the invoice just stored: the header buffer first, then the
// account panel and list, then the fields that mark it as saved.
void InvoiceEditor::kaydedildi(const Saved &saved)
{
    const QString &number = saved.number;
    kit::Dataset &h = *m_header;
    h.edit();
    setText(h, "FATURANO", number);
    setText(h, "REFNO", number);
    // Anything that is not the closed kind counts as open, an empty value included.
    const bool open = h.fieldByName(QStringLiteral("ODEME")).asString() != ClosedInvoice;
    // An open invoice carries no payment, so a cash box, a bank or an amount left from an earlier
    // choice is removed from the header.
    if (m_kind.has(EditorKind::HoldsPayment) && open) {
        for (const char *f : {"KASA_NO", "BANKA_NO"}) setText(h, f, QString());
        for (const char *f : {"NAKIT", "BANKA"}) setMoney(h, f, Money());
    }
    h.post();
    // The payment is saved: a later save without the dialog keeps it, takes no new number.
    if (m_kind.has(EditorKind::HoldsPayment)) kontrol = 0;
    HESAP_KODU = h.fieldByName(QStringLiteral("HESAP_KODU")).asString();
    hesapBilgisiOku();
    // Caught on its own: the invoice is already stored, and a list that cannot be reread must not
    // keep the window from being marked as saved.
    try {
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    Tkayitfrm::showNotice();
    kayitdurum = QStringLiteral("Eski");
    // From here on the window stands for the row as just written. The old reference and version
    // would describe a state that is no longer stored.
    storedRef = number;
    loadedVersion = saved.version;
    // Taken from the bound editor after the header was posted with the saved number.
    faturanokontrol = cxDBTextEdit1->text();
    cxPageControl2->setCurrentIndex(AccountInfoPage);
}

void InvoiceEditor::bakiyeguncelle()
{
    try {
        // Uses the three codes kept in the editor, not the header. A failure is told and goes no
        // further, so the caller continues.
        refreshTotals(DataModule1->baglanti1, HESAP_KODU, kasakodu, bankakodu);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void InvoiceEditor::yazdir(const QString &file)
{
    // Printing waits until the invoice has been stored once. After that the folder setting is read
    // on each print, and a failed read ends it without a preview.
    if (kayitdurum == QLatin1String("Yeni")) {
        Msg::info(QStringLiteral("Fatura çıktısı için önce faturayı kaydetmelisiniz"));
        return;
    }
    if (const std::optional<QString> folder = settingOrTell("FATURA_YOL"))
        buffers::preview(this, kit::report::resolveTemplate(*folder, file));
}

void InvoiceEditor::iptalEt(const std::function<void(kit::Connection &)> &cancel)
{
    // Names the stored reference, not the number field, whose text the user may have changed
    // since.
    if (!Msg::ask(storedRef + QStringLiteral(" Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?"))) return;
    // Gone or saved elsewhere since this window loaded it: nothing was cancelled, the window stays.
    try {
        cancel(DataModule1->baglanti1);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    try {
        // The cancellation is done by now, so a failure to reread the account list is told but the
        // window still closes.
        TDataModule1::reopen(DataModule1->sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    close();
}

} // namespace sales
