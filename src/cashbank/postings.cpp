/*
 * Writes and removes rows in the cash, bank and account journals and keeps the totals stored on
 * their cards equal to the sums of those rows. A caller locks its cards, removes or posts rows,
 * and finishes with recomputeTouched, all within one transaction. Posting and removing only
 * remember which cards they touched; the totals change at the recompute, which sums the journal
 * afresh and does not add differences. The journals share their code through a table of column
 * names, and the functions near the end read totals and staff balances without changing them,
 * apart from one that refreshes bank row balances.
 */
#include "cashbank/postings.h"

#include "cashbank/cards.h"
#include "data/accountcard.h"
#include "data/session.h"
#include "kit/db/columnkeys.h"
#include "kit/db/connection.h"
#include "kit/db/sqltext.h"
#include "kit/db/transaction.h"
#include "kit/text/dates.h"

#include <QSqlQuery>
#include <algorithm>

namespace cashbank {

using kit::Money;
using kit::sqltext::distinctFirstColumn;
using kit::sqltext::inList;

const QStringList &family::transferKinds()
{
    // The order is the numbering that operation::transfer takes: 0 is BankToCash, 3 is CashToCash.
    // Reordering the list would change the meaning of those numbers.
    static const QStringList kinds{BankToCash, CashToBank, BankToBank, CashToCash};
    return kinds;
}

Operation operation::transfer(int kind)
{
    const QStringList &kinds = family::transferKinds();
    // Refused before the lookup, since at() must not be given an index outside the list.
    if (kind < 0 || kind >= kinds.size()) throw std::invalid_argument("a transfer kind is 0 to 3");
    return {payment::Transfer, kinds.at(kind), document::Transfer};
}

void MoneyMovement::setOperation(const Operation &op)
{
    // A null payment leaves the one the row already has, while family and document are overwritten
    // even when null.
    if (!op.payment.isNull()) payment = op.payment;
    family = op.family;
    document = op.document;
}

SqlPart cashRowsThatCount(const QString &alias)
{
    // The null-safe <=> matters: with plain =, a row whose ISLEM is NULL would make the whole
    // condition NULL and drop out of the sums. A row is left out only when both columns match.
    // Alias "h" yields h.ISLEM; without an alias the bare column name is used.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return {QStringLiteral("NOT (%1ISLEM <=> :CARRY_OVER_ISLEM AND %1ISLEMTURU <=> :CARRY_OVER_TURU)").arg(p),
            {{QStringLiteral("CARRY_OVER_ISLEM"), payment::CarryOver},
             {QStringLiteral("CARRY_OVER_TURU"), family::CarryOver}}};
}

