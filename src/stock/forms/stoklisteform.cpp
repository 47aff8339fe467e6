/*
 * Shows the stock cards in a grid fed by one query, sqlstok, and opens cards, vouchers, exports
 * and the print from it. A search replaces the query's statement and parameters through run(),
 * while reopen() executes the present ones again; both end in rowsChanged(), which updates the
 * count and the actions that need a row. Cards and vouchers opened here signal back to reopen(),
 * so the grid follows what they store. The window is reused between openings, which is why
 * openFromMenu() refreshes the session values and the rows before showing it.
 */
#include "stock/forms/stoklisteform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/text/format.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stocksettings.h"
#include "stock/forms/stokaraclisteform.h"
#include "stock/forms/stokform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

Tstoklistefrm *stoklistefrm = nullptr;

namespace {

// The export codes of this list: spreadsheet, then HTML and XML.
constexpr int ExcelCode = 17;
constexpr int HtmlCode = 18;
constexpr int XmlCode = 19;

const QString MoneyFormat = QStringLiteral(",0.00;-,0.00");

// The grid's columns in screen order with their captions.
const std::pair<const char *, const char *> GridColumns[] = {
    {"ISLEM_KODU", "İşlem Kodu"},       {"STOK_KODU", "Stok Kodu"},         {"STOK_ADI", "Stok Adı"},
    {"BIRIMI", "Birimi"},               {"RENK", "Renk"},                   {"MARKA", "Marka"},
    {"MODEL", "Model"},                 {"BARKOD", "Barkod"},               {"RAFNO", "Raf No"},
    {"SERI_NO", "Seri No"},             {"KRITIKSEVIYE", "Kritik Seviye"},  {"BIRIMFIYAT", "Birim Fiyat"},
    {"GIREN_MIKTAR", "Giren Miktar"},   {"CIKAN_MIKTAR", "Çıkan Miktar"},   {"BAKIYE", "Bakiye"},
    {"Toplam_Degeri", "Toplam Değeri"}, {"Toplam_Maliyet", "Toplam Maliyeti"}, {"MALIYET", "Maliyet Fiyatı"},
    {"BAYI", "Bayi Fiyatı"},            {"TOPTAN", "Toptan Fiyatı"},        {"ACIKLAMA_1", "Açıklama 1"},
    {"ACIKLAMA_2", "Açıklama 2"},       {"KdvliFiyat", "Kdvli Fiyat"}};

} // namespace

Tstoklistefrm::Tstoklistefrm(QWidget *parent) : kit::Form(parent)
{
    stoklistefrm = this;
    setObjectName(QStringLiteral("stoklistefrm"));
    setWindowTitle(QStringLiteral("Stok"));
    HOST = session().host;
    IP = session().ip;

    // The query starts with the statement of a code search for empty text, so that reopen() has
    // something to run before the user has searched. It is not opened here.
    sqlstok = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlstok"),
                                stocklist::search(stocklist::Column::Code, QString()).sql, this);
    sqlstok->setShowsFirstRows(true);
    frxReport1 = new kit::report::Report(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));

    // The order matters: buildGrid() binds the query made above, buildLayout() places the grid,
    // and the connections below need the controls and menu actions of both.
    buildGrid();
    buildLayout();

    bindKey(Qt::Key_F2, RzBitBtn1);
    bindKey(Qt::Key_F3, RzBitBtn2);
    connect(cxButton1, &QPushButton::clicked, this, &Tstoklistefrm::cxButton1Click);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tstoklistefrm::cxButton1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tstoklistefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tstoklistefrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tstoklistefrm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tstoklistefrm::RzBitBtn2Click);
    connect(cxGrid1, &kit::Grid::rowActivated, this, &Tstoklistefrm::RzBitBtn2Click);
    // Column filters act on the query itself, so a filter change alters the record count and may
    // leave no row to edit.
    connect(cxGrid1, &kit::Grid::filterChanged, this, &Tstoklistefrm::rowsChanged);
    connect(YeniStok, &QAction::triggered, this, &Tstoklistefrm::RzBitBtn1Click);
    connect(Duzenle, &QAction::triggered, this, &Tstoklistefrm::RzBitBtn2Click);
    connect(AracListesi, &QAction::triggered, this, [this] {
        // The code is empty when there is no current row, and then nothing opens.
        if (!currentCode().isEmpty()) Tstokaraclistefrm::open(currentCode(), this);
    });
    connect(YaziciyaGonder, &QAction::triggered, this, &Tstoklistefrm::YaziciyaGonderClick);
    for (const auto &[code, action, tool] : {std::tuple{ExcelCode, ExcelGonder, RzToolButton1},
                                             std::tuple{HtmlCode, HtmlGonder, RzToolButton2},
                                             std::tuple{XmlCode, XmlGonder, RzToolButton3}}) {
        // The value is copied under a new name because a lambda cannot capture a structured
        // binding directly before C++20. The tool button triggers the menu action instead of
        // exporting by itself, so both ways run the same code.
        connect(action, &QAction::triggered, this, [c = code] { Tgonderyolfrm::gonder(c); });
        connect(tool, &QToolButton::clicked, action, &QAction::trigger);
        tool->setToolTip(action->text());
    }
    Tgonderyolfrm::registerGrid(ExcelCode, cxGrid1);
    // The query is still closed at this point, so this blanks the count label and disables the
    // actions that need a row.
    rowsChanged();
}

