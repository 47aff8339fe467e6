/*
 * Builds the shared database layer: one connection, plus the tables and queries that work over it,
 * all created in the constructor. Bindable datasets get a data source named after them with "src",
 * which source() finds by that name. The constructor itself opens only the in-memory reminder
 * buffer; callers set a query's parameters and then open or run it. The global pointer and the
 * default connection are set on construction and given up on destruction. The district list
 * follows the current city through a filter, and audit rows go through one shared insert.
 */
#include "data/datamodule1.h"

#include "kit/db/dberror.h"

#include <QDate>
#include <QTime>
#include <cstdio>

using namespace kit;

TDataModule1 *DataModule1 = nullptr;

QString TDataModule1::builtInServer()
{
    // The fallback address applies only when the variable is not set. Set but empty, it gives an
    // empty text, and connectionParams() then leaves the host as it was.
    return qEnvironmentVariable("ARVELON_DB_HOST", QStringLiteral("127.0.0.1"));
}

// The period goes in unchanged as the database name, so moving to another period means connecting
// with new parameters.
Connection::Params TDataModule1::connectionParams(const QString &server, const QString &period)
{
    Connection::Params p;
    p.host = server;
    p.port = DefaultPort;
    p.user = QString::fromLatin1(DefaultUser);
    p.password = QString::fromLatin1(DefaultPassword);
    p.database = period;
    // The fixed values are filled in before this call so that the environment is applied on top of
    // them. The other way round, the defaults would overwrite what a deployment has set.
    p = Connection::withEnvironment(p);
    // The server typed or built in stands over the environment's host.
    if (!server.isEmpty()) p.host = server;
    return p;
}

// The object name and the database table name are separate: arac_tipi reads aractipi, sehir reads
// iller. The data source is named after the object, not the table, so the source for the cities is
// sehirsrc.
SqlTable *TDataModule1::table(const char *name, const char *tableName)
{
    auto *t = new SqlTable(&baglanti1, QString::fromLatin1(name), QString::fromLatin1(tableName), this);
    auto *s = new DataSource(t, this);
    s->setObjectName(QString::fromLatin1(name) + QStringLiteral("src"));
    return t;
}

// With withSource false, source() gives null for that query's name, so a form cannot bind to it
// that way. The insert statements are created like this.
SqlQuery *TDataModule1::query(const char *name, const QString &sql, bool withSource)
{
    auto *q = new SqlQuery(&baglanti1, QString::fromLatin1(name), sql, this);
    if (withSource) {
        auto *s = new DataSource(q, this);
        s->setObjectName(QString::fromLatin1(name) + QStringLiteral("src"));
    }
    return q;
}

DataSource *TDataModule1::source(const QString &name) const
{
    // Only direct children of the module are searched, and an unknown name gives null. The suffix
    // belongs to the name: sqlhesapsrc finds the source of sqlhesap.
    return findChild<DataSource *>(name, Qt::FindDirectChildrenOnly);
}

// The newline between parts also separates words, so a part needs no trailing blank. The parts are
// read as UTF-8 because some statements hold Turkish literals such as 'Müşteri Çek', which Latin-1
// would garble.
static QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts) out << QString::fromUtf8(p);
    return out.join(u'\n');
}

