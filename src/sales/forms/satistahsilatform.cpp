/*
 * Takes the payment of a retail sale and stores sale and payment together. The caller fills the
 * public fields and calls setTotals before showing the form; formShow then applies the money
 * formats, picks the opening kind and lets odemeDuzeni arrange the two panels. Each edited amount
 * goes through toplamodenen, which works out paid and remaining from m_total, the two amount
 * editors and m_hane. RzBitBtn2Click reads the same editors again, has the entry checked, and
 * passes copies of the sale and payment to RetailSales. Only a save that goes through sets
 * kaydedildi and closes the form with accept.
 */
#include "sales/forms/satistahsilatform.h"

#include "cashbank/forms/cashformparts.h"
#include "data/datamodule1.h"
#include "data/linecalc.h"
#include "data/numberseries.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/text/turkish.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "sales/retailpayment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

// Points to the form constructed last; the destructor resets it.
Tsatistahsilatfrm *satistahsilatfrm = nullptr;

namespace sales {

QVariant retailSetting(const char *column)
{
    // The settings are opened on first need; a dataset already open is read without a refresh.
    // With no settings row the result is an invalid QVariant, so callers must cope with a missing
    // value.
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QVariant() : p->fieldByName(QString::fromLatin1(column)).value();
}

bool runRetailAction(const std::function<void()> &action)
{
    return kit::served<RetailRefused>(action, QMessageBox::Critical);
}

} // namespace sales

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// An amount typed in, or one shown: read-only and out of the Tab order,
// but in full colour so that it reads well.
QLineEdit *amountEdit(QWidget *parent, const char *name, bool typed)
{
    QLineEdit *e = lineEdit(parent, name, !typed);
    if (!typed) e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// A paid amount typed in: shown with the money decimals, taking no more.
kit::DbMoneyEdit *paidEdit(QWidget *parent, const char *name)
{
    auto *e = new kit::DbMoneyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(QStringLiteral("Ödenen Tutar"));
    return e;
}

// Builds the code box of a panel from a card dataset, opening the dataset if it is closed. Without
// a dataset the list stays empty. The box is editable so that a code can be typed as well as
// picked, and NoInsert keeps typed text from becoming a new entry.
QComboBox *codeList(QWidget *parent, const char *name, kit::Dataset *cards, const char *key, const char *shown)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(c, kit::TypedEntry::ListOnly);
    if (cards) {
        if (!cards->isActive()) TDataModule1::reopen(cards);
        kit::fillLookupCombo(c, *cards, QString::fromLatin1(key), {QString::fromLatin1(shown)});
    }
    // A combo box may make an entry current while it is filled; -1 leaves the code blank, so no
    // card is taken until the user chooses one.
    c->setCurrentIndex(-1);
    return c;
}

// The panel of one side of the payment (cash box or bank account).
QFrame *panel(QWidget *parent, const char *name, const QString &codeCaption, QComboBox *code, const QString &nameCaption,
              QLineEdit *cardName, QLineEdit *amount, QCheckBox *tick)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    // The layout makes the editors children of this frame, though they were created on the form.
    // Hiding the frame therefore hides code, name, amount and tick together.
    auto *g = new QGridLayout(f);
    g->addWidget(new QLabel(codeCaption, f), 0, 0);
    g->addWidget(code, 0, 1);
    g->addWidget(new QLabel(nameCaption, f), 1, 0);
    g->addWidget(cardName, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Ödenen Tutar :"), f), 2, 0);
    g->addWidget(amount, 2, 1);
    g->addWidget(tick, 0, 2, 1, 1, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    return f;
}

// The name of the card whose code is `code` (letter case ignored); the
// stored code goes back into the editor.
QString lookUpCard(QComboBox *codeEditor, kit::Dataset *cards, const char *key, const char *name)
{
    const QString code = codeEditor->currentText().trimmed();
    // An empty name is the answer for every case without a card: no dataset, a closed or empty
    // one, or no code typed.
    if (!cards || !cards->isActive() || cards->isEmpty() || code.isEmpty()) return {};
    const int k = cards->fieldIndex(QString::fromLatin1(key)), n = cards->fieldIndex(QString::fromLatin1(name));
    for (int r = 0; r < cards->recordCount(); ++r) {
        if (!kit::trEqualsCI(cards->valueAt(r, k).toString(), code)) continue;
        // The first matching card wins. Typing k1 for a card stored as K1 leaves K1 in the editor,
        // and that is the text the save later reads.
        codeEditor->setCurrentText(cards->valueAt(r, k).toString());
        return cards->valueAt(r, n).toString();
    }
    // An unknown code leaves the typed text alone and only yields an empty name.
    return {};
}

} // namespace

