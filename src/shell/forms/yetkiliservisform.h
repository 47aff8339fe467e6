/*
 * Declares a DefinitionForm subclass that adds just a constructor, a destructor and a global
 * instance pointer.
 */
#pragma once
#include "shell/forms/definitionform.h"

// The authorised dealers.
class Tyetkiliservisfrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tyetkiliservisfrm(QWidget *parent = nullptr);
    ~Tyetkiliservisfrm() override;
};

extern Tyetkiliservisfrm *yetkiliservisfrm;
