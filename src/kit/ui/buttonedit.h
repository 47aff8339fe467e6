#pragma once
#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kit {

// A text box with text buttons after it, numbered from 0 in the order they
// are added. Enter in a box the user types in (a search) presses the default
// button (the first one unless told) instead of moving on to the next field;
// a read-only box (a code only a picker fills) is passed by Enter like any
// field, and only its button opens the picker.
class ButtonEdit : public QWidget {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    int addButton(const QString &text, const QString &hint = {});
    QPushButton *button(int index) const { return m_buttons.value(index); }
    int buttonCount() const { return int(m_buttons.size()); }
    void setDefaultButton(int index) { m_default = index; }

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void clear() { setText(QString()); }

signals:
    void buttonClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followReadOnly();

    QLineEdit *m_edit;
    QList<QPushButton *> m_buttons;
    int m_default = 0;
};

} // namespace kit
