#pragma once
#include "collections/forms/moneyform.h"

// "TAHSİLAT": money taken from the customer card's account.
class Tmavutahsilatfrm : public collections::MoneyForm {
    Q_OBJECT
public:
    explicit Tmavutahsilatfrm(QWidget *parent = nullptr);
    ~Tmavutahsilatfrm() override;

    QString &tahsilatdurum;    // "Yeni" / "Eski"
    QString &TAHSILATREFNO;    // the collection's number
};

extern Tmavutahsilatfrm *mavutahsilatfrm;
