/*
 * Turns the invoice held in the editor's buffers into rows of the database, and takes them out
 * again on a cancel. The gather functions copy the buffers into a SaveRequest, the check functions
 * refuse it with SaveRefused, and saveInvoice runs saveOnce inside a transaction. A stored invoice
 * is not updated in place: its old rows are deleted and the new ones inserted. The steps depend on
 * their order: claim the header, lock the cards, take the number, remove, insert, then recompute
 * the totals. One Postings object runs through these steps and remembers the touched cards for
 * recomputeCards.
 */
#include "sales/invoicesave.h"

#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/dates.h"
#include "stock/stockledger.h"

#include <QSqlQuery>
#include <QTime>

namespace sales {

using kit::Money;
using Focus = SaveRefused::Focus;
using Shown = SaveRefused::Shown;

namespace {

QString l1(const char *s) { return QString::fromLatin1(s); }

// The note of the invoice's account row and movements.
QString note(const QString &number, const QString &kind) { return number + QStringLiteral(" Nolu ") + kind; }

// What an earlier save of the invoice left, read with its header locked.
struct Stored {
    // Stays false for a new invoice and when no header matches both number and kind. The other
    // fields are then empty, so the code that removes an earlier save is skipped and the empty
    // codes add no card of their own to the locks.
    bool found = false;
    QString account, box, bank, eId;
    // Tells whether the earlier save was a plain invoice, which may differ from the kind now being
    // saved. removeStored goes by this one, because it undoes what was written then.
    bool plain = false;
};

// FOR UPDATE keeps the header row locked until the transaction ends, so the account, box and bank
// read here still hold when their rows are removed. An empty reference returns before the query.
Stored readStored(kit::Connection &conn, const QString &ref, const QString &kind)
{
    Stored s;
    if (ref.isEmpty()) return s;
    QSqlQuery q = conn.exec(QStringLiteral("SELECT HESAP_KODU, KASA_NO, BANKA_NO, E_ID, SERVIS, PERAKENDE_REFNO "
                                           "FROM fatura_ust WHERE REFNO = :REFNO AND TURU = :TURU FOR UPDATE"),
                            {ref, kind});
    if (!q.next()) return s;
    s.found = true;
    s.account = q.value(0).toString();
    s.box = q.value(1).toString();
    s.bank = q.value(2).toString();
    s.eId = q.value(3).toString();
    s.plain = billing::kindOf(q.value(4).toString(), q.value(5).toString()) == billing::InvoiceKind::Plain;
    return s;
}

// The codes of the invoice's own movements.
QStringList movementCodes(kit::Connection &conn, const QString &ref, const QString &operation)
{
    // Has to run before the document's movements are removed, since afterwards the query would
    // find no codes to lock. DISTINCT gives one code for an item that stands on several lines.
    QSqlQuery q = conn.exec(QStringLiteral("SELECT DISTINCT STOK_KODU FROM stok_hareket WHERE REFNO = :REFNO AND ISLEM = :ISLEM"),
                            {ref, operation});
    QStringList codes;
    while (q.next()) codes << q.value(0).toString();
    return codes;
}

// The serial numbers of a stored plain invoice's lines are in stock again.
void releaseSerials(kit::Connection &conn, const QString &ref)
{
    // Finds the serial numbers through the invoice's lines, so it must run while those lines are
    // still in fatura_alt. The pair of item code and serial number is matched, as the same serial
    // may occur under two items. Lines without a serial number are left out.
    conn.exec(QStringLiteral("UPDATE serinotablo s JOIN fatura_alt a ON a.STOKKODU = s.STOK_KODU AND a.SERINO = s.SERINO "
                             "SET s.DURUM = 'Mevcut' WHERE a.REFNO = :REFNO AND a.FATURA_CINSI = :KIND AND a.SERINO <> ''"),
              {ref, SalesInvoiceKind});
}

void removeDocumentRows(kit::Connection &conn, const QString &ref, const QString &kind)
{
    // The kind is part of both conditions, under a different column name in each table:
    // FATURA_CINSI on the lines, TURU on the header.
    conn.exec(QStringLiteral("DELETE FROM fatura_alt WHERE REFNO = :REFNO AND FATURA_CINSI = :KIND"), {ref, kind});
    conn.exec(QStringLiteral("DELETE FROM fatura_ust WHERE REFNO = :REFNO AND TURU = :KIND"), {ref, kind});
}

void removeDraft(kit::Connection &conn, const QString &eId)
{
    if (!eId.isEmpty()) conn.exec(QStringLiteral("DELETE FROM e_fatura WHERE E_ID = :E_ID"), {eId});
}

// The invoice's rows on an account: its debit and the collection made with
// it (their place is the invoice's kind).
void removeAccountRows(cashbank::Postings &p, const QString &ref, const QString &account, const QString &kind)
{
    // Without a number or an account there is nothing to identify the rows by, so nothing is
    // deleted. The first removal finds the debit, whose family is the invoice's kind; the second
    // goes by place and so reaches the collection, whose family is a different one.
    if (ref.isEmpty() || account.isEmpty()) return;
    p.removeAccount({.number = ref, .accountCode = account, .family = kind});
    p.removeAccount({.number = ref, .accountCode = account, .place = kind});
}

// What a stored invoice left under `ref`: its outgoing movements (and the
// serial numbers they took), lines, header, account rows and payment.
void removeStored(cashbank::Postings &post, const QString &ref, const Stored &stored)
{
    // The order matters: releaseSerials joins the invoice's lines and would match nothing once
    // removeDocumentRows has deleted them. The account is the stored one, not the one in the
    // editor, so an invoice moved from one customer to another leaves no debit behind on the
    // first.
    kit::Connection &conn = post.connection();
    post.stock().removeDocument(ref, stock::operation::SalesInvoice);
    if (stored.plain) releaseSerials(conn, ref);
    removeDocumentRows(conn, ref, SalesInvoiceKind);
    removeAccountRows(post, ref, stored.account, SalesInvoiceKind);
    collections::removeInvoicePayment(post, collections::InvoiceSide::Sale, ref);
}

// The number the invoice is stored under, taken inside the transaction.
QString takeNumber(kit::Connection &conn, const SaveRequest &r)
{
    // A saved invoice always takes this way, even with its number field emptied: claimTypedNumber
    // then falls back to the loaded number. Only a new invoice without a typed number draws from a
    // series.
    if (!r.isNew || !r.typedNumber.isEmpty()) return claimTypedNumber(conn, r.isNew, r.typedNumber, r.loadedNumber);
    // The series may reach a number typed by hand earlier: it is passed over.
    // Warranty and sales invoices draw on one counter.
    const data::Series series = r.warranty() ? data::Series::GarantiFatura : data::Series::SatisFatura;
    for (;;) {
        const QString drawn = data::nextNumber(conn, series);
        if (!invoiceExists(conn, drawn)) return drawn;
    }
}

// The debit of an invoice on its account.
cashbank::AccountRow invoiceDebit(const SaveRequest &r, const Row &header, const QString &number, Money amount)
{
    // The payment columns are read from the header, so settleHeader must have run on a sales
    // invoice's header before this. Family and place both carry the kind, which is how
    // removeAccountRows finds the row later.
    cashbank::AccountRow row;
    row.accountCode = rowText(header, "HESAP_KODU");
    row.side = cashbank::Side::Debit;
    row.amount = amount;
    // Built on the balance the editor showed, not on one read now: with 500 shown and a debit of
    // 120 the row carries 620. The account's stored total does not come from here; recomputeCards
    // rebuilds it.
    row.runningBalance = r.balanceShown + amount;
    row.date = rowDate(header, "FATURATARIH");
    row.time = QTime::currentTime();
    row.family = r.kind;
    row.payment = rowText(header, "ODEME");
    row.place = r.kind;
    row.number = number;
    row.dueDate = rowDate(header, "VADETAR");
    row.box = rowText(header, "KASA_NO");
    row.bank = rowText(header, "BANKA_NO");
    row.cashPart = rowMoney(header, "NAKIT");
    row.bankPart = rowMoney(header, "BANKA");
    row.plate = rowText(header, "PLAKA_NO");
    row.note = note(number, r.kind);
    row.host = r.host;
    row.ip = r.ip;
    return row;
}

// A warranty invoice. Its movements stay in the journal without changing
// any card, so they go through a ledger of their own whose codes are never
// recomputed; the cards are only locked, first, as every writer does.
Saved saveWarrantyOnce(kit::Connection &conn, const SaveRequest &r)
{
    // Comes before the locks and the other writes, so an invoice changed by another workstation
    // stops the save at once. The returned number goes into SURUM of the header inserted below.
    const qint64 version = claimInvoice(conn, r.isNew, r.storedRef, r.loadedVersion);
    cashbank::Postings post(conn);
    stock::StockLedger journal(conn);
    const Stored stored = r.isNew ? Stored{} : readStored(conn, r.storedRef, r.kind);
    const QString account = rowText(r.header, "HESAP_KODU");

    // Codes of the earlier save and of the new lines are locked together, because an item dropped
    // from the invoice loses its movement just as a new one gains one.
    QStringList codes = stored.found ? movementCodes(conn, r.storedRef, stock::operation::WarrantyInvoice) : QStringList();
    for (const Row &l : r.lines) codes << rowText(l, "STOKKODU");
    journal.lockCards(codes);
    post.lock({{stored.account, account, r.shownAccount}, {r.shownBox}, {r.shownBank}});
    const QString number = takeNumber(conn, r);

    if (stored.found) {
        journal.removeDocument(r.storedRef, stock::operation::WarrantyInvoice);
        removeDocumentRows(conn, r.storedRef, r.kind);
        removeAccountRows(post, r.storedRef, stored.account, r.kind);
    }

    // The request is const and is worked on through copies, here and for the lines, since the
    // transaction may be run again and has to start from the same data. settleHeader is not
    // called: the payment columns stay as gathered.
    Row header = r.header;
    setRowValue(header, l1("FATURANO"), number);
    setRowValue(header, l1("REFNO"), number);
    setRowValue(header, l1("SURUM"), version);
    insertHeader(conn, header, r.isNew);

    std::vector<Row> lines = r.lines;
    std::vector<stock::StockMovement> movements;
    for (Row &line : lines) {
        setRowValue(line, l1("FATURANO"), number);
        setRowValue(line, l1("REFNO"), number);
        // invoiceMovement fills what the line and header give; kind, operation, note and cost are
        // left to the caller. The operation must be the one used by movementCodes and
        // removeDocument, or a later save or cancel would not find these movements.
        stock::StockMovement m = invoiceMovement(header, line, number);
        m.kind = stock::kind::Warranty;
        m.operation = stock::operation::WarrantyInvoice;
        m.note = note(number, r.kind);
        m.cost = rowMoney(line, "MALIYET");
        m.profit = rowMoney(line, "KZ");
        movements.push_back(m);
    }
    insertRows(conn, "fatura_alt", lines);
    journal.post(movements);

    post.post(invoiceDebit(r, header, number, rowMoney(header, "GENELTOPLAM")));
    recomputeCards(post, r.shownAccount, r.shownBox, r.shownBank);
    return {number, {}, version};
}

// Serves both kinds of invoice: a warranty invoice branches off before anything is claimed, so the
// claim is made once on either path.
Saved saveOnce(kit::Connection &conn, const SaveRequest &r)
{
    if (r.warranty()) return saveWarrantyOnce(conn, r);
    const qint64 version = claimInvoice(conn, r.isNew, r.storedRef, r.loadedVersion);
    cashbank::Postings post(conn);
    stock::StockLedger &ledger = post.stock();
    const Stored stored = r.isNew ? Stored{} : readStored(conn, r.storedRef, r.kind);
    // An invoice keeps its identifier through later saves; one is made only when the request has
    // none. It goes back in Saved, and the window has to hand it in again for the next save to
    // replace the same draft.
    const QString eId = r.eId.isEmpty() ? newEInvoiceId() : r.eId;
    const bool plain = r.links.kind() == billing::InvoiceKind::Plain;
    const bool closed = r.closed();
    const QString account = rowText(r.header, "HESAP_KODU");
    // A payment still held by the editor is dropped when the invoice is open. From here on, a
    // payment that is present implies a closed invoice, while a closed invoice may still have no
    // payment.
    const std::optional<collections::InvoicePayment> payment = closed ? r.payment : std::nullopt;

    // The documents first (the invoice's own row above, the jobs and sales
    // it bills), then every card the save will recompute, then the number:
    // the order every writer keeps (stock::StockLedger), so a workstation
    // drawing a number never waits for a card another one holds while that
    // one waits for the counter.
    billing::lockLinkedDocuments(conn, r.links, stored.found ? r.storedRef : QString());
    // The earlier movements are read whatever the invoice is now: it may have been plain before
    // and bill jobs today, and its old items still need their locks. The new lines count only for
    // a plain invoice, as the others post no movement below.
    QStringList codes = stored.found ? movementCodes(conn, r.storedRef, stock::operation::SalesInvoice) : QStringList();
    if (plain)
        for (const Row &l : r.lines) codes << rowText(l, "STOKKODU");
    ledger.lockCards(codes);
    // Takes three cards of each sort: the stored one that loses rows, the new one that gains them,
    // and the one shown in the editor, which is recomputed as well. Leaving one out would have
    // recomputeCards write a total whose card was not locked here.
    post.lock({{stored.account, account, r.shownAccount},
               {stored.box, payment ? payment->box : QString(), r.shownBox},
               {stored.bank, payment ? payment->bank : QString(), r.shownBank}});
    const QString number = takeNumber(conn, r);

    // An earlier save of the invoice goes whole; its draft with it, so a save
    // that stops on the way keeps the draft it had.
    if (stored.found) {
        // Must come after takeNumber, which may look up the stored numbers, and before
        // insertHeader, since an invoice saved again under its own number would otherwise collide
        // with its own old header.
        removeStored(post, r.storedRef, stored);
        if (stored.eId != eId) removeDraft(conn, stored.eId);
    }
    // Clears the draft under the identifier about to be inserted, also when no earlier header was
    // found. With the line above, an invoice whose identifier changed loses both the old draft and
    // one already standing under the new identifier.
    removeDraft(conn, eId);

    Row header = r.header;
    // Settled before the insert and before invoiceDebit, which copies box, bank and the paid parts
    // out of this header into the account row.
    settleHeader(header, number, closed, payment);
    setRowValue(header, l1("E_ID"), eId);
    setRowValue(header, l1("SURUM"), version);
    insertHeader(conn, header, r.isNew);
    Row draft = r.draft;
    setRowValue(draft, l1("BELGENO"), number);
    setRowValue(draft, l1("E_ID"), eId);
    insertRow(conn, "e_fatura", draft);

    std::vector<Row> lines = r.lines;
    std::vector<stock::StockMovement> movements;
    for (Row &line : lines) {
        setRowValue(line, l1("FATURANO"), number);
        setRowValue(line, l1("REFNO"), number);
        // A line that bills a job or a retail sale has its numbers set and is stored, but takes no
        // stock and marks no serial number here.
        if (!plain) continue;
        stock::StockMovement m = invoiceMovement(header, line, number);
        m.kind = stock::kind::Out;
        m.operation = stock::operation::SalesInvoice;
        m.note = note(number, r.kind);
        // MALIYET is multiplied by the quantity to give the cost of the whole line: 12.50 with a
        // quantity of 4 gives 50.
        m.cost = rowMoney(line, "MALIYET") * rowMoney(line, "MIKTAR");
        movements.push_back(m);
        if (const QString serial = rowText(line, "SERINO"); !serial.isEmpty())
            conn.exec(QStringLiteral("UPDATE serinotablo SET DURUM = 'Stokda Yok' WHERE STOK_KODU = :K AND SERINO = :S"),
                      {rowText(line, "STOKKODU"), serial});
    }
    insertRows(conn, "fatura_alt", lines);
    ledger.post(movements);

    // The links were gathered before the number was known, so a copy gets it now. storedRef names
    // the number of the earlier save, which can differ from the new one when the invoice was
    // renumbered, and is empty when there was none.
    billing::InvoiceLinks links = r.links;
    links.invoiceNo = number;
    links.storedRef = stored.found ? r.storedRef : QString();
    billing::bill(conn, links, lines);

    // The account: the debit, and the collection of a closed invoice.
    const collections::InvoiceRef ref{collections::InvoiceSide::Sale, number, account, rowText(header, "HESAP_ADI"),
                                      r.host, r.ip};
    if (payment) collections::writeInvoicePayment(post, ref, *payment);
    // The amount put on the account comes from accountDebit, which is given the billed retail
    // sales besides the invoice total. The same figure is what the collection below is measured
    // against.
    const Money debit = billing::accountDebit(conn, rowMoney(header, "GENELTOPLAM"), links.sales);
    const cashbank::AccountRow row = invoiceDebit(r, header, number, debit);
    post.post(row);
    if (closed) {
        // A closed invoice without a payment is credited with the full debit, so the two rows
        // cancel out. With a payment the credit is what was collected: a debit of 100 and a
        // payment of 60 leave 40 owing on the account.
        const Money credit = payment ? collectedAmount(*payment, debit) : debit;
        cashbank::AccountRow c;
        c.accountCode = account;
        c.side = cashbank::Side::Credit;
        c.amount = credit;
        c.runningBalance = r.balanceShown - credit;
        // Date and time are taken from the debit rather than read again, so both rows carry the
        // same moment.
        c.date = row.date;
        c.time = row.time;
        c.family = cashbank::ledger::family::Collection;
        c.place = cashbank::ledger::place::SalesInvoice;
        c.number = number;
        c.dueDate = row.dueDate;
        c.plate = row.plate;
        c.host = r.host;
        c.ip = r.ip;
        if (payment) {
            c.payment = payment->kind;
            c.staff = payment->staff;
            c.note = payment->note;
            c.box = payment->box;
            c.bank = payment->bank;
            c.cashPart = payment->cash;
            c.bankPart = payment->bankAmount;
            c.cashPosted = payment->toBox;
            c.bankPosted = payment->toBank;
            // The references to the cash and bank rows are filled only for a part that was really
            // posted there; otherwise they stay empty, in step with the two flags above.
            c.cashRef = payment->toBox ? number : QString();
            c.bankRef = payment->toBank ? number : QString();
        }
        post.post(c);
    }

    // Runs last, after the old rows are gone and the new ones stand, because the totals are summed
    // from the journals as they are at this moment.
    recomputeCards(post, r.shownAccount, r.shownBox, r.shownBank);
    return {number, eId, version};
}

// The audit row is written with the cancel; its own failure does not stop
// it, unless the server undid the whole transaction with it.
void writeAudit(kit::Connection &conn, const QString &user)
{
    try {
        conn.exec(QStringLiteral("INSERT INTO islem_logs (TARIH, SAAT, KULLANICI, ISLEM_YERI, ISLEM_ADI, ACIKLAMA) "
                                 "VALUES (:TARIH, :SAAT, :KULLANICI, :ISLEM_YERI, :ISLEM_ADI, '')"),
                  {QDate::currentDate(), QTime::currentTime(), user, QStringLiteral("fatura"),
                   QStringLiteral("Fatura iptal")});
    } catch (const kit::DbError &e) {
        // These two errors must go on to the caller. Were they swallowed, the cancel would carry
        // on after its earlier deletes had been undone, and the steps that follow would take
        // effect without them.
        if (kit::isLockConflict(e.code()) || kit::Connection::isConnectionLost(e.code())) throw;
    }
}

// A cancel's first step, before any card is locked: the header claimed as a
// save claims it, then read as stored. An invoice that is gone, or stored
// meanwhile as another kind, is refused as removed; one saved since the
// window loaded it as changed (kit::RecordConflict). Nothing is written then.
Stored claimCancelled(kit::Connection &conn, const CancelRequest &r)
{
    claimInvoice(conn, false, r.ref, r.loadedVersion);
    const Stored stored = readStored(conn, r.ref, r.kind);
    // Reached when the number exists but under another kind: the claim looks at REFNO alone, while
    // readStored also compares TURU.
    if (!stored.found) throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
    return stored;
}

void cancelWarrantyOnce(kit::Connection &conn, const CancelRequest &r)
{
    const Stored stored = claimCancelled(conn, r);
    cashbank::Postings post(conn);
    stock::StockLedger journal(conn);   // the movements change no card: nothing recomputed
    journal.lockCards(movementCodes(conn, r.ref, stock::operation::WarrantyInvoice));
    post.lock({{stored.account, r.shownAccount}, {stored.box, r.shownBox}, {stored.bank, r.shownBank}});

    journal.removeDocument(r.ref, stock::operation::WarrantyInvoice);
    removeDocumentRows(conn, r.ref, r.kind);
    removeAccountRows(post, r.ref, stored.account, r.kind);
    recomputeCards(post, r.shownAccount, r.shownBox, r.shownBank);
}

void cancelOnce(kit::Connection &conn, const CancelRequest &r)
{
    if (r.kind == WarrantyInvoiceKind) return cancelWarrantyOnce(conn, r);
    const Stored stored = claimCancelled(conn, r);
    cashbank::Postings post(conn);
    // The codes are read and locked before removeStored deletes the movements they come from.
    // Items, then accounts, boxes and banks are locked in the same order as in a save.
    post.stock().lockCards(movementCodes(conn, r.ref, stock::operation::SalesInvoice));
    post.lock({{stored.account, r.shownAccount}, {stored.box, r.shownBox}, {stored.bank, r.shownBank}});

    removeStored(post, r.ref, stored);
    writeAudit(conn, r.user);
    removeDraft(conn, r.eId);
    // Frees the jobs and sales billed under this number. It goes by the reference alone, so it
    // does not need the lines and header already deleted above.
    billing::unbill(conn, r.ref);
    recomputeCards(post, r.shownAccount, r.shownBox, r.shownBank);
}

} // namespace

// ---------------------------------------------------------------- shared by the invoice saves

void setRowValue(Row &row, const QString &column, const QVariant &value)
{
    // The column name is compared exactly, case included. An existing column keeps its place and a
    // missing one is added at the end, so rows of the same shape stay aligned for insertRows when
    // they are all given the same settings.
    for (auto &[c, v] : row)
        if (c == column) {
            v = value;
            return;
        }
    row.emplace_back(column, value);
}

// Rows of one table with the same columns, in as few statements as they
// allow. A column without a value keeps its default (an empty text, 0), never NULL.
void insertRows(kit::Connection &conn, const char *table, const std::vector<Row> &rows)
{
    constexpr size_t RowsPerStatement = 100;
    if (rows.empty()) return;
    QStringList columns;
    // The column list is taken from the first row alone, and the values of the others are placed
    // by position. Rows must therefore have the same columns in the same order, or values would
    // land in the wrong column.
    for (const auto &[c, v] : rows.front()) columns << c;
    // 250 rows go out as three statements of 100, 100 and 50. An error in a later one leaves the
    // earlier ones written, which is why callers run inside a transaction.
    for (size_t i = 0; i < rows.size(); i += RowsPerStatement) {
        QStringList tuples;
        QVariantList values;
        for (size_t k = i; k < std::min(rows.size(), i + RowsPerStatement); ++k) {
            QStringList marks;
            for (const auto &[c, v] : rows[k]) {
                if (v.isNull()) {
                    marks << QStringLiteral("DEFAULT");
                    continue;
                }
                // The name is made of the row within this statement and the column's position, so
                // the third column of the second row is :V1_2. Columns written as DEFAULT are
                // counted in the position but add no value, and the values are appended in the
                // order of their placeholders.
                marks << QStringLiteral(":V%1_%2").arg(k - i).arg(marks.size());
                // The driver binds a null text as NULL.
                const bool nullText = v.typeId() == QMetaType::QString && v.toString().isNull();
                values << (nullText ? QVariant(QStringLiteral("")) : v);
            }
            tuples << u'(' + marks.join(u',') + u')';
        }
        conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(l1(table), columns.join(u','), tuples.join(u',')),
                  values);
    }
}

