// What the supplier's invoice does its own way: a new invoice, the purchase
// arithmetic on its own buffers, a typed stock code or barcode looked up (a
// new card offered), a removed line and the part picker's hand-over.
#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/forms/purchaseeditor.h"
#include "sales/invoicerows.h"
#include "sales/invoicesave.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stokform.h"

#include <QTimer>

using kit::Money;
using kit::Msg;

namespace sales {

// ---------------------------------------------------------------- a new invoice

void PurchaseEditor::yeniFatura(const QString &kdvdh)
{
    // The rates of a new invoice are the latest: a line in Dolar or Euro is priced at once.
    const linecalc::Rates rates = DataModule2->latestRates();
    // The rates are fetched before anything is emptied, so an error thrown while fetching them
    // leaves the invoice in the buffers untouched.
    faturahafiza->emptyTable();
    faturaust->emptyTable();
    faturaust->append();
    auto set = [this](const char *f, const QVariant &v) { faturaust->fieldByName(QString::fromLatin1(f)).setValue(v); };
    set("FATURATARIH", QDate::currentDate());
    set("ODEME", OpenInvoice);
    set("KDVDH", kdvdh);
    set("DOLAR_KUR", QVariant::fromValue(rates.dollar));
    set("EURO_KUR", QVariant::fromValue(rates.euro));
    // The header is a single posted row from here on. The other methods read rates, VAT choice and
    // totals from that row, so it has to exist before the window is told of the new invoice.
    faturaust->post();

    // A payment held for the previous invoice must not reach this one: kayitIstegi copies the held
    // payment into each request.
    forgetPayment();
    newInvoiceShown();
}

void PurchaseEditor::yeniFatura() { yeniFatura(QStringLiteral("Hariç")); }

void PurchaseEditor::stokBilgisiOku()
{
    // The query is reopened even when there is no line, with an empty code, because there is then
    // no current row whose STOKKODU could be read.
    const bool onLine = faturahafiza->isActive() && !faturahafiza->isEmpty();
    reopenWith(sqlstokbilgi, QStringLiteral("OLD_STOK_KODU"),
               onLine ? faturahafiza->fieldByName(QStringLiteral("STOKKODU")).asString() : QString());
}

// ---------------------------------------------------------------- computation

bool PurchaseEditor::hesaplaSatir()
{
    // Works on the current line only and posts it whatever the result, so a caller may move the
    // cursor straight afterwards. The result tells whether the line could be computed.
    const bool ok = purchase::recomputeLine(*faturahafiza, purchase::headerRates(*faturaust));
    if (faturahafiza->isEditing()) faturahafiza->post();
    return ok;
}

// Computes the line first and the totals second, as the totals are taken from the lines. A line
// that fails leaves the totals unchanged.
bool PurchaseEditor::computeCurrent()
{
    bool ok = true;
    try {
        ok = hesaplaSatir();
        // Without a line the totals keep what they show.
        if (ok && hasLines()) purchase::recomputeTotals(*faturaust, *faturahafiza);
    } catch (const kit::NumberError &) {
        ok = storeLineAsItStands(*faturahafiza);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    return ok;
}

bool PurchaseEditor::computeAll(const std::function<void(kit::Dataset &)> &setLine)
{
    kit::Dataset &l = *faturahafiza;
    bool ok = true;
    try {
        // Each line is opened, changed by setLine and then computed and posted by hesaplaSatir
        // before the cursor moves on. The totals are computed once, after the last line.
        for (l.first(); !l.eof(); l.next()) {
            l.edit();
            setLine(l);
            // hesaplaSatir stands to the left of && so that it runs for each line even after one
            // has failed. With results true, false, true the third line is still computed and the
            // pass answers false.
            ok = hesaplaSatir() && ok;
        }
        if (hasLines()) purchase::recomputeTotals(*faturaust, l);
    } catch (const kit::NumberError &) {
        ok = storeLineAsItStands(l);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // The cursor goes back to the line the pass started on.
    if (kayitno >= 0 && kayitno < l.recordCount()) l.setRow(kayitno);
    return ok;
}

// ---------------------------------------------------------------- typed cells

void PurchaseEditor::lineEdited(const QString &field)
{
    // Edits to these fields can change an amount. SERINO belongs here because typing one sets
    // MIKTAR to 1 through the hook in connectKind. Fields named in neither this list nor the two
    // branches below, such as RENK, trigger nothing.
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
    // Reads the row sqlstok stands on, so this may be called only after findStockCard has answered
    // true for that query.
    const stock::PickedCard card = stock::PickedCard::fromRow(*sqlstok);
    l.edit();
    purchase::fillFromCard(l, card, how, purchase::headerIncludesVat(*faturaust), m_profile.kind);
    l.post();
}

// Looks up what was typed on the current line and goes one of three ways: a card found fills the
// line, an unknown barcode is cleared without a question, and an unknown code offers a new card.
// Answering no to that offer leaves the line as typed, and the recomputation below still runs.
void PurchaseEditor::kartGirildi(purchase::Lookup how)
{
    kit::Dataset &l = *faturahafiza;
    // The call arrives through a timer, so the line may have been removed since the cell was
    // edited.
    if (!hasLines()) return;
    const int row = l.row();
    const bool byCode = how == purchase::Lookup::Code;
    // A reference, so the assignment below also records the text in kod or barkodkodu.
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
            // The card window may have been closed without saving, or the card saved under another
            // code. Only a second lookup tells whether the typed code now exists.
            if (TDataModule2::findStockCard(sqlstok, key, typed)) {
                fillLine(purchase::Lookup::NewCard);
            } else {
                l.edit();
                purchase::clearUnknown(l, purchase::Lookup::NewCard);
                l.post();
            }
        }
    } catch (const std::exception &e) {
        // After an error the line is not recomputed and the focus stays where it is.
        Msg::dbError(e);
        return;
    }
    l.setRow(row);
    // The quantity and the price the card gave count at once.
    hesapla();
    // Read directly because the code changed while the cursor stayed on the same line, so
    // currentChanged cannot be relied on to ask for it.
    stokBilgisiOku();
    if (byCode) focusCell(QStringLiteral("BIRIMI"));
}

// ---------------------------------------------------------------- lines

void PurchaseEditor::RzToolbarButton4Click()
{
    if (!hasLines()) return;
    try {
        faturahafiza->deleteRecord();
        faturaust->edit();
        // Zeroed here because computeCurrent and computeAll leave the totals alone when there are
        // no lines. Removing the only line of an invoice of 120 would otherwise leave 120 in
        // GENELTOPLAM. If lines remain, hesapla fills the totals again below.
        for (const char *f : {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM"}) setMoney(*faturaust, f, Money());
        faturaust->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (hasLines()) hesapla();
    else afterCompute(true);
    showRemovedNotice();
}

bool PurchaseEditor::openPartPickerFor()
{
    try {
        // The picker is opened only after this table has been reopened; on failure the answer is
        // false and no window appears.
        TDataModule1::reopen(DataModule1->islemkod);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    // Captures this editor, so it may be called only while the editor is alive.
    const auto hesaplaFn = [this] { hesapla(); };
    stock::PickerCaller caller;
    caller.handOver = m_profile.movesStock ? stock::purchaseInvoiceHandOver(*faturahafiza, *faturaust, hesaplaFn)
                                           : stock::servicesInvoiceHandOver(*faturahafiza, *faturaust, hesaplaFn);
    caller.priceFormat = hanegoruntu;
    Tparcasecfrm::open(m_profile.pickCode, caller);
    return true;
}

void PurchaseEditor::afaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(); }

void PurchaseEditor::afaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(); }

void PurchaseEditor::afaturagridayarBIRIMFIYATIPropertiesButtonClick() { openPricePicker(); }

// ---------------------------------------------------------------- account

void PurchaseEditor::hesapSecildi(const accounts::PickedAccount &a)
{
    try {
        accounts::fillPurchaseInvoiceHeader(*faturaust, a, QDate::currentDate());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // Taken over only after the header has been filled without an error, so the code that the
    // cancel later passes on stays in step with the header.
    HESAP_KODU = a.code;
}

// ---------------------------------------------------------------- amount discount

Money PurchaseEditor::toplamIskontosuz() { return purchase::totalWithoutFirstDiscount(*faturaust, *faturahafiza); }

} // namespace sales