namespace {

// Codes per statement: far below the server's placeholder limit and more
// than any document names, so a save recomputes each table in one statement.
constexpr int CodesPerStatement = 500;

// Where a journal and its cards live.
struct Tables {
    const char *journal;     // the rows
    const char *cardColumn;  // the column of a row that names its card
    const char *cards;       // the card table
    const char *cardKey;     // the card's number column
    const char *debit;       // money in / charged
    const char *credit;      // money out / credited
    const char *in, *out, *balance;   // the card's stored totals
    bool cashRule;           // only the rows that count (cashRowsThatCount)
    const char *kind;        // the card's kind as the user names it (UTF-8)
};

const Tables CashTables{"kasahareket", "KASAKODU", "kasa", "KASA_NO", "KASABORC", "KASAALACAK",
                        "GIRENTUTAR", "CIKANTUTAR", "BAKIYE", true, "Kasa"};
const Tables BankTables{"bankahareket", "BANKAKODU", "banka", "BANKA_NO", "BANKABORC", "BANKAALACAK",
                        "GIRENTUTAR", "CIKANTUTAR", "BAKIYE", false, "Banka"};
// The totals go by other names here, but fill the same roles: in holds the debit sum and out the
// credit sum.
const Tables AccountTables{"hesaphareket", "HESAP_KODU", "hesapkart", "HESAP_KODU", "BORC", "ALACAK",
                           "BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE", false, "Cari Hesap"};

// By Postings::Journal: cash, bank, account.
const Tables &tablesOf(int journal)
{
    // Callers cast a Journal to int, so the enum's order must agree with these numbers; a value
    // other than 0 or 1 gives the account tables.
    return journal == 0 ? CashTables : (journal == 1 ? BankTables : AccountTables);
}

// Meant for the table and column names, which are plain ASCII; the card's kind is UTF-8 text and
// is decoded separately.
QString l1(const char *s) { return QString::fromLatin1(s); }

// The driver binds a null QString as SQL NULL; the journals keep empty texts.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
QVariant money(const Money &m) { return QVariant::fromValue(m); }
// A null value takes the session's, so a caller that knows no workstation can leave the fields
// unset.
QVariant orSession(const QString &given, const QString &fromSession) { return text(given.isNull() ? fromSession : given); }
QVariant flag(bool on) { return on ? QStringLiteral("X") : QStringLiteral(""); }

// Drops empty codes and duplicates and sorts the rest, so {"02", "", "01", "02"} gives {"01",
// "02"}. The sorting gives different writers the same order when they lock several cards.
QStringList uniqueCodes(const QStringList &codes)
{
    QStringList out;
    for (const QString &c : codes)
        if (!c.isEmpty() && !out.contains(c)) out << c;
    std::sort(out.begin(), out.end());
    return out;
}

// One UPDATE that rebuilds the totals of the given cards from their rows;
// the derived table is read with locks (a current read), so rows another
// workstation committed after this transaction began are counted.
void recomputeChunk(kit::Connection &conn, const Tables &t, const QStringList &codes)
{
    // One map collects the values for the code list, the cash rule and the limit check, and serves
    // both statements below.
    QVariantMap values;
    const QString in = inList(codes, values);
    QString filter;
    if (t.cashRule) {
        const SqlPart counts = cashRowsThatCount(QStringLiteral("h"));
        filter = QStringLiteral(" AND ") + counts.sql;
        values.insert(counts.values);
    }
    // A total the program could not read back is never stored: the whole
    // operation is refused (its transaction rolls back) and names the card.
    const QString over = kit::sqltext::totalsBeyondMoney(QStringLiteral("h.%1").arg(l1(t.debit)),
                                                         QStringLiteral("h.%1").arg(l1(t.credit)), values);
    // Runs before the UPDATE and fetches at most one card, the first by code, because a single one
    // is enough to refuse.
    QSqlQuery beyond = conn.execNamed(QStringLiteral("SELECT h.%1 FROM %2 AS h WHERE h.%1 IN (%3)%4 GROUP BY h.%1 "
                                                     "HAVING %5 ORDER BY h.%1 LIMIT 1")
                                          .arg(l1(t.cardColumn), l1(t.journal), in, filter, over),
                                      values);
    if (beyond.next())
        throw kit::NumberError(kit::sqltext::totalBeyondMoneyText(QString::fromUtf8(t.kind) + QStringLiteral(": ")
                                                                  + beyond.value(0).toString()));
    // The LEFT JOIN also reaches a card that has no rows left: its sums are NULL, so its totals
    // become 0 and do not keep the old figures. Rows of 100 in and 30 out store 100, 30 and 70.
    // The first arg call fills %1 to %9 and the second %10 and %11.
    conn.execNamed(QStringLiteral("UPDATE %1 AS k LEFT JOIN (SELECT h.%2 AS code, SUM(h.%3) AS d, SUM(h.%4) AS c "
                                  "FROM %5 AS h WHERE h.%2 IN (%6)%7 GROUP BY h.%2) AS t ON t.code = k.%8 "
                                  "SET k.%9 = IFNULL(t.d, 0), k.%10 = IFNULL(t.c, 0), "
                                  "k.%11 = IFNULL(t.d, 0) - IFNULL(t.c, 0) WHERE k.%8 IN (%6)")
                       .arg(l1(t.cards), l1(t.cardColumn), l1(t.debit), l1(t.credit), l1(t.journal), in, filter,
                            l1(t.cardKey), l1(t.in))
                       .arg(l1(t.out), l1(t.balance)),
                   values);
}


Totals journalTotals(kit::Connection &conn, const Tables &t, const QString &code)
{
    QVariantMap values{{QStringLiteral("CODE"), code}};
    QString filter;
    if (t.cashRule) {
        const SqlPart counts = cashRowsThatCount();
        filter = QStringLiteral(" AND ") + counts.sql;
        values.insert(counts.values);
    }
    // SUM over no rows is NULL, which IFNULL turns into 0, so an unknown code gives zero totals
    // and no error. The journal is read without locks.
    QSqlQuery q = conn.execNamed(QStringLiteral("SELECT IFNULL(SUM(%1), 0), IFNULL(SUM(%2), 0) FROM %3 WHERE %4 = :CODE%5")
                                     .arg(l1(t.debit), l1(t.credit), l1(t.journal), l1(t.cardColumn), filter),
                                 values);
    Totals r;
    if (q.next()) {
        r.in = kit::moneyFromVariant(q.value(0));
        r.out = kit::moneyFromVariant(q.value(1));
        r.balance = r.in - r.out;
    }
    return r;
}

Totals storedTotals(kit::Connection &conn, const Tables &t, const QString &code)
{
    // The balance is read as stored, not worked out from the other two, so it can be compared with
    // the result of journalTotals. A missing card leaves the default totals.
    QSqlQuery q = conn.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :CODE")
                                .arg(l1(t.in), l1(t.out), l1(t.balance), l1(t.cards), l1(t.cardKey)),
                            {code});
    Totals r;
    if (q.next()) {
        r.in = kit::moneyFromVariant(q.value(0));
        r.out = kit::moneyFromVariant(q.value(1));
        r.balance = kit::moneyFromVariant(q.value(2));
    }
    return r;
}

} // namespace

