#include "staff/staffcards.h"

#include "data/numberseries.h"
#include "data/rights.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace staff {

namespace {

const QString Code = QStringLiteral("PERSONEL_KODU");
const QString Name = QStringLiteral("PERSONELADI");
const QString Date = QStringLiteral("TARIH");
const QString Salary = QStringLiteral("MAAS");
const QStringList SaverColumns{QStringLiteral("KULLANICI_ADI"), QStringLiteral("HOST"), QStringLiteral("IP")};

QString missingText() { return QStringLiteral("Personel kartı bulunamadı; başka bir kullanıcı silmiş olabilir."); }

// A column's value as the table keeps it: no column is ever null.
QVariant stored(const QString &column, const QVariant &v)
{
    if (column == Salary) return QVariant::fromValue(kit::moneyFromVariant(v));
    if (column == Date) {
        const QDate d = kit::dateFromVariant(v);
        return d.isValid() ? d : kit::emptyDate();
    }
    return v.isNull() ? QStringLiteral("") : v.toString();
}

QVariantList valuesOf(const QVariantMap &fields, const Saver &saver)
{
    QVariantList values;
    for (const QString &c : staffColumns()) values << stored(c, fields.value(c));
    values << stored({}, saver.user) << stored({}, saver.host) << stored({}, saver.ip);
    return values;
}

QStringList allColumns() { return staffColumns() + SaverColumns; }

// A locked read: a row another workstation has just committed counts.
bool hasLedgerRows(kit::Connection &conn, const QString &code, bool lock)
{
    return conn
        .exec(QStringLiteral("SELECT 1 FROM personel_odeme WHERE PERSONEL_KODU = :K LIMIT 1")
                  + (lock ? QStringLiteral(" LOCK IN SHARE MODE") : QString()),
              {code})
        .next();
}

} // namespace

const QStringList &staffColumns()
{
    static const QStringList columns{Date,
                                     Name,
                                     QStringLiteral("GOREVI"),
                                     QStringLiteral("TCKIMLIKNO"),
                                     QStringLiteral("EHLIYET"),
                                     QStringLiteral("SINIFI"),
                                     QStringLiteral("KANGRUBU"),
                                     QStringLiteral("ACIKLAMA"),
                                     QStringLiteral("MEDENIDURUM"),
                                     QStringLiteral("OGRENIM"),
                                     QStringLiteral("CINSIYET"),
                                     QStringLiteral("EVTEL"),
                                     QStringLiteral("CEPTEL"),
                                     QStringLiteral("ADRES"),
                                     Salary};
    return columns;
}

QString noNameText() { return QStringLiteral("Lütfen Personel Adını Yazınız"); }
QString hasLedgerRowsText() { return QStringLiteral("Hesap Hareketi Olan Personel Kartı Silinemez."); }

QString saveStaff(kit::Connection &conn, const QString &code, const QVariantMap &fields, const Saver &saver,
                  qint64 loadedVersion, qint64 *version)
{
    if (fields.value(Name).toString().trimmed().isEmpty()) throw StaffRefused(noNameText());
    const QStringList columns = allColumns();
    const QVariantList values = valuesOf(fields, saver);
    // The version reaches the caller only once the save has committed.
    const auto [saved, now] = kit::runInTransaction(conn, [&]() -> std::pair<QString, qint64> {
        if (code.isEmpty()) {
            const QString next = data::nextNumber(conn, data::Series::Personel);
            QStringList params;
            for (const QString &c : columns) params << QLatin1Char(':') + c;
            conn.exec(QStringLiteral("INSERT INTO personel_tablo (%1, PERSONEL_KODU) VALUES (%2, :KOD)")
                          .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                      QVariantList(values) << next);
            return {next, 0};
        }
        const qint64 claimed = kit::claimVersion(
            conn, {QStringLiteral("personel_tablo"), QStringLiteral("PERSONEL_KODU"), code}, loadedVersion, missingText());
        QStringList sets;
        for (const QString &c : columns) sets << c + QStringLiteral(" = :") + c;
        conn.exec(QStringLiteral("UPDATE personel_tablo SET %1 WHERE PERSONEL_KODU = :OLD_PERSONEL_KODU")
                      .arg(sets.join(QStringLiteral(", "))),
                  QVariantList(values) << code);
        return {code, claimed};
    });
    if (version) *version = now;
    return saved;
}

std::optional<QVariantMap> readStaff(kit::Connection &conn, const QString &code)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT %1, PERSONEL_KODU, SURUM FROM personel_tablo WHERE PERSONEL_KODU = :K")
                                .arg(allColumns().join(QStringLiteral(", "))),
                            {code});
    if (code.isEmpty() || !q.next()) return std::nullopt;
    QVariantMap out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i), q.value(i));
    out[Salary] = QVariant::fromValue(kit::moneyFromVariant(out.value(Salary)));
    out[Date] = kit::dateFromVariant(out.value(Date));
    return out;
}

std::optional<QString> staffDeleteRefusal(kit::Connection &conn, const QString &code)
{
    if (const auto noRight = ::deleteRefusal()) return noRight;
    if (hasLedgerRows(conn, code, false)) return hasLedgerRowsText();
    return std::nullopt;
}

void deleteStaff(kit::Connection &conn, const QString &code, qint64 loadedVersion)
{
    if (const auto noRight = ::deleteRefusal()) throw StaffRefused(*noRight);
    if (code.isEmpty()) return;
    kit::runInTransaction(conn, [&] {
        // The card's row before its ledger, as its writers lock them.
        kit::claimVersion(conn, {QStringLiteral("personel_tablo"), QStringLiteral("PERSONEL_KODU"), code}, loadedVersion,
                          missingText());
        if (hasLedgerRows(conn, code, true)) throw StaffRefused(hasLedgerRowsText());
        conn.exec(QStringLiteral("DELETE FROM personel_tablo WHERE PERSONEL_KODU = :K"), {code});
    });
}

} // namespace staff
