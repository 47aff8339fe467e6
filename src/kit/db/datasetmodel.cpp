/*
 * Turns a dataset's change signals into Qt's model notifications and answers views from the
 * dataset's visible rows, keeping only formatters, captions and editable columns of its own. Model
 * rows are visible row numbers and model columns are field indexes, so both go to the dataset
 * unchanged. Edits run the other way: setData moves the dataset's cursor, fills its edit buffer
 * and posts.
 */
#include "kit/db/datasetmodel.h"

#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"

namespace kit {

DatasetModel::DatasetModel(Dataset *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // rowCount reads the dataset live, and Qt needs each begin call while the old count still
    // holds. So every aboutTo signal has to come before the rows change, and its partner after.
    connect(ds, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds, &Dataset::reset, this, [this] { endResetModel(); });
    connect(ds, &Dataset::aboutToInsertRow, this, [this](int r) { beginInsertRows({}, r, r); });
    connect(ds, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(ds, &Dataset::aboutToAppendRows, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(ds, &Dataset::rowsAppended, this, [this](int, int) { endInsertRows(); });
    connect(ds, &Dataset::aboutToRemoveRow, this, [this](int r) { beginRemoveRows({}, r, r); });
    connect(ds, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(ds, &Dataset::rowChanged, this, [this](int r) {
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
    // The signal names only a column, so the row is the dataset's current one; with no current row
    // (-1) nothing is announced.
    connect(ds, &Dataset::fieldChanged, this, [this](int c) {
        const int r = m_ds->row();
        if (r >= 0 && r < rowCount()) emit dataChanged(index(r, c), index(r, c));
    });
}

// Sends no signal, so cells already painted keep their old text until the view asks again.
void DatasetModel::setFormatter(int col, Formatter f) { m_formatters.insert(col, std::move(f)); }
void DatasetModel::setCaption(int col, const QString &caption)
{
    m_captions.insert(col, caption);
    emit headerDataChanged(Qt::Horizontal, col, col);
}
void DatasetModel::setEditable(int col, bool on)
{
    if (on) m_editable.insert(col);
    else m_editable.remove(col);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children. The pointer turns null when
    // the dataset is destroyed, which leaves an empty model.
    return (parent.isValid() || !m_ds) ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_ds) ? 0 : m_ds->fieldCount();
}

QString DatasetModel::defaultText(const FieldDef &def, const QVariant &v)
{
    // Tested before the type, so a null Bool shows as blank and not as false.
    if (v.isNull()) return {};
    switch (def.type) {
    case FieldType::Money: return formatNumber(v.value<Money>(), QStringLiteral(",0.00"));
    case FieldType::Date: return dateText(v.toDate());
    // A time outside one day is held as the text the server sent.
    case FieldType::Time: return v.metaType().id() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("HH:mm:ss")) : v.toString();
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case FieldType::Bool: return trueFalseText(v.toBool());
    case FieldType::Blob: return {};
    default: return v.toString();
    }
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid()) return {};
    const FieldDef &def = m_ds->fieldDefs()[index.column()];
    // A view asks for several roles per cell it paints; only the value roles read the cell.
    switch (role) {
    case Qt::TextAlignmentRole:
        if (def.type == FieldType::Money || def.type == FieldType::Integer) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole:
    case RawRole:
    case SortRole: break;
    default: return {};
    }
    const QVariant v = m_ds->valueAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // A formatter replaces the default text entirely and is handed nulls too.
        const auto f = m_formatters.constFind(index.column());
        return f != m_formatters.constEnd() ? (*f)(v) : defaultText(def, v);
    }
    // Formatters are passed over here, so an editor opens on the default text.
    case Qt::EditRole: return defaultText(def, v);
    case RawRole: return v;
    case SortRole:
        // The scaled integer makes amounts compare as numbers: 2.50 gives 2500000 and 10.00 gives
        // 10000000. A null sorts as zero.
        if (def.type == FieldType::Money) return v.isNull() ? qint64(0) : v.value<Money>().raw();
        if (def.type == FieldType::String || def.type == FieldType::Memo) return trFold(v.toString());
        return v;
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Row headers get nothing, so no line numbers appear.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || !m_ds || section >= m_ds->fieldCount()) return {};
    const auto c = m_captions.constFind(section);
    return c != m_captions.constEnd() ? *c : m_ds->fieldDefs()[section].name;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable.contains(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_ds || !m_editable.contains(index.column())) return false;
    // The row must be current before edit(), because a Field writes to the edit buffer of the
    // current row.
    m_ds->setRow(index.row());
    m_ds->edit();
    // setText, unlike setValue, parses typed text and runs the field-edited handlers.
    m_ds->field(index.column()).setText(value.toString());
    m_ds->post();
    return true;
}

} // namespace kit
