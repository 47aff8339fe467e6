#pragma once
#include "collections/forms/moneyform.h"

// "TEDİYE": money paid to the customer card's account.
class Tmavutediyefrm : public collections::MoneyForm {
    Q_OBJECT
public:
    explicit Tmavutediyefrm(QWidget *parent = nullptr);
    ~Tmavutediyefrm() override;

    QString &tediyedurum;    // "Yeni" / "Eski"
    QString &TEDIYEREFNO;    // the payment's number
};

extern Tmavutediyefrm *mavutediyefrm;
