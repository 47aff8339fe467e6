#pragma once
#include "kit/ui/form.h"

namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;

// "Sayım Onayla": date, time and who counted; "Sayımı Yap" approves the open
// sheet (the global sayimfrm) through stock::StockCount in one transaction.
// Opened modally by the sheet only; frees itself when closed.
class Tsayimonayfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsayimonayfrm(QWidget *parent = nullptr);

    QString sayimno;                  // the number of the count approved
    kit::DbDateEdit *tarihEdit;             // "Sayım Tarihi :"
    QTimeEdit *saatEdit;              // "Sayım Saati :"
    QLineEdit *personelEdit;          // "Sayımı Yapan :"
    QLabel *bekleLabel;               // "Lütfen Bekleyin"
    QProgressBar *ilerleme;
    QPushButton *sayimBtn;            // "Sayımı Yap"
    QPushButton *cikisBtn;            // "Çıkış"

public slots:
    void sayimYapClick();

protected:
    void formShow() override;
};
