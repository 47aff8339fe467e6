#pragma once
#include "kit/ui/form.h"

class QComboBox;
class QPushButton;
namespace kit {
class DbDateEdit;
}
namespace servicereports {
struct ServiceChoices;
}

// "DETAYLI SERVİS SORGULA": narrows the main window's service list by type,
// state, make and the arrival and delivery dates, then closes. It shows no
// rows itself. Made by the main menu, modal, freed when closed.
class Tservissecfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tservissecfrm(QWidget *parent = nullptr);
    ~Tservissecfrm() override;

    // "Detaylı Servis Raporu": both lists filled afresh, shown modally.
    static void openFromMenu();
    // The type and make lists from their tables, each closed by "Tümü".
    void fillLists();
    servicereports::ServiceChoices choices() const;

    QComboBox *cxComboBox2;   // "Servis Türü :"
    QComboBox *cxComboBox1;   // "Servis Durumu :"
    QComboBox *cxComboBox3;   // "Marka :"
    kit::DbDateEdit *cxDateEdit1, *cxDateEdit2;   // arrival from, to
    kit::DbDateEdit *cxDateEdit3, *cxDateEdit4;   // delivery from, to
    QPushButton *cxButton1;   // "Göster"
    QPushButton *cxButton2;   // "Vazgeç"

public slots:
    void cxButton1Click();
};

extern Tservissecfrm *servissecfrm;
