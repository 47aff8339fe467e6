#pragma once

// Registers what the invoice editors offer the rest of the program: the main
// menu's "Satış Faturası", "Alış Faturası" and "Hizmet Faturası", and their
// hand-overs under the caller code each picker or dialog is opened with: the
// account picker's and the price picker's "SFATURA", "AFATURA" and "HFATURA",
// the amount discount's "sf", "af" and "hf".
void registerSalesOpeners();
