#include "kit/report/barcode.h"

namespace kit::report::barcode {

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// EAN digit sets: L (odd parity), G (even parity) and R (right half).
constexpr const char *lCodes[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char *gCodes[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                    "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr const char *rCodes[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                    "1001110", "1010000", "1000100", "1001000", "1110100"};
// The first digit of an EAN-13 is not drawn: it chooses L or G for the left six.
constexpr const char *parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Code 128 element widths (bar, space, bar, ...) of symbols 0..106; 106 is the stop.
constexpr const char *code128Widths[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int StartA = 103, StartB = 104, StartC = 105, Stop = 106;
constexpr int CodeA = 101, CodeB = 100, CodeC = 99;

int digitRun(const QString &s, int from)
{
    int n = 0;
    while (from + n < s.size() && s[from + n].isDigit() && s[from + n].unicode() < 128) ++n;
    return n;
}

} // namespace

int eanCheckDigit(const QString &digits)
{
    if ((digits.size() != 7 && digits.size() != 12) || !allDigits(digits)) return -1;
    int sum = 0;
    // Weight 3 for the digit next to the check digit, then alternating.
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits[digits.size() - 1 - i].digitValue();
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}

bool isValidEan(const QString &code)
{
    if ((code.size() != 8 && code.size() != 13) || !allDigits(code)) return false;
    return eanCheckDigit(code.left(code.size() - 1)) == code.back().digitValue();
}

static Encoded encodeEan(const QString &raw, int length)
{
    Encoded e;
    e.type = length == 13 ? BarcodeType::Ean13 : BarcodeType::Ean8;
    const QString name = length == 13 ? QStringLiteral("EAN-13") : QStringLiteral("EAN-8");
    QString data = raw.trimmed();
    if (!allDigits(data) || (data.size() != length && data.size() != length - 1)) {
        e.error = QStringLiteral("%1 için %2 ya da %3 rakam gerekir: %4").arg(name).arg(length - 1).arg(length).arg(raw);
        return e;
    }
    if (data.size() == length - 1) data += QString::number(eanCheckDigit(data));
    else if (!isValidEan(data)) {
        e.error = QStringLiteral("%1 kontrol rakamı hatalı: %2 (doğrusu %3)")
                      .arg(name, data)
                      .arg(eanCheckDigit(data.left(length - 1)));
        return e;
    }
    QString m = QStringLiteral("101");
    if (length == 13) {
        const char *par = parity[data[0].digitValue()];
        for (int i = 1; i <= 6; ++i) {
            const int d = data[i].digitValue();
            m += QLatin1String(par[i - 1] == 'L' ? lCodes[d] : gCodes[d]);
        }
        m += QStringLiteral("01010");
        for (int i = 7; i <= 12; ++i) m += QLatin1String(rCodes[data[i].digitValue()]);
    } else {
        for (int i = 0; i < 4; ++i) m += QLatin1String(lCodes[data[i].digitValue()]);
        m += QStringLiteral("01010");
        for (int i = 4; i < 8; ++i) m += QLatin1String(rCodes[data[i].digitValue()]);
    }
    m += QStringLiteral("101");
    e.modules = m;
    e.text = data;
    return e;
}

Encoded encodeEan13(const QString &data) { return encodeEan(data, 13); }
Encoded encodeEan8(const QString &data) { return encodeEan(data, 8); }

QList<int> code128Symbols(const QString &data, QString *error)
{
    QList<int> sym;
    for (QChar c : data) {
        if (c.unicode() > 127) {
            if (error) *error = QStringLiteral("Code 128 yalnız ASCII karakter taşır: '%1'").arg(c);
            return {};
        }
    }
    if (data.isEmpty()) {
        if (error) *error = QStringLiteral("Code 128 için veri boş");
        return {};
    }
    auto valueIn = [](int set, ushort c) { return set == CodeB ? int(c) - 32 : (c < 32 ? int(c) + 64 : int(c) - 32); };
    int set;
    const int leading = digitRun(data, 0);
    if (leading >= 4 || (leading == data.size() && leading % 2 == 0)) {
        set = CodeC;
        sym << StartC;
    } else if (data[0].unicode() < 32) {
        set = CodeA;
        sym << StartA;
    } else {
        set = CodeB;
        sym << StartB;
    }
    int i = 0;
    while (i < data.size()) {
        if (set == CodeC) {
            if (digitRun(data, i) >= 2) {
                sym << (data[i].digitValue() * 10 + data[i + 1].digitValue());
                i += 2;
                continue;
            }
            set = data[i].unicode() < 32 ? CodeA : CodeB;
            sym << set;
            continue;
        }
        // Four or more digits at the end, or six or more inside, pack better in set C;
        // an odd run gives its first digit to the current set.
        const int run = digitRun(data, i);
        if ((run >= 4 && i + run == data.size()) || run >= 6) {
            if (run % 2 == 1) {
                sym << valueIn(set, data[i].unicode());
                ++i;
            }
            set = CodeC;
            sym << CodeC;
            continue;
        }
        const ushort c = data[i].unicode();
        if (set == CodeB && c < 32) {
            set = CodeA;
            sym << CodeA;
        } else if (set == CodeA && c >= 96) {
            set = CodeB;
            sym << CodeB;
        }
        sym << valueIn(set, c);
        ++i;
    }
    int check = sym[0];
    for (int k = 1; k < sym.size(); ++k) check += k * sym[k];
    sym << check % 103 << Stop;
    return sym;
}

Encoded encodeCode128(const QString &data)
{
    Encoded e;
    e.type = BarcodeType::Code128;
    const QList<int> sym = code128Symbols(data, &e.error);
    if (sym.isEmpty()) return e;
    QString m;
    for (int s : sym) {
        const char *w = code128Widths[s];
        for (int k = 0; w[k]; ++k) m += QString(w[k] - '0', k % 2 == 0 ? u'1' : u'0');
    }
    e.modules = m;
    e.text = data;
    return e;
}

Encoded encode(BarcodeType type, const QString &raw)
{
    const QString data = raw.trimmed();
    switch (type) {
    case BarcodeType::Ean13: return encodeEan13(data);
    case BarcodeType::Ean8: return encodeEan8(data);
    case BarcodeType::Code128: return encodeCode128(data);
    case BarcodeType::Auto: break;
    }
    if (allDigits(data) && (data.size() == 12 || data.size() == 13)) return encodeEan13(data);
    if (allDigits(data) && (data.size() == 7 || data.size() == 8)) return encodeEan8(data);
    return encodeCode128(data);
}

QList<Bar> bars(const QString &modules)
{
    QList<Bar> out;
    for (int i = 0; i < modules.size();) {
        if (modules[i] != u'1') {
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < modules.size() && modules[i + run] == u'1') ++run;
        out.append({i, run});
        i += run;
    }
    return out;
}

} // namespace kit::report::barcode
