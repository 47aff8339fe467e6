/*
 * Saves, edits, cancels and reads back one-off income and expense entries, keeping each entry's
 * own row, its journal row and the card totals in step. A save checks the entry, then in one
 * transaction claims the old version, locks the old and new cards, removes the old rows, writes
 * the new ones and recomputes the totals. A cancel follows the same path without the writing. The
 * version that stored returns is what a later save or cancel must hand back, so that a change made
 * in between is noticed.
 */
#include "cashbank/miscentries.h"

#include "cashbank/cards.h"
#include "cashbank/postings.h"
#include "data/mainsearch.h"
#include "data/numberseries.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"

#include <QSqlQuery>

namespace cashbank {

using kit::Money;

namespace {

// Turns a null string into an empty one, so the column receives an empty text and not NULL.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
// Only a null value falls back to the session; a given text that is empty but not null is kept.
QVariant orSession(const QString &given, const QString &fromSession) { return text(given.isNull() ? fromSession : given); }

bool isCashKind(const QString &kind) { return kind == misc::CashKind; }

// An edit that moves an entry from a cash box to a bank puts one code in each list.
void addCard(Cards &cards, bool cash, const QString &card) { (cash ? cards.boxes : cards.banks) << card; }

// The card an entry names is there (it is locked by now).
bool cardExists(kit::Connection &conn, bool cash, const QString &card)
{
    return conn
        .exec(cash ? QStringLiteral("SELECT 1 FROM kasa WHERE KASA_NO = :NO") : QStringLiteral("SELECT 1 FROM banka WHERE BANKA_NO = :NO"),
              {card})
        .next();
}

kit::RecordKey entryKey(const QString &number)
{
    return {QStringLiteral("haricitablo"), QStringLiteral("HARICIREFNO"), number};
}

// A saved entry's row claimed (and locked) against the version its window
// loaded: refused when another workstation cancelled or saved it since.
qint64 claimEntry(kit::Connection &conn, const QString &number, qint64 loaded)
{
    // The version returned is written into the row that replaces the claimed one, so it has to be
    // carried through to the INSERT.
    return kit::claimVersion(conn, entryKey(number), loaded, MiscEntries::goneText());
}

const QString LineBreak = QStringLiteral("\n");

} // namespace

std::optional<EntryRefused> entryRefusal(const MiscEntry &e)
{
    // An unknown kind makes both flags false, so the two card checks are skipped and the entry is
    // refused only at the kind check. Only a zero amount is refused: -50 passes, since the sign is
    // kept.
    const bool cash = e.kind == misc::CashKind;
    const bool bank = e.kind == misc::BankKind;
    if (e.amount.isZero()) return EntryRefused(EntryField::Amount, QStringLiteral("Lütfen İşlem Tutarını Giriniz."));
    if (!e.date.isValid()) return EntryRefused(EntryField::Date, QStringLiteral("Lütfen İşlem Tarihini Giriniz."));
    if (cash && e.card.isEmpty()) return EntryRefused(EntryField::CashBox, QStringLiteral("Lütfen Kasa Seçimi Yapınız."));
    if (bank && e.card.isEmpty()) return EntryRefused(EntryField::Bank, QStringLiteral("Lütfen Banka Seçimi Yapınız."));
    if (e.staff.trimmed().isEmpty()) return EntryRefused(EntryField::Staff, QStringLiteral("Lütfen İşlemi Yapanı Seçiniz."));
    if (e.name.trimmed().isEmpty()) return EntryRefused(EntryField::Name, QStringLiteral("Lütfen İşlem Adını Seçiniz."));
    if (!cash && !bank) return EntryRefused(EntryField::Kind, QStringLiteral("Lütfen İşlem Türünü Seçiniz."));
    if (e.direction != misc::Income && e.direction != misc::Expense)
        return EntryRefused(EntryField::Direction, QStringLiteral("Lütfen İşlemi Seçiniz."));
    return std::nullopt;
}

QString noteFromMemo(const QString &memoText)
{
    // An empty memo returns before the closing break is added, so it is not stored as one blank
    // line.
    if (memoText.isEmpty()) return {};
    QString t = memoText;
    // Pairs are replaced before single carriage returns; the other way round, "a\r\nb" would gain
    // a blank line. Here it becomes "a\nb\n", while "a\n" gets no second break.
    t.replace(QStringLiteral("\r\n"), LineBreak);
    t.replace(u'\r', LineBreak);
    return t.endsWith(LineBreak) ? t : t + LineBreak;
}

QString memoFromNote(const QString &note)
{
    QString t = note;
    t.replace(QStringLiteral("\r\n"), LineBreak);
    // Takes off one break only, the one noteFromMemo adds: "a\nb\n" returns as "a\nb", and "a\n\n"
    // as "a\n".
    if (t.endsWith(LineBreak)) t.chop(LineBreak.size());
    return t;
}

// ------------------------------------------------------------------ MiscEntries

QString MiscEntries::save(const MiscEntry &e, const std::optional<SavedEntry> &old, const stock::Workstation &ws,
                          qint64 *savedVersion)
{
    // Checked before the transaction starts, so a refused entry takes no lock and draws no number.
    if (auto refused = entryRefusal(e)) throw *refused;
    const bool cash = e.isCash();
    qint64 version = 0;
    const QString saved = kit::runInTransaction(m_conn, [&] {
        // The entry first, then its cards, in the order a cancel takes them.
        version = old ? claimEntry(m_conn, old->number, old->version) : 0;
        // Created inside the transaction body, so each run of it begins with no touched cards left
        // from elsewhere.
        Postings postings(m_conn);
        Cards cards;
        // Both cards go into a single lock call, which sorts them: an edit moving an entry from
        // box 02 to box 01 still locks 01 first. Locking them one by one could deadlock with a
        // writer going the other way.
        addCard(cards, cash, e.card);
        if (old) addCard(cards, isCashKind(old->kind), old->card);
        postings.lock(cards);
        // Only the new card has to exist. The old one may be gone, since removing its journal row
        // does not need the card.
        if (!cardExists(m_conn, cash, e.card))
            throw cash ? EntryRefused(EntryField::CashBox, cashBoxGoneText(e.card))
                       : EntryRefused(EntryField::Bank, bankGoneText(e.card));

        QString number;
        if (old) {
            remove(postings, *old);
            number = old->number;   // the row written anew keeps the version claimed
        } else {
            // Drawn after the cards are locked, because the number counter comes last in the lock
            // order described at Postings::lock.
            number = data::nextNumber(m_conn, data::Series::Harici);
        }
        const Session &s = session();
        // The values follow the order of the placeholders. SURUM is 0 for a new entry and the
        // claimed version for an edit.
        m_conn.exec(QStringLiteral("INSERT INTO haricitablo (TARIH, TUR, HARICIREFNO, KULLANICI_ADI, HOST, IP, ISLEM, "
                                   "ISLEMTURU, ISLEMADI, ACIKLAMA, TUTAR, KB_KODU, KB_ADI, PERSONEL_ADI, EVRAKNO, SURUM) VALUES "
                                   "(:TARIH, :TUR, :NO, :K, :H, :I, :ISLEM, :TURU, :ADI, :ACIKLAMA, :TUTAR, :KB, :KBADI, "
                                   ":PERSONEL, :EVRAK, :SURUM)"),
                    {e.date, misc::Kind, number, orSession(ws.user, s.userName), orSession(ws.host, s.host),
                     orSession(ws.ip, s.ip), e.direction, e.kind, text(e.name.trimmed()), text(e.note),
                     QVariant::fromValue(e.amount), e.card, text(e.cardName), text(e.staff), text(e.documentNo), version});

        MoneyMovement row;
        row.card = e.card;
        row.direction = e.direction == misc::Income ? Direction::In : Direction::Out;
        row.amount = e.amount;
        row.date = e.date;
        // The operation name becomes the journal row's document text, and the family is what
        // remove later uses to find this row again.
        row.setOperation({cash ? payment::Cash : payment::Bank, family::Miscellaneous, e.name.trimmed()});
        row.ref = number;
        row.number = number;
        row.accountName = e.cardName;
        row.staff = e.staff;
        row.user = ws.user;
        row.host = ws.host;
        row.ip = ws.ip;
        if (cash) {
            row.cashPart = e.amount;
            row.note = e.note;
            postings.post(CashRow{row});
        } else {
            row.bankPart = e.amount;
            // The bank journal's note also carries the bank's name: "Kira\n" on "Merkez" is stored
            // as "Kira\n Merkez".
            row.note = e.note + QLatin1Char(' ') + e.cardName;
            postings.post(BankRow{row});
        }
        // Covers the card the old row was removed from as well as the new one: moving an income of
        // 100 from box 01 to box 02 lowers 01 and raises 02 by 100.
        postings.recomputeTouched();
        return number;
    });
    // Set only after the transaction has returned, so a failed save leaves the caller's version as
    // it was.
    if (savedVersion) *savedVersion = version;
    return saved;
}

bool MiscEntries::cancel(const QString &number, qint64 loadedVersion)
{
    if (number.isEmpty()) return false;
    return kit::runInTransaction(m_conn, [&] {
        claimEntry(m_conn, number, loadedVersion);
        QSqlQuery q = m_conn.exec(QStringLiteral("SELECT KB_KODU, ISLEMTURU FROM haricitablo WHERE HARICIREFNO = :NO"), {number});
        q.next();   // there: the claim found it and holds its lock
        // Card and kind come from the stored row, not from the caller, so the right journal is
        // cleaned. The version stays 0 here because the claim has already used it.
        const SavedEntry saved{number, q.value(0).toString(), q.value(1).toString()};
        Postings postings(m_conn);
        Cards cards;
        addCard(cards, isCashKind(saved.kind), saved.card);
        postings.lock(cards);
        remove(postings, saved);
        postings.recomputeTouched();
        return true;
    });
}

// The entry's row and its one journal row, found by its number, its kind
// and the card it was saved on: another writer's row under the same number
// (an opening balance, another card's entry) stays.
void MiscEntries::remove(Postings &postings, const SavedEntry &saved)
{
    // Expects the card to be locked already and leaves the recompute to the caller. In an edit it
    // runs before the INSERT, which writes the same number again.
    m_conn.exec(QStringLiteral("DELETE FROM haricitablo WHERE HARICIREFNO = :NO"), {saved.number});
    JournalKey key;
    key.number = saved.number;
    key.family = family::Miscellaneous;
    key.cards = {saved.card};
    // The saved kind decides the journal, so an edit from cash to bank deletes from the cash
    // journal.
    if (isCashKind(saved.kind)) postings.removeCash(key);
    else postings.removeBank(key);
}

bool MiscEntries::addOperationName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return false;
    // The column's Turkish collation compares without letter case (i/İ, ı/I).
    return kit::runInTransaction(m_conn, [&] {
        // Test and insert are one statement; the affected row count tells whether the name was
        // new.
        return m_conn.execAffected(QStringLiteral("INSERT INTO hislemadi (ISLEMADI) SELECT :A FROM DUAL "
                                                  "WHERE NOT EXISTS (SELECT 1 FROM hislemadi WHERE ISLEMADI = :B)"),
                                   {trimmed, trimmed})
               > 0;
    });
}

