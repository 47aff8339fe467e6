/*
 * Runs the dialog that gives a customer's cheque or note to one of the business's bank accounts.
 * The constructor binds the editors to fields of the record hafiza, and open fills in the paper's
 * serial and amount. The bank picker then delivers its choice through bankaSecildi, and
 * RzBitBtn1Click reads the finished record back and has PaperSteps carry out the step. The paper's
 * kind picks the captions, the picker mode and the kind passed to the step. open must run before
 * the button is used, because the step works on the paper handed over there.
 */
#include "cheques/bankgivingform.h"

#include "cashbank/cardpicker.h"
#include "cheques/papersteps.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cheques {

// Only the fields special to this dialog are listed. TARIH, SAAT and ACIKLAMA, which the code
// below also uses, come from StepForm.
BankGivingForm::BankGivingForm(PaperKind kind, QWidget *parent)
    : StepForm(kind, parent,
               {{QStringLiteral("BANKA_NO"), kit::FieldType::String, 20, {}},
                {QStringLiteral("BANKA_ADI"), kit::FieldType::String, 50, {}},
                {QStringLiteral("PERSONELADI"), kit::FieldType::String, 50, {}},
                {QStringLiteral("TUTAR"), kit::FieldType::Money, 0, {}}})
{
    const bool cheque = isCheque(kind);
    setWindowTitle(cheque ? QStringLiteral("Banka Ciro") : QStringLiteral("Banka Ciro - Senet"));

    cxButtonEdit1 = stepEditor<kit::DbTextEdit>("cxButtonEdit1", "BANKA_NO", true);
    cxButtonEdit1Button = new QToolButton(this);
    cxButtonEdit1Button->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    cxButtonEdit1Button->setToolTip(QStringLiteral("Banka Listesi"));
    cxTextEdit1 = stepEditor<kit::DbTextEdit>("cxTextEdit1", "BANKA_ADI", true);
    cxTextEdit3 = stepEditor<kit::DbTextEdit>("cxTextEdit3", "ACIKLAMA", false);
    cxCurrencyEdit4 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit4", "TUTAR", true);
    cxLookupComboBox1 = stepEditor<kit::DbComboBox>("cxLookupComboBox1", "PERSONELADI", false);
    cxLookupComboBox1->setEditable(true);   // a name not on the staff list may be typed
    cxLookupComboBox1->setLookup(DataModule1->personel_tablo, QStringLiteral("PERSONELADI"));

    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 110);
    Label11 = paperLine(grid, cheque);
    addRow(grid, QStringLiteral("Banka Kodu :"), pickerCell(cxButtonEdit1, cxButtonEdit1Button), cxButtonEdit1);
    addRow(grid, QStringLiteral("Banka Adı :"), cxTextEdit1);
    addRow(grid, QStringLiteral("Tarih :"), dateTimeCell(), cxDateEdit1);
    addRow(grid, QStringLiteral("Açıklama :"), cxTextEdit3);
    addRow(grid, cheque ? QStringLiteral("Çek Tutarı") : QStringLiteral("Senet Tutarı"), cxCurrencyEdit4);
    addRow(grid, QStringLiteral("İşlemi Yapan :"), cxLookupComboBox1);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", cheque ? QStringLiteral("Çeki Bankaya Ver") : QStringLiteral("Bankaya Ver"));
    RzBitBtn1->setMinimumWidth(RzBitBtn1->sizeHint().width() + 16);
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &BankGivingForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(cxButtonEdit1Button, &QToolButton::clicked, this, &BankGivingForm::cxButtonEdit1PropertiesButtonClick);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(520, 270);
}

BankGivingForm::~BankGivingForm() = default;

void BankGivingForm::open(const StepOpening &o)
{
    // A staff list that cannot be read is reported, and the dialog still opens: the name can be
    // typed without the list.
    try {
        TDataModule1::reopen(DataModule1->personel_tablo);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    // The base opening goes first, so nothing it does to the record can overwrite the amount
    // written below.
    StepForm::open(o);
    paperAmount = o.paper.lira;
    paperSerial = o.paper.serial;
    Label11->setText(paperSerial);
    hafiza->fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(paperAmount));
    postRecord();
}

void BankGivingForm::cxButtonEdit1PropertiesButtonClick()
{
    // The mode also decides who receives the choice: ChequeToBank is handed to bankacirofrm,
    // NoteToBank to bankacirosenetfrm. A mode that did not match the kind would fill the wrong
    // dialog or none.
    Tbankasecfrm::open(isCheque(kind()) ? cashbank::pickmode::ChequeToBank : cashbank::pickmode::NoteToBank, this);
}

void BankGivingForm::bankaSecildi(const QString &number, const QString &name)
{
    setText("BANKA_NO", number);
    setText("BANKA_ADI", name);
    postRecord();
}

// A refusal about the bank points at the code field, beside which the picker button stands; any
// other focus has no widget here.
QWidget *BankGivingForm::focusOf(Focus f) const { return f == Focus::Bank ? cxButtonEdit1 : nullptr; }

void BankGivingForm::RzBitBtn1Click()
{
    if (!postRecord()) return;
    if (!askToEndorse()) return;
    // The check reads the name, not the number, and comes after the question, so the user may
    // confirm first and then still be refused.
    if (text("BANKA_ADI").isEmpty()) return refuse({noEndorseeText(), Icon::Error, Focus::Bank});
    BankGiving giving;
    giving.bank = text("BANKA_NO");
    giving.date = hafiza->fieldByName(QStringLiteral("TARIH")).asDate();
    giving.time = hafiza->fieldByName(QStringLiteral("SAAT")).asTime();
    // A typed name can carry stray blanks at its ends, so they are cut off before the name is
    // stored with the step.
    giving.staff = text("PERSONELADI").trimmed();
    giving.note = text("ACIKLAMA");
    const Paper &p = paper();
    QString drawn;
    // The lambda holds giving, p and drawn by reference, so it may run only while commit is
    // running. The amount is not passed on; the step gets the portfolio number and the state the
    // paper had.
    if (!commit(state::AtBank, [&](PaperSteps &s) { drawn = s.giveToBank(kind(), p.portfolioNo, p.state, giving); })) return;
    // Reached only after a successful commit, so a failed step leaves cirono as it was.
    cirono = drawn;
    finished();
}

} // namespace cheques
