#pragma once
// Editors the messaging forms build alike.
#include <QLineEdit>

namespace messaging {

// A line editor found by its object name; maxLength 0 leaves Qt's limit.
inline QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// What is typed is shown as "*".
inline void showAsStars(QLineEdit *e)
{
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

} // namespace messaging
