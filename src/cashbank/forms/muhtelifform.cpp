/*
 * Enters or edits one miscellaneous income or expense against a cash box or a bank account. An
 * opener refreshes the shared lists, builds the form, sets the money formats and fills the editors
 * through prepareNew() or prepareEdit() before showing it. On saving, gathered() turns the editors
 * into a MiscEntry, which is checked and then handed to MiscEntries. kayitdurum decides between
 * the two ways of saving: "E" passes the stored entry's number, card, kind and version along, "Y"
 * does not. In serial mode the form stays open and goes back to "Y" after each save.
 */
#include "cashbank/forms/muhtelifform.h"

#include "cashbank/forms/cashformparts.h"
#include "data/datamodule1.h"
#include "data/moneyformat.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using cashbank::EntryField;
using cashbank::MiscEntry;
using kit::Money;
using kit::Msg;
namespace misc = cashbank::misc;

// The form constructed last, or null. Its destructor resets it only if no later form has replaced
// it.
Tmuhteliffrm *muhteliffrm = nullptr;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }
// A reference to the module's shared connection, so DataModule1 has to exist before anything here
// reaches the database.
kit::Connection &db() { return DataModule1->baglanti1; }

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// A list the user may also type into; a text not on the list stays as typed
// (a staff name, a new operation name).
QComboBox *typableList(QWidget *parent, const char *name, int maxLength)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    kit::setTypedEntry(c, kit::TypedEntry::Free);
    return c;
}

// The texts of one column of a shared list, keeping what the combo shows.
void fillFrom(QComboBox *combo, kit::Dataset *list, const char *field)
{
    // Read before clear(), which would also empty the edit line.
    const QString shown = combo->currentText();
    QStringList items;
    // A closed dataset or an unknown field gives -1, which leaves the list empty but still keeps
    // the text shown.
    const int col = list->isActive() ? list->fieldIndex(QLatin1String(field)) : -1;
    if (col >= 0)
        for (int r = 0; r < list->recordCount(); ++r) items << list->valueAt(r, col).toString();
    combo->clear();
    combo->addItems(items);
    // Adding items to an empty combo selects the first one. Dropping that selection and writing
    // the text back keeps the user's entry, even one that is not in the list.
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

// Each dataset has its own try block, so one that fails is reported and the rest are still
// reopened.
void reopenShared(std::initializer_list<kit::Dataset *> lists)
{
    for (kit::Dataset *d : lists) {
        try {
            TDataModule1::reopen(d);
        } catch (const std::exception &e) {
            Msg::dbError(e);
        }
    }
}

} // namespace

