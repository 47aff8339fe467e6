// The warranty invoice's actions: a new invoice, the line computation and
// the passes over every line, the typed cells' follow-ups, the pickers and
// the amount discount. The arithmetic is DataModule2's (the sales invoice's,
// without withholding: a warranty header never withholds).
#include "sales/forms/garantifaturaform.h"

#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/numberseries.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"
#include "sales/forms/invoicebuffers.h"
#include "sales/forms/invoiceformparts.h"
#include "sales/invoicerows.h"
#include "stock/forms/parcasecform.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using kit::Money;
using kit::Msg;

namespace {

using sales::buffers::hasLines;
using sales::buffers::header;
using sales::buffers::lines;

// The one code handed to the part, price and account pickers, so all three are told the same
// caller.
const QString Mode = QStringLiteral("GFATURA");

} // namespace

// ---------------------------------------------------------------- a new invoice

void Tgarantifaturafrm::yeniFatura()
{
    // The latest rates too: a line in Dolar or Euro is priced at once.
    DataModule2->startInvoice(TDataModule2::InvoiceKind::Warranty);
    // Posted before the window's own state is touched: if startInvoice or this post throws, the
    // strings, kayitdurum and the focus below stay as they were.
    header().post();
    // HESAP_KODU is among them, so this has to come before hesapBilgisiOku, which would otherwise
    // read the previous invoice's account again.
    for (QString *s : {&faturanokontrol, &SFATURAREFNO, &bankakodu, &kasakodu, &HESAP_KODU, &SERVISNO, &PERAKENDE_REFNO})
        s->clear();
    kayitdurum = QStringLiteral("Yeni");
    servis = QStringLiteral("0");
    cxDBComboBox1->setEnabled(true);
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
    hesapBilgisiOku();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(sales::AccountInfoPage);
    cxDBButtonEdit1->setFocus();
}

