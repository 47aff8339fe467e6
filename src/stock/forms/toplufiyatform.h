#pragma once
#include "kit/ui/form.h"

class QLineEdit;
class QPushButton;

// "FİYAT GÜNCELLE": raises or lowers one of the four prices of every card by
// a percentage (stock::changePrices). The editors keep their values, so a
// second press compounds. Made by the menu, shown modally, freed when closed.
class Ttoplufiyatfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Ttoplufiyatfrm(QWidget *parent = nullptr);
    ~Ttoplufiyatfrm() override;

    static void openFromMenu();

    QString fiyat;                    // the percentage as it went to the last update
    QLineEdit *cxCurrencyEdit1, *cxCurrencyEdit2, *cxCurrencyEdit3, *cxCurrencyEdit4;   // "%" per row
    QPushButton *cxButton1, *cxButton2;   // cost: "ARTTIR", "AZALT"
    QPushButton *cxButton3, *cxButton4;   // retail
    QPushButton *cxButton5, *cxButton6;   // dealer
    QPushButton *cxButton7, *cxButton8;   // wholesale
    QPushButton *cxButton9;               // "ÇIKIŞ"

private:
    void guncelle(int row, bool raise);
};

extern Ttoplufiyatfrm *toplufiyatfrm;
