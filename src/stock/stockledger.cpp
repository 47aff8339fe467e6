#include "stock/stockledger.h"

#include "stock/stockcard.h"

#include "kit/db/columnkeys.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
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
// rows that still count. `where` narrows it further (may be empty); `lock`
// ends the statement (a locking clause, or empty).
QString balanceSubquery(const QString &where, const QString &lock = {})
{
    return QStringLiteral(
               "SELECT h.STOK_KODU, "
               "SUM(CASE WHEN h.GC IN (:GIRIS, :IADE) THEN h.MIKTAR ELSE 0 END) AS giren, "
               "SUM(CASE WHEN h.GC = :CIKIS THEN h.MIKTAR ELSE 0 END) AS cikan "
               "FROM stok_hareket AS h "
               "WHERE h.SAYIM = :SAYIM%1 "
               "GROUP BY h.STOK_KODU%2")
        .arg(where, lock);
}

QVariantMap ruleValues()
{
    return {{QStringLiteral("GIRIS"), kind::In},
            {QStringLiteral("IADE"), kind::Return},
            {QStringLiteral("CIKIS"), kind::Out},
            {QStringLiteral("SAYIM"), SupersededNo}};
}

// Every card at once, on the server: one UPDATE over the whole journal. A
// total beyond what the program can read back refuses the operation whole,
// naming the first such card.
void recomputeEveryCard(kit::Connection &conn)
{
    const QVariantMap values = ruleValues();
    {
        QVariantMap check = values;
        const QString over = kit::sqltext::totalsBeyondMoney(QStringLiteral("CASE WHEN h.GC IN (:GIRIS, :IADE) THEN h.MIKTAR ELSE 0 END"),
                                                             QStringLiteral("CASE WHEN h.GC = :CIKIS THEN h.MIKTAR ELSE 0 END"),
                                                             check);
        QSqlQuery beyond = conn.execNamed(QStringLiteral("SELECT h.STOK_KODU FROM stok_hareket AS h WHERE h.SAYIM = :SAYIM "
                                                         "GROUP BY h.STOK_KODU HAVING %1 ORDER BY h.STOK_KODU LIMIT 1")
                                              .arg(over),
                                          check);
        if (beyond.next())
            throw kit::NumberError(kit::sqltext::totalBeyondMoneyText(QStringLiteral("Stok Kartı: ") + beyond.value(0).toString()));
    }
    conn.execNamed(QStringLiteral("UPDATE stok AS s "
                                  "LEFT JOIN (%1) AS t ON t.STOK_KODU = s.STOK_KODU "
                                  "SET s.GIREN_MIKTAR = IFNULL(t.giren, 0), "
                                  "s.CIKAN_MIKTAR = IFNULL(t.cikan, 0), "
                                  "s.BAKIYE = IFNULL(t.giren, 0) - IFNULL(t.cikan, 0)")
                       .arg(balanceSubquery(QString())),
                   values);
}

// The journal's sums of one card, as the balance rule gives them.
struct CardSums {
    QString code;         // as the group names it
    kit::Money in, out, balance;
};

