#pragma once
#include "kit/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace kit {
class Grid;
class SqlQuery;
}

// "Araç Kontrol": vehicles whose last maintenance lies more than N days
// back, narrowed in memory by a plate prefix as it is typed. Made by the main
// menu, modal, freed when closed; reads only.
class Tarackontrolfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tarackontrolfrm(QWidget *parent = nullptr);
    ~Tarackontrolfrm() override;

    static void openFromMenu();

    QLineEdit *cxTextEdit1;     // "Plaka :"
    QSpinBox *cxCurrencyEdit1;  // "Kaç Gün :"
    QPushButton *RzBitBtn1;     // "Listele"
    QPushButton *RzBitBtn2;     // "Çıkış"
    QLabel *Label3;             // the title of the list
    QLabel *Label4;             // "n Araç Bulundu"
    kit::Grid *arackontrolgrid;
    kit::SqlQuery *sqlgoster;   // every plate's latest maintenance

public slots:
    void RzBitBtn1Click();
    void cxTextEdit1PropertiesChange();

private:
    void applyFilter();
};

extern Tarackontrolfrm *arackontrolfrm;
