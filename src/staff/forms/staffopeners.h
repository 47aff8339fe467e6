#pragma once

// Registers the main menu's openers of the staff forms: "Yeni Personel Ekle"
// (the staff card for a new employee), "Personel Listesi" (the staff list,
// which opens the cards) and "Personel Performan Listesi" (the technician
// performance list).
void registerStaffOpeners();
