#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"

#include <QDate>
#include <QString>

class QPushButton;

namespace kit {
class DbDateEdit;
class DbMoneyEdit;
class DbTextEdit;
class MemTable;
} // namespace kit

// "İŞLEM": an accrual or a note on the ledger of the employee on the staff
// card (salary, family allowance, overtime, debit or credit note). The kind
// is set by the opener; the side is the kind's. Saving writes the row (a new
// one under the next payment number, a saved one again under its own) and
// closes the form; no notice. Made per opening, freed when closed.
class Tpaylikfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tpaylikfrm(QWidget *parent = nullptr);
    ~Tpaylikfrm() override;

    // ---- public fields
    char kayitdurum = 'Y';      // 'Y' a new entry, 'E' a saved one
    int tik = 0;                // the chooser's kind (6 the debit note, 7 the credit note)
    QString TEDIYEREFNO;        // the saved entry's number
    qint64 SURUM = 0;           // and its version as loaded or last saved
    QString PERSONEL_KODU;      // the employee

    kit::MemTable *islemhafiza;          // TARIH, ISLEM, ACIKLAMA, TUTAR
    kit::DbDateEdit *cxDateEdit1;        // "Tarih :"
    kit::DbTextEdit *cxTextEdit1;        // "İşlem Türü :" (read-only)
    kit::DbTextEdit *cxTextEdit2;        // "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit1;   // "Tutar :"
    QPushButton *RzBitBtn1;              // "Kaydet"
    QPushButton *RzBitBtn2;              // "Vazgeç"

    // Fills the editors.
    void setEntry(const QDate &date, const QString &kind, const QString &note, kit::Money amount);
    // A new entry of this kind dated today, with the kind's own note.
    void startNew(const QString &kind, kit::Money amount = {});

public slots:
    void RzBitBtn1Click();   // save

protected:
    void formShow() override;
};

extern Tpaylikfrm *paylikfrm;
