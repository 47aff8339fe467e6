#include "data/numberseries.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"

#include <QSqlQuery>

namespace data {

namespace {

SeriesColumns plain(const char *stem)
{
    const QString s = QString::fromLatin1(stem);
    return {s + QStringLiteral("ONTAKI"), {}, s + QStringLiteral("UZUNLUK"), s + QStringLiteral("REFNO"), {}};
}

struct SeriesRow {
    qint64 sn = 0;
    QString prefix;
    int width = 0;
    qint64 counter = 0;
    std::optional<int> year;
};

// Reads the series from the settings row; with `lock` the row stays locked
// for the rest of the caller's transaction.
SeriesRow readSeries(kit::Connection &conn, const SeriesColumns &cols, bool lock)
{
    // Column names come from the fixed table above, never from the user.
    QString text = QStringLiteral("SELECT SN, COALESCE(`%1`, 0), COALESCE(`%2`, 0)").arg(cols.width, cols.counter);
    text += cols.prefix.isEmpty() ? QStringLiteral(", ''") : QStringLiteral(", COALESCE(`%1`, '')").arg(cols.prefix);
    text += cols.year.isEmpty() ? QStringLiteral(", NULL") : QStringLiteral(", COALESCE(`%1`, 0)").arg(cols.year);
    text += QStringLiteral(" FROM parametreler ORDER BY SN LIMIT 1");
    if (lock) text += QStringLiteral(" FOR UPDATE");
    QSqlQuery q = conn.exec(text);
    if (!q.next()) throw kit::DbError(QStringLiteral("Parametre kaydı bulunamadı: belge numarası verilemiyor."), text);
    SeriesRow r;
    r.sn = q.value(0).toLongLong();
    r.width = q.value(1).toInt();
    r.counter = q.value(2).toLongLong();
    r.prefix = cols.fixedPrefix.isEmpty() ? q.value(3).toString() : cols.fixedPrefix;
    if (!cols.year.isEmpty()) r.year = q.value(4).toInt();
    return r;
}

// Outside a transaction the raise would be committed at once: a document
// that then fails would leave a hole, and nothing would hold the row
// between the read and the write.
void requireTransaction(kit::Connection &conn)
{
    if (conn.transactionDepth() == 0)
        throw kit::DbError(QStringLiteral("Belge numarası yalnızca belgeyi yazan işlem (transaction) içinde alınabilir."));
}

} // namespace

SeriesColumns seriesColumns(Series series)
{
    switch (series) {
    case Series::Hesap: return plain("HESAP");
    case Series::Tahsilat: return plain("TAHSILAT");
    case Series::Tediye: return plain("TEDIYE");
    case Series::Satis: return plain("SATIS");
    case Series::Harici: return plain("HARICI");
    case Series::Devir: {
        SeriesColumns c = plain("HARICI");
        c.prefix.clear();
        c.fixedPrefix = QStringLiteral("Dvr");
        return c;
    }
    case Series::StokHareket: return plain("STKHAR");
    case Series::Stok: return plain("STOK");
    case Series::SatisFatura: {
        SeriesColumns c = plain("SF");
        c.year = QStringLiteral("SFYIL");
        return c;
    }
    case Series::GarantiFatura: return plain("SF");
    case Series::AlisFatura: return plain("AF");
    case Series::Personel: return plain("P");
    case Series::Cek: return plain("CEK");
    case Series::Senet: return plain("SENET");
    case Series::Ciro: return plain("CIRO");
    case Series::Banka: return plain("BANKA");
    case Series::Kasa: return plain("KASA");
    case Series::Virman: return plain("VIRMAN_");
    case Series::Transfer: return plain("TRANSFER");
    case Series::Sayim: return plain("SAYIM");
    case Series::Bildirim: return plain("BILDIRIM");
    case Series::Teklif: return plain("TEKLIF");
    case Series::Cihaz: return plain("CIHAZ");
    }
    throw kit::DbError(QStringLiteral("Bilinmeyen numara serisi."));
}

QString formatDocumentNumber(const QString &prefix, int width, qint64 number, std::optional<int> year)
{
    const QString digits = QString::number(number);
    const qsizetype zeros = qMax<qsizetype>(0, qsizetype(width) - digits.size());
    QString out = prefix;
    if (year) out += QString::number(*year);
    out += QString(zeros, u'0');
    out += digits;
    return out;
}

QString nextDocumentNumber(const QString &prefix, int width, qint64 counter, std::optional<int> year)
{
    return formatDocumentNumber(prefix, width, counter + 1, year);
}

// Every counter is in the one settings row, the lock every numbering writer
// shares: it is taken last, after the writer's document and every card it
// will recompute (cashbank::Postings::lock gives the order), so a writer that
// holds it never waits for anything another writer holds.
DrawnNumber drawNumber(kit::Connection &conn, Series series)
{
    requireTransaction(conn);
    const SeriesColumns cols = seriesColumns(series);
    const SeriesRow row = readSeries(conn, cols, true);
    const qint64 counter = row.counter + 1;
    conn.exec(QStringLiteral("UPDATE parametreler SET `%1` = :REFNO WHERE SN = :SN").arg(cols.counter),
              {counter, row.sn});
    return {formatDocumentNumber(row.prefix, row.width, counter, row.year), counter};
}

QStringList drawNumbers(kit::Connection &conn, Series series, int count)
{
    if (count <= 0) return {};
    requireTransaction(conn);
    const SeriesColumns cols = seriesColumns(series);
    const SeriesRow row = readSeries(conn, cols, true);
    conn.exec(QStringLiteral("UPDATE parametreler SET `%1` = :REFNO WHERE SN = :SN").arg(cols.counter),
              {row.counter + count, row.sn});
    QStringList numbers;
    numbers.reserve(count);
    for (qint64 n = row.counter + 1; n <= row.counter + count; ++n)
        numbers << formatDocumentNumber(row.prefix, row.width, n, row.year);
    return numbers;
}

QString proposeNumber(kit::Connection &conn, Series series)
{
    const SeriesRow row = readSeries(conn, seriesColumns(series), false);
    return nextDocumentNumber(row.prefix, row.width, row.counter, row.year);
}

} // namespace data
