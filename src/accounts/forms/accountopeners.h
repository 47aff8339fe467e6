#pragma once
// The six ways the main window opens the customer card. Each fills the
// customer, job and line buffers and the card's fields, shows the card
// modally and, once it has closed, resets the main window's lists.
#include "accounts/accountservice.h"
#include "accounts/forms/carikartform.h"

#include <QString>
#include <optional>

namespace accounts {

enum class CardOpener {
    CustomerGrid,   // double click on the customer list: the account's latest job
    ServiceGrid,    // double click on the service list: that job
    VehicleList,    // "İncele" on the new-service page's vehicle list: the vehicle row's job
    CustomerPopup,  // "Yeni Servis Kartı Aç" on the customer list: a new job
    ServicePopup,   // "Yeni Servis Aç" on the service list: a new job with the latest job's vehicle
    PlateBox,       // "Yeni Servis Aç" of the plate box: a new, numbered job for the linked plate
    Registration,   // "Servis Aç" of customer registration: a new job for the account just saved
};

// What the openers that start from the new-service page are given.
struct CardSource {
    QString accountCode;    // the vehicle row's or the plate link's HESAP_KODU; the registered account's
    QString serviceRef;     // vehicle list: the vehicle row's SERVISREFNO
    QString linkPlate;      // plate box: the link's PLAKA_NO
    QString plateBoxText;   // plate box: the box's text as typed
};

// Prepares the card as the opener does, without showing it: nullptr when the
// source has nothing to open (or the account is gone; then the user has been
// told). The caller shows the card and calls afterCardClosed().
TCariKart_Frm *prepareCard(CardOpener opener, const CardSource &source = {});
// Resets the main window's lists the way the opener requires.
void afterCardClosed(CardOpener opener, const QString &accountCode);
// prepareCard, show modally, afterCardClosed. With `page` the card opens on
// that page instead of the opener's own. False when there was no card to show.
bool openCard(CardOpener opener, const CardSource &source = {},
              std::optional<TCariKart_Frm::Page> page = std::nullopt);

} // namespace accounts

// Registers the openers of the main window's two lists under its keys:
//   "Müşteri Kartını Aç", "Servis Kartını Aç",
//   "Müşteri Listesi: Yeni Servis Kartı Aç", "Servis Listesi: Yeni Servis Aç",
// and those of customer registration.
// The new-service page calls openCard() itself with the vehicle row or the
// plate link it found.
void registerAccountOpeners();
