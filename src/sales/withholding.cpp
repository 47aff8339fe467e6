/*
 * Rewrites the withholding fields of an invoice's lines in one pass, adding up the withheld VAT on
 * the way, and then stores that sum in the header. The lines come first because the header's
 * figure depends on them.
 */
#include "sales/withholding.h"

#include "data/linecalc.h"
#include "kit/db/dataset.h"

namespace sales {

using kit::Money;

namespace {

void setMoney(kit::Dataset &d, const char *field, Money v)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(QVariant::fromValue(v));
}

} // namespace

void settleInvoiceWithholding(kit::Dataset &header, kit::Dataset &lines, bool withholds)
{
    Money withheld;
    // A closed lines dataset skips the loop, and the header is then settled with a sum of zero.
    for (lines.first(); lines.isActive() && !lines.eof(); lines.next()) {
        lines.edit();
        if (withholds) {
            const bool coded = !lines.fieldByName(QStringLiteral("TEVKIFAT_KODU")).asString().isEmpty();
            // A coded line with a VAT of 180.00 and a percentage of 50 gets 90.00 and adds 90.00
            // to the header's sum; without a code it adds nothing.
            const Money amount =
                coded ? linecalc::withheldVat(lines.fieldByName(QStringLiteral("KDVTUTARIYTL")).asMoney(),
                                              lines.fieldByName(QStringLiteral("TEVKIFAT_YUZDE")).asMoney())
                      : Money();
            setMoney(lines, "TEVKIFAT_TUTAR", amount);
            withheld += amount;
        } else {
            lines.fieldByName(QStringLiteral("TEVKIFAT_KODU")).setValue(QString());
            lines.fieldByName(QStringLiteral("TEVKIFAT_ADI")).setValue(QString());
            setMoney(lines, "TEVKIFAT_YUZDE", Money());
            setMoney(lines, "TEVKIFAT_TUTAR", Money());
        }
        lines.post();
    }
    if (lines.isActive()) lines.last();
    if (!header.isActive()) return;

    header.edit();
    setMoney(header, "TEVKIFATKDVTUTAR", withheld);
    header.fieldByName(QStringLiteral("PAY")).setValue(0);
    header.fieldByName(QStringLiteral("PAYDA")).setValue(0);
    if (!withholds) header.fieldByName(QStringLiteral("TEVBASLIK")).setValue(QString());
    header.post();
}

} // namespace sales
