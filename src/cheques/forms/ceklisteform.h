#pragma once
#include "cheques/forms/paperlistform.h"

// "ÇEK": the cheque list over cektablo.
class Tceklistefrm : public cheques::PaperListForm {
    Q_OBJECT
public:
    explicit Tceklistefrm(QWidget *parent = nullptr);
    ~Tceklistefrm() override;
};

extern Tceklistefrm *ceklistefrm;
