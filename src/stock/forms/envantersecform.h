#pragma once
#include "kit/ui/form.h"

namespace kit {
class DbDateEdit;
}
class QPushButton;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
}

// "Envanter Raporu": per card the incoming and outgoing quantities of a
// date range, their balance and its value at cost. Reads only. Made by the
// menu, shown modally, freed when closed; keeps no grid layout.
class Tenvantersecfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tenvantersecfrm(QWidget *parent = nullptr);
    ~Tenvantersecfrm() override;

    static void openFromMenu();

    kit::DbDateEdit *ilkTarih;              // "İlk Tarih :"
    kit::DbDateEdit *sonTarih;              // "Son Tarih :"
    QPushButton *listeleBtn;          // "Listele"
    QToolButton *excelBtn;            // "Excel'e Gönder"
    QPushButton *cikisBtn;            // "Çıkış [Esc]"
    kit::SqlQuery *stoklistesi;
    kit::Grid *cxGrid1;

public slots:
    void listeleClick();
};

extern Tenvantersecfrm *envantersecfrm;
