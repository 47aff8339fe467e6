#pragma once
#include "cheques/forms/papercard.h"

// The company note card ("Firma Senet Girişi"). Made by each opener and freed when it closes.
class Tfirmasenetfrm : public cheques::PaperCard {
    Q_OBJECT
public:
    explicit Tfirmasenetfrm(QWidget *parent = nullptr);
    ~Tfirmasenetfrm() override;
};

extern Tfirmasenetfrm *firmasenetfrm;
