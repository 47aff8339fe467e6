/*
 * Runs the line arithmetic, the removal of a line and the print preview on DataModule2's two
 * invoice buffers, for editors that pass in their own actions as callbacks. Computing goes through
 * guarded, which turns a number error or a database error into the bool an editor reacts to. A
 * line is recomputed and posted before the header's totals are, because the totals are taken from
 * the buffers. The buffers' current row is shared state: the passes move it, and the position
 * handed back in kayitno lets an editor return. The preview works on a copy of the lines, so the
 * grid keeps its rows.
 */
#include "sales/forms/invoicebuffers.h"

#include "data/datamodule2.h"
#include "data/sayioku.h"
#include "kit/db/memtable.h"
#include "kit/report/report.h"
#include "kit/text/format.h"
#include "kit/text/switches.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "sales/forms/invoiceformparts.h"
#include "sales/invoicerows.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <map>

using kit::Money;
using kit::Msg;

namespace sales::buffers {

namespace {

void setMoney(kit::Dataset &d, const char *field, Money v)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(QVariant::fromValue(v));
}

// The line computation cut short by a number the arithmetic cannot take
// keeps what it had set; a database error is told.
bool guarded(const std::function<bool()> &work)
{
    // A NumberError leaves the work where it stood, so after a single line the totals are not
    // recomputed from half a result.
    try {
        return work();
    } catch (const kit::NumberError &) {
        return storeLineAsItStands(lines());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // True although the work failed: the user has been told, and false would make the editor
        // add its price format notice.
        return true;
    }
}

bool computeLine()
{
    // A line that could not be computed is posted as well; only the returned flag tells the
    // difference.
    const bool ok = DataModule2->recomputeInvoiceLine();
    if (lines().isEditing()) lines().post();
    return ok;
}

// Without a line the totals keep what they show; removing the last line zeroes them.
void computeTotals()
{
    if (hasLines()) DataModule2->recomputeInvoiceTotals();
}

} // namespace

kit::Dataset &header() { return *DataModule2->faturaust; }
kit::Dataset &lines() { return *DataModule2->faturahafiza; }
bool hasLines() { return lines().isActive() && lines().recordCount() > 0; }
int currentLine() { return lines().isActive() ? lines().row() : -1; }

bool computeCurrent()
{
    return guarded([] {
        // The header's totals follow only a line that computed; otherwise they keep their earlier
        // figures.
        const bool ok = computeLine();
        if (ok) computeTotals();
        return ok;
    });
}

bool computeAll(const std::function<void(kit::Dataset &)> &setLine, int &kayitno)
{
    kit::Dataset &l = lines();
    // A closed buffer has nothing to compute and counts as success; kayitno is left alone.
    if (!l.isActive()) return true;
    return guarded([&] {
        bool ok = true;
        for (l.first(); !l.eof(); l.next()) {
            // The setter writes fields, so the line must be in edit first; computeLine posts it
            // before next() moves on.
            l.edit();
            setLine(l);
            kayitno = l.row();
            // computeLine stands on the left so that an earlier failure does not skip it: with
            // good, bad, good the third line is still computed and the result is false.
            ok = computeLine() && ok;
        }
        l.last();
        computeTotals();
        return ok;
    });
}

std::function<void(kit::Dataset &)> vatIncluded(const QString &kdvdh)
{
    const QString dahil = kit::xText(kdvdh == QLatin1String("Dahil"));
    // The text is captured by value, since the setter runs after this function has returned.
    return [dahil](kit::Dataset &l) { l.fieldByName(QStringLiteral("DAHILMI")).setValue(dahil); };
}

void followUpCell(const QString &field, const CellFollowUp &e)
{
    static const QStringList stay = {QStringLiteral("ISK1"), QStringLiteral("ISK2"),        QStringLiteral("ISK3"),
                                     QStringLiteral("MIKTAR"), QStringLiteral("BIRIMFIYATI"), QStringLiteral("KDV"),
                                     QStringLiteral("DAHILMI")};
    static const QStringList compute = {QStringLiteral("PARA_BIRIMI"), QStringLiteral("ISKONTOYTL"),
                                        QStringLiteral("TEVKIFAT_KODU")};
    // A field named in neither list nor in a branch below needs no follow-up and falls through.
    if (stay.contains(field)) {
        e.hesapla();
        // Read through the pointer after hesapla, which has just written the position there; a
        // value taken earlier would be that of an older computation.
        if (*e.kayitno >= 0 && *e.kayitno < lines().recordCount()) lines().setRow(*e.kayitno);
    } else if (compute.contains(field)) {
        e.hesapla();
    } else if (field == QLatin1String("STOKKODU")) {
        e.hesapla();
        // A zero timer waits for the event loop, and with the form as its context it is dropped if
        // the form goes first. The callback is copied, because the caller's structure is gone by
        // then.
        QTimer::singleShot(0, e.form, [f = e.focusCell] { f(QStringLiteral("BIRIMI")); });
    } else if (field == QLatin1String("BARKOD")) {
        e.hesapla();
        // A scanner goes on with the next item on a line of its own; an
        // emptied barcode scanned nothing.
        if (lines().fieldByName(QStringLiteral("BARKOD")).asString().trimmed().isEmpty()) return;
        QTimer::singleShot(0, e.form, [f = e.focusCell, n = e.newLine] {
            // The new line comes first: focusCell works on the current line.
            n();
            f(QStringLiteral("STOKCINSI"));
        });
    }
}

