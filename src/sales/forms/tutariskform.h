#pragma once
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// "Tutar İskonto": a discount typed as an amount of money, spread over the
// caller's lines as one first-discount percentage so that its grand total
// drops by that amount. The caller names itself by `yer` (its registered
// sales::AmountDiscountTarget) and hands its grand total in `toplamfatura`.
// Made by the caller for one use, shown modally.
class Ttutariskfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Ttutariskfrm(QWidget *parent = nullptr);

    QString yer;              // caller code: "sf", "af", "hf", "hs", "gf"
    kit::Money toplamfatura;  // the caller's grand total at opening

    QLabel *Label1;
    kit::DbMoneyEdit *cxCurrencyEdit1;   // the amount
    QPushButton *cxButton1;       // "Tamam"
    QPushButton *cxButton2;       // "Vazgeç"

public slots:
    // Applies the amount for the caller and closes; a caller code nobody
    // registered applies nothing and the dialog stays.
    void cxButton1Click();
    void cxButton2Click();
};
