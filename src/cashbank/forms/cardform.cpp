/*
 * Shows and edits one cash-box or bank-account card, with a second page for posting an opening
 * balance. The kind given at construction picks the texts, the extra editors and the service
 * called. kayitdurum decides whether a save adds or updates, B_Durum drives the buttons and
 * header, and ButonDurum must run after either changes. Reading or saving a card refreshes
 * cardVersion, which goes back with the next save or delete so that a change made elsewhere is
 * noticed. Service calls run through kit::served, and the window moves on only when that returns
 * true.
 */
#include "cashbank/forms/cardform.h"

#include "cashbank/cards.h"
#include "cashbank/forms/cashformparts.h"
#include "data/datamodule1.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/ui/form.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

// Each points at the window of its kind built last, and is null before the first one and after
// that one is destroyed.
Tkasaeklefrm *kasaeklefrm = nullptr;
Tbankafrm *bankafrm = nullptr;

namespace cashbank {

namespace {

const QString AmountPattern = QStringLiteral(",0.00;-,0.00");

// What the two cards show differently.
struct CardTexts {
    // Plain UTF-8 literals, to be turned into QString through u8; objectName alone is read as
    // Latin-1 and must stay ASCII.
    const char *objectName, *caption, *number, *name, *series, *newHeader;
};
const CardTexts CashBoxTexts{"kasaeklefrm", "Kasa", "Kasa No :", "Kasa Adı :", "Seri Kasa Modu",
                             "Yeni Kasa Hesabı Ekleniyor."};
const CardTexts BankTexts{"bankafrm", "Banka", "Banka No :", "Banka Adı :", "Seri Banka Kayıt Modu",
                          "Yeni Banka Hesabı Ekleniyor."};

QString u8(const char *s) { return QString::fromUtf8(s); }

// A maxLength of 0 leaves Qt's own limit in place.
QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Fetches the connection at each call, so DataModule1 must exist before a service is used, though
// not to build the window.
kit::Connection &db() { return DataModule1->baglanti1; }

} // namespace

// Builds both pages once for either kind. Nothing is read from the database here; the opener fills
// the state and the editors afterwards.
CardForm::CardForm(CardKind kind, QWidget *parent) : kit::Form(parent), m_kind(kind)
{
    const CardTexts &t = isBank() ? BankTexts : CashBoxTexts;
    setObjectName(QString::fromLatin1(t.objectName));
    setWindowTitle(u8(t.caption));
    // The window is destroyed after closing, so an opener must not use its pointer past that
    // point.
    setDeleteOnClose(true);

    cxPageControl1 = new QStackedWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto *page1 = new QWidget(cxPageControl1);
    auto *page2 = new QWidget(cxPageControl1);
    cxPageControl1->addWidget(page1);
    cxPageControl1->addWidget(page2);

    // ---- page 1: the card
    Label7 = kit::headingLabel(page1, "Label7", {}, 1.2);
    RzToolButton1 = new QToolButton(page1);
    RzToolButton1->setObjectName(QStringLiteral("RzToolButton1"));
    RzToolButton1->setText(QStringLiteral("Devir Bakiye"));
    RzToolButton1->setToolTip(QStringLiteral("Kasa Devir Bakiye Ekle"));
    RzToolButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cxCheckBox1 = new QCheckBox(u8(t.series), page1);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));

    cxTextEdit3 = lineEdit(page1, "cxTextEdit3", 20);
    cxTextEdit3->setEnabled(false);
    cxTextEdit1 = lineEdit(page1, "cxTextEdit1", 50);
    cxCurrencyEdit1 = amountEdit(page1, "cxCurrencyEdit1", true);
    cxCurrencyEdit2 = amountEdit(page1, "cxCurrencyEdit2", true);
    cxCurrencyEdit3 = amountEdit(page1, "cxCurrencyEdit3", true);
    auto *fields = new QFormLayout;
    fields->addRow(u8(t.number), cxTextEdit3);
    // Only the bank card has these two editors. They stay null on a cash box, so code that touches
    // them has to check isBank() first.
    if (isBank()) {
        cxTextEdit4 = lineEdit(page1, "cxTextEdit4", 15);
        Edit3 = lineEdit(page1, "Edit3", 25);
        fields->addRow(QStringLiteral("Şube Kodu :"), cxTextEdit4);
        fields->addRow(QStringLiteral("Hesap No :"), Edit3);
    }
    fields->addRow(u8(t.name), cxTextEdit1);
    fields->addRow(QStringLiteral("Borç Toplam :"), cxCurrencyEdit1);
    fields->addRow(QStringLiteral("Alacak Toplam :"), cxCurrencyEdit2);
    fields->addRow(QStringLiteral("Bakiye :"), cxCurrencyEdit3);

    RzBitBtn1 = kit::formButton(page1, "RzBitBtn1", QStringLiteral("Yeni [F2]"));
    RzBitBtn2 = kit::formButton(page1, "RzBitBtn2", QStringLiteral("Kaydet [F3]"));
    RzBitBtn3 = kit::formButton(page1, "RzBitBtn3", QStringLiteral("Sil [F4]"));
    RzBitBtn4 = kit::formButton(page1, "RzBitBtn4", QStringLiteral("Vazgeç [F5]"));
    RzBitBtn5 = kit::formButton(page1, "RzBitBtn5", QStringLiteral("Kapat [Esc]"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label7, 1);
    top->addWidget(RzToolButton1);
    auto *lay1 = new QVBoxLayout(page1);
    lay1->addLayout(top);
    lay1->addWidget(cxCheckBox1);
    lay1->addLayout(fields);
    lay1->addStretch();
    lay1->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4}, RzBitBtn5));

    // ---- page 2: an opening balance
    cxTextEdit2 = lineEdit(page2, "cxTextEdit2", 255);
    cxCurrencyEdit4 = new kit::DbMoneyEdit(page2);
    cxCurrencyEdit4->setObjectName(QStringLiteral("cxCurrencyEdit4"));
    RzBitBtn6 = kit::formButton(page2, "RzBitBtn6", QStringLiteral("Kaydet"));
    RzBitBtn7 = kit::formButton(page2, "RzBitBtn7", QStringLiteral("Vazgeç"));
    auto *opening = new QFormLayout;
    opening->addRow(QStringLiteral("Açıklama :"), cxTextEdit2);
    opening->addRow(QStringLiteral("Devir Tutarı :"), cxCurrencyEdit4);
    auto *lay2 = new QVBoxLayout(page2);
    lay2->addWidget(kit::headingLabel(page2, "Label8", QStringLiteral("Devir Bakiye"), 1.2));
    lay2->addLayout(opening);
    lay2->addStretch();
    lay2->addLayout(kit::buttonRow({RzBitBtn6}, RzBitBtn7));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cxPageControl1);
    resize(460, isBank() ? 360 : 300);

    // Enter and Tab go down the fields as they stand, then to the buttons: the
    // bank's branch and account number come before its name, though made after it.
    QList<QWidget *> order{cxCheckBox1, cxTextEdit3};
    if (isBank()) order << cxTextEdit4 << Edit3;
    order << cxTextEdit1 << cxCurrencyEdit1 << cxCurrencyEdit2 << cxCurrencyEdit3 << RzBitBtn1 << RzBitBtn2 << RzBitBtn3
          << RzBitBtn4 << RzBitBtn5 << cxTextEdit2 << cxCurrencyEdit4 << RzBitBtn6 << RzBitBtn7;
    // Qt takes the tab order as pairs, so each call must start from the widget that ended the one
    // before; a list of 4 widgets takes 3 calls.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    bindKey(Qt::Key_F2, RzBitBtn1);
    bindKey(Qt::Key_F3, RzBitBtn2);
    bindKey(Qt::Key_F4, RzBitBtn3);
    bindKey(Qt::Key_F5, RzBitBtn4);
    connect(RzBitBtn1, &QPushButton::clicked, this, &CardForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &CardForm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &CardForm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &CardForm::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &QDialog::close);
    connect(RzToolButton1, &QToolButton::clicked, this, &CardForm::RzToolButton1Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &CardForm::RzBitBtn6Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &CardForm::RzBitBtn7Click);
}

