#include "accounts/servicejob.h"

#include "cashbank/postings.h"
#include "data/accountcard.h"
#include "kit/db/columnkeys.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "kit/report/resolver.h"
#include "kit/text/dates.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace accounts {

using kit::Money;

namespace {

// The driver binds a null text as NULL; a text column the card writes gets
// an empty text instead.
QVariant textValue(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// An empty date is stored as the zero date, never as NULL.
QString storedDate(const QDate &d) { return kit::sqlDate(d); }

QVariant storedTime(const QTime &t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType::fromType<QTime>()); }

// The text and date columns a job is stored with just as the card holds them.
const std::pair<const char *, QString JobRecord::*> JobTexts[] = {
    {"SERVISTURU", &JobRecord::serviceType},     {"SERVISDURUM", &JobRecord::state},
    {"ARAC_TIPI", &JobRecord::vehicleType},      {"SASI_NO", &JobRecord::chassisNo},
    {"MOTOR_NO", &JobRecord::engineNo},          {"MARKA", &JobRecord::make},
    {"MODEL", &JobRecord::model},                {"YAKIT", &JobRecord::fuel},
    {"RENK", &JobRecord::colour},                {"RUHSAT", &JobRecord::registration},
    {"STEPNE", &JobRecord::spareWheel},          {"RADYO", &JobRecord::radio},
    {"KRIKO", &JobRecord::jack},                 {"SIKAYET", &JobRecord::complaint},
    {"SERVIS_NOTU", &JobRecord::note},           {"TEKNISYEN", &JobRecord::technician},
    {"KONTROL_USTASI", &JobRecord::inspector},   {"TESLIM_EDEN", &JobRecord::deliveredBy},
    {"TESLIM_ALAN", &JobRecord::collectedBy},    {"TESLIM_ALAN_GSM", &JobRecord::collectorGsm}};
const std::pair<const char *, QDate JobRecord::*> JobDates[] = {
    {"TRAFIK_CIKIS", &JobRecord::firstRegistration}, {"G_BASLANGIC", &JobRecord::warrantyStart},
    {"G_BITIS", &JobRecord::warrantyEnd},             {"TESLIMTARIHI", &JobRecord::deliveryDate}};

// Every serviskart column the save writes (all but SN and FATURANO), by name.
QVariantMap jobValues(const JobSaveInput &in, const QString &serviceNo, const QString &serviceRef, const QDate &arrival)
{
    const JobRecord &j = in.job;
    QVariantMap v;
    for (const auto &[column, member] : JobTexts) v.insert(QLatin1String(column), textValue(j.*member));
    for (const auto &[column, member] : JobDates) v.insert(QLatin1String(column), storedDate(j.*member));
    for (int i = 0; i < int(j.requests.size()); ++i)
        v.insert(QStringLiteral("ISTEK%1").arg(i + 1), textValue(j.requests[size_t(i)]));
    v.insert(QStringLiteral("PLAKA_NO"), j.plate.trimmed());
    v.insert(QStringLiteral("HESAP_KODU"), in.accountCode);
    v.insert(QStringLiteral("HESAP_ADI"), in.accountName);
    v.insert(QStringLiteral("HESAPREFNO"), in.accountRef);
    v.insert(QStringLiteral("KULLANICI_ADI"), in.user);
    v.insert(QStringLiteral("HOST"), in.host);
    v.insert(QStringLiteral("IP"), in.ip);
    v.insert(QStringLiteral("SERVISNO"), serviceNo);
    v.insert(QStringLiteral("SERVISREFNO"), serviceRef);
    v.insert(QStringLiteral("GELIS_TARIHI"), storedDate(arrival));
    v.insert(QStringLiteral("YILI"), j.modelYear);
    v.insert(QStringLiteral("KM"), j.km);
    v.insert(QStringLiteral("SON_KM"), j.km);
    // The last service recorded with the job: its own when it has one, else
    // the latest the vehicle history shows, else this arrival.
    QDate last = j.lastService;
    if (!last.isValid()) last = in.historyLastService.isValid() && !kit::isEmptyDate(in.historyLastService)
                                    ? in.historyLastService
                                    : arrival;
    v.insert(QStringLiteral("SON_BAKIM_TARIHI"), storedDate(last));
    v.insert(QStringLiteral("BASLANGIC_SAATI"), storedTime(j.startTime));
    v.insert(QStringLiteral("TESLIMSAATI"), storedTime(j.deliveryTime));
    v.insert(QStringLiteral("ISCILIKTOPLAM"), QVariant::fromValue(j.totals.labour));
    v.insert(QStringLiteral("PARCATOPLAM"), QVariant::fromValue(j.totals.parts));
    v.insert(QStringLiteral("UPTOPLAM"), QVariant::fromValue(j.totals.up));
    v.insert(QStringLiteral("ISKONTO"), QVariant::fromValue(j.totals.discount));
    v.insert(QStringLiteral("TUTAR"), QVariant::fromValue(j.totals.total));
    return v;
}

// A new job that must take another number brings its lines and their
// movements along; the lines are known by their SN, so nothing of another
// job that happens to hold the old number moves.
void moveLines(kit::Connection &conn, const QString &from, const QString &to, const QList<int> &sns)
{
    if (from.isEmpty() || sns.isEmpty()) return;
    for (int sn : sns) {
        if (sn <= 0) continue;
        conn.exec(QStringLiteral("UPDATE parca SET SERVISNO = :NEW, SERVISREFNO = :NEW2 "
                                 "WHERE SN = :SN AND SERVISREFNO = :OLD"),
                  {to, to, sn, from});
        conn.exec(QStringLiteral("UPDATE stok_hareket SET REFNO = :NEW "
                                 "WHERE PARCA_SN = :SN AND PARCA_SN > 0 AND REFNO = :OLD"),
                  {to, sn, from});
    }
}

// Locks the customer's card; one deleted meanwhile refuses the write, in
// the words a collection on that card is refused with. A job without an
// account code names no card and is not looked for.
void refuseGoneAccount(kit::Connection &conn, const QString &accountCode)
{
    if (accountCode.isEmpty()) return;
    if (!data::lockAccountCard(conn, accountCode)) throw ServiceJobRefused(data::accountGoneText(accountCode));
}

} // namespace