void insertRow(kit::Connection &conn, const char *table, const Row &row) { insertRows(conn, table, {row}); }

qint64 claimInvoice(kit::Connection &conn, bool isNew, const QString &storedRef, qint64 loadedVersion)
{
    // A new invoice has no stored header to claim, and starts with 0 in SURUM.
    if (isNew) return 0;
    // FATURANO, and REFNO with it, is unique over every kind of invoice.
    return kit::claimVersion(conn, {QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), storedRef}, loadedVersion);
}

bool invoiceExists(kit::Connection &conn, const QString &number)
{
    return conn.exec(QStringLiteral("SELECT 1 FROM fatura_ust WHERE FATURANO = :FATURANO LIMIT 1"), {number}).next();
}

static QString alreadySavedText(const QString &number) { return number + QStringLiteral(" Nolu Fatura Daha Önceden Kaydedilmiştir."); }

SaveRefused alreadySaved(const QString &number)
{
    return SaveRefused(alreadySavedText(number), Shown::Plain, Focus::Number);
}

SaveRefused changedToTaken(const QString &number)
{
    return SaveRefused(alreadySavedText(number) + QStringLiteral("\rLütfen Fatura Numarasını Kontrol Ediniz"),
                       Shown::Plain, Focus::Number);
}

QString claimTypedNumber(kit::Connection &conn, bool isNew, const QString &typed, const QString &loaded)
{
    if (isNew) {
        if (invoiceExists(conn, typed)) throw alreadySaved(typed);
        return typed;
    }
    // The loaded number is exempt from the lookup because the invoice's own old header is still
    // stored at this point and would be found. With "A4" loaded, typing "A4" or nothing gives "A4"
    // at once, while "A5" is looked up first.
    const QString number = typed.isEmpty() ? loaded : typed;
    if (number != loaded && invoiceExists(conn, number)) throw changedToTaken(number);
    return number;
}

