// The supplier's invoice window: the invoice editor on buffers of its own,
// with the purchase arithmetic, the cards looked up by a typed code or
// barcode (purchaseeditorlines.cpp) and the save and the cancel
// (purchaseeditorsave.cpp).
#include "sales/forms/purchaseeditor.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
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

// Goods keep their shelf on the line; services bought have none.
std::vector<LineColumn> lineColumns(bool shelf)
{
    std::vector<LineColumn> c = invoiceLineColumns(
        {"STOKKODU", "STOK_GRUBU", "STOKCINSI", "SERINO", "BARKOD", "MARKA", "MODEL", "RAFNO", "BIRIMI", "RENK",
         "PARA_BIRIMI", "MIKTAR", "BIRIMFIYATI", "KDV", "ISK1", "ISK2", "ISK3", "BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL",
         "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL"});
    // qstrcmp compares the characters. Comparing the two const char pointers with == would compare
    // addresses, and the shelf column could stay in the services window.
    if (!shelf) std::erase_if(c, [](const LineColumn &l) { return qstrcmp(l.field, "RAFNO") == 0; });
    return c;
}

kit::SqlQuery *query(QObject *parent, const char *name, const QString &sql)
{
    // The form is the parent, so the query is deleted with the window and nothing here has to free
    // it.
    return new kit::SqlQuery(&DataModule1->baglanti1, QString::fromLatin1(name), sql, parent);
}

} // namespace

// ---------------------------------------------------------------- construction

PurchaseEditor::PurchaseEditor(purchase::Kind kind, QWidget *parent)
    : InvoiceEditor(kind == purchase::Kind::Goods ? EditorKind::Purchase : EditorKind::ServicesBought, parent),
      m_profile(purchase::profile(kind))
{
    // Both buffers must exist and be open before build is called below, which is handed them
    // together with the card query. buildGrid and connectKind also use faturahafiza directly.
    faturaust = new kit::MemTable(QStringLiteral("faturaust"), purchase::headerFields(), this);
    faturahafiza = new kit::MemTable(QStringLiteral("faturahafiza"), purchase::lineFields(kind), this);
    faturaust->open();
    faturahafiza->open();
    sqlstokbilgi = query(this, "sqlstokbilgi",
                         QStringLiteral("Select STOK_KODU,STOK_ADI,BAKIYE from stok\nWhere STOK_KODU=:OLD_STOK_KODU"));
    sqlstok = query(this, "sqlstok", QStringLiteral("Select * from stok"));
    // Called from this constructor's body because during the base constructor a virtual call would
    // not yet reach buildHeader, buildGrid and connectKind of this class. m_profile is already set
    // by then, and buildGrid needs it to choose the columns.
    build(faturaust, faturahafiza, sqlstokbilgi);
}

PurchaseEditor::~PurchaseEditor() = default;

void PurchaseEditor::buildHeader(QWidget *page)
{
    const ColumnsHeaderEditors e = buildColumnsHeader(page, {.taxNoName = "cxDBTextEdit6",
                                                             .kindBeforeNumber = true,
                                                             .rateHint = QStringLiteral("Güncelle"),
                                                             .applyCaption = {},
                                                             .applyHint = QStringLiteral("Execute"),
                                                             .discountTyped = false,
                                                             .specialTax = true,
                                                             .totalsInLira = true});
    // These two pointers hold no value until this point. connectKind and haneduzenle dereference
    // otvtutaredit, so the header has to be built before either of them runs.
    cxDBTextEdit6 = e.taxNo;
    otvtutaredit = e.specialTax;
}

void PurchaseEditor::buildGrid()
{
    addLineColumns(afaturagrid, faturahafiza, lineColumns(m_profile.movesStock));
    // The lambda reads the rates from the header each time it is called, not once while the grid
    // is being built. A rate changed later therefore counts for the next number typed.
    limitLineNumbers(afaturagrid, faturahafiza, LineArithmetic::Invoice, [this] { return purchase::headerRates(*faturaust); });
    for (const char *f : {"ISK1", "ISK2", "ISK3"}) afaturagrid->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00"));
    afaturagrid->setFooterVisible(true);
    // The two widths are defaults. They are set before restoreLayout so that a layout restored
    // there can overrule them; in the opposite order they would overwrite it.
    afaturagrid->setColumnWidth(QStringLiteral("STOKCINSI"), 220);
    afaturagrid->setColumnWidth(QStringLiteral("BARKOD"), 120);
    afaturagrid->restoreLayout();
    setupLineView(afaturagrid);
    addButtonCell(afaturagrid, faturahafiza, "STOKKODU", [this] { afaturagridayarSTOKKODUPropertiesButtonClick(); });
    addButtonCell(afaturagrid, faturahafiza, "STOKCINSI", [this] { afaturagridayarSTOKCINSIPropertiesButtonClick(); });
    addButtonCell(afaturagrid, faturahafiza, "BIRIMFIYATI", [this] { afaturagridayarBIRIMFIYATIPropertiesButtonClick(); });
}

