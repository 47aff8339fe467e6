// Fills a period database with a large, realistic and always identical data
// set for the benchmarks: customers with their vehicles, service jobs with
// part and labour lines and the lines' stock movements, stock cards with
// purchase vouchers, and the account, cash and bank movements of the jobs'
// debits and collections. Stored totals are derived from the movements the
// way the program derives them, so the data passes the program's own rules.
//
//   bench_seed [--database NAME] [--host H] [--port P] [--user U] [--password PW]
//              [--create] [--customers N] [--jobs N] [--stock N] [--movements N]
//              [--lines-per-job N] [--open-share PERCENT] [--year YYYY] [--rng-seed N]
//              [--cash N] [--retail N] [--transfers N] [--papers N] [--invoices N] [--misc N] [--staff N] [--staff-rows N] [--notices N]
//
// The server comes from ARVELON_TEST_DB_HOST/_PORT/_USER/_PASSWORD and the
// database from ARVELON_BENCH_DB unless given on the command line. --create
// drops and recreates the database from sql/schema.sql and sql/seed.sql. The
// database must hold no customers, jobs or stock cards yet.
//
// Speed: rows go in as multi-row INSERT statements with bound values, prepared
// once per table and reused; every chunk of work (a few thousand customers,
// cards or jobs with everything that hangs on them) is one transaction.
//
// --cash N adds N cash and bank journal rows over 20 cards (12 boxes, 8 bank
// accounts), a fifth of them on the first box, for the ledger benchmarks.
//
// --retail N adds N retail sales of five lines on average with their stock
// movements and cash rows; the first 2,500 go to customer M000777 on account
// (a debit and a collection each), so that account has 5,000 movements.
//
// --transfers N adds N branch transfer vouchers (sent, received, returned)
// of one to five lines each, with their movements, which count among the
// --movements.
//
// --papers N adds N cheques and N notes, received from customers and given to
// suppliers, each with its account row; a tenth endorsed to another account
// (with the endorsement's row). The first customer gets 5,000 cheques, so its
// account has that many movements for the paper-step benchmarks.
//
// --invoices N adds N invoice headers over the year (sales, purchases and
// services bought; no lines), a quarter of them left open ("Açık Fatura")
// with a due date 15 to 60 days after the invoice, for the reminder
// benchmarks.
//
// --misc N adds N miscellaneous income and expense entries, each with its
// journal row, on every cash box but the first and on the bank accounts.
//
// --staff N adds N employees (the jobs' technicians first) and --staff-rows N
// staff ledger rows over them: salary accruals and other entries, and cash and
// bank payments with their journal rows, numbered as the program numbers them.
//
// --notices N adds N payment notices of random customers, due from a quarter
// year before today to most of a year after it (about three in four due).

#include "benchsupport.h"

#include "cashbank/miscentries.h"
#include "cashbank/postings.h"
#include "data/linecalc.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"
#include "stock/branchtransfer.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>

#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

using kit::Money;

namespace {

// ------------------------------------------------------------------ options

struct Options {
    // Filled from benchsupport::serverParams() before the arguments are read, so each server
    // option on the command line replaces just its own field and the others keep what the
    // environment gave.
    kit::Connection::Params server;
    bool create = false;
    int customers = 50'000;
    int jobs = 200'000;
    int stock = 100'000;
    // makeJobs() and makeTransfers() are counted against this first, and run() gives the rest to
    // makePurchases(). With the defaults, 200,000 jobs of 2.5 lines on average use about 500,000,
    // which leaves about 500,000 purchase lines. Retail sales are written after that sum is done,
    // so their movements come on top of this number.
    qint64 movements = 1'000'000;   // all stock movements: the jobs' lines plus purchase lines
    int linesPerJob = 4;            // each job gets 1..linesPerJob lines (average (1+n)/2)
    // parseOptions() caps this at 100. makeJobs() turns it into the index of the first open job,
    // so the share is exact and not drawn at random.
    int openShare = 5;              // percent of the jobs, the newest ones, still open
    int year = 2024;
    quint64 rngSeed = 20240101;
    // The 20 opening rows of the cards are part of this number. A value between 1 and 20 still
    // writes all 20 of them and nothing more.
    qint64 cash = 0;                // extra cash and bank journal rows (--cash)
    qint64 retail = 0;              // retail sales (--retail)
    int transfers = 0;              // branch transfer vouchers (--transfers)
    int papers = 0;                 // cheques, and as many notes (--papers)
    int invoices = 0;               // invoice headers (--invoices)
    qint64 misc = 0;                // miscellaneous entries with their journal rows (--misc)
    int staff = 0;                  // employees (--staff)
    // Written by the same step as the employees, so this has an effect only when --staff is above
    // 0.
    qint64 staffRows = 0;           // their ledger rows (--staff-rows)
    qint64 notices = 0;             // payment notices (--notices)
};

// Leaves with status 2, which sets a wrong command line apart from the 1 that main() returns for a
// database error. --help ends here as well. Since it does not return, parseOptions() can call it
// in the middle of an expression and go on as if the value were good.
[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr,
                 "bench_seed: %s\n"
                 "usage: bench_seed [--database NAME] [--host H] [--port P] [--user U] [--password PW]\n"
                 "                  [--create] [--customers N] [--jobs N] [--stock N] [--movements N]\n"
                 "                  [--lines-per-job N] [--open-share PERCENT] [--year YYYY] [--rng-seed N]\n"
                 "                  [--cash N] [--retail N] [--transfers N] [--papers N] [--invoices N] [--misc N] [--staff N]\n"
                 "                  [--staff-rows N] [--notices N]\n",
                 why);
    std::exit(2);
}

// Reads the arguments from left to right, so an option given twice keeps its last value. A
// returned Options has a database name, a port above 0 and numbers that met their minimum;
// anything else has ended in usage().
Options parseOptions(const QStringList &args)
{
    Options o;
    o.server = benchsupport::serverParams();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == u"--create") {
            o.create = true;
            continue;
        }
        if (a == u"--help" || a == u"-h") usage("help");
        // Every option from here on takes a value. The test has to come before args[++i], which
        // would otherwise read past the end of the list when the option is the last word.
        if (i + 1 >= args.size()) usage(qPrintable(QStringLiteral("%1 needs a value").arg(a)));
        const QString v = args[++i];
        bool ok = true;
        // toLongLong() gives 0 for text that is no number, so ok is what tells a real 0 from a bad
        // value. The smallest allowed value comes from the caller: "--stock 5" fails against 10,
        // and "--jobs 0" passes against 0.
        const auto num = [&](qint64 min) {
            const qint64 n = v.toLongLong(&ok);
            if (!ok || n < min) usage(qPrintable(QStringLiteral("%1: not a number >= %2: %3").arg(a).arg(min).arg(v)));
            return n;
        };
        // The minimums protect the later steps. One customer is needed because jobs, invoices and
        // papers draw from the customer list. Ten stock cards are enough for one labour card
        // (index 0), one outside card (index 1) and eight parts, and makeJobs() needs both labour
        // and parts.
        if (a == u"--database") o.server.database = v;
        else if (a == u"--host") o.server.host = v;
        else if (a == u"--port") o.server.port = int(num(1));
        else if (a == u"--user") o.server.user = v;
        else if (a == u"--password") o.server.password = v;
        else if (a == u"--customers") o.customers = int(num(1));
        else if (a == u"--jobs") o.jobs = int(num(0));
        else if (a == u"--stock") o.stock = int(num(10));
        else if (a == u"--movements") o.movements = num(0);
        else if (a == u"--lines-per-job") o.linesPerJob = int(num(1));
        else if (a == u"--open-share") o.openShare = int(qMin<qint64>(num(0), 100));
        else if (a == u"--year") o.year = int(num(2000));
        else if (a == u"--rng-seed") o.rngSeed = quint64(num(0));
        else if (a == u"--cash") o.cash = num(0);
        else if (a == u"--retail") o.retail = num(0);
        else if (a == u"--transfers") o.transfers = int(num(0));
        else if (a == u"--papers") o.papers = int(num(0));
        else if (a == u"--invoices") o.invoices = int(num(0));
        else if (a == u"--misc") o.misc = num(0);
        else if (a == u"--staff") o.staff = int(num(0));
        else if (a == u"--staff-rows") o.staffRows = num(0);
        else if (a == u"--notices") o.notices = num(0);
        else usage(qPrintable(QStringLiteral("unknown option %1").arg(a)));
    }
    // Tested after the loop, because both values can come from the environment or from the command
    // line and only now is it known whether either gave them.
    if (o.server.database.isEmpty()) usage("no database: give --database or set ARVELON_BENCH_DB");
    if (o.server.port <= 0) usage("no server port: give --port or set ARVELON_TEST_DB_PORT");
    return o;
}

// ------------------------------------------------------------------ random

// splitmix64: tiny, fast and the same on every platform and library, so a
// seed gives the same database everywhere.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    // The state only steps forward by a fixed odd number, which takes it through all 64-bit values
    // before one repeats. The shifts and multiplications scramble a copy, z, and leave the state
    // alone. Unsigned arithmetic wraps, so the overflow here is wanted and well defined.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, so the sequence does not
    // advance. The generated data depends on the exact order and number of draws: adding or
    // removing one anywhere shifts all random values after it.
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    // Both ends are included: between(1, 4) is 1 + below(4), that is 1, 2, 3 or 4. If hi is below
    // lo the result is lo.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // below(100) gives 0 to 99, so 0 percent is never true and 100 percent is true every time.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty: below(0) is 0, and index 0 would lie past the end. It returns a
    // reference into the list, which callers may keep only as long as the list stays unchanged.
    template <class T>
    const T &pick(const std::vector<T> &v) { return v[size_t(below(int(v.size())))]; }
    QString pick(const QStringList &v) { return v[below(int(v.size()))]; }
    // Skewed towards the front: a few items are used far more than the rest.
    int skewed(int n) { const double u = double(next() >> 11) / double(1ull << 53); return qMin(n - 1, int(u * u * n)); }
    // The first digit may be 0. Callers that need a number without a leading zero put a digit from
    // 1 to 9 in front themselves, as plateNumber() and the tax number do.
    QString digits(int n)
    {
        QString s;
        s.reserve(n);
        for (int i = 0; i < n; ++i) s += QChar(u'0' + below(10));
        return s;
    }

private:
    quint64 m_state;
};

// ------------------------------------------------------------------ vocabulary

const QStringList MaleNames = {
    "Mehmet", "Ahmet", "Mustafa", "Ali", "Hüseyin", "Hasan", "İbrahim", "İsmail", "Osman", "Yusuf", "Murat", "Ömer",
    "Ramazan", "Halil", "Süleyman", "Abdullah", "Mahmut", "Recep", "Salih", "Kemal", "Fatih", "Emre", "Burak",
    "Serkan", "Volkan", "Uğur", "Gökhan", "Barış", "Çağlar", "Onur", "Tolga", "Erkan", "Şükrü", "Cengiz", "Doğan",
    "Ercan", "Kadir", "Levent", "Orhan", "Tuncay"};
const QStringList FemaleNames = {
    "Fatma", "Ayşe", "Emine", "Hatice", "Zeynep", "Elif", "Meryem", "Şerife", "Zehra", "Sultan", "Hanife", "Merve",
    "Özlem", "Esra", "Yasemin", "Gülşen", "Derya", "Sevgi", "Büşra", "Çiğdem", "Dilek", "Ebru", "Gizem", "İpek",
    "Nur", "Pınar", "Selin", "Tuğba", "Ümran", "Şule"};
const QStringList Surnames = {
    "Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk", "Aydın", "Özdemir", "Arslan",
    "Doğan", "Kılıç", "Aslan", "Çetin", "Kara", "Koç", "Kurt", "Özkan", "Şimşek", "Polat", "Özcan", "Korkmaz",
    "Çakır", "Erdoğan", "Yavuz", "Can", "Acar", "Şen", "Aktaş", "Güler", "Yalçın", "Güneş", "Bozkurt", "Bulut",
    "Keskin", "Ünal", "Turan", "Gül", "Özer", "Işık", "Kaplan", "Avcı", "Sarı", "Tekin", "Taş", "Köse", "Yüksel",
    "Ateş", "Aksoy", "Uçar", "Karataş", "Erdem", "Güven", "Ekinci", "Akgül", "Başaran", "Çiftçi", "Türkmen", "Sönmez"};
const QStringList CompanyWords = {
    "Lojistik", "Nakliyat", "İnşaat", "Turizm", "Gıda", "Tekstil", "Otomotiv", "Tarım", "Enerji", "Mobilya",
    "Kargo", "Taşımacılık", "Yapı", "Madencilik", "Ticaret"};
const QStringList CompanyForms = {"Ltd. Şti.", "A.Ş.", "San. ve Tic. Ltd. Şti.", "San. ve Tic. A.Ş."};
const QStringList Workplaces = {
    "Serbest Meslek", "Emekli", "Öğretmen", "Memur", "Esnaf", "Mühendis", "Doktor", "Avukat", "Şoför", "Muhasebeci",
    "Özel Sektör", "Belediye"};
const QStringList Streets = {
    "Atatürk", "Cumhuriyet", "İstiklal", "Gazi", "Fatih", "Mimar Sinan", "Yunus Emre", "Mevlana", "Çamlık",
    "Gül", "Lale", "Menekşe", "Papatya", "Zafer", "Barış", "Kıbrıs", "Hürriyet", "Şehitler"};
const QStringList Quarters = {
    "Merkez", "Yeni", "Cumhuriyet", "Fatih", "Bahçelievler", "Yıldırım Beyazıt", "Hürriyet", "Kocatepe",
    "Güzelyalı", "Esentepe", "Çiftlik", "Kültür", "İnönü", "Sakarya", "Zafer"};

// Customers keep a pointer to their province, and all their vehicles are registered there, so the
// plate, the city, the district and the start of the postcode of one customer agree with each
// other.
struct Province {
    int code;
    QString name;
    QStringList districts;
    // The weights below add up to 100, so each can be read as a percentage. pickProvince() adds
    // them up itself, so a changed list need not keep that sum.
    int weight;   // share of the vehicles registered there
};
const std::vector<Province> Provinces = {
    {34, "İstanbul", {"Kadıköy", "Üsküdar", "Beşiktaş", "Bakırköy", "Pendik", "Ümraniye", "Esenyurt", "Şişli"}, 34},
    {6, "Ankara", {"Çankaya", "Keçiören", "Yenimahalle", "Mamak", "Etimesgut", "Sincan"}, 12},
    {35, "İzmir", {"Bornova", "Karşıyaka", "Konak", "Buca", "Çiğli", "Bayraklı"}, 8},
    {16, "Bursa", {"Osmangazi", "Nilüfer", "Yıldırım", "İnegöl"}, 5},
    {41, "Kocaeli", {"İzmit", "Gebze", "Darıca", "Gölcük"}, 4},
    {7, "Antalya", {"Muratpaşa", "Kepez", "Konyaaltı", "Alanya"}, 4},
    {1, "Adana", {"Seyhan", "Çukurova", "Yüreğir"}, 3},
    {42, "Konya", {"Selçuklu", "Meram", "Karatay"}, 3},
    {27, "Gaziantep", {"Şahinbey", "Şehitkamil"}, 3},
    {38, "Kayseri", {"Melikgazi", "Kocasinan", "Talas"}, 2},
    {55, "Samsun", {"İlkadım", "Atakum", "Canik"}, 2},
    {61, "Trabzon", {"Ortahisar", "Akçaabat"}, 2},
    {26, "Eskişehir", {"Odunpazarı", "Tepebaşı"}, 2},
    {33, "Mersin", {"Yenişehir", "Mezitli", "Toroslar"}, 2},
    {54, "Sakarya", {"Adapazarı", "Serdivan"}, 2},
    {20, "Denizli", {"Pamukkale", "Merkezefendi"}, 2},
    {21, "Diyarbakır", {"Bağlar", "Kayapınar", "Yenişehir"}, 2},
    {44, "Malatya", {"Battalgazi", "Yeşilyurt"}, 1},
    {59, "Tekirdağ", {"Süleymanpaşa", "Çorlu", "Çerkezköy"}, 2},
    {45, "Manisa", {"Yunusemre", "Şehzadeler", "Akhisar"}, 2},
    {10, "Balıkesir", {"Karesi", "Altıeylül", "Bandırma"}, 1},
    {48, "Muğla", {"Menteşe", "Bodrum", "Fethiye"}, 1},
    {81, "Düzce", {"Merkez", "Akçakoca"}, 1},
};

