#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace cashbank {
struct Statement;
}

namespace kit {
class DbComboBox;
class DbDateEdit;
class Grid;
class MemTable;
class SqlQuery;
namespace report {
class Report;
}
} // namespace kit

// "Performans": the service jobs of a technician (the staff name stored on
// the job) between two arrival dates, and their print. Made once and only
// hidden when closed; opens maximised. The grid's layout is kept in
// performansgrid.INI.
class Tpperformansfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tpperformansfrm(QWidget *parent = nullptr);
    ~Tpperformansfrm() override;

    kit::SqlQuery *sqlsorgu;          // the jobs listed
    kit::MemTable *secim;             // TEKNISYEN, ILKTARIH, SONTARIH
    QLabel *Label1;                   // "PERSONEL PERFORMAN LİSTESİ"
    kit::DbComboBox *cxLookupComboBox1;   // "Lütfen Personel Seçiniz"
    kit::DbDateEdit *cxDateEdit1;     // "İlk Tarih :"
    kit::DbDateEdit *cxDateEdit2;     // "Son Tarih :"
    QPushButton *RzBitBtn1;           // "Listele"
    QPushButton *RzBitBtn2;           // "Tümünü Listele"
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn3;           // "Yazdır"
    QPushButton *RzBitBtn4;           // "Çıkış"

    // Every job, the choices emptied; errors are shown.
    void listAll();

    // The print of the jobs listed, ready to preview or write out. Throws
    // kit::report::ReportError (a missing template) or kit::DbError.
    kit::report::Report *preparePrint();

public slots:
    void RzBitBtn1Click();   // Listele: the chosen technician and dates; nothing chosen, nothing done
    void RzBitBtn2Click();   // Tümünü Listele
    void RzBitBtn3Click();   // Yazdır

protected:
    void formShow() override;
    void formClose() override;

private:
    void clearChoices();
    void openStatement(const cashbank::Statement &statement);

    kit::report::Report *m_report = nullptr;
};

extern Tpperformansfrm *pperformansfrm;
