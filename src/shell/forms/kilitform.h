#pragma once
#include "kit/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QApplication;

// The screen lock: a borderless window that hands the program back only for
// the logged-in user's password (PAROLA of DataModule1->sqlkullanici).
class Tkilitfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tkilitfrm(QWidget *parent = nullptr);
    ~Tkilitfrm() override;

    QLabel *Label1;          // "EKRAN KİLİDİ"
    QLineEdit *cxTextEdit1;  // "Parola :"
    QLabel *Label3;          // "Ekran Kilit Parolanızı Kontrol Ediniz."
    QPushButton *cxButton1;  // "Tamam"

    // Makes a lock and shows it modally (the menu item "Ekran Kilidi" and the
    // hot key). Does nothing while a lock is already open.
    static void lock();
    static bool isLocked();

public slots:
    void cxButton1Click();

protected:
    void formShow() override;
    bool formCloseQuery() override;
    bool formKeyDown(QKeyEvent *e) override;
};

extern Tkilitfrm *kilitfrm;

// Ctrl+Q anywhere in the program, whatever window has the focus and whatever
// the menu rights hide, opens the screen lock once a user has logged in. It
// takes the key before any shortcut or key binding of a window sees it.
void installScreenLockHotKey(QApplication &app);
