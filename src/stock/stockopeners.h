#pragma once

// Registers the main menu's openers of the stock forms of this unit: the
// units of measure ("Birim Tanımla") and the new stock card ("Yeni Stok
// [F3]", also run by the main window's F3 key as "Yeni Stok").
void registerStockOpeners();
