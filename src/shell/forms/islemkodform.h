#pragma once
#include "shell/forms/definitionform.h"

// Operation codes of part and labour lines: a code of up to five characters
// (required) and its name (may stay empty).
class Tislemkodfrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    static constexpr int CodeWidth = 5;

    explicit Tislemkodfrm(QWidget *parent = nullptr);
    ~Tislemkodfrm() override;

    // cxTextEdit1 holds the code; the name is here.
    QLabel *Label3;
    QLineEdit *cxTextEdit2;

protected:
    void fillNewRow(kit::Dataset &t, const QString &required) override;
    void clearEditors() override;
};

extern Tislemkodfrm *islemkodfrm;