Tstoklistefrm::~Tstoklistefrm()
{
    // The export form was given this grid's pointer. The grid is a child of this window and is
    // deleted after this body has run, so the pointer is withdrawn first.
    Tgonderyolfrm::unregisterGrid(cxGrid1);
    if (stoklistefrm == this) stoklistefrm = nullptr;
}

void Tstoklistefrm::buildGrid()
{
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("stoklistegrid"));
    // The captions contain Turkish letters and are read as UTF-8; the field names are plain ASCII.
    for (const auto &[field, caption] : GridColumns) cxGrid1->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    cxGrid1->setDataset(sqlstok);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setGroupByBoxVisible(true);   // the dark area the hint under the list names
    // The print reads the rows the grid shows, its column filters included.
    cxGrid1->setFilterAppliesToDataset(true);
    // For BIRIMFIYAT this is just the starting format: haneduzenle() replaces it when the settings
    // supply one.
    for (const char *f : {"BIRIMFIYAT", "Toplam_Degeri", "Toplam_Maliyet", "MALIYET", "BAYI", "TOPTAN", "KdvliFiyat"})
        cxGrid1->setDisplayFormat(QString::fromLatin1(f), MoneyFormat);
    for (const char *f : {"GIREN_MIKTAR", "CIKAN_MIKTAR", "BAKIYE"}) {
        cxGrid1->setDisplayFormat(QString::fromLatin1(f), kit::quantityPattern());
        cxGrid1->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, kit::quantityPattern());
    }
    for (const char *f : {"BIRIMFIYAT", "Toplam_Maliyet", "Toplam_Degeri", "BAKIYE", "KdvliFiyat"})
        cxGrid1->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    // The name is what the list is read by: room for it before a stored layout says otherwise.
    cxGrid1->setColumnWidth(QStringLiteral("STOK_ADI"), 260);
    // Needs the columns to be there already, and comes after the default width so that a stored
    // one is not overwritten. formClose() saves the layout again.
    cxGrid1->restoreLayout();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const char *text) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    YeniStok = item("YeniStok", "Yeni Stok");
    Duzenle = item("Duzenle", "Düzenle");
    AracListesi = item("AracListesi", "Parçayı Kullanan Araç Listesi");
    PopupMenu1->addSeparator();
    ExcelGonder = item("ExcelGonder", "Listeyi Excel'e Gönder");
    HtmlGonder = item("HtmlGonder", "Listeyi Html'e Gönder");
    XmlGonder = item("XmlGonder", "Listeyi Xml'e Gönder");
    YaziciyaGonder = item("YaziciyaGonder", "Yazıcıya Gönder");
    cxGrid1->setRowContextMenu(PopupMenu1);
}

