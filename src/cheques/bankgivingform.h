#pragma once
// A customer's cheque or note given to one of the business's bank accounts
// for collection: Tbankacirofrm and Tbankacirosenetfrm are this dialog for
// their kind. The bank account comes only from the bank-account picker; the
// question comes first, then the bank's check, then the step; it ends with
// "İŞLEM TAMAMLANDI".
#include "cheques/stepform.h"

#include "kit/text/money.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace kit {
class DbComboBox;
class DbMoneyEdit;
class DbTextEdit;
}

namespace cheques {

class BankGivingForm : public StepForm {
    Q_OBJECT
public:
    ~BankGivingForm() override;

    kit::Money paperAmount;   // CEKTOPLAM / SENETTOPLAM: the amount the bank receives
    QString paperSerial;      // cekno / senetno
    QString cirono;           // the CIRO number the step drew

    kit::DbTextEdit *cxButtonEdit1;          // "Banka Kodu :", from the picker only
    QToolButton *cxButtonEdit1Button;        // its "..."
    kit::DbTextEdit *cxTextEdit1;            // "Banka Adı :"
    kit::DbTextEdit *cxTextEdit3;            // "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit4;       // "Çek Tutarı" / "Senet Tutarı"
    QLabel *Label11;                         // the paper's serial number, after "ÇEK NO :" / "SENET NO :"
    kit::DbComboBox *cxLookupComboBox1;      // "İşlemi Yapan :", listed or typed
    QPushButton *RzBitBtn1;                  // "Çeki Bankaya Ver" / "Bankaya Ver"
    QPushButton *RzBitBtn2;                  // "Çıkış"

    void open(const StepOpening &opening) override;
    // The bank-account picker's choice.
    void bankaSecildi(const QString &number, const QString &name);

public slots:
    void RzBitBtn1Click();
    void cxButtonEdit1PropertiesButtonClick();

protected:
    BankGivingForm(PaperKind kind, QWidget *parent);
    QWidget *focusOf(Focus f) const override;
};

} // namespace cheques
