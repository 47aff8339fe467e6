#pragma once
#include "kit/db/dataset.h"

class QSqlQuery;

namespace kit {

class Connection;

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
    void loadResult(QSqlQuery &q);

    Connection *m_conn = nullptr;
    QStringList m_lines;
    QStringList m_paramNames;
    QVariantMap m_paramValues;   // keyed by upper-case name
    QString m_updateTable;
    QString m_keyField;
    QVariant m_lastInsertId;
    bool m_libraryReads = true;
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
