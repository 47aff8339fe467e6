#pragma once
#include "cashbank/daybook.h"
#include "kit/ui/form.h"

#include <QDate>
#include <QString>

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
namespace report {
class Report;
}
}

// "KASA-BANKA HAREKET LİSTESİ": the daily cash book. One cash box on one day
// (money in and out, the cash carried into the day and the closing cash) with
// every bank account's money in and out beside it; carries the closing cash
// into a later day and prints the book. Opened maximised from the main menu;
// frees itself when closed.
class Tkasabankafrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tkasabankafrm(QWidget *parent = nullptr);
    ~Tkasabankafrm() override;

    // The chosen box.
    QString KASA_NO, KASA_ADI;

    QLabel *Label1;                    // header
    QStackedWidget *cxPageControl1;    // page 1 the book, page 2 the carry-over (no tabs)
    kit::DbDateEdit *cxDateEdit1;            // the day
    QComboBox *cxLookupComboBox1;      // box chooser, keyed by KASA_NO
    QLabel *Label8, *Label10;          // the chosen box's number and name
    QToolButton *RzToolbarButton32;    // "Listele"
    QToolButton *RzToolbarButton1;     // "KASA DEVİR"
    QToolButton *RzToolbarButton2;     // "YAZDIR"
    QToolButton *RzToolbarButton3;     // "ÇIKIŞ"
    kit::Grid *nakitgirislergrid, *nakitcikislargrid, *bankagirislergrid, *bankacikislargrid;
    kit::SqlQuery *nakitgirisler, *nakitcikislar, *sqlbankagirisler, *sqlbankacikislar, *kasabilgi;
    // "Yekün", "Dünkü Kasa Mevcudu", "Umumi Yekün"; "Yekün", "Bugünkü Kasa Mevcudu", "Umumi Yekün"
    QLineEdit *cxCurrencyEdit1, *cxCurrencyEdit2, *cxCurrencyEdit3, *cxCurrencyEdit4, *cxCurrencyEdit5, *cxCurrencyEdit6;
    // page 2
    kit::DbDateEdit *cxDateEdit2;            // "Devir Tarihi : "
    QLineEdit *cxCurrencyEdit7;        // "Devir Tutarı :"
    QPushButton *cxButton1;            // "Kaydet"
    QPushButton *cxButton2;            // "Vazgeç"

    // The day shown; invalid when blank.
    QDate day() const;
    void setDay(const QDate &day);
    // Chooses the box with this number; false when the list lacks it.
    bool chooseBox(const QString &number);
    // The six totals of the last fill.
    const cashbank::DayTotals &totals() const { return m_totals; }

    // The print of the page as it stands, ready to preview or write out.
    // Throws kit::report::ReportError or kit::DbError.
    kit::report::Report *preparePrint();

public slots:
    void cxLookupComboBox1PropertiesChange();   // the chosen box into KASA_NO, KASA_ADI and the labels
    bool RzToolbarButton32Click();              // Listele; false when a check stopped it
    void RzToolbarButton1Click();               // KASA DEVİR
    void cxButton1Click();                      // Kaydet (carry-over)
    void cxButton2Click();                      // Vazgeç
    void RzToolbarButton2Click();               // YAZDIR

private:
    kit::Grid *bookGrid(QWidget *parent, const char *name, kit::SqlQuery *rows, const char *amount, bool bank);
    void showTotals();

    cashbank::DayTotals m_totals;
    kit::report::Report *m_report = nullptr;
};

extern Tkasabankafrm *kasabankafrm;

// The main menu's "Kasa Banka Hareketleri": the book on today, maximised, modal.
void openCashBook();