// The given cards (a few hundred at most), their journal read once: the sums
// per code come to the program, which refuses a total it could not read back
// (naming the first such card in code order) and otherwise writes exactly
// those sums, with one UPDATE that reads no journal row. The sums are a
// locking read: the transaction may have taken its snapshot before it locked
// the cards, and only the latest committed rows give the true totals.
void recomputeCards(kit::Connection &conn, const QStringList &codes)
{
    QVariantMap values = ruleValues();
    const QString in = kit::sqltext::inList(codes, values);
    QSqlQuery q = conn.execNamed(balanceSubquery(QStringLiteral(" AND h.STOK_KODU IN (%1)").arg(in),
                                                 QStringLiteral(" ORDER BY h.STOK_KODU LOCK IN SHARE MODE")),
                                 values);
    std::vector<CardSums> sums;
    while (q.next()) {
        CardSums c{q.value(0).toString(), {}, {}, {}};
        // Either sum, or the balance between them, beyond what Money holds.
        try {
            c.in = kit::moneyFromVariant(q.value(1));
            c.out = kit::moneyFromVariant(q.value(2));
            c.balance = c.in - c.out;
        } catch (const kit::NumberError &) {
            throw kit::NumberError(kit::sqltext::totalBeyondMoneyText(QStringLiteral("Stok Kartı: ") + c.code));
        }
        sums.push_back(c);
    }

    // The sums by the code each group names, so a card meets its group by the
    // column's own comparison, as in a join on the journal; a card without
    // rows that count gets 0 / 0 / 0.
    QVariantList bound;
    QStringList rows;
    for (const CardSums &c : sums) {
        rows << (rows.isEmpty() ? QStringLiteral("SELECT :K AS STOK_KODU, :G AS giren, :C AS cikan, :B AS bakiye")
                                : QStringLiteral("SELECT :K, :G, :C, :B"));
        bound << c.code << QVariant::fromValue(c.in) << QVariant::fromValue(c.out) << QVariant::fromValue(c.balance);
    }
    QStringList marks;
    for (const QString &code : codes) {
        marks << QStringLiteral(":S");
        bound << code;
    }
    if (rows.isEmpty()) {
        conn.exec(QStringLiteral("UPDATE stok SET GIREN_MIKTAR = 0, CIKAN_MIKTAR = 0, BAKIYE = 0 WHERE STOK_KODU IN (%1)")
                      .arg(marks.join(u',')),
                  bound);
        return;
    }
    conn.exec(QStringLiteral("UPDATE stok AS s LEFT JOIN (%1) AS t ON t.STOK_KODU = s.STOK_KODU "
                             "SET s.GIREN_MIKTAR = IFNULL(t.giren, 0), s.CIKAN_MIKTAR = IFNULL(t.cikan, 0), "
                             "s.BAKIYE = IFNULL(t.bakiye, 0) WHERE s.STOK_KODU IN (%2)")
                  .arg(rows.join(QStringLiteral(" UNION ALL ")), marks.join(u',')),
              bound);
}

// The driver binds a null QString as SQL NULL; a text column a writer fills
// gets an empty text instead, as its default would be.
QVariant textValue(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

} // namespace

StockLedger::StockLedger(kit::Connection &conn) : m_conn(conn) {}

// Stock cards come after the writer's document row and before its accounts,
// cash boxes and banks (cashbank::Postings::lock) and its number counter,
// which every writer takes last; see Postings::lock for the whole order.
void StockLedger::lockCards(const QStringList &codes)
{
    syncLocks();
    if (m_allLocked) return;
    // A set of what is listed: a writer may name tens of thousands of cards.
    const QSet<QString> wanted(codes.cbegin(), codes.cend());
    QStringList missing;
    for (const QString &c : wanted)
        if (!m_locked.contains(c)) missing << c;
    missing.sort();
    // The unique index on the code gives the order the rows are locked in.
    // A code without a card is not remembered: it is asked again the next
    // time, so a writer about to post to it learns that it is still gone.
    for (int i = 0; i < missing.size(); i += CodesPerStatement) {
        const QStringList chunk = missing.mid(i, CodesPerStatement);
        QVariantMap values;
        QSqlQuery q = m_conn.execNamed(QStringLiteral("SELECT STOK_KODU FROM stok WHERE STOK_KODU IN (%1) ORDER BY STOK_KODU FOR UPDATE")
                                           .arg(kit::sqltext::inList(chunk, values)),
                                       values);
        QSet<QString> found;
        while (q.next()) found.insert(kit::columnKey(q.value(0).toString()));
        for (const QString &c : chunk)
            if (found.contains(kit::columnKey(c))) m_locked.insert(c);
    }
}

void StockLedger::lockPostedCards(const QStringList &codes)
{
    lockCards(codes);
    if (m_allLocked) {
        // Every card was locked at once (a count load): look the codes up.
        QStringList real;
        for (const QString &c : codes)
            if (!c.trimmed().isEmpty()) real << c;
        const QSet<QString> found = kit::columnKeysOnFile(m_conn, QStringLiteral("stok"), QStringLiteral("STOK_KODU"), real);
        for (const QString &c : real)
            if (!found.contains(kit::columnKey(c))) throw kit::RecordConflict(kit::RecordConflict::Removed, StockCards::missingMessage(c));
        return;
    }
    // A line without a code names no card (a service or a note): nothing to find.
    QStringList gone;
    for (const QString &c : codes)
        if (!c.trimmed().isEmpty() && !m_locked.contains(c)) gone << c;
    if (gone.isEmpty()) return;
    gone.sort();
    throw kit::RecordConflict(kit::RecordConflict::Removed, StockCards::missingMessage(gone.first()));
}

