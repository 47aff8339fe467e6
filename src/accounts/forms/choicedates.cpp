/*
 * Builds a one-row memory table with a date field per editor and binds the editors to it.
 */
#include "accounts/forms/choicedates.h"

#include "kit/db/memtable.h"
#include "kit/ui/editors.h"

kit::MemTable *holdDates(QObject *owner, std::initializer_list<kit::DbDateEdit *> editors)
{
    std::vector<kit::FieldDef> fields;
    for (kit::DbDateEdit *e : editors) fields.push_back({e->objectName(), kit::FieldType::Date, 0, {}});
    auto *dates = new kit::MemTable(QStringLiteral("secim"), fields, owner);
    dates->open();
    // The row must exist before the editors are bound.
    dates->append();
    dates->post();
    for (kit::DbDateEdit *e : editors) e->bind(dates, e->objectName());
    return dates;
}
