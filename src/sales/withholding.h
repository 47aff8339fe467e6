#pragma once
// VAT withholding of a sales invoice without widgets: what ticking or
// unticking "Tevkifatlı" does to the header and every line. The arithmetic
// of a line's withheld amount is the pricing unit's (linecalc::withheldVat).
namespace kit {
class Dataset;
}

namespace sales {

// tevkifatkontrol. Withholding on: every line's TEVKIFAT_TUTAR is its VAT ×
// TEVKIFAT_YUZDE ÷ 100 (nothing for a line without a code) and the header's
// TEVKIFATKDVTUTAR their sum. Off: every line's code, name, percentage and
// amount are emptied, the header's withheld VAT is 0 and TEVBASLIK empty. In
// both states PAY and PAYDA are 0, every line is posted and the cursor is
// left on the last line; no line is added.
void settleInvoiceWithholding(kit::Dataset &header, kit::Dataset &lines, bool withholds);

} // namespace sales
