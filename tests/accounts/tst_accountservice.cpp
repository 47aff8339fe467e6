// The account services: numbers drawn with the insert, the delete's
// refusals and the delete that takes the account's jobs with it whole.
#include "accounts/accountservice.h"
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "stock/partlines.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QApplication>
#include <QTest>
#include <thread>

using kit::Money;

namespace {
// addAccount() stores this value as both HESAP_KODU and HESAPREFNO. SQL texts below spell it out
// as 'HS0001', so changing it here means changing them as well.
const QString Ref = QStringLiteral("HS0001");
}

// Calls the account services directly and then reads the tables back, so it checks what was stored
// and not only what was returned. Tests about two workstations use a second connection beside the
// fixture's. Refusals come as AccountRefused, outdated copies as RecordConflict.
class TestAccountService : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    kit::Connection &conn() { return fixture.db(); }

    // Table and condition are pasted into the statement as text; only the values in args are
    // bound. A condition with a changing value should therefore use a placeholder.
    int count(const QString &table, const QString &where, const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    void addAccount(const QString &ref, const QString &name)
    {
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                   "VALUES (:K, :R, :N, 'Aktif')"),
                    {ref, ref, name});
    }

private slots:
    void initTestCase() { QCOMPARE(fixture.start(), QString()); }
    void cleanupTestCase() { fixture.finish(); }
    void init()
    {
        // Covers the tables that can block a delete as well as those a delete clears, so a
        // leftover row cannot cause a refusal or spoil a count in the next test.
        fixture.empty({"hesapkart", "hesaphareket", "serviskart", "parca", "stok", "stok_hareket", "aracbilgi",
                       "arac_hesap", "odeme_bildirim", "fatura_ust", "cektablo", "senettablo", "perakende_ana",
                       "kasa", "kasahareket", "bankahareket", "virman", "islem_logs", "kullanici_yetki", "fatura_servis"});
        // deleteRefusals opens this rights dataset for user 7. Closing it keeps that user's
        // missing delete right from reaching later tests.
        DataModule1->sqlyetki->close();
        // Prefix M, length 5 and counter 0 make the first number drawn M00001.
        conn().exec(QStringLiteral("UPDATE parametreler SET HESAPONTAKI = 'M', HESAPUZUNLUK = 5, HESAPREFNO = 0, "
                                   "SAYACTURU = 'True'"));
    }

    // The counter row is locked from the draw to the commit: a second
    // workstation waits for it and takes the next number, whatever the
    // city-counter setting says.
    void twoConnectionsGetDistinctCodes()
    {
        accounts::AccountRecord a;
        a.name = QStringLiteral("Birinci");
        QString first, second;
        {
            // The test opens the transaction itself, so the counter row stays locked after
            // createAccount() returns and until the commit below.
            kit::Transaction tx(conn());
            first = accounts::createAccount(conn(), a);
            // The thread opens a connection of its own: two draws on one connection would share a
            // transaction and never wait for each other.
            std::thread other([&second] {
                kit::Connection c(QStringLiteral("second-workstation"));
                auto p = testsupport::TestDatabase::serverParams();
                // The server parameters alone do not lead to the fixture's data; the database name
                // is taken from the connection already in use.
                p.database = DataModule1->baglanti1.databaseName();
                // If the connection fails, second stays empty and the comparison with M00002
                // reports it.
                if (!c.open(p)) return;
                accounts::AccountRecord b;
                b.name = QStringLiteral("İkinci");
                second = accounts::createAccount(c, b);
            });
            // Gives the other thread time to reach the locked counter while the first draw is
            // uncommitted. On a slow machine it may arrive after the commit; the numbers still
            // come out the same, only the waiting is then not exercised.
            QTest::qWait(300);
            // The commit must come before the join. The other thread waits for the lock held here,
            // so joining first would leave each side waiting for the other.
            tx.commit();
            other.join();
        }
        QCOMPARE(first, QStringLiteral("M00001"));
        QCOMPARE(second, QStringLiteral("M00002"));
        for (const QString &no : {first, second})
            QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU = :K AND HESAPREFNO = :R"), {no, no}), 1);
        // Two draws from 0 leave the counter at 2. A lost update, with both sides reading 0, would
        // leave 1.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT HESAPREFNO FROM parametreler")).toInt(), 2);
    }

    // Each row holds one statement that creates a single obstacle and a fragment of the refusal it
    // must cause, so a missing check shows up under its own name.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("invoice") << "INSERT INTO fatura_ust (HESAP_KODU) VALUES ('HS0001')" << "faturası";
        QTest::newRow("cheque") << "INSERT INTO cektablo (HESAP_KODU) VALUES ('HS0001')" << "çeki";
        QTest::newRow("note") << "INSERT INTO senettablo (HESAP_KODU) VALUES ('HS0001')" << "senedi";
        QTest::newRow("retail sale") << "INSERT INTO perakende_ana (HESAP_KODU) VALUES ('HS0001')"
                                     << "perakende satışı";
        QTest::newRow("cash row") << "INSERT INTO kasahareket (HESAP_KODU, KASAREFNO) VALUES ('HS0001', 'TAH1')"
                                  << "kasa hareketi";
        QTest::newRow("bank row") << "INSERT INTO bankahareket (HESAP_KODU) VALUES ('HS0001')" << "banka hareketi";
        // A transfer names two accounts, K_HESAPKODU and H_HESAPKODU. Each side has its own row,
        // because a check on one column alone would miss the other.
        QTest::newRow("transfer from") << "INSERT INTO virman (ISLEMNO, K_HESAPKODU) VALUES ('V1', 'HS0001')"
                                       << "virman işlemi";
        QTest::newRow("transfer to") << "INSERT INTO virman (ISLEMNO, H_HESAPKODU) VALUES ('V1', 'HS0001')"
                                     << "virman işlemi";
        QTest::newRow("no delete right") << "INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (7, 'false')"
                                         << "Silme İşlemi Yapamazsınız";
    }
    // Asks for the refusal first, then tries the delete regardless, and finally counts rows to see
    // that the card and its movement are still there and no log entry was written.
    void deleteRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, refusal);
        addAccount(Ref, QStringLiteral("O'Brien"));
        conn().exec(QStringLiteral("INSERT INTO hesaphareket (HESAPREFNO, HESAP_KODU, BORC) VALUES (:R, :K, 10)"), {Ref, Ref});
        conn().exec(setup);
        // User 7 is the one the "no delete right" row enters. In the other rows the rights table
        // is empty, which does not count as a missing right, so their own obstacle is what gets
        // reported.
        DataModule1->sqlyetki->setParam(QStringLiteral("OLD_KULLANICI_KODU"), 7);
        DataModule1->sqlyetki->open();

        const auto asked = accounts::accountDeleteRefusal(conn(), Ref);
        QVERIFY(asked);
        QVERIFY2(asked->contains(refusal), qPrintable(*asked));
        // Refusals caused by existing records point the user to the "Pasif" state as the other way
        // out. The one about a missing right begins with "Silme" and gives no such advice.
        if (!asked->startsWith(QStringLiteral("Silme"))) QVERIFY(asked->contains(QStringLiteral("\"Pasif\"")));
        // The delete itself asks again and writes nothing.
        QVERIFY_THROWS_EXCEPTION(accounts::AccountRefused, accounts::deleteAccount(conn(), Ref, QStringLiteral("ayşe"), 0));
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO = :R"), {Ref}), 1);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAPREFNO = :R"), {Ref}), 1);
        QCOMPARE(count(QStringLiteral("islem_logs"), QStringLiteral("1=1")), 0);
    }

    // Everything that hangs on the account goes in one transaction: its jobs
    // with their lines, stock movements and cash (stock totals put back), its
    // vehicles, plate links, notices and movements. Another account's job of
    // the same part stays whole.
    void plainDeleteRemovesJobsWhole()
    {
        // Builds two accounts with one job each on the same part, deletes the first account, and
        // checks that its rows are gone, the totals are corrected and the second job is untouched.
        const QString job = QStringLiteral("SRV-1"), otherJob = QStringLiteral("SRV-2");
        addAccount(Ref, QStringLiteral("Gül Çiçek"));
        addAccount(QStringLiteral("HS0002"), QStringLiteral("Başka"));
        testsupport::addReceivedCard(conn(), QStringLiteral("P1"), QStringLiteral("Filtre"), QStringLiteral("YP"));
        // The cash row carries the job number SRV-1 as KASAREFNO, so it goes with the job. The
        // cash row in deleteRefusals has TAH1 and blocks the delete. As rows inserted directly do
        // not update the cash box, its total of 40 is set by hand.
        conn().runScript(QStringLiteral(
            "INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, SERVISNO, SERVISREFNO) VALUES "
            "('HS0001', 'HS0001', 'SRV-1', 'SRV-1'), ('HS0002', 'HS0002', 'SRV-2', 'SRV-2');"
            "INSERT INTO aracbilgi (HESAP_KODU, SERVISREFNO, PLAKA_NO) VALUES ('HS0001', 'SRV-1', '34 A 1');"
            "INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU) VALUES ('34 A 1', 'HS0001');"
            "INSERT INTO odeme_bildirim (ODEMEREFNO, HESAP_KODU) VALUES ('OB1', 'HS0001');"
            "INSERT INTO hesaphareket (HESAPREFNO, HESAP_KODU, ISLEMTURU, BORC) VALUES "
            "('HS0001', 'HS0001', 'Borç Dekont', 100);"
            "INSERT INTO kasa (KASA_NO, KASAREFNO) VALUES ('K1', 'K1');"
            "INSERT INTO kasahareket (KASAKODU, KASAREFNO, HESAP_KODU, ISLEMADI, KASABORC) VALUES "
            "('K1', 'SRV-1', 'HS0001', 'Tahsilat', 40);"
            "UPDATE kasa SET GIRENTUTAR = 40, BAKIYE = 40;"));
        // The lines are added through the stock service and not by plain inserts, so parca,
        // stok_hareket and the stock total agree before the delete has to take them back.
        stock::PartLines lines(conn());
        const auto add = [&](const QString &no, const QString &account, const char *qty) {
            lines.add(stock::ServiceJob{no, QDate::currentDate(), QStringLiteral("34 A 1"), QStringLiteral("Usta"),
                                        account, QStringLiteral("Ad")},
                      *lines.readCard(QStringLiteral("P1")),
                      stock::PartLineInput{QStringLiteral("P1"), Money::fromString(QString::fromLatin1(qty)),
                                           Money(50), stock::PriceMode::UnitPrice},
                      stock::Workstation{QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("10.0.0.5")});
        };
        add(job, Ref, "3");
        add(otherJob, QStringLiteral("HS0002"), "2");
        const auto stockBalance = [&] {
            return kit::moneyFromVariant(conn().scalar(QStringLiteral("SELECT BAKIYE FROM stok WHERE STOK_KODU = 'P1'")));
        };
        // The received card starts with 10 pieces; 3 for SRV-1 and 2 for SRV-2 leave 5.
        QCOMPARE(stockBalance(), Money(5));

        // An empty result means the account may go: its jobs, vehicles, notices and movements are
        // no obstacle in themselves.
        QVERIFY(!accounts::accountDeleteRefusal(conn(), Ref));
        accounts::deleteAccount(conn(), Ref, QStringLiteral("ayşe"), 0);

        for (const auto &[table, where] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"hesapkart", "HESAPREFNO = 'HS0001'"},
                 {"hesaphareket", "HESAPREFNO = 'HS0001'"},
                 {"serviskart", "HESAPREFNO = 'HS0001'"},
                 {"parca", "SERVISREFNO = 'SRV-1'"},
                 {"stok_hareket", "REFNO = 'SRV-1'"},
                 {"kasahareket", "KASAREFNO = 'SRV-1'"},
                 {"aracbilgi", "HESAP_KODU = 'HS0001'"},
                 {"arac_hesap", "HESAP_KODU = 'HS0001'"},
                 {"odeme_bildirim", "HESAP_KODU = 'HS0001'"}})
            QVERIFY2(count(QString::fromLatin1(table), QString::fromLatin1(where)) == 0, table);
        // The 3 pieces of SRV-1 come back, 5 + 3 = 8. A result of 10 would mean the other
        // account's job had been reversed as well.
        QCOMPARE(stockBalance(), Money(8));
        // The 40 collected for the job is taken out of the cash box again, which leaves 0.
        QCOMPARE(kit::moneyFromVariant(conn().scalar(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'"))),
                 Money(0));
        QCOMPARE(count(QStringLiteral("parca"), QStringLiteral("SERVISREFNO = 'SRV-2'")), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = 'SRV-2'")), 1);
        QCOMPARE(count(QStringLiteral("islem_logs"),
                       QStringLiteral("ISLEM_YERI = 'cari' AND ISLEM_ADI = 'Müşteri Sil' AND KULLANICI = 'ayşe'")),
                 1);
    }

    // A job that cannot go (it is billed) keeps the whole account.
    void deleteStopsWholeAtABilledJob()
    {
        addAccount(Ref, QStringLiteral("Gül Çiçek"));
        // Only SRV-2 is billed, and only through fatura_servis. No invoice header exists for the
        // account, so the refusal has to come from the job, and anything already done for SRV-1
        // has to be undone.
        conn().runScript(QStringLiteral(
            "INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, SERVISNO, SERVISREFNO) VALUES "
            "('HS0001', 'HS0001', 'SRV-1', 'SRV-1'), ('HS0001', 'HS0001', 'SRV-2', 'SRV-2');"
            "INSERT INTO fatura_servis (SERVISNO, FATURANO) VALUES ('SRV-2', 'F1');"
            "INSERT INTO hesaphareket (HESAPREFNO, HESAP_KODU, BORC) VALUES ('HS0001', 'HS0001', 10);"));
        QVERIFY_THROWS_EXCEPTION(accounts::AccountRefused, accounts::deleteAccount(conn(), Ref, QStringLiteral("ayşe"), 0));
        QCOMPARE(count(QStringLiteral("serviskart"), QStringLiteral("HESAPREFNO = 'HS0001'")), 2);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAPREFNO = 'HS0001'")), 1);
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO = 'HS0001'")), 1);
    }

    // Two workstations edit one customer card. A's "İlgili" stands against
    // B's later save of another field from the copy it read before: B is
    // refused with nothing written. A posting to the account's totals since
    // does not make A's copy old, and A's own next save passes.
    void staleCardSaveIsRefused()
    {
        // Both sides read the card at the same version, A saves first, and B then tries with the
        // version it read. After that a posting and a second save by A show which changes move the
        // version on.
        addAccount(Ref, QStringLiteral("Gül Çiçek"));
        testsupport::Workstation b(QStringLiteral("ikinci"));
        const auto onA = accounts::readAccount(conn(), Ref);
        const auto onB = accounts::readAccount(b.conn, Ref);
        QVERIFY(onA && onB);
        QCOMPARE(onB->version, onA->version);

        accounts::AccountRecord a = onA->record;
        a.contact = QStringLiteral("Ahmet Yılmaz");
        const qint64 savedA = accounts::updateAccount(conn(), Ref, a, onA->version);
        QVERIFY(savedA != onA->version);

        // B's record still has the empty contact from its earlier read. Saving it whole would set
        // the new phone but wipe out "Ahmet Yılmaz".
        accounts::AccountRecord other = onB->record;
        other.phone1 = QStringLiteral("212-5550000");
        // Caught by hand because the kind and the message of the conflict are checked too, not
        // just the exception type. QFAIL is reached only if no exception comes.
        try {
            accounts::updateAccount(b.conn, Ref, other, onB->version);
            QFAIL("the older copy was saved over the newer card");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), kit::RecordConflict::Changed);
            QCOMPARE(e.message(), kit::recordChangedText());
        }
        auto stored = accounts::readAccount(conn(), Ref);
        QCOMPARE(stored->record.contact, QStringLiteral("Ahmet Yılmaz"));
        QVERIFY(stored->record.phone1.isEmpty());
        QCOMPARE(stored->version, savedA);

        cashbank::AccountRow debit;
        debit.accountCode = Ref;
        debit.amount = Money(250);
        // The posting is written first and the totals are then recomputed for the accounts it
        // touched, both in one transaction, so the row and the balance of 250 appear together.
        kit::runInTransaction(conn(), [&] {
            cashbank::Postings p(conn());
            p.post(debit);
            p.recomputeTouched();
        });
        stored = accounts::readAccount(conn(), Ref);
        QCOMPARE(Money::fromString(stored->balance), Money(250));
        QCOMPARE(stored->version, savedA);

        a.title = QStringLiteral("Çiçek Oto Ltd.");
        // Passes savedA, the version returned by A's first save, since onA->version is out of date
        // by now. Each successful save raises the version by one.
        QCOMPARE(accounts::updateAccount(conn(), Ref, a, savedA), savedA + 1);
        stored = accounts::readAccount(conn(), Ref);
        QCOMPARE(stored->record.contact, QStringLiteral("Ahmet Yılmaz"));
        QCOMPARE(stored->record.title, QStringLiteral("Çiçek Oto Ltd."));
        // The record A saved was read before the posting, so this shows that saving the card does
        // not put an old balance back.
        QCOMPARE(Money::fromString(stored->balance), Money(250));
    }

    // A card deleted on one workstation is not written again by another's save.
    void removedCardIsNotSavedAgain()
    {
        // B reads the card while it still exists, so its later save comes with a complete record
        // and a version that was once valid.
        addAccount(Ref, QStringLiteral("Gül Çiçek"));
        testsupport::Workstation b(QStringLiteral("ikinci"));
        const auto onB = accounts::readAccount(b.conn, Ref);
        QVERIFY(onB);
        accounts::deleteAccount(conn(), Ref, QStringLiteral("ayşe"), 0);
        try {
            accounts::updateAccount(b.conn, Ref, onB->record, onB->version);
            QFAIL("the deleted card was saved again");
        } catch (const kit::RecordConflict &e) {
            // Removed tells a missing card from one changed elsewhere, which would be reported as
            // Changed.
            QCOMPARE(e.kind(), kit::RecordConflict::Removed);
        }
        // Counts the card and its movements, so a save that quietly inserted the account again
        // would be noticed.
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO = :R"), {Ref}), 0);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAPREFNO = :R"), {Ref}), 0);
    }

    // The account is deleted only as the window read it: a copy older than
    // another workstation's save, or of an account removed meanwhile, is
    // refused and nothing goes; the window that read the saved account deletes it.
    void deleteFromAnOlderWindow_data() { testsupport::olderCopyRows(); }
    // The removed flag chooses what the second workstation does between A's read and A's delete:
    // take the account away, or save a new title.
    void deleteFromAnOlderWindow()
    {
        QFETCH(bool, removed);
        addAccount(Ref, QStringLiteral("Gül Çiçek"));
        const auto onA = accounts::readAccount(conn(), Ref);
        {
            // The inner block ends the second workstation's connection before A tries its delete,
            // so only the stored data can stand in A's way.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            if (removed) {
                accounts::deleteAccount(b.conn, Ref, QStringLiteral("veli"), onA->version);
            } else {
                accounts::AccountRecord r = onA->record;
                r.title = QStringLiteral("Çiçek Oto");
                accounts::updateAccount(b.conn, Ref, r, onA->version);
            }
        }
        try {
            // Passes the version from before the other workstation's change, as a window left open
            // would.
            accounts::deleteAccount(conn(), Ref, QStringLiteral("ayşe"), onA->version);
            QFAIL("the account was deleted from an older window");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), removed ? kit::RecordConflict::Removed : kit::RecordConflict::Changed);
            // An account that has gone gets a message of its own, so the user learns it is missing
            // and not merely changed.
            if (removed) QCOMPARE(e.message(), accounts::missingAccountText());
        }
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO = :R"), {Ref}), removed ? 0 : 1);
        if (removed) return;
        // Reads the card again for its current version. That the delete now succeeds shows the
        // refusal above was due to the old copy and not to the account.
        accounts::deleteAccount(conn(), Ref, QStringLiteral("ayşe"), accounts::readAccount(conn(), Ref)->version);
        QCOMPARE(count(QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO = :R"), {Ref}), 0);
    }
};

ARVELON_DB_TEST_MAIN(TestAccountService)
#include "tst_accountservice.moc"
