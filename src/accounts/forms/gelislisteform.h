#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;
namespace kit {
class Dataset;
class Grid;
}

// "LİSTE": the plates the repeat-arrival query found, read-only, kept on top.
// Long-lived: made at start-up, only hidden when closed.
class Tgelislistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tgelislistefrm(QWidget *parent = nullptr);
    ~Tgelislistefrm() override;

    // Lists the query's rows and their count, modeless.
    void showRows(kit::Dataset *rows);

    kit::Grid *cxGrid1;
    QLabel *Label1;             // "n Adet Kayıt Bulundu"
    QPushButton *RzBitBtn1;     // "Listeyi Yazdır": no action
    QPushButton *RzBitBtn2;     // "Çıkış"
};

extern Tgelislistefrm *gelislistefrm;
