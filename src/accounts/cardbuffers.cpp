/*
 * Copies stored rows into buffer datasets by column name, never by position. A source row travels
 * as a QVariantMap, so it can be taken with currentRow() from one dataset and written to another
 * later. A column the buffer lacks is passed over; one the source lacks is written as an empty
 * value by the customer and vehicle copies, but left alone by fillJobBuffer(). The customer and
 * job fills replace the buffer's content and post, appendJobLines() adds to what is there, and
 * copyVehicleOfJob() writes into an open edit and leaves posting to the caller.
 */
#include "accounts/cardbuffers.h"

#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace accounts {

// The null and isActive() tests come first, so a missing or closed dataset answers false before
// its rows are looked at.
bool holdsRow(const kit::Dataset *ds) { return ds && ds->isActive() && (!ds->isEmpty() || ds->isEditing()); }

QVariantMap currentRow(kit::Dataset &ds)
{
    QVariantMap m;
    if (!ds.isActive() || ds.isEmpty()) return m;
    // Two columns of one name leave a single entry with the later value, since insert() replaces.
    for (int c = 0; c < ds.fieldCount(); ++c) m.insert(ds.fieldDefs()[size_t(c)].name, ds.field(c).value());
    return m;
}

const QStringList &jobDateFields()
{
    static const QStringList f{QStringLiteral("TRAFIK_CIKIS"), QStringLiteral("SON_BAKIM_TARIHI"),
                               QStringLiteral("TESLIMTARIHI"), QStringLiteral("GELIS_TARIHI"),
                               QStringLiteral("G_BASLANGIC"),  QStringLiteral("G_BITIS")};
    return f;
}

namespace {

// Looks a value up by name in any letter case.
QVariant lookup(const QVariantMap &row, const QString &name, bool *found = nullptr)
{
    // The exact name is tried first; only a miss costs the scan through all keys, where the first
    // match in key order wins.
    auto it = row.constFind(name);
    if (it == row.constEnd())
        for (auto j = row.constBegin(); j != row.constEnd(); ++j)
            if (j.key().compare(name, Qt::CaseInsensitive) == 0) {
                it = j;
                break;
            }
    // Tells a column that is absent from one that is present but null; the returned value alone
    // cannot.
    if (found) *found = it != row.constEnd();
    return it == row.constEnd() ? QVariant() : it.value();
}

// A value that gives no valid date clears the field, so no invalid QDate is ever stored in the
// buffer.
void setDateByRule(const kit::Field &f, const QVariant &v)
{
    const QDate d = kit::dateFromVariant(v);
    if (d.isValid()) f.setValue(d);
    else f.clear();
}

// Leaves the dataset in append with its old rows gone; the caller sets the fields and must post.
void beginRow(kit::Dataset &ds)
{
    TDataModule2::emptyBuffer(&ds);
    ds.append();
}

} // namespace

void fillCustomerBuffer(kit::Dataset &customer, const QVariantMap &row, bool withCountryFields)
{
    beginRow(customer);
    static const char *const same[] = {"DURUM",   "HESAP_KODU", "TCKIMLIK",   "HESAP_ADI", "CALISTIGI_YER",
                                       "UNVAN",   "ILGILI",     "VDAIRE",     "VNO",       "CEPTEL",
                                       "ISTEL",   "EVTEL",      "FAX",        "SEHIR",     "ILCE",
                                       "ACIKLAMA", "MAIL",      "ADRES",      "HESAPREFNO", "BORC_TOPLAM",
                                       "ALACAK_TOPLAM", "BAKIYE", "UYARIMESAJ", "UYARIMESAJ_DURUM", "WEB",
                                       "TEL1",    "TEL2",       "VADE",       "PLAKA_NO"};
    for (const char *name : same) {
        const kit::Field f = customer.findField(QLatin1String(name));
        if (f.isValid()) f.setValue(lookup(row, QLatin1String(name)));
    }
    // These two columns are named differently in the buffer, so they cannot go through the list
    // above.
    if (const kit::Field f = customer.findField(QStringLiteral("HESAP_GRUBU")); f.isValid())
        f.setValue(lookup(row, QStringLiteral("GRUBU")));
    if (const kit::Field f = customer.findField(QStringLiteral("KAYIT_TARIHI")); f.isValid())
        setDateByRule(f, lookup(row, QStringLiteral("KAYIT_TARIH")));
    // Without the flag these three fields stay as append() left them.
    if (withCountryFields)
        for (const char *name : {"ULKE", "POSTAKODU", "VNO_ODEME"}) {
            const kit::Field f = customer.findField(QLatin1String(name));
            if (f.isValid()) f.setValue(lookup(row, QLatin1String(name)));
        }
    customer.post();
}

