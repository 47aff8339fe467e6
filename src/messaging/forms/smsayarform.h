#pragma once
#include "kit/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace messaging {
struct SmsAccount;
}

// "SMS Ayarları": the account at the SMS gateway (the first row of `sms`).
// Its opener fills the three editors from the stored row; "Kaydet [F2]"
// writes them back and closes the form. Made on demand, freed when closed.
class Tsmsayarfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsmsayarfrm(QWidget *parent = nullptr);
    ~Tsmsayarfrm() override;

    QLineEdit *cxTextEdit1;   // "Kullanıcı Adı :"
    QLineEdit *cxTextEdit2;   // "Şifre :", shown as "*"
    QLineEdit *cxTextEdit3;   // "Originator :"
    QPushButton *RzBitBtn1;   // "Kaydet [F2]"
    QPushButton *RzBitBtn2;   // "Çıkış [Esc]"
    QLabel *noticeLabel;      // the provider notice

    void fill(const messaging::SmsAccount &account);

public slots:
    void RzBitBtn1Click();

protected:
    void formShow() override;
};

extern Tsmsayarfrm *smsayarfrm;
