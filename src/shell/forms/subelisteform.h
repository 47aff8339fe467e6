#pragma once
#include "kit/ui/form.h"

class QPushButton;

namespace kit {
class Grid;
}

// The list of branches (DataModule1->sube_tablo); a picked branch opens on the card.
class Tsubelistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsubelistefrm(QWidget *parent = nullptr);
    ~Tsubelistefrm() override;

    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;   // "Seç [F2]"
    QPushButton *RzBitBtn2;   // "Çıkış [Esc]"

    // Shows the list modally until it closes. Unlike exec(), hiding the list
    // while a picked branch is on the card does not end it.
    void execute();

public slots:
    void RzBitBtn1Click();
};

extern Tsubelistefrm *subelistefrm;
