#pragma once
#include "kit/ui/form.h"

#include <QString>
#include <functional>

class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
}

// "Perakende Satış Listesi": the retail sales no invoice carries yet, newest
// first, from which the sales invoice takes sales to bill. "Seç" (or a double
// click) hands the current sale to the opener; the list stays open for the
// next one until "Çıkış". Made by each opener, shown modally and freed when
// closed.
class Tperakendefaturafrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tperakendefaturafrm(QWidget *parent = nullptr);
    ~Tperakendefaturafrm() override;

    // The opener takes the sale with this REFNO.
    std::function<void(const QString &refNo)> handOver;

    kit::SqlQuery *sqlsatisliste;   // the sales not invoiced
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;         // "Seç"
    QPushButton *RzBitBtn2;         // "Çıkış"

    // (Re)reads the list.
    void openList();

public slots:
    void RzBitBtn1Click();   // "Seç"
    void RzBitBtn2Click();   // "Çıkış"
};

extern Tperakendefaturafrm *perakendefaturafrm;