// The editors are built and filled first, then secim() and islemsecim() bring panels and heading
// into line, and only then are the signals connected. Thus no slot runs on a half-built form.
Tmuhteliffrm::Tmuhteliffrm(QWidget *parent) : kit::Form(parent)
{
    muhteliffrm = this;
    setObjectName(QStringLiteral("muhteliffrm"));
    setWindowTitle(u8("Muhtelif İşlemler"));
    setDeleteOnClose(true);
    resize(560, 470);

    Label4 = kit::headingLabel(this, "Label4", u8("MUHTELİF İŞLEMLER"), 1.4);
    Label4->setAlignment(Qt::AlignCenter);

    // Shows the entry's number and is never typed into: prepareEdit() and a successful save fill
    // it.
    cxTextEdit1 = lineEdit(this, "cxTextEdit1", 25);
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setEnabled(false);
    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxComboBox2 = new QComboBox(this);
    cxComboBox2->setObjectName(QStringLiteral("cxComboBox2"));
    // The order counts: prepareNew() picks income as index 0 and expense as index 1.
    cxComboBox2->addItems({misc::Income, misc::Expense});
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // Cash has to stay at index 0, because secim() and prepareNew() go by the position, while
    // gathered() compares the text.
    cxComboBox1->addItems({misc::CashKind, misc::BankKind});
    cxTextEdit2 = lineEdit(this, "cxTextEdit2", 25);
    cxLookupComboBox4 = typableList(this, "cxLookupComboBox4", 50);
    cxLookupComboBox1 = typableList(this, "cxLookupComboBox1", 30);

    // The two card panels share one place; the kind decides which shows.
    auto cardPanel = [this](const char *panelName, QComboBox *&number, const char *numberName, QLineEdit *&name,
                            const char *nameName) {
        auto *p = new QWidget(this);
        p->setObjectName(QLatin1String(panelName));
        // The pointers are passed by reference, so this assignment sets the form's own member. The
        // second setTypedEntry() call then replaces the free typing that typableList() allows.
        number = typableList(p, numberName, 20);
        // A card's number: only a listed card is taken.
        kit::setTypedEntry(number, kit::TypedEntry::ListOnly);
        number->setMaximumWidth(150);
        name = lineEdit(p, nameName, 255);
        name->setReadOnly(true);
        // The name is derived from the number, so the Tab key passes over it.
        name->setFocusPolicy(Qt::NoFocus);
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(number);
        l->addWidget(name, 1);
        return p;
    };
    kasapanel = cardPanel("kasapanel", cxLookupComboBox3, "cxLookupComboBox3", cxTextEdit5, "cxTextEdit5");
    bankapanel = cardPanel("bankapanel", cxLookupComboBox2, "cxLookupComboBox2", cxTextEdit6, "cxTextEdit6");

    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setMaximumHeight(90);
    cxCurrencyEdit1 = new kit::DbMoneyEdit(this);
    cxCurrencyEdit1->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Seri Ekleme Modu"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Kaydet"));
    cxButton2 = kit::formButton(this, "cxButton2", u8("Çıkış"));

    // Kept as a member because secim() hides whole rows through it, label and panel together.
    auto *fields = m_fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight);
    fields->addRow(QStringLiteral("Refrans No :"), cxTextEdit1);
    fields->addRow(QStringLiteral("Tarih :"), cxDateEdit1);
    fields->addRow(u8("İşlem :"), cxComboBox2);
    fields->addRow(u8("İşlem Türü :"), cxComboBox1);
    fields->addRow(QStringLiteral("Evrak No :"), cxTextEdit2);
    fields->addRow(u8("İşlemi Yapan"), cxLookupComboBox4);
    fields->addRow(u8("İşlem Adı :"), cxLookupComboBox1);
    fields->addRow(u8("Kasa Seç :"), kasapanel);
    fields->addRow(u8("Banka Seç :"), bankapanel);
    fields->addRow(QStringLiteral("Açıklama :"), cxMemo1);
    fields->addRow(QStringLiteral("Tutar :"), cxCurrencyEdit1);
    fields->addRow(QString(), cxCheckBox1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label4);
    lay->addLayout(fields);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({cxButton1}, cxButton2));

    cashbank::fillCardChooser(cxLookupComboBox3, cashbank::CardKind::CashBox, 0, false);
    cashbank::fillCardChooser(cxLookupComboBox2, cashbank::CardKind::Bank, 0, false);
    fillNames();
    // Setting up the combos has triggered no slot so far, so the starting state is applied by hand
    // here.
    secim();
    islemsecim();

    connect(cxComboBox1, &QComboBox::currentIndexChanged, this, &Tmuhteliffrm::secim);
    connect(cxComboBox2, &QComboBox::currentIndexChanged, this, &Tmuhteliffrm::islemsecim);
    // editTextChanged fires for a picked entry and for typing alike, so the name follows the
    // number in both cases.
    connect(cxLookupComboBox3, &QComboBox::editTextChanged, this, &Tmuhteliffrm::cxLookupComboBox3PropertiesChange);
    connect(cxLookupComboBox2, &QComboBox::editTextChanged, this, &Tmuhteliffrm::cxLookupComboBox2PropertiesChange);
    connect(cxLookupComboBox1->lineEdit(), &QLineEdit::editingFinished, this, &Tmuhteliffrm::nameLeft);
    connect(cxLookupComboBox4->lineEdit(), &QLineEdit::editingFinished, this, &Tmuhteliffrm::nameLeft);
    connect(cxButton1, &QPushButton::clicked, this, &Tmuhteliffrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
}

Tmuhteliffrm::~Tmuhteliffrm()
{
    // Leaving a field while the window goes must not reach a half-destroyed form.
    cxLookupComboBox1->lineEdit()->disconnect(this);
    cxLookupComboBox4->lineEdit()->disconnect(this);
    if (muhteliffrm == this) muhteliffrm = nullptr;
}

