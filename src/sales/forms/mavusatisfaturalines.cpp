// The sales invoice's actions: a new invoice, the line computation and the
// passes over every line, the typed cells' follow-ups, the pickers and
// dialogs it opens. The arithmetic is DataModule2's; the rules without
// widgets are in the sales services.
#include "sales/forms/mavusatisfaturaform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"
#include "accounts/accountpicker.h"
#include "sales/forms/invoicebuffers.h"
#include "sales/invoicerows.h"
#include "sales/withholding.h"
#include "stock/forms/parcasecform.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using kit::Money;
using kit::Msg;

namespace {

// Both helpers go through DataModule2 on each call, so no reference to a buffer is kept between
// calls.
kit::Dataset &lines() { return *DataModule2->faturahafiza; }
kit::Dataset &header() { return *DataModule2->faturaust; }
// The active test comes first, so a closed buffer counts as having no lines and is not asked for
// its count.
bool hasLines() { return lines().isActive() && lines().recordCount() > 0; }

// Handed to the part, price and account pickers so that they know which kind of document is
// calling.
const QString SalesMode = QStringLiteral("SFATURA");
constexpr int AccountPage = sales::AccountInfoPage;
constexpr int StockPage = sales::StockInfoPage;

} // namespace

// ---------------------------------------------------------------- a new invoice

void Tmavusatisfaturafrm::yeniFatura()
{
    TDataModule2::emptyBuffer(hafizaservis);
    TDataModule2::emptyBuffer(p_arsiv);
    // The opener's header, rates included: a line in Dolar or Euro is priced at once.
    DataModule2->startInvoice(TDataModule2::InvoiceKind::Sales);

    // SFATURAREFNO is a reference to storedRef, so clearing it here also clears the inherited
    // field. HESAP_KODU has to be cleared before hesapBilgisiOku runs further down, or the account
    // summary would be read for the previous invoice's account.
    for (QString *s : {&faturanokontrol, &SFATURAREFNO, &HESAP_KODU, &SERVISNO, &PLAKANO, &TEKNISYEN, &PERAKENDE_REFNO,
                       &E_ID})
        s->clear();
    forgetPayment();
    kayitdurum = QStringLiteral("Yeni");
    servis = QStringLiteral("0");
    Label2->hide();
    cxDBComboBox1->setEnabled(true);

    tevkifatSutunlari(false);
    // Takes its state from the header, so it has to come after startInvoice has set up the new
    // one.
    tevkifatkontrol();
    vergiAlanlari(true);
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
    hesapBilgisiOku();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountPage);
    cxDBButtonEdit1->setFocus();
}

