#pragma once
#include "kit/ui/form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace kit {
class Grid;
class MemTable;
}

// "Araç Bilgileri": the vehicles one part fits, from its stock card ("Parçanın
// Kullanıldığı Araçlar"). "Ekle" adds a vehicle, each row's "Düzenle" changes
// one; no row is deleted here. Made on demand, shown modally, freed when closed.
class Tstokaraclarfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokaraclarfrm(QWidget *parent = nullptr);
    ~Tstokaraclarfrm() override;

    // The stock card's opener: the list of part `code`, shown modally.
    static void open(const QString &code, QWidget *parent);

    QString STOK_KODU;            // the part

    kit::MemTable *sqlaraclar;    // the part's rows
    QLabel *Label1;               // "Parçanın Kullanıldığı Araçlar"
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;       // "Ekle"
    QPushButton *RzBitBtn2;       // "Çıkış"

    // Reads the part's rows again.
    void readRows();

public slots:
    void RzBitBtn1Click();          // "Ekle"
    void DuzenleClick(int row);     // a row's "Düzenle"
};

extern Tstokaraclarfrm *stokaraclarfrm;

namespace stock {
// What both vehicle lists show: a table of the part's rows (SN, STOK_KODU,
// MARKA, MODEL, YILI, OZELLIK), filled from the fitment service (false, after
// telling the user, when they cannot be read), in a read-only grid of
// "Marka", "Model", "Yılı", "Özellik".
kit::MemTable *fitmentTable(QObject *parent);
bool readFitments(kit::MemTable &table, const QString &code);
kit::Grid *fitmentGrid(QWidget *parent, kit::MemTable *table, const QString &viewName);
} // namespace stock
