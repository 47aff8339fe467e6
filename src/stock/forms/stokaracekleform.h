#pragma once
#include "kit/ui/form.h"
#include "stock/fitments.h"

#include <QString>

class QLineEdit;
class QPushButton;

// "Araç Bilgileri": adds a vehicle to a part (DURUM "Y") or changes one
// (DURUM "E", row SIRANO). Make and model are required; the texts are free.
// Made by the vehicle list, shown modally, freed when closed.
class Tstokaraceklefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokaraceklefrm(QWidget *parent = nullptr);
    ~Tstokaraceklefrm() override;

    // A new row of part `code`, or the change of `row` (its texts shown).
    static Tstokaraceklefrm *createNew(const QString &code, QWidget *parent);
    static Tstokaraceklefrm *createExisting(const stock::Fitment &row, QWidget *parent);

    QString STOK_KODU;    // the part
    QString DURUM;        // "Y" add, "E" change
    int SIRANO = 0;       // SN of the row being changed

    QLineEdit *cxTextEdit1;   // "Marka"
    QLineEdit *cxTextEdit2;   // "Model"
    QLineEdit *cxTextEdit3;   // "Yılı"
    QLineEdit *cxTextEdit4;   // "Özellik"
    QPushButton *RzBitBtn1;   // "Kaydet"
    QPushButton *RzBitBtn2;   // "Çıkış"

    // Set after a save: the calling list reads its rows again.
    bool saved() const { return m_saved; }

public slots:
    void RzBitBtn1Click();   // "Kaydet"

private:
    bool m_saved = false;
};

extern Tstokaraceklefrm *stokaraceklefrm;
