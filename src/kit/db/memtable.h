#pragma once
#include "kit/db/dataset.h"

namespace kit {

// An in-memory table (the document buffers): fields defined in code, open
// from creation when asked, widths from its schema table when it has one,
// text longer than its width refused at post, defaults on append.
class MemTable : public Dataset {
    Q_OBJECT
public:
    explicit MemTable(QObject *parent = nullptr) : Dataset(parent) {}
    MemTable(const QString &name, const std::vector<FieldDef> &defs, QObject *parent = nullptr)
        : Dataset(parent)
    {
        setObjectName(name);
        setFieldDefs(defs);
    }
    // Copies every visible row of another dataset into this one by field name.
    void copyFrom(Dataset &src);
    // Replaces every row by `rows` (cells in field order, of the fields'
    // types) in one load: no new-record defaults and no signal per row, so a
    // long list reaches a grid at once.
    void replaceRows(const QVector<Row> &rows);
};

} // namespace kit
