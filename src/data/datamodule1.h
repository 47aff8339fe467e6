#pragma once
#include "kit/db/connection.h"
#include "kit/db/datasource.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"

#include <QObject>

// The first data module: the one database connection and the shared tables
// and queries that forms of every subsystem open, bind to, or run by name.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;

    // The connection's fixed account; a deployment may override both through
    // ARVELON_DB_USER / ARVELON_DB_PASSWORD.
    static constexpr const char *DefaultUser = "terminal";
    static constexpr const char *DefaultPassword = "KuLa_8207_Vm";
    static constexpr int DefaultPort = 1416;
    // The built-in server address: 127.0.0.1 unless ARVELON_DB_HOST says otherwise.
    static QString builtInServer();
    // Connection settings for a server and a period (database).
    static kit::Connection::Params connectionParams(const QString &server, const QString &period);

    kit::Connection baglanti1{QStringLiteral("baglanti1")};

    QString M_EFATURA;
    QString bulut;
    QString KULLANICI_;

    // Reminder buffer of due cheques and invoices.
    kit::MemTable *hafizauyari;

    // Tables
    kit::SqlTable *arac_tipi, *birim, *cihazadi, *sehir, *ilce, *hislemaditablo, *islemkod, *kullanici,
        *parametreler, *marka, *model, *personel_tablo, *kasa, *banka, *servisdurum, *servisturu, *sitetablo,
        *sube_tablo, *yetkilisatici, *sirket, *sayimgecici, *scheduler_tablo, *tevkifattablo, *sms;

    // Queries
    kit::SqlQuery *sqlodemeler, *sqlhesaphareket, *sqlkullanici, *sqlyetki, *faturakontrol, *cekkontrol,
        *sqlkurliste, *sqlkurekle, *sqlhesap, *sqlservisliste, *sqlparcaliste, *sqltumservisler, *sqlhesapgrup,
        *sqlkontrol, *sqlcek, *sqlsenet, *sqlliste, *sayimgeciciekle, *sqlcekkontrol, *sqlsenetkontrol, *sqlvgc,
        *sqlvgs, *sqlaracbilgi, *sqlzaman, *sqlodemetur, *e_taslakekle, *sqlislem, *sql_log;

    // Data sources, one per bindable dataset, named after it with "src".
    kit::DataSource *source(const QString &name) const;

    // Writes one audit row. A failure never stops the caller's deletion; it is
    // reported on stderr so it is not lost without a trace.
    void logAction(const QString &user, const QString &place, const QString &action, const QString &note = {});

    // Closes, reopens and positions nothing: the shared "fresh rows" idiom.
    static void reopen(kit::Dataset *ds);

private:
    kit::SqlTable *table(const char *name, const char *tableName);
    kit::SqlQuery *query(const char *name, const QString &sql, bool withSource = true);
    void linkDistricts();
};

extern TDataModule1 *DataModule1;
