/*
 * Saves, cancels and lists transfers, each kept as one virman row plus two ledger rows, one for
 * each side. A save or cancel runs in one transaction with a fixed order: claim the virman row's
 * version, lock the cards, take old rows out, write new ones if saving, recompute the touched
 * cards. The transfer number ties the virman row to its ledger rows, and an edit reuses it. The
 * virman row's ISLEM column tells account transfers from cash and bank ones, which decides the
 * rows a cancel looks for.
 */
#include "collections/transfers.h"

#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"

#include <QSqlQuery>
#include <stdexcept>

namespace collections {

using namespace cashbank;
using kit::Money;

namespace {

// Written by saveAccountTransfer and compared by cancelTransfer; rows already stored depend on
// this exact text.
const QString AccountTransferMark = QStringLiteral("Cari");   // virman.ISLEM of a transfer between accounts

// Keeps the kind within the range that sourceIsBank, targetIsBank and the list of kind texts are
// used with. For a kind such as 7 both tests would answer false and the transfer would pass as
// cash to cash.
void checkKind(int kind)
{
    if (kind < 0 || kind > 3) throw std::invalid_argument("a transfer kind is 0 to 3");
}

void addCard(Cards &cards, bool bank, const QString &code) { (bank ? cards.banks : cards.boxes) << code; }

// The journal rows of one side of a cash/bank transfer.
JournalKey sideKey(const QString &number, const QStringList &cards)
{
    JournalKey k;
    k.number = number;
    k.payment = payment::Transfer;
    k.cards = cards;
    return k;
}

// The side's own type picks the journal, so an edit must pass the stored kind here, not the new
// one: a transfer changed from kind 0 to kind 3 still has its source row among the bank rows.
void removeSide(Postings &post, bool bank, const QString &number, const QString &code)
{
    if (bank) post.removeBank(sideKey(number, {code}));
    else post.removeCash(sideKey(number, {code}));
}

// Writes one of the transfer's two rows. For kind 0 and an amount of 500, the source call posts a
// bank row going Out with bankPart 500, and the target call a cash row going In with cashPart 500.
void postSide(Postings &post, const CashBankTransfer &t, const QString &number, bool source)
{
    const bool bank = source ? sourceIsBank(t.kind) : targetIsBank(t.kind);
    const Operation op = operation::transfer(t.kind);
    // Fills the part that bank and cash rows share through their common base; the concrete type
    // declared below then selects the post overload.
    const auto fill = [&](MoneyMovement &r) {
        r.card = source ? t.sourceCode : t.targetCode;
        r.direction = source ? cashbank::Direction::Out : cashbank::Direction::In;
        r.amount = t.amount;
        r.date = t.date;
        r.setOperation(op);
        r.ref = number;
        r.number = number;
        // Both rows carry the same "source>target" text, whichever side they stand for.
        r.accountName = t.sourceName + QLatin1Char('>') + t.targetName;
        (bank ? r.bankPart : r.cashPart) = t.amount;
        r.note = t.note;
    };
    if (bank) {
        BankRow r;
        fill(r);
        post.post(r);
    } else {
        CashRow r;
        fill(r);
        post.post(r);
    }
}

// Deletes the virman row; false when there was none.
bool deleteTransferRow(kit::Connection &conn, const QString &number)
{
    return conn.execAffected(QStringLiteral("DELETE FROM virman WHERE ISLEMNO = :ISLEMNO"), {number}) > 0;
}

// An edit's first step, before any card is locked: the stored transfer's
// version claimed against the one its window loaded (refused when it is gone
// or was changed). A new transfer starts at version 0.
qint64 claimTransfer(kit::Connection &conn, const std::optional<StoredTransfer> &edited)
{
    // The claimed version is returned because the edit deletes the virman row and inserts a new
    // one, which has to carry it on.
    if (!edited) return 0;
    return kit::claimVersion(conn, {QStringLiteral("virman"), QStringLiteral("ISLEMNO"), edited->number}, edited->version,
                             transferGoneText());
}

// An invalid time is bound as a null that still has the time type.
QVariant timeValue(const QTime &t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType::fromType<QTime>()); }

} // namespace

bool sourceIsBank(int kind) { return kind == 0 || kind == 2; }
bool targetIsBank(int kind) { return kind == 1 || kind == 2; }

QString transferGoneText()
{
    return QStringLiteral("Virman kaydı bulunamadı; başka bir kullanıcı iptal etmiş olabilir.");
}