// ------------------------------------------------------------------ the list

Statement entryListStatement(const ListFilter &f)
{
    QStringList where;
    QVariantMap values;
    if (f.kindText == CashEntriesText || f.kindText == BankEntriesText) {
        where << QStringLiteral("ISLEMTURU = :KIND");
        // The list's plural wording is mapped to the singular stored in the column: "Nakit
        // İşlemler" filters on "Nakit İşlem".
        values.insert(QStringLiteral("KIND"), f.kindText == CashEntriesText ? misc::CashKind : misc::BankKind);
    }
    if (f.direction != DirectionFilter::All) {
        where << QStringLiteral("ISLEM = :DIRECTION");
        values.insert(QStringLiteral("DIRECTION"), f.direction == DirectionFilter::Income ? misc::Income : misc::Expense);
    }
    // Each date bound is added on its own, so a first date without a last one lists everything
    // from that day on.
    if (f.first.isValid()) {
        where << QStringLiteral("TARIH >= :FIRST");
        values.insert(QStringLiteral("FIRST"), f.first);
    }
    if (f.last.isValid()) {
        where << QStringLiteral("TARIH <= :LAST");
        values.insert(QStringLiteral("LAST"), f.last);
    }
    QString sql = QStringLiteral("SELECT * FROM haricitablo");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return {sql, values};
}

