#pragma once
#include "kit/ui/form.h"

class QLineEdit;
class QPushButton;

// "E-Posta Ayarları": the SMTP settings of the settings row, which the
// compose form and the customer card's mailings use. "Kaydet" checks and
// stores them and keeps the form open. Made on demand, freed when closed.
class Tmailayarfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tmailayarfrm(QWidget *parent = nullptr);
    ~Tmailayarfrm() override;

    QLineEdit *cxTextEdit1;   // "Mail Host :"
    QLineEdit *cxTextEdit2;   // "Mail Port :"
    QLineEdit *cxTextEdit3;   // "Mail Adresiniz :"
    QLineEdit *cxTextEdit4;   // "Parolanız :", shown as "*"
    QPushButton *RzBitBtn1;   // "Kaydet"
    QPushButton *RzBitBtn2;   // "Kapat"

public slots:
    void RzBitBtn1Click();

protected:
    void formShow() override;
};

extern Tmailayarfrm *mailayarfrm;
