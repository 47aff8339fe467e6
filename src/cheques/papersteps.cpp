/*
 * Carries a stored cheque or note from one state to the next and keeps its account, cash and bank
 * rows in line with it, with one transaction per step. A step first compares the copy the screen
 * held with the locked row, then locks the cards it will post to, removes or posts rows, and
 * finally rewrites or deletes the paper. The reference numbers and card codes written on the paper
 * are what later steps use to find those rows again, so rows and paper have to change together.
 * Refusals are thrown, which ends the step at that point.
 */
#include "cheques/papersteps.h"

#include "cashbank/cards.h"
#include "data/accountcard.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/dates.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace cheques {

namespace cb = cashbank;
using kit::Money;

namespace {

QString l1(const char *s) { return QString::fromLatin1(s); }
// Qt binds a null QString as SQL NULL; this turns it into an empty string, so text columns written
// through here hold '' instead of NULL.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
// An invalid time becomes a null variant that still has the time type, so SAAT is stored as NULL
// when the paper has no time.
QVariant timeValue(const QTime &t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType::fromType<QTime>()); }

// Being noreturn, it lets callers use a value straight after the check that refuses, as save()
// does with *name.
[[noreturn]] void refuse(const Refusal &r) { throw StepRefused(r); }
[[noreturn]] void stale() { refuse({staleText(), Icon::Error, Focus::None}); }

// Works on the row the query already stands on, so next() must have succeeded. A NULL text column
// comes out as an empty string.
Paper paperFromRow(const QSqlQuery &q, PaperKind kind)
{
    const QSqlRecord rec = q.record();
    const auto value = [&](const char *column) { return rec.value(l1(column)); };
    Paper p;
    p.kind = kind;
    // The kind picks the column list, so only the columns that kind's card enters are read; the
    // other members stay empty.
    for (const TextColumn &c : enteredTexts(kind)) p.*c.member = value(c.column).toString();
    for (const TextColumn &c : stepTexts()) p.*c.member = value(c.column).toString();
    p.amount = kit::moneyFromVariant(value("TUTAR"));
    p.lira = kit::moneyFromVariant(value("DOVIZ_TUTAR"));
    p.dollarRate = kit::moneyFromVariant(value("DOLAR_KURU"));
    p.euroRate = kit::moneyFromVariant(value("EURO_KURU"));
    p.date = kit::dateFromVariant(value("TARIH"));
    p.dueDate = kit::dateFromVariant(value("VADE_TARIHI"));
    p.time = value("SAAT").toTime();
    p.version = value("SURUM").toLongLong();
    return p;
}

// With `lock` the row stays locked until the surrounding transaction ends, so that form belongs
// inside runInTransaction. The table name is put into the SQL text because a table cannot be a
// bound value; the number is bound.
QSqlQuery selectPaper(kit::Connection &conn, PaperTable table, const QString &portfolioNo, bool lock)
{
    return conn.exec(QStringLiteral("SELECT * FROM %1 WHERE PORTFOYNO = :P%2")
                         .arg(tableName(table), lock ? QStringLiteral(" FOR UPDATE") : QString()),
                     {portfolioNo});
}

kit::RecordKey paperKey(PaperKind kind, const QString &portfolioNo)
{
    return {tableName(tableOf(kind)), QStringLiteral("PORTFOYNO"), portfolioNo};
}

