#pragma once

// Registers what the retail counter offers the rest of the program: the main
// menu's "Yeni Satış Hazırla", the account picker's "PERAKENDE" hand-over and
// the amount discount's "hs".
void registerRetailOpeners();