CardForm::~CardForm() = default;

// The opener must have set kayitdurum by now, as it decides whether the opening-balance button
// shows. The card page comes first whatever page was last open, and focus goes to the first field
// that can be typed in.
void CardForm::formShow()
{
    RzToolButton1->setVisible(kayitdurum != 'Y');
    cxPageControl1->setCurrentIndex(0);
    (isBank() ? cxTextEdit4 : cxTextEdit1)->setFocus();
}

// The search goes through the whole window, so the hidden page, the disabled number and the totals
// are emptied too. ref(), cardVersion and the series box keep their values; a new card is still
// saved as new because RzBitBtn2Click goes by kayitdurum.
void CardForm::temizle()
{
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->clear();
    cxCurrencyEdit4->setValue(Money());
}

// Any B_Durum other than 1 or 2 leaves the window as it is.
void CardForm::ButonDurum()
{
    if (B_Durum != 1 && B_Durum != 2) return;
    const bool saved = B_Durum == 2;
    // New, delete and reload make sense only for a stored card. Save and close are not in this
    // list and stay usable in both states.
    for (QPushButton *b : {RzBitBtn1, RzBitBtn3, RzBitBtn4}) b->setEnabled(saved);
    if (!saved) Label7->setText(u8((isBank() ? BankTexts : CashBoxTexts).newHeader));
    else Label7->setText(kayitdurum == 'Y' ? QStringLiteral("Kayıt İşlemi Tamamlandı.") : QStringLiteral("Kayıt İnceleniyor."));
    // An opening balance needs a saved card.
    RzToolButton1->setVisible(kayitdurum != 'Y');
}

