/*
 * Reads account rows into Movement, finds the posting a list row stands for, and takes postings
 * back together with their cash and bank rows. A change follows a fixed order: claimMovement
 * checks the version, lockMovement locks the cards and rereads the row, removePosting deletes, and
 * the recompute closes the transaction. cancelMovement runs that order here, and saveMoneyPosting
 * uses the same helpers for an edit. An SN names one stored row, while a posting is claimed by its
 * number, because a save writes its rows anew under new SNs.
 */
#include "collections/movements.h"

#include "cashbank/postings.h"
#include "collections/removal.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/dates.h"
#include "kit/text/switches.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace collections {

using namespace cashbank;

namespace {

// A NULL column reads as an empty text, so the checks on number and cashRef need no separate NULL
// case.
QString text(const QSqlRecord &r, const char *column) { return r.value(QLatin1String(column)).toString(); }
kit::Money money(const QSqlRecord &r, const char *column) { return kit::moneyFromVariant(r.value(QLatin1String(column))); }

} // namespace

// Fills the same fields as movementOf, from a dataset instead of a query record; a column added to
// one belongs in the other too.
Movement Movement::fromRow(kit::Dataset &d)
{
    const auto s = [&d](const char *f) { return d.fieldByName(QLatin1String(f)).asString(); };
    const auto m = [&d](const char *f) { return d.fieldByName(QLatin1String(f)).asMoney(); };
    Movement r;
    r.sn = d.fieldByName(QStringLiteral("SN")).asInteger();
    r.date = kit::dateFromVariant(d.fieldByName(QStringLiteral("TARIH")).value());
    r.time = d.fieldByName(QStringLiteral("SAAT")).asTime();
    r.family = s("ISLEMTURU");
    r.kind = s("ISLEM");
    r.place = s("YER");
    r.number = s("ISLEMNO");
    r.accountCode = s("HESAP_KODU");
    r.accountRef = s("HESAPREFNO");
    r.debit = m("BORC");
    r.credit = m("ALACAK");
    r.cashPart = m("NAKIT");
    r.bankPart = m("BANKA");
    r.box = s("KASA_NO");
    r.bank = s("BANKA_NO");
    r.cashRef = s("KASAREFNO");
    r.bankRef = s("BANKAREFNO");
    r.cashPosted = kit::isXText(s("KASA_ONAY"));
    r.bankPosted = kit::isXText(s("BANKA_ONAY"));
    r.note = s("ACIKLAMA");
    r.staff = s("PERSONELADI");
    // A dataset made in memory without the column stands for version 0.
    if (d.fieldIndex(QStringLiteral("SURUM")) >= 0) r.version = d.fieldByName(QStringLiteral("SURUM")).asLargeInt();
    return r;
}

bool Movement::belongsToInvoice() const
{
    return place == ledger::place::SalesInvoice || place == ledger::place::PurchaseInvoice
           || place == ledger::place::ServiceInvoice;
}

// A retail sale is a document but not an invoice: its rows go by its own number and name, yet
// cancelling it resets no invoice header.
bool Movement::belongsToDocument() const { return belongsToInvoice() || place == ledger::place::RetailSale; }

QString Movement::documentNumber() const
{
    // An invoice row with ISLEMNO "F12" goes by "F12" whatever its KASAREFNO says. A plain
    // collection with KASAREFNO "T5" goes by "T5", and by ISLEMNO when KASAREFNO is empty.
    if (belongsToDocument() || cashRef.isEmpty()) return number;
    return cashRef;
}

std::optional<Movement> readMovement(kit::Connection &conn, int sn) { return readMovement(conn, sn, false); }

namespace {

Movement movementOf(const QSqlRecord &r)
{
    Movement m;
    m.sn = r.value(QStringLiteral("SN")).toInt();
    m.date = kit::dateFromVariant(r.value(QStringLiteral("TARIH")));
    m.time = r.value(QStringLiteral("SAAT")).toTime();
    m.family = text(r, "ISLEMTURU");
    m.kind = text(r, "ISLEM");
    m.place = text(r, "YER");
    m.number = text(r, "ISLEMNO");
    m.accountCode = text(r, "HESAP_KODU");
    m.accountRef = text(r, "HESAPREFNO");
    m.debit = money(r, "BORC");
    m.credit = money(r, "ALACAK");
    m.cashPart = money(r, "NAKIT");
    m.bankPart = money(r, "BANKA");
    m.box = text(r, "KASA_NO");
    m.bank = text(r, "BANKA_NO");
    m.cashRef = text(r, "KASAREFNO");
    m.bankRef = text(r, "BANKAREFNO");
    m.cashPosted = kit::isXText(text(r, "KASA_ONAY"));
    m.bankPosted = kit::isXText(text(r, "BANKA_ONAY"));
    m.note = text(r, "ACIKLAMA");
    m.staff = text(r, "PERSONELADI");
    m.version = r.value(QStringLiteral("SURUM")).toLongLong();
    return m;
}

} // namespace

