#pragma once
#include "sales/forms/purchaseeditor.h"

// "HİZMET FATURASI": a supplier's invoice for services or expenses bought.
// Its lines name stock cards for their texts and prices only: saving it moves
// no stock; it credits the supplier and pays a "Kapalı Fatura".
class Tmavuhizmetfaturafrm : public sales::PurchaseEditor {
    Q_OBJECT
public:
    explicit Tmavuhizmetfaturafrm(QWidget *parent = nullptr);
    ~Tmavuhizmetfaturafrm() override;

    // A new invoice as the menu opens it, ready to show; null after telling
    // the user when it cannot be prepared.
    static Tmavuhizmetfaturafrm *createNew(QWidget *parent = nullptr);
    // "Hizmet Faturası": a new invoice, shown modally.
    static void openNew();
};

extern Tmavuhizmetfaturafrm *mavuhizmetfaturafrm;