// ------------------------------------------------------------------ Postings

Postings::Postings(kit::Connection &conn) : m_conn(conn), m_stock(conn) {}

// Holds the codes whose card rows this transaction has already asked to lock. It is separate from
// the touched set, because a card can be locked without having its rows changed.
QSet<QString> &Postings::lockedSet(Journal j)
{
    return j == Journal::Cash ? m_lockedBoxes : (j == Journal::Bank ? m_lockedBanks : m_lockedAccounts);
}

// Holds the codes whose journal rows changed and whose stored totals are therefore out of date
// until the next recompute.
QSet<QString> &Postings::touchedSet(Journal j)
{
    return j == Journal::Cash ? m_touchedBoxes : (j == Journal::Bank ? m_touchedBanks : m_touchedAccounts);
}

// The order of every writer's locks, numbering ones included:
//   1. its own document row (invoice header, sale, paper, employee, ...) and
//      the documents it bills or changes;
//   2. stock cards (StockLedger::lockCards), by code;
//   3. here: accounts, then cash boxes, then banks, each by code;
//   4. last, the number counter (data::drawNumber locks the settings row).
// A writer calls this with every card it will recompute before it removes or
// posts anything, and draws its number only afterwards: one that held the
// counter while it waited for a card would stop every other numbering writer,
// and one of them may hold that card while it waits for the counter.
void Postings::lock(const Cards &cards)
{
    // Row locks end with their transaction, so a caller needs its own around this call, the
    // postings and the recompute; otherwise the cards are free again before anything is written.
    kit::Transaction tx(m_conn);
    lockCards(Journal::Account, cards.accounts);
    lockCards(Journal::Cash, cards.boxes);
    lockCards(Journal::Bank, cards.banks);
    tx.commit();
}

void Postings::lockCards(Journal j, const QStringList &codes)
{
    // Presence and account names were read under the old locks and may have changed since, so they
    // are dropped together with the locked sets. The touched sets are left alone.
    if (m_lockedIn != m_conn.transactionSerial()) {   // a new transaction: the old locks are gone
        m_lockedAccounts.clear();
        m_lockedBoxes.clear();
        m_lockedBanks.clear();
        m_accountCards.clear();
        m_presentBoxes.clear();
        m_presentBanks.clear();
        m_lockedIn = m_conn.transactionSerial();
    }
    QSet<QString> &locked = lockedSet(j);
    QStringList wanted;
    for (const QString &c : uniqueCodes(codes))
        if (!locked.contains(c)) wanted << c;
    // With every code already locked there is nothing to ask the server, so posting several rows
    // to one card costs a single locking query.
    if (wanted.isEmpty()) return;
    const Tables &t = tablesOf(int(j));
    QVariantMap values;
    const QString in = inList(wanted, values);
    if (j == Journal::Account) {
        // The account rows take reference and name from the card: read them with the lock.
        QSqlQuery q = m_conn.execNamed(QStringLiteral("SELECT HESAP_KODU, HESAPREFNO, HESAP_ADI FROM hesapkart "
                                                      "WHERE HESAP_KODU IN (%1) ORDER BY HESAP_KODU FOR UPDATE")
                                           .arg(in),
                                       values);
        while (q.next())
            m_accountCards.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
    } else {
        // The ORDER BY makes the server take the row locks by code, as the sorted list intends.
        QSqlQuery q = m_conn.execNamed(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) ORDER BY %1 FOR UPDATE")
                                           .arg(l1(t.cardKey), l1(t.cards), in),
                                       values);
        QSet<QString> &present = j == Journal::Cash ? m_presentBoxes : m_presentBanks;
        while (q.next()) present.insert(kit::columnKey(q.value(0).toString()));
    }
    // Codes without a card row are marked too, which saves asking for them again in this
    // transaction. Whether a card exists is told by the present sets or the account map, not by
    // this one.
    for (const QString &c : wanted) locked.insert(c);
}

