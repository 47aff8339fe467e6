#include "staff/staffledger.h"

#include "cashbank/cards.h"
#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/dates.h"

#include <QSqlQuery>

#include <optional>

namespace staff {

using kit::Money;

const QList<EntryKind> &entryKinds()
{
    static const QList<EntryKind> kinds{
        {entry::Salary, Side::Credit, QStringLiteral("Personelin Maaşı Alacak Hesabına Aktarıldı")},
        {entry::FamilyAllowance, Side::Credit, QStringLiteral("Personelin Aile Geçim İndirimi Alacak Hesabına Aktarıldı")},
        {entry::Overtime, Side::Credit, QStringLiteral("Personelin Mesai Ücreti Alacak Hesabına Aktarıldı")},
        {entry::DebitNote, Side::Debit, QStringLiteral("Personelin Dekont Borç Hesabına Aktarıldı")},
        {entry::CreditNote, Side::Credit, QStringLiteral("Personelin Dekont Alacak Hesabına Aktarıldı")},
    };
    return kinds;
}

const EntryKind *entryKind(const QString &islem)
{
    for (const EntryKind &k : entryKinds())
        if (k.name == islem) return &k;
    return nullptr;
}

const QStringList &paymentItems()
{
    static const QStringList items{QStringLiteral("Maaş"), QStringLiteral("Avans"), QStringLiteral("Prim"),
                                   QStringLiteral("Diğer"), QStringLiteral("Mesai")};
    return items;
}

QString paymentKindText(PaymentKind kind)
{
    return kind == PaymentKind::Cash ? cashbank::payment::Cash : cashbank::payment::WireTransfer;
}

QString StaffLedger::noPaymentDateText() { return QStringLiteral("Lütfen Ödeme Tarihini Giriniz."); }
QString StaffLedger::noAmountText() { return QStringLiteral("Lütfen Ödeme Tutarını Giriniz."); }
QString StaffLedger::noBoxText() { return QStringLiteral("Lütfen Kasayı Seçiniz."); }
QString StaffLedger::noBankText() { return QStringLiteral("Lütfen Bankayı Seçiniz."); }
QString StaffLedger::noItemText() { return QStringLiteral("Lütfen İşlem Adını Belirtiniz"); }
QString StaffLedger::noEntryDateText() { return QStringLiteral("Lütfen İşlem Tarihini Giriniz."); }
QString StaffLedger::staffMissingText()
{
    return QStringLiteral("Personel kartı bulunamadı; başka bir kullanıcı silmiş olabilir.");
}
QString StaffLedger::rowMissingText()
{
    return QStringLiteral("Bu hareket bulunamadı; başka bir kullanıcı silmiş olabilir.");
}

namespace {

QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
QVariant money(const Money &m) { return QVariant::fromValue(m); }

void check(const Entry &e)
{
    if (!isEntry(e.kind)) throw std::invalid_argument("an entry's kind is one of the five accruals and notes");
    if (!e.date.isValid()) throw LedgerRefused(LedgerRefused::Date, StaffLedger::noEntryDateText());
}

void check(const Payment &p)
{
    const bool cash = p.kind == PaymentKind::Cash;
    if (!p.date.isValid()) throw LedgerRefused(LedgerRefused::Date, StaffLedger::noPaymentDateText());
    if (!p.card.isEmpty() && p.amount <= Money()) throw LedgerRefused(LedgerRefused::Amount, StaffLedger::noAmountText());
    if (p.card.isEmpty())
        throw LedgerRefused(LedgerRefused::Card, cash ? StaffLedger::noBoxText() : StaffLedger::noBankText());
    if (p.item.trimmed().isEmpty()) throw LedgerRefused(LedgerRefused::Item, StaffLedger::noItemText());
}

// The employee's name, with a shared lock on the card: its delete waits for
// this row, and then finds it.
QString lockEmployee(kit::Connection &conn, const QString &code)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT PERSONELADI FROM personel_tablo WHERE PERSONEL_KODU = :K "
                                           "LOCK IN SHARE MODE"),
                            {code});
    if (code.isEmpty() || !q.next()) throw LedgerRefused(LedgerRefused::Employee, StaffLedger::staffMissingText());
    return q.value(0).toString();
}

