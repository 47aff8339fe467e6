#pragma once
#include "kit/ui/form.h"

class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
}

// "Maliyet Listesi": every card's stored balance at cost and at sale price.
// Made once at start-up; "Stok Maliyet Listesi" reads it afresh and shows it
// modally; closing only hides it.
class Tmaliyetfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tmaliyetfrm(QWidget *parent = nullptr);
    ~Tmaliyetfrm() override;

    static void openFromMenu();

    kit::SqlQuery *sqlmaliyet;
    kit::Grid *maliyetgrid;
    QPushButton *cikisBtn;            // "Çıkış"

    // The money columns and their sums in the program's money format (the
    // main window's, by HANE and PARA_BIRIMI).
    void haneduzenle(const QString &hanegoruntu);
};

extern Tmaliyetfrm *maliyetfrm;
