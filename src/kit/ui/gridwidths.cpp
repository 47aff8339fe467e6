#include "kit/ui/gridwidths.h"

#include "kit/ui/gridmodel.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace kit {

namespace {

enum class Read { Value, Null, Odd };

// A number cell as an amount, without a QVariant where the dataset can (a
// stored column, `stored`; an integer column asked as one first).
Read readNumber(const GridModel &model, const Dataset *ds, int column, int row, bool stored, bool integer, Money &out)
{
    bool null = false;
    try {
        if (stored) {
            if (!integer && ds->moneyAt(row, column, out, null)) return null ? Read::Null : Read::Value;
            qint64 whole = 0;
            if (ds->integerAt(row, column, whole, null)) {
                if (null) return Read::Null;
                out = Money::fromInt(whole);
                return Read::Value;
            }
            if (integer && ds->moneyAt(row, column, out, null)) return null ? Read::Null : Read::Value;
        }
        const QVariant v = model.value(row, column);
        if (!v.isValid() || v.isNull()) return Read::Null;
        out = moneyFromVariant(v);
        return Read::Value;
    } catch (const std::exception &) {
        return Read::Odd;
    }
}

} // namespace

void ColumnRows::measure(const GridModel &model, int column, const QFont &font)
{
    if (m_measured) return;
    begin(model, column, font);
    const Dataset *ds = model.dataset();
    const int n = ds ? ds->recordCount() : 0;
    for (int r = 0; r < n; ++r) take(model, column, r);
}

ColumnRows::Way ColumnRows::wayOf(const GridModel &model, int column)
{
    const FieldType type = model.columnDef(column).type;
    Way way;
    way.stored = !model.isComputed(column);
    way.integer = type == FieldType::Integer;
    const bool formatted = bool(model.settings(model.fieldName(column)).formatter);
    way.kind = (type == FieldType::Money || type == FieldType::Integer) && !formatted ? Kind::Number
               : type == FieldType::String && !formatted && way.stored                ? Kind::Text
                                                                                    : Kind::Shown;
    return way;
}

void ColumnRows::begin(const GridModel &model, int column, const QFont &font)
{
    m_measured = true;
    content = -1;
    m_numbers = {};
    m_texts.reset();
    m_ds = model.dataset();
    const Way way = wayOf(model, column);
    m_kind = way.kind;
    m_stored = way.stored;
    m_integer = way.integer;
    if (m_kind != Kind::Number) {
        m_texts.emplace(font);
        m_nullText = model.cellText(column, QVariant());
    }
}

void ColumnRows::takeNumber(const GridModel &model, int column, int row, bool replacing)
{
    Extremes &e = m_numbers;
    Money m;
    const Read read = readNumber(model, m_ds, column, row, m_stored, m_integer, m);
    if (replacing) {
        // The row stood for the column: kept only where it still does, else every row is measured again.
        if (row == e.most || row == e.least || row == e.null || row == e.zero || e.odd.contains(row)) {
            const bool holds = (row != e.null || read == Read::Null) && (row != e.zero || (read == Read::Value && m.isZero()))
                               && !e.odd.contains(row)
                               && (row != e.most || (read == Read::Value && m >= e.mostValue))
                               && (row != e.least || (read == Read::Value && m <= e.leastValue));
            if (!holds) {
                m_measured = false;
                return;
            }
        }
    }
    note(e, int(read), m, row);
}

void ColumnRows::note(Extremes &e, int read, const Money &m, int row)
{
    switch (Read(read)) {
    case Read::Null:
        if (e.null < 0) e.null = row;
        return;
    case Read::Odd:
        if (e.odd.size() < 4) e.odd << row;
        return;
    case Read::Value: break;
    }
    if (m.isZero() && e.zero < 0) e.zero = row;
    if (e.most < 0 || m > e.mostValue) e.most = row, e.mostValue = m;
    if (e.least < 0 || m < e.leastValue) e.least = row, e.leastValue = m;
}

namespace {

// The cells of a dataset's rows, by visible row.
struct DatasetCells {
    const Dataset *ds;
    bool moneyAt(int row, int col, Money &out, bool &null) const { return ds->moneyAt(row, col, out, null); }
    bool integerAt(int row, int col, qint64 &out, bool &null) const { return ds->integerAt(row, col, out, null); }
    bool textAt(int row, int col, const char *&utf8, qsizetype &size, bool &null) const
    {
        return ds->textAt(row, col, utf8, size, null);
    }
};

// The cells of rows as a reader stored them: `records[r - first]` is row r.
struct RecordCells {
    const char *const *records;
    int first, columns;
    bool moneyAt(int row, int col, Money &out, bool &null) const
    {
        return RowStore::moneyOf(records[row - first], columns, col, out, null);
    }
    bool integerAt(int row, int col, qint64 &out, bool &null) const
    {
        return RowStore::integerOf(records[row - first], columns, col, out, null);
    }
    bool textAt(int row, int col, const char *&utf8, qsizetype &size, bool &null) const
    {
        return RowStore::textOf(records[row - first], columns, col, utf8, size, null);
    }
};

} // namespace

