/*
 * Shows stock movements in a paged, read-only grid and lets the user open or cancel the manual
 * ones. A search text and a date range both become a mainsearch::Statement that goes through
 * run(), which keeps it so that requery() can repeat it after a rewrite or a cancel. The dataset
 * sqlhareket is the shared state: the grid, the row colours, the buttons and the print read from
 * it, and its current row is the one that the edit and cancel handlers act on.
 */
#include "stock/forms/cihazhareketform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/text/numbers.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "kit/ui/reportwindows.h"
#include "stock/forms/listsearchpanel.h"
#include "stock/forms/listtools.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stocksettings.h"
#include "stock/movementlist.h"
#include "stock/stockledger.h"
#include "stock/stockvoucher.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using kit::Msg;

Tcihazhareketfrm *cihazhareketfrm = nullptr;

namespace {

// The first export code of this list: spreadsheet, then HTML and XML.
constexpr int ExcelCode = 7;

// Rows read at a time: a screen's worth many times over, a small part of a journal.
constexpr int PageRows = 1000;

// Row backgrounds for incoming and outgoing movements. buildLayout hands the same two colours to
// layOutList, so a change here reaches both places.
const QColor InColour(218, 231, 211);
const QColor OutColour(250, 230, 226);

// Field name and caption, in the order the columns are added. Captions are decoded as UTF-8, field
// names as Latin-1, so a field name must stay plain ASCII.
const std::pair<const char *, const char *> GridColumns[] = {
    {"TARIH", "Tarih"},           {"REFNO", "Ref No"},            {"PERSONELADI", "Personel"},
    {"KULLANICI_ADI", "Kullanıcı"}, {"GC", "G/Ç"},                {"ISLEM", "İşlem"},
    {"HOST", "Host"},             {"IP", "Ip"},                   {"STOKREFNO", "Stok Refno"},
    {"ISLEM_KODU", "İşlem Kodu"}, {"STOK_KODU", "Stok Kodu"},     {"STOK_ADI", "Stok Adı"},
    {"SERI_NO", "Seri No"},       {"BIRIMI", "Birimi"},           {"ACIKLAMA", "Açıklama"},
    {"MARKA", "Marka"},           {"MODEL", "Model"},             {"MIKTAR", "Adet"},
    {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"}, {"BIRIM_FIYAT", "Birim Fiyatı"},
    {"ISKONTOTUTARI", "İskonto Tutarı"}, {"TUTAR", "Tutar"},      {"KZ", "Kar/Zarar"},
    {"MALIYET", "Maliyet"}};

// The amount columns that take the settings row's money format, all summed in the footer.
const char *const MoneyColumns[] = {"BIRIM_FIYAT", "TUTAR", "KZ", "MALIYET"};

// For field names only: a caption read this way would break, since the UTF-8 letter "İ" is two
// bytes and would turn into two characters.
QString l1(const char *s) { return QString::fromLatin1(s); }

} // namespace

// The order matters: buildGrid binds sqlhareket, buildLayout places the grid and the tools that
// buildGrid made, and the connections need the widgets of both.
Tcihazhareketfrm::Tcihazhareketfrm(QWidget *parent) : kit::Form(parent)
{
    cihazhareketfrm = this;
    setObjectName(QStringLiteral("cihazhareketfrm"));
    setWindowTitle(QStringLiteral("Stok"));
    setDeleteOnClose(true);
    HOST = session().host;
    IP = session().ip;

    sqlhareket = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlhareket->setObjectName(QStringLiteral("sqlhareket"));
    sqlhareket->setPageRows(PageRows);
    frxReport1 = new kit::report::Report(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));

    buildGrid();
    buildLayout();

    connect(RzPanel1, &stock::ListSearchPanel::textChanged, this, &Tcihazhareketfrm::cxTextEdit1PropertiesChange);
    connect(RzPanel1, &stock::ListSearchPanel::listRequested, this, &Tcihazhareketfrm::RzBitBtn5Click);
    // Moves the list's current row from the search panel: a negative step goes one row back, any
    // other one row on. Before the first listing there is no open dataset to move in.
    RzPanel1->onArrow = [this](int step) {
        if (!sqlhareket->isActive()) return;
        if (step < 0) sqlhareket->prior();
        else sqlhareket->next();
    };
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tcihazhareketfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tcihazhareketfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tcihazhareketfrm::RzBitBtn1Click);
    // Both the grid and the dataset report a new current row. rowsChanged may therefore run twice
    // for one move, which does no harm as it only sets the enabled state again.
    connect(cxGrid1, &kit::Grid::currentRowChanged, this, &Tcihazhareketfrm::rowsChanged);
    connect(sqlhareket, &kit::Dataset::currentChanged, this, &Tcihazhareketfrm::rowsChanged);
    connect(tools.printItem, &QAction::triggered, this, &Tcihazhareketfrm::YaziciyaGonderClick);
    // Nothing is listed yet, so currentOperation() is empty and both buttons start disabled.
    rowsChanged();
}

