/*
 * Puts service jobs or retail sales on an invoice, in two stages. takeJob and takeSale copy stored
 * rows into the editor's buffers, which they share through DataModule2 and EditorTables. At the
 * save, bill works from InvoiceLinks: it undoes the links stored before, then locks the documents,
 * checks them again and writes the new links and states. The checks are made twice because the
 * stored rows can change between the take and the save. A refusal is thrown as BillingRefused,
 * which leaves bill before its commit.
 */
#include "sales/billing.h"

#include "accounts/accountpicker.h"
#include "accounts/servicejob.h"
#include "data/datamodule2.h"
#include "data/linecalc.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/transaction.h"
#include "kit/text/turkish.h"
#include "stock/partlines.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <optional>

namespace sales::billing {

using kit::Money;

namespace {

const QString JobTwiceText = QStringLiteral("Bu Servis Kartı Faturaya Daha Önce Eklenmiştir.");
const QString SaleTwiceText = QStringLiteral("Bu Satış Faturaya Daha Önce Eklenmiştir.");
const QString MixedText = QStringLiteral("Servis Kartı İle Perakende Satış Aynı Faturada Faturalandırılamaz.");
const QString MismatchText = QStringLiteral(
    "Faturalandırılan Servis Kartında Malzeme Uyumsuzluğu Bulundu.\rLütfen Önce Servis Kartında Gerekli "
    "Düzenlemeleri Yapınız.");
// Stands in for a part that names no currency, and is what billJobs writes beside the lira
// amounts.
const QString Lira = QStringLiteral("TL");

QString n(const char *name) { return QString::fromLatin1(name); }
QVariant mv(Money m) { return QVariant::fromValue(m); }
// The driver binds a null QString as SQL NULL; text columns get an empty text.
QVariant tv(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// The number ends both texts and tells which check refused: mismatch(2) gives a message ending in
// "2" and "UYARI2".
BillingRefused mismatch(int which)
{
    return BillingRefused(MismatchText + QString::number(which), QStringLiteral("UYARI") + QString::number(which));
}
BillingRefused jobGone(const QString &job) { return BillingRefused(accounts::jobGoneText(job)); }
BillingRefused saleGone(const QString &sale) { return BillingRefused(sale + QStringLiteral(" Nolu Satış Bulunamadı.")); }
BillingRefused saleBilled(const QString &invoice)
{
    return BillingRefused(QStringLiteral("Bu Satış ") + invoice + QStringLiteral(" Nolu Fatura İle Faturalandırılmıştır."));
}

bool containsCI(const QStringList &list, const QString &value)
{
    // Both sides are trimmed, so a padded key from a table still matches: "S1 " is found in a list
    // holding "S1".
    return std::any_of(list.begin(), list.end(), [&](const QString &s) { return kit::trEqualsCI(s.trimmed(), value.trimmed()); });
}

bool hasDuplicate(const QStringList &list)
{
    // Each entry is compared with the ones after it, so it never meets itself. In {"S1", "S2", "S1
    // "} the first pass already finds the pair.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (containsCI(list.mid(i + 1), list[i])) return true;
    return false;
}

// The values of one column over every row of a buffer, without moving its cursor.
QStringList column(kit::Dataset &d, const char *field)
{
    QStringList out;
    // A closed buffer counts as one without rows, so the checks built on this pass instead of
    // failing.
    if (!d.isActive()) return out;
    const int col = d.fieldIndex(n(field));
    for (int r = 0; r < d.recordCount(); ++r) out << d.valueAt(r, col).toString();
    return out;
}

// Sorted without duplicates: the order rows are locked in.
// The state is the job card's too: a card that loaded the job before must
// not write its old state back, so the job's version moves with it.
void setJobState(kit::Connection &conn, const QString &job, const QString &state, const std::optional<QString> &invoice)
{
    // Without an invoice the statement leaves FATURANO out, so the column keeps its value; unbill
    // calls it that way.
    if (invoice)
        conn.exec(QStringLiteral("UPDATE serviskart SET SERVISDURUM = :D, FATURANO = :F WHERE SERVISNO = :S"),
                  {state, *invoice, job});
    else
        conn.exec(QStringLiteral("UPDATE serviskart SET SERVISDURUM = :D WHERE SERVISNO = :S"), {state, job});
    kit::bumpVersion(conn, {QStringLiteral("serviskart"), QStringLiteral("SERVISNO"), job});
}

QStringList lockOrder(QStringList keys)
{
    // Trimming comes first, so that padded keys fall together: {"S2 ", "S1", "", "S2"} becomes
    // {"S1", "S2"}. Two saves that share documents then ask for them in the same order and don't
    // end up each waiting for the other.
    for (QString &k : keys) k = k.trimmed();
    keys.removeAll(QString());
    keys.sort();
    keys.removeDuplicates();
    return keys;
}

// ---------------------------------------------------------------- other invoices

// The invoice other than `own` (any of them) that bills job `serviceNo`; empty
// when none. With `locking` the rows are read as committed now, not as the
// transaction first saw them.
QString otherJobInvoice(kit::Connection &conn, const QString &serviceNo, const QStringList &own, bool locking)
{
    const QString lock = locking ? QStringLiteral(" LOCK IN SHARE MODE") : QString();
    // An invoice names its last job in its header and every job in fatura_servis.
    for (const QString &sql : {QStringLiteral("SELECT FATURANO FROM fatura_servis WHERE SERVISNO = :S"),
                               QStringLiteral("SELECT FATURANO FROM fatura_ust WHERE SERVISNO = :S AND SERVISNO <> ''")}) {
        QSqlQuery q = conn.exec(sql + lock, {serviceNo});
        // Rows of `own` are passed over, not taken as the answer, since a later row may still name
        // another invoice.
        while (q.next()) {
            const QString invoice = q.value(0).toString();
            if (!containsCI(own, invoice)) return invoice;
        }
    }
    return {};
}

// The invoice other than `own` whose p_arsiv carries sale `refNo`; empty when none.
QString otherSaleInvoice(kit::Connection &conn, const QString &refNo, const QStringList &own, bool locking)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT FATURANO FROM p_arsiv WHERE PERAKENDE_REFNO = :R")
                                + (locking ? QStringLiteral(" LOCK IN SHARE MODE") : QString()),
                            {refNo});
    // Skipping `own` is what lets a stored invoice be saved again with the sale it already
    // carries.
    while (q.next()) {
        const QString invoice = q.value(0).toString();
        if (!containsCI(own, invoice)) return invoice;
    }
    return {};
}

// ---------------------------------------------------------------- copying lines

// What a copied line takes of its stock card; a line without a card keeps its own.
struct CardCodes {
    QString operationCode, colour, unitCode, exemptionCode, exemptionArticle, exemptionText;
};

// Looks stock cards up for the length of one take, asking the database once per code. It holds the
// connection by reference and must not outlive it.
class Cards {
public:
    explicit Cards(kit::Connection &conn) : m_conn(conn) {}
    std::optional<CardCodes> of(const QString &code)
    {
        // A code without a card is remembered too, as nullopt, so it isn't queried again for the
        // next line with that code.
        if (auto it = m_seen.constFind(code); it != m_seen.constEnd()) return *it;
        QSqlQuery q = m_conn.exec(QStringLiteral("SELECT ISLEM_KODU, RENK, DONUSUM_KODU, ISTISNA_KODU, ISTISNA_MADDE, "
                                                 "ISTISNA_ACIKLAMA FROM stok WHERE STOK_KODU = :OLD_STOK_KODU"),
                                  {code});
        std::optional<CardCodes> c;
        if (q.next())
            c = CardCodes{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        m_seen.insert(code, c);
        return c;
    }

private:
    kit::Connection &m_conn;
    QHash<QString, std::optional<CardCodes>> m_seen;
};

// One row of parca or perakende_tablo, column by name.
using SourceRow = QVariantMap;

std::vector<SourceRow> readRows(kit::Connection &conn, const QString &sql, const QVariant &key)
{
    std::vector<SourceRow> rows;
    QSqlQuery q = conn.exec(sql, {key});
    while (q.next()) {
        SourceRow r;
        const QSqlRecord rec = q.record();
        // Names are stored in upper case because text() and money() look them up that way,
        // whatever case the database reports. A column the row lacks reads as a null value there.
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i).toUpper(), q.value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

QString text(const SourceRow &r, const char *column) { return r.value(n(column)).toString(); }
Money money(const SourceRow &r, const char *column) { return kit::moneyFromVariant(r.value(n(column))); }

void set(kit::Dataset &d, const char *field, const QVariant &v) { d.fieldByName(n(field)).setValue(v); }

// Posts a pending edit and removes the empty lines the editor keeps for typing.
void tidyLines(kit::Dataset &lines)
{
    if (lines.isEditing()) lines.post();
    // Runs from the last row to the first: a deletion moves up only the rows below it, which have
    // been looked at already.
    for (int r = lines.recordCount() - 1; r >= 0; --r) {
        lines.setRow(r);
        if (isBlankLine(lines)) lines.deleteRecord();
    }
}

// Appends a line: `fill` sets what the line is taken from, the card gives
// its operation code, colour and e-invoice codes, and the pricing unit its
// amounts at `rates`. False when the line could not be computed.
template <class Fill>
bool appendLine(kit::Dataset &lines, Cards &cards, const QString &code, const QString &ownOperationCode,
                const QString &ownColour, const linecalc::Rates &rates, Fill fill)
{
    // The order matters: `fill` and the card write the fields first, because the calculation reads
    // its input back from the buffer's current line.
    lines.append();
    set(lines, "STOKKODU", code);
    fill(lines);
    // Once a card is found its codes win even when they are empty; the line's own operation code
    // and colour count only when there is no card.
    const std::optional<CardCodes> card = cards.of(code);
    set(lines, "ISLEM_KODU", card ? card->operationCode : ownOperationCode);
    set(lines, "RENK", card ? card->colour : ownColour);
    if (card) {
        set(lines, "DONUSUM_KODU", card->unitCode);
        set(lines, "ISTISNA_KODU", card->exemptionCode);
        set(lines, "ISTISNA_MADDE", card->exemptionArticle);
        set(lines, "ISTISNA_ACIKLAMA", card->exemptionText);
    }
    const linecalc::LineResult r = linecalc::computeLine(TDataModule2::invoiceLineInput(lines), rates,
                                                         TDataModule2::invoiceLineAmounts(lines));
    TDataModule2::setInvoiceLineAmounts(lines, r.amounts);
    // The line is posted even when the calculation failed, so it stays in the editor; the caller
    // learns of it from the result and counts it in failedLines.
    lines.post();
    return r.ok();
}

} // namespace

// ---------------------------------------------------------------- kinds

InvoiceKind kindOf(const QString &servis, const QString &retailRefNo)
{
    // The service mark is tested first, so an invoice with "1" is a job bill even if it also has a
    // retail reference.
    if (servis.trimmed() == QLatin1String("1")) return InvoiceKind::JobBill;
    if (!retailRefNo.trimmed().isEmpty()) return InvoiceKind::RetailBill;
    return InvoiceKind::Plain;
}

// ---------------------------------------------------------------- taking

Taken takeJob(kit::Connection &conn, const JobPick &job, const accounts::PickedAccount &account,
              const QString &invoiceNo, const QString &ownInvoice, EditorTables tables)
{
    TDataModule2 &dm = *DataModule2;
    kit::Dataset &jobs = *dm.faturaservis;
    kit::Dataset &header = *dm.faturaust;
    kit::Dataset &lines = *dm.faturahafiza;

    // These refusals come before any buffer is touched, so a refused pick leaves the editor as it
    // was.
    if (containsCI(column(jobs, "SERVISNO"), job.serviceNo)) throw BillingRefused(JobTwiceText);
    if (!column(tables.sales, "PERAKENDE_REFNO").isEmpty()) throw BillingRefused(MixedText);
    // Read without a lock, as an early answer for the user. Another invoice may still take the job
    // before the save, so billJobs asks again with the job locked.
    const QString other = otherJobInvoice(conn, job.serviceNo, {ownInvoice}, false);
    if (!other.isEmpty()) throw BillingRefused(accounts::billedText(other));

    // Everything read before the first buffer changes.
    const std::vector<SourceRow> parts =
        readRows(conn, QStringLiteral("SELECT * FROM parca WHERE SERVISNO = :SERVISNO ORDER BY SN"), job.serviceNo);
    Cards cards(conn);
    // Fills the cache now, so that appendLine finds every card in memory and no stock query runs
    // while the buffers are half changed.
    for (const SourceRow &p : parts) cards.of(text(p, "STOK_KODU"));
    const QString fallbackMail = accounts::fallbackInvoiceEmail();

    // This row is what the later checks look at: a second take of the same job finds it and is
    // refused, and so is a retail sale in takeSale.
    jobs.append();
    set(jobs, "FATURANO", invoiceNo);
    set(jobs, "SERVISNO", job.serviceNo);
    set(jobs, "PLAKA", job.plate);
    jobs.post();

    // The general header comes first, so the job's own fields set below replace whatever it put in
    // them. SERVIS = "1" is the mark by which kindOf tells a job bill.
    accounts::fillSalesInvoiceHeader(header, account, QDate::currentDate(), QTime::currentTime(), fallbackMail);
    set(header, "ACIKLAMA", QStringLiteral("Plaka : ") + job.plate + QStringLiteral("    Km :") + QString::number(job.km));
    set(header, "PLAKA_NO", job.plate);
    set(header, "TEKNISYEN", job.technician);
    set(header, "KM", job.km);
    set(header, "SERVIS", QStringLiteral("1"));
    header.post();

    // Must run before the first append, so that the copied parts follow the filled lines and not
    // an empty one.
    tidyLines(lines);
    // Read once, so all parts of this take are worked out at the same rates.
    const linecalc::Rates rates = dm.invoiceRates();
    Taken t;
    for (const SourceRow &p : parts) {
        const QString code = text(p, "STOK_KODU");
        const QString currency = text(p, "PARA_BIRIMI").trimmed();
        // The empty text is the line's own colour: a part without a stock card gets none. The fill
        // copies no discount either, only the part's selling price as the unit price.
        const bool ok = appendLine(lines, cards, code, text(p, "ISLEM_KODU"), QString(), rates, [&](kit::Dataset &l) {
            set(l, "SERVISNO", job.serviceNo);
            set(l, "STOKCINSI", text(p, "STOK_ADI"));
            for (const char *f : {"MARKA", "MODEL", "BIRIMI", "BARKOD"}) set(l, f, text(p, f));
            set(l, "MIKTAR", mv(money(p, "MIKTAR")));
            set(l, "KDV", mv(money(p, "KDV")));
            set(l, "PARA_BIRIMI", currency.isEmpty() ? Lira : currency);
            set(l, "SERINO", text(p, "SERI_NO"));
            set(l, "BIRIMFIYATI", mv(money(p, "SATIS_FIYATI")));
        });
        ++t.lines;
        if (!ok) ++t.failedLines;

        // Keeps what was taken beside the editable line. The takenLines function reads these rows
        // back, and refuseChangedJobLines compares them with the invoice to see whether a job line
        // was altered, added or removed.
        tables.takenLines.append();
        set(tables.takenLines, "SERVISNO", job.serviceNo);
        set(tables.takenLines, "STOKKODU", code);
        set(tables.takenLines, "STOKCINSI", text(p, "STOK_ADI"));
        set(tables.takenLines, "MIKTAR", mv(money(p, "MIKTAR")));
        tables.takenLines.post();
    }
    // Lines that failed are counted in t.lines as well, so the totals are recomputed for them too;
    // a job without parts leaves the totals alone.
    if (t.lines > 0) dm.recomputeInvoiceTotals();
    return t;
}

Taken takeSale(kit::Connection &conn, const QString &refNo, const QString &ownInvoice, EditorTables tables)
{
    TDataModule2 &dm = *DataModule2;
    kit::Dataset &lines = *dm.faturahafiza;

    if (containsCI(column(tables.sales, "PERAKENDE_REFNO"), refNo)) throw BillingRefused(SaleTwiceText);
    if (!column(*dm.faturaservis, "SERVISNO").isEmpty()) throw BillingRefused(MixedText);
    // The lines are computed at the sale's own dollar and euro rates, not at the invoice's as in
    // takeJob. A missing row also shows that the sale no longer exists.
    QSqlQuery s = conn.exec(QStringLiteral("SELECT DOLAR_KUR, EURO_KUR FROM perakende_ana WHERE REFNO = :OLD_REFNO"), {refNo});
    if (!s.next()) throw saleGone(refNo);
    const linecalc::Rates rates{kit::moneyFromVariant(s.value(0)), kit::moneyFromVariant(s.value(1))};
    const QString other = otherSaleInvoice(conn, refNo, {ownInvoice}, false);
    if (!other.isEmpty()) throw saleBilled(other);

    const std::vector<SourceRow> rows =
        readRows(conn, QStringLiteral("SELECT * FROM perakende_tablo WHERE REFNO = :OLD_REFNO ORDER BY SN"), refNo);
    Cards cards(conn);
    for (const SourceRow &p : rows) cards.of(text(p, "STOK_KODU"));

    tidyLines(lines);
    Taken t;
    for (const SourceRow &p : rows) {
        const bool ok = appendLine(lines, cards, text(p, "STOK_KODU"), text(p, "ISLEM_KODU"), text(p, "RENK"), rates,
                                   [&](kit::Dataset &l) {
                                       set(l, "STOKCINSI", text(p, "STOK_ADI"));
                                       for (const char *f : {"MARKA", "MODEL", "BIRIMI", "PARA_BIRIMI", "DAHILMI", "BARKOD"})
                                           set(l, f, text(p, f));
                                       // Numbers go through Money and the columns above through
                                       // text, so each field gets the type the calculation or the
                                       // grid reads. The sale's ISKONTO becomes the line's first
                                       // discount, ISK1.
                                       for (const char *f : {"KDV", "BIRIMFIYATI", "CARIISK", "MIKTAR"})
                                           set(l, f, mv(money(p, f)));
                                       set(l, "ISK1", mv(money(p, "ISKONTO")));
                                       set(l, "SERINO", text(p, "SERI_NO"));
                                   });
        ++t.lines;
        if (!ok) ++t.failedLines;
    }

    // Listed after its lines, so a take that throws while copying doesn't leave the sale marked as
    // already on the invoice.
    tables.sales.append();
    set(tables.sales, "PERAKENDE_REFNO", refNo);
    tables.sales.post();
    if (t.lines > 0) dm.recomputeInvoiceTotals();
    return t;
}

// ---------------------------------------------------------------- the save's checks

std::vector<TakenLine> takenLines(kit::Dataset &hafizaservis)
{
    std::vector<TakenLine> out;
    // No open buffer means nothing was taken. An invoice with lines then fails the count check in
    // refuseUnpaired, so call that check for job bills.
    if (!hafizaservis.isActive()) return out;
    const int job = hafizaservis.fieldIndex(QStringLiteral("SERVISNO"));
    const int code = hafizaservis.fieldIndex(QStringLiteral("STOKKODU"));
    const int quantity = hafizaservis.fieldIndex(QStringLiteral("MIKTAR"));
    for (int r = 0; r < hafizaservis.recordCount(); ++r)
        out.push_back({hafizaservis.valueAt(r, job).toString(), hafizaservis.valueAt(r, code).toString(),
                       kit::moneyFromVariant(hafizaservis.valueAt(r, quantity))});
    return out;
}

namespace {

// Pairs each taken line, in order, with the first invoice line not paired yet
// of the same job, code and quantity: the index of its line, or -1.
std::vector<int> pairLines(const std::vector<TakenLine> &taken, const std::vector<Row> &lines)
{
    // An invoice line serves one taken line at most. If two of the same code with quantity 2 were
    // taken and the invoice now has quantities 2 and 3, the pairs are 0 and -1, and the second
    // taken line shows as changed.
    std::vector<bool> used(lines.size(), false);
    std::vector<int> pairs;
    for (const TakenLine &t : taken) {
        int found = -1;
        for (size_t i = 0; i < lines.size() && found < 0; ++i) {
            if (used[i]) continue;
            const Row &l = lines[i];
            // The three values together are the identity of a line; price and discount are left
            // out, so the user may change those on the invoice. Quantities are compared as Money,
            // not as text.
            if (kit::trEqualsCI(rowValue(l, n("SERVISNO")).toString().trimmed(), t.serviceNo.trimmed())
                && kit::trEqualsCI(rowValue(l, n("STOKKODU")).toString().trimmed(), t.code.trimmed())
                && kit::moneyFromVariant(rowValue(l, n("MIKTAR"))) == t.quantity)
                found = int(i);
        }
        if (found >= 0) used[size_t(found)] = true;
        pairs.push_back(found);
    }
    return pairs;
}

void refuseUnpaired(const std::vector<TakenLine> &taken, const std::vector<Row> &lines, const std::vector<int> &pairs)
{
    // The two checks complete each other. With equal counts and each taken line paired with a
    // different invoice line, no invoice line can be left over, so an added line is caught as well
    // as a changed one.
    if (taken.size() != lines.size()) throw mismatch(1);
    if (std::find(pairs.begin(), pairs.end(), -1) != pairs.end()) throw mismatch(2);
}

} // namespace

void refuseChangedJobLines(const std::vector<TakenLine> &taken, const std::vector<Row> &lines)
{
    // Checks against what the editor took; billJobs makes the same comparison with the parca rows
    // as they stand at the save.
    refuseUnpaired(taken, lines, pairLines(taken, lines));
}

// ---------------------------------------------------------------- writing

InvoiceLinks InvoiceLinks::fromBuffers(kit::Dataset &faturaservis, kit::Dataset &p_arsiv)
{
    // Takes the link lists only; the invoice's number and stored reference are the caller's to
    // set. Jobs and plates come from the same rows, so the same index in both belongs to one job,
    // and billJobs counts on that.
    InvoiceLinks l;
    l.jobs = column(faturaservis, "SERVISNO");
    l.plates = column(faturaservis, "PLAKA");
    l.sales = column(p_arsiv, "PERAKENDE_REFNO");
    return l;
}

void refuseMixedLinks(const InvoiceLinks &links)
{
    // Doubles are refused here because lockOrder would quietly merge them, while the writing loops
    // go through the unmerged lists and would insert the link twice.
    if (hasDuplicate(links.jobs)) throw BillingRefused(JobTwiceText);
    if (hasDuplicate(links.sales)) throw BillingRefused(SaleTwiceText);
    if (!links.sales.isEmpty() && (!links.jobs.isEmpty() || links.kind() == InvoiceKind::JobBill))
        throw BillingRefused(MixedText);
    // Jobs on an invoice that posts its own stock would take the goods out twice.
    if (!links.jobs.isEmpty() && links.kind() != InvoiceKind::JobBill) throw BillingRefused(MixedText);
}

namespace {

// A stored part line of a billed job.
struct PartRow {
    int sn = 0;
    QString jobRef;   // SERVISREFNO: its movement's REFNO
    Money cost;       // MALIYET, per unit
};

void billJobs(kit::Connection &conn, const InvoiceLinks &links, const std::vector<Row> &lines)
{
    // Both numbers count as this invoice, so a save that changes the number isn't refused because
    // of its own earlier rows.
    const QStringList own{links.storedRef, links.invoiceNo};
    // All job cards are locked before anything about them is checked. A second save of the same
    // job waits here until the first one ends, and then sees the link that one wrote.
    for (const QString &job : lockOrder(links.jobs)) {
        QSqlQuery q = conn.exec(QStringLiteral("SELECT SN FROM serviskart WHERE SERVISNO = :S FOR UPDATE"), {job});
        if (!q.next()) throw jobGone(job);
    }
    for (const QString &job : links.jobs) {
        const QString other = otherJobInvoice(conn, job, own, true);
        if (!other.isEmpty()) throw BillingRefused(accounts::billedText(other));
    }

    // The stored lines, as they are now, paired with the invoice lines.
    std::vector<TakenLine> stored;
    // Runs in step with `stored`: the same index is the same parca row in both, and later in
    // `pairs`. Keep the two push_back calls together.
    std::vector<PartRow> parts;
    QStringList jobRefs;
    for (const QString &job : links.jobs) {
        QSqlQuery q = conn.exec(QStringLiteral("SELECT SN, SERVISNO, SERVISREFNO, STOK_KODU, MIKTAR, MALIYET FROM parca "
                                               "WHERE SERVISNO = :S ORDER BY SN FOR UPDATE"),
                                {job.trimmed()});
        while (q.next()) {
            stored.push_back({q.value(1).toString(), q.value(3).toString(), kit::moneyFromVariant(q.value(4))});
            parts.push_back({q.value(0).toInt(), q.value(2).toString(), kit::moneyFromVariant(q.value(5))});
            // One reference per job is enough, since the totals are updated per reference and not
            // per part.
            if (!jobRefs.contains(parts.back().jobRef)) jobRefs << parts.back().jobRef;
        }
    }
    const std::vector<int> pairs = pairLines(stored, lines);
    // Comes before the first UPDATE and leaves no -1 in `pairs`, so the loop below may use each
    // entry as an index.
    refuseUnpaired(stored, lines, pairs);

    // Each part line takes its invoice line's amounts in lira; its SN, cost and
    // movement stay, so the card still finds the movement by PARCA_SN.
    const int hane = stock::PartLines(conn).hane();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Row &l = lines[size_t(pairs[i])];
        const auto m = [&l](const char *f) { return kit::moneyFromVariant(rowValue(l, n(f))); };
        // Only the YTL columns are read, as the part and its movement are stored in lira whatever
        // currency the invoice line was typed in.
        const Money quantity = m("MIKTAR"), unitPrice = m("BIRIMFIYATIYTL"), discount = m("ISKONTOYTL");
        // The cost is the one stored with the part, not today's. Unit price, cost and quantity
        // give the line's profit after its discount, rounded to the stock unit's number of places.
        const Money profit = linecalc::roundProfit(linecalc::lineProfit(unitPrice, parts[i].cost, quantity, discount), hane);
        // One set of values serves both statements, so the part and its stock movement can't drift
        // apart. The first one uses neither TOPLAM nor REFNO.
        const QVariantMap values{{n("SN"), parts[i].sn},
                                 {n("REFNO"), parts[i].jobRef},
                                 {n("STOK_ADI"), tv(rowValue(l, n("STOKCINSI")).toString())},
                                 {n("FIYAT"), mv(unitPrice)},
                                 {n("PARA_BIRIMI"), Lira},
                                 {n("KDV"), mv(m("KDV"))},
                                 {n("KDVTUTAR"), mv(m("KDVTUTARIYTL"))},
                                 {n("TUTAR"), mv(m("SATIRTOPLAMIYTL"))},
                                 {n("TOPLAM"), mv(m("TOPLAMTUTARYTL"))},
                                 {n("ISKONTO"), mv(discount)},
                                 {n("KZ"), mv(profit)}};
        conn.execNamed(QStringLiteral("UPDATE parca SET STOK_ADI = :STOK_ADI, SATIS_FIYATI = :FIYAT, "
                                      "PARA_BIRIMI = :PARA_BIRIMI, KDV = :KDV, KDVTUTAR = :KDVTUTAR, TUTAR = :TUTAR, "
                                      "ISKONTOTUTAR = :ISKONTO, ISKONTOTUTARYTL = :ISKONTO, KZ = :KZ WHERE SN = :SN"),
                       values);
        // The movement has to match by job reference as well as by part number, and movements with
        // PARCA_SN 0 belong to no part and stay as they are.
        conn.execNamed(QStringLiteral("UPDATE stok_hareket SET STOK_ADI = :STOK_ADI, BIRIM_FIYAT = :FIYAT, "
                                      "PARA_BIRIMI = :PARA_BIRIMI, KDV = :KDV, KDVTUTARI = :KDVTUTAR, TUTAR = :TUTAR, "
                                      "TOPLAM = :TOPLAM, ISKONTOTUTARI = :ISKONTO, KZ = :KZ "
                                      "WHERE PARCA_SN = :SN AND PARCA_SN > 0 AND REFNO = :REFNO"),
                       values);
    }

