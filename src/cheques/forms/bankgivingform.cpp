/*
 * Supplies the bank side of the endorsee dialog: the bank fields, the staff name and the step that
 * gives the paper to the bank. The constructor hands EndorseeForm the names of the code and name
 * fields. pick opens the bank picker, whose choice returns through bankaSecildi into the record,
 * and step later reads the record to build the BankGiving.
 */
#include "cheques/forms/bankgivingform.h"

#include "cashbank/forms/cardpicker.h"
#include "cheques/papersteps.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QToolButton>

namespace cheques {

BankGivingForm::BankGivingForm(PaperKind kind, QWidget *parent)
    : EndorseeForm(kind, parent,
                   {{QStringLiteral("BANKA_NO"), kit::FieldType::String, 20, {}},
                    {QStringLiteral("BANKA_ADI"), kit::FieldType::String, 50, {}},
                    {QStringLiteral("PERSONELADI"), kit::FieldType::String, 50, {}}},
                   "BANKA_NO", "BANKA_ADI", isCheque(kind) ? QStringLiteral("Çeki Bankaya Ver") : QStringLiteral("Bankaya Ver"))
{
    setWindowTitle(isCheque(kind) ? QStringLiteral("Banka Ciro") : QStringLiteral("Banka Ciro - Senet"));
    cxButtonEdit1Button->setToolTip(QStringLiteral("Banka Listesi"));
    cxLookupComboBox1 = stepEditor<kit::DbComboBox>("cxLookupComboBox1", "PERSONELADI");
    cxLookupComboBox1->setEditable(true);   // a name not on the staff list may be typed
    kit::setTypedEntry(cxLookupComboBox1, kit::TypedEntry::Free);
    cxLookupComboBox1->setLookup(DataModule1->personel_tablo, QStringLiteral("PERSONELADI"));

    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 110);
    addRow(grid, QStringLiteral("Banka Kodu :"), pickerCell(cxButtonEdit1, cxButtonEdit1Button), cxButtonEdit1);
    addRow(grid, QStringLiteral("Banka Adı :"), cxTextEdit1);
    addPaperRows(grid, false);
    addRow(grid, QStringLiteral("İşlemi Yapan :"), cxLookupComboBox1);
    layOut(nullptr, grid, 520, 270);
}

BankGivingForm::~BankGivingForm() = default;

void BankGivingForm::open(const StepOpening &o)
{
    // A failure to read the staff list is shown but does not stop the opening, as the name may
    // also be typed.
    try {
        TDataModule1::reopen(DataModule1->personel_tablo);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    EndorseeForm::open(o);
}

void BankGivingForm::pick()
{
    // The mode must fit the kind, because it selects the hand-over: ChequeToBank fills
    // bankacirofrm, NoteToBank fills bankacirosenetfrm.
    Tbankasecfrm::open(isCheque(kind()) ? cashbank::pickmode::ChequeToBank : cashbank::pickmode::NoteToBank, this);
}

void BankGivingForm::bankaSecildi(const QString &number, const QString &name)
{
    setText("BANKA_NO", number);
    setText("BANKA_ADI", name);
    postRecord();
}

// Turns the posted record into a BankGiving and returns what giveToBank returns. The staff name is
// trimmed because it may have been typed by hand; the bank number comes from the picker and is
// passed as it stands.
QString BankGivingForm::step(PaperSteps &steps, const Paper &p)
{
    BankGiving giving;
    stamp(giving);
    giving.bank = text("BANKA_NO");
    giving.staff = text("PERSONELADI").trimmed();
    return steps.giveToBank(p, giving);
}

} // namespace cheques
