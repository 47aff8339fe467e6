#pragma once
#include "cheques/forms/endorsementform.h"

// "Çek Ciro": a customer cheque endorsed to another account. Made for one step and freed when it closes.
class Tcirofrm : public cheques::EndorsementForm {
    Q_OBJECT
public:
    explicit Tcirofrm(QWidget *parent = nullptr);
    ~Tcirofrm() override;
};

extern Tcirofrm *cirofrm;