// Returns the first problem found, so the order of the tests decides which message and field the
// user gets when several are missing.
std::optional<TransferProblem> transferProblem(const CashBankTransfer &t)
{
    if (!t.date.isValid()) return TransferProblem{QStringLiteral("Lütfen İşlem Tarihini Yazınız"), TransferField::Date};
    if (t.sourceCode.isEmpty()) return TransferProblem{QStringLiteral("Lütfen Kaynak Hesabı Seçiniz"), TransferField::Source};
    if (t.targetCode.isEmpty()) return TransferProblem{QStringLiteral("Lütfen Hedef Hesabı Seçiniz"), TransferField::Target};
    if (t.amount.isZero()) return TransferProblem{QStringLiteral("Lütfen İşlem Tutarını Yazınız"), TransferField::Amount};
    return std::nullopt;
}

// Differs from the cash and bank check by asking for the kind, right after the date.
std::optional<TransferProblem> transferProblem(const AccountTransfer &t)
{
    if (!t.date.isValid()) return TransferProblem{QStringLiteral("Lütfen İşlem Tarihini Yazınız"), TransferField::Date};
    if (!t.kind) return TransferProblem{QStringLiteral("Lütfen İşlem Türünü Seçiniz"), TransferField::Kind};
    if (t.sourceCode.isEmpty()) return TransferProblem{QStringLiteral("Lütfen Kaynak Hesabı Seçiniz"), TransferField::Source};
    if (t.targetCode.isEmpty()) return TransferProblem{QStringLiteral("Lütfen Hedef Hesabı Seçiniz"), TransferField::Target};
    if (t.amount.isZero()) return TransferProblem{QStringLiteral("Lütfen İşlem Tutarını Yazınız"), TransferField::Amount};
    return std::nullopt;
}

QString saveCashBankTransfer(kit::Connection &conn, const CashBankTransfer &t, const std::optional<StoredTransfer> &edited)
{
    // Both kinds are tested before the transaction opens: the new one also indexes transferKinds()
    // below, and the old one decides where the stored rows are looked for.
    checkKind(t.kind);
    if (edited) checkKind(edited->kind);
    return kit::runInTransaction(conn, [&] {
        // The virman row is claimed before any card is locked, and cancelTransfer keeps the same
        // order. Taking them in opposite orders could leave two users waiting for each other.
        const qint64 version = claimTransfer(conn, edited);
        Postings post(conn);
        Cards cards;
        addCard(cards, sourceIsBank(t.kind), t.sourceCode);
        addCard(cards, targetIsBank(t.kind), t.targetCode);
        // The stored transfer's cards are locked as well, since rows are about to leave them.
        // Moving a transfer from box A to box B changes the balance of both.
        if (edited) {
            addCard(cards, sourceIsBank(edited->kind), edited->sourceCode);
            addCard(cards, targetIsBank(edited->kind), edited->targetCode);
        }
        post.lock(cards);
        QString number;
        if (edited) {
            // Old rows go before new ones are posted. Both sets share the number, so a removal
            // made afterwards could also take the new rows of a card that stays in the transfer.
            if (!deleteTransferRow(conn, edited->number)) throw PostingRefused(transferGoneText());
            removeSide(post, sourceIsBank(edited->kind), edited->number, edited->sourceCode);
            removeSide(post, targetIsBank(edited->kind), edited->number, edited->targetCode);
            number = edited->number;
        } else {
            number = data::nextNumber(conn, data::Series::Virman);
        }
        postSide(post, t, number, true);
        postSide(post, t, number, false);
        // SURUM takes the claimed version, 0 for a new transfer, so the next edit or cancel has a
        // value to compare with.
        conn.exec(QStringLiteral("INSERT INTO virman (ISLEMNO, ISLEM_TARIH, ISLEM_SAAT, DEKONT, K_HESAPKODU, K_HESAPADI, "
                                 "H_HESAPKODU, H_HESAPADI, TUTAR, ACIKLAMA, ISLEM, VIRMAN_TUR_NO, SURUM) VALUES (:ISLEMNO, "
                                 ":ISLEM_TARIH, :ISLEM_SAAT, :DEKONT, :K_HESAPKODU, :K_HESAPADI, :H_HESAPKODU, "
                                 ":H_HESAPADI, :TUTAR, :ACIKLAMA, :ISLEM, :VIRMAN_TUR_NO, :SURUM)"),
                  {number, t.date, timeValue(t.time), t.receipt, t.sourceCode, t.sourceName, t.targetCode, t.targetName,
                   QVariant::fromValue(t.amount), t.note, family::transferKinds().at(t.kind), t.kind, version});
        // Comes after the last removal and posting, so that the balances reflect both, and inside
        // the transaction, so that rows and balances are committed together.
        post.recomputeTouched();
        return number;
    });
}

QString accountTransferKindText(AccountTransferKind k)
{
    return k == AccountTransferKind::Debit ? QStringLiteral("Borç") : QStringLiteral("Alacak");
}

