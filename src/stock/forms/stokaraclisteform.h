#pragma once
#include "kit/ui/form.h"

class QPushButton;

namespace kit {
class Grid;
class MemTable;
}

// "Araç Listesi": the vehicles a part fits, read-only, from the stock list's
// "Parçayı Kullanan Araç Listesi". Made on demand, shown modally, freed when closed.
class Tstokaraclistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokaraclistefrm(QWidget *parent = nullptr);
    ~Tstokaraclistefrm() override;

    // The list of part `code`, shown modally.
    static void open(const QString &code, QWidget *parent);

    kit::MemTable *sqlaraclar;   // the part's rows
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;      // "Çıkış"
};

extern Tstokaraclistefrm *stokaraclistefrm;