void StockLedger::syncLocks()
{
    if (m_conn.transactionDepth() == 0) throw std::logic_error("stock cards are locked inside the writer's transaction");
    if (m_lockedIn != m_conn.transactionSerial()) {
        m_locked.clear();
        m_allLocked = false;
        m_lockedIn = m_conn.transactionSerial();
    }
}

QStringList StockLedger::lockCardsIn(const QString &codeQuery, const QVariantMap &values)
{
    syncLocks();
    // A join rather than an IN list: a count names every card at once.
    QSqlQuery q = m_conn.execNamed(QStringLiteral("SELECT s.STOK_KODU FROM stok AS s JOIN (%1) AS c ON c.STOK_KODU = s.STOK_KODU "
                                    "ORDER BY s.STOK_KODU FOR UPDATE")
                         .arg(codeQuery),
                     values);
    return kit::sqltext::distinctFirstColumn(q);
}

QStringList StockLedger::lockCardsOf(const QString &codeQuery, const QVariantMap &values, const QStringList &alsoLock)
{
    QSqlQuery seen = m_conn.execNamed(codeQuery, values);
    lockCards(kit::sqltext::distinctFirstColumn(seen) + alsoLock);
    QSqlQuery locked = m_conn.execNamed(codeQuery + QStringLiteral(" FOR UPDATE"), values);
    const QStringList codes = kit::sqltext::distinctFirstColumn(locked);
    lockCards(codes);
    return codes;
}

namespace {

// The journal's columns as the writers fill them, in the insert's order.
const char *const MovementColumns[] = {
    "TARIH", "REFNO", "PERSONELADI", "KULLANICI_ADI", "GC", "ISLEM", "HOST", "IP", "KDV", "ISKONTOTUTARI", "KDVTUTARI",
    "TOPLAM", "ISLEM_KODU", "HESAP_KODU", "HESAP_ADI", "STOKREFNO", "STOK_GRUBU", "STOK_KODU", "STOK_ADI", "SERI_NO",
    "BARKOD", "MALIYET", "BAYI", "TOPTAN", "KZ", "BIRIMI", "BIRIM_FIYAT", "TUTAR", "ACIKLAMA", "MARKA", "MODEL", "MIKTAR",
    "PARA_BIRIMI", "OZELKOD1", "OZELKOD2", "SAYIM", "PARCA_SN"};

QVariantList movementValues(const StockMovement &m)
{
    const auto money = [](const kit::Money &v) { return QVariant::fromValue(v); };
    return {m.date,
            textValue(m.refNo),
            textValue(m.staff),
            textValue(m.user),
            textValue(m.kind),
            textValue(m.operation),
            textValue(m.host),
            textValue(m.ip),
            money(m.vatRate),
            money(m.discount),
            money(m.vatAmount),
            money(m.total),
            textValue(m.operationCode),
            textValue(m.accountCode),
            textValue(m.accountName),
            textValue(m.cardRef),
            textValue(m.group),
            textValue(m.code),
            textValue(m.name),
            textValue(m.serialNo),
            textValue(m.barcode),
            money(m.cost),
            money(m.dealerPrice),
            money(m.wholesalePrice),
            money(m.profit),
            textValue(m.unit),
            money(m.unitPrice),
            money(m.amount),
            textValue(m.note),
            textValue(m.make),
            textValue(m.model),
            money(m.quantity),
            textValue(m.currency),
            textValue(m.specialCode1),
            textValue(m.specialCode2),
            m.superseded ? SupersededYes : SupersededNo,
            m.partLineSn};
}

// Rows per insert statement: a document's lines in one round trip, far
// below the server's placeholder limit.
constexpr int MovementsPerStatement = 200;

} // namespace

int StockLedger::post(const StockMovement &m) { return post(std::vector<StockMovement>{m}); }

