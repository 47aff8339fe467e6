#pragma once
// A customer's cheque or note given to one of the business's bank accounts
// for collection: Tbankacirofrm and Tbankacirosenetfrm are this dialog for
// their kind. The bank account comes only from the bank-account picker.
#include "cheques/forms/endorseeform.h"

namespace kit {
class DbComboBox;
}

namespace cheques {

class BankGivingForm : public EndorseeForm {
    Q_OBJECT
public:
    ~BankGivingForm() override;

    // cxButtonEdit1 "Banka Kodu :", cxTextEdit1 "Banka Adı :"
    kit::DbComboBox *cxLookupComboBox1;   // "İşlemi Yapan :", listed or typed

    void open(const StepOpening &opening) override;
    // The bank-account picker's choice.
    void bankaSecildi(const QString &number, const QString &name);

protected:
    BankGivingForm(PaperKind kind, QWidget *parent);
    void pick() override;
    QString step(PaperSteps &steps, const Paper &paper) override;
    QString stateAfter() const override { return state::AtBank; }
};

} // namespace cheques
