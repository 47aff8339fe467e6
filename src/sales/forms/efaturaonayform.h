#pragma once
#include "kit/ui/form.h"
#include "sales/einvoice.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Fatura Gönderim Parametreleri": asked before each save of a sales
// invoice. "Tamam" checks that every list has a choice and hands back the
// values (params, confirmed); "Çıkış" hands back nothing. Its choices start
// from the presets every time.
class Tefaturaonayfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tefaturaonayfrm(QWidget *parent = nullptr);
    ~Tefaturaonayfrm() override;

    QString yer;                   // the caller: "satis"
    sales::EInvoiceParams params;  // handed back by "Tamam"
    bool confirmed = false;        // E_Devam of the caller

    QComboBox *cxComboBox1;        // "Belge Profili (Senaryo) :"
    QComboBox *cxComboBox2;        // "Belge Düzenlemesi :"
    QComboBox *cxComboBox3;        // "Belge Tipi :"
    QComboBox *cxLookupComboBox1;  // "Ödeme Şekli :"
    QLineEdit *cxTextEdit1;        // "Ödeme Açıklaması :"
    QComboBox *cxComboBox4;        // "Gönderim Başlık Tipi"
    QPushButton *cxButton1;        // "Tamam"
    QPushButton *cxButton2;        // "Çıkış"

    // The presets: the first entry of each list, no payment method; on an
    // invoice that withholds VAT "Belge Tipi :" stands on "Tevkifat", locked.
    // Re-reads the payment methods.
    void prepare(bool withholds);

public slots:
    void cxButton1Click();
    void cxButton2Click();

protected:
    void formClose() override;
};

extern Tefaturaonayfrm *efaturaonayfrm;