// Only what the dataset stores is read here: a row read otherwise is left for later.
template <class Cells>
void ColumnRows::fill(Share &share, Way way, const Cells &cells, int column, int row)
{
    bool null = false;
    if (way.kind == Kind::Number) {
        try {
            Money m;
            if (!way.integer && cells.moneyAt(row, column, m, null)) return note(share.numbers, int(null ? Read::Null : Read::Value), m, row);
            qint64 whole = 0;
            if (cells.integerAt(row, column, whole, null))
                return note(share.numbers, int(null ? Read::Null : Read::Value), null ? Money() : Money::fromInt(whole), row);
        } catch (const std::exception &) {
            // A whole number beyond an amount's range: read as the column reads it.
        }
        share.later << row;
        return;
    }
    const char *utf8 = nullptr;
    qsizetype size = 0;
    if (!cells.textAt(row, column, utf8, size, null)) {
        share.later << row;
    } else if (null) {
        if (share.null < 0) share.null = row;
    } else if (!share.texts->addKnownUtf8(*share.known, utf8, size, row)) {
        share.later << row;
    }
}

// A share reads the rows and its own copy of the font's tables: it runs beside others.
void ColumnRows::takeInto(Share &share, int column, int row) const
{
    fill(share, way(), DatasetCells{m_ds}, column, row);
}

void ColumnRows::merge(Share &share, const GridModel &model, int column)
{
    if (m_kind == Kind::Number) {
        // Shares come in row order: the first row of a kind stays the one noted.
        const Extremes &o = share.numbers;
        Extremes &e = m_numbers;
        if (e.null < 0) e.null = o.null;
        if (e.zero < 0) e.zero = o.zero;
        for (int r : o.odd)
            if (e.odd.size() < 4) e.odd << r;
        if (o.most >= 0 && (e.most < 0 || o.mostValue > e.mostValue)) e.most = o.most, e.mostValue = o.mostValue;
        if (o.least >= 0 && (e.least < 0 || o.leastValue < e.leastValue)) e.least = o.least, e.leastValue = o.leastValue;
    } else {
        m_texts->merge(*share.texts);
        if (share.null >= 0) take(model, column, share.null);
    }
    for (int r : std::as_const(share.later)) take(model, column, r);
}

void ColumnRows::measureRows(const GridModel &model, const QVector<QPair<ColumnRows *, int>> &columns,
                             const std::function<void()> &beside, int from)
{
    const Dataset *ds = model.dataset();
    const int n = ds ? ds->recordCount() : 0;
    for (const auto &[rows, l] : columns) {
        rows->m_ds = ds;
        rows->content = -1;
    }
    // The work beside the measure goes first, on a thread of its own: it
    // reads the rows as long as a share does, and would otherwise be what
    // this thread waits for. It reads what it was given, never the model.
    // Whatever happens here, nothing leaves while a task still works on this frame's data.
    PoolTasks besideTask;
    if (beside) besideTask.start(beside);
    // The first rows on this thread: they measure the letters and pairs the
    // list uses, which the shares then find measured.
    constexpr int Alone = 512, RowsPerShare = 512;
    const int first = qMin(n, from + Alone);
    for (int r = from; r < first; ++r)
        for (const auto &[rows, l] : columns) rows->take(model, l, r);
    QVector<QPair<ColumnRows *, int>> shared, alone;
    for (const auto &pair : columns) (pair.first->shareable() ? shared : alone) << pair;
    const int shares = std::clamp((n - first) / RowsPerShare, 1, qMax(1, QThread::idealThreadCount()));
    if (shared.isEmpty() || shares < 2) {
        for (int r = first; r < n; ++r)
            for (const auto &[rows, l] : columns) rows->take(model, l, r);
        besideTask.join();
        return;
    }
    // shares x columns, each share's made here, with a copy of the font's
    // tables as the first rows left them (the tables are this thread's).
    std::vector<std::vector<Share>> work(size_t(shares), std::vector<Share>(size_t(shared.size())));
    for (auto &row : work)
        for (int i = 0; i < shared.size(); ++i)
            if (shared[i].first->m_kind == Kind::Text) {
                Share &share = row[size_t(i)];
                share.texts.emplace(shared[i].first->m_texts->font());
                share.known = share.texts->known();
            }
    const auto run = [&](int s) {
        const int from = first + int(qint64(n - first) * s / shares), to = first + int(qint64(n - first) * (s + 1) / shares);
        std::vector<Share> &mine = work[size_t(s)];
        for (int r = from; r < to; ++r)
            for (int i = 0; i < shared.size(); ++i) shared[i].first->takeInto(mine[size_t(i)], shared[i].second, r);
    };
    {
        PoolTasks sharesTasks;
        for (int s = 1; s < shares; ++s) sharesTasks.start([&run, s] { run(s); });
        run(0);
        sharesTasks.join();
    }
    besideTask.join();
    // The columns that read through the model, and what the shares left,
    // once every share has ended.
    for (int r = first; r < n; ++r)
        for (const auto &[rows, l] : std::as_const(alone)) rows->take(model, l, r);
    for (int s = 0; s < shares; ++s)
        for (int i = 0; i < shared.size(); ++i) shared[i].first->merge(work[size_t(s)][size_t(i)], model, shared[i].second);
}

