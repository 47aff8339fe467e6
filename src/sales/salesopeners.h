#pragma once

// Registers what the sales invoice offers the rest of the program: the main
// menu's "Satış Faturası", and its hand-overs under the caller code each
// picker or dialog is opened with: the account picker's and the price
// picker's "SFATURA", the amount discount's "sf".
void registerSalesOpeners();