// ---------------------------------------------------------------- the job

JobRecord JobRecord::fromBuffer(kit::Dataset &job)
{
    const auto field = [&job](const QString &name) { return job.fieldByName(name); };
    const auto day = [&field](const char *name) { return kit::dateFromVariant(field(QLatin1String(name)).value()); };
    // An INT column's value; one it cannot hold stops the save (never wraps).
    const auto integer = [&field](const char *name) {
        const QVariant v = field(QLatin1String(name)).value();
        if (v.isNull()) return 0;
        const QString why = kit::Dataset::refusal({QLatin1String(name), kit::FieldType::Integer}, v);
        if (!why.isEmpty()) throw kit::NumberError(why);
        return v.toInt();
    };
    JobRecord r;
    for (const auto &[column, member] : JobTexts) r.*member = field(QLatin1String(column)).asString();
    for (const auto &[column, member] : JobDates) r.*member = day(column);
    r.serviceNo = field(QStringLiteral("SERVISNO")).asString();
    r.plate = field(QStringLiteral("PLAKA_NO")).asString();
    r.arrivalDate = day("GELIS_TARIHI");
    r.lastService = day("SON_BAKIM_TARIHI");
    r.startTime = field(QStringLiteral("BASLANGIC_SAATI")).asTime();
    r.deliveryTime = field(QStringLiteral("TESLIMSAATI")).asTime();
    r.modelYear = integer("YILI");
    r.km = integer("KM");
    for (int i = 0; i < int(r.requests.size()); ++i)
        r.requests[size_t(i)] = field(QStringLiteral("ISTEK%1").arg(i + 1)).asString();
    r.totals.total = field(QStringLiteral("TUTAR")).asMoney();
    r.totals.labour = field(QStringLiteral("ISCILIKTOPLAM")).asMoney();
    r.totals.parts = field(QStringLiteral("PARCATOPLAM")).asMoney();
    r.totals.up = field(QStringLiteral("UPTOPLAM")).asMoney();
    r.totals.discount = field(QStringLiteral("ISKONTO")).asMoney();
    return r;
}

