#pragma once
#include <QString>
#include <stdexcept>

namespace kit {
class Connection;
}

// The tables of a period as this program needs them. A period made by an
// older program lacks what was added since (columns, indexes, tables); the
// login brings it up to date before anything is read or written there, by
// running sql/schema.sql (built into the program) on it: every statement in
// that file leaves a period already in shape as it is and keeps every row.
// A period that was brought to this very file is recognised by the file's
// fingerprint stored in it (table sema_surumu), so a login costs one read.
namespace periodschema {

// sql/schema.sql as built into the program.
QString script();
// The SHA-1 of that file in hexadecimal, as `sha1sum sql/schema.sql` prints it.
QString fingerprint();

// Whether the period on `conn` was last brought to this program's schema.
bool isCurrent(kit::Connection &conn);

// The server refused a statement of the schema for want of a privilege
// (ALTER, CREATE, INDEX, TRIGGER); what() is the server's text.
class NotPermitted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Outcome { Current, Upgraded };

// Brings the period on `conn` to the program's schema unless it is there.
// Workstations logging in at once take turns on a named lock of the period;
// the later one finds the work done. Throws NotPermitted when the account may
// not change the tables, kit::DbError on any other failure.
Outcome bringUpToDate(kit::Connection &conn);

// What the user reads when the program's account may not bring `period` up
// to date: nothing can be done in it, and the command an administrator runs
// (against the server at host:port) to do it.
QString notPermittedText(const QString &period, const QString &host, int port, const QString &serverText);

} // namespace periodschema
