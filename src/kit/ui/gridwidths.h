#pragma once
#include <QFont>
#include <QPair>
#include <QString>
#include <QVector>

#include <climits>
#include <functional>
#include <optional>

#include "kit/db/rowstore.h"
#include "kit/text/money.h"
#include "kit/ui/textwidth.h"

#include "kit/ui/pooltasks.h"

#include <memory>
#include <vector>

namespace kit {

class Dataset;
class GridModel;
class RowsAhead;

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
    // How a column's rows are read: as numbers, as texts, or (neither, or
    // computed by the grid) by the text they show.
    enum class Kind { Number, Text, Shown };
    struct Way {
        Kind kind = Kind::Shown;
        bool stored = false;    // a column of the dataset, not computed by the grid
        bool integer = false;   // stored as whole numbers
        bool operator==(const Way &) const = default;
        // Read from what the dataset stores alone, so by any thread.
        bool shareable() const { return (kind == Kind::Number && stored) || kind == Kind::Text; }
    };
    static Way wayOf(const GridModel &model, int column);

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
    // From `from` on: the rows after it were appended to a list measured up to it.
    static void measureRows(const GridModel &model, const QVector<QPair<ColumnRows *, int>> &columns,
                            const std::function<void()> &beside = {}, int from = 0);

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

    // A number column's rows that stand for all of them.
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
        // The font's tables as they were when the share was made: all it estimates from.
        std::shared_ptr<const TextAdvances::Known> known;
        int null = -1;   // a text column's first null: every null shows the same text
        QVector<int> later;
    };

private:
    friend class RowsAhead;
    Way way() const { return {m_kind, m_stored, m_integer}; }
    bool shareable() const { return way().shareable(); }
    void takeInto(Share &share, int column, int row) const;
    // A cell of `row` into `share`, read from `cells` (a source of stored
    // cells: the dataset, or records as read), estimated from the share's
    // copy of the font's tables: a text in letters it lacks is left for later.
    template <class Cells>
    static void fill(Share &share, Way way, const Cells &cells, int column, int row);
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

// What a grid learns of a list's rows while the server sends them: set as
// its dataset's rows watch (RowStore::Watch), it measures the columns that are
// measured over every row, and adds up the footer's sums, a block of rows at
// a time on the pool's threads while the rest is still on the wire. The grid
// then takes what it learned for the rows it shows, instead of a pass over
// them after the read. Each read asks for the plan anew (the columns as the
// grid has them then); what it gave serves only rows of the version it read.
class RowsAhead : public RowStore::Watch {
public:
    struct Plan {
        QFont font;
        QVector<QPair<int, ColumnRows::Way>> measured;   // columns, each shareable
        QVector<int> summed;                             // columns whose amounts are added
    };
    struct Sum {
        MoneySum sum;
        bool unread = false;   // a cell held no amount: the column is added as usual
    };
    struct Result {
        Plan plan;
        quint64 version = 0;
        std::vector<std::vector<ColumnRows::Share>> blocks;   // in row order, a share per measured column
        std::vector<Sum> sums;                                // per summed column
        // The measure of `rows` (measured afresh since begin) taken from what
        // was learned: false when this column was not measured so.
        bool adopt(ColumnRows &rows, int column, const GridModel &model);
    };

    // `plan` is asked on the reading thread at the first block of each read;
    // no plan, nothing is done.
    explicit RowsAhead(std::function<std::optional<Plan>()> plan) : m_planOf(std::move(plan)) {}
    void arrived(const char *const *records, int first, int count, int columns) override;
    void ended(bool whole, quint64 version) override;
    // What the last read gave, when it read rows of `version`; once.
    std::unique_ptr<Result> take(quint64 version);

private:
    static constexpr int TaskRows = 512;   // rows handed to one task of the pool
    struct Block {
        std::vector<ColumnRows::Share> shares;
        std::vector<Sum> sums;
        bool failed = false;
    };
    Block &newBlock();
    void work(Block &block, const std::vector<const char *> &records, int first) const;
    void submit();

    std::function<std::optional<Plan>()> m_planOf;
    std::unique_ptr<Result> m_reading, m_read;
    std::vector<std::unique_ptr<Block>> m_blocks;   // of the read under way
    std::vector<const char *> m_pending;            // told, not yet handed on
    int m_pendingFirst = 0;
    int m_columns = 0;
    bool m_planned = false;
    PoolTasks m_tasks;
};

} // namespace kit
