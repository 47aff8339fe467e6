#pragma once
#include "cheques/forms/papertypeform.h"

// The note type chooser ("Senet Tipi"): customer or company note. Made by its list and freed when it closes.
class Tsenetsecfrm : public cheques::PaperTypeChooser {
    Q_OBJECT
public:
    explicit Tsenetsecfrm(QWidget *parent = nullptr);
    ~Tsenetsecfrm() override;
};

extern Tsenetsecfrm *senetsecfrm;
