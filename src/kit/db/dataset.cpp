/*
 * Holds a list's rows in memory behind a cursor, with typed field access, a filter and one record
 * edited at a time. Rows live in a store, with record ids kept in step by index, and a view lists
 * the store indexes that pass the filter; the cursor is a position in that view, not in the store.
 * Edits go to a separate buffer, which post() checks, hands to doPost() and only then puts in the
 * store. Rows arrive whole through loadRows(), or as first rows through beginRest() followed by
 * endRest() or dropRest(). Moving the cursor first posts an open edit, so a refused post also
 * stops the move.
 */
#include "kit/db/dataset.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/schema.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"
#include "kit/text/quoted.h"

namespace kit {

// ---------------------------------------------------------------- Field

NumberLimits FieldDef::numberLimits() const
{
    // Limits read from the server's column by takeSchema(), or declared with the field, go before
    // these defaults by type.
    if (limits) return *limits;
    return type == FieldType::Integer ? NumberLimits::int32() : NumberLimits::decimal(20, 5);
}

QString Field::name() const { return m_ds->m_defs[m_col].name; }
FieldType Field::type() const { return m_ds->m_defs[m_col].type; }
int Field::size() const { return m_ds->m_defs[m_col].size; }
QVariant Field::value() const { return m_ds->currentValue(m_col); }
bool Field::isNull() const
{
    const QVariant v = value();
    // An empty text counts as null here, although value() still returns it as a text.
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

static QString moneyText(const Money &m)
{
    QString s = m.toString(6);
    // Only zeros behind a decimal point may go: "12.500000" becomes "12.5" and "12.000000" becomes
    // "12", while a text without a point, such as "100", must keep its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull()) return {};
    switch (type()) {
    case FieldType::Money: return moneyText(v.value<Money>());
    case FieldType::Date: return dateText(v.toDate());
    // A time outside one day is held as the text the server sent.
    case FieldType::Time: return v.metaType().id() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("HH:mm:ss")) : v.toString();
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case FieldType::Bool: return trueFalseText(v.toBool());
    default: return v.toString();
    }
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    // raw() counts millionths, so the amount is rounded to whole units before the division;
    // dividing alone would cut the fraction off. 7.9 has raw 7900000, is rounded to 8000000 and
    // gives 8.
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().rounded(0).raw() / 1000000;
    return v.toLongLong();
}

Money Field::asMoney() const { return moneyFromVariant(value()); }
QDate Field::asDate() const { return dateFromVariant(value()); }
QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QString) return QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
    return v.toTime();
}
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    return v.toDateTime();
}
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QString) return isTrueText(v.toString());
    return v.toBool();
}

// A value set by code passes false, so fieldChanged goes out but fieldEdited and onFieldEdited do
// not. A handler of onFieldEdited can therefore set other fields this way without calling itself
// again.
void Field::setValue(const QVariant &v) const { m_ds->setCurrentValue(m_col, v, false); }

// The text is parsed before setCurrentValue() is entered, so a refusal is thrown while the buffer
// is still untouched.
void Field::setText(const QString &text) const { m_ds->setCurrentValue(m_col, valueOfText(text), true); }

QVariant Field::valueOfText(const QString &text) const
{
    QVariant v = text;
    switch (type()) {
    // Text that is not a value of the field's type is refused and the field keeps what it had.
    case FieldType::Money:
    case FieldType::Integer: {
        // The limits are copied because the refusal's lambda outlives this call: its message is
        // built later, once the name to show for the field is known.
        const NumberLimits limits = m_ds->m_defs[m_col].numberLimits();
        const ParsedNumber n = parseNumber(text, limits);
        if (n.status == ParsedNumber::Empty) v = QVariant();
        else if (!n.ok())
            throw FieldRefusal(name(), [n, text, limits](const QString &shown) { return numberRefusal(n, shown, text, limits); });
        else if (type() == FieldType::Money) v = QVariant::fromValue(n.value);
        else v = n.value.raw() / Money::One;
        break;
    }
    case FieldType::Date: {
        // The displayed form is tried first, then ISO, so "31.12.2024" and "2024-12-31" give the
        // same date. Blank text clears the field instead of being refused.
        QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!text.trimmed().isEmpty() && !d.isValid())
            throw DbError(QStringLiteral("'%1' geçerli bir tarih değil.").arg(quotedValue(text)));
        v = d.isValid() ? QVariant(d) : QVariant();
        break;
    }
    default: break;
    }
    return Dataset::coerce(m_ds->m_defs[m_col], v);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject *parent) : QObject(parent) {}
