#pragma once
#include "kit/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

// Changes the login name and password of the current row of
// DataModule1->kullanici, after the old ones are given.
class Tparoladegisfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tparoladegisfrm(QWidget *parent = nullptr);
    ~Tparoladegisfrm() override;

    QStackedWidget *cxPageControl1;
    QWidget *RzPanel1;          // "Eski"
    QWidget *RzPanel2;          // "Yeni"
    QLineEdit *cxTextEdit1;     // old name
    QLineEdit *cxTextEdit2;     // old password
    QLineEdit *cxTextEdit3;     // new name
    QLineEdit *cxTextEdit4;     // new password
    QLabel *Label5;             // "Yeni" heading, blinks while the new values are asked
    QPushButton *cxButton1;     // "Tamam" (Eski)
    QPushButton *cxButton2;     // "Çıkış" (Eski)
    QPushButton *cxButton3;     // "Tamam" (Yeni)
    QPushButton *cxButton4;     // "Çıkış" (Yeni)
    QTimer *Timer1;

    // "Açılış Parolasını Değiştir": makes the form and shows it modally.
    static void execute(QWidget *parent = nullptr);

public slots:
    void cxButton1Click();
    void cxButton3Click();
    void Timer1Timer();

protected:
    void formShow() override;
    void formClose() override;

private:
    void showNewPanel();
    // Before user management has been opened in this run the table is closed:
    // the change then concerns the logged-in user's own account.
    bool positionOnAccount();
    bool m_green = false;
};

extern Tparoladegisfrm *paroladegisfrm;
