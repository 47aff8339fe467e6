#pragma once
#include "kit/db/rowstore.h"
#include "kit/text/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace kit {

class Connection;
class Dataset;

enum class FieldType { String, Memo, Integer, Money, Date, Time, DateTime, Bool, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;            // characters for text fields; 0 = unlimited
    QVariant defaultValue;   // given to a new row before onNewRecord runs
    // What a Money or Integer field holds; unset: a DECIMAL(20,5) or an INT column.
    std::optional<NumberLimits> limits;

    NumberLimits numberLimits() const;
};

// A handle on one field of a dataset. It reads the current row (or the edit
// buffer while editing) and writes the edit buffer.
class Field {
public:
    Field() = default;
    Field(Dataset *ds, int col) : m_ds(ds), m_col(col) {}
    bool isValid() const { return m_ds && m_col >= 0; }
    QString name() const;
    FieldType type() const;
    int size() const;
    int index() const { return m_col; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    qint64 asLargeInt() const;
    int asInteger() const { return int(asLargeInt()); }
    Money asMoney() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    // Assignment from code: converts to the field's type, no user handlers run.
    // Text longer than the field's width, or a number its column cannot hold,
    // is kept here and refused by post() with a message naming the field.
    void setValue(const QVariant &v) const;
    void clear() const { setValue(QVariant()); }
    // What a bound editor does: converts the typed text, assigns it and then
    // runs the dataset's field-edited handlers. A number is read by
    // parseNumber; text that is no number, or one outside the field's limits,
    // throws DbError naming the field and leaves the field as it was.
    void setText(const QString &text) const;
    // The value setText would assign, without assigning it (same refusals).
    QVariant valueOfText(const QString &text) const;

private:
    Dataset *m_ds = nullptr;
    int m_col = -1;
};

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// The cursor model forms are written against: rows held in memory (compactly,
// see RowStore), a current row, an edit buffer, a filter and change signals.
// MemTable, SqlQuery and SqlTable are datasets.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Row = QVector<QVariant>;

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // Fields
    void setFieldDefs(const std::vector<FieldDef> &defs);
    void addFieldDef(const FieldDef &def);
    const std::vector<FieldDef> &fieldDefs() const { return m_defs; }
    int fieldCount() const { return int(m_defs.size()); }
    int fieldIndex(const QString &name) const;   // -1 when absent (case-insensitive)
    // The table whose columns give the fields of the same name their width and
    // number range, read from the schema (once per table) whenever the dataset
    // opens on an open connection; declared widths stay where it has no such
    // column. A query with an update table takes that table.
    void setSchemaTable(const QString &table);
    QString schemaTable() const { return m_schemaTable; }
    Field fieldByName(const QString &name);       // throws DbError when absent
    Field findField(const QString &name);         // invalid Field when absent
    Field field(int col) { return Field(this, col); }
    Field operator[](const QString &name) { return fieldByName(name); }

    // Life cycle
    virtual void open();
    virtual void close();
    void refresh();   // reopen keeping the cursor on the same RecId where possible
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Cursor over the visible (filtered) rows; rows count from 0.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int row() const { return m_cur; }
    void setRow(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    qint64 recId() const;   // stable id of the current row, 0 when none

    // Editing
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void emptyTable();   // removes every row without writing anywhere

    // A list read again keeps the user's current row, known by its key
    // (keyFields()), where the list still has it; where it is gone, or there
    // was none, the current row is the one `topRow` names (a grid: its first
    // line), not one out of sight. Off by default: a dataset read for its
    // rows starts on its first.
    void setKeepsCurrentRow(bool on) { m_keepsRow = on; }
    bool keepsCurrentRow() const { return m_keepsRow; }
    void setTopRow(std::function<int()> topRow) { m_topRow = std::move(topRow); }
    // The fields a row is known by: SN where there is one.
    virtual QStringList keyFields() const;

    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions opts = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions opts = {})
    {
        return locate(QStringList{field}, QVariantList{value}, opts);
    }

    // Rows still to be read. A dataset may hold only the first part of its
    // result (a paged query) and read the rest as a list is scrolled through
    // (fetchMore) or when every row is needed (fetchAll: a filter, a sort, an
    // export, a print). Rows read later are appended behind the held ones.
    virtual bool canFetchMore() const { return false; }
    virtual void fetchMore() {}
    virtual void fetchAll() {}
    // The row count and the sums of some number columns over the whole
    // result, read rows and rows still to be read; a sum beyond what Money
    // holds is an invalid QVariant. nullopt when the dataset cannot say
    // (everything it has is held: add the rows up instead).
    struct ResultTotals {
        qint64 rows = 0;
        QVector<QVariant> sums;   // one per column asked for, in that order
    };
    virtual std::optional<ResultTotals> resultTotals(const QVector<int> &) { return std::nullopt; }

    // A filter predicate sees every row: a dataset with rows still to read
    // reads them first.
    using Filter = std::function<bool(const Dataset &, int storeRow)>;
    void setFilter(Filter f);
    void clearFilter() { setFilter(nullptr); }
    bool isFiltered() const { return bool(m_filter); }