void settleHeader(Row &header, const QString &number, bool closed,
                  const std::optional<collections::InvoicePayment> &payment)
{
    setRowValue(header, l1("FATURANO"), number);
    setRowValue(header, l1("REFNO"), number);
    // A closed invoice without a payment in hand keeps the box, bank and amounts its header
    // already has. In the other cases the four columns are overwritten, with empty codes and zero
    // amounts when there is no payment, so an invoice reopened after being paid does not go on
    // showing the old payment.
    if (closed && !payment) return;
    setRowValue(header, l1("KASA_NO"), payment ? payment->box : QString());
    setRowValue(header, l1("BANKA_NO"), payment ? payment->bank : QString());
    setRowValue(header, l1("NAKIT"), QVariant::fromValue(payment ? payment->cash : Money()));
    setRowValue(header, l1("BANKA"), QVariant::fromValue(payment ? payment->bankAmount : Money()));
}

void insertHeader(kit::Connection &conn, const Row &header, bool isNew)
{
    // MySQL's error number for a value already present in a unique index. The earlier lookup
    // cannot see a number that another transaction has inserted but not yet committed, so the
    // index has the last word; other errors pass through unchanged.
    constexpr int DuplicateKey = 1062;
    try {
        insertRow(conn, "fatura_ust", header);
    } catch (const kit::DbError &e) {
        // Another workstation stored the same number meanwhile.
        const QString number = rowValue(header, l1("FATURANO")).toString();
        if (e.code() == DuplicateKey) throw isNew ? alreadySaved(number) : changedToTaken(number);
        throw;
    }
}

