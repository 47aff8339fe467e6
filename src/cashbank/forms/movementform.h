#pragma once
#include "cashbank/cardkind.h"
#include "kit/ui/form.h"

#include <QDate>
#include <QList>
#include <QString>

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
namespace report {
class Report;
}
}

namespace cashbank {

// The movement list of one cash box or bank account for a date range or a
// month, with footer sums, a print and the list export. The chooser is keyed
// by the card's number and shows the names, so two cards of one name each
// list their own rows. Opened by the lists; frees itself when closed.
class MovementForm : public kit::Form {
    Q_OBJECT
public:
    ~MovementForm() override;

    CardKind kind() const { return m_kind; }

    QLabel *Label1;                  // header
    QGroupBox *cxGroupBox1;          // "Arama Kriterleri"
    QComboBox *cxLookupComboBox1;    // "Kasa Seç" / "Banka Seç"
    QRadioButton *RadioButton5;      // "Tarih Aralığına Göre Sorgula"
    QRadioButton *RadioButton4;      // "Ay Bazında Sorgula"
    kit::DbDateEdit *cxDateEdit6;          // "İlk Tarih"
    kit::DbDateEdit *cxDateEdit7;          // "Son Tarih"
    QComboBox *listem2;              // the month
    QToolButton *RzToolbarButton32;  // "Listele"
    QLabel *label1;                  // "<n> Kayıt Bulundu"
    kit::Grid *cxGrid1;
    kit::SqlQuery *sqlhareket;       // the rows shown
    QToolButton *RzToolbarButton1;   // print
    QToolButton *RzToolbarButton2;   // export: spreadsheet
    QToolButton *RzToolbarButton3 = nullptr;   // bank: HTML
    QToolButton *RzToolbarButton4 = nullptr;   // bank: XML
    QPushButton *RzBitBtn1;          // "Çıkış"

    // The chosen card's number; empty when none.
    QString card() const;
    // Chooses the card with this number; false when the chooser lacks it.
    bool chooseCard(const QString &number);
    void setRange(const QDate &first, const QDate &last);

    // The print with the rows on screen, ready to preview or write out.
    // Throws kit::report::ReportError (a missing template) or kit::DbError.
    kit::report::Report *preparePrint();

public slots:
    void RzToolbarButton32Click();   // Listele
    void RadioButton5Click();        // range editors
    void RadioButton4Click();        // month chooser
    void listem2PropertiesChange();  // the month's first and last day into the range
    void RzToolbarButton1Click();    // print preview
    void exportList(int code);

protected:
    MovementForm(CardKind kind, QWidget *parent);
    void formClose() override;

private:
    bool isBank() const { return m_kind == CardKind::Bank; }
    void fillChooser();
    void buildColumns();
    void applyHanePattern();
    void showRangeEditors(bool range);

    CardKind m_kind;
    kit::report::Report *m_report = nullptr;
    QList<QWidget *> m_rangeEditors, m_monthEditors;
};

} // namespace cashbank

// "Kasa İşlemleri": the cash movement list.
class Tkasahareketfrm : public cashbank::MovementForm {
    Q_OBJECT
public:
    explicit Tkasahareketfrm(QWidget *parent = nullptr);
    ~Tkasahareketfrm() override;
};

// "BANKA": the bank movement list with a running balance.
class Tbankahareketfrm : public cashbank::MovementForm {
    Q_OBJECT
public:
    explicit Tbankahareketfrm(QWidget *parent = nullptr);
    ~Tbankahareketfrm() override;
};

extern Tkasahareketfrm *kasahareketfrm;
extern Tbankahareketfrm *bankahareketfrm;
