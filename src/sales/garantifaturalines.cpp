// The warranty invoice's actions: a new invoice, the line computation and
// the passes over every line, the typed cells' follow-ups, the pickers and
// the amount discount. The arithmetic is DataModule2's (the sales invoice's,
// without withholding: a warranty header never withholds).
#include "sales/garantifaturaform.h"

#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/numberseries.h"
#include "kit/db/sqlquery.h"
#include "kit/text/switches.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"
#include "sales/invoiceformparts.h"
#include "sales/invoicerows.h"
#include "sales/stokfiyatform.h"
#include "sales/tutariskform.h"
#include "stock/parcasecform.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using kit::Money;
using kit::Msg;

namespace {

// The buffers belong to DataModule2 and are dereferenced unchecked, so the data module has to
// exist before any action of the form runs.
kit::Dataset &lines() { return *DataModule2->faturahafiza; }
kit::Dataset &header() { return *DataModule2->faturaust; }
bool hasLines() { return lines().isActive() && lines().recordCount() > 0; }

void setMoney(kit::Dataset &d, const char *field, Money v)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(QVariant::fromValue(v));
}

// The code this form gives to the part, price and account pickers. The price picker finds its
// hand-over function by this exact text.
const QString Mode = QStringLiteral("GFATURA");

} // namespace

// ---------------------------------------------------------------- a new invoice