void Postings::refuseGoneCard(Journal j, const QString &card) const
{
    // A row without a box or bank names no card: nothing to find.
    if (card.trimmed().isEmpty()) return;
    // Relies on lockCards having run for this card in the same transaction, since that fills the
    // set. Both sides go through columnKey, so a code is compared in the same form as it was
    // stored in the set.
    const QSet<QString> &present = j == Journal::Cash ? m_presentBoxes : m_presentBanks;
    if (present.contains(kit::columnKey(card))) return;
    throw PostingRefused(j == Journal::Cash ? cashBoxGoneText(card) : bankGoneText(card));
}

int Postings::post(const CashRow &row) { return postMovement(Journal::Cash, row); }
int Postings::post(const BankRow &row) { return postMovement(Journal::Bank, row); }

int Postings::postMovement(Journal j, const MoneyMovement &row)
{
    kit::Transaction tx(m_conn);
    // Locks the card itself if the caller has not. A caller posting to several cards should still
    // use lock first, or the locks follow the posting order and not the code order.
    lockCards(j, {row.card});
    refuseGoneCard(j, row.card);
    // The direction picks the column and the other side gets zero: 100 in is debit 100 and credit
    // 0. The sign is not changed, so -50 in is a debit of -50.
    const bool in = row.direction == Direction::In;
    const Money debit = in ? row.amount : Money();
    const Money credit = in ? Money() : row.amount;
    const Session &s = session();
    // KOD, REFNO, BORC and ALACAK are neutral names that each INSERT below maps to its own table's
    // columns. An invalid date becomes today, whereas an invalid time is stored as NULL.
    QVariantMap v{{QStringLiteral("KULLANICI_ADI"), orSession(row.user, s.userName)},
                  {QStringLiteral("HOST"), orSession(row.host, s.host)},
                  {QStringLiteral("IP"), orSession(row.ip, s.ip)},
                  {QStringLiteral("KOD"), text(row.card)},
                  {QStringLiteral("PERSONELADI"), text(row.staff)},
                  {QStringLiteral("HESAP_KODU"), text(row.accountCode)},
                  {QStringLiteral("HESAP_ADI"), text(row.accountName)},
                  {QStringLiteral("KZ"), money(row.profit)},
                  {QStringLiteral("TARIH"), row.date.isValid() ? row.date : QDate::currentDate()},
                  {QStringLiteral("ISLEM"), text(row.payment)},
                  {QStringLiteral("ISLEMADI"), text(row.document)},
                  {QStringLiteral("ISLEMTURU"), text(row.family)},
                  {QStringLiteral("REFNO"), text(row.ref)},
                  {QStringLiteral("NAKIT"), money(row.cashPart)},
                  {QStringLiteral("BANKA"), money(row.bankPart)},
                  {QStringLiteral("ACIKLAMA"), text(row.note)},
                  {QStringLiteral("BORC"), money(debit)},
                  {QStringLiteral("ALACAK"), money(credit)},
                  {QStringLiteral("ISLEMNO"), text(row.number)},
                  {QStringLiteral("SAAT"), row.time.isValid() ? QVariant(row.time) : QVariant(QMetaType::fromType<QTime>())}};
    QString sql;
    if (j == Journal::Cash) {
        sql = QStringLiteral(
            "INSERT INTO kasahareket (KULLANICI_ADI, HOST, IP, KASAKODU, PERSONELADI, HESAP_KODU, HESAP_ADI, KZ, TARIH, "
            "ISLEM, ISLEMADI, ISLEMTURU, KASAREFNO, NAKIT, BANKA, ACIKLAMA, KASABORC, KASAALACAK, ISLEMNO, SAAT) VALUES "
            "(:KULLANICI_ADI, :HOST, :IP, :KOD, :PERSONELADI, :HESAP_KODU, :HESAP_ADI, :KZ, :TARIH, :ISLEM, :ISLEMADI, "
            ":ISLEMTURU, :REFNO, :NAKIT, :BANKA, :ACIKLAMA, :BORC, :ALACAK, :ISLEMNO, :SAAT)");
    } else {
        // Added only for the bank, as the cash statement has no such placeholder. It is this row's
        // own effect, not a running balance: 40 out gives -40.
        v.insert(QStringLiteral("BAKIYE"), money(debit - credit));
        sql = QStringLiteral(
            "INSERT INTO bankahareket (BANKAKODU, ISLEMNO, PERSONELADI, KULLANICI_ADI, HESAP_KODU, HESAP_ADI, KZ, HOST, IP, "
            "TARIH, ISLEM, ISLEMTURU, BANKAREFNO, NAKIT, BANKA, ACIKLAMA, BANKABORC, BANKAALACAK, ISLEMADI, BAKIYE, SAAT) "
            "VALUES (:KOD, :ISLEMNO, :PERSONELADI, :KULLANICI_ADI, :HESAP_KODU, :HESAP_ADI, :KZ, :HOST, :IP, :TARIH, "
            ":ISLEM, :ISLEMTURU, :REFNO, :NAKIT, :BANKA, :ACIKLAMA, :BORC, :ALACAK, :ISLEMADI, :BAKIYE, :SAAT)");
    }
    // The new row's SN, which removeCashRow or removeBankRow can take later.
    const int sn = m_conn.execNamed(sql, v).lastInsertId().toInt();
    tx.commit();
    // Marked only once the row is in, so a failed insert leaves nothing to recompute. The stored
    // totals stay as they were until recomputeTouched.
    touchedSet(j).insert(row.card);
    return sn;
}

