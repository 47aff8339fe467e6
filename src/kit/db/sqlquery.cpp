#include "kit/db/sqlquery.h"

#include "kit/db/busy.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/mysqlreader.h"
#include "kit/db/readorder.h"
#include "kit/db/sqltext.h"
#include "kit/text/money.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kit {

static QString quoted(const QString &ident)
{
    QString s = ident;
    s.replace(u'`', QStringLiteral("``"));
    return u'`' + s + u'`';
}

// The server's errors for an order it cannot take: a field unknown or
// ambiguous, a text the order made wrong.
static bool orderRefused(int code) { return code == 1052 || code == 1054 || code == 1064; }

SqlQuery::SqlQuery(Connection *conn, QObject *parent) : Dataset(parent), m_conn(conn) {}

SqlQuery::SqlQuery(Connection *conn, const QString &name, const QString &sql, QObject *parent)
    : Dataset(parent), m_conn(conn)
{
    setObjectName(name);
    setSql(sql);
}

Connection *SqlQuery::connection() const
{
    Connection *c = m_conn ? m_conn : Connection::defaultConnection();
    if (!c) throw DbError(QStringLiteral("%1: bağlantı yok.").arg(objectName()));
    return c;
}

void SqlQuery::setSql(const QString &text)
{
    if (isActive()) close();
    m_lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    parseParams();
}

void SqlQuery::addSql(const QString &line)
{
    if (isActive()) close();
    m_lines << line;
    parseParams();
}

void SqlQuery::parseParams() { m_paramNames = sqltext::placeholderNames(sql()); }

void SqlQuery::setParam(const QString &name, const QVariant &value)
{
    bool known = false;
    for (const QString &n : m_paramNames)
        if (n.compare(name, Qt::CaseInsensitive) == 0) known = true;
    if (!known) throw DbError(QStringLiteral("%1: parametre bulunamadı: %2").arg(objectName(), name), sql());
    m_paramValues.insert(name.toUpper(), value);
}

void SqlQuery::setParam(int position, const QVariant &value)
{
    if (position < 0 || position >= m_paramNames.size())
        throw DbError(QStringLiteral("%1: parametre sırası geçersiz: %2").arg(objectName()).arg(position), sql());
    m_paramValues.insert(m_paramNames[position].toUpper(), value);
}

QVariant SqlQuery::param(const QString &name) const { return m_paramValues.value(name.toUpper()); }

QVariantList SqlQuery::valuesFor(const QStringList &names) const
{
    QVariantList out;
    for (const QString &n : names) {
        const auto it = m_paramValues.constFind(n.toUpper());
        if (it == m_paramValues.constEnd())
            throw DbError(QStringLiteral("%1: parametre değeri verilmedi: %2").arg(objectName(), n), sql());
        out << it.value();
    }
    return out;
}

static FieldType typeOf(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Money;   // every fractional column is DECIMAL
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::String;
    }
}

RowStore SqlQuery::readResult(QSqlQuery &q, std::vector<FieldDef> &defs)
{
    const QSqlRecord rec = q.record();
    defs.clear();
    defs.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldDef d;
        d.name = f.name();
        // The driver hands a TIME over as text; it is a time all the same.
        d.type = mysqlreader::isTimeColumn(f.typeID()) ? FieldType::Time : typeOf(f);
        defs.push_back(d);
    }
    const int n = int(defs.size());
    RowStore rows;
    rows.clear(n);
    while (q.next()) {
        Row row(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull()) continue;
            switch (defs[size_t(i)].type) {
            case FieldType::Money: row[i] = QVariant::fromValue(moneyFromVariant(v)); break;
            case FieldType::Time:
                row[i] = v.metaType().id() == QMetaType::QString ? mysqlreader::timeCell(v.toString())
                                                                 : coerce(defs[size_t(i)], v);
                break;
            case FieldType::Date:
            case FieldType::DateTime: row[i] = coerce(defs[size_t(i)], v); break;   // zero dates and times read as none
            default: row[i] = v; break;
            }
        }
        rows.append(row);
    }
    return rows;
}

