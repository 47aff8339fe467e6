#include "stock/stockledger.h"

#include "kit/db/connection.h"
#include "kit/db/sqltext.h"
#include "kit/db/transaction.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace stock {

bool kind::isKnown(const QString &gc) { return gc == In || gc == Out || gc == Return || gc == Warranty; }

bool operation::isKnown(const QString &islem)
{
    return islem == Voucher || islem == Transfer || islem == Service || islem == SalesInvoice
           || islem == PurchaseInvoice || islem == WarrantyInvoice || islem == RetailSale || islem == Count;
}

namespace {

// Codes per recompute statement: far below the server's placeholder limit, and
// more than any document carries, so a save is one statement in practice.
constexpr int CodesPerStatement = 500;

const QString SupersededNo = QStringLiteral("false");
const QString SupersededYes = QStringLiteral("true");

// The balance rule as a derived table of (STOK_KODU, giren, cikan) over the
// rows that still count. `where` narrows it further (may be empty).
QString balanceSubquery(const QString &where)
{
    return QStringLiteral(
               "SELECT h.STOK_KODU, "
               "SUM(CASE WHEN h.GC IN (:GIRIS, :IADE) THEN h.MIKTAR ELSE 0 END) AS giren, "
               "SUM(CASE WHEN h.GC = :CIKIS THEN h.MIKTAR ELSE 0 END) AS cikan "
               "FROM stok_hareket AS h "
               "WHERE h.SAYIM = :SAYIM%1 "
               "GROUP BY h.STOK_KODU")
        .arg(where);
}

QVariantMap ruleValues()
{
    return {{QStringLiteral("GIRIS"), kind::In},
            {QStringLiteral("IADE"), kind::Return},
            {QStringLiteral("CIKIS"), kind::Out},
            {QStringLiteral("SAYIM"), SupersededNo}};
}

// One UPDATE for all the given codes (or for every card when `codes` is null).
void recomputeStatement(kit::Connection &conn, const QStringList *codes)
{
    QVariantMap values = ruleValues();
    const QString in = codes ? kit::sqltext::inList(*codes, values) : QString();
    const QString innerWhere = codes ? QStringLiteral(" AND h.STOK_KODU IN (%1)").arg(in) : QString();
    const QString outerWhere = codes ? QStringLiteral(" WHERE s.STOK_KODU IN (%1)").arg(in) : QString();
    conn.execNamed(QStringLiteral("UPDATE stok AS s "
                                  "LEFT JOIN (%1) AS t ON t.STOK_KODU = s.STOK_KODU "
                                  "SET s.GIREN_MIKTAR = IFNULL(t.giren, 0), "
                                  "s.CIKAN_MIKTAR = IFNULL(t.cikan, 0), "
                                  "s.BAKIYE = IFNULL(t.giren, 0) - IFNULL(t.cikan, 0)%2")
                       .arg(balanceSubquery(innerWhere), outerWhere),
                   values);
}

// The driver binds a null QString as SQL NULL; a text column a writer fills
// gets an empty text instead, as its default would be.
QVariant textValue(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

} // namespace

StockLedger::StockLedger(kit::Connection &conn) : m_conn(conn) {}

void StockLedger::lockCards(const QStringList &codes)
{
    if (m_conn.transactionDepth() == 0) throw std::logic_error("stock cards are locked inside the writer's transaction");
    if (m_lockedIn != m_conn.transactionSerial()) {
        m_locked.clear();
        m_lockedIn = m_conn.transactionSerial();
    }
    QStringList missing;
    for (const QString &c : codes)
        if (!m_locked.contains(c) && !missing.contains(c)) missing << c;
    missing.sort();
    // The unique index on the code gives the order the rows are locked in.
    for (int i = 0; i < missing.size(); i += CodesPerStatement) {
        const QStringList chunk = missing.mid(i, CodesPerStatement);
        QVariantMap values;
        m_conn.execNamed(QStringLiteral("SELECT STOK_KODU FROM stok WHERE STOK_KODU IN (%1) ORDER BY STOK_KODU FOR UPDATE")
                             .arg(kit::sqltext::inList(chunk, values)),
                         values);
        for (const QString &c : chunk) m_locked.insert(c);
    }
}

QStringList StockLedger::lockCardsOf(const QString &codeQuery, const QVariantMap &values)
{
    QSqlQuery seen = m_conn.execNamed(codeQuery, values);
    lockCards(kit::sqltext::distinctFirstColumn(seen));
    QSqlQuery locked = m_conn.execNamed(codeQuery + QStringLiteral(" FOR UPDATE"), values);
    const QStringList codes = kit::sqltext::distinctFirstColumn(locked);
    lockCards(codes);
    return codes;
}

int StockLedger::post(const StockMovement &m)
{
    if (!kind::isKnown(m.kind))
        throw std::invalid_argument("unknown stock movement kind: " + m.kind.toStdString());
    if (!operation::isKnown(m.operation))
        throw std::invalid_argument("unknown stock movement operation: " + m.operation.toStdString());
    if (m.quantity < kit::Money())
        throw std::invalid_argument("a stock movement's quantity is never negative");

    kit::Transaction tx(m_conn);
    lockCards({m.code});
    const QSqlQuery q = m_conn.execNamed(
        QStringLiteral(
            "INSERT INTO stok_hareket (TARIH, REFNO, PERSONELADI, KULLANICI_ADI, GC, ISLEM, HOST, IP, KDV, "
            "ISKONTOTUTARI, KDVTUTARI, TOPLAM, ISLEM_KODU, HESAP_KODU, HESAP_ADI, STOKREFNO, STOK_GRUBU, "
            "STOK_KODU, STOK_ADI, SERI_NO, BARKOD, MALIYET, BAYI, TOPTAN, KZ, BIRIMI, BIRIM_FIYAT, TUTAR, "
            "ACIKLAMA, MARKA, MODEL, MIKTAR, PARA_BIRIMI, OZELKOD1, OZELKOD2, SAYIM, PARCA_SN) VALUES "
            "(:TARIH, :REFNO, :PERSONELADI, :KULLANICI_ADI, :GC, :ISLEM, :HOST, :IP, :KDV, "
            ":ISKONTOTUTARI, :KDVTUTARI, :TOPLAM, :ISLEM_KODU, :HESAP_KODU, :HESAP_ADI, :STOKREFNO, :STOK_GRUBU, "
            ":STOK_KODU, :STOK_ADI, :SERI_NO, :BARKOD, :MALIYET, :BAYI, :TOPTAN, :KZ, :BIRIMI, :BIRIM_FIYAT, :TUTAR, "
            ":ACIKLAMA, :MARKA, :MODEL, :MIKTAR, :PARA_BIRIMI, :OZELKOD1, :OZELKOD2, :SAYIM, :PARCA_SN)"),
        {
            {QStringLiteral("TARIH"), m.date},
            {QStringLiteral("REFNO"), textValue(m.refNo)},
            {QStringLiteral("PERSONELADI"), textValue(m.staff)},
            {QStringLiteral("KULLANICI_ADI"), textValue(m.user)},
            {QStringLiteral("GC"), textValue(m.kind)},
            {QStringLiteral("ISLEM"), textValue(m.operation)},
            {QStringLiteral("HOST"), textValue(m.host)},
            {QStringLiteral("IP"), textValue(m.ip)},
            {QStringLiteral("KDV"), QVariant::fromValue(m.vatRate)},
            {QStringLiteral("ISKONTOTUTARI"), QVariant::fromValue(m.discount)},
            {QStringLiteral("KDVTUTARI"), QVariant::fromValue(m.vatAmount)},
            {QStringLiteral("TOPLAM"), QVariant::fromValue(m.total)},
            {QStringLiteral("ISLEM_KODU"), textValue(m.operationCode)},
            {QStringLiteral("HESAP_KODU"), textValue(m.accountCode)},
            {QStringLiteral("HESAP_ADI"), textValue(m.accountName)},
            {QStringLiteral("STOKREFNO"), textValue(m.cardRef)},
            {QStringLiteral("STOK_GRUBU"), textValue(m.group)},
            {QStringLiteral("STOK_KODU"), textValue(m.code)},
            {QStringLiteral("STOK_ADI"), textValue(m.name)},
            {QStringLiteral("SERI_NO"), textValue(m.serialNo)},
            {QStringLiteral("BARKOD"), textValue(m.barcode)},
            {QStringLiteral("MALIYET"), QVariant::fromValue(m.cost)},
            {QStringLiteral("BAYI"), QVariant::fromValue(m.dealerPrice)},
            {QStringLiteral("TOPTAN"), QVariant::fromValue(m.wholesalePrice)},
            {QStringLiteral("KZ"), QVariant::fromValue(m.profit)},
            {QStringLiteral("BIRIMI"), textValue(m.unit)},
            {QStringLiteral("BIRIM_FIYAT"), QVariant::fromValue(m.unitPrice)},
            {QStringLiteral("TUTAR"), QVariant::fromValue(m.amount)},
            {QStringLiteral("ACIKLAMA"), textValue(m.note)},
            {QStringLiteral("MARKA"), textValue(m.make)},
            {QStringLiteral("MODEL"), textValue(m.model)},
            {QStringLiteral("MIKTAR"), QVariant::fromValue(m.quantity)},
            {QStringLiteral("PARA_BIRIMI"), textValue(m.currency)},
            {QStringLiteral("OZELKOD1"), textValue(m.specialCode1)},
            {QStringLiteral("OZELKOD2"), textValue(m.specialCode2)},
            {QStringLiteral("SAYIM"), m.superseded ? SupersededYes : SupersededNo},
            {QStringLiteral("PARCA_SN"), m.partLineSn},
        });
    const int sn = q.lastInsertId().toInt();
    tx.commit();
    m_touched.insert(m.code);
    return sn;
}

QStringList StockLedger::removeDocument(const QString &refNo, const QString &op, const QString &code)
{
    if (refNo.trimmed().isEmpty()) throw std::invalid_argument("removing a document's movements needs its number");
    QString where = QStringLiteral(" WHERE REFNO = :REFNO");
    QVariantMap values{{QStringLiteral("REFNO"), refNo}};
    if (!op.isEmpty()) {
        where += QStringLiteral(" AND ISLEM = :ISLEM");
        values.insert(QStringLiteral("ISLEM"), op);
    }
    if (!code.isEmpty()) {
        where += QStringLiteral(" AND STOK_KODU = :STOK_KODU");
        values.insert(QStringLiteral("STOK_KODU"), code);
    }
    return removeWhere(where, values);
}

QStringList StockLedger::removePartLineMovement(int partLineSn, const QString &refNo)
{
    if (partLineSn <= 0) return {};
    const QString where = QStringLiteral(" WHERE PARCA_SN = :PARCA_SN AND PARCA_SN > 0 AND REFNO = :REFNO");
    const QVariantMap values{{QStringLiteral("PARCA_SN"), partLineSn}, {QStringLiteral("REFNO"), refNo}};
    return removeWhere(where, values);
}

void StockLedger::reassignAccount(const QString &refNo, const QString &fromAccount, const QString &toCode,
                                  const QString &toName)
{
    m_conn.execNamed(QStringLiteral("UPDATE stok_hareket SET HESAP_KODU = :TO_CODE, HESAP_ADI = :TO_NAME "
                                    "WHERE HESAP_KODU = :FROM_CODE AND REFNO = :REFNO"),
                     {{QStringLiteral("TO_CODE"), toCode},
                      {QStringLiteral("TO_NAME"), toName},
                      {QStringLiteral("FROM_CODE"), fromAccount},
                      {QStringLiteral("REFNO"), refNo}});
}

QStringList StockLedger::removeWhere(const QString &where, const QVariantMap &values)
{
    kit::Transaction tx(m_conn);
    // The rows stay locked from here, so the codes are exactly those of the rows deleted next.
    const QStringList codes = lockCardsOf(QStringLiteral("SELECT DISTINCT STOK_KODU FROM stok_hareket%1").arg(where), values);
    m_conn.execNamed(QStringLiteral("DELETE FROM stok_hareket%1").arg(where), values);
    tx.commit();
    for (const QString &c : codes) m_touched.insert(c);
    return codes;
}

void StockLedger::recompute(const QStringList &codes)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &c : codes)
        if (!seen.contains(c)) {
            seen.insert(c);
            unique << c;
        }
    if (unique.isEmpty()) return;
    kit::Transaction tx(m_conn);
    lockCards(unique);
    for (int i = 0; i < unique.size(); i += CodesPerStatement) {
        const QStringList chunk = unique.mid(i, CodesPerStatement);
        recomputeStatement(m_conn, &chunk);
    }
    tx.commit();
}

