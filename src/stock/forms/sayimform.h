#pragma once
#include "kit/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kit {
class Grid;
class SqlQuery;
}

// "Stok Sayım": the shared count sheet. Every card with its book quantities;
// the counted quantity ("Yeni Bakiye") and the shelf ("Raf No") are typed in
// the grid and written at once through stock::StockCount. "Sayımı Tamamla"
// opens the approval. Made by the menu, shown modally, freed when closed.
class Tsayimfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsayimfrm(QWidget *parent = nullptr);
    ~Tsayimfrm() override;

    // "Yeni Sayım Yap": refills the sheet when no count is open, then shows it.
    static void openFromMenu();

    kit::SqlQuery *sayimgecici;       // the sheet's rows, by name
    QLabel *uyariLabel;               // "SAYIM ONAYLANMADI  "
    QLineEdit *arananEdit;            // "Aranan İfade"
    QComboBox *baslikCombo;           // "Stok Kodu", "Stok Adı", "Marka", "Model"
    QRadioButton *ileBaslayan, *ileBiten, *iceren;
    kit::Grid *sayimlistegrid;
    QPushButton *kaydetBtn;           // "Listeyi Kaydet"
    QPushButton *yazdirBtn;           // "Yazdır"
    QPushButton *tamamlaBtn;          // "Sayımı Tamamla [F3]"
    QPushButton *cikisBtn;            // "Çıkış [Esc]"

    // Reads the sheet again (after an approval) and goes to its first row.
    void yenile();
    // The approval is done: the sheet's notice goes.
    void onaylandi();

public slots:
    void kaydetClick();
    void yazdirClick();
    void tamamlaClick();
    void aramaDegisti();

private:
    void buildLayout();
    void cellEdited(const QString &field);
};

extern Tsayimfrm *sayimfrm;
