#pragma once
#include <vector>
// What the sales and the warranty invoice editors do alike on DataModule2's
// invoice buffers (faturaust, faturahafiza): the line arithmetic with the
// failures an editor shows, the passes over every line, a removed line, the
// follow-up of a typed cell and the print's preview. The editors keep their
// own widgets; these touch only the buffers and the dialogs they open.
#include "kit/text/money.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class QWidget;

namespace kit {
class Dataset;
}

namespace sales::buffers {

kit::Dataset &header();
kit::Dataset &lines();
bool hasLines();
// The current line's position; -1 without one.
int currentLine();

// The current line recomputed and posted, then the totals; false when the
// line cannot be computed (it is stored as it stands). A database error is
// told to the user.
bool computeCurrent();
// Every line, from the first: `setLine` on it, recomputed, `kayitno` its
// position; then the totals once. Leaves the last line current. False when
// a line could not be computed.
bool computeAll(const std::function<void(kit::Dataset &)> &setLine, int &kayitno);
// What "Kdv :" chosen gives every line: DAHILMI "X" for "Dahil", else empty.
std::function<void(kit::Dataset &)> vatIncluded(const QString &kdvdh);

// What an editor does after a typed cell of a line.
struct CellFollowUp {
    QObject *form;                                   // the focus moves once the grid is done
    std::function<void()> hesapla;                   // the line and the totals
    const int *kayitno;                              // the line hesapla started on
    std::function<void(const QString &)> focusCell;  // a cell of the current line
    std::function<void()> newLine;                   // an empty line at the end
};
// The amounts and discounts recompute and stay on the line; the currency,
// the amount discount and the withholding code recompute; a stock code
// recomputes and goes to "Birimi"; a barcode recomputes and starts a new
// line for the next item at its "Stok Cinsi".
void followUpCell(const QString &field, const CellFollowUp &editor);

// "Malzeme Çıkar": the current line removed and `hesapla` run; without a
// line left the header's `zeroed` totals go to 0. Tells the user a database
// error; shows the removal notice.
void removeCurrentLine(const std::function<void()> &hesapla, std::initializer_list<const char *> zeroed);

// The VAT of the lines by rate, lowest rate first: the base (gross less
// discount) and the VAT of every line at that rate. Blank lines count not.
struct VatAtRate {
    kit::Money rate, base, vat;
};
std::vector<VatAtRate> vatByRate(kit::Dataset &lines);

// The invoice printed from the template at `path` (a folder: the form the
// program ships), shown in the preview. The lines are those the save keeps
// (no blank ones). Besides the datasets the template reads "yazi" (the grand
// total in words), "kdvorani" ("%20" when every line has the one rate, else
// empty), "kdvsayisi" (how many rates) and for the first four rates "kdv1"
// .. "kdv4", "kdv1matrah" .., "kdv1tutar" ... Tells the user what fails.
void preview(QWidget *parent, const QString &path);

} // namespace sales::buffers
