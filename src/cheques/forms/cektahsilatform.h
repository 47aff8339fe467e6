#pragma once
#include "cheques/forms/moneystepform.h"

// "ÇEK TAHSİLAT": a customer cheque collected into a cash box or a bank account. Made for one step and freed when it closes.
class Tcektahsilatfrm : public cheques::MoneyStepForm {
    Q_OBJECT
public:
    explicit Tcektahsilatfrm(QWidget *parent = nullptr);
    ~Tcektahsilatfrm() override;
};

extern Tcektahsilatfrm *cektahsilatfrm;
