#pragma once
#include <initializer_list>

class QObject;
namespace kit {
class DbDateEdit;
class MemTable;
}

// Date editors of a query's choices stand for no stored field; a date editor
// shows only what its field holds, so they keep their dates in a one-row
// memory table of their own (owned by `owner`), one date field per editor,
// named after it. Each may stay blank: no date.
kit::MemTable *holdDates(QObject *owner, std::initializer_list<kit::DbDateEdit *> editors);