struct Make {
    QString name;
    QString wmi;       // first three characters of the chassis number
    QString engine;    // engine code prefix
    QStringList models;
    // Works like the weight of a province; these add up to 100 too.
    int weight;
};
const std::vector<Make> Makes = {
    {"Renault", "VF1", "K9K", {"Clio", "Megane", "Fluence", "Symbol", "Kangoo", "Captur", "Taliant"}, 16},
    {"Fiat", "ZFA", "FPT", {"Egea", "Linea", "Doblo", "Punto", "Fiorino", "Albea"}, 15},
    {"Ford", "WF0", "FMD", {"Focus", "Fiesta", "Courier", "Connect", "Transit", "Puma"}, 11},
    {"Toyota", "NMT", "1ZR", {"Corolla", "Yaris", "C-HR", "Auris", "Hilux"}, 9},
    {"Volkswagen", "WVW", "CAY", {"Passat", "Golf", "Polo", "Jetta", "Caddy", "Tiguan"}, 10},
    {"Hyundai", "NLH", "G4F", {"i20", "Accent Blue", "Tucson", "i10", "Elantra"}, 8},
    {"Opel", "W0L", "A14", {"Astra", "Corsa", "Insignia", "Combo"}, 6},
    {"Peugeot", "VF3", "DV6", {"301", "308", "2008", "3008", "Partner"}, 6},
    {"Dacia", "UU1", "H4M", {"Duster", "Sandero", "Logan", "Lodgy"}, 6},
    {"Honda", "NLA", "R18", {"Civic", "CR-V", "Jazz", "City"}, 4},
    {"BMW", "WBA", "B47", {"320i", "520d", "X1", "118i"}, 3},
    {"Mercedes-Benz", "WDD", "OM6", {"C 200", "E 220", "Sprinter", "Vito", "A 180"}, 3},
    {"Citroen", "VF7", "DV6", {"C-Elysee", "C3", "Berlingo", "C4"}, 3},
};
const QStringList Colours = {"Beyaz", "Siyah", "Gri", "Gümüş Gri", "Kırmızı", "Lacivert", "Mavi", "Füme", "Bej", "Yeşil"};
const QStringList Fuels = {"Benzin", "Dizel", "LPG", "Hibrit"};
// The repeated entry is a cheap weight: three of the six places are the same type, so half of the
// vehicles get it. The service types below use the same device with two places of seven.
const QStringList VehicleTypes = {"Otomobil", "Otomobil", "Otomobil", "Hafif Ticari", "Minibüs", "Kamyonet"};
const QStringList ServiceTypes = {"Arıza", "Periyodik Bakım", "Arıza", "Kaporta-Boya", "Lastik", "Elektrik", "Garanti"};
// These names tie tables together: job lines, stock movements and journal rows draw their staff
// from here, and makeStaff() turns the twelve names, in this order, into the first employees.
const QStringList Technicians = {
    "Mehmet Usta", "Hasan Usta", "Kemal Usta", "Ali Rıza Usta", "Cemal Usta", "Nuri Usta", "Şaban Usta",
    "Erol Usta", "İsmail Usta", "Yaşar Usta", "Güngör Usta", "Ümit Usta"};
const QStringList Complaints = {
    "Motordan ses geliyor", "Fren yaparken titreme var", "Periyodik bakım", "Klima soğutmuyor",
    "Motor arıza lambası yanıyor", "Yağ yakıyor", "Debriyaj kaçırıyor", "Direksiyon sağa çekiyor",
    "Akü şarj etmiyor", "Rölantide stop ediyor", "Ön düzende ses var", "Egzozdan duman geliyor",
    "Vites geçişleri sert", "Far ayarı bozuk", "Çekiş düşük", "Lastik değişimi", "Kaporta hasarı onarımı",
    "Cam sileceği çalışmıyor", "Hararet yapıyor", "Kalorifer ısıtmıyor"};
const QStringList Requests = {
    "Yağ ve filtre değişimi", "Fren balatalarının kontrolü", "Rot balans ayarı", "Klima gazı dolumu",
    "Akü kontrolü", "Triger seti kontrolü", "Buji değişimi", "Ön takım kontrolü", "Lastik rotasyonu",
    "Antifriz kontrolü", "Hava filtresi değişimi", "Polen filtresi değişimi"};

struct PartKind {
    QString name;
    // More than a label: makeJobs() and makePurchases() compare it with "Litre" and "Adet" to
    // choose a believable quantity, so renaming a unit here also changes how much is sold and
    // bought.
    QString unit;
    QString group;
    // The cost is drawn between these two, and the sale, dealer and wholesale prices are then all
    // derived from that cost.
    int minCost;   // whole lira
    int maxCost;
};
const std::vector<PartKind> PartKinds = {
    {"Motor Yağı 5W-30", "Litre", "Madeni Yağ", 180, 420},
    {"Motor Yağı 10W-40", "Litre", "Madeni Yağ", 150, 360},
    {"Şanzıman Yağı 75W-90", "Litre", "Madeni Yağ", 220, 480},
    {"Antifriz", "Litre", "Madeni Yağ", 90, 210},
    {"Yağ Filtresi", "Adet", "Filtre", 90, 450},
    {"Hava Filtresi", "Adet", "Filtre", 120, 650},
    {"Polen Filtresi", "Adet", "Filtre", 100, 520},
    {"Yakıt Filtresi", "Adet", "Filtre", 160, 900},
    {"Ön Fren Balatası", "Takım", "Fren", 450, 2400},
    {"Arka Fren Balatası", "Takım", "Fren", 380, 2000},
    {"Ön Fren Diski", "Çift", "Fren", 1200, 6500},
    {"Arka Fren Kampanası", "Çift", "Fren", 900, 4200},
    {"Fren Hidroliği DOT4", "Adet", "Fren", 110, 260},
    {"Triger Seti", "Takım", "Motor", 2200, 9800},
    {"Devirdaim Pompası", "Adet", "Motor", 1300, 5200},
    {"V Kayışı", "Adet", "Motor", 250, 900},
    {"Buji", "Adet", "Ateşleme", 90, 480},
    {"Ateşleme Bobini", "Adet", "Ateşleme", 650, 2900},
    {"Akü 60 Ah", "Adet", "Elektrik", 1800, 4200},
    {"Akü 72 Ah", "Adet", "Elektrik", 2200, 5200},
    {"Alternatör", "Adet", "Elektrik", 3500, 12500},
    {"Marş Motoru", "Adet", "Elektrik", 3200, 11000},
    {"Far Ampulü H7", "Adet", "Elektrik", 60, 350},
    {"Silecek Süpürgesi", "Takım", "Aksesuar", 180, 750},
    {"Amortisör Ön", "Adet", "Süspansiyon", 1100, 4800},
    {"Amortisör Arka", "Adet", "Süspansiyon", 900, 4100},
    {"Salıncak", "Adet", "Süspansiyon", 750, 3600},
    {"Rotil", "Adet", "Süspansiyon", 280, 1200},
    {"Rot Başı", "Adet", "Süspansiyon", 260, 1100},
    {"Z Rot", "Adet", "Süspansiyon", 200, 900},
    {"Debriyaj Seti", "Takım", "Şanzıman", 3800, 14500},
    {"Volan", "Adet", "Şanzıman", 5200, 21000},
    {"Aks Körüğü", "Adet", "Şanzıman", 150, 600},
    {"Radyatör", "Adet", "Soğutma", 1800, 7800},
    {"Termostat", "Adet", "Soğutma", 300, 1400},
    {"Klima Kompresörü", "Adet", "Klima", 6500, 24000},
    {"Klima Gazı R134a", "Adet", "Klima", 350, 900},
    {"Egzoz Susturucu", "Adet", "Egzoz", 900, 4200},
    {"Katalitik Konvertör", "Adet", "Egzoz", 4500, 18000},
    {"Lastik 195/65 R15", "Adet", "Lastik", 1700, 3900},
    {"Lastik 205/55 R16", "Adet", "Lastik", 2100, 4800},
    {"Conta Takımı", "Takım", "Motor", 600, 2800},
    {"Piston Segman Seti", "Takım", "Motor", 2400, 9500},
    {"Enjektör", "Adet", "Yakıt", 2100, 8900},
    {"Yakıt Pompası", "Adet", "Yakıt", 1500, 6200},
};
const QStringList PartMakers = {
    "Bosch", "Valeo", "Mann", "Mahle", "Brembo", "Castrol", "Shell", "Total", "Febi", "Sachs", "Lemförder", "NGK",
    "Denso", "Gates", "SKF", "Mutlu", "Varta", "Michelin", "Petlas", "Orijinal"};
struct LabourKind {
    QString name;
    // The drawn rate is cut down to a multiple of 50, so bounds that are such multiples themselves
    // keep the result inside the range.
    int minRate;   // whole lira per hour
    int maxRate;
};
const std::vector<LabourKind> LabourKinds = {
    {"İşçilik - Periyodik Bakım", 900, 1500}, {"İşçilik - Fren Sistemi", 800, 1400},
    {"İşçilik - Triger Değişimi", 1500, 2800}, {"İşçilik - Debriyaj Değişimi", 1800, 3200},
    {"İşçilik - Motor Revizyonu", 2500, 4800}, {"İşçilik - Elektrik Arıza", 700, 1300},
    {"İşçilik - Ön Düzen", 800, 1500},         {"İşçilik - Klima Servisi", 600, 1100},
    {"İşçilik - Kaporta", 1000, 2200},         {"İşçilik - Boya", 1200, 2600},
    {"Rot Balans Ayarı", 500, 900},            {"Lastik Montaj Balans", 300, 700},
    {"Arıza Tespit (Diagnostik)", 500, 1000},  {"Yıkama", 200, 450}};
const QStringList OutsideWork = {"Dış Servis - Torna İşleri", "Dış Servis - Şanzıman Tamiri", "Dış Servis - Enjektör Testi",
                                 "Dış Servis - Radyatör Tamiri"};

// Q, W and X are left out because Turkish plates do not use them. makeStockCards() also takes the
// first twelve letters, A to L, for its shelf numbers, so reordering the string changes those too.
const QString PlateLetters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZ");
// I, O and Q are missing because chassis numbers do not allow them: they are too easily read as 1
// and 0.
const QString VinChars = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ0123456789");

// ------------------------------------------------------------------ generated records

struct Vehicle {
    QString plate;
    // Points into Makes, which is constant and lives as long as the program, so copying or moving
    // a Vehicle keeps it valid. It is null until makeVehicle() has set it.
    const Make *make = nullptr;
    QString model;
    QString type;
    QString colour;
    QString vin;
    QString engineNo;
    QString fuel;
    int year = 0;
    QDate firstRegistration;
};

struct Customer {
    QString code;
    QString name;
    const Province *province = nullptr;
    QString district;
    // Holds at least one vehicle once makeCustomers() has filled it. Both the PLAKA_NO of the
    // customer card and the draw in makeJobs() rely on that.
    std::vector<Vehicle> vehicles;
};

// The part card that the stock code works with, plus two values that are only written to the stok
// table. The cards stay in memory after they are inserted, so that later steps can price lines
// without reading them back.
struct Card {
    stock::PartCard card;
    QString rafNo;
    int reorderLevel = 0;
    bool labour() const { return card.operationCode == u"HI"; }
};

struct Totals {
    // Movements, account, cash and bank rows are added to by several steps and so must be raised
    // with +=; the other counts belong to one step each. run() reads movements halfway through to
    // size the purchases, and raiseCounters() reads several counts at the end.
    qint64 customers = 0, plates = 0, cards = 0, jobs = 0, lines = 0, movements = 0, accountRows = 0, cashRows = 0,
           bankRows = 0, retailSales = 0, retailLines = 0, staff = 0, staffRows = 0, transfers = 0, transferLines = 0;
    qint64 notices = 0;
};

const QString Empty = QStringLiteral("");

