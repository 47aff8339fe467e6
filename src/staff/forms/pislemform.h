#pragma once
#include "kit/ui/form.h"

#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

// "Seç": the eight kinds of staff transaction. A button opens the payment
// form (salary, advance, bonus, other) or the entry form (family allowance,
// overtime, debit and credit note) for the employee on the staff card, then
// the chooser closes. Made per opening, freed when closed.
class Tpislemfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tpislemfrm(QWidget *parent = nullptr);
    ~Tpislemfrm() override;

    // ---- public fields
    int tik = 0;                // the kind chosen, 1..8 in the buttons' order
    QString PERSONEL_KODU;      // the employee
    QString host, ip;           // handed to the payment form

    QGroupBox *RzGroupBox1;            // "İşlem Türü Seçiniz   "
    QList<QPushButton *> buttons;      // cxButton1 .. cxButton8
    QList<QLabel *> marks;             // "B" (debit) or "A" (credit) beside each

public slots:
    // Opens the form of kind `tik` modally, then closes the chooser.
    void secim();

private:
    void openPayment(const QString &item);
    void openEntry(const QString &kind);
};

extern Tpislemfrm *pislemfrm;