QString saveAccountTransfer(kit::Connection &conn, const AccountTransfer &t, const std::optional<StoredTransfer> &edited)
{
    // Guards the dereferences of the optional kind below for callers that did not run
    // transferProblem first.
    if (!t.kind) throw std::invalid_argument("an account transfer needs its kind");
    return kit::runInTransaction(conn, [&] {
        const qint64 version = claimTransfer(conn, edited);
        Postings post(conn);
        Cards cards{{t.sourceCode, t.targetCode}, {}, {}};
        if (edited) cards.accounts << edited->sourceCode << edited->targetCode;
        post.lock(cards);
        QString number;
        if (edited) {
            if (!deleteTransferRow(conn, edited->number)) throw PostingRefused(transferGoneText());
            // The place narrows the removal to account transfer rows, and the two calls take one
            // side each.
            for (const QString &code : {edited->sourceCode, edited->targetCode})
                post.removeAccount({edited->number, code, {}, {}, ledger::place::AccountTransfer});
            number = edited->number;
        } else {
            number = data::nextNumber(conn, data::Series::Virman);
        }
        // Traced for Debit: the source gives true != true, so Credit; the target gives false !=
        // true, so Debit. For Credit both results flip, so the two rows stand on opposite sides
        // either way.
        const bool debit = *t.kind == AccountTransferKind::Debit;
        for (const bool source : {true, false}) {
            AccountRow a;
            a.accountCode = source ? t.sourceCode : t.targetCode;
            // "Borç" charges the target and credits the source.
            a.side = (source != debit) ? Side::Debit : Side::Credit;
            a.amount = t.amount;
            a.date = t.date;
            a.time = t.time;
            a.family = ledger::family::Transfer;
            a.payment = debit ? ledger::kind::TransferDebit : ledger::kind::TransferCredit;
            a.place = ledger::place::AccountTransfer;
            a.number = number;
            a.note = t.note;
            a.host = t.host;
            a.ip = t.ip;
            post.post(a);
        }
        // ISLEM gets the fixed mark here, and the chosen "Borç" or "Alacak" goes to ISLEM_TURU.
        conn.exec(QStringLiteral("INSERT INTO virman (ISLEMNO, ISLEM_TARIH, ISLEM_SAAT, ISLEM_TURU, K_HESAPKODU, "
                                 "K_HESAPADI, H_HESAPKODU, H_HESAPADI, TUTAR, ACIKLAMA, ISLEM, SURUM) VALUES (:ISLEMNO, "
                                 ":ISLEM_TARIH, :ISLEM_SAAT, :ISLEM_TURU, :K_HESAPKODU, :K_HESAPADI, :H_HESAPKODU, "
                                 ":H_HESAPADI, :TUTAR, :ACIKLAMA, :ISLEM, :SURUM)"),
                  {number, t.date, timeValue(t.time), accountTransferKindText(*t.kind), t.sourceCode, t.sourceName,
                   t.targetCode, t.targetName, QVariant::fromValue(t.amount), t.note, AccountTransferMark, version});
        post.recomputeTouched();
        return number;
    });
}

// Needs only the number and loaded version; the cards and the type of transfer are read from the
// virman row after the claim.
bool cancelTransfer(kit::Connection &conn, const QString &number, qint64 loadedVersion)
{
    return kit::runInTransaction(conn, [&] {
        // The transfer row first, as a save claims it, then its cards.
        claimTransfer(conn, StoredTransfer{number, 0, {}, {}, loadedVersion});
        QSqlQuery q = conn.exec(QStringLiteral("SELECT ISLEM, K_HESAPKODU, H_HESAPKODU FROM virman WHERE ISLEMNO = :ISLEMNO"),
                                {number});
        q.next();   // there: the claim found it and holds its lock
        const bool accounts = q.value(0).toString() == AccountTransferMark;
        const QStringList codes{q.value(1).toString(), q.value(2).toString()};
        Postings post(conn);
        // The kind of a cash or bank transfer isn't read, so both codes are locked as boxes and as
        // banks; the two removals below likewise try both journals with both codes.
        post.lock(accounts ? Cards{codes, {}, {}} : Cards{{}, codes, codes});
        // The codes had to be read before this, as the row that holds them is gone afterwards.
        deleteTransferRow(conn, number);
        if (accounts) {
            for (const QString &code : codes)
                post.removeAccount({number, code, {}, {}, ledger::place::AccountTransfer});
        } else {
            post.removeBank(sideKey(number, codes));
            post.removeCash(sideKey(number, codes));
        }
        post.recomputeTouched();
        return accounts;
    });
}

mainsearch::Statement transferSearch(const QString &text)
{
    // One pattern is bound twice, once for each name column.
    const QString p = mainsearch::pattern(text, mainsearch::Match::Contains);
    return {QStringLiteral("Select * from virman Where K_HESAPADI LIKE :P1 OR H_HESAPADI LIKE :P2\n"
                           "order by K_HESAPADI ASC"),
            {p, p}};
}

mainsearch::Statement allTransfers() { return {QStringLiteral("Select * from virman"), {}}; }

} // namespace collections
