#pragma once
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

namespace collections {
struct Movement;
}

// "DEKONT": a debit or credit note, a discount or a carry-over on the
// customer card's account. The card fills the fields (a kind by index for a
// new note, loadMovement() for a saved one) and shows it modally; "Kaydet"
// (F2) saves through collections::saveNote, refreshes the card and closes.
class Tdevirbakiyefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tdevirbakiyefrm(QWidget *parent = nullptr);
    ~Tdevirbakiyefrm() override;

    QString kayitdurum = QStringLiteral("Yeni");   // "Yeni" / "Eski"
    QString HESAP_KODU, HESAP_ADI;
    QString KULLANICI_ADI, HOST, IP;
    QString HARICIREFNO;                            // the note's number
    int editedSn = 0;                               // the saved note's account row
    qint64 editedVersion = 0;                       // and its version as loaded

    kit::DbDateEdit *cxDateEdit1;
    QTimeEdit *cxTimeEdit1;
    QComboBox *cxComboBox1;          // "İşlem :" the kind
    QComboBox *cxLookupComboBox4;    // "İşlemi Yapan :"
    QLineEdit *cxTextEdit4;          // "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit1;   // "Tutar :"
    QPushButton *cxButton1;          // "Kaydet"
    QPushButton *cxButton2;          // "Vazgeç"

    // A saved note reopened: "Eski", its number, date, time, kind, note,
    // amount and staff.
    void loadMovement(const collections::Movement &m);

public slots:
    void cxButton1Click();

protected:
    void formShow() override;
};

extern Tdevirbakiyefrm *devirbakiyefrm;
