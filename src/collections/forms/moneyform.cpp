/*
 * Posts money taken from or paid to a customer account, as a new posting or a reopened one.
 * prepare() has to come before loadMovement(), since both set the ticks and the stored ones must
 * win; formShow() then shows the kind without emptying anything. A kind chosen by the user goes
 * through chooseKind() and applyKind() to the panels, ticks and total. On save, gathered() packs
 * the widgets into a MoneyPosting, postingProblem() checks it, saveMoneyPosting() writes it, and
 * afterSave() refreshes the card and offers the receipt.
 */
#include "collections/forms/moneyform.h"

#include "accounts/forms/cardrefresh.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/postings.h"
#include "collections/forms/collectionwidgets.h"
#include "collections/movements.h"
#include "collections/receipt.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/report.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "kit/ui/reportwindows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

namespace collections {

namespace {

// Needs the data module to exist. The constructor tests DataModule1 before it comes here; the
// other callers rely on it.
kit::Connection &db() { return DataModule1->baglanti1; }

// Empty until setAccount() brings the figure.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

// A bare named widget; it also serves as the two spacers in the foot.
QWidget *panel(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Builds the window for either direction. The direction is kept because the kind texts, the
// picker, the loaded total and the receipt depend on it. Without a data module the window is still
// built, but the note gets no length limit and the card lists no dataset.
MoneyForm::MoneyForm(Direction direction, QWidget *parent) : kit::Form(parent), m_direction(direction)
{
    const bool collection = direction == Direction::Collection;
    const QString word = collection ? QStringLiteral("Tahsilat") : QStringLiteral("Tediye");
    setWindowTitle(collection ? QStringLiteral("TAHSİLAT") : QStringLiteral("TEDİYE"));
    // The form frees itself when closed, so an opener must not delete it or use its pointer after
    // that. The subclass destructors reset their globals at that moment.
    setDeleteOnClose(true);

    // ---- heading and the account's totals
    Label2 = kit::headingLabel(this, "Label2", windowTitle() + QStringLiteral("\nBİLGİLERİ"), 1.5);
    Label23 = valueLabel(this, "Label23");
    Label24 = valueLabel(this, "Label24");
    Label25 = valueLabel(this, "Label25");
    auto *totals = new QFormLayout;
    totals->addRow(QStringLiteral("Borç Toplam :"), Label23);
    totals->addRow(QStringLiteral("Alacak Toplam :"), Label24);
    totals->addRow(QStringLiteral("Bakiye :"), Label25);
    auto *top = new QHBoxLayout;
    top->addWidget(Label2, 1);
    top->addLayout(totals);

    // ---- the posting
    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxTimeEdit1 = timeEdit(this, "cxTimeEdit1");
    cxButtonEdit1 = pickEdit(this, "cxButtonEdit1", QStringLiteral("Müşteri Listesi"));
    cxTextEdit2 = readOnlyEdit(this, "cxTextEdit2");
    cxLookupComboBox1 = staffCombo(this, "cxLookupComboBox1");
    kit::setTypedEntry(cxLookupComboBox1, kit::TypedEntry::ListOnly);
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setFixedHeight(48);
    // The cash row stores the note alone; where other rows add names to it
    // the save checks the whole.
    if (DataModule1) kit::limitToColumn(cxMemo1, db(), QStringLiteral("kasahareket"), QStringLiteral("ACIKLAMA"));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Tarih :"), dateTimeRow(cxDateEdit1, cxTimeEdit1));
    fields->addRow(QStringLiteral("Müşteri Kodu :"), cxButtonEdit1);
    fields->addRow(QStringLiteral("Müşteri Adı :"), cxTextEdit2);
    fields->addRow(QStringLiteral("Personel :"), cxLookupComboBox1);
    fields->addRow(QStringLiteral("Açıklama :"), cxMemo1);

    Label16 = kit::headingLabel(this, "Label16", kindText(direction, PayKind::Cash), 1.2);
    Label16->setStyleSheet(QStringLiteral("color: maroon"));
    auto *kindRow = new QHBoxLayout;
    // Both twins name the kind "Tahsilat Türü :"; only the total's caption differs.
    auto *kindCaption = new QLabel(QStringLiteral("Tahsilat Türü :"), this);
    kindCaption->setObjectName(QStringLiteral("kindCaption"));
    kindRow->addWidget(kindCaption);
    kindRow->addWidget(Label16, 1);

    // ---- the kinds, F5 to F8
    auto *kinds = new QGridLayout;
    const QString captions[] = {QStringLiteral("Nakit"), QStringLiteral("Kredi Kartı"),
                                QStringLiteral("Nakit +\nKredi\nKartı"),
                                collection ? QStringLiteral("Gelen\nHavale") : QStringLiteral("Giden\nHavale")};
    // Pointers to the members, so that the loop can create each button and store it in one step.
    // The index ties everything together: i = 2 gives the third caption, the name "RzBitBtn7" and
    // the key F7. Reordering one list alone would put a caption on the wrong kind.
    QPushButton **buttons[] = {&RzBitBtn5, &RzBitBtn6, &RzBitBtn7, &RzBitBtn8};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "RzBitBtn" + QByteArray::number(5 + i);
        QPushButton *b = *buttons[i] = kit::formButton(this, name.constData(), captions[i]);
        b->setMinimumSize(110, 52);
        // Chosen by its key or the mouse: Enter passing by never clicks a kind.
        b->setFocusPolicy(Qt::NoFocus);
        kinds->addWidget(b, i, 0);
        kinds->addWidget(new QLabel(QStringLiteral("F%1").arg(5 + i), this), i, 1);
        // Qt numbers its function keys consecutively, so Key_F5 + 3 is Key_F8.
        bindKey(Qt::Key(Qt::Key_F5 + i), b);
    }
    kinds->setRowStretch(4, 1);

    // ---- cash, bank and total panels
    kasapanel = panel(this, "kasapanel");
    cxLookupComboBox3 = new CardCombo(kasapanel, "cxLookupComboBox3");
    cxTextEdit1 = readOnlyEdit(kasapanel, "cxTextEdit1");
    cxCurrencyEdit2 = amountEdit(kasapanel, "cxCurrencyEdit2", QStringLiteral("Tutar"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Kasaya Aktar"), kasapanel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    auto *cash = new QFormLayout(kasapanel);
    cash->addRow(QStringLiteral("Kasa Kodu :"), cxLookupComboBox3);
    cash->addRow(QStringLiteral("Kasa Adı :"), cxTextEdit1);
    cash->addRow(QStringLiteral("Tutar :"), cxCurrencyEdit2);
    cash->addRow(QString(), cxCheckBox1);

    bankapanel = panel(this, "bankapanel");
    cxLookupComboBox2 = new CardCombo(bankapanel, "cxLookupComboBox2");
    cxTextEdit6 = readOnlyEdit(bankapanel, "cxTextEdit6");
    cxCurrencyEdit3 = amountEdit(bankapanel, "cxCurrencyEdit3", QStringLiteral("Tutar"));
    cxCheckBox2 = new QCheckBox(QStringLiteral("Bankaya Aktar"), bankapanel);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    auto *bank = new QFormLayout(bankapanel);
    bank->addRow(QStringLiteral("Banka Kodu :"), cxLookupComboBox2);
    bank->addRow(QStringLiteral("Banka Adı :"), cxTextEdit6);
    bank->addRow(QStringLiteral("Tutar :"), cxCurrencyEdit3);
    bank->addRow(QString(), cxCheckBox2);

    toplampanel = panel(this, "toplampanel");
    toplamLabel = kit::headingLabel(toplampanel, "toplamLabel", QStringLiteral("Toplam %1 :").arg(word));
    cxCurrencyEdit1 = amountEdit(toplampanel, "cxCurrencyEdit1", QStringLiteral("Toplam"));
    // The total is computed by toplamtutar() from the two amounts, never typed.
    cxCurrencyEdit1->setEnabled(false);
    auto *total = new QHBoxLayout(toplampanel);
    total->addWidget(toplamLabel);
    total->addWidget(cxCurrencyEdit1, 1);

    for (QWidget *p : {kasapanel, bankapanel, toplampanel}) p->setMinimumWidth(380);
    for (CardCombo *c : {cxLookupComboBox3, cxLookupComboBox2}) c->setMinimumWidth(160);
    // Loaded before the combos' signals are connected further down, so filling the lists doesn't
    // set off boxChosen() or bankChosen().
    cxLookupComboBox3->load(DataModule1 ? DataModule1->kasa : nullptr, QStringLiteral("KASA_NO"), QStringLiteral("KASA_ADI"));
    cxLookupComboBox2->load(DataModule1 ? DataModule1->banka : nullptr, QStringLiteral("BANKA_NO"), QStringLiteral("BANKA_ADI"));
    auto *panels = new QVBoxLayout;
    panels->addWidget(kasapanel);
    panels->addWidget(bankapanel);
    panels->addWidget(toplampanel);
    panels->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addLayout(kinds);
    middle->addLayout(panels, 1);

    // ---- the foot: "Yeni" and "İptal Et" stay hidden
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Yeni"));
    RzSpacer1 = panel(this, "RzSpacer1");
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("İptal Et"));
    RzSpacer3 = panel(this, "RzSpacer3");
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet [F2]"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış [Esc]"));
    auto *foot = new QHBoxLayout;
    foot->addStretch();
    // The casts bring buttons and spacers to one pointer type, which a braced list in a range loop
    // needs.
    for (QWidget *w : {static_cast<QWidget *>(RzBitBtn4), RzSpacer1, static_cast<QWidget *>(RzBitBtn3), RzSpacer3,
                       static_cast<QWidget *>(RzBitBtn2), static_cast<QWidget *>(RzBitBtn1)})
        foot->addWidget(w);
    for (QPushButton *b : {RzBitBtn4, RzBitBtn3, RzBitBtn2, RzBitBtn1}) b->setMinimumSize(120, 34);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(fields);
    lay->addLayout(kindRow);
    lay->addLayout(middle, 1);
    lay->addLayout(foot);
    resize(640, 640);

