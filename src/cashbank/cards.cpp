/*
 * Saves, reads and deletes cash box and bank cards and posts their opening balances. Both kinds
 * share saveCard, postOpening and deleteCard; a CardTable supplies the table names, columns and
 * texts that differ, and the public functions choose the right one. Each write runs inside
 * kit::runInTransaction, and work on a saved card claims or locks its row before anything else.
 * The version read with a card must come back as loadedVersion when that card is updated or
 * deleted.
 */
#include "cashbank/cards.h"

#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"

#include <QSqlQuery>
#include <type_traits>

namespace cashbank {

namespace {

// What differs between the two kinds of card.
struct CardTable {
    // Saves and deletes find a card by ref, while journal rows name it by number in their
    // journalCard column. These names are spliced into the SQL text, so they must stay fixed in
    // code and never come from input.
    const char *table, *number, *ref, *journal, *journalCard;
    data::Series series;
    const char *missing;   // a saved card that is gone
};

const CardTable CashBoxTable{"kasa", "KASA_NO", "KASAREFNO", "kasahareket", "KASAKODU", data::Series::Kasa,
                             "Kasa kartı bulunamadı; başka bir kullanıcı silmiş olabilir."};
const CardTable BankTable{"banka", "BANKA_NO", "BANKAREFNO", "bankahareket", "BANKAKODU", data::Series::Banka,
                          "Banka kartı bulunamadı; başka bir kullanıcı silmiş olabilir."};

QString l1(const char *s) { return QString::fromLatin1(s); }
// A null QString may be bound as SQL NULL, so an unset field is turned into an empty, non-null
// string first.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Locks a saved card by its reference and returns its number (empty when it is gone).
QString lockByRef(kit::Connection &conn, const CardTable &t, const QString &ref)
{
    // The row lock lasts until the transaction ends, so this must be called inside one for the
    // number to stay valid while the caller uses it.
    QSqlQuery q = conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :REF FOR UPDATE").arg(l1(t.number), l1(t.table), l1(t.ref)),
                            {ref});
    return q.next() ? q.value(0).toString() : QString();
}

// Returns whether the card exists and, if so, leaves its row locked for the surrounding
// transaction. postOpening needs this variant because an opening names its card by number.
bool lockByNumber(kit::Connection &conn, const CardTable &t, const QString &number)
{
    return conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :NO FOR UPDATE").arg(l1(t.number), l1(t.table)), {number})
        .next();
}

// A new card: the next number of its series as number and reference.
QString insertCard(kit::Connection &conn, const CardTable &t, const QStringList &columns, const QVariantList &values)
{
    const QString number = data::nextNumber(conn, t.series);
    QStringList cols{l1(t.number), l1(t.ref)};
    QStringList params{QStringLiteral(":NO"), QStringLiteral(":REF")};
    QVariantList all{number, number};
    // Columns and values are paired by position and must have equal length. A cash box ends up
    // with the columns KASA_NO, KASAREFNO, KASA_ADI and the placeholders :NO, :REF, :KASA_ADI.
    for (int i = 0; i < columns.size(); ++i) {
        cols << columns.at(i);
        params << QLatin1Char(':') + columns.at(i);
        all << values.at(i);
    }
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(l1(t.table), cols.join(QStringLiteral(", ")),
                                                                    params.join(QStringLiteral(", "))),
              all);
    // The caller can use this number as the card's reference in its next save, since both columns
    // received it.
    return number;
}

// A saved card: written only over the version the window read.
QString updateCard(kit::Connection &conn, const CardTable &t, const QString &ref, const QStringList &columns,
                   const QVariantList &values, qint64 loadedVersion, qint64 &version)
{
    // The claim comes before any write, so a card that is gone or has moved on stops the save
    // here. The number is read afterwards only to be returned, as the caller passed just the
    // reference.
    version = kit::claimVersion(conn, {l1(t.table), l1(t.ref), ref}, loadedVersion, QString::fromUtf8(t.missing));
    const QString number = lockByRef(conn, t, ref);
    QStringList sets;
    for (const QString &c : columns) sets << c + QStringLiteral(" = :") + c;
    // :REF stands last in the text, so ref is appended after the column values; a bank card binds
    // branch, account number, name, then ref.
    conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :REF").arg(l1(t.table), sets.join(QStringLiteral(", ")), l1(t.ref)),
              QVariantList(values) << ref);
    return number;
}

