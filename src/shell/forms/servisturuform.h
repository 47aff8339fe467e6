#pragma once
#include "shell/forms/definitionform.h"

// The service types the customer card and the new-job openers offer.
class Tservisturufrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tservisturufrm(QWidget *parent = nullptr);
    ~Tservisturufrm() override;
};

extern Tservisturufrm *servisturufrm;
