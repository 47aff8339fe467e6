/*
 * Enters or edits one payment to an employee, in cash or by bank transfer. The editors work on a
 * single row in memory, where box and bank have columns of their own and the payment kind decides
 * which set counts. Editing the kind or a card number passes through one handler, which switches
 * the panels or looks up the card's name. Saving posts the row, gathers it into a payment and
 * hands it to the staff ledger, as a new entry or over the saved one. The opener has to supply the
 * employee, the workstation data and, for a saved payment, its state, number and version before
 * the save.
 */
#include "staff/forms/personelislemform.h"

#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "staff/staffledger.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tpersonelislemfrm *personelislemfrm = nullptr;

namespace {

// Field names of the buffer. Box and bank each have a number, a name and an amount; the rest is
// common to both kinds.
const QString Date = QStringLiteral("TARIH");
const QString Kind = QStringLiteral("ODEMETURU");
const QString Item = QStringLiteral("ISLEMADI");
const QString Box = QStringLiteral("KASA_NO");
const QString BoxName = QStringLiteral("KASA_ADI");
const QString CashAmount = QStringLiteral("KASATUTAR");
const QString Bank = QStringLiteral("BANKA_NO");
const QString BankName = QStringLiteral("BANKA_ADI");
const QString BankAmount = QStringLiteral("BANKATUTAR");
const QString Note = QStringLiteral("ACIKLAMA");

template <typename Editor>
Editor *editor(QWidget *parent, const char *name, kit::Dataset *buffer, const QString &field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(buffer, field);
    return e;
}

// The card chooser: typed or picked by number, the drop-down showing the names.
kit::DbComboBox *cardChooser(QWidget *parent, const char *name, kit::Dataset *cards, const char *number,
                             const char *cardName, kit::Dataset *buffer, const QString &field)
{
    auto *c = new kit::DbComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // Unlike the item list, which keeps free text, a card has to be one of those listed; the save
    // checks this once more through listedCard().
    kit::setTypedEntry(c, kit::TypedEntry::ListOnly);
    // Without a data module there is no list to fill from, and the chooser is simply left empty.
    if (cards) kit::fillLookupCombo(c, *cards, QString::fromLatin1(number), {QString::fromLatin1(cardName)});
    c->bind(buffer, field);
    return c;
}

} // namespace