int Postings::post(const AccountRow &row)
{
    kit::Transaction tx(m_conn);
    lockCards(Journal::Account, {row.accountCode});
    // Uses the reference and name lockCards read with the lock. An empty account code is refused
    // here, unlike an empty box or bank code in postMovement.
    const auto card = m_accountCards.constFind(row.accountCode);
    if (row.accountCode.isEmpty() || card == m_accountCards.cend())
        throw PostingRefused(data::accountGoneText(row.accountCode));

    Money debit, credit;
    QString state;
    // A row may carry both amounts at once; the larger one then decides the state, and a tie
    // counts as credited. Debit 120 with credit 100 is charged, while 100 with 100 is credited.
    if (row.bothSides) {
        debit = row.bothSides->debit;
        credit = row.bothSides->credit;
        state = credit >= debit ? ledger::Credited : ledger::Charged;
    } else if (row.side == Side::Debit) {
        debit = row.amount;
        state = ledger::Charged;
    } else {
        credit = row.amount;
        state = ledger::Credited;
    }
    const Money balance = debit - credit;
    const Session &s = session();
    // Reference and name come from the card, not from the caller's row. DEVIRBAKIYE takes the
    // running balance if one is given, otherwise this row's own balance when carryBalance is set,
    // otherwise zero.
    const QVariantMap v{
        {QStringLiteral("TARIH"), row.date.isValid() ? row.date : QDate::currentDate()},
        {QStringLiteral("SAAT"), row.time.isValid() ? QVariant(row.time) : QVariant(QMetaType::fromType<QTime>())},
        {QStringLiteral("ISLEMTURU"), text(row.family)},
        {QStringLiteral("ISLEM"), text(row.payment)},
        {QStringLiteral("ISLEMNO"), text(row.number)},
        {QStringLiteral("YER"), text(row.place)},
        {QStringLiteral("HESAP_KODU"), row.accountCode},
        {QStringLiteral("HESAPREFNO"), text(card->ref)},
        {QStringLiteral("HESAP_ADI"), text(card->name)},
        {QStringLiteral("BORC"), money(debit)},
        {QStringLiteral("ALACAK"), money(credit)},
        {QStringLiteral("BAKIYE"), money(balance)},
        {QStringLiteral("DEVIRBAKIYE"), money(row.runningBalance ? *row.runningBalance : row.carryBalance ? balance : Money())},
        {QStringLiteral("DURUM"), state},
        // No due date is the zero date here, never NULL.
        {QStringLiteral("VADETARIHI"), kit::sqlDate(row.dueDate)},
        {QStringLiteral("KASA_NO"), text(row.box)},
        {QStringLiteral("BANKA_NO"), text(row.bank)},
        {QStringLiteral("KASAREFNO"), text(row.cashRef)},
        {QStringLiteral("BANKAREFNO"), text(row.bankRef)},
        {QStringLiteral("NAKIT"), money(row.cashPart)},
        {QStringLiteral("BANKA"), money(row.bankPart)},
        {QStringLiteral("KASA_ONAY"), flag(row.cashPosted)},
        {QStringLiteral("BANKA_ONAY"), flag(row.bankPosted)},
        {QStringLiteral("PLAKA_NO"), text(row.plate)},
        {QStringLiteral("ACIKLAMA"), text(row.note)},
        {QStringLiteral("PERSONELADI"), text(row.staff)},
        {QStringLiteral("MALIYET"), money(row.cost)},
        {QStringLiteral("BAYI"), money(row.dealerPrice)},
        {QStringLiteral("TOPTAN"), money(row.wholesalePrice)},
        {QStringLiteral("KZ"), money(row.profit)},
        {QStringLiteral("KULLANICI_ADI"), orSession(row.user, s.userName)},
        {QStringLiteral("HOST"), orSession(row.host, s.host)},
        {QStringLiteral("IP"), orSession(row.ip, s.ip)},
    };
    const int sn =
        m_conn
            .execNamed(QStringLiteral(
                           "INSERT INTO hesaphareket (TARIH, SAAT, ISLEMTURU, ISLEM, ISLEMNO, YER, HESAP_KODU, HESAPREFNO, "
                           "HESAP_ADI, BORC, ALACAK, BAKIYE, DEVIRBAKIYE, DURUM, VADETARIHI, KASA_NO, BANKA_NO, KASAREFNO, "
                           "BANKAREFNO, NAKIT, BANKA, KASA_ONAY, BANKA_ONAY, PLAKA_NO, ACIKLAMA, PERSONELADI, MALIYET, BAYI, "
                           "TOPTAN, KZ, KULLANICI_ADI, HOST, IP) VALUES (:TARIH, :SAAT, :ISLEMTURU, :ISLEM, :ISLEMNO, :YER, "
                           ":HESAP_KODU, :HESAPREFNO, :HESAP_ADI, :BORC, :ALACAK, :BAKIYE, :DEVIRBAKIYE, :DURUM, "
                           ":VADETARIHI, :KASA_NO, :BANKA_NO, :KASAREFNO, :BANKAREFNO, :NAKIT, :BANKA, :KASA_ONAY, "
                           ":BANKA_ONAY, :PLAKA_NO, :ACIKLAMA, :PERSONELADI, :MALIYET, :BAYI, :TOPTAN, :KZ, "
                           ":KULLANICI_ADI, :HOST, :IP)"),
                       v)
            .lastInsertId()
            .toInt();
    tx.commit();
    // As with the cash and bank rows, the card's totals are left for the recompute.
    m_touchedAccounts.insert(row.accountCode);
    return sn;
}

