#pragma once
#include <QString>

#include <optional>

namespace kit {
class Connection;
}

// The customer card as the parent of what is written under it. A row that
// names an account (a journal row, a service job and its lines, a payment
// notice) is written only while the card is there: the writer locks the card
// first, inside its own transaction and before it draws any number, and is
// refused when another workstation has deleted the card. The account delete
// takes the same row first, so one of the two waits for the other: the
// delete then removes what was written, or the write finds no card.
namespace data {

// "Cari hesap kartı bulunamadı: CODE" and "Başka bir kullanıcı silmiş olabilir."
// on the next line: every writer's refusal for an account that is gone.
QString accountGoneText(const QString &code);

// Locks the account card with this code (HESAP_KODU) until the transaction
// ends; false when there is no such card. Call it inside the write's
// transaction.
bool lockAccountCard(kit::Connection &conn, const QString &code);

// The same lock, with the card's state (DURUM: "Aktif", "Pasif"); none when
// there is no such card. For a writer that may only name an active account.
std::optional<QString> lockAccountCardState(kit::Connection &conn, const QString &code);

// "... Kodlu Müşteri Pasif Durumdadır. ...": the refusal of a writer that
// only takes an active account.
QString accountPassiveText(const QString &code);

// The account's "Aktif" state.
inline const QString ActiveAccount = QStringLiteral("Aktif");

} // namespace data
