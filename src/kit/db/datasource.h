#pragma once
#include <QObject>
#include <QPointer>

#include "kit/db/dataset.h"

namespace kit {

// Binds controls to a dataset by a name of its own, so a form can be pointed
// at another dataset without rebinding every control.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset *ds = nullptr, QObject *parent = nullptr) : QObject(parent), m_ds(ds) {}
    Dataset *dataSet() const { return m_ds; }
    void setDataSet(Dataset *ds)
    {
        if (m_ds == ds) return;
        m_ds = ds;
        emit dataSetChanged(ds);
    }

signals:
    void dataSetChanged(kit::Dataset *ds);

private:
    QPointer<Dataset> m_ds;
};

} // namespace kit
