#pragma once

// Registers the collection subsystem's menu openers ("Müşteri Hesapları
// Arası Virman", "Kasa ve Banka Hesapları Arası Virman", "Virman Listesi",
// the customer list's "Hesap Ektresini Yazdır") and the pickers' hand-overs
// to the transfer forms: the account picker's "CARIVIRMAN_1" and
// "CARIVIRMAN_2", the cash-box and bank pickers' "VIRMAN_1" and "VIRMAN_2".
void registerCollectionOpeners();
