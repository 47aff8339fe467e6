#pragma once
// Staff records (personel_tablo) without their windows: saving a card (a new
// one draws its code from the staff series inside the transaction that
// inserts it; a saved one is one UPDATE by its code), reading one back and
// deleting one that has no ledger rows.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace staff {

// A card operation said no: message() is the text to show. Nothing was written.
class StaffRefused : public std::runtime_error {
public:
    explicit StaffRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The columns the staff card edits, by name: TARIH, PERSONELADI, GOREVI,
// TCKIMLIKNO, EHLIYET, SINIFI, KANGRUBU, ACIKLAMA, MEDENIDURUM, OGRENIM,
// CINSIYET, EVTEL, CEPTEL, ADRES, MAAS.
const QStringList &staffColumns();

// Who saves the card (KULLANICI_ADI, HOST, IP).
struct Saver {
    QString user, host, ip;
};

// Writes the card: `code` empty inserts it under the next staff code, else
// the saved card of that code gets every column. `fields` holds the columns
// above (others are ignored, missing ones written empty). Returns the code.
// Refused: an empty name. A saved card is written only over the version the
// window read (`loadedVersion`: readStaff()'s SURUM, or what the last save
// left in `version`); a card gone or saved by another since throws
// kit::RecordConflict with nothing written. `version`, when given, receives
// the card's version after the save.
QString saveStaff(kit::Connection &conn, const QString &code, const QVariantMap &fields, const Saver &saver,
                  qint64 loadedVersion = 0, qint64 *version = nullptr);
QString noNameText();   // "Lütfen Personel Adını Yazınız"

// The stored card's columns (those above, PERSONEL_KODU, the saver's and its
// version SURUM); nothing when there is no such card.
std::optional<QVariantMap> readStaff(kit::Connection &conn, const QString &code);

// Why the card cannot be deleted now: the user's delete right, then ledger
// rows naming the employee. Nothing when it can.
std::optional<QString> staffDeleteRefusal(kit::Connection &conn, const QString &code);
QString hasLedgerRowsText();   // "Hesap Hareketi Olan Personel Kartı Silinemez."
// Deletes the card; refused (StaffRefused) while ledger rows name it. Only
// the card as the window read it (`loadedVersion`) goes: one another
// workstation saved or removed since is refused (kit::RecordConflict).
void deleteStaff(kit::Connection &conn, const QString &code, qint64 loadedVersion);

} // namespace staff
