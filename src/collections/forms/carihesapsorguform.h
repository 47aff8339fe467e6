#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"

#include <QString>
#include <functional>

namespace kit {
class DbDateEdit;
}
class QPushButton;

// "Hesap Hareket Sorgula": narrows the customer card's movement list to a
// period (both days included, an empty day leaves that end open) and
// computes the balance carried over from before "İlk Tarih". The card sets
// HESAPREFNO and onShown, which receives the carry-over after "Göster".
class Tcarihesapsorgufrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tcarihesapsorgufrm(QWidget *parent = nullptr);
    ~Tcarihesapsorgufrm() override;

    QString HESAPREFNO;
    std::function<void(const kit::Money &carryOver)> onShown;

    kit::DbDateEdit *cxDateEdit1;   // "İlk Tarih"
    kit::DbDateEdit *cxDateEdit2;   // "Son Tarih"
    QPushButton *cxButton1;   // "Göster"
    QPushButton *cxButton2;   // "Vazgeç"

public slots:
    void cxButton1Click();
};

extern Tcarihesapsorgufrm *carihesapsorgufrm;