void ColumnRows::takeText(const GridModel &model, int column, int row, bool replacing)
{
    WidestTexts &w = *m_texts;
    bool sound = true;
    const char *utf8 = nullptr;
    qsizetype size = 0;
    bool null = false;
    if (m_kind == Kind::Text && m_ds->textAt(row, column, utf8, size, null)) {
        if (null && replacing) sound = w.change(row, m_nullText);
        else if (null) w.add(m_nullText, row);
        else if (replacing) sound = w.changeUtf8(row, utf8, size);
        else w.addUtf8(utf8, size, row);
    } else {
        QString text;
        if (m_kind == Kind::Text) {
            // A text field shows its value as it stands: only a null asks for the column's own text.
            const QVariant v = model.value(row, column);
            text = v.metaType().id() == QMetaType::QString && !v.isNull() ? v.toString() : model.displayText(row, column);
        } else {
            text = model.displayText(row, column);
        }
        if (replacing) sound = w.change(row, text);
        else w.add(text, row);
    }
    if (!sound) m_measured = false;
}

void ColumnRows::rowsInserted(const GridModel &model, int column, int first, int last)
{
    if (!m_measured) return;
    m_ds = model.dataset();
    content = -1;
    const int by = last - first + 1;
    if (m_kind == Kind::Number) {
        Extremes &e = m_numbers;
        for (int *r : {&e.most, &e.least, &e.null, &e.zero}) shift(*r, first, by);
        for (int &r : e.odd) shift(r, first, by);
    } else {
        m_texts->shiftKeys(first, by);
    }
    for (int r = first; r <= last && m_measured; ++r) {
        if (m_kind == Kind::Number) takeNumber(model, column, r, false);
        else takeText(model, column, r, false);
    }
}

void ColumnRows::rowsRemoved(int first, int last)
{
    if (!m_measured) return;
    content = -1;
    const int by = -(last - first + 1);
    const auto gone = [&](int r) { return r >= first && r <= last; };
    if (m_kind == Kind::Number) {
        Extremes &e = m_numbers;
        // The extremes are found again over every row (a number column is read quickly).
        if (gone(e.most) || gone(e.least) || gone(e.null) || gone(e.zero) || std::any_of(e.odd.begin(), e.odd.end(), gone)) {
            m_measured = false;
            return;
        }
        for (int *r : {&e.most, &e.least, &e.null, &e.zero}) shift(*r, last + 1, by);
        for (int &r : e.odd) shift(r, last + 1, by);
        return;
    }
    for (int r : m_texts->keys())
        if (gone(r) && !m_texts->drop(r)) m_measured = false;
    m_texts->shiftKeys(last + 1, by);
}

void ColumnRows::rowsChanged(const GridModel &model, int column, int first, int last)
{
    if (!m_measured) return;
    m_ds = model.dataset();
    content = -1;
    for (int r = first; r <= last && m_measured; ++r) {
        if (m_kind == Kind::Number) takeNumber(model, column, r, true);
        else takeText(model, column, r, true);
    }
}

QVector<int> ColumnRows::candidates() const
{
    if (m_kind != Kind::Number) return m_texts ? m_texts->keys() : QVector<int>();
    const Extremes &e = m_numbers;
    QVector<int> out = e.odd;
    for (int r : {e.most, e.least, e.null, e.zero})
        if (r >= 0 && !out.contains(r)) out << r;
    return out;
}

// ---------------------------------------------------------------- rows as they are read

