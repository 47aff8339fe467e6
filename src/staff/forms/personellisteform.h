#pragma once
#include "kit/ui/form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
} // namespace kit

// "PERSONEL": every employee with the balance and state of the staff ledger.
// "Kartı Aç [F2]" (also Enter or a double click on a row) opens the staff
// card of the current row; the list steps aside while the card is open and
// comes back with its rows read again. Made per opening, freed when closed;
// the grid's layout is kept in personelgrid.INI.
class TPersonelListeFrm : public kit::Form {
    Q_OBJECT
public:
    explicit TPersonelListeFrm(QWidget *parent = nullptr);
    ~TPersonelListeFrm() override;

    // ---- public fields, handed on to every card the list opens
    QString HOST, IP, KULLANICI_ADI;

    kit::SqlQuery *sqlpersonelliste;
    QLabel *Label1;           // "PERSONEL LİSTESİ"
    kit::Grid *cxGrid1;
    QPushButton *cxButton2;   // "Kartı Aç [F2]"
    QPushButton *cxButton1;   // "Çıkış [Esc]"

    // Reads the list again; errors are shown.
    void reopen();

public slots:
    void cxButton2Click();   // the current row's card

protected:
    void formClose() override;
};

extern TPersonelListeFrm *PersonelListeFrm;