// ---------------------------------------------------------------- numbers

ServiceNumbers::ServiceNumbers(kit::Connection &conn, GuidSource guids) : m_conn(conn), m_guids(std::move(guids)) {}

QString ServiceNumbers::guidFailedText() { return QStringLiteral("Servis referans numarası üretilemedi."); }

QString ServiceNumbers::exhaustedText()
{
    return QStringLiteral("Yeni servis numarası üretilemedi: denenen numaraların hepsi başka servis kartlarında "
                          "kullanılıyor. Lütfen tekrar deneyiniz.");
}

QString ServiceNumbers::candidate(const QString &prefix, const QString &userLetters, const QDate &today) const
{
    const QUuid guid = m_guids ? m_guids() : QUuid();
    if (guid.isNull()) throw ServiceJobRefused(guidFailedText());
    QString digits = guid.toString(QUuid::WithBraces);
    digits.remove(u'{').remove(u'}').remove(u'-');
    return prefix + userLetters + today.toString(QStringLiteral("yyMMdd")) + digits.toUpper().left(7);
}

bool ServiceNumbers::exists(const QString &number) const
{
    return m_conn
               .scalar(QStringLiteral("SELECT COUNT(*) AS SAYI FROM serviskart WHERE SERVISNO = :SERVISNO "
                                      "OR SERVISREFNO = :SERVISREFNO"),
                       {number, number})
               .toInt()
           > 0;
}

QString ServiceNumbers::next(const QString &prefix, const QString &userLetters, const QDate &today) const
{
    for (int i = 0; i < MaxAttempts; ++i) {
        const QString c = candidate(prefix, userLetters, today);
        if (!exists(c)) return c;
    }
    throw ServiceJobRefused(exhaustedText());
}

QString serviceNumberPrefix(kit::Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT SERVISONTAKI FROM parametreler ORDER BY SN LIMIT 1")).toString().trimmed();
}

// ---------------------------------------------------------------- save

