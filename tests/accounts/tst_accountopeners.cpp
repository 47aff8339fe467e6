// The six ways the main window opens the customer card: what each puts into
// the customer, job and line buffers, which job it loads (or whether it starts
// a new one), the page and the blinking "Yeni Servis Aç" it leaves, the
// message for an account that is gone, and the lists it resets once the card
// has closed.
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using accounts::CardOpener;
using testsupport::MessageRecorder;

// Lets a QVariant carry the opener, which addColumn and QFETCH need to pass it from a data table
// to its test.
Q_DECLARE_METATYPE(accounts::CardOpener)

namespace {

// Reads the dataset's current row, so a caller with several rows must position it first.
QString str(kit::Dataset *ds, const char *field) { return ds->fieldByName(QLatin1String(field)).asString(); }

// A card prepared but not shown is deleted at the end of the case.
struct CardGuard {
    // The pointer turns null if the card is deleted elsewhere first, and the destructor then
    // deletes null, which does nothing.
    QPointer<TCariKart_Frm> card;
    explicit CardGuard(TCariKart_Frm *c) : card(c) {}
    ~CardGuard() { delete card.data(); }
};

} // namespace

// Runs each opener against real tables and then inspects the shared data modules. The lists in
// DataModule1 supply the starting row, prepareCard() fills the buffers in DataModule2, and
// openCard() also shows the card and resets the lists. Since those modules outlive a case, init()
// rebuilds the same three accounts and four jobs before each one. The expected counts in the data
// tables depend on exactly those rows.
class TestAccountOpeners : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    // Fixture dates fall in the current year: day(3, 5) is 5 March of the year in which the run
    // started.
    int year = QDate::currentDate().year();

    kit::Connection &db() { return fixture.db(); }
    QDate day(int month, int d) const { return QDate(year, month, d); }

    // The code goes into both HESAP_KODU and HESAPREFNO, which is why the tests may compare either
    // with the same text. Without a country, the postal code and VNO_ODEME are passed as null
    // strings too.
    void addAccount(const QString &code, const QString &name, const QString &country = {})
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, GRUBU, KAYIT_TARIH, ULKE, "
                                 "POSTAKODU, VNO_ODEME, ISTEL, BAKIYE) VALUES (:K, :K2, :A, 'Filo', :T, :U, :P, :V, "
                                 "'0212 555 00 00', '125.50')"),
                  {code, code, name, day(1, 2), country, country.isEmpty() ? QString() : QStringLiteral("34000"),
                   country.isEmpty() ? QString() : QStringLiteral("E")});
    }
    // The account is not checked, so a job can be given to an account that does not exist, as
    // missingAccount() does. The reference serves as SERVISNO and SERVISREFNO alike. The delivery
    // date is the zero date 1899-12-30 and TRAFIK_CIKIS is NULL, two forms of "no date" that
    // loadedJobLinesAndDates() checks.
    void addJob(const QString &account, const QString &ref, const QDate &arrival, const QString &plate,
                const QString &colour, const QString &state = QStringLiteral("Açık"))
    {
        db().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SERVISNO, SERVISREFNO, "
                                 "GELIS_TARIHI, PLAKA_NO, RENK, MARKA, MODEL, SASI_NO, YILI, KM, SERVISDURUM, "
                                 "TESLIMTARIHI, G_BASLANGIC, TRAFIK_CIKIS) VALUES (:H, :H2, 'x', :S, :S2, :G, :P, :R, "
                                 "'Fiat', 'Egea', :SASI, 2019, 42000, :D, '1899-12-30', :GB, NULL)"),
                  {account, account, ref, ref, arrival, plate, colour, QStringLiteral("SASI-") + ref, state,
                   day(1, 15)});
    }
    // The stored total is given apart from quantity and price, so a test can tell a computed total
    // from one that was read.
    void addLine(const QString &ref, const char *code, const char *qty, const char *price, const char *stored)
    {
        db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, MIKTAR, SATIS_FIYATI, "
                                 "TUTAR) VALUES (:S, :S2, :K, 'Parça', :M, :F, :T)"),
                  {ref, ref, QString::fromLatin1(code), QString::fromLatin1(qty), QString::fromLatin1(price),
                   QString::fromLatin1(stored)});
    }
    void addMovement(const QString &account, const char *kind)
    {
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, TARIH, ISLEMTURU, BORC) "
                                 "VALUES (:H, :H2, :T, :I, '10')"),
                  {account, account, day(2, 1), QString::fromLatin1(kind)});
    }

    // The main window's lists as they stand before an opener runs.
    void openMainLists()
    {
        // Neither statement filters, so the lists start with every customer and every job, closed
        // ones included. afterClose() relies on this: four jobs mean the service list was left as
        // it was, three mean it was reset to the open ones.
        DataModule1->sqlhesap->close();
        DataModule1->sqlhesap->setSql(QStringLiteral("select * from hesapkart\nORDER BY HESAP_ADI ASC"));
        DataModule1->sqlhesap->open();
        DataModule1->sqltumservisler->close();
        DataModule1->sqltumservisler->setSql(QStringLiteral("select * from serviskart ORDER BY SN"));
        DataModule1->sqltumservisler->open();
    }
    // Puts the main window's lists on the row the opener starts from.
    void pointAt(CardOpener op, const QString &account, const QString &job)
    {
        // QVERIFY returns only from this helper. When a row is not found the case is marked
        // failed, but the calling test still goes on to its next line.
        openMainLists();
        if (!account.isEmpty())
            QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), account));
        if (!job.isEmpty()) QVERIFY(DataModule1->sqltumservisler->locate(QStringLiteral("SERVISREFNO"), job));
        Q_UNUSED(op);
    }
    accounts::CardSource source(CardOpener op, const QString &account, const QString &job, const QString &plate)
    {
        // The other four openers take their account or job from the current row of a main window
        // list, so they get an empty source. For the plate box the link plate is trimmed while the
        // box text stays as typed, because the card uses them differently.
        accounts::CardSource src;
        if (op == CardOpener::VehicleList) {
            src.accountCode = account;
            src.serviceRef = job;
        } else if (op == CardOpener::PlateBox) {
            src.accountCode = account;
            src.linkPlate = plate.trimmed();
            src.plateBoxText = plate;
        }
        return src;
    }

