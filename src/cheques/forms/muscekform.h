#pragma once
#include "cheques/forms/papercard.h"

// The customer cheque card ("Müşteri Çek Girişi"). Made by each opener and freed when it closes.
class Tmuscekfrm : public cheques::PaperCard {
    Q_OBJECT
public:
    explicit Tmuscekfrm(QWidget *parent = nullptr);
    ~Tmuscekfrm() override;
};

extern Tmuscekfrm *muscekfrm;
