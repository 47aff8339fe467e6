#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <stdexcept>

namespace kit {
class Connection;

// Two workstations may hold one record open at once. Every table a window
// edits keeps a version column, `SURUM`, that each save of the record moves
// on; a window keeps the version it loaded and hands it back with its save.
// The save is refused, before anything is written, when the record is no
// longer stored or when another save moved its version since the window
// loaded it. The stored totals that postings keep (an account's or a stock
// card's balance) are written without touching the version, so a posting
// never makes a window's copy old; the window's own save hands it the new
// version, so its second save is never refused.

class RecordConflict : public std::runtime_error {
public:
    enum Kind { Changed, Removed };
    RecordConflict(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// "Bu kayıt siz açtıktan sonra başka bir kullanıcı tarafından değiştirildi; ..."
QString recordChangedText();
// The same for a record another workstation removed meanwhile.
QString recordRemovedText();

// Where a record stands: its table and the column and value that pick its
// rows. A document kept as several rows under one number (its lines, its
// journal rows) is one record: its version is the highest of its rows'.
struct RecordKey {
    QString table;
    QString column;
    QVariant value;
};

// The stored version of a record as a window loads it; 0 when it has no row.
qint64 storedVersion(Connection &conn, const RecordKey &key);

// Inside the save's transaction, before it writes (the document's own rows
// are the first it locks): moves every row of the record to the version after
// `loaded` and returns it, when `loaded` is still the record's version. Else
// nothing moves and it throws RecordConflict: Removed when the record has no
// row, Changed otherwise. All rows move or none. Rows the save writes anew
// afterwards get that version (stampVersion) so the document keeps it; the
// window keeps it for its next save.
// `removedText` overrides the message where the record's own wording exists.
qint64 claimVersion(Connection &conn, const RecordKey &key, qint64 loaded, const QString &removedText = {});

// For a record kept as one row (its key unique): writes `values` (column ->
// value) over the row and claims its version in that same update, so the
// common save costs one statement. Refused as claimVersion is, with nothing
// written. Returns the version the row now has.
qint64 claimingUpdate(Connection &conn, const RecordKey &key, qint64 loaded, const QVariantMap &values,
                      const QString &removedText = {});

// Puts `version` on every row of the record: after a save that wrote its
// rows anew (they start at 0), so the record keeps the version it claimed.
void stampVersion(Connection &conn, const RecordKey &key, qint64 version);

// For a writer that changes a field a record's window edits outside that
// window's save (a job billed, an account's warning silenced): moves the
// version of every row of the record on by one, so a window holding the old
// copy cannot write it back. Returns the rows moved.
int bumpVersion(Connection &conn, const RecordKey &key);
// The same for every row `where` picks of `tables` (one table, or tables
// joined, whose version column is `version`): a change many records take at
// once, such as a price list raised or a count's shelves. `where` binds its
// values by name.
int bumpVersions(Connection &conn, const QString &tables, const QString &where, const QVariantMap &values = {},
                 const QString &version = QStringLiteral("SURUM"));

} // namespace kit
