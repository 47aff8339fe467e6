// The sales invoice's actions: a new invoice, the line computation and the
// passes over every line, the typed cells' follow-ups, the pickers and
// dialogs it opens. The arithmetic is DataModule2's; the rules without
// widgets are in the sales services.
#include "sales/mavusatisfaturaform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/text/switches.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"
#include "accounts/accountpicker.h"
#include "sales/invoicerows.h"
#include "sales/stokfiyatform.h"
#include "sales/tutariskform.h"
#include "sales/withholding.h"
#include "stock/parcasecform.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using kit::Money;
using kit::Msg;

namespace {

// Looked up through DataModule2 at each call, so DataModule2 must exist before any slot here runs.
// The lines and the header are buffers of the data module, not of this form.
kit::Dataset &lines() { return *DataModule2->faturahafiza; }
kit::Dataset &header() { return *DataModule2->faturaust; }
// A closed dataset counts as having no lines; isActive is tested first so that recordCount is not
// asked of a closed one.
bool hasLines() { return lines().isActive() && lines().recordCount() > 0; }

void setMoney(kit::Dataset &d, const char *field, Money v)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(QVariant::fromValue(v));
}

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

    // What identified the previous invoice must go before anything is saved: kayitIstegi passes
    // these strings on as the stored reference, the loaded number, the account and the electronic
    // id.
    for (QString *s : {&faturanokontrol, &SFATURAREFNO, &HESAP_KODU, &SERVISNO, &PLAKANO, &TEKNISYEN, &PERAKENDE_REFNO,
                       &E_ID})
        s->clear();
    forgetPayment();
    // "Yeni" makes the next save a new invoice and keeps printing and cancelling off. kaydedildi
    // switches it to "Eski" once the save has succeeded.
    kayitdurum = QStringLiteral("Yeni");
    servis = QStringLiteral("0");
    Label2->hide();
    cxDBComboBox1->setEnabled(true);

    tevkifatSutunlari(false);
    tevkifatkontrol();
    vergiAlanlari(true);
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
    // HESAP_KODU was cleared above, so this reopens the account query with an empty code and the
    // previous customer's figures do not linger.
    hesapBilgisiOku();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountPage);
    cxDBButtonEdit1->setFocus();
}

