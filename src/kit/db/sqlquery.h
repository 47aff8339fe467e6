#pragma once
#include "kit/db/dataset.h"

#include <memory>
#include <optional>

class QSqlQuery;

namespace kit {

class Connection;
class SentSelect;

// A query dataset: SQL lines plus parameters. Its users may replace the text
// before each opening. Parameters are found in the text (:NAME) and can be
// filled by name or by position. A text of several statements runs them in
// order on the same session and keeps the rows of the last one that returns
// rows. With an update table set, edits are written back by the key field.
class SqlQuery : public Dataset {
    Q_OBJECT
public:
    explicit SqlQuery(Connection *conn = nullptr, QObject *parent = nullptr);
    SqlQuery(Connection *conn, const QString &name, const QString &sql, QObject *parent = nullptr);

    void setConnection(Connection *c) { m_conn = c; }
    Connection *connection() const;

    // The text
    void setSql(const QString &text);
    void clearSql() { setSql(QString()); }
    void addSql(const QString &line);
    QString sql() const { return m_lines.join(u'\n'); }
    QStringList sqlLines() const { return m_lines; }

    // Parameters: names in order of first appearance in the text.
    QStringList paramNames() const { return m_paramNames; }
    int paramCount() const { return int(m_paramNames.size()); }
    void setParam(const QString &name, const QVariant &value);   // throws when the text has no such name
    void setParam(int position, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_paramValues.clear(); }

    // Rows are read through the MariaDB client library where the connection
    // allows it, otherwise through the Qt driver; both give the same values.
    void setClientLibraryReads(bool on) { m_libraryReads = on; }
    void open() override;
    void close() override;
    // Sends the text ahead when it is one SELECT without values, so the
    // server reads it while the caller goes on (a window building itself);
    // the next open() of the same text takes those rows instead of asking
    // again. With `firstRows`, that open() holds no more than the first
    // rows (a first screen) while the rest is still on the wire: the rest
    // comes as the rows that follow (canFetchMore, fetchMore, fetchAll).
    // Never throws: open() reports what went wrong.
    void sendAhead(int firstRows = 0);
    // A list shown in a grid (one that watches its rows, see setRowsWatch)
    // holds its first rows, and the grid draws them, while the rest is
    // still coming from the server; open() returns with every row. Read
    // again, it keeps the user's row (see Dataset::setKeepsCurrentRow).
    void setShowsFirstRows(bool on)
    {
        m_showsFirstRows = on;
        setKeepsCurrentRow(on);
    }
    // The rows it holds then, at least: a screen of them, and the lines a
    // grid's columns are fitted by (the rest only widens its numbers and codes).
    static constexpr int FirstRows = 64;

    // Paged reading, for a list over a large table: a text of one SELECT is
    // read `rows` rows at a time (LIMIT and OFFSET follow the text, so it has
    // none of its own, and its ORDER BY gives every row one place: ties
    // broken by a key). open() reads the first page; a list reads the next
    // ones as it is scrolled (fetchMore), a filter, sort, export or print
    // reads the rest (fetchAll). 0 (the default): every row at open().
    void setPageRows(int rows) { m_pageRows = qMax(0, rows); }
    int pageRows() const { return m_pageRows; }
    bool canFetchMore() const override { return isActive() && (m_more || m_rest); }
    void fetchMore() override;
    void fetchAll() override;
    // One statement over the whole result (the text as a derived table), asked
    // once per opening; nullopt while every row is held.
    std::optional<ResultTotals> resultTotals(const QVector<int> &cols) override;

    // Runs the text for its effect; returns the rows the last statement touched.
    int execSql();
    QVariant lastInsertId() const { return m_lastInsertId; }

    // Write-back of edits (SqlTable, or a query over one table).
    void setUpdateTable(const QString &table, const QString &keyField = QStringLiteral("SN"));
    QString updateTable() const { return m_updateTable; }

protected:
    Connection *schemaConnection() const override;
    void doPost(Row &row, bool inserting, const QVector<bool> &changed) override;
    void doDelete(const Row &row) override;

private:
    void parseParams();
    QVariantList valuesFor(const QStringList &names) const;
    static RowStore readResult(QSqlQuery &q, std::vector<FieldDef> &defs);
    // Runs one SELECT (`suffix` after its text) into `rows`; false when the
    // statement returns no rows. `eachTry` runs before every try of the
    // statement: a read cut by a lost connection runs again from nothing.
    bool read(const QString &statement, const QString &suffix, std::vector<FieldDef> &defs, RowStore &rows,
              const std::function<void()> &eachTry = {});
    // What follows a paged text for its first page (one row beyond it).
    QString firstPageSuffix() const;
    // The rows of the page text from the ones read so far; `limit` 0: to the end.
    void readFollowing(qint64 limit);

    Connection *m_conn = nullptr;
    std::shared_ptr<SentSelect> m_ahead;   // sendAhead()'s statement, not yet opened
    int m_aheadFirst = 0;                   // the rows its opening holds (0: all)
    std::shared_ptr<SentSelect> m_rest;    // the rows it left, to follow those held
    QStringList m_lines;
    QStringList m_paramNames;
    QVariantMap m_paramValues;   // keyed by upper-case name
    QString m_updateTable;
    QString m_keyField;
    QVariant m_lastInsertId;
    bool m_libraryReads = true;
    bool m_showsFirstRows = false;
    int m_pageRows = 0;
    qint64 m_read = 0;       // rows of the result read so far (paged)
    bool m_more = false;     // rows of the result left to read (paged)
    QVector<int> m_totalsOf; // the columns m_totals sums
    std::optional<ResultTotals> m_totals;
};

// A whole table as a dataset; edits, appends and deletions go back by SN.
class SqlTable : public SqlQuery {
    Q_OBJECT
public:
    explicit SqlTable(Connection *conn = nullptr, QObject *parent = nullptr) : SqlQuery(conn, parent) {}
    SqlTable(Connection *conn, const QString &name, const QString &table, QObject *parent = nullptr);
    void setTableName(const QString &table);
    QString tableName() const { return updateTable(); }
};

} // namespace kit
