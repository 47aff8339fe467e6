/*
 * Works out a cash box's day and carries its closing cash into a later day. Small builders return
 * the select statements for the grids and the print, while carryOver does the writing. Inside one
 * transaction it locks the box, looks for an earlier carry, recomputes the day with locking reads,
 * draws a number, posts the journal row and adds the kasadevir row. A carry thus leaves two
 * traces, and the day's sums skip the journal one and read the kasadevir one, so the cash is
 * counted once.
 */
#include "cashbank/daybook.h"

#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/template.h"
#include "kit/text/format.h"

#include <QSqlQuery>

namespace cashbank {

using kit::Money;

namespace {

// The server's "duplicate entry" error: kasadevir holds one row per box and day.
constexpr int DuplicateKey = 1062;

// A null QString would bind as SQL NULL; this sends an empty string in its place.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// One side of a box's day: the rows whose amount stands on that side, day
// carry-overs left out (null-safe, so a row without ISLEM stays in).
Statement cashSide(const QString &box, const QDate &day, const char *amount)
{
    // A column name cannot be a bound value, so `amount` is spliced into the text and must stay a
    // fixed literal, as cashIn and cashOut pass it. The `<> 0` test keeps negative amounts and
    // drops zero and NULL ones. With one day selected, SN is what really orders the rows.
    return {QStringLiteral("SELECT * FROM kasahareket WHERE KASAKODU = :BOX AND TARIH = :DAY AND %1 <> 0 "
                           "AND NOT (ISLEM <=> :CARRY_OVER) ORDER BY TARIH, SN")
                .arg(QLatin1String(amount)),
            {{QStringLiteral("BOX"), box}, {QStringLiteral("DAY"), day}, {QStringLiteral("CARRY_OVER"), payment::CarryOver}}};
}

// There is no account condition here, so the rows of all accounts come mixed. `<=>` gives 0 for a
// NULL ISLEMADI, so NOT keeps that row; a plain `<>` would give NULL and lose it.
Statement bankSide(const QDate &day, const char *amount)
{
    return {QStringLiteral("SELECT * FROM bankahareket WHERE TARIH = :DAY AND %1 <> 0 "
                           "AND NOT (ISLEMADI <=> :SALES_INVOICE) ORDER BY TARIH, SN")
                .arg(QLatin1String(amount)),
            {{QStringLiteral("DAY"), day}, {QStringLiteral("SALES_INVOICE"), document::SalesInvoice}}};
}

} // namespace

// With 100 carried in, 50 received and 30 paid out, inGrand and todayCash are 150 and closing is
// 120.
DayTotals dayTotals(Money carried, Money in, Money out)
{
    DayTotals t;
    t.in = in;
    t.carried = carried;
    t.inGrand = carried + in;
    t.out = out;
    t.todayCash = t.inGrand;
    t.closing = t.todayCash - out;
    return t;
}

QString DayBook::noDayText() { return QStringLiteral("Lütfen Kasa Günü Seçiniz"); }
QString DayBook::noBoxText() { return QStringLiteral("Lütfen Kasa Seçimi Yapınız"); }
QString DayBook::badCarryDateText() { return QStringLiteral("Lütfen Devir Tarihini Belirtiniz"); }
QString DayBook::carriedAlreadyText()
{
    return QStringLiteral("Daha Önceden Kasa Devir İşlemi Yapılmıştır. Lütfen Kontrol Ediniz.");
}

Statement DayBook::cashIn(const QString &box, const QDate &day) { return cashSide(box, day, "KASABORC"); }
Statement DayBook::cashOut(const QString &box, const QDate &day) { return cashSide(box, day, "KASAALACAK"); }
Statement DayBook::bankIn(const QDate &day) { return bankSide(day, "BANKABORC"); }
Statement DayBook::bankOut(const QDate &day) { return bankSide(day, "BANKAALACAK"); }

// Sums the journal afresh instead of reading the totals stored on the box, with no limit on the
// date.
Statement DayBook::boxInfo(const QString &box)
{
    // The alias given here must match the one kasahareket gets in the join below. The condition
    // brings its own bound values, so BOX is added to them.
    const SqlPart counts = cashRowsThatCount(QStringLiteral("h"));
    QVariantMap values = counts.values;
    values.insert(QStringLiteral("BOX"), box);
    // The counting rule stands in the ON clause on purpose: in WHERE it would drop a box that has
    // no rows, and the print would get no line for it. An unknown box number still gives no row.
    return {QStringLiteral("SELECT k.KASA_NO, k.KASA_ADI, COALESCE(SUM(h.KASABORC), 0) AS GIRENTUTAR, "
                           "COALESCE(SUM(h.KASAALACAK), 0) AS CIKANTUTAR, "
                           "COALESCE(SUM(h.KASABORC - h.KASAALACAK), 0) AS BAKIYE FROM kasa AS k "
                           "LEFT JOIN kasahareket AS h ON h.KASAKODU = k.KASA_NO AND %1 "
                           "WHERE k.KASA_NO = :BOX GROUP BY k.KASA_NO, k.KASA_ADI")
                .arg(counts.sql),
            values};
}

// SUM with COALESCE turns a day without a kasadevir row into 0. The locking form is of use only
// inside a transaction, since its locks end with the statement otherwise.
Money DayBook::carried(const QString &box, const QDate &day, bool lock)
{
    return kit::moneyFromVariant(
        m_conn.scalar(QStringLiteral("SELECT COALESCE(SUM(TUTAR), 0) FROM kasadevir WHERE KASA_NO = :BOX AND TARIH = :DAY%1")
                          .arg(lock ? QStringLiteral(" LOCK IN SHARE MODE") : QString()),
                      {box, day}));
}

// The day as the page shows it, read with locks: what is committed now,
// kept so until the transaction ends.
DayTotals DayBook::lockedTotals(const QString &box, const QDate &day)
{
    // These conditions must stay in step with cashSide, or the amount carried would differ from
    // what the grids add up to. The carry-over rows are left out because their money comes in
    // through carried() below.
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT COALESCE(SUM(KASABORC), 0), COALESCE(SUM(KASAALACAK), 0) "
                                             "FROM kasahareket WHERE KASAKODU = :BOX AND TARIH = :DAY "
                                             "AND NOT (ISLEM <=> :CARRY_OVER) LOCK IN SHARE MODE"),
                              {box, day, payment::CarryOver});
    Money in, out;
    if (q.next()) {
        in = kit::moneyFromVariant(q.value(0));
        out = kit::moneyFromVariant(q.value(1));
    }
    return dayTotals(carried(box, day, true), in, out);
}