    // The marker beside the editor that has the focus.
    m_marker = new QLabel(QStringLiteral("◀"), this);
    m_marker->setObjectName(QStringLiteral("marker"));
    m_marker->setStyleSheet(QStringLiteral("color: maroon"));
    m_marker->hide();
    // Editors not listed here get no marker. The two card combos need the filter for a second
    // reason: eventFilter() looks their names up again when they lose the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{cxDateEdit1, cxTimeEdit1, cxLookupComboBox1, cxMemo1,
                                                        cxLookupComboBox3, cxCurrencyEdit2, cxLookupComboBox2,
                                                        cxCurrencyEdit3})
        w->installEventFilter(this);

    bindKey(Qt::Key_F2, RzBitBtn2);
    connect(RzBitBtn5, &QPushButton::clicked, this, &MoneyForm::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &MoneyForm::RzBitBtn6Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &MoneyForm::RzBitBtn7Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &MoneyForm::RzBitBtn8Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &MoneyForm::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &MoneyForm::cxButtonEdit1PropertiesButtonClick);
    // editingFinished comes on Enter or when the editor is left, so the total follows a finished
    // amount and not each keystroke.
    connect(cxCurrencyEdit2, &QLineEdit::editingFinished, this, &MoneyForm::toplamtutar);
    connect(cxCurrencyEdit3, &QLineEdit::editingFinished, this, &MoneyForm::toplamtutar);
    // The names follow the typed or chosen number; a choice moves on to the amount.
    connect(cxLookupComboBox3, &QComboBox::activated, this, [this] {
        // QComboBox emits activated only for a choice made by the user, so filling the form from
        // code doesn't make the focus jump.
        boxChosen();
        cxCurrencyEdit2->setFocus();
    });
    connect(cxLookupComboBox2, &QComboBox::activated, this, [this] {
        bankChosen();
        cxCurrencyEdit3->setFocus();
    });
    // Unlike activated, this signal also comes when the text is typed or set from code, so the
    // name follows there too, without moving the focus.
    connect(cxLookupComboBox3, &QComboBox::editTextChanged, this, &MoneyForm::boxChosen);
    connect(cxLookupComboBox2, &QComboBox::editTextChanged, this, &MoneyForm::bankChosen);
}