namespace {

JobSaveResult saveJobOnce(kit::Connection &conn, const JobSaveInput &in, const ServiceNumbers &numbers)
{
    JobSaveResult r;
    QDate arrival = in.job.arrivalDate;
    if (!arrival.isValid()) arrival = QDate::currentDate();

    kit::Transaction tx(conn);

    QString serviceNo = in.job.serviceNo.trimmed();
    QString serviceRef = in.serviceRef.trimmed();

    // A saved job is written over in place, never inserted again. Its row is
    // locked before any other (as the cancel takes it), then its customer's
    // card; the write itself is the claim, refused when the row is gone or
    // another save moved it on since the window loaded it.
    QVariantMap values;
    if (in.existing && !serviceRef.isEmpty()) {
        // The row names the customer it is stored under: one moved to another
        // customer since the window read it is not moved back, and its card,
        // deleted meanwhile, takes nothing written under it.
        QSqlQuery owner = conn.exec(QStringLiteral("SELECT HESAP_KODU FROM serviskart WHERE SERVISREFNO = :SERVISREFNO FOR UPDATE"),
                                    {serviceRef});
        if (owner.next()) {
            if (!in.accountCode.isEmpty() && kit::columnKey(owner.value(0).toString()) != kit::columnKey(in.accountCode))
                throw kit::RecordConflict(kit::RecordConflict::Changed, kit::recordChangedText());
            refuseGoneAccount(conn, in.accountCode);
        }
        values = jobValues(in, serviceNo.isEmpty() ? serviceRef : serviceNo, serviceRef, arrival);
        r.version = kit::claimingUpdate(conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), serviceRef},
                                        in.loadedVersion, values);
    } else {
        // A new job is stored under its customer: the card is taken first, as
        // the account delete takes it before the jobs it removes, so a card
        // deleted on another workstation refuses the job before a number is
        // made or anything written, and a delete waits until the job stands.
        refuseGoneAccount(conn, in.accountCode);
        // A job without a row: its number must be there and must be its own.
        const QString held = serviceNo.isEmpty() ? serviceRef : serviceNo;
        if (held.isEmpty() || numbers.exists(held)) {
            serviceNo = numbers.next(in.numberPrefix, in.userLetters, QDate::currentDate());
            r.renumbered = true;
            moveLines(conn, held, serviceNo, in.lineSns);
        } else {
            serviceNo = held;
        }
        serviceRef = serviceNo;
        values = jobValues(in, serviceNo, serviceRef, arrival);
        const QStringList cols = values.keys();
        QStringList params;
        for (const QString &c : cols) params << QLatin1Char(':') + c;
        conn.execNamed(QStringLiteral("INSERT INTO serviskart (%1) VALUES (%2)")
                           .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                       values);
    }
    r.serviceNo = serviceRef;

    // The vehicle as this job recorded it.
    conn.exec(QStringLiteral("DELETE FROM aracbilgi WHERE SERVISREFNO = :SERVISREFNO"), {serviceRef});
    QVariantMap vehicle{{QStringLiteral("HESAP_KODU"), in.accountCode},
                        {QStringLiteral("SON_KM"), values.value(QStringLiteral("KM"))},
                        {QStringLiteral("SON_BAKIM_TARIHI"), storedDate(arrival)},
                        {QStringLiteral("SERVISREFNO"), serviceRef}};
    for (const char *c : {"PLAKA_NO", "SASI_NO", "MOTOR_NO", "MARKA", "MODEL", "ARAC_TIPI", "RENK", "YILI",
                          "TRAFIK_CIKIS", "G_BASLANGIC", "G_BITIS"})
        vehicle.insert(QLatin1String(c), values.value(QLatin1String(c)));
    conn.execNamed(
        QStringLiteral("INSERT INTO aracbilgi (HESAP_KODU, PLAKA_NO, SASI_NO, MOTOR_NO, MARKA, MODEL, ARAC_TIPI, RENK, "
                       "YILI, TRAFIK_CIKIS, G_BASLANGIC, G_BITIS, SON_KM, SON_BAKIM_TARIHI, SERVISREFNO) VALUES "
                       "(:HESAP_KODU, :PLAKA_NO, :SASI_NO, :MOTOR_NO, :MARKA, :MODEL, :ARAC_TIPI, :RENK, :YILI, "
                       ":TRAFIK_CIKIS, :G_BASLANGIC, :G_BITIS, :SON_KM, :SON_BAKIM_TARIHI, :SERVISREFNO)"),
        vehicle);

    // The plate's owner: the first customer a plate was serviced for keeps it
    // until someone links it to another account by hand.
    const QString plate = vehicle.value(QStringLiteral("PLAKA_NO")).toString();
    if (!plate.isEmpty())
        conn.exec(QStringLiteral("INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU, HESAP_ADI) "
                                 "SELECT :PLAKA_NO, :HESAP_KODU, :HESAP_ADI FROM DUAL WHERE NOT EXISTS "
                                 "(SELECT 1 FROM arac_hesap WHERE PLAKA_NO = :OLD_PLAKA_NO)"),
                  {plate, in.accountCode, in.accountName, plate});

    // The sums come from the stored lines, so the row agrees with them even
    // after a line was removed since the last save.
    static_cast<stock::JobTotals &>(r) = stock::PartLines(conn).updateJobTotals(serviceRef);
    tx.commit();
    return r;
}

} // namespace

JobSaveResult saveJob(kit::Connection &conn, const JobSaveInput &in, const ServiceNumbers &numbers)
{
    return kit::runInTransaction(conn, [&] { return saveJobOnce(conn, in, numbers); });
}

// ---------------------------------------------------------------- reading

