#pragma once
// Cash-box and bank-account cards without their windows: saving a card (a new
// one draws its number), its opening balance, reading it back and deleting
// an empty one. Each call is one transaction of its own, its number drawn
// inside, run again whole when the server reports a deadlock.
#include "kit/text/money.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace cashbank {

// A card operation said no: message() is the text to show. Nothing was written.
class CardRefused : public std::runtime_error {
public:
    explicit CardRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What the cash-box card holds. `ref` is empty for a new box.
struct CashBoxCard {
    QString ref;    // KASAREFNO
    QString name;   // KASA_ADI (may be empty)
    qint64 loadedVersion = 0;   // SURUM of the saved card as the window read it
};

// What the bank-account card holds. `ref` is empty for a new account.
struct BankCard {
    QString ref;         // BANKAREFNO
    QString branch;      // SUBE_KODU
    QString accountNo;   // HESAP_NO
    QString name;        // BANKA_ADI
    qint64 loadedVersion = 0;   // SURUM of the saved card as the window read it
};

// A new card takes the next number of its series (KASA / BANKA) as both its
// number and its reference; a saved card keeps its number and gets the new
// texts. Returns the number. A saved card that is no longer there, or that
// another save changed since the window read `loadedVersion`, is refused
// with kit::RecordConflict and nothing written (postings to its totals do
// not count). `version`, when given, receives the card's version after the
// save.
QString saveCashBox(kit::Connection &conn, const CashBoxCard &card, qint64 *version = nullptr);
QString saveBank(kit::Connection &conn, const BankCard &card, qint64 *version = nullptr);

// An opening balance: one journal row under the next HARICI number (returned),
// dated today, and the card's totals rebuilt. A zero amount is refused with
// "Lütfen Devir Tutarını Giriniz."; a negative one is written as given. A
// second opening balance is a second row.
struct OpeningBalance {
    QString card;        // KASA_NO / BANKA_NO
    kit::Money amount;
    QString note;        // ACIKLAMA
};
QString postCashOpening(kit::Connection &conn, const OpeningBalance &opening);
QString postBankOpening(kit::Connection &conn, const OpeningBalance &opening);
QString zeroOpeningText();   // "Lütfen Devir Tutarını Giriniz."

// Deletes a card by its reference. A card that journal rows still name is
// refused with a message saying so; the card stays. Only the card as the
// window read it (`loadedVersion`) goes: one another workstation saved or
// removed since is refused with kit::RecordConflict.
void deleteCashBox(kit::Connection &conn, const QString &ref, qint64 loadedVersion);
void deleteBank(kit::Connection &conn, const QString &ref, qint64 loadedVersion);
QString cashBoxInUseText();
QString bankInUseText();
// A saved card another workstation deleted meanwhile.
QString cashBoxGoneText();
QString bankGoneText();
// "Kasa kartı bulunamadı: CODE" (or "Banka kartı bulunamadı: CODE") and
// "Başka bir kullanıcı silmiş olabilir." on the next line: every writer's
// refusal of a box or bank chosen in a window and deleted elsewhere since,
// as an account's (data::accountGoneText). A choice that names no card the
// window listed is the window's own "Lütfen Kasa Seçimi Yapınız".
QString cashBoxGoneText(const QString &code);
QString bankGoneText(const QString &code);

// A card as stored, found by its number.
struct CashBoxRecord {
    QString number, ref, name;
    kit::Money in, out, balance;   // GIRENTUTAR, CIKANTUTAR, BAKIYE
    qint64 version = 0;            // SURUM
};
struct BankRecord {
    QString number, ref, branch, accountNo, iban, name;
    kit::Money in, out, balance;
    qint64 version = 0;
};
std::optional<CashBoxRecord> readCashBox(kit::Connection &conn, const QString &number);
std::optional<BankRecord> readBank(kit::Connection &conn, const QString &number);

} // namespace cashbank