void Tstoklistefrm::buildLayout()
{
    resize(1100, 640);
    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("STOK LİSTESİ"), 1.4);
    auto *hint = new QLabel(QStringLiteral("Liste başlıklarını listenin üstündeki koyu renkli bölüme sürükleyip "
                                           "istediğiniz gruplandırmayı yapabilirsiniz."),
                            this);
    hint->setObjectName(QStringLiteral("Label3"));

    auto *criteria = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    criteria->setObjectName(QStringLiteral("RzGroupBox1"));
    cxComboBox1 = new QComboBox(criteria);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The captions must stay in the order of stocklist::Column, because cxButton1Click() casts the
    // selected index straight to that enum. A caption moved on its own would make the search use
    // another column than the one shown.
    cxComboBox1->addItems(stocklist::columnCaptions());
    cxTextEdit1 = new QLineEdit(criteria);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // Enter in the search field runs the search instead of moving on.
    setEnterOptOut(cxTextEdit1);
    cxButton1 = kit::formButton(criteria, "cxButton1", QStringLiteral("Bul"));
    Label2 = new QLabel(criteria);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *search = new QHBoxLayout(criteria);
    search->addWidget(cxComboBox1);
    search->addWidget(cxTextEdit1, 1);
    search->addWidget(cxButton1);
    search->addSpacing(12);
    search->addWidget(Label2);

    const auto tool = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        return b;
    };
    RzToolButton1 = tool("RzToolButton1", QStringLiteral("Excel"));
    RzToolButton2 = tool("RzToolButton2", QStringLiteral("Html"));
    RzToolButton3 = tool("RzToolButton3", QStringLiteral("Xml"));

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Yeni [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Düzenle [F3]"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Stok H. Fişi"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Çıkış [Esc]"));

    auto *top = new QHBoxLayout;
    top->addWidget(criteria, 1);
    auto *exports = new QVBoxLayout;
    exports->addStretch();
    auto *exportRow = new QHBoxLayout;
    for (QToolButton *b : {RzToolButton1, RzToolButton2, RzToolButton3}) exportRow->addWidget(b);
    exports->addLayout(exportRow);
    top->addLayout(exports);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(top);
    lay->addWidget(hint);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3}, RzBitBtn4));
}

// ------------------------------------------------------------------ showing

void Tstoklistefrm::openFromMenu()
{
    // The result of new is not kept because the constructor stores the window in stoklistefrm
    // itself; the main window owns it as parent.
    if (!stoklistefrm) new Tstoklistefrm(kit::mainWindow());
    Tstoklistefrm *f = stoklistefrm;
    // The constructor copied these once, possibly long ago, so they are taken from the session
    // again at each opening.
    f->HOST = session().host;
    f->IP = session().ip;
    f->reopen();
    // The flag is added to the present state, so the other window state bits are kept.
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModeless();
}

