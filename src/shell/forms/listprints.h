#pragma once
// The main window's list prints (customer list, service list) and the
// "Rapor Tasarımları" entries that open a template in the designer. Both load
// a template file into a report object; a missing file leaves the layout
// built into the program, which prints, or opens in the designer to be saved
// under the expected name.
#include <QString>
#include <QStringList>

namespace kit::report {
class Report;
}

namespace listprints {

enum class ListPrint {
    CustomerList,         // F7 on the customer page: RAPORYOL + musteriliste.fr3
    ServiceList,          // F7 on the service page: RAPORYOL + servisliste.fr3
    CustomerBalances,     // customer grid "Yazıcıya Gönder": Rapor\musterilistebakiye.fr3
    ServiceListUntitled,  // service grid "Yazıcıya Gönder": Rapor\servisliste.fr3, title emptied
};

// The main window's report object: every list print and most designer
// entries load their template into it. Offers `musteri` (all customers, by
// name, whatever the customer grid shows), `servis` (the jobs the service
// grid lists), the declared-only `parcadata` and `hesapdata`, and the report
// datasets of DataModule2.
kit::report::Report *servistasarim();

// Loads the print's template into its report object with fresh rows and its
// script; the report is then previewed or written out. Throws
// kit::report::ReportError or kit::DbError.
kit::report::Report *loadListPrint(ListPrint which);

// The captions of the designer entries, and the report a caption's entry
// loads its template into (null for an unknown caption).
QStringList designerEntries();
kit::report::Report *loadDesign(const QString &caption);

} // namespace listprints

// Registers the list prints ("Müşteri Listesi Yazdır", "Servis Listesi
// Yazdır", the two grids' "Yazıcıya Gönder") and the designer entries.
void registerListPrintOpeners();