// Opens the buffer and gives it its row before an editor is bound to it. The handler for edits is
// installed after the editors, and applyKind() comes last because it needs both panels.
Tpersonelislemfrm::Tpersonelislemfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("personelislemfrm"));
    setWindowTitle(QStringLiteral("TEDİYE"));
    setDeleteOnClose(true);
    personelislemfrm = this;

    using kit::FieldType;
    const auto text = [](const QString &name, int size) { return kit::FieldDef{name, FieldType::String, size, {}}; };
    tediyehafiza = new kit::MemTable(QStringLiteral("tediyehafiza"),
                                     {{Date, FieldType::Date, 0, {}}, text(Kind, 30), text(Item, 30), text(Box, 20),
                                      text(BoxName, 50), {CashAmount, FieldType::Money, 0, {}}, text(Bank, 20),
                                      text(BankName, 50), {BankAmount, FieldType::Money, 0, {}}, text(Note, 255)},
                                     this);
    tediyehafiza->open();
    // The only row the buffer gets; from here on it is edited in place. It starts as cash, so the
    // first applyKind() finds a definite kind.
    tediyehafiza->append();
    tediyehafiza->fieldByName(Kind).setValue(cashbank::payment::Cash);
    tediyehafiza->post();

    cxDateEdit1 = editor<kit::DbDateEdit>(this, "cxDateEdit1", tediyehafiza, Date);
    cxComboBox1 = new kit::DbComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setItems({cashbank::payment::Cash, cashbank::payment::WireTransfer});
    cxComboBox1->bind(tediyehafiza, Kind);
    cxComboBox2 = new kit::DbComboBox(this);
    cxComboBox2->setObjectName(QStringLiteral("cxComboBox2"));
    cxComboBox2->setEditable(true);
    cxComboBox2->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(cxComboBox2, kit::TypedEntry::Free);   // the usual items, or one typed
    cxComboBox2->setItems(staff::paymentItems());
    cxComboBox2->bind(tediyehafiza, Item);

    TDataModule1 *dm = DataModule1;
    kasapanel = new QGroupBox(QStringLiteral("Kasa"), this);
    kasapanel->setObjectName(QStringLiteral("kasapanel"));
    cxLookupComboBox1 = cardChooser(kasapanel, "cxLookupComboBox1", dm ? dm->kasa : nullptr, "KASA_NO", "KASA_ADI",
                                    tediyehafiza, Box);
    cxTextEdit1 = editor<kit::DbTextEdit>(kasapanel, "cxTextEdit1", tediyehafiza, BoxName);
    cxCurrencyEdit1 = editor<kit::DbMoneyEdit>(kasapanel, "cxCurrencyEdit1", tediyehafiza, CashAmount);
    bankapanel = new QGroupBox(QStringLiteral("Banka"), this);
    bankapanel->setObjectName(QStringLiteral("bankapanel"));
    cxLookupComboBox2 = cardChooser(bankapanel, "cxLookupComboBox2", dm ? dm->banka : nullptr, "BANKA_NO", "BANKA_ADI",
                                    tediyehafiza, Bank);
    cxTextEdit2 = editor<kit::DbTextEdit>(bankapanel, "cxTextEdit2", tediyehafiza, BankName);
    cxCurrencyEdit2 = editor<kit::DbMoneyEdit>(bankapanel, "cxCurrencyEdit2", tediyehafiza, BankAmount);
    // The names are filled by showCardName(), not typed. Without focus they are also skipped by
    // Tab, which goes from the number straight to the amount.
    for (kit::DbTextEdit *name : {cxTextEdit1, cxTextEdit2}) {
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
    }
    const auto panel = [](QGroupBox *box, const QString &title, QWidget *code, QWidget *name, QWidget *amount) {
        auto *f = new QFormLayout(box);
        f->addRow(title + QStringLiteral(" Kodu :"), code);
        f->addRow(title + QStringLiteral(" Adı :"), name);
        f->addRow(QStringLiteral("Tutar :"), amount);
    };
    panel(kasapanel, QStringLiteral("Kasa"), cxLookupComboBox1, cxTextEdit1, cxCurrencyEdit1);
    panel(bankapanel, QStringLiteral("Banka"), cxLookupComboBox2, cxTextEdit2, cxCurrencyEdit2);
    cxMemo1 = editor<kit::DbMemo>(this, "cxMemo1", tediyehafiza, Note);
    cxMemo1->setMaximumHeight(70);

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Tarih :"), cxDateEdit1);
    top->addRow(QStringLiteral("Ödeme Türü :"), cxComboBox1);
    top->addRow(QStringLiteral("İşlem Adı :"), cxComboBox2);
    auto *bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("Açıklama :"), cxMemo1);

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış"));
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(kasapanel);
    lay->addWidget(bankapanel);
    lay->addLayout(bottom);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn2}, RzBitBtn1));
    resize(460, 360);

    // The kind shows its panel; a card's code shows its name.
    tediyehafiza->onFieldEdited = [this](kit::Dataset &, kit::Field f) {
        if (f.name() == Kind) applyKind();
        else if (f.name() == Box) showCardName(false);
        else if (f.name() == Bank) showCardName(true);
    };
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tpersonelislemfrm::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::close);
    // No edit has happened yet, so the handler has not run; this call hides the bank panel for the
    // initial cash row.
    applyKind();
}

Tpersonelislemfrm::~Tpersonelislemfrm()
{
    if (personelislemfrm == this) personelislemfrm = nullptr;
}

// Loads a payment into the editors. The card and the amount go to the columns of its kind: a
// transfer of 250 sets BANKA_NO and BANKATUTAR to 250, then applyKind() empties the cash side and
// showCardName() finds the bank's name. The number and version of a saved payment are not set
// here.
void Tpersonelislemfrm::setPayment(const QDate &date, const QString &kind, const QString &item, const QString &card,
                                   kit::Money amount, const QString &note)
{
    const bool bank = kind == cashbank::payment::WireTransfer;
    if (!tediyehafiza->isEditing()) tediyehafiza->edit();
    tediyehafiza->fieldByName(Date).setValue(date);
    // A kind other than the transfer is taken as cash, so the row never holds one the form has no
    // panel for.
    tediyehafiza->fieldByName(Kind).setValue(bank ? kind : cashbank::payment::Cash);
    tediyehafiza->fieldByName(Item).setValue(item);
    tediyehafiza->fieldByName(bank ? Bank : Box).setValue(card);
    tediyehafiza->fieldByName(bank ? BankAmount : CashAmount).setValue(QVariant::fromValue(amount));
    tediyehafiza->fieldByName(Note).setValue(note);
    tediyehafiza->post();
    applyKind();
    showCardName(bank);
}

// Shows the panel of the current kind and empties the other's columns, so a card chosen before the
// switch cannot linger unseen. With 500 typed as cash, changing to transfer sets KASATUTAR to
// zero; the 500 is not carried over, nor does it return on switching back.
void Tpersonelislemfrm::applyKind()
{
    const bool bank = tediyehafiza->fieldByName(Kind).asString() == cashbank::payment::WireTransfer;
    kasapanel->setVisible(!bank);
    bankapanel->setVisible(bank);
    // True when no edit was open: the method then opens and posts its own. Called during the
    // user's edit, it leaves that edit open, so the row is not posted halfway through.
    const bool posting = !tediyehafiza->isEditing();
    if (posting) tediyehafiza->edit();
    for (const QString &f : bank ? QStringList{Box, BoxName} : QStringList{Bank, BankName})
        tediyehafiza->fieldByName(f).setValue(QString());
    tediyehafiza->fieldByName(bank ? CashAmount : BankAmount).setValue(QVariant::fromValue(kit::Money()));
    if (posting) tediyehafiza->post();
}