// Hides the unused foot buttons, takes over the number format and ticks both sides. The ticks are
// only a start: formShow() sets them by kind for a new posting, and loadMovement() replaces them
// with the stored ones and therefore has to run later.
void MoneyForm::prepare(const QString &moneyPattern)
{
    for (QPushButton *b : {RzBitBtn3, RzBitBtn4}) b->hide();
    RzBitBtn3->setEnabled(false);
    RzSpacer1->hide();
    RzSpacer3->hide();
    if (!moneyPattern.isEmpty()) {
        // The card's money format: its decimals and the currency after the amount.
        const kit::NumberSection shown = kit::readNumberSection(kit::numberPatternSections(moneyPattern).value(0));
        // The total gets the same format as its two parts. trimmed() takes the blanks off the
        // suffix, so " TL" becomes "TL".
        for (kit::DbMoneyEdit *e : {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3}) {
            e->setDecimals(shown.decimals);
            e->setCurrency(shown.suffix.trimmed());
        }
    }
    cxCheckBox1->setChecked(true);
    cxCheckBox2->setChecked(true);
}

// HESAP_KODU, not the text in the editor, is what the save and the reading of totals use later.
// The three figures arrive as finished text and are shown unchanged.
void MoneyForm::setAccount(const QString &code, const QString &name, const QString &debit, const QString &credit,
                           const QString &balance)
{
    HESAP_KODU = code;
    cxButtonEdit1->setText(code);
    cxTextEdit2->setText(name);
    Label23->setText(debit);
    Label24->setText(credit);
    Label25->setText(balance);
}

