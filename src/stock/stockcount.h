#pragma once
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace kit {
class Connection;
}

namespace stock {

// The count sheet (sayimgecici) is one table shared by every workstation:
// one count at a time for the whole period. It lists every card with the
// quantities stored when it was filled; the counted quantity (YENI_BAKIYE)
// stays null until someone types it and reads as 0. Approval replaces the
// book quantity of every card on the sheet by the counted one, so a card
// nobody counted goes to 0 (the sheet's side panel warns about it).
//
// Every writing call runs in one transaction (joining the caller's when
// there is one, otherwise under kit::runInTransaction); database failures
// throw kit::DbError with nothing left half-written.

// The sheet row no operation writes; emptying the sheet leaves it in place
// and the approval walks it like any other row.
inline const QString KeptSheetCode = QStringLiteral("XX112SXLLP01QWMAVU");

// What the approval dialog gathers.
struct CountApproval {
    QDate date;     // sayimust.TARIH
    QTime time;     // sayimust.SAAT, hours and minutes
    QString staff;  // sayimust.PERSONEL: who counted
};

// One spreadsheet row of a count load. Shelf and barcode are written on the
// card only when the sheet maps them (a column chooser left on "-" leaves
// the card's value alone).
struct CountLoadLine {
    QString code;     // STOK_KODU
    QString name;     // STOK_ADI
    QString serialNo; // SERI_NO
    QString unit;     // BIRIMI
    QString make;     // MARKA
    QString model;    // MODEL
    kit::Money quantity;             // MIKTAR; a row of 0 or less writes nothing
    std::optional<QString> shelf;    // RAFNO when mapped
    std::optional<QString> barcode;  // BARKOD when mapped
};

class StockCount {
public:
    explicit StockCount(kit::Connection &conn);

    // True while a count is open (settings SAYIMEKSIK "1"); any other value,
    // an empty one included, counts as no count open.
    bool isOpen() const;
    // Opening the sheet: with no count open the sheet is refilled from the
    // cards; with one open it keeps what was typed.
    void open();
    // Empties the sheet but for the kept row and fills it again from the
    // cards (code, name, unit, make, model, shelf and the stored in, out and
    // balance), counted quantity null, in one statement.
    void refill();

    // The sheet's rows for the sheet form, in name order (every column of
    // sayimgecici).
    static QString sheetStatement();
    // The approved counts for the count list, and the lines of one count
    // (placeholder :REFNO).
    static QString headsStatement();
    static QString linesStatement();

    // Typing a counted quantity on sheet row `sn`, the row of card `code`:
    // YENI_BAKIYE and GIREN_MIKTAR = counted, FARK = |BAKIYE - counted|, and
    // the count is marked open. Returns the row's new FARK. A row that is
    // gone is refused and the sheet is to be read again: when its card was
    // deleted elsewhere (which takes the card's row off the sheet) with
    // kit::RecordConflict (removed) and the stock card's own "... Kodlu Stok
    // Kartı Bulunamadı. Kart Silinmiş Olabilir."; when an approval elsewhere
    // refilled the sheet, with a kit::DbError saying so.
    kit::Money setCount(int sn, const QString &code, const kit::Money &counted);
    // Typing a shelf on sheet row `sn`; only the row changes.
    void setShelf(int sn, const QString &shelf);
    // "Listeyi Kaydet": marks the count open so the next opening keeps the sheet.
    void keep();

    // Approves the sheet in one transaction: draws the count number (series
    // SAYIM), writes the header and one line per sheet row, hands the sheet
    // to StockLedger::applyCount (every counted card's journal superseded,
    // one "Sayım" movement per row, totals and shelf set), marks the count
    // closed and refills the sheet. Returns the count number.
    QString approve(const CountApproval &approval);

    // Carry-over of the approved counts into opening movements ("2017-12-30",
    // REFNO "SYM_2018_" + the line's position among all count lines): per card
    // only its latest count line is carried, lines of 0 or less are skipped,
    // and a card whose journal already holds an unsuperseded "Sayım" row (an
    // approval or an earlier carry-over) is left alone, so running it again
    // adds nothing. The carried cards are recomputed. Returns the movements
    // written.
    int carryOver();

    // The spreadsheet count load: zeroes every card and deletes the whole
    // movement journal (StockLedger::clearJournal), then writes one
    // "Stok Hareketi"/"Giriş" movement per line above 0 (each its own STKHAR
    // number, ACIKLAMA "Excel Stok Sayım Yüklemesi"), sets the mapped shelf
    // and barcode and recomputes the cards; all in one transaction, so a
    // failure leaves the old journal and the counter whole. Returns the
    // movements written.
    int load(const std::vector<CountLoadLine> &lines);

private:
    kit::Connection &m_conn;
};

} // namespace stock
