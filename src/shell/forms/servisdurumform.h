#pragma once
#include "shell/forms/definitionform.h"

// The service job states the customer card offers.
class Tservisdurumfrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tservisdurumfrm(QWidget *parent = nullptr);
    ~Tservisdurumfrm() override;
};

extern Tservisdurumfrm *servisdurumfrm;
