#pragma once
#include "kit/ui/form.h"

class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
}

// "Sayım Listesi": the approved counts, each opening to its lines (read when
// it opens), and the carry-over of the counted quantities ("Sayım
// Bakiyelerini Aktar"). Made by the menu, shown modally, freed when closed.
class Tsayimlistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsayimlistefrm(QWidget *parent = nullptr);

    static void openFromMenu();

    kit::SqlQuery *sqlsayimust;       // the counts
    kit::Grid *sayimustgrid;          // with the detail view sayimaltgrid
    QPushButton *aktarBtn;            // "Sayım Bakiyelerini Aktar"
    QPushButton *cikisBtn;            // "Çıkış"

public slots:
    void aktarClick();
};