private slots:
    void initTestCase()
    {
        const QString error = fixture.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Set once for the whole run; opener() expects the host to appear on the card.
        session().host = QStringLiteral("SERVIS-PC");
        session().ip = QStringLiteral("10.0.0.9");
    }
    void cleanupTestCase() { fixture.finish(); }
    void init()
    {
        // Emptied before each case, since openers and earlier cases leave rows that would upset
        // the counts.
        fixture.empty({"hesapkart", "serviskart", "parca", "hesaphareket", "aracbilgi"});
        // Two is below the three customers added here, so a list limited by this setting is told
        // from a full one by its count. The dataset is reopened because it would otherwise keep
        // the value it loaded before the update.
        db().exec(QStringLiteral("UPDATE parametreler SET MAX_MUSTERI = 2"));
        TDataModule1::reopen(DataModule1->parametreler);
        // A: three jobs, the latest with two lines; B: one job; C: none.
        addAccount(QStringLiteral("A1"), QStringLiteral("Ahmet Yılmaz"), QStringLiteral("Türkiye"));
        addAccount(QStringLiteral("B1"), QStringLiteral("Banu Kaya"));
        addAccount(QStringLiteral("C1"), QStringLiteral("Cem Ak"));
        // The jobs of A1 are made so that a wrong choice shows. SA2 is the latest by date (5
        // March), although SA3 has the higher reference. SA1 and SA2 share the plate 34 ABC 01 but
        // differ in colour, so the colour tells which visit a vehicle was copied from. SA3 is the
        // only job that is not open, which leaves three open jobs out of four.
        addJob(QStringLiteral("A1"), QStringLiteral("SA1"), day(1, 10), QStringLiteral("34 ABC 01"), QStringLiteral("Beyaz"));
        addJob(QStringLiteral("A1"), QStringLiteral("SA3"), day(2, 1), QStringLiteral("06 XY 77"), QStringLiteral("Gri"),
               QStringLiteral("Kapalı"));
        addJob(QStringLiteral("A1"), QStringLiteral("SA2"), day(3, 5), QStringLiteral("34 ABC 01"),
               QStringLiteral("Kırmızı"));
        addJob(QStringLiteral("B1"), QStringLiteral("SB1"), day(2, 1), QStringLiteral("35 KL 5"), QStringLiteral("Mavi"));
        // The quantity times the price is 100 here, not the stored 118, so the two totals cannot
        // be mistaken for each other.
        addLine(QStringLiteral("SA2"), "P-1", "2", "50", "118");
        addLine(QStringLiteral("SA2"), "L-1", "1", "30", "35.4");
        addLine(QStringLiteral("SB1"), "P-9", "3", "10", "30");
        // Two movements for A1, one for B1 and none for C1: the counts opener() expects in the
        // movement list.
        addMovement(QStringLiteral("A1"), "Tahsilat");
        addMovement(QStringLiteral("A1"), "Satış Faturası");
        addMovement(QStringLiteral("B1"), "Tediye");
    }

    // ------------------------------------------------------------ the openers

    void opener_data()
    {
        // The values of each row below must follow the order of these columns.
        QTest::addColumn<CardOpener>("op");
        QTest::addColumn<QString>("account");   // row of the customer list, or the vehicle row / link account
        QTest::addColumn<QString>("job");       // row of the service list, or the vehicle row's job
        QTest::addColumn<QString>("plate");     // plate box text
        QTest::addColumn<QString>("state");     // servisdurum
        QTest::addColumn<QString>("loaded");    // SERVISNO of the job buffer; "*" a new number
        // An empty value means the state is not checked; only the row with no job and no new job
        // uses it.
        QTest::addColumn<QString>("jobState");  // SERVISDURUM of the job buffer
        QTest::addColumn<QString>("colour");    // RENK copied with the vehicle
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("pagesOn");
        QTest::addColumn<QString>("listRow");   // SERVISREFNO of the current visit
        // Only the customer grid brings the country into the buffer. The other openers expect it
        // empty even for A1, whose record has one.
        QTest::addColumn<QString>("country");   // ULKE of the customer buffer

        using O = CardOpener;
        const QString none;
        QTest::newRow("customer grid, three jobs: the latest, visits page")
            << O::CustomerGrid << "A1" << none << none << "Eski" << "SA2" << "Açık" << "Kırmızı" << 2 << 1 << true
            << "SA2" << "Türkiye";
        // With a single visit there is nothing to choose from, so the card opens on page 3 instead
        // of the visits on page 1.
        QTest::newRow("customer grid, one job: movements page")
            << O::CustomerGrid << "B1" << none << none << "Eski" << "SB1" << "Açık" << "Mavi" << 1 << 3 << true << "SB1"
            << "";
        QTest::newRow("customer grid, no job: nothing loaded, blinking")
            << O::CustomerGrid << "C1" << none << none << "" << "" << "" << "" << 0 << 3 << false << "" << "";
        // SA1 has no lines, so a count of 0 also proves that the two lines of the latest job SA2
        // were not loaded instead.
        QTest::newRow("service grid: the chosen, older job on the job page")
            << O::ServiceGrid << none << "SA1" << none << "Eski" << "SA1" << "Açık" << "Beyaz" << 0 << 0 << true << "SA1"
            << "";
        QTest::newRow("vehicle list: the vehicle row's job")
            << O::VehicleList << "A1" << "SA3" << none << "Eski" << "SA3" << "Kapalı" << "Gri" << 0 << 0 << true
            << "SA3" << "";
        // A new job without a number: the buffer is in edit, yet SERVISNO is empty. The visit list
        // still stands on SA2, the latest existing visit.
        QTest::newRow("customer pop-up: new job, no vehicle")
            << O::CustomerPopup << "A1" << none << none << "Yeni" << "" << "Serviste" << "" << 0 << 0 << true << "SA2"
            << "";
        QTest::newRow("customer pop-up, no job: pages off")
            << O::CustomerPopup << "C1" << none << none << "Yeni" << "" << "Serviste" << "" << 0 << 0 << false << ""
            << "";
        // The row chosen is SA3, which is grey. The expected colour is Kırmızı, which belongs to
        // SA2, the latest job of the same account.
        QTest::newRow("service pop-up: the vehicle of the latest job, not of the row")
            << O::ServicePopup << none << "SA3" << none << "Yeni" << "" << "Açık" << "Kırmızı" << 0 << 0 << true
            << "SA2" << "";
        // SA1 (10 January, Beyaz) and SA2 (5 March, Kırmızı) both carry the plate, so Beyaz proves
        // that the earliest was copied. The visit list is independent of that choice and stands on
        // SA2.
        QTest::newRow("plate box: earliest job with the plate, new number")
            << O::PlateBox << "A1" << none << "34 ABC 01" << "Yeni" << "*" << "Açık" << "Beyaz" << 0 << 0 << true
            << "SA2" << "";
    }
    void opener()
    {
        QFETCH(CardOpener, op);
        QFETCH(QString, account);
        QFETCH(QString, job);
        QFETCH(QString, plate);
        MessageRecorder messages;
        pointAt(op, account, job);
        // The guard takes the card at once, so a check that fails further down still deletes it.
        CardGuard guard(accounts::prepareCard(op, source(op, account, job, plate)));
        TCariKart_Frm *card = guard.card;
        QVERIFY2(card, qPrintable(messages.texts().join(u'|')));
        QVERIFY(messages.isEmpty());

        kit::Dataset *cust = DataModule2->hafizahesap;
        kit::Dataset *svc = DataModule2->hafizaservis;
        // The service openers are given a job and no account. Both rows use jobs of A1, so the
        // account must have been found through the job.
        const QString accountCode = op == CardOpener::ServiceGrid || op == CardOpener::ServicePopup
                                        ? QStringLiteral("A1")
                                        : account;
        QCOMPARE(card->HESAPREFNO, accountCode);
        QCOMPARE(cust->recordCount(), 1);
        QCOMPARE(str(cust, "HESAP_KODU"), accountCode);
        // The stored GRUBU arrives under the buffer's name HESAP_GRUBU, and the buffer's own GRUBU
        // stays empty. The registration date likewise moves from KAYIT_TARIH to KAYIT_TARIHI.
        QCOMPARE(str(cust, "HESAP_GRUBU"), QStringLiteral("Filo"));
        QCOMPARE(str(cust, "GRUBU"), QString());
        QCOMPARE(kit::dateFromVariant(cust->fieldByName(QStringLiteral("KAYIT_TARIHI")).value()), day(1, 2));
        QFETCH(QString, country);
        QCOMPARE(str(cust, "ULKE"), country);
        QCOMPARE(card->HOST, QStringLiteral("SERVIS-PC"));

        QFETCH(QString, state);
        QFETCH(QString, loaded);
        QFETCH(QString, jobState);
        QFETCH(QString, colour);
        QCOMPARE(card->currentJob().servisdurum, state);
        const bool newJob = state == u"Yeni";
        if (newJob) {
            QVERIFY2(svc->isEditing(), "a new job stays in edit, unposted");
            QCOMPARE(kit::dateFromVariant(svc->fieldByName(QStringLiteral("GELIS_TARIHI")).value()), QDate::currentDate());
            QCOMPARE(str(svc, "SERVISTURU"), QStringLiteral("Arıza"));
        } else {
            QVERIFY(!svc->isEditing());
        }
        // There are three outcomes. "*" stands for a freshly drawn number, which cannot be known
        // beforehand, so it is only compared with the card's own. An empty value means no number,
        // either because nothing was loaded or because the new job has none yet. Any other value
        // is the stored job's number.
        if (loaded == u"*") {
            QVERIFY(!card->servisno.isEmpty());
            QCOMPARE(str(svc, "SERVISNO"), card->servisno);
            QCOMPARE(card->currentJob().SERVISREFNO, card->servisno);
        } else if (loaded.isEmpty()) {
            QCOMPARE(svc->isEditing(), newJob);
            if (!newJob) QCOMPARE(svc->recordCount(), 0);
            else QCOMPARE(str(svc, "SERVISNO"), QString());
            QCOMPARE(card->currentJob().SERVISREFNO, QString());
        } else {
            QCOMPARE(str(svc, "SERVISNO"), loaded);
            QCOMPARE(card->currentJob().SERVISREFNO, loaded);
        }
        if (!jobState.isEmpty()) QCOMPARE(str(svc, "SERVISDURUM"), jobState);
        // An unposted new job may not count as a record, so emptiness alone is not enough to skip
        // the read; the field is read whenever the buffer is in edit.
        QCOMPARE(svc->isEmpty() && !svc->isEditing() ? QString() : str(svc, "RENK"), colour);

        QFETCH(int, lines);
        QCOMPARE(DataModule2->hafizaparca->recordCount(), lines);

        QFETCH(int, page);
        QFETCH(bool, pagesOn);
        QCOMPARE(card->cxPageControl1->currentIndex(), page);
        QCOMPARE(card->cxTabSheet1->isEnabled(), pagesOn);
        QCOMPARE(card->cxTabSheet2->isEnabled(), pagesOn);
        // The blinking is the reverse of the enabled pages: it runs exactly when the account has
        // no visit to show.
        QCOMPARE(card->Timer2->isActive(), !pagesOn);

        QFETCH(QString, listRow);
        kit::SqlQuery *visits = DataModule1->sqlservisliste;
        // Checks the row the list stands on as well as its content, because the card's current
        // visit follows that row.
        QCOMPARE(visits->isEmpty() ? QString() : visits->fieldByName(QStringLiteral("SERVISREFNO")).asString(), listRow);
        // Every list on the card belongs to the opened account only.
        for (int r = 0; r < visits->recordCount(); ++r)
            QCOMPARE(visits->valueAt(r, visits->fieldIndex(QStringLiteral("HESAPREFNO"))).toString(), accountCode);
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        QCOMPARE(moves->recordCount(), accountCode == u"A1" ? 2 : accountCode == u"B1" ? 1 : 0);
    }

    // The loaded job's lines: TOPLAM computed, not read; the zero date empty.
    void loadedJobLinesAndDates()
    {
        pointAt(CardOpener::CustomerGrid, QStringLiteral("A1"), {});
        CardGuard guard(accounts::prepareCard(CardOpener::CustomerGrid));
        QVERIFY(guard.card);
        kit::Dataset *svc = DataModule2->hafizaservis;
        kit::Dataset *lines = DataModule2->hafizaparca;
        // Either form of an empty date is accepted, a null field or a value that converts to no
        // valid date. What must not appear is 30 December 1899.
        QVERIFY(svc->fieldByName(QStringLiteral("TESLIMTARIHI")).isNull()
                || !kit::dateFromVariant(svc->fieldByName(QStringLiteral("TESLIMTARIHI")).value()).isValid());
        QVERIFY(!kit::dateFromVariant(svc->fieldByName(QStringLiteral("TRAFIK_CIKIS")).value()).isValid());
        // A real date has to survive, which shows that the two empty ones are not caused by dates
        // failing to load at all.
        QCOMPARE(kit::dateFromVariant(svc->fieldByName(QStringLiteral("G_BASLANGIC")).value()), day(1, 15));
        QCOMPARE(lines->recordCount(), 2);
        // Moves to the first line, since loading may leave the buffer on another one.
        lines->first();
        QCOMPARE(str(lines, "STOK_KODU"), QStringLiteral("P-1"));
        // 2 times 50 gives 100, computed from quantity and price, while TUTAR keeps the 118 that
        // was stored.
        QCOMPARE(lines->fieldByName(QStringLiteral("TOPLAM")).asMoney(), kit::Money::fromString(QStringLiteral("100")));
        QCOMPARE(lines->fieldByName(QStringLiteral("TUTAR")).asMoney(), kit::Money::fromString(QStringLiteral("118")));
        QVERIFY(lines->fieldByName(QStringLiteral("SN")).asInteger() > 0);
    }

    // A plate the account never brought: no vehicle, the plate as typed.
    void plateBoxNewPlate()
    {
        // No row is located, because the plate box gets its account from the source and not from a
        // list.
        openMainLists();
        accounts::CardSource src;
        src.accountCode = QStringLiteral("A1");
        src.linkPlate = QStringLiteral("16 ZZ 9");
        src.plateBoxText = QStringLiteral(" 16 ZZ 9 ");
        CardGuard guard(accounts::prepareCard(CardOpener::PlateBox, src));
        QVERIFY(guard.card);
        kit::Dataset *svc = DataModule2->hafizaservis;
        // The surrounding spaces prove that the text comes from plateBoxText and not from the
        // trimmed linkPlate.
        QCOMPARE(str(svc, "PLAKA_NO"), QStringLiteral(" 16 ZZ 9 "));
        QCOMPARE(str(svc, "SASI_NO"), QString());
        QCOMPARE(str(svc, "MARKA"), QString());
        QCOMPARE(str(svc, "SERVISNO"), guard.card->servisno);
        // The plate is new but the account is not: A1 has visits, so nothing blinks.
        QCOMPARE(guard.card->Timer2->isActive(), false);
    }

    // ------------------------------------------------------------ a missing account

    void missingAccount_data()
    {
        QTest::addColumn<CardOpener>("op");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("job");
        QTest::newRow("customer grid, deleted after listing") << CardOpener::CustomerGrid << "C1" << "";
        QTest::newRow("customer pop-up, deleted after listing") << CardOpener::CustomerPopup << "C1" << "";
        QTest::newRow("service grid, job of a gone account") << CardOpener::ServiceGrid << "" << "SZ1";
        QTest::newRow("service pop-up, job of a gone account") << CardOpener::ServicePopup << "" << "SZ1";
        // Here the account comes from the source, so Z9 is named directly; the service openers
        // above reach it through the job SZ1.
        QTest::newRow("vehicle list") << CardOpener::VehicleList << "Z9" << "SZ1";
        QTest::newRow("plate box") << CardOpener::PlateBox << "Z9" << "";
    }
    // Covers two ways an account can be gone: a customer deleted while the list still shows it,
    // and a job whose account was never stored. Each must give one warning and no card. Afterwards
    // the customer list must hold at least two rows, since deleting C1 leaves A1 and B1, while a
    // list narrowed to the missing account would hold fewer.
    void missingAccount()
    {
        QFETCH(CardOpener, op);
        QFETCH(QString, account);
        QFETCH(QString, job);
        // Z9 is never added to the customers, so this job points to nothing. It must be inserted
        // before the lists open, or it could not be located in them.
        addJob(QStringLiteral("Z9"), QStringLiteral("SZ1"), day(1, 3), QStringLiteral("01 AA 1"), QStringLiteral("Sarı"));
        openMainLists();
        if (!job.isEmpty() && op != CardOpener::VehicleList)
            QVERIFY(DataModule1->sqltumservisler->locate(QStringLiteral("SERVISREFNO"), job));
        if (op == CardOpener::CustomerGrid || op == CardOpener::CustomerPopup) {
            // Located first and deleted afterwards, so the open list still stands on a customer
            // the table no longer has.
            QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), account));
            db().exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = :K"), {account});
        }
        // What an earlier opening left in the buffers must not be shown as this account.
        TDataModule2::emptyBuffer(DataModule2->hafizahesap);

        MessageRecorder messages;
        TCariKart_Frm *card = accounts::prepareCard(op, source(op, account, job, QStringLiteral("01 AA 1")));
        QVERIFY(!card);
        QVERIFY(!CariKart_Frm);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, accounts::missingAccountText());
        QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
        // The customer list is not left narrowed to the missing account.
        QVERIFY(DataModule1->sqlhesap->recordCount() >= 2);
        // The buffer was emptied just before the call, so any row here would have been put in by
        // the failed opening.
        QCOMPARE(DataModule2->hafizahesap->recordCount(), 0);
    }

    // ------------------------------------------------------------ after the card closed

    void afterClose_data()
    {
        QTest::addColumn<CardOpener>("op");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("customers");       // rows of the customer list afterwards
        QTest::addColumn<QString>("customerRow");  // its current HESAP_KODU ("" = not checked)
        QTest::addColumn<int>("jobs");            // rows of the service list afterwards
        // Three customers are all of them; three jobs are SA1, SA2 and SB1, without the closed
        // SA3.
        QTest::newRow("customer grid: all customers, on the account; open jobs")
            << CardOpener::CustomerGrid << "B1" << "" << 3 << "B1" << 3;
        // Two customers is the MAX_MUSTERI limit set in init(), which cuts off one of the three.
        QTest::newRow("service grid: MAX_MUSTERI customers; open jobs")
            << CardOpener::ServiceGrid << "" << "SA1" << 2 << "" << 3;
        QTest::newRow("vehicle list: as the service grid") << CardOpener::VehicleList << "A1" << "SA3" << 2 << "" << 3;
        QTest::newRow("customer pop-up: all customers; service list statement kept")
            << CardOpener::CustomerPopup << "A1" << "" << 3 << "" << 4;
        QTest::newRow("service pop-up: as the customer pop-up") << CardOpener::ServicePopup << "" << "SA1" << 3 << "" << 4;
        QTest::newRow("plate box: all customers; open jobs") << CardOpener::PlateBox << "A1" << "" << 3 << "" << 3;
    }
    void afterClose()
    {
        QFETCH(CardOpener, op);
        QFETCH(QString, account);
        QFETCH(QString, job);
        // Only the openers that start from a list are pointed at a row. The vehicle list and the
        // plate box get empty values here and find their account through source().
        pointAt(op, op == CardOpener::CustomerGrid || op == CardOpener::CustomerPopup ? account : QString(),
                op == CardOpener::ServiceGrid || op == CardOpener::ServicePopup ? job : QString());
        MessageRecorder messages(QMessageBox::No);   // a new job is not saved on the way out
        bool shown = false;
        // openCard() does not return while the card is open, so the second function closes the
        // card from inside that wait. `shown` is needed beside `acted`, because a message box
        // would also be a modal window.
        const bool acted = testsupport::withModal(
            [&] { accounts::openCard(op, source(op, account, job, QStringLiteral("34 ABC 01"))); },
            [&](QWidget *w) {
                shown = qobject_cast<TCariKart_Frm *>(w) != nullptr;
                w->close();
            });
        QVERIFY(acted);
        QVERIFY(shown);
        QVERIFY(!CariKart_Frm);

        QFETCH(int, customers);
        QFETCH(QString, customerRow);
        QFETCH(int, jobs);
        QCOMPARE(DataModule1->sqlhesap->recordCount(), customers);
        // Only the customer grid promises a current row; the other openers leave this value empty
        // and are checked by count alone.
        if (!customerRow.isEmpty())
            QCOMPARE(DataModule1->sqlhesap->fieldByName(QStringLiteral("HESAP_KODU")).asString(), customerRow);
        QCOMPARE(DataModule1->sqltumservisler->recordCount(), jobs);
    }

    // The second card never shows the first account's jobs or movements.
    void secondOpeningForgetsTheFirst()
    {
        pointAt(CardOpener::CustomerGrid, QStringLiteral("A1"), {});
        { CardGuard first(accounts::prepareCard(CardOpener::CustomerGrid)); QVERIFY(first.card); }
        // The first card is already deleted here, at the end of its inner block. C1 has no jobs,
        // lines or movements, so any row found below would be left over from A1.
        pointAt(CardOpener::CustomerGrid, QStringLiteral("C1"), {});
        CardGuard second(accounts::prepareCard(CardOpener::CustomerGrid));
        QVERIFY(second.card);
        QCOMPARE(DataModule1->sqlservisliste->recordCount(), 0);
        QCOMPARE(DataModule1->sqlhesaphareket->recordCount(), 0);
        QCOMPARE(DataModule2->hafizaservis->recordCount(), 0);
        QCOMPARE(DataModule2->hafizaparca->recordCount(), 0);
        QCOMPARE(str(DataModule2->hafizahesap, "HESAP_KODU"), QStringLiteral("C1"));
    }

    // An empty source list opens nothing and says nothing.
    void emptySourceDoesNothing()
    {
        // Only the jobs go and the customers stay. The lists are reopened afterwards because an
        // open list would still hold the deleted rows.
        db().exec(QStringLiteral("DELETE FROM serviskart"));
        openMainLists();
        MessageRecorder messages;
        QVERIFY(!accounts::prepareCard(CardOpener::ServiceGrid));
        // An empty source names no account, which differs from naming a missing one: that case
        // warns, this one stays silent.
        QVERIFY(!accounts::prepareCard(CardOpener::VehicleList, {}));
        QVERIFY(messages.isEmpty());
    }
};

// Supplies the program's main function for this class. The moc file is included after it because a
// class with Q_OBJECT declared in a .cpp file needs its generated code in the same unit.
ARVELON_DB_TEST_MAIN(TestAccountOpeners)
#include "tst_accountopeners.moc"
