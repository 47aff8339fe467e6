#pragma once
// A customer's cheque or note endorsed to another current account as
// payment: Tcirofrm and Tsenetcirofrm are this dialog for their kind. The
// account comes only from the account picker, which also shows its address
// and stored totals; the question comes first, then the account's check,
// then the step (the endorsee is debited; the giver's account is not
// touched); it ends with "İŞLEM TAMAMLANDI".
#include "cheques/stepform.h"

#include "kit/text/money.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace accounts {
struct PickedAccount;
}

namespace cheques {

class EndorsementForm : public StepForm {
    Q_OBJECT
public:
    ~EndorsementForm() override;

    kit::Money paperAmount;   // CEKTOPLAM / SENETTOPLAM: the amount posted
    kit::Money HESAPBAKIYE;   // the chosen account's balance as the picker handed it over
    QString paperSerial;      // cekno / senetno
    QString cirono;           // the CIRO number the step drew

    kit::DbTextEdit *cxButtonEdit1;          // "Müşteri Kodu :", from the picker only
    QToolButton *cxButtonEdit1Button;        // its "..."
    kit::DbTextEdit *cxTextEdit1;            // "Müşteri Adı :"
    kit::DbTextEdit *cxTextEdit2;            // "Adres :"
    kit::DbMoneyEdit *cxCurrencyEdit1;       // "Borç Toplam :"
    kit::DbMoneyEdit *cxCurrencyEdit2;       // "Alacak Toplam :"
    kit::DbMoneyEdit *cxCurrencyEdit3;       // "Bakiye :"
    kit::DbTextEdit *cxTextEdit3;            // "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit4;       // "Çek Tutarı" / "Senet Tutarı"
    QLabel *Label11;                         // the paper's serial number
    QPushButton *RzBitBtn1;                  // "Ciro Et"
    QPushButton *RzBitBtn2;                  // "Çıkış"

    void open(const StepOpening &opening) override;
    // The account picker's choice.
    void hesapSecildi(const accounts::PickedAccount &account);

public slots:
    void RzBitBtn1Click();
    void cxButtonEdit1PropertiesButtonClick();

protected:
    EndorsementForm(PaperKind kind, QWidget *parent);
    QWidget *focusOf(Focus f) const override;
};

} // namespace cheques
