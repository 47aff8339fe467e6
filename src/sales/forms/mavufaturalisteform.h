#pragma once
#include "kit/ui/form.h"
#include "sales/invoicelistsearch.h"

#include <QString>

class QAction;
class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kit {
class Grid;
class SqlQuery;
}

// "FATURA LİSTESİ": the saved invoices of every kind, narrowed by kind, by a
// text search or by dates, exported, and each reopened in the editor of its
// kind. Made anew at each opening, shown modelessly, freed when closed. Each
// list holds its own rows: two lists open at once never move each other.
class Tmavufaturalistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tmavufaturalistefrm(QWidget *parent = nullptr);
    ~Tmavufaturalistefrm() override;

    // The main menu's "Fatura Listesi": a new list with the main window's workstation.
    static Tmavufaturalistefrm *openFromMenu();

    QString HOST, IP;

    kit::SqlQuery *sqlfatura;   // this list's rows
    kit::Grid *cxGrid1;         // view faturalistegrid
    QRadioButton *RzRadioButton1, *RzRadioButton2, *RzRadioButton3, *RzRadioButton4;   // Alış, Satış, Garanti, Tüm
    QComboBox *cxComboBox1;     // "Fatura No", "Müşteri No", "Müşteri Adı", "Tarih"
    QWidget *textPanel, *datePanel;
    QLineEdit *cxTextEdit1;     // the search text
    QPushButton *cxButton1;     // "  Bul  "
    QRadioButton *RzRadioButton5, *RzRadioButton6, *RzRadioButton7;   // ile başlayan, ile biten, içeren
    kit::DbDateEdit *cxDateEdit1, *cxDateEdit2;   // blank at first: that end of the range stays open
    QToolButton *RzToolButton4, *RzToolButton5;   // "Sorgula", "Sorguyu Temizle"
    QLabel *Label2;             // "N Fatura Bulundu"
    QToolButton *RzToolButton1, *RzToolButton2, *RzToolButton3;   // Excel, Html, Xml
    QPushButton *RzBitBtn1;     // "Düzenle [F3]"
    QPushButton *RzBitBtn2;     // "Çıkış [Esc]"
    QMenu *PopupMenu1;
    QAction *Duzenle, *ExcelGonder, *HtmlGonder, *XmlGonder, *YaziciyaGonder;

    invoicelist::Kind kind() const;
    invoicelist::Column column() const;
    invoicelist::Match match() const;

public slots:
    void RzBitBtn1Click();      // reopen the current invoice
    void turSecildi();          // a kind option
    void cxButton1Click();      // search
    void RzToolButton4Click();  // "Sorgula"
    void RzToolButton5Click();  // "Sorguyu Temizle"
    void cxComboBox1PropertiesChange();

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildGrid();
    void buildLayout();
    void run(const invoicelist::Statement &s);
    void reread();
    void turkoyuluk();
    void sayac();
    void imlec();
};

extern Tmavufaturalistefrm *mavufaturalistefrm;
