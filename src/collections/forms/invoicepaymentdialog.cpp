/*
 * Lets the user settle an invoice on the spot in cash, by card, by both or by transfer, and
 * returns the result as an InvoicePayment. The editors are bound to the single row of the
 * in-memory table odeme, so the code reads and writes fields by name through amount(), text() and
 * set(). prepare() has to run first: it loads the lists, fills the row and selects the cash kind.
 * From then on chooseKind() keeps panels, ticks and cleared fields in step, while the fieldEdited
 * signal leads to cardChosen() or toplamtutar(). RzBitBtn2Click() fills payment only after its
 * checks have passed.
 */
#include "collections/forms/invoicepaymentdialog.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/text/turkish.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace collections {

using kit::FieldType;
using kit::Money;
using kit::Msg;

namespace {

// Latin-1 is enough for the object and field names passed here, which are plain ASCII; captions
// with Turkish letters go through QStringLiteral or fromUtf8 instead.
QString l1(const char *s) { return QString::fromLatin1(s); }

// Editor needs a constructor taking the parent and a bind(dataset, field) method. The parent owns
// the new editor, so callers keep a bare pointer and don't delete it.
template <class Editor>
Editor *bound(QWidget *parent, const char *name, kit::Dataset *ds, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(l1(name));
    e->bind(ds, l1(field));
    return e;
}

// Builds on bound() and fixes two decimals and the currency; cash, bank and total all come through
// here, so the three figures look alike.
kit::DbMoneyEdit *amountEdit(QWidget *parent, const char *name, kit::Dataset *ds, const char *field)
{
    auto *e = bound<kit::DbMoneyEdit>(parent, name, ds, field);
    e->setDecimals(2);
    e->setCurrency(QStringLiteral("TL"));
    return e;
}

// The box stands for a text field, not a boolean: the XEmpty style goes with the "X" or empty
// string that chooseKind() stores and RzBitBtn2Click() compares.
kit::DbCheckBox *tick(QWidget *parent, const char *name, const QString &text, kit::Dataset *ds, const char *field)
{
    auto *c = new kit::DbCheckBox(text, kit::DbCheckBox::XEmpty, parent);
    c->setObjectName(l1(name));
    c->bind(ds, l1(field));
    return c;
}

// Shows "0 TL" until prepare() replaces it with the text the opener supplies.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(QStringLiteral("0 TL"), parent);
    l->setObjectName(l1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(140);
    return l;
}

// A kind button with the black strip that names its key.
QWidget *kindButton(QWidget *parent, QPushButton *&button, const char *name, const QString &text, const QString &key)
{
    // Button and strip share one container. The container is the return value, for the layout, so
    // the button itself goes back through the reference parameter.
    auto *box = new QWidget(parent);
    button = kit::formButton(box, name, text);
    button->setMinimumSize(96, 64);
    auto *strip = new QLabel(key, box);
    strip->setAlignment(Qt::AlignCenter);
    strip->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold;"));
    auto *lay = new QVBoxLayout(box);
    // No margins and no spacing, so that the strip sits directly under its button and the two read
    // as one piece.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(button);
    lay->addWidget(strip);
    return box;
}

// Label and field rows of a panel.
void addRow(QGridLayout *g, int row, const QString &caption, QWidget *field, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setBuddy(field);
    g->addWidget(l, row, 0);
    g->addWidget(field, row, 1);
}

// The cash-box or the bank-account panel: the card chosen from its list, its
// name, the amount and the tick that sends it to the card.
struct PanelSpec {
    // Bare pointers to string literals: the struct owns nothing and is needed only while
    // cardPanel() runs. title, card and tickText are captions read as UTF-8, the rest are names
    // read as Latin-1.
    const char *name, *title, *card, *tickText;
    const char *codeField, *nameField, *amountField, *tickField;
    const char *widgets[4];   // object names: code, name, amount, tick
};

// Builds one panel from its spec and sets the caller's four editor pointers through the reference
// parameters, so they are valid only once the call has returned. The word in card starts the
// captions: "Banka" gives "Banka Kodu :" and "Banka Adı :".
QGroupBox *cardPanel(QWidget *parent, const PanelSpec &s, kit::Dataset *ds, kit::DbComboBox *&code,
                     kit::DbTextEdit *&name, kit::DbMoneyEdit *&amount, kit::DbCheckBox *&tickBox)
{
    auto *panel = new QGroupBox(QString::fromUtf8(s.title), parent);
    panel->setObjectName(l1(s.name));
    code = bound<kit::DbComboBox>(panel, s.widgets[0], ds, s.codeField);
    name = bound<kit::DbTextEdit>(panel, s.widgets[1], ds, s.nameField);
    // The name is looked up from the code by cardChosen(); typing it by hand could make the two
    // disagree.
    name->setReadOnly(true);
    amount = amountEdit(panel, s.widgets[2], ds, s.amountField);
    tickBox = tick(panel, s.widgets[3], QString::fromUtf8(s.tickText), ds, s.tickField);
    const QString card = QString::fromUtf8(s.card);
    auto *g = new QGridLayout(panel);
    addRow(g, 0, card + QStringLiteral(" Kodu :"), code, panel);
    addRow(g, 1, card + QStringLiteral(" Adı :"), name, panel);
    addRow(g, 2, QStringLiteral("Tutar :"), amount, panel);
    g->addWidget(tickBox, 3, 1);
    return panel;
}

} // namespace

