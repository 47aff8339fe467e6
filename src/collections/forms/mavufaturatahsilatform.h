#pragma once
#include "collections/forms/invoicepaymentdialog.h"

// The collection of a sales invoice paid at once ("FATURA TAHSİLAT").
class Tmavufaturatahsilatfrm : public collections::InvoicePaymentDialog {
    Q_OBJECT
public:
    explicit Tmavufaturatahsilatfrm(QWidget *parent = nullptr);
    ~Tmavufaturatahsilatfrm() override;

    QString tahsilatdurum = QStringLiteral("Yeni");   // "Yeni": the payment takes a new number

protected:
    bool isNewPayment() const override { return tahsilatdurum == QLatin1String("Yeni"); }
};

extern Tmavufaturatahsilatfrm *mavufaturatahsilatfrm;
