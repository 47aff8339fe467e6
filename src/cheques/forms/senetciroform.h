#pragma once
#include "cheques/forms/endorsementform.h"

// "Senet Ciro": a customer note endorsed to another account. Made for one step and freed when it closes.
class Tsenetcirofrm : public cheques::EndorsementForm {
    Q_OBJECT
public:
    explicit Tsenetcirofrm(QWidget *parent = nullptr);
    ~Tsenetcirofrm() override;
};

extern Tsenetcirofrm *senetcirofrm;
