#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"

#include <QDate>
#include <QString>

class QGroupBox;
class QPushButton;

namespace kit {
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class MemTable;
} // namespace kit

// "TEDİYE": a payment to the employee on the staff card from a cash box
// ("Nakit") or by transfer from a bank account ("Havale"). Only the chosen
// kind's panel shows, and the other one is emptied, so one card and one
// amount are paid. Saving writes the ledger's debit row and the journal row
// under one number and closes the form; no notice. Made per opening, freed
// when closed.
class Tpersonelislemfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tpersonelislemfrm(QWidget *parent = nullptr);
    ~Tpersonelislemfrm() override;

    // ---- public fields
    QString tediyedurum = QStringLiteral("Yeni");   // "Yeni" a new payment, "Eski" a saved one
    QString TEDIYEREFNO;                            // the saved payment's number
    qint64 SURUM = 0;                               // and its version as loaded or last saved
    QString PERSONEL_KODU;                          // the employee
    QString host, ip;                               // written into the journal row

    kit::MemTable *tediyehafiza;
    kit::DbDateEdit *cxDateEdit1;          // "Tarih :"
    kit::DbComboBox *cxComboBox1;          // "Ödeme Türü :" Nakit / Havale
    kit::DbComboBox *cxComboBox2;          // "İşlem Adı :"
    QGroupBox *kasapanel;
    kit::DbComboBox *cxLookupComboBox1;    // "Kasa Kodu :"
    kit::DbTextEdit *cxTextEdit1;          // "Kasa Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit1;     // cash "Tutar :"
    QGroupBox *bankapanel;
    kit::DbComboBox *cxLookupComboBox2;    // "Banka Kodu :"
    kit::DbTextEdit *cxTextEdit2;          // "Banka Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit2;     // bank "Tutar :"
    kit::DbMemo *cxMemo1;                  // "Açıklama :"
    QPushButton *RzBitBtn2;                // "Kaydet"
    QPushButton *RzBitBtn1;                // "Çıkış"

    // Fills the editors: the kind's text ("Nakit" / "Havale"), the item, the
    // card of that kind with the amount, the note.
    void setPayment(const QDate &date, const QString &kind, const QString &item, const QString &card,
                    kit::Money amount, const QString &note);
    // The panel of the chosen kind; the other one emptied.
    void applyKind();

public slots:
    void RzBitBtn2Click();   // save

protected:
    void formShow() override;

private:
    void showCardName(bool bank);
};

extern Tpersonelislemfrm *personelislemfrm;
