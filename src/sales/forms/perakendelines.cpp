// The retail counter's actions: a new sale, the line arithmetic and its
// passes over the basket, the typed cells' follow-ups, the customer, the
// pickers and dialogs it opens, the confirm with its payment step, the
// cancel, the print and the export. The arithmetic is DataModule2's; the
// writing is sales::RetailSales'.
#include "sales/forms/perakendeform.h"

#include "accounts/accountpicker.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/forms/cashformparts.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/text/switches.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "sales/amountdiscount.h"
#include "sales/forms/retailexport.h"
#include "sales/forms/satistahsilatform.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/forms/tutariskform.h"
#include "sales/invoicerows.h"
#include "stock/forms/parcasecform.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using kit::Money;
using kit::Msg;

namespace {

// The basket belongs to DataModule2, not to this form. A post, delete or row move made through
// this reference moves the same current record the line arithmetic works on.
kit::Dataset &lines() { return *DataModule2->hafizaliste; }

const QString RetailMode = QStringLiteral("PERAKENDE");
const QString PriceError = QStringLiteral("Birim Fiyat Format Hatası");

// The date is written in the default locale's short form, so the same day can read differently on
// two machines. It is today's date, whatever "Tarih :" holds.
QString walkInName()
{
    return QStringLiteral("Perakende Satış - ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// Kept apart from holdsAmount because the confirm needs the two answers separately: a row with an
// amount but no item is refused, while a row with neither counts as blank.
bool namesItem(kit::Dataset &l, int row) { return sales::lineHasText(l, row, {"STOK_KODU", "BARKOD", "STOK_ADI", "SERI_NO"}); }
bool holdsAmount(kit::Dataset &l, int row)
{
    return sales::lineHasAmount(l, row, {"MIKTAR", "BIRIMFIYATI", "TUTAR", "TOPLAMTUTARYTL", "SATIRTOPLAMIYTL"});
}

// A line with nothing typed into it: the empty line kept ready for typing,
// the only line the confirm leaves out.
bool isBlankRow(kit::Dataset &l, int row) { return !namesItem(l, row) && !holdsAmount(l, row); }

} // namespace

// ---------------------------------------------------------------- a new sale

void Tperakendefrm::yeniSatis()
{
    // First on purpose: if the buffers cannot be started this throws before any field is touched,
    // and the callers, which catch it, leave the screen as it was.
    showRates(DataModule2->startRetailSale());
    kayitdurum = QStringLiteral("Yeni");
    cxDateEdit1->setDate(QDate::currentDate());
    // Moving away from a registered customer may run the change rule, which clears the code and
    // writes the walk-in name. The explicit steps below give the same result when the type was
    // walk-in already and no change is signalled.
    cxComboBox1->setCurrentText(sales::customertype::WalkIn);
    for (QLineEdit *e : {cxTextEdit1, cxButtonEdit1, cxTextEdit2}) e->clear();
    for (QString *s : {&HESAP_KODU, &HESAPREFNO, &HESAP_ADI, &FISREFNO}) s->clear();
    SURUM = 0;
    cxTextEdit5->setText(walkInName());
    // Rebuilt for each sale, which also drops a name satisiAc added for a reopened one. The empty
    // first entry lets a sale have no salesperson, and it is the sole entry when the staff table
    // is not open.
    cxLookupComboBox1->clear();
    cxLookupComboBox1->addItem(QString());
    kit::Dataset *staff = DataModule1->personel_tablo;
    if (staff->isActive())
        for (int r = 0; r < staff->recordCount(); ++r)
            cxLookupComboBox1->addItem(staff->valueAt(r, staff->fieldIndex(QStringLiteral("PERSONELADI"))).toString());
    cxLookupComboBox1->setCurrentIndex(0);
    // Sets just the enabled state of the code field; the name and the account fields were reset
    // above.
    musteriTuruKurali(false);
    m_totals = {};
    showTotals();
    kalemsayisi();
}

void Tperakendefrm::sButton1Click()
{
    // The line kept ready for typing does not count, so a basket holding nothing else is replaced
    // without a question.
    if (hasLines()
        && !Msg::ask(QStringLiteral("Satış Listesi Sıfırlanacak Devam Etmek İstiyormusunuz?"), QMessageBox::Information))
        return;
    try {
        yeniSatis();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    RzToolbarButton3Click();
}

void Tperakendefrm::showRates(const linecalc::Rates &rates)
{
    cxCurrencyEdit1->setValue(rates.dollar);
    cxCurrencyEdit2->setValue(rates.euro);
}

// An empty rate passes, a text that is no number does not. Both are checked before either is
// stored, so one bad rate leaves the data module with the pair it had.
bool Tperakendefrm::kurlariAl()
{
    const auto rate = [](const kit::DbMoneyEdit *e) {
        const kit::ParsedNumber n = kit::parseNumber(e->text(), cashbank::typedAmountLimits(e));
        return n.ok() || n.status == kit::ParsedNumber::Empty;
    };
    if (!rate(cxCurrencyEdit1) || !rate(cxCurrencyEdit2)) return false;
    DataModule2->setRetailRates({cxCurrencyEdit1->value(), cxCurrencyEdit2->value()});
    return true;
}

// ---------------------------------------------------------------- money formats and totals

void Tperakendefrm::HaneDuzenle()
{
    // Stays empty both when reading the settings throws and when HANE is unknown; either way the
    // formats and the grid are left alone.
    std::optional<kit::MoneyFormats> f;
    try {
        f = kit::moneyFormats(sales::retailSetting("HANE"), sales::retailSetting("PARA_BIRIMI").toString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (!f) return;   // an unknown HANE keeps the formats as they were
    hanegoruntu = f->display;
    haneedit = f->edit;
    for (const char *c : {"ISKONTOYTL", "SATIRTOPLAMIYTL", "KDVTUTARIYTL", "TOPLAMTUTARYTL", "KZ"}) {
        perakendegrid->setDisplayFormat(QString::fromLatin1(c), hanegoruntu);
        perakendegrid->setSummary(QString::fromLatin1(c), kit::SummaryKind::Sum, hanegoruntu);
    }
    showTotals();
}

void Tperakendefrm::showTotals()
{
    // Covers a sale shown before HaneDuzenle has found a format, when hanegoruntu is still empty.
    const QString format = hanegoruntu.isEmpty() ? QStringLiteral(",0.00;-,0.00") : hanegoruntu;
    const std::pair<QLineEdit *, Money> shown[] = {{Toplamtutaredit, m_totals.subtotal},
                                                   {iskontotutaredit, m_totals.discount},
                                                   {kdvtutariedit, m_totals.vat},
                                                   {geneltoplamedit, m_totals.grandTotal}};
    for (const auto &[edit, value] : shown) edit->setText(kit::formatNumber(value, format));
}

void Tperakendefrm::toplamlar()
{
    const linecalc::DocumentTotals t = DataModule2->retailTotals();
    // Filled by position, so the order must follow the members of Totals: subtotal takes the gross
    // amount, then discount, VAT, grand total and profit. Profit has no field on screen;
    // sButton2Click passes it to the payment step.
    m_totals = {t.gross, t.discount, t.vat, t.grandTotal(), t.profit};
    showTotals();
}

void Tperakendefrm::kalemsayisi()
{
    // The ready line is a stored record and is counted: two items followed by it show 3. The
    // confirm and the print drop it first and count again.
    kalemLabel->setText(QStringLiteral("Kalem Sayısı : ") + QString::number(lines().isActive() ? lines().recordCount() : 0));
    RzToolbarButton4->setEnabled(hasRows());
}

bool Tperakendefrm::hasRows() const { return lines().isActive() && lines().recordCount() > 0; }

bool Tperakendefrm::hasLines() const
{
    kit::Dataset &l = lines();
    if (!l.isActive()) return false;
    for (int r = 0; r < l.recordCount(); ++r)
        if (!isBlankRow(l, r)) return true;
    return false;
}

// ---------------------------------------------------------------- the line arithmetic

bool Tperakendefrm::hesaplaSatir()
{
    // The line is posted even when the result is not ok, so amounts already worked out are kept.
    // If the arithmetic throws, the post is skipped and the caller has to end the edit.
    const linecalc::LineResult r = DataModule2->recomputeRetailLine();
    if (lines().isEditing()) lines().post();
    return r.ok();
}

void Tperakendefrm::Hesapla()
{
    HaneDuzenle();
    kit::Dataset &l = lines();
    // A first line that is appended but not yet posted may leave the dataset empty while it is
    // being edited; that line still has to be worked out.
    if (!l.isActive() || (l.isEmpty() && !l.isEditing())) {
        kalemsayisi();
        return;
    }
    // A line of quantity 0 changes nothing: not even the totals.
    if (l.fieldByName(QStringLiteral("MIKTAR")).asInteger() == 0) return;
    // With a bad rate neither the line nor the totals are worked out, and the code goes straight
    // to storing the line and the notice.
    bool ok = kurlariAl();
    try {
        if (ok) ok = hesaplaSatir();
        // Skipped for a line that failed, so the totals on screen stay those of the last good
        // calculation.
        if (ok) toplamlar();
    } catch (const kit::NumberError &) {
        ok = false;
    } catch (const std::exception &e) {
        // Here ok is still true, so the user gets the database message and not the price notice on
        // top of it.
        Msg::dbError(e);
    }
    if (!ok) {
        // What was worked out stays; the line is stored as it stands.
        try {
            if (l.isEditing()) l.post();
        } catch (const std::exception &) {
            // When even the post is refused, the unposted changes are dropped so that the basket
            // does not stay stuck in edit.
            l.cancel();
        }
        Msg::notice(PriceError);
    }
    kalemsayisi();
}

// Works through the basket by moving its current record and stops after the first line that is not
// ok. If the third of five lines fails in this way, lines one to three have been through setLine,
// four and five keep their values, and the totals are still taken from the basket as it stands.
// With bad rates no line is touched.
void Tperakendefrm::hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine)
{
    kit::Dataset &l = lines();
    if (!hasRows()) return;
    HaneDuzenle();
    bool ok = kurlariAl();
    try {
        if (l.isEditing()) l.post();
        for (l.first(); ok && !l.eof(); l.next()) {
            // setLine writes into the record, so the line must be in edit first; hesaplaSatir
            // posts it again before the loop moves on.
            l.edit();
            if (setLine) setLine(l);
            ok = hesaplaSatir() && ok;
        }
        // The current record ends on the last line, not on the one the user was on.
        l.last();
        toplamlar();
    } catch (const kit::NumberError &) {
        ok = false;
        // A thrown NumberError skips the totals, and the line it happened on loses its new value
        // as well.
        if (l.isEditing()) l.cancel();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (!ok) Msg::notice(PriceError);
    kalemsayisi();
}

void Tperakendefrm::RzToolbarButton2Click() { hepsiniHesapla(); }

void Tperakendefrm::tutarIskontoUygula(Money percent)
{
    // Overwrites whatever discount each line had. The value is set before that line's arithmetic,
    // so its amounts and the totals follow from it in the same pass.
    hepsiniHesapla([percent](kit::Dataset &l) { l.fieldByName(QStringLiteral("ISKONTO")).setValue(QVariant::fromValue(percent)); });
}

void Tperakendefrm::RzToolbarButton6Click()
{
    // A cell still being typed is stored before the dialog opens; if that fails, the dialog does
    // not open. Its result comes back through tutarIskontoUygula.
    try {
        if (lines().isEditing()) lines().post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Ttutariskfrm dialog(this);
    dialog.yer = sales::discountcaller::RetailSale;
    dialog.toplamfatura = m_totals.grandTotal;
    dialog.showModal();
}

// ---------------------------------------------------------------- typed cells and lines

void Tperakendefrm::lineEdited(const QString &field)
{
    // Typing in a column found in neither branch, such as SERI_NO, changes no amount and starts no
    // calculation.
    static const QStringList recomputes = {QStringLiteral("STOK_KODU"), QStringLiteral("PARA_BIRIMI"),
                                           QStringLiteral("MIKTAR"),    QStringLiteral("DAHILMI"),
                                           QStringLiteral("KDV"),       QStringLiteral("ISKONTO"),
                                           QStringLiteral("BIRIMFIYATI")};
    if (recomputes.contains(field)) {
        Hesapla();
    } else if (field == QLatin1String("BARKOD")) {
        Hesapla();
        // A scanner goes on with the next item on a line of its own; an
        // emptied barcode scanned nothing.
        if (lines().fieldByName(QStringLiteral("BARKOD")).asString().trimmed().isEmpty()) return;
        // Put off until control is back in the event loop, so the cell's own editing has finished
        // before the basket gets a new row and the focus moves. Tying the timer to this form
        // cancels it if the form is destroyed first.
        QTimer::singleShot(0, this, [this] { newLine(satisKodu()); });
    }
}

// A setting that cannot be read, or one with another value, falls back to the stock code, so there
// is a column to focus in every case.
QString Tperakendefrm::satisKodu() const
{
    QString kod;
    try {
        kod = sales::retailSetting("SATIS_KODU").toString();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    if (kod == QLatin1String("Barkod")) return QStringLiteral("BARKOD");
    if (kod == QLatin1String("Seri No")) return QStringLiteral("SERI_NO");
    return QStringLiteral("STOK_KODU");
}

// Keeps a single ready line at the end: pressing "Malzeme Ekle" twice without typing appends once,
// and the second press just returns to that line. The row is posted empty at once. After a
// database error the count and the focus are still updated.
void Tperakendefrm::newLine(const QString &focusField)
{
    kit::Dataset &l = lines();
    try {
        if (l.isEditing()) l.post();
        l.last();
        // The empty line waiting for typing is the new line.
        if (l.recordCount() == 0 || !isBlankRow(l, l.row())) {
            l.append();
            l.post();
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    kalemsayisi();
    focusCell(focusField);
}

void Tperakendefrm::focusCell(const QString &field)
{
    if (lines().isActive()) perakendegrid->focusCell(lines().row(), field);
}

void Tperakendefrm::RzToolbarButton3Click() { newLine(satisKodu()); }

void Tperakendefrm::RzToolbarButton4Click()
{
    if (!hasRows()) return;
    try {
        lines().deleteRecord();
        if (hasRows()) {
            Hesapla();
        } else {
            // Hesapla returns early on an empty basket without touching the totals, so they are
            // set to zero here.
            m_totals = {};
            showTotals();
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    kalemsayisi();
}

void Tperakendefrm::perakendegridSTOK_KODUPropertiesButtonClick()
{
    // The picker is handed two ways back into this form: the line arithmetic, and the focus on the
    // stock code. Once open returns, the line is worked out again and the cursor goes on to the
    // quantity.
    Tparcasecfrm::open(RetailMode, Tparcasecfrm::dataModuleCaller(RetailMode, [this] { Hesapla(); },
                                                                  [this] { focusCell(QStringLiteral("STOK_KODU")); }));
    Hesapla();
    focusCell(QStringLiteral("MIKTAR"));
}

void Tperakendefrm::stokFiyatListesi()
{
    kit::Dataset &l = lines();
    if (!hasRows()) return;
    try {
        // A typed cell is stored first; if that fails, the price list does not open.
        if (l.isEditing()) l.post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // No caller code: choosing a price there changes nothing here.
    Tstokfiyatfrm picker(this);
    try {
        picker.showStock(l.fieldByName(QStringLiteral("STOK_KODU")).asString(),
                         l.fieldByName(QStringLiteral("STOK_ADI")).asString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    picker.showModal();
    Hesapla();
    focusCell(QStringLiteral("BIRIMFIYATI"));
}

// ---------------------------------------------------------------- customer

void Tperakendefrm::musteriTuruKurali(bool setName)
{
    // Any text other than the registered type counts as walk-in, an empty one included.
    const bool walkIn = cxComboBox1->currentText() != sales::customertype::Registered;
    cxButtonEdit1->setEnabled(!walkIn);
    // Choosing the registered type leaves the name standing until an account is picked or a code
    // is looked up. With setName false nothing but the enabled state changes, which is what
    // yeniSatis needs.
    if (!walkIn || !setName) return;
    cxButtonEdit1->clear();
    for (QString *s : {&HESAP_KODU, &HESAPREFNO, &HESAP_ADI}) s->clear();
    cxTextEdit5->setText(walkInName());
}

void Tperakendefrm::cxComboBox1PropertiesChange() { musteriTuruKurali(true); }

void Tperakendefrm::cxButtonEdit1PropertiesButtonClick()
{
    auto *picker = new Thesapsecfrm(this);
    // Must be set before the picker is shown: under this key the chosen account comes back through
    // hesapSecildi.
    picker->islemdurum = RetailMode;
    picker->listAll();
    picker->showModal();
}

// Screen and HESAP fields are set together because the confirm uses both: satis reads the code and
// name from the screen, while the payment step is also given HESAP_KODU, HESAPREFNO and HESAP_ADI.
void Tperakendefrm::hesapSecildi(const accounts::PickedAccount &a)
{
    cxButtonEdit1->setText(a.code);
    cxTextEdit5->setText(a.name);
    HESAP_KODU = a.code;
    HESAPREFNO = a.ref;
    HESAP_ADI = a.name;
}

// A code that finds no account is wiped from the screen together with the name, which
// sButton2Click then reports as a missing customer. If the lookup throws, everything stays as it
// was.
void Tperakendefrm::cxButtonEdit1Exit()
{
    const QString code = cxButtonEdit1->text().trimmed();
    std::optional<sales::RetailCustomer> c;
    try {
        c = sales::RetailSales(DataModule1->baglanti1).findCustomer(code);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    cxButtonEdit1->setText(c ? c->code : QString());
    // An empty code that finds nothing leaves the name alone, so a name typed by hand survives
    // walking through the field.
    if (c || !code.isEmpty()) cxTextEdit5->setText(c ? c->name : QString());
    HESAP_KODU = c ? c->code : QString();
    HESAPREFNO = c ? c->ref : QString();
    HESAP_ADI = c ? c->name : QString();
}

// ---------------------------------------------------------------- confirm

sales::RetailSale Tperakendefrm::satis() const
{
    sales::RetailSale s;
    s.customerType = cxComboBox1->currentText();
    s.customerName = cxTextEdit5->text();
    s.accountCode = cxButtonEdit1->text();
    s.note = cxTextEdit2->text();
    s.salesPerson = cxLookupComboBox1->currentText();
    // The rates are those last stored by kurlariAl, not the text now in the two fields, so a sale
    // carries the rates its lines were worked out with.
    const linecalc::Rates r = DataModule2->retailRates();
    s.dollarRate = r.dollar;
    s.euroRate = r.euro;
    s.lines = sales::basketLines(lines());
    // 0 for a new sale; for a reopened one the version satisiAc read.
    s.loadedVersion = SURUM;
    return s;
}

void Tperakendefrm::sButton2Click()
{
    durdevam = 0;
    // Trimmed so that a name made of spaces fails the empty check further down.
    cxTextEdit5->setText(cxTextEdit5->text().trimmed());
    Hesapla();
    kit::Dataset &l = lines();
    try {
        if (l.isEditing()) l.post();
        l.last();
        // Just the last row is dropped. A blank row further up stays, passes the item check below,
        // and is stopped by the quantity check.
        if (hasRows() && isBlankRow(l, l.row())) l.deleteRecord();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    kalemsayisi();
    // A line with a quantity or an amount is sold or the sale waits for it.
    for (int r = 0; r < l.recordCount(); ++r) {
        if (namesItem(l, r) || !holdsAmount(l, r)) continue;
        Msg::error(sales::unnamedLineMessage(r + 1));
        l.setRow(r);
        focusCell(QStringLiteral("STOK_KODU"));
        return;
    }
    if (!hasRows()) {
        Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Lütfen Malzeme Girişi Yapınız"), QMessageBox::Critical);
        return;
    }
    const bool registered = cxComboBox1->currentText() == sales::customertype::Registered;
    // The account is the one the code on screen finds now.
    if (registered) cxButtonEdit1Exit();
    if (registered && cxButtonEdit1->text().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Müşteri Seçimi Yapınız"));
        cxButtonEdit1->setFocus();
        return;
    }
    if (cxTextEdit5->text().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Müşteri Adını Yazınız"));
        cxTextEdit5->setFocus();
        return;
    }
    for (int r = 0; r < l.recordCount(); ++r) {
        // Zero, empty and negative quantities are refused. Hesapla skips a line of quantity 0, so
        // its amounts would not have been worked out. The cursor is left on the first such line.
        if (l.valueAt(r, l.fieldIndex(QStringLiteral("MIKTAR"))).toInt() > 0) continue;
        Msg::error(sales::RetailSales::quantityMessage());
        l.setRow(r);
        focusCell(QStringLiteral("MIKTAR"));
        return;
    }

    // Everything the step needs is filled in before showModal, and its outcome is read from it
    // afterwards.
    Tsatistahsilatfrm step(this);
    step.cxDateEdit1->setDate(QDate::currentDate());
    step.HOST = HOST;
    step.IP = IP;
    step.KULLANICI_ADI = KULLANICI_ADI;
    step.setTotals(m_totals.grandTotal, m_totals.subtotal, m_totals.discount, m_totals.vat);
    // A walk-in customer goes with an empty account code and reference and the name typed on
    // screen.
    step.HESAP_KODU = registered ? HESAP_KODU : QString();
    step.HESAPREFNO = registered ? HESAPREFNO : QString();
    step.HESAP_ADI = registered ? HESAP_ADI : cxTextEdit5->text();
    step.kayitdurum = kayitdurum;
    step.cxTextEdit2->setText(cxLookupComboBox1->currentText());
    step.musterituru = registered ? 0 : 1;
    // Empty for a new sale, the stored number for a reopened one.
    step.FISREFNO = cxTextEdit1->text();
    step.ODEMETURU = ODEMETURU;
    step.KZ = m_totals.profit;
    step.satis = satis();
    step.showModal();
    // Leaving the step without storing keeps the basket and header, so the cashier can change them
    // and confirm again.
    if (!step.kaydedildi) return;

    durdevam = 1;
    // yeniSatis clears the number again; it stays visible when the refresh or the preparation of
    // the next sale fails.
    cxTextEdit1->setText(step.satisno);
    ODEMETURU = step.odemeTuru();
    // The next sale, at once, with the newest rates.
    try {
        if (DataModule1->sqlhesap->isActive()) DataModule1->sqlhesap->refresh();
        yeniSatis();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    RzToolbarButton3Click();
}

// ---------------------------------------------------------------- cancel

void Tperakendefrm::sButton3Click()
{
    // Asked before anything else, so a user who may not delete gets that answer whatever state the
    // sale is in.
    if (const auto refused = deleteRefusal()) {
        Msg::error(*refused);
        return;
    }
    const QString n = cxTextEdit1->text();
    if (n.isEmpty()) {
        Msg::show(Msg::defaultTitle(), QStringLiteral("Onaylanmamış Satışı İptal Edemezsiniz"), QMessageBox::Question);
        return;
    }
    if (kayitdurum == QLatin1String("Yeni")) return;
    if (Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Satış İptal Edilecek Devam Etmek İstiyormusunuz?"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    FISREFNO = n;
    // The buffers are emptied once the action reports success. After a failure the sale stays on
    // screen with its number and version, and the form stays open.
    if (!sales::runRetailAction([&] { sales::RetailSales(DataModule1->baglanti1).cancel(n, SURUM); })) return;
    TDataModule2::emptyBuffer(DataModule2->hafizaliste);
    TDataModule2::emptyBuffer(DataModule2->hafizalisteust);
    close();
}

// ---------------------------------------------------------------- print and export

void Tperakendefrm::bosSatiriAt()
{
    // Has no catch of its own: a failed post or delete reaches the caller, and the print or export
    // is not carried out.
    kit::Dataset &l = lines();
    if (l.isEditing()) l.post();
    l.last();
    if (hasRows() && isBlankRow(l, l.row())) l.deleteRecord();
    kalemsayisi();
}

kit::report::Report *Tperakendefrm::preparePrint()
{
    // Done before the template is loaded, so the ready line does not appear on the print.
    bosSatiriAt();
    const QString path =
        kit::report::resolveTemplate(sales::retailSetting("FATURA_YOL").toString(), QStringLiteral("\\perakende.fr3"));
    if (!DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    TDataModule2::loadTemplate(DataModule2->perakenderapor, path, true);
    // The report object belongs to DataModule2 and is loaded anew by each call; the caller uses it
    // but must not delete it.
    return DataModule2->perakenderapor;
}

void Tperakendefrm::sButton4Click()
{
    try {
        kit::report::showPreview(*preparePrint(), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tperakendefrm::RzBitBtn5Click()
{
    // The header texts and totals are copied as displayed, so they carry the screen's money
    // format, while the lines below are formatted with haneedit.
    sales::RetailExportTexts t;
    t.number = cxTextEdit1->text();
    t.date = cxDateEdit1->text();
    t.accountCode = cxButtonEdit1->text();
    t.customerName = cxTextEdit5->text();
    t.note = cxTextEdit2->text();
    t.subtotal = Toplamtutaredit->text();
    t.discount = iskontotutaredit->text();
    t.vat = kdvtutariedit->text();
    t.grandTotal = geneltoplamedit->text();
    const QString path = sales::retailCsvPath();
    QByteArray content;
    try {
        // The whole content is built in memory first; if anything here throws, no file is written.
        bosSatiriAt();
        content = sales::retailCsv(t, sales::basketLines(lines()), haneedit.isEmpty() ? QStringLiteral(",0.00") : haneedit,
                                   sales::retailSetting("PARA_BIRIMI").toString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    if (!sales::writeRetailCsv(path, content)) {
        Msg::error(QStringLiteral("Dosya yazılamadı: ") + path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));   // a failure to open is not reported
}

void Tperakendefrm::sButton5Click() { close(); }
