#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace kit {
class Grid;
}

// "VADESİ GELMİŞ TAHSİLAT LİSTESİ": the payment notices due today or later
// (DataModule1's sqlodemeler), beside the main window and on top of it. A
// double click opens the notice's account on the card's notices page. Made
// on demand, freed on close.
class Todemelistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Todemelistefrm(QWidget *parent = nullptr);
    ~Todemelistefrm() override;

    QLabel *Label1;          // the heading
    kit::Grid *cxGrid1;
    QPushButton *cxButton1;  // "Kapat"

    // Shows a list over sqlodemeler as it stands (the login has just read it).
    static Todemelistefrm *showList();
    // The menu's "Ödeme Bildirim Listesi": the notices due from today read
    // anew, the list shown even when it is empty.
    static void openDue();

public slots:
    // Opens the account of the notice on `row` (the current one when -1).
    void cxGrid1DblClick(int row = -1);
    void cxButton1Click();
};

extern Todemelistefrm *odemelistefrm;

// The menu item "Ödeme Bildirim Listesi" and the login's list of due notices.
void registerPaymentNoticeOpeners();