void PurchaseEditor::connectKind()
{
    // Both "Güncelle" buttons price every line at the rates as they stand.
    connect(RzToolbarButton5, &QToolButton::clicked, this, &PurchaseEditor::RzToolbarButton2Click);
    // Leaving the ÖTV brings it into the grand total.
    connect(otvtutaredit, &QLineEdit::editingFinished, this, &PurchaseEditor::hesapla);

    // A serial number typed counts one item.
    faturahafiza->onFieldEdited = [](kit::Dataset &l, kit::Field f) {
        // Setting MIKTAR from inside the edit hook cannot loop, because the hook reacts to SERINO
        // alone. An emptied serial number leaves the quantity as it is.
        if (f.name() == QLatin1String("SERINO") && !f.asString().isEmpty())
            l.fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(kit::Money(1)));
    };
    // "Stok Bilgisi" follows the current line. A pass over every line moves
    // the cursor line by line: the card is read once, when the pass is over.
    connect(faturahafiza, &kit::Dataset::currentChanged, this, [this] {
        // One read is queued at a time. When a pass moves the cursor over 20 lines, the first move
        // queues the read and the other 19 return here.
        if (m_stockInfoDue) return;
        m_stockInfoDue = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the read, so that a cursor move arriving from now on queues a
                // fresh read instead of being swallowed.
                m_stockInfoDue = false;
                stokBilgisiOku();
            },
            Qt::QueuedConnection);
    });
}

// ---------------------------------------------------------------- openers

void PurchaseEditor::yeniFaturaMenuden() { yeniFatura(m_profile.openingVat); }

// The loading is handed to the base class as a function, which leaves the showing and the
// afterClose to it. The function holds row, host and ip by reference, so it is valid only until
// this call returns.
void PurchaseEditor::showSaved(const QVariantMap &row, const QString &host, const QString &ip,
                               const ReopenCaller &caller)
{
    InvoiceEditor::showSaved(
        [&] {
            kit::Connection &conn = DataModule1->baglanti1;
            TDataModule1::reopen(DataModule1->kasa);
            TDataModule1::reopen(DataModule1->banka);
            const ReopenKind kind = m_profile.kind == purchase::Kind::Goods ? ReopenKind::Purchase : ReopenKind::ServicesBought;
            // The buffers are filled before the payment is dealt with, since holdPayment works on
            // the header row in faturaust.
            fillBuffers(conn, kind, row, *faturaust, *faturahafiza);
            // Drops whatever payment the editor held. If readStoredPayment finds none for this
            // invoice, nothing is left that kayitIstegi could put into the next save.
            forgetPayment();
            // Saved again, a paid invoice writes the payment it was paid with.
            if (const auto payment = readStoredPayment(conn, row, m_profile.side)) holdPayment(*payment, *faturaust);
            savedInvoiceShown(row, host, ip);
        },
        caller);
}

// ---------------------------------------------------------------- showing, keys, closing

void PurchaseEditor::haneduzenle()
{
    // Stays empty when the setting cannot be read or turned into formats. The method then returns
    // before changing anything, so formats set earlier remain in use.
    std::optional<kit::MoneyFormats> f;
    try {
        f = kit::moneyFormats(setting("HANE"), QStringLiteral("TL"));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (!f) return;
    hanegoruntu = f->display;
    haneedit = f->edit;
    // The header's amount boxes take only the number of decimals; the format texts are kept in
    // hanegoruntu and haneedit, and the grid columns below use the first of them.
    for (kit::DbMoneyEdit *e : {Toplamtutaredit, iskontotutaredit, otvtutaredit, kdvtutariedit, geneltoplamedit})
        e->setDecimals(f->decimals);
    for (size_t i = 0; i < std::size(LiraColumns); ++i) {
        const QString field = QString::fromLatin1(LiraColumns[i]);
        afaturagrid->setDisplayFormat(field, hanegoruntu);
        // The index ties this to the order of LiraColumns: 0 to 3 are line amounts that can be
        // added up, 4 and 5 are unit prices, whose sum over different goods would mean nothing. A
        // name inserted among the first four pushes the last amount out of the footer.
        if (i < 4) afaturagrid->setSummary(field, kit::SummaryKind::Sum, hanegoruntu);
    }
}

void PurchaseEditor::formShow()
{
    // The formats are applied at each showing, so a changed HANE setting is picked up without
    // rebuilding the grid.
    haneduzenle();
    // The tab is switched before the focus is set, because a page change in a tab widget can
    // itself move the focus.
    cxPageControl2->setCurrentIndex(AccountInfoPage);
    cxDBButtonEdit1->setFocus();
}

} // namespace sales
