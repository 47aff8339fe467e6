/*
 * Draws a column of month grids and lets the mouse or keyboard select a day. Painting and hit
 * testing both ask dayRect() and arrowRect() for positions, so a click lands on what is drawn
 * there. m_first is kept on the first day of the top month, and the month arithmetic relies on
 * that. Clicked days and keys go through setSelectedDate(), which scrolls the months if needed and
 * emits the signal; the arrows move the months alone.
 */
#include "kit/ui/datenavigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kit {

namespace {
constexpr int Weeks = 6;   // rows of days in a month, so every month is as tall
constexpr int Margin = 4;
} // namespace

DateNavigator::DateNavigator(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_selected = QDate::currentDate();
    m_first = QDate(m_selected.year(), m_selected.month(), 1);
}

void DateNavigator::setRows(int months)
{
    // At least one month stays, so the top title and its arrows have a place.
    m_rows = std::max(months, 1);
    // The size policy is fixed, so the layout has to ask for the new sizeHint().
    updateGeometry();
    update();
}

// Moves the view only: the selection stays, even out of sight, and no signal is sent. An invalid
// date is ignored.
void DateNavigator::setFirstMonth(const QDate &date)
{
    if (!date.isValid()) return;
    m_first = QDate(date.year(), date.month(), 1);
    update();
}

void DateNavigator::setSelectedDate(const QDate &date)
{
    // Selecting the same day again emits nothing, so a slot may set the date back without a loop.
    if (!date.isValid() || date == m_selected) return;
    m_selected = date;
    const QDate month(date.year(), date.month(), 1);
    // With three rows from March, May is still in view and nothing moves; a day in June makes June
    // the top month.
    if (month < m_first || month > m_first.addMonths(m_rows - 1)) m_first = month;
    update();
    emit selectionChanged();
}

QString DateNavigator::monthTitle(int row) const
{
    const QDate month = m_first.addMonths(row);
    return locale().standaloneMonthName(month.month()) + u' ' + QString::number(month.year());
}

// Wide enough for two digits and for the widest short day name of the locale, plus 10 pixels of
// air.
int DateNavigator::cellWidth() const
{
    const QFontMetrics fm = fontMetrics();
    int w = fm.horizontalAdvance(QStringLiteral("00"));
    for (int d = 1; d <= 7; ++d) w = std::max(w, fm.horizontalAdvance(locale().dayName(d, QLocale::ShortFormat)));
    return w + 10;
}

int DateNavigator::cellHeight() const { return fontMetrics().height() + 4; }
int DateNavigator::titleHeight() const { return fontMetrics().height() + 8; }
// One row more than the weeks, for the day names.
int DateNavigator::monthHeight() const { return titleHeight() + cellHeight() * (Weeks + 1) + Margin; }
int DateNavigator::left() const { return std::max(Margin, (width() - 7 * cellWidth()) / 2); }

QSize DateNavigator::sizeHint() const { return {7 * cellWidth() + 2 * Margin, m_rows * monthHeight() + Margin}; }

QRect DateNavigator::titleRect(int row) const
{
    return {0, Margin + row * monthHeight(), width(), titleHeight()};
}

// Squares as high as the title, at its two ends.
QRect DateNavigator::arrowRect(bool next) const
{
    const QRect t = titleRect(0);
    const int w = t.height();
    return next ? QRect(t.right() - w - Margin, t.top(), w, t.height()) : QRect(t.left() + Margin, t.top(), w, t.height());
}

int DateNavigator::dayColumn(const QDate &date) const
{
    // Qt counts Monday as 1 and Sunday as 7. Adding 7 keeps the remainder positive: with Sunday
    // first, a Monday gives (1 - 7 + 7) % 7 = 1.
    return (date.dayOfWeek() - int(locale().firstDayOfWeek()) + 7) % 7;
}

