/*
 * Makes a line edit wide enough for its longest expected code and, while it lacks the focus,
 * paints a code that is still too long with "…" at its end. holdCodeWhole() marks the field and
 * attaches a CodeField, which watches the field's events and text. The sizing, the fit test and
 * the painting all measure through textRect(), so they agree on the room there is.
 */
#include "kit/ui/codefield.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kit {

namespace {

// The margin QLineEdit keeps on either side of its text, inside its text margins.
constexpr int TextSideMargin = 2;
// Marks a held field, so that shownCode() can tell it from an ordinary line edit.
const char heldProperty[] = "kitHoldsCodeWhole";

QStyleOptionFrame panelOption(const QLineEdit *field, const QRect &rect)
{
    QStyleOptionFrame opt;
    opt.initFrom(field);
    opt.rect = rect;
    opt.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (field->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    return opt;
}

// `rect` need not be the field's real one: size() passes a trial rectangle to learn what the style
// takes away.
QRect textRect(const QLineEdit *field, const QRect &rect)
{
    const QStyleOptionFrame opt = panelOption(field, rect);
    return field->style()
        ->subElementRect(QStyle::SE_LineEditContents, &opt, field)
        .marginsRemoved(field->textMargins())
        .adjusted(TextSideMargin, 0, -TextSideMargin, 0);
}

bool fits(const QLineEdit *field)
{
    return field->fontMetrics().horizontalAdvance(field->displayText()) <= codeRoom(field);
}

// A child of the field, which therefore deletes it.
class CodeField : public QObject {
public:
    CodeField(QLineEdit *field, const QString &longest) : QObject(field), m_field(field), m_longest(longest)
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { follow(); });
        size();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        // Each of these can change the text's width or the frame's, so the minimum width is worked
        // out anew.
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish: size(); break;
        case QEvent::Resize:
        case QEvent::FocusIn:
        case QEvent::FocusOut: follow(); break;
        case QEvent::Paint:
            if (!m_field->hasFocus() && !fits(m_field)) {
                paintElided();
                // True keeps the line edit from painting its own scrolled text over this; other
                // events pass on to it.
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    // At least as wide as the longest value, beside the frame and margins the style puts around it.
    void size()
    {
        // The trial width cancels out: if 990 of the 1000 pixels are left for text, the
        // surroundings take 10, and a longest value of 80 pixels gives a minimum width of 91.
        const QRect probe(0, 0, 1000, m_field->sizeHint().height());
        const int around = probe.width() - textRect(m_field, probe).width();
        m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(m_longest) + around + 1);
        follow();
    }

    // Brings the tooltip in line with the fit and repaints, as a focus change switches between the
    // two ways of painting.
    void follow()
    {
        const QString whole = fits(m_field) ? QString() : m_field->text();
        if (m_field->toolTip() != whole) m_field->setToolTip(whole);
        m_field->update();
    }

    void paintElided()
    {
        QPainter p(m_field);
        const QStyleOptionFrame opt = panelOption(m_field, m_field->rect());
        m_field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, m_field);
        const QRect r = textRect(m_field, m_field->rect());
        const QPalette::ColorGroup group = m_field->isEnabled() ? QPalette::Active : QPalette::Disabled;
        p.setPen(m_field->palette().color(group, QPalette::Text));
        p.setFont(m_field->font());
        // An alignment with no horizontal part falls back to left.
        const Qt::Alignment h = m_field->alignment() & Qt::AlignHorizontal_Mask;
        p.drawText(r, int(Qt::AlignVCenter | (h ? h : Qt::AlignLeft)), shownCode(m_field));
    }

    QLineEdit *m_field;
    QString m_longest;
};

} // namespace

void holdCodeWhole(QLineEdit *field, const QString &longest)
{
    if (!field) return;
    field->setProperty(heldProperty, true);
    new CodeField(field, longest);
}

int codeRoom(const QLineEdit *field) { return textRect(field, field->rect()).width(); }

QString shownCode(const QLineEdit *field)
{
    const QString text = field->displayText();
    // A line edit of its own scrolls a long text, which is not elided.
    if (!field->property(heldProperty).toBool() || field->hasFocus() || fits(field)) return text;
    return field->fontMetrics().elidedText(text, Qt::ElideRight, codeRoom(field));
}

} // namespace kit
