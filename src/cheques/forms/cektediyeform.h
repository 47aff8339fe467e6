#pragma once
#include "cheques/forms/moneystepform.h"

// "ÇEK ÖDEME": the business's own cheque paid from a cash box or a bank account. Made for one step and freed when it closes.
class Tcektediyefrm : public cheques::MoneyStepForm {
    Q_OBJECT
public:
    explicit Tcektediyefrm(QWidget *parent = nullptr);
    ~Tcektediyefrm() override;
};

extern Tcektediyefrm *cektediyefrm;
