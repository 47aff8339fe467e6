#pragma once
#include "accounts/paymentnotices.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"

#include <QString>

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Ödeme Bildirimi": one payment notice of the customer card's account, new
// or being edited. Made for one notice, shown modally and freed on close; the
// card reads its list again afterwards.
class Todemebildirimifrm : public kit::Form {
    Q_OBJECT
public:
    explicit Todemebildirimifrm(QWidget *parent = nullptr);

    QString kayitdurum;      // "Y": a new notice, "E": a saved one
    QString BILDIRIMREFNO;   // the notice's number; a new one gets it at the save
    QString HESAP_KODU, HESAP_ADI;
    qint64 SURUM = 0;        // the saved notice's version as loaded, then as this window's save left it

    kit::DbDateEdit *cxDateEdit1;        // "Ödeme Tarihi :"
    kit::DbMoneyEdit *cxCurrencyEdit1; // "Ödeme Tutarı :"
    QPlainTextEdit *cxMemo1;       // "Açıklama :"
    QComboBox *cxComboBox1;        // "Ödeme Durumu"
    QPushButton *cxButton1;        // "Kaydet"
    QPushButton *cxButton2;        // "Çıkış"

    // A new notice of the account, dated today and awaited.
    void startNew(const QString &accountCode, const QString &accountName);
    // A saved notice as it is stored (its version with it); the account's code
    // and name are the card's, not the stored row's.
    void startEdit(const accounts::PaymentNotice &saved, const QString &accountCode, const QString &accountName);

public slots:
    void cxButton1Click();   // Kaydet
    void cxButton2Click();   // Çıkış

private:
    // The notice as the editors hold it; nothing when the amount cannot be read
    // (the user has been told).
    std::optional<accounts::PaymentNotice> gathered();
};