void CardForm::showTotals(Money in, Money out, Money balance)
{
    cxCurrencyEdit1->setText(kit::formatNumber(in, AmountPattern));
    cxCurrencyEdit2->setText(kit::formatNumber(out, AmountPattern));
    cxCurrencyEdit3->setText(kit::formatNumber(balance, AmountPattern));
}

// A new card gets one value as both its number and its reference, so the number shown can stand in
// when no reference was set.
QString CardForm::savedRef()
{
    return ref().isEmpty() ? cxTextEdit3->text() : ref();
}

// Both state fields have to be set before ButonDurum reads them. Nothing asks about unsaved text,
// which temizle discards.
void CardForm::RzBitBtn1Click()
{
    B_Durum = 1;
    temizle();
    kayitdurum = 'Y';
    ButonDurum();
}

// Adds or updates the card, then puts the window in the saved state, or in series mode straight
// into the next new card.
void CardForm::RzBitBtn2Click()
{
    // Everything but 'E' counts as new, and an empty reference is what tells the service to draw a
    // number.
    const bool isNew = kayitdurum != 'E';
    const QString cardRef = isNew ? QString() : savedRef();
    QString number;
    const bool saved = kit::served<CardRefused>([&] {
        // The card takes a copy of cardVersion before the call starts, so the same field can
        // safely receive the new version. A second save without a reload then compares against the
        // version this one left.
        number = isBank()
                     ? saveBank(db(), {cardRef, cxTextEdit4->text(), Edit3->text(), cxTextEdit1->text(), cardVersion},
                                &cardVersion)
                     : saveCashBox(db(), {cardRef, cxTextEdit1->text(), cardVersion}, &cardVersion);
    });
    // The editors and the state stay untouched, so the user can correct the text and save again.
    if (!saved) return;
    // The number becomes the reference, so the next save updates this card instead of adding
    // another.
    if (isNew) {
        ref() = number;
        cxTextEdit3->setText(number);
    }
    B_Durum = 2;
    kayitdurum = 'E';
    Tkayitfrm::showNotice();
    ButonDurum();
    // Comes last because it turns the state just set back to a new record and empties the editors.
    if (cxCheckBox1->isChecked()) RzBitBtn1Click();
}

// The bank's question names the card by branch code and name, the cash box's by number and name.
// Both use the text now in the editors, which may differ from what is stored.
QString CardForm::deleteQuestion() const
{
    const QString crlf = QStringLiteral("\r\n");
    if (isBank())
        return QStringLiteral("Şube Kodu  : ") + cxTextEdit4->text() + crlf + QStringLiteral("Banka Adı      : ")
               + cxTextEdit1->text() + crlf + crlf + QStringLiteral("Banka Kartı Silinecek. Devam Etmek İstiyormusunuz?");
    return QStringLiteral("Kasa No    : ") + cxTextEdit3->text() + crlf + QStringLiteral("Kasa  Adı      : ")
           + cxTextEdit1->text() + crlf + crlf + QStringLiteral("Kasa Kartı Silinecek. Devam Etmek İstiyormusunuz?");
}

// The version goes along, so a card that someone else saved since it was read here is refused and
// the window stays open.
void CardForm::RzBitBtn3Click()
{
    if (!Msg::ask(deleteQuestion())) return;
    const QString cardRef = savedRef();
    const bool deleted = kit::served<CardRefused>([&] { isBank() ? deleteBank(db(), cardRef, cardVersion) : deleteCashBox(db(), cardRef, cardVersion); });
    // Nothing is left to show.
    if (deleted) close();
}

void CardForm::RzBitBtn4Click() { reload(savedRef()); }

// Reads the texts without the totals. The "gone" message is shown only when the read itself worked
// and found no card; after a failed read the function just returns false.
bool CardForm::openStored(const QString &number)
{
    bool readOk = true;
    if (load(number, false, &readOk)) return true;
    if (readOk) Msg::info(isBank() ? bankGoneText() : cashBoxGoneText());
    return false;
}

