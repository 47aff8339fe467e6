#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace kit {
class DbMemo;
class DbTextEdit;
}

// The business's own letterhead data: the one row of `sirket` that every
// printed form reads. The editors are bound straight to DataModule1->sirket.
class Tsirketfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsirketfrm(QWidget *parent = nullptr);
    ~Tsirketfrm() override;

    QLabel *Label1;                 // heading
    kit::DbTextEdit *cxDBTextEdit1;    // "Şirket Kodu :"
    kit::DbTextEdit *cxDBTextEdit2;    // "Kısa Şirket Adı :"
    kit::DbTextEdit *cxDBTextEdit3;    // "Şirket Ünvanı :"
    kit::DbTextEdit *cxDBTextEdit4;    // "Şirket Yetkilisi :"
    kit::DbTextEdit *cxDBTextEdit5;    // "Vergi Dairesi :"
    kit::DbTextEdit *cxDBTextEdit6;    // "Vergi No :"
    kit::DbTextEdit *cxDBTextEdit7;    // "Telefon 1 :"
    kit::DbTextEdit *cxDBTextEdit8;    // "Telefon 2 :"
    kit::DbTextEdit *cxDBTextEdit9;    // "Fax :"
    kit::DbTextEdit *cxDBTextEdit10;   // "E-Posta :"
    kit::DbTextEdit *cxDBTextEdit11;   // "Web :"
    kit::DbMemo *cxDBMemo1;            // "Adres :"
    QPushButton *RzBitBtn1;            // "Kaydet"
    QPushButton *RzBitBtn2;            // "Temizle"
    QPushButton *RzBitBtn3;            // "Çıkış"

public slots:
    void RzBitBtn1Click();   // save and close
    void RzBitBtn2Click();   // clear the row's letterhead

protected:
    void formShow() override;
    void formClose() override;
};

extern Tsirketfrm *sirketfrm;
