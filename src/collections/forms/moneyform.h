#pragma once
#include "collections/moneyposting.h"
#include "kit/ui/form.h"

#include <QString>

class QCheckBox;
class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QWidget;

namespace kit {
class ButtonEdit;
class DbMoneyEdit;
}

namespace collections {

class CardCombo;
struct Movement;

// The collection form "TAHSİLAT" and the payment form "TEDİYE" are one
// code: a posting on the customer card's account in cash, by card, both or
// by transfer. The opener (the customer card) fills the fields and the
// account, shows the form modally; "Kaydet [F2]" gathers, checks, saves
// through saveMoneyPosting, refreshes the card, offers the receipt and
// closes. Made for one posting and freed when closed.
class MoneyForm : public kit::Form {
    Q_OBJECT
public:
    Direction direction() const { return m_direction; }

    // ---- fields set by the opener
    QString HESAP_KODU;
    QString HESAPREFNO;
    QString host, ip;
    QString ESKI_KASANO, ESKI_BANKANO;          // the edited posting's box and bank
    QString eskikasa_refno, eskibanka_refno;    // and its links
    int editedSn = 0;                           // the edited posting's account row
    QString editedNumber;                       // its number (ISLEMNO)
    qint64 editedVersion = 0;                   // and its version as loaded

    // ---- controls
    QLabel *Label2;                    // heading
    kit::DbDateEdit *cxDateEdit1;
    QTimeEdit *cxTimeEdit1;
    kit::ButtonEdit *cxButtonEdit1;    // account code (read-only), "..." opens the picker
    QLineEdit *cxTextEdit2;            // account name
    QComboBox *cxLookupComboBox1;      // staff
    QPlainTextEdit *cxMemo1;           // note
    QLabel *Label16;                   // the payment kind
    QWidget *kasapanel, *bankapanel, *toplampanel;
    CardCombo *cxLookupComboBox3;      // cash box
    QLineEdit *cxTextEdit1;            // its name
    kit::DbMoneyEdit *cxCurrencyEdit2;       // cash amount
    QCheckBox *cxCheckBox1;            // "Kasaya Aktar"
    CardCombo *cxLookupComboBox2;      // bank account
    QLineEdit *cxTextEdit6;            // its name
    kit::DbMoneyEdit *cxCurrencyEdit3;       // bank amount
    QCheckBox *cxCheckBox2;            // "Bankaya Aktar"
    QLabel *toplamLabel;               // "Toplam Tahsilat :" / "Toplam Tediye :"
    kit::DbMoneyEdit *cxCurrencyEdit1;       // total (disabled)
    QLabel *Label23, *Label24, *Label25;   // debit total, credit total, balance
    QPushButton *RzBitBtn5, *RzBitBtn6, *RzBitBtn7, *RzBitBtn8;   // the kinds, F5..F8
    QPushButton *RzBitBtn4;            // "Yeni" (always hidden)
    QPushButton *RzBitBtn3;            // "İptal Et" (always hidden)
    QWidget *RzSpacer1, *RzSpacer3;
    QPushButton *RzBitBtn2;            // "Kaydet [F2]"
    QPushButton *RzBitBtn1;            // "Çıkış [Esc]"

    PayKind kind() const { return m_kind; }
    // Enables "Yeni" for a saved posting ("Eski"); it stays hidden.
    void butondurum();
    // What every opener does: hides "İptal Et" and "Yeni" (so "Kaydet [F2]"
    // stands in the place of "İptal Et") and gives the amounts the card's
    // money pattern and decimals.
    void prepare(const QString &moneyPattern);
    // The account the posting is on, read-only, with the three totals as the card shows them.
    void setAccount(const QString &code, const QString &name, const QString &debit, const QString &credit,
                    const QString &balance);
    // A saved posting reopened: state "Eski", its number, date, time, kind
    // with its box and bank, note, staff, total and the ticks as stored.
    void loadMovement(const Movement &m);

    // The record state, "Yeni" or "Eski".
    QString state() const { return m_state; }
    QString number() const { return m_number; }

public slots:
    void RzBitBtn5Click() { chooseKind(PayKind::Cash); }
    void RzBitBtn6Click() { chooseKind(PayKind::Card); }
    void RzBitBtn7Click() { chooseKind(PayKind::CashAndCard); }
    void RzBitBtn8Click() { chooseKind(PayKind::Transfer); }
    void RzBitBtn2Click();                      // Kaydet
    void cxButtonEdit1PropertiesButtonClick();  // the account picker
    void toplamtutar();

protected:
    MoneyForm(Direction direction, QWidget *parent);
    void formShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_state = QStringLiteral("Yeni");
    QString m_number;

private:
    void chooseKind(PayKind k);
    void applyKind(PayKind k, bool setTicks);
    void boxChosen();
    void bankChosen();
    MoneyPosting gathered() const;
    void focusOn(PostingField f);
    void afterSave();
    void offerReceipt();

    Direction m_direction;
    PayKind m_kind = PayKind::Cash;
    QLabel *m_marker;
};

} // namespace collections