void Tgarantifaturafrm::yeniFatura()
{
    // The latest rates too: a line in Dolar or Euro is priced at once.
    DataModule2->startInvoice(TDataModule2::InvoiceKind::Warranty);
    header().post();
    // Leftovers of the previous invoice would go into the next save as its stored reference,
    // account, cash box and bank. HESAP_KODU also has to be empty before hesapBilgisiOku reads by
    // it.
    for (QString *s : {&faturanokontrol, &SFATURAREFNO, &bankakodu, &kasakodu, &HESAP_KODU, &SERVISNO, &PERAKENDE_REFNO})
        s->clear();
    // "Yeni" makes the save treat the invoice as new and keeps printing and cancelling off until
    // kaydedildi changes it to "Eski".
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
    try {
        yeniFatura();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Only a proposal: after saving, the header takes the number that saveInvoice returns.
QString Tgarantifaturafrm::otosfno()
{
    sfno = data::proposeNumber(DataModule1->baglanti1, data::Series::GarantiFatura);
    return sfno;
}

void Tgarantifaturafrm::hesapBilgisiOku() { sales::reopenWith(sqlhesapbilgi, QStringLiteral("OLD_HESAP_KODU"), HESAP_KODU); }

// ---------------------------------------------------------------- computation

bool Tgarantifaturafrm::hesaplaSatir()
{
    // The line is posted whether or not the computation succeeded. A NumberError skips the post,
    // which is why both callers catch it and store the line through storeLineAsItStands.
    const bool ok = DataModule2->recomputeInvoiceLine();
    if (lines().isEditing()) lines().post();
    return ok;
}

void Tgarantifaturafrm::afterCompute(bool ok)
{
    if (!ok) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasLines());
}

// Recomputes the current line and then the totals, which are left alone when the line fails or
// none is there. Callers use kayitno afterwards to put the cursor back on the computed row; it is
// -1 when the lines are not open.
void Tgarantifaturafrm::hesapla()
{
    kayitno = lines().isActive() ? lines().row() : -1;
    bool ok = true;
    try {
        ok = hesaplaSatir();
        if (ok && hasLines()) DataModule2->recomputeInvoiceTotals();
    } catch (const kit::NumberError &) {
        ok = sales::storeLineAsItStands(lines());
    } catch (const std::exception &e) {
        // ok is still true here, so a database error shows its own message without the price
        // format notice on top.
        Msg::dbError(e);
    }
    afterCompute(ok);
}

template <class SetLine>
void Tgarantifaturafrm::hepsiniHesapla(SetLine setLine)
{
    // Lets setLine change each line, then recomputes it. hesaplaSatir stands before `&& ok` so
    // that it runs even after a failure: if the second of three lines fails, ok goes true, false,
    // false, yet the third is computed and the totals follow. An exception, unlike a false, ends
    // the pass.
    kit::Dataset &l = lines();
    if (!l.isActive()) return;
    bool ok = true;
    try {
        for (l.first(); !l.eof(); l.next()) {
            // Opened before setLine writes to it; hesaplaSatir posts it again before next() moves
            // on.
            l.edit();
            setLine(l);
            kayitno = l.row();
            ok = hesaplaSatir() && ok;
        }
        // The pass ends on the last line and kayitno names that line too, so a caller that wants
        // its old row back has to keep it in a variable of its own.
        l.last();
        if (hasLines()) DataModule2->recomputeInvoiceTotals();
    } catch (const kit::NumberError &) {
        ok = sales::storeLineAsItStands(lines());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    afterCompute(ok);
}

// Overwrites the first discount of the lines with the header's ISKYUZDE, including percentages
// typed on single lines, and clears their ISKONTOYTL amounts.
void Tgarantifaturafrm::setAllFirstDiscounts()
{
    const Money percent = header().isActive() ? header().fieldByName(QStringLiteral("ISKYUZDE")).asMoney() : Money();
    hepsiniHesapla([percent](kit::Dataset &l) {
        setMoney(l, "ISKONTOYTL", Money());
        setMoney(l, "ISK1", percent);
    });
}

void Tgarantifaturafrm::RzToolbarButton1Click() { setAllFirstDiscounts(); }

void Tgarantifaturafrm::RzToolbarButton2Click()
{
    // Nothing to set: the lines are recomputed as they stand.
    hepsiniHesapla([](kit::Dataset &) {});
}

void Tgarantifaturafrm::cxDBComboBox2PropertiesCloseUp()
{
    const QString dahil = kit::xText(cxDBComboBox2->currentText() == QLatin1String("Dahil"));
    // Kept apart from kayitno, which the pass overwrites.
    const int at = lines().isActive() ? lines().row() : -1;
    hepsiniHesapla([&dahil](kit::Dataset &l) { l.fieldByName(QStringLiteral("DAHILMI")).setValue(dahil); });
    if (at >= 0 && at < lines().recordCount()) lines().setRow(at);
}

// ---------------------------------------------------------------- typed cells

void Tgarantifaturafrm::lineEdited(const QString &field)
{
    // After these fields the cursor goes back to the computed row. PARA_BIRIMI and ISKONTOYTL
    // recompute without that step, the code and barcode cells move the focus on, and a field not
    // named in this method does nothing.
    static const QStringList keepsLine = {QStringLiteral("ISK1"), QStringLiteral("ISK2"), QStringLiteral("ISK3"),
                                          QStringLiteral("MIKTAR"), QStringLiteral("BIRIMFIYATI"), QStringLiteral("KDV"),
                                          QStringLiteral("DAHILMI")};
    if (keepsLine.contains(field)) {
        hesapla();
        if (kayitno >= 0 && kayitno < lines().recordCount()) lines().setRow(kayitno);
    } else if (field == QLatin1String("PARA_BIRIMI") || field == QLatin1String("ISKONTOYTL")) {
        hesapla();
    } else if (field == QLatin1String("STOKKODU")) {
        hesapla();
        // Run from the event loop, after the handling of the current edit has returned. With
        // `this` as context the call is dropped if the form is destroyed first.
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
        kit::Dataset *p = DataModule1->parametreler;
        if (!p->isActive()) TDataModule1::reopen(p);
        p->first();
        // An empty parameter table gives an empty kod, which ends in the last branch: a new line
        // with the cursor in STOKKODU.
        kod = p->isEmpty() ? QString() : p->fieldByName(QStringLiteral("SATIS_KODU")).asString();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    cxPageControl2->setCurrentIndex(sales::StockInfoPage);
    // Leaves before newLine, since the picker brings its own line.
    if (kod == QLatin1String("Stok Kodu")) {
        openPartPicker();
        return;
    }
    newLine();
    if (kod == QLatin1String("Barkod")) focusCell(QStringLiteral("BARKOD"));
    else if (kod == QLatin1String("Seri No")) focusCell(QStringLiteral("SERINO"));
    else focusCell(QStringLiteral("STOKKODU"));
}

void Tgarantifaturafrm::RzToolbarButton4Click()
{
    if (!hasLines()) return;
    try {
        lines().deleteRecord();
        hesapla();
        // hesapla skips the totals once no line is left, so the amounts of the deleted line would
        // stay in the header; they are zeroed by hand.
        if (!hasLines()) {
            header().edit();
            for (const char *f : {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM"}) setMoney(header(), f, Money());
            header().post();
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    RzToolbarButton4->setEnabled(hasLines());
    kalemsayisi();
    sales::showRemovedNotice();
}

// Shared by the toolbar and the buttons in the code and name cells. An error while the lines are
// tidied ends it before the picker opens.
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
    hesapla();
    focusCell(QStringLiteral("MIKTAR"));
}

void Tgarantifaturafrm::gfaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(); }

void Tgarantifaturafrm::gfaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(); }

void Tgarantifaturafrm::gfaturagridayarBIRIMFIYATIPropertiesButtonClick()
{
    kit::Dataset &l = lines();
    if (!hasLines()) return;
    // The flag tells the outcomes apart: fiyatSecildi sets it to 1 once the line has taken a
    // price, and 0 after the picker closes means there is nothing to recompute.
    fiyatdurdevam = 0;
    Tstokfiyatfrm picker(this);
    picker.islemdurum = Mode;
    try {
        picker.showStock(l.fieldByName(QStringLiteral("STOKKODU")).asString(),
                         l.fieldByName(QStringLiteral("STOKCINSI")).asString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    picker.showModal();
    if (fiyatdurdevam == 0) return;
    hesapla();
    // hesapla has just put the priced row into kayitno, and the discount pass will replace it.
    // With four lines and row 1 priced, kayitno goes from 1 to 3, while the cursor returns to row
    // 1 through this copy.
    const int priced = kayitno;
    setAllFirstDiscounts();
    if (priced >= 0 && priced < l.recordCount()) l.setRow(priced);
}

void Tgarantifaturafrm::fiyatSecildi(Money price)
{
    // A price the line did not take leaves the flag at 0, as if none had been chosen.
    if (sales::takeLinePrice(lines(), price)) fiyatdurdevam = 1;
}

// ---------------------------------------------------------------- account

void Tgarantifaturafrm::cxDBButtonEdit1PropertiesButtonClick()
{
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(sales::AccountInfoPage);
    sales::openAccountPicker(this, Mode);
    // Reads by HESAP_KODU, which hesapSecildi sets for a picked account; without a pick the same
    // account is read again.
    hesapBilgisiOku();
}

// Follows the typed text, because the save sends HESAP_KODU along as the account shown.
void Tgarantifaturafrm::cxDBButtonEdit1Exit() { HESAP_KODU = cxDBButtonEdit1->text(); }

void Tgarantifaturafrm::hesapSecildi(kit::Dataset &account)
{
    const accounts::PickedAccount a = accounts::PickedAccount::fromRow(account);
    try {
        accounts::fillWarrantyInvoiceHeader(header(), a, QDate::currentDate());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // Reached only when the header took the account, so after an error the previous code stays.
    HESAP_KODU = a.code;
}

// ---------------------------------------------------------------- amount discount

void Tgarantifaturafrm::RzToolbarButton6Click()
{
    Money total;
    try {
        // An edit still open in the grid is posted before the grand total is read for the dialog.
        if (lines().isEditing()) lines().post();
        total = header().fieldByName(QStringLiteral("GENELTOPLAM")).asMoney();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The dialog works the percentage out against this invoice's lines and
    // hands it back through the "gf" target.
    Ttutariskfrm dialog(this);
    dialog.yer = sales::discountcaller::WarrantyInvoice;
    dialog.toplamfatura = total;
    dialog.showModal();
}

// The percentage goes into the header first because setAllFirstDiscounts reads it from ISKYUZDE.
// If that write fails, the lines are not touched.
void Tgarantifaturafrm::tutarIskontoUygula(Money percent)
{
    try {
        header().edit();
        setMoney(header(), "ISKYUZDE", percent);
        header().post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    setAllFirstDiscounts();
}
