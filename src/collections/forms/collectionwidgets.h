#pragma once
// Editors the collection forms share: an amount (the kit's money editor),
// blank-able date and time editors, the cash-box and
// bank pick lists and the staff list.
#include "kit/text/money.h"
#include "kit/ui/msg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QTimeEdit;
class QWidget;

namespace kit {
class ButtonEdit;
class DbMoneyEdit;
class Dataset;
class Form;
}

namespace collections {

// An amount editor of the collection forms: the kit's money editor, free
// (not bound to a field), named `name` and called `caption` in its refusals.
kit::DbMoneyEdit *amountEdit(QWidget *parent, const char *name, const QString &caption);

// The small forms' frame: the heading over the fields, and at the foot
// "Kaydet" (cxButton1) and "Vazgeç" (cxButton2, which closes the form).
struct FormFoot {
    QPushButton *save, *cancel;
};
FormFoot frameForm(kit::Form *form, const QString &heading, QLayout *fields);

// The transfer forms' refusal: the plain message, then the cursor on the
// field (`fields` in the order of collections::TransferField).
struct TransferProblem;
void showTransferProblem(const TransferProblem &problem, std::initializer_list<QWidget *> fields);
// After a transfer was saved: the transfer list's rows read again with the
// statement they hold and, for a transfer between accounts, the main
// window's account list.
void reopenTransferLists(bool accounts);

// A read-only text the user cannot tab into (a name beside its code).
QLineEdit *readOnlyEdit(QWidget *parent, const char *name);
// A read-only code with a "..." button that opens a picker.
kit::ButtonEdit *pickEdit(QWidget *parent, const char *name, const QString &hint = {});

// Hours and minutes.
QTimeEdit *timeEdit(QWidget *parent, const char *name);
// The date with the time beside it.
QHBoxLayout *dateTimeRow(QWidget *date, QTimeEdit *time);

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
    // Whether the list (the cards the window read) has the number, letter case aside.
    bool lists(const QString &code) const;
};

// A column of the settings row as text (empty when it cannot be read).
QString settingText(const char *column);

// The staff names of personel_tablo; a name may also be typed.
QComboBox *staffCombo(QWidget *parent, const char *name);

} // namespace collections
