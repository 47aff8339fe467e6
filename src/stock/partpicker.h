#pragma once
#include "kit/text/money.h"
#include "stock/partlines.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kit {
class Connection;
class Dataset;
class SentSelect;
class SqlQuery;
}

// The rules of the part picker without its window: how the stock list is
// searched, and how a chosen stock card reaches the line buffer of the form
// that opened the picker. Each caller code has one hand-over function; the
// picker never touches another form's widgets.
namespace stock {

// The caller codes an opener names itself with (the picker's islemdurum).
namespace pickmode {
inline const QString Retail = QStringLiteral("PERAKENDE");          // retail basket
inline const QString Part = QStringLiteral("Parça");                 // customer card: a service job's line
inline const QString Transfer = QStringLiteral("Transfer");          // branch transfer
inline const QString WarrantyInvoice = QStringLiteral("GFATURA");
inline const QString SalesInvoice = QStringLiteral("SFATURA");
inline const QString PurchaseInvoice = QStringLiteral("AFATURA");
inline const QString ServicesInvoice = QStringLiteral("HFATURA");   // invoice for services bought
} // namespace pickmode

// The stock card the user chose, as the hand-overs copy it.
struct PickedCard {
    int sn = 0;                  // SN
    QString code;                // STOK_KODU
    QString name;                // STOK_ADI
    QString operationCode;       // ISLEM_KODU
    QString group;               // STOK_GRUBU
    QString colour;              // RENK
    QString make;                // MARKA
    QString model;               // MODEL
    QString barcode;             // BARKOD
    QString serialNo;            // SERI_NO
    QString unit;                // BIRIMI
    QString currency;            // PARA_BIRIMI
    QString specialCode1;        // OZELKOD1
    QString specialCode2;        // OZELKOD2
    QString shelf;               // RAFNO
    QString cardRef;             // STOKREFNO
    QString unitCode;            // DONUSUM_KODU (e-invoice unit)
    QString exemptionCode;       // ISTISNA_KODU
    QString exemptionArticle;    // ISTISNA_MADDE
    QString exemptionText;       // ISTISNA_ACIKLAMA
    kit::Money vatRate;          // KDV
    kit::Money salePrice;        // BIRIMFIYAT
    kit::Money cost;             // MALIYET
    kit::Money dealerPrice;      // BAYI
    kit::Money wholesalePrice;   // TOPTAN
    kit::Money balance;          // BAKIYE

    // The current row of a dataset over whole stok rows.
    static PickedCard fromRow(kit::Dataset &stok);
    // The card as it is stored now, by SN.
    static std::optional<PickedCard> read(kit::Connection &conn, int sn);
    // What a service job's part line copies of it.
    PartCard toPartCard() const;
};

// Hands one chosen card to the opener. `keepsOpen` is true while "Seri Ekleme
// Modu" is ticked: the picker stays open and the user may choose again.
using HandOver = std::function<void(const PickedCard &card, bool keepsOpen)>;

// "PERAKENDE": fills the basket's current line in place (an empty basket gets
// its first line) and posts it: the card's texts, prices and cost, quantity 1,
// DAHILMI from the setting BIRIMFIYATKDV. While the picker stays open it then
// runs the screen's recompute and starts the next, empty, line (newLine is the
// screen's chance to focus it).
HandOver retailHandOver(kit::Dataset &basket, std::function<void()> hesapla, std::function<void()> newLine = {});

// "Transfer": appends a posted line to the transfer's own line buffer;
// nothing is recomputed.
HandOver transferHandOver(kit::Dataset &lines);

// The invoice codes: each appends a posted line to the editor's line buffer,
// DAHILMI following the VAT choice (KDVDH) of the editor's header buffer, and
// runs the editor's recompute. The sales and warranty invoices hand over
// DataModule2's faturahafiza and faturaust; the purchase invoice and the
// invoice for services bought their own buffers.
HandOver salesInvoiceHandOver(kit::Dataset &lines, kit::Dataset &header, std::function<void()> hesapla);
HandOver warrantyInvoiceHandOver(kit::Dataset &lines, kit::Dataset &header, std::function<void()> hesapla);
HandOver purchaseInvoiceHandOver(kit::Dataset &lines, kit::Dataset &header, std::function<void()> hesapla);
HandOver servicesInvoiceHandOver(kit::Dataset &lines, kit::Dataset &header, std::function<void()> hesapla);

// What an opener gives the picker besides its caller code.
struct PickerCaller {
    HandOver handOver;              // every code but "Parça"
    PartLineHost *host = nullptr;   // "Parça": the customer card
    QString priceFormat;            // display pattern of the "Birim Fiyat" column; empty keeps ",0.00;-,0.00"
};

// "Parça", the add page's "Ekle": stores the line for the job in `job`
// (DataModule2's hafizaservis) and its customer in `customer` (hafizahesap)
// through PartLines (one transaction), then puts it into `lineBuffer`
// (hafizaparca) and runs the host's hesapla and change mark. The host says
// whether the job is saved (see JobRow). Refusals throw PartLineRefused or
// kit::RecordConflict and database failures kit::DbError, all before any
// buffer changes.
PartLine addServicePart(kit::Connection &conn, const PickedCard &card, const PartLineInput &input,
                        const Workstation &ws, kit::Dataset &job, kit::Dataset &customer, kit::Dataset &lineBuffer,
                        PartLineHost *host);
// "Parça", the edit page's "Kaydet": reprices line `sn` of job `serviceNo`
// and rewrites it in `lineBuffer`, then runs the host's hesapla and change mark.
PartLine editServicePart(kit::Connection &conn, int sn, const QString &serviceNo, const PartLineInput &input,
                         kit::Dataset &lineBuffer, PartLineHost *host);
// The line the buffer has current, as the edit page is filled from it.
PartLine partLineFromBuffer(kit::Dataset &lineBuffer);

// ---- Searching the stock list

// The field chooser, in the order of its entries.
enum class SearchField { Code, Name, SerialNo, Make, Model, Barcode, SpecialCode1, SpecialCode2 };
// The match buttons.
enum class Match { StartsWith, EndsWith, Contains };

// The chooser's captions ("Stok Kodu", "Stok Adı", ...), index = SearchField.
QStringList searchFieldCaptions();
QString searchColumn(SearchField field);

// With nothing typed the list shows at most this many cards, by name.
constexpr int ListLimit = 500;

// The LIKE pattern for the typed text, its own %, _ and ! taken literally
// (with ESCAPE '!').
QString likePattern(const QString &text, Match match);

// Sets the list query's text and parameters for a search (nothing typed:
// the first cards by name). The caller reopens it.
void setSearch(kit::SqlQuery &list, const QString &text, SearchField field, Match match);
// Narrows the list to one operation code (an empty code: the cards without one).
void setGroup(kit::SqlQuery &list, const QString &operationCode);
// The whole list, by name.
void setAll(kit::SqlQuery &list);

// The group list: one row per operation code with the sum of its cards'
// balances, then "Tümü" with the sum over all. The sums read every card, so
// they are sent ahead (the window goes on meanwhile) and filled into `groups`
// (ISLEM_KODU and MIKTAR) when taken; fillGroups throws DbError as a read does.
std::shared_ptr<kit::SentSelect> sendGroups(kit::Connection &conn);
void fillGroups(kit::SentSelect &sent, kit::Dataset &groups);
inline const QString AllGroups = QStringLiteral("Tümü");

} // namespace stock