Statement entrySearchStatement(const QString &typed)
{
    const QString like = mainsearch::pattern(typed, mainsearch::Match::Contains);
    return {QStringLiteral("SELECT * FROM haricitablo WHERE EVRAKNO LIKE :P1 OR ACIKLAMA LIKE :P2"),
            {{QStringLiteral("P1"), like}, {QStringLiteral("P2"), like}}};
}

QString MiscEntries::goneText()
{
    return QStringLiteral("Muhtelif işlem bulunamadı; başka bir kullanıcı iptal etmiş olabilir.");
}

std::optional<MiscEntries::Stored> MiscEntries::stored(const QString &number)
{
    // A plain read without a lock. The value indexes below follow this column order, so a column
    // added in the middle shifts the ones after it.
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT TARIH, ISLEM, ISLEMTURU, ISLEMADI, ACIKLAMA, TUTAR, KB_KODU, KB_ADI, "
                                             "PERSONEL_ADI, EVRAKNO, SURUM FROM haricitablo WHERE HARICIREFNO = :NO"),
                              {number});
    if (!q.next()) return std::nullopt;
    Stored s;
    MiscEntry &e = s.entry;
    e.date = q.value(0).toDate();
    e.direction = q.value(1).toString();
    e.kind = q.value(2).toString();
    e.name = q.value(3).toString();
    e.note = q.value(4).toString();
    e.amount = kit::moneyFromVariant(q.value(5));
    e.card = q.value(6).toString();
    e.cardName = q.value(7).toString();
    e.staff = q.value(8).toString();
    e.documentNo = q.value(9).toString();
    s.version = q.value(10).toLongLong();
    return s;
}

} // namespace cashbank