// Builds the window for either side. Only Sale gets the collection wording; another side, Service
// included, reads as a payment. The lists and the values are still missing afterwards, so
// prepare() must run before the dialog is shown.
InvoicePaymentDialog::InvoicePaymentDialog(InvoiceSide side, const QString &objectName, QWidget *parent)
    : kit::Form(parent), m_side(side)
{
    setObjectName(objectName);
    const bool sale = side == InvoiceSide::Sale;
    setWindowTitle(sale ? QStringLiteral("FATURA TAHSİLAT") : QStringLiteral("FATURA TEDİYE"));

    // Limits for the two typed amounts, from zero to 9,999,999,999. TOPLAM carries none: two
    // amounts at the top would add up to 19,999,999,998.
    const kit::NumberLimits notNegative{Money(), Money::fromInt(9'999'999'999LL), 2};
    // The table belongs to the dialog through its last argument. The field names are a contract:
    // the bindings, the fieldEdited handler and the calls of set(), text() and amount() use the
    // same spellings, so a renamed field has to be changed in all of them.
    odeme = new kit::MemTable(QStringLiteral("odeme"),
                              {{l1("TARIH"), FieldType::Date, 0, {}},
                               {l1("SAAT"), FieldType::Time, 0, {}},
                               {l1("PERSONELADI"), FieldType::String, 50, {}},
                               {l1("ACIKLAMA"), FieldType::String, 150, {}},
                               {l1("KASA_NO"), FieldType::String, 20, {}},
                               {l1("KASA_ADI"), FieldType::String, 50, {}},
                               {l1("NAKIT"), FieldType::Money, 0, {}, notNegative},
                               {l1("KASAONAY"), FieldType::String, 1, {}},
                               {l1("BANKA_NO"), FieldType::String, 20, {}},
                               {l1("BANKA_ADI"), FieldType::String, 50, {}},
                               {l1("BANKA"), FieldType::Money, 0, {}, notNegative},
                               {l1("BANKAONAY"), FieldType::String, 1, {}},
                               {l1("TOPLAM"), FieldType::Money, 0, {}},
                               {l1("HESAP_KODU"), FieldType::String, 25, {}},
                               {l1("HESAP_ADI"), FieldType::String, 255, {}}},
                              this);
    odeme->open();
    // The one row the dialog works on. It is never posted here; the save reads it while it is
    // still being edited.
    odeme->append();

    auto *heading = kit::headingLabel(this, "Label1", sale ? QStringLiteral("TAHSİLAT  BİLGİLERİ")
                                                              : QStringLiteral("TEDİYE  BİLGİLERİ"),
                                      1.3);

    // ---- left: who, when, why, and the figures of the account and invoice
    auto *left = new QGroupBox(this);
    cxDateEdit1 = bound<kit::DbDateEdit>(left, "cxDateEdit1", odeme, "TARIH");
    cxTimeEdit1 = bound<kit::DbTimeEdit>(left, "cxTimeEdit1", odeme, "SAAT");
    cxButtonEdit1 = bound<kit::DbTextEdit>(left, "cxButtonEdit1", odeme, "HESAP_KODU");
    cxTextEdit2 = bound<kit::DbTextEdit>(left, "cxTextEdit2", odeme, "HESAP_ADI");
    // The account comes with the invoice, so its code and name are shown but can't be changed
    // here.
    cxButtonEdit1->setReadOnly(true);
    cxTextEdit2->setReadOnly(true);
    cxLookupComboBox1 = bound<kit::DbComboBox>(left, "cxLookupComboBox1", odeme, "PERSONELADI");
    cxLookupComboBox1->setEditable(true);
    kit::setTypedEntry(cxLookupComboBox1, kit::TypedEntry::ListOnly);
    cxMemo1 = bound<kit::DbMemo>(left, "cxMemo1", odeme, "ACIKLAMA");
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setFixedHeight(64);
    Label23 = valueLabel(left, "Label23");
    Label24 = valueLabel(left, "Label24");
    Label25 = valueLabel(left, "Label25");
    Label19 = valueLabel(left, "Label19");
    // This font serves twice: for the invoice amount here and for the kind label Label16 below.
    QFont bold = Label19->font();
    bold.setBold(true);
    Label19->setFont(bold);
    // Date and time share one grid row, so they are wrapped in a widget that addRow() can take as
    // a single field.
    auto *dateTime = new QWidget(left);
    auto *dt = new QHBoxLayout(dateTime);
    dt->setContentsMargins(0, 0, 0, 0);
    dt->addWidget(cxDateEdit1, 1);
    dt->addWidget(cxTimeEdit1);
    auto *lg = new QGridLayout(left);
    addRow(lg, 0, QStringLiteral("Tarih :"), dateTime, left);
    addRow(lg, 1, QStringLiteral("Müşteri Kodu :"), cxButtonEdit1, left);
    addRow(lg, 2, QStringLiteral("Müşteri Adı :"), cxTextEdit2, left);
    addRow(lg, 3, QStringLiteral("Personel :"), cxLookupComboBox1, left);
    addRow(lg, 4, QStringLiteral("Açıklama :"), cxMemo1, left);
    addRow(lg, 5, QStringLiteral("Borç Toplam :"), Label23, left);
    addRow(lg, 6, QStringLiteral("Alacak Toplam :"), Label24, left);
    addRow(lg, 7, QStringLiteral("Bakiye :"), Label25, left);
    addRow(lg, 8, QStringLiteral("Fatura Tutarı :"), Label19, left);
    lg->setColumnStretch(1, 1);

    // ---- the kinds
    Label16 = new QLabel(QStringLiteral("Nakit"), this);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setFont(bold);
    const QStringList kinds = paymentKinds(side);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Tahsilat Türü :"), this));
    kindRow->addWidget(Label16, 1);
    auto *buttons = new QHBoxLayout;
    // Each call also sets the button member passed in, so these lines must run before the
    // connect() and bindKey() calls below.
    buttons->addWidget(kindButton(this, RzBitBtn5, "RzBitBtn5", QStringLiteral("Nakit"), QStringLiteral("F5")));
    buttons->addWidget(kindButton(this, RzBitBtn6, "RzBitBtn6", QStringLiteral("Kredi Kartı"), QStringLiteral("F6")));
    buttons->addWidget(
        kindButton(this, RzBitBtn7, "RzBitBtn7", QStringLiteral("Nakit\n+\nKredi Kartı"), QStringLiteral("F7")));
    buttons->addWidget(kindButton(this, RzBitBtn8, "RzBitBtn8",
                                  sale ? QStringLiteral("Gelen\nHavale") : QStringLiteral("Giden\nHavale"),
                                  QStringLiteral("F8")));
    buttons->addStretch();

    // ---- right: the cash box, the bank account, the total
    kasapanel = cardPanel(this, {"kasapanel", "Kasa", "Kasa", "Kasaya Aktar", "KASA_NO", "KASA_ADI", "NAKIT", "KASAONAY",
                                 {"cxLookupComboBox3", "cxTextEdit1", "cxCurrencyEdit2", "cxCheckBox1"}},
                          odeme, cxLookupComboBox3, cxTextEdit1, cxCurrencyEdit2, cxCheckBox1);
    bankapanel = cardPanel(this, {"bankapanel", "Banka", "Banka", "Bankaya Aktar", "BANKA_NO", "BANKA_ADI", "BANKA",
                                  "BANKAONAY", {"cxLookupComboBox2", "cxTextEdit6", "cxCurrencyEdit3", "cxCheckBox2"}},
                           odeme, cxLookupComboBox2, cxTextEdit6, cxCurrencyEdit3, cxCheckBox2);

    toplampanel = new QGroupBox(this);
    toplampanel->setObjectName(QStringLiteral("toplampanel"));
    cxCurrencyEdit1 = amountEdit(toplampanel, "cxCurrencyEdit1", odeme, "TOPLAM");
    // Never typed into; read-only rather than disabled, so its figure stays readable.
    cxCurrencyEdit1->setReadOnly(true);
    // Keeps Tab and the mouse from landing on a figure that toplamtutar() computes.
    cxCurrencyEdit1->setFocusPolicy(Qt::NoFocus);
    auto *tg = new QGridLayout(toplampanel);
    addRow(tg, 0, QStringLiteral("Toplam Tahsilat :"), cxCurrencyEdit1, toplampanel);

    auto *right = new QVBoxLayout;
    right->addWidget(kasapanel);
    right->addWidget(bankapanel);
    right->addWidget(toplampanel);
    right->addStretch();

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet [F2]"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış [Esc]"));

    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(left);
    leftColumn->addLayout(kindRow);
    leftColumn->addLayout(buttons);
    auto *columns = new QHBoxLayout;
    // Stretch 3 to 2: as far as the minimum sizes allow, the left column takes three fifths of the
    // width, about 516 of 860 pixels.
    columns->addLayout(leftColumn, 3);
    columns->addLayout(right, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(columns, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn2}, RzBitBtn1));

    connect(RzBitBtn5, &QPushButton::clicked, this, &InvoicePaymentDialog::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &InvoicePaymentDialog::RzBitBtn6Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &InvoicePaymentDialog::RzBitBtn7Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &InvoicePaymentDialog::RzBitBtn8Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &InvoicePaymentDialog::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &InvoicePaymentDialog::RzBitBtn1Click);
    // The keys are tied to the buttons and not to the slots, so a key press and a click take the
    // same path.
    bindKey(Qt::Key_F2, RzBitBtn2);
    bindKey(Qt::Key_F5, RzBitBtn5);
    bindKey(Qt::Key_F6, RzBitBtn6);
    bindKey(Qt::Key_F7, RzBitBtn7);
    bindKey(Qt::Key_F8, RzBitBtn8);

    // A chosen card brings its name; a changed amount the total.
    connect(odeme, &kit::Dataset::fieldEdited, this, [this](int col) {
        // The signal brings a column index; comparing names keeps the handler independent of the
        // field order. KASA_ADI, BANKA_ADI and TOPLAM, which the handler's own calls write, are
        // not matched, so those writes can't start it again.
        const QString f = odeme->fieldDefs()[size_t(col)].name;
        if (f == QLatin1String("KASA_NO")) cardChosen(false);
        else if (f == QLatin1String("BANKA_NO")) cardChosen(true);
        else if (f == QLatin1String("NAKIT") || f == QLatin1String("BANKA")) toplamtutar();
    });
    resize(860, 560);
}

