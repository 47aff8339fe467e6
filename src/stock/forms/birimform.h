#pragma once
#include "kit/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kit {
class Grid;
}

// Units of measure (DataModule1->birim): add a name, delete the selected one.
// Made on demand by its menu item, shown modally, freed when closed; the
// shared dataset stays open with the rows as they now are.
class Tbirimfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tbirimfrm(QWidget *parent = nullptr);
    ~Tbirimfrm() override;

    QLineEdit *cxTextEdit1;         // "Birim Adı"
    kit::Grid *cxGrid1DBTableView1; // "Birim Listesi" over birimsrc
    QPushButton *RzButton1;         // "Ekle [Enter]"
    QPushButton *RzButton3;         // "Sil"
    QPushButton *RzButton4;         // "Çıkış [Esc]"

public slots:
    void RzButton1Click();
    void RzButton3Click();
    void RzButton4Click();

protected:
    void formShow() override;
    void changeEvent(QEvent *e) override;
};

extern Tbirimfrm *birimfrm;
