#pragma once
#include "cheques/forms/paperlistform.h"

// "SENET": the note list over senettablo.
class Tsenetlistefrm : public cheques::PaperListForm {
    Q_OBJECT
public:
    explicit Tsenetlistefrm(QWidget *parent = nullptr);
    ~Tsenetlistefrm() override;
};

extern Tsenetlistefrm *senetlistefrm;