// Stock totals follow the ledger inside `post`. The warranty functions post through a separate
// ledger, so their items do not come up here and just the account, box and bank totals are
// rebuilt.
void recomputeCards(cashbank::Postings &post, const QString &account, const QString &box, const QString &bank)
{
    // One pass over each journal: a card both shown and touched is summed once.
    cashbank::Cards cards = post.touched();
    cards.accounts << account;
    cards.boxes << box;
    cards.banks << bank;
    post.recomputeAccounts(cards.accounts);
    post.recomputeCashBoxes(cards.boxes);
    post.recomputeBanks(cards.banks);
    post.stock().recomputeTouched();
}

stock::StockMovement invoiceMovement(const Row &header, const Row &line, const QString &number)
{
    stock::StockMovement m;
    m.date = rowDate(header, "FATURATARIH");
    m.refNo = number;
    m.accountCode = rowText(header, "HESAP_KODU");
    m.accountName = rowText(header, "HESAP_ADI");
    m.cardRef = rowText(line, "STOKKODU");
    m.operationCode = rowText(line, "ISLEM_KODU");
    m.code = rowText(line, "STOKKODU");
    m.name = rowText(line, "STOKCINSI");
    m.serialNo = rowText(line, "SERINO");
    m.unit = rowText(line, "BIRIMI");
    m.make = rowText(line, "MARKA");
    m.model = rowText(line, "MODEL");
    m.quantity = rowMoney(line, "MIKTAR");
    m.currency = rowText(line, "PARA_BIRIMI");
    m.barcode = rowText(line, "BARKOD");
    m.vatRate = rowMoney(line, "KDV");
    m.specialCode1 = rowText(line, "OZELKOD1");
    m.specialCode2 = rowText(line, "OZELKOD2");
    m.unitPrice = rowMoney(line, "BIRIMFIYATI");
    m.amount = rowMoney(line, "SATIRTOPLAMIYTL");
    m.discount = rowMoney(line, "ISKONTOYTL");
    m.vatAmount = rowMoney(line, "KDVTUTARIYTL");
    m.total = rowMoney(line, "TOPLAMTUTARYTL");
    return m;
}

