#pragma once
// The program's first data module opened on this test binary's own database,
// for the whole run (the card fixture builds on it).
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "support/testdb.h"

namespace testsupport {

// initTestCase:    QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
// cleanupTestCase: dataModule.close();
class DataModule1Fixture {
public:
    bool open()
    {
        m_testDb = kit::Connection::defaultConnection();
        new TDataModule1;
        auto p = TestDatabase::serverParams();
        p.database = m_testDb->databaseName();
        return db().open(p);
    }
    // Frees the data module; the test database is the default connection again.
    void close()
    {
        delete DataModule1;
        kit::Connection::setDefaultConnection(m_testDb);
    }
    kit::Connection &db() { return DataModule1->baglanti1; }

private:
    kit::Connection *m_testDb = nullptr;
};

} // namespace testsupport
