#pragma once
#include "cheques/forms/papertypeform.h"

// The cheque type chooser ("Çek Tipi"): customer or company cheque. Made by its list and freed when it closes.
class Tceksecfrm : public cheques::PaperTypeChooser {
    Q_OBJECT
public:
    explicit Tceksecfrm(QWidget *parent = nullptr);
    ~Tceksecfrm() override;
};

extern Tceksecfrm *ceksecfrm;