Tcihazhareketfrm::~Tcihazhareketfrm()
{
    // The grid still exists here, as Qt deletes child widgets only after this body, in the base
    // destructor. The export window must not be left with a pointer to a deleted grid.
    Tgonderyolfrm::unregisterGrid(cxGrid1);
    if (cihazhareketfrm == this) cihazhareketfrm = nullptr;
}

void Tcihazhareketfrm::buildGrid()
{
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("cihazhareketgrid"));
    for (const auto &[field, caption] : GridColumns) cxGrid1->addColumn(l1(field), QString::fromUtf8(caption));
    cxGrid1->setDataset(sqlhareket);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    // The print and the exports read the rows the grid shows.
    cxGrid1->setFilterAppliesToDataset(true);
    cxGrid1->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    cxGrid1->setDisplayFormat(QStringLiteral("ISKONTOTUTARI"), QStringLiteral(",0.00;-,0.00"));
    cxGrid1->setDisplayFormat(QStringLiteral("MIKTAR"), kit::quantityPattern());
    // A starting pattern for the sums; haneduzenle() replaces it when the settings row supplies
    // formats.
    for (const char *f : MoneyColumns) cxGrid1->setSummary(l1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    cxGrid1->setColumnWidth(QStringLiteral("STOK_ADI"), 220);
    // The column argument is ignored, so the GC value of the row tints all its cells. Other roles
    // and other GC values return an empty QVariant, which keeps the grid's normal look.
    cxGrid1->setCellStyle([this](int row, int, int role) -> QVariant {
        if (role != Qt::BackgroundRole) return {};
        const QString gc = sqlhareket->valueAt(row, sqlhareket->fieldIndex(QStringLiteral("GC"))).toString();
        if (gc == stock::kind::In) return InColour;
        if (gc == stock::kind::Out) return OutColour;
        return {};
    });
    // Comes after the default columns and widths, so that a saved layout can override them; called
    // earlier, the width of 220 would be applied on top of it.
    cxGrid1->restoreLayout();

    tools = stock::makeListTools(this, cxGrid1, ExcelCode);
}

void Tcihazhareketfrm::buildLayout()
{
    resize(1200, 700);
    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("STOK HAREKET LİSTESİ"), 1.4);
    auto *info = new QLabel(QStringLiteral("Stok malzemelerinizin tüm hareketlerini sorgulayabilirsiniz."), this);
    info->setObjectName(QStringLiteral("Label2"));
    // The panel deals in plain numbers: the starting column goes in as an int, and
    // cxTextEdit1PropertiesChange casts column() back to movementlist::Column. The captions and
    // that enum have to keep the same order.
    RzPanel1 = new stock::ListSearchPanel(QStringLiteral("Stok Kritesine Göre"), movementlist::columnCaptions(),
                                          int(movementlist::Column::Name), this);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Düzenle"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("İptal Et"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Çıkış"));
    stock::layOutList(this, Label1, {{stock::kind::In, InColour}, {stock::kind::Out, OutColour}}, RzPanel1, info, tools,
                      cxGrid1, {RzBitBtn1, RzBitBtn2}, RzBitBtn3);
}

// ------------------------------------------------------------------ showing

void Tcihazhareketfrm::formShow()
{
    haneduzenle();
    const QSignalBlocker quiet(RzPanel1);   // emptying the text here lists nothing anew
    RzPanel1->clearText();
    rowsChanged();
}

void Tcihazhareketfrm::haneduzenle()
{
    const auto f = stock::settingMoneyFormats();
    // Without formats from the settings, the columns keep the patterns set in buildGrid.
    if (!f) return;
    hanegoruntu = f->display;
    haneedit = f->edit;
    // ISKONTOTUTARI is not among these columns: it keeps its fixed two-decimal pattern and has no
    // footer sum.
    for (const char *c : MoneyColumns) {
        cxGrid1->setDisplayFormat(l1(c), hanegoruntu);
        cxGrid1->setSummary(l1(c), kit::SummaryKind::Sum, hanegoruntu);
    }
}

// ------------------------------------------------------------------ rows