// ------------------------------------------------------------------ removal

namespace {

void narrow(QString &where, QVariantMap &values, const char *column, const QString &value)
{
    // An empty value means no condition, not a search for empty text, so each one left out widens
    // the match. That is why the callers check their keys first.
    if (value.isEmpty()) return;
    // The K_ prefix and the column name make a placeholder of its own for each condition.
    const QString name = QStringLiteral("K_") + l1(column);
    where += QStringLiteral(" AND %1 = :%2").arg(l1(column), name);
    values.insert(name, value);
}

} // namespace

int Postings::removeCash(const JournalKey &key) { return removeJournal(Journal::Cash, key); }
int Postings::removeBank(const JournalKey &key) { return removeJournal(Journal::Bank, key); }

int Postings::removeJournal(Journal j, const JournalKey &key)
{
    // Without a reference or number the remaining fields could match a card's whole history, so
    // the call is refused before any SQL is built.
    if (key.ref.isEmpty() && key.number.isEmpty())
        throw std::invalid_argument("removing a posting needs its reference or number");
    // Different kinds of document can share a number, so a second criterion is required. A card
    // list holding nothing but empty codes does not count as one.
    if (key.accountCode.isEmpty() && key.payment.isEmpty() && key.family.isEmpty() && key.document.isEmpty()
        && uniqueCodes(key.cards).isEmpty())
        throw std::invalid_argument("removing a posting needs its kind, account or card besides its reference");
    const bool cash = j == Journal::Cash;
    // The neutral first condition lets each later one begin with AND. A cash entry with number 15,
    // a family and one box becomes WHERE 1 = 1 AND ISLEMNO = :K_ISLEMNO AND ISLEMTURU =
    // :K_ISLEMTURU AND KASAKODU IN (...).
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantMap values;
    narrow(where, values, cash ? "KASAREFNO" : "BANKAREFNO", key.ref);
    narrow(where, values, "ISLEMNO", key.number);
    narrow(where, values, "HESAP_KODU", key.accountCode);
    narrow(where, values, "ISLEM", key.payment);
    narrow(where, values, "ISLEMTURU", key.family);
    narrow(where, values, "ISLEMADI", key.document);
    const QStringList cards = uniqueCodes(key.cards);
    if (!cards.isEmpty())
        where += QStringLiteral(" AND %1 IN (%2)").arg(l1(tablesOf(int(j)).cardColumn), inList(cards, values));
    return removeWhere(j, where, values);
}

