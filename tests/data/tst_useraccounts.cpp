// The user accounts and rights rows as the services write them: what each
// create, update and delete leaves or refuses, that a failure half-way leaves
// nothing, and the rights a user without a rights row starts with.
#include "data/rights.h"
#include "data/users.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "support/testdb.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using users::UserRefused;

// Runs the account and rights services against a real database and compares the stored rows before
// and after. Each case starts from the same three accounts with one rights row each, calls a
// service, and then either finds both tables unchanged after a refusal or failure, or checks the
// rows the call left. Failures half-way are provoked by a temporary trigger in the database
// itself, so the services run unaltered. The triggers and changed column defaults are schema
// changes that clearing the rows does not undo, so scope guards take them back.
class TestUserAccounts : public QObject {
    Q_OBJECT
    kit::Connection &db() { return *kit::Connection::defaultConnection(); }
    // Runs a query that yields a single number; values are bound to the named placeholders in
    // order.
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }

    // Every stored row of both tables, to show that a refusal or failure
    // changed nothing at all.
    QString snapshot()
    {
        QStringList rows;
        // The fixed order by SN makes two snapshots comparable as plain text, since SQL promises
        // no row order without it.
        for (const char *sql : {"SELECT * FROM kullanici ORDER BY SN", "SELECT * FROM kullanici_yetki ORDER BY SN"}) {
            QSqlQuery q = db().exec(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
                rows << cells.join(u'|');
            }
        }
        return rows.join(u'\n');
    }
    // Runs `op` with a trigger that refuses `event` on `table`.
    void withFailing(const QString &table, const QString &event, const std::function<void()> &op)
    {
        // A trigger left behind by an interrupted run would make the CREATE below fail.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fails"));
        // The trigger is created before the operation starts, because in MySQL such a statement
        // commits any open transaction and would spoil the rollback being tested.
        db().exec(QStringLiteral("CREATE TRIGGER fails BEFORE %1 ON %2 FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'reddedildi'")
                      .arg(event, table));
        // The guard drops the trigger even when the operation throws; left in place, an INSERT
        // trigger on the rights table would also break the next init.
        const auto drop = qScopeGuard([this] { db().exec(QStringLiteral("DROP TRIGGER fails")); });
        op();
    }