namespace {

// Whether the window's list of boxes (banks) has the number, letter case
// aside; its name then in `name`.
bool listedCard(bool bank, const QString &number, QString *name = nullptr)
{
    // An empty number is turned down before the search, as are a missing, closed or empty list. On
    // success the shared list stands on the card found, which is where the name is read. On
    // failure `name` is left untouched, so the caller has to start with an empty one.
    kit::Dataset *cards = DataModule1 ? (bank ? DataModule1->banka : DataModule1->kasa) : nullptr;
    if (!cards || !cards->isActive() || cards->isEmpty() || number.isEmpty()
        || !cards->locate(bank ? QStringLiteral("BANKA_NO") : QStringLiteral("KASA_NO"), number, kit::LocateOption::CaseInsensitive))
        return false;
    if (name) *name = cards->fieldByName(bank ? QStringLiteral("BANKA_ADI") : QStringLiteral("KASA_ADI")).asString();
    return true;
}

} // namespace

// The name of the card whose number was typed or picked (letter case aside);
// empty when there is none.
void Tpersonelislemfrm::showCardName(bool bank)
{
    const QString number = tediyehafiza->fieldByName(bank ? Bank : Box).asString();
    // Stays empty when the number is not listed, and is written all the same, so the previous
    // card's name does not remain beside a new number.
    QString name;
    listedCard(bank, number, &name);
    const bool posting = !tediyehafiza->isEditing();
    if (posting) tediyehafiza->edit();
    tediyehafiza->fieldByName(bank ? BankName : BoxName).setValue(name);
    if (posting) tediyehafiza->post();
}

void Tpersonelislemfrm::formShow() { cxDateEdit1->setFocus(); }

// Posting, gathering and saving all run inside served(), so a failure in one of them ends in
// `saved` being false. The form then stays open with its values for correction.
void Tpersonelislemfrm::RzBitBtn2Click()
{
    // Declared outside the call because the refusal handler needs its kind to pick the right
    // panel.
    staff::Payment p;
    const bool saved = kit::served<staff::LedgerRefused>([&] {
        if (tediyehafiza->isEditing()) tediyehafiza->post();
        const bool bank = tediyehafiza->fieldByName(Kind).asString() == cashbank::payment::WireTransfer;
        p.staffCode = PERSONEL_KODU;
        p.date = cxDateEdit1->date();
        p.kind = bank ? staff::PaymentKind::Transfer : staff::PaymentKind::Cash;
        p.item = tediyehafiza->fieldByName(Item).asString();
        p.card = tediyehafiza->fieldByName(bank ? Bank : Box).asString();
        // A number the list lacks is no choice; one it lists goes to the save,
        // which says so when another workstation has deleted the card since.
        if (!listedCard(bank, p.card)) p.card.clear();
        p.amount = tediyehafiza->fieldByName(bank ? BankAmount : CashAmount).asMoney();
        p.note = tediyehafiza->fieldByName(Note).asString();
        p.host = host;
        p.ip = ip;
        p.version = SURUM;
        staff::StaffLedger ledger(DataModule1->baglanti1);
        // An edit needs both the saved state and a number; otherwise the payment is posted as new.
        // The edit returns the row's new version, the posting returns the number it was given.
        if (tediyedurum == u"Eski" && !TEDIYEREFNO.isEmpty()) SURUM = ledger.edit(TEDIYEREFNO, p);
        else TEDIYEREFNO = ledger.postPayment(p);
    }, [&](const staff::LedgerRefused &r) {
        Msg::info(r.message());
        const bool bank = p.kind == staff::PaymentKind::Transfer;
        // Amount and card have one editor on each panel, and just one panel is visible, so the
        // focus goes to that of the payment's kind. A refusal tied to no field here leaves the
        // focus where it was.
        switch (r.field()) {
        case staff::LedgerRefused::Date: cxDateEdit1->setFocus(); break;
        case staff::LedgerRefused::Amount: (bank ? cxCurrencyEdit2 : cxCurrencyEdit1)->setFocus(); break;
        case staff::LedgerRefused::Card: (bank ? cxLookupComboBox2 : cxLookupComboBox1)->setFocus(); break;
        case staff::LedgerRefused::Item: cxComboBox2->setFocus(); break;
        default: break;
        }
    });
    if (!saved) return;
    // Set before close(), after which the form is due to be freed and its fields must not be
    // touched.
    tediyedurum = QStringLiteral("Eski");
    close();
}