    // Each job's sums are its own lines'; then it is closed under the invoice.
    stock::PartLines partLines(conn);
    // Has to wait until all parts are written, because the sums are taken from them. A job without
    // parts adds no reference and is skipped here, but is still closed below.
    for (const QString &ref : jobRefs) partLines.updateJobTotals(ref);
    // Goes by the order of the links and not by lockOrder, because the plate is found by the same
    // index. A plate that is missing from the list is stored as an empty text.
    for (qsizetype i = 0; i < links.jobs.size(); ++i) {
        const QString job = links.jobs[i].trimmed();
        setJobState(conn, job, ClosedJob, links.invoiceNo);
        conn.exec(QStringLiteral("INSERT INTO fatura_servis (FATURANO, SERVISNO, PLAKA) VALUES (:F, :S, :P)"),
                  {links.invoiceNo, job, tv(links.plates.value(i))});
    }
}

void billSales(kit::Connection &conn, const InvoiceLinks &links)
{
    const QStringList own{links.storedRef, links.invoiceNo};
    // Each sale is locked and then checked, and all of them pass before the loop below writes the
    // first link. That way a refusal comes before billSales has changed anything.
    for (const QString &sale : lockOrder(links.sales)) {
        QSqlQuery q = conn.exec(QStringLiteral("SELECT SN FROM perakende_ana WHERE REFNO = :R FOR UPDATE"), {sale});
        if (!q.next()) throw saleGone(sale);
        const QString other = otherSaleInvoice(conn, sale, own, true);
        if (!other.isEmpty()) throw saleBilled(other);
    }
    // Writes the link and the state together: unbill finds the sale again through p_arsiv and
    // clears the DURUM set here.
    for (const QString &s : links.sales) {
        const QString sale = s.trimmed();
        conn.exec(QStringLiteral("INSERT INTO p_arsiv (FATURANO, PERAKENDE_REFNO) VALUES (:F, :R)"),
                  {links.invoiceNo, sale});
        conn.exec(QStringLiteral("UPDATE perakende_ana SET DURUM = :D WHERE REFNO = :R"), {BilledSale, sale});
    }
}

QStringList keysUnder(kit::Connection &conn, const QString &sql, const QString &ref)
{
    // The keys are read to the end before any is used, so callers may change or delete the rows
    // they came from.
    QStringList keys;
    QSqlQuery q = conn.exec(sql, {ref});
    while (q.next()) keys << q.value(0).toString();
    return lockOrder(keys);
}

} // namespace

void bill(kit::Connection &conn, const InvoiceLinks &links, const std::vector<Row> &lines)
{
    // Needs no database, so it runs before the transaction is opened.
    refuseMixedLinks(links);
    kit::Transaction tx(conn);
    // Undoing first makes every save start from no links: a job taken off the invoice is opened
    // again, one that stays is closed anew below, and the inserts don't double the old rows. For a
    // new invoice the stored reference is blank and nothing happens.
    unbill(conn, links.storedRef);
    if (links.kind() == InvoiceKind::JobBill && !links.jobs.isEmpty()) billJobs(conn, links, lines);
    if (!links.sales.isEmpty()) billSales(conn, links);
    tx.commit();
}

// Locks the documents on the invoice now and those it carried when last stored, since unbill
// changes the latter. Call it inside the transaction that will write them: row locks end with the
// transaction.
void lockLinkedDocuments(kit::Connection &conn, const InvoiceLinks &links, const QString &storedRef)
{
    QStringList jobs = links.jobs, sales = links.sales;
    if (!storedRef.trimmed().isEmpty()) {
        jobs += keysUnder(conn, QStringLiteral("SELECT SERVISNO FROM fatura_servis WHERE FATURANO = :F"), storedRef);
        sales += keysUnder(conn, QStringLiteral("SELECT PERAKENDE_REFNO FROM p_arsiv WHERE FATURANO = :F"), storedRef);
    }
    // The merged list is sorted as a whole, so a job both new and stored is locked once. Jobs come
    // before sales, as in bill. A document that no longer exists isn't refused here; billJobs and
    // billSales do that.
    for (const QString &job : lockOrder(jobs))
        conn.exec(QStringLiteral("SELECT SN FROM serviskart WHERE SERVISNO = :S FOR UPDATE"), {job});
    for (const QString &sale : lockOrder(sales))
        conn.exec(QStringLiteral("SELECT SN FROM perakende_ana WHERE REFNO = :R FOR UPDATE"), {sale});
}

void unbill(kit::Connection &conn, const QString &ref)
{
    // A blank reference stands for an invoice not stored yet. Without this return the statements
    // below would run for rows whose FATURANO is blank.
    if (ref.trimmed().isEmpty()) return;
    kit::Transaction tx(conn);
    // The link rows are the only record used to find the jobs, so they are read before the DELETE.
    // FOR UPDATE keeps them from changing in between.
    const QStringList jobs =
        keysUnder(conn, QStringLiteral("SELECT SERVISNO FROM fatura_servis WHERE FATURANO = :F FOR UPDATE"), ref);
    // Goes through setJobState and not a plain UPDATE, so that reopening a job moves its version
    // as closing it does.
    for (const QString &job : jobs)
        setJobState(conn, job, OpenJob, std::nullopt);
    conn.exec(QStringLiteral("DELETE FROM fatura_servis WHERE FATURANO = :F"), {ref});

    const QStringList sales =
        keysUnder(conn, QStringLiteral("SELECT PERAKENDE_REFNO FROM p_arsiv WHERE FATURANO = :F FOR UPDATE"), ref);
    // Here the empty DURUM is the state of an unbilled sale, the counterpart of the BilledSale
    // that billSales writes.
    for (const QString &sale : sales)
        conn.exec(QStringLiteral("UPDATE perakende_ana SET DURUM = '' WHERE REFNO = :R"), {sale});
    conn.exec(QStringLiteral("DELETE FROM p_arsiv WHERE FATURANO = :F"), {ref});
    tx.commit();
}

Money accountDebit(kit::Connection &conn, Money grandTotal, const QStringList &sales)
{
    // Adds up the stored line totals of the sales on the invoice; lockOrder makes sure that one
    // listed twice is counted once. A sale without lines adds 0.
    Money carried;
    for (const QString &sale : lockOrder(sales))
        carried += kit::moneyFromVariant(conn.scalar(
            QStringLiteral("SELECT IFNULL(SUM(SATIRTOPLAMYTL), 0) FROM perakende_tablo WHERE REFNO = :R"), {sale}));
    const Money debit = grandTotal - carried;
    // The debit is what the invoice adds beyond its sales and never goes below zero: a total of
    // 100 with sales of 30 and 20 gives 50, while a total of 40 with the same sales gives 0.
    return debit > Money() ? debit : Money();
}

} // namespace sales::billing
