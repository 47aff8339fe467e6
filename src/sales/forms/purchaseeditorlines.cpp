// The supplier's invoice's actions: a new invoice, the line computation and
// the passes over every line, the typed cells' follow-ups, the pickers and
// dialogs it opens.
#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/switches.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/invoicerows.h"
#include "sales/invoicesave.h"
#include "sales/forms/purchaseeditor.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/forms/tutariskform.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stokform.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using kit::Money;
using kit::Msg;

namespace sales {

namespace {

bool hasRows(kit::Dataset &d) { return d.isActive() && d.recordCount() > 0; }

void setMoney(kit::Dataset &d, const char *field, Money v)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(QVariant::fromValue(v));
}

} // namespace

// ---------------------------------------------------------------- a new invoice

void PurchaseEditor::yeniFatura(const QString &kdvdh)
{
    // The rates of a new invoice are the latest: a line in Dolar or Euro is priced at once.
    const linecalc::Rates rates = DataModule2->latestRates();
    faturahafiza->emptyTable();
    faturaust->emptyTable();
    faturaust->append();
    auto set = [this](const char *f, const QVariant &v) { faturaust->fieldByName(QString::fromLatin1(f)).setValue(v); };
    set("FATURATARIH", QDate::currentDate());
    set("ODEME", OpenInvoice);
    set("KDVDH", kdvdh);
    set("DOLAR_KUR", QVariant::fromValue(rates.dollar));
    set("EURO_KUR", QVariant::fromValue(rates.euro));
    faturaust->post();

    for (QString *s : {&faturanokontrol, &AFATURAREFNO, &HESAP_KODU}) s->clear();
    forgetPayment();
    kayitdurum = QStringLiteral("Yeni");
    hesapBilgisiOku();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountInfoPage);
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasRows(*faturahafiza));
    cxDBButtonEdit1->setFocus();
}