private slots:
    void init()
    {
        // Qt Test calls init before every data row as well as every test function, so no case sees
        // what an earlier one wrote.
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki"));
        db().exec(QStringLiteral("DELETE FROM kullanici"));
        // The SN values are fixed because the data rows refer to accounts by number. Accounts 1
        // and 3 differ in the case of their status, "Admin" against "admin", and the services
        // treat the two differently.
        db().exec(QStringLiteral(
            "INSERT INTO kullanici (SN, KULLANICI_ADI, PAROLA, KULLANICI, STATU, BAYIKODU, YKONTROL) VALUES "
            "(1, 'yonetici', 'Gizli1', '', 'Admin', 'B1', 0), (2, 'ali', 'a1', 'Ali Usta', 'user', 'B1', 0), "
            "(3, 'kurucu', 'k9', '', 'admin', 'B1', 0)"));
        // FATURA is stored as "False" while its column default is "True", so a rights row that was
        // kept can be told from one created anew.
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, FATURA) VALUES (1, 'False'), "
                                 "(2, 'False'), (3, 'False')"));
    }

    // ------------------------------------------------------------ accounts

    void accounts_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("sn");   // the account updated or deleted
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("refusal");   // empty: done

        const QString user = QStringLiteral("user");
        QTest::newRow("new user") << "create" << 0 << "veli" << "Veli Kalfa" << user << "";
        // Names are compared by Turkish case rules: İ is the capital of i, so "ALİ" collides with
        // the stored "ali".
        QTest::newRow("new, name in another case") << "create" << 0 << "ALİ" << "Veli Kalfa" << user
                                                   << "Lütfen Kullanıcı Adını Değiştiriniz";
        QTest::newRow("new, dotless I is another letter") << "create" << 0 << "ALI" << "Veli Kalfa" << user << "";
        QTest::newRow("new, without staff") << "create" << 0 << "veli" << "" << user
                                            << "Lütfen Personel Adını Yazınız.";
        QTest::newRow("new, without name") << "create" << 0 << "" << "Veli Kalfa" << user
                                           << "Lütfen Kullanıcı Adını Giriniz";
        QTest::newRow("edit keeps its own name") << "update" << 2 << "ali" << "Ali Usta" << user << "";
        // "Kurucu" belongs to account 3 apart from case; the row above shows that an account's own
        // name does not count as taken.
        QTest::newRow("edit to another's name") << "update" << 2 << "Kurucu" << "Ali Usta" << user
                                                << "Lütfen Kullanıcı Adını Değiştiriniz";
        QTest::newRow("administrator needs no staff") << "update" << 3 << "kurucu2" << "" << "admin" << "";
        // Only the exact status "admin" is excused from naming staff, so the same empty staff that
        // passes for account 3 is refused here.
        QTest::newRow("Admin is no administrator here") << "update" << 1 << "yonetici" << "" << "Admin"
                                                        << "Lütfen Personel Adını Yazınız.";
        QTest::newRow("delete a user") << "remove" << 2 << "" << "" << "" << "";
        QTest::newRow("delete Admin") << "remove" << 1 << "" << "" << "" << "";
        // Deletion goes by the status stored in the row, as remove is given only the number; the
        // empty name, staff and status columns are not used.
        QTest::newRow("delete admin") << "remove" << 3 << "" << "" << "" << "Yönetici Statüsünü Silemezsiniz";
    }
    void accounts()
    {
        QFETCH(QString, op);
        QFETCH(int, sn);
        QFETCH(QString, name);
        QFETCH(QString, staff);
        QFETCH(QString, status);
        QFETCH(QString, refusal);
        // The members are filled by position: staff first, then login name, then password.
        const users::Account account{staff, name, QStringLiteral("p1")};
        const QString before = snapshot();
        // Update and remove act on the given number; create replaces it with the number of the new
        // account, which the queries below look up.
        int saved = sn;
        try {
            if (op == u"create") saved = users::create(db(), account);
            else if (op == u"update") users::update(db(), sn, account, status);
            else users::remove(db(), sn);
            // Reached only when the service did not throw, so a row that expects a refusal fails
            // here.
            QVERIFY2(refusal.isEmpty(), "not refused");
        } catch (const UserRefused &r) {
            // An unexpected refusal fails here too, because its message is compared with the empty
            // text.
            QCOMPARE(r.message(), refusal);
            QCOMPARE(snapshot(), before);
            return;
        }

        // KULLANICI_KODU in the rights table holds the SN of the account.
        const int rightsRows =
            count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=:K"), {saved});
        if (op == u"remove") {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE SN=:S"), {saved}), 0);
            QCOMPARE(rightsRows, 0);
            // One of the three seeded accounts is gone and the other two remain, so the delete did
            // not reach further than its own number.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici")), 2);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki")), 2);
            return;
        }
        QSqlQuery q = db().exec(QStringLiteral("SELECT KULLANICI_ADI, PAROLA, KULLANICI, STATU, BAYIKODU, YKONTROL "
                                               "FROM kullanici WHERE SN=:S"),
                                {saved});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), name);
        QCOMPARE(q.value(1).toString(), QStringLiteral("p1"));
        QCOMPARE(q.value(2).toString(), staff);
        // Create takes no status, so the "user" expected for new accounts is what the service
        // itself writes.
        QCOMPARE(q.value(3).toString(), status);
        QCOMPARE(rightsRows, 1);
        if (op == u"create") {
            // A new account is a plain user with the rights a new row gets.
            QCOMPARE(users::readRights(db(), saved), users::defaultRights(db()));
            QCOMPARE(q.value(4).toString(), QString());
            QCOMPARE(q.value(5).toInt(), 0);
        } else {
            // The seeded row had B1 and 0 here; an update empties BAYIKODU and sets YKONTROL to 1,
            // whereas a new account has 0.
            QCOMPARE(q.value(4).toString(), QString());
            QCOMPARE(q.value(5).toInt(), 1);
            // Still the seeded "False" and not the column default "True": editing an account
            // leaves its rights alone.
            QCOMPARE(users::readRights(db(), saved).value(QStringLiteral("FATURA")), QStringLiteral("False"));
        }
    }

    // A statement the database refuses half-way leaves both tables as they were.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("op");
        QTest::newRow("new user's rights row") << "kullanici_yetki" << "INSERT" << "create";
        QTest::newRow("deleted user's account") << "kullanici" << "DELETE" << "remove";
        // An UPDATE that matches no row fires no row trigger, so this case fails as intended only
        // if saving first adds the missing row; that added row must then disappear again.
        QTest::newRow("rights of a user without a row") << "kullanici_yetki" << "UPDATE" << "rights";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(QString, op);
        // User 2 loses the rights row before the snapshot is taken, so its absence is part of the
        // state to return to. The delete case uses user 1, whose rights row is still there to be
        // restored.
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki WHERE KULLANICI_KODU=2"));
        const QString before = snapshot();
        bool failed = false;
        withFailing(table, event, [&] {
            try {
                if (op == u"create")
                    users::create(db(), {QStringLiteral("Veli Kalfa"), QStringLiteral("veli"), QStringLiteral("v1")});
                else if (op == u"remove") users::remove(db(), 1);
                else users::saveRights(db(), 2, {{QStringLiteral("KASA"), QStringLiteral("True")}});
            } catch (const kit::DbError &e) {
                // The trigger's own text shows that the statement failed because of the trigger
                // and not for some other database error.
                failed = e.message().contains(QStringLiteral("reddedildi"));
            }
        });
        // Without this check, an operation that never met the trigger and changed nothing would
        // pass.
        QVERIFY(failed);
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ rights

    // A user without a rights row starts from the column defaults the
    // database has, whatever they are; reading them writes nothing.
    void defaultsComeFromTheDatabase_data()
    {
        // The clause is SQL text appended as it stands to SET DEFAULT, which is why the values
        // carry their own quotes.
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as created") << "'True'" << "True";
        QTest::newRow("changed") << "'False'" << "False";
        QTest::newRow("no default") << "NULL" << "";
        QTest::newRow("empty text") << "''" << "";
        // Quoted, NULL is a four-letter word and must come back as text, unlike the bare NULL two
        // rows above, which reads as empty.
        QTest::newRow("the word NULL") << "'NULL'" << "NULL";
        QTest::newRow("a quote inside") << "'O''K'" << "O'K";
    }
    void defaultsComeFromTheDatabase()
    {
        QFETCH(QString, clause);
        QFETCH(QString, expected);
        // Set up before the change, so the default is restored even when a comparison below fails
        // and leaves the function early.
        const auto restore = qScopeGuard([this] {
            db().exec(QStringLiteral("ALTER TABLE kullanici_yetki ALTER COLUMN FATURA SET DEFAULT 'True'"));
        });
        db().exec(QStringLiteral("ALTER TABLE kullanici_yetki ALTER COLUMN FATURA SET DEFAULT ") + clause);
        // No account or rights row has the number 99, so every value has to come from the column
        // defaults.
        const users::Flags flags = users::readRights(db(), 99);
        QCOMPARE(flags.size(), rights::allFlags().size());
        QCOMPARE(flags.value(QStringLiteral("FATURA")), expected);
        // These columns keep their own defaults, one "True" and two "False", so a single fixed
        // answer for all flags would not pass.
        QCOMPARE(flags.value(QStringLiteral("MUSTERI_ISLEMLERI")), QStringLiteral("True"));
        QCOMPARE(flags.value(QStringLiteral("PARAMETRELER")), QStringLiteral("False"));
        QCOMPARE(flags.value(QStringLiteral("SILME")), QStringLiteral("False"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=99")), 0);
    }

    // What is saved is read back; a flag not given is stored "False"; a user
    // without a row gets one; nobody else's rights change.
    void savedRightsReadBack_data()
    {
        QTest::addColumn<bool>("hadRow");
        QTest::newRow("stored row") << true;
        QTest::newRow("no row yet") << false;
    }
    void savedRightsReadBack()
    {
        QFETCH(bool, hadRow);
        if (!hadRow) db().exec(QStringLiteral("DELETE FROM kullanici_yetki WHERE KULLANICI_KODU=2"));
        // Read before saving, to compare with user 1's rights afterwards.
        const users::Flags others = users::readRights(db(), 1);
        users::saveRights(db(), 2,
                          {{QStringLiteral("FATURA"), QStringLiteral("True")}, {QStringLiteral("SILME"), QStringLiteral("True")}});
        // The expected set starts with every known flag at "False" and then raises the two that
        // were given, so a flag missing from the result fails as well as a wrong one.
        users::Flags expected;
        for (const rights::RightFlag &f : rights::allFlags()) expected.insert(f.column, QStringLiteral("False"));
        expected[QStringLiteral("FATURA")] = QStringLiteral("True");
        expected[QStringLiteral("SILME")] = QStringLiteral("True");
        QCOMPARE(users::readRights(db(), 2), expected);
        // One row in both cases: an existing row is reused and a missing one is added once.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=2")), 1);
        QCOMPARE(users::readRights(db(), 1), others);
    }
};

// The default connection must exist before the first init runs, as db() dereferences it without a
// check.
ARVELON_DB_TEST_MAIN(TestUserAccounts)
#include "tst_useraccounts.moc"
