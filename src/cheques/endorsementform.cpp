/*
 * Runs the dialog that endorses a customer's cheque or note to another account. open puts the
 * paper's serial and amount on the form, the account picker fills in the endorsee through
 * hesapSecildi, and RzBitBtn1Click checks the record and hands an Endorsement to PaperSteps. The
 * record hafiza is the shared state: the editors show it, the picker's choice is written to it and
 * the step is built from it. Of the account's data, only the code goes into the step; name,
 * address and totals are there for the user to see.
 */
#include "cheques/endorsementform.h"

#include "accounts/accountpicker.h"
#include "accounts/hesapsecfrm.h"
#include "cheques/papersteps.h"
#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cheques {

namespace {

// The extra record fields for the chosen account and the paper's amount. TARIH, SAAT and ACIKLAMA
// are not listed, since StepForm brings them. Each name must match the one given to stepEditor,
// setText or fieldByName below, because fields are looked up by text and the compiler cannot catch
// a slip.
std::vector<kit::FieldDef> endorsementFields()
{
    using kit::FieldType;
    return {{QStringLiteral("HESAP_KODU"), FieldType::String, 25, {}},
            {QStringLiteral("HESAP_ADI"), FieldType::String, 255, {}},
            {QStringLiteral("ADRES"), FieldType::String, 0, {}},
            {QStringLiteral("BORC_TOPLAM"), FieldType::Money, 0, {}},
            {QStringLiteral("ALACAK_TOPLAM"), FieldType::Money, 0, {}},
            {QStringLiteral("BAKIYE"), FieldType::Money, 0, {}},
            {QStringLiteral("TUTAR"), FieldType::Money, 0, {}}};
}

} // namespace

// The fields go to StepForm first, so that the editors made in the body have a record to bind to.
EndorsementForm::EndorsementForm(PaperKind kind, QWidget *parent) : StepForm(kind, parent, endorsementFields())
{
    const bool cheque = isCheque(kind);
    setWindowTitle(cheque ? QStringLiteral("Çek Ciro") : QStringLiteral("Senet Ciro"));

    cxButtonEdit1 = stepEditor<kit::DbTextEdit>("cxButtonEdit1", "HESAP_KODU", true);
    cxButtonEdit1Button = new QToolButton(this);
    cxButtonEdit1Button->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    cxButtonEdit1Button->setToolTip(QStringLiteral("Müşteri Listesi"));
    cxTextEdit1 = stepEditor<kit::DbTextEdit>("cxTextEdit1", "HESAP_ADI", true);
    cxTextEdit2 = stepEditor<kit::DbTextEdit>("cxTextEdit2", "ADRES", true);
    cxCurrencyEdit1 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit1", "BORC_TOPLAM", true);
    cxCurrencyEdit2 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit2", "ALACAK_TOPLAM", true);
    cxCurrencyEdit3 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit3", "BAKIYE", true);
    cxTextEdit3 = stepEditor<kit::DbTextEdit>("cxTextEdit3", "ACIKLAMA");
    cxCurrencyEdit4 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit4", "TUTAR", true);

    // The account the paper goes to, with its totals for information.
    auto *account = new QGroupBox(this);
    account->setObjectName(QStringLiteral("cxGroupBox1"));
    auto *accountGrid = new QGridLayout(account);
    accountGrid->setColumnMinimumWidth(0, 110);
    addRow(accountGrid, QStringLiteral("Müşteri Kodu :"), pickerCell(cxButtonEdit1, cxButtonEdit1Button), cxButtonEdit1);
    addRow(accountGrid, QStringLiteral("Müşteri Adı :"), cxTextEdit1);
    addRow(accountGrid, QStringLiteral("Adres :"), cxTextEdit2);
    addRow(accountGrid, QStringLiteral("Borç Toplam :"), cxCurrencyEdit1);
    addRow(accountGrid, QStringLiteral("Alacak Toplam :"), cxCurrencyEdit2);
    addRow(accountGrid, QStringLiteral("Bakiye :"), cxCurrencyEdit3);

    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 121);
    Label11 = paperLine(grid, cheque);
    addRow(grid, cheque ? QStringLiteral("Çek Tutarı") : QStringLiteral("Senet Tutarı"), cxCurrencyEdit4);
    addRow(grid, QStringLiteral("Tarih :"), dateTimeCell(), cxDateEdit1);
    addRow(grid, QStringLiteral("Açıklama :"), cxTextEdit3);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Ciro Et"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &EndorsementForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(cxButtonEdit1Button, &QToolButton::clicked, this, &EndorsementForm::cxButtonEdit1PropertiesButtonClick);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(account);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(560, 370);
}