void PurchaseEditor::cxButton3Click()
{
    try {
        yeniFatura(QStringLiteral("Hariç"));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void PurchaseEditor::hesapBilgisiOku() { reopenWith(sqlhesapbilgi, QStringLiteral("OLD_HESAP_KODU"), HESAP_KODU); }

void PurchaseEditor::stokBilgisiOku()
{
    const bool onLine = faturahafiza->isActive() && !faturahafiza->isEmpty();
    reopenWith(sqlstokbilgi, QStringLiteral("OLD_STOK_KODU"),
               onLine ? faturahafiza->fieldByName(QStringLiteral("STOKKODU")).asString() : QString());
}

void PurchaseEditor::kalemsayisi()
{
    Label4->setText(QStringLiteral("Kalem Sayısı : ") + QString::number(faturahafiza->recordCount()));
}

// ---------------------------------------------------------------- computation

bool PurchaseEditor::hesaplaSatir()
{
    const bool ok = purchase::recomputeLine(*faturahafiza, purchase::headerRates(*faturaust));
    if (faturahafiza->isEditing()) faturahafiza->post();
    return ok;
}

void PurchaseEditor::afterCompute(bool ok)
{
    if (!ok) Msg::notice(QStringLiteral("Birim Fiyat Format Hatası"));
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasRows(*faturahafiza));
}

void PurchaseEditor::hesapla()
{
    kayitno = faturahafiza->row();
    bool ok = true;
    try {
        ok = hesaplaSatir();
        // Without a line the totals keep what they show.
        if (ok && hasRows(*faturahafiza)) purchase::recomputeTotals(*faturaust, *faturahafiza);
    } catch (const kit::NumberError &) {
        ok = storeLineAsItStands(*faturahafiza);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    afterCompute(ok);
}

template <class SetLine>
void PurchaseEditor::hepsiniHesapla(SetLine setLine)
{
    kit::Dataset &l = *faturahafiza;
    bool ok = true;
    try {
        for (l.first(); !l.eof(); l.next()) {
            l.edit();
            setLine(l);
            ok = hesaplaSatir() && ok;
        }
        if (hasRows(l)) purchase::recomputeTotals(*faturaust, l);
    } catch (const kit::NumberError &) {
        ok = storeLineAsItStands(l);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (kayitno >= 0 && kayitno < l.recordCount()) l.setRow(kayitno);
    afterCompute(ok);
}

void PurchaseEditor::RzToolbarButton1Click()
{
    kayitno = faturahafiza->row();
    const Money percent = faturaust->fieldByName(QStringLiteral("ISKYUZDE")).asMoney();
    hepsiniHesapla([percent](kit::Dataset &l) {
        setMoney(l, "ISKONTOYTL", Money());
        setMoney(l, "ISK1", percent);
    });
}

void PurchaseEditor::RzToolbarButton2Click()
{
    kayitno = faturahafiza->row();
    hepsiniHesapla([](kit::Dataset &) {});
}

void PurchaseEditor::cxDBComboBox2PropertiesCloseUp()
{
    kayitno = faturahafiza->row();
    const QString dahil = kit::xText(cxDBComboBox2->currentText() == QLatin1String("Dahil"));
    hepsiniHesapla([&dahil](kit::Dataset &l) { l.fieldByName(QStringLiteral("DAHILMI")).setValue(dahil); });
}

// ---------------------------------------------------------------- typed cells

void PurchaseEditor::lineEdited(const QString &field)
{
    static const QStringList keepsLine = {QStringLiteral("ISK1"),        QStringLiteral("ISK2"),
                                          QStringLiteral("ISK3"),        QStringLiteral("MIKTAR"),
                                          QStringLiteral("BIRIMFIYATI"), QStringLiteral("KDV"),
                                          QStringLiteral("DAHILMI"),     QStringLiteral("PARA_BIRIMI"),
                                          QStringLiteral("SERINO")};
    if (keepsLine.contains(field)) {
        hesapla();
        if (kayitno >= 0 && kayitno < faturahafiza->recordCount()) faturahafiza->setRow(kayitno);
    } else if (field == QLatin1String("STOKKODU")) {
        // After the grid has stored the cell: an unknown code asks a question.
        QTimer::singleShot(0, this, [this] { kartGirildi(purchase::Lookup::Code); });
    } else if (field == QLatin1String("BARKOD")) {
        QTimer::singleShot(0, this, [this] { kartGirildi(purchase::Lookup::Barcode); });
    }
}

void PurchaseEditor::fillLine(purchase::Lookup how)
{
    kit::Dataset &l = *faturahafiza;
    const stock::PickedCard card = stock::PickedCard::fromRow(*sqlstok);
    l.edit();
    purchase::fillFromCard(l, card, how, purchase::headerIncludesVat(*faturaust), m_profile.kind);
    l.post();
}

void PurchaseEditor::kartGirildi(purchase::Lookup how)
{
    kit::Dataset &l = *faturahafiza;
    if (!hasRows(l)) return;
    const int row = l.row();
    const bool byCode = how == purchase::Lookup::Code;
    QString &typed = byCode ? kod : barkodkodu;
    typed = l.fieldByName(byCode ? QStringLiteral("STOKKODU") : QStringLiteral("BARKOD")).asString();
    // An emptied code or barcode names no card: the line keeps what it holds.
    if (typed.trimmed().isEmpty()) return;
    const QString key = byCode ? QStringLiteral("STOK_KODU") : QStringLiteral("BARKOD");
    try {
        if (TDataModule2::findStockCard(sqlstok, key, typed)) {
            fillLine(how);
        } else if (!byCode) {
            l.edit();
            purchase::clearUnknown(l, how);
            l.post();
        } else if (!typed.isEmpty()
                   && Msg::ask(typed + QStringLiteral(" Kodlu Malzeme Bulunamadı\rTanımlamak İstermisiniz"))) {
            StockCardPreset preset;
            preset.code = typed;
            Tstokfrm::createNew(preset, this)->showModal();
            l.setRow(row);
            if (TDataModule2::findStockCard(sqlstok, key, typed)) {
                fillLine(purchase::Lookup::NewCard);
            } else {
                l.edit();
                purchase::clearUnknown(l, purchase::Lookup::NewCard);
                l.post();
            }
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    l.setRow(row);
    // The quantity and the price the card gave count at once.
    hesapla();
    stokBilgisiOku();
    if (byCode) focusCell(QStringLiteral("BIRIMI"));
}

// ---------------------------------------------------------------- lines

void PurchaseEditor::newLine()
{
    appendBlankLine(*faturahafiza);
    kalemsayisi();
    RzToolbarButton4->setEnabled(hasRows(*faturahafiza));
}

void PurchaseEditor::focusCell(const QString &field) { afaturagrid->focusCell(faturahafiza->row(), field); }

void PurchaseEditor::RzToolbarButton3Click()
{
    QString kodu;
    try {
        kodu = setting("SATIS_KODU");
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    cxPageControl2->setCurrentIndex(StockInfoPage);
    if (kodu == QLatin1String("Stok Kodu")) {
        // The picker adds the chosen card as a line of its own.
        openPartPicker();
        return;
    }
    newLine();
    if (kodu == QLatin1String("Barkod")) focusCell(QStringLiteral("BARKOD"));
    else if (kodu == QLatin1String("Seri No")) focusCell(QStringLiteral("SERINO"));
    else focusCell(QStringLiteral("STOKKODU"));
}

void PurchaseEditor::RzToolbarButton4Click()
{
    if (!hasRows(*faturahafiza)) return;
    try {
        faturahafiza->deleteRecord();
        faturaust->edit();
        for (const char *f : {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM"}) setMoney(*faturaust, f, Money());
        faturaust->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (hasRows(*faturahafiza)) hesapla();
    else afterCompute(true);
    showRemovedNotice();
}

void PurchaseEditor::openPartPicker()
{
    cxPageControl2->setCurrentIndex(StockInfoPage);
    kit::Dataset &l = *faturahafiza;
    try {
        // An empty line left for typing would stay behind the picked one.
        if (l.isEditing()) l.post();
        if (hasRows(l) && isBlankLine(l)) l.deleteRecord();
        TDataModule1::reopen(DataModule1->islemkod);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    const auto hesaplaFn = [this] { hesapla(); };
    stock::PickerCaller caller;
    caller.handOver = m_profile.movesStock ? stock::purchaseInvoiceHandOver(l, *faturaust, hesaplaFn)
                                           : stock::servicesInvoiceHandOver(l, *faturaust, hesaplaFn);
    caller.priceFormat = hanegoruntu;
    Tparcasecfrm::open(m_profile.pickCode, caller);
    hesapla();
    if (hasRows(l)) focusCell(QStringLiteral("MIKTAR"));
}

void PurchaseEditor::afaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(); }

void PurchaseEditor::afaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(); }

void PurchaseEditor::afaturagridayarBIRIMFIYATIPropertiesButtonClick()
{
    kit::Dataset &l = *faturahafiza;
    if (!hasRows(l)) return;
    fiyatdurdevam = 0;
    Tstokfiyatfrm picker(this);
    picker.islemdurum = m_profile.pickCode;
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
    // The header's discount goes to every line again, as after any price chosen.
    RzToolbarButton1Click();
}

void PurchaseEditor::fiyatSecildi(Money price)
{
    if (takeLinePrice(*faturahafiza, price)) fiyatdurdevam = 1;
}

// ---------------------------------------------------------------- account

void PurchaseEditor::cxDBButtonEdit1PropertiesButtonClick()
{
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(AccountInfoPage);
    openAccountPicker(this, m_profile.pickCode);
    hesapBilgisiOku();
}

void PurchaseEditor::cxDBButtonEdit1Exit() { HESAP_KODU = cxDBButtonEdit1->text(); }

void PurchaseEditor::hesapSecildi(const accounts::PickedAccount &a)
{
    try {
        accounts::fillPurchaseInvoiceHeader(*faturaust, a, QDate::currentDate());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    HESAP_KODU = a.code;
}

// ---------------------------------------------------------------- amount discount

Money PurchaseEditor::toplamIskontosuz() { return purchase::totalWithoutFirstDiscount(*faturaust, *faturahafiza); }

void PurchaseEditor::RzToolbarButton6Click()
{
    Money total;
    try {
        if (faturahafiza->isEditing()) faturahafiza->post();
        total = faturaust->fieldByName(QStringLiteral("GENELTOPLAM")).asMoney();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Ttutariskfrm dialog(this);
    dialog.yer = m_profile.discountCode;
    dialog.toplamfatura = total;
    dialog.showModal();
}

void PurchaseEditor::tutarIskontoUygula(Money percent)
{
    try {
        faturaust->edit();
        setMoney(*faturaust, "ISKYUZDE", percent);
        faturaust->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    RzToolbarButton1Click();
}

} // namespace sales
