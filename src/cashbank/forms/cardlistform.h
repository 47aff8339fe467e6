#pragma once
#include "cashbank/cardkind.h"
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
}

namespace cashbank {

class CardForm;

// The cash-box list and the bank-account list: every card with the sums of
// its journal, opening a card for a new or the current record and the
// movement list of the current one. Modal; frees itself when closed.
class CardListForm : public kit::Form {
    Q_OBJECT
public:
    ~CardListForm() override;

    CardKind kind() const { return m_kind; }

    kit::SqlQuery *query() const { return m_query; }
    QLabel *Label1;           // "KASA LİSTESİ" / "BANKA LİSTESİ"
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;   // "Yeni [F2]"
    QPushButton *RzBitBtn2;   // "Düzenle [F3]"
    QPushButton *RzBitBtn3;   // "Kasa Hareketleri [F4]" / "Banka Hareketleri [F4]"
    QPushButton *RzBitBtn4;   // "Kapat [Esc]"

    // Reads the list again (after a card closed). Errors are shown.
    void reopen();

public slots:
    void RzBitBtn1Click();   // new card
    void RzBitBtn2Click();   // the current row's card
    void RzBitBtn3Click();   // the current row's movement list

protected:
    CardListForm(CardKind kind, QWidget *parent);

private:
    bool isBank() const { return m_kind == CardKind::Bank; }
    QString current(const char *field) const;
    void showCard(CardForm *card);

    CardKind m_kind;
    kit::SqlQuery *m_query;
};

} // namespace cashbank

// "Kasa İşlemleri": the cash-box list.
class Tkasalistefrm : public cashbank::CardListForm {
    Q_OBJECT
public:
    explicit Tkasalistefrm(QWidget *parent = nullptr);
    ~Tkasalistefrm() override;
    kit::SqlQuery *sqlkasa;
};

// "Banka İşlemleri": the bank-account list.
class Tbankalistefrm : public cashbank::CardListForm {
    Q_OBJECT
public:
    explicit Tbankalistefrm(QWidget *parent = nullptr);
    ~Tbankalistefrm() override;
    kit::SqlQuery *sqlbanka;
};

extern Tkasalistefrm *kasalistefrm;
extern Tbankalistefrm *bankalistefrm;
