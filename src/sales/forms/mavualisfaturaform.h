#pragma once
#include "sales/forms/purchaseeditor.h"

// "ALIŞ FATURASI": a supplier's invoice for goods. Saving it brings the goods
// into stock with their serial numbers and cost layers, updates the cards'
// cost price by the setting and credits the supplier.
class Tmavualisfaturafrm : public sales::PurchaseEditor {
    Q_OBJECT
public:
    explicit Tmavualisfaturafrm(QWidget *parent = nullptr);
    ~Tmavualisfaturafrm() override;

    // A new invoice as the menu opens it, ready to show; null after telling
    // the user when it cannot be prepared.
    static Tmavualisfaturafrm *createNew(QWidget *parent = nullptr);
    // "Alış Faturası": a new invoice, shown modally.
    static void openNew();
};

extern Tmavualisfaturafrm *mavualisfaturafrm;
