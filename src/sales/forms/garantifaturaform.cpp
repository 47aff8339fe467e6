// The warranty invoice window: the invoice editor on DataModule2's buffers
// with the sales arithmetic and no withholding. "Kaydet", "Yazdır" and
// "İptal Et" gather the invoice and the user's answer, then the sales save's
// service writes or cancels it as a warranty invoice, in one transaction each.
#include "sales/forms/garantifaturaform.h"

#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/numberseries.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "sales/forms/documentform.h"
#include "sales/forms/retailgridcells.h"
#include "sales/invoicereopen.h"
#include "sales/invoicesave.h"

#include <QTableView>
#include <QToolButton>

using kit::Msg;

Tgarantifaturafrm *garantifaturafrm = nullptr;

namespace {

const QString LiraColumn = QStringLiteral(",0.00");

} // namespace

// ---------------------------------------------------------------- construction

Tgarantifaturafrm::Tgarantifaturafrm(QWidget *parent)
    : InvoiceEditor(sales::EditorKind::Warranty, parent)
{
    garantifaturafrm = this;
    // Called from this constructor and not from the base's: while the base is being constructed, a
    // virtual call would not reach this class's buildHeader(), buildGrid() or connectKind().
    build(DataModule2->faturaust, DataModule2->faturahafiza, DataModule2->sqlstokbilgi);
}

Tgarantifaturafrm::~Tgarantifaturafrm()
{
    if (garantifaturafrm == this) garantifaturafrm = nullptr;
}

void Tgarantifaturafrm::buildHeader(QWidget *page)
{
    // The shared header builder returns the editors it made; the tax number's is kept for this
    // form's public field. The options are designated initialisers, so they must stay in the order
    // the struct declares them.
    cxDBTextEdit4 = buildColumnsHeader(page, {.taxNoName = "cxDBTextEdit4",
                                              .kindBeforeNumber = false,
                                              .rateHint = {},
                                              .applyCaption = QStringLiteral("Kalem İskonto Uygula"),
                                              .applyHint = {},
                                              .discountTyped = true,
                                              .specialTax = false,
                                              .totalsInLira = false})
                        .taxNo;
}

// Builds the line grid in a fixed order: columns first, since formats, sums, widths and button
// cells address them by field name, then the default widths, then the user's stored layout, and
// last the cell editors.
void Tgarantifaturafrm::buildGrid()
{
    kit::Dataset *lines = DataModule2->faturahafiza;
    // The columns in screen order (the row number stands before them).
    sales::addLineColumns(
        gfaturagrid, lines,
        sales::invoiceLineColumns(
            {"STOKKODU", "STOKCINSI", "SERINO", "BARKOD", "MARKA", "MODEL", "BIRIMI", "RENK", "PARA_BIRIMI", "MIKTAR",
             "BIRIMFIYATI", "KDV", "DAHILMI", "ISK1", "ISK2", "ISK3", "BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL",
             "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM", "MALIYET", "KZ"},
            {{"PARA_BIRIMI", "Para Brimi", true}, {"ISKSUZ_SATIRTOPLAM", "ISKSUZ_SATIRTOPLAM", false}}));
    for (const char *f : {"ISK1", "ISK2", "ISK3"}) gfaturagrid->setDisplayFormat(QString::fromLatin1(f), LiraColumn);
    for (const char *f : {"BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL", "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL",
                          "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM"})
        gfaturagrid->setDisplayFormat(QString::fromLatin1(f), LiraColumn);
    // The two unit price columns get the lira format above but no footer sum, because adding unit
    // prices of different lines means nothing; these five are line amounts and can be added.
    for (const char *f : {"TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM"})
        gfaturagrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, LiraColumn);
    gfaturagrid->setFooterVisible(true);
    // Blanks the cell's text so that the value does not appear beside what the CheckCell delegate,
    // set on this column below, shows.
    gfaturagrid->setFormatter(QStringLiteral("DAHILMI"), [](const QVariant &) { return QString(); });
    gfaturagrid->setColumnWidth(QStringLiteral("STOKKODU"), 110);
    gfaturagrid->setColumnWidth(QStringLiteral("STOKCINSI"), 220);
    gfaturagrid->setColumnWidth(QStringLiteral("BARKOD"), 120);
    gfaturagrid->setColumnWidth(QStringLiteral("DAHILMI"), 50);
    // Comes after the default widths, so that a stored layout can replace them, and before the
    // next line, so that BIRIMFIYATIYTL is hidden whatever the layout says.
    gfaturagrid->restoreLayout();
    gfaturagrid->setColumnVisible(QStringLiteral("BIRIMFIYATIYTL"), false);

    sales::setupLineView(gfaturagrid);
    // The view wants a column number, so it is looked up by field name and stays right when
    // columns are added. A view does not take ownership of its delegate; the grid is handed to the
    // delegate's constructor.
    gfaturagrid->view()->setItemDelegateForColumn(gfaturagrid->model()->columnOf(QStringLiteral("DAHILMI")),
                                                  new sales::CheckCell(gfaturagrid));
    sales::addButtonCell(gfaturagrid, lines, "STOKKODU", [this] { gfaturagridayarSTOKKODUPropertiesButtonClick(); });
    sales::addButtonCell(gfaturagrid, lines, "STOKCINSI", [this] { gfaturagridayarSTOKCINSIPropertiesButtonClick(); });
    sales::addButtonCell(gfaturagrid, lines, "BIRIMFIYATI", [this] { gfaturagridayarBIRIMFIYATIPropertiesButtonClick(); });
}

void Tgarantifaturafrm::connectKind()
{
    // Both "Güncelle" buttons price every line at the rates as they stand.
    connect(RzToolbarButton5, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton2Click);
}

