#pragma once
#include "cheques/forms/moneystepform.h"

// "SENET TAHSİLAT": a customer note collected into a cash box or a bank account. Made for one step and freed when it closes.
class Tsenettahsilatfrm : public cheques::MoneyStepForm {
    Q_OBJECT
public:
    explicit Tsenettahsilatfrm(QWidget *parent = nullptr);
    ~Tsenettahsilatfrm() override;
};

extern Tsenettahsilatfrm *senettahsilatfrm;