void Tmavusatisfaturafrm::cxButton3Click()
{
    try {
        // The preparation works on the buffers and may throw; the exception is shown here because
        // it must not travel on into Qt's event loop.
        yeniFatura();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Uses HESAP_KODU as it stands, so a caller that changes the account must set that field first.
void Tmavusatisfaturafrm::hesapBilgisiOku() { sales::reopenWith(sqlhesapbilgi, QStringLiteral("OLD_HESAP_KODU"), HESAP_KODU); }

// ---------------------------------------------------------------- computation

void Tmavusatisfaturafrm::toplamlar()
{
    // Without a line the totals keep what they show; removing the last line zeroes them.
    if (hasLines()) DataModule2->recomputeInvoiceTotals();
}

void Tmavusatisfaturafrm::afterCompute(bool ok)
{
    // A failed computation is only reported; the line count and the remove button are still
    // brought up to date.
    if (!ok) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

void Tmavusatisfaturafrm::hesapla()
{
    // Remembers which line was computed, so that a caller can return to it after a pass over all
    // the lines.
    kayitno = sales::buffers::currentLine();
    afterCompute(sales::buffers::computeCurrent());
}

void Tmavusatisfaturafrm::hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine)
{
    // The callers differ only in setLine, which says what to change on the lines: the header's
    // first discount, the VAT choice, or nothing.
    afterCompute(sales::buffers::computeAll(setLine, kayitno));
}

void Tmavusatisfaturafrm::setAllFirstDiscounts() { hepsiniHesapla(sales::buffers::headerFirstDiscount()); }

void Tmavusatisfaturafrm::RzToolbarButton1Click() { setAllFirstDiscounts(); }

void Tmavusatisfaturafrm::RzToolbarButton2Click()
{
    // The empty function changes no field; the pass is run for its recomputation alone.
    hepsiniHesapla([](kit::Dataset &) {});
}

void Tmavusatisfaturafrm::RzToolbarButton5Click() { tutarIskontoUygula(Money()); }

void Tmavusatisfaturafrm::cxDBComboBox2PropertiesCloseUp()
{
    // The choice is read from the combo's text, not from the header buffer.
    hepsiniHesapla(sales::buffers::vatIncluded(cxDBComboBox2->currentText()));
}

// ---------------------------------------------------------------- typed cells

void Tmavusatisfaturafrm::lineEdited(const QString &field)
{
    // The cell rules are shared, so this form lends them its own compute, focus and new-line
    // steps, along with the address of kayitno.
    sales::buffers::followUpCell(field, {this, [this] { hesapla(); }, &kayitno,
                                         [this](const QString &cell) { focusCell(cell); }, [this] { newLine(); }});
}

void Tmavusatisfaturafrm::newLine()
{
    sales::appendBlankLine(lines());
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

void Tmavusatisfaturafrm::dropBlankCurrentLine()
{
    kit::Dataset &l = lines();
    // Pending input is posted first, so that the blank test sees what was typed and does not
    // delete a line being filled in.
    if (l.isEditing()) l.post();
    if (hasLines() && sales::isBlankLine(l)) l.deleteRecord();
}

void Tmavusatisfaturafrm::focusCell(const QString &field)
{
    if (lines().isActive()) sfaturagrid->focusCell(lines().row(), field);
}

// ---------------------------------------------------------------- lines

void Tmavusatisfaturafrm::RzToolbarButton3Click()
{
    QString kod;
    try {
        kod = sales::buffers::salesCode();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // With "Stok Kodu" no blank line is added, because the picker adds its own. With "Barkod" or
    // "Seri No" a blank line is added and that cell focused; any other setting focuses STOKKODU.
    if (kod == QLatin1String("Stok Kodu")) {
        openPartPicker();
        return;
    }
    newLine();
    if (kod == QLatin1String("Barkod")) focusCell(QStringLiteral("BARKOD"));
    else if (kod == QLatin1String("Seri No")) focusCell(QStringLiteral("SERINO"));
    else focusCell(QStringLiteral("STOKKODU"));
    cxPageControl2->setCurrentIndex(StockPage);
}

void Tmavusatisfaturafrm::RzToolbarButton4Click()
{
    // toplamlar leaves the totals alone when there are no lines, so the header fields to be zeroed
    // with the last line are named here.
    sales::buffers::removeCurrentLine([this] { hesapla(); },
                                      {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM", "TEVKIFATKDVTUTAR"});
    RzToolbarButton4->setEnabled(hasLines());
    kalemsayisi();
}

void Tmavusatisfaturafrm::openPartPicker()
{
    cxPageControl2->setCurrentIndex(StockPage);
    kit::Dataset &l = lines();
    int before = 0;
    bool dropped = false;
    try {
        // The picker adds the card as a line of its own: an empty line left
        // for typing would stay behind it.
        before = l.recordCount();
        dropBlankCurrentLine();
        dropped = l.recordCount() < before;
        // Counted again after the drop, so the later comparison sees only what the picker added.
        // With 3 lines, the current one blank: before goes from 3 to 2 and dropped is true. Still
        // 2 afterwards means nothing was picked, and the blank line is put back; 3 means a part
        // was added, and MIKTAR gets the focus.
        before = l.recordCount();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Tparcasecfrm::open(SalesMode, Tparcasecfrm::dataModuleCaller(SalesMode, [this] { hesapla(); }));
    hesapla();
    if (l.recordCount() == before && dropped) {
        newLine();
        focusCell(QStringLiteral("STOKKODU"));
    } else {
        focusCell(QStringLiteral("MIKTAR"));
    }
}

void Tmavusatisfaturafrm::sfaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(); }

void Tmavusatisfaturafrm::sfaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(); }

void Tmavusatisfaturafrm::sfaturagridayarBIRIMFIYATIPropertiesButtonClick()
{
    // Reset before the picker opens; fiyatSecildi sets it to 1 only when the line accepted the
    // price, so an earlier pick cannot count for this one.
    fiyatdurdevam = 0;
    if (!sales::buffers::pickPrice(this, SalesMode, fiyatdurdevam)) return;
    hesapla();
    // Saved because the discount pass below visits all the lines and is also given kayitno.
    const int priced = kayitno;
    setAllFirstDiscounts();
    // The range test skips the move when the saved row does not exist; with 3 lines only rows 0 to
    // 2 qualify.
    if (priced >= 0 && priced < lines().recordCount()) lines().setRow(priced);
}

void Tmavusatisfaturafrm::fiyatSecildi(Money price)
{
    if (sales::takeLinePrice(lines(), price)) fiyatdurdevam = 1;
}

// ---------------------------------------------------------------- account

void Tmavusatisfaturafrm::cxDBButtonEdit1PropertiesButtonClick()
{
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountPage);
    sales::openAccountPicker(this, SalesMode);
    // If no account was picked, HESAP_KODU is unchanged and the same summary is read again.
    hesapBilgisiOku();
}

void Tmavusatisfaturafrm::cxDBButtonEdit1Exit() { HESAP_KODU = cxDBButtonEdit1->text(); }

void Tmavusatisfaturafrm::hesapSecildi(kit::Dataset &account)
{
    const accounts::PickedAccount a = accounts::PickedAccount::fromRow(account);
    try {
        // The header is filled before HESAP_KODU and the tax editors change, so a failure leaves
        // both as they were.
        accounts::fillSalesInvoiceHeader(header(), a, QDate::currentDate(), QTime::currentTime(),
                                         accounts::fallbackInvoiceEmail());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    HESAP_KODU = a.code;
    vergiAlanlari(a.hasTaxNo());
}

// ---------------------------------------------------------------- withholding

void Tmavusatisfaturafrm::tevkifatkontrol()
{
    try {
        // Settles the withholding values without computing amounts; a caller with lines has to run
        // hesapla afterwards.
        sales::settleInvoiceWithholding(header(), lines(), DataModule2->invoiceWithholds());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tmavusatisfaturafrm::cxDBCheckBox1Click()
{
    tevkifatSutunlari(cxDBCheckBox1->isChecked());
    tevkifatkontrol();
    // Runs after the withholding is settled, so the amounts are computed from the new state.
    if (hasLines()) hesapla();
}

// ---------------------------------------------------------------- amount discount

void Tmavusatisfaturafrm::RzToolbarButton6Click()
{
    sales::buffers::openAmountDiscount(this, sales::discountcaller::SalesInvoice);
}

void Tmavusatisfaturafrm::tutarIskontoUygula(Money percent)
{
    // The percentage is stored first and the lines then take their discount from the header; if it
    // is not accepted, the lines stay untouched.
    if (sales::buffers::setDiscountPercent(percent)) setAllFirstDiscounts();
}

void Tmavusatisfaturafrm::cxButton11Click() { close(); }
