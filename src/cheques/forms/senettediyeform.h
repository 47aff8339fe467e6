#pragma once
#include "cheques/forms/moneystepform.h"

// "SENET ÖDEME": the business's own note paid from a cash box or a bank account. Made for one step and freed when it closes.
class Tsenettediyefrm : public cheques::MoneyStepForm {
    Q_OBJECT
public:
    explicit Tsenettediyefrm(QWidget *parent = nullptr);
    ~Tsenettediyefrm() override;
};

extern Tsenettediyefrm *senettediyefrm;
