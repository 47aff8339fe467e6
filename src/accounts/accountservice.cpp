/*
 * Reads, creates, updates and deletes the customer accounts of hesapkart, and holds the search and
 * field rules that go with them. One column table drives both directions: editableValues turns a
 * record into column values for the insert and the update, and readAccount fills a record from the
 * same columns. Each write does its database work inside one transaction. Update and delete first
 * claim the version the caller loaded, which readAccount hands out with the record, so a change
 * made since then stops them before they write. A delete then checks for records that still name
 * the account, removes its jobs, and takes the account row last.
 */
#include "accounts/accountservice.h"

#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/numberseries.h"
#include "data/rights.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace accounts {

namespace {

// The text columns a card's editors fill, with where each lives in the record.
struct TextColumn {
    const char *name;
    // A pointer to member, so one row of the table serves to read the field (a.*c.member) and to
    // assign it.
    QString AccountRecord::*member;
};
// The phone fields stand under two columns each. A save writes the one value to both; a load goes
// through the rows in order, so the later row decides: with ISTEL "111" and TEL1 "222", phone1
// becomes "222". Changing the order of these rows changes what is loaded.
constexpr TextColumn TextColumns[] = {
    {"DURUM", &AccountRecord::status},        {"GRUBU", &AccountRecord::group},
    {"HESAP_ADI", &AccountRecord::name},      {"UNVAN", &AccountRecord::title},
    {"ILGILI", &AccountRecord::contact},      {"CALISTIGI_YER", &AccountRecord::workplace},
    {"TCKIMLIK", &AccountRecord::identityNo}, {"VDAIRE", &AccountRecord::taxOffice},
    {"VNO", &AccountRecord::taxNo},           {"VNO_ODEME", &AccountRecord::payerTaxNo},
    {"CEPTEL", &AccountRecord::gsm},          {"ISTEL", &AccountRecord::phone1},
    {"TEL1", &AccountRecord::phone1},         {"EVTEL", &AccountRecord::phone2},
    {"TEL2", &AccountRecord::phone2},         {"FAX", &AccountRecord::fax},
    {"MAIL", &AccountRecord::mail},           {"WEB", &AccountRecord::web},
    {"ULKE", &AccountRecord::country},        {"SEHIR", &AccountRecord::province},
    {"ILCE", &AccountRecord::district},       {"POSTAKODU", &AccountRecord::postCode},
    {"ADRES", &AccountRecord::address},       {"ACIKLAMA", &AccountRecord::note},
    {"UYARIMESAJ", &AccountRecord::warning},
};

const QString Active = QStringLiteral("Aktif");

// Column -> value of everything an edit may change.
QVariantMap editableValues(const AccountRecord &a)
{
    // The keys serve as column names and as placeholder names, so both callers build their SQL
    // from this map and need no second list of columns.
    QVariantMap v;
    for (const TextColumn &c : TextColumns) v.insert(QString::fromLatin1(c.name), a.*c.member);
    // Replaces the blank DURUM the loop has just put in. Without a status the account would be
    // missing from activeAccountSearch, which compares DURUM with this same constant.
    if (a.status.trimmed().isEmpty()) v.insert(QStringLiteral("DURUM"), Active);
    // A record without a valid registration date is saved with today's, on an update as well as on
    // a create.
    v.insert(QStringLiteral("KAYIT_TARIH"), a.registered.isValid() ? a.registered : QDate::currentDate());
    v.insert(QStringLiteral("UYARIMESAJ_DURUM"), a.warningOn ? QStringLiteral("X") : QString());
    v.insert(QStringLiteral("VADE"), a.termDays);
    return v;
}

// A null total reads as "0", so the caller gets a number as text and need not treat null apart.
QString decimalText(const QVariant &v) { return v.isNull() ? QStringLiteral("0") : v.toString(); }

// The account's code, its row locked until the transaction ends; empty when
// there is no such account.
QString lockAccount(kit::Connection &conn, const QString &ref)
{
    // The lock lasts only as long as the surrounding transaction, so call this inside one, as
    // deleteAccount does.
    QSqlQuery q = conn.exec(QStringLiteral("SELECT HESAP_KODU FROM hesapkart WHERE HESAPREFNO = :R FOR UPDATE"), {ref});
    return q.next() ? q.value(0).toString() : QString();
}

// The argument lands in the middle of a Turkish sentence and must carry its possessive ending:
// "faturası" gives "Müşterinin kayıtlı faturası bulunduğu için ...". A new kind of record needs
// its word in that form.
QString refusalText(const QString &what)
{
    return QStringLiteral("Müşterinin kayıtlı %1 bulunduğu için müşteri silinemez.\r"
                          "Müşteriyi artık kullanmayacaksanız Müşteri Bilgilerinden durumunu \"Pasif\" yapınız.")
        .arg(what);
}

// The first kind of record that still names the account. Cash taken under one
// of the account's jobs goes with the job, so it does not hold the account.
std::optional<QString> blockingRecord(kit::Connection &conn, const QString &code, const QString &ref)
{
    struct Check {
        const char *what;
        const char *sql;
    };
    // Tried from top to bottom, and the first hit is the reason the user reads. The cash check
    // leaves out a row whose KASAREFNO equals the SERVISREFNO of one of the account's own jobs:
    // with a job "15", cash under "15" does not count, while cash under "16" with no such job
    // blocks the delete.
    static const Check checks[] = {
        {"faturası", "SELECT 1 FROM fatura_ust WHERE HESAP_KODU = :K LIMIT 1"},
        {"çeki", "SELECT 1 FROM cektablo WHERE HESAP_KODU = :K LIMIT 1"},
        {"senedi", "SELECT 1 FROM senettablo WHERE HESAP_KODU = :K LIMIT 1"},
        {"perakende satışı", "SELECT 1 FROM perakende_ana WHERE HESAP_KODU = :K LIMIT 1"},
        {"kasa hareketi",
         "SELECT 1 FROM kasahareket AS k WHERE k.HESAP_KODU = :K AND NOT EXISTS (SELECT 1 FROM serviskart AS s "
         "WHERE s.HESAPREFNO = :R AND s.SERVISREFNO = k.KASAREFNO) LIMIT 1"},
        {"banka hareketi", "SELECT 1 FROM bankahareket WHERE HESAP_KODU = :K LIMIT 1"},
        {"virman işlemi", "SELECT 1 FROM virman WHERE K_HESAPKODU = :K OR H_HESAPKODU = :K LIMIT 1"},
    };
    // One map serves every check; only the cash query also names :R.
    const QVariantMap values{{QStringLiteral("K"), code}, {QStringLiteral("R"), ref}};
    for (const Check &c : checks) {
        QSqlQuery q = conn.execNamed(QString::fromUtf8(c.sql), values);
        if (q.next()) return refusalText(QString::fromUtf8(c.what));
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- writes

QString createAccount(kit::Connection &conn, const AccountRecord &account)
{
    QVariantMap values = editableValues(account);
    // The user, host and address are written here and not in editableValues, so a later update
    // leaves those of the creation in place.
    values.insert(QStringLiteral("KULLANICI_ADI"), account.user);
    values.insert(QStringLiteral("HOST"), account.host);
    values.insert(QStringLiteral("IP"), account.ip);
    // The two number columns are listed before they have values; the transaction below binds them
    // once the number is known.
    const QStringList columns = [&] {
        QStringList c = values.keys();
        c << QStringLiteral("HESAP_KODU") << QStringLiteral("HESAPREFNO");
        return c;
    }();
    QStringList marks;
    // Built from the same list in the same order as the columns, so column and placeholder pair up
    // by position: ADRES with :ADRES.
    for (const QString &c : columns) marks << u':' + c;
    const QString insert = QStringLiteral("INSERT INTO hesapkart (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    return kit::runInTransaction(conn, [&] {
        // The number is taken with the insert: the series row stays locked
        // until the account is written, and a failed insert gives it back.
        const QString number = data::nextNumber(conn, data::Series::Hesap);
        // The number goes into a copy, so the captured map stays as it was and a repeated run of
        // this body would start without an old number. A new account gets the same number as its
        // code and its reference.
        QVariantMap row = values;
        row.insert(QStringLiteral("HESAP_KODU"), number);
        row.insert(QStringLiteral("HESAPREFNO"), number);
        conn.execNamed(insert, row);
        return number;
    });
}

qint64 updateAccount(kit::Connection &conn, const QString &accountRef, const AccountRecord &account,
                     qint64 loadedVersion)
{
    QVariantMap values = editableValues(account);
    QStringList sets;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
    // Added after the SET list is built, so REF is bound for the WHERE clause but is not assigned
    // as a column.
    values.insert(QStringLiteral("REF"), accountRef);
    const QString update = QStringLiteral("UPDATE hesapkart SET %1 WHERE HESAPREFNO = :REF").arg(sets.join(QStringLiteral(", ")));

    return kit::runInTransaction(conn, [&] {
        // Claimed before the first write, so a stale editor is stopped with nothing overwritten.
        // The result goes back to the caller as the account's version after this save.
        const qint64 version =
            kit::claimVersion(conn, {QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO"), accountRef}, loadedVersion);
        conn.execNamed(update, values);
        // The movements carry the account's name as it is now.
        conn.exec(QStringLiteral("UPDATE hesaphareket SET HESAP_ADI = :N WHERE HESAPREFNO = :R"),
                  {account.name, accountRef});
        return version;
    });
}

// Takes no lock. The version read with the row is what a later update or delete must pass back as
// loadedVersion. An unknown reference gives nullopt, not an empty record.
std::optional<StoredAccount> readAccount(kit::Connection &conn, const QString &accountRef)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT * FROM hesapkart WHERE HESAPREFNO = :R"), {accountRef});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    const auto value = [&](const char *name) { return r.value(QString::fromLatin1(name)); };
    StoredAccount s;
    s.sn = value("SN").toInt();
    s.code = value("HESAP_KODU").toString();
    s.ref = value("HESAPREFNO").toString();
    for (const TextColumn &c : TextColumns) s.record.*c.member = value(c.name).toString();
    s.record.registered = value("KAYIT_TARIH").toDate();
    // Saving writes "X" or an empty text, but on reading, whatever is not blank counts as on.
    s.record.warningOn = !value("UYARIMESAJ_DURUM").toString().trimmed().isEmpty();
    s.record.termDays = value("VADE").toInt();
    s.record.user = value("KULLANICI_ADI").toString();
    s.record.host = value("HOST").toString();
    s.record.ip = value("IP").toString();
    s.debitTotal = decimalText(value("BORC_TOPLAM"));
    s.creditTotal = decimalText(value("ALACAK_TOPLAM"));
    s.balance = decimalText(value("BAKIYE"));
    s.version = value("SURUM").toLongLong();
    return s;
}

// Lets a window ask beforehand; nullopt means no objection was found. It locks nothing, so the
// answer can be out of date a moment later, and deleteAccount repeats these checks inside its
// transaction.
std::optional<QString> accountDeleteRefusal(kit::Connection &conn, const QString &accountRef)
{
    if (const auto noRight = ::deleteRefusal()) return noRight;
    const QString code =
        conn.scalar(QStringLiteral("SELECT HESAP_KODU FROM hesapkart WHERE HESAPREFNO = :R"), {accountRef}).toString();
    if (code.isEmpty()) return missingAccountText();
    return blockingRecord(conn, code, accountRef);
}

void deleteAccount(kit::Connection &conn, const QString &accountRef, const QString &user, qint64 loadedVersion)
{
    if (const auto noRight = ::deleteRefusal()) throw AccountRefused(*noRight);
    kit::runInTransaction(conn, [&] {
        // Only the account as the window read it goes.
        kit::claimVersion(conn, {QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO"), accountRef}, loadedVersion,
                          missingAccountText());
        // The code is read under the row lock because the tables below are keyed differently: some
        // by the account's code, others by its reference.
        const QString code = lockAccount(conn, accountRef);
        if (code.isEmpty()) throw AccountRefused(missingAccountText());
        if (const auto blocked = blockingRecord(conn, code, accountRef)) throw AccountRefused(*blocked);

        // Each job goes whole: its lines with their stock movements and the
        // stock totals, its cash and its vehicle row. The jobs are read as
        // they stand, locked: a first save that held the card until just now
        // has its job here, and it goes with its lines.
        QSqlQuery jobs = conn.exec(
            QStringLiteral("SELECT SERVISREFNO FROM serviskart WHERE HESAPREFNO = :R ORDER BY SERVISREFNO FOR UPDATE"),
            {accountRef});
        // The references are collected to the end before the first job is removed, since
        // removeAccountJob works on the same connection and on the rows this query is reading.
        QStringList refs;
        while (jobs.next()) refs << jobs.value(0).toString();
        try {
            for (const QString &job : refs)
                if (!job.trimmed().isEmpty()) removeAccountJob(conn, job);
        } catch (const ServiceJobRefused &e) {
            // Callers get one kind of refusal, whether the account or one of its jobs stands in
            // the way. Thrown inside the transaction, it also stops the jobs removed before it
            // from being committed.
            throw AccountRefused(e.message());
        }
        // A job row without a reference has nothing else hanging on it.
        conn.exec(QStringLiteral("DELETE FROM serviskart WHERE HESAPREFNO = :R"), {accountRef});

        conn.exec(QStringLiteral("DELETE FROM odeme_bildirim WHERE HESAP_KODU = :K"), {code});
        conn.exec(QStringLiteral("DELETE FROM aracbilgi WHERE HESAP_KODU = :K"), {code});
        conn.exec(QStringLiteral("DELETE FROM arac_hesap WHERE HESAP_KODU = :K"), {code});
        conn.exec(QStringLiteral("DELETE FROM hesaphareket WHERE HESAPREFNO = :R"), {accountRef});
        // The account's own row goes last, after the rows that refer to it.
        conn.exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAPREFNO = :R"), {accountRef});
    });
    // Reached only when the transaction has returned without throwing, so a refused or failed
    // delete leaves no log entry.
    if (DataModule1) DataModule1->logAction(user, QStringLiteral("cari"), QStringLiteral("Müşteri Sil"));
}

// ---------------------------------------------------------------- reads

mainsearch::Statement activeAccountSearch(const QString &text)
{
    // The parameters follow the order in which the placeholders first appear: the status, then the
    // pattern. :P stands three times in the SQL but is given one value. An empty search text lists
    // every active account.
    mainsearch::Statement s{QStringLiteral("Select * from hesapkart Where DURUM = :DURUM"), {Active}};
    if (!text.isEmpty()) {
        s.sql += QStringLiteral(" AND (HESAP_KODU LIKE :P OR HESAP_ADI LIKE :P OR ADRES LIKE :P)");
        s.params << mainsearch::pattern(text, mainsearch::Match::Contains);
    }
    s.sql += QStringLiteral(" order by HESAP_ADI ASC");
    return s;
}

// ---------------------------------------------------------------- rules

bool isValidEmail(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 1) return false;
    const QString domain = text.mid(at + 1);
    const qsizetype dot = domain.indexOf(u'.');
    return dot >= 1 && dot < domain.size() - 1;
}

// Works on its own copy. Run it before registrationProblem, which tests with isEmpty: a name of
// blanks alone would otherwise count as given.
AccountRecord trimmedForSave(AccountRecord a)
{
    for (QString *s : {&a.mail, &a.name, &a.title, &a.gsm, &a.address, &a.taxOffice, &a.taxNo, &a.identityNo,
                       &a.country})
        *s = s->trimmed();
    return a;
}

// Returns the first problem found, so the order of the tests is the order in which the user is
// told. The field tells the caller which input is meant, F::None that no single one is named.
// nullopt means the record may be saved.
std::optional<AccountProblem> registrationProblem(const AccountRecord &a, bool eInvoice)
{
    using F = AccountField;
    // Together with the next test this asks for exactly one of the two numbers; the later tests
    // rely on it.
    if (a.taxNo.isEmpty() && a.identityNo.isEmpty())
        return AccountProblem{QStringLiteral("Müşteriniz Firma ise Lütfen Vergi Numarasını, Şahıs ise Tc Kimlik "
                                             "Numarasını Giriniz"),
                              F::None};
    if (!a.taxNo.isEmpty() && !a.identityNo.isEmpty())
        return AccountProblem{
            QStringLiteral("Uyumsuz Hesap Tanımlaması : Aynı anda TC ve Vergi Numarası Girilemez."), F::None};
    if (a.name.isEmpty()) return AccountProblem{QStringLiteral("Lütfen Müşteri Adını Giriniz"), F::Name};
    if (eInvoice) {
        if (a.country.isEmpty()) return AccountProblem{QStringLiteral("Lütfen Ülke Yazınız"), F::Country};
        if (a.province.isEmpty()) return AccountProblem{QStringLiteral("Lütfen İl Belirtiniz"), F::Province};
        if (a.district.isEmpty()) return AccountProblem{QStringLiteral("Lütfen İlçe Belirtiniz"), F::District};
        if (a.mail.isEmpty()) return AccountProblem{QStringLiteral("Lütfen E-Posta Adresi Yazınız."), F::Mail};
        if (a.address.isEmpty()) return AccountProblem{QStringLiteral("Lütfen Adres Belirtiniz."), F::Address};
        // Only the length is looked at, and only for e-invoice accounts: 9 characters are refused,
        // 10 or more pass.
        if (!a.taxNo.isEmpty() && a.taxNo.size() < 10)
            return AccountProblem{QStringLiteral("Lütfen Vergi Numarasını Kontrol Ediniz."), F::TaxNo};
        if (!a.taxNo.isEmpty() && a.taxOffice.isEmpty())
            return AccountProblem{QStringLiteral("Lütfen Vergi Dairesini Belirtiniz."), F::TaxOffice};
    }
    // Outside e-invoicing the address may be left empty, but one that is given must have the right
    // shape.
    if (!a.mail.isEmpty() && !isValidEmail(a.mail))
        return AccountProblem{
            QStringLiteral("Geçersiz E-Posta Formatı, lütfen E-Posta adresini kontrol ediniz."), F::None};
    // Applies with or without e-invoicing: 10 characters are refused, 11 pass. The characters
    // themselves are not checked.
    if (!a.identityNo.isEmpty() && a.identityNo.size() < 11)
        return AccountProblem{QStringLiteral("Lütfen Kimlik Numarasını Kontrol Ediniz."), F::IdentityNo};
    return std::nullopt;
}

// Shared by the check beforehand and the delete itself, so the user reads the same words whenever
// the account turns out to be gone.
QString missingAccountText()
{
    return QStringLiteral("Bu kayda ait müşteri hesabı bulunamadı.\rHesap silinmiş olabilir.");
}

} // namespace accounts