int StockLedger::post(const std::vector<StockMovement> &movements)
{
    for (const StockMovement &m : movements) {
        if (!kind::isKnown(m.kind))
            throw std::invalid_argument("unknown stock movement kind: " + m.kind.toStdString());
        if (!operation::isKnown(m.operation))
            throw std::invalid_argument("unknown stock movement operation: " + m.operation.toStdString());
        if (m.quantity < kit::Money())
            throw std::invalid_argument("a stock movement's quantity is never negative");
    }
    if (movements.empty()) return 0;

    kit::Transaction tx(m_conn);
    QStringList codes;
    for (const StockMovement &m : movements) codes << m.code;
    lockPostedCards(codes);
    // Values go by position, so every row carries the same marks: the
    // statement is built without naming each of its thousands of values.
    QStringList columns, marks;
    for (const char *c : MovementColumns) {
        columns << QString::fromLatin1(c);
        marks << u':' + columns.last();
    }
    const QString rowMarks = u'(' + marks.join(u',') + u')';
    int first = 0;
    for (size_t i = 0; i < movements.size(); i += MovementsPerStatement) {
        const size_t end = std::min(movements.size(), i + MovementsPerStatement);
        QStringList rows;
        QVariantList values;
        values.reserve(qsizetype(end - i) * columns.size());
        for (size_t k = i; k < end; ++k) {
            rows << rowMarks;
            values << movementValues(movements[k]);
        }
        const QSqlQuery q = m_conn.exec(
            QStringLiteral("INSERT INTO stok_hareket (%1) VALUES %2").arg(columns.join(QStringLiteral(", ")), rows.join(u',')),
            values);
        // The first row of a multi-row insert gets the first number.
        if (i == 0) first = q.lastInsertId().toInt();
    }
    tx.commit();
    for (const StockMovement &m : movements) m_touched.insert(m.code);
    return first;
}

QStringList StockLedger::removeDocument(const QString &refNo, const QString &op, const QString &code,
                                        const QStringList &alsoLock)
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
    return removeWhere(where, values, alsoLock);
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

QStringList StockLedger::removeWhere(const QString &where, const QVariantMap &values, const QStringList &alsoLock)
{
    kit::Transaction tx(m_conn);
    // The rows stay locked from here, so the codes are exactly those of the rows deleted next.
    const QStringList codes =
        lockCardsOf(QStringLiteral("SELECT DISTINCT STOK_KODU FROM stok_hareket%1").arg(where), values, alsoLock);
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
        recomputeCards(m_conn, chunk);
    }
    tx.commit();
}