// Turns the form into an edit of a saved posting: the row, number and version kept here go along
// with the next save. It must run before the form is shown, because formShow() reads m_state to
// decide whether the ticks may be changed.
void MoneyForm::loadMovement(const Movement &m)
{
    m_state = QStringLiteral("Eski");
    editedSn = m.sn;
    editedNumber = m.number;
    editedVersion = m.version;
    m_number = m.documentNumber();
    HESAPREFNO = m.accountRef;
    cxDateEdit1->setDate(m.date);
    cxTimeEdit1->setTime(m.time);
    // A kind text that isn't recognised leaves m_kind and both sides as they were, and the note
    // below is then shown as stored.
    if (const std::optional<PayKind> k = kindFromText(m_direction, m.kind)) {
        m_kind = *k;
        Label16->setText(m.kind);
        if (usesCash(*k)) {
            eskikasa_refno = m.cashRef;
            cxLookupComboBox3->setCode(m.box);
            cxCurrencyEdit2->setValue(m.cashPart);
            // Looks the name up at once, because typedNote() below reads the name fields.
            boxChosen();
            ESKI_KASANO = m.box;
        }
        if (usesBank(*k)) {
            eskibanka_refno = m.bankRef;
            cxLookupComboBox2->setCode(m.bank);
            cxCurrencyEdit3->setValue(m.bankPart);
            bankChosen();
            ESKI_BANKANO = m.bank;
        }
    }
    // The account row's note carries the box and bank names the save adds.
    const std::optional<PayKind> kind = kindFromText(m_direction, m.kind);
    // Takes the added names out again; otherwise each reopening and saving would append them once
    // more. The name fields must be filled by now.
    cxMemo1->setPlainText(kind ? typedNote(m_direction, *kind, m.note, cxTextEdit1->text(), cxTextEdit6->text()) : m.note);
    cxLookupComboBox1->setEditText(m.staff);
    // A collection stands on the account's credit side and a payment on its debit side. formShow()
    // later works the total out again from the two parts.
    cxCurrencyEdit1->setValue(m_direction == Direction::Collection ? m.credit : m.debit);
    // The ticks as stored: reopening and saving must not move money the
    // posting kept out of the box or the bank.
    cxCheckBox1->setChecked(m.cashPosted);
    cxCheckBox2->setChecked(m.bankPosted);
}

