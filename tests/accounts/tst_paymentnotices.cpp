// Payment notices without their forms: the number a new notice draws, an
// edit rewriting the notice in place, what is refused or fails and leaves
// nothing behind, the delete right, two workstations saving at once, two
// workstations editing one notice and the list of notices due.
#include "accounts/accountservice.h"
#include "accounts/paymentnotices.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QSet>
#include <QTest>

#include <mutex>
#include <thread>

using accounts::PaymentNotice;
using accounts::PaymentNotices;
using kit::Money;

namespace {

// Builds a notice as the form would hand it over. The number is left unset, which is what makes
// save() treat it as new; a test that wants an edit fills in the number itself. The account code
// must match the card init() inserts, since a save for a customer whose card is gone is refused.
PaymentNotice notice(const QDate &due, const char *amount, const QString &state = accounts::NoticeAwaited)
{
    PaymentNotice n;
    n.accountCode = QStringLiteral("M00007");
    n.accountName = QStringLiteral("Şükrü Öztürk");
    n.dueDate = due;
    n.amount = Money::fromString(QString::fromLatin1(amount));
    n.note = QStringLiteral("Ay sonu ödeyecek");
    n.state = state;
    return n;
}

} // namespace

// Each test starts from the state init() sets up: no notices, one customer card and the counter at
// 41, so the first notice saved is BL000042 and the next BL000043. The tests act through
// PaymentNotices and then check the tables with rows(), stored() and counter(), so what they
// compare is what the server holds and not what the object remembers.
class TestPaymentNotices : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    kit::Connection &db() { return fixture.db(); }
    // Read once for the whole run, so the dates saved and the dates expected agree even when
    // midnight passes between two steps of a test.
    const QDate today = QDate::currentDate();

    // Sets prefix, number width and counter together. The counter holds the number last given out,
    // not the next one: with prefix BL, width 6 and counter 41 the next save draws 42 and gives
    // BL000042.
    void setSeries(const QString &prefix, int width, qint64 counter)
    {
        db().exec(QStringLiteral("UPDATE parametreler SET BILDIRIMONTAKI = :P, BILDIRIMUZUNLUK = :W, BILDIRIMREFNO = :C"),
                  {prefix, width, counter});
    }
    qint64 counter() { return db().scalar(QStringLiteral("SELECT BILDIRIMREFNO FROM parametreler")).toLongLong(); }
    // The condition is pasted into the statement as it stands, so pass literals written in the
    // test. The default of 1 is true for each row and counts the whole table.
    int rows(const QString &where = QStringLiteral("1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim WHERE ") + where).toInt();
    }
    // Reads one notice as a list in the order of the SELECT: 0 is SN, 3 the due date, 4 the
    // amount, 6 the state. A number without a row gives an empty list, so comparing two calls also
    // shows that a deleted notice stayed deleted.
    QVariantList stored(const QString &number)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT SN, HESAP_KODU, HESAP_ADI, ODEME_TARIHI, ODEME_TUTARI, "
                                               "ACIKLAMA, DURUM FROM odeme_bildirim WHERE ODEMEREFNO = :N"),
                                {number});
        if (!q.next()) return {};
        QVariantList v;
        for (int i = 0; i < 7; ++i) v << q.value(i);
        // Date and amount are brought to one form whatever type the driver returns. The amount
        // gets two decimals, so a notice saved with 150.5 reads back as 150.50 and can be compared
        // as text.
        v[3] = v[3].toDate();
        v[4] = Money::fromString(v[4].toString()).toString(2);
        return v;
    }
    // Leaves a single rights row, for user 5, and reopens sqlyetki for that user. The close and
    // open are needed because an open dataset keeps the rows it fetched earlier and would not show
    // the new SILME value.
    void useRights(const char *silme)
    {
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki"));
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (5, :S)"),
                  {QString::fromLatin1(silme)});
        DataModule1->sqlyetki->close();
        DataModule1->sqlyetki->setParam(0, 5);
        DataModule1->sqlyetki->open();
    }