// ---------------------------------------------------------------- the request

QString SaveRequest::number() const { return rowText(header, "FATURANO"); }
// Compares the exact text. Whatever else ODEME holds, an empty value included, counts as open;
// checkBeforeQuestion is what refuses the empty one.
bool SaveRequest::closed() const { return rowText(header, "ODEME") == ClosedInvoice; }

namespace {

// The request's header, number, balance shown and lines (blank ones left
// out; `line` gets the line's position among those kept, from 1).
template <class LineRow>
void gatherDocument(SaveRequest &r, Row header, kit::Dataset &ust, kit::Dataset &hafiza, LineRow line)
{
    // The header has to be in place before number() is called two lines below, as that reads
    // FATURANO from it.
    r.header = std::move(header);
    r.balanceShown = ust.fieldByName(QStringLiteral("HESAPBAKIYE")).asMoney();
    r.typedNumber = r.number().trimmed();
    int position = 0;
    forEachSavedLine(hafiza, [&] { r.lines.push_back(line(++position)); });
}

} // namespace

void forEachSavedLine(kit::Dataset &lines, const std::function<void()> &take)
{
    // An edit still pending in the grid is posted first, so the values just typed are part of the
    // save.
    if (lines.isEditing()) lines.post();
    const int at = lines.row();
    for (int i = 0; i < lines.recordCount(); ++i) {
        lines.setRow(i);
        if (isBlankLine(lines)) continue;
        if (isUnnamedLine(lines)) throw SaveRefused(unnamedLineMessage(i + 1), Shown::Box);
        take();
    }
    if (at >= 0 && at < lines.recordCount()) lines.setRow(at);
}

