#pragma once
#include "cashbank/cardkind.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace cashbank {

// The cash-box card and the bank-account card: one window, the two kinds told
// apart by their editors, texts and services. The opener sets the public
// fields, runs temizle and ButonDurum and shows the card modally; it frees
// itself when closed. Saving, the opening balance and the delete each go to
// the card services (cashbank/cards.h) in one call.
class CardForm : public kit::Form {
    Q_OBJECT
public:
    ~CardForm() override;

    CardKind kind() const { return m_kind; }

    // ---- public fields
    char kayitdurum = 'Y';   // 'Y' a new record, 'E' a saved one
    int B_Durum = 1;         // 1 adding a new record, 2 a saved record
    int Form_Durum = 1;      // who opened the card: 1 the main menu, 2 the list
    // The saved record's reference (KASAREFNO / BANKAREFNO).
    virtual QString &ref() = 0;
    qint64 cardVersion = 0;  // the saved record's SURUM as read or last saved here

    // ---- controls
    QStackedWidget *cxPageControl1;   // 0: the card, 1: opening balance
    QLabel *Label7;                   // the card's state
    QToolButton *RzToolButton1;       // "Devir Bakiye"
    QCheckBox *cxCheckBox1;           // series mode
    QLineEdit *cxTextEdit3;           // number (never editable)
    QLineEdit *cxTextEdit4 = nullptr; // bank: "Şube Kodu :"
    QLineEdit *Edit3 = nullptr;       // bank: "Hesap No :"
    QLineEdit *cxTextEdit1;           // name
    QLineEdit *cxCurrencyEdit1;       // "Borç Toplam :"
    QLineEdit *cxCurrencyEdit2;       // "Alacak Toplam :"
    QLineEdit *cxCurrencyEdit3;       // "Bakiye :"
    QPushButton *RzBitBtn1;           // "Yeni [F2]"
    QPushButton *RzBitBtn2;           // "Kaydet [F3]"
    QPushButton *RzBitBtn3;           // "Sil [F4]"
    QPushButton *RzBitBtn4;           // "Vazgeç [F5]"
    QPushButton *RzBitBtn5;           // "Kapat [Esc]"
    QLineEdit *cxTextEdit2;           // page 2: "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit4; // page 2: "Devir Tutarı :"
    QPushButton *RzBitBtn6;           // page 2: "Kaydet"
    QPushButton *RzBitBtn7;           // page 2: "Vazgeç"

    // Empties every editor of both pages (the opening amount shows 0).
    void temizle();
    // Buttons and header from B_Durum and kayitdurum.
    void ButonDurum();
    // The three stored totals into their read-only editors.
    void showTotals(kit::Money in, kit::Money out, kit::Money balance);

public slots:
    void RzBitBtn1Click();       // new record
    void RzBitBtn2Click();       // save
    void RzBitBtn3Click();       // delete
    void RzBitBtn4Click();       // reload the saved record
    void RzToolButton1Click();   // to the opening-balance page
    void RzBitBtn6Click();       // save the opening balance
    void RzBitBtn7Click();       // back to the card

protected:
    CardForm(CardKind kind, QWidget *parent);
    void formShow() override;

private:
    bool isBank() const { return m_kind == CardKind::Bank; }
    // The saved record's reference, or the number shown when none was set.
    QString savedRef();
    QString deleteQuestion() const;
    // Shows the stored card with this number again (texts and totals).
    void reload(const QString &number);

    CardKind m_kind;
};

// Opens a card for a new record from the main menu or a list: `temizle`,
// B_Durum 1, kayitdurum 'Y', ButonDurum.
void prepareNewCard(CardForm *card, int formDurum);

} // namespace cashbank

// "Kasa": the cash-box card.
class Tkasaeklefrm : public cashbank::CardForm {
    Q_OBJECT
public:
    explicit Tkasaeklefrm(QWidget *parent = nullptr);
    ~Tkasaeklefrm() override;
    QString KASAREFNO;
    QString &ref() override { return KASAREFNO; }
};

// "Banka": the bank-account card.
class Tbankafrm : public cashbank::CardForm {
    Q_OBJECT
public:
    explicit Tbankafrm(QWidget *parent = nullptr);
    ~Tbankafrm() override;
    QString BANKAREFNO;
    QString &ref() override { return BANKAREFNO; }
};

extern Tkasaeklefrm *kasaeklefrm;
extern Tbankafrm *bankafrm;
