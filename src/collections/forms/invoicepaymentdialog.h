#pragma once
#include "collections/invoicepayment.h"
#include "kit/ui/form.h"

#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kit {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class DbTimeEdit;
class MemTable;
}

namespace collections {

// What the invoice collection and payment dialogs share: the payment kind on
// F5 to F8, the cash box and/or bank account with their amounts, date, staff
// and note. The dialog writes nothing: "Kaydet [F2]" checks what was typed
// and hands the payment back (kontrol 1, payment); the invoice's own save
// writes it with the invoice in one transaction. "Çıkış [Esc]" hands nothing
// back, and the invoice is then not saved.
class InvoicePaymentDialog : public kit::Form {
    Q_OBJECT
public:
    ~InvoicePaymentDialog() override;

    // What the invoice editor puts into the dialog before showing it.
    struct Opening {
        InvoiceRef invoice;           // which invoice, its account and workstation
        kit::Money grandTotal;        // the invoice's grand total: the proposed cash amount
        QString grandTotalText;       // "Genel Toplam :" as the editor shows it
        QString debitText, creditText, balanceText;   // the account's figures as the editor shows them
        bool proposeFirstBox = false; // the first cash box already chosen (the purchase editors)
    };
    // Fills the dialog for a new payment: today and now, the kind "Nakit",
    // the cash amount = the grand total, "Kasaya Aktar" ticked. Re-reads the
    // cash-box and bank lists.
    void prepare(const Opening &opening);

    InvoiceSide side() const { return m_side; }

    // ---- public fields
    QString FATURANO;         // the invoice number
    QString HESAPREFNO;       // the invoice account's code
    QString host, ip;
    kit::Money FATURATUTAR;   // the grand total
    QString borc;             // its text
    int kontrol = 0;          // 1 once "Kaydet" handed a payment back
    InvoicePayment payment;   // the payment handed back (fresh ticks each time)

    // ---- window
    QLabel *Label16;                        // the kind: "Nakit", ...
    QLabel *Label19;                        // "Fatura Tutarı :" value
    QLabel *Label23, *Label24, *Label25;    // "Borç Toplam :", "Alacak Toplam :", "Bakiye :" values
    kit::DbDateEdit *cxDateEdit1;           // "Tarih :"
    kit::DbTimeEdit *cxTimeEdit1;           // the time, shown only
    kit::DbTextEdit *cxButtonEdit1;         // "Müşteri Kodu :", read-only
    kit::DbTextEdit *cxTextEdit2;           // "Müşteri Adı :", read-only
    kit::DbComboBox *cxLookupComboBox1;     // "Personel :"
    kit::DbMemo *cxMemo1;                   // "Açıklama :"
    QGroupBox *kasapanel, *bankapanel, *toplampanel;
    kit::DbComboBox *cxLookupComboBox3;     // "Kasa Kodu :"
    kit::DbTextEdit *cxTextEdit1;           // "Kasa Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit2;      // cash "Tutar :"
    kit::DbCheckBox *cxCheckBox1;           // "Kasaya Aktar"
    kit::DbComboBox *cxLookupComboBox2;     // "Banka Kodu :"
    kit::DbTextEdit *cxTextEdit6;           // "Banka Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit3;      // bank "Tutar :"
    kit::DbCheckBox *cxCheckBox2;           // "Bankaya Aktar"
    kit::DbMoneyEdit *cxCurrencyEdit1;      // "Toplam Tahsilat :", read-only
    QPushButton *RzBitBtn5, *RzBitBtn6, *RzBitBtn7, *RzBitBtn8;   // the kinds, F5..F8
    QPushButton *RzBitBtn2;                 // "Kaydet [F2]"
    QPushButton *RzBitBtn1;                 // "Çıkış [Esc]"

    // The dialog's one record (TARIH, SAAT, PERSONELADI, ACIKLAMA, KASA_NO,
    // KASA_ADI, NAKIT, KASAONAY, BANKA_NO, BANKA_ADI, BANKA, BANKAONAY, TOPLAM).
    kit::MemTable *odeme;

public slots:
    void RzBitBtn5Click();   // "Nakit"
    void RzBitBtn6Click();   // "Kredi Kartı"
    void RzBitBtn7Click();   // "Nakit + Kredi Kartı"
    void RzBitBtn8Click();   // "Gelen Havale" / "Giden Havale"
    void RzBitBtn2Click();   // "Kaydet": check, hand back, close
    void RzBitBtn1Click();   // "Çıkış"
    void toplamtutar();      // total = cash + bank

protected:
    InvoicePaymentDialog(InvoiceSide side, const QString &objectName, QWidget *parent);
    // "Yeni" in the record-state field: the payment takes a new number.
    virtual bool isNewPayment() const = 0;

private:
    enum Kind { Cash, Card, CashAndCard, Transfer };
    void chooseKind(Kind kind);
    // "Tahsilat" or "Tediye" in the dialog's messages.
    QString word() const;
    void cardChosen(bool bank);
    kit::Money amount(const char *field) const;
    QString text(const char *field) const;
    void set(const char *field, const QVariant &value);

    InvoiceSide m_side;
};

} // namespace collections
