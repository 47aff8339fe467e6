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
// Switches to a set from the others; inside set A 101 is FNC4, inside set B 100.
constexpr int CodeA = 101, CodeB = 100, CodeC = 99;
constexpr int Fnc4A = 101, Fnc4B = 100;

// The characters of the Turkish Windows code page (1254) above 127: 0x80..0x9F
// as listed (0 where the code page has none), 0xA0..0xFF those of Latin-1 but
// the six Turkish letters in place of Ð, Ý, Þ, ð, ý, þ.
constexpr char16_t cp1254High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

// The byte of `c` in code page 1254; -1 when it has none.
int cp1254Byte(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case 0x011E: return 0xD0;   // Ğ
    case 0x0130: return 0xDD;   // İ
    case 0x015E: return 0xDE;   // Ş
    case 0x011F: return 0xF0;   // ğ
    case 0x0131: return 0xFD;   // ı
    case 0x015F: return 0xFE;   // ş
    case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE: return -1;
    default: break;
    }
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (cp1254High[i] == u) return 0x80 + i;
    return -1;
}

int digitRun(const QByteArray &s, int from)
{
    int n = 0;
    while (from + n < s.size() && s[from + n] >= '0' && s[from + n] <= '9') ++n;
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
    if (data.isEmpty()) {
        if (error) *error = QStringLiteral("Code 128 için veri boş");
        return {};
    }
    // Code 128 carries bytes; a byte above 127 is its lower half after FNC4.
    // The bytes are those of the Turkish code page, so a scanner set to it
    // types back the letters printed under the bars.
    QByteArray bytes;
    for (QChar c : data) {
        const int b = cp1254Byte(c);
        if (b < 0) {
            if (error) *error = QStringLiteral("Code 128 bu karakteri taşıyamaz: '%1'").arg(c);
            return {};
        }
        bytes += char(b);
    }
    const auto low = [&](int i) { return uchar(bytes[i]) & 0x7F; };
    const auto valueIn = [](int set, int c) { return set == CodeB ? c - 32 : (c < 32 ? c + 64 : c - 32); };
    QList<int> sym;
    int set;
    const int leading = digitRun(bytes, 0);
    if (leading >= 4 || (leading == bytes.size() && leading % 2 == 0)) {
        set = CodeC;
        sym << StartC;
    } else if (low(0) < 32) {
        set = CodeA;
        sym << StartA;
    } else {
        set = CodeB;
        sym << StartB;
    }
    int i = 0;
    while (i < bytes.size()) {
        if (set == CodeC) {
            if (digitRun(bytes, i) >= 2) {
                sym << (bytes[i] - '0') * 10 + (bytes[i + 1] - '0');
                i += 2;
                continue;
            }
            set = low(i) < 32 ? CodeA : CodeB;
            sym << set;
            continue;
        }
        // Four or more digits at the end, or six or more inside, pack better in set C;
        // an odd run gives its first digit to the current set.
        const int run = digitRun(bytes, i);
        if ((run >= 4 && i + run == bytes.size()) || run >= 6) {
            if (run % 2 == 1) {
                sym << valueIn(set, bytes[i]);
                ++i;
            }
            set = CodeC;
            sym << CodeC;
            continue;
        }
        const int c = low(i);
        if (set == CodeB && c < 32) {
            set = CodeA;
            sym << CodeA;
        } else if (set == CodeA && c >= 96) {
            set = CodeB;
            sym << CodeB;
        }
        if (uchar(bytes[i]) > 127) sym << (set == CodeA ? Fnc4A : Fnc4B);
        sym << valueIn(set, c);
        ++i;
    }
    int check = sym[0];
    for (int k = 1; k < sym.size(); ++k) check += k * sym[k];
    sym << check % 103 << Stop;
    return sym;
}

const char *code128Pattern(int symbol) { return symbol >= 0 && symbol <= Stop ? code128Widths[symbol] : nullptr; }

Encoded encodeCode128(const QString &data)
{
    Encoded e;
    e.type = BarcodeType::Code128;
    const QList<int> sym = code128Symbols(data, &e.error);
    if (sym.isEmpty()) return e;
    QString m;
    for (int s : sym) {
        const char *w = code128Pattern(s);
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