void Tgarantifaturafrm::gfaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(); }

void Tgarantifaturafrm::gfaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(); }

void Tgarantifaturafrm::gfaturagridayarBIRIMFIYATIPropertiesButtonClick() { openPricePicker(); }

// ---------------------------------------------------------------- openers

Tgarantifaturafrm *Tgarantifaturafrm::createNew(QWidget *parent)
{
    // startNew() runs as the prepare step: if it throws, makeDocumentForm() shows the error,
    // deletes the form and returns null.
    return sales::makeDocumentForm<Tgarantifaturafrm>(parent, [](Tgarantifaturafrm &f) { f.startNew(); });
}

// A null from createNew() needs no check here, since showDocumentForm() does nothing with it; the
// user has already been told why.
void Tgarantifaturafrm::openNew() { sales::showDocumentForm(createNew(kit::mainWindow())); }

void Tgarantifaturafrm::reopen(const QVariantMap &row, const QString &host, const QString &ip,
                               const sales::ReopenCaller &caller)
{
    auto *f = new Tgarantifaturafrm(caller.parent);
    // The step is a lambda that captures row, host, ip and f by reference, so it has to run before
    // reopen() returns and must not be kept for later.
    f->showSaved(
        [&] {
            // The buffers are filled before eskiFatura() sets the form's state from the same row;
            // if filling throws, eskiFatura() is not reached.
            sales::fillBuffers(DataModule1->baglanti1, sales::ReopenKind::Warranty, row, *DataModule2->faturaust,
                               *DataModule2->faturahafiza);
            f->eskiFatura(row, host, ip);
        },
        caller);
}

void Tgarantifaturafrm::eskiFatura(const QVariantMap &row, const QString &host, const QString &ip)
{
    // A row without TEKNISYEN gives an empty string, not an error.
    TEKNISYEN = row.value(QStringLiteral("TEKNISYEN")).toString();
    savedInvoiceShown(row, host, ip);
}

// ---------------------------------------------------------------- a new invoice

void Tgarantifaturafrm::yeniFatura()
{
    // The latest rates too: a line in Dolar or Euro is priced at once.
    DataModule2->startInvoice(TDataModule2::InvoiceKind::Warranty);
    // The new header is posted before the form's own fields are reset, and newInvoiceShown() comes
    // last, when buffers and fields both describe the new invoice.
    header().post();
    forgetPayment();
    // Both go into the save request, so values left from an earlier invoice would be stored with
    // this one.
    SERVISNO.clear();
    PERAKENDE_REFNO.clear();
    servis = QStringLiteral("0");
    newInvoiceShown();
}

QString Tgarantifaturafrm::otosfno()
{
    // Keeps the proposed number in sfno as well as returning it, so a further call replaces what
    // sfno held.
    sfno = data::proposeNumber(DataModule1->baglanti1, data::Series::GarantiFatura);
    return sfno;
}

// ---------------------------------------------------------------- account

void Tgarantifaturafrm::hesapSecildi(kit::Dataset &account)
{
    const accounts::PickedAccount a = accounts::PickedAccount::fromRow(account);
    try {
        accounts::fillWarrantyInvoiceHeader(header(), a, QDate::currentDate());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // Reached only when the header was filled. After an error HESAP_KODU keeps the previous
    // account, which the cancel passes on as the shown account.
    HESAP_KODU = a.code;
}

// ---------------------------------------------------------------- save, print, cancel

void Tgarantifaturafrm::cxButton8Click()
{
    // A refusal, a conflict or an error rolled back whole: the buffers and the form stay as they were.
    kit::served<sales::SaveRefused>([&] {
        // Must come first: the request is gathered from the buffers, and a value still being typed
        // would otherwise be missing from it.
        postTyped();
        sales::SaveRequest r = sales::gatherWarrantyRequest(header(), lines(), SERVISNO, PERAKENDE_REFNO);
        fillRequest(r);
        // Runs before the question, so the user is not asked to confirm an invoice that is then
        // refused on these grounds.
        sales::checkBeforeQuestion(r);
        // Leaves only the lambda; answering no ends the save before the number check and before
        // anything is written.
        if (!Msg::ask(QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"))) return;
        sales::checkTypedNumber(DataModule1->baglanti1, r);
        sales::refuseNegativeQuantities(r.lines);
        // kaydedildi() receives the result of a finished save. If saveInvoice() throws, it is not
        // called, and a SaveRefused goes to kayitReddi() instead.
        kaydedildi(sales::saveInvoice(DataModule1->baglanti1, r));
    }, [this](const sales::SaveRefused &e) { kayitReddi(e); });
}

// The warranty's own form beside the sales invoice's.
void Tgarantifaturafrm::cxButton2Click() { yazdir(QStringLiteral("sf.fr3")); }

void Tgarantifaturafrm::cxButton10Click()
{
    // An invoice still marked "Yeni" has not been saved, so there is nothing stored to cancel.
    if (kayitdurum == QLatin1String("Yeni")) return;
    iptalEt([this](kit::Connection &db) {
        sales::CancelRequest c;
        c.kind = sales::WarrantyInvoiceKind;
        // SFATURAREFNO is a reference to the base editor's storedRef, so this is the number the
        // rows are stored under, even if the number in the header has been edited since.
        c.ref = SFATURAREFNO;
        c.loadedVersion = loadedVersion;
        // The account, cash box and bank are sent as the form holds them, beside the version it
        // loaded, so the service gets the state the user was looking at when cancelling.
        c.shownAccount = HESAP_KODU;
        c.shownBox = kasakodu;
        c.shownBank = bankakodu;
        sales::cancelInvoice(db, c);
    });
}