void StockLedger::recomputeAll()
{
    kit::Transaction tx(m_conn);
    m_conn.select(QStringLiteral("SELECT STOK_KODU FROM stok ORDER BY STOK_KODU FOR UPDATE"));
    recomputeEveryCard(m_conn);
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

// Superseding a count's journal rewrites SAYIM in each row and in the wide
// indexes that carry it. The rows are listed from the code index first (only
// the live movements of the counted codes, not the journal's history) and
// then written in table order, where a join on the codes read every row of
// the table.
void StockLedger::supersedeCounted(const QString &sheet)
{
    m_conn.exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE counted_rows (SN INT NOT NULL PRIMARY KEY)"));
    m_conn.exec(QStringLiteral("INSERT INTO counted_rows (SN) SELECT h.SN FROM stok_hareket AS h "
                               "WHERE h.SAYIM = :NO AND h.STOK_KODU IN (SELECT STOK_KODU FROM %1)")
                    .arg(sheet),
                {SupersededNo});
    m_conn.exec(QStringLiteral("UPDATE counted_rows AS t STRAIGHT_JOIN stok_hareket AS h ON h.SN = t.SN SET h.SAYIM = :YES"),
                {SupersededYes});
    m_conn.exec(QStringLiteral("DROP TEMPORARY TABLE counted_rows"));
}

int StockLedger::applyCount(const QString &sheet, const QDate &date)
{
    kit::Transaction tx(m_conn);
    lockCardsIn(QStringLiteral("SELECT DISTINCT STOK_KODU FROM %1").arg(sheet));
    supersedeCounted(sheet);
    QSqlQuery inserted = m_conn.execNamed(
        QStringLiteral("INSERT INTO stok_hareket (TARIH, REFNO, ISLEM, STOKREFNO, ISLEM_KODU, STOK_KODU, STOK_ADI, BIRIMI, "
                       "MIKTAR, GC, SAYIM, PARCA_SN) "
                       "SELECT :TARIH, g.STOK_KODU, :ISLEM, g.STOK_KODU, :KOD, g.STOK_KODU, IFNULL(g.STOK_ADI, ''), "
                       "IFNULL(g.BIRIMI, ''), IFNULL(g.YENI_BAKIYE, 0), :GC, :NO, 0 "
                       "FROM %1 AS g ORDER BY g.STOK_ADI, g.SN")
            .arg(sheet),
        {{QStringLiteral("TARIH"), date},
         {QStringLiteral("ISLEM"), operation::Count},
         {QStringLiteral("KOD"), QStringLiteral("YP")},
         {QStringLiteral("GC"), kind::In},
         {QStringLiteral("NO"), SupersededNo}});
    const int written = inserted.numRowsAffected();
    // The shelf is the stock card's own field: a card whose shelf the count
    // changes is one a card form read before may not write back, so its
    // version moves on (the quantities below never move it).
    kit::bumpVersions(m_conn, QStringLiteral("stok AS s JOIN %1 AS g ON g.STOK_KODU = s.STOK_KODU").arg(sheet),
                      QStringLiteral("NOT (s.RAFNO <=> IFNULL(g.RAFNO, ''))"), {}, QStringLiteral("s.SURUM"));
    // The counted quantity is the card's only unsuperseded movement now, so
    // setting the totals to it is what the balance rule gives.
    m_conn.exec(QStringLiteral("UPDATE stok AS s JOIN %1 AS g ON g.STOK_KODU = s.STOK_KODU "
                               "SET s.GIREN_MIKTAR = IFNULL(g.YENI_BAKIYE, 0), s.CIKAN_MIKTAR = 0, "
                               "s.BAKIYE = IFNULL(g.YENI_BAKIYE, 0), s.RAFNO = IFNULL(g.RAFNO, '')")
                    .arg(sheet));
    tx.commit();
    return written;
}

int StockLedger::carryOverCounts()
{
    // Lines numbered by their place among all count lines; per card the line
    // of its latest count, carried only while nothing has counted the card
    // since (an approval or an earlier carry-over leaves a live "Sayım" row).
    const QString carried = QStringLiteral(
        "SELECT x.STOK_KODU, x.STOK_ADI, x.YENI_BAKIYE, x.n FROM ("
        "SELECT a.STOK_KODU, a.STOK_ADI, a.YENI_BAKIYE, ROW_NUMBER() OVER (ORDER BY a.SN) AS n, "
        "ROW_NUMBER() OVER (PARTITION BY a.STOK_KODU ORDER BY a.SN DESC) AS latest FROM sayimalt AS a) AS x "
        "WHERE x.latest = 1 AND x.YENI_BAKIYE > 0 "
        "AND EXISTS (SELECT 1 FROM stok AS s WHERE s.STOK_KODU = x.STOK_KODU) "
        "AND NOT EXISTS (SELECT 1 FROM stok_hareket AS h "
        "WHERE h.STOK_KODU = x.STOK_KODU AND h.SAYIM = :NO AND h.ISLEM = :ISLEM)");
    QVariantMap values{{QStringLiteral("NO"), SupersededNo}, {QStringLiteral("ISLEM"), operation::Count}};
    kit::Transaction tx(m_conn);
    // Read before the insert, which changes what the query selects.
    const QStringList codes = lockCardsIn(carried, values);
    values.insert(QStringLiteral("TARIH"), QDate(2017, 12, 30));
    values.insert(QStringLiteral("PREFIX"), QStringLiteral("SYM_2018_"));
    values.insert(QStringLiteral("GC"), kind::In);
    QSqlQuery inserted = m_conn.execNamed(
        QStringLiteral("INSERT INTO stok_hareket (TARIH, REFNO, GC, ISLEM, ISLEM_KODU, STOKREFNO, STOK_KODU, STOK_ADI, "
                       "MIKTAR, SAYIM, PARCA_SN) "
                       "SELECT :TARIH, CONCAT(:PREFIX, c.n), :GC, :ISLEM, '', c.STOK_KODU, c.STOK_KODU, "
                       "IFNULL(c.STOK_ADI, ''), c.YENI_BAKIYE, :NO, 0 FROM (%1) AS c ORDER BY c.n")
            .arg(carried),
        values);
    const int written = inserted.numRowsAffected();
    recompute(codes);
    tx.commit();
    return written;
}

void StockLedger::clearJournal()
{
    syncLocks();
    m_conn.select(QStringLiteral("SELECT STOK_KODU FROM stok ORDER BY STOK_KODU FOR UPDATE"));
    m_allLocked = true;
    m_conn.exec(QStringLiteral("UPDATE stok SET GIREN_MIKTAR = 0, CIKAN_MIKTAR = 0, BAKIYE = 0"));
    m_conn.exec(QStringLiteral("DELETE FROM stok_hareket"));
    m_touched.clear();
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
