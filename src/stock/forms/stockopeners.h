#pragma once

// Registers the main menu's openers of the stock forms of this unit: the
// units of measure ("Birim Tanımla"), the new stock card ("Yeni Stok
// [F3]", also run by the main window's F3 key as "Yeni Stok"), the stock
// list ("Stok Listesi"), the movement finder ("Stok Hareket Listesi"), a new
// branch transfer ("Yeni Transfer Hazırla") and the transfer list ("Transfer
// Listesi"). The movement voucher is reached from the stock card ("Stok
// Hareket Fişi [F5]") and the part picker from the forms whose lines it
// fills; the picker's own "Yeni Stok [ F2 ]" and the stock card's vehicle
// list get their openers here too.
void registerStockOpeners();
