#pragma once
// The staff ledger (personel_odeme) without its windows. Accruals and notes
// touch the ledger alone; a payment is a debit row plus one cash or bank
// journal row under the same number, written through the posting service.
// Every row draws its number from the one payment series (TEDIYE) inside the
// transaction that writes it; an edited row keeps its number. Each call is
// one transaction, run again whole after a deadlock.
#include "kit/text/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace staff {

// ISLEM (and ISLEMADI) of the rows that only touch the ledger.
namespace entry {
inline const QString Salary = QStringLiteral("Maaş Yatırma");
inline const QString FamilyAllowance = QStringLiteral("Aile Geçim İndirimi");
inline const QString Overtime = QStringLiteral("Mesai");
inline const QString DebitNote = QStringLiteral("Borç Dekont");
inline const QString CreditNote = QStringLiteral("Alacak Dekont");
} // namespace entry

enum class Side { Debit, Credit };   // BORC: paid to or owed by the employee; ALACAK: owed to them

// One kind of accrual or note: its name, its side and the note a new one starts with.
struct EntryKind {
    QString name;
    Side side;
    QString note;
};
// The five, in the order above.
const QList<EntryKind> &entryKinds();
// The kind a row's ISLEM names; null for a payment row.
const EntryKind *entryKind(const QString &islem);
inline bool isEntry(const QString &islem) { return entryKind(islem) != nullptr; }

// ISLEMADI offered for a payment; any other typed name is taken as well.
const QStringList &paymentItems();   // "Maaş", "Avans", "Prim", "Diğer", "Mesai"

// An accrual or a note: ISLEM and ISLEMADI are the kind's name, the side is
// the kind's. The rows carry the employee's name as stored with the code.
struct Entry {
    QString staffCode;              // PERSONEL_KODU
    QDate date;
    QString kind;                   // one of entryKinds()
    kit::Money amount;              // 0 is taken
    QString note;
    qint64 version = 0;             // an edited row's version as its window loaded it
};

enum class PaymentKind { Cash, Transfer };   // ISLEM "Nakit" / "Havale"

// A payment from a cash box or by transfer from a bank account. The card's
// name is read from the card.
struct Payment {
    QString staffCode;
    QDate date;
    PaymentKind kind = PaymentKind::Cash;
    QString item;                   // ISLEMADI
    QString card;                   // KASA_NO or BANKA_NO
    kit::Money amount;
    QString note;
    QString host, ip;               // of the journal row; null: from session()
    qint64 version = 0;             // an edited row's version as its window loaded it
};
QString paymentKindText(PaymentKind kind);

// A row that cannot be written as asked; nothing was written. field() names
// the input to correct.
class LedgerRefused : public std::runtime_error {
public:
    enum Field { Date, Amount, Card, Item, Employee, Row };
    LedgerRefused(Field field, const QString &message)
        : std::runtime_error(message.toStdString()), m_field(field), m_message(message) {}
    Field field() const { return m_field; }
    QString message() const { return m_message; }

private:
    Field m_field;
    QString m_message;
};

class StaffLedger {
public:
    explicit StaffLedger(kit::Connection &conn) : m_conn(conn) {}

    // New rows; each returns the number it drew.
    QString postEntry(const Entry &e);
    QString postPayment(const Payment &p);
    // A saved row written again under its number (a payment may change its
    // kind, card and amount). Refused (kit::RecordConflict) when the row is
    // gone or another save changed it since its window loaded the entry's
    // `version`; returns the row's new version.
    qint64 edit(const QString &number, const Entry &e);
    qint64 edit(const QString &number, const Payment &p);
    // The employee's row with this number and its journal row; the boxes and
    // bank accounts it touched are recomputed. Claimed first, as an edit
    // claims it: a row that is gone, or was saved since the `loadedVersion`
    // its list read, is refused (kit::RecordConflict) and nothing changes.
    void removeRow(const QString &staffCode, const QString &number, qint64 loadedVersion);

    // Refusals, checked in this order before anything is written.
    static QString noPaymentDateText();   // "Lütfen Ödeme Tarihini Giriniz."
    static QString noAmountText();        // "Lütfen Ödeme Tutarını Giriniz."
    static QString noBoxText();           // "Lütfen Kasayı Seçiniz."
    static QString noBankText();          // "Lütfen Bankayı Seçiniz."
    static QString noItemText();          // "Lütfen İşlem Adını Belirtiniz"
    static QString noEntryDateText();     // "Lütfen İşlem Tarihini Giriniz."

    static QString staffMissingText();    // the employee's card is gone
    static QString rowMissingText();      // the row being edited is gone

private:
    kit::Connection &m_conn;
};

} // namespace staff
