#pragma once
// Editors the collection forms share: an amount typed and read through the
// one number parser, blank-able date and time editors, the cash-box and
// bank pick lists and the staff list.
#include "kit/text/money.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>

class QDateEdit;
class QTimeEdit;
class QWidget;

namespace kit {
class Dataset;
}

namespace collections {

// An amount: shown with the form's pattern, read with kit::parseNumber
// within a DECIMAL(20,5) column. A text that is no amount is refused with
// the message naming `caption`, and the editor gets back its last amount.
class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    AmountEdit(QWidget *parent, const char *name, const QString &caption);
    void setPattern(const QString &displayPattern) { m_pattern = displayPattern; showValue(); }
    kit::Money value() const { return m_value; }
    void setValue(const kit::Money &v);

signals:
    void valueEdited();   // after the user typed an amount and left the editor

private:
    void readTyped();
    void showValue();

    QString m_caption;
    QString m_pattern = QStringLiteral(",0.00;-,0.00");
    kit::Money m_value;
};

// A date whose least value stands for "no date" and shows blank.
QDateEdit *dateEdit(QWidget *parent, const char *name);
QDate dateOf(const QDateEdit *e);   // invalid when blank
// Hours and minutes.
QTimeEdit *timeEdit(QWidget *parent, const char *name);

// A pick list of card numbers with their names beside them, typed or
// chosen; `numberField` and `nameField` of the rows of `cards`.
class CardCombo : public QComboBox {
    Q_OBJECT
public:
    CardCombo(QWidget *parent, const char *name);
    void load(kit::Dataset *cards, const QString &numberField, const QString &nameField);
    QString code() const { return currentText().trimmed(); }
    void setCode(const QString &code);
    // The name of the typed or chosen number, letters in any case; empty when none.
    QString nameOf(const QString &code) const;
};

// A column of the settings row as text (empty when it cannot be read).
QString settingText(const char *column);

// After a posting on the customer card's account: its movement list read
// again, and the account's stored totals copied into the card's buffer
// (DataModule2.hafizahesap), which its header shows. A failure is shown.
void refreshCardMovements();
void copyAccountTotals(const QString &accountCode);

// The staff names of personel_tablo; a name may also be typed.
QComboBox *staffCombo(QWidget *parent, const char *name);

} // namespace collections