bool SqlQuery::read(const QString &statement, const QString &suffix, std::vector<FieldDef> &defs, RowStore &rows,
                    const std::function<void()> &eachTry)
{
    Connection *c = connection();
    const QString s = statement + suffix;
    const auto prepared = sqltext::preparePlaceholders(s);
    const QVariantList values = valuesFor(prepared.names);
    if (const std::shared_ptr<SentSelect> ahead = std::exchange(m_ahead, nullptr);
        ahead && values.isEmpty() && ahead->statement() == s) {
        try {
            if (m_aheadFirst > 0 && suffix.isEmpty()) {
                if (ahead->takeFirst(m_aheadFirst, defs, rows)) m_rest = ahead;
            } else {
                ahead->take(defs, rows);
            }
            return true;
        } catch (const DbError &) {
            // Asked again below, where a dropped connection is reopened and
            // an error that stays is reported.
        }
    }
    if (m_libraryReads) {
        // The reader works on the driver's own handle, so a dropped
        // connection is reopened for it as for any other statement.
        const auto outcome = c->withReconnect([&] {
            if (eachTry) eachTry();
            return mysqlreader::select(c->database(), s, prepared.text, values, defs, rows);
        });
        if (outcome == mysqlreader::Outcome::Loaded) return true;
        if (outcome == mysqlreader::Outcome::NoRows) return false;
    }
    if (eachTry) eachTry();
    QSqlQuery q = c->select(s, values);
    if (!q.isSelect()) return false;
    rows = readResult(q, defs);
    return true;
}

namespace {

// What a list's grid asks of its order, and what its rows came in: kept on
// the list itself, beside whatever else reads it.
class ReadOrderState : public QObject {
public:
    using QObject::QObject;
    QString field;   // asked for; empty: the statement's own
    Qt::SortOrder order = Qt::AscendingOrder;
    QString rowsField;   // what the rows held came in; empty: the statement's own
    Qt::SortOrder rowsOrder = Qt::AscendingOrder;
};

ReadOrderState *readOrderOf(const QObject &ds)
{
    for (QObject *child : ds.children())
        if (auto *state = dynamic_cast<ReadOrderState *>(child)) return state;
    return nullptr;
}

} // namespace

void setReadOrder(Dataset &ds, const QString &field, Qt::SortOrder order)
{
    if (!qobject_cast<SqlQuery *>(&ds)) return;   // only a query reads from the server
    ReadOrderState *state = readOrderOf(ds);
    if (!state) {
        if (field.isEmpty()) return;
        state = new ReadOrderState(&ds);
    }
    state->field = field;
    state->order = order;
}

bool readInOrder(const Dataset &ds, const QString &field, Qt::SortOrder order)
{
    const ReadOrderState *state = readOrderOf(ds);
    return state && ds.isActive() && !field.isEmpty() && state->rowsField.compare(field, Qt::CaseInsensitive) == 0
        && state->rowsOrder == order;
}

