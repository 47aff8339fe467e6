#pragma once
#include "kit/ui/form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Adds or edits one user account. Long-lived: made once at start-up and
// reused by the user list, which fills it before showing it.
class Tyekulfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tyekulfrm(QWidget *parent = nullptr);
    ~Tyekulfrm() override;

    QLineEdit *cxTextEdit1;   // "Kullanıcı Adı :"
    QLineEdit *cxTextEdit2;   // "Parola :"
    QLineEdit *cxTextEdit3;   // "Parola (Tekrar) :"
    QComboBox *cxComboBox1;   // "Personel Adı :" (staff names, typed text allowed)
    QLabel *Label4;           // "Personel Adı :"
    QPushButton *RzBitBtn1;   // "Kaydet"
    QPushButton *RzBitBtn2;   // "Vazgeç"

    QString kayitdurum;   // "Yeni" or "Eski"
    QString statu;        // the edited account's STATU ("user" for a new one)
    int sn_no = 0;        // the edited account's SN

    void setStaffVisible(bool on);

    // The long-lived instance; made on first use when start-up has not made it.
    static Tyekulfrm *instance();

public slots:
    void RzBitBtn1Click();

protected:
    void formShow() override;

private:
    void fillStaffNames();
};

extern Tyekulfrm *yekulfrm;
