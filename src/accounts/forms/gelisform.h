#pragma once
#include "kit/ui/form.h"

class QPushButton;
class QSpinBox;
namespace kit {
class DbDateEdit;
class SqlQuery;
}

// "Servise Birden Fazla Gelen Araç Sorgula": the plates that came to the
// workshop more than N times, optionally within a period; the rows go to the
// list form Tgelislistefrm. Long-lived: made at start-up, only hidden when
// closed, keeping its last query.
class Tgelisfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tgelisfrm(QWidget *parent = nullptr);
    ~Tgelisfrm() override;

    // "Servise Birden Fazla Gelen Araçlar": both dates today, shown modeless.
    // Showing a hidden form empties them again, so today stays only on a
    // form that was still open.
    static void openFromMenu();

    kit::DbDateEdit *cxDateEdit1;   // "İlk Tarih :"
    kit::DbDateEdit *cxDateEdit2;   // "Son Tarih :"
    QSpinBox *cxCurrencyEdit1;      // "Geliş Sayısı :" N, listed when more than N
    QPushButton *RzBitBtn1;         // "Tamam"
    QPushButton *RzBitBtn2;         // "Vazgeç"
    kit::SqlQuery *sqlservis;       // one row per plate, with ADET

public slots:
    void RzBitBtn1Click();

protected:
    void formShow() override;
};

extern Tgelisfrm *gelisfrm;