void fillJobBuffer(kit::Dataset &job, const QVariantMap &row, const QStringList &skip)
{
    beginRow(job);
    for (int c = 0; c < job.fieldCount(); ++c) {
        const QString name = job.fieldDefs()[size_t(c)].name;
        // RecId and SAYIM are never taken from the source row, even when it has them; they keep
        // what append() gave them.
        if (name == u"RecId" || name == u"SAYIM" || skip.contains(name, Qt::CaseInsensitive)) continue;
        bool found = false;
        const QVariant v = lookup(row, name, &found);
        // An absent column leaves the field untouched, while a stored null goes on and is written.
        if (!found) continue;
        if (jobDateFields().contains(name)) setDateByRule(job.field(c), v);
        else job.field(c).setValue(v);
    }
    job.post();
}

// Lines already in the buffer stay, so a caller that wants only this job's lines empties it first.
int appendJobLines(kit::Dataset &lines, kit::Connection &conn, const QString &serviceRef)
{
    QSqlQuery q = conn.exec(QStringLiteral("Select * from parca WHERE SERVISREFNO=:SERVISREFNO ORDER BY SN"),
                            {serviceRef});
    static const char *const fields[] = {"SN",        "SERVISNO",  "SERVISREFNO", "SERI_NO",   "MARKA",
                                         "MODEL",     "BIRIMI",    "ISLEM_KODU",  "STOK_KODU", "STOK_ADI",
                                         "PARA_BIRIMI", "BARKOD",  "MIKTAR",      "SATIS_FIYATI", "TUTAR",
                                         "MALIYET",   "BAYI",      "TOPTAN",      "KZ",        "KDV",
                                         "KDVTUTAR",  "TEKNISYEN", "PLAKA_NO",    "ISKONTOTUTAR", "OZELKOD1",
                                         "OZELKOD2",  "SAYIM"};
    int n = 0;
    while (q.next()) {
        lines.append();
        for (const char *name : fields) {
            const kit::Field f = lines.findField(QLatin1String(name));
            if (f.isValid()) f.setValue(q.value(QLatin1String(name)));
        }
        // Worked out in kit::Money from the stored quantity and price, not read from TUTAR: 3 at
        // 12.50 gives 37.50.
        const kit::Money total = kit::moneyFromVariant(q.value(QStringLiteral("MIKTAR")))
                                 * kit::moneyFromVariant(q.value(QStringLiteral("SATIS_FIYATI")));
        if (const kit::Field f = lines.findField(QStringLiteral("TOPLAM")); f.isValid())
            f.setValue(QVariant::fromValue(total));
        lines.post();
        ++n;
    }
    // The appends leave the cursor on the last line; with no lines added it is not moved.
    if (n > 0) lines.first();
    return n;
}

void copyVehicleOfJob(kit::Dataset &job, const QVariantMap &row)
{
    // A job already in append or edit keeps its unsaved values, and only the vehicle fields below
    // are overwritten. Otherwise the current row is edited, or a first one started.
    if (!job.isEditing()) {
        if (job.isEmpty()) job.append();
        else job.edit();
    }
    for (const char *name : {"PLAKA_NO", "ARAC_TIPI", "RENK", "YILI", "MARKA", "MODEL", "SASI_NO", "MOTOR_NO"}) {
        const kit::Field f = job.findField(QLatin1String(name));
        if (f.isValid()) f.setValue(lookup(row, QLatin1String(name)));
    }
    for (const char *name : {"TRAFIK_CIKIS", "G_BASLANGIC", "G_BITIS"}) {
        const kit::Field f = job.findField(QLatin1String(name));
        if (f.isValid()) setDateByRule(f, lookup(row, QLatin1String(name)));
    }
}

} // namespace accounts