TDataModule1::TDataModule1(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    // From here on other code can reach this object, though its datasets are still to be created.
    // TDataModule2 takes its connection from this pointer while it is built, so this module has to
    // come first.
    DataModule1 = this;
    Connection::setDefaultConnection(&baglanti1);

    hafizauyari = new MemTable(QStringLiteral("hafizauyari"),
                               {{QStringLiteral("REFNO"), FieldType::String, 30, {}},
                                {QStringLiteral("ISLEM"), FieldType::String, 50, {}},
                                {QStringLiteral("ACIKLAMA"), FieldType::String, 100, {}},
                                {QStringLiteral("VADE_TARIH"), FieldType::Date, 0, {}},
                                {QStringLiteral("TUTAR"), FieldType::Money, 0, {}},
                                {QStringLiteral("DURUM"), FieldType::String, 30, {}}},
                               this);
    // Memory only, so it can be open before the connection is.
    hafizauyari->open();
    (new DataSource(hafizauyari, this))->setObjectName(QStringLiteral("hafizauyarisrc"));

    arac_tipi = table("arac_tipi", "aractipi");
    birim = table("birim", "birim");
    cihazadi = table("cihazadi", "cihazadi");
    sehir = table("sehir", "iller");
    ilce = table("ilce", "ilceler");
    hislemaditablo = table("hislemaditablo", "hislemadi");
    islemkod = table("islemkod", "islemkodu");
    kullanici = table("kullanici", "kullanici");
    parametreler = table("parametreler", "parametreler");
    marka = table("marka", "marka");
    model = table("model", "model");
    personel_tablo = table("personel_tablo", "personel_tablo");
    kasa = table("kasa", "kasa");
    banka = table("banka", "banka");
    servisdurum = table("servisdurum", "servisdurum");
    servisturu = table("servisturu", "servisturu");
    sitetablo = table("sitetablo", "site");
    sube_tablo = table("sube_tablo", "sube_tablo");
    yetkilisatici = table("yetkilisatici", "yetkili_satici");
    sirket = table("sirket", "sirket");
    sayimgecici = table("sayimgecici", "sayimgecici");
    scheduler_tablo = table("scheduler_tablo", "scheduler_tablo");
    tevkifattablo = table("tevkifattablo", "tevkifatoranlari");
    sms = table("sms", "sms");
    // Reads both sehir and ilce, so it has to follow their creation.
    linkDistricts();

    // Payment notices due: read a page at a time, by due date, so a long
    // list opens at once; its footer's sum is taken over the whole result.
    sqlodemeler = query("sqlodemeler",
                        lines({"Select * from odeme_bildirim", "Where ODEME_TARIHI>=:TARIH", "ORDER BY ODEME_TARIHI, SN"}));
    // SN as the second sort key matters here: SQL leaves the order of rows with the same due date
    // open, so sorting by date alone could shuffle them between page reads.
    sqlodemeler->setPageRows(500);
    sqlhesaphareket = query("sqlhesaphareket",
                            lines({"Select * from hesaphareket", "where HESAPREFNO=:old_HESAPREFNO", "order by TARIH,SN"}));
    // The name and password as typed, byte for byte: the period's collation
    // would also let in another letter case, "İ" for "i" and trailing blanks.
    sqlkullanici = query("sqlkullanici",
                         lines({"Select * from kullanici",
                                "Where BINARY KULLANICI_ADI=:OLD_KULLANICI_ADI AND BINARY PAROLA=:OLD_PAROLA"}),
                         false);
    sqlyetki = query("sqlyetki", lines({"select * from kullanici_yetki", "where KULLANICI_KODU=:OLD_KULLANICI_KODU"}), false);
    faturakontrol = query("faturakontrol", QStringLiteral("Select * from fatura_ust"));
    cekkontrol = query("cekkontrol", QStringLiteral("Select * from cektablo"));
    // The row with the highest SN comes first. TDataModule2::latestRates() reads its own query in
    // the same order and takes the top row as the rates in force.
    sqlkurliste = query("sqlkurliste", lines({"SELECT * FROM `kur_tablo`", "order by SN DESC"}));
    sqlkurekle = query("sqlkurekle",
                       lines({"insert into kur_tablo",
                              "(kur_tablo.TARIH, kur_tablo.SAAT, kur_tablo.KULLANICI_ADI, ",
                              "kur_tablo.DOLAR_SATIS, kur_tablo.EURO_SATIS, kur_tablo.DOLAR_ALIS, kur_tablo.EURO_ALIS)",
                              "values", "(:TARIH, :SAAT, :KULLANICI_ADI,:DOLAR_SATIS, :EURO_SATIS, :DOLAR_ALIS, ",
                              ":EURO_ALIS)"}),
                       false);
    sqlhesap = query("sqlhesap", lines({"select  *", "from hesapkart", "ORDER BY HESAP_ADI"}));
    sqlservisliste = query("sqlservisliste", lines({"Select * from serviskart", "Where ", "HESAPREFNO = :OLD_HESAPREFNO",
                                                    "ORDER BY GELIS_TARIHI ASC"}));
    sqlparcaliste = query("sqlparcaliste",
                          lines({"Select * from parca", "Where SERVISREFNO = :OLD_SERVISREFNO", "ORDER BY SN"}));
    sqltumservisler = query("sqltumservisler", QStringLiteral("Select * from serviskart"));
    // The main window's two lists draw their first screen while the rest is read
    // (as the stock list and the part picker do).
    sqlhesap->setShowsFirstRows(true);
    sqltumservisler->setShowsFirstRows(true);
    sqlhesapgrup = query("sqlhesapgrup", QStringLiteral("select * from hesapgrup"));
    sqlkontrol = query("sqlkontrol", QStringLiteral("Select HESAP_KODU from hesapkart"), false);
    sqlcek = query("sqlcek", QStringLiteral("Select * from cektablo"));
    sqlsenet = query("sqlsenet", QStringLiteral("select * from senettablo"));
    sqlliste = query("sqlliste", QStringLiteral("Select * from virman"));
    sayimgeciciekle = query("sayimgeciciekle",
                            lines({"INSERT INTO sayimgecici",
                                   "(STOK_KODU, STOK_ADI, BIRIMI, MARKA, MODEL, GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE, RAFNO)",
                                   "VALUES",
                                   "(:STOK_KODU, :STOK_ADI, :BIRIMI, :MARKA, :MODEL, :GIREN_MIKTAR, :CIKAN_MIKTAR, "
                                   ":BAKIYE, :RAFNO)"}),
                            false);
    // Gives one row of totals. With customer cheques of 5000 and the firm's own of 3000,
    // tahsiledilecek is 5000, odenecek 3000 and fark 2000. When no row matches, the count is 0 but
    // the three sums are NULL, so a reader must take NULL as nothing.
    sqlcekkontrol = query("sqlcekkontrol",
                          lines({"select  count(*) as 'ceksayisi',",
                                 "SUM(case when TIPI='Firma Çek' THEN DOVIZ_TUTAR ELSE 0 END) as 'odenecek',",
                                 "SUM(case when TIPI='Müşteri Çek' THEN DOVIZ_TUTAR ELSE 0 END) as 'tahsiledilecek',",
                                 "SUM(case when TIPI='Müşteri Çek' THEN DOVIZ_TUTAR ELSE 0 END) - SUM(case when "
                                 "TIPI='Firma Çek' THEN DOVIZ_TUTAR ELSE 0 END) as 'fark'",
                                 "from cektablo where DURUM='Pörtföy'"}));
    // The same totals over senettablo. A row whose TIPI is neither of the two named kinds is
    // counted in senetsayisi but adds nothing to the sums.
    sqlsenetkontrol = query("sqlsenetkontrol",
                            lines({"select  count(*) as 'senetsayisi',",
                                   "SUM(case when TIPI='Firma Senet' THEN DOVIZ_TUTAR ELSE 0 END) as 'odenecek',",
                                   "SUM(case when TIPI='Müşteri Senet' THEN DOVIZ_TUTAR ELSE 0 END) as 'tahsiledilecek',",
                                   "SUM(case when TIPI='Müşteri Senet' THEN DOVIZ_TUTAR ELSE 0 END) - SUM(case when "
                                   "TIPI='Firma Senet' THEN DOVIZ_TUTAR ELSE 0 END) as 'fark'",
                                   "from senettablo where DURUM='Pörtföy'"}));
    // Ten days on is a date interval; "CURDATE()+10" would add 10 to the number 20260128.
    sqlvgc = query("sqlvgc", lines({"select TIPI,VADE_TARIHI,HESAP_ADI,SERINO,DOVIZ_TUTAR from cektablo",
                                    "where (VADE_TARIHI<=CURDATE() or VADE_TARIHI>=CURDATE()) and "
                                    "VADE_TARIHI<=CURDATE() + INTERVAL 10 DAY and DURUM='Pörtföy'"}));
    // The two comparisons joined by "or" hold for any date that is not NULL, so the last bound
    // decides. Overdue rows are listed too: on 28 January the list takes everything due up to 7
    // February.
    sqlvgs = query("sqlvgs", lines({"select TIPI,VADE_TARIHI,HESAP_ADI,SERINO,DOVIZ_TUTAR from senettablo",
                                    "where (VADE_TARIHI<=CURDATE() or VADE_TARIHI>=CURDATE()) and "
                                    "VADE_TARIHI<=CURDATE() + INTERVAL 10 DAY and DURUM='Pörtföy'"}));
    // Narrows an account's service cards to one plate, oldest arrival first. Both parameters have
    // to be set before it is opened.
    sqlaracbilgi = query("sqlaracbilgi", lines({"Select * from serviskart", "Where ",
                                                "HESAPREFNO = :OLD_HESAPREFNO and PLAKA_NO=:old_plaka",
                                                "ORDER BY GELIS_TARIHI ASC"}));
    sqlzaman = query("sqlzaman",
                     lines({"SET @TARIH=:TARIH;", "SELECT ", "(CASE ", "WHEN @TARIH < CURRENT_DATE() THEN 'k'",
                            "WHEN @TARIH > CURRENT_DATE() THEN 'b' else 'd' end) as sonuc;"}),
                     false);
    sqlodemetur = query("sqlodemetur", QStringLiteral("Select * from e_odemeturu"));
    // The TCKN column is filled from the parameter :VTCKN; the other parameters carry the names of
    // their columns. A caller that sets TCKN by the column's name would miss it.
    e_taslakekle = query(
        "e_taslakekle",
        lines({"INSERT INTO e_fatura",
               "(TARIH, FATURA_TIPI, BELGENO, E_ID, MUSTERI_NO, MUSTERI_ADI, VKN, TCKN, TOPLAM, KDV, GENELTOPLAM, "
               "DURUM_KODU, DURUM, XML_ADI, XML_YOL, SENARYO, FATURA_TURU, OLUSTURMA_TARIH, EMAIL, E_URN,",
               "SUBE_KODU, SUBE_ADI, PERSONEL_KODU, PERSONEL_ADI, VKN_ODEME)", "VALUES",
               "(:TARIH, :FATURA_TIPI, :BELGENO, :E_ID, :MUSTERI_NO, :MUSTERI_ADI, :VKN, :VTCKN, :TOPLAM, :KDV, "
               ":GENELTOPLAM, :DURUM_KODU, :DURUM, :XML_ADI, :XML_YOL, :SENARYO, :FATURA_TURU, :OLUSTURMA_TARIH, "
               ":EMAIL, :E_URN,",
               ":SUBE_KODU, :SUBE_ADI, :PERSONEL_KODU, :PERSONEL_ADI, :VKN_ODEME)"}),
        false);
    // Created without a statement, so a caller has to give it its SQL before each new use.
    sqlislem = query("sqlislem", QString(), false);
    sql_log = query("sql_log",
                    lines({"INSERT INTO islem_logs", "(TARIH, SAAT, KULLANICI, ISLEM_YERI, ISLEM_ADI, ACIKLAMA)", "VALUES",
                           "(:TARIH, :SAAT, :KULLANICI, :ISLEM_YERI, :ISLEM_ADI, :ACIKLAMA)"}),
                    false);

    // The module's own creation: the two switches stay "true" for the whole run.
    M_EFATURA = QStringLiteral("true");
    bulut = QStringLiteral("true");
}