RowsAhead::Block &RowsAhead::newBlock()
{
    // Made on the reading thread (the GUI thread, whose the font's tables
    // are): its task estimates from a copy of them as they are now.
    auto block = std::make_unique<Block>();
    const Plan &plan = m_reading->plan;
    block->shares.resize(size_t(plan.measured.size()));
    for (int i = 0; i < plan.measured.size(); ++i)
        if (plan.measured[i].second.kind == ColumnRows::Kind::Text) {
            ColumnRows::Share &share = block->shares[size_t(i)];
            share.texts.emplace(plan.font);
            share.known = share.texts->known();
        }
    block->sums.resize(size_t(plan.summed.size()));
    m_blocks.push_back(std::move(block));
    return *m_blocks.back();
}

void RowsAhead::work(Block &block, const std::vector<const char *> &records, int first) const
{
    try {
        const Plan &plan = m_reading->plan;
        const RecordCells cells{records.data(), first, m_columns};
        const int end = first + int(records.size());
        for (int r = first; r < end; ++r)
            for (int i = 0; i < plan.measured.size(); ++i)
                ColumnRows::fill(block.shares[size_t(i)], plan.measured[i].second, cells, plan.measured[i].first, r);
        for (int i = 0; i < plan.summed.size(); ++i) {
            Sum &sum = block.sums[size_t(i)];
            for (int r = first; r < end && !sum.unread; ++r) {
                Money m;
                bool null = false;
                if (!cells.moneyAt(r, plan.summed[i], m, null)) sum.unread = true;
                else if (!null) sum.sum.add(m);
            }
        }
    } catch (...) {
        block.failed = true;   // measured after the read as usual
    }
}

void RowsAhead::arrived(const char *const *records, int first, int count, int columns)
{
    if (!m_planned) {
        m_planned = true;
        m_columns = columns;
        std::optional<Plan> plan = m_planOf ? m_planOf() : std::nullopt;
        if (plan) {
            const auto beyond = [columns](int column) { return column < 0 || column >= columns; };
            plan->measured.removeIf([&](const QPair<int, ColumnRows::Way> &m) { return beyond(m.first); });
            plan->summed.removeIf(beyond);
        }
        if (!plan || (plan->measured.isEmpty() && plan->summed.isEmpty())) return;
        m_reading = std::make_unique<Result>();
        m_reading->plan = std::move(*plan);
    }
    if (!m_reading) return;
    if (m_pending.empty()) m_pendingFirst = first;
    m_pending.insert(m_pending.end(), records, records + count);
    if (int(m_pending.size()) >= TaskRows) submit();
}

void RowsAhead::submit()
{
    Block &block = newBlock();
    auto records = std::make_shared<const std::vector<const char *>>(std::exchange(m_pending, {}));
    const int first = m_pendingFirst;
    m_tasks.start([this, &block, records, first] { work(block, *records, first); });
}

void RowsAhead::ended(bool whole, quint64 version)
{
    // The last rows on this thread, while the tasks end: it would only wait for them.
    if (m_reading && !m_pending.empty()) {
        Block &block = newBlock();
        work(block, std::exchange(m_pending, {}), m_pendingFirst);
    }
    m_tasks.join();   // work() throws nothing: a failure marks its block
    m_read.reset();
    const bool sound = std::none_of(m_blocks.begin(), m_blocks.end(), [](const auto &b) { return b->failed; });
    if (m_reading && whole && sound) {
        m_reading->version = version;
        m_reading->sums.resize(size_t(m_reading->plan.summed.size()));
        for (const auto &block : m_blocks) {
            for (size_t i = 0; i < block->sums.size(); ++i) {
                Sum &sum = m_reading->sums[i];
                sum.sum += block->sums[i].sum;
                sum.unread = sum.unread || block->sums[i].unread;
            }
            m_reading->blocks.push_back(std::move(block->shares));
        }
        m_read = std::move(m_reading);
    }
    m_reading.reset();
    m_blocks.clear();
    m_pending.clear();
    m_planned = false;
}

std::unique_ptr<RowsAhead::Result> RowsAhead::take(quint64 version)
{
    std::unique_ptr<Result> read = std::move(m_read);
    return read && read->version == version ? std::move(read) : nullptr;
}

bool RowsAhead::Result::adopt(ColumnRows &rows, int column, const GridModel &model)
{
    int at = -1;
    for (int i = 0; i < plan.measured.size() && at < 0; ++i)
        if (plan.measured[i].first == column) at = i;
    if (at < 0 || plan.measured[at].second != rows.way()) return false;
    if (rows.m_kind == ColumnRows::Kind::Text && !(rows.m_texts && rows.m_texts->font() == plan.font)) return false;
    // In row order, as the shares of a measure are merged.
    for (auto &shares : blocks) rows.merge(shares[size_t(at)], model, column);
    return true;
}

} // namespace kit
