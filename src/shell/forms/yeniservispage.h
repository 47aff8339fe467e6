#pragma once
#include <QWidget>

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TAnaMenu_Frm;

namespace kit {
class ButtonEdit;
class DbComboBox;
class Grid;
class SqlQuery;
}
namespace accounts {
struct AccountRecord;
}

// The main window's page for taking in a vehicle: the clerk types its plate,
// sees the vehicle records and the account the plate is linked to, and from
// there opens a new or an earlier job, links the plate to an account, or
// registers a customer in a short form. Sub-pages of cxPageControl2:
// 0 the plate, 1 the customer list, 2 the quick customer.
class YeniServisPage : public QWidget {
    Q_OBJECT
public:
    enum SubPage { PlatePage = 0, CustomerListPage = 1, QuickCustomerPage = 2 };

    explicit YeniServisPage(TAnaMenu_Frm *window);

    // The main window's "Yeni Servis Aç": the plate page, its box emptied and
    // focused; the labels keep what the last search found.
    void start();

    QStackedWidget *cxPageControl2;
    // Plate page
    kit::ButtonEdit *cxButtonEdit1;   // 0 "Bul", 1 "Yeni Servis Aç", 2 "Hesap İle İlişkilendir."
    QLabel *Label16, *Label17;        // link state, the linked account's name
    kit::Grid *cxGrid5DBTableView1;   // the plate's vehicle records
    kit::SqlQuery *sqlaracbilgi;      // the vehicle records of the plate searched
    kit::SqlQuery *sqlarachesap;      // its link row
    // Customer list page
    QLabel *Label19;                  // the plate to link
    kit::ButtonEdit *cxButtonEdit2;   // 0 "Bul", 1 "Yeni Müşteri Hesabı Aç"
    kit::Grid *cxGridDBTableView2;    // over DataModule1's sqlhesap
    // Quick customer page
    kit::DbDateEdit *cxDateEdit1;
    kit::DbComboBox *cxLookupComboBox1, *cxLookupComboBox2, *cxLookupComboBox3;   // group, province, district
    QLineEdit *cxTextEdit2, *cxTextEdit3, *cxTextEdit8, *cxTextEdit7, *cxTextEdit5, *cxTextEdit6, *cxTextEdit9,
        *cxTextEdit4;
    QLineEdit *cxCurrencyEdit1;       // "Vade (Gün)"
    QComboBox *cxImageComboBox1;      // "Aktif", "Pasif"
    QPlainTextEdit *cxMemo1;          // address
    QLineEdit *cxMaskEdit1, *cxMaskEdit4, *cxMaskEdit3, *cxMaskEdit2;   // Tel 1, Tel 2, Gsm, Faks
    QPushButton *cxButton2, *cxButton3;   // "Kaydet", "Vazgeç"

public slots:
    void cxButtonEdit1PropertiesButtonClick(int index);
    void cxButtonEdit2PropertiesButtonClick(int index);
    void cxGrid5DBTableView1Column1PropertiesButtonClick();   // "İncele"
    void cxGridDBTableView2Column1PropertiesButtonClick();    // "İlişkilendir"
    void cxButton2Click();                                    // "Kaydet"

private:
    QWidget *buildPlatePage();
    QWidget *buildCustomerListPage();
    QWidget *buildQuickCustomerPage();
    // The vehicle records and the link of the plate in the box, the labels
    // and their blinking.
    void lookUpPlate();
    void rereadVehicles();
    QString plate() const;
    void showCustomerList();
    // What the quick customer's editors hold, as the account insert takes it.
    accounts::AccountRecord quickCustomer() const;
    void clearQuickCustomer();

    TAnaMenu_Frm *m_window;
};
