#pragma once
#include "cheques/forms/bankgivingform.h"

// "Banka Ciro - Senet": a customer note given to one of the business's bank accounts. Made for one step and freed when it closes.
class Tbankacirosenetfrm : public cheques::BankGivingForm {
    Q_OBJECT
public:
    explicit Tbankacirosenetfrm(QWidget *parent = nullptr);
    ~Tbankacirosenetfrm() override;
};

extern Tbankacirosenetfrm *bankacirosenetfrm;
