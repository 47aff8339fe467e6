/*
 * Turns a retail basket and the screen's texts into semicolon-separated text and writes finished
 * bytes to disk. retailCsv collects the lines in one list; typed texts are made inert and then
 * quoted where needed, while figures are only quoted. The list becomes bytes in a single step at
 * the end, so building the text touches no file. The caller passes those bytes to writeRetailCsv,
 * for which retailCsvPath can supply the path.
 */
#include "sales/forms/retailexport.h"

#include "kit/io/celltext.h"
#include "kit/text/format.h"
#include "kit/ui/application.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace sales {

namespace {

QString field(const QString &value)
{
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too. The text 5" boru becomes "5"" boru".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A typed text (a code, a name, a note): never a formula in the spreadsheet.
QString typed(const QString &value) { return field(kit::inertCellText(value)); }

// The typed texts, then the figures (quantity, price, total) as they are,
// so that a spreadsheet reads them as numbers.
QString row(const QStringList &texts, const QStringList &figures = {})
{
    QStringList out;
    for (const QString &t : texts) out << typed(t);
    for (const QString &f : figures) out << field(f);
    return out.join(u';');
}

} // namespace

QByteArray retailCsv(const RetailExportTexts &t, const QList<RetailLine> &lines, const QString &amountPattern,
                     const QString &currency)
{
    QStringList text;
    const std::pair<const char *, QString> header[] = {{"Fiş No ", t.number},
                                                        {"Tarih ", t.date},
                                                        {"Müşteri Kodu ", t.accountCode},
                                                        {"Müşteri Adı ", t.customerName},
                                                        {"Açıklama ", t.note}};
    for (const auto &[label, value] : header) text << row({QString::fromUtf8(label), value});
    // Two empty entries become two blank lines when the list is joined.
    text << QString() << QString();
    text << QStringLiteral("Stok Kodu;Stok Adı;Renk;Marka;Model;Miktar;Birim Fiyatı;Tutar");
    for (const RetailLine &l : lines)
        text << row({l.code, l.name, l.colour, l.make, l.model},
                    {QString::number(l.quantity), kit::formatNumber(l.unitPrice, amountPattern) + u' ' + l.currency,
                     kit::formatNumber(l.total, amountPattern) + u' ' + currency});
    text << QString() << QString();
    const std::pair<const char *, QString> totals[] = {{"Tutar", t.subtotal},
                                                        {"İskonto Tutarı", t.discount},
                                                        {"Kdv Tutarı", t.vat},
                                                        {"Toplam Tutar", t.grandTotal}};
    // The six blank cells put the label in the seventh column, under Birim Fiyatı, and the value
    // in the eighth, under Tutar.
    for (const auto &[label, value] : totals)
        text << QStringLiteral(" ; ; ; ; ; ; ") + QString::fromUtf8(label) + u';' + field(value);
    // The byte order mark has to be the very first bytes. The join puts line ends only between
    // entries, so the last one is added by hand.
    return QByteArray("\xEF\xBB\xBF") + text.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

bool writeRetailCsv(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a temporary file and replaces the target in commit. A failed write makes
    // commit return false, and the earlier file stays.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(content);
    return f.commit();
}

QString retailCsvPath() { return QDir(kit::appHome()).filePath(QStringLiteral("excel.csv")); }

} // namespace sales
