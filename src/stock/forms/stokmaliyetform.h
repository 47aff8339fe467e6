#pragma once
#include "kit/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kit {
class Grid;
class MemTable;
namespace report {
class Report;
}
}

// "STOK MALİYET RAPORU": the stock on hand valued at purchase cost, first in,
// first out (stock::fifo), one row per purchase date, code and unit cost.
// "Listele" runs once per opening; the report writes nothing. Made by the
// main menu, shown modally, freed when closed.
//
// The print's datasets: "stokmaliyet" (the rows shown: TARIH, STOK_KODU,
// STOK_ADI, MARKA, MODEL, Miktar, BirimFiyat, Maliyeti) and "sirketdata"
// (the company letterhead, DataModule2's carisirketdata).
class Tstokmaliyetfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokmaliyetfrm(QWidget *parent = nullptr);
    ~Tstokmaliyetfrm() override;

    static void openFromMenu();

    int tik = 0;                     // 1 after a run in this opening
    kit::MemTable *sqlgoster;        // the report's rows
    kit::report::Report *frxReport1;

    QComboBox *cxComboBox1;          // "Arama Türü": "Stok Kodu", "Stok Adı"
    QLineEdit *cxTextEdit1;          // "Aranan"
    QRadioButton *RzRadioButton1, *RzRadioButton2, *RzRadioButton3;   // ile başlayan, ile biten, içeren
    QPushButton *cxButton1;          // "Listele"
    QToolButton *RzToolButton1, *RzToolButton2, *RzToolButton3, *RzToolButton4;   // Excel, Html, Xml, print
    kit::Grid *cxGrid1;              // view stokmaliyetgrid
    QPushButton *RzBitBtn1;          // "Çıkış [Esc]"

    // Loads the print's template with its datasets (throws
    // kit::report::ReportError when the template is missing).
    void loadReport();

public slots:
    void cxButton1Click();           // "Listele"
    void cxTextEdit1PropertiesChange();
    void RzToolButton4Click();       // print

protected:
    void formClose() override;

private:
    void buildLayout();
};

extern Tstokmaliyetfrm *stokmaliyetfrm;
