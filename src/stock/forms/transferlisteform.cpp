/*
 * Lists the stored transfer vouchers, coloured by kind, and opens the chosen one in Ttransferfrm.
 * Reading starts after the window is painted: formShow leads to reopen for the first rows, and
 * after another paint to takeRest for the others. The search panel's slots copy its criteria into
 * members, from which applyFilter builds a filter over the rows in memory without a new query.
 * Opening, fetching and filtering each end in rowsChanged, which keeps the edit button in step
 * with the rows. After a voucher has been edited the list is read again.
 */
#include "stock/forms/transferlisteform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "stock/branchtransfer.h"
#include "stock/forms/listsearchpanel.h"
#include "stock/forms/listtools.h"
#include "stock/forms/stocksettings.h"
#include "stock/forms/transferform.h"
#include "stock/transferlist.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using kit::Msg;

// Points to the list built last, and is null again once that one is destroyed.
Ttransferlistefrm *transferlistefrm = nullptr;

namespace {

// The first export code of this list: spreadsheet, then HTML and XML.
constexpr int ExcelCode = 26;
// The vouchers shown before the rest are read: more than a screen holds.
constexpr int FirstScreen = 100;

// Used both for the rows, through colourOf, and for the legend in buildLayout, so the two cannot
// drift apart.
const QColor InColour(218, 231, 211);
const QColor ReturnColour(205, 216, 228);
const QColor OutColour(250, 230, 226);

QString l1(const char *s) { return QString::fromLatin1(s); }

const std::pair<const char *, const char *> VoucherColumns[] = {
    {"TARIH", "Tarih"},         {"REFNO", "Fiş No"},         {"ISLEM_TURU", "İşlem Türü"},
    {"PERSONEL", "Personel"},   {"SUBE_KODU", "Şube Kodu"},  {"SUBE_ADI", "Şube Adı"}};

// The last value tells whether the column is shown at first. The prices, HOST and IP start hidden.
const std::tuple<const char *, const char *, bool> LineColumns[] = {
    {"ISLEM_KODU", "İşlem Kodu", true}, {"STOK_KODU", "Stok Kodu", true},     {"STOK_ADI", "Stok Adı", true},
    {"MARKA", "Marka", true},           {"MODEL", "Model", true},             {"BIRIMI", "Birimi", true},
    {"RENK", "Renk", true},             {"SERI_NO", "Seri No", true},         {"MIKTAR", "Miktar", true},
    {"BIRIMFIYAT", "Birim Fiyat", false}, {"MALIYET", "Maliyet Fiyatı", false}, {"BAYI", "Bayi Fiyatı", false},
    {"TOPTAN", "Toptan Fiyatı", false}, {"HOST", "Host", false},             {"IP", "Ip", false}};
// The columns of LineColumns that take the money format from the settings; the names have to match
// the ones there.
const char *const LinePrices[] = {"BIRIMFIYAT", "MALIYET", "BAYI", "TOPTAN"};

// An unknown kind gives an invalid colour, which the cell style in buildGrid turns into no colour
// at all.
QColor colourOf(const QString &kind)
{
    if (kind == stock::transferkind::In) return InColour;
    if (kind == stock::transferkind::Return) return ReturnColour;
    if (kind == stock::transferkind::Out) return OutColour;
    return {};
}

} // namespace

Ttransferlistefrm::Ttransferlistefrm(QWidget *parent) : kit::Form(parent)
{
    transferlistefrm = this;
    setObjectName(QStringLiteral("transferlistefrm"));
    setWindowTitle(QStringLiteral("TRANSFER"));
    setDeleteOnClose(true);
    KULLANICI_ADI = session().userName;
    HOST = session().host;
    IP = session().ip;
    // Without formats in the settings hanegoruntu stays empty, and the price columns are then
    // given no display format.
    if (const auto f = stock::settingMoneyFormats()) {
        hanegoruntu = f->display;
        haneedit = f->edit;
    }
    sqltransfer = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqltransfer"),
                                    QStringLiteral("Select * from transferust ORDER BY SN"), this);
    // Every voucher is read once and searched in memory: the server reads
    // them while the window is built and painted. A screenful is taken after
    // the first paint and shown, the rest after that.
    sqltransfer->sendAhead(FirstScreen);
    // Read again after a voucher is edited: the user's voucher stays current.
    sqltransfer->setKeepsCurrentRow(true);
    // buildGrid comes first because it creates the grid and the tool buttons that buildLayout
    // places. Both need sqltransfer, or what is built on it, to exist already.
    buildGrid();
    buildLayout();

    bindKey(Qt::Key_F2, RzBitBtn1);
    connect(RzPanel1, &stock::ListSearchPanel::textChanged, this, &Ttransferlistefrm::cxTextEdit1PropertiesChange);
    connect(RzPanel1, &stock::ListSearchPanel::listRequested, this, &Ttransferlistefrm::RzBitBtn5Click);
    // A negative step moves to the previous voucher, any other to the next, so the current row can
    // change while the user stays in the search panel. Before the query is open there is no row to
    // move from.
    RzPanel1->onArrow = [this](int step) {
        if (!sqltransfer->isActive()) return;
        if (step < 0) sqltransfer->prior();
        else sqltransfer->next();
    };
    connect(RzBitBtn1, &QPushButton::clicked, this, &Ttransferlistefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Ttransferlistefrm::RzBitBtn1Click);
    // The print button and "Yazıcıya Gönder" are there and do nothing: the list has no print.
}