// An empty ref means a new card. In that case loadedVersion is not used and the version handed
// back is 0, because insertCard does not set one.
QString saveCard(kit::Connection &conn, const CardTable &t, const QString &ref, const QStringList &columns,
                 const QVariantList &values, qint64 loadedVersion, qint64 *version)
{
    qint64 now = 0;
    const QString number = kit::runInTransaction(conn, [&] {
        // Reset inside the body so that, should it run more than once, no version from an earlier
        // run survives.
        now = 0;
        return ref.isEmpty() ? insertCard(conn, t, columns, values)
                             : updateCard(conn, t, ref, columns, values, loadedVersion, now);
    });
    // Only a committed save hands its version on.
    if (version) *version = now;
    return number;
}

// Row selects the journal row type and must match the table passed in t. The zero check stands
// before the transaction, so a refused amount takes neither a lock nor a number.
template <typename Row>
QString postOpening(kit::Connection &conn, const CardTable &t, const OpeningBalance &o, const Operation &op)
{
    if (o.amount.isZero()) throw CardRefused(zeroOpeningText());
    return kit::runInTransaction(conn, [&] {
        // The card before the counter, as every writer of a total takes them.
        if (o.card.isEmpty() || !lockByNumber(conn, t, o.card)) throw CardRefused(QString::fromUtf8(t.missing));
        const QString number = data::nextNumber(conn, data::Series::Harici);
        Row row;
        row.card = o.card;
        row.direction = Direction::In;
        row.amount = o.amount;
        row.setOperation(op);
        // One number from the Harici series identifies the row twice, as reference and as number,
        // and is also what the caller gets back.
        row.ref = number;
        row.number = number;
        row.note = o.note;
        // The branch is discarded at compile time for BankRow, so that type needs no cashPart
        // member.
        if constexpr (std::is_same_v<Row, CashRow>) row.cashPart = o.amount;
        Postings p(conn);
        p.post(row);
        // The totals are recomputed after the post and in the same transaction, so the new row is
        // counted and both are committed together.
        p.recomputeTouched();
        return number;
    });
}

void deleteCard(kit::Connection &conn, const CardTable &t, const QString &ref, qint64 loadedVersion, const QString &inUse)
{
    kit::runInTransaction(conn, [&] {
        // Only the card as the window read it goes; its row is locked first,
        // as every writer of its totals locks it.
        kit::claimVersion(conn, {l1(t.table), l1(t.ref), ref}, loadedVersion, QString::fromUtf8(t.missing));
        // The journal check below needs the number, because journal rows do not hold the card's
        // reference.
        const QString number = lockByRef(conn, t, ref);
        // A locked read: a row another workstation has just committed counts.
        const bool used = conn.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :NO LIMIT 1 LOCK IN SHARE MODE")
                                        .arg(l1(t.journal), l1(t.journalCard)),
                                    {number})
                              .next();
        // A single journal row is enough to keep the card; throwing here leaves the body before
        // the DELETE is reached.
        if (used) throw CardRefused(inUse);
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :REF").arg(l1(t.table), l1(t.ref)), {ref});
    });
}

} // namespace

// Only the name is written. The totals that readCashBox returns are left out, so saving a card
// cannot overwrite them with old figures.
QString saveCashBox(kit::Connection &conn, const CashBoxCard &card, qint64 *version)
{
    return saveCard(conn, CashBoxTable, card.ref, {QStringLiteral("KASA_ADI")}, {text(card.name)}, card.loadedVersion,
                    version);
}