// The statement as it is read: in the order its grid shows it, where it
// shows its first rows and its fields are known; otherwise as it stands.
static QString inReadOrder(const QString &statement, const std::vector<FieldDef> &defs, const ReadOrderState *asked)
{
    // A list of the first rows in its own order keeps them (ordered otherwise, it would list others).
    if (!asked || asked->field.isEmpty() || sqltext::isLimited(statement)) return statement;
    const auto named = [&defs](const QString &name) {
        const FieldDef *found = nullptr;
        for (const FieldDef &d : defs)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (found) return static_cast<const FieldDef *>(nullptr);   // two of that name: ambiguous
                found = &d;
            }
        return found;
    };
    const FieldDef *def = named(asked->field);
    if (!def) return statement;
    // Text is ordered in its own collation: every table's, and the session's
    // for an expression, is utf8mb4_turkish_ci, the one the grid sorts by
    // (a COLLATE here, even the same one, would keep the server off the
    // column's index).
    QString terms = quoted(def->name);
    if (asked->order == Qt::DescendingOrder) terms += QStringLiteral(" DESC");
    // Ties as the statement orders them (as the grid's stable sort of its
    // rows did), then by the row's key: the same rows come in the same order.
    const QString own = sqltext::orderByTerms(statement);
    if (!own.isEmpty()) terms += QStringLiteral(", ") + own;
    static const QRegularExpression key(QStringLiteral("(^|[^\\w`])`?SN`?($|[^\\w`])"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (named(QStringLiteral("SN")) && !own.contains(key)) terms += QStringLiteral(", `SN`");
    return sqltext::withOrderBy(statement, terms);
}

void SqlQuery::open()
{
    if (isActive()) return;
    const QStringList statements = sqltext::splitStatements(sql());
    if (statements.isEmpty()) throw DbError(QStringLiteral("%1: sorgu metni boş.").arg(objectName()));
    m_read = 0;
    m_more = false;
    m_totals.reset();
    // A list shown in a grid: the window waits on it.
    std::optional<Busy> busy;
    if (rowsWatch()) busy.emplace(Busy::Kind::Read);
    bool loaded = false;
    const bool paged = m_pageRows > 0 && statements.size() == 1;
    for (const QString &s : statements) {
        std::vector<FieldDef> defs;
        RowStore rows;
        // The reader tells it of the rows as they come (of a page's, not of
        // the one beyond it, which only tells that another page follows).
        rows.setWatch(rowsWatch(), paged ? m_pageRows : -1);
        const QString suffix = paged ? firstPageSuffix() : QString();
        // A whole list's first screen is drawn while the server still works
        // on the rest: once the reader has had to wait for it (its next rows
        // took a millisecond and more), or caught up with what it sent and
        // more came since. A result the server sends at once (a sorted one)
        // is already here when the reader catches up, and is drawn once,
        // when it is in. The rest goes behind the rows drawn (see
        // Dataset::endRest).
        const bool firstRows = m_showsFirstRows && !paged && statements.size() == 1 && rowsWatch();
        // Every try starts from nothing: a read cut by a lost connection and
        // run again keeps no row, id or first screen of the try before it.
        const auto eachTry = [this, &defs, &rows, firstRows] {
            defs.clear();
            if (isReadingRest()) dropRest();
            if (!firstRows) return;
            rows.setOnFirstRows(FirstRows, [this, &defs, caughtUp = false, since = QElapsedTimer()](const RowStore &sofar) mutable {
                if (defs.empty() || int(defs.size()) != sofar.columnCount()) return true;
                Connection *c = connection();
                const bool waited = since.isValid() && since.nsecsElapsed() > 1000 * 1000;
                since.start();
                const bool waiting = mysqlreader::bytesWaiting(c->database());
                const bool sentSinceCaughtUp = waiting && caughtUp;
                caughtUp = caughtUp || !waiting;
                if (!waited && !sentSinceCaughtUp) return false;
                m_defs = defs;
                const Connection::Held held(*c);
                beginRest(sofar.firstRows(sofar.size()));
                return true;
            });
        };
        if (firstRows) emit readBegins();
        const auto ended = qScopeGuard([this, firstRows] {
            if (firstRows) emit readEnded();
        });
        // In the grid's order where it asks for one; where the server refuses
        // that order (a field the statement no longer has), before any row
        // came, as the statement stands.
        ReadOrderState *order = m_showsFirstRows && !paged && statements.size() == 1 ? readOrderOf(*this) : nullptr;
        const QString ordered = order ? inReadOrder(s, m_defs, order) : s;
        const auto inOrder = [order](bool on) {
            if (!order) return;
            order->rowsField = on ? order->field : QString();
            order->rowsOrder = order->order;
        };
        inOrder(ordered != s);
        try {
            bool hasRows = false;
            try {
                hasRows = read(ordered, suffix, defs, rows, eachTry);
            } catch (const DbError &e) {
                if (ordered == s || isReadingRest() || !orderRefused(e.code())) throw;
                inOrder(false);
                hasRows = read(s, suffix, defs, rows, eachTry);
            }
            if (!hasRows) {
                endRest(std::nullopt);
                continue;
            }
        } catch (...) {
            inOrder(false);
            endRest(std::nullopt);
            throw;
        }
        if (isReadingRest()) {
            m_read = rows.size();
            m_defs = std::move(defs);
            endRest(std::move(rows));
            loaded = true;
            continue;
        }
        if (paged && rows.size() > m_pageRows) {
            rows.dropTail(m_pageRows);
            m_more = true;
        }
        m_read = rows.size();
        m_defs = std::move(defs);
        loadRows(std::move(rows));
        loaded = true;
    }
    if (!loaded) throw DbError(QStringLiteral("%1: sorgu satır döndürmedi.").arg(objectName()), sql());
}

QString SqlQuery::firstPageSuffix() const
{
    return m_pageRows > 0 ? QStringLiteral("\nLIMIT %1").arg(qint64(m_pageRows) + 1) : QString();
}

void SqlQuery::sendAhead(int firstRows)
{
    if (!m_libraryReads || !m_paramNames.isEmpty()) return;
    const QStringList statements = sqltext::splitStatements(sql());
    if (statements.size() != 1) return;
    m_aheadFirst = qMax(0, firstRows);
    try {
        const ReadOrderState *order = m_showsFirstRows && m_pageRows == 0 ? readOrderOf(*this) : nullptr;
        m_ahead = connection()->sendAhead((order ? inReadOrder(statements.first(), m_defs, order) : statements.first())
                                          + firstPageSuffix());
    } catch (const DbError &) {
        // No connection: open() says so.
    }
}

void SqlQuery::close()
{
    m_rest.reset();   // what it left is read in by the connection's next statement
    m_more = false;
    m_read = 0;
    m_totals.reset();
    Dataset::close();
}

void SqlQuery::readFollowing(qint64 limit)
{
    if (!canFetchMore()) return;
    std::optional<Busy> busy;
    if (rowsWatch()) busy.emplace(Busy::Kind::Read);
    if (const std::shared_ptr<SentSelect> rest = std::exchange(m_rest, nullptr)) {
        // The rest of a list sent ahead comes whole, whatever was asked. A
        // rest that fails leaves no list, as a list read at once does: its
        // first rows alone would look whole.
        RowStore rows;
        try {
            rest->takeRest(rows);
        } catch (...) {
            close();
            throw;
        }
        m_read += rows.size();
        if (rows.columnCount() == fieldCount()) appendRows(std::move(rows));
        return;
    }
    // MariaDB takes an offset only after a limit: the largest one means "to the end".
    const QString suffix = QStringLiteral("\nLIMIT %1 OFFSET %2")
                               .arg(limit > 0 ? QString::number(limit + 1) : QStringLiteral("18446744073709551615"))
                               .arg(m_read);
    std::vector<FieldDef> defs;
    RowStore rows;
    read(sql(), suffix, defs, rows);
    m_more = limit > 0 && rows.size() > limit;
    if (m_more) rows.erase(rows.size() - 1);
    m_read += rows.size();
    if (rows.columnCount() != fieldCount()) return;   // the table changed under the list: keep what is shown
    appendRows(std::move(rows));
}

void SqlQuery::fetchMore() { readFollowing(m_pageRows); }
void SqlQuery::fetchAll() { readFollowing(0); }

std::optional<Dataset::ResultTotals> SqlQuery::resultTotals(const QVector<int> &cols)
{
    if (!canFetchMore()) return std::nullopt;
    if (m_totals && m_totalsOf == cols) return m_totals;
    QString text = QStringLiteral("SELECT COUNT(*)");
    // Amounts kept as text are added as decimals: the server adds text in
    // floating point, which loses the last digits of a large total.
    for (int c : cols)
        text += (m_defs[size_t(c)].type == FieldType::String ? QStringLiteral(", SUM(CAST(paged_rows.%1 AS DECIMAL(65, 6)))")
                                                            : QStringLiteral(", SUM(paged_rows.%1)"))
                    .arg(quoted(m_defs[size_t(c)].name));
    text += QStringLiteral(" FROM (%1) AS paged_rows").arg(sql());
    const auto prepared = sqltext::preparePlaceholders(text);
    QSqlQuery q = connection()->exec(text, valuesFor(prepared.names));   // one row: one round trip
    ResultTotals t;
    if (q.next()) {
        t.rows = q.value(0).toLongLong();
        for (int i = 0; i < cols.size(); ++i) {
            QVariant sum;
            try {
                sum = QVariant::fromValue(q.value(i + 1).isNull() ? Money() : moneyFromVariant(q.value(i + 1)));
            } catch (const NumberError &) {
                // left invalid: a total beyond what Money holds
            }
            t.sums << sum;
        }
    }
    m_totalsOf = cols;
    m_totals = t;
    return t;
}

int SqlQuery::execSql()
{
    Connection *c = connection();
    int affected = 0;
    for (const QString &s : sqltext::splitStatements(sql())) {
        const auto names = sqltext::preparePlaceholders(s).names;
        QSqlQuery q = c->exec(s, valuesFor(names));
        affected = q.numRowsAffected();
        m_lastInsertId = q.lastInsertId();
    }
    return affected;
}

void SqlQuery::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
    setSchemaTable(table);
}

