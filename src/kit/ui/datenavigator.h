#pragma once
#include <QDate>
#include <QWidget>

namespace kit {

// Months one under the other (three unless told), each a grid of its days
// under the short names of the week days, with month and day names in the
// widget's locale. The top month's title has arrows to the month before and
// after. A click or the arrow keys select a day; Page Up and Page Down move a
// month.
class DateNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DateNavigator(QWidget *parent = nullptr);

    void setRows(int months);
    int rows() const { return m_rows; }

    QDate selectedDate() const { return m_selected; }
    // Brings the date's month into view when it is not shown.
    void setSelectedDate(const QDate &date);
    // The first day of the top month.
    QDate firstMonth() const { return m_first; }
    void setFirstMonth(const QDate &date);

    QString monthTitle(int row) const;
    // Where a shown day is drawn; empty when its month is not shown.
    QRect dayRect(const QDate &date) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int cellWidth() const;
    int cellHeight() const;
    int titleHeight() const;
    int monthHeight() const;
    int left() const;   // x of the first day column (the grid is centred)
    QRect titleRect(int row) const;
    QRect arrowRect(bool next) const;
    int dayColumn(const QDate &date) const;   // 0..6 from the locale's first day of the week

    int m_rows = 3;
    QDate m_first;
    QDate m_selected;
};

} // namespace kit