// The widgets and odeme are children of the dialog, and Qt frees them with it.
InvoicePaymentDialog::~InvoicePaymentDialog() = default;

// ---------------------------------------------------------------- the record

Money InvoicePaymentDialog::amount(const char *field) const { return odeme->fieldByName(l1(field)).asMoney(); }
// Like amount(), reads the record and not a widget, so it also works for the fields of a hidden
// panel.
QString InvoicePaymentDialog::text(const char *field) const { return odeme->fieldByName(l1(field)).asString(); }

// A field takes a value only while the dataset is being edited. Checking that here for each write
// spares the callers from tracking the state.
void InvoicePaymentDialog::set(const char *field, const QVariant &value)
{
    if (!odeme->isEditing()) odeme->edit();
    odeme->fieldByName(l1(field)).setValue(value);
}

QString InvoicePaymentDialog::word() const
{
    return m_side == InvoiceSide::Sale ? QStringLiteral("Tahsilat") : QStringLiteral("Tediye");
}

// ---------------------------------------------------------------- opening

void InvoicePaymentDialog::prepare(const Opening &o)
{
    // The box and bank lists are read anew at each opening, so cards added meanwhile show up; the
    // staff list is read only if it isn't open yet. The lookups are attached once the datasets
    // have been opened.
    TDataModule1::reopen(DataModule1->kasa);
    TDataModule1::reopen(DataModule1->banka);
    if (!DataModule1->personel_tablo->isActive()) TDataModule1::reopen(DataModule1->personel_tablo);
    cxLookupComboBox3->setLookup(DataModule1->kasa, QStringLiteral("KASA_NO"));
    cxLookupComboBox2->setLookup(DataModule1->banka, QStringLiteral("BANKA_NO"));
    cxLookupComboBox1->setLookup(DataModule1->personel_tablo, QStringLiteral("PERSONELADI"));

    FATURANO = o.invoice.number;
    HESAPREFNO = o.invoice.accountCode;
    host = o.invoice.host;
    ip = o.invoice.ip;
    FATURATUTAR = o.grandTotal;
    borc = o.grandTotalText;
    // The figures arrive as finished text and are shown as given; the dialog neither parses nor
    // recalculates them.
    Label19->setText(o.grandTotalText);
    Label23->setText(o.debitText);
    Label24->setText(o.creditText);
    Label25->setText(o.balanceText);

    set("HESAP_KODU", o.invoice.accountCode);
    set("HESAP_ADI", o.invoice.accountName);
    set("TARIH", QDate::currentDate());
    set("SAAT", QTime::currentTime());
    set("NAKIT", QVariant::fromValue(o.grandTotal));
    // Code and name are read from the same row, after first(), so they belong together. With an
    // empty list no box is set, and a save in cash then asks for one.
    if (o.proposeFirstBox && !DataModule1->kasa->isEmpty()) {
        DataModule1->kasa->first();
        set("KASA_NO", DataModule1->kasa->fieldByName(QStringLiteral("KASA_NO")).asString());
        set("KASA_ADI", DataModule1->kasa->fieldByName(QStringLiteral("KASA_ADI")).asString());
    }
    // Comes last because it works on the values set above: it clears the bank side, sets the ticks
    // and totals. A grand total of 250.00 gives 250.00 + 0.00 = 250.00. A proposed box survives,
    // since the cash kind leaves the cash fields alone.
    chooseKind(Cash);
}