// Returns true only when a card was found. `read`, when given, tells the two false cases apart:
// true means no such card, false means the read did not succeed.
bool CardForm::load(const QString &number, bool withTotals, bool *read)
{
    bool found = false;
    const bool ok = kit::served<CardRefused>([&] {
        if (isBank()) {
            const auto r = readBank(db(), number);
            // Leaves only the lambda: `found` stays false while the call still counts as done.
            if (!r) return;
            // The editors are filled only once the record is in hand, so a missing card or a
            // failed read leaves the window as it was.
            ref() = r->ref;
            cxTextEdit3->setText(r->number);
            cxTextEdit4->setText(r->branch);
            Edit3->setText(r->accountNo);
            cxTextEdit1->setText(r->name);
            if (withTotals) showTotals(r->in, r->out, r->balance);
            // The version must come from the same read as the texts; a newer one would let a save
            // overwrite changes the user never saw.
            cardVersion = r->version;
        } else if (const auto r = readCashBox(db(), number)) {
            ref() = r->ref;
            cxTextEdit3->setText(r->number);
            cxTextEdit1->setText(r->name);
            if (withTotals) showTotals(r->in, r->out, r->balance);
            cardVersion = r->version;
        } else {
            return;
        }
        found = true;
    });
    if (read) *read = ok;
    return found;
}

void CardForm::RzToolButton1Click()
{
    cxPageControl1->setCurrentIndex(1);
    cxTextEdit2->setFocus();
}

// Checks the typed amount, posts it as an opening balance, then shows the card again with its new
// totals. Every refusal before the post keeps the user on this page.
void CardForm::RzBitBtn6Click()
{
    // The amount editor tells its own refusal when it is left: left now, it
    // is told once, and the save stops there.
    if (!kit::takeFocusedEntry(this)) return;
    // The same limits serve the parse and the refusal text, so the message names the bounds that
    // were really applied.
    const kit::NumberLimits limits = cashbank::typedAmountLimits(cxCurrencyEdit4);
    const kit::ParsedNumber n = kit::parseNumber(cxCurrencyEdit4->text(), limits);
    // An empty editor gives 0 here, skips the warning below and ends in the zero refusal, so
    // leaving the field blank and typing 0 get the same message.
    const Money amount = n.ok() ? cxCurrencyEdit4->value() : Money();
    if (!n.ok() && n.status != kit::ParsedNumber::Empty) {
        // A number outside the limits or with too many decimals gets the text that explains the
        // limit. Input that is no number at all gets the general one with the typed text.
        const bool outOfRange = n.status == kit::ParsedNumber::TooLarge || n.status == kit::ParsedNumber::TooSmall
                                || n.status == kit::ParsedNumber::TooPrecise;
        Msg::warn(outOfRange ? kit::numberRefusal(n, QStringLiteral("Devir Tutarı"), cxCurrencyEdit4->text(), limits)
                             : QStringLiteral("Devir Tutarı geçerli bir tutar değil: ") + cxCurrencyEdit4->text());
        cxCurrencyEdit4->setFocus();
        return;
    }
    // The service refuses zero as well; testing first saves the call and lets the focus return to
    // the amount. A negative amount passes this test.
    if (amount.isZero()) {
        Msg::info(zeroOpeningText());
        cxCurrencyEdit4->setFocus();
        return;
    }
    // The card is named by its number, not its reference, because the opening balance is posted by
    // KASA_NO or BANKA_NO.
    const OpeningBalance opening{cxTextEdit3->text(), amount, cxTextEdit2->text()};
    if (!kit::served<CardRefused>([&] { isBank() ? postBankOpening(db(), opening) : postCashOpening(db(), opening); })) return;
    // The totals as stored now, keyed by the number shown.
    reload(cxTextEdit3->text());
    cxPageControl1->setCurrentIndex(0);
}

// Only turns the page: a note or amount already typed is still there when the page is opened
// again.
void CardForm::RzBitBtn7Click() { cxPageControl1->setCurrentIndex(0); }

// The state fields come before ButonDurum, which reads them to set the buttons and header. The
// card is not shown here; that is left to the caller.
void prepareNewCard(CardForm *card, int formDurum)
{
    card->kayitdurum = 'Y';
    card->temizle();
    card->B_Durum = 1;
    card->Form_Durum = formDurum;
    card->ButonDurum();
}

} // namespace cashbank

Tkasaeklefrm::Tkasaeklefrm(QWidget *parent) : CardForm(cashbank::CardKind::CashBox, parent) { kasaeklefrm = this; }

Tkasaeklefrm::~Tkasaeklefrm()
{
    // If a second window of this kind was opened meanwhile, the pointer is already its own and
    // must not be cleared by the older one going away.
    if (kasaeklefrm == this) kasaeklefrm = nullptr;
}

Tbankafrm::Tbankafrm(QWidget *parent) : CardForm(cashbank::CardKind::Bank, parent) { bankafrm = this; }

Tbankafrm::~Tbankafrm()
{
    // The same guard as for the cash-box window: only the window the pointer names may clear it.
    if (bankafrm == this) bankafrm = nullptr;
}
