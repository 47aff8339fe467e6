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
// Its indexes are one list there that brings each table's indexes to a new
// period's, whatever release made them; the same text runs here and in
// scripts/upgradeperiod.sh, so both leave a period alike.
//
// The file states its schema number (its line "SET @sema_surumu = N;"), which
// each release that changes a statement raises and no comment or blank line
// touches. A period keeps the number of the last file run on it (table
// sema_surumu, column SURUM), and it only ever goes up: a login costs one
// read when the numbers agree, brings a lower one up, and refuses a period
// a newer program has brought further than this one knows, touching nothing.
// The column PARMAKIZI beside it is what releases before the number read;
// it is left as they wrote it.
namespace periodschema {

// sql/schema.sql as built into the program.
QString script();
// The schema number a schema text states; 0 when it states none.
int numberOf(const QString &schemaText);
// This program's schema number: numberOf(script()).
int number();
// The schema number stored in the period on `conn`: 0 for a period made or
// last brought up to date by a release before the number.
int storedNumber(kit::Connection &conn);

// The server refused a statement of the schema for want of a privilege
// (ALTER, CREATE, INDEX, TRIGGER); what() is the server's text.
class NotPermitted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The login cannot go on in this period and nothing of it was changed;
// what() is the Turkish text the user reads, as it stands.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Outcome { Current, Upgraded };

// Brings the period on `conn` to `schemaText` (the program's schema unless a
// caller gives another text) unless it is there. Workstations logging in at
// once take turns on a named lock of the period; the later one finds the work
// done. Throws Refused when the period is newer than the text, when another
// workstation holds the lock too long, or when an open transaction of another
// workstation holds a table longer than the session's metadata lock wait;
// NotPermitted when the account may not change the tables; kit::DbError on
// any other failure. The period's number is written only after the whole
// text ran.
Outcome bringUpToDate(kit::Connection &conn, const QString &schemaText = script());

// The text of a refused login in a period a newer program brought up to date.
QString newerPeriodText();

// What the user reads when the program's account may not bring `period` up
// to date: nothing can be done in it, and the command an administrator runs
// (against the server at host:port) to do it.
QString notPermittedText(const QString &period, const QString &host, int port, const QString &serverText);

// What the user reads when bringing `period` up to date failed otherwise.
QString failedText(const QString &period, const QString &serverText);

} // namespace periodschema