EndorsementForm::~EndorsementForm() = default;

void EndorsementForm::open(const StepOpening &o)
{
    // The base opening goes first, so nothing it does to the record can overwrite the amount
    // written below.
    StepForm::open(o);
    paperAmount = o.paper.lira;
    paperSerial = o.paper.serial;
    Label11->setText(paperSerial);
    // The Money value travels in a QVariant as its own type, without a detour through text that
    // could lose digits or depend on the locale.
    hafiza->fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(paperAmount));
    postRecord();
}

void EndorsementForm::cxButtonEdit1PropertiesButtonClick()
{
    auto *picker = new Thesapsecfrm(this);
    // This text is the key of the hand-over: CIRO leads to cirofrm and SENETCIRO to senetcirofrm.
    // It must equal the code registered for that dialog, and it is set before the picker is shown,
    // so that the choice finds its way back.
    picker->islemdurum = isCheque(kind()) ? QStringLiteral("CIRO") : QStringLiteral("SENETCIRO");
    picker->listAll();
    picker->showModal();
}

// Takes over the picker's account as a whole. Every account field is overwritten, so a second
// choice leaves nothing of the first behind, and the record is posted at the end, once all six
// values are in.
void EndorsementForm::hesapSecildi(const accounts::PickedAccount &a)
{
    setText("HESAP_KODU", a.code);
    setText("HESAP_ADI", a.name);
    setText("ADRES", a.address);
    hafiza->fieldByName(QStringLiteral("BORC_TOPLAM")).setValue(QVariant::fromValue(a.debitTotal));
    hafiza->fieldByName(QStringLiteral("ALACAK_TOPLAM")).setValue(QVariant::fromValue(a.creditTotal));
    hafiza->fieldByName(QStringLiteral("BAKIYE")).setValue(QVariant::fromValue(a.balance));
    // Keeps the balance as a plain value beside the record's BAKIYE; both must be set from the
    // same choice to stay equal.
    HESAPBAKIYE = a.balance;
    postRecord();
}

// Only a refusal about the account has a widget here, the code field beside the picker button; any
// other focus gives null.
QWidget *EndorsementForm::focusOf(Focus f) const { return f == Focus::Account ? cxButtonEdit1 : nullptr; }

void EndorsementForm::RzBitBtn1Click()
{
    // Posting comes first, so that the values read below include what was last typed; if it fails,
    // the user is not even asked.
    if (!postRecord()) return;
    if (!askToEndorse()) return;
    // An empty HESAP_ADI stands for no account chosen. The test looks at the name, so an account
    // picked without a name is refused as well, even with a code.
    if (text("HESAP_ADI").isEmpty()) return refuse({noEndorseeText(), Icon::Error, Focus::Account});
    Endorsement e;
    e.accountCode = text("HESAP_KODU");
    e.date = hafiza->fieldByName(QStringLiteral("TARIH")).asDate();
    e.time = hafiza->fieldByName(QStringLiteral("SAAT")).asTime();
    e.note = text("ACIKLAMA");
    const Paper &p = paper();
    QString drawn;
    // The lambda holds e, p and drawn by reference, so it may run only while commit is running.
    // The paper is named by its kind, portfolio number and the state it had; the amount on the
    // form is not passed.
    if (!commit(state::Endorsed, [&](PaperSteps &s) { drawn = s.endorse(kind(), p.portfolioNo, p.state, e); })) return;
    // The number is copied only after commit succeeds, so cirono does not change when the step
    // fails.
    cirono = drawn;
    finished();
}

} // namespace cheques
