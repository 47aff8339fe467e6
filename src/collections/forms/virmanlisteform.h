#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace kit {
class ButtonEdit;
class Grid;
}

// "Virman Listesi": every transfer of the shared list DataModule1.sqlliste,
// between cash boxes and bank accounts and between accounts. "Düzenle"
// reopens a row in the form that wrote it, "İptal" cancels it after asking;
// the search narrows the list to the transfers whose source or target name
// holds the text. Opened maximised; freed when closed.
class Tvirmanlistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tvirmanlistefrm(QWidget *parent = nullptr);
    ~Tvirmanlistefrm() override;

    QLabel *Label1;                  // "Aranan"
    kit::ButtonEdit *cxButtonEdit1;  // the search text, button "   Bul   "
    kit::Grid *cxGrid1DBTableView1;
    QPushButton *RzBitBtn4;          // "Çıkış [Esc]"

public slots:
    void duzenle(int row);           // "Düzenle" on a row
    void iptal(int row);             // "İptal" on a row
    void cxButtonEdit1PropertiesButtonClick();   // "Bul"
};

extern Tvirmanlistefrm *virmanlistefrm;