QString saveBank(kit::Connection &conn, const BankCard &card, qint64 *version)
{
    // The column list and the value list must keep the same order, since saveCard matches them by
    // position alone.
    return saveCard(conn, BankTable, card.ref,
                    {QStringLiteral("SUBE_KODU"), QStringLiteral("HESAP_NO"), QStringLiteral("BANKA_ADI")},
                    {text(card.branch), text(card.accountNo), text(card.name)}, card.loadedVersion, version);
}

QString zeroOpeningText() { return QStringLiteral("Lütfen Devir Tutarını Giriniz."); }

QString postCashOpening(kit::Connection &conn, const OpeningBalance &opening)
{
    return postOpening<CashRow>(conn, CashBoxTable, opening, operation::CashOpening);
}

QString postBankOpening(kit::Connection &conn, const OpeningBalance &opening)
{
    return postOpening<BankRow>(conn, BankTable, opening, operation::BankOpening);
}

QString cashBoxInUseText()
{
    return QStringLiteral("Bu kasanın hareketleri var. Hareketi olan kasa kartı silinemez.");
}

QString bankInUseText()
{
    return QStringLiteral("Bu banka hesabının hareketleri var. Hareketi olan banka kartı silinemez.");
}

QString cashBoxGoneText() { return QString::fromUtf8(CashBoxTable.missing); }
QString bankGoneText() { return QString::fromUtf8(BankTable.missing); }

QString cashBoxGoneText(const QString &code)
{
    return QStringLiteral("Kasa kartı bulunamadı: ") + code + QStringLiteral("\rBaşka bir kullanıcı silmiş olabilir.");
}

QString bankGoneText(const QString &code)
{
    return QStringLiteral("Banka kartı bulunamadı: ") + code + QStringLiteral("\rBaşka bir kullanıcı silmiş olabilir.");
}

void deleteCashBox(kit::Connection &conn, const QString &ref, qint64 loadedVersion)
{
    deleteCard(conn, CashBoxTable, ref, loadedVersion, cashBoxInUseText());
}
void deleteBank(kit::Connection &conn, const QString &ref, qint64 loadedVersion)
{
    deleteCard(conn, BankTable, ref, loadedVersion, bankInUseText());
}

// Reads without a lock. SURUM comes from the same SELECT as the other fields, so the version
// belongs to exactly the values returned; an unknown number gives nullopt.
std::optional<CashBoxRecord> readCashBox(kit::Connection &conn, const QString &number)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT KASA_NO, KASAREFNO, KASA_ADI, GIRENTUTAR, CIKANTUTAR, BAKIYE, SURUM "
                                           "FROM kasa WHERE KASA_NO = :KASA_NO"),
                            {number});
    if (!q.next()) return std::nullopt;
    return CashBoxRecord{q.value(0).toString(),
                         q.value(1).toString(),
                         q.value(2).toString(),
                         kit::moneyFromVariant(q.value(3)),
                         kit::moneyFromVariant(q.value(4)),
                         kit::moneyFromVariant(q.value(5)),
                         q.value(6).toLongLong()};
}

std::optional<BankRecord> readBank(kit::Connection &conn, const QString &number)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT BANKA_NO, BANKAREFNO, SUBE_KODU, HESAP_NO, IBAN, BANKA_ADI, GIRENTUTAR, "
                                           "CIKANTUTAR, BAKIYE, SURUM FROM banka WHERE BANKA_NO = :BANKA_NO"),
                            {number});
    if (!q.next()) return std::nullopt;
    // Fields are taken by position: text at 0 to 5, money at 6 to 8, the version at 9. A column
    // added in the middle of the SELECT shifts the indexes after it.
    return BankRecord{q.value(0).toString(),           q.value(1).toString(),           q.value(2).toString(),
                      q.value(3).toString(),           q.value(4).toString(),           q.value(5).toString(),
                      kit::moneyFromVariant(q.value(6)), kit::moneyFromVariant(q.value(7)),
                      kit::moneyFromVariant(q.value(8)), q.value(9).toLongLong()};
}

} // namespace cashbank
