#pragma once
// Current accounts (hesapkart) without widgets: the one insert every path
// that creates an account uses, the edit, the delete with its refusals, the
// search of active accounts and the e-mail test of the forms that take an
// address. Each write runs in one transaction, joining the caller's when one
// is open, and binds every value.
#include "data/mainsearch.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace accounts {

// A rule said no: message() is the text to show as it stands. Nothing was written.
class AccountRefused : public std::runtime_error {
public:
    explicit AccountRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The editable columns of an account card. The code and the reference are
// not here: a new account draws them, and an edit never changes them.
struct AccountRecord {
    QDate registered;        // KAYIT_TARIH; an empty date is stored as today
    QString status = QStringLiteral("Aktif");   // DURUM, "Aktif" or "Pasif"
    QString group;           // GRUBU
    QString name;            // HESAP_ADI
    QString title;           // UNVAN
    QString contact;         // ILGILI
    QString workplace;       // CALISTIGI_YER
    QString identityNo;      // TCKIMLIK
    QString taxOffice;       // VDAIRE
    QString taxNo;           // VNO
    QString payerTaxNo;      // VNO_ODEME
    QString gsm;             // CEPTEL
    QString phone1;          // ISTEL and TEL1
    QString phone2;          // EVTEL and TEL2
    QString fax;             // FAX
    QString mail;            // MAIL
    QString web;             // WEB
    QString country;         // ULKE
    QString province;        // SEHIR
    QString district;        // ILCE
    QString postCode;        // POSTAKODU
    QString address;         // ADRES
    QString note;            // ACIKLAMA
    QString warning;         // UYARIMESAJ
    bool warningOn = false;  // UYARIMESAJ_DURUM "X"
    int termDays = 0;        // VADE
    // Who registered it (KULLANICI_ADI, HOST, IP); written by the insert only.
    QString user, host, ip;
};

// A stored account as read back: its code, reference and stored totals
// (text of the DECIMAL columns) beside the editable columns.
struct StoredAccount {
    int sn = 0;
    QString code;            // HESAP_KODU
    QString ref;             // HESAPREFNO
    AccountRecord record;
    QString debitTotal, creditTotal, balance;   // BORC_TOPLAM, ALACAK_TOPLAM, BAKIYE
    qint64 version = 0;      // SURUM: handed back to updateAccount()
};

// ---------------------------------------------------------------- writes

// Inserts a new account. Its number is drawn from the account series inside
// the insert's transaction and becomes both HESAP_KODU and HESAPREFNO, so two
// workstations never get one code and a failed insert gives the number back.
// The stored totals start at 0. Returns the number. Throws kit::DbError.
QString createAccount(kit::Connection &conn, const AccountRecord &account);

// Rewrites the editable columns of the account with this reference in place
// (one UPDATE: SN, code, stored totals and the registering user stay), and
// the name on its movements. `loadedVersion` is the account's version as the
// window read it (StoredAccount::version, or what the last update returned);
// returns the version the account has now. Throws kit::RecordConflict, with
// nothing written, when the account is gone or another save changed it since
// (postings to its totals do not count), kit::DbError on a database failure.
qint64 updateAccount(kit::Connection &conn, const QString &accountRef, const AccountRecord &account,
                     qint64 loadedVersion);

// The account with this reference, or nothing.
std::optional<StoredAccount> readAccount(kit::Connection &conn, const QString &accountRef);

// Why the account cannot be deleted: the user's delete right, then any
// invoice, cheque, promissory note, retail sale, cash or bank movement or
// transfer that names it (the text suggests making the account passive).
// Nothing when it may go. Ask this before asking the user.
std::optional<QString> accountDeleteRefusal(kit::Connection &conn, const QString &accountRef);

// Deletes the account in one transaction: its payment notices, vehicle
// records, plate links, service jobs (each removed whole, its stock and cash
// restored), its movements and the card, then writes the audit row
// ("cari", "Müşteri Sil"). Checks accountDeleteRefusal() again inside the
// transaction and throws AccountRefused with its text; throws kit::DbError.
// `loadedVersion` is the account's version as the window read it: one another
// workstation saved or removed since is refused (kit::RecordConflict).
void deleteAccount(kit::Connection &conn, const QString &accountRef, const QString &user, qint64 loadedVersion);

// ---------------------------------------------------------------- reads

// The statement that lists active accounts whose code, name or address
// contains the text (an empty text lists all of them), by name. "%" and "_"
// typed by the user stay wildcards; passive accounts are never listed.
mainsearch::Statement activeAccountSearch(const QString &text);

// ---------------------------------------------------------------- rules

// The e-mail test of every form that takes an address: something before the
// first "@", and after it a "." that neither follows the "@" directly nor
// ends the text. Nothing more is asked of an address.
bool isValidEmail(const QString &text);

// The registration form's checks, in the order the user meets them.
enum class AccountField {
    None, Name, IdentityNo, TaxNo, TaxOffice, Country, Province, District, Mail, Address
};
struct AccountProblem {
    QString message;
    AccountField focus = AccountField::None;   // where the cursor goes; None leaves it
};
// Blanks trimmed from both ends of the texts the registration form trims.
AccountRecord trimmedForSave(AccountRecord account);
// The first check the (already trimmed) account fails, or nothing. With
// eInvoice the address, district, e-mail and tax data an e-invoice needs are
// demanded too.
std::optional<AccountProblem> registrationProblem(const AccountRecord &account, bool eInvoice);

// "Bu kayda ait müşteri hesabı bulunamadı...": an opener's account no longer exists.
QString missingAccountText();

} // namespace accounts
