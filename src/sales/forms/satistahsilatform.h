#pragma once
#include "kit/text/money.h"
#include "kit/text/numbers.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "sales/retailsale.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "SATIŞ" / "TAHSİLAT BİLGİLERİ": the payment step of a retail sale. The
// retail screen makes it for one confirmation, hands over the sale and its
// totals, and shows it modally. "Kaydet [F2]" checks the payment and stores
// the whole sale through sales::RetailSales; afterwards `kaydedildi` says
// whether it did, with the sale's number in `satisno`. Leaving it (Esc,
// "Çıkış [Esc]") stores nothing.
class Tsatistahsilatfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsatistahsilatfrm(QWidget *parent = nullptr);
    ~Tsatistahsilatfrm() override;

    // ---- handed over by the retail screen
    QString HOST, IP, KULLANICI_ADI;
    QString HESAP_KODU, HESAPREFNO, HESAP_ADI;   // the account, or a walk-in customer's name
    QString kayitdurum;    // "Yeni" or "Eski"
    QString FISREFNO;      // the number of a saved sale, else empty
    QString ODEMETURU;     // the screen's remembered kind: a stored sale ("Eski") opens on it
    int musterituru = 1;   // 0 a registered customer, 1 a walk-in customer
    kit::Money KZ;         // the basket's profit
    sales::RetailSale satis;   // what the save stores: the screen's header texts and lines
    // The four totals of the screen; also puts the grand total into the cash amount.
    void setTotals(kit::Money grandTotal, kit::Money subtotal, kit::Money discount, kit::Money vat);

    // ---- handed back
    bool kaydedildi = false;   // the sale was stored
    QString satisno;           // the next number (otofisno), then the number stored
    QString odemeTuru() const; // the kind chosen

    // ---- window
    QLabel *Label5;                  // "Durum": shown for a registered customer
    kit::DbDateEdit *cxDateEdit1;          // "Tarih :"
    QLineEdit *cxTextEdit2;          // "Personel :"
    QComboBox *cxComboBox1;          // "Ödeme Türü :"
    QLineEdit *geneltoplamedit;      // "Toplam Tutar :"
    QLineEdit *Toplamtutaredit, *iskontotutaredit, *kdvtutariedit;   // hidden
    QLineEdit *odenenedit;           // "Toplam Ödenen :"
    QLineEdit *kalanedit;            // "Kalan Tutar :"
    QWidget *kasapanel, *bankapanel;
    QComboBox *cxLookupComboBox3;    // "Kasa Kodu :"
    QLineEdit *cxTextEdit1;          // "Kasa Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit2; // cash "Ödenen Tutar :"
    QCheckBox *cxCheckBox1;          // "Kasaya Aktar"
    QComboBox *cxLookupComboBox2;    // "Banka Kodu :"
    QLineEdit *cxTextEdit6;          // "Banka Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit3; // bank "Ödenen Tutar :"
    QCheckBox *cxCheckBox2;          // "Bankaya Aktar"
    QPushButton *RzBitBtn2;          // "Kaydet [F2]"
    QPushButton *RzBitBtn1;          // "Çıkış [Esc]"

    // Money formats of the settings (HANE, PARA_BIRIMI).
    void HaneDuzenle();
    // "Toplam Ödenen" and "Kalan Tutar" from the two amounts.
    void toplamodenen();
    // An amount at the money decimals.
    kit::Money haneyuvarla(kit::Money amount) const;
    // The number a new sale would get now, into satisno (the save draws its own).
    QString otofisno();
    // The layout of the kind shown (panels, ticks, cleared fields).
    void odemeDuzeni();

public slots:
    void RzBitBtn2Click();   // "Kaydet"
    void RzBitBtn1Click();   // "Çıkış"
    void cxLookupComboBox3Exit();   // the cash box's name
    void cxLookupComboBox2Exit();   // the bank account's name

protected:
    void formShow() override;
    bool formKeyDown(QKeyEvent *e) override;

private:
    // The amount typed, or nothing after telling the user why it is no amount.
    std::optional<kit::Money> amount(kit::DbMoneyEdit *edit, const QString &caption);
    kit::ParsedNumber amountOf(const kit::DbMoneyEdit *edit) const;
    void showAmount(QLineEdit *edit, kit::Money value);

    int m_hane = 2;
    QString m_display = QStringLiteral(",0.00;-,0.00"), m_edit = QStringLiteral(",0.00");
    kit::Money m_total, m_subtotal, m_discount, m_vat;
};

extern Tsatistahsilatfrm *satistahsilatfrm;

namespace sales {
// A column of the settings row as it stands now (DataModule1's parametreler).
QVariant retailSetting(const char *column);
// Runs a save or cancel of a sale; a refusal or a database error is shown.
// True when it went through.
bool runRetailAction(const std::function<void()> &action);
} // namespace sales
