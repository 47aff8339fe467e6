#pragma once
#include "kit/db/connection.h"
#include "kit/ui/application.h"

#include <QString>

namespace testsupport {

// A database of this test binary's own on the server ./test started, built
// from the schema and seed files, and dropped again when the object dies.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    kit::Connection &conn() { return m_conn; }
    QString name() const { return m_name; }
    // Connection details of the test server (database left empty).
    static kit::Connection::Params serverParams();
    // Empties the given tables (between test cases).
    void truncate(const QStringList &tables);

private:
    QString m_name;
    kit::Connection m_admin{QStringLiteral("test-admin")};
    kit::Connection m_conn{QStringLiteral("arvelon")};
};

// A second workstation: a connection of its own to this binary's database
// (opened in the thread that makes it; a failure stops the run).
struct Workstation {
    kit::Connection conn;
    explicit Workstation(const QString &name);
};

QString readFile(const QString &path);

// Waits until a transaction of the server waits for a lock (another
// workstation meeting a row this one holds); false when none does within
// `giveUpMs`.
[[nodiscard]] bool waitForLockWait(kit::Connection &conn, int giveUpMs = 10000);

} // namespace testsupport

// main() for a test class that needs a database: the database exists for the
// whole run and is the program's default connection; widgets speak Turkish,
// and the time zone is read before any thread, as in the program.
#define ARVELON_DB_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                       \
    {                                                                     \
        QApplication app(argc, argv);                                     \
        kit::useTurkishLocale();                                          \
        kit::settleTimeZone();                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                        \
        int rc = 1;                                                       \
        {                                                                 \
            testsupport::TestDatabase db;                                 \
            TestClass tc;                                                 \
            rc = QTest::qExec(&tc, argc, argv);                           \
        }                                                                 \
        return rc;                                                        \
    }
