#pragma once
#include <QString>

// Registers the main menu's openers of the messaging forms: "Sms Ayarları"
// (the gateway account, its editors filled from the stored row), "Sms
// Gönder" (with an empty number list), "E-Posta Ayarları" and "E-Posta
// Gönder"; each shows its form modally.
void registerMessagingOpeners();

// The customer card's "Sms Gönder": the SMS form with one number listed.
void openSmsFormFor(const QString &gsm, const QString &name);
