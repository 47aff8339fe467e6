#pragma once
// Registers the main menu's service reports: "Detaylı Servis Raporu",
// "Servise Birden Fazla Gelen Araçlar" and "Servise Araç Geliş Kontrolü".
void registerServiceReportOpeners();