// The kind of the links gathered here decides much of the save: whether lines take stock and
// serial numbers, and whether they are compared with the lines of the billed jobs.
SaveRequest gatherRequest(kit::Dataset &ust, kit::Dataset &hafiza, kit::Dataset &servis, kit::Dataset &arsiv,
                          const HeaderExtras &extras, const EInvoiceParams &einvoice)
{
    SaveRequest r;
    gatherDocument(r, headerRow(ust, extras), ust, hafiza, [&](int position) { return lineRow(ust, hafiza, position); });
    r.eId = extras.eId;
    r.draft = eInvoiceDraft(ust, extras.eId, einvoice, QDate::currentDate());
    r.links = billing::InvoiceLinks::fromBuffers(servis, arsiv);
    return r;
}

SaveRequest gatherWarrantyRequest(kit::Dataset &ust, kit::Dataset &hafiza, const QString &serviceNo,
                                  const QString &retailRefNo)
{
    SaveRequest r;
    r.kind = WarrantyInvoiceKind;
    gatherDocument(r, warrantyHeaderRow(ust, serviceNo, retailRefNo), ust, hafiza,
                   [&](int) { return warrantyLineRow(ust, hafiza); });
    return r;
}

// ---------------------------------------------------------------- checks

void checkBeforeQuestion(const SaveRequest &r)
{
    // The checks stop at the first failure, so their order decides which message the user sees and
    // which field gets the focus.
    if (rowText(r.header, "ODEME").isEmpty())
        throw SaveRefused(QStringLiteral("Lütfen Fatura Türünü Seçiniz."), Shown::Box, Focus::PaymentKind);
    if (!rowDate(r.header, "FATURATARIH").isValid())
        throw SaveRefused(QStringLiteral("Lütfen Fatura Tarihini Yazınız"), Shown::Box);
    if (r.lines.empty())
        throw SaveRefused(QStringLiteral("Malzeme Listesi Boş Lütfen Malzeme Ekleyiniz."), Shown::Box);
    if (rowText(r.header, "HESAP_KODU").trimmed().isEmpty())
        throw SaveRefused(QStringLiteral("Lütfen Müşteri Seçimi Yapınız."), Shown::Box, Focus::Account);
}

