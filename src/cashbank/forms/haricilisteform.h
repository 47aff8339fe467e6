#pragma once
#include "kit/ui/form.h"

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kit {
class ButtonEdit;
class Grid;
class SqlQuery;
}

// "Harici İşlem Listesi": the miscellaneous income and expense entries of a
// date range, filtered by income or expense and by cash box or bank, or found
// by a text in their document number or note; from here entries are added,
// edited, cancelled and exported. Opened maximised; frees itself when closed.
class Tharicilistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tharicilistefrm(QWidget *parent = nullptr);
    ~Tharicilistefrm() override;

    QLabel *Label1;                    // heading
    QTabWidget *cxPageControl1;        // "Detaylı Arama", "İçerik Arama"
    kit::DbDateEdit *cxDateEdit1;            // "İlk Tarih :" (may be blank)
    kit::DbDateEdit *cxDateEdit2;            // "Son Tarih :" (may be blank)
    QRadioButton *cxRadioButton1;      // "Gelir İşlemleri"
    QRadioButton *cxRadioButton2;      // "Gider İşlemleri"
    QRadioButton *cxRadioButton3;      // "Tüm İşlemler"
    QComboBox *cxComboBox1;            // "İşlem Türü :"
    QPushButton *cxButton1;            // "Listele"
    kit::ButtonEdit *cxButtonEdit1;    // search text with "  Bul  "
    kit::Grid *haricilistegrid;
    kit::SqlQuery *sqlliste;
    QPushButton *RzBitBtn2;            // "Yeni"
    QPushButton *RzBitBtn1;            // "Yazdır"
    QPushButton *RzBitBtn4;            // "Çıkış"

public slots:
    void cxButton1Click();             // Listele
    void cxButtonEdit1PropertiesButtonClick();   // Bul
    void RzBitBtn2Click();             // Yeni
    void RzBitBtn1Click();             // Yazdır (the list export)
    void editRow(int datasetRow);      // "Düzenle"
    void cancelRow(int datasetRow);    // "İptal Et"

protected:
    void formShow() override;
    void formClose() override;

private:
    void refreshList();
};

extern Tharicilistefrm *haricilistefrm;

// The main menu's "Muhtelif İşlem Listesi": the last seven days' cash entries.
void openMiscEntryList();