QVariantMap storedJob(kit::Connection &conn, const QString &serviceRef)
{
    QVariantMap row;
    if (serviceRef.trimmed().isEmpty()) return row;
    QSqlQuery q = conn.exec(QStringLiteral("SELECT * FROM serviskart WHERE SERVISREFNO = :SERVISREFNO"), {serviceRef.trimmed()});
    if (!q.next()) return row;
    const QSqlRecord r = q.record();
    for (int c = 0; c < r.count(); ++c) row.insert(r.fieldName(c), q.value(c));
    return row;
}

QString jobGoneText(const QString &serviceNo) { return serviceNo + QStringLiteral(" Nolu Servis Kartı Bulunamadı."); }

QString jobMovedText(const QString &serviceNo)
{
    return serviceNo + QStringLiteral(" Nolu Servis Kartı Başka Bir Müşterinin Hesabına Taşınmıştır.");
}

// ---------------------------------------------------------------- cancel

QString billingInvoice(kit::Connection &conn, const QString &serviceRef)
{
    if (serviceRef.trimmed().isEmpty()) return {};
    return stock::PartLines(conn).billedBy(serviceRef.trimmed());
}

QString billedText(const QString &invoiceNo, const QString &separator)
{
    // One text with the part lines' refusal; only the break between its two
    // sentences differs from button to button.
    QString text = stock::PartLines::billedMessage(invoiceNo);
    return text.replace(QStringLiteral("\r\n"), separator);
}

namespace {

// Takes away every line of a job and every stock movement written under its
// reference, and brings the stock cards they named back to their journal.
// Runs inside the caller's transaction.
QStringList removeLinesAndMovements(kit::Connection &conn, const QString &ref)
{
    stock::StockLedger ledger(conn);
    QStringList codes = ledger.lockCardsOf(
        QStringLiteral("SELECT DISTINCT STOK_KODU FROM parca WHERE SERVISREFNO = :SERVISREFNO"), {{QStringLiteral("SERVISREFNO"), ref}});
    codes += ledger.removeDocument(ref);
    conn.exec(QStringLiteral("DELETE FROM parca WHERE SERVISREFNO = :SERVISREFNO"), {ref});
    codes.removeDuplicates();
    codes.removeAll(QString());
    ledger.recompute(codes);
    return codes;
}

// `loadedVersion` empty: the caller needs no claim (the account delete).
CancelResult cancelJobOnce(kit::Connection &conn, const QString &serviceRef, std::optional<qint64> loadedVersion)
{
    const QString ref = serviceRef.trimmed();
    if (ref.isEmpty()) throw ServiceJobRefused(QStringLiteral("Lütfen Servis Kaydını Tamamlayınız"));

    CancelResult r;
    kit::Transaction tx(conn);
    // The job's row before anything else is locked, as its save takes it.
    if (loadedVersion) kit::claimVersion(conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), ref}, *loadedVersion);
    const QString invoice = billingInvoice(conn, ref);
    if (!invoice.isEmpty()) throw ServiceJobRefused(billedText(invoice));

    r.stockCodes = removeLinesAndMovements(conn, ref);

    // Cash taken under the job's reference, row by row, and the boxes it went through.
    cashbank::Postings postings(conn);
    QList<int> rows;
    QSqlQuery c = conn.exec(QStringLiteral("SELECT SN FROM kasahareket WHERE KASAREFNO = :KASAREFNO"), {ref});
    while (c.next()) rows << c.value(0).toInt();
    for (int sn : rows) postings.removeCashRow(sn);
    r.cashBoxes = postings.touched().boxes;
    postings.recomputeTouched();

    conn.exec(QStringLiteral("DELETE FROM aracbilgi WHERE SERVISREFNO = :SERVISREFNO"), {ref});
    conn.exec(QStringLiteral("DELETE FROM serviskart WHERE SERVISREFNO = :SERVISREFNO"), {ref});
    tx.commit();
    return r;
}

