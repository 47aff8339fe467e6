#pragma once
#include "cheques/forms/papercard.h"

// The company cheque card ("Firma Çek Girişi"). Made by each opener and freed when it closes.
class Tfirmacekfrm : public cheques::PaperCard {
    Q_OBJECT
public:
    explicit Tfirmacekfrm(QWidget *parent = nullptr);
    ~Tfirmacekfrm() override;
};

extern Tfirmacekfrm *firmacekfrm;
