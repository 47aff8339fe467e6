#pragma once
#include "collections/forms/invoicepaymentdialog.h"

// The payment of a purchase invoice or of an invoice for services bought
// paid at once ("FATURA TEDİYE"). Its opener writes the payment under its
// own invoice word (collections::InvoiceSide::Purchase or Service).
class Tmavufaturatediyefrm : public collections::InvoicePaymentDialog {
    Q_OBJECT
public:
    explicit Tmavufaturatediyefrm(QWidget *parent = nullptr);
    ~Tmavufaturatediyefrm() override;

    QString tediyedurum = QStringLiteral("Yeni");   // "Yeni": the payment takes a new number

protected:
    bool isNewPayment() const override { return tediyedurum == QLatin1String("Yeni"); }
};

extern Tmavufaturatediyefrm *mavufaturatediyefrm;
