#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

#include "kit/db/dataset.h"

namespace kit {

// Presents a Dataset to Qt views without copying its rows: every cell is
// read from the dataset when the view asks for it.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Qt::UserRole gives the raw value (Money as its raw integer) for sorting.
    static constexpr int RawRole = Qt::UserRole;
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit DatasetModel(Dataset *ds, QObject *parent = nullptr);
    Dataset *dataset() const { return m_ds; }

    using Formatter = std::function<QString(const QVariant &)>;
    void setFormatter(int col, Formatter f);
    void setCaption(int col, const QString &caption);
    // Turns on in-place editing for these columns (values go through Field::setText).
    void setEditable(int col, bool on);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    static QString defaultText(const FieldDef &def, const QVariant &v);

private:
    QPointer<Dataset> m_ds;
    QHash<int, Formatter> m_formatters;
    QHash<int, QString> m_captions;
    QSet<int> m_editable;
};

} // namespace kit