Connection *SqlQuery::schemaConnection() const { return m_conn ? m_conn : Connection::defaultConnection(); }



void SqlQuery::doPost(Row &row, bool inserting, const QVector<bool> &changed)
{
    if (m_updateTable.isEmpty()) return;   // a plain query keeps its edits in memory
    Connection *c = connection();
    const int key = fieldIndex(m_keyField);
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < fieldCount(); ++i) {
        if (i == key || !changed.value(i)) continue;
        cols << quoted(m_defs[i].name);
        // An emptied text field is bound as text (written ''), never as a typeless NULL.
        const bool text = m_defs[i].type == FieldType::String || m_defs[i].type == FieldType::Memo;
        vals << (text && !row[i].isValid() ? QVariant(QMetaType::fromType<QString>()) : row[i]);
    }
    if (inserting) {
        QString text;
        if (cols.isEmpty()) {
            text = QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quoted(m_updateTable));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral(":v%1").arg(i);
            text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(m_updateTable), cols.join(u','), marks.join(u','));
        }
        QSqlQuery q = c->exec(text, vals);
        m_lastInsertId = q.lastInsertId();
        if (key >= 0) row[key] = m_lastInsertId.toLongLong();
        return;
    }
    if (cols.isEmpty()) return;
    if (key < 0) throw DbError(QStringLiteral("%1: anahtar alanı yok: %2").arg(objectName(), m_keyField));
    QStringList sets;
    for (int i = 0; i < cols.size(); ++i) sets << QStringLiteral("%1=:v%2").arg(cols[i]).arg(i);
    vals << row[key];
    c->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=:key").arg(quoted(m_updateTable), sets.join(u','), quoted(m_keyField)),
            vals);
}

void SqlQuery::doDelete(const Row &row)
{
    if (m_updateTable.isEmpty()) return;
    const int key = fieldIndex(m_keyField);
    if (key < 0) throw DbError(QStringLiteral("%1: anahtar alanı yok: %2").arg(objectName(), m_keyField));
    connection()->exec(QStringLiteral("DELETE FROM %1 WHERE %2=:key").arg(quoted(m_updateTable), quoted(m_keyField)),
                       {row[key]});
}

SqlTable::SqlTable(Connection *conn, const QString &name, const QString &table, QObject *parent)
    : SqlQuery(conn, parent)
{
    setObjectName(name);
    setTableName(table);
}

void SqlTable::setTableName(const QString &table)
{
    setSql(QStringLiteral("SELECT * FROM ") + quoted(table));
    setUpdateTable(table);
}

} // namespace kit
