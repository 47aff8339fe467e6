#pragma once
#include "shell/forms/definitionform.h"

// Vehicle makes. Deleting a make also deletes the models filed under it.
class Tmarkafrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tmarkafrm(QWidget *parent = nullptr);
    ~Tmarkafrm() override;

protected:
    void deleteCurrent() override;
};

extern Tmarkafrm *markafrm;