void checkAfterQuestion(kit::Connection &conn, const SaveRequest &r, const std::vector<billing::TakenLine> &taken)
{
    // Which of the two numbers is required follows the field the editor shows, and just that one
    // is tested, by its length.
    if (r.taxEditorShown && rowText(r.header, "VNO").size() != 10)
        throw SaveRefused(QStringLiteral("Vergi Kimlik Numarası 10 Karakter Olmalıdır"), Shown::Plain);
    if (!r.taxEditorShown && rowText(r.header, "F_KIMLIKNO").size() != 11)
        throw SaveRefused(QStringLiteral("Kimlik Numarası 11 Karakter Olmalıdır"), Shown::Plain);
    if (rowText(r.header, "IL").isEmpty())
        throw SaveRefused(QStringLiteral("Lütfen İl Tanımı Yapınız"), Shown::Plain, Focus::Province);
    if (rowText(r.header, "ILCE").isEmpty())
        throw SaveRefused(QStringLiteral("Lütfen İlçe Tanımı Yapınız"), Shown::Plain, Focus::District);
    if (r.links.kind() == billing::InvoiceKind::JobBill) billing::refuseChangedJobLines(taken, r.lines);
    billing::refuseMixedLinks(r.links);
    refuseNegativeQuantities(r.lines);
    // An early answer for the user, given outside the saving transaction. The number can still be
    // taken before the save, so takeNumber looks it up again there, and that is also where a saved
    // invoice's changed number is tested.
    if (r.isNew && !r.typedNumber.isEmpty() && invoiceExists(conn, r.typedNumber)) throw alreadySaved(r.typedNumber);
}

