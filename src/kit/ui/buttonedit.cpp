#include "kit/ui/buttonedit.h"

#include "kit/ui/form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kit {

ButtonEdit::ButtonEdit(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(m_edit, 1);
    m_edit->setObjectName(QStringLiteral("edit"));
    setFocusProxy(m_edit);
    followReadOnly();
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_edit->isReadOnly()) return;
        if (QPushButton *b = button(m_default); b && b->isEnabled()) b->click();
    });
}

// Enter is the box's own while the user types in it; a read-only box leaves
// it to the window, which moves on.
void ButtonEdit::followReadOnly() { FormBehaviour::setEnterOptOut(m_edit, !m_edit->isReadOnly()); }

bool ButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::ReadOnlyChange) followReadOnly();
    return QWidget::eventFilter(watched, event);
}

int ButtonEdit::addButton(const QString &text, const QString &hint)
{
    const int index = int(m_buttons.size());
    auto *b = new QPushButton(text, this);
    b->setObjectName(QStringLiteral("button%1").arg(index));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) b->setToolTip(hint);
    // The caption whole, with air on both sides, whatever the style's own margins.
    b->setMinimumWidth(b->sizeHint().width() + 2 * b->fontMetrics().averageCharWidth());
    layout()->addWidget(b);
    m_buttons.append(b);
    connect(b, &QPushButton::clicked, this, [this, index] { emit buttonClicked(index); });
    return index;
}

QString ButtonEdit::text() const { return m_edit->text(); }
void ButtonEdit::setText(const QString &text) { m_edit->setText(text); }

} // namespace kit