void Tstoklistefrm::formShow()
{
    haneduzenle();
    // Empties the text box but leaves the query alone, so the grid can show the rows of the last
    // search beside an empty field.
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void Tstoklistefrm::formClose()
{
    cxGrid1->saveLayout();
    // The window lives on after closing and its filters act on sqlstok, so one left in place would
    // still narrow the rows at the next opening.
    cxGrid1->clearFilters();
}

void Tstoklistefrm::haneduzenle()
{
    const auto f = stock::settingMoneyFormats();
    // Without formats from the settings the column keeps the ones it has, at first those set in
    // buildGrid().
    if (!f) return;
    hanegoruntu = f->display;
    haneedit = f->edit;
    cxGrid1->setDisplayFormat(QStringLiteral("BIRIMFIYAT"), hanegoruntu);
    cxGrid1->setSummary(QStringLiteral("BIRIMFIYAT"), kit::SummaryKind::Sum, hanegoruntu);
}

// ------------------------------------------------------------------ rows

QString Tstoklistefrm::currentCode() const
{
    // A closed or empty query has no row to read from. Callers take the empty string as "no
    // current card" and do nothing.
    if (!sqlstok->isActive() || sqlstok->isEmpty()) return {};
    return sqlstok->fieldByName(QStringLiteral("STOK_KODU")).asString();
}

void Tstoklistefrm::rowsChanged()
{
    const bool rows = sqlstok->isActive() && !sqlstok->isEmpty();
    // An open query without rows reads "0 Kayıt Bulundu", while a closed one leaves the label
    // blank, so a search that found nothing differs from one that has not run.
    Label2->setText(sqlstok->isActive() ? QString::number(sqlstok->recordCount()) + QStringLiteral(" Kayıt Bulundu")
                                        : QString());
    for (QPushButton *b : {RzBitBtn2, RzBitBtn3}) b->setEnabled(rows);
    Duzenle->setEnabled(rows);
    AracListesi->setEnabled(rows);
}

void Tstoklistefrm::run(const stocklist::Statement &s)
{
    try {
        sqlstok->close();
        // Parameters of the previous search are dropped before the new statement comes in, as the
        // next one may use a different number of them.
        sqlstok->clearParams();
        sqlstok->setSql(s.sql);
        // Values are bound by position, so s.params has to follow the order of the parameters in
        // s.sql: with two of them, index 0 goes to the first and index 1 to the second.
        for (int i = 0; i < s.params.size(); ++i) sqlstok->setParam(i, s.params[i]);
        sqlstok->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // Runs after a failure too, so a query left closed also blanks the count and disables the row
    // actions.
    rowsChanged();
}

void Tstoklistefrm::reopen()
{
    // Has to be read before the close below, since currentCode() returns an empty string for a
    // closed query and the position would be lost.
    const QString code = currentCode();
    try {
        sqlstok->close();
        // Statement and parameters are untouched, so this repeats the last search and not what the
        // text box holds now.
        sqlstok->open();
        // The outcome is not checked: a card that was deleted or no longer fits the search is
        // simply not found, which is no error here.
        if (!code.isEmpty()) sqlstok->locate(QStringLiteral("STOK_KODU"), code);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    rowsChanged();
}

void Tstoklistefrm::cxButton1Click()
{
    run(stocklist::search(static_cast<stocklist::Column>(cxComboBox1->currentIndex()), cxTextEdit1->text()));
}

// ------------------------------------------------------------------ card and voucher

void Tstoklistefrm::RzBitBtn1Click()
{
    StockCardPreset preset;
    preset.vatRate = 18;
    preset.formdurum = 1;
    Tstokfrm *card = nullptr;
    // The try covers reading the currency and building the card. The modal run in showCard() lies
    // outside it, so its exceptions are not reported by this handler.
    try {
        preset.currency = stock::setting("PARA_BIRIMI");
        card = Tstokfrm::createNew(preset, this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    showCard(card);
}

void Tstoklistefrm::RzBitBtn2Click()
{
    const QString code = currentCode();
    // Double-click and row activation call this slot directly, past the disabled button, so the
    // case without a row is tested here as well.
    if (code.isEmpty()) return;
    Tstokfrm *card = Tstokfrm::createExisting(code, 1, this);
    if (!card) {
        // Deleted meanwhile at another workstation: the list shows what is there.
        reopen();
        return;
    }
    showCard(card);
    // Reads the rows once more after the card has closed, whether or not it signalled a save or a
    // deletion. The path for a new card relies on the signals alone.
    reopen();
}

void Tstoklistefrm::showCard(Tstokfrm *card)
{
    // Fields and connections are set before showModal(), because the card needs them while it is
    // open and that call returns after it closes.
    card->HOST = HOST;
    card->IP = IP;
    // The card tells what it stored; the list reads its rows again.
    connect(card, &Tstokfrm::cardSaved, this, &Tstoklistefrm::reopen);
    connect(card, &Tstokfrm::cardDeleted, this, &Tstoklistefrm::reopen);
    card->showModal();
}

void Tstoklistefrm::RzBitBtn3Click()
{
    const QString code = currentCode();
    if (code.isEmpty()) return;
    Tstkhareketfrm *voucher = Tstkhareketfrm::createForCard(code, QStringLiteral("Liste"), this);
    // Without a voucher nothing is shown; the list is read again, as in RzBitBtn2Click(), so that
    // it reflects the stored cards.
    if (!voucher) {
        reopen();
        return;
    }
    voucher->HOST = HOST;
    voucher->IP = IP;
    // Each save refreshes the list while the voucher is still open; closing it without saving
    // leaves the rows as they are.
    connect(voucher, &Tstkhareketfrm::voucherSaved, this, &Tstoklistefrm::reopen);
    voucher->showModal();
}

// ------------------------------------------------------------------ print

void Tstoklistefrm::loadListReport()
{
    // An already open company dataset is used as it is and not read again for each print.
    if (!DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    frxReport1->setDataset(QStringLiteral("stokliste"), sqlstok);
    frxReport1->setDataset(QStringLiteral("sirketdata"), DataModule1->sirket);
    // The folder comes from the FATURA_YOL setting. With Throw a missing template ends in an
    // exception, so YaziciyaGonderClick() does not go on to the preview.
    frxReport1->loadFromFile(kit::report::resolveTemplate(stock::setting("FATURA_YOL"), QStringLiteral("stokliste.fr3")),
                             kit::report::Report::MissingFile::Throw);
}

void Tstoklistefrm::YaziciyaGonderClick()
{
    try {
        loadListReport();
        kit::report::showPreview(*frxReport1, this);
    } catch (const kit::report::ReportError &e) {
        // Template problems show their own text; other exceptions from loading or previewing go to
        // the database error message below.
        Msg::error(e.message());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}