int Postings::removeAccount(const AccountKey &key)
{
    if (key.number.isEmpty()) throw std::invalid_argument("removing an account posting needs its number");
    // Same rule as in removeJournal, with the place accepted as a second criterion as well.
    if (key.accountCode.isEmpty() && key.family.isEmpty() && key.payment.isEmpty() && key.place.isEmpty())
        throw std::invalid_argument("removing an account posting needs its kind or account besides its number");
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantMap values;
    narrow(where, values, "ISLEMNO", key.number);
    narrow(where, values, "HESAP_KODU", key.accountCode);
    narrow(where, values, "ISLEMTURU", key.family);
    narrow(where, values, "ISLEM", key.payment);
    narrow(where, values, "YER", key.place);
    return removeWhere(Journal::Account, where, values);
}

namespace {
// Matches one row by its SN, for callers that kept the number post returned, and still goes
// through removeWhere so that the card is locked and marked.
const QString BySn = QStringLiteral(" WHERE SN = :SN");
QVariantMap sn(int value) { return {{QStringLiteral("SN"), value}}; }
} // namespace

int Postings::removeCashRow(int row) { return removeWhere(Journal::Cash, BySn, sn(row)); }
int Postings::removeBankRow(int row) { return removeWhere(Journal::Bank, BySn, sn(row)); }
int Postings::removeAccountRow(int row) { return removeWhere(Journal::Account, BySn, sn(row)); }

int Postings::removeWhere(Journal j, const QString &where, const QVariantMap &values)
{
    const Tables &t = tablesOf(int(j));
    kit::Transaction tx(m_conn);
    // Cards before rows: find the cards without locking, lock them in order,
    // then read the rows again with locks. A card that only the locked read
    // names (a row written meanwhile) is locked after the others.
    const QString cardsOf = QStringLiteral("SELECT DISTINCT %1 FROM %2%3").arg(l1(t.cardColumn), l1(t.journal), where);
    // This first read only serves to learn which cards to lock; its result is not used for the
    // delete or for the touched set.
    QSqlQuery seen = m_conn.execNamed(cardsOf, values);
    lockCards(j, distinctFirstColumn(seen));
    QSqlQuery locked = m_conn.execNamed(cardsOf + QStringLiteral(" FOR UPDATE"), values);
    const QStringList cards = distinctFirstColumn(locked);
    lockCards(j, cards);
    const int n = m_conn.execNamed(QStringLiteral("DELETE FROM %1%2").arg(l1(t.journal), where), values).numRowsAffected();
    tx.commit();
    QSet<QString> &touched = touchedSet(j);
    // Taken from the locked read, so these are the cards that really lose rows. The caller still
    // has to recompute them.
    for (const QString &c : cards) touched.insert(c);
    return n;
}

// ------------------------------------------------------------------ recompute

void Postings::recomputeAccounts(const QStringList &codes) { recompute(Journal::Account, codes); }
void Postings::recomputeCashBoxes(const QStringList &boxes) { recompute(Journal::Cash, boxes); }
void Postings::recomputeBanks(const QStringList &banks) { recompute(Journal::Bank, banks); }

void Postings::recompute(Journal j, const QStringList &codes)
{
    // Made unique before the split, so a card cannot fall into two chunks and be summed twice.
    const QStringList unique = uniqueCodes(codes);
    if (unique.isEmpty()) return;
    kit::Transaction tx(m_conn);
    lockCards(j, unique);
    // The locks above cover the complete list before the first chunk is written. 1200 codes run as
    // 500, 500 and 200, in one transaction, so a refusal in the last chunk undoes the earlier ones
    // too.
    for (int i = 0; i < unique.size(); i += CodesPerStatement)
        recomputeChunk(m_conn, tablesOf(int(j)), unique.mid(i, CodesPerStatement));
    tx.commit();
}

