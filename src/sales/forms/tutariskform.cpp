/*
 * Takes a discount amount and passes it to the invoice that opened the dialog, found by its code
 * in `yer`. The caller has to set `yer` and `toplamfatura` before showing it. "Tamam" checks the
 * typed text, applies the amount and accepts; a refusal or a database error leaves the dialog
 * open, so the user can correct the amount or give up.
 */
#include "sales/forms/tutariskform.h"

#include "cashbank/forms/cashformparts.h"
#include "kit/text/numbers.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "sales/amountdiscount.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ttutariskfrm::Ttutariskfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("tutariskfrm"));
    setWindowTitle(QStringLiteral("Tutar İskonto"));
    Label1 = new QLabel(QStringLiteral("Lütfen İskonto Tutarını Giriniz."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The amount shows two decimals and takes no more; the label above it asks, the name is the field's.
    cxCurrencyEdit1 = new kit::DbMoneyEdit(this);
    cxCurrencyEdit1->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    cxCurrencyEdit1->setAccessibleName(QStringLiteral("İskonto Tutarı"));
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Tamam"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Vazgeç"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxCurrencyEdit1);
    lay->addLayout(kit::buttonRow({cxButton1}, cxButton2));
    connect(cxButton1, &QPushButton::clicked, this, &Ttutariskfrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Ttutariskfrm::cxButton2Click);
}

void Ttutariskfrm::cxButton1Click()
{
    const sales::AmountDiscountTarget *target = sales::amountDiscountTarget(yer);
    if (!target) return;
    const QString typed = cxCurrencyEdit1->text();
    const kit::NumberLimits limits = cashbank::typedAmountLimits(cxCurrencyEdit1);
    // Parsed here to judge the text and word the refusal; the amount applied below is the editor's
    // own value().
    const kit::ParsedNumber n = kit::parseNumber(typed, limits);
    // An empty field is not refused at this point: it goes on with whatever value() gives for it.
    if (n.status != kit::ParsedNumber::Empty && !n.ok()) {
        kit::Msg::warn(kit::numberRefusal(n, cxCurrencyEdit1->accessibleName(), typed, limits));
        return;
    }
    try {
        // The returned text is the reason for a refusal; an empty one means the discount was
        // applied.
        const QString refused = sales::applyAmountDiscount(*target, cxCurrencyEdit1->value(), toplamfatura);
        if (!refused.isEmpty()) {
            kit::Msg::warn(refused);
            return;
        }
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    accept();
}

void Ttutariskfrm::cxButton2Click() { reject(); }