// The stored paper a step starts from, locked until the step ends (`lock`)
// or only read (a card asking before its dialog): refused unless it is the
// paper `shown` holds. Its state first (a paper another step moved meanwhile
// says so), then its version: locked, the version is claimed, so a card
// holding the copy it had cannot write it back; read, it is compared. Then,
// with `entry`, what the caller typed: a change not saved refuses the step.
Paper storedPaper(kit::Connection &conn, Step step, const Paper &shown, bool lock, bool entry)
{
    // Tests the state the screen showed, before any query. The comparison of p.state with
    // shown.state further down makes the answer hold for the stored row too.
    if (auto r = stateRefusal(step, shown.kind, shown.state)) refuse(*r);
    // A paper without a number has not been saved yet, so there is no row to start from.
    if (shown.portfolioNo.isEmpty()) stale();
    QSqlQuery q = selectPaper(conn, tableOf(shown.kind), shown.portfolioNo, lock);
    if (!q.next()) throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
    // Customer and company papers share a table, so a number alone does not prove the kind.
    // Reading the row as the wrong kind would pick the wrong columns and posting rules.
    if (q.record().value(QStringLiteral("TIPI")).toString() != typeText(shown.kind)) stale();
    Paper p = paperFromRow(q, shown.kind);
    if (p.state != shown.state) stale();
    // The claimed version replaces the one just read, and save() carries it into the row it
    // inserts again.
    if (lock) p.version = kit::claimVersion(conn, paperKey(shown.kind, shown.portfolioNo), shown.version);
    else if (p.version != shown.version) throw kit::RecordConflict(kit::RecordConflict::Changed, kit::recordChangedText());
    // The steps post from the stored paper, so an unsaved change on the card would be silently
    // left out of the posting. Save passes `entry` as false because its copy is expected to
    // differ.
    if (entry && !sameEntry(p, shown)) refuse({unsavedText(), Icon::Error, Focus::None});
    return p;
}

Paper lockPaper(kit::Connection &conn, Step step, const Paper &shown) { return storedPaper(conn, step, shown, true, true); }

// The change of state, on the condition that the paper is still in the
// state the screen showed: exactly one row, or the step is refused.
void changePaper(kit::Connection &conn, const Paper &p, const QString &shown, const QVariantMap &sets)
{
    // Each key serves as column name and placeholder: DURUM and CIRO_KODU give "DURUM = :DURUM,
    // CIRO_KODU = :CIRO_KODU". Keys go into the SQL text unescaped, so they must be fixed column
    // names, and none may be called P or SHOWN, which the condition uses.
    QStringList assignments;
    QVariantMap values{{QStringLiteral("P"), p.portfolioNo}, {QStringLiteral("SHOWN"), shown}};
    for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = :") + it.key();
        // Values are written as text, and a null string becomes '', which is how returnToPortfolio
        // empties the CIRO columns.
        values.insert(it.key(), text(it.value().toString()));
    }
    const int n = conn.execNamed(QStringLiteral("UPDATE %1 SET %2 WHERE PORTFOYNO = :P AND COALESCE(DURUM, '') = :SHOWN")
                                     .arg(tableName(tableOf(p.kind)), assignments.join(QStringLiteral(", "))),
                                 values)
                      .numRowsAffected();
    if (n != 1) stale();
}

// Removes only the paper's own row; its account, cash and bank rows must be taken out separately,
// while the paper still says where they are.
void deletePaper(kit::Connection &conn, const Paper &p, const QString &shown)
{
    const int n = conn.exec(QStringLiteral("DELETE FROM %1 WHERE PORTFOYNO = :P AND COALESCE(DURUM, '') = :SHOWN")
                                .arg(tableName(tableOf(p.kind))),
                            {p.portfolioNo, shown})
                      .numRowsAffected();
    if (n != 1) stale();
}