Dataset::~Dataset() = default;

void Dataset::setFieldDefs(const std::vector<FieldDef> &defs)
{
    // The stored rows are laid out for the old fields, so the set is closed while m_defs still
    // describes them; close() also needs the old definitions to read the current row's key.
    if (isActive()) close();
    m_defs = defs;
}

void Dataset::addFieldDef(const FieldDef &def)
{
    if (isActive()) close();
    m_defs.push_back(def);
}

int Dataset::fieldIndex(const QString &name) const
{
    // The first match wins when two fields have the same name apart from case.
    for (int i = 0; i < int(m_defs.size()); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Dataset::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("%1: alan bulunamadı: %2").arg(objectName(), name));
    return Field(this, i);
}

Field Dataset::findField(const QString &name)
{
    // Unlike fieldByName(), a missing field is no error here: the caller gets a default Field.
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

// Brings a value to the form the field's type is held in. Edits, defaults and comparisons go
// through it, so 5 and "5" in an Integer field end up as the same number.
QVariant Dataset::coerce(const FieldDef &def, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        return QVariant();
    }
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString s;
        if (v.metaType() == QMetaType::fromType<Money>()) s = moneyText(v.value<Money>());
        else if (v.metaType().id() == QMetaType::QDate) s = dateText(v.toDate());
        else if (v.metaType().id() == QMetaType::Bool) s = trueFalseText(v.toBool());
        else s = v.toString();
        return s;
    }
    case FieldType::Integer:
        if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().rounded(0).raw() / 1000000;
        // Blank text means no value; without this line toLongLong() would turn it into 0. Money
        // has the same guard below.
        if (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
        return v.toLongLong();
    case FieldType::Money:
        if (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
        return QVariant::fromValue(moneyFromVariant(v));
    case FieldType::Date: {
        const QDate d = dateFromVariant(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        QTime t = v.metaType().id() == QMetaType::QString ? QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"))
                                                          : v.toTime();
        // A time typed without seconds is accepted as well: "08:30" becomes 08:30:00. Text in
        // neither form becomes null.
        if (!t.isValid() && v.metaType().id() == QMetaType::QString)
            t = QTime::fromString(v.toString(), QStringLiteral("HH:mm"));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime t = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case FieldType::Bool:
        if (v.metaType().id() == QMetaType::QString) return isTrueText(v.toString());
        return v.toBool();
    case FieldType::Blob: return v.toByteArray();
    }
    return v;
}

// Returns the message saying why a value does not fit its field, or an empty string when it fits.
// The value must already be coerced, since a Money field is read with value<Money>(). A `name`
// that is given replaces the field's own name in the message.
QString Dataset::refusal(const FieldDef &def, const QVariant &v, const QString &name)
{
    if (v.isNull()) return {};
    const QString &field = name.isEmpty() ? def.name : name;
    switch (def.type) {
    case FieldType::String: {
        // The length is counted in UTF-16 units, as QString does; a size of 0 means the width is
        // not checked.
        const qsizetype length = v.toString().size();
        if (def.size > 0 && length > def.size) return schema::tooLongText(field, def.size, length);
        return {};
    }
    case FieldType::Money:
    case FieldType::Integer: {
        const NumberLimits limits = def.numberLimits();
        // An integer is lifted to Money so that both numeric types are compared with the same kind
        // of limits.
        const Money m = def.type == FieldType::Money ? v.value<Money>() : Money::fromInt(v.toLongLong());
        if (limits.holds(m)) return {};
        // A parse result is made up with only its status filled in, so that a number set by code
        // is refused in the same words as one typed by the user.
        ParsedNumber n;
        n.status = m < limits.lowest ? ParsedNumber::TooSmall : ParsedNumber::TooLarge;
        return numberRefusal(n, field, plainNumberText(m), limits);
    }
    default: return {};
    }
}

void Dataset::setSchemaTable(const QString &table)
{
    // A closed set only notes the table here; open() and endLoad() read its columns later.
    m_schemaTable = table;
    if (isActive()) takeSchema();
}

Connection *Dataset::schemaConnection() const { return Connection::defaultConnection(); }

void Dataset::takeSchema()
{
    // Without a table or an open connection the declared widths and limits simply stay, so a set
    // can work purely in memory.
    if (m_schemaTable.isEmpty()) return;
    Connection *c = schemaConnection();
    if (!c || !c->isOpen()) return;
    QHash<QString, schema::Column> cols;
    try {
        cols = schema::columns(*c, m_schemaTable);
    } catch (const DbError &) {
        return;   // the declared widths stay; the server still guards its columns
    }
    for (FieldDef &d : m_defs) {
        // Columns are looked up by upper-case name; a field without a column of its own, such as a
        // computed one, keeps what it was declared with.
        const auto it = cols.constFind(d.name.toUpper());
        if (it == cols.constEnd()) continue;
        if (it->maxChars > 0 && d.type == FieldType::String) d.size = it->maxChars;
        if (it->number && (d.type == FieldType::Money || d.type == FieldType::Integer)) d.limits = it->number;
    }
}

void Dataset::setState(State s)
{
    // Signals only a real change. close(), endLoad() and post() set m_state directly instead,
    // because their stateChanged has to wait until rows and view agree again.
    if (m_state == s) return;
    m_state = s;
    emit stateChanged();
}

// Gives an active set with no rows; an already active one is left alone.
void Dataset::open()
{
    if (isActive()) return;
    takeSchema();
    m_rows.clear(fieldCount());   // closed, it holds none; the width may have changed
    setState(State::Browse);
    rebuildView();
    first();
}

void Dataset::close()
{
    if (!isActive()) return;
    // The key has to be read before the rows are cleared. A key already waiting is not
    // overwritten: it names the row the user was on before a load that has not finished placing
    // it.
    if (m_keepsRow && !m_keptRow) m_keptRow = currentKey();
    emit aboutToReset();
    m_rows.clear(fieldCount());
    m_recIds.clear();
    m_recIds.shrink_to_fit();
    m_view.clear();
    m_view.shrink_to_fit();
    // An edit still open is dropped here, not posted; refresh() posts it before it closes.
    m_buffer.clear();
    m_cur = -1;
    // Both ends are reported at once, so a loop running until the end stops immediately on a
    // closed set.
    m_eof = m_bof = true;
    m_state = State::Inactive;
    emit reset();
    emit stateChanged();
}

void Dataset::refresh()
{
    if (!isActive()) return;
    checkBrowse();
    // The position is only the fallback for sets that do not keep their row by key. Position 7 is
    // restored if the reread list has at least 8 rows; otherwise the cursor stays where open()
    // left it.
    const int keep = m_cur;
    close();
    open();
    if (!m_keepsRow && keep >= 0 && keep < recordCount()) setRow(keep);
}

// Announces a reset that endLoad() completes, so the two must be paired, with loadRow() calls
// between them. The view is empty meanwhile, so no visible row points into a store being refilled.
void Dataset::beginLoad()
{
    emit aboutToReset();
    m_rows.clear(fieldCount());
    m_recIds.clear();
    m_view.clear();
    m_cur = -1;
}

void Dataset::loadRow(const Row &row)
{
    m_rows.append(row);
    // Each stored row has its id at the same index. The counter only goes up, so rows read again
    // get new ids and an old id never comes to mean another row.
    m_recIds.push_back(m_nextRecId++);
}

void Dataset::loadRows(RowStore &&rows)
{
    beginLoad();
    m_rows = std::move(rows);
    m_recIds.resize(size_t(m_rows.size()));
    for (qint64 &id : m_recIds) id = m_nextRecId++;
    endLoad();
}

void Dataset::appendRows(RowStore &&rows)
{
    // Taken before the append, since it marks where the new rows start.
    const int firstStore = m_rows.size();
    m_rows.appendAll(std::move(rows));
    showStoreRowsFrom(firstStore);
}

// The store's rows from `firstStore` on, new behind the others: through the
// filter, with the append signals.
void Dataset::showStoreRowsFrom(int firstStore)
{
    // The passing rows are collected first because aboutToAppendRows has to name the exact range
    // before the view changes. With 40 rows visible and 25 of 30 new ones passing, it announces 40
    // to 64. Rows the filter hides still get an id.
    std::vector<int> shown;
    for (int i = firstStore; i < m_rows.size(); ++i) {
        m_recIds.push_back(m_nextRecId++);
        if (passes(i)) shown.push_back(i);
    }
    if (shown.empty()) return;
    const int first = int(m_view.size());
    emit aboutToAppendRows(first, first + int(shown.size()) - 1);
    m_view.insert(m_view.end(), shown.begin(), shown.end());
    const bool wasEmpty = m_cur < 0;
    // The first visible rows need a current row, set before rowsAppended so that its receivers
    // find a valid one; moveTo(0) afterwards tells the others.
    if (wasEmpty) {
        m_cur = 0;
        m_bof = true;
        m_eof = false;
    }
    emit rowsAppended(first, first + int(shown.size()) - 1);
    if (wasEmpty) moveTo(0);
}

void Dataset::beginRest(RowStore &&first)
{
    // Set before loading, because placeCurrentRow() then leaves the kept key in place for
    // endRest() to search again.
    m_readingRest = true;
    loadRows(std::move(first));
    emit firstRowsShown();
}

void Dataset::endRest(std::optional<RowStore> all)
{
    // After dropRest(), or without a beginRest(), there is nothing to finish.
    if (!m_readingRest) return;
    // No store means that reading the rest failed, so the set is closed instead of passing a
    // partial list off as the whole.
    if (!all) {
        m_readingRest = false;
        close();
        emit restLoaded();
        return;
    }
    // The held rows are the first of `all`: the whole store takes their
    // place (and its version, which is what its rows were measured as while
    // they were read), and the others are appended behind them.
    takeSchema();   // the fields as read again, and the connection free for it
    // Read before the store is replaced. With 50 rows held and 2000 in `all`, store rows 50 to
    // 1999 get ids and are appended, while the first 50 keep their ids and places in the view.
    const int held = m_rows.size();
    m_rows = std::move(*all);
    showStoreRowsFrom(held);
    // The current row the first rows gave, unless something moved it since:
    // the user's row where the rest has it, else the top as the list now
    // stands (a sorted list's first rows are not its top).
    if (m_keepsRow && m_cur == m_placedRow && !m_view.empty()) {
        // Searched a second time, because the user's row may not have been among the first rows.
        const int kept = m_keptRow ? rowOfKey(*m_keptRow) : -1;
        const int to = kept >= 0 ? kept : topRow();
        if (to != m_cur) {
            m_bof = m_eof = false;
            moveTo(to);
        }
    }
    m_keptRow.reset();
    m_placedRow = -1;
    m_readingRest = false;
    emit restLoaded();
}

void Dataset::dropRest()
{
    if (!m_readingRest) return;
    m_readingRest = false;
    beginLoad();   // no row, id or view of the try given up is kept
    // beginLoad() announced the reset, so it is completed here without endLoad(). The kept key is
    // left alone, so the next load can still find the user's row.
    m_bof = m_eof = true;
    emit reset();
    emit currentChanged(m_cur);
    emit restLoaded();
}

void Dataset::endLoad()
{
    takeSchema();
    m_state = State::Browse;
    m_view.clear();
    m_view.reserve(size_t(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        if (passes(i)) m_view.push_back(i);
    // A provisional position; placeCurrentRow() may change it once reset has told the views about
    // the new rows. currentChanged comes last and goes out even when the index is the same, since
    // another record may stand there.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit reset();
    placeCurrentRow();
    emit stateChanged();
    emit currentChanged(m_cur);
}

QStringList Dataset::keyFields() const
{
    // A list without an SN field has no key, so its current row cannot be found again after a
    // reload.
    return fieldIndex(QStringLiteral("SN")) >= 0 ? QStringList{QStringLiteral("SN")} : QStringList();
}

std::optional<Dataset::KeptRow> Dataset::currentKey()
{
    if (m_cur < 0 || m_cur >= int(m_view.size())) return std::nullopt;
    KeptRow key;
    key.fields = keyFields();
    if (key.fields.isEmpty()) return std::nullopt;
    // Read from the store, not the edit buffer, so a key changed but not posted is not the one
    // remembered.
    for (const QString &f : std::as_const(key.fields)) key.values << m_rows.value(m_view[m_cur], fieldIndex(f));
    return key;
}

// Returns a position in the view, or -1 when the row is gone or hidden by the filter.
int Dataset::rowOfKey(const KeptRow &key) const
{
    QVector<int> cols;
    for (const QString &f : key.fields) {
        const int c = fieldIndex(f);
        if (c < 0) return -1;   // another list
        cols << c;
    }
    if (cols.size() == 1 && key.values.value(0).canConvert<qint64>() && m_defs[cols[0]].type == FieldType::Integer) {
        // The usual key, a number: read as one, without a value per row.
        const qint64 want = key.values[0].toLongLong();
        // integerAt() returns false for a cell it cannot give as a plain integer; such a cell is
        // compared through sameValue() instead, so the shortcut finds the same row as the general
        // loop below.
        for (int v = 0; v < int(m_view.size()); ++v) {
            qint64 have = 0;
            bool null = false;
            if (integerAt(v, cols[0], have, null) ? !null && have == want
                                                  : Dataset::sameValue(m_defs[cols[0]], valueAt(v, cols[0]), key.values[0]))
                return v;
        }
        return -1;
    }
    for (int v = 0; v < int(m_view.size()); ++v) {
        bool same = true;
        for (int k = 0; same && k < cols.size(); ++k)
            same = Dataset::sameValue(m_defs[cols[k]], m_rows.value(m_view[v], cols[k]), key.values[k]);
        if (same) return v;
    }
    return -1;
}

int Dataset::topRow() const
{
    const int top = m_topRow ? m_topRow() : 0;
    // An answer outside the view falls back to the first row.
    return top >= 0 && top < int(m_view.size()) ? top : 0;
}

// A list read anew (its first rows, or all of it): the user's row where it
// has it, else its top.
void Dataset::placeCurrentRow()
{
    if (!m_keepsRow || m_view.empty()) {
        // While the rest is still to come the key must survive, as endRest() needs it.
        if (!m_readingRest) m_keptRow.reset();
        return;
    }
    const int kept = m_keptRow ? rowOfKey(*m_keptRow) : -1;
    m_cur = kept >= 0 ? kept : topRow();
    m_bof = m_cur == 0;
    // Remembered so that endRest() can tell whether something has moved the cursor since; if so,
    // it leaves the cursor there.
    m_placedRow = m_cur;
    if (!m_readingRest) m_keptRow.reset();
}

// The filter is given a store index, not a visible row, and can read the cells with storeValue().
bool Dataset::passes(int storeRow) const { return !m_filter || m_filter(*this, storeRow); }

void Dataset::rebuildView()
{
    emit aboutToReset();
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (passes(i)) m_view.push_back(i);
    // Keeps the position rather than the record: with the cursor on 9 and only 4 rows passing, it
    // lands on 3, and on -1 when none pass.
    if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
    if (m_cur < 0 && !m_view.empty()) m_cur = 0;
    emit reset();
}

void Dataset::setFilter(Filter f)
{
    checkBrowse();
    // A filter has to judge the whole list, so unread rows are fetched before it is set. Removing
    // a filter needs no fetch.
    if (f && canFetchMore()) fetchAll();
    m_filter = std::move(f);
    if (!isActive()) return;
    rebuildView();
    first();
}

void Dataset::moveTo(int row)
{
    // Does not check the range or post an open edit; callers do both first. Every field is
    // signalled because a new row changes all the values shown.
    m_cur = row;
    emit currentChanged(m_cur);
    for (int c = 0; c < fieldCount(); ++c) emit fieldChanged(c);
}

void Dataset::setRow(int row)
{
    // Posting comes before the range is worked out, since it can add a row to the view or take one
    // out.
    checkBrowse();
    if (m_view.empty()) { m_eof = m_bof = true; return; }
    row = std::clamp(row, 0, int(m_view.size()) - 1);
    m_eof = m_bof = false;
    if (row != m_cur) moveTo(row);
}

void Dataset::first()
{
    checkBrowse();
    m_bof = true;
    m_eof = m_view.empty();
    if (!m_view.empty() && m_cur != 0) moveTo(0);
}

void Dataset::last()
{
    checkBrowse();
    // Without this the cursor would stop at the last row read so far, not at the list's last row.
    if (canFetchMore()) fetchAll();
    m_eof = true;
    m_bof = m_view.empty();
    if (!m_view.empty() && m_cur != int(m_view.size()) - 1) moveTo(int(m_view.size()) - 1);
}

void Dataset::next()
{
    checkBrowse();
    m_bof = false;
    // A walk over a dataset with rows still to read goes on into them.
    if (m_cur + 1 >= int(m_view.size()) && canFetchMore()) fetchMore();
    // The end is reported only by a step past the last row, and the cursor stays there. With 3
    // rows, the third next() after first() sets it, so a loop until the end visits each row once.
    if (m_cur + 1 >= int(m_view.size())) { m_eof = true; return; }
    m_eof = false;
    moveTo(m_cur + 1);
}

void Dataset::prior()
{
    checkBrowse();
    m_eof = false;
    if (m_cur <= 0) { m_bof = true; return; }
    m_bof = false;
    moveTo(m_cur - 1);
}

qint64 Dataset::recId() const
{
    // A record being inserted has no id until post() stores it.
    if (m_state == State::Insert || m_cur < 0 || m_cur >= int(m_view.size())) return 0;
    return m_recIds[m_view[m_cur]];
}

QVariant Dataset::currentValue(int col) const
{
    if (col < 0 || col >= fieldCount()) return {};
    // While editing, values come from the buffer, so code reading a field sees what was just
    // entered.
    if (isEditing()) return m_buffer.value(col);
    if (m_cur < 0 || m_cur >= int(m_view.size())) return {};
    return m_rows.value(m_view[m_cur], col);
}

void Dataset::setCurrentValue(int col, const QVariant &v, bool byUser)
{
    if (!isEditing()) {
        if (!isActive()) throw DbError(QStringLiteral("%1: veri kümesi kapalı.").arg(objectName()));
        throw DbError(QStringLiteral("%1: kayıt düzenleme durumunda değil (%2).").arg(objectName(), m_defs[col].name));
    }
    m_buffer[col] = coerce(m_defs[col], v);
    // Marked even when the value equals the old one; post() checks the marked fields and passes
    // the marks to doPost().
    m_changed[col] = true;
    emit fieldChanged(col);
    if (byUser) {
        emit fieldEdited(col);
        if (onFieldEdited) onFieldEdited(*this, Field(this, col));
    }
}

void Dataset::checkBrowse()
{
    if (isEditing()) post();
}

void Dataset::append()
{
    if (!isActive()) throw DbError(QStringLiteral("%1: veri kümesi kapalı.").arg(objectName()));
    checkBrowse();
    // The new record exists only in the buffer and the cursor does not move, so cancel() returns
    // to the row that was current.
    m_buffer = Row(fieldCount());
    m_changed = QVector<bool>(fieldCount(), false);
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_defs[i].defaultValue.isValid()) {
            m_buffer[i] = coerce(m_defs[i], m_defs[i].defaultValue);
            // Defaults count as changed, so post() checks them and doPost() sees them as set.
            m_changed[i] = true;
        }
    }
    setState(State::Insert);
    // Called in the Insert state, since the handler could not set fields otherwise.
    if (onNewRecord) onNewRecord(*this);
    for (int c = 0; c < fieldCount(); ++c) emit fieldChanged(c);
}

void Dataset::edit()
{
    if (isEditing()) return;
    if (!isActive()) throw DbError(QStringLiteral("%1: veri kümesi kapalı.").arg(objectName()));
    // With no row to edit, such as in an empty list, editing starts a new record.
    if (m_cur < 0 || m_cur >= int(m_view.size())) {
        append();
        return;
    }
    m_buffer = m_rows.row(m_view[m_cur]);
    m_changed = QVector<bool>(fieldCount(), false);
    setState(State::Edit);
}

void Dataset::post()
{
    if (!isEditing()) return;
    // Runs before the checks, so values it fills in are checked too. An unchanged field is
    // skipped: an old value that no longer fits does not block a change elsewhere.
    if (beforePost) beforePost(*this);
    for (int c = 0; c < fieldCount(); ++c) {
        if (!m_changed[c]) continue;
        if (refusal(m_defs[c], m_buffer[c]).isEmpty()) continue;
        // The buffer stays for the user to mend.
        throw FieldRefusal(m_defs[c].name, [def = m_defs[c], v = m_buffer[c]](const QString &name) {
            return refusal(def, v, name);
        });
    }
    const bool inserting = m_state == State::Insert;
    // The buffer goes by non-const reference, so doPost() can alter it, and what it leaves there
    // is what is stored below.
    doPost(m_buffer, inserting, m_changed);   // may throw: the buffer stays for another try
    if (inserting) {
        m_rows.append(m_buffer);
        m_recIds.push_back(m_nextRecId++);
        const int store = m_rows.size() - 1;
        m_state = State::Browse;
        // A new record the filter rejects is stored but not shown, and the cursor stays where it
        // was.
        if (passes(store)) {
            const int vis = int(m_view.size());
            emit aboutToInsertRow(vis);
            m_view.push_back(store);
            emit rowInserted(vis);
            m_cur = vis;
            m_eof = m_bof = false;
        }
    } else {
        const int store = m_view[m_cur];
        m_rows.replace(store, m_buffer);
        // The state changes before the signals, because textAt(), moneyAt() and integerAt() refuse
        // the current row while it is being edited.
        m_state = State::Browse;
        if (passes(store)) {
            emit rowChanged(m_cur);
        } else {
            // The edited row has left the view and those behind it move up: after editing row 2 of
            // 0 to 4, the cursor stays on 2, which now shows the former row 3.
            rebuildView();
        }
    }
    m_buffer.clear();
    emit stateChanged();
    emit currentChanged(m_cur);
}

void Dataset::cancel()
{
    if (!isEditing()) return;
    m_buffer.clear();
    setState(State::Browse);
    emit currentChanged(m_cur);
    for (int c = 0; c < fieldCount(); ++c) emit fieldChanged(c);
}

void Dataset::deleteRecord()
{
    // A record never posted is only dropped; doDelete() is not called.
    if (m_state == State::Insert) { cancel(); return; }
    if (m_state == State::Edit) cancel();
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        throw DbError(QStringLiteral("%1: silinecek kayıt yok.").arg(objectName()));
    const int store = m_view[m_cur];
    // Comes before any local change, so if it throws, the row is still in the list.
    doDelete(m_rows.row(store));
    const int vis = m_cur;
    emit aboutToRemoveRow(vis);
    m_rows.erase(store);
    m_recIds.erase(m_recIds.begin() + store);
    m_view.erase(m_view.begin() + vis);
    // Store rows behind the erased one moved down by one, and the view has to follow. Deleting
    // store row 2 from the view 0, 2, 4, 5 leaves 0, 4, 5, corrected to 0, 3, 4.
    for (int &s : m_view)
        if (s > store) --s;
    emit rowRemoved(vis);
    // The cursor keeps its position and so shows the following row; after the last row was deleted
    // it steps back, to -1 when none is left.
    if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
    m_eof = m_view.empty();
    emit currentChanged(m_cur);
    for (int c = 0; c < fieldCount(); ++c) emit fieldChanged(c);
}

void Dataset::emptyTable()
{
    if (!isActive()) return;
    if (isEditing()) cancel();
    // Clears only the rows in memory, without doDelete(), and the set stays active.
    beginLoad();
    endLoad();
}

bool Dataset::sameValue(const FieldDef &def, const QVariant &a, const QVariant &b)
{
    const QVariant x = coerce(def, a), y = coerce(def, b);
    switch (def.type) {
    case FieldType::String:
    // A null text and an empty one count as equal, while for other types null equals only null.
    case FieldType::Memo: return x.toString() == y.toString();
    default: break;
    }
    if (x.isNull() || y.isNull()) return x.isNull() && y.isNull();
    if (def.type == FieldType::Money) return x.value<Money>() == y.value<Money>();
    return x == y;
}

static bool matches(const FieldDef &def, const QVariant &have, const QVariant &want, LocateOptions opts)
{
    const bool textual = def.type == FieldType::String || def.type == FieldType::Memo;
    // PartialKey compares numbers as text too, so 1234 is found by "12". Without it,
    // CaseInsensitive has no effect on fields that are not text.
    if (textual || opts.testFlag(LocateOption::PartialKey)) {
        const QString a = Dataset::coerce(def, have).toString();
        const QString b = want.toString();
        const bool ci = opts.testFlag(LocateOption::CaseInsensitive);
        if (opts.testFlag(LocateOption::PartialKey))
            return ci ? trStartsWithCI(a, b) : a.startsWith(b);
        return ci ? trEqualsCI(a, b) : a == b;
    }
    const QVariant w = Dataset::coerce(def, want);
    if (have.isNull() || w.isNull()) return have.isNull() && w.isNull();
    if (def.type == FieldType::Money) return have.value<Money>() == w.value<Money>();
    return have == w;
}

bool Dataset::locate(const QStringList &fields, const QVariantList &values, LocateOptions opts)
{
    checkBrowse();
    QVector<int> cols;
    // An unknown field name throws here, before any row is compared.
    for (const QString &f : fields) cols << fieldByName(f).index();
    // The rows held first; rows still to be read only when those have no match.
    const auto findFrom = [&](int from) {
        for (int v = from; v < int(m_view.size()); ++v) {
            bool ok = true;
            for (int k = 0; ok && k < cols.size(); ++k)
                ok = matches(m_defs[cols[k]], m_rows.value(m_view[v], cols[k]), values.value(k), opts);
            if (ok) {
                setRow(v);
                return true;
            }
        }
        return false;
    };
    if (findFrom(0)) return true;
    if (!canFetchMore()) return false;
    // Fetched rows are added behind those already searched, so the second pass starts here. If it
    // finds nothing either, the cursor stays where it was.
    const int read = int(m_view.size());
    fetchAll();
    return findFrom(read);
}

QVariant Dataset::valueAt(int visibleRow, int col) const
{
    if (visibleRow < 0 || visibleRow >= int(m_view.size())) return {};
    // The row being edited shows its buffer, so a list displays changes before they are posted. A
    // record being inserted has no visible row yet.
    if (isEditing() && visibleRow == m_cur && m_state == State::Edit) return m_buffer.value(col);
    return m_rows.value(m_view[visibleRow], col);
}

bool Dataset::moneyAt(int visibleRow, int col, Money &out, bool &null) const
{
    if (visibleRow < 0 || visibleRow >= int(m_view.size())) return false;
    // The store still has the old value of a row being edited, so the caller is told false and has
    // to use valueAt(). A null cell is reported through `null` instead. textAt() and integerAt()
    // work the same way.
    if (isEditing() && visibleRow == m_cur && m_state == State::Edit) return false;
    return m_rows.moneyCell(m_view[visibleRow], col, out, null);
}

bool Dataset::textAt(int visibleRow, int col, const char *&utf8, qsizetype &size, bool &null) const
{
    if (visibleRow < 0 || visibleRow >= int(m_view.size())) return false;
    if (isEditing() && visibleRow == m_cur && m_state == State::Edit) return false;
    return m_rows.textCell(m_view[visibleRow], col, utf8, size, null);
}

bool Dataset::integerAt(int visibleRow, int col, qint64 &out, bool &null) const
{
    if (visibleRow < 0 || visibleRow >= int(m_view.size())) return false;
    if (isEditing() && visibleRow == m_cur && m_state == State::Edit) return false;
    return m_rows.integerCell(m_view[visibleRow], col, out, null);
}

// Reaches rows the filter hides as well, and does not look at the edit buffer.
QVariant Dataset::storeValue(int storeRow, int col) const { return m_rows.value(storeRow, col); }

QVariant Dataset::storeValue(int storeRow, const QString &field) const
{
    return storeValue(storeRow, fieldIndex(field));
}

// By default nothing is written anywhere, so post() and deleteRecord() change only the rows in
// memory. An implementation refuses a change by throwing, which both callers rely on to leave the
// list as it was.
void Dataset::doPost(Row &, bool, const QVector<bool> &) {}
void Dataset::doDelete(const Row &) {}

} // namespace kit
