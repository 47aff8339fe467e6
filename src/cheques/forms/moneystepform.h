#pragma once
// The money of a paper through a cash box or a bank account: a customer's
// cheque or note collected, the business's own cheque or note paid.
// Tcektahsilatfrm, Tsenettahsilatfrm, Tcektediyefrm and Tsenettediyefrm are
// this dialog for their kind. Its amounts show the paper's stored lira
// amount, which the step posts. "Kaydet" checks the amount, the date and the
// box or bank, then runs the collection or payment step; no save notice. "Çıkış" and Esc leave the paper as it was.
#include "cheques/forms/stepform.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kit {
class DbComboBox;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
}

namespace cheques {

class MoneyStepForm : public StepForm {
    Q_OBJECT
public:
    ~MoneyStepForm() override;

    // Fields the opening fills.
    QString CEKSERINO;               // the paper's serial number
    QString HESAP_KODU, HESAP_ADI;   // the paper's account, written on the movement
    QString host, ip;
    QString number;                  // the TAHSILAT or TEDIYE number the step drew

    QLabel *Label1;                          // heading
    kit::DbComboBox *cxLookupComboBox1;      // "Personel :"
    kit::DbMemo *cxMemo1;                    // "Açıklama :"
    kit::DbComboBox *cxImageComboBox1;       // "Tahsilat Türü :" / "Ödeme Türü :"
    QWidget *kasapanel, *bankapanel;
    kit::DbComboBox *cxLookupComboBox2;      // "Kasa Kodu :"
    kit::DbTextEdit *cxTextEdit1;            // "Kasa Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit2;       // the cash amount
    kit::DbComboBox *cxLookupComboBox3;      // "Banka Kodu :"
    kit::DbTextEdit *cxTextEdit2;            // "Banka Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit3;       // the bank amount
    QCheckBox *cxCheckBox1, *cxCheckBox2;    // hidden: "Kasaya Aktar", "Bankaya Aktar", following the kind
    QPushButton *RzBitBtn2;                  // "Kaydet"
    QPushButton *RzBitBtn1;                  // "Çıkış"

    // As the card opens it: the lists read again, both amounts the paper's
    // lira amount, the only cash box chosen when there is one.
    void open(const StepOpening &opening) override;

public slots:
    void RzBitBtn2Click();

protected:
    MoneyStepForm(PaperKind kind, QWidget *parent);
    void formShow() override;
    QWidget *focusOf(Focus f) const override;

private:
    bool isCollection() const { return isCustomer(kind()); }
    bool byBank() const;
    std::optional<CardMatch> boxOf() const;    // the card the typed codes name
    std::optional<CardMatch> bankOf() const;
    void fieldEdited(const QString &field);
    void applyKind();
    MoneyStep gathered() const;
};

} // namespace cheques