// Writes the paper as a fresh one: DURUM is the portfolio whatever p.state holds, and the other
// step columns are left to the table's defaults. The caller must have set the number and the
// version.
void insertPaper(kit::Connection &conn, const Paper &p)
{
    QStringList columns;
    QVariantMap values;
    // Fills the column list and the value map together, so that no placeholder in the statement
    // lacks its value.
    const auto add = [&](const QString &column, const QVariant &v) {
        columns << column;
        values.insert(column, v);
    };
    for (const TextColumn &c : enteredTexts(p.kind)) add(l1(c.column), text(p.*c.member));
    add(QStringLiteral("TUTAR"), QVariant::fromValue(p.amount));
    add(QStringLiteral("DOVIZ_TUTAR"), QVariant::fromValue(p.lira));
    add(QStringLiteral("DOLAR_KURU"), QVariant::fromValue(p.dollarRate));
    add(QStringLiteral("EURO_KURU"), QVariant::fromValue(p.euroRate));
    add(QStringLiteral("TARIH"), kit::sqlDate(p.date));
    // No due date is stored as the zero date, as its account row carries it.
    add(QStringLiteral("VADE_TARIHI"), kit::sqlDate(p.dueDate));
    add(QStringLiteral("SAAT"), timeValue(p.time));
    add(QStringLiteral("DURUM"), state::Portfolio);
    add(QStringLiteral("TIPI"), typeText(p.kind));
    add(QStringLiteral("SURUM"), p.version);
    QStringList marks;
    // Builds the placeholders from the column names, TUTAR becoming :TUTAR, to match the keys in
    // `values`.
    for (const QString &c : columns) marks << u':' + c;
    conn.execNamed(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(tableName(tableOf(p.kind)), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values);
}

// A card's name, or nothing when there is no such card.
std::optional<QString> cardName(kit::Connection &conn, const char *table, const char *key, const char *name,
                                const QString &code)
{
    // A blank code counts as no card and costs no query. A card whose name is empty still returns
    // a value, so callers must test the optional and not the text.
    if (code.trimmed().isEmpty()) return std::nullopt;
    QSqlQuery q = conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :C").arg(l1(name), l1(table), l1(key)), {code});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}
std::optional<QString> accountName(kit::Connection &conn, const QString &code)
{
    return cardName(conn, "hesapkart", "HESAP_KODU", "HESAP_ADI", code);
}
std::optional<QString> bankName(kit::Connection &conn, const QString &bank)
{
    return cardName(conn, "banka", "BANKA_NO", "BANKA_ADI", bank);
}

// Account rows of an endorsement are found by family, bank rows of a giving by payment kind, hence
// the two lookups.
QString endorsedFamily(PaperKind kind) { return isCheque(kind) ? cb::ledger::family::ChequeEndorsed : cb::ledger::family::NoteEndorsed; }
QString givenToBank(PaperKind kind) { return isCheque(kind) ? cb::payment::ChequeEndorsed : cb::payment::NoteEndorsed; }

// Where the rows of the paper's later steps are: an endorsement's account
// row while it is endorsed; otherwise, with an endorsement number, the bank
// rows of its giving to a bank (the login's booking of a collected cheque
// among them); a collection's or payment's cash or bank row.
bool hasEndorsementRow(const Paper &p) { return !p.endorsementRef.isEmpty() && p.state == state::Endorsed; }
// CIROREFNO and CIRO_KODU serve both endorsements and givings, and only the state tells them
// apart. A collected paper that still has its CIROREFNO is therefore read as given to a bank. A
// step that moves a paper out of the endorsed state must remove the endorsement row first, or this
// test will look for it among the bank rows.
bool hasBankGiving(const Paper &p) { return !p.endorsementRef.isEmpty() && p.state != state::Endorsed; }
QString moneyRef(const Paper &p) { return isCustomer(p.kind) ? p.collectionRef : p.paymentRef; }
// KASA_NO and BANKA_NO are both stored whatever the kind, so a filled bank number proves nothing;
// ODEMETURU decides.
bool moneyInBank(const Paper &p) { return p.paymentKind == cb::payment::Bank; }

// Every card the paper's rows name, for locking them before anything moves.
cb::Cards cardsOf(const Paper &p)
{
    // Uses the same tests as undoSteps, so the cards locked are those whose rows it removes. A new
    // kind of row has to be added in both. Pass the stored paper as it was before the step.
    cb::Cards c;
    c.accounts << p.accountCode;
    if (hasEndorsementRow(p)) c.accounts << p.endorseeCode;
    if (hasBankGiving(p)) c.banks << p.endorseeCode;
    if (!moneyRef(p).isEmpty()) (moneyInBank(p) ? c.banks << p.bank : c.boxes << p.box);
    return c;
}

// Removes the rows of the paper's later steps.
void undoSteps(cb::Postings &post, const Paper &p)
{
    // For a cheque endorsed to account X under number N, this removes the account row with number
    // N, account X and the endorsed-cheque family, the values endorse() left on the paper.
    if (hasEndorsementRow(p))
        post.removeAccount({p.endorsementRef, p.endorseeCode, endorsedFamily(p.kind), {}, {}});
    if (hasBankGiving(p)) {
        cb::JournalKey key;
        // A giving is matched by its own number and payment kind, while a collection or payment
        // below is matched by reference and family.
        key.number = p.endorsementRef;
        key.payment = givenToBank(p.kind);
        post.removeBank(key);
    }
    if (const QString ref = moneyRef(p); !ref.isEmpty()) {
        cb::JournalKey key;
        key.ref = ref;
        key.family = moneyFamily(p.kind);
        moneyInBank(p) ? post.removeBank(key) : post.removeCash(key);
    }
}

// The account code is part of the key, so this needs the stored paper: a copy with a newly chosen
// account would miss the old row.
void removeEntryRows(cb::Postings &post, const Paper &p)
{
    post.removeAccount({p.portfolioNo, p.accountCode, typeText(p.kind), {}, {}});
}

// Customer and company papers of one sort draw from the same series, so a number is not reused
// between them within their common table.
data::Series paperSeries(PaperKind kind) { return isCheque(kind) ? data::Series::Cek : data::Series::Senet; }

} // namespace

// Gives nothing for a missing row, for a TIPI that names no kind, and for a kind that belongs in
// the other table. The row is not locked, so a step still has to check it again.
std::optional<Paper> readPaper(kit::Connection &conn, PaperTable table, const QString &portfolioNo)
{
    QSqlQuery q = selectPaper(conn, table, portfolioNo, false);
    if (!q.next()) return std::nullopt;
    const auto kind = kindOfType(q.record().value(QStringLiteral("TIPI")).toString());
    if (!kind || tableOf(*kind) != table) return std::nullopt;
    return paperFromRow(q, *kind);
}

QString PaperSteps::save(const Paper &paper, const QString &shownState)
{
    // An empty number marks a new paper; it skips the comparison with a stored row and gets its
    // number inside the transaction.
    const bool isNew = paper.portfolioNo.isEmpty();
    if (auto r = saveRefusal(paper, isNew ? QString() : shownState)) refuse(*r);
    return kit::runInTransaction(m_conn, [&] {
        // A stored paper first: refused when another workstation moved it,
        // removed it or saved it since this card loaded it.
        Paper stored;
        if (!isNew) {
            // The stored row is compared with the state the screen showed, not with whatever state
            // the edited copy carries.
            Paper shown = paper;
            shown.state = shownState;
            stored = storedPaper(m_conn, Step::Save, shown, true, false);
        }
        const qint64 version = isNew ? 0 : stored.version;
        cb::Postings post(m_conn);
        const auto name = accountName(m_conn, paper.accountCode);
        if (!name) refuse({QStringLiteral("Lütfen Müşteri Seçimi Yapınız"), Icon::Error, Focus::Account});
        // The account it was stored under and the one it is saved under.
        post.lock({{stored.accountCode, paper.accountCode}, {}, {}});
        Paper p = paper;
        // The name comes from the account card as it is now, not from the copy the card window
        // held.
        p.accountName = *name;
        p.version = version;
        if (isNew) {
            p.portfolioNo = data::nextNumber(m_conn, paperSeries(p.kind));
        } else {
            // An edit is a removal and a new entry. If the paper moves from account A to B, the
            // row on A goes here and entryRow posts one on B, so both balances change.
            removeEntryRows(post, stored);
            // The old row must go before insertPaper writes the same portfolio number again.
            deletePaper(m_conn, stored, shownState);
        }
        insertPaper(m_conn, p);
        post.post(entryRow(p));
        // Comes after the last posting, so the balances are worked out from the final rows.
        post.recomputeTouched();
        return p.portfolioNo;
    });
}

// Lets a card ask before it opens its dialog. Nothing is locked or claimed, so the step repeats
// these checks when it runs.
Paper PaperSteps::current(Step step, const Paper &shown)
{
    return storedPaper(m_conn, step, shown, false, step != Step::Save);
}

void PaperSteps::cancel(const Paper &shown)
{
    const QString &shownState = shown.state;
    kit::runInTransaction(m_conn, [&] {
        const Paper p = lockPaper(m_conn, Step::Cancel, shown);
        cb::Postings post(m_conn);
        post.lock(cardsOf(p));
        // Later rows and the entry row are removed while `p` still holds their references;
        // deleting the paper comes last.
        undoSteps(post, p);
        removeEntryRows(post, p);
        deletePaper(m_conn, p, shownState);
        post.recomputeTouched();
    });
}

void PaperSteps::returnToPortfolio(const Paper &shown)
{
    const QString &shownState = shown.state;
    kit::runInTransaction(m_conn, [&] {
        const Paper p = lockPaper(m_conn, Step::ToPortfolio, shown);
        cb::Postings post(m_conn);
        post.lock(cardsOf(p));
        undoSteps(post, p);
        // Emptying CIROREFNO matters as much as the state: a portfolio paper that kept it would
        // pass hasBankGiving, and a later undo would look for bank rows.
        changePaper(m_conn, p, shownState,
                    {{QStringLiteral("DURUM"), state::Portfolio},
                     {QStringLiteral("CIRO_KODU"), QString()},
                     {QStringLiteral("CIRO_ADI"), QString()},
                     {QStringLiteral("CIROREFNO"), QString()}});
        post.recomputeTouched();
    });
}

void PaperSteps::returnToCustomer(const Paper &shown)
{
    const QString &shownState = shown.state;
    kit::runInTransaction(m_conn, [&] {
        const Paper p = lockPaper(m_conn, Step::ToCustomer, shown);
        cb::Postings post(m_conn);
        post.lock(cardsOf(p));
        undoSteps(post, p);
        // Unlike a cancel, a return keeps the entry row and posts a debit against it, so the
        // account shows both movements and the paper stays on file.
        post.post(returnRow(p));
        changePaper(m_conn, p, shownState, {{QStringLiteral("DURUM"), state::Returned}});
        post.recomputeTouched();
    });
}

namespace {

// A collection or a payment: the cash or bank row under a TAHSILAT or
// TEDIYE number, the paper marked with it.
QString moneyStep(kit::Connection &conn, Step step, const Paper &copy, const MoneyStep &s)
{
    const QString &shown = copy.state;
    const bool collection = step == Step::Collect;
    return kit::runInTransaction(conn, [&] {
        const Paper p = lockPaper(conn, step, copy);
        // The amount tested is the lira amount of the locked row, the same one moneyRow posts.
        if (auto r = moneyStepRefusal(s, p.lira)) refuse(*r);
        const bool bank = s.kind == cb::payment::Bank;
        // The card the window listed, deleted by another workstation since.
        if (bank ? !bankName(conn, s.bank) : !cardName(conn, "kasa", "KASA_NO", "KASA_ADI", s.box))
            refuse(bank ? Refusal{cb::bankGoneText(s.bank), Icon::Error, Focus::Bank}
                        : Refusal{cb::cashBoxGoneText(s.box), Icon::Error, Focus::Box});
        cb::Postings post(conn);
        // The three lists are accounts, cash boxes and banks. Only the box or the bank is locked,
        // since a collection or payment posts nothing to the customer's or supplier's account.
        post.lock({{}, bank ? QStringList() : QStringList{s.box}, bank ? QStringList{s.bank} : QStringList()});
        const QString number = data::nextNumber(conn, collection ? data::Series::Tahsilat : data::Series::Tediye);
        const MoneyRow r = moneyRow(p, s, number);
        // The same movement is wrapped as a bank or a cash row, and the wrapper type selects the
        // ledger it is posted to.
        bank ? post.post(cb::BankRow{r.row}) : post.post(cb::CashRow{r.row});
        // The reference column follows the step here, but moneyRef chooses it by kind. The two
        // agree as long as only customer papers are collected and only company papers are paid;
        // otherwise undoSteps would not find the row.
        changePaper(conn, p, shown,
                    {{QStringLiteral("DURUM"), collection ? state::Collected : state::Paid},
                     {collection ? QStringLiteral("TAHSILATREFNO") : QStringLiteral("ODEMEREFNO"), number},
                     {QStringLiteral("ODEMETURU"), s.kind},
                     {QStringLiteral("KASA_NO"), s.box},
                     {QStringLiteral("BANKA_NO"), s.bank}});
        post.recomputeTouched();
        return number;
    });
}

} // namespace

QString PaperSteps::collect(const Paper &shown, const MoneyStep &step)
{
    return moneyStep(m_conn, Step::Collect, shown, step);
}

QString PaperSteps::pay(const Paper &shown, const MoneyStep &step)
{
    return moneyStep(m_conn, Step::Pay, shown, step);
}

QString PaperSteps::giveToBank(const Paper &shown, const BankGiving &g)
{
    const QString &shownState = shown.state;
    const Refusal noBank{noEndorseeText(), Icon::Error, Focus::Bank};
    // A missing choice is refused before a transaction is opened; whether the bank still exists is
    // asked inside it.
    if (g.bank.trimmed().isEmpty()) refuse(noBank);
    return kit::runInTransaction(m_conn, [&] {
        const Paper p = lockPaper(m_conn, Step::GiveToBank, shown);
        const auto name = bankName(m_conn, g.bank);
        if (!name) refuse({cb::bankGoneText(g.bank), Icon::Error, Focus::Bank});   // deleted elsewhere since
        cb::Postings post(m_conn);
        post.lock({{}, {}, {g.bank}});
        const QString number = data::nextNumber(m_conn, data::Series::Ciro);
        post.post(bankGivingRow(p, g, number));
        // CIRO_KODU holds a bank number here, whereas endorse() puts an account code in it. The
        // state written with it tells cardsOf and undoSteps which it is.
        changePaper(m_conn, p, shownState,
                    {{QStringLiteral("DURUM"), state::AtBank},
                     {QStringLiteral("CIRO_KODU"), g.bank},
                     {QStringLiteral("CIRO_ADI"), *name},
                     {QStringLiteral("CIROREFNO"), number}});
        post.recomputeTouched();
        return number;
    });
}

QString PaperSteps::endorse(const Paper &shown, const Endorsement &e)
{
    const QString &shownState = shown.state;
    const Refusal noAccount{noEndorseeText(), Icon::Error, Focus::Account};
    if (e.accountCode.trimmed().isEmpty()) refuse(noAccount);
    return kit::runInTransaction(m_conn, [&] {
        const Paper p = lockPaper(m_conn, Step::Endorse, shown);
        const auto name = accountName(m_conn, e.accountCode);
        if (!name) refuse({data::accountGoneText(e.accountCode), Icon::Error, Focus::Account});   // deleted elsewhere since
        cb::Postings post(m_conn);
        post.lock({{e.accountCode}, {}, {}});
        const QString number = data::nextNumber(m_conn, data::Series::Ciro);
        // Adds a debit on the endorsee's account only; the entry row on the account the paper came
        // from stays as it was.
        post.post(endorsementRow(p, e, number));
        // These values are the way back to the row just posted: undoSteps looks it up by CIROREFNO
        // and CIRO_KODU while DURUM says endorsed.
        changePaper(m_conn, p, shownState,
                    {{QStringLiteral("DURUM"), state::Endorsed},
                     {QStringLiteral("CIRO_KODU"), e.accountCode},
                     {QStringLiteral("CIRO_ADI"), *name},
                     {QStringLiteral("CIROREFNO"), number}});
        post.recomputeTouched();
        return number;
    });
}

} // namespace cheques