TDataModule1::~TDataModule1()
{
    // The globals are cleared only if they still point here. Destroying this module after another
    // has taken over must not leave the newer one without its pointer or its connection.
    if (DataModule1 == this) DataModule1 = nullptr;
    if (Connection::defaultConnection() == &baglanti1) Connection::setDefaultConnection(nullptr);
}

// The districts list shows only the districts of the province current in the cities list.
void TDataModule1::linkDistricts()
{
    // The current city is looked up when the filter runs, not when it is made. While the city list
    // is closed or empty no district passes, so the list is blank instead of showing the districts
    // of every province.
    const Dataset::Filter ofCurrentCity = [this](const Dataset &d, int r) {
        if (!sehir->isActive() || sehir->isEmpty()) return false;
        return d.storeValue(r, QStringLiteral("il_id")).toLongLong()
            == sehir->fieldByName(QStringLiteral("id")).asLargeInt();
    };
    ilce->setFilter(ofCurrentCity);
    const auto follow = [this, ofCurrentCity] {
        // Setting the same filter again makes the rows be judged against the new city. A closed
        // district list is left alone, since it already has the filter from above and will use it
        // when opened.
        if (ilce->isActive()) ilce->setFilter(ofCurrentCity);
    };
    connect(sehir, &Dataset::currentChanged, this, follow);
    connect(sehir, &Dataset::reset, this, follow);
}