// ---------------------------------------------------------------- kinds

void InvoicePaymentDialog::chooseKind(Kind kind)
{
    // The enum value is the index, so Cash, Card, CashAndCard, Transfer must stand in the same
    // order as the texts of paymentKinds() and the buttons below.
    const QStringList kinds = paymentKinds(m_side);
    Label16->setText(kinds.at(kind));
    // Card and Transfer show the bank side alone, Cash the cash side alone and CashAndCard both,
    // so at least one side is shown for each kind.
    const bool cash = kind == Cash || kind == CashAndCard;
    const bool bank = kind != Cash;
    kasapanel->setVisible(cash);
    bankapanel->setVisible(bank);
    set("KASAONAY", cash ? QStringLiteral("X") : QString());
    set("BANKAONAY", bank ? QStringLiteral("X") : QString());
    // Clearing matters because toplamtutar() and the save read both sides, hidden or not: 40.00
    // left in BANKA would be added to a pure cash payment.
    if (!bank) {   // the other side is cleared
        set("BANKA_NO", QString());
        set("BANKA_ADI", QString());
        set("BANKA", QVariant::fromValue(Money()));
    }
    // The cash amount isn't carried over to the bank side. Going from cash 100.00 to card leaves
    // NAKIT and BANKA at zero, and the amount has to be typed there.
    if (!cash) {
        set("KASA_NO", QString());
        set("KASA_ADI", QString());
        set("NAKIT", QVariant::fromValue(Money()));
    }
    if (kind == CashAndCard) {   // both codes chosen again; the amounts stay
        // Coming from cash with 100.00, NAKIT stays 100.00 and BANKA 0.00, ready to be split by
        // hand; the save refuses until both codes are picked.
        for (const char *f : {"KASA_NO", "KASA_ADI", "BANKA_NO", "BANKA_ADI"}) set(f, QString());
    }
    QPushButton *const all[] = {RzBitBtn5, RzBitBtn6, RzBitBtn7, RzBitBtn8};
    // i follows the order of Kind, so exactly one button is marked. The empty style sheet gives
    // the others their normal colour back.
    for (int i = 0; i < 4; ++i) {
        QFont f = all[i]->font();
        f.setBold(i == kind);
        all[i]->setFont(f);
        all[i]->setStyleSheet(i == kind ? QStringLiteral("color: maroon;") : QString());
    }
    // Only now, after the clearing, so that the total counts just the side or sides still in use.
    toplamtutar();
    (cash ? static_cast<QWidget *>(cxLookupComboBox3) : cxLookupComboBox2)->setFocus();
}