void MoneyForm::butondurum() { RzBitBtn4->setEnabled(m_state == u"Eski"); }

// Uses applyKind() and not chooseKind(), which would empty cards or amounts that loadMovement()
// has just filled in.
void MoneyForm::formShow()
{
    toplamtutar();
    // A new posting takes the ticks of its kind; a reopened one keeps its own.
    applyKind(m_kind, m_state != u"Eski");
}

// Moves the marker to the editor that gets the focus and refreshes a card's name when its combo is
// left. Events are always passed on to the base class, so the editors still receive them as usual.
bool MoneyForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && event->type() == QEvent::FocusIn) {
        // mapTo() converts to the form's coordinates, since an editor may sit inside a panel while
        // the marker is a child of the form. The spot is two pixels to the right and centred in
        // height: for an editor 160 by 26 and a marker 16 high it is (162, 5) within the editor.
        const QPoint at = w->mapTo(this, QPoint(w->width() + 2, (w->height() - m_marker->sizeHint().height()) / 2));
        m_marker->move(at);
        // Keeps the panels from covering the marker.
        m_marker->raise();
        m_marker->show();
    } else if (w && event->type() == QEvent::FocusOut) {
        // When the focus moves between two editors, Qt reports the loss first and the gain second,
        // so the marker hidden here reappears at the new place.
        m_marker->hide();
        if (w == cxLookupComboBox3) boxChosen();
        if (w == cxLookupComboBox2) bankChosen();
    }
    return kit::Form::eventFilter(watched, event);
}

// Carries out a change of kind: besides showing it, as applyKind() does, it empties fields. It is
// therefore not meant for displaying a posting that has just been loaded.
void MoneyForm::chooseKind(PayKind k)
{
    m_kind = k;
    Label16->setText(kindText(m_direction, k));
    // The side that disappears is emptied; both sides lose their cards when both show.
    if (k == PayKind::Cash) {
        // toplamtutar() and gathered() read both sides whether shown or not, so an amount left on
        // the hidden side would be counted and handed to the save.
        cxLookupComboBox2->setCode(QString());
        cxTextEdit6->clear();
        cxCurrencyEdit3->setValue(Money());
    } else if (k == PayKind::CashAndCard) {
        // Only the cards go. A cash amount of 100.00 stays and can be split between the two sides.
        cxLookupComboBox3->setCode(QString());
        cxTextEdit1->clear();
        cxLookupComboBox2->setCode(QString());
        cxTextEdit6->clear();
    } else {
        // Card and transfer both end here. The bank side is left alone, so changing from one to
        // the other loses neither the card nor the amount.
        cxLookupComboBox3->setCode(QString());
        cxTextEdit1->clear();
        cxCurrencyEdit2->setValue(Money());
    }
    // The new kind decides the ticks, also on a reopened posting: its stored ticks no longer apply
    // once the user picks a kind.
    applyKind(k, true);
    toplamtutar();
    (usesCash(k) ? static_cast<QWidget *>(cxLookupComboBox3) : cxLookupComboBox2)->setFocus();
}