void TDataModule1::logAction(const QString &user, const QString &place, const QString &action, const QString &note)
{
    try {
        // The one statement is shared by all audit rows, so it is closed before its parameters are
        // replaced for the next run.
        sql_log->close();
        // Date and time come from the workstation's clock, not from the database server.
        sql_log->setParam(QStringLiteral("TARIH"), QDate::currentDate());
        sql_log->setParam(QStringLiteral("SAAT"), QTime::currentTime());
        sql_log->setParam(QStringLiteral("KULLANICI"), user);
        sql_log->setParam(QStringLiteral("ISLEM_YERI"), place);
        sql_log->setParam(QStringLiteral("ISLEM_ADI"), action);
        sql_log->setParam(QStringLiteral("ACIKLAMA"), note);
        sql_log->execSql();
    } catch (const std::exception &e) {
        // The line names the place and action only; the user and the note are not printed.
        // Exceptions not derived from std::exception still reach the caller.
        std::fprintf(stderr, "audit row not written (%s / %s): %s\n", qPrintable(place), qPrintable(action), e.what());
    }
}

// Closing first makes open() fetch again instead of keeping the rows already held. On a memory
// table the same two steps leave it empty, which is how TDataModule2::emptyBuffer() clears a
// document.
void TDataModule1::reopen(Dataset *ds)
{
    ds->close();
    ds->open();
}