void refuseNegativeQuantities(const std::vector<Row> &lines)
{
    // The stock ledger takes no negative quantity; neither does an invoice line.
    for (const Row &l : lines)
        if (rowMoney(l, "MIKTAR") < Money())
            throw SaveRefused(QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz."), Shown::Box);
}

void checkTypedNumber(kit::Connection &conn, const SaveRequest &r)
{
    if (r.isNew && !r.typedNumber.isEmpty() && invoiceExists(conn, r.typedNumber)) throw alreadySaved(r.typedNumber);
    checkChangedNumber(conn, r);
}

void checkChangedNumber(kit::Connection &conn, const SaveRequest &r)
{
    if (!r.isNew && !r.typedNumber.isEmpty() && r.typedNumber != r.loadedNumber && invoiceExists(conn, r.typedNumber))
        throw changedToTaken(r.typedNumber);
}

QChar dateAgainstServer(kit::Connection &conn, const QDate &d)
{
    // The server's date is used, so a wrong clock on the workstation does not matter. If the
    // server's today is 10 May, 9 May gives 'k' and 11 May gives 'b'. The same date is bound
    // twice, once for each placeholder, and an empty result is read as the same day.
    const QString s = conn.scalar(QStringLiteral("SELECT CASE WHEN :D1 < CURRENT_DATE() THEN 'k' "
                                                 "WHEN :D2 > CURRENT_DATE() THEN 'b' ELSE 'd' END"),
                                  {d, d})
                          .toString();
    return s.isEmpty() ? QChar(u'd') : s.at(0);
}

// ---------------------------------------------------------------- save, cancel, totals

Saved saveInvoice(kit::Connection &conn, const SaveRequest &r)
{
    return kit::runInTransaction(conn, [&] { return saveOnce(conn, r); });
}

void cancelInvoice(kit::Connection &conn, const CancelRequest &r)
{
    kit::runInTransaction(conn, [&] { cancelOnce(conn, r); });
}

void refreshTotals(kit::Connection &conn, const QString &account, const QString &box, const QString &bank)
{
    kit::runInTransaction(conn, [&] {
        // Nothing is posted through this object, so recomputeCards finds no touched cards and
        // rebuilds just the three given ones. They are locked first, as in a save, so that no
        // other writer changes them between the summing and the storing.
        cashbank::Postings post(conn);
        post.lock({{account}, {box}, {bank}});
        recomputeCards(post, account, box, bank);
    });
}

Money collectedAmount(const collections::InvoicePayment &p, Money owed)
{
    // Compared after rounding to two decimals, then the unrounded debit is returned on a match:
    // 100.00 paid against 100.004 owed gives 100.004, and the account closes to exactly zero
    // instead of keeping 0.004. A real difference, such as 99.99 paid, is credited as paid.
    const Money paid = p.total();
    return paid.rounded(2) == owed.rounded(2) ? owed : paid;
}

} // namespace sales
