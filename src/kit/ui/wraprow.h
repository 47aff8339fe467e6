#pragma once
#include <QLayout>
#include <QList>
#include <QScrollArea>

namespace kit {

// A row of buttons (and of what stands beside them) that goes on to a
// further line when the width it gets cannot hold it, rather than widening
// its window past a small screen (1024x768) or cutting its last buttons. Its
// least width is that of its widest item; its height follows its width.
//
// While the row fits on one line (its items' least widths side by side) it
// stands exactly as a QHBoxLayout of the same items with the same stretch
// factors: the same sizes, gaps and places, the stretch (addStretch) taking
// what is left, so what follows it stands at the right end. Wrapped, each
// line holds as many items at their size hints as it can, in their order,
// and is laid out the same way; a stretch goes with the item after it, so
// what follows the stretch keeps to the right end of its line.
class WrapRow : public QLayout {
public:
    explicit WrapRow(QWidget *parent = nullptr);
    ~WrapRow() override;

    void addWidget(QWidget *widget, int stretch = 0);
    // At `index` among the items (the stretch counted), as QBoxLayout::insertWidget.
    void insertWidget(int index, QWidget *widget, int stretch = 0);
    void addLayout(QLayout *layout, int stretch = 0);
    void addStretch();
    // How many lines the row takes at `width` (margins included); at its own width.
    int lineCount(int width) const;
    int lineCount() const { return lineCount(geometry().width()); }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        int stretch;
    };
    int gap() const;
    int lineGap() const;
    QList<QList<int>> lines(int width) const;
    int place(const QRect &rect, bool apply) const;   // the height taken

    QList<Entry> m_items;
};

// A band of fields (a document's header) too wide for a small screen to show
// whole: it scrolls sideways rather than squeezing its fields below what
// their contents need (an amount to its last digits) or widening its window
// past the screen. Where the width holds the band it stands exactly as the
// band would, with no scroll bar and no frame; narrower, it takes the band's
// least width inside and a scroll bar below, and the field the focus goes to
// is scrolled into sight however it gets there (focusinsight.h). It never scrolls up and down: it is as tall as the
// band, plus the scroll bar when there is one.
class SideScroll : public QScrollArea {
public:
    explicit SideScroll(QWidget *band, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    int barHeight() const;
    int m_bar = 0;
};

} // namespace kit
