#pragma once
#include "kit/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The administrator check in front of user management: only the first
// "admin" account's name and password open the user list.
class Tykontrolfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tykontrolfrm(QWidget *parent = nullptr);
    ~Tykontrolfrm() override;

    QLineEdit *cxTextEdit1;   // name
    QLineEdit *cxTextEdit2;   // password
    QPushButton *cxButton1;   // "Tamam"
    QPushButton *cxButton2;   // "Kapat"

    // "Kullanıcı İşlemleri": makes a check form and shows it modally; returns
    // when it closes (the caller then reapplies the menu rights).
    static void execute(QWidget *parent = nullptr);

public slots:
    void cxButton1Click();

protected:
    void formShow() override;
};

extern Tykontrolfrm *ykontrolfrm;
