#pragma once
#include <QFont>
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

class QTableView;

namespace kit {

// A text's width in one font, estimated without laying it out: the advances
// of its characters and the kerning of each neighbouring pair, each measured
// once per font (the tables are shared by every list in that font). Shaping
// every cell of a long list cost more than the list's read; summing the
// characters alone misjudged a text by as much as a letter or two either way
// (kerning narrows "AV", "LT", ...), so a text with no kerned pairs could lose
// its place among the widest to narrower ones. With the pairs counted, a
// laid-out width stays within slack() of its estimate.
// The tables are measured and read on the GUI thread only; a thread of the
// pool estimates from a Known copy handed to it.
class TextAdvances {
public:
    struct Tables;
    explicit TextAdvances(const QFont &font);
    qreal of(const QString &text);
    // The same for a text kept as UTF-8 (a list's stored cell), without decoding it.
    qreal ofUtf8(const char *utf8, qsizetype size);
    // What the font's tables hold at this moment, copied, never written
    // again: a thread of the pool estimates from it while this thread goes
    // on measuring into the tables. Made anew only once something was measured since.
    class Known {
    public:
        // The text's estimate, as ofUtf8 gives it; false when a character
        // or pair of the text was not measured when the copy was made.
        bool ofUtf8(const char *utf8, qsizetype size, qreal &out) const;

    private:
        friend struct Tables;
        Known() = default;
        std::unique_ptr<float[]> advance, step;
    };
    std::shared_ptr<const Known> known() const;
    // How much wider than its estimate a text may lay out, in px.
    qreal slack() const;

private:
    std::shared_ptr<Tables> m_t;
};

// The widest of any number of texts in one font, each text given with a key
// (a row), kept as texts come, change and go: every text is estimated by its
// advances and the widest estimates are kept; only those are laid out, as
// the font draws them. A text left out is never wider than floorWidth(), so
// width() is never short of any text's laid-out width, whatever its letters.
class WidestTexts {
public:
    explicit WidestTexts(const QFont &font) : m_font(font), m_advances(font) {}
    const QFont &font() const { return m_font; }
    void add(const QString &text, int key);
    void addUtf8(const char *utf8, qsizetype size, int key);
    // The text of `key` changed, or left (its row removed). False when it was
    // the widest kept one and has shrunk or gone: the texts may now be
    // narrower than width() says, which only measuring them all again tells.
    bool change(int key, const QString &text);
    bool changeUtf8(int key, const char *utf8, qsizetype size);
    // addUtf8 estimated from `known` (a copy of this font's tables, see
    // TextAdvances::Known); false, with nothing added, when it lacks a letter of the text.
    bool addKnownUtf8(const TextAdvances::Known &known, const char *utf8, qsizetype size, int key);
    std::shared_ptr<const TextAdvances::Known> known() const { return m_advances.known(); }
    // The texts of another (in the same font, with other keys) as if added here.
    void merge(const WidestTexts &other);
    bool drop(int key);
    // Keys from `from` on move by `by` (rows inserted or removed before them).
    void shiftKeys(int from, int by);
    void clear();

    // Laid out: the widest text's width in px (0 with none); never short of
    // any text given, kept or not.
    int width() const;
    // The keys of the kept texts, widest estimate first.
    QVector<int> keys() const;
    // In px, the most the kept text at `index` (in keys()' order) may lay out to.
    int reachOf(int index) const;
    // In px, what every text that is not kept takes at most (0 with none left out).
    int floorWidth() const;

private:
    static constexpr int Kept = 16;
    struct Candidate {
        qreal estimate;
        QString text;
        int key;
        mutable int exact = -1;   // laid out, when asked
    };
    void insert(qreal estimate, const QString &text, int key);
    bool take(int at);   // false when the widest went
    int find(int key) const;
    QFont m_font;
    TextAdvances m_advances;
    QVector<Candidate> m_kept;   // widest estimate first
    qreal m_floor = 0;           // no text left out has a larger estimate
};

// A plain table (a picker's drop-down, a small list) sized as the grid sizes
// its columns: each visible column as wide as its caption and its widest value
// over every row, with the grid's air; the table at least as wide as its
// columns, within the screen. Sized again when the model's rows change.
void fitTableColumns(QTableView *view);

} // namespace kit