// A saved row of the employee, locked: its box and bank account.
struct SavedRow {
    QString box, bank;
};
std::optional<SavedRow> lockRow(kit::Connection &conn, const QString &code, const QString &number)
{
    QSqlQuery q = conn.exec(QStringLiteral("SELECT KASA_NO, BANKA_NO FROM personel_odeme "
                                           "WHERE ISLEMNO = :N AND PERSONEL_KODU = :K FOR UPDATE"),
                            {number, code});
    if (number.isEmpty() || !q.next()) return std::nullopt;
    return SavedRow{q.value(0).toString(), q.value(1).toString()};
}

// The row's cash or bank journal row (found by its reference, card, employee
// and the payment family) and the row itself.
void removeSaved(cashbank::Postings &post, const QString &code, const QString &number, const SavedRow &row)
{
    cashbank::JournalKey key;
    key.ref = number;
    key.accountCode = code;
    key.family = cashbank::family::Payment;
    if (!row.box.isEmpty()) {
        key.cards = {row.box};
        post.removeCash(key);
    }
    if (!row.bank.isEmpty()) {
        key.cards = {row.bank};
        post.removeBank(key);
    }
    post.connection().exec(QStringLiteral("DELETE FROM personel_odeme WHERE ISLEMNO = :N AND PERSONEL_KODU = :K"),
                           {number, code});
}

struct LedgerRow {
    QDate date;
    QString code, name, number, kind, item;
    Money debit, credit;
    QString note, box, boxName, bank, bankName;
    qint64 version = 0;
};

void insertRow(kit::Connection &conn, const LedgerRow &r)
{
    conn.exec(QStringLiteral("INSERT INTO personel_odeme (TARIH, PERSONEL_KODU, PERSONELADI, ISLEMNO, ISLEMADI, BORC, "
                             "ALACAK, ACIKLAMA, KASA_NO, KASA_ADI, BANKA_NO, BANKA_ADI, ISLEM, SURUM) VALUES (:TARIH, :KOD, "
                             ":AD, :NO, :ISLEMADI, :BORC, :ALACAK, :ACIKLAMA, :KASA, :KASAADI, :BANKA, :BANKAADI, :ISLEM, "
                             ":SURUM)"),
              {r.date, text(r.code), text(r.name), text(r.number), text(r.item), money(r.debit), money(r.credit),
               text(r.note), text(r.box), text(r.boxName), text(r.bank), text(r.bankName), text(r.kind), r.version});
}

void writeEntry(kit::Connection &conn, const QString &number, const QString &name, const Entry &e, qint64 version)
{
    const bool debit = entryKind(e.kind)->side == Side::Debit;
    insertRow(conn, {e.date, e.staffCode, name, number, e.kind, e.kind, debit ? e.amount : Money(),
                     debit ? Money() : e.amount, e.note, {}, {}, {}, {}, version});
}

// The payment's journal row and its ledger row; the card must exist.
void writePayment(cashbank::Postings &post, const QString &number, const QString &name, const Payment &p,
                  qint64 version)
{
    using namespace cashbank;
    kit::Connection &conn = post.connection();
    const bool cash = p.kind == PaymentKind::Cash;
    MoneyMovement m;
    m.direction = Direction::Out;
    m.amount = p.amount;
    m.date = p.date;
    m.family = family::Payment;
    m.payment = paymentKindText(p.kind);
    m.document = p.item;
    m.ref = m.number = number;
    m.accountCode = p.staffCode;
    m.accountName = name;
    m.host = p.host;
    m.ip = p.ip;
    LedgerRow r{p.date, p.staffCode, name, number, paymentKindText(p.kind), p.item, p.amount, Money(), p.note,
                {},     {},          {},   {},   version};
    if (cash) {
        const auto box = readCashBox(conn, p.card);
        if (!box) throw LedgerRefused(LedgerRefused::Card, cashBoxGoneText(p.card));
        m.card = box->number;
        m.cashPart = p.amount;
        m.note = p.note;
        post.post(CashRow{m});
        r.box = box->number;
        r.boxName = box->name;
    } else {
        const auto bank = readBank(conn, p.card);
        if (!bank) throw LedgerRefused(LedgerRefused::Card, bankGoneText(p.card));
        m.card = bank->number;
        m.bankPart = p.amount;
        m.note = bank->name + QStringLiteral(" -") + p.note;
        post.post(BankRow{m});
        r.bank = bank->number;
        r.bankName = bank->name;
    }
    insertRow(conn, r);
}