Ttransferlistefrm::~Ttransferlistefrm()
{
    // The grid is a child of the form and is destroyed after this body has run, so it is taken out
    // of Tgonderyolfrm while its pointer is still valid.
    Tgonderyolfrm::unregisterGrid(cxGrid1);
    if (transferlistefrm == this) transferlistefrm = nullptr;
}

void Ttransferlistefrm::buildGrid()
{
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("transferlistegrid"));
    for (const auto &[field, caption] : VoucherColumns) cxGrid1->addColumn(l1(field), QString::fromUtf8(caption));
    cxGrid1->setDataset(sqltransfer);
    cxGrid1->setReadOnly(true);
    cxGrid1->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    cxGrid1->setColumnWidth(QStringLiteral("SUBE_ADI"), 220);
    // Asked cell by cell. The column is ignored, so a whole row takes the colour of its
    // ISLEM_TURU; an empty QVariant leaves the normal look for other roles and unknown kinds.
    cxGrid1->setCellStyle([this](int row, int, int role) -> QVariant {
        if (role != Qt::BackgroundRole) return {};
        const QColor c = colourOf(sqltransfer->valueAt(row, sqltransfer->fieldIndex(QStringLiteral("ISLEM_TURU"))).toString());
        return c.isValid() ? QVariant(c) : QVariant();
    });
    // A voucher's lines are read when it opens.
    cxGrid1->setDetail(
        [this](int row) {
            // Each opened voucher gets a query of its own, so several can be open side by side.
            // The returned pointer hands the query over to the grid.
            auto lines = std::make_unique<kit::SqlQuery>(&DataModule1->baglanti1, QStringLiteral("sqltransferalt"),
                                                         QStringLiteral("Select * from transferalt where REFNO=:REFNO"));
            // Parameter 0 is :REFNO, the only one in the statement.
            lines->setParam(0, sqltransfer->valueAt(row, sqltransfer->fieldIndex(QStringLiteral("REFNO"))));
            lines->open();
            return std::unique_ptr<kit::Dataset>(std::move(lines));
        },
        [this](kit::Grid &detail) {
            // Sets up the grid for one voucher's lines. It runs later than the constructor,
            // through the captured form, and so uses the format read there from the settings.
            detail.setViewName(QStringLiteral("transfermalzemelistegrid"));
            for (const auto &[field, caption, visible] : LineColumns)
                detail.addColumn(l1(field), QString::fromUtf8(caption), visible);
            detail.setDisplayFormat(QStringLiteral("MIKTAR"), kit::quantityPattern());
            for (const char *f : LinePrices)
                if (!hanegoruntu.isEmpty()) detail.setDisplayFormat(l1(f), hanegoruntu);
            detail.setColumnWidth(QStringLiteral("STOK_ADI"), 220);
            detail.restoreLayout();
        });
    cxGrid1->restoreLayout();

    tools = stock::makeListTools(this, cxGrid1, ExcelCode);
}

void Ttransferlistefrm::buildLayout()
{
    resize(1200, 700);
    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("TRANSFER LİSTESİ"), 1.4);
    auto *info = new QLabel(QStringLiteral("Tüm Transfer İşlemnlerinizi Sorgulayabilirsiniz."), this);
    info->setObjectName(QStringLiteral("Label2"));
    // The search panel starts on the voucher number column.
    RzPanel1 = new stock::ListSearchPanel(QStringLiteral("Transfer Bilgisine Göre"), transferlist::columnCaptions(),
                                          int(transferlist::Column::Number), this);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Düzenle [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış [Esc]"));
    stock::layOutList(this, heading,
                      {{stock::transferkind::In, InColour}, {stock::transferkind::Out, OutColour},
                       {stock::transferkind::Return, ReturnColour}},
                      RzPanel1, info, tools, cxGrid1, {RzBitBtn1}, RzBitBtn2);
}

