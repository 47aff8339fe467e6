#pragma once
#include "kit/ui/form.h"

#include <QString>

class QComboBox;
namespace kit {
class DbDateEdit;
class DbMoneyEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace kit {
class ButtonEdit;
}
namespace collections {
struct TransferRecord;
}

// "Virman İşlemi": money moved between cash boxes and bank accounts in the
// four kinds. The main menu opens it for a new transfer (kind "Banka >
// Banka"), the transfer list for a saved one (loadStored). The card editors
// take their cards from the cash-box and bank pickers; a kind change empties
// them. "Kaydet" checks, saves through collections::saveCashBankTransfer,
// reopens the transfer list's rows and closes.
class Tbankavirmanfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tbankavirmanfrm(QWidget *parent = nullptr);
    ~Tbankavirmanfrm() override;

    QString kayitdurum = QStringLiteral("Y");   // "Y" new, "E" a saved transfer
    int virmansecim = 2;                         // the kind, the list's index
    int eski_virmansecim = 2;                    // the saved transfer's kind
    QString ESKI_ISLEMNO, ESKI_KHESAPNO, ESKI_HHESAPNO;
    qint64 ESKI_SURUM = 0;                       // the saved transfer's version as loaded
    QString virmanno;                            // the number the save wrote

    kit::DbDateEdit *cxDateEdit1;
    QTimeEdit *cxTimeEdit1;
    QLineEdit *cxTextEdit4;          // "Dekont :"
    QComboBox *cxComboBox1;          // "Virman Türü :"
    QLabel *sourceLabel, *targetLabel;
    kit::ButtonEdit *cxButtonEdit1;  // source code
    QLineEdit *cxTextEdit1;          // source name
    kit::ButtonEdit *cxButtonEdit2;  // target code
    QLineEdit *cxTextEdit2;          // target name
    kit::DbMoneyEdit *cxCurrencyEdit1;   // "İşlem Tutarı :"
    QLineEdit *cxTextEdit3;          // "Açıklama :"
    QPushButton *cxButton1;          // "Kaydet"
    QPushButton *cxButton2;          // "Vazgeç"

    // The pickers' hand-overs (modes VIRMAN_1 and VIRMAN_2).
    void takeSource(const QString &number, const QString &name);
    void takeTarget(const QString &number, const QString &name);
    // A saved transfer (a row of virman) for editing.
    void loadStored(const collections::TransferRecord &virman);

public slots:
    void virmanturu();   // the kind list changed or closed up
    void cxButton1Click();
    void cxButtonEdit1PropertiesButtonClick();
    void cxButtonEdit2PropertiesButtonClick();
};

extern Tbankavirmanfrm *bankavirmanfrm;