// With forUpdate the row stays locked until the transaction ends, so that form belongs inside one.
std::optional<Movement> readMovement(kit::Connection &conn, int sn, bool forUpdate)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT * FROM hesaphareket WHERE SN = :SN")
                                + (forUpdate ? QStringLiteral(" FOR UPDATE") : QString()),
                            {sn});
    if (!q.next()) return std::nullopt;
    return movementOf(q.record());
}

// In the query's ordering, SN = :SN is 1 for the listed row and 0 for the others, so descending
// order puts it first and the lowest SN follows. If row 40 was listed and a save replaced it with
// 57, row 57 is returned.
std::optional<Movement> readListedMovement(kit::Connection &conn, const Movement &listed)
{
    // Without a number there is nothing to find a replacement by, so only the listed SN can
    // answer.
    if (listed.number.isEmpty()) return readMovement(conn, listed.sn, false);
    // A note saved again may have become a note of another kind under the
    // same number (the note series numbers them all).
    using namespace ledger::family;
    const QStringList kinds = isNoteKind(listed.family)
                                  ? QStringList{DebitNote, CreditNote, Discount, DebitCarryOver, CreditCarryOver}
                                  : QStringList{listed.family};
    QStringList marks;
    QVariantMap values{{QStringLiteral("N"), listed.number},
                       {QStringLiteral("K"), listed.accountCode},
                       {QStringLiteral("SN"), listed.sn}};
    // One placeholder for each kind, :T0 to :T4 for a note and :T0 alone otherwise. Only the
    // placeholder names enter the SQL text; the kinds themselves are bound.
    for (int i = 0; i < kinds.size(); ++i) {
        marks << QStringLiteral(":T%1").arg(i);
        values.insert(QStringLiteral("T%1").arg(i), kinds[i]);
    }
    // The listed row itself while it stands, else the one that replaced it.
    QSqlQuery q = conn.execNamed(QStringLiteral("SELECT * FROM hesaphareket WHERE ISLEMNO = :N AND HESAP_KODU = :K "
                                                "AND ISLEMTURU IN (%1) ORDER BY SN = :SN DESC, SN LIMIT 1")
                                     .arg(marks.join(u',')),
                                 values);
    if (!q.next()) return std::nullopt;
    return movementOf(q.record());
}

// The first read takes no lock and serves to learn which cards the row touches. The cards are
// locked next, and the row is read again for update because it may have changed while waiting.
// Callers must work with the returned row, not with the one they had, and expect nothing when it
// has gone by either read.
std::optional<Movement> lockMovement(Postings &p, int sn, Cards also)
{
    kit::Connection &conn = p.connection();
    std::optional<Movement> seen = readMovement(conn, sn, false);
    if (!seen) return std::nullopt;
    also.accounts << seen->accountCode;
    also.boxes << seen->box;
    also.banks << seen->bank;
    p.lock(also);
    std::optional<Movement> now = readMovement(conn, sn, true);
    // Changed meanwhile to other cards: those are locked too (after the others).
    if (now) p.lock({{now->accountCode}, {now->box}, {now->bank}});
    return now;
}

// A caller without a number has it looked up by SN, and ofKind is asked on that path alone. With a
// number given, the kind remains for the caller to check on the locked row. The returned version
// is what an edit stamps on its new rows.
qint64 claimMovement(kit::Connection &conn, int sn, QString number, qint64 loaded, bool (*ofKind)(const QString &))
{
    if (number.isEmpty()) {
        const std::optional<Movement> seen = readMovement(conn, sn, false);
        if (!seen || !ofKind(seen->family))
            throw kit::RecordConflict(kit::RecordConflict::Removed, movementGoneText());
        number = seen->number;
    }
    return kit::claimVersion(conn, postingKey(number), loaded, movementGoneText());
}