// The payment dialog re-reads the lists its kind shows; the collection
// dialog read both when it was opened.
void InvoicePaymentDialog::RzBitBtn5Click()
{
    if (m_side != InvoiceSide::Sale) TDataModule1::reopen(DataModule1->kasa);
    chooseKind(Cash);
}

void InvoicePaymentDialog::RzBitBtn6Click()
{
    if (m_side != InvoiceSide::Sale) TDataModule1::reopen(DataModule1->banka);
    chooseKind(Card);
}

void InvoicePaymentDialog::RzBitBtn7Click()
{
    // This kind shows both panels, so both lists are read again.
    if (m_side != InvoiceSide::Sale) {
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
    }
    chooseKind(CashAndCard);
}

// Differs from the card kind only in the kind's text and the marked button; panels, ticks and
// cleared fields are the same.
void InvoicePaymentDialog::RzBitBtn8Click()
{
    if (m_side != InvoiceSide::Sale) TDataModule1::reopen(DataModule1->banka);
    chooseKind(Transfer);
}

// Runs after an edit of either amount, at the end of chooseKind() and at the start of the save.
// 100.00 in cash and 50.25 by bank give 150.25.
void InvoicePaymentDialog::toplamtutar()
{
    const Money total = amount("NAKIT") + amount("BANKA");
    set("TOPLAM", QVariant::fromValue(total));
}