// Typing starts at the document number, because date and kinds are already filled in by then.
void Tmuhteliffrm::formShow() { cxTextEdit2->setFocus(); }

// Both patterns are kept, since gathered() later compares them to find the currency text. A
// display pattern of ",0.00 TL" gives the amount editor 2 decimals and the currency "TL". Only the
// pattern's first section is looked at.
void Tmuhteliffrm::setMoneyFormats(const QString &display, const QString &edit)
{
    m_display = display;
    m_edit = edit;
    // The amount shows the display format's decimals and currency, and takes no more decimals.
    const kit::NumberSection shown = kit::readNumberSection(kit::numberPatternSections(display).value(0));
    cxCurrencyEdit1->setDecimals(shown.decimals);
    cxCurrencyEdit1->setCurrency(shown.suffix.trimmed());
}

void Tmuhteliffrm::showAmount(const Money &amount) { cxCurrencyEdit1->setValue(amount); }

// Both lists come from shared datasets, which the openers reopen before the form is built. A
// dataset that failed to open leaves its list empty, and the user can still type a name.
void Tmuhteliffrm::fillNames()
{
    fillFrom(cxLookupComboBox4, DataModule1->personel_tablo, "PERSONELADI");
    fillFrom(cxLookupComboBox1, DataModule1->hislemaditablo, "ISLEMADI");
}

// Sets only date, kinds and state, so it relies on a newly built form whose other editors are
// still empty.
void Tmuhteliffrm::prepareNew(bool income)
{
    cxDateEdit1->setDate(QDate::currentDate());
    cxComboBox1->setCurrentIndex(0);
    cxComboBox2->setCurrentIndex(income ? 0 : 1);
    kayitdurum = QStringLiteral("Y");
}

// Fills the form from a stored entry and remembers its card, kind and version as they were, so
// that a save can identify the old state after the user has changed the editors.
void Tmuhteliffrm::prepareEdit(const MiscEntry &e, const QString &number, qint64 version)
{
    ESKI_KB_KODU = e.card;
    ESKI_ISLEMTURU = e.kind;
    ESKI_SURUM = version;
    cxDateEdit1->setDate(e.date);
    cxLookupComboBox4->setEditText(e.staff);
    HARICIREFNO = number;
    // A text that is not listed gives index -1 and an empty choice. For the kind, secim() and the
    // branch below both treat that as bank.
    cxComboBox2->setCurrentIndex(cxComboBox2->findText(e.direction));
    cxComboBox1->setCurrentIndex(cxComboBox1->findText(e.kind));
    // Called explicitly because setCurrentIndex() emits nothing when the index stays the same. It
    // comes before the card is filled in, so that the clearing is done by then.
    secim();
    cxLookupComboBox1->setEditText(e.name);
    showAmount(e.amount);
    cxTextEdit2->setText(e.documentNo);
    cxTextEdit1->setText(number);
    if (e.kind != misc::CashKind) {
        cxLookupComboBox2->setEditText(e.card);
        // Set after the number, whose change handler has just looked up a name; the name stored
        // with the entry replaces that one.
        cxTextEdit6->setText(e.cardName);
    } else {
        cxLookupComboBox3->setEditText(e.card);
        cxTextEdit5->setText(e.cardName);
    }
    cxMemo1->setPlainText(cashbank::memoFromNote(e.note));
    kayitdurum = QStringLiteral("E");
}

// Shows the panel of the chosen kind and empties the other, so a card picked before the kind was
// changed does not linger there. The visible panel is left alone, which makes repeated calls
// harmless.
void Tmuhteliffrm::secim()
{
    const bool cash = cxComboBox1->currentIndex() == 0;
    m_fields->setRowVisible(kasapanel, cash);
    m_fields->setRowVisible(bankapanel, !cash);
    QComboBox *hiddenNumber = cash ? cxLookupComboBox2 : cxLookupComboBox3;
    hiddenNumber->setCurrentIndex(-1);
    // Needed besides the index: if that was already -1, setting it changes nothing and typed text
    // would remain.
    hiddenNumber->setEditText(QString());
    (cash ? cxTextEdit6 : cxTextEdit5)->clear();
}