void Tgarantifaturafrm::cxButton3Click()
{
    // yeniFatura catches nothing itself; when a step fails the ones after it are skipped and the
    // error is told here.
    try {
        yeniFatura();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

QString Tgarantifaturafrm::otosfno()
{
    // Each call asks the series again and overwrites sfno; the header is not written here.
    sfno = data::proposeNumber(DataModule1->baglanti1, data::Series::GarantiFatura);
    return sfno;
}

// Reads with HESAP_KODU as it stands, so a caller sets or clears that first.
void Tgarantifaturafrm::hesapBilgisiOku() { sales::reopenWith(sqlhesapbilgi, QStringLiteral("OLD_HESAP_KODU"), HESAP_KODU); }

// ---------------------------------------------------------------- computation

void Tgarantifaturafrm::afterCompute(bool ok)
{
    // False stands for a line whose numbers could not be computed. A database error has already
    // been told by then and comes back as true, so it does not bring this second message.
    if (!ok) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

void Tgarantifaturafrm::hesapla()
{
    // Taken before the line is computed and posted, so a caller can return to the line the
    // computation started on; -1 when the buffer is closed.
    kayitno = sales::buffers::currentLine();
    afterCompute(sales::buffers::computeCurrent());
}

void Tgarantifaturafrm::hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine)
{
    // kayitno is overwritten at each line visited and ends on the last one: a caller that wants
    // its own line back keeps a copy.
    afterCompute(sales::buffers::computeAll(setLine, kayitno));
}

// The apply button, a chosen price and the amount discount all come through here, so the three
// treat the lines alike.
void Tgarantifaturafrm::setAllFirstDiscounts() { hepsiniHesapla(sales::buffers::headerFirstDiscount()); }

void Tgarantifaturafrm::RzToolbarButton1Click() { setAllFirstDiscounts(); }

void Tgarantifaturafrm::RzToolbarButton2Click()
{
    // The setter changes no field: each line is put into edit, recomputed and posted with what it
    // already holds.
    hepsiniHesapla([](kit::Dataset &) {});
}

void Tgarantifaturafrm::cxDBComboBox2PropertiesCloseUp()
{
    // The pass ends on the last line. With row 1 of four current it leaves row 3, and setRow(1)
    // brings the user back; the range test keeps out the -1 of a closed buffer.
    const int at = sales::buffers::currentLine();
    hepsiniHesapla(sales::buffers::vatIncluded(cxDBComboBox2->currentText()));
    if (at >= 0 && at < lines().recordCount()) lines().setRow(at);
}

// ---------------------------------------------------------------- typed cells

void Tgarantifaturafrm::lineEdited(const QString &field)
{
    sales::buffers::followUpCell(field, {this, [this] { hesapla(); }, &kayitno,
                                         [this](const QString &cell) { focusCell(cell); }, [this] { newLine(); }});
}

void Tgarantifaturafrm::newLine()
{
    sales::appendBlankLine(lines());
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

void Tgarantifaturafrm::focusCell(const QString &field)
{
    if (lines().isActive()) gfaturagrid->focusCell(lines().row(), field);
}

// ---------------------------------------------------------------- lines

void Tgarantifaturafrm::RzToolbarButton3Click()
{
    QString kod;
    try {
        // Read before anything changes: when the setting cannot be read, no line is added and the
        // page stays.
        kod = sales::buffers::salesCode();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    cxPageControl2->setCurrentIndex(sales::StockInfoPage);
    if (kod == QLatin1String("Stok Kodu")) {
        openPartPicker();
        return;
    }
    newLine();
    // Any other setting, an empty one included, starts the line at its stock code.
    if (kod == QLatin1String("Barkod")) focusCell(QStringLiteral("BARKOD"));
    else if (kod == QLatin1String("Seri No")) focusCell(QStringLiteral("SERINO"));
    else focusCell(QStringLiteral("STOKKODU"));
}

void Tgarantifaturafrm::RzToolbarButton4Click()
{
    // hesapla leaves the totals alone once no line is left, so these four are named for
    // removeCurrentLine to zero.
    sales::buffers::removeCurrentLine([this] { hesapla(); }, {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM"});
    // Without a line removeCurrentLine returns before it runs hesapla, so the button and the count
    // are refreshed here too.
    RzToolbarButton4->setEnabled(hasLines());
    kalemsayisi();
}

void Tgarantifaturafrm::openPartPicker()
{
    cxPageControl2->setCurrentIndex(sales::StockInfoPage);
    kit::Dataset &l = lines();
    try {
        // The picker adds the card as a line of its own: an empty line left
        // for typing would stay behind it.
        if (l.isEditing()) l.post();
        if (hasLines() && sales::isBlankLine(l)) l.deleteRecord();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Tparcasecfrm::open(Mode, Tparcasecfrm::dataModuleCaller(Mode, [this] { hesapla(); }));
    // Runs even when nothing was picked: dropping the blank line above may have changed the
    // current row.
    hesapla();
    focusCell(QStringLiteral("MIKTAR"));
}

void Tgarantifaturafrm::gfaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(); }

void Tgarantifaturafrm::gfaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(); }

void Tgarantifaturafrm::gfaturagridayarBIRIMFIYATIPropertiesButtonClick()
{
    // fiyatSecildi sets this to 1 when the line takes a price; a 1 left from an earlier pick would
    // pass for a choice made now.
    fiyatdurdevam = 0;
    if (!sales::buffers::pickPrice(this, Mode, fiyatdurdevam)) return;
    hesapla();
    // hesapla has just put the priced line here, and the pass over every line overwrites it, hence
    // the copy.
    const int priced = kayitno;
    setAllFirstDiscounts();
    if (priced >= 0 && priced < lines().recordCount()) lines().setRow(priced);
}

void Tgarantifaturafrm::fiyatSecildi(Money price)
{
    // When the line does not take the price the flag stays 0.
    if (sales::takeLinePrice(lines(), price)) fiyatdurdevam = 1;
}

// ---------------------------------------------------------------- account

void Tgarantifaturafrm::cxDBButtonEdit1PropertiesButtonClick()
{
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(sales::AccountInfoPage);
    sales::openAccountPicker(this, Mode);
    // Read after the picker returns, since hesapSecildi sets the new HESAP_KODU; without a choice
    // the same account is read again.
    hesapBilgisiOku();
}

void Tgarantifaturafrm::cxDBButtonEdit1Exit() { HESAP_KODU = cxDBButtonEdit1->text(); }

void Tgarantifaturafrm::hesapSecildi(kit::Dataset &account)
{
    const accounts::PickedAccount a = accounts::PickedAccount::fromRow(account);
    try {
        // HESAP_KODU follows only when the header took the account, so the two do not name
        // different ones.
        accounts::fillWarrantyInvoiceHeader(header(), a, QDate::currentDate());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    HESAP_KODU = a.code;
}

// ---------------------------------------------------------------- amount discount

void Tgarantifaturafrm::RzToolbarButton6Click()
{
    // The dialog works the percentage out against this invoice's lines and
    // hands it back through the "gf" target.
    sales::buffers::openAmountDiscount(this, sales::discountcaller::WarrantyInvoice);
}

void Tgarantifaturafrm::tutarIskontoUygula(Money percent)
{
    // The lines are recomputed only when setDiscountPercent reports success.
    if (sales::buffers::setDiscountPercent(percent)) setAllFirstDiscounts();
}
