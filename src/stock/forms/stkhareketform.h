#pragma once
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "stock/stockvoucher.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The stock movement voucher: adds one manual movement of one item, or
// rewrites one, and leaves the item's stored totals recomputed. Made by its
// opener, shown modally, freed when closed.
class Tstkhareketfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstkhareketfrm(QWidget *parent = nullptr);
    ~Tstkhareketfrm() override;

    // ---- openers
    // A new voucher for `item` (date today, staff and note empty, quantity 1,
    // "Ekle"); `formdurum` names the opener: "Stok", "Liste" or "Hareket".
    static Tstkhareketfrm *createNew(const stock::VoucherItem &item, const QString &formdurum, QWidget *parent = nullptr);
    // A new voucher for the card with this code as it is stored now (the
    // stock list's opener); null, after telling the user, when there is none.
    static Tstkhareketfrm *createForCard(const QString &code, const QString &formdurum = QStringLiteral("Liste"),
                                         QWidget *parent = nullptr);
    // The stored voucher with this number, to rewrite it (the movement
    // list's opener); null, after telling the user, when there is none.
    static Tstkhareketfrm *createExisting(const QString &number, const QString &formdurum = QStringLiteral("Hareket"),
                                          QWidget *parent = nullptr);

    // ---- public fields
    QString kayitdurum;      // "Yeni" add a movement, "Eski" rewrite HAREKETREFNO
    QString formdurum;       // "Stok", "Liste" or "Hareket"
    QString HAREKETREFNO;    // the voucher's number (set by the save of a new one)
    qint64 SURUM = 0;        // a stored voucher's version as loaded
    QString STOKREFNO;       // the card's reference
    QString OZELKOD1, OZELKOD2, BARKOD;
    QString HOST, IP;
    QString GIRENMIKTAR, CIKANMIKTAR, BAKIYE;   // the recomputed totals as text

    // ---- controls
    kit::DbDateEdit *cxDateEdit1;          // "Tarih :"
    QComboBox *cxLookupComboBox1;    // "Personel :" (staff name, with "Görevi")
    QLineEdit *cxTextEdit1;          // "Açıklama :"
    kit::DbMoneyEdit *cxCalcEdit1;   // "Miktar :"
    QGroupBox *cxRadioGroup1;        // "Stok Bakiyesine"
    QRadioButton *cxRadioButton1;    // "Ekle"
    QRadioButton *cxRadioButton2;    // "Çıkar"
    QLineEdit *cxTextEdit2;          // "İşlem Kodu :"
    QLineEdit *cxTextEdit3;          // "Stok Kodu :"
    QLineEdit *cxTextEdit4;          // "Seri No :"
    QLineEdit *cxTextEdit5;          // "Stok Adı :"
    QLineEdit *cxTextEdit6;          // "Marka :"
    QLineEdit *cxTextEdit7;          // "Model :"
    QLineEdit *cxTextEdit8;          // "Birimi :"
    QLineEdit *cxTextEdit9;          // "Mevcut :"
    QPushButton *RzBitBtn1;          // "Kaydet"
    QPushButton *RzBitBtn2;          // "Çıkış"

    // Fills the item fields and the public fields of the item.
    void setItem(const stock::VoucherItem &item);
    stock::VoucherItem item() const;
    // The quantity typed (zero when the text is not exactly one number).
    kit::Money quantity() const;

signals:
    // After a save: the voucher's number and the item's stored totals.
    void voucherSaved(const QString &number, const stock::StockTotals &totals);

public slots:
    void RzBitBtn1Click();   // save
    void RzBitBtn2Click();   // close without saving

private:
    void fillStaff();
    kit::Money m_onHand;
};

extern Tstkhareketfrm *stkhareketfrm;
