#pragma once
#include "shell/forms/definitionform.h"

// Names of the miscellaneous income and expense operations.
class Tislemadifrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tislemadifrm(QWidget *parent = nullptr);
    ~Tislemadifrm() override;
};

extern Tislemadifrm *islemadifrm;