// Leaves cards and amounts untouched, which is what lets formShow() call it on a loaded posting.
// With setTicks false the ticks stay as they are too.
void MoneyForm::applyKind(PayKind k, bool setTicks)
{
    kasapanel->setVisible(usesCash(k));
    bankapanel->setVisible(usesBank(k));
    if (setTicks) {
        cxCheckBox1->setChecked(usesCash(k));
        cxCheckBox2->setChecked(usesBank(k));
    }
    // The two arrays run in parallel in the order F5 to F8. A further kind needs an entry in both
    // and a higher loop bound.
    const PayKind kinds[] = {PayKind::Cash, PayKind::Card, PayKind::CashAndCard, PayKind::Transfer};
    QPushButton *buttons[] = {RzBitBtn5, RzBitBtn6, RzBitBtn7, RzBitBtn8};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setStyleSheet(kinds[i] == k ? QStringLiteral("font-weight: bold; color: maroon")
                                                : QStringLiteral("font-weight: normal; color: black"));
}

void MoneyForm::toplamtutar()
{
    // This runs as a slot, and an exception must not travel through Qt's signal delivery, so a
    // failure becomes a message here.
    try {
        cxCurrencyEdit1->setValue(cxCurrencyEdit2->value() + cxCurrencyEdit3->value());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Called on a pick, on typed text, when the combo is left and from loadMovement(), so the name
// shown is the one looked up for the code now in the combo.
void MoneyForm::boxChosen() { cxTextEdit1->setText(cxLookupComboBox3->nameOf(cxLookupComboBox3->code())); }

// The bank side's twin of boxChosen(), called at the same moments.
void MoneyForm::bankChosen() { cxTextEdit6->setText(cxLookupComboBox2->nameOf(cxLookupComboBox2->code())); }

void MoneyForm::cxButtonEdit1PropertiesButtonClick()
{
    // The picker hands nothing back for these codes: the account stays, the
    // totals are read again.
    auto *picker = new Thesapsecfrm(this);
    // Tells the picker which form opened it; the two directions have separate codes.
    picker->islemdurum = m_direction == Direction::Collection ? QStringLiteral("ATAHSILAT") : QStringLiteral("ATEDIYE");
    picker->listAll();
    picker->showModal();
    try {
        // Read for HESAP_KODU, the account the form already holds. The labels are set only after
        // the query has returned, so a failed one leaves the old figures standing.
        const cashbank::Totals t = cashbank::storedAccountTotals(db(), HESAP_KODU);
        Label23->setText(kit::plainNumberText(t.in));
        Label24->setText(kit::plainNumberText(t.out));
        Label25->setText(kit::plainNumberText(t.balance));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Packs what the widgets show into one value and checks nothing. Both sides go in whatever the
// kind, which is why chooseKind() empties the one it hides.
MoneyPosting MoneyForm::gathered() const
{
    MoneyPosting p;
    p.direction = m_direction;
    p.kind = m_kind;
    p.date = cxDateEdit1->date();
    p.time = cxTimeEdit1->time();
    p.accountCode = HESAP_KODU;
    p.accountName = cxTextEdit2->text();
    p.staff = cxLookupComboBox1->currentText();
    p.note = cxMemo1->toPlainText();
    p.box = cxLookupComboBox3->code();
    p.boxName = cxTextEdit1->text();
    p.cash = cxCurrencyEdit2->value();
    p.toBox = cxCheckBox1->isChecked();
    p.bank = cxLookupComboBox2->code();
    p.bankName = cxTextEdit6->text();
    p.bankAmount = cxCurrencyEdit3->value();
    p.toBank = cxCheckBox2->isChecked();
    p.host = host;
    p.ip = ip;
    // Both are as loadMovement() stored them; for a new posting they still have their initial
    // values.
    p.editedNumber = editedNumber;
    p.version = editedVersion;
    return p;
}

// Translates the field named by postingProblem() into its editor, so the check needs no knowledge
// of the widgets. The account editor is made of parts, and its inner line edit takes the focus.
void MoneyForm::focusOn(PostingField f)
{
    switch (f) {
    case PostingField::Account: cxButtonEdit1->lineEdit()->setFocus(); break;
    case PostingField::Box: cxLookupComboBox3->setFocus(); break;
    case PostingField::CashAmount: cxCurrencyEdit2->setFocus(); break;
    case PostingField::Bank: cxLookupComboBox2->setFocus(); break;
    case PostingField::BankAmount: cxCurrencyEdit3->setFocus(); break;
    case PostingField::Date: cxDateEdit1->setFocus(); break;
    }
}

// Totals, gathers, checks, writes, follows up and closes, in that order. A failed check or write
// returns early and leaves the form open with the input still in it.
void MoneyForm::RzBitBtn2Click()
{
    toplamtutar();
    const MoneyPosting p = gathered();
    // A number the list lacks is no choice; one it lists goes to the save,
    // which says so when another workstation has deleted the card since.
    MoneyPosting checked = p;
    // Only the copy loses an unlisted code, so the check sees no card there. p keeps the text as
    // typed and is what goes to the save.
    if (!cxLookupComboBox3->lists(p.box)) checked.box.clear();
    if (!cxLookupComboBox2->lists(p.bank)) checked.bank.clear();
    if (const std::optional<PostingProblem> problem = postingProblem(checked)) {
        if (problem->selection) Msg::show(QStringLiteral("Uyarı"), problem->message, QMessageBox::Critical);
        else Msg::show(Msg::defaultTitle(), problem->message, QMessageBox::Information);
        focusOn(problem->focus);
        return;
    }
    // A false result means the posting was not written, and the form stays open. m_number is
    // assigned only when saveMoneyPosting() returns, so an exception leaves the previous number in
    // place. editedSn tells the save which row is being edited.
    if (!kit::served<cashbank::PostingRefused>([&] { m_number = saveMoneyPosting(db(), p, editedSn); },
                                               QMessageBox::Critical))
        return;
    // Saved: whatever follows (the refresh, the receipt) cannot post it again.
    afterSave();
    // Comes after the receipt, which reads the widgets; closing first would start the form's
    // deletion.
    close();
}

void MoneyForm::afterSave()
{
    accounts::refreshCardMovements();
    Tkayitfrm::showNotice();
    accounts::copyAccountTotals(HESAP_KODU);
    // Last, because it waits for the user's answer; the card has been refreshed by then.
    offerReceipt();
}

void MoneyForm::offerReceipt()
{
    if (!Msg::ask(receiptQuestion(m_direction))) return;
    try {
        kit::Dataset *account = DataModule2->hafizahesap;
        // Code and name come from hafizahesap if it is open and has a row, otherwise from the
        // form, so the receipt can be filled either way.
        const bool has = account->isActive() && !account->isEmpty();
        ReceiptValues v;
        v.accountCode = has ? account->fieldByName(QStringLiteral("HESAP_KODU")).asString() : HESAP_KODU;
        v.accountName = has ? account->fieldByName(QStringLiteral("HESAP_ADI")).asString() : cxTextEdit2->text();
        v.date = cxDateEdit1->text();
        v.number = m_number;
        v.note = cxMemo1->toPlainText();
        // The total goes along in three shapes: the text as the editor shows it, a text with the
        // same decimals but an empty currency, and the plain value.
        v.totalShown = cxCurrencyEdit1->text();
        v.amountShown = kit::formatMoney(cxCurrencyEdit1->value(), cxCurrencyEdit1->decimals(), QString());
        v.total = cxCurrencyEdit1->value();
        // Opened only if it isn't active yet, so a dataset already open isn't read again.
        if (DataModule1 && !DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
        kit::report::Report *report =
            m_direction == Direction::Collection ? DataModule2->tahsilatrapor : DataModule2->tediyerapor;
        // The report objects are shared through DataModule2, so the template and values are loaded
        // before each preview; otherwise it could show the receipt before.
        loadReceipt(*report, receiptTemplate(m_direction, settingText("TAHSILAT_YOL"), settingText("RAPORYOL")), v);
        kit::report::showPreview(*report, this);
    } catch (const std::exception &e) {
        // The posting stands; only the receipt failed.
        Msg::dbError(e);
    }
}

} // namespace collections