void removeCurrentLine(const std::function<void()> &hesapla, std::initializer_list<const char *> zeroed)
{
    if (!hasLines()) return;
    try {
        lines().deleteRecord();
        hesapla();
        // With no line left hesapla skips the totals: after removing a single line of 100 plus 20
        // VAT, the header would still show 120.
        if (!hasLines()) {
            header().edit();
            for (const char *f : zeroed) setMoney(header(), f, Money());
            header().post();
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    showRemovedNotice();
}

std::vector<VatAtRate> vatByRate(kit::Dataset &l)
{
    // The map sorts by rate and merges equal ones: 100 less 10 with VAT 18, and 50 with VAT 10,
    // both at 20, give one entry with base 140 and VAT 28. The loop leaves the dataset on its last
    // row.
    std::map<Money, VatAtRate> by;
    for (int r = 0; r < l.recordCount(); ++r) {
        l.setRow(r);
        if (isBlankLine(l)) continue;
        const auto money = [&l](const char *f) { return l.fieldByName(QLatin1String(f)).asMoney(); };
        VatAtRate &v = by[money("KDV")];
        v.rate = money("KDV");
        v.base += money("TOPLAMTUTARYTL") - money("ISKONTOYTL");
        v.vat += money("KDVTUTARIYTL");
    }
    std::vector<VatAtRate> out;
    for (const auto &[rate, v] : by) out.push_back(v);
    return out;
}

void preview(QWidget *parent, const QString &path)
{
    kit::report::Report *report = DataModule2->frxReport1;
    const QString linesName = QStringLiteral("faturahareketlibilgiler");
    const TDataModule2::ReportDataset *offered = DataModule2->reportDataset(linesName);
    try {
        // A cell still being typed is stored first, or the copy would miss it.
        if (lines().isEditing()) lines().post();
        // The paper shows the lines the save keeps: a blank row left in the grid is on neither.
        kit::MemTable printed(lines().objectName(), lines().fieldDefs());
        printed.copyFrom(lines());
        // Backwards, because a deletion shifts the rows behind it: removing row 2 of four moves
        // row 3 to 2, which has been checked already.
        for (int r = printed.recordCount() - 1; r >= 0; --r) {
            printed.setRow(r);
            if (isBlankLine(printed)) printed.deleteRecord();
        }
        printed.first();
        if (QFileInfo(path).isDir()) report->clear();
        else report->loadFromFile(path, kit::report::Report::MissingFile::Throw);
        report->setDataset(linesName, &printed, offered ? offered->fields : QStringList());
        // The report object is shared and outlives this call, while the copy does not. Declared
        // after the copy, the guard runs before the copy is destroyed, on an exception too.
        const auto restore = qScopeGuard([&] {
            report->setDataset(linesName, offered ? offered->dataset : &lines(), offered ? offered->fields : QStringList());
        });
        // The words go in as a value: no text of the invoice reaches the report's expressions.
        report->setVariableValue(QStringLiteral("yazi"),
                                 sayioku::TutarYazi(sayioku::Upper,
                                                    header().fieldByName(QStringLiteral("GENELTOPLAM")).asMoney()));
        const std::vector<VatAtRate> vat = vatByRate(printed);
        report->setVariableValue(QStringLiteral("kdvorani"),
                                 vat.size() == 1 ? QLatin1Char('%') + kit::formatNumber(vat.front().rate, QStringLiteral("0.##"))
                                                 : QString());
        report->setVariableValue(QStringLiteral("kdvsayisi"), int(vat.size()));
        // All four sets are written: with two rates the third and fourth become zero and do not
        // keep an earlier print's figures.
        for (size_t i = 0; i < 4; ++i) {
            const VatAtRate v = i < vat.size() ? vat[i] : VatAtRate{};
            const QString n = QStringLiteral("kdv%1").arg(i + 1);
            report->setVariableValue(n, QVariant::fromValue(v.rate));
            report->setVariableValue(n + QStringLiteral("matrah"), QVariant::fromValue(v.base));
            report->setVariableValue(n + QStringLiteral("tutar"), QVariant::fromValue(v.vat));
        }
        kit::report::showPreview(*report, parent);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

} // namespace sales::buffers
