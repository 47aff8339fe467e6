#pragma once
// A customer's cheque or note endorsed to another current account as
// payment: Tcirofrm and Tsenetcirofrm are this dialog for their kind. The
// account comes only from the account picker, which also shows its address
// and stored totals. The endorsee is debited; the giver's account is not
// touched.
#include "cheques/forms/endorseeform.h"

namespace accounts {
struct PickedAccount;
}

namespace cheques {

class EndorsementForm : public EndorseeForm {
    Q_OBJECT
public:
    ~EndorsementForm() override;

    kit::Money HESAPBAKIYE;   // the chosen account's balance as the picker handed it over

    // cxButtonEdit1 "Müşteri Kodu :", cxTextEdit1 "Müşteri Adı :"
    kit::DbTextEdit *cxTextEdit2;            // "Adres :"
    kit::DbMoneyEdit *cxCurrencyEdit1;       // "Borç Toplam :"
    kit::DbMoneyEdit *cxCurrencyEdit2;       // "Alacak Toplam :"
    kit::DbMoneyEdit *cxCurrencyEdit3;       // "Bakiye :"

    // The account picker's choice.
    void hesapSecildi(const accounts::PickedAccount &account);

protected:
    EndorsementForm(PaperKind kind, QWidget *parent);
    void pick() override;
    QString step(PaperSteps &steps, const Paper &paper) override;
    QString stateAfter() const override { return state::Endorsed; }
};

} // namespace cheques
