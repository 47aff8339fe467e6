#pragma once
#include "kit/ui/form.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kit {
class Grid;
class MemTable;
}

// "SMS Gönder": a list of mobile numbers, typed or picked from the
// customers, a message and one of the account's sender titles, sent through
// the gateway. On opening it asks the gateway for the titles and the
// remaining credit; a gateway that fails leaves the form usable with the
// reason beside the credit. Made on demand, freed when closed (the list
// goes with it).
class Tsmsfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsmsfrm(QWidget *parent = nullptr);
    ~Tsmsfrm() override;

    kit::MemTable *hafizaliste;      // GSM, ISIM
    QComboBox *cxComboBox1;          // "Kullanıcı :": the sender titles
    QLabel *kontorLabel;             // the credit, or why there is none
    QLineEdit *cxMaskEdit1;          // "Telefon Numarasını Giriniz"
    QPushButton *RzBitBtn1;          // "Müşteri Listesi"
    kit::Grid *numaragrid;
    QToolButton *kayitSilButton;     // "Kayıt Sil"
    QToolButton *tumunuSilButton;    // "Tümünü Sil"
    QPlainTextEdit *cxMemo1;         // "Mesajınızı Yazınız"
    QLabel *karakterLabel;           // "Karakter :" counter
    QPushButton *RzBitBtn2;          // "Sms Gönder"
    QPushButton *RzBitBtn3;          // "Mesajı Temizle"
    QPushButton *RzBitBtn4;          // "Çıkış"

    // The list, for the card and the number picker.
    bool holdsNumber(const QString &gsm) const;
    // Adds a row unless the number is listed; false (and a message) when it is.
    bool addNumber(const QString &gsm, const QString &name = {});
    // Adds every number not listed yet, without a word for the others.
    void addNumbers(const QStringList &gsms);
    QStringList numbers() const;

    // Whether the requests of the opening have been answered (or failed).
    bool gatewayAsked() const { return m_asked; }

public slots:
    void cxMaskEdit1KeyPress();   // Enter in the number editor
    void RzBitBtn1Click();        // "Müşteri Listesi"
    void RzBitBtn2Click();        // "Sms Gönder"
    void kayitSilClick();
    void tumunuSilClick();

protected:
    void formShow() override;
    bool formCloseQuery() override { return !m_waiting; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askGateway();
    void showCounter();

    bool m_asked = false;
    bool m_waiting = false;   // a gateway request is out: the form stays
};

extern Tsmsfrm *smsfrm;
