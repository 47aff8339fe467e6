/*
 * Prepares the printed receipt of a collection or payment: the question, the template's path, and
 * the report filled with values. One table pairs text objects with report variables; the script is
 * built from it and the values are set by walking it again, so the two can't name different
 * variables. The template is loaded first, then the script and values are set on it.
 */
#include "collections/receipt.h"

#include "data/sayioku.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"

namespace collections {

namespace {

// The variables the script reads, by text object.
const std::pair<const char *, const char *> Objects[] = {
    {"Memo30", "makbuzHesapKodu"}, {"Memo31", "makbuzHesapAdi"}, {"Memo32", "makbuzTarih"},
    {"Memo33", "makbuzNo"},        {"Memo27", "makbuzAciklama"}, {"Memo28", "makbuzTutar"},
    {"Memo34", "makbuzTutarIsaretli"}, {"Memo23", "makbuzYazi"},
};

QString hashed(const QString &text) { return QLatin1Char('#') + text + QLatin1Char('#'); }

} // namespace

QString receiptQuestion(Direction d)
{
    return d == Direction::Collection ? QStringLiteral("Tahsilat Makbuzu Yazdırmak İstiyormusunuz?")
                                      : QStringLiteral("Tediye Makbuzu Yazdırmak İstiyormusunuz?");
}

QString receiptTemplate(Direction d, const QString &tahsilatYol, const QString &raporYol)
{
    // The name goes straight after RAPORYOL; a folder written without its
    // closing separator still leads into it.
    if (d == Direction::Payment) return kit::report::resolveTemplate(raporYol, QStringLiteral("kasatediye.fr3"));
    return kit::report::templateFromSetting(tahsilatYol, QStringLiteral("tahsilat.fr3"));
}

QStringList receiptScript()
{
    // Gives ten lines: Begin, one assignment for each pair, such as
    // "Memo30.text:=makbuzHesapKodu;", and end.
    QStringList lines{QStringLiteral("Begin")};
    for (const auto &[object, variable] : Objects)
        lines << QStringLiteral("%1.text:=%2;").arg(QLatin1String(object), QLatin1String(variable));
    lines << QStringLiteral("end.");
    return lines;
}

void loadReceipt(kit::report::Report &report, const QString &templatePath, const ReceiptValues &v)
{
    report.loadFromFile(templatePath, kit::report::Report::MissingFile::Throw);
    report.setScriptLines(receiptScript());
    // Matched to Objects by position alone: the sixth value, amountShown, goes to the sixth pair,
    // Memo28. A pair added or moved there needs the same change here, or values land in the wrong
    // text object or the index runs past the array.
    const QString values[] = {v.accountCode, v.accountName, v.date, v.number, v.note, v.amountShown,
                              hashed(v.totalShown), hashed(sayioku::TutarYazi(sayioku::Upper, v.total))};
    int i = 0;
    for (const auto &[object, variable] : Objects) report.setVariableValue(QLatin1String(variable), values[i++]);
}

} // namespace collections