    // Direct reads for models and reports (visible row, column).
    QVariant valueAt(int visibleRow, int col) const;
    // An amount read without a QVariant, for totals over many rows: true with
    // `null` or `out` set when the cell holds an amount or nothing; false when
    // it holds anything else (read it with valueAt then).
    bool moneyAt(int visibleRow, int col, Money &out, bool &null) const;
    // A text (as its stored UTF-8, valid until the rows change) and an integer
    // read so, for measuring every row of a list: false for a cell of another
    // kind or the row in the edit buffer (read it with valueAt then).
    bool textAt(int visibleRow, int col, const char *&utf8, qsizetype &size, bool &null) const;
    bool integerAt(int visibleRow, int col, qint64 &out, bool &null) const;
    int storeRowCount() const { return m_rows.size(); }   // every row, whatever the filter
    // The rows as they last changed (see RowStore::version): the same version, the same rows.
    quint64 rowsVersion() const { return m_rows.version(); }
    // Told of the rows of each list read in as they come off the wire (see
    // RowStore::Watch), by a subclass that reads them so; one watch, or none.
    void setRowsWatch(std::shared_ptr<RowStore::Watch> watch) { m_rowsWatch = std::move(watch); }
    const std::shared_ptr<RowStore::Watch> &rowsWatch() const { return m_rowsWatch; }
    // Between a list's first rows, shown while the rest is read, and the
    // rest (firstRowsShown, restLoaded): sums over the rows held are not the
    // list's yet, and no other statement can run on the connection.
    bool isReadingRest() const { return m_readingRest; }
    QVariant storeValue(int storeRow, int col) const;
    QVariant storeValue(int storeRow, const QString &field) const;
    int storeRowOf(int visibleRow) const { return m_view[visibleRow]; }

    // Hooks a form or data module fills in.
    std::function<void(Dataset &)> onNewRecord;
    std::function<void(Dataset &)> beforePost;     // throw DbError to refuse
    std::function<void(Dataset &, Field)> onFieldEdited;

    // Converts a value to the stored form of a field type.
    static QVariant coerce(const FieldDef &def, const QVariant &v);
    // Whether two values are the same stored value of a field (an empty text
    // is the same as no text).
    static bool sameValue(const FieldDef &def, const QVariant &a, const QVariant &b);
    // Why a field's value cannot be stored (too long for its width, outside
    // its number range), naming the field (`name`, else its stored name);
    // empty when it can.
    static QString refusal(const FieldDef &def, const QVariant &v, const QString &name = {});

signals:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int visibleRow);
    void rowInserted(int visibleRow);
    void aboutToAppendRows(int firstVisibleRow, int lastVisibleRow);
    void rowsAppended(int firstVisibleRow, int lastVisibleRow);
    // A list's first rows are held (a reset came before) and can be drawn
    // while the rest is read; restLoaded() follows the rest's append signals,
    // or the list's close when the read failed.
    void firstRowsShown();
    void restLoaded();
    // Around the read of a list that shows its first rows while the rest is
    // read (the window takes no input meanwhile): whatever is done to a list
    // between the two was given before the list was whole.
    void readBegins();
    void readEnded();
    void aboutToRemoveRow(int visibleRow);
    void rowRemoved(int visibleRow);
    void rowChanged(int visibleRow);
    void currentChanged(int visibleRow);
    void stateChanged();
    void fieldChanged(int col);       // the current row's (or edit buffer's) value changed
    void fieldEdited(int col);        // changed by a bound editor (the user)

protected:
    // Loading rows: subclasses fill rows in open() through these, or hand
    // over a whole store built by a reader (its width is the field count).
    void beginLoad();
    void loadRow(const Row &row);
    void endLoad();
    void loadRows(RowStore &&rows);
    // Rows that follow the held ones (the next part of the same result): they
    // go behind them, through the filter, with the append signals.
    void appendRows(RowStore &&rows);
    // A list's first rows held (loadRows) ahead of the rest: `all` is the
    // whole list, the held ones first; the rest go behind them as appendRows
    // puts them. Without `all` (the read failed) the list is closed.
    void beginRest(RowStore &&first);
    void endRest(std::optional<RowStore> all);
    // The first rows held and the rest given up (a read to be run again):
    // the list is empty, as before the read began.
    void dropRest();
    // Writing through: a subclass persists a posted row (throw DbError to refuse).
    virtual void doPost(Row &row, bool inserting, const QVector<bool> &changed);
    virtual void doDelete(const Row &row);
    // The connection the schema is read from (the default one).
    virtual Connection *schemaConnection() const;
    // A subclass may report the fields it found when loading.
    std::vector<FieldDef> m_defs;

private:
    friend class Field;
    QVariant currentValue(int col) const;
    void setCurrentValue(int col, const QVariant &v, bool byUser);
    void checkBrowse();
    void rebuildView();
    bool passes(int storeRow) const;
    void showStoreRowsFrom(int firstStore);
    void moveTo(int row);
    void setState(State s);
    void takeSchema();
    // The current row of a list read anew (see setKeepsCurrentRow).
    struct KeptRow {
        QStringList fields;
        QVariantList values;
    };
    std::optional<KeptRow> currentKey();
    int rowOfKey(const KeptRow &key) const;   // -1 when the list has it not
    int topRow() const;
    void placeCurrentRow();

    QString m_schemaTable;
    RowStore m_rows;
    std::vector<qint64> m_recIds;
    std::vector<int> m_view;
    Row m_buffer;
    QVector<bool> m_changed;
    Filter m_filter;
    std::shared_ptr<RowStore::Watch> m_rowsWatch;
    State m_state = State::Inactive;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_readingRest = false;
    bool m_keepsRow = false;
    std::function<int()> m_topRow;
    std::optional<KeptRow> m_keptRow;   // the user's row before the list was read anew
    int m_placedRow = -1;               // where the first rows put the current row
    qint64 m_nextRecId = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

} // namespace kit
