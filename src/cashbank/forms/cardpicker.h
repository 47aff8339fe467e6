#pragma once
#include "cashbank/cardkind.h"
#include "kit/ui/form.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
}

namespace cashbank {

// The caller codes an opener names itself with (ISLEMDURUM).
namespace pickmode {
inline const QString TransferSource = QStringLiteral("VIRMAN_1");
inline const QString TransferTarget = QStringLiteral("VIRMAN_2");
inline const QString ChequeToBank = QStringLiteral("CEK-CIRO");   // bank picker only
inline const QString NoteToBank = QStringLiteral("SENET-CIRO");   // bank picker only
} // namespace pickmode

// Hands the chosen card's number and name to the form that opened the
// picker; an empty list hands two empty texts.
using CardHandOver = std::function<void(const QString &number, const QString &name)>;

// The cash-box picker and the bank-account picker: every card with its
// stored totals, a search, and "Seç" handing the current card over through
// the one function registered for the picker's mode. Made anew by each
// opener; closes after a choice, Esc closes it without one.
class CardPicker : public kit::Form {
    Q_OBJECT
public:
    ~CardPicker() override;

    CardKind kind() const { return m_kind; }

    // One hand-over per kind and mode; the target form's unit registers it.
    static void registerHandOver(CardKind kind, const QString &mode, CardHandOver handOver);
    static CardHandOver handOver(CardKind kind, const QString &mode);

    QString ISLEMDURUM;            // the mode, set by the opener
    kit::SqlQuery *query() const { return m_query; }
    QLabel *Label1;                // "Aranan"
    QLineEdit *cxButtonEdit1;      // the search text
    QToolButton *cxButtonEdit1Bul; // "Bul"
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;        // "Seç   [Enter]"
    QPushButton *RzBitBtn2;        // "Çıkış   [Esc]"

    // Every card, as the opener first shows them.
    void showAll();

public slots:
    void RzBitBtn1Click();   // hand the current card over and close
    void search();           // "Bul" or Enter in the search text

protected:
    CardPicker(CardKind kind, QWidget *parent);

private:
    bool isBank() const { return m_kind == CardKind::Bank; }
    void openQuery();

    CardKind m_kind;
    kit::SqlQuery *m_query;
};

} // namespace cashbank

// "Kasa Listesi": the cash-box picker.
class Tkasasecfrm : public cashbank::CardPicker {
    Q_OBJECT
public:
    explicit Tkasasecfrm(QWidget *parent = nullptr);
    ~Tkasasecfrm() override;
    // A fresh picker in this mode over every box, shown modally; returns when it has closed.
    static void open(const QString &mode, QWidget *parent = nullptr);
};

// "Banka Listesi": the bank-account picker.
class Tbankasecfrm : public cashbank::CardPicker {
    Q_OBJECT
public:
    explicit Tbankasecfrm(QWidget *parent = nullptr);
    ~Tbankasecfrm() override;
    static void open(const QString &mode, QWidget *parent = nullptr);
};

extern Tkasasecfrm *kasasecfrm;
extern Tbankasecfrm *bankasecfrm;