void Tcihazhareketfrm::run(const mainsearch::Statement &s)
{
    // Kept before the query is tried, so requery() repeats the latest request even if it failed.
    // When requery() calls, s refers to m_statement itself, so clearing or moving from the member
    // here would destroy the statement about to run.
    m_statement = s;
    try {
        mainsearch::run(*sqlhareket, s);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // Runs after a failure too, so the buttons match whatever the dataset now holds.
    rowsChanged();
}

void Tcihazhareketfrm::requery() { run(m_statement); }

QString Tcihazhareketfrm::currentOperation() const
{
    // The empty text stands for "no current row"; it equals no operation, so rowsChanged disables
    // the buttons and the handlers return at once.
    if (!sqlhareket->isActive() || sqlhareket->isEmpty()) return {};
    return sqlhareket->fieldByName(QStringLiteral("ISLEM")).asString();
}

QString Tcihazhareketfrm::currentRefNo() const
{
    if (!sqlhareket->isActive() || sqlhareket->isEmpty()) return {};
    return sqlhareket->fieldByName(QStringLiteral("REFNO")).asString();
}

// The buttons only for a manual movement: other documents are rewritten and
// cancelled where they were made.
void Tcihazhareketfrm::rowsChanged()
{
    const bool manual = currentOperation() == stock::operation::Voucher;
    RzBitBtn1->setEnabled(manual);
    RzBitBtn2->setEnabled(manual);
}

void Tcihazhareketfrm::cxTextEdit1PropertiesChange()
{
    // Each keystroke replaces the kept statement, so a later requery() repeats this search and not
    // the listing the window was opened with.
    run(movementlist::search(static_cast<movementlist::Column>(RzPanel1->column()), RzPanel1->match(),
                             RzPanel1->aranan->text(), STOKKODU));
}

// The search text and STOKKODU are not passed on: a date range replaces the search, it does not
// narrow it.
void Tcihazhareketfrm::RzBitBtn5Click() { run(movementlist::dates(RzPanel1->firstDate(), RzPanel1->lastDate())); }

// ------------------------------------------------------------------ voucher and cancel

void Tcihazhareketfrm::RzBitBtn1Click()
{
    // A double click on the grid also ends up here, whatever the state of the button, so the
    // operation is tested again.
    if (currentOperation() != stock::operation::Voucher) return;
    Tstkhareketfrm *voucher = Tstkhareketfrm::createExisting(currentRefNo(), QStringLiteral("Hareket"), this);
    // Without a voucher window to show, the row may be out of date, so the list is read again.
    if (!voucher) {
        requery();
        return;
    }
    voucher->HOST = HOST;
    voucher->IP = IP;
    // Connected before the modal window runs, so a save refreshes this list; closing the voucher
    // without saving leaves the rows as they are.
    connect(voucher, &Tstkhareketfrm::voucherSaved, this, &Tcihazhareketfrm::requery);
    voucher->showModal();
}

void Tcihazhareketfrm::RzBitBtn2Click()
{
    if (currentOperation() != stock::operation::Voucher) return;
    // No is the default button, so a stray Enter does not cancel a movement.
    if (Msg::show(QStringLiteral("Sil Onay"), QStringLiteral("Stok Hareketi İptal Edilecek Devam Etmek İstiyormusunuz?"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Read while the row is still the current one; the requery() below replaces the rows.
    BAKIYE = kit::plainNumberText(sqlhareket->fieldByName(QStringLiteral("MIKTAR")).asMoney());
    // The version the row was listed with: a voucher saved or cancelled
    // elsewhere since the list showed it is refused, and the list shown anew.
    const qint64 listed = sqlhareket->fieldByName(QStringLiteral("SURUM")).asLargeInt();
    kit::served<kit::RecordConflict>([&] { stock::StockVouchers(DataModule1->baglanti1).cancel(currentRefNo(), listed); });
    // Not tied to the outcome of the cancel: the list is read again after a refusal as well as
    // after a success.
    requery();
}

// ------------------------------------------------------------------ print

void Tcihazhareketfrm::loadListReport()
{
    TDataModule1::reopen(DataModule1->sirket);   // the letterhead as it is now
    frxReport1->setDataset(QStringLiteral("stokhareket"), sqlhareket);
    frxReport1->setDataset(QStringLiteral("sirketdata"), DataModule1->sirket);
    // With Throw, a missing template ends in an exception that YaziciyaGonderClick turns into a
    // message, and no preview opens.
    frxReport1->loadFromFile(kit::report::resolveTemplate(QStringLiteral("C:\\Arvelon5\\Rapor\\stokhareket.fr3")),
                             kit::report::Report::MissingFile::Throw);
}

void Tcihazhareketfrm::YaziciyaGonderClick()
{
    try {
        loadListReport();
        kit::report::showPreview(*frxReport1, this);
    } catch (const kit::report::ReportError &e) {
        // Template and report errors carry their own text. This handler stands before the general
        // one, which would present them as database errors.
        Msg::error(e.message());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}
