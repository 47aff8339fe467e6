#pragma once
// The daily cash book without its window: one cash box on one day (its money
// in and out, the cash carried into the day and the day's closing cash),
// every bank account's money in and out on that day, and the carry-over of
// the closing cash into a later day.
#include "cashbank/ledgerlists.h"
#include "kit/text/money.h"
#include "stock/partlines.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace kit {
class Connection;
namespace report {
class Report;
}
}

namespace cashbank {

// A cash book operation said no: message() is the text to show. Nothing was written.
class DayBookRefused : public std::runtime_error {
public:
    explicit DayBookRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The six totals under the cash grids, in the order the page shows them.
struct DayTotals {
    kit::Money in;          // "Yekün :" of the money in
    kit::Money carried;     // "Dünkü Kasa Mevcudu :"
    kit::Money inGrand;     // "Umumi Yekün :" = carried + in
    kit::Money out;         // "Yekün :" of the money out
    kit::Money todayCash;   // "Bugünkü Kasa Mevcudu :" = inGrand
    kit::Money closing;     // "Umumi Yekün :" = todayCash − out: the day's closing cash
    friend bool operator==(const DayTotals &, const DayTotals &) = default;
};
DayTotals dayTotals(kit::Money carried, kit::Money in, kit::Money out);

// What a carry-over wrote.
struct CarriedOver {
    QString number;      // ISLEMNO of the journal row ("Dvr…")
    kit::Money amount;   // the closing cash carried
};

class DayBook {
public:
    explicit DayBook(kit::Connection &conn) : m_conn(conn) {}

    // The day's rows of a box. Day carry-overs stay out (an opening balance,
    // "DevirTutar", shows as money in on its day). A row counts on the side
    // its amount stands on, a negative amount too, so the day closes as the
    // journal does.
    static Statement cashIn(const QString &box, const QDate &day);
    static Statement cashOut(const QString &box, const QDate &day);
    // Every bank account's rows of the day, without the bank rows of
    // sales-invoice collections (the book only leaves them out of its view).
    static Statement bankIn(const QDate &day);
    static Statement bankOut(const QDate &day);
    // "kasabilgi" of the print: the box's number, name and all-time totals
    // by the rule of the box's stored totals (KASA_NO, KASA_ADI, GIRENTUTAR,
    // CIKANTUTAR, BAKIYE); one row, zeros for a box without rows.
    static Statement boxInfo(const QString &box);

    // The amount carried into the day (0 when none was).
    kit::Money carried(const QString &box, const QDate &day) { return carried(box, day, false); }

    // Carries the box's closing cash of `shownDay` into `carryDate`, which
    // must come after it: one journal row ("Devir"; a closing above 0 as money
    // in, else the amount unchanged as money out) under the next carry-over
    // number, and the kasadevir row. One transaction; the closing is worked
    // out inside it, the box locked. Refused (DayBookRefused) without a box or
    // a day, with a carry date not after the day, and when that box already
    // has a carry-over into that date.
    CarriedOver carryOver(const QString &box, const QDate &shownDay, const QDate &carryDate,
                          const stock::Workstation &ws);

    static QString noDayText();          // "Lütfen Kasa Günü Seçiniz"
    static QString noBoxText();          // "Lütfen Kasa Seçimi Yapınız"
    static QString badCarryDateText();   // "Lütfen Devir Tarihini Belirtiniz"
    static QString carriedAlreadyText(); // "Daha Önceden Kasa Devir İşlemi Yapılmıştır. Lütfen Kontrol Ediniz."

private:
    // `lock`: read what is committed now and keep it so until the transaction ends.
    kit::Money carried(const QString &box, const QDate &day, bool lock);
    DayTotals lockedTotals(const QString &box, const QDate &day);

    kit::Connection &m_conn;
};

// The texts the print shows beside its datasets.
struct DayBookPrint {
    QString day;                 // tarih, tarihbanka
    QString boxName;             // kasaadi
    QString totals[6];           // girisyekun … cikisumumi, as the page shows them
    kit::Money bankIn, bankOut;  // Memo27, Memo29 (",0.00")
};
// Puts the texts into the cash book template's eleven text objects as they
// stand (no expression is read from them). Throws kit::report::ReportError
// naming an object the loaded template lacks.
void setDayBookTexts(kit::report::Report &report, const DayBookPrint &texts);

} // namespace cashbank