// An edit's first write step, before any box or bank is locked: the row's
// version claimed against the one its window loaded.
qint64 claimRow(kit::Connection &conn, const QString &number, qint64 loaded)
{
    if (number.isEmpty()) throw kit::RecordConflict(kit::RecordConflict::Removed, StaffLedger::rowMissingText());
    return kit::claimVersion(conn, {QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO"), number}, loaded,
                             StaffLedger::rowMissingText());
}

cashbank::Cards cardsOf(const Payment &p, const SavedRow &old = {})
{
    cashbank::Cards c;
    c.boxes = QStringList{old.box, p.kind == PaymentKind::Cash ? p.card : QString()};
    c.banks = QStringList{old.bank, p.kind == PaymentKind::Transfer ? p.card : QString()};
    return c;
}

} // namespace

QString StaffLedger::postEntry(const Entry &e)
{
    check(e);
    return kit::runInTransaction(m_conn, [&] {
        const QString name = lockEmployee(m_conn, e.staffCode);
        const QString number = data::nextNumber(m_conn, data::Series::Tediye);
        writeEntry(m_conn, number, name, e, 0);
        return number;
    });
}

QString StaffLedger::postPayment(const Payment &p)
{
    check(p);
    return kit::runInTransaction(m_conn, [&] {
        const QString name = lockEmployee(m_conn, p.staffCode);
        cashbank::Postings post(m_conn);
        post.lock(cardsOf(p));
        const QString number = data::nextNumber(m_conn, data::Series::Tediye);
        writePayment(post, number, name, p, 0);
        post.recomputeTouched();
        return number;
    });
}

qint64 StaffLedger::edit(const QString &number, const Entry &e)
{
    check(e);
    return kit::runInTransaction(m_conn, [&] {
        const QString name = lockEmployee(m_conn, e.staffCode);
        const qint64 version = claimRow(m_conn, number, e.version);
        const auto old = lockRow(m_conn, e.staffCode, number);
        if (!old) throw LedgerRefused(LedgerRefused::Row, rowMissingText());
        cashbank::Postings post(m_conn);
        post.lock({{}, {old->box}, {old->bank}});
        removeSaved(post, e.staffCode, number, *old);
        writeEntry(m_conn, number, name, e, version);
        post.recomputeTouched();
        return version;
    });
}

qint64 StaffLedger::edit(const QString &number, const Payment &p)
{
    check(p);
    return kit::runInTransaction(m_conn, [&] {
        const QString name = lockEmployee(m_conn, p.staffCode);
        const qint64 version = claimRow(m_conn, number, p.version);
        const auto old = lockRow(m_conn, p.staffCode, number);
        if (!old) throw LedgerRefused(LedgerRefused::Row, rowMissingText());
        cashbank::Postings post(m_conn);
        post.lock(cardsOf(p, *old));
        removeSaved(post, p.staffCode, number, *old);
        writePayment(post, number, name, p, version);
        post.recomputeTouched();
        return version;
    });
}

void StaffLedger::removeRow(const QString &staffCode, const QString &number, qint64 loadedVersion)
{
    kit::runInTransaction(m_conn, [&] {
        claimRow(m_conn, number, loadedVersion);
        const auto old = lockRow(m_conn, staffCode, number);
        if (!old) throw kit::RecordConflict(kit::RecordConflict::Removed, rowMissingText());
        cashbank::Postings post(m_conn);
        post.lock({{}, {old->box}, {old->bank}});
        removeSaved(post, staffCode, number, *old);
        post.recomputeTouched();
    });
}

std::optional<StoredRow> StaffLedger::readRow(const QString &staffCode, const QString &number)
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT TARIH, ISLEM, ISLEMADI, KASA_NO, BANKA_NO, BORC, ALACAK, ACIKLAMA, SURUM "
                                             "FROM personel_odeme WHERE ISLEMNO = :N AND PERSONEL_KODU = :K"),
                              {number, staffCode});
    if (!q.next()) return std::nullopt;
    return StoredRow{kit::dateFromVariant(q.value(0)), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), kit::moneyFromVariant(q.value(5)),
                     kit::moneyFromVariant(q.value(6)), q.value(7).toString(), q.value(8).toLongLong()};
}

} // namespace staff
