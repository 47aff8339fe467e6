#pragma once
// What the tests of the customer card and its service jobs start from.
#include "kit/db/connection.h"
#include "support/datamodule1fixture.h"

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>

namespace testsupport {

// A home folder of the test's own, both data modules with DataModule1's
// connection open on this binary's test database and the settings row read,
// the save notice closing at once and a user signed in.
class CardFixture {
public:
    // From initTestCase: returns the connection's error text, empty when it opened.
    QString start(const QString &userName = QStringLiteral("ayşe"));
    // From cleanupTestCase: deletes the modules and gives the test database
    // back its place as the default connection.
    void finish();
    // DataModule1's connection.
    kit::Connection &db();
    // Empties the tables, between cases.
    void empty(std::initializer_list<const char *> tables);
    QString homePath(const QString &relative) const { return m_home.filePath(relative); }

private:
    QTemporaryDir m_home;
    DataModule1Fixture m_dataModule1;
};

// A stock card (VAT 20, cost 10, price 50) with 10 pieces received today.
void addReceivedCard(kit::Connection &conn, const QString &code, const QString &name, const QString &opCode);

} // namespace testsupport
