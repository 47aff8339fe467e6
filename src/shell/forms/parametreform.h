#pragma once
#include "kit/ui/form.h"

#include <functional>

class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
namespace kit {
class Dataset;
class DatasetModel;
}

// The settings form: edits the one settings row (DataModule1->parametreler)
// in place, and the list of VAT withholding ratios (DataModule1->tevkifattablo).
// Every editor is bound to its column and is named after it (objectName
// "HESAPONTAKI", "HANE", ...).
class Tparametrefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tparametrefrm(QWidget *parent = nullptr);
    ~Tparametrefrm() override;

    // The main menu's "Parametreler": a new form, shown modally; it deletes
    // itself when closed. The caller re-applies its money formats afterwards.
    static void execute(QWidget *parent = nullptr);

    // The save's minimums on the row being edited: list sizes below 1 become
    // 20, a negative count of decimals becomes 0.
    static void applyMinimums(kit::Dataset &row);

    QTabWidget *sayfalar;
    QPushButton *kaydetButton, *cikisButton;     // "Genel Parametre Tanımları "
    QPushButton *kaydetButton2, *cikisButton2;   // "Stok Parametreleri"
    // Template and picture-folder pickers, named after the column they fill.
    QPushButton *RAPORYOLButton, *FATURA_YOLButton, *TAHSILAT_YOLButton, *TEDIYE_YOLButton, *RESIMYOLButton;
    QTableView *tevkifatGrid;
    QToolButton *tevkifatEkleButton, *tevkifatSilButton, *tevkifatKaydetButton;

    // The file and folder dialogs; tests replace them. Each gets the folder
    // to start in and returns the chosen path, or nothing when cancelled.
    using PathChooser = std::function<QString(QWidget *parent, const QString &startDir)>;
    static PathChooser chooseTemplateFile;   // "Rapor Dosyaları (*.fr3)"
    static PathChooser chooseFolder;         // titled "Gönder"

public slots:
    void kaydetClick();
    void tevkifatEkleClick();
    void tevkifatSilClick();
    void tevkifatKaydetClick();

protected:
    void formClose() override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildStockPage();
    QWidget *buildInvoicePage();
    void chooseTemplate(const QString &column);
    void choosePictureFolder();
    void syncGridToDataset();

    kit::DatasetModel *m_tevkifatModel = nullptr;
};

extern Tparametrefrm *parametrefrm;