Cards Postings::touched() const
{
    // Turns the unordered sets into sorted lists. Empty codes fall out here, so a movement posted
    // without a box or bank asks for no recompute.
    const auto list = [](const QSet<QString> &s) { return uniqueCodes(QStringList(s.cbegin(), s.cend())); };
    return {list(m_touchedAccounts), list(m_touchedBoxes), list(m_touchedBanks)};
}

void Postings::recomputeTouched()
{
    // The order is accounts, boxes, banks, the same as in lock, so cards that were not locked
    // beforehand are still taken in the agreed order.
    const Cards c = touched();
    kit::Transaction tx(m_conn);
    recomputeAccounts(c.accounts);
    recomputeCashBoxes(c.boxes);
    recomputeBanks(c.banks);
    // Stock totals are rebuilt in the same transaction, so money and stock are committed together
    // or not at all.
    m_stock.recomputeTouched();
    tx.commit();
    // Cleared only after the commit: if a recompute throws, the sets still name the cards that are
    // waiting.
    m_touchedAccounts.clear();
    m_touchedBoxes.clear();
    m_touchedBanks.clear();
}

// ------------------------------------------------------------------ readers

Totals storedAccountTotals(kit::Connection &conn, const QString &code) { return storedTotals(conn, AccountTables, code); }
Totals storedCashBoxTotals(kit::Connection &conn, const QString &box) { return storedTotals(conn, CashTables, box); }
Totals storedBankTotals(kit::Connection &conn, const QString &bank) { return storedTotals(conn, BankTables, bank); }
// These three sum the journal rows, while the three before them read what the last recompute
// stored; after a recompute the two should agree.
Totals accountJournalTotals(kit::Connection &conn, const QString &code) { return journalTotals(conn, AccountTables, code); }
Totals cashJournalTotals(kit::Connection &conn, const QString &box) { return journalTotals(conn, CashTables, box); }
Totals bankJournalTotals(kit::Connection &conn, const QString &bank) { return journalTotals(conn, BankTables, bank); }

int refreshBankRowBalances(kit::Connection &conn, const QString &bank)
{
    // Touches only rows whose BAKIYE differs from debit minus credit, so the count returned is the
    // number corrected. The null-safe comparison also catches a NULL balance: with both amounts 0
    // it is rewritten to 0.
    return conn
        .exec(QStringLiteral("UPDATE bankahareket SET BAKIYE = IFNULL(BANKABORC, 0) - IFNULL(BANKAALACAK, 0) "
                             "WHERE BANKAKODU = :BANKAKODU AND NOT (BAKIYE <=> IFNULL(BANKABORC, 0) - IFNULL(BANKAALACAK, 0))"),
              {bank})
        .numRowsAffected();
}

SqlPart staffBalances(const SqlPart &filter)
{
    // The two states are the program's own words, not values: bound, the
    // server would size the column by the placeholder and cut them.
    return {QStringLiteral("SELECT PERSONEL_KODU, SUM(BORC) AS borctoplam, SUM(ALACAK) AS alacaktoplam, "
                           "SUM(BORC - ALACAK) AS bakiye, CASE WHEN SUM(BORC - ALACAK) < 0 THEN 'Alacaklı' "
                           "WHEN SUM(BORC - ALACAK) > 0 THEN 'Borçlu' ELSE '' END AS durum "
                           "FROM personel_odeme%1 GROUP BY PERSONEL_KODU")
                .arg(filter.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.sql),
            filter.values};
}

StaffBalance staffBalance(kit::Connection &conn, const QString &staffCode)
{
    // Restricting the grouped query to one code leaves at most one group, so a single next() is
    // enough.
    const SqlPart one = staffBalances({QStringLiteral("PERSONEL_KODU = :PERSONEL_KODU"),
                                       {{QStringLiteral("PERSONEL_KODU"), staffCode}}});
    QSqlQuery q = conn.execNamed(one.sql, one.values);
    StaffBalance b;
    // Without rows hasRows stays false, which tells a person with no movements from one whose
    // debits and credits cancel out. Debit 300 and credit 500 give a balance of -200 and the state
    // "Alacaklı".
    if (q.next()) {
        b.hasRows = true;
        b.debit = kit::moneyFromVariant(q.value(1));
        b.credit = kit::moneyFromVariant(q.value(2));
        b.balance = kit::moneyFromVariant(q.value(3));
        b.state = q.value(4).toString();
    }
    return b;
}

} // namespace cashbank
