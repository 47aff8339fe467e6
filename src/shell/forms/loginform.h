#pragma once
#include "kit/io/inifile.h"
#include "kit/ui/form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <functional>
#include <memory>

// The login: the first form of the program and its main form. It stays
// alive, hidden, for the whole run; closing it ends the program.
class Tloginfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tloginfrm(QWidget *parent = nullptr);
    ~Tloginfrm() override;

    QLabel *Label1;            // "Sunucu Adı / IP :"
    QLineEdit *cxTextEdit1;    // server
    QToolButton *cxTextEdit1Button;   // "Bağlan"
    QComboBox *cxComboBox1;    // period
    QLineEdit *RzEdit1;        // user name
    QLineEdit *RzEdit2;        // password
    QLineEdit *cxTextEdit2, *cxTextEdit3, *cxTextEdit4;   // Kullanici, Password, Dil carried unchanged
    QPushButton *cxButton1;    // "Giriş"
    QPushButton *cxButton2;    // "Çıkış"
    QStackedWidget *cxPageControl1;

    QString prgyol;                      // the program's settings folder, with a trailing separator
    std::unique_ptr<kit::IniFile> dosya; // INI/Ayar.ini

    // Whether the application quits when the form closes (tests turn it off).
    bool quitOnClose = true;

    // The connect step; true when the connection and the first datasets opened.
    bool connectStep();

public slots:
    void cxTextEdit1PropertiesButtonClick();
    void cxButton1Click();

protected:
    void formShow() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;
    // The form is hidden for most of the run; closing it then must still write the settings and end the program.
    void closeEvent(QCloseEvent *e) override;

private:
    // Brings the connected period to the program's schema; false (the user
    // told why, the connection closed) when that cannot be done: the period
    // is newer than the program, the account may not alter tables, a table
    // stayed held by another workstation, or the server refused otherwise.
    bool bringPeriodUpToDate();
    void writeSettings();
    bool m_written = false;
};

extern Tloginfrm *loginfrm;
