#pragma once
// The pieces a Grid is made of; nothing outside grid.cpp uses them directly.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>
#include <QWidget>

#include <unordered_map>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kit {

class Grid;

// The cells' delegate. Enter (and Up or Down in a line editor) ends an edit at
// once, where Qt's own delegate ends it later from the event loop or not at
// all, so whatever the key goes on to do in the list (move to the next cell,
// add a row) finds the value stored and the editor gone, and the view is
// never handed an editor it has already let go.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // True while the Enter that ended an edit travels on to the table.
    bool enterEndedEdit() const { return m_enterEndedEdit; }
    // A cell of one line of text is drawn as the style draws it, but laid out
    // once: the style measures and lays out every text three times over,
    // which was most of the cost of showing a screen of rows.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // A cell's text as drawn: cut to its width if need be, shaped, and the
    // height of its line.
    struct Shaped {
        QList<QGlyphRun> runs;
        int height = 0;
    };
    const Shaped &shape(const QStyleOptionViewItem &opt, int width) const;
    // What is kept for one font: its characters' advances and its texts as
    // shaped. A list mixes a few fonts (bold amounts beside plain texts), so
    // each keeps its own. Every grid of the program draws from the same
    // store: a window opened again (the part picker, for each part line)
    // shows the texts it showed last time.
    struct FontKept {
        QHash<char16_t, qreal> advances;
        QHash<QString, Shaped> shaped;
    };
    struct Kept {
        std::unordered_map<QString, FontKept> fonts;   // by QFont::key(); nodes stay put
        quint64 generation = 0;                        // counts the times fonts was emptied
    };
    static Kept &kept();
    void useFont(const QFont &font) const;
    // A text's width in the font in use as the sum of its characters'
    // advances, each measured once: enough to see that a text is far too
    // wide for its cell.
    qreal roughWidth(const QString &text) const;
    bool m_enterEndedEdit = false;
    mutable QFont m_font;
    mutable FontKept *m_kept = nullptr;   // of m_font, in kept().fonts while m_generation is current
    mutable quint64 m_generation = 0;
};

// The table itself: draws group lines across the whole row and opens or
// closes a group by its arrow, a double click or the keyboard.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(Grid *grid);
    // Lays out and draws the rows now (a list's first rows, while the rest
    // is still read), not when the event loop comes round.
    void paintNow();
    // After the model and the row header are set: rows added below the last
    // one on screen change only the scroll bar. The table would lay out and
    // draw every row on screen again (a list's rest, read behind its first
    // screen, would have it drawn twice).
    void followRowCount();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // A cell whose text does not fit shows it whole on hover.
    bool viewportEvent(QEvent *e) override;

private:
    int groupAt(int line) const;
    void toggleGroup(int group);
    void paintGridLines(const QRegion &region);
    void rowsCounted(int oldCount, int newCount);
    Grid *m_grid;
    GridDelegate *m_delegate;
    int m_insertedFirst = -1;   // the first line of the rows being added
};

// A header whose sections' sizes are kept by their captions. The table asks
// for its headers' size hints at every reset, column change and layout, and
// the style lays out every caption's text again each time (a list's row
// header has a section for each line). The size follows from the caption,
// the font, the style and whether sort arrows are shown (the model gives no
// other header roles), so it is kept by those.
class CaptionHeader : public QHeaderView {
    Q_OBJECT
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logical) const override;
    void changeEvent(QEvent *e) override;

private:
    mutable QHash<QString, QSize> m_sectionSizes;   // by sort arrows shown and caption
    mutable QFont m_sizesFont;                      // they were measured in
    mutable const QStyle *m_sizesStyle = nullptr;
};

// The column header with the filter row under the captions: one editor per
// column, kept over its column while columns move, resize or scroll.
class GridHeader : public CaptionHeader {
    Q_OBJECT
public:
    explicit GridHeader(Grid *grid);
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const { return m_filterVisible; }
    void setFilterText(int logical, const QString &text); // without filterEdited
    QLineEdit *filterEdit(int logical) const;
    void layoutEditors();
    // Called by the grid's destructor: the header asks the grid nothing more.
    void gridGoes();
    QSize sizeHint() const override;

signals:
    void filterEdited(int logical, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void ensureEditors();
    int editHeight() const;
    Grid *m_grid;
    QVector<QLineEdit *> m_edits;
    bool m_filterVisible = false;
};

// The summary row under the table, drawn at the header's column positions.
// A sum wider than its column is cut at its end with "…" and shown whole on hover.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr int TextMargin = 4; // px between a sum and its cell's edges
    explicit GridFooter(Grid *grid);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The cell of a column under the footer, in footer coordinates.
    QRect cellRect(int logical) const;
    int logicalAt(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    int viewportLeft() const;
    Grid *m_grid;
};

// The strip above the table: while the grid is grouped, its column and the
// group buttons; as the group-by box, also the invitation to drop a header.
class GridGroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GridGroupBar(Grid *grid);
    void setText(const QString &text);
    void setButtonsVisible(bool on);
    void setDark(bool on);

private:
    QLabel *m_label;
    QList<QToolButton *> m_buttons;
};

} // namespace kit
