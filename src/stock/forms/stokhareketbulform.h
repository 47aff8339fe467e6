#pragma once
#include "kit/ui/form.h"
#include "stock/forms/cihazhareketform.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// "Stok Hareket Sorgula": asks for a stock code and shows its movements in
// the movement list, modally; stays open for the next code. Made by the main
// menu's "Stok Hareket Listesi", shown modally, freed when closed.
class Tstokhareketbulfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokhareketbulfrm(QWidget *parent = nullptr);
    ~Tstokhareketbulfrm() override;

    QLineEdit *cxTextEdit1;   // "Stok Kodu"
    QPushButton *RzBitBtn1;   // "Bul"
    QPushButton *RzBitBtn2;   // "Çıkış"
    QString HOST, IP;         // handed on to the list

    // The list "Bul" made, while it is open.
    Tcihazhareketfrm *lastList() const { return m_list; }

public slots:
    void RzBitBtn1Click();   // "Bul"

protected:
    void formShow() override;

private:
    QPointer<Tcihazhareketfrm> m_list;
};

extern Tstokhareketbulfrm *stokhareketbulfrm;
