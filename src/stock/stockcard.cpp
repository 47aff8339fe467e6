#include "stock/stockcard.h"

#include "data/linecalc.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"

#include <QSqlQuery>
#include <QVariantMap>

using kit::Money;

namespace stock {

namespace {

// A card code can never take more than this many draws of the series: each
// taken number belongs to a card that already exists.
constexpr int MaxSeriesSkips = 1000;

// The driver binds a null QString as NULL; the card's text columns get an empty text.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
QVariant money(Money m) { return QVariant::fromValue(m); }

// The edited columns with their values, shared by the insert and the update.
QVariantMap editedColumns(const StockCardData &c, const Workstation &ws)
{
    return {
        {QStringLiteral("KULLANICI_ADI"), text(ws.user)},
        {QStringLiteral("HOST"), text(ws.host)},
        {QStringLiteral("IP"), text(ws.ip)},
        {QStringLiteral("ISLEM_KODU"), text(c.operationCode)},
        {QStringLiteral("STOK_ADI"), text(c.name.trimmed())},
        {QStringLiteral("BIRIMI"), text(c.unit)},
        {QStringLiteral("MARKA"), text(c.make)},
        {QStringLiteral("MODEL"), text(c.model)},
        {QStringLiteral("SERI_NO"), text(c.serialNo)},
        {QStringLiteral("ACIKLAMA_1"), text(c.note1)},
        {QStringLiteral("ACIKLAMA_2"), text(c.note2)},
        {QStringLiteral("KRITIKSEVIYE"), c.criticalLevel},
        {QStringLiteral("BIRIMFIYAT"), money(c.salePrice)},
        {QStringLiteral("KDV"), money(c.vatRate)},
        {QStringLiteral("RENK"), text(c.colour)},
        {QStringLiteral("MALIYET"), money(c.cost)},
        {QStringLiteral("BAYI"), money(c.dealerPrice)},
        {QStringLiteral("TOPTAN"), money(c.wholesalePrice)},
        {QStringLiteral("BARKOD"), text(c.barcode)},
        {QStringLiteral("PARA_BIRIMI"), text(c.currency)},
        {QStringLiteral("KDVLIFIYAT"), money(linecalc::vatIncludedPrice(c.salePrice, c.vatRate))},
        {QStringLiteral("RAFNO"), text(c.shelf)},
        {QStringLiteral("OZELKOD1"), text(c.specialCode1)},
        {QStringLiteral("OZELKOD2"), text(c.specialCode2)},
        {QStringLiteral("DONUSUM_KODU"), text(c.unitCode)},
        {QStringLiteral("ISTISNA_KODU"), text(c.exemptionCode)},
        {QStringLiteral("ISTISNA_MADDE"), text(c.exemptionArticle)},
        {QStringLiteral("ISTISNA_ACIKLAMA"), text(c.exemptionText)},
    };
}

QString columnList(const QVariantMap &cols, const QString &pattern)
{
    QStringList parts;
    for (auto it = cols.cbegin(); it != cols.cend(); ++it) parts << pattern.arg(it.key());
    return parts.join(QStringLiteral(", "));
}

void refuseIfInvalid(const StockCardData &card)
{
    if (const auto refusal = StockCards::check(card)) throw *refusal;
}

} // namespace

StockCards::StockCards(kit::Connection &conn) : m_conn(conn) {}

std::optional<StockCardRefused> StockCards::check(const StockCardData &card)
{
    using R = StockCardRefused::Reason;
    if (card.name.trimmed().isEmpty()) return StockCardRefused(R::NameEmpty, QStringLiteral("Stok Adı Boş Geçilemez"));
    if (card.operationCode.trimmed().isEmpty())
        return StockCardRefused(R::OperationCodeEmpty, QStringLiteral("İşlem Kodu Boş Geçilemez"));
    if (card.vatRate.isZero() && card.exemptionCode.trimmed().isEmpty())
        return StockCardRefused(R::ExemptionMissing, QStringLiteral("Lütfen İstisna Kodu Belirtiniz"));
    return std::nullopt;
}

QString StockCards::codeTakenMessage(const QString &code)
{
    return code + QStringLiteral(" Nolu Stok Kodu Başka Bir Stok Tarafından Kullanılmaktadır.") + u'\r'
           + QStringLiteral("Lütfen Stok Kodunu Değiştiriniz.");
}

QString StockCards::missingMessage(const QString &code)
{
    return code + QStringLiteral(" Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir.");
}

QString StockCards::hasMovementsMessage(const QString &code)
{
    return code + QStringLiteral(" Kodlu Stok Kartının Hareketleri Bulunmaktadır.") + u'\r'
           + QStringLiteral("Fatura, Servis, Satış veya Stok Hareketi Görmüş Stok Kartı Silinemez.");
}

bool StockCards::codeExists(const QString &code) const
{
    return m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM stok WHERE STOK_KODU = :STOK_KODU"), {code}).toInt() > 0;
}

std::optional<StockCardRecord> StockCards::read(const QString &code) const
{
    QSqlQuery q = m_conn.exec(
        QStringLiteral("SELECT SN, STOKREFNO, STOK_KODU, STOK_ADI, ISLEM_KODU, MARKA, MODEL, SERI_NO, BIRIMI, "
                       "DONUSUM_KODU, ACIKLAMA_1, ACIKLAMA_2, RENK, BARKOD, PARA_BIRIMI, RAFNO, OZELKOD1, OZELKOD2, "
                       "ISTISNA_KODU, ISTISNA_MADDE, ISTISNA_ACIKLAMA, KRITIKSEVIYE, KDV, BIRIMFIYAT, MALIYET, BAYI, "
                       "TOPTAN, GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE, KDVLIFIYAT, PUANYUZDE, PUANTUTAR, SURUM "
                       "FROM stok WHERE STOK_KODU = :STOK_KODU"),
        {code});
    if (!q.next()) return std::nullopt;
    const auto column = [&q](const char *col) { return q.value(QLatin1String(col)); };
    const auto m = [&column](const char *col) { return kit::moneyFromVariant(column(col)); };
    StockCardRecord r;
    r.sn = column("SN").toInt();
    r.refNo = column("STOKREFNO").toString();
    r.data = stockCardDataFrom(column);
    r.totals = {m("GIREN_MIKTAR"), m("CIKAN_MIKTAR"), m("BAKIYE")};
    r.vatIncluded = m("KDVLIFIYAT");
    r.pointPercent = m("PUANYUZDE");
    r.pointAmount = m("PUANTUTAR");
    r.version = column("SURUM").toLongLong();
    return r;
}

StockCardData stockCardDataFrom(const std::function<QVariant(const char *)> &column)
{
    const auto s = [&column](const char *col) { return column(col).toString(); };
    const auto m = [&column](const char *col) { return kit::moneyFromVariant(column(col)); };
    StockCardData d;
    d.code = s("STOK_KODU");
    d.name = s("STOK_ADI");
    d.operationCode = s("ISLEM_KODU");
    d.make = s("MARKA");
    d.model = s("MODEL");
    d.serialNo = s("SERI_NO");
    d.unit = s("BIRIMI");
    d.unitCode = s("DONUSUM_KODU");
    d.note1 = s("ACIKLAMA_1");
    d.note2 = s("ACIKLAMA_2");
    d.colour = s("RENK");
    d.barcode = s("BARKOD");
    d.currency = s("PARA_BIRIMI");
    d.shelf = s("RAFNO");
    d.specialCode1 = s("OZELKOD1");
    d.specialCode2 = s("OZELKOD2");
    d.exemptionCode = s("ISTISNA_KODU");
    d.exemptionArticle = s("ISTISNA_MADDE");
    d.exemptionText = s("ISTISNA_ACIKLAMA");
    d.criticalLevel = column("KRITIKSEVIYE").toInt();
    d.vatRate = m("KDV");
    d.salePrice = m("BIRIMFIYAT");
    d.cost = m("MALIYET");
    d.dealerPrice = m("BAYI");
    d.wholesalePrice = m("TOPTAN");
    return d;
}

StockCards::Created StockCards::create(const StockCardData &card, const Workstation &ws)
{
    refuseIfInvalid(card);
    const QString typed = card.code.trimmed();
    Created made;
    try {
        kit::Transaction tx(m_conn);
        // A typed code is checked before the number is drawn, without locking
        // the card: the counter is the last lock a writer takes, and a code
        // taken between this check and the insert is refused by the unique
        // index (below). Drawn numbers are checked with the counter held, so
        // two workstations creating cards take turns there.
        if (!typed.isEmpty() && codeExists(typed))
            throw StockCardRefused(StockCardRefused::Reason::CodeTaken, codeTakenMessage(typed));
        made.refNo = data::nextNumber(m_conn, data::Series::Stok);
        if (!typed.isEmpty()) {
            made.code = typed;
        } else {
            // A card imported or typed with a code that looks like a series
            // number would collide with the unique code: skip such numbers.
            made.code = made.refNo;
            for (int i = 0; i < MaxSeriesSkips && codeExists(made.code); ++i) {
                made.refNo = data::nextNumber(m_conn, data::Series::Stok);
                made.code = made.refNo;
            }
        }
        QVariantMap cols = editedColumns(card, ws);
        cols.insert(QStringLiteral("STOKREFNO"), made.refNo);
        cols.insert(QStringLiteral("STOK_KODU"), made.code);
        m_conn.execNamed(QStringLiteral("INSERT INTO stok (%1) VALUES (%2)")
                             .arg(columnList(cols, QStringLiteral("%1")), columnList(cols, QStringLiteral(":%1"))),
                         cols);
        tx.commit();
    } catch (const kit::DbError &) {
        // Another writer (the stock import) took the code between the check
        // and the insert: the unique index refused it.
        if (!made.code.isEmpty() && codeExists(made.code))
            throw StockCardRefused(StockCardRefused::Reason::CodeTaken, codeTakenMessage(made.code));
        throw;
    }
    return made;
}

qint64 StockCards::update(const QString &code, const StockCardData &card, const Workstation &ws, qint64 loadedVersion)
{
    refuseIfInvalid(card);
    QVariantMap cols = editedColumns(card, ws);
    QVariantMap values = cols;
    values.insert(QStringLiteral("OLD_STOK_KODU"), code);
    const QString update =
        QStringLiteral("UPDATE stok SET %1 WHERE STOK_KODU = :OLD_STOK_KODU").arg(columnList(cols, QStringLiteral("%1 = :%1")));
    return kit::runInTransaction(m_conn, [&] {
        // The card's row is the first lock the save takes.
        const qint64 version = kit::claimVersion(m_conn, {QStringLiteral("stok"), QStringLiteral("STOK_KODU"), code},
                                                 loadedVersion, missingMessage(code));
        m_conn.execNamed(update, values);
        return version;
    });
}

int StockCards::usageCount(const QString &code) const { return usageCount(code, false); }

int StockCards::usageCount(const QString &code, bool lock) const
{
    // A shared lock keeps new rows of the code out until the deletion commits.
    const QString tail = lock ? QStringLiteral(" LOCK IN SHARE MODE") : QString();
    int n = 0;
    for (const char *sql : {"SELECT COUNT(*) FROM stok_hareket WHERE STOK_KODU = :K", "SELECT COUNT(*) FROM parca WHERE STOK_KODU = :K",
                            "SELECT COUNT(*) FROM fatura_alt WHERE STOKKODU = :K",
                            "SELECT COUNT(*) FROM perakende_tablo WHERE STOK_KODU = :K"})
        n += m_conn.scalar(QString::fromLatin1(sql) + tail, {code}).toInt();
    return n;
}

void StockCards::remove(const QString &code, qint64 loadedVersion, const std::function<void()> &audit)
{
    kit::runInTransaction(m_conn, [&] {
        kit::Transaction tx(m_conn);
        // The card's row first, as every writer of its movements locks it:
        // one that holds it has its movement in before the check below, and
        // one that comes later finds the card gone.
        kit::claimVersion(m_conn, {QStringLiteral("stok"), QStringLiteral("STOK_KODU"), code}, loadedVersion,
                          missingMessage(code));
        if (usageCount(code, true) > 0)
            throw StockCardRefused(StockCardRefused::Reason::HasMovements, hasMovementsMessage(code));
        m_conn.execNamed(QStringLiteral("DELETE FROM stok WHERE STOK_KODU = :STOK_KODU"), {{QStringLiteral("STOK_KODU"), code}});
        // An open count lists the card no more: its approval writes no movement under it.
        m_conn.execNamed(QStringLiteral("DELETE FROM sayimgecici WHERE STOK_KODU = :STOK_KODU"),
                         {{QStringLiteral("STOK_KODU"), code}});
        if (audit) audit();
        tx.commit();
    });
}

} // namespace stock
