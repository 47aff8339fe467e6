#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QVector>

class QTableView;

namespace kit {

// A text's width in one font as the sum of its characters' advances, each
// measured once: shaping every cell of a list cost more than the list's read.
// Kerning narrows a pair far more often than it widens one, and every column
// is fitted with air to spare; a text of surrogate pairs is measured whole.
class TextAdvances {
public:
    explicit TextAdvances(const QFont &font) : m_fm(font) {}
    qreal of(const QString &text);

private:
    // Latin letters (Turkish ones among them) in a table, the rest by hash:
    // a long list asks for every character of every code.
    static constexpr char16_t TableSize = 0x250;
    QFontMetricsF m_fm;
    QVector<qreal> m_table;   // -1: not measured yet
    QHash<char16_t, qreal> m_width;
};

// The widest of any number of texts in one font, without laying each out:
// every text is estimated by its advances, the few widest estimates are kept
// (with a key each, a row), and only those are laid out as the font draws them.
class WidestTexts {
public:
    explicit WidestTexts(const QFont &font) : m_font(font), m_advances(font) {}
    void add(const QString &text, int key);
    // Laid out: the widest kept text's width in px (0 with none), and the keys of the kept ones.
    int width() const;
    QVector<int> keys() const;

private:
    static constexpr int Kept = 4;
    struct Candidate {
        qreal estimate;
        QString text;
        int key;
    };
    QFont m_font;
    TextAdvances m_advances;
    QVector<Candidate> m_kept;   // widest estimate first
};

// A plain table (a picker's drop-down, a small list) sized as the grid sizes
// its columns: each visible column as wide as its caption and its widest value
// over every row, with the grid's air; the table at least as wide as its
// columns, within the screen. Sized again when the model's rows change.
void fitTableColumns(QTableView *view);

} // namespace kit
