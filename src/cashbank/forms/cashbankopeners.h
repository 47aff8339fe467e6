#pragma once

// Registers the main menu's openers of the cash-box and bank-account forms:
// "Yeni Kasa Hesabı", "Yeni Banka Hesabı" (a card for a new record), "Kasa
// Listesi" and "Banka Listesi" (the lists, which open the cards and the
// movement lists), "Kasa Banka Hareketleri" (the daily cash book), "Muhtelif
// Gider Ekle", "Muhtelif Gelir Ekle" and "Muhtelif İşlem Listesi".
void registerCashBankOpeners();