Tsatistahsilatfrm::Tsatistahsilatfrm(QWidget *parent) : kit::Form(parent)
{
    satistahsilatfrm = this;
    setObjectName(QStringLiteral("satistahsilatfrm"));
    setWindowTitle(QStringLiteral("SATIŞ"));

    auto *band = new QHBoxLayout;
    band->addWidget(kit::headingLabel(this, "Label1", QStringLiteral("TAHSİLAT"), 1.6));
    band->addWidget(kit::headingLabel(this, "Label2", QStringLiteral("BİLGİLERİ"), 1.6));
    band->addStretch();
    Label5 = new QLabel(QStringLiteral("Durum"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    band->addWidget(Label5);

    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxTextEdit2 = lineEdit(this, "cxTextEdit2", true);
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems(sales::paykind::all());
    geneltoplamedit = amountEdit(this, "geneltoplamedit", false);
    Toplamtutaredit = amountEdit(this, "Toplamtutaredit", false);
    iskontotutaredit = amountEdit(this, "iskontotutaredit", false);
    kdvtutariedit = amountEdit(this, "kdvtutariedit", false);
    // These three are in no layout. Left visible, they would lie over the form's top left corner,
    // as setTotals fills them like the shown total.
    for (QLineEdit *hidden : {Toplamtutaredit, iskontotutaredit, kdvtutariedit}) hidden->hide();
    odenenedit = amountEdit(this, "odenenedit", false);
    kalanedit = amountEdit(this, "kalanedit", false);
    QFont bold = geneltoplamedit->font();
    bold.setBold(true);
    for (QLineEdit *e : {geneltoplamedit, odenenedit, kalanedit}) e->setFont(bold);

    cxLookupComboBox3 = codeList(this, "cxLookupComboBox3", DataModule1->kasa, "KASA_NO", "KASA_ADI");
    cxTextEdit1 = lineEdit(this, "cxTextEdit1", true);
    cxCurrencyEdit2 = paidEdit(this, "cxCurrencyEdit2");
    cxCheckBox1 = new QCheckBox(QStringLiteral("Tahsilatı \nKasaya Aktar"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxLookupComboBox2 = codeList(this, "cxLookupComboBox2", DataModule1->banka, "BANKA_NO", "BANKA_ADI");
    cxTextEdit6 = lineEdit(this, "cxTextEdit6", true);
    cxCurrencyEdit3 = paidEdit(this, "cxCurrencyEdit3");
    cxCheckBox2 = new QCheckBox(QStringLiteral("Tahsilatı \nBankaya Aktar"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    kasapanel = panel(this, "kasapanel", QStringLiteral("Kasa Kodu :"), cxLookupComboBox3, QStringLiteral("Kasa Adı :"),
                      cxTextEdit1, cxCurrencyEdit2, cxCheckBox1);
    bankapanel = panel(this, "bankapanel", QStringLiteral("Banka Kodu :"), cxLookupComboBox2,
                       QStringLiteral("Banka Adı :"), cxTextEdit6, cxCurrencyEdit3, cxCheckBox2);
    bankapanel->hide();

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet [F2]"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış [Esc]"));

    auto *fields = new QGridLayout;
    const std::pair<const char *, QWidget *> rows[] = {
        {"Tarih :", cxDateEdit1},           {"Personel :", cxTextEdit2},     {"Ödeme Türü :", cxComboBox1},
        {"Toplam Tutar :", geneltoplamedit}, {"Toplam Ödenen :", odenenedit}, {"Kalan Tutar :", kalanedit}};
    int r = 0;
    for (const auto &[text, editor] : rows) {
        auto *caption = new QLabel(QString::fromUtf8(text), this);
        caption->setBuddy(editor);
        fields->addWidget(caption, r, 0);
        fields->addWidget(editor, r++, 1);
    }
    fields->setColumnStretch(1, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(band);
    lay->addLayout(fields);
    lay->addWidget(kasapanel);
    lay->addWidget(bankapanel);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn2}, RzBitBtn1));

    // F2 is tied to the button, so key and click take the same path through RzBitBtn2Click.
    bindKey(Qt::Key_F2, RzBitBtn2);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tsatistahsilatfrm::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsatistahsilatfrm::RzBitBtn1Click);
    // Leaving the kind or closing its list lays the step out anew.
    connect(cxComboBox1, &QComboBox::activated, this, &Tsatistahsilatfrm::odemeDuzeni);
    // A pick from the list and a typed code both end in the same lookup. It may run twice for one
    // choice, which only finds the same card again. The activated signal comes from the user
    // alone, so the text that lookUpCard writes back does not start another round.
    connect(cxLookupComboBox3, &QComboBox::activated, this, &Tsatistahsilatfrm::cxLookupComboBox3Exit);
    connect(cxLookupComboBox3->lineEdit(), &QLineEdit::editingFinished, this, &Tsatistahsilatfrm::cxLookupComboBox3Exit);
    connect(cxLookupComboBox2, &QComboBox::activated, this, &Tsatistahsilatfrm::cxLookupComboBox2Exit);
    connect(cxLookupComboBox2->lineEdit(), &QLineEdit::editingFinished, this, &Tsatistahsilatfrm::cxLookupComboBox2Exit);
    // The sums follow once an amount is finished, not at each keystroke, so a half-typed number
    // does not disturb them.
    for (QLineEdit *e : {cxCurrencyEdit2, cxCurrencyEdit3})
        connect(e, &QLineEdit::editingFinished, this, &Tsatistahsilatfrm::toplamodenen);
    resize(560, 520);
}

Tsatistahsilatfrm::~Tsatistahsilatfrm()
{
    // A newer form may have taken over the pointer already; clearing it without this test would
    // lose that form.
    if (satistahsilatfrm == this) satistahsilatfrm = nullptr;
    // An editor losing the focus as the window goes reports to nobody.
    for (QWidget *w : findChildren<QWidget *>()) disconnect(w, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- hand-over

void Tsatistahsilatfrm::setTotals(Money grandTotal, Money subtotal, Money discount, Money vat)
{
    // The exact totals are kept beside the shown text, because the payment arithmetic and the save
    // use these and never read the rounded text back.
    m_total = grandTotal;
    m_subtotal = subtotal;
    m_discount = discount;
    m_vat = vat;
    const std::pair<QLineEdit *, Money> shown[] = {
        {geneltoplamedit, grandTotal}, {Toplamtutaredit, subtotal}, {iskontotutaredit, discount}, {kdvtutariedit, vat}};
    for (const auto &[edit, value] : shown) edit->setText(kit::formatNumber(value, m_display));
    // The whole total is offered as cash. Each call overwrites the cash amount, so setTotals must
    // not run after the user has begun typing.
    showAmount(cxCurrencyEdit2, grandTotal);
}

QString Tsatistahsilatfrm::odemeTuru() const { return cxComboBox1->currentText(); }

QString Tsatistahsilatfrm::otofisno()
{
    // May throw when the database fails; formShow catches that so the form still opens.
    satisno = data::proposeNumber(DataModule1->baglanti1, data::Series::Satis);
    return satisno;
}

// ---------------------------------------------------------------- money

void Tsatistahsilatfrm::HaneDuzenle()
{
    const auto f = kit::moneyFormats(sales::retailSetting("HANE"), sales::retailSetting("PARA_BIRIMI").toString());
    // Without formats from the settings, the present decimals and formats stay, at first the
    // two-decimal defaults of the members, and nothing is redrawn.
    if (!f) return;
    m_hane = f->decimals;
    m_display = f->display;
    m_edit = f->edit;
    // The decimals are set before setTotals runs, since that call puts the grand total into the
    // cash editor.
    for (kit::DbMoneyEdit *e : {cxCurrencyEdit2, cxCurrencyEdit3}) e->setDecimals(m_hane);
    // Shows the totals again in the new format. As a side effect the cash amount goes back to the
    // grand total.
    setTotals(m_total, m_subtotal, m_discount, m_vat);
}

Money Tsatistahsilatfrm::haneyuvarla(Money amount) const { return linecalc::roundProfit(amount, m_hane); }

// A paid amount put into its editor keeps its exact value behind the
// decimals shown, until the user types another; a total is only shown.
void Tsatistahsilatfrm::showAmount(QLineEdit *edit, Money value)
{
    if (auto *typed = qobject_cast<kit::DbMoneyEdit *>(edit)) typed->setValue(value);
    else edit->setText(kit::formatNumber(value, m_edit));
}

namespace {
// A paid amount: money the customer hands over, never below nothing.
kit::NumberLimits paidLimits(const kit::DbMoneyEdit *edit)
{
    // Starts from the limits used for cash and bank entries and sets the lowest value to zero: 0
    // passes, -5 is refused. The parse in amountOf and the refusal text in amount use these same
    // limits, so the message fits the test that failed.
    kit::NumberLimits limits = cashbank::typedAmountLimits(edit);
    limits.lowest = Money();
    return limits;
}
} // namespace

// The text decides whether the amount is acceptable, but the value comes from the editor. A total
// of 33.333 shown with two decimals as 33.33 is thus returned as 33.333 and not cut to what is
// visible.
kit::ParsedNumber Tsatistahsilatfrm::amountOf(const kit::DbMoneyEdit *edit) const
{
    // The amount taken, when what the editor shows reads as one it takes.
    kit::ParsedNumber n = kit::parseNumber(edit->text(), paidLimits(edit));
    if (n.ok()) n.value = edit->value();
    return n;
}

std::optional<Money> Tsatistahsilatfrm::amount(kit::DbMoneyEdit *edit, const QString &caption)
{
    const kit::ParsedNumber n = amountOf(edit);
    // An empty editor is a payment of zero and no mistake, so the side not used can be left blank.
    if (n.status == kit::ParsedNumber::Empty) return Money();
    if (n.ok()) return n.value;
    Msg::warn(kit::numberRefusal(n, caption, edit->text(), paidLimits(edit)));
    // The focus returns to the refused amount. The caller has to stop on the empty optional, which
    // differs from a valid zero.
    edit->setFocus();
    return std::nullopt;
}

// Recalculates without any message, as it runs while the user moves between editors; the save
// reports bad amounts through amount.
void Tsatistahsilatfrm::toplamodenen()
{
    // An amount that is no number counts nothing until it is typed again.
    const auto number = [this](const kit::DbMoneyEdit *e) {
        const kit::ParsedNumber n = amountOf(e);
        return n.ok() ? n.value : Money();
    };
    const sales::PaidAmounts a = sales::paidAmounts(m_total, number(cxCurrencyEdit2), number(cxCurrencyEdit3), m_hane);
    // Shown at the money decimals; a payment that settles the total holds it whole.
    odenenedit->setText(kit::formatNumber(haneyuvarla(a.paid), m_display));
    kalanedit->setText(kit::formatNumber(a.remaining, m_display));
}

// ---------------------------------------------------------------- layout and cards

void Tsatistahsilatfrm::odemeDuzeni()
{
    // A kind without a layout leaves panels, ticks and fields as they are.
    const auto l = sales::paymentLayout(cxComboBox1->currentText());
    if (!l) return;
    kasapanel->setVisible(l->cashPanel);
    bankapanel->setVisible(l->bankPanel);
    // The ticks are reset to the kind's own setting at each call. Since activated also fires when
    // the same kind is picked again, a tick changed by hand is then lost.
    cxCheckBox1->setChecked(l->cashTicked);
    cxCheckBox2->setChecked(l->bankTicked);
    // The save reads code and amount of both sides whether or not their panel is visible. A side
    // not in use must be emptied here, or its old amount would still count as paid.
    if (l->clearCash) {
        cxLookupComboBox3->setCurrentIndex(-1);
        cxLookupComboBox3->setCurrentText(QString());
        cxTextEdit1->clear();
        showAmount(cxCurrencyEdit2, Money());
    }
    if (l->clearBank) {
        cxLookupComboBox2->setCurrentIndex(-1);
        cxLookupComboBox2->setCurrentText(QString());
        cxTextEdit6->clear();
        showAmount(cxCurrencyEdit3, Money());
    }
}

void Tsatistahsilatfrm::cxLookupComboBox3Exit()
{
    // A code that matches no card blanks the name, and checkPayment later receives that empty
    // name.
    cxTextEdit1->setText(lookUpCard(cxLookupComboBox3, DataModule1->kasa, "KASA_NO", "KASA_ADI"));
}

void Tsatistahsilatfrm::cxLookupComboBox2Exit()
{
    cxTextEdit6->setText(lookUpCard(cxLookupComboBox2, DataModule1->banka, "BANKA_NO", "BANKA_ADI"));
}

// ---------------------------------------------------------------- showing

void Tsatistahsilatfrm::formShow()
{
    Label5->setVisible(musterituru == 0);
    // Has to come before odemeDuzeni: it can put the grand total back into the cash amount, which
    // the layout of the kind may then clear.
    HaneDuzenle();
    // A reopened sale shows the kind it was stored with.
    const sales::OpeningPayment opening = sales::openingPayment(kayitdurum, ODEMETURU);
    cxComboBox1->setCurrentText(opening.kind);
    // Setting the text from code does not send activated, so the layout is called by hand.
    odemeDuzeni();
    // Follows odemeDuzeni, which may have just cleared the bank amount.
    if (opening.totalInBank) showAmount(cxCurrencyEdit3, m_total);
    // Amounts set from code do not report editingFinished, so the sums are brought up to date
    // here.
    toplamodenen();
    // A reopened sale keeps its own number from FISREFNO; any other state gets a proposal.
    if (kayitdurum != QLatin1String("Eski")) {
        try {
            otofisno();
        } catch (const std::exception &) {
            satisno.clear();   // only a proposal: the save draws the number
        }
    }
    // The focus goes to the amount holding the total, bank before cash, with its text selected so
    // that typing replaces it. If neither holds it, the user starts at the kind.
    QLineEdit *amountEdit = opening.totalInBank ? cxCurrencyEdit3 : opening.totalInCash ? cxCurrencyEdit2 : nullptr;
    if (!amountEdit) {
        cxComboBox1->setFocus();
        return;
    }
    amountEdit->setFocus();
    amountEdit->selectAll();
}

// ---------------------------------------------------------------- save and leave

void Tsatistahsilatfrm::RzBitBtn2Click()
{
    // Both amounts must be readable before anything else happens. They are tested one after the
    // other, so the user sees one message at a time.
    const std::optional<Money> cash = amount(cxCurrencyEdit2, QStringLiteral("Ödenen Tutar"));
    if (!cash) return;
    const std::optional<Money> bank = amount(cxCurrencyEdit3, QStringLiteral("Ödenen Tutar"));
    if (!bank) return;
    // F2 can arrive while an amount is still being edited, before editingFinished has updated the
    // sums.
    toplamodenen();
    // The parts as stored: the total typed as shown is the total to its last digit.
    const sales::PaidAmounts settled = sales::paidAmounts(m_total, *cash, *bank, m_hane);
    const Money paid = settled.paid;

    sales::PaymentEntry entry;
    entry.kind = odemeTuru();
    // isVisibleTo tells whether the panel is hidden within this form, regardless of whether the
    // window itself is on screen.
    entry.cashPanelShown = kasapanel->isVisibleTo(this);
    entry.bankPanelShown = bankapanel->isVisibleTo(this);
    entry.cashName = cxTextEdit1->text();
    entry.bankName = cxTextEdit6->text();
    entry.dateEmpty = cxDateEdit1->isBlank();
    entry.paid = paid;
    entry.walkIn = musterituru == 1;
    // A refusal shows its text and ends the save with the form still open and nothing stored.
    if (const auto refusal = sales::checkPayment(entry)) {
        if (refusal->error) Msg::error(refusal->text);
        else Msg::info(refusal->text);
        // The focus is set after the message box has closed, so it stays on the field to correct.
        switch (refusal->focus) {
        case sales::PaymentField::BankCode: cxLookupComboBox2->setFocus(); break;
        case sales::PaymentField::CashCode: cxLookupComboBox3->setFocus(); break;
        case sales::PaymentField::Date: cxDateEdit1->setFocus(); break;
        case sales::PaymentField::None: break;
        }
        return;
    }

    sales::RetailPayment p;
    p.kind = entry.kind;
    // An empty date only gets this far if checkPayment accepted it; it is then passed on as an
    // invalid QDate.
    p.date = entry.dateEmpty ? QDate() : cxDateEdit1->date();
    p.staff = cxTextEdit2->text();
    p.box = cxLookupComboBox3->currentText().trimmed();
    p.cashAmount = settled.cash;
    p.cashPosted = cxCheckBox1->isChecked();
    p.bank = cxLookupComboBox2->currentText().trimmed();
    p.bankName = cxTextEdit6->text();
    p.bankAmount = settled.bank;
    p.bankPosted = cxCheckBox2->isChecked();
    p.paid = paid;

    // Works on a copy, so after a failed save the next try starts again from the sale as it was
    // handed over.
    sales::RetailSale sale = satis;
    // An empty number marks a new sale. The proposal in satisno is deliberately not passed on, as
    // the save draws the number itself.
    sale.number = kayitdurum == QLatin1String("Eski") ? FISREFNO : QString();
    sale.accountCode = HESAP_KODU;
    sale.accountRef = HESAPREFNO;
    sale.accountName = HESAP_ADI;
    sale.profit = KZ;
    sale.grandTotal = m_total;
    sale.subtotal = m_subtotal;
    sale.discount = m_discount;
    sale.vat = m_vat;
    sale.user = KULLANICI_ADI;
    sale.host = HOST;
    sale.ip = IP;
    // On failure the user has been told, satisno and kaydedildi keep their values, and the form
    // stays open with all entries for another try.
    if (!sales::runRetailAction([&] { satisno = sales::RetailSales(DataModule1->baglanti1).save(sale, p); })) return;
    // Set before accept, because the caller looks at it once the modal form has ended.
    kaydedildi = true;
    accept();
}

void Tsatistahsilatfrm::RzBitBtn1Click() { close(); }

// The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys act
// alike. Enter with Ctrl, Shift or Alt is not taken here.
bool Tsatistahsilatfrm::formKeyDown(QKeyEvent *e)
{
    // Enter only moves on, from a button too: the save is F2 or a click.
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
                       && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter) return false;
    focusNextChild();
    return true;
}