// Runs in the caller's transaction.
bool discardUnsavedJobOnce(kit::Connection &conn, const QString &serviceNo)
{
    const QString no = serviceNo.trimmed();
    if (no.isEmpty()) return false;
    const bool saved = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart WHERE SERVISREFNO = :R OR SERVISNO = :N"),
                                   {no, no})
                           .toInt()
                       > 0;
    if (saved) return false;
    const int lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM parca WHERE SERVISREFNO = :R"), {no}).toInt();
    const int moves = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE REFNO = :R"), {no}).toInt();
    if (lines == 0 && moves == 0) return false;
    removeLinesAndMovements(conn, no);
    return true;
}

} // namespace

CancelResult cancelJob(kit::Connection &conn, const QString &serviceRef, qint64 loadedVersion)
{
    return kit::runInTransaction(conn, [&] { return cancelJobOnce(conn, serviceRef, loadedVersion); });
}

CancelResult removeAccountJob(kit::Connection &conn, const QString &serviceRef)
{
    return kit::runInTransaction(conn, [&] { return cancelJobOnce(conn, serviceRef, std::nullopt); });
}

bool discardUnsavedJob(kit::Connection &conn, const QString &serviceNo)
{
    return kit::runInTransaction(conn, [&] { return discardUnsavedJobOnce(conn, serviceNo); });
}

namespace {

// ":J0, :J1, ..." for the jobs, their values bound in `values`.
QString jobList(const QStringList &jobs, QVariantMap &values)
{
    QStringList marks;
    for (int i = 0; i < jobs.size(); ++i) {
        marks << QStringLiteral(":J%1").arg(i);
        values.insert(QStringLiteral("J%1").arg(i), jobs.at(i));
    }
    return marks.join(QStringLiteral(", "));
}

// Jobs without a serviskart row whose lines were all written before today
// (a line without a date is older than the dates), among `among` when given.
QSqlQuery abandonedJobs(kit::Connection &conn, const QStringList &among, bool lock)
{
    QVariantMap values{{QStringLiteral("ZERO"), kit::sqlDate(QDate())}};
    const QString narrow =
        among.isEmpty() ? QString() : QStringLiteral(" AND p.SERVISREFNO IN (%1)").arg(jobList(among, values));
    return conn.execNamed(
        // Outer joins on the job's two keys rather than NOT EXISTS: the server
        // would materialise both anti-joins over every job into temporary
        // tables; this way it walks the (SERVISREFNO, TARIH) index once, in
        // order, and groups without a temporary table.
        QStringLiteral("SELECT p.SERVISREFNO FROM parca AS p "
                       "LEFT JOIN serviskart AS s1 ON s1.SERVISREFNO = p.SERVISREFNO "
                       "LEFT JOIN serviskart AS s2 ON s2.SERVISNO = p.SERVISREFNO "
                       "WHERE p.SERVISREFNO > ''%1 AND s1.SERVISREFNO IS NULL AND s2.SERVISNO IS NULL "
                       "GROUP BY p.SERVISREFNO HAVING IFNULL(MAX(p.TARIH), :ZERO) < CURDATE() "
                       "ORDER BY p.SERVISREFNO%2")
            .arg(narrow, lock ? QStringLiteral(" FOR UPDATE") : QString()),
        values);
}

QStringList column(QSqlQuery &q)
{
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    return values;
}

} // namespace

