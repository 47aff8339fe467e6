#pragma once
#include "shell/forms/definitionform.h"

// Vehicle types; the customer card has room for nine, so the list holds at most nine.
class Taractipifrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    static constexpr int MaxTypes = 9;

    explicit Taractipifrm(QWidget *parent = nullptr);
    ~Taractipifrm() override;

protected:
    bool mayAdd() override;
};

extern Taractipifrm *aractipifrm;