void StockLedger::recomputeAll()
{
    kit::Transaction tx(m_conn);
    m_conn.select(QStringLiteral("SELECT STOK_KODU FROM stok ORDER BY STOK_KODU FOR UPDATE"));
    recomputeStatement(m_conn, nullptr);
    tx.commit();
}

void StockLedger::recomputeTouched()
{
    const QStringList codes = touchedCodes();
    recompute(codes);
    m_touched.clear();
}

QStringList StockLedger::touchedCodes() const
{
    QStringList codes(m_touched.cbegin(), m_touched.cend());
    codes.sort();
    return codes;
}

StockTotals StockLedger::journalTotals(const QString &code) const
{
    QVariantMap values = ruleValues();
    values.insert(QStringLiteral("STOK_KODU"), code);
    QSqlQuery q = m_conn.execNamed(balanceSubquery(QStringLiteral(" AND h.STOK_KODU = :STOK_KODU")), values);
    StockTotals t;
    if (q.next()) {
        t.in = kit::moneyFromVariant(q.value(1));
        t.out = kit::moneyFromVariant(q.value(2));
        t.balance = t.in - t.out;
    }
    return t;
}

StockTotals StockLedger::storedTotals(const QString &code) const
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE FROM stok WHERE STOK_KODU = :STOK_KODU"),
                              {code});
    StockTotals t;
    if (q.next()) {
        t.in = kit::moneyFromVariant(q.value(0));
        t.out = kit::moneyFromVariant(q.value(1));
        t.balance = kit::moneyFromVariant(q.value(2));
    }
    return t;
}

} // namespace stock