QStringList removeAbandonedJobLines(kit::Connection &conn)
{
    // Most logins find nothing: the look without locks keeps the lines of
    // other workstations free.
    QSqlQuery found = abandonedJobs(conn, {}, false);
    QStringList jobs = column(found);
    if (jobs.isEmpty()) return {};

    kit::Transaction tx(conn);
    // Again, locked, in case a job was saved or given a line meanwhile.
    QSqlQuery locked = abandonedJobs(conn, jobs, true);
    jobs = column(locked);
    if (jobs.isEmpty()) return {};

    QVariantMap values{{QStringLiteral("ISLEM"), stock::operation::Service}};
    const QString in = jobList(jobs, values);
    // The stock cards whose totals change, locked in code order first.
    QSqlQuery cards = conn.execNamed(
        QStringLiteral("SELECT STOK_KODU FROM stok WHERE STOK_KODU IN "
                       "(SELECT STOK_KODU FROM parca WHERE SERVISREFNO IN (%1)) "
                       "OR STOK_KODU IN (SELECT STOK_KODU FROM stok_hareket WHERE REFNO IN (%1) AND ISLEM = :ISLEM) "
                       "ORDER BY STOK_KODU FOR UPDATE")
            .arg(in),
        values);
    const QStringList codes = column(cards);

    stock::StockLedger ledger(conn);
    for (const QString &job : jobs) ledger.removeDocument(job, stock::operation::Service);
    conn.execNamed(QStringLiteral("DELETE FROM parca WHERE SERVISREFNO IN (%1)").arg(in), values);
    ledger.recompute(ledger.touchedCodes() + codes);
    tx.commit();
    return jobs;
}

// ---------------------------------------------------------------- vehicle

const QStringList &vehicleHistoryFields()
{
    static const QStringList f{QStringLiteral("SASI_NO"),    QStringLiteral("MOTOR_NO"),     QStringLiteral("MARKA"),
                               QStringLiteral("MODEL"),      QStringLiteral("ARAC_TIPI"),    QStringLiteral("RENK"),
                               QStringLiteral("YILI"),       QStringLiteral("TRAFIK_CIKIS"), QStringLiteral("G_BASLANGIC"),
                               QStringLiteral("G_BITIS")};
    return f;
}

namespace {

bool isDateField(const QString &f)
{
    return f == u"TRAFIK_CIKIS" || f == u"G_BASLANGIC" || f == u"G_BITIS";
}

bool fieldEmpty(const kit::Field &f)
{
    if (f.isNull()) return true;
    switch (f.type()) {
    case kit::FieldType::Date:
    case kit::FieldType::DateTime: return !kit::dateFromVariant(f.value()).isValid();
    case kit::FieldType::Integer: return f.asLargeInt() == 0;
    case kit::FieldType::Money: return f.asMoney().isZero();
    default: return f.asString().trimmed().isEmpty();
    }
}

} // namespace

void copyVehicle(kit::Dataset &job, const QVariantMap &row, bool onlyEmpty)
{
    if (!job.isEditing()) {
        if (job.isEmpty()) job.append();
        else job.edit();
    }
    for (const QString &name : vehicleHistoryFields()) {
        const kit::Field f = job.findField(name);
        if (!f.isValid() || !row.contains(name)) continue;
        if (onlyEmpty && !fieldEmpty(f)) continue;
        const QVariant v = row.value(name);
        if (isDateField(name)) {
            const QDate d = kit::dateFromVariant(v);
            if (d.isValid()) f.setValue(d);
            else f.clear();
        } else {
            f.setValue(v);
        }
    }
}

// ---------------------------------------------------------------- small rules

QStringList accessoryScript(bool radyo, bool kriko, bool ruhsat, bool stepne)
{
    QStringList s{QStringLiteral("Begin")};
    if (radyo) s << QStringLiteral("Memo81.text:='X';");
    if (kriko) s << QStringLiteral("Memo82.text:='X';");
    if (ruhsat) s << QStringLiteral("Memo83.text:='X';");
    if (stepne) s << QStringLiteral("Memo84.text:='X';");
    s << QStringLiteral("end.");
    return s;
}

QString visitCountText(int count)
{
    if (count <= 0) return QStringLiteral("0 kez gelmiştir");
    return QStringLiteral("Müşteri ") + QString::number(count) + QStringLiteral(" kez gelmiştir.");
}

QString jobFormTemplate(const QString &raporYol) { return kit::report::templateFromSetting(raporYol, QStringLiteral("servisformu.fr3")); }

QString acceptanceFormTemplate(const QString &kabulYol)
{
    return kit::report::templateFromSetting(kabulYol, QStringLiteral("kabulformu.fr3"));
}

} // namespace accounts
