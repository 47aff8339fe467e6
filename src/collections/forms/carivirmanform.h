#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"

#include <QString>

class QComboBox;
namespace kit {
class DbDateEdit;
class DbMoneyEdit;
}
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QWidget;

namespace kit {
class ButtonEdit;
}
namespace collections {
struct TransferRecord;
}

// "Cari Virman": an amount moved from one current account to another. The
// main menu opens it for a new transfer, the transfer list for a saved one
// (loadStored). "Kaydet" asks first, checks, saves through
// collections::saveAccountTransfer, reopens the lists and closes.
class Tcarivirmanfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tcarivirmanfrm(QWidget *parent = nullptr);
    ~Tcarivirmanfrm() override;

    QString kayitdurum = QStringLiteral("Y");   // "Y" new, "E" a saved transfer
    QString ESKI_ISLEMNO, ESKI_KHESAPNO, ESKI_HHESAPNO;
    qint64 ESKI_SURUM = 0;                       // the saved transfer's version as loaded
    QString host, ip;
    QString virmanno;                            // the number the save wrote

    kit::DbDateEdit *cxDateEdit1;
    QTimeEdit *cxTimeEdit1;
    QComboBox *cxComboBox1;          // "Borç" / "Alacak"
    kit::ButtonEdit *cxButtonEdit1;  // source code
    QLineEdit *cxTextEdit1;          // source name
    QWidget *k1;
    kit::DbMoneyEdit *cxCurrencyEdit2;   // source balance
    kit::ButtonEdit *cxButtonEdit2;  // target code
    QLineEdit *cxTextEdit2;          // target name
    QWidget *k2;
    kit::DbMoneyEdit *cxCurrencyEdit3;   // target balance
    kit::DbMoneyEdit *cxCurrencyEdit1;   // amount
    QLineEdit *cxTextEdit3;          // note
    QPushButton *cxButton1;          // "Kaydet"
    QPushButton *cxButton2;          // "Vazgeç"

    // The account picker's hand-overs: code, name and balance of the chosen account.
    void takeSource(const QString &code, const QString &name, const kit::Money &balance);
    void takeTarget(const QString &code, const QString &name, const kit::Money &balance);
    // A saved transfer (a row of virman) for editing.
    void loadStored(const collections::TransferRecord &virman);

public slots:
    void cxButton1Click();
    void cxButtonEdit1PropertiesButtonClick();
    void cxButtonEdit2PropertiesButtonClick();
};

extern Tcarivirmanfrm *carivirmanfrm;