private slots:
    void initTestCase()
    {
        const QString error = fixture.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { fixture.finish(); }
    void init()
    {
        // The trigger goes first: one left behind by a failing-save case would make the first
        // insert or update of the next test fail as well.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_odeme_bildirim"));
        fixture.empty({"odeme_bildirim", "kullanici_yetki", "hesapkart"});
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                 "VALUES ('M00007', 'M00007', 'Şükrü Öztürk', 'Aktif')"));
        // Closes the rights that deleteNeedsTheRight opened, so a refused delete right is not
        // carried into a later test that removes notices.
        DataModule1->sqlyetki->close();
        setSeries(QStringLiteral("BL"), 6, 41);
    }

    // The width is a minimum. 42 at width 6 is filled with zeros to 000042, while at width 1 both
    // digits stay, because cutting the number would give the same one to different notices.
    void newNoticeDrawsTheNextNumber_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("number");
        QTest::newRow("six digits") << 6 << "BL000042";
        QTest::newRow("one digit, never cut") << 1 << "BL42";
    }
    void newNoticeDrawsTheNextNumber()
    {
        QFETCH(int, width);
        QFETCH(QString, number);
        setSeries(QStringLiteral("BL"), width, 41);
        QCOMPARE(PaymentNotices(db()).save(notice(today, "150.5")), number);
        QCOMPARE(counter(), 42);
        const QVariantList row = stored(number);
        QVERIFY(!row.isEmpty());
        // The comparison skips index 0, the SN, since the test cannot know it beforehand. The
        // state is compared with its stored Turkish text rather than the constant, so a changed
        // constant would show here.
        QCOMPARE(row.mid(1), (QVariantList{QStringLiteral("M00007"), QStringLiteral("Şükrü Öztürk"), today,
                                           QStringLiteral("150.50"), QStringLiteral("Ay sonu ödeyecek"),
                                           QStringLiteral("Bekleniyor")}));
    }

    // An edit rewrites the row it edits: number and SN stay, every other
    // column is what the form held (the name as the card shows it now).
    void editRewritesTheNoticeInPlace()
    {
        PaymentNotices notices(db());
        const QString number = notices.save(notice(today, "100"));
        // The SN is taken before the edit. An edit done as a delete and a new insert could keep
        // the number but would come back with another SN, and the comparison below would catch it.
        const int sn = stored(number).value(0).toInt();
        PaymentNotice changed = notice(today.addDays(3), "-20.25", accounts::NoticePaid);
        // Setting the number turns the save into an edit. It must give the same number back and
        // draw no new one, hence the counter is still expected at 42 afterwards.
        changed.number = number;
        changed.accountName = QStringLiteral("Şükrü Öztürk Ltd.");
        changed.note = QStringLiteral("Havale ile geldi");
        QCOMPARE(notices.save(changed), number);

        QCOMPARE(rows(), 1);
        QCOMPARE(counter(), 42);
        QCOMPARE(stored(number), (QVariantList{sn, QStringLiteral("M00007"), QStringLiteral("Şükrü Öztürk Ltd."),
                                               today.addDays(3), QStringLiteral("-20.25"),
                                               QStringLiteral("Havale ile geldi"), QStringLiteral("Ödeme Yapıldı")}));
    }

    // What is refused or fails leaves the notices and the counter as they were.
    void refusedOrFailedSaveLeavesNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("meanwhile");   // a statement run before the save
        QTest::addColumn<QString>("message");
        const QString noDate = PaymentNotices::noDateText();
        QTest::newRow("new, no date") << false << false << "" << noDate;
        // The card open on this workstation; another deleted its customer.
        QTest::newRow("new, account deleted")
            << false << true << "DELETE FROM hesapkart WHERE HESAP_KODU = 'M00007'"
            << "Cari hesap kartı bulunamadı: M00007\rBaşka bir kullanıcı silmiş olabilir.";
        QTest::newRow("edit, no date") << true << false << "" << noDate;
        // This trigger makes the server reject the insert itself, after the checks in the code
        // have passed. A number drawn for the notice must then be given back, so the counter has
        // to read 42 and not 43.
        QTest::newRow("new, insert fails")
            << false << true
            << "CREATE TRIGGER fail_odeme_bildirim BEFORE INSERT ON odeme_bildirim FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bildirim yazilamadi'"
            << "bildirim yazilamadi";
        QTest::newRow("edit, update fails")
            << true << true
            << "CREATE TRIGGER fail_odeme_bildirim BEFORE UPDATE ON odeme_bildirim FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bildirim yazilamadi'"
            << "bildirim yazilamadi";
    }
    void refusedOrFailedSaveLeavesNothing()
    {
        QFETCH(bool, edit);
        QFETCH(bool, dated);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        PaymentNotices notices(db());
        // This notice must be saved before the prepared statement runs: with the trigger in place
        // or the customer gone it would be refused itself, and there would be no row to compare
        // with.
        const QString number = notices.save(notice(today, "100"));
        const QVariantList before = stored(number);
        if (!meanwhile.isEmpty()) db().exec(meanwhile);

        // Both date and amount differ from the stored notice, so an edit that wrote only part of
        // its columns before failing would show in the comparison with the earlier row.
        PaymentNotice n = notice(dated ? today.addDays(1) : QDate(), "75");
        if (edit) n.number = number;
        try {
            notices.save(n);
            QFAIL("the notice was saved");
        } catch (const accounts::AccountRefused &e) {
            // A refusal by the rules carries exactly the text shown to the user. A server error
            // below may have more text around the trigger's message, so there only its presence is
            // checked.
            QCOMPARE(e.message(), message);
        } catch (const kit::DbError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(rows(), 1);
        QCOMPARE(stored(number), before);
        QCOMPARE(counter(), 42);
    }

    // Two workstations holding one notice: whoever saves or deletes second
    // from the copy read before the other's save is refused and writes
    // nothing; a window's own save hands it the version its next save
    // claims. A notice deleted meanwhile is not written again.
    void secondWorkstationIsRefused_data()
    {
        // The kind of conflict depends on what the first workstation did, not on what the second
        // one tries: after a save it is Changed, after a delete Removed.
        QTest::addColumn<bool>("firstDeletes");
        QTest::addColumn<bool>("secondDeletes");
        QTest::addColumn<int>("conflict");
        QTest::newRow("save after a save") << false << false << int(kit::RecordConflict::Changed);
        QTest::newRow("delete after a save") << false << true << int(kit::RecordConflict::Changed);
        QTest::newRow("save after a delete") << true << false << int(kit::RecordConflict::Removed);
        QTest::newRow("delete after a delete") << true << true << int(kit::RecordConflict::Removed);
    }
    void secondWorkstationIsRefused()
    {
        QFETCH(bool, firstDeletes);
        QFETCH(bool, secondDeletes);
        QFETCH(int, conflict);
        const QString number = PaymentNotices(db()).save(notice(today, "100"));
        testsupport::Workstation other(QStringLiteral("ikinci"));
        PaymentNotices mine(db()), theirs(other.conn);
        // Both copies are read before either side writes, so they carry the same version. That is
        // what makes the second write a conflict.
        PaymentNotice a = *mine.stored(number), b = *theirs.stored(number);

        qint64 theirVersion = b.version;
        if (firstDeletes) {
            theirs.remove(number, b.version);
        } else {
            b.note = QStringLiteral("İkinci istasyon");
            theirs.save(b, &theirVersion);
        }
        // Taken after the first workstation's write. When that was a delete the list is empty, and
        // the later comparison then proves that the refused save did not bring the row back.
        const QVariantList after = stored(number);
        QString message;
        a.note = QStringLiteral("Birinci istasyon");
        QCOMPARE(testsupport::conflictOf([&] {
                     if (secondDeletes) mine.remove(number, a.version);
                     else mine.save(a);
                 },
                                         &message),
                 conflict);
        QCOMPARE(stored(number), after);
        if (conflict == kit::RecordConflict::Removed) QCOMPARE(message, PaymentNotices::goneText());

        // After a delete there is no row left to save again, so the rest applies only to the cases
        // where the first workstation saved.
        if (firstDeletes) return;
        // The other window saves again over its own save: not refused.
        b.version = theirVersion;
        b.state = accounts::NoticePaid;
        // The save reports the new version through the pointer. It has to equal the stored one,
        // because a window that keeps a wrong version would be refused at its own next save.
        qint64 version = 0;
        theirs.save(b, &version);
        QCOMPARE(stored(number).value(6).toString(), accounts::NoticePaid);
        QCOMPARE(theirs.stored(number)->version, version);
        // The version decides, not the connection: this workstation was refused with its old copy
        // but may delete once it claims the version the other one's last save returned.
        mine.remove(number, version);
        QCOMPARE(rows(), 0);
    }

    // Only the word FALSE, in either case, takes the right away. An empty value allows the delete,
    // so a user whose SILME was left blank can still remove notices.
    void deleteNeedsTheRight_data()
    {
        QTest::addColumn<QString>("silme");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("empty") << "" << true;
    }
    void deleteNeedsTheRight()
    {
        QFETCH(QString, silme);
        QFETCH(bool, allowed);
        PaymentNotices notices(db());
        // Two notices are stored, BL000042 and BL000043, and only the second is removed. The first
        // must still be there at the end, which shows that the delete is limited to the number
        // given.
        notices.save(notice(today, "10"));
        const QString number = notices.save(notice(today, "20"));
        QCOMPARE(number, QStringLiteral("BL000043"));
        useRights(qPrintable(silme));
        QCOMPARE(PaymentNotices::canDelete(), allowed);
        try {
            // remove() is called even when canDelete() says no, because it has to refuse by itself
            // and not rely on the caller having asked first.
            notices.remove(number, 0);
            QVERIFY(allowed);
        } catch (const accounts::AccountRefused &e) {
            QVERIFY(!allowed);
            QCOMPARE(e.message(), QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."));
        }
        QCOMPARE(rows(QStringLiteral("ODEMEREFNO = 'BL000043'")), allowed ? 0 : 1);
        QCOMPARE(rows(QStringLiteral("ODEMEREFNO = 'BL000042'")), 1);
    }

    // Two workstations entering notices at the same time never give two
    // notices one number, and the counter counts every notice.
    void twoWorkstationsNeverShareANumber()
    {
        constexpr int perStation = 15;
        kit::Connection::Params params = testsupport::TestDatabase::serverParams();
        params.database = db().databaseName();
        std::mutex mutex;
        QStringList numbers, errors;
        // Runs on its own thread with a connection opened there, since a Qt SQL connection may
        // only be used by the thread that created it. Exceptions are turned into text because one
        // that left the thread function would end the whole program.
        auto station = [&](const QString &name) {
            try {
                kit::Connection c(name);
                if (!c.open(params)) throw kit::DbError(c.lastError());
                for (int i = 0; i < perStation; ++i) {
                    // The save runs before the lock is taken. Holding the mutex around it would
                    // make the two stations take turns, and the test would no longer show them
                    // drawing numbers at the same time.
                    const QString n = PaymentNotices(c).save(notice(QDate::currentDate(), "5"));
                    std::lock_guard<std::mutex> lock(mutex);
                    numbers << n;
                }
            } catch (const std::exception &e) {
                std::lock_guard<std::mutex> lock(mutex);
                errors << QString::fromUtf8(e.what());
            }
        };
        std::jthread a(station, QStringLiteral("ws-a")), b(station, QStringLiteral("ws-b"));
        // Both threads must be finished before the lists are read without the mutex. The jthread
        // destructors would join too, but only after the checks.
        a.join();
        b.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'|')));
        // The set drops repeated numbers, so 2 times 15 saves must leave 30 different ones. The
        // counter then stands at 41 + 30 = 71.
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * perStation);
        QCOMPARE(rows(), 2 * perStation);
        QCOMPARE(counter(), 41 + 2 * perStation);
    }

    // Due from today: yesterday's notice is out whatever its state, today's
    // is in though it is paid.
    void dueListFromADate()
    {
        PaymentNotices notices(db());
        notices.save(notice(today.addDays(-1), "10"));
        notices.save(notice(today.addDays(-1), "11", accounts::NoticePaid));
        const QString dueToday = notices.save(notice(today, "20", accounts::NoticePaid));
        const QString later = notices.save(notice(today.addDays(30), "30"));
        kit::SqlQuery &due = *DataModule1->sqlodemeler;
        PaymentNotices::dueFrom(due, today);
        QStringList got;
        for (due.first(); !due.eof(); due.next()) got << due.fieldByName(QStringLiteral("ODEMEREFNO")).asString();
        // Sorted because only the contents are tested here, not the order of the query. The two
        // numbers expected are BL000044 and BL000045, the third and fourth saved, so they are in
        // sorted order already.
        got.sort();
        QCOMPARE(got, (QStringList{dueToday, later}));
        // The latest notice is due in 30 days, so a list from day 31 is empty. It also shows that
        // calling dueFrom() again on the same dataset replaces the earlier result.
        PaymentNotices::dueFrom(due, today.addDays(31));
        QVERIFY(due.isEmpty());
    }
};

ARVELON_DB_TEST_MAIN(TestPaymentNotices)
#include "tst_paymentnotices.moc"