QRect DateNavigator::dayRect(const QDate &date) const
{
    if (!date.isValid()) return {};
    const QDate month(date.year(), date.month(), 1);
    // Counts months across the turn of the year: from November to January of the next year is 12 +
    // 1 - 11 = 2.
    const int row = (month.year() - m_first.year()) * 12 + month.month() - m_first.month();
    if (row < 0 || row >= m_rows) return {};
    // The empty cells before the 1st count too. If the 1st is in column 5, the 2nd gives 6 / 7 = 0
    // and the 3rd 7 / 7 = 1. The most is (6 + 31 - 1) / 7 = 5, so six rows hold any month.
    const int week = (dayColumn(month) + date.day() - 1) / 7;
    const int top = titleRect(row).bottom() + 1 + cellHeight() * (week + 1);
    return {left() + dayColumn(date) * cellWidth(), top, cellWidth(), cellHeight()};
}

void DateNavigator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QLocale loc = locale();
    QFont bold = font();
    bold.setBold(true);
    const int cw = cellWidth(), ch = cellHeight();
    const QDate today = QDate::currentDate();
    for (int row = 0; row < m_rows; ++row) {
        const QDate month = m_first.addMonths(row);
        const QRect title = titleRect(row);
        p.fillRect(title, palette().button());
        p.setPen(palette().buttonText().color());
        p.setFont(bold);
        p.drawText(title, Qt::AlignCenter, monthTitle(row));
        p.setFont(font());
        if (row == 0) {
            p.drawText(arrowRect(false), Qt::AlignCenter, QStringLiteral("◀"));
            p.drawText(arrowRect(true), Qt::AlignCenter, QStringLiteral("▶"));
        }
        const int namesTop = title.bottom() + 1;
        for (int c = 0; c < 7; ++c) {
            // Turns a column into Qt's 1..7: with Sunday first, column 0 gives 7 and column 1
            // gives 1.
            const int weekday = (int(loc.firstDayOfWeek()) - 1 + c) % 7 + 1;
            p.setPen(palette().placeholderText().color());
            p.drawText(QRect(left() + c * cw, namesTop, cw, ch), Qt::AlignCenter, loc.dayName(weekday, QLocale::ShortFormat));
        }
        p.setPen(palette().mid().color());
        p.drawLine(left(), namesTop + ch - 1, left() + 7 * cw, namesTop + ch - 1);
        for (QDate d = month; d.month() == month.month(); d = d.addDays(1)) {
            const QRect cell = dayRect(d);
            if (d == m_selected) {
                p.fillRect(cell.adjusted(1, 1, -1, -1), palette().highlight());
                p.setPen(palette().highlightedText().color());
            } else {
                p.setPen(palette().text().color());
            }
            p.drawText(cell, Qt::AlignCenter, QString::number(d.day()));
            // Drawn after the fill, so today keeps its outline when it is selected as well.
            if (d == today) {
                p.setPen(palette().highlight().color().darker(130));
                p.setBrush(Qt::NoBrush);
                // drawRect() reaches one pixel further right and down than the rectangle, so -2
                // here matches the -1 of the fill.
                p.drawRect(cell.adjusted(1, 1, -2, -2));
            }
        }
    }
}

void DateNavigator::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    if (arrowRect(false).contains(pos)) {
        setFirstMonth(m_first.addMonths(-1));
        return;
    }
    if (arrowRect(true).contains(pos)) {
        setFirstMonth(m_first.addMonths(1));
        return;
    }
    for (int row = 0; row < m_rows; ++row) {
        const QDate month = m_first.addMonths(row);
        // Tries the shown days one by one; a click on a title, a day name or an empty cell selects
        // nothing.
        for (QDate d = month; d.month() == month.month(); d = d.addDays(1))
            if (dayRect(d).contains(pos)) {
                setSelectedDate(d);
                return;
            }
    }
}

void DateNavigator::keyPressEvent(QKeyEvent *e)
{
    int days = 0, months = 0;
    switch (e->key()) {
    case Qt::Key_Left: days = -1; break;
    case Qt::Key_Right: days = 1; break;
    case Qt::Key_Up: days = -7; break;
    case Qt::Key_Down: days = 7; break;
    case Qt::Key_PageUp: months = -1; break;
    case Qt::Key_PageDown: months = 1; break;
    // Other keys go to the base class, so the parent can still have them.
    default: QWidget::keyPressEvent(e); return;
    }
    // One of the two is 0. addMonths() stops at the month's last day: Page Down on 31 January goes
    // to the end of February.
    setSelectedDate(m_selected.addDays(days).addMonths(months));
}

} // namespace kit
