#pragma once
// What the invoice editors build and do alike: bound editors with their
// captions, the line grid and its cells, the account and stock panel under
// the lines, the payment an editor holds and the question that takes it, and
// how a refused save is shown.
#include "collections/forms/invoicepaymentdialog.h"
#include "kit/text/money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QGridLayout;
class QKeyEvent;
class QLayout;
class QLabel;
class QTabWidget;
class QWidget;

namespace kit {
class Dataset;
class DbMoneyEdit;
class DbTextEdit;
class Grid;
class SqlQuery;
}

namespace linecalc {
struct Rates;
}

namespace sales {

class SaveRefused;

// ---------------------------------------------------------------- editors

template <class Editor>
Editor *boundEditor(QWidget *parent, const char *name, kit::Dataset *ds, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(ds, QString::fromLatin1(field));
    return e;
}

kit::DbMoneyEdit *moneyEditor(QWidget *parent, const char *name, kit::Dataset *ds, const char *field, int decimals,
                              bool readOnly);
// "Müşteri Kodu :" (cxDBButtonEdit1) on the header's HESAP_KODU, its button
// running `pick` (the account picker).
kit::DbTextEdit *accountCodeEditor(QWidget *page, kit::Dataset *header, std::function<void()> pick);
QLabel *caption(const QString &text, QWidget *parent, QWidget *buddy = nullptr);

// A field with its caption at the left, in columns of a header page.
struct CaptionedField {
    int row, column;            // the caption's cell; the field goes in the next column
    const char *text;           // the caption
    QWidget *field;             // the caption's buddy, placed alone when `fields` is null
    QLayout *fields = nullptr;  // or the row of widgets placed instead
    int rows = 1;               // rows the field spans (its caption then sits at the top)
};
QGridLayout *captionedGrid(QWidget *page, const std::vector<CaptionedField> &cells);

// ---------------------------------------------------------------- the line grid

struct LineColumn {
    const char *field;
    const char *caption;
    bool editable;
};

// The line columns of `fields` in that order, captioned as the invoices
// caption them (`own` for a kind's own captions); what the arithmetic
// computes is read-only.
std::vector<LineColumn> invoiceLineColumns(std::initializer_list<const char *> fields,
                                           std::initializer_list<LineColumn> own = {});
// The grid over `lines` with `columns` in that order, the typed ones editable.
void addLineColumns(kit::Grid *grid, kit::Dataset *lines, const std::vector<LineColumn> &columns);
// How a grid's lines are worked out: as an invoice's, or as the retail basket's.
enum class LineArithmetic { Invoice, Basket };
// The numbers a line of `grid` is worked out from (quantity, price, VAT,
// discounts), one table for every invoice and the retail basket: each is
// refused at its cell, by its column's caption, when it is emptied or when
// its line, and the document's totals with it, cannot be worked out with
// it (converted with `rates`). The sales and warranty grids get it from
// addLineColumns.
void limitLineNumbers(kit::Grid *grid, kit::Dataset *lines, LineArithmetic kind, std::function<linecalc::Rates()> rates);
// Once the grid's columns stand (its layout restored): the line numbers at
// the left, Tab (and the editors' Enter) from cell to cell, "PARA_BIRIMI"
// chosen from "TL", "Dolar", "Euro".
void setupLineView(kit::Grid *grid);
// A picker button in the cells of `field`; `handler` runs with the clicked line current.
void addButtonCell(kit::Grid *grid, kit::Dataset *lines, const char *field, std::function<void()> handler);
// An empty line ready for typing at the end (the last line when it is one).
void appendBlankLine(kit::Dataset &lines);
// A computation cut short keeps what it had set: the line is stored as it
// stands (or, when it cannot be, as it was). Returns false.
bool storeLineAsItStands(kit::Dataset &lines);
// Enter and Down in the lines, without modifiers: Enter goes to the next
// cell as Tab does (taken: true); Down on the last line starts a new one
// through `newLine` once the cell's edit is stored, and goes on to the grid.
// Keys outside the grid are not looked at (false).
bool lineGridKey(kit::Grid *grid, kit::Dataset &lines, QWidget *focus, QKeyEvent *e, std::function<void()> newLine);
bool inGrid(kit::Grid *grid, QWidget *focus);

// The price picker's price into the current line (edited, not posted);
// false without a line.
bool takeLinePrice(kit::Dataset &lines, kit::Money price);

// The account picker, opened for the caller `code` on every active account.
void openAccountPicker(QWidget *parent, const QString &code);
// Ctrl+Enter on the account editor opens the picker through `open` (taken: true).
bool accountPickerKey(QKeyEvent *e, QWidget *focus, QWidget *accountEditor, const std::function<void()> &open);
// Closing: an invoice never saved ("Yeni") asks first; a saved one closes.
bool mayCloseInvoice(const QString &kayitdurum);

// Reopens a query on its one parameter; a failure is told to the user.
void reopenWith(kit::SqlQuery *query, const QString &param, const QString &value);

// ---------------------------------------------------------------- under the lines

// "Hesap Bilgisi" (code, name and stored totals of the invoice's account,
// from `account`) and "Stok Bilgisi" (code, name and balance of the current
// line's card, from `stock`), read-only.
QTabWidget *infoPanel(QWidget *parent, kit::Dataset *account, kit::Dataset *stock);
constexpr int AccountInfoPage = 0;
constexpr int StockInfoPage = 1;
// The text the panel under `form` shows for a field of `account`.
QString infoPanelText(QWidget *form, kit::Dataset *account, const char *field);

// The save notice reading "KAYIT SİLİNDİ" (a line removed), then back to "KAYIT TAMAMLANDI".
void showRemovedNotice();

// A refused save's message, shown as the refusal says.
void showRefusal(const SaveRefused &e);

// ---------------------------------------------------------------- the payment an editor holds

// The payment fields of an invoice editor: what the collection or payment
// dialog handed back, or what a reopened invoice brought.
struct HeldPayment {
    QString kasakodu, bankakodu;   // the cash box and bank account of the payment
    int kontrol = 0;               // 1 when the dialog handed a payment back for this save
    QDate t_tarih;
    QString t_odeme, t_personel, t_kasakodu, t_bankakodu, t_kasaonay, t_bankaonay, t_aciklama;
    kit::Money t_kasatutar, t_bankatutar, TOPLAMNAKIT, TOPLAMBANKA;

    // The payment held, if any; fresh when the dialog took it for this save.
    std::optional<collections::InvoicePayment> heldPayment() const;
    // Holds a payment the dialog handed back, also in the header's KASA_NO,
    // NAKIT, BANKA_NO and BANKA (posted).
    void holdPayment(const collections::InvoicePayment &p, kit::Dataset &header);
    void forgetPayment();
};

// What the payment dialog is opened with: the invoice of `header` (number,
// account), its grand total with the text the editor shows, and the
// account's figures as the panel under `form` shows them.
collections::InvoicePaymentDialog::Opening paymentOpening(collections::InvoiceSide side, kit::Dataset &header,
                                                          const QString &host, const QString &ip,
                                                          const QString &grandTotalText, QWidget *form,
                                                          kit::Dataset *account);
// Shows the dialog prepared with `opening`; the payment it hands back is held.
// False when it was left without one (the save stops there).
bool takePayment(collections::InvoicePaymentDialog &dialog, const collections::InvoicePaymentDialog::Opening &opening,
                 HeldPayment &held, kit::Dataset &header);

} // namespace sales
