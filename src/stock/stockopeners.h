#pragma once

// Registers the main menu's openers of the stock forms of this unit: the
// units of measure ("Birim Tanımla"), the new stock card ("Yeni Stok
// [F3]", also run by the main window's F3 key as "Yeni Stok") and the stock
// list ("Stok Listesi"). The movement
// voucher is reached from the stock card ("Stok Hareket Fişi [F5]") and the
// part picker from the forms whose lines it fills; the picker's own "Yeni
// Stok [ F2 ]" gets its stock card opener here too.
void registerStockOpeners();
