/*
 * Lets the user give a cheque or note to a current account. The picker is opened from here and
 * answers through hesapSecildi, which fills the record that the account box displays. When the go
 * button of EndorseeForm commits, step reads the account code back from that record and passes it
 * on with the stamped details. The address and totals are for display and do not enter the
 * endorsement here.
 */
#include "cheques/forms/endorsementform.h"

#include "accounts/accountpicker.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cheques/papersteps.h"
#include "kit/db/memtable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>

namespace cheques {

namespace {

// The names must match those given to the editors and to setText below. TUTAR is absent because
// EndorseeForm adds it.
std::vector<kit::FieldDef> endorsementFields()
{
    using kit::FieldType;
    return {{QStringLiteral("HESAP_KODU"), FieldType::String, 25, {}},
            {QStringLiteral("HESAP_ADI"), FieldType::String, 255, {}},
            {QStringLiteral("ADRES"), FieldType::String, 0, {}},
            {QStringLiteral("BORC_TOPLAM"), FieldType::Money, 0, {}},
            {QStringLiteral("ALACAK_TOPLAM"), FieldType::Money, 0, {}},
            {QStringLiteral("BAKIYE"), FieldType::Money, 0, {}}};
}

} // namespace

// The base constructor has already made the code, name, amount and button widgets, so this one
// adds the account's extra editors and places them all. HESAP_KODU and HESAP_ADI tell the base
// which fields hold the endorsee; the second is the one tested for a missing choice.
EndorsementForm::EndorsementForm(PaperKind kind, QWidget *parent)
    : EndorseeForm(kind, parent, endorsementFields(), "HESAP_KODU", "HESAP_ADI", QStringLiteral("Ciro Et"))
{
    setWindowTitle(isCheque(kind) ? QStringLiteral("Çek Ciro") : QStringLiteral("Senet Ciro"));
    cxButtonEdit1Button->setToolTip(QStringLiteral("Müşteri Listesi"));
    cxTextEdit2 = stepEditor<kit::DbTextEdit>("cxTextEdit2", "ADRES", true);
    cxCurrencyEdit1 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit1", "BORC_TOPLAM", true);
    cxCurrencyEdit2 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit2", "ALACAK_TOPLAM", true);
    cxCurrencyEdit3 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit3", "BAKIYE", true);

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
    addPaperRows(grid, true);
    layOut(account, grid, 560, 370);
}

EndorsementForm::~EndorsementForm() = default;

// Nothing is returned here: the choice arrives separately in hesapSecildi. The purpose, CIRO for a
// cheque and SENETCIRO for a note, is set before the picker lists and shows its accounts.
void EndorsementForm::pick()
{
    auto *picker = new Thesapsecfrm(this);
    picker->islemdurum = isCheque(kind()) ? QStringLiteral("CIRO") : QStringLiteral("SENETCIRO");
    picker->listAll();
    picker->showModal();
}

// Overwrites all six account fields together, so a second choice leaves nothing of the first.
// Posting at the end puts the whole account into the record before the go button reads it.
void EndorsementForm::hesapSecildi(const accounts::PickedAccount &a)
{
    setText("HESAP_KODU", a.code);
    setText("HESAP_ADI", a.name);
    setText("ADRES", a.address);
    hafiza->fieldByName(QStringLiteral("BORC_TOPLAM")).setValue(QVariant::fromValue(a.debitTotal));
    hafiza->fieldByName(QStringLiteral("ALACAK_TOPLAM")).setValue(QVariant::fromValue(a.creditTotal));
    hafiza->fieldByName(QStringLiteral("BAKIYE")).setValue(QVariant::fromValue(a.balance));
    HESAPBAKIYE = a.balance;
    postRecord();
}

// Runs inside the commit of EndorseeForm, after the endorsee check. The returned number becomes
// cirono once the commit succeeds.
QString EndorsementForm::step(PaperSteps &steps, const Paper &p)
{
    Endorsement e;
    stamp(e);
    e.accountCode = text("HESAP_KODU");
    return steps.endorse(p, e);
}

} // namespace cheques
