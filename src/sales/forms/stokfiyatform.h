#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
}

// "FİYATLAR": the four prices of a line's stock card and the item's five
// latest invoice lines. A key 1 to 4 (or its button) hands that price to the
// caller named by islemdurum and closes; Esc and "Çıkış" close without one.
// Made by the caller for one line, shown modally.
class Tstokfiyatfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokfiyatfrm(QWidget *parent = nullptr);
    ~Tstokfiyatfrm() override;

    // Where a chosen price goes, one function per caller code ("SFATURA",
    // "GFATURA", "AFATURA", "HFATURA"); a code without one (the retail
    // screen's empty code) only closes the picker.
    using HandOver = std::function<void(kit::Money price)>;
    static void registerHandOver(const QString &islemdurum, HandOver handOver);

    QString islemdurum;   // the caller code
    QString STOKKODU;     // the code of the line being priced

    kit::SqlQuery *sqlfiyat;    // the card's prices (:STOK_KODU), opened when shown
    kit::SqlQuery *sqlsonbes;   // the item's five latest invoice lines (:OLD_STOKKODU)

    QLabel *Label5;   // the code, beside "Stok Kodu :"
    QLabel *Label6;   // the name, beside "Stok Adı :"
    QLineEdit *cxCurrencyEdit1;   // "Maliyet Fiyatı :"   MALIYET
    QLineEdit *cxCurrencyEdit2;   // "Perakende Fiyatı :" BIRIMFIYAT
    QLineEdit *cxCurrencyEdit3;   // "Bayi Fiyatı :"      BAYI
    QLineEdit *cxCurrencyEdit4;   // "Toptan Fiyatı :"    TOPTAN
    QPushButton *RzBitBtn2, *RzBitBtn3, *RzBitBtn4, *RzBitBtn5;   // "1" to "4"
    QPushButton *RzBitBtn1;       // "Çıkış"
    kit::Grid *cxGrid1;           // "Son 5 Alım Fiyatları"

    // The caller's part before showing: the code, the labels and the recent lines.
    void showStock(const QString &code, const QString &name);

public slots:
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void RzBitBtn5Click();

protected:
    void formShow() override;

private:
    void choose(const char *priceField);
};

extern Tstokfiyatfrm *stokfiyatfrm;