kit::RecordKey postingKey(const QString &number)
{
    // Claim and stamp must use this same key. It goes by ISLEMNO because the SN does not survive a
    // save.
    return {QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO"), number};
}

// Needs the row as lockMovement returned it, and leaves the totals to the caller's
// recomputeTouched.
void removePosting(Postings &p, const Movement &m)
{
    p.removeAccountRow(m.sn);
    // A note or carry-over ends here, with its account row as the only one removed.
    if (!isMoneyKind(m.family)) return;
    JournalKey key;
    key.ref = m.documentNumber();
    key.accountCode = m.accountCode;
    key.family = m.family;
    // A document's rows carry its name; the form's own bank row its kind's.
    key.document = m.belongsToDocument() ? m.place : QString();
    // The form's own collection "T5" has its cash row sought under "T5" with no document, then its
    // bank row under "T5" with the collection's word. A document's payment keeps its place as the
    // document for both, which mirrors what writePosting stores.
    p.removeCash(key);
    if (!m.belongsToDocument())
        key.document = m.family == ledger::family::Collection ? document::Collection : document::Payment;
    p.removeBank(key);
}

// Opens no transaction of its own, so it has to run inside the one that removes the payment's
// rows. The invoice is matched by number, type and account together, and the count from the
// version raise is returned.
int resetInvoicePayment(kit::Connection &conn, const Movement &m)
{
    // The invoice's own payment fields change: an editor holding it paid has an older copy now.
    const QString invoice = QStringLiteral("FATURANO = :FATURANO AND TURU = :TURU AND HESAP_KODU = :HESAP_KODU");
    const QVariantMap key{{QStringLiteral("FATURANO"), m.number},
                          {QStringLiteral("TURU"), m.place},
                          {QStringLiteral("HESAP_KODU"), m.accountCode}};
    const int rows = kit::bumpVersions(conn, QStringLiteral("fatura_ust"), invoice, key);
    // A copy, because the update binds ODEME besides the three key values while the version raise
    // above takes the key alone.
    QVariantMap reset = key;
    reset.insert(QStringLiteral("ODEME"), openInvoiceText());
    conn.execNamed(QStringLiteral("UPDATE fatura_ust SET KASA_NO = '', BANKA_NO = '', NAKIT = 0, BANKA = 0, "
                                  "ODEME = :ODEME WHERE %1").arg(invoice),
                   reset);
    return rows;
}

bool isNoteKind(const QString &family)
{
    using namespace ledger::family;
    return family == DebitNote || family == CreditNote || family == Discount || family == DebitCarryOver
           || family == CreditCarryOver;
}

bool isMoneyKind(const QString &family)
{
    return family == ledger::family::Collection || family == ledger::family::Payment;
}

bool popupCancels(const QString &family)
{
    // Narrower than cancelMovement, which also accepts discounts and carry-overs.
    return isMoneyKind(family) || family == ledger::family::DebitNote || family == ledger::family::CreditNote;
}

void cancelMovement(kit::Connection &conn, const Movement &shown)
{
    // Captures nothing, which lets it convert to the plain function pointer claimMovement takes; a
    // capture would not compile.
    const auto cancelled = [](const QString &family) { return isNoteKind(family) || isMoneyKind(family); };
    kit::runInTransaction(conn, [&] {
        // The posting's own rows first, before any card.
        claimMovement(conn, shown.sn, shown.number, shown.version, cancelled);
        Postings p(conn);
        // A cancel writes no new rows, so there are no cards to add to the movement's own.
        std::optional<Movement> m = lockMovement(p, shown.sn, {});
        if (!m) throw kit::RecordConflict(kit::RecordConflict::Removed, movementGoneText());
        // Asked on the locked row because the claim skips the kind when the list row has a number.
        // The throw ends the transaction with nothing removed.
        if (!cancelled(m->family)) throw std::invalid_argument("only collections, payments and notes are cancelled from the card");
        removePosting(p, *m);
        // Without this the invoice header would go on showing the box, bank and amounts of a
        // payment whose rows are gone.
        if (m->belongsToInvoice()) resetInvoicePayment(conn, *m);
        p.recomputeTouched();
    });
}

void recomputeCardTotals(kit::Connection &conn, const QString &accountCode, const QString &box, const QString &bank)
{
    kit::runInTransaction(conn, [&] {
        Postings p(conn);
        // Locked before the journals are summed, so a save holding one of these cards finishes
        // first. Nothing is posted or removed here, which is why the cards are named to the three
        // recomputes directly.
        p.lock({{accountCode}, {box}, {bank}});
        p.recomputeAccounts({accountCode});
        p.recomputeCashBoxes({box});
        p.recomputeBanks({bank});
    });
}

// resetInvoicePayment stores this text in fatura_ust.ODEME, so its wording is data and not just a
// label.
QString openInvoiceText() { return QStringLiteral("Açık Fatura"); }

// Serves both the claim and the check on the locked row, so the user reads the same message
// whichever of them finds the posting gone.
QString movementGoneText()
{
    return QStringLiteral("Bu hareket artık kayıtlı değil; başka bir kullanıcı silmiş olabilir. "
                          "Liste yenilendi, lütfen tekrar deneyiniz.");
}

} // namespace collections
