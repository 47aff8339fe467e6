#pragma once
// Payment notices (odeme_bildirim): payments an account has promised, with
// their due date, amount, a note and whether the payment has come. They post
// nothing; no total or other table depends on them. Every write runs in one
// transaction and binds its values.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kit {
class Connection;
class SqlQuery;
}

namespace accounts {

inline const QString NoticeAwaited = QStringLiteral("Bekleniyor");
inline const QString NoticePaid = QStringLiteral("Ödeme Yapıldı");

struct PaymentNotice {
    QString number;         // ODEMEREFNO; empty for a notice never saved
    QString accountCode;    // HESAP_KODU
    QString accountName;    // HESAP_ADI, as the card shows it at the save
    QDate dueDate;          // ODEME_TARIHI
    kit::Money amount;      // ODEME_TUTARI
    QString note;           // ACIKLAMA
    QString state = NoticeAwaited;   // DURUM; any text the user typed
    qint64 version = 0;     // SURUM as the window read it, or as its last save left it
};

class PaymentNotices {
public:
    explicit PaymentNotices(kit::Connection &conn) : m_conn(conn) {}

    // Why the notice cannot be saved, or nothing: a notice without a date
    // would never fall due.
    static std::optional<QString> problem(const PaymentNotice &notice);

    // A new notice (no number) draws the next number of the notice series
    // inside the insert's transaction, so two workstations never share one
    // and a failed insert gives it back; one whose account card another
    // workstation deleted is refused (AccountRefused, data::accountGoneText)
    // before the number is drawn. A saved notice is rewritten in place
    // by its number (its SN stays), only over the version its window read
    // (`notice.version`): one deleted or saved elsewhere since throws
    // kit::RecordConflict with nothing written. Returns the number; `version`,
    // when given, receives the notice's version after the save, which the
    // window keeps for its next save. Throws AccountRefused, kit::DbError.
    QString save(const PaymentNotice &notice, qint64 *version = nullptr);

    // The notice as it is stored now, with its version; nothing when it is gone.
    std::optional<PaymentNotice> stored(const QString &number);

    // Whether the logged-in user may delete.
    static bool canDelete();
    // Deletes the notice with this number as the list read it
    // (`loadedVersion`): one deleted or saved elsewhere since throws
    // kit::RecordConflict and stays as it is. Throws AccountRefused without
    // the delete right, kit::DbError.
    void remove(const QString &number, qint64 loadedVersion);

    // The due list: every notice dated on or after `date`, whatever its
    // state, into `list` (DataModule1's sqlodemeler), opened anew.
    static void dueFrom(kit::SqlQuery &list, const QDate &date);

    // "Lütfen Ödeme Tarihini Giriniz."
    static QString noDateText();
    // The notice being edited was deleted on another workstation.
    static QString goneText();

private:
    kit::Connection &m_conn;
};

} // namespace accounts
