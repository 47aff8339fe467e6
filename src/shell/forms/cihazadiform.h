#pragma once
#include "shell/forms/definitionform.h"

// The device departments. One instance is made at start-up and lives for the
// whole run (it only hides); the menu makes a new one each time, which frees
// itself when closed.
class Tcihazadifrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tcihazadifrm(QWidget *parent = nullptr);
    ~Tcihazadifrm() override;
};

extern Tcihazadifrm *cihazadifrm;