void Tmuhteliffrm::islemsecim()
{
    // Red marks an expense; income, or no choice at all, gets green.
    const bool expense = cxComboBox2->currentText() == misc::Expense;
    Label4->setStyleSheet(expense ? QStringLiteral("QLabel { color: #FF0000; }") : QStringLiteral("QLabel { color: #1CAE77; }"));
}

void Tmuhteliffrm::cxLookupComboBox3PropertiesChange()
{
    // Runs on every change of the text, so a number typed halfway is looked up as well.
    cxTextEdit5->setText(cashbank::cardName(cashbank::CardKind::CashBox, cxLookupComboBox3->currentText()));
}

void Tmuhteliffrm::cxLookupComboBox2PropertiesChange()
{
    cxTextEdit6->setText(cashbank::cardName(cashbank::CardKind::Bank, cxLookupComboBox2->currentText()));
}

// Adds a new operation name to the shared list as soon as the user leaves the field, without
// waiting for a save. The staff field is connected here too, but just the operation name is
// handled.
void Tmuhteliffrm::nameLeft()
{
    const QString name = cxLookupComboBox1->currentText().trimmed();
    if (cxLookupComboBox1->currentText() != name) cxLookupComboBox1->setEditText(name);
    if (name.isEmpty()) return;
    try {
        // True leads to reloading the shared table and refilling the combo; fillFrom() keeps the
        // name just typed on display.
        if (cashbank::MiscEntries(db()).addOperationName(name)) {
            TDataModule1::reopen(DataModule1->hislemaditablo);
            fillFrom(cxLookupComboBox1, DataModule1->hislemaditablo, "ISLEMADI");
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// What the editors hold. `amountRead` is false when the amount's text is no
// number (an empty one counts as 0).
MiscEntry Tmuhteliffrm::gathered(bool *amountRead)
{
    // With display pattern ",0.00 TL" and edit pattern ",0.00", the currency comes out as "TL",
    // and "1.250,00 TL" is parsed as "1.250,00". If the display pattern does not begin with the
    // edit pattern, nothing is cut off.
    QString typed = cxCurrencyEdit1->text().trimmed();
    // The amount may still show the currency of the display pattern.
    const QString currency = m_display.startsWith(m_edit) ? m_display.mid(m_edit.size()).trimmed() : QString();
    if (!currency.isEmpty() && typed.endsWith(currency)) typed = typed.chopped(currency.size()).trimmed();
    const kit::ParsedNumber n = kit::parseNumber(typed, cashbank::typedAmountLimits(cxCurrencyEdit1));
    *amountRead = n.ok() || n.status == kit::ParsedNumber::Empty;

    const bool cash = cxComboBox1->currentText() == misc::CashKind;
    MiscEntry e;
    // Names, staff and card are trimmed on the way into the entry, so blanks alone count as empty.
    e.date = cxDateEdit1->date();
    e.direction = cxComboBox2->currentText();
    e.kind = cxComboBox1->currentText();
    e.name = cxLookupComboBox1->currentText().trimmed();
    e.note = cashbank::noteFromMemo(cxMemo1->toPlainText());
    // A stored amount keeps its decimals behind those shown.
    e.amount = n.ok() ? cxCurrencyEdit1->value() : Money();
    e.card = (cash ? cxLookupComboBox3 : cxLookupComboBox2)->currentText().trimmed();
    // A number the window's list lacks is no choice; one it lists goes to the
    // save, which says so when another workstation has deleted the card since.
    if (!cashbank::listsCard(cash ? cashbank::CardKind::CashBox : cashbank::CardKind::Bank, e.card)) e.card.clear();
    e.cardName = (cash ? cxTextEdit5 : cxTextEdit6)->text();
    e.staff = cxLookupComboBox4->currentText().trimmed();
    e.documentNo = cxTextEdit2->text();
    return e;
}

// A new EntryField value needs its own case here, because w starts as null and is used without a
// test.
void Tmuhteliffrm::focusOn(EntryField field)
{
    QWidget *w = nullptr;
    switch (field) {
    case EntryField::Amount: w = cxCurrencyEdit1; break;
    case EntryField::Date: w = cxDateEdit1; break;
    case EntryField::CashBox: w = cxLookupComboBox3; break;
    case EntryField::Bank: w = cxLookupComboBox2; break;
    case EntryField::Staff: w = cxLookupComboBox4; break;
    case EntryField::Name: w = cxLookupComboBox1; break;
    case EntryField::Kind: w = cxComboBox1; break;
    case EntryField::Direction: w = cxComboBox2; break;
    }
    w->setFocus();
}

void Tmuhteliffrm::cxButton1Click()
{
    bool amountRead = false;
    const MiscEntry e = gathered(&amountRead);
    // An unreadable amount has to be caught first: gathered() has put zero in its place, and the
    // entry check would judge that zero instead of what was typed.
    if (!amountRead) {
        const QString typed = cxCurrencyEdit1->text();
        const kit::NumberLimits limits = cashbank::typedAmountLimits(cxCurrencyEdit1);
        Msg::info(kit::numberRefusal(kit::parseNumber(typed, limits), QStringLiteral("Tutar"), typed, limits));
        cxCurrencyEdit1->setFocus();
        return;
    }
    // Checked before the database is involved; the refusal names the field that then gets the
    // focus.
    if (const auto refused = cashbank::entryRefusal(e)) {
        Msg::info(refused->message());
        focusOn(refused->field());
        return;
    }
    std::optional<cashbank::SavedEntry> old;
    // Left empty for a new entry. For an edit it carries the number, card, kind and version loaded
    // with the entry, not what the editors hold now.
    if (kayitdurum == u"E") old = cashbank::SavedEntry{HARICIREFNO, ESKI_KB_KODU, ESKI_ISLEMTURU, ESKI_SURUM};
    const Session &s = session();
    // A refusal raised during the save is shown just like one from the earlier check. The address
    // of ESKI_SURUM goes along so that save() can update the version held here.
    const bool saved = kit::served<cashbank::EntryRefused>(
        [&] { haricino = cashbank::MiscEntries(db()).save(e, old, {s.userName, s.host, s.ip}, &ESKI_SURUM); },
        [this](const cashbank::EntryRefused &r) {
            Msg::info(r.message());
            focusOn(r.field());
        });
    // The form stays open with everything as typed, so the user can correct it and try again.
    if (!saved) return;
    // From here on the form holds the number the save returned, which for a new entry was not
    // known before.
    HARICIREFNO = haricino;
    cxTextEdit1->setText(haricino);
    if (!cxCheckBox1->isChecked()) {
        close();
        return;
    }
    // The next save makes a new entry; staff, card, document number and the
    // two kinds stay for it.
    Tkayitfrm::showNotice();
    cxDateEdit1->setDate(QDate::currentDate());
    // Without this, a form opened for editing would write the next entry over the one just saved.
    kayitdurum = QStringLiteral("Y");
    cxMemo1->clear();
    // Index and text are both reset, since a typed name need not belong to any list index.
    cxLookupComboBox1->setCurrentIndex(-1);
    cxLookupComboBox1->setEditText(QString());
    cxCurrencyEdit1->clear();
}

// ------------------------------------------------------------------ openers

namespace {

// The shared lists are reopened before the constructor runs, because it fills the combos from
// them. The formats are set before the caller fills in an amount, so that it appears with the
// right decimals. Without formats in the settings, the amount editor keeps its defaults.
Tmuhteliffrm *newEntryForm()
{
    reopenShared({DataModule1->personel_tablo, DataModule1->hislemaditablo, DataModule1->kasa, DataModule1->banka});
    auto *f = new Tmuhteliffrm(QApplication::activeWindow());
    if (const auto formats = data::settingMoneyFormats()) f->setMoneyFormats(formats->display, formats->edit);
    return f;
}

} // namespace

// The form deletes itself when closed, so f must not be used after showModal().
void openMiscEntry(bool income)
{
    Tmuhteliffrm *f = newEntryForm();
    f->prepareNew(income);
    f->showModal();
}

// Number and version have to belong to the same stored state as the entry, because the save passes
// all of them on as the old record.
void openMiscEntryEdit(const MiscEntry &entry, const QString &number, qint64 version)
{
    Tmuhteliffrm *f = newEntryForm();
    f->prepareEdit(entry, number, version);
    f->showModal();
}