// The name of the chosen box or bank account (letter case ignored), then on
// to its amount.
void InvoicePaymentDialog::cardChosen(bool bank)
{
    // Looks through the rows by index, which leaves the dataset's current row alone, and stops at
    // the first match. If the list is closed or lacks the code, name stays empty and so wipes the
    // name of the card chosen before.
    kit::Dataset *cards = bank ? DataModule1->banka : DataModule1->kasa;
    const QString code = text(bank ? "BANKA_NO" : "KASA_NO");
    QString name;
    if (cards->isActive())
        for (int r = 0; r < cards->recordCount(); ++r)
            if (kit::trEqualsCI(cards->valueAt(r, cards->fieldIndex(bank ? l1("BANKA_NO") : l1("KASA_NO"))).toString(),
                                code)) {
                name = cards->valueAt(r, cards->fieldIndex(bank ? l1("BANKA_ADI") : l1("KASA_ADI"))).toString();
                break;
            }
    set(bank ? "BANKA_ADI" : "KASA_ADI", name);
    (bank ? cxCurrencyEdit3 : cxCurrencyEdit2)->setFocus();
}

// ---------------------------------------------------------------- save, exit

void InvoicePaymentDialog::RzBitBtn2Click()
{
    // Totals once more, so that the zero check below sees the amounts as they are now.
    toplamtutar();
    const QString w = word();
    // Shows the message and moves the focus to the field at fault; a null focus leaves the cursor
    // where it is. The callers may write "return refuse(...)" because both functions return void.
    const auto refuse = [](const QString &message, QWidget *focus) {
        Msg::info(message);
        if (focus) focus->setFocus();
    };
    // The checks run in order and the first that fails ends the save. Both amounts are limited to
    // zero or more, so a zero total means that neither side has one.
    if (amount("TOPLAM").isZero()) return refuse(QStringLiteral("Lütfen %1 Tutarını Belirtiniz.").arg(w), nullptr);
    if (!odeme->fieldByName(QStringLiteral("TARIH")).asDate().isValid())
        return refuse(QStringLiteral("Lütfen %1 Tarihini Giriniz.").arg(w), cxDateEdit1);
    const QString box = text("KASA_NO"), bank = text("BANKA_NO");
    // The total alone doesn't show this: a box with NAKIT 0.00 beside BANKA 50.00 totals 50.00 and
    // is still refused here.
    if (!box.isEmpty() && amount("NAKIT").isZero())
        return refuse(QStringLiteral("Lütfen %1 Tutarını Giriniz.").arg(w), cxCurrencyEdit2);
    if (!bank.isEmpty() && amount("BANKA").isZero())
        return refuse(QStringLiteral("Lütfen %1 Tutarını Giriniz.").arg(w), cxCurrencyEdit3);
    // isVisibleTo() follows the setVisible() calls of chooseKind() even while the dialog itself is
    // off screen, where isVisible() would be false. Together with the checks above, each shown
    // side now has both a card and an amount.
    if (kasapanel->isVisibleTo(this) && box.isEmpty())
        return refuse(QStringLiteral("Lütfen Kasa Seçimi Yapınız."), cxLookupComboBox3);
    if (bankapanel->isVisibleTo(this) && bank.isEmpty())
        return refuse(QStringLiteral("Lütfen Banka Seçimi Yapınız."), cxLookupComboBox2);

    // Starts from a blank value, so nothing from an earlier save stays in it.
    payment = InvoicePayment{};
    // The kind travels as its text, the paymentKinds() entry that chooseKind() put on the label,
    // not as the enum.
    payment.kind = Label16->text();
    payment.date = odeme->fieldByName(QStringLiteral("TARIH")).asDate();
    // Taken from the combo's text and not from PERSONELADI, without blanks at either end.
    payment.staff = cxLookupComboBox1->currentText().trimmed();
    payment.note = text("ACIKLAMA");
    payment.box = box;
    payment.bank = bank;
    payment.bankName = text("BANKA_ADI");
    payment.cash = amount("NAKIT");
    payment.bankAmount = amount("BANKA");
    // Read from the record and not derived from the kind, because the user can untick a side that
    // chooseKind() ticked.
    payment.toBox = text("KASAONAY") == QLatin1String("X");
    payment.toBank = text("BANKAONAY") == QLatin1String("X");
    payment.fresh = isNewPayment();
    // Set before accept(), so the opener finds it in place when the modal call returns.
    kontrol = 1;
    accept();
}

// Leaves without filling payment or setting kontrol.
void InvoicePaymentDialog::RzBitBtn1Click() { reject(); }

} // namespace collections