// ------------------------------------------------------------------ showing

void Ttransferlistefrm::openFromMenu()
{
    auto *f = new Ttransferlistefrm(kit::mainWindow());
    f->KULLANICI_ADI = session().userName;
    f->HOST = session().host;
    f->IP = session().ip;
    // The flag is added to the present state, so other window states are kept.
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
}

void Ttransferlistefrm::formShow()
{
    {
        // Clearing the text would otherwise call cxTextEdit1PropertiesChange and filter once more.
        // m_text is emptied by hand below instead, and the filter is applied once.
        const QSignalBlocker quiet(RzPanel1);
        RzPanel1->clearText();
    }
    m_text.clear();
    applyFilter();
    // The two waits are nested so that the first vouchers are on screen before fetchAll takes the
    // rest; called in one go, the user would wait for the whole list.
    afterPaint([this] {
        reopen();
        afterPaint([this] { takeRest(); });
    });
}

void Ttransferlistefrm::takeRest()
{
    try {
        sqltransfer->fetchAll();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // Runs after a failed read too, so the edit button follows what the query really holds.
    rowsChanged();
}

void Ttransferlistefrm::reopen()
{
    try {
        // Closing first makes open() send the statement again, which brings in vouchers changed
        // since the last reading.
        sqltransfer->close();
        sqltransfer->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    rowsChanged();
}

void Ttransferlistefrm::rowsChanged() { RzBitBtn1->setEnabled(sqltransfer->isActive() && !sqltransfer->isEmpty()); }

// ------------------------------------------------------------------ narrowing

// The search and the range, both in memory: the vouchers are read once.
void Ttransferlistefrm::applyFilter()
{
    // The criteria are copied into locals because the filter captures by value. It keeps the
    // values it was set with, and later changes to the members count only when applyFilter runs
    // again.
    const QString text = m_text;
    const QString field = transferlist::columnField(static_cast<transferlist::Column>(m_column));
    const mainsearch::Match match = m_match;
    const QDate first = m_first, last = m_last;
    // With no text and neither date given, the filter is removed instead of testing rows that
    // would have no condition to meet.
    if (text.isEmpty() && !first.isValid() && !last.isValid()) {
        sqltransfer->clearFilter();
    } else {
        sqltransfer->setFilter([=](const kit::Dataset &d, int row) {
            // A voucher has to pass both tests. An empty text skips the first, so a search by date
            // alone depends only on TARIH.
            if (!text.isEmpty() && !transferlist::textMatches(d.storeValue(row, field).toString(), text, match)) return false;
            return transferlist::dateInRange(d.storeValue(row, QStringLiteral("TARIH")).toDate(), first, last);
        });
    }
    rowsChanged();
}

void Ttransferlistefrm::cxTextEdit1PropertiesChange()
{
    // Text, column and match take effect at once, as they change. The dates are not read here: the
    // last range listed stays in force while the user types.
    m_text = RzPanel1->aranan->text();
    m_column = RzPanel1->column();
    m_match = RzPanel1->match();
    applyFilter();
}

void Ttransferlistefrm::RzBitBtn5Click()
{
    // The dates are taken over only when the list is requested, so changing a date in the panel
    // has no effect before that. The text already typed still applies.
    m_first = RzPanel1->firstDate();
    m_last = RzPanel1->lastDate();
    applyFilter();
}

// ------------------------------------------------------------------ reopening a voucher

void Ttransferlistefrm::RzBitBtn1Click()
{
    // The button, F2 and a double click all end here; without an open query and a row there is no
    // voucher to open.
    if (!sqltransfer->isActive() || sqltransfer->isEmpty()) return;
    Ttransferfrm *f = Ttransferfrm::createExisting(sqltransfer->fieldByName(QStringLiteral("REFNO")).asString(), this);
    // Null means that createExisting has already told the user why. The form deletes itself on
    // closing, so f is not used after showModal.
    if (f) {
        f->KULLANICI_ADI = KULLANICI_ADI;
        f->HOST = HOST;
        f->IP = IP;
        f->showModal();
    }
    // Runs whether or not the form opened: the voucher may have been changed, cancelled or found
    // missing, and the list should show that.
    reopen();
}
