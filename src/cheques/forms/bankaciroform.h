#pragma once
#include "cheques/forms/bankgivingform.h"

// "Banka Ciro": a customer cheque given to one of the business's bank accounts. Made for one step and freed when it closes.
class Tbankacirofrm : public cheques::BankGivingForm {
    Q_OBJECT
public:
    explicit Tbankacirofrm(QWidget *parent = nullptr);
    ~Tbankacirofrm() override;
};

extern Tbankacirofrm *bankacirofrm;
