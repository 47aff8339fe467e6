#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace kit {
class Connection;
class MemTable;
}

// Reminders of cheques and open invoices that fall due within ten days or
// are overdue, and the login's booking of cheques collected through a bank.
namespace reminders {

// "Çekin Vadesi Geldi." / "Geçti." / "Yaklaşıyor." (or "Faturanın ...") for a due date seen on `today`.
QString dueText(bool cheque, const QDate &due, const QDate &today);

enum class InvoiceScope {
    Login,    // every kind, hidden rows included
    Menu,     // the four invoice kinds, due after 2019-12-30, hidden rows included
    Visible   // the four kinds, rows the user hid left out
};

// Cheque rows are those of the two cheque kinds ("Müşteri Çek", "Firma
// Çek"); every other row is an invoice of that kind.
bool isChequeRow(const QString &islem);

// The invoice kinds the menu's list and the rebuild after hiding take: the
// sale, the purchase, the invoice for services bought ("Hizmet Faturası")
// and the two older service texts.
const QStringList &listedInvoiceKinds();

// Appends the reminder rows of cheques (hidden ones left out when onlyVisible) to `buffer`.
void addCheques(kit::Connection &c, kit::MemTable &buffer, const QDate &today, bool onlyVisible = false);
void addInvoices(kit::Connection &c, kit::MemTable &buffer, const QDate &today, InvoiceScope scope);

// The menu's list ("Uyarı Ekranı"): the buffer emptied, the cheque rows,
// then the invoices of the listed kinds due after 2019-12-30.
void fillMenuList(kit::Connection &c, kit::MemTable &buffer, const QDate &today);
// The reminder screen's own list after hiding a row: the same without the
// rows the user hid.
void fillVisibleList(kit::Connection &c, kit::MemTable &buffer, const QDate &today);

// Takes a row out of the reminder screen's own list for good: a cheque by its
// portfolio number, an invoice by its number and kind. Only that row is
// marked; the login's and the menu's lists still show it.
void hide(kit::Connection &c, const QString &refNo, const QString &islem);

// Books every cheque given to a bank whose due date has come: one bank row
// per cheque, the cheque marked "Tahsil Edildi". One transaction; the cheque
// rows are locked first, so two workstations logging in together book each
// cheque once. Returns how many cheques were booked.
int bookBankedCheques(kit::Connection &c, const QString &userName, const QString &staffName, const QString &host,
                      const QString &ip);

} // namespace reminders
