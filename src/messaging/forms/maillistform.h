#pragma once
#include "kit/ui/form.h"
#include "messaging/mailservice.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "E-Posta Gönder": a mail from the address of the mail settings to
// customers picked by name (Tkimefrm) or typed, with blind copies, sent
// through the settings' SMTP server. Made on demand, freed when closed.
class Tmaillistfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tmaillistfrm(QWidget *parent = nullptr);
    ~Tmaillistfrm() override;

    QLineEdit *cxTextEdit1;          // "Kimden :", read-only
    QPushButton *RzToolbarButton1;   // "Kime :"
    QLineEdit *cxTextEdit2;          // the recipients, ";"-separated
    QLineEdit *cxTextEdit3;          // "Diğer (BCC) :"
    QLineEdit *cxTextEdit4;          // "Konu :"
    QPlainTextEdit *cxMemo1;         // "Mesajınız :"
    QPushButton *RzBitBtn3;          // "Yeni"
    QPushButton *RzBitBtn1;          // "Gönder"
    QPushButton *RzBitBtn2;          // "Kapat"

    // What the recipient picker's "Tamam" hands over.
    void setRecipients(const QString &addresses);

public slots:
    void RzToolbarButton1Click();   // "Kime :": the recipient picker
    void RzBitBtn3Click();          // "Yeni"
    void RzBitBtn1Click();          // "Gönder"

protected:
    void formShow() override;

private:
    void takeSettings();

    messaging::MailSettings m_settings;
};

extern Tmaillistfrm *maillistfrm;