void Tmavusatisfaturafrm::cxButton3Click()
{
    try {
        yeniFatura();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tmavusatisfaturafrm::hesapBilgisiOku() { sales::reopenWith(sqlhesapbilgi, QStringLiteral("OLD_HESAP_KODU"), HESAP_KODU); }

// ---------------------------------------------------------------- computation

bool Tmavusatisfaturafrm::hesaplaSatir()
{
    // The line is posted even when the computation reports failure, so the typed values stay in
    // the buffer. The result only tells the caller whether to go on and whether to show the
    // notice.
    const bool ok = DataModule2->recomputeInvoiceLine();
    if (lines().isEditing()) lines().post();
    return ok;
}

void Tmavusatisfaturafrm::toplamlar()
{
    // Without a line the totals keep what they show; removing the last line zeroes them.
    if (hasLines()) DataModule2->recomputeInvoiceTotals();
}

// Shared ending of both computing passes. A false result means a price that could not be computed
// and brings up the notice; the line count and the delete button are brought up to date either
// way.
void Tmavusatisfaturafrm::afterCompute(bool ok)
{
    if (!ok) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

void Tmavusatisfaturafrm::hesapla()
{
    // Remembers the row before computing, or -1 when the lines are closed. lineEdited and the
    // price picker use it afterwards to return to the line being worked on, so they must read it
    // before another pass overwrites it.
    kayitno = lines().isActive() ? lines().row() : -1;
    bool ok = true;
    try {
        ok = hesaplaSatir();
        if (ok) toplamlar();
    } catch (const kit::NumberError &) {
        // A number that cannot be read skips the totals, and the header keeps its earlier figures.
        // Whether the notice appears depends on what storeLineAsItStands returns.
        ok = sales::storeLineAsItStands(lines());
    } catch (const std::exception &e) {
        // Here ok is still true, so the database message is not followed by the price notice as
        // well.
        Msg::dbError(e);
    }
    afterCompute(ok);
}

// Runs setLine on each line and recomputes it, then refreshes the totals once at the end. The
// cursor finishes on the last line, so a caller that cares about the current row has to restore it
// itself.
template <class SetLine>
void Tmavusatisfaturafrm::hepsiniHesapla(SetLine setLine)
{
    kit::Dataset &l = lines();
    if (!l.isActive()) return;
    bool ok = true;
    try {
        for (l.first(); !l.eof(); l.next()) {
            // The line must be in edit state before setLine writes to it; hesaplaSatir posts it
            // again before the loop moves on.
            l.edit();
            setLine(l);
            kayitno = l.row();
            ok = hesaplaSatir() && ok;
        }
        l.last();
        toplamlar();
    } catch (const kit::NumberError &) {
        // An unreadable number ends the whole pass: the lines after it are not visited and the
        // totals are not refreshed. A line that merely returns false does neither.
        ok = sales::storeLineAsItStands(lines());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    afterCompute(ok);
}

void Tmavusatisfaturafrm::setAllFirstDiscounts()
{
    // Read once, before the pass starts, and captured by value. A closed header gives zero, which
    // clears the first discount on the lines.
    const Money percent = header().isActive() ? header().fieldByName(QStringLiteral("ISKYUZDE")).asMoney() : Money();
    hepsiniHesapla([percent](kit::Dataset &l) {
        // The amount discount is zeroed along with setting the percentage, so a line does not
        // carry both.
        setMoney(l, "ISKONTOYTL", Money());
        setMoney(l, "ISK1", percent);
    });
}

void Tmavusatisfaturafrm::RzToolbarButton1Click() { setAllFirstDiscounts(); }

void Tmavusatisfaturafrm::RzToolbarButton2Click()
{
    // Nothing is set; the pass merely recomputes each line from its present values and then the
    // totals.
    hepsiniHesapla([](kit::Dataset &) {});
}

void Tmavusatisfaturafrm::RzToolbarButton5Click() { tutarIskontoUygula(Money()); }

void Tmavusatisfaturafrm::cxDBComboBox2PropertiesCloseUp()
{
    // Choosing "Dahil" stores the text for true in DAHILMI on each line, any other choice the text
    // for false. Capturing it by reference is fine because the pass finishes before this slot
    // returns.
    const QString dahil = kit::xText(cxDBComboBox2->currentText() == QLatin1String("Dahil"));
    hepsiniHesapla([&dahil](kit::Dataset &l) { l.fieldByName(QStringLiteral("DAHILMI")).setValue(dahil); });
}

// ---------------------------------------------------------------- typed cells

void Tmavusatisfaturafrm::lineEdited(const QString &field)
{
    // After a change in one of these cells the user stays on the same line, so the row saved by
    // hesapla is selected again, provided it still lies within the record count.
    static const QStringList keepsLine = {QStringLiteral("ISK1"),   QStringLiteral("ISK2"),
                                          QStringLiteral("ISK3"),   QStringLiteral("MIKTAR"),
                                          QStringLiteral("BIRIMFIYATI"), QStringLiteral("KDV"),
                                          QStringLiteral("DAHILMI")};
    if (keepsLine.contains(field)) {
        hesapla();
        if (kayitno >= 0 && kayitno < lines().recordCount()) lines().setRow(kayitno);
    } else if (field == QLatin1String("PARA_BIRIMI") || field == QLatin1String("ISKONTOYTL")
               || field == QLatin1String("TEVKIFAT_KODU")) {
        hesapla();
    } else if (field == QLatin1String("STOKKODU")) {
        hesapla();
        // Deferred to the next turn of the event loop, so the focus moves after the grid has
        // finished with the cell being edited. With this as context, the call is dropped if the
        // form is destroyed first.
        QTimer::singleShot(0, this, [this] { focusCell(QStringLiteral("BIRIMI")); });
    } else if (field == QLatin1String("BARKOD")) {
        hesapla();
        // A scanner goes on with the next item on a line of its own.
        QTimer::singleShot(0, this, [this] {
            newLine();
            focusCell(QStringLiteral("STOKCINSI"));
        });
    }
}

void Tmavusatisfaturafrm::newLine()
{
    sales::appendBlankLine(lines());
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

// Posts first, so that what was just typed is part of the line when it is judged blank. Only the
// current line is looked at; blank lines elsewhere stay.
void Tmavusatisfaturafrm::dropBlankCurrentLine()
{
    kit::Dataset &l = lines();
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
        // The sales code setting decides how a line is started: "Stok Kodu" opens the part picker,
        // "Barkod" and "Seri No" add a line and focus their own cell, and any other value falls
        // back to the STOKKODU cell. If the setting cannot be read, no line is added.
        kod = satisKodu();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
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
    if (!hasLines()) return;
    try {
        lines().deleteRecord();
        hesapla();
        // toplamlar leaves the header alone when there are no lines, so after the last one is
        // removed the totals are zeroed here by hand.
        if (!hasLines()) {
            header().edit();
            for (const char *f : {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM", "TEVKIFATKDVTUTAR"})
                setMoney(header(), f, Money());
            header().post();
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    RzToolbarButton4->setEnabled(hasLines());
    kalemsayisi();
    sales::showRemovedNotice();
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
        // Two counts are needed. With 3 lines, the current one blank, before is 3, the removal
        // leaves 2, dropped becomes true and before is taken again as 2. Cancelling the picker
        // leaves 2, so the blank line is put back; picking a part makes it 3 and the focus goes to
        // MIKTAR.
        dropped = l.recordCount() < before;
        before = l.recordCount();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The picker is handed hesapla as its callback; the call after it brings the line and totals
    // up to date once more when the picker has returned.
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
    kit::Dataset &l = lines();
    if (!hasLines()) return;
    // Reset before the dialog opens. fiyatSecildi sets it to 1 only when the line accepts the
    // price, so closing the dialog without a choice leaves 0 and nothing is recomputed.
    fiyatdurdevam = 0;
    const QString code = l.fieldByName(QStringLiteral("STOKKODU")).asString();
    Tstokfiyatfrm picker(this);
    picker.islemdurum = SalesMode;
    try {
        picker.showStock(code, l.fieldByName(QStringLiteral("STOKCINSI")).asString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    picker.showModal();
    if (fiyatdurdevam == 0) return;
    hesapla();
    const int priced = kayitno;
    setAllFirstDiscounts();
    if (priced >= 0 && priced < l.recordCount()) l.setRow(priced);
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
    hesapBilgisiOku();
}

// Leaving the field takes over a typed code, but does not reload the account figures;
// hesapBilgisiOku does that when it is next called.
void Tmavusatisfaturafrm::cxDBButtonEdit1Exit() { HESAP_KODU = cxDBButtonEdit1->text(); }

void Tmavusatisfaturafrm::hesapSecildi(kit::Dataset &account)
{
    const accounts::PickedAccount a = accounts::PickedAccount::fromRow(account);
    // The header is filled before HESAP_KODU changes. If filling fails, the form keeps its
    // previous account code and tax field state.
    try {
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
        sales::settleInvoiceWithholding(header(), lines(), DataModule2->invoiceWithholds());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tmavusatisfaturafrm::cxDBCheckBox1Click()
{
    tevkifatSutunlari(cxDBCheckBox1->isChecked());
    tevkifatkontrol();
    // The lines are recomputed only after tevkifatkontrol has settled the withholding on header
    // and lines, so the computation works with the settled values.
    if (hasLines()) hesapla();
}

// ---------------------------------------------------------------- amount discount

void Tmavusatisfaturafrm::RzToolbarButton6Click()
{
    Money total;
    try {
        if (lines().isEditing()) lines().post();
        total = header().fieldByName(QStringLiteral("GENELTOPLAM")).asMoney();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Ttutariskfrm dialog(this);
    dialog.yer = sales::discountcaller::SalesInvoice;
    dialog.toplamfatura = total;
    dialog.showModal();
}

void Tmavusatisfaturafrm::tutarIskontoUygula(Money percent)
{
    try {
        // The percentage goes into the header first because setAllFirstDiscounts reads it back
        // from there. For 10, ISKYUZDE becomes 10, then each line gets ISK1 10 and ISKONTOYTL 0.
        // If the header cannot be written, the lines are left untouched.
        header().edit();
        setMoney(header(), "ISKYUZDE", percent);
        header().post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    setAllFirstDiscounts();
}

void Tmavusatisfaturafrm::cxButton11Click() { close(); }