// The closing is not taken from the page, which may be out of date, but worked out again under the
// box's lock.
CarriedOver DayBook::carryOver(const QString &box, const QDate &shownDay, const QDate &carryDate,
                               const stock::Workstation &ws)
{
    // These checks run before the transaction opens, so a refusal here takes no lock and draws no
    // number.
    if (box.isEmpty()) throw DayBookRefused(noBoxText());
    if (!shownDay.isValid()) throw DayBookRefused(noDayText());
    // A carry into the day shown would make its closing its own opening.
    if (!carryDate.isValid() || carryDate <= shownDay) throw DayBookRefused(badCarryDateText());
    // The body can run more than once after a deadlock, so everything it reads, draws and builds
    // is local to one attempt.
    return kit::runInTransaction(m_conn, [&] {
        Postings postings(m_conn);
        // The lock comes before the totals are read, so another posting that takes the same lock
        // cannot slip in between the sum and the carry.
        postings.lock({{}, {box}, {}});
        const bool carried = m_conn.exec(QStringLiteral("SELECT 1 FROM kasadevir WHERE KASA_NO = :BOX AND TARIH = :DAY "
                                                        "LIMIT 1 FOR UPDATE"),
                                         {box, carryDate})
                                 .next();
        if (carried) throw DayBookRefused(carriedAlreadyText());
        const Money amount = lockedTotals(box, shownDay).closing;
        const QString number = data::nextNumber(m_conn, data::Series::Devir);

        // The box is both the card and the reference of this row, and the row is dated on the
        // carry date, not on the day being closed.
        CashRow row;
        row.card = box;
        row.date = carryDate;
        row.setOperation(operation::DayCarryOver);
        row.ref = box;
        row.number = number;
        row.note = QStringLiteral("Devir İşlemi");
        // Zero or a shortfall goes out as it stands, so the journal keeps its sign.
        row.direction = amount > Money() ? Direction::In : Direction::Out;
        row.amount = amount;
        row.user = ws.user;
        row.host = ws.host;
        row.ip = ws.ip;
        postings.post(row);
        // A throw from here leaves the transaction body, so the journal row posted just above and
        // the number drawn are undone with it.
        try {
            m_conn.exec(QStringLiteral("INSERT INTO kasadevir (TARIH, KASA_NO, TUTAR) VALUES (:DAY, :BOX, :TUTAR)"),
                        {carryDate, text(box), QVariant::fromValue(amount)});
        } catch (const kit::DbError &e) {
            // Another workstation carried the same day in meanwhile.
            if (e.code() == DuplicateKey) throw DayBookRefused(carriedAlreadyText());
            throw;
        }
        // Must follow the post and stay inside the transaction, so that the box's totals and its
        // journal change together.
        postings.recomputeTouched();
        return CarriedOver{number, amount};
    });
}

// The six cash totals arrive as finished text and only the two bank sums are formatted here. They
// follow the order of DayTotals: for 100 carried, 50 in and 30 out they read 50, 100, 150, 30,
// 150, 120.
void setDayBookTexts(kit::report::Report &report, const DayBookPrint &texts)
{
    const QString money[2] = {kit::formatNumber(texts.bankIn, QStringLiteral(",0.00")),
                              kit::formatNumber(texts.bankOut, QStringLiteral(",0.00"))};
    const std::pair<const char *, QString> values[] = {
        {"tarih", texts.day},          {"tarihbanka", texts.day},        {"kasaadi", texts.boxName},
        {"girisyekun", texts.totals[0]}, {"girismevcut", texts.totals[1]}, {"girisumumi", texts.totals[2]},
        {"cikisyekun", texts.totals[3]}, {"cikismevcut", texts.totals[4]}, {"cikisumumi", texts.totals[5]},
        {"Memo27", money[0]},          {"Memo29", money[1]}};
    // A missing object throws at its turn, so the texts before it are already set by then.
    for (const auto &[name, value] : values) report.setText(QLatin1String(name), value);
}

} // namespace cashbank
