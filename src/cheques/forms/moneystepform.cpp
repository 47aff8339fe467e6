/*
 * Collects a customer's paper or pays the business's own, through a cash box or a bank account.
 * The form edits one in-memory record; each edit comes back through fieldEdited, which switches
 * panels or looks up a card's name. Saving posts that record, gathers a MoneyStep from it, checks
 * a copy and commits the collection or the payment. The box and bank lists belong to DataModule1
 * and are shared, so open reads them again before the user chooses.
 */
#include "cheques/forms/moneystepform.h"

#include "cashbank/postings.h"
#include "cheques/papersteps.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cheques {

namespace cb = cashbank;

namespace {

// CompanyNote leaves the switch for the final return, so every path yields a caption. The literals
// hold Turkish letters, hence fromUtf8 at the caller.
const char *captionOf(PaperKind kind)
{
    switch (kind) {
    case PaperKind::CustomerCheque: return "ÇEK TAHSİLAT";
    case PaperKind::CustomerNote: return "SENET TAHSİLAT";
    case PaperKind::CompanyCheque: return "ÇEK ÖDEME";
    case PaperKind::CompanyNote: break;
    }
    return "SENET ÖDEME";
}

// ODEMETURU defaults to cash, so a fresh record starts on the cash panel. NAKIT and BANKA are
// separate fields because each panel has its own amount editor.
std::vector<kit::FieldDef> moneyFields()
{
    using kit::FieldType;
    return {{QStringLiteral("PERSONELADI"), FieldType::String, 50, {}},
            {QStringLiteral("ODEMETURU"), FieldType::String, 30, cb::payment::Cash},
            {QStringLiteral("KASA_NO"), FieldType::String, 20, {}},
            {QStringLiteral("KASA_ADI"), FieldType::String, 50, {}},
            {QStringLiteral("NAKIT"), FieldType::Money, 0, {}},
            {QStringLiteral("BANKA_NO"), FieldType::String, 20, {}},
            {QStringLiteral("BANKA_ADI"), FieldType::String, 50, {}},
            {QStringLiteral("BANKA"), FieldType::Money, 0, {}}};
}

// One try covers the whole loop: if a list fails, the error is shown, the ones after it are not
// reopened and the form still opens. Code that uses a list must therefore check that it is active.
void reopenLists()
{
    try {
        for (kit::Dataset *d : {DataModule1->personel_tablo, DataModule1->kasa, DataModule1->banka}) TDataModule1::reopen(d);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

} // namespace

// The record's fields go to StepForm first, since the editors made below bind to them by name.
// Wording depends on isCollection: a customer's paper is collected, a company's is paid.
MoneyStepForm::MoneyStepForm(PaperKind kind, QWidget *parent) : StepForm(kind, parent, moneyFields())
{
    const bool collection = isCollection();
    setWindowTitle(QString::fromUtf8(captionOf(kind)));
    const QString verb = collection ? QStringLiteral("Tahsilatı") : QStringLiteral("Ödemeyi");

    Label1 = kit::headingLabel(this, "Label1",
                               (collection ? QStringLiteral("TAHSİLAT") : QStringLiteral("ÖDEME")) + QStringLiteral("\nBİLGİLERİ"),
                               1.4);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(Label1->sizeHint().width() + 24);

    cxLookupComboBox1 = stepEditor<kit::DbComboBox>("cxLookupComboBox1", "PERSONELADI");
    cxLookupComboBox1->setLookup(DataModule1->personel_tablo, QStringLiteral("PERSONELADI"));
    cxMemo1 = stepEditor<kit::DbMemo>("cxMemo1", "ACIKLAMA");
    cxMemo1->setFixedHeight(cxMemo1->fontMetrics().lineSpacing() * 3 + 12);
    cxImageComboBox1 = stepEditor<kit::DbComboBox>("cxImageComboBox1", "ODEMETURU");
    cxImageComboBox1->setItems({cb::payment::Cash, cb::payment::Bank});

    cxLookupComboBox2 = stepEditor<kit::DbComboBox>("cxLookupComboBox2", "KASA_NO");
    cxLookupComboBox2->setEditable(true);
    // Typing is allowed but held to the list, so a code can be entered from the keyboard.
    kit::setTypedEntry(cxLookupComboBox2, kit::TypedEntry::ListOnly);
    cxLookupComboBox2->setLookup(DataModule1->kasa, QStringLiteral("KASA_NO"));
    cxTextEdit1 = stepEditor<kit::DbTextEdit>("cxTextEdit1", "KASA_ADI", true);
    cxCurrencyEdit2 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit2", "NAKIT");
    cxCurrencyEdit2->setReadOnly(true);   // read-only, yet the form starts on it
    cxLookupComboBox3 = stepEditor<kit::DbComboBox>("cxLookupComboBox3", "BANKA_NO");
    cxLookupComboBox3->setEditable(true);
    kit::setTypedEntry(cxLookupComboBox3, kit::TypedEntry::ListOnly);
    cxLookupComboBox3->setLookup(DataModule1->banka, QStringLiteral("BANKA_NO"));
    cxTextEdit2 = stepEditor<kit::DbTextEdit>("cxTextEdit2", "BANKA_ADI", true);
    // Both amounts are the paper's stored lira amount: the step posts that, whatever a window shows.
    cxCurrencyEdit3 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit3", "BANKA");
    cxCurrencyEdit3->setReadOnly(true);

    // The two switches are not for the user to see: they follow the kind.
    cxCheckBox1 = new QCheckBox(verb + QStringLiteral("\nKasaya Aktar"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox2 = new QCheckBox(verb + QStringLiteral("\nBankaya Aktar"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    // Never added to a layout; applyKind keeps their ticks in line with the payment kind.
    cxCheckBox1->hide();
    cxCheckBox2->hide();

    const QString amountCaption = collection ? QStringLiteral("Tahsilat Tutarı :") : QStringLiteral("Tutar :");
    // Groups a caption and editor per row under one named widget, so applyKind can show or hide
    // the three rows in one call.
    const auto panel = [&](const char *name, std::initializer_list<std::pair<QString, QWidget *>> rows) {
        auto *w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        for (const auto &[caption, editor] : rows) addRow(grid, caption, editor);
        grid->setColumnMinimumWidth(0, 120);
        return w;
    };
    kasapanel = panel("kasapanel", {{QStringLiteral("Kasa Kodu :"), cxLookupComboBox2},
                                    {QStringLiteral("Kasa Adı :"), cxTextEdit1},
                                    {amountCaption, cxCurrencyEdit2}});
    bankapanel = panel("bankapanel", {{QStringLiteral("Banka Kodu :"), cxLookupComboBox3},
                                      {QStringLiteral("Banka Adı :"), cxTextEdit2},
                                      {amountCaption, cxCurrencyEdit3}});

    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 120);
    addRow(grid, QStringLiteral("Tarih :"), dateTimeCell(), cxDateEdit1);
    addRow(grid, QStringLiteral("Personel :"), cxLookupComboBox1);
    addRow(grid, QStringLiteral("Açıklama :"), cxMemo1);
    addRow(grid, collection ? QStringLiteral("Tahsilat Türü :") : QStringLiteral("Ödeme Türü :"), cxImageComboBox1);

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış"));
    connect(RzBitBtn2, &QPushButton::clicked, this, &MoneyStepForm::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QWidget::close);

    auto *body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(kasapanel);
    body->addWidget(bankapanel);
    body->addStretch();
    body->addLayout(kit::buttonRow({RzBitBtn2}, RzBitBtn1));
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(body, 1);
    resize(560, 320);

    // Set after the editors and panels exist, because the handler may call applyKind, which uses
    // both panels and both switches.
    hafiza->onFieldEdited = [this](kit::Dataset &, kit::Field f) { fieldEdited(f.name()); };
    applyKind();
}

MoneyStepForm::~MoneyStepForm() = default;

void MoneyStepForm::open(const StepOpening &o)
{
    reopenLists();
    // The base opens before any field is written here, so these values go on top of what it sets.
    StepForm::open(o);
    CEKSERINO = o.paper.serial;
    HESAP_KODU = o.paper.accountCode;
    HESAP_ADI = o.paper.accountName;
    host = session().host;
    ip = session().ip;
    // Both amounts are filled whatever the kind, so switching between cash and bank needs no
    // further copying.
    hafiza->fieldByName(QStringLiteral("NAKIT")).setValue(QVariant::fromValue(o.paper.lira));
    hafiza->fieldByName(QStringLiteral("BANKA")).setValue(QVariant::fromValue(o.paper.lira));
    kit::Dataset *boxes = DataModule1->kasa;
    // With exactly one box its code and name are filled in; with none, or with two or more, the
    // user has to choose. The name must be set too, because saving treats an empty name as no
    // choice.
    if (boxes->isActive() && boxes->recordCount() == 1) {
        boxes->first();
        setText("KASA_NO", boxes->fieldByName(QStringLiteral("KASA_NO")).asString());
        setText("KASA_ADI", boxes->fieldByName(QStringLiteral("KASA_ADI")).asString());
    }
    postRecord();
    // The constructor ran this on the record as it was then; running it again matches the panels
    // to the opened one.
    applyKind();
}

void MoneyStepForm::formShow() { cxCurrencyEdit2->setFocus(); }

// Anything other than the bank value, an empty text included, counts as cash.
bool MoneyStepForm::byBank() const { return text("ODEMETURU") == cb::payment::Bank; }

// Exactly one panel is visible and one switch ticked: for bank, bankapanel and cxCheckBox2;
// otherwise kasapanel and cxCheckBox1.
void MoneyStepForm::applyKind()
{
    const bool bank = byBank();
    kasapanel->setVisible(!bank);
    bankapanel->setVisible(bank);
    cxCheckBox1->setChecked(!bank);
    cxCheckBox2->setChecked(bank);
}

std::optional<CardMatch> MoneyStepForm::boxOf() const
{
    return lookupCard(DataModule1->kasa, QStringLiteral("KASA_NO"), QStringLiteral("KASA_ADI"), text("KASA_NO"));
}

std::optional<CardMatch> MoneyStepForm::bankOf() const
{
    return lookupCard(DataModule1->banka, QStringLiteral("BANKA_NO"), QStringLiteral("BANKA_ADI"), text("BANKA_NO"));
}

// Writing KASA_ADI or BANKA_ADI matches no branch, so a name filled in here cannot set off another
// lookup. When the lookup returns no value at all, the name stays as it was.
void MoneyStepForm::fieldEdited(const QString &field)
{
    // A code typed or chosen shows its card's name; one that names no card empties it.
    if (field == u"ODEMETURU") {
        applyKind();
    } else if (field == u"KASA_NO") {
        if (const auto box = boxOf()) setText("KASA_ADI", box->name);
    } else if (field == u"BANKA_NO") {
        if (const auto bank = bankOf()) setText("BANKA_ADI", bank->name);
    }
}

// Reads the posted record, so call it after postRecord. Both codes are gathered whatever the kind.
// If the lookup finds card K01, K01 is written; if it finds none, a typed " K9 " goes on as "K9".
MoneyStep MoneyStepForm::gathered() const
{
    // A card is written under its own code, however the user typed it.
    const auto code = [](const std::optional<CardMatch> &card, const QString &typed) {
        return card && !card->code.isEmpty() ? card->code : typed.trimmed();
    };
    MoneyStep s;
    s.kind = byBank() ? cb::payment::Bank : cb::payment::Cash;
    s.box = code(boxOf(), text("KASA_NO"));
    s.bank = code(bankOf(), text("BANKA_NO"));
    stamp(s);
    s.staff = text("PERSONELADI");
    return s;
}

QWidget *MoneyStepForm::focusOf(Focus f) const
{
    // The amount exists twice, so the focus goes to the editor on the visible panel.
    switch (f) {
    case Focus::Amount: return byBank() ? cxCurrencyEdit3 : cxCurrencyEdit2;
    case Focus::Box: return cxLookupComboBox2;
    case Focus::Bank: return cxLookupComboBox3;
    default: return nullptr;
    }
}

// Post, gather, check, commit, close: a failure at any of these points returns early and leaves
// the dialog open with its entries.
void MoneyStepForm::RzBitBtn2Click()
{
    if (!postRecord()) return;
    const MoneyStep step = gathered();
    // A code that names no card left its name empty: that is no choice.
    MoneyStep checked = step;
    // Only the copy is blanked. With K9 typed and no name found, the check sees an empty box while
    // step still holds K9.
    if (text("KASA_ADI").isEmpty()) checked.box.clear();
    if (text("BANKA_ADI").isEmpty()) checked.bank.clear();
    const Paper &p = paper();
    // Checked against the paper's own lira amount, not against what an editor shows.
    if (const auto r = moneyStepRefusal(checked, p.lira)) return refuse(*r);
    const bool collection = isCollection();
    QString drawn;
    // One flag picks both the new state and the call, so they agree: a customer note is collected
    // and becomes Collected, a company cheque is paid and becomes Paid.
    if (!commit(collection ? state::Collected : state::Paid, [&](PaperSteps &steps) {
            drawn = collection ? steps.collect(p, step) : steps.pay(p, step);
        }))
        return;
    // Reached only after a successful commit, so number never holds a number from a failed step.
    number = drawn;
    close();
}

} // namespace cheques