// Money helpers: amounts are made from whole kuruş so they look like prices.
Money kurus(qint64 k) { return Money::fromRaw(k * 10'000); }
// Amounts are bound as decimal text with five places, not as floating point, so the server gets
// exactly the digits that were calculated here. One kuruş is 10,000 raw units, which makes a raw
// unit a millionth of a lira.
QVariant mv(Money m) { return m.toString(5); }
// A null that still knows its type, for date columns that must be NULL. It is a QVariant so that
// it can stand opposite QVariant(date) in a conditional expression, whose two sides need one type.
QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }
QVariant nullTime() { return QVariant(QMetaType::fromType<QTime>()); }

// Makes the name part of a mail address. Turkish letters become their plain counterparts, other
// ASCII letters and digits are kept, and everything else, spaces included, is dropped: "Şimşek"
// gives "simsek" and "Ali Rıza" gives "aliriza". The last toLower() is needed because mapped
// capitals go in as capitals.
QString asciiFold(const QString &s)
{
    // The two strings are read in pairs: the position found in the first is used as the index into
    // the second. They must keep the same length and order.
    static const QString from = QStringLiteral("çğıöşüÇĞİÖŞÜ");
    static const QString to = QStringLiteral("cgiosuCGIOSU");
    QString out;
    for (QChar c : s) {
        const int i = from.indexOf(c);
        if (i >= 0) out += to[i];
        else if (c.isLetterOrNumber() && c.unicode() < 128) out += c.toLower();
    }
    return out.toLower();
}

// A valid Turkish identity number: the tenth and eleventh digits are checksums.
QString identityNumber(Rng &r)
{
    int d[11];
    d[0] = r.between(1, 9);
    for (int i = 1; i < 9; ++i) d[i] = r.below(10);
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // The sum can be negative, and % keeps the sign in C++, hence the added 10 and the second %
    // 10. With an odd sum of 1 and an even sum of 36 it is 7 - 36 = -29, then -9, then 1. The
    // digits 100000000 give 7 here and 8 for the last digit: 10000000078.
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += d[i];
    d[10] = sum % 10;
    QString s;
    for (int x : d) s += QChar(u'0' + x);
    return s;
}

// EAN-13 with a Turkish prefix and its check digit.
QString ean13(Rng &r)
{
    QString s = QStringLiteral("869") + r.digits(9);
    int sum = 0;
    // From the left, digits count once and three times in turn. For 869000000000 the sum is 8 + 18
    // + 9 = 35.
    for (int i = 0; i < 12; ++i) sum += (s[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    // The check digit lifts the sum to the next multiple of ten: 35 needs 5. The outer % 10 is for
    // sums that already are a multiple, where 10 - 0 would otherwise put a character past '9' at
    // the end.
    return s + QChar(u'0' + (10 - sum % 10) % 10);
}

QString mobile(Rng &r)
{
    static const QStringList prefixes = {"0532", "0533", "0535", "0536", "0542", "0505", "0506", "0544", "0555", "0552"};
    return r.pick(prefixes) + r.digits(7);
}

// A weighted draw: x falls somewhere in the summed weights, and each province takes its own share
// off until x lies inside one. With x = 40 the first province (34) leaves 6, which is below the 12
// of the second, so that one is returned.
const Province &pickProvince(Rng &r)
{
    // Added up once, on the first call, and kept for the later ones.
    static int total = [] { int t = 0; for (const auto &p : Provinces) t += p.weight; return t; }();
    int x = r.below(total);
    for (const auto &p : Provinces) {
        if (x < p.weight) return p;
        x -= p.weight;
    }
    // No draw gets here, because x starts below the sum of all weights. The function still has to
    // return something at its end.
    return Provinces.front();
}

// The same walk as in pickProvince(). It returns a reference into Makes, and makeVehicle() stores
// its address.
const Make &pickMake(Rng &r)
{
    static int total = [] { int t = 0; for (const auto &m : Makes) t += m.weight; return t; }();
    int x = r.below(total);
    for (const auto &m : Makes) {
        if (x < m.weight) return m;
        x -= m.weight;
    }
    return Makes.front();
}

// "34 ABC 123": province code, one to three letters, two to four digits.
QString plateNumber(Rng &r, int provinceCode)
{
    const int letters = r.between(1, 3);
    QString l;
    for (int i = 0; i < letters; ++i) l += PlateLetters[r.below(int(PlateLetters.size()))];
    // More letters go with fewer digits, so the part after the province code has five or six
    // characters. One province code has about 17.5 million different plates this way, most of them
    // with three letters.
    const int digits = letters == 1 ? 4 : letters == 2 ? r.between(3, 4) : r.between(2, 3);
    QString d = QString::number(r.between(1, 9)) + r.digits(digits - 1);
    // The code is padded to two places, so province 6 gives "06". The letters and digits go in
    // with one arg() call, which fills both remaining places at once.
    return QStringLiteral("%1 %2 %3").arg(provinceCode, 2, 10, QLatin1Char('0')).arg(l, d);
}

// ------------------------------------------------------------------ batch insert

// Collects rows for one table and sends them as multi-row INSERT statements
// with every value bound. The statement for a full batch is prepared once and
// reused; only the last, shorter batch of a run prepares a statement of its own.
class BatchInsert {
public:
    // Sends nothing to the server; the first full batch prepares its statement. The connection is
    // kept by reference and must outlive this object. There is no destructor that sends the rest,
    // so rows still waiting when the object goes away are lost unless flush() was called.
    BatchInsert(kit::Connection &conn, const QString &table, const QStringList &columns)
        : m_conn(conn), m_table(table), m_columns(columns)
    {
        // The server allows 65535 placeholders in one statement.
        m_rowsPerStatement = qMin(1000, 60000 / int(columns.size()));
        m_values.reserve(size_t(m_rowsPerStatement) * size_t(columns.size()));
    }

    // The values must come in the order of the column list given to the constructor. This can
    // already run an INSERT and throw, namely when the row fills the batch, so it has to be called
    // inside the transaction the row belongs to.
    void add(std::initializer_list<QVariant> row)
    {
        // A missing or extra value would shift all values after it into the wrong columns, also in
        // the following rows of the batch. The check is there in debug builds only.
        Q_ASSERT(int(row.size()) == m_columns.size());
        // Rows lie one after another in one flat list, so column c of row r is at r * columns + c.
        // That is also the number of its placeholder in the statement.
        for (const QVariant &v : row) m_values.push_back(v);
        if (++m_pending == m_rowsPerStatement) send();
    }
    // Sends what is collected; call before the chunk's transaction commits.
    void flush()
    {
        if (m_pending > 0) send();
    }
    // Counts only rows that were sent. Read it after the last flush(), or the rows still waiting
    // are missing from the sum.
    qint64 total() const { return m_total; }

private:
    // For two columns and three rows the text is INSERT INTO `T` (`A`,`B`) VALUES
    // (?,?),(?,?),(?,?). Table and column names go into the text because a statement can bind
    // values but no names.
    QString statement(int rows) const
    {
        QString one = QStringLiteral("(") + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
        QStringList quoted;
        for (const QString &c : m_columns) quoted << u'`' + c + u'`';
        QString text = QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(m_table, quoted.join(u','));
        text.reserve(text.size() + rows * (one.size() + 1));
        for (int i = 0; i < rows; ++i) {
            if (i) text += u',';
            text += one;
        }
        return text;
    }

    // Chooses the kept statement for a full batch or a fresh one for a shorter batch, binds all
    // values by position and runs it. The count and the list are reset only after success; clear()
    // keeps the memory, so later batches need no new allocation.
    void send()
    {
        // Declared at this level, not inside the branch below, because q may point to it until the
        // statement has run.
        std::optional<QSqlQuery> tail;
        QSqlQuery *q = nullptr;
        if (m_pending == m_rowsPerStatement) {
            // Prepared on the first full batch, so a table that gets fewer rows than one batch
            // never builds the large statement.
            if (!m_full) {
                m_full.emplace(m_conn.database());
                if (!m_full->prepare(statement(m_pending)))
                    throw kit::DbError(m_full->lastError().text(), m_table);
            }
            q = &*m_full;
        } else {
            tail.emplace(m_conn.database());
            if (!tail->prepare(statement(m_pending))) throw kit::DbError(tail->lastError().text(), m_table);
            q = &*tail;
        }
        // Every placeholder gets a new value on each run, so nothing of the previous batch is left
        // in the reused statement.
        for (int i = 0; i < int(m_values.size()); ++i) q->bindValue(i, m_values[size_t(i)]);
        if (!q->exec()) throw kit::DbError(q->lastError().text(), QStringLiteral("INSERT INTO %1").arg(m_table));
        m_total += m_pending;
        m_pending = 0;
        m_values.clear();
    }

    kit::Connection &m_conn;
    QString m_table;
    QStringList m_columns;
    // The constructor lowers this for wide tables only. Up to 60 columns, 60000 / columns is at
    // least 1000 and the full 1000 rows fit: the 46 columns of the job table make 46,000
    // placeholders.
    int m_rowsPerStatement = 1000;
    int m_pending = 0;
    qint64 m_total = 0;
    std::vector<QVariant> m_values;
    std::optional<QSqlQuery> m_full;
};

// ------------------------------------------------------------------ the seeder

class Seeder {
public:
    Seeder(kit::Connection &conn, const Options &o) : m_conn(conn), m_o(o), m_rng(o.rngSeed) {}

    void run();

private:
    // Runs one part of the work and prints its name and how long it took.
    void step(const char *what, const std::function<void()> &f);
    void checkEmpty();
    void cashAndBankCards();
    void makeCustomers();
    void makeStockCards();
    void makeJobs();
    void makePurchases(qint64 count);
    void makeTransfers();
    void makeLedgers();
    void makeRetailSales(qint64 count);
    void makePapers();
    void makeInvoices();
    void makeMiscEntries();
    void makeStaff();
    void makeNotices();
    void recomputeTotals();
    void raiseCounters();
    void verify();

    Vehicle makeVehicle(const Province &p);
    // Spreads n items evenly and in rising order, from 2 January up to the day before 28 December.
    // For 2024 the span is 361 days, so item 100,000 of 200,000 lands 180 days after 2 January, on
    // 30 June. The product is taken in 64 bits before the division, and n of 0 gives the first
    // day. Since 1 January is never returned, opening balances dated on that day come before
    // everything else.
    QDate dayOfYear(qint64 i, qint64 n) const
    {
        const QDate first(m_o.year, 1, 2);
        const int days = first.daysTo(QDate(m_o.year, 12, 28));
        return first.addDays(n <= 0 ? 0 : int(i * days / n));
    }
    QTime timeOfDay() { return QTime(m_rng.between(8, 18), m_rng.below(60), m_rng.below(60)); }
    // The name must end in its one-digit number, because ipOf() reads the last character.
    QString host() { return QStringLiteral("SERVIS-PC%1").arg(m_rng.between(1, 4)); }
    // Derived from the name and not drawn, so one machine has the same address in every row:
    // machine 3 gets 10 + 3 = 13 as its last number.
    QString ipOf(const QString &host) const { return QStringLiteral("192.168.1.%1").arg(10 + host.right(1).toInt()); }

    kit::Connection &m_conn;
    Options m_o;
    Rng m_rng;
    // Only a starting value. run() replaces it with what PartLines reads from the database, before
    // makeJobs() passes it to the pricing of each line.
    int m_hane = 2;
    // The customer at index i has the code M followed by i + 1, so index 776 is M000777. Filled
    // once by makeCustomers(); the later steps only read it, so references into it stay good.
    std::vector<Customer> m_customers;
    std::vector<Card> m_cards;
    // Positions in m_cards, sorted by kind of card. Positions are used instead of pointers so that
    // they do not depend on where the vector keeps its items.
    std::vector<int> m_partCards, m_labourCards, m_outsideCards;
    Totals m_t;
    // The last number given out in each series. They run on over all chunks, and raiseCounters()
    // passes them to the settings row at the end.
    qint64 m_debitNo = 0, m_collectionNo = 0, m_voucherNo = 0;
};

// The name is flushed before the work starts, so that a step of several minutes can be seen while
// it runs. If f throws, the time is not printed and the error passes on to main().
void Seeder::step(const char *what, const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    std::fprintf(stdout, "%-34s", what);
    std::fflush(stdout);
    f();
    std::fprintf(stdout, "%8.1f s\n", double(t.elapsed()) / 1000.0);
    std::fflush(stdout);
}

// The order matters. Customers and stock cards come first because the other steps draw from them
// in memory. Everything that writes movements or money rows must be done before the stored totals
// are calculated, and verify() comes last because it compares those totals with the rows.
void Seeder::run()
{
    QElapsedTimer all;
    all.start();
    // Comes before the first write, so a database that is refused has not been changed.
    checkEmpty();
    m_hane = stock::PartLines(m_conn).hane();
    step("cash boxes and bank accounts", [this] { cashAndBankCards(); });
    step("customers and their vehicles", [this] { makeCustomers(); });
    step("stock cards", [this] { makeStockCards(); });
    step("service jobs, lines, movements", [this] { makeJobs(); });
    if (m_o.transfers > 0) step("branch transfers", [this] { makeTransfers(); });
    // Taken only now, when the movements of the jobs and the transfers are known. If those already
    // reach the target the result is 0 or less, and makePurchases() writes nothing.
    const qint64 purchases = m_o.movements - m_t.movements;
    step("purchase vouchers", [this, purchases] { makePurchases(purchases); });
    if (m_o.cash > 0) step("cash and bank journals", [this] { makeLedgers(); });
    if (m_o.retail > 0) step("retail sales", [this] { makeRetailSales(m_o.retail); });
    if (m_o.papers > 0) step("cheques and notes", [this] { makePapers(); });
    if (m_o.invoices > 0) step("invoice headers", [this] { makeInvoices(); });
    if (m_o.misc > 0) step("miscellaneous entries", [this] { makeMiscEntries(); });
    if (m_o.staff > 0) step("staff and their ledger", [this] { makeStaff(); });
    if (m_o.notices > 0) step("payment notices", [this] { makeNotices(); });
    step("stored totals", [this] { recomputeTotals(); });
    step("number series", [this] { raiseCounters(); });
    // After a mass insert the server's picture of the indexes can be far off. ANALYZE TABLE
    // refreshes it, so that the benchmarks and the checks below get query plans that fit the data.
    step("statistics", [this] {
        for (const char *t : {"hesapkart", "serviskart", "aracbilgi", "arac_hesap", "parca", "stok", "stok_hareket",
                              "transferust", "transferalt", "hesaphareket", "kasahareket", "bankahareket", "perakende_ana",
                              "perakende_tablo", "cektablo", "senettablo", "haricitablo", "personel_tablo", "personel_odeme", "fatura_ust",
                              "odeme_bildirim"})
            m_conn.exec(QStringLiteral("ANALYZE TABLE `%1`").arg(QLatin1String(t)));
    });
    step("checking stored totals", [this] { verify(); });
    std::printf("customers %lld, plates %lld, stock cards %lld, jobs %lld, part lines %lld,\n"
                "stock movements %lld, account movements %lld, cash movements %lld, bank movements %lld,\n"
                "employees %lld, staff ledger rows %lld, retail sales %lld with %lld lines, transfers %lld with %lld lines\n"
                "done in %.1f s\n",
                m_t.customers, m_t.plates, m_t.cards, m_t.jobs, m_t.lines, m_t.movements, m_t.accountRows,
                m_t.cashRows, m_t.bankRows, m_t.staff, m_t.staffRows, m_t.retailSales, m_t.retailLines, m_t.transfers,
                m_t.transferLines, double(all.elapsed()) / 1000.0);
    if (m_t.notices > 0) std::printf("payment notices %lld\n", m_t.notices);
}

// The generated codes and numbers start from 1 and would clash with rows already there. The cash
// box and bank tables are not looked at, because their cards go in with INSERT IGNORE and may
// exist.
void Seeder::checkEmpty()
{
    for (const char *t : {"hesapkart", "serviskart", "stok", "parca", "stok_hareket", "hesaphareket"}) {
        const qint64 n = m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(QLatin1String(t))).toLongLong();
        if (n > 0)
            throw kit::DbError(QStringLiteral("table %1 already has %2 rows: seed a fresh period database (--create)")
                                   .arg(QLatin1String(t))
                                   .arg(n));
    }
}

void Seeder::cashAndBankCards()
{
    kit::Transaction tx(m_conn);
    // INSERT IGNORE passes over a row that would break a unique key, so a box that is already
    // there keeps its name and values. The bank accounts below go in the same way.
    for (const auto &[no, name] : {std::pair{"K001", "Merkez Kasa"}, std::pair{"K002", "Atölye Kasası"}})
        m_conn.exec(QStringLiteral("INSERT IGNORE INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:NO, :REF, :AD)"),
                    {QString::fromUtf8(no), QString::fromUtf8(no), QString::fromUtf8(name)});
    for (const auto &[no, name, branch, account] :
         {std::tuple{"B001", "Ziraat Bankası", "1234", "12345678"}, std::tuple{"B002", "Türkiye İş Bankası", "0456", "98765432"}})
        m_conn.exec(QStringLiteral("INSERT IGNORE INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI, SUBE_KODU, HESAP_NO) "
                                   "VALUES (:NO, :REF, :AD, :SUBE, :HNO)"),
                    {QString::fromUtf8(no), QString::fromUtf8(no), QString::fromUtf8(name), QString::fromUtf8(branch),
                     QString::fromUtf8(account)});
    // Each box opens the period with a carry-over, which a box's stored totals leave out.
    BatchInsert kasa(m_conn, QStringLiteral("kasahareket"),
                     {"KULLANICI_ADI", "KASAKODU", "TARIH", "SAAT", "ISLEM", "ISLEMADI", "ISLEMTURU", "KASAREFNO",
                      "NAKIT", "ACIKLAMA", "KASABORC", "ISLEMNO"});
    // The amount lies between 5,000 and 50,000 lira and is dated 1 January, a day before the
    // earliest date that dayOfYear() gives.
    for (const char *no : {"K001", "K002"}) {
        const Money amount = kurus(m_rng.between(500'000, 5'000'000));
        kasa.add({QStringLiteral("admin"), QString::fromLatin1(no), QDate(m_o.year, 1, 1), QTime(9, 0), QStringLiteral("Devir"),
                  QStringLiteral("Devir"), QStringLiteral("Devir"), QStringLiteral("Dvr%1").arg(QLatin1String(no)), mv(amount),
                  QStringLiteral("Devir Bakiyesi"), mv(amount), QStringLiteral("Dvr%1").arg(QLatin1String(no))});
    }
    kasa.flush();
    m_t.cashRows += kasa.total();
    tx.commit();
}

// Draws one vehicle and checks nothing against earlier ones: a repeated plate is possible here and
// is dealt with by makeCustomers().
Vehicle Seeder::makeVehicle(const Province &p)
{
    Vehicle v;
    v.plate = plateNumber(m_rng, p.code);
    v.make = &pickMake(m_rng);
    v.model = m_rng.pick(v.make->models);
    v.type = m_rng.pick(VehicleTypes);
    v.colour = m_rng.pick(Colours);
    v.fuel = m_rng.pick(Fuels);
    // The model year is between 18 years before the seeded year and that year itself. The day
    // below stops at 28 so that it exists in every month.
    v.year = m_rng.between(m_o.year - 18, m_o.year);
    v.firstRegistration = QDate(v.year, m_rng.between(1, 12), m_rng.between(1, 28));
    // The three characters of the make are filled up with random ones to the 17 that a chassis
    // number has.
    v.vin = v.make->wmi;
    while (v.vin.size() < 17) v.vin += VinChars[m_rng.below(int(VinChars.size()))];
    v.engineNo = v.make->engine + m_rng.digits(7);
    return v;
}

// Each pass of the inner loop makes one customer with its vehicles, queues the card row and the
// link rows, and then keeps the customer in m_customers. The card row takes its plate from the
// first vehicle, so the vehicles have to be drawn before it.
void Seeder::makeCustomers()
{
    const QStringList cols = {"KAYIT_TARIH", "HESAP_KODU", "HESAPREFNO", "GRUBU", "HESAP_ADI", "UNVAN", "ILGILI",
                              "CALISTIGI_YER", "TCKIMLIK", "VDAIRE", "VNO", "CEPTEL", "ISTEL", "EVTEL", "MAIL", "ULKE",
                              "SEHIR", "ILCE", "POSTAKODU", "ADRES", "ACIKLAMA", "VADE", "DURUM", "PLAKA_NO",
                              "KULLANICI_ADI", "HOST", "IP"};
    BatchInsert cards(m_conn, QStringLiteral("hesapkart"), cols);
    BatchInsert links(m_conn, QStringLiteral("arac_hesap"), {"PLAKA_NO", "HESAP_KODU", "HESAP_ADI"});
    // Covers all customers and all chunks, so a plate belongs to one customer and one vehicle
    // only.
    QSet<QString> plates;
    m_customers.reserve(size_t(m_o.customers));
    const int chunk = 5000;
    for (int start = 0; start < m_o.customers; start += chunk) {
        kit::Transaction tx(m_conn);
        for (int i = start; i < qMin(m_o.customers, start + chunk); ++i) {
            Customer c;
            c.code = QStringLiteral("M%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            c.province = &pickProvince(m_rng);
            c.district = m_rng.pick(c.province->districts);
            // About 15 in 100 customers are companies. The kind decides which columns are filled:
            // a company has a title, a contact, a tax office and number and a term of 30 days; a
            // person has a workplace, an identity number and a term of 0.
            const bool company = m_rng.chance(15);
            // Text columns get an empty text, never NULL (a null QString binds as NULL).
            QString contact = Empty, title = Empty, workplace = Empty, taxOffice = Empty, taxNo = Empty,
                    identity = Empty, mail = Empty;
            const QString surname = m_rng.pick(Surnames);
            if (company) {
                c.name = QStringLiteral("%1 %2 %3").arg(surname, m_rng.pick(CompanyWords), m_rng.pick(CompanyForms));
                title = c.name.left(50);
                contact = m_rng.pick(MaleNames) + u' ' + m_rng.pick(Surnames);
                taxOffice = c.district;
                // Ten digits, the first of them not 0.
                taxNo = QString::number(m_rng.between(1, 9)) + m_rng.digits(9);
                // The running number at the end keeps the mail addresses apart, since surnames
                // repeat often and contain no digits themselves.
                mail = QStringLiteral("info@%1%2.com.tr").arg(asciiFold(surname)).arg(i + 1);
            } else {
                const bool woman = m_rng.chance(30);
                QString first = m_rng.pick(woman ? FemaleNames : MaleNames);
                if (m_rng.chance(12)) first += u' ' + m_rng.pick(woman ? FemaleNames : MaleNames);
                c.name = first + u' ' + surname;
                workplace = m_rng.pick(Workplaces);
                identity = identityNumber(m_rng);
                if (m_rng.chance(60)) mail = QStringLiteral("%1.%2%3@example.com").arg(asciiFold(first), asciiFold(surname)).arg(i + 1);
            }
            // One to four vehicles for a company; for a person one, or two in a quarter of the
            // cases. With 50,000 customers that makes about 72,000 plates.
            const int vehicles = company ? m_rng.between(1, 4) : (m_rng.chance(25) ? 2 : 1);
            for (int k = 0; k < vehicles; ++k) {
                // Draws whole vehicles until the plate is new. A rejected vehicle has used up
                // random numbers, but the same seed rejects the same ones, so the result does not
                // change between runs.
                Vehicle v;
                do v = makeVehicle(*c.province);
                while (plates.contains(v.plate));
                plates.insert(v.plate);
                // Must come before the vehicle is moved into the customer, which may leave v.plate
                // empty.
                links.add({v.plate, c.code, c.name});
                c.vehicles.push_back(std::move(v));
            }
            const QString h = host();
            const QString address = QStringLiteral("%1 Mah. %2 Sok. No:%3 D:%4 %5/%6")
                                        .arg(m_rng.pick(Quarters), m_rng.pick(Streets))
                                        .arg(m_rng.between(1, 180))
                                        .arg(m_rng.between(1, 24))
                                        .arg(c.district, c.province->name);
            // Values in braces are worked out from left to right, so the random draws inside the
            // row happen in column order. Moving, adding or removing a column with a draw changes
            // all random values that follow. The postcode is the two-digit province code and three
            // random digits.
            cards.add({dayOfYear(i, m_o.customers), c.code, c.code,
                       company ? QStringLiteral("Kurumsal Müşteri") : QStringLiteral("Standart Müşteri"), c.name, title,
                       contact, workplace, identity, taxOffice, taxNo, mobile(m_rng),
                       company ? QStringLiteral("0%1").arg(m_rng.digits(10)) : Empty,
                       m_rng.chance(20) ? QStringLiteral("0%1").arg(m_rng.digits(10)) : Empty, mail,
                       QStringLiteral("Türkiye"), c.province->name, c.district,
                       QStringLiteral("%1%2").arg(c.province->code, 2, 10, QLatin1Char('0')).arg(m_rng.digits(3)), address,
                       Empty, company ? 30 : 0,
                       m_rng.chance(93) ? QStringLiteral("Aktif") : QStringLiteral("Pasif"), c.vehicles.front().plate,
                       QStringLiteral("admin"), h, ipOf(h)});
            // The last use of c: the card row above has already copied what it needs.
            m_customers.push_back(std::move(c));
        }
        // Cards and links are sent in the same transaction, so a chunk that fails leaves neither
        // customers without their vehicles nor links without a customer.
        cards.flush();
        links.flush();
        tx.commit();
    }
    m_t.customers = cards.total();
    m_t.plates = links.total();
}

// Each card is labour, outside work or a part, decided by its index and not at random, so the mix
// is the same for every seed. With 100,000 cards there are 250 labour cards, 40 outside ones and
// 99,710 parts.
void Seeder::makeStockCards()
{
    const QStringList cols = {"KULLANICI_ADI", "STOKREFNO", "ISLEM_KODU", "STOK_GRUBU", "STOK_KODU", "STOK_ADI", "BARKOD",
                              "MARKA", "MODEL", "BIRIMI", "PARA_BIRIMI", "KDVLIFIYAT", "RAFNO", "SERI_NO",
                              "ACIKLAMA_1", "KRITIKSEVIYE", "KDV", "BIRIMFIYAT", "MALIYET", "BAYI", "TOPTAN", "HOST",
                              "IP", "OZELKOD1", "OZELKOD2", "TARIH"};
    BatchInsert ins(m_conn, QStringLiteral("stok"), cols);
    m_cards.reserve(size_t(m_o.stock));
    const int chunk = 5000;
    const int labourEvery = 400;    // one card in 400 is labour
    const int outsideEvery = 2500;  // one in 2500 work done outside ("UP")
    for (int start = 0; start < m_o.stock; start += chunk) {
        kit::Transaction tx(m_conn);
        for (int i = start; i < qMin(m_o.stock, start + chunk); ++i) {
            Card k;
            // A reference into k, so everything set through c below is already part of the card
            // that is stored at the end.
            stock::PartCard &c = k.card;
            c.code = QStringLiteral("STK%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            c.currency = QStringLiteral("TL");
            c.vatRate = Money(20);
            // Labour and outside cards keep these three as they are set here; the part branch
            // gives them values of its own.
            c.serialNo = Empty;
            c.specialCode1 = Empty;
            c.specialCode2 = Empty;
            qint64 costKurus = 0;
            // Index 0 is a labour card, so even the smallest stock has one. This test cannot take
            // an outside card away: those have an odd index (1, 2501 and so on), and multiples of
            // 400 are even.
            if (i % labourEvery == 0) {
                // Goes through the 14 kinds in turn: card 0 gets the first, card 400 the second,
                // and card 5600 the first again.
                const LabourKind &l = LabourKinds[size_t((i / labourEvery) % LabourKinds.size())];
                c.name = l.name;
                c.operationCode = QStringLiteral("HI");
                c.group = QStringLiteral("İşçilik");
                c.unit = QStringLiteral("Saat");
                c.make = Empty;
                c.model = Empty;
                c.barcode = Empty;
                // Whole-number division by 50 and back cuts the rate down: 1234 gives 24 * 50 =
                // 1200. The cost stays 0, so labour is priced against no cost at all.
                c.salePrice = Money(m_rng.between(l.minRate, l.maxRate) / 50 * 50);
                m_labourCards.push_back(i);
            } else if (i % outsideEvery == 1) {
                c.name = OutsideWork[(i / outsideEvery) % OutsideWork.size()];
                c.operationCode = QStringLiteral("UP");
                c.group = QStringLiteral("Dış Hizmet");
                c.unit = QStringLiteral("Adet");
                c.make = Empty;
                c.model = Empty;
                c.barcode = Empty;
                costKurus = qint64(m_rng.between(800, 6000)) * 100;
                // 30 % over cost, calculated in kuruş: a cost of 1,000 lira is 100,000 kuruş and
                // sells for 130,000, that is 1,300 lira.
                c.salePrice = kurus(costKurus * 13 / 10);
                m_outsideCards.push_back(i);
            } else {
                const PartKind &p = m_rng.pick(PartKinds);
                const Make &m = pickMake(m_rng);
                const QString model = m_rng.pick(m.models);
                const QString maker = m_rng.pick(PartMakers);
                c.name = QStringLiteral("%1 %2 %3 %4").arg(p.name, m.name, model, maker).left(100);
                c.operationCode = Empty;
                c.group = p.group;
                c.unit = p.unit;
                c.make = maker;
                c.model = model;
                c.barcode = ean13(m_rng);
                c.serialNo = m_rng.chance(30) ? QStringLiteral("%1-%2").arg(m.engine, m_rng.digits(6)) : Empty;
                c.specialCode1 = m.name.left(25);
                c.specialCode2 = m_rng.chance(40) ? QStringLiteral("KAMPANYA") : Empty;
                // The cost in kuruş: whole lira from the range of the part, plus 0 to 99 kuruş so
                // that prices are not all round.
                costKurus = qint64(m_rng.between(p.minCost, p.maxCost)) * 100 + m_rng.below(100);
                // Sale price 25..60 % over cost, in whole kuruş.
                c.salePrice = kurus(costKurus * m_rng.between(125, 160) / 100);
                // Kept in the order of the cards. Rng::skewed() favours the front of this list, so
                // the parts with low stock codes are the ones sold, transferred and bought most.
                m_partCards.push_back(i);
            }
            c.cost = kurus(costKurus);
            // raw() / 10'000 brings the price back to whole kuruş before the percentage, so no
            // fraction of a kuruş is left. A sale price of 1,234.56 gives 1,111.10 for dealers at
            // 90 % and 1,172.83 for wholesale at 95 %.
            c.dealerPrice = kurus((c.salePrice.raw() / 10'000) * 90 / 100);
            c.wholesalePrice = kurus((c.salePrice.raw() / 10'000) * 95 / 100);
            // Only parts have a shelf and a reorder level. An empty operation code is what marks a
            // part, here as in the line totals of makeJobs().
            k.rafNo = c.operationCode.isEmpty()
                          ? QStringLiteral("%1-%2-%3").arg(PlateLetters[m_rng.below(12)]).arg(m_rng.between(1, 40)).arg(m_rng.between(1, 6))
                          : Empty;
            k.reorderLevel = c.operationCode.isEmpty() ? m_rng.between(0, 10) : 0;
            const QString h = host();
            // The factor 120 / 100 in the price with VAT is the rate of 20 set in c.vatRate above,
            // written out, so the two have to be changed together. STOKREFNO and STOK_KODU both
            // hold the card's code.
            ins.add({QStringLiteral("admin"), c.code, c.operationCode, c.group, c.code, c.name, c.barcode, c.make, c.model,
                     c.unit, c.currency, mv((c.salePrice * Money(120) / Money(100)).rounded(2)), k.rafNo, c.serialNo,
                     Empty, k.reorderLevel, mv(c.vatRate), mv(c.salePrice), mv(c.cost),
                     mv(c.dealerPrice), mv(c.wholesalePrice), h, ipOf(h), c.specialCode1, c.specialCode2,
                     QDate(m_o.year, 1, 2)});
            // One card is added per index, so the card made for i sits at position i. The three
            // position lists depend on that.
            m_cards.push_back(std::move(k));
        }
        ins.flush();
        tx.commit();
    }
    m_t.cards = ins.total();
    // makeJobs() picks from both lists without looking whether they are empty. The list of outside
    // work may be empty, and makeJobs() asks about it first.
    if (m_partCards.empty() || m_labourCards.empty()) throw kit::DbError(QStringLiteral("too few stock cards for jobs"));
}

// Writes each job with everything that belongs to it: its part lines, one stock movement per line,
// a vehicle row and, for finished jobs, the debit and mostly the collection. Seven tables are
// filled side by side, and all of them are flushed before each commit so that a job never ends up
// split over two transactions.
void Seeder::makeJobs()
{
    BatchInsert jobs(m_conn, QStringLiteral("serviskart"),
                     {"HESAP_KODU", "HESAP_ADI", "KULLANICI_ADI", "HOST", "IP", "HESAPREFNO", "SERVISTURU", "SERVISNO",
                      "SERVISREFNO", "GELIS_TARIHI", "ARAC_TIPI", "PLAKA_NO", "SASI_NO", "MOTOR_NO", "MARKA", "MODEL",
                      "YILI", "KM", "YAKIT", "RUHSAT", "STEPNE", "RADYO", "KRIKO", "RENK", "SIKAYET", "SERVIS_NOTU",
                      "TESLIM_EDEN", "TESLIM_ALAN", "TESLIM_ALAN_GSM", "TRAFIK_CIKIS", "BASLANGIC_SAATI",
                      "SON_BAKIM_TARIHI", "SON_KM", "SERVISDURUM", "TEKNISYEN", "KONTROL_USTASI", "TESLIMTARIHI",
                      "TESLIMSAATI", "ISTEK1", "ISTEK2", "ISTEK3", "ISCILIKTOPLAM", "PARCATOPLAM", "UPTOPLAM", "ISKONTO",
                      "TUTAR"});
    BatchInsert vehicles(m_conn, QStringLiteral("aracbilgi"),
                         {"HESAP_KODU", "PLAKA_NO", "SASI_NO", "MOTOR_NO", "MARKA", "MODEL", "ARAC_TIPI", "RENK", "YILI",
                          "TRAFIK_CIKIS", "SON_KM", "SON_BAKIM_TARIHI", "SERVISREFNO"});
    BatchInsert lines(m_conn, QStringLiteral("parca"),
                      {"SN", "KULLANICI_ADI", "HOST", "IP", "SERVISNO", "SERVISREFNO", "SERI_NO", "STOK_KODU", "STOK_ADI",
                       "MIKTAR", "SATIS_FIYATI", "TUTAR", "BIRIMI", "MARKA", "MODEL", "MALIYET", "BAYI", "TOPTAN", "KZ",
                       "ISLEM_KODU", "PLAKA_NO", "TEKNISYEN", "KDV", "KDVTUTAR", "BARKOD", "PARA_BIRIMI", "OZELKOD1",
                       "OZELKOD2", "SAYIM"});
    BatchInsert moves(m_conn, QStringLiteral("stok_hareket"),
                      {"TARIH", "REFNO", "PERSONELADI", "KULLANICI_ADI", "GC", "ISLEM", "HOST", "IP", "KDV", "KDVTUTARI",
                       "TOPLAM", "ISLEM_KODU", "HESAP_KODU", "HESAP_ADI", "STOKREFNO", "STOK_GRUBU", "STOK_KODU",
                       "STOK_ADI", "SERI_NO", "BARKOD", "MALIYET", "BAYI", "TOPTAN", "KZ", "BIRIMI", "BIRIM_FIYAT",
                       "TUTAR", "MARKA", "MODEL", "MIKTAR", "PARA_BIRIMI", "OZELKOD1", "OZELKOD2", "SAYIM", "PARCA_SN"});
    BatchInsert account(m_conn, QStringLiteral("hesaphareket"),
                        {"TARIH", "SAAT", "ISLEMTURU", "ISLEM", "ISLEMNO", "YER", "HESAP_KODU", "HESAPREFNO", "HESAP_ADI",
                         "BORC", "ALACAK", "BAKIYE", "DURUM", "KASA_NO", "BANKA_NO", "KASAREFNO", "BANKAREFNO", "NAKIT",
                         "BANKA", "KASA_ONAY", "BANKA_ONAY", "PLAKA_NO", "ACIKLAMA", "PERSONELADI", "KULLANICI_ADI", "HOST",
                         "IP"});
    BatchInsert cash(m_conn, QStringLiteral("kasahareket"),
                     {"KULLANICI_ADI", "HOST", "IP", "KASAKODU", "PERSONELADI", "HESAP_KODU", "HESAP_ADI", "TARIH",
                      "SAAT", "ISLEM", "ISLEMADI", "ISLEMTURU", "KASAREFNO", "NAKIT", "ACIKLAMA", "KASABORC", "ISLEMNO"});
    BatchInsert bank(m_conn, QStringLiteral("bankahareket"),
                     {"BANKAKODU", "ISLEMNO", "PERSONELADI", "KULLANICI_ADI", "HESAP_KODU", "HESAP_ADI", "HOST", "IP",
                      "TARIH", "SAAT", "ISLEM", "ISLEMTURU", "BANKAREFNO", "BANKA", "ACIKLAMA", "BANKABORC", "ISLEMADI",
                      "BAKIYE"});

    const QString &empty = Empty;
    const QString user = QStringLiteral("admin");
    // Line numbers are given here and not left to the server, because the movement of a line has
    // to name it in PARCA_SN and a multi-row INSERT does not hand back the single numbers. IFNULL
    // makes an empty table start at 1.
    qint64 nextLineSn = m_conn.scalar(QStringLiteral("SELECT IFNULL(MAX(SN), 0) + 1 FROM parca")).toLongLong();
    // With 200,000 jobs and 5 percent this is 190,000, so jobs 190,000 to 199,999 are open.
    // Arrival dates rise with j, which makes these the newest ones. A share of 0 gives the number
    // of jobs itself, and no job is open.
    const qint64 firstOpen = qint64(m_o.jobs) - qint64(m_o.jobs) * m_o.openShare / 100;
    const int chunk = 2000;
    for (int start = 0; start < m_o.jobs; start += chunk) {
        kit::Transaction tx(m_conn);
        for (int j = start; j < qMin(m_o.jobs, start + chunk); ++j) {
            const Customer &c = m_customers[size_t(m_rng.below(int(m_customers.size())))];
            const Vehicle &v = c.vehicles[size_t(m_rng.below(int(c.vehicles.size())))];
            const QDate arrival = dayOfYear(j, m_o.jobs);
            const QTime startTime = timeOfDay();
            const bool open = j >= firstOpen;
            const QString state = open ? (m_rng.chance(70) ? QStringLiteral("Açık") : QStringLiteral("Serviste"))
                                       : (m_rng.chance(55) ? QStringLiteral("Kapalı") : QStringLiteral("Teslim Edildi"));
            // The arrival date and the job's running number as seven hexadecimal digits; toUpper()
            // is for the letters among those. The first job of 2024 is SRVAD2401020000001, and job
            // 200,000 ends in 0030D40.
            const QString serviceNo =
                QStringLiteral("SRVAD%1%2").arg(arrival.toString(QStringLiteral("yyMMdd"))).arg(j + 1, 7, 16, QLatin1Char('0')).toUpper();
            const QString technician = m_rng.pick(Technicians);
            const QString h = host();
            const QString ip = ipOf(h);
            // 15,000 km for each year of age plus up to 14,000: a car from 2020 has 60,000 to
            // 74,000 km in 2024. A car of the current year can draw very little, so 1,000 is the
            // least.
            const int km = qMax(1000, (m_o.year - v.year) * 15000 + m_rng.between(0, 14000));

            // Lines, priced by the same arithmetic the part picker uses.
            stock::JobTotals totals;
            const int lineCount = m_rng.between(1, m_o.linesPerJob);
            for (int n = 0; n < lineCount; ++n) {
                // Only the first line has the 45 percent chance of being labour. Otherwise 2 in
                // 100 lines are outside work, if there are such cards, and the rest are parts.
                // skewed() squares its random number, so half of the part lines fall on the first
                // quarter of the part cards.
                const int which = n == 0 && m_rng.chance(45)         ? m_rng.pick(m_labourCards)
                                  : !m_outsideCards.empty() && m_rng.chance(2) ? m_rng.pick(m_outsideCards)
                                                                             : m_partCards[size_t(m_rng.skewed(int(m_partCards.size())))];
                const stock::PartCard &card = m_cards[size_t(which)].card;
                stock::PartLineInput in;
                in.name = card.name;
                // Labour comes in half hours: 500,000 raw units are 0.5, so the range is 0.5 to 3
                // hours. Oil and fluids take 3 to 5 litres, single pieces mostly 1 and sometimes 2
                // to 4, and sets and pairs 1.
                in.quantity = card.operationCode == u"HI" ? Money::fromRaw(500'000 * m_rng.between(1, 6))
                              : card.unit == u"Litre"     ? Money(m_rng.between(3, 5))
                              : card.unit == u"Adet"      ? Money(m_rng.chance(80) ? 1 : m_rng.between(2, 4))
                                                          : Money(1);
                // One line in ten is sold 10 % cheaper, in whole kuruş. The lower amount goes in
                // as the price itself and not as a discount, so the discount total of the job is
                // not touched.
                in.price = m_rng.chance(10) ? kurus(card.salePrice.raw() / 10'000 * 90 / 100) : card.salePrice;
                // Gives the net, VAT and gross amounts and the profit. The line and its movement
                // are both written from this one result, so they cannot differ.
                const stock::LineAmounts a = stock::PartLines::price(in, card.vatRate, card.cost, m_hane);
                // a.gross is also what the line stores in TUTAR. verify() compares the job's total
                // with the sum of that column, so both must come from the same figure.
                totals.total += a.gross;
                if (card.operationCode == u"HI") totals.labour += a.gross;
                else if (card.operationCode == u"UP") totals.up += a.gross;
                else totals.parts += a.gross;
                const qint64 sn = nextLineSn++;
                lines.add({sn, user, h, ip, serviceNo, serviceNo, card.serialNo, card.code, in.name, mv(a.quantity),
                           mv(a.unitPrice), mv(a.gross), card.unit, card.make, card.model, mv(card.cost),
                           mv(card.dealerPrice), mv(card.wholesalePrice), mv(a.profit), card.operationCode, v.plate,
                           technician, mv(a.vatRate), mv(a.vatAmount), card.barcode, card.currency, card.specialCode1,
                           card.specialCode2, empty});
                // The last value links the movement to its line, and REFNO holds the service
                // number; verify() looks for the pair. SAYIM is the text "false", and only
                // movements with that text are counted when verify() adds up the stock.
                moves.add({arrival, serviceNo, technician, user, stock::kind::Out, stock::operation::Service, h, ip,
                           mv(a.vatRate), mv(a.vatAmount), mv(a.net), card.operationCode, c.code, c.name, card.code,
                           card.group, card.code, in.name, card.serialNo, card.barcode, mv(card.cost), mv(card.dealerPrice),
                           mv(card.wholesalePrice), mv(a.profit), card.unit, mv(a.unitPrice), mv(a.gross), card.make,
                           card.model, mv(a.quantity), card.currency, card.specialCode1, card.specialCode2,
                           QStringLiteral("false"), sn});
            }

            // Seven in ten finished jobs are delivered on the day of arrival, the others one to
            // five days later. Open jobs keep a null date here and get nullDate() in the row
            // below.
            const QDate delivered = open ? QDate() : arrival.addDays(m_rng.chance(70) ? 0 : m_rng.between(1, 5));
            const QTime deliveredAt = open ? QTime() : QTime(m_rng.between(12, 19), m_rng.below(60));
            jobs.add({c.code, c.name, user, h, ip, c.code, m_rng.pick(ServiceTypes), serviceNo, serviceNo, arrival, v.type,
                      v.plate, v.vin, v.engineNo, v.make->name, v.model, v.year, km, v.fuel,
                      QStringLiteral("X"), m_rng.chance(80) ? QStringLiteral("X") : empty,
                      m_rng.chance(60) ? QStringLiteral("X") : empty, m_rng.chance(70) ? QStringLiteral("X") : empty,
                      v.colour, m_rng.pick(Complaints), empty, c.name,
                      open ? empty : c.name, open ? empty : mobile(m_rng), v.firstRegistration, startTime,
                      open ? nullDate() : QVariant(delivered), open ? 0 : km, state, technician,
                      m_rng.pick(Technicians), open ? nullDate() : QVariant(delivered),
                      open ? nullTime() : QVariant(deliveredAt), m_rng.pick(Requests),
                      m_rng.chance(50) ? m_rng.pick(Requests) : empty, m_rng.chance(20) ? m_rng.pick(Requests) : empty,
                      mv(totals.labour), mv(totals.parts), mv(totals.up), mv(totals.discount), mv(totals.total)});
            // One row for each job, not for each vehicle: a car that comes in three times has
            // three rows, told apart by SERVISREFNO.
            vehicles.add({c.code, v.plate, v.vin, v.engineNo, v.make->name, v.model, v.type, v.colour, v.year,
                          v.firstRegistration, km, arrival, serviceNo});

            // A finished job is charged to the account; most are collected in cash or by card.
            if (!open && totals.total > Money()) {
                const QString debitNo = QStringLiteral("HRC%1").arg(++m_debitNo, 6, 10, QLatin1Char('0'));
                const QString note = QStringLiteral("%1 nolu servis").arg(serviceNo);
                // A debit: the total goes into BORC and, with a plus sign, into BAKIYE, marked
                // "B". The payment columns stay empty or zero, because no money has moved yet.
                account.add({delivered, deliveredAt, QStringLiteral("Borç Dekont"), QStringLiteral("Borç Dekont"), debitNo,
                             QStringLiteral("Servis"), c.code, c.code, c.name, mv(totals.total), mv(Money()),
                             mv(totals.total), QStringLiteral("B"), empty, empty, empty, empty, mv(Money()), mv(Money()),
                             empty, empty, v.plate, note, technician, user, h, ip});
                // The other 15 percent stay unpaid, which leaves the accounts with real balances
                // to show.
                if (m_rng.chance(85)) {
                    const QString no = QStringLiteral("THS%1").arg(++m_collectionNo, 6, 10, QLatin1Char('0'));
                    // Cash goes into a box and a card payment into a bank account, so exactly one
                    // of the two journals gets a row for this collection.
                    const bool inCash = m_rng.chance(60);
                    const QString box = inCash ? (m_rng.chance(80) ? QStringLiteral("K001") : QStringLiteral("K002"))
                                               : (m_rng.chance(70) ? QStringLiteral("B001") : QStringLiteral("B002"));
                    const QString kindText = inCash ? QStringLiteral("Nakit") : QStringLiteral("Kredi Kartı");
                    // The full total, so a collected job brings the account back to where it was
                    // before the debit.
                    const Money amount = totals.total;
                    // The mirror image of the debit: the amount is in ALACAK, BAKIYE is negative
                    // and the mark is "A". Box or bank, reference, amount and approval are filled
                    // on the side that was used. The number is repeated in the journal row, which
                    // ties the two together.
                    account.add({delivered, deliveredAt, QStringLiteral("Tahsilat"), kindText, no, QStringLiteral("Tahsilat"),
                                 c.code, c.code, c.name, mv(Money()), mv(amount), mv(-amount), QStringLiteral("A"),
                                 inCash ? box : empty, inCash ? empty : box, inCash ? no : empty, inCash ? empty : no,
                                 mv(inCash ? amount : Money()), mv(inCash ? Money() : amount),
                                 inCash ? QStringLiteral("X") : empty, inCash ? empty : QStringLiteral("X"), v.plate, note,
                                 technician, user, h, ip});
                    if (inCash)
                        cash.add({user, h, ip, box, technician, c.code, c.name, delivered, deliveredAt,
                                  QStringLiteral("Tahsilat"), QStringLiteral("Tahsilat"), kindText, no, mv(amount), note,
                                  mv(amount), no});
                    else
                        bank.add({box, no, technician, user, c.code, c.name, h, ip, delivered, deliveredAt,
                                  QStringLiteral("Tahsilat"), kindText, no, mv(amount), note, mv(amount),
                                  QStringLiteral("Tahsilat"), mv(amount)});
                }
            }
        }
        for (BatchInsert *b : {&jobs, &vehicles, &lines, &moves, &account, &cash, &bank}) b->flush();
        tx.commit();
    }
    m_t.jobs = jobs.total();
    m_t.lines = lines.total();
    // Added, not set: other steps count their movements into the same field, and run() reads the
    // sum to size the purchases.
    m_t.movements += moves.total();
    m_t.accountRows += account.total();
    m_t.cashRows += cash.total();
    m_t.bankRows += bank.total();
}

void Seeder::makePurchases(qint64 count)
{
    // The count is what is left of --movements and can be 0 or negative when the jobs and
    // transfers have already used it up.
    if (count <= 0) return;
    BatchInsert moves(m_conn, QStringLiteral("stok_hareket"),
                      {"TARIH", "REFNO", "PERSONELADI", "KULLANICI_ADI", "GC", "ISLEM", "HOST", "IP", "KDV", "KDVTUTARI",
                       "TOPLAM", "ISLEM_KODU", "HESAP_KODU", "HESAP_ADI", "STOKREFNO", "STOK_GRUBU", "STOK_KODU",
                       "STOK_ADI", "SERI_NO", "BARKOD", "MALIYET", "BAYI", "TOPTAN", "KZ", "BIRIMI", "BIRIM_FIYAT",
                       "TUTAR", "ACIKLAMA", "MARKA", "MODEL", "MIKTAR", "PARA_BIRIMI", "OZELKOD1", "OZELKOD2", "SAYIM",
                       "PARCA_SN"});
    const QString &empty = Empty;
    const QString user = QStringLiteral("admin");
    const qint64 chunk = 10'000;
    // Counts lines and not vouchers. It drives the date, the choice of the part and the end of the
    // chunk, and the inner loop raises it.
    qint64 done = 0;
    while (done < count) {
        kit::Transaction tx(m_conn);
        const qint64 end = qMin(count, done + chunk);
        while (done < end) {
            // One voucher: 5..25 lines of goods received on one day.
            const QString refNo = QStringLiteral("SHR%1").arg(++m_voucherNo, 6, 10, QLatin1Char('0'));
            const QDate day = dayOfYear(done, count);
            const QString h = host();
            const QString ip = ipOf(h);
            const QString staff = m_rng.pick(Technicians);
            // A voucher never crosses a chunk, so that it is committed as a whole. The last one of
            // a chunk gets what is left and can have fewer than five lines.
            const int n = int(qMin<qint64>(end - done, m_rng.between(5, 25)));
            for (int k = 0; k < n; ++k, ++done) {
                // Every part card is bought at least once; the rest follows how often parts are used.
                const int which = done < qint64(m_partCards.size()) ? m_partCards[size_t(done)]
                                                                    : m_partCards[size_t(m_rng.skewed(int(m_partCards.size())))];
                const stock::PartCard &c = m_cards[size_t(which)].card;
                // Much larger than what a job uses, since goods are bought for stock: 20 to 200
                // litres, or 2 to 40 of anything else.
                const Money qty(c.unit == u"Litre" ? m_rng.between(20, 200) : m_rng.between(2, 40));
                // Bought at the cost of the card. Ten pieces at 500 lira are 5,000 net, 1,000 VAT
                // at 20 % and 6,000 in TUTAR.
                const Money net = (qty * c.cost).rounded(5);
                const Money vat = (net * c.vatRate / Money(100)).rounded(5);
                // The account columns are empty and PARCA_SN is 0, because a purchase belongs to
                // no customer and no job line. Line numbers start at 1 or above, so the 0 cannot
                // be mistaken for one.
                moves.add({day, refNo, staff, user, stock::kind::In, stock::operation::Voucher, h, ip, mv(c.vatRate),
                           mv(vat), mv(net), c.operationCode, empty, empty, c.code, c.group, c.code, c.name, c.serialNo,
                           c.barcode, mv(c.cost), mv(c.dealerPrice), mv(c.wholesalePrice), mv(Money()), c.unit, mv(c.cost),
                           mv(net + vat), QStringLiteral("Mal kabul"), c.make, c.model, mv(qty), c.currency,
                           c.specialCode1, c.specialCode2, QStringLiteral("false"), 0});
            }
        }
        moves.flush();
        tx.commit();
    }
    m_t.movements += moves.total();
}

// Branch transfers over the year: goods sent to, received from and returned
// by three branches, each voucher with its lines and one movement per line.
void Seeder::makeTransfers()
{
    const std::pair<const char *, const char *> branches[] = {
        {"İZM", "İzmir Şubesi"}, {"ANK", "Ankara Şubesi"}, {"BRS", "Bursa Şubesi"}};
    for (const auto &[code, name] : branches)
        m_conn.exec(QStringLiteral("INSERT IGNORE INTO sube_tablo (SUBE_KODU, SUBE_ADI) VALUES (:K, :A)"),
                    {QString::fromUtf8(code), QString::fromUtf8(name)});
    BatchInsert heads(m_conn, QStringLiteral("transferust"),
                      {"REFNO", "TARIH", "ISLEM_TURU", "PERSONEL", "SUBE_KODU", "SUBE_ADI", "EK_BILGI", "DURUM"});
    BatchInsert lines(m_conn, QStringLiteral("transferalt"),
                      {"KULLANICI_ADI", "ISLEM_TURU", "TARIH", "REFNO", "PERSONEL", "SUBE_KODU", "SUBE_ADI", "STOKREFNO",
                       "ISLEM_KODU", "STOK_KODU", "STOK_ADI", "MARKA", "MODEL", "BIRIMI", "SERI_NO", "MIKTAR", "DURUM",
                       "BIRIMFIYAT", "MALIYET", "BAYI", "TOPTAN", "HOST", "IP"});
    BatchInsert moves(m_conn, QStringLiteral("stok_hareket"),
                      {"TARIH", "REFNO", "PERSONELADI", "KULLANICI_ADI", "GC", "ISLEM", "HOST", "IP", "ISLEM_KODU",
                       "STOKREFNO", "STOK_KODU", "STOK_ADI", "SERI_NO", "BIRIMI", "ACIKLAMA", "MARKA", "MODEL", "MIKTAR",
                       "SAYIM", "PARCA_SN"});
    const QString user = QStringLiteral("admin");
    const int chunk = 2000;
    for (int start = 0; start < m_o.transfers; start += chunk) {
        kit::Transaction tx(m_conn);
        for (int t = start; t < qMin(m_o.transfers, start + chunk); ++t) {
            const QString refNo = QStringLiteral("TRF%1").arg(t + 1, 6, 10, QLatin1Char('0'));
            const QDate day = dayOfYear(t, m_o.transfers);
            const int roll = m_rng.below(100);
            // 45 in 100 vouchers are sent, 40 received and 15 returned.
            const int durum = roll < 45 ? 1 : roll < 85 ? 0 : 2;   // sent, received, returned
            // DURUM doubles as the index into this list, so the order of the list has to follow
            // the codes: 0 received, 1 sent, 2 returned. The text goes into ISLEM_TURU and also
            // into GC of the movement, the column by which verify() separates goods in from goods
            // out.
            const QString kind = stock::transferkind::all()[durum];
            // The 3 is the number of branches in the array above and has to follow it.
            const auto &[branchCode, branchName] = branches[m_rng.below(3)];
            const QString code = QString::fromUtf8(branchCode), name = QString::fromUtf8(branchName);
            const QString staff = m_rng.pick(Technicians);
            const QString note = QStringLiteral("%1 sevkiyatı").arg(name);
            const QString h = host();
            const QString ip = ipOf(h);
            heads.add({refNo, day, kind, staff, code, name, note, durum});
            const int n = m_rng.between(1, 5);
            for (int k = 0; k < n; ++k) {
                const stock::PartCard &c = m_cards[size_t(m_partCards[size_t(m_rng.skewed(int(m_partCards.size())))])].card;
                const Money qty(m_rng.between(1, 10));
                lines.add({user, kind, day, refNo, staff, code, name, c.code, c.operationCode, c.code, c.name, c.make,
                           c.model, c.unit, c.serialNo, mv(qty), durum, mv(c.salePrice), mv(c.cost), mv(c.dealerPrice),
                           mv(c.wholesalePrice), h, ip});
                // Only quantities: the movement has no price, VAT or profit columns, because goods
                // that go to another branch are not sold.
                moves.add({day, refNo, staff, user, kind, stock::operation::Transfer, h, ip, c.operationCode, c.code, c.code,
                           c.name, c.serialNo, c.unit, note, c.make, c.model, mv(qty), QStringLiteral("false"), 0});
            }
        }
        for (BatchInsert *b : {&heads, &lines, &moves}) b->flush();
        tx.commit();
    }
    m_t.transfers = heads.total();
    m_t.transferLines = lines.total();
    // run() calls this step before it works out the purchases, which is how transfers count among
    // --movements.
    m_t.movements += moves.total();
}

// The money journals of a busy year: collections, payments, miscellaneous
// entries and transfers on 12 cash boxes and 8 bank accounts, every card with
// its opening balance, and the first box (every fifth row) with a day
// carry-over at the start of each of its days. Written with the posting
// service's vocabulary; the stored totals follow in recomputeTotals().
void Seeder::makeLedgers()
{
    using namespace cashbank;
    QStringList boxes, banks;
    {
        kit::Transaction tx(m_conn);
        // K001, K002, B001 and B002 are there already from cashAndBankCards() and keep their
        // names, because the inserts below ignore rows that exist.
        for (int i = 1; i <= 12; ++i) boxes << QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
        for (int i = 1; i <= 8; ++i) banks << QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
        for (const QString &no : boxes)
            m_conn.exec(QStringLiteral("INSERT IGNORE INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:NO, :REF, :AD)"),
                        {no, no, QStringLiteral("Şube Kasası ") + no});
        for (const QString &no : banks)
            m_conn.exec(QStringLiteral("INSERT IGNORE INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI, SUBE_KODU, HESAP_NO) "
                                       "VALUES (:NO, :REF, :AD, :SUBE, :HNO)"),
                        {no, no, QStringLiteral("Banka ") + no, m_rng.digits(4), m_rng.digits(8)});
        tx.commit();
    }
    BatchInsert cash(m_conn, QStringLiteral("kasahareket"),
                     {"KULLANICI_ADI", "HOST", "IP", "KASAKODU", "PERSONELADI", "HESAP_KODU", "HESAP_ADI", "TARIH", "SAAT",
                      "ISLEM", "ISLEMADI", "ISLEMTURU", "KASAREFNO", "NAKIT", "ACIKLAMA", "KASABORC", "KASAALACAK", "ISLEMNO"});
    BatchInsert bank(m_conn, QStringLiteral("bankahareket"),
                     {"BANKAKODU", "ISLEMNO", "PERSONELADI", "KULLANICI_ADI", "HESAP_KODU", "HESAP_ADI", "HOST", "IP", "TARIH",
                      "SAAT", "ISLEM", "ISLEMTURU", "BANKAREFNO", "BANKA", "ACIKLAMA", "BANKABORC", "BANKAALACAK", "ISLEMADI",
                      "BAKIYE"});
    const QStringList expenses{QStringLiteral("Kira"), QStringLiteral("Elektrik"), QStringLiteral("Yemek"),
                               QStringLiteral("Kırtasiye"), QStringLiteral("Devir")};
    const QString user = QStringLiteral("admin");
    // One counter for all prefixes, so no number is used for two different postings. Its seven
    // digits also keep the numbers apart from the six-digit HRC and THS numbers of makeJobs().
    qint64 number = 0;
    const auto next = [&number](const char *prefix) {
        return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(++number, 7, 10, QLatin1Char('0'));
    };
    // Writes one row of a box. The kind of payment comes from the operation, or from kindChosen
    // where the operation leaves it open. The amount is always in NAKIT and once more in KASABORC
    // for money in or KASAALACAK for money out. Without a customer the account columns stay empty.
    const auto cashRow = [&](const QString &box, const QDate &d, const Operation &op, const QString &kindChosen, bool in,
                             const Money &m, const Customer *c, const QString &ref) {
        const QString h = host();
        cash.add({user, h, ipOf(h), box, m_rng.pick(Technicians), c ? c->code : Empty, c ? c->name : Empty, d, timeOfDay(),
                  op.payment.isNull() ? kindChosen : op.payment, op.document.isNull() ? Empty : op.document, op.family, ref,
                  mv(m), Empty, mv(in ? m : Money()), mv(in ? Money() : m), ref});
    };
    // The same for a bank account, with one column more: BAKIYE holds the amount with its sign,
    // positive for money in.
    const auto bankRow = [&](const QString &no, const QDate &d, const Operation &op, const QString &kindChosen, bool in,
                             const Money &m, const Customer *c, const QString &ref) {
        const QString h = host();
        bank.add({no, ref, m_rng.pick(Technicians), user, c ? c->code : Empty, c ? c->name : Empty, h, ipOf(h), d,
                  timeOfDay(), op.payment.isNull() ? kindChosen : op.payment, op.family, ref, mv(m), Empty,
                  mv(in ? m : Money()), mv(in ? Money() : m), op.document.isNull() ? Empty : op.document,
                  mv(in ? m : -m)});
    };

    // 1 January, one day before the first date that dayOfYear() gives, so every card starts with
    // its balance before anything is posted on it.
    const QDate first(m_o.year, 1, 1);
    kit::Transaction opening(m_conn);
    for (const QString &b : boxes)
        cashRow(b, first, operation::CashOpening, {}, true, kurus(m_rng.between(100'000, 2'000'000)), nullptr, next("HRC"));
    for (const QString &b : banks)
        bankRow(b, first, operation::BankOpening, {}, true, kurus(m_rng.between(1'000'000, 50'000'000)), nullptr,
                next("HRC"));
    cash.flush();
    bank.flush();
    opening.commit();

    // The 20 opening rows are already written and are taken off: --cash 1000000 leaves 999,980.
    // The result does not go below 0 for smaller numbers.
    const qint64 rows = qMax<qint64>(0, m_o.cash - boxes.size() - banks.size());
    QStringList others = boxes.mid(1) + banks;
    // Starts as a null date, which is equal to no real day, so the first row of the first box is a
    // carry-over. It stands outside the chunk loop so that a day that runs over two chunks does
    // not get a second one.
    QDate bigBoxDay;
    const int chunk = 20'000;
    for (qint64 start = 0; start < rows; start += chunk) {
        kit::Transaction tx(m_conn);
        const qint64 end = qMin(rows, start + chunk);
        for (qint64 i = start; i < end; ++i) {
            const QDate d = dayOfYear(i, rows);
            // Every fifth row belongs to the first box, and the others are spread over the
            // remaining 11 boxes and 8 bank accounts.
            const QString card = i % 5 == 0 ? boxes.first() : others.at(m_rng.below(int(others.size())));
            const bool isBank = card.startsWith(u'B');
            // The carry-over takes the place of the row that was due and is not an extra one, so
            // the total number of rows stays as asked. Its amount can be random because
            // recomputeTotals() leaves such rows out of the stored totals of a box.
            if (card == boxes.first() && d != bigBoxDay) {
                // The box's closing cash carried into the new day.
                bigBoxDay = d;
                cashRow(card, d, operation::DayCarryOver, {}, true, kurus(m_rng.between(0, 5'000'000)), nullptr, card);
                continue;
            }
            const Customer *c = &m_customers[size_t(m_rng.below(int(m_customers.size())))];
            const Money m = kurus(m_rng.between(1'000, 2'500'000));
            const int kind = m_rng.below(100);
            // A transfer writes two rows: only where the next row is not the first box's.
            const bool transfer = kind >= 95 && (i + 1) % 5 != 0 && i + 1 < end;
            // Of 100 rows, 55 are collections, 25 payments and 15 miscellaneous entries. The last
            // 5 would be transfers; where a transfer is not possible they fall to the
            // miscellaneous branch.
            if (kind < 55) {   // a collection
                // Drawn for a cash box too, though only the bank row uses it. Boxes take cash.
                const QString kindChosen = m_rng.chance(70) ? payment::CreditCard : payment::IncomingTransfer;
                isBank ? bankRow(card, d, operation::BankCollection, kindChosen, true, m, c, next("THS"))
                       : cashRow(card, d, operation::CashCollection, payment::Cash, true, m, c, next("THS"));
            } else if (kind < 80) {   // a payment
                isBank ? bankRow(card, d, operation::BankPayment, payment::OutgoingTransfer, false, m, c, next("TDY"))
                       : cashRow(card, d, operation::CashPayment, payment::Cash, false, m, c, next("TDY"));
            } else if (!transfer) {   // miscellaneous income or expense, now and then named "Devir"
                const Operation op{isBank ? payment::Bank : payment::Cash, family::Miscellaneous, m_rng.pick(expenses)};
                isBank ? bankRow(card, d, op, {}, m_rng.chance(30), m, nullptr, next("HRC"))
                       : cashRow(card, d, op, {}, m_rng.chance(30), m, nullptr, next("HRC"));
            } else {   // a transfer: out of this card, into a bank
                const Operation op = operation::transfer(isBank ? 2 : 1);
                // Both rows of the transfer carry this one number, so the two halves can be
                // matched.
                const QString ref = next("VRM");
                isBank ? bankRow(card, d, op, {}, false, m, nullptr, ref) : cashRow(card, d, op, {}, false, m, nullptr, ref);
                // The money goes to the first bank account, or to the last when it comes from the
                // first, so an account never pays into itself.
                bankRow(card == banks.first() ? banks.last() : banks.first(), d, op, {}, true, m, nullptr, ref);
                // The incoming row has used up the next index. The test for transfer has made sure
                // that this index lies in the same chunk and is not one of the first box's rows.
                ++i;
            }
        }
        cash.flush();
        bank.flush();
        tx.commit();
    }
    m_t.cashRows += cash.total();
    m_t.bankRows += bank.total();
}

// Retail sales over the counter, as the payment step stores them: a header,
// its lines with their outgoing "Doğrudan Satış" movements and, paid in cash
// into the first box, the cash row; a registered customer's sale also its
// debit and the collection. The first 2,500 sales are M000777's.
void Seeder::makeRetailSales(qint64 count)
{
    const QString sale = cashbank::document::RetailSale;
    BatchInsert heads(m_conn, QStringLiteral("perakende_ana"),
                      {"REFNO", "TARIH", "KULLANICI_ADI", "HOST", "IP", "PERSONEL", "ODEME_TURU", "MUSTERI_TURU",
                       "HESAP_KODU", "HESAP_ADI", "PERSONELADI", "ISKTUTAR", "KDVTUTAR", "TOPLAMTUTAR", "TUTAR", "KZ",
                       "DOLAR_KUR", "EURO_KUR"});
    BatchInsert lines(m_conn, QStringLiteral("perakende_tablo"),
                      {"REFNO", "TARIH", "KULLANICI_ADI", "HOST", "IP", "ACIKLAMA", "STOK_GRUBU", "STOK_KODU", "STOK_ADI",
                       "MARKA", "MODEL", "BIRIMI", "BARKOD", "PARA_BIRIMI", "DAHILMI", "KDV", "ISKONTO", "BIRIMFIYATI",
                       "ISKONTOYTL", "SATIRTOPLAMYTL", "KDVTUTARIYTL", "TUTAR", "TOPLAMTUTARYTL", "MIKTAR", "MALIYET",
                       "BAYI", "TOPTAN", "KZ", "BIRIMMALIYET", "PERSONELADI"});
    BatchInsert moves(m_conn, QStringLiteral("stok_hareket"),
                      {"TARIH", "REFNO", "PERSONELADI", "KULLANICI_ADI", "GC", "ISLEM", "HOST", "IP", "HESAP_KODU",
                       "HESAP_ADI", "STOKREFNO", "STOK_GRUBU", "STOK_KODU", "STOK_ADI", "BIRIMI", "BIRIM_FIYAT", "TUTAR",
                       "MARKA", "MODEL", "MIKTAR", "KZ", "MALIYET", "BAYI", "TOPTAN", "BARKOD", "PARA_BIRIMI",
                       "ISKONTOTUTARI", "SAYIM", "PARCA_SN"});
    BatchInsert cash(m_conn, QStringLiteral("kasahareket"),
                     {"KULLANICI_ADI", "HOST", "IP", "KASAKODU", "PERSONELADI", "HESAP_KODU", "HESAP_ADI", "TARIH",
                      "ISLEM", "ISLEMTURU", "KASAREFNO", "ACIKLAMA", "NAKIT", "KASABORC", "KZ", "ISLEMADI"});
    BatchInsert account(m_conn, QStringLiteral("hesaphareket"),
                        {"TARIH", "KULLANICI_ADI", "HOST", "IP", "ISLEMTURU", "ISLEM", "HESAP_KODU", "HESAPREFNO",
                         "HESAP_ADI", "PERSONELADI", "KASAREFNO", "BANKAREFNO", "ACIKLAMA", "BORC", "ALACAK", "KASA_NO",
                         "NAKIT", "KASA_ONAY", "ISLEMNO", "YER", "DURUM", "BAKIYE", "VADETARIHI"});
    const QString user = QStringLiteral("admin");
    const linecalc::Rates rates{Money(30), Money(35)};
    // Index 776 is M000777. With fewer than 777 customers the first one takes over this part.
    const Customer *steady = m_customers.size() > 776 ? &m_customers[776] : &m_customers.front();
    const qint64 chunk = 5'000;
    // The outer loop has no step of its own: the inner one moves i on to the end of the chunk.
    for (qint64 i = 0; i < count;) {
        kit::Transaction tx(m_conn);
        for (const qint64 end = qMin(count, i + chunk); i < end; ++i) {
            const QString n = QStringLiteral("STS%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            const QString note = n + QStringLiteral(" Nolu Satış");
            const QDate day = dayOfYear(i, count);
            const QString h = host();
            const QString ip = ipOf(h);
            const QString staff = m_rng.pick(Technicians);
            // After the first 2,500 sales, one in ten goes to a random registered customer and the
            // others to nobody. A null pointer stands for such a sale over the counter.
            const Customer *c = i < 2'500 ? steady : m_rng.chance(10) ? &m_customers[size_t(m_rng.below(int(m_customers.size())))]
                                                                     : nullptr;
            const QString code = c ? c->code : Empty;
            const QString name = c ? c->name : QStringLiteral("Perakende Satış - ") + day.toString(QStringLiteral("dd.MM.yyyy"));
            linecalc::DocumentTotals t;
            // Three to seven lines, five on average.
            for (int k = 0, lineCount = m_rng.between(3, 7); k < lineCount; ++k) {
                const stock::PartCard &p = m_cards[size_t(m_partCards[size_t(m_rng.skewed(int(m_partCards.size())))])].card;
                linecalc::LineInput in;
                in.currency = p.currency;
                in.unitPrice = p.salePrice;
                in.vatRate = p.vatRate;
                in.quantity = Money(m_rng.between(1, 3));
                in.discount1 = m_rng.chance(20) ? Money(10) : Money();
                // Priced by the program's own retail arithmetic. The exchange rates are handed
                // over because the function takes them, but all seeded cards are in TL.
                const linecalc::LineAmounts a = linecalc::computeRetailLine(in, rates, {}).amounts;
                const Money profit = linecalc::saleProfit(a.gross - a.discount, p.cost, Money(1), in.quantity);
                t.add(a, {}, profit);
                lines.add({n, day, user, h, ip, note, p.group, p.code, p.name, p.make, p.model, p.unit, p.barcode,
                           p.currency, Empty, mv(in.vatRate), mv(in.discount1), mv(p.salePrice), mv(a.discount),
                           mv(a.total), mv(a.vat), mv(p.salePrice), mv(a.gross), in.quantity.toString(0),
                           mv(p.cost * in.quantity), mv(p.dealerPrice), mv(p.wholesalePrice), mv(profit), mv(p.cost),
                           staff});
                // Carries the sale's number in REFNO and 0 in PARCA_SN, since no service job line
                // stands behind it.
                moves.add({day, n, staff, user, stock::kind::Out, stock::operation::RetailSale, h, ip, code, name, p.code,
                           p.group, p.code, p.name, p.unit, mv(p.salePrice), mv(a.total), p.make, p.model,
                           mv(in.quantity), mv(profit), mv(p.cost), mv(p.dealerPrice), mv(p.wholesalePrice), p.barcode,
                           p.currency, mv(a.discount), QStringLiteral("false"), 0});
                ++m_t.retailLines;
            }
            const Money total = t.grandTotal();
            // TOPLAMTUTAR is what the customer pays, the grand total; TUTAR is the gross sum from
            // the line totals. The two are different columns with different amounts as soon as a
            // line has a discount or VAT.
            heads.add({n, day, user, h, ip, staff, cashbank::payment::Cash,
                       c ? QStringLiteral("Kayıtlı Müşteri") : QStringLiteral("Standart Müşteri"), code, name, staff,
                       mv(t.discount), mv(t.vat), mv(total), mv(t.gross), mv(t.profit), mv(rates.dollar), mv(rates.euro)});
            cash.add({user, h, ip, QStringLiteral("K001"), staff, code, name, day, cashbank::payment::Cash,
                      cashbank::family::Collection, n, note, mv(total), mv(total), mv(t.profit), sale});
            // A registered customer gets a debit and a collection of the same amount under the
            // same number. The balance of the account does not change, but its number of movements
            // grows by two: 2,500 sales make 5,000.
            if (c) {
                const QVariant due = QStringLiteral("1899-12-30");
                account.add({day, user, h, ip, sale, cashbank::payment::Cash, code, code, name, staff, n, n, note,
                             mv(total), mv(Money()), QStringLiteral("K001"), mv(total), QStringLiteral("X"), n, sale,
                             cashbank::ledger::Charged, mv(total), due});
                account.add({day, user, h, ip, cashbank::ledger::family::Collection, cashbank::payment::Cash, code, code,
                             name, staff, n, n, note + QStringLiteral(" Tahsilatı"), mv(Money()), mv(total),
                             QStringLiteral("K001"), mv(total), QStringLiteral("X"), n, sale, cashbank::ledger::Credited,
                             mv(-total), due});
            }
            ++m_t.retailSales;
        }
        for (BatchInsert *b : {&heads, &lines, &moves, &cash, &account}) b->flush();
        tx.commit();
    }
    // These come on top of --movements, because the purchases were sized before this step.
    m_t.movements += moves.total();
    m_t.cashRows += cash.total();
    m_t.accountRows += account.total();
}

// Cheques and notes in the portfolio, each with its account row as the
// cards write it (a customer's credited, a supplier's debited); every tenth
// customer paper endorsed to another account, with the endorsement's debit.
// Numbers follow the settings row's series, whose counters end past them.
void Seeder::makePapers()
{
    // Reads prefix and width of a series from the settings row, whose columns are the name with
    // ONTAKI and UZUNLUK behind it. arg() replaces both %1 at once, and column names cannot be
    // bound as values.
    const auto series = [this](const char *name) {
        QSqlQuery q = m_conn.exec(QStringLiteral("SELECT %1ONTAKI, %1UZUNLUK FROM parametreler ORDER BY SN LIMIT 1").arg(QLatin1String(name)));
        q.next();
        return std::pair{q.value(0).toString(), q.value(1).toInt()};
    };
    const auto [chequePrefix, chequeWidth] = series("CEK");
    const auto [notePrefix, noteWidth] = series("SENET");
    const auto [ciroPrefix, ciroWidth] = series("CIRO");
    const QStringList banks{QStringLiteral("Ziraat Bankası"), QStringLiteral("Türkiye İş Bankası"), QStringLiteral("Garanti BBVA"),
                            QStringLiteral("Yapı Kredi"), QStringLiteral("Halkbank"), QStringLiteral("Vakıfbank")};
    const QStringList cheque{"PORTFOYNO", "HESAP_KODU", "HESAP_ADI", "TARIH", "SAAT", "TIPI", "VADE_TARIHI", "BANKA_KODU", "HESAP_NO",
                             "BANKA_ADI", "MUHABIR_SUBE", "KESIDE_YERI", "SERINO", "BORCLUSU", "TUTAR", "DOVIZ_TUTAR",
                             "PARA_BIRIMI", "DOLAR_KURU", "EURO_KURU", "DURUM", "CIRO_KODU", "CIRO_ADI", "CIROREFNO"};
    const QStringList note{"PORTFOYNO", "HESAP_KODU", "HESAP_ADI", "TARIH", "SAAT", "TIPI", "VADE_TARIHI", "ASIL_SAHIBI", "KEFIL1",
                           "KEFIL2", "ACIKLAMA", "BELGENO", "OZELKOD", "SERINO", "TUTAR", "DOVIZ_TUTAR", "PARA_BIRIMI",
                           "DOLAR_KURU", "EURO_KURU", "DURUM", "CIRO_KODU", "CIRO_ADI", "CIROREFNO"};
    BatchInsert cheques(m_conn, QStringLiteral("cektablo"), cheque);
    BatchInsert notes(m_conn, QStringLiteral("senettablo"), note);
    BatchInsert account(m_conn, QStringLiteral("hesaphareket"),
                        {"TARIH", "SAAT", "ISLEMTURU", "ISLEM", "ISLEMNO", "HESAP_KODU", "HESAPREFNO", "HESAP_ADI", "BORC",
                         "ALACAK", "BAKIYE", "DEVIRBAKIYE", "DURUM", "VADETARIHI", "ACIKLAMA", "KULLANICI_ADI", "HOST", "IP"});
    const QString user = QStringLiteral("admin");
    // Fixed rates of 32.50 and 35.10 lira, the same for the whole year, so the data does not
    // depend on any outside source.
    const Money dollar = kurus(3'250), euro = kurus(3'510);
    // Runs on through cheques and notes, because both take their endorsement numbers from the one
    // CIRO series.
    qint64 endorsements = 0;
    const int chunk = 5'000;
    // Two passes over the same code, first cheques, then notes, each with the full --papers count.
    // Flushing the batch of the other table does nothing, as it holds no rows.
    for (int table = 0; table < 2; ++table) {
        const bool isCheque = table == 0;
        for (int start = 0; start < m_o.papers; start += chunk) {
            kit::Transaction tx(m_conn);
            for (int i = start; i < qMin(m_o.papers, start + chunk); ++i) {
                const bool customer = m_rng.chance(80);
                // The first customer's 5,000 cheques: an account with that many movements.
                const Customer &c = isCheque && i < 5'000 ? m_customers.front() : m_customers[size_t(m_rng.below(int(m_customers.size())))];
                const QDate d = dayOfYear(i, m_o.papers);
                const QTime t = timeOfDay();
                const QDate due = d.addDays(m_rng.between(15, 180));
                const QString currency = m_rng.chance(85) ? QStringLiteral("TL") : QStringLiteral("Dolar");
                const Money amount = kurus(m_rng.between(50'000, 5'000'000));
                // Papers in dollars are turned into lira: 1,000 dollars at 32.50 are 32,500. In
                // the paper's row TUTAR has the amount in its own currency and DOVIZ_TUTAR the
                // lira; the account rows are in lira throughout.
                const Money lira = currency == u"TL" ? amount : amount * dollar;
                const QString no = data::formatDocumentNumber(isCheque ? chequePrefix : notePrefix, isCheque ? chequeWidth : noteWidth, i + 1);
                const QString serial = m_rng.digits(7);
                const QString type = isCheque ? (customer ? QStringLiteral("Müşteri Çek") : QStringLiteral("Firma Çek"))
                                              : (customer ? QStringLiteral("Müşteri Senet") : QStringLiteral("Firma Senet"));
                const QString kind = isCheque ? QStringLiteral("Çek") : QStringLiteral("Senet");
                // The three endorsement texts stay null for a paper that is still in the portfolio
                // and go in as NULL, unlike the empty texts used elsewhere.
                QString state = QStringLiteral("Pörtföy"), endorseeCode, endorseeName, ciroNo;
                const QString h = host();
                // Only papers received from customers can be passed on. That is a tenth of 80
                // percent, so about 8 papers in 100.
                if (customer && m_rng.chance(10)) {
                    const Customer &e = m_customers[size_t(m_rng.below(int(m_customers.size())))];
                    state = QStringLiteral("Ciro");
                    endorseeCode = e.code;
                    endorseeName = e.name;
                    ciroNo = data::formatDocumentNumber(ciroPrefix, ciroWidth, ++endorsements);
                    const QString ciro = kind + QStringLiteral("-Ciro");
                    // The receiver of the endorsed paper is debited with the lira amount under the
                    // number of the endorsement. The row of the original account is still written
                    // further down.
                    account.add({d, t, ciro, ciro, ciroNo, e.code, e.code, e.name, mv(lira), mv(Money()), mv(lira), mv(lira),
                                 QStringLiteral("B"), due, serial + QStringLiteral(" Nolu ") + kind, user, h, ipOf(h)});
                }
                if (isCheque)
                    cheques.add({no, c.code, c.name, d, t, type, due, m_rng.digits(4), m_rng.digits(8), m_rng.pick(banks),
                                 m_rng.pick(Quarters), c.province->name, serial, c.name, mv(amount), mv(lira), currency,
                                 mv(dollar), mv(euro), state, endorseeCode, endorseeName, ciroNo});
                else
                    notes.add({no, c.code, c.name, d, t, type, due, c.name, m_rng.pick(MaleNames) + u' ' + m_rng.pick(Surnames), Empty,
                               Empty, m_rng.digits(6), Empty, serial, mv(amount), mv(lira), currency, mv(dollar), mv(euro), state,
                               endorseeCode, endorseeName, ciroNo});
                // A customer's paper pays off debt, so it is credited and counts as negative. A
                // paper given to a supplier is debited and counts as positive.
                const Money signedAmount = customer ? -lira : lira;
                account.add({d, t, type, kind, no, c.code, c.code, c.name, mv(customer ? Money() : lira), mv(customer ? lira : Money()),
                             mv(signedAmount), mv(signedAmount), customer ? QStringLiteral("A") : QStringLiteral("B"), due,
                             serial + QStringLiteral(" Nolu ") + kind, user, h, ipOf(h)});
            }
            cheques.flush();
            notes.flush();
            account.flush();
            tx.commit();
        }
    }
    m_t.accountRows += account.total();
    kit::Transaction tx(m_conn);
    // GREATEST only raises a counter, so a series that is already further along is not set back.
    // The papers of both tables are numbered 1 to --papers, so the count is also the last number
    // used.
    m_conn.exec(QStringLiteral("UPDATE parametreler SET CEKREFNO = GREATEST(CEKREFNO, :N), SENETREFNO = GREATEST(SENETREFNO, :N2), "
                               "CIROREFNO = GREATEST(CIROREFNO, :C)"),
                {m_o.papers, m_o.papers, endorsements});
    tx.commit();
}

// Invoice headers of the year's sales, purchases and services bought, as
// the reminders read them: a quarter still open with a due date. Their
// numbers stand apart from the program's series (prefix "BF").
void Seeder::makeInvoices()
{
    BatchInsert headers(m_conn, QStringLiteral("fatura_ust"),
                        {"FATURANO", "REFNO", "TURU", "ODEME", "FATURATARIH", "VADETAR", "SAAT", "HESAP_KODU", "HESAP_ADI",
                         "TOPLAMTUTAR", "KDVTUTAR", "GENELTOPLAM", "PARA_BIRIMI"});
    const int chunk = 5'000;
    for (int start = 0; start < m_o.invoices; start += chunk) {
        kit::Transaction tx(m_conn);
        for (int i = start; i < qMin(m_o.invoices, start + chunk); ++i) {
            // Six in ten invoices are sales, three are purchases and one is for services bought.
            const int k = m_rng.below(10);
            const QString kind = k < 6 ? QStringLiteral("Satış Faturası") : k < 9 ? QStringLiteral("Alış Faturası") : QStringLiteral("Hizmet Faturası");
            const Customer &c = m_customers[size_t(m_rng.below(int(m_customers.size())))];
            const QDate d = dayOfYear(i, m_o.invoices);
            const bool open = m_rng.chance(25);
            const qint64 netKurus = m_rng.between(20'000, 2'500'000);
            // A fifth of the net kuruş, rounded down: 20,003 gives 4,000. The total below is the
            // sum of the two amounts written, so the three columns of a row add up exactly.
            const Money net = kurus(netKurus), vat = kurus(netKurus / 5);   // 20 % VAT
            const QString no = data::formatDocumentNumber(QStringLiteral("BF"), 9, i + 1);
            // The same text is used as invoice number and reference. A closed invoice has NULL as
            // its due date, so only open ones can fall due.
            headers.add({no, no, kind, open ? QStringLiteral("Açık Fatura") : QStringLiteral("Kapalı Fatura"), d,
                         open ? QVariant(d.addDays(m_rng.between(15, 60))) : nullDate(), timeOfDay(), c.code, c.name, mv(net),
                         mv(vat), mv(net + vat), QStringLiteral("TL")});
        }
        headers.flush();
        tx.commit();
    }
}

// Miscellaneous income and expense through the year: one haricitablo row
// and its journal row each, with the entry form's vocabulary, on the cards
// that are there (the first box keeps its own count of rows).
void Seeder::makeMiscEntries()
{
    using namespace cashbank;
    // The cards are read from the database because their number depends on the options: two boxes
    // and two accounts, or 12 and 8 after --cash. ORDER BY gives them a fixed order, without which
    // the same seed could pick other cards. Number and name are packed into one text with a bar
    // between them.
    QStringList boxes, banks;
    for (QSqlQuery q = m_conn.exec(QStringLiteral("SELECT KASA_NO, KASA_ADI FROM kasa ORDER BY KASA_NO")); q.next();)
        boxes << q.value(0).toString() + u'|' + q.value(1).toString();
    for (QSqlQuery q = m_conn.exec(QStringLiteral("SELECT BANKA_NO, BANKA_ADI FROM banka ORDER BY BANKA_NO")); q.next();)
        banks << q.value(0).toString() + u'|' + q.value(1).toString();
    // Removes the box with the lowest number, K001, unless it is the only one there is.
    if (boxes.size() > 1) boxes.removeFirst();
    const QStringList cards = boxes + banks;
    if (cards.isEmpty()) throw kit::DbError(QStringLiteral("no cash boxes or bank accounts for the entries"));
    BatchInsert entries(m_conn, QStringLiteral("haricitablo"),
                        {"TARIH", "TUR", "HARICIREFNO", "KULLANICI_ADI", "HOST", "IP", "ISLEM", "ISLEMTURU", "ISLEMADI",
                         "ACIKLAMA", "TUTAR", "KB_KODU", "KB_ADI", "PERSONEL_ADI", "EVRAKNO"});
    BatchInsert cash(m_conn, QStringLiteral("kasahareket"),
                     {"KULLANICI_ADI", "HOST", "IP", "KASAKODU", "PERSONELADI", "TARIH", "ISLEM", "ISLEMADI", "ISLEMTURU",
                      "KASAREFNO", "NAKIT", "ACIKLAMA", "KASABORC", "KASAALACAK", "ISLEMNO", "HESAP_ADI"});
    BatchInsert bank(m_conn, QStringLiteral("bankahareket"),
                     {"BANKAKODU", "ISLEMNO", "PERSONELADI", "KULLANICI_ADI", "HOST", "IP", "TARIH", "ISLEM", "ISLEMTURU",
                      "BANKAREFNO", "BANKA", "ACIKLAMA", "BANKABORC", "BANKAALACAK", "ISLEMADI", "HESAP_ADI", "BAKIYE"});
    const QStringList names{QStringLiteral("Kira"), QStringLiteral("Elektrik"), QStringLiteral("Su"), QStringLiteral("Yemek"),
                            QStringLiteral("Kırtasiye"), QStringLiteral("Hurda Satışı"), QStringLiteral("Faiz Geliri")};
    const QString user = QStringLiteral("admin");
    const int chunk = 10'000;
    for (qint64 start = 0; start < m_o.misc; start += chunk) {
        kit::Transaction tx(m_conn);
        for (qint64 i = start; i < qMin(m_o.misc, start + chunk); ++i) {
            const QStringList card = cards.at(m_rng.below(int(cards.size()))).split(u'|');
            // Puts the text back together to see which list it came from. This needs card names
            // without a bar in them, as does the use of card[1] as the whole name.
            const bool isCash = boxes.contains(card.join(u'|'));
            const bool income = m_rng.chance(30);
            const QDate d = dayOfYear(i, m_o.misc);
            const Money m = kurus(m_rng.between(500, 1'500'000));
            const QString no = QStringLiteral("MHR%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            const QString name = m_rng.pick(names);
            const QString note = name + QStringLiteral(" ödemesi\n");
            const QString h = host();
            const QString staff = m_rng.pick(Technicians);
            // The entry and its journal row below share the number, the amount, the name and the
            // card. 30 in 100 are income, and this decides whether the amount goes to the incoming
            // or the outgoing column.
            entries.add({d, misc::Kind, no, user, h, ipOf(h), income ? misc::Income : misc::Expense,
                         isCash ? misc::CashKind : misc::BankKind, name, note, mv(m), card[0],
                         card[1], staff, QStringLiteral("EV%1").arg(i + 1)});
            if (isCash)
                cash.add({user, h, ipOf(h), card[0], staff, d, payment::Cash, name, family::Miscellaneous, no, mv(m), note,
                          mv(income ? m : Money()), mv(income ? Money() : m), no, card[1]});
            else
                bank.add({card[0], no, staff, user, h, ipOf(h), d, payment::Bank, family::Miscellaneous, no, mv(m),
                          note + u' ' + card[1], mv(income ? m : Money()), mv(income ? Money() : m), name, card[1],
                          mv(income ? m : -m)});
        }
        entries.flush();
        cash.flush();
        bank.flush();
        tx.commit();
    }
    m_t.cashRows += cash.total();
    m_t.bankRows += bank.total();
}

// First writes the employees and keeps code, name and salary in memory, then spreads the ledger
// rows over them. A payment writes two rows under one number, one in the staff ledger and one in a
// cash or bank journal; an accrual writes the ledger row alone.
void Seeder::makeStaff()
{
    using namespace cashbank;
    // The jobs name their technicians: those are the first employees.
    const QStringList roles{QStringLiteral("Teknisyen"), QStringLiteral("Usta"), QStringLiteral("Kalfa"),
                            QStringLiteral("Çırak"), QStringLiteral("Danışman"), QStringLiteral("Muhasebe")};
    struct Employee {
        QString code, name;
        Money salary;
    };
    std::vector<Employee> staff;
    BatchInsert people(m_conn, QStringLiteral("personel_tablo"),
                       {"TARIH", "KULLANICI_ADI", "HOST", "IP", "PERSONEL_KODU", "PERSONELADI", "GOREVI", "TCKIMLIKNO",
                        "EHLIYET", "SINIFI", "MAAS", "KANGRUBU", "ACIKLAMA", "MEDENIDURUM", "OGRENIM", "CINSIYET", "EVTEL",
                        "CEPTEL", "ADRES"});
    {
        kit::Transaction tx(m_conn);
        for (int i = 0; i < m_o.staff; ++i) {
            // The first twelve are the technicians and take their names from the list. For them
            // the random draw is skipped, because && stops at its false left side.
            const bool woman = i >= Technicians.size() && m_rng.chance(30);
            const QString name = i < Technicians.size()
                                     ? Technicians.at(i)
                                     : m_rng.pick(woman ? FemaleNames : MaleNames) + u' ' + m_rng.pick(Surnames);
            // Dividing by 100 and multiplying again removes the kuruş: 1,734,567 becomes
            // 1,734,500, a salary of 17,345 lira. The range is 17,000 to 60,000 lira.
            const Employee e{QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0')), name,
                             kurus(m_rng.between(1'700'000, 6'000'000) / 100 * 100)};
            const QString h = host();
            people.add({QDate(m_o.year - m_rng.below(10), m_rng.between(1, 12), m_rng.between(1, 28)),
                        QStringLiteral("admin"), h, ipOf(h), e.code, e.name,
                        i < Technicians.size() ? roles.first() : m_rng.pick(roles), m_rng.digits(11),
                        m_rng.chance(80) ? QStringLiteral("Var") : QStringLiteral("Yok"), QStringLiteral("B"),
                        mv(e.salary), QStringLiteral("A Rh +"), Empty, m_rng.chance(60) ? QStringLiteral("Evli") : QStringLiteral("Bekar"),
                        QStringLiteral("Lise"), woman ? QStringLiteral("Bayan") : QStringLiteral("Bay"), Empty,
                        QStringLiteral("(5%1)%2-%3").arg(m_rng.digits(2), m_rng.digits(3), m_rng.digits(4)),
                        QStringLiteral("%1 Cad. No: %2").arg(m_rng.pick(Streets)).arg(m_rng.between(1, 120))});
            staff.push_back(e);
        }
        people.flush();
        tx.commit();
    }
    m_t.staff = people.total();

    // Each employee's rows month by month: the salary accrued, then paid in
    // cash or by transfer, now and then an advance, overtime or a note.
    BatchInsert ledger(m_conn, QStringLiteral("personel_odeme"),
                       {"TARIH", "PERSONEL_KODU", "PERSONELADI", "ISLEMNO", "ISLEMADI", "BORC", "ALACAK", "ACIKLAMA",
                        "KASA_NO", "KASA_ADI", "BANKA_NO", "BANKA_ADI", "ISLEM"});
    BatchInsert cash(m_conn, QStringLiteral("kasahareket"),
                     {"KULLANICI_ADI", "HOST", "IP", "KASAKODU", "HESAP_KODU", "HESAP_ADI", "TARIH", "ISLEM", "ISLEMADI",
                      "ISLEMTURU", "KASAREFNO", "NAKIT", "ACIKLAMA", "KASABORC", "KASAALACAK", "ISLEMNO"});
    BatchInsert bank(m_conn, QStringLiteral("bankahareket"),
                     {"BANKAKODU", "ISLEMNO", "KULLANICI_ADI", "HESAP_KODU", "HESAP_ADI", "HOST", "IP", "TARIH", "ISLEM",
                      "ISLEMTURU", "BANKAREFNO", "BANKA", "ACIKLAMA", "BANKABORC", "BANKAALACAK", "ISLEMADI", "BAKIYE"});
    // Numbers and names repeat those of cashAndBankCards(), because the ledger row stores both. A
    // change there has to be made here too.
    const std::pair<QString, QString> boxes[] = {{QStringLiteral("K001"), QStringLiteral("Merkez Kasa")},
                                                 {QStringLiteral("K002"), QStringLiteral("Atölye Kasası")}};
    const std::pair<QString, QString> banks[] = {{QStringLiteral("B001"), QStringLiteral("Ziraat Bankası")},
                                                 {QStringLiteral("B002"), QStringLiteral("Türkiye İş Bankası")}};
    qint64 number = 0;
    const qint64 rows = m_o.staffRows;
    // At least 1, so that the divisions below are possible when there are fewer rows than
    // employees.
    const qint64 perEmployee = staff.empty() ? 0 : qMax<qint64>(1, rows / qint64(staff.size()));
    const int chunk = 10'000;
    for (qint64 start = 0; start < rows; start += chunk) {
        kit::Transaction tx(m_conn);
        for (qint64 i = start; i < qMin(rows, start + chunk); ++i) {
            // Employees get their rows in blocks. With 1,000 rows and 30 employees each gets 33,
            // and the 10 rows left over start again with the first employee through the % at the
            // end.
            const Employee &e = staff[size_t(i / perEmployee) % staff.size()];
            const qint64 k = i % perEmployee;
            // Spreads one employee's rows over 360 days from 1 January. With 33 rows the second
            // one falls 10 days later, on 11 January.
            const QDate d = QDate(m_o.year, 1, 1).addDays(int(k * 360 / perEmployee));
            const QString no = QStringLiteral("TDY%1").arg(++number, 6, 10, QLatin1Char('0'));
            const int roll = m_rng.below(100);
            // Even rows are the salary accrued, so each payment in an odd row has an accrual just
            // before it. Of the odd rows, one in ten is another entry that moves no money.
            if (k % 2 == 0 || roll < 10) {   // an accrual or a note, ledger only
                const QString kind = k % 2 == 0 ? QStringLiteral("Maaş Yatırma")
                                                : m_rng.pick(QStringList{QStringLiteral("Mesai"), QStringLiteral("Aile Geçim İndirimi"),
                                                                         QStringLiteral("Borç Dekont"), QStringLiteral("Alacak Dekont")});
                const Money m = k % 2 == 0 ? e.salary : kurus(m_rng.between(10'000, 300'000));
                // Only this kind is charged to the employee. The others, the accrued salary among
                // them, are credited as money owed to the employee.
                const bool debit = kind == u"Borç Dekont";
                ledger.add({d, e.code, e.name, no, kind, mv(debit ? m : Money()), mv(debit ? Money() : m),
                            QStringLiteral("Personelin Alacak Hesabına Aktarıldı"), Empty, Empty, Empty, Empty, kind});
                continue;
            }
            // The roll is 10 or more here: 10 to 29 is an advance with an amount of its own, and
            // from 30 on the full salary is paid.
            const Money m = roll < 30 ? kurus(m_rng.between(50'000, 500'000)) : e.salary;
            const QString item = roll < 30 ? QStringLiteral("Avans") : QStringLiteral("Maaş");
            const QString h = host();
            // The same roll also decides the way of payment. Advances are all paid in cash,
            // salaries in cash up to 64 and by bank transfer from 65.
            if (roll < 65) {
                const auto &[box, boxName] = boxes[m_rng.below(2)];
                // Money leaves the box, so the amount is in KASAALACAK. In the staff ledger it is
                // a debit, which cancels the credit of the accrual.
                cash.add({QStringLiteral("admin"), h, ipOf(h), box, e.code, e.name, d, payment::Cash, item, family::Payment,
                          no, mv(m), Empty, mv(Money()), mv(m), no});
                ledger.add({d, e.code, e.name, no, item, mv(m), mv(Money()), Empty, box, boxName, Empty, Empty, payment::Cash});
            } else {
                const auto &[acc, accName] = banks[m_rng.below(2)];
                bank.add({acc, no, QStringLiteral("admin"), e.code, e.name, h, ipOf(h), d, payment::WireTransfer,
                          family::Payment, no, mv(m), accName + QStringLiteral(" -"), mv(Money()), mv(m), item, mv(-m)});
                ledger.add({d, e.code, e.name, no, item, mv(m), mv(Money()), Empty, Empty, Empty, acc, accName,
                            payment::WireTransfer});
            }
        }
        ledger.flush();
        cash.flush();
        bank.flush();
        tx.commit();
    }
    m_t.staffRows = ledger.total();
    m_t.cashRows += cash.total();
    m_t.bankRows += bank.total();
    kit::Transaction tx(m_conn);
    // Ledger-only rows have drawn numbers as well, so number is the last one used and not the
    // count of payments.
    m_conn.exec(QStringLiteral("UPDATE parametreler SET PREFNO = GREATEST(PREFNO, :P), TEDIYEREFNO = GREATEST(TEDIYEREFNO, :T)"),
                {m_t.staff, number});
    tx.commit();
}

void Seeder::makeNotices()
{
    const QStringList notes{QStringLiteral("Ay sonunda ödeyecek"), QStringLiteral("Havale ile gönderecek"),
                            QStringLiteral("Çek verecek"), QStringLiteral("Kalan bakiye"), QStringLiteral("Kredi kartı ile")};
    BatchInsert notices(m_conn, QStringLiteral("odeme_bildirim"),
                        {"ODEMEREFNO", "HESAP_KODU", "HESAP_ADI", "ODEME_TARIHI", "ODEME_TUTARI", "ACIKLAMA", "DURUM"});
    // The due dates depend on the day of the run and not on --year, so that part of the notices is
    // overdue and part still ahead whenever the benchmarks are run. The range of -90 to 270 days
    // puts about a quarter in the past.
    const QDate today = QDate::currentDate();
    const int chunk = 10'000;
    for (qint64 start = 0; start < m_o.notices; start += chunk) {
        kit::Transaction tx(m_conn);
        for (qint64 i = start; i < qMin(m_o.notices, start + chunk); ++i) {
            const Customer &c = m_rng.pick(m_customers);
            notices.add({QStringLiteral("BL%1").arg(i + 1, 6, 10, QLatin1Char('0')), c.code, c.name,
                         today.addDays(m_rng.between(-90, 270)), mv(kurus(m_rng.between(50'000, 5'000'000))),
                         m_rng.pick(notes), m_rng.chance(20) ? QStringLiteral("Ödeme Yapıldı") : QStringLiteral("Bekleniyor")});
        }
        notices.flush();
        tx.commit();
    }
    m_t.notices = notices.total();
    kit::Transaction tx(m_conn);
    // Prefix and width are set outright to match the numbers made above, "BL" and six digits. Only
    // the counter is guarded by GREATEST.
    m_conn.exec(QStringLiteral("UPDATE parametreler SET BILDIRIMONTAKI = 'BL', BILDIRIMUZUNLUK = 6, "
                               "BILDIRIMREFNO = GREATEST(BILDIRIMREFNO, :N)"),
                {m_t.notices});
    tx.commit();
}

// Works out the stored totals of stock cards, accounts, boxes and bank accounts from the rows
// written so far. The rows were inserted in bulk without touching these totals, so nothing is
// right in them before this step.
void Seeder::recomputeTotals()
{
    stock::StockLedger(m_conn).recomputeAll();
    kit::Transaction tx(m_conn);
    // The LEFT JOIN keeps accounts without any movement in the update, and IFNULL gives them 0. An
    // inner join would leave whatever was in their columns before.
    m_conn.exec(QStringLiteral(
        "UPDATE hesapkart AS h LEFT JOIN (SELECT HESAP_KODU, SUM(BORC) AS b, SUM(ALACAK) AS a FROM hesaphareket "
        "GROUP BY HESAP_KODU) AS t ON t.HESAP_KODU = h.HESAP_KODU "
        "SET h.BORC_TOPLAM = IFNULL(t.b, 0), h.ALACAK_TOPLAM = IFNULL(t.a, 0), h.BAKIYE = IFNULL(t.b, 0) - IFNULL(t.a, 0)"));
    // A cash box's totals leave its day carry-overs out; a bank's count every row.
    const cashbank::SqlPart counts = cashbank::cashRowsThatCount();
    // The condition and its bound values come from one place, so the rule for which cash rows
    // count is not written a second time here.
    m_conn.execNamed(QStringLiteral(
                         "UPDATE kasa AS k LEFT JOIN (SELECT KASAKODU, SUM(KASABORC) AS b, SUM(KASAALACAK) AS a FROM kasahareket "
                         "WHERE %1 GROUP BY KASAKODU) AS t ON t.KASAKODU = k.KASA_NO "
                         "SET k.GIRENTUTAR = IFNULL(t.b, 0), k.CIKANTUTAR = IFNULL(t.a, 0), k.BAKIYE = IFNULL(t.b, 0) - IFNULL(t.a, 0)")
                         .arg(counts.sql),
                     counts.values);
    m_conn.exec(QStringLiteral(
        "UPDATE banka AS k LEFT JOIN (SELECT BANKAKODU, SUM(BANKABORC) AS b, SUM(BANKAALACAK) AS a FROM bankahareket "
        "GROUP BY BANKAKODU) AS t ON t.BANKAKODU = k.BANKA_NO "
        "SET k.GIRENTUTAR = IFNULL(t.b, 0), k.CIKANTUTAR = IFNULL(t.a, 0), k.BAKIYE = IFNULL(t.b, 0) - IFNULL(t.a, 0)"));
    tx.commit();
}

// The next customer code, stock code and document numbers the program draws
// follow the seeded ones.
void Seeder::raiseCounters()
{
    // Each series is raised to the last number used by its step. The values stand in the order of
    // the placeholders, so a new one has to go into the same place in both. Prefix and width of
    // the transfers are set to what makeTransfers() has written, "TRF" and six digits.
    kit::Transaction tx(m_conn);
    m_conn.exec(QStringLiteral("UPDATE parametreler SET HESAPREFNO = GREATEST(HESAPREFNO, :H), "
                               "STOKREFNO = GREATEST(STOKREFNO, :S), HARICIREFNO = GREATEST(HARICIREFNO, :R), "
                               "TAHSILATREFNO = GREATEST(TAHSILATREFNO, :T), STKHARREFNO = GREATEST(STKHARREFNO, :V), "
                               "SERVISREFNO = GREATEST(SERVISREFNO, :J), SATISREFNO = GREATEST(SATISREFNO, :P), "
                               "TRANSFERREFNO = GREATEST(TRANSFERREFNO, :TR), TRANSFERONTAKI = 'TRF', TRANSFERUZUNLUK = 6"),
                {m_t.customers, m_t.cards, m_debitNo, m_collectionNo, m_voucherNo, m_t.jobs, m_t.retailSales, m_t.transfers});
    tx.commit();
}

void Seeder::verify()
{
    // One rule of the data: a query that counts the rows breaking it, the values it binds, and the
    // words for the message. A result of 0 means the rule holds.
    struct Check {
        const char *what;
        QString sql;
        QVariantList values;
    };
    // The LEFT JOINs make cards without movements count as 0 instead of dropping out of the check.
    // The cash box check takes the condition from cashRowsThatCount() but lists the two values
    // itself, so they have to fit the placeholders in that text. The last query finds lines for
    // which the join has found no movement.
    const std::vector<Check> checks = {
        {"stock cards whose stored totals differ from their movements",
         QStringLiteral("SELECT COUNT(*) FROM stok AS s LEFT JOIN (SELECT STOK_KODU, "
                        "SUM(CASE WHEN GC IN (:G, :I) THEN MIKTAR ELSE 0 END) AS g, "
                        "SUM(CASE WHEN GC = :C THEN MIKTAR ELSE 0 END) AS c "
                        "FROM stok_hareket WHERE SAYIM = :F GROUP BY STOK_KODU) AS t ON t.STOK_KODU = s.STOK_KODU "
                        "WHERE s.GIREN_MIKTAR <> IFNULL(t.g, 0) OR s.CIKAN_MIKTAR <> IFNULL(t.c, 0) "
                        "OR s.BAKIYE <> IFNULL(t.g, 0) - IFNULL(t.c, 0)"),
         {stock::kind::In, stock::kind::Return, stock::kind::Out, QStringLiteral("false")}},
        {"accounts whose stored totals differ from their movements",
         QStringLiteral("SELECT COUNT(*) FROM hesapkart AS h LEFT JOIN (SELECT HESAP_KODU, SUM(BORC) AS b, SUM(ALACAK) AS a "
                        "FROM hesaphareket GROUP BY HESAP_KODU) AS t ON t.HESAP_KODU = h.HESAP_KODU "
                        "WHERE h.BAKIYE <> IFNULL(t.b, 0) - IFNULL(t.a, 0)"),
         {}},
        {"jobs whose stored total differs from their lines",
         QStringLiteral("SELECT COUNT(*) FROM serviskart AS s LEFT JOIN (SELECT SERVISREFNO, SUM(TUTAR) AS t FROM parca "
                        "GROUP BY SERVISREFNO) AS p ON p.SERVISREFNO = s.SERVISREFNO WHERE s.TUTAR <> IFNULL(p.t, 0)"),
         {}},
        {"cash boxes whose stored totals differ from their movements",
         QStringLiteral("SELECT COUNT(*) FROM kasa AS k LEFT JOIN (SELECT KASAKODU, SUM(KASABORC - KASAALACAK) AS b "
                        "FROM kasahareket WHERE %1 GROUP BY KASAKODU) AS t ON t.KASAKODU = k.KASA_NO "
                        "WHERE k.BAKIYE <> IFNULL(t.b, 0)")
             .arg(cashbank::cashRowsThatCount().sql),
         {cashbank::payment::CarryOver, cashbank::family::CarryOver}},
        {"bank accounts whose stored totals differ from their movements",
         QStringLiteral("SELECT COUNT(*) FROM banka AS k LEFT JOIN (SELECT BANKAKODU, SUM(BANKABORC - BANKAALACAK) AS b "
                        "FROM bankahareket GROUP BY BANKAKODU) AS t ON t.BANKAKODU = k.BANKA_NO "
                        "WHERE k.BAKIYE <> IFNULL(t.b, 0)"),
         {}},
        {"part lines without their stock movement",
         QStringLiteral("SELECT COUNT(*) FROM parca AS p LEFT JOIN stok_hareket AS h ON h.PARCA_SN = p.SN AND "
                        "h.REFNO = p.SERVISREFNO WHERE h.SN IS NULL"),
         {}},
    };
    bool bad = false;
    for (const Check &c : checks) {
        const qint64 n = m_conn.scalar(c.sql, c.values).toLongLong();
        // Prints every broken rule and throws only after the loop, so one run shows all of them.
        // The data has been committed by then and stays in the database, where it can be looked
        // at.
        if (n != 0) {
            std::fprintf(stderr, "\n  %lld %s", n, c.what);
            bad = true;
        }
    }
    if (bad) throw kit::DbError(QStringLiteral("the seeded data breaks the program's rules (see above)"));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object to find its database driver plugins, and it also supplies
    // the arguments as QStrings.
    QCoreApplication app(argc, argv);
    const Options o = parseOptions(app.arguments());
    try {
        kit::Connection conn(QStringLiteral("seed"));
        if (o.create) {
            kit::Connection admin(QStringLiteral("seed-admin"));
            auto p = o.server;
            // The database may not exist yet, and a connection that names a missing one would be
            // refused. So this second connection goes to the server alone.
            p.database.clear();
            if (!admin.open(p)) throw kit::DbError(admin.lastError());
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(o.server.database));
            admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci").arg(o.server.database));
        }
        // Has to come after the database was created above. Without --create it must exist
        // already, with its tables.
        if (!conn.open(o.server)) throw kit::DbError(conn.lastError());
        if (o.create) {
            // The schema comes first because the second script fills the tables it makes, among
            // them the settings row that makePapers() and the counters need.
            conn.runScript(testsupport::readFile(QStringLiteral(ARVELON_SCHEMA_FILE)));
            conn.runScript(testsupport::readFile(QStringLiteral(ARVELON_SEED_FILE)));
        }
        Seeder(conn, o).run();
    } catch (const kit::DbError &e) {
        // The statement is cut to 300 characters to keep the message readable. Chunks committed
        // before the error stay in the database, so the next run will usually need --create to get
        // past checkEmpty().
        std::fprintf(stderr, "\nbench_seed: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
    return 0;
}
