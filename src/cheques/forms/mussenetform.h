#pragma once
#include "cheques/forms/papercard.h"

// The customer note card ("Müşteri Senet Girişi"). Made by each opener and freed when it closes.
class Tmussenetfrm : public cheques::PaperCard {
    Q_OBJECT
public:
    explicit Tmussenetfrm(QWidget *parent = nullptr);
    ~Tmussenetfrm() override;
};

extern Tmussenetfrm *mussenetfrm;
