#pragma once
#include <QFont>
#include <QPair>
#include <QString>
#include <QVector>

#include <climits>
#include <functional>
#include <optional>

#include "kit/text/money.h"
#include "kit/ui/textwidth.h"

namespace kit {

class Dataset;
class GridModel;

// The rows of one number or identifier column whose shown text may be its
// widest, over every row of the grid's dataset, and kept so as rows come, go
// and change: a list measured once follows a typed cell, an added row or a
// removed one by that row alone, and is measured whole again only when its
// widest row shrinks or leaves (or its rows are read anew).
//  - A number (an amount, a count) without a formatter: its text grows with
//    its size, so its largest and smallest value, a null and a zero (which
//    may show texts of their own) stand for every row.
//  - A text: its widest texts by their estimates (see WidestTexts), read
//    from the dataset as stored, without a QVariant, where it can.
class ColumnRows {
public:
    bool isMeasured() const { return m_measured; }
    void forget() { m_measured = false; }
    // Every row of the dataset, when not measured since the rows last changed as a whole.
    void measure(const GridModel &model, int column, const QFont &font);
    // The same a row at a time, for measuring several columns in one pass
    // over the rows (a row's cells are stored together): begin, then every row in turn.
    void begin(const GridModel &model, int column, const QFont &font);
    void take(const GridModel &model, int column, int row)
    {
        if (m_kind == Kind::Number) takeNumber(model, column, row, false);
        else takeText(model, column, row, false);
    }
    // Several columns measured over every row at once (each after begin): a
    // row's cells are stored together, and a long list is shared among the
    // processor's cores, each reading only what the dataset stores.
    // `beside` runs on a thread of the pool while the rows are measured (work
    // of its own that only reads the rows too, such as the footer's sums;
    // on this thread when the pool has none free); what it throws is thrown here.
    static void measureRows(const GridModel &model, const QVector<QPair<ColumnRows *, int>> &columns,
                            const std::function<void()> &beside = {});

    // Rows (dataset rows) come, go and change; nothing while not measured.
    void rowsInserted(const GridModel &model, int column, int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(const GridModel &model, int column, int first, int last);

    // The dataset rows to lay out as the cells draw them, the likely widest first.
    QVector<int> candidates() const;
    // In px, the most the text of candidates()[index] may lay out to: once a
    // laid-out one reaches it, the rest need not be laid out (INT_MAX: unknown).
    int reachOf(int index) const { return m_kind != Kind::Number && m_texts ? m_texts->reachOf(index) : INT_MAX; }
    // In px, what the text of a row that is not a candidate takes at most (0: none such).
    int floorWidth() const { return m_texts ? m_texts->floorWidth() : 0; }

    // The px the candidates' cells took when last laid out; -1 once they changed.
    int content = -1;

private:
    enum class Kind { Number, Text, Shown };
    struct Extremes {
        int most = -1, least = -1, null = -1, zero = -1;
        Money mostValue, leastValue;
        QVector<int> odd;   // values that are no number: shown by the text they bring
    };
    // What one share of the rows gave, merged into the column afterwards;
    // the rows it could not read on its own are taken after it.
    struct Share {
        Extremes numbers;
        std::optional<WidestTexts> texts;
        int null = -1;   // a text column's first null: every null shows the same text
        QVector<int> later;
    };
    bool shareable() const { return (m_kind == Kind::Number && m_stored) || m_kind == Kind::Text; }
    void takeInto(Share &share, int column, int row) const;
    void merge(Share &share, const GridModel &model, int column);
    static void note(Extremes &e, int read, const Money &m, int row);
    void takeNumber(const GridModel &model, int column, int row, bool replacing);
    void takeText(const GridModel &model, int column, int row, bool replacing);
    static void shift(int &row, int first, int by)
    {
        if (row >= first) row += by;
    }

    bool m_measured = false;
    Kind m_kind = Kind::Shown;
    // Taken when measuring begins: asked for every cell.
    const Dataset *m_ds = nullptr;
    bool m_stored = false;    // a column of the dataset, not computed by the grid
    bool m_integer = false;   // stored as whole numbers
    Extremes m_numbers;
    std::optional<WidestTexts> m_texts;
    QString m_nullText;   // what a null shows in a text column
};

} // namespace kit
