/*
 * Holds the documents being entered in memory tables and keeps their money columns in step as
 * fields are edited. An edited field goes to the rule for its column, which may fill the line from
 * a stock card; the line is then recomputed through linecalc, and for an invoice the header totals
 * follow. Starting a document clears its buffers and reads the latest rates. Invoice lines use the
 * rates in the header row, while the basket uses m_retailRates, so startRetailSale() has to run
 * before basket lines are priced. TDataModule1 has to exist first, since the queries here use its
 * connection.
 */
#include "data/datamodule2.h"

#include "data/datamodule1.h"
#include "kit/db/dberror.h"
#include "kit/text/money.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"

#include <QDate>
#include <QTime>

#include <algorithm>

using namespace kit;
using linecalc::DocumentTotals;
using linecalc::LineAmounts;
using linecalc::LineInput;
using linecalc::LineResult;
using linecalc::Rates;

TDataModule2 *DataModule2 = nullptr;

// ---------------------------------------------------------------- field definitions

namespace {

QString n(const char *name) { return QString::fromLatin1(name); }
FieldDef text(const char *name, int size) { return {n(name), FieldType::String, size, {}}; }
FieldDef memo(const char *name) { return {n(name), FieldType::Memo, 0, {}}; }
// Amounts, rates, percentages and quantities: fixed-point.
FieldDef num(const char *name) { return {n(name), FieldType::Money, 0, {}}; }
// Starts a new row at a zero amount, where num() gives no default. The price and lira columns of a
// fresh invoice line therefore read as 0 before anything has been computed.
FieldDef numZero(const char *name) { return {n(name), FieldType::Money, 0, QVariant::fromValue(Money())}; }
FieldDef integer(const char *name) { return {n(name), FieldType::Integer, 0, {}}; }
FieldDef date(const char *name) { return {n(name), FieldType::Date, 0, {}}; }
FieldDef timeOfDay(const char *name) { return {n(name), FieldType::Time, 0, {}}; }

const QString RecIdField = QStringLiteral("RecId");

// Where a buffer field is narrower than the column it is filled from or saved
// to, it takes the column's width: a longer name, address or serial number
// would otherwise be cut off while it sits in the buffer.

std::vector<FieldDef> hesapFields()
{
    return {text("DURUM", 20),        text("HESAP_KODU", 25),    text("HESAP_ADI", 255),  // hesapkart: 255
            text("CALISTIGI_YER", 50), text("UNVAN", 50),         text("VDAIRE", 50),      // hesapkart: 50
            text("VNO", 30),          text("CEPTEL", 16),        text("ISTEL", 16),
            text("EVTEL", 16),        text("FAX", 16),           memo("ACIKLAMA"),
            text("ADRES", 511),  // hesapkart: 511
            text("HESAP_GRUBU", 25),  date("KAYIT_TARIHI"),      text("HESAPREFNO", 25),
            num("BORC_TOPLAM"),       num("ALACAK_TOPLAM"),      num("BAKIYE"),
            text("SEHIR", 30),        text("ILCE", 30),          text("TCKIMLIK", 11),
            text("MAIL", 50),         text("PLAKA_NO", 15),      text("GRUBU", 25),
            text("ILGILI", 40),       text("TEL1", 16),          text("TEL2", 16),
            text("WEB", 50),          memo("UYARIMESAJ"),        text("UYARIMESAJ_DURUM", 5),
            integer("VADE"),          text("POSTAKODU", 30),     text("ULKE", 50),
            text("VNO_ODEME", 10)};
}

std::vector<FieldDef> servisFields()
{
    std::vector<FieldDef> f = {
        text("HESAP_KODU", 25),   text("HESAP_ADI", 255),  // serviskart: 255
        text("HESAPREFNO", 25),   text("SERVISTURU", 30),  // serviskart: 30
        text("SERVISNO", 30),     text("SERVISREFNO", 30), // serviskart: 30
        date("GELIS_TARIHI"),     text("ARAC_TIPI", 30),    text("PLAKA_NO", 16),
        text("SASI_NO", 50),      text("MOTOR_NO", 50),     text("MARKA", 30),
        integer("KM"),            text("RENK", 30),         text("SIKAYET", 200),
        memo("SERVIS_NOTU"),      text("TESLIM_EDEN", 50),  text("TESLIM_ALAN", 50),
        date("TRAFIK_CIKIS"),     timeOfDay("BASLANGIC_SAATI"),  date("SON_BAKIM_TARIHI"),
        integer("SON_KM"),        text("SERVISDURUM", 100),  // serviskart: 100
        date("TESLIMTARIHI"),     timeOfDay("TESLIMSAATI")};
    // The twelve request columns are alike, so a loop adds them. In column order they stand after
    // TESLIMSAATI and before PARCATOPLAM.
    static const char *const requests[] = {"ISTEK1", "ISTEK2", "ISTEK3", "ISTEK4",  "ISTEK5",  "ISTEK6",
                                           "ISTEK7", "ISTEK8", "ISTEK9", "ISTEK10", "ISTEK11", "ISTEK12"};
    for (const char *r : requests) f.push_back(text(r, 100));
    for (const FieldDef &d : {num("PARCATOPLAM"), num("ISCILIKTOPLAM"), num("ISKONTO"), num("TUTAR"),
                              text("TEKNISYEN", 50), text("YAKIT", 10), text("RUHSAT", 1), text("STEPNE", 1),
                              text("RADYO", 1), text("KRIKO", 1), integer("YILI"), text("MODEL", 30),
                              date("G_BASLANGIC"), date("G_BITIS"), num("UPTOPLAM"), text("KONTROL_USTASI", 50),
                              text("TESLIM_ALAN_GSM", 16), text("SAYIM", 25)})
        f.push_back(d);
    return f;
}

std::vector<FieldDef> parcaFields()
{
    return {text("SERVISNO", 30),  // parca: 30
            text("STOK_KODU", 25),   text("STOK_ADI", 150),  // parca: 150
            num("MIKTAR"),           num("SATIS_FIYATI"),    num("TUTAR"),
            text("SERVISREFNO", 30),  // parca: 30
            text("SERI_NO", 30),     text("MARKA", 30),      text("MODEL", 30),
            text("BIRIMI", 20),      num("MALIYET"),         num("BAYI"),
            num("TOPTAN"),           num("KZ"),              text("ISLEM_KODU", 5),
            text("TEKNISYEN", 50),  // parca: 50
            text("PLAKA_NO", 16),    num("KDV"),             num("KDVTUTAR"),
            text("PARA_BIRIMI", 10), text("BARKOD", 30),     num("ISKONTOTUTAR"),
            num("TOPLAM"),           text("OZELKOD1", 25),   text("OZELKOD2", 25),
            text("SAYIM", 25),       integer("SN")};
}

std::vector<FieldDef> faturaustFields()
{
    return {date("FATURATARIH"),     date("VADETAR"),          text("HESAP_KODU", 25),
            text("BANKA_NO", 20),    text("KASA_NO", 20),      text("KDVDH", 10),
            text("YETKILISI", 50),   text("VDAIRE", 50),       text("VNO", 30),
            text("ADRES", 511),      text("ACIKLAMA", 150),    num("BANKA"),
            num("NAKIT"),            text("ODEME", 50),
            text("TURU", 25),  // fatura_ust: 25; "Garanti Faturası" has 16 letters
            num("TOPLAMTUTAR"),      num("ISKTUTAR"),          num("KDVTUTAR"),
            num("GENELTOPLAM"),      num("ISKYUZDE"),          text("PLAKA_NO", 16),
            integer("KM"),           text("SERVIS", 1),        num("HESAPBORC"),
            num("HESAPALACAK"),      num("HESAPBAKIYE"),       text("TEKNISYEN", 30),
            num("DOLAR_KUR"),        num("EURO_KUR"),          text("IL", 30),
            text("ILCE", 30),        text("F_ILCE", 50),       text("F_IL", 50),
            text("F_ULKE", 50),      text("F_EPOSTA", 50),     text("F_KIMLIKNO", 20),
            text("E_URN", 50),       text("POSTAKODU", 30),    text("ULKE", 50),
            timeOfDay("SAAT"),            text("PARA_BIRIMI", 30),  integer("PAYDA"),
            num("ISKSUZ_GENELTOPLAM"), num("ISKSUZ_SATIRTOPLAM"), integer("PAY"),
            text("TEVBASLIK", 255),  text("TEVKIFAT", 255),    num("TEVKIFATKDVTUTAR"),
            text("V_VERGINO_ODEME", 10), text("FATURANO", 30), text("REFNO", 30),
            text("HESAP_ADI", 255)};
}

std::vector<FieldDef> faturahafizaFields()
{
    // The calculation finds its columns by name through InvoiceInputColumns and
    // InvoiceAmountColumns. Renaming a money column here means renaming it there and in the lists
    // of names used for the totals.
    return {text("STOKKODU", 25),      text("STOKCINSI", 150),     text("MARKA", 30),
            text("MODEL", 30),         text("BIRIMI", 20),
            text("RENK", 25),  // fatura_alt and stok: 25
            num("MIKTAR"),             num("KDV"),                 text("DAHILMI", 10),
            numZero("BIRIMFIYATI"),    numZero("BIRIMFIYATIYTL"),  numZero("TOPLAMTUTARYTL"),
            numZero("ISKBIRIMFIYATYTL"), numZero("ISKONTOYTL"),    numZero("KDVTUTARIYTL"),
            numZero("SATIRTOPLAMIYTL"), num("CARIISK"),            num("ISK1"),
            num("ISK2"),               num("ISK3"),
            text("SERINO", 50),  // fatura_alt and stok: 50
            text("ISLEM_KODU", 5),     text("BARKOD", 30),         text("PARA_BIRIMI", 10),
            text("STOK_GRUBU", 30),    text("FATURA_CINSI", 30),   text("OZELKOD1", 25),
            text("OZELKOD2", 25),      text("ISTISNA_KODU", 50),
            text("ISTISNA_MADDE", 50),  // fatura_alt and stok: 50
            text("ISTISNA_ACIKLAMA", 500),  // fatura_alt and stok: 500
            integer("KALEMSIRANO"),    text("TEVKIFAT_KODU", 30),  num("TEVKIFAT_YUZDE"),
            text("TEVKIFAT_ADI", 500), num("TEVKIFAT_TUTAR"),      num("KZ"),
            text("DONUSUM_KODU", 50),
            text("RAFNO", 100),  // fatura_alt and stok: 100
            num("MALIYET"),            text("SERVISNO", 50),       num("BIRIMMALIYET"),
            num("ISKSUZ_SATIRTOPLAM")};
}

std::vector<FieldDef> faturaservisFields()
{
    return {text("FATURANO", 50), text("SERVISNO", 50), text("PLAKA", 30)};
}

std::vector<FieldDef> listeustFields()
{
    return {text("REFNO", 15),         date("TARIH"),           text("KULLANICI_ADI", 50),
            text("HOST", 50),          text("IP", 20),          num("KZ"),
            text("PERSONEL", 50),      text("ODEME_TURU", 25),  text("MUSTERI_TURU", 25),
            text("HESAP_KODU", 25),
            text("HESAP_ADI", 255),  // perakende_ana: 255
            text("ACIKLAMA", 150),     text("PERSONEL_ADI", 50), num("ISKTUTAR"),
            num("KDVTUTAR"),           num("TOPLAMTUTAR"),      num("TUTAR"),
            num("DOLAR_KUR"),          num("EURO_KUR")};
}

std::vector<FieldDef> listeFields()
{
    // MIKTAR is an integer in the basket but fixed-point on an invoice line. That is why the
    // basket lookup sets a plain 1 and the invoice lookup sets Money(1).
    return {text("MARKA", 30),        text("MODEL", 30),
            text("BIRIMI", 20),  // perakende_tablo and stok: 20
            text("DAHILMI", 5),       num("KDV"),               num("ISKONTO"),
            num("BIRIMFIYATYTL"),     num("BIRIMFIYATI"),       num("ISKONTOYTL"),
            num("TOPLAMTUTARYTL"),    num("CARIISK"),           num("ISKBIRIMFIYATYTL"),
            num("KDVTUTARI"),         num("SATIRTOPLAMIYTL"),   num("KDVTUTARIYTL"),
            text("STOK_GRUBU", 30),   text("STOK_KODU", 25),
            text("STOK_ADI", 100),  // perakende_tablo and stok: 100
            text("SERI_NO", 50),    // perakende_tablo and stok: 50
            num("TUTAR"),             num("MALIYET"),           num("BAYI"),
            num("TOPTAN"),            num("PERAKENDE"),         num("KZ"),
            num("BIRIMMALIYET"),      text("BARKOD", 30),       text("RENK", 25),
            integer("MIKTAR"),        text("PARA_BIRIMI", 10),  text("OZELKOD1", 25),
            text("OZELKOD2", 25),
            // The currency of BIRIMMALIYET: the card's, whatever the line's
            // own currency is changed to.
            text("MALIYET_PARA_BIRIMI", 10)};
}

// Turns the header's choice into a yes or no for the line's own DAHILMI flag. Anything else, an
// empty choice included, counts as a price without VAT.
bool includesVat(const QString &kdvdh)
{
    // The header's VAT choice reads "Dahil" or "Hariç"; older rows carry "X".
    return trEqualsCI(kdvdh, QStringLiteral("Dahil")) || isXText(kdvdh);
}

} // namespace

// ---------------------------------------------------------------- construction

MemTable *TDataModule2::buffer(const char *name, std::vector<FieldDef> defs, DataSource *&src)
{
    // Added after the listed fields, so their column positions stay as they are in the definition.
    defs.push_back({RecIdField, FieldType::Integer, 0, {}});
    auto *t = new MemTable(QString::fromLatin1(name), defs, this);
    src = new DataSource(t, this);
    src->setObjectName(QString::fromLatin1(name) + QStringLiteral("src"));
    // A new row numbers itself after the rows the buffer holds, so an emptied
    // buffer counts from 1 again. Done on entering insert state, so a form's
    // own onNewRecord does not displace it.
    connect(t, &Dataset::stateChanged, this, [t] {
        // The signal also comes for other state changes. Numbering only on insert means that
        // editing an existing row keeps its number.
        if (t->state() != Dataset::State::Insert) return;
        const int col = t->fieldIndex(RecIdField);
        qint64 last = 0;
        // Takes the highest number present, not the row count. If row 2 of rows 1, 2 and 3 is
        // deleted, the next one gets 4; counting would give 3 a second time.
        for (int r = 0; r < t->recordCount(); ++r) last = std::max(last, t->valueAt(r, col).toLongLong());
        t->field(col).setValue(last + 1);
    });
    return t;
}

SqlQuery *TDataModule2::query(const char *name, const QString &sql)
{
    // Without the first module the query is built with no connection at all, so the creation order
    // of the two modules matters.
    auto *q = new SqlQuery(DataModule1 ? &DataModule1->baglanti1 : nullptr, QString::fromLatin1(name), sql, this);
    (new DataSource(q, this))->setObjectName(QString::fromLatin1(name) + QStringLiteral("src"));
    return q;
}

DataSource *TDataModule2::source(const QString &name) const
{
    // An unknown name gives null; the name includes the "src" suffix.
    return findChild<DataSource *>(name, Qt::FindDirectChildrenOnly);
}

TDataModule2::TDataModule2(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule2"));
    DataModule2 = this;

    hafizahesap = buffer("hafizahesap", hesapFields(), hafizahesapsrc);
    hafizaservis = buffer("hafizaservis", servisFields(), hafizaservissrc);
    hafizaparca = buffer("hafizaparca", parcaFields(), hafizaparcasrc);
    faturaust = buffer("faturaust", faturaustFields(), faturaustsrc);
    faturahafiza = buffer("faturahafiza", faturahafizaFields(), faturahafizasrc);
    faturaservis = buffer("faturaservis", faturaservisFields(), faturaservissrc);
    hafizalisteust = buffer("hafizalisteust", listeustFields(), hafizalisteustsrc);
    hafizaliste = buffer("hafizaliste", listeFields(), hafizalistesrc);
    // The job, its lines and the retail basket are open from the start; the
    // customer and the invoice are opened by the first form that fills them.
    hafizaservis->open();
    hafizaparca->open();
    hafizaliste->open();
    hafizalisteust->open();

    sqlfaturastok = query("sqlfaturastok", QStringLiteral("Select * from stok"));
    sqlstok = query("sqlstok", QStringLiteral("Select * from stok"));
    sqltevkifatkodlari = query("sqltevkifatkodlari", QStringLiteral("select * from tevkifat_tablo"));
    sqlkurliste = query("sqlkurliste", QStringLiteral("SELECT *\nFROM `kur_tablo`\norder by SN DESC"));
    sqlicerik = query("sqlicerik", QStringLiteral("Select * from fatura_alt\nWhere FATURANO=:FATURANO"));
    sqlfatura = query("sqlfatura", QStringLiteral("Select * from fatura_ust"));
    sqlkalemicerik = query("sqlkalemicerik", QStringLiteral("select * from perakende_tablo"));
    sqlmusterilistesi = query("sqlmusterilistesi", QStringLiteral("select  * from hesapkart"));
    sqlstokbilgi = query("sqlstokbilgi", QStringLiteral("Select STOK_KODU,STOK_ADI,BAKIYE from stok\n"
                                                               "Where STOK_KODU=:OLD_STOK_KODU"));

    // The rules write fields with setValue(), even the field that started them. They rely on this
    // hook being raised for a user's entry and not for such writes; otherwise a lookup would call
    // itself without end.
    faturahafiza->onFieldEdited = [this](Dataset &, Field f) { faturahafizaFieldEdited(f); };
    hafizaliste->onFieldEdited = [this](Dataset &, Field f) { hafizalisteFieldEdited(f); };
    // These are the two numbers whose emptying is refused. The refusal has to put the earlier
    // value back, so it must be remembered before the edit.
    trackFormerValues(faturahafiza, {QStringLiteral("MIKTAR"), QStringLiteral("BIRIMFIYATI")});
    connect(faturahafiza, &Dataset::currentChanged, this, [this] {
        // The stock query is repeated only once something has opened it, so moving through lines
        // costs no query otherwise. While a line is being edited, afterInvoiceLineRule() does the
        // refresh instead.
        if (sqlstokbilgi->isActive() && !faturahafiza->isEditing()) refreshStockInfo();
    });

    createReportComponents();
}

TDataModule2::~TDataModule2()
{
    // The global is cleared only if no other instance has taken it over meanwhile.
    if (DataModule2 == this) DataModule2 = nullptr;
}

// createReportComponents(): datamodule2reports.cpp.

// ---------------------------------------------------------------- opening documents

void TDataModule2::emptyBuffer(Dataset *buffer) { TDataModule1::reopen(buffer); }

// Reads the rate table anew on each call, so a rate entered on another workstation is picked up.
// Only the selling rates are used.
Rates TDataModule2::latestRates()
{
    TDataModule1::reopen(sqlkurliste);
    sqlkurliste->first();
    // With no rate entered yet, the caller gets a default Rates; there is no error to handle.
    if (sqlkurliste->isEmpty()) return {};
    return {sqlkurliste->fieldByName(QStringLiteral("DOLAR_SATIS")).asMoney(),
            sqlkurliste->fieldByName(QStringLiteral("EURO_SATIS")).asMoney()};
}

void TDataModule2::startInvoice(InvoiceKind kind)
{
    emptyBuffer(faturaservis);
    emptyBuffer(faturahafiza);
    // Lines, linked service jobs and header are cleared together, so nothing from the previous
    // invoice can end up under the new header.
    emptyBuffer(faturaust);
    // The withholding codes are read again with each new invoice, so the code rule looks them up
    // in a current list.
    TDataModule1::reopen(sqltevkifatkodlari);
    const Rates rates = latestRates();

    // The header stays in insert state when this function ends. That is enough for rates and
    // totals, because hasCurrentRow() accepts a row being inserted; recomputeInvoiceTotals() posts
    // it later.
    faturaust->append();
    auto set = [this](const char *f, const QVariant &v) { faturaust->fieldByName(n(f)).setValue(v); };
    set("FATURATARIH", QDate::currentDate());
    set("ODEME", QStringLiteral("Açık Fatura"));
    set("KDVDH", QStringLiteral("Hariç"));
    set("DOLAR_KUR", QVariant::fromValue(rates.dollar));
    set("EURO_KUR", QVariant::fromValue(rates.euro));
    // Only a sales invoice gets its currency and time here. For another kind both columns stay as
    // append() left them.
    if (kind == InvoiceKind::Sales) {
        set("PARA_BIRIMI", QStringLiteral("TRY"));
        set("SAAT", QTime::currentTime());
    }
}

Rates TDataModule2::startRetailSale()
{
    TDataModule1::reopen(sqlstok);
    emptyBuffer(hafizaliste);
    emptyBuffer(hafizalisteust);
    // Kept in a member because the basket functions read their rates from here and not from the
    // header buffer. A rate entered during the sale does not change the lines until the next sale
    // starts.
    m_retailRates = latestRates();
    return m_retailRates;
}

// ---------------------------------------------------------------- line values

static void setMoney(Dataset &d, const QString &field, Money m) { d.fieldByName(field).setValue(QVariant::fromValue(m)); }

namespace {

// A line's money columns and where each goes in the calculation. The invoice
// and the retail basket name a few columns differently; one list serves
// reading and writing, so the two directions always agree.
template <class T>
using MoneyColumn = std::pair<const char *, Money T::*>;

// An entry here feeds both the normal line calculation and totalWithoutFirstDiscount(). A new
// input column needs only this one addition to reach the two.
const MoneyColumn<LineInput> InvoiceInputColumns[] = {
    {"BIRIMFIYATI", &LineInput::unitPrice}, {"KDV", &LineInput::vatRate},   {"MIKTAR", &LineInput::quantity},
    {"CARIISK", &LineInput::accountDiscount}, {"ISK1", &LineInput::discount1}, {"ISK2", &LineInput::discount2},
    {"ISK3", &LineInput::discount3}};
// The basket's single discount, ISKONTO, goes in as discount1. That is the member the totals
// without discount set to zero.
const MoneyColumn<LineInput> RetailInputColumns[] = {
    {"BIRIMFIYATI", &LineInput::unitPrice}, {"KDV", &LineInput::vatRate}, {"MIKTAR", &LineInput::quantity},
    {"ISKONTO", &LineInput::discount1}};

const MoneyColumn<LineAmounts> InvoiceAmountColumns[] = {
    {"BIRIMFIYATIYTL", &LineAmounts::unitPriceLira},  {"TOPLAMTUTARYTL", &LineAmounts::gross},
    {"ISKONTOYTL", &LineAmounts::discount},           {"ISKBIRIMFIYATYTL", &LineAmounts::discountedUnitPrice},
    {"KDVTUTARIYTL", &LineAmounts::vat},              {"SATIRTOPLAMIYTL", &LineAmounts::total},
    {"ISKSUZ_SATIRTOPLAM", &LineAmounts::undiscountedTotal}};
// Two differences from the invoice list are easy to miss. The lira price column is BIRIMFIYATYTL
// here and BIRIMFIYATIYTL there, and there is no undiscounted total, so that member keeps its
// default when basket amounts are read.
const MoneyColumn<LineAmounts> RetailAmountColumns[] = {
    {"BIRIMFIYATYTL", &LineAmounts::unitPriceLira}, {"TOPLAMTUTARYTL", &LineAmounts::gross},
    {"ISKONTOYTL", &LineAmounts::discount},         {"ISKBIRIMFIYATYTL", &LineAmounts::discountedUnitPrice},
    {"KDVTUTARIYTL", &LineAmounts::vat},            {"SATIRTOPLAMIYTL", &LineAmounts::total}};

// A caller can pass a struct that is already partly filled, as lineInput() does with the currency
// and VAT flag. Only the members in the list are overwritten.
template <class T, std::size_t N>
T readMoney(Dataset &l, const MoneyColumn<T> (&columns)[N], T into = {})
{
    for (const auto &[field, member] : columns) into.*member = l.fieldByName(n(field)).asMoney();
    return into;
}

// Does not enter edit state itself; the recompute functions call edit() before they write.
template <class T, std::size_t N>
void writeMoney(Dataset &l, const MoneyColumn<T> (&columns)[N], const T &from)
{
    for (const auto &[field, member] : columns) setMoney(l, n(field), from.*member);
}

template <std::size_t N>
LineInput lineInput(Dataset &l, const MoneyColumn<LineInput> (&columns)[N])
{
    LineInput in;
    in.currency = l.fieldByName(QStringLiteral("PARA_BIRIMI")).asString();
    // The line holds its VAT choice as the text X, not as the header's "Dahil" or "Hariç". The
    // header's words are translated once, when a stock card fills the line.
    in.vatIncluded = isXText(l.fieldByName(QStringLiteral("DAHILMI")).asString());
    return readMoney(l, columns, in);
}

} // namespace

LineInput TDataModule2::invoiceLineInput(Dataset &l) { return lineInput(l, InvoiceInputColumns); }

LineAmounts TDataModule2::invoiceLineAmounts(Dataset &l) { return readMoney(l, InvoiceAmountColumns); }

void TDataModule2::setInvoiceLineAmounts(Dataset &l, const LineAmounts &a) { writeMoney(l, InvoiceAmountColumns, a); }

LineInput TDataModule2::retailLineInput(Dataset &l) { return lineInput(l, RetailInputColumns); }

LineAmounts TDataModule2::retailLineAmounts(Dataset &l) { return readMoney(l, RetailAmountColumns); }

void TDataModule2::setRetailLineAmounts(Dataset &l, const LineAmounts &a) { writeMoney(l, RetailAmountColumns, a); }

// ---------------------------------------------------------------- line arithmetic on the buffers

static bool hasCurrentRow(Dataset &d) { return d.isActive() && (d.isEditing() || !d.isEmpty()); }

// Rates come from the invoice's own header and not from the rate table, so an invoice is
// recomputed at the rates written on it. Without a header row the result is a default Rates.
Rates TDataModule2::invoiceRates()
{
    if (!hasCurrentRow(*faturaust)) return {};
    return {faturaust->fieldByName(QStringLiteral("DOLAR_KUR")).asMoney(),
            faturaust->fieldByName(QStringLiteral("EURO_KUR")).asMoney()};
}

bool TDataModule2::invoiceWithholds()
{
    if (!hasCurrentRow(*faturaust)) return false;
    const QString s = faturaust->fieldByName(QStringLiteral("TEVKIFAT")).asString();
    // Either form of yes in the header is accepted, the true text or an X. An empty field means
    // that nothing is withheld.
    return isTrueText(s) || isXText(s);
}

// Returns false only when the calculation refuses the line. No current line counts as success,
// since there is nothing to compute or report.
bool TDataModule2::recomputeInvoiceLine()
{
    Dataset &l = *faturahafiza;
    if (!hasCurrentRow(l)) return true;
    // The present amounts go in as well because the calculation may keep some of them: on a line
    // without a currency, the lira price already there stays.
    const LineResult r = linecalc::computeLine(invoiceLineInput(l), invoiceRates(), invoiceLineAmounts(l));
    // Reading needs no edit state, so the line enters it only now, before the first write. The
    // function does not post, which leaves the line open for the caller.
    if (!l.isEditing()) l.edit();
    // The amounts are written even when the result is a refusal, so the line holds what the
    // calculation returned for it. In that case the withholding columns below are left as they
    // were.
    setInvoiceLineAmounts(l, r.amounts);
    if (!r.ok()) return false;

    linecalc::Withholding w;
    w.code = l.fieldByName(QStringLiteral("TEVKIFAT_KODU")).asString();
    w.name = l.fieldByName(QStringLiteral("TEVKIFAT_ADI")).asString();
    w.rate = l.fieldByName(QStringLiteral("TEVKIFAT_YUZDE")).asMoney();
    w.amount = l.fieldByName(QStringLiteral("TEVKIFAT_TUTAR")).asMoney();
    // This has to follow the line calculation, because the withheld part is settled on the new VAT
    // and not on the one stored before. Code, name, rate and amount are then written back
    // together, so they cannot disagree.
    w = linecalc::settleWithholding(w, r.amounts.vat, invoiceWithholds());
    l.fieldByName(QStringLiteral("TEVKIFAT_KODU")).setValue(w.code);
    l.fieldByName(QStringLiteral("TEVKIFAT_ADI")).setValue(w.name);
    setMoney(l, QStringLiteral("TEVKIFAT_YUZDE"), w.rate);
    setMoney(l, QStringLiteral("TEVKIFAT_TUTAR"), w.amount);
    return true;
}

// Sums a column set over every row of a buffer, the row being edited (or
// inserted) taken as it stands in the editor. A column the buffer has not
// (a purchase line keeps no withholding or profit) counts as 0.
template <class AddRow>
static void forEachLine(Dataset &d, const QStringList &fields, AddRow add)
{
    if (!d.isActive()) return;
    QVector<int> cols;
    // Positions are looked up once for all rows, in the order of the names given. The caller's
    // v[0] is its first name, and so on.
    for (const QString &f : fields) cols << d.fieldIndex(f);
    // The same vector is refilled for each row, so the callback must use or copy the values before
    // it returns.
    QVector<Money> v(cols.size());
    for (int r = 0; r < d.recordCount(); ++r) {
        for (int i = 0; i < cols.size(); ++i) v[i] = cols[i] < 0 ? Money() : moneyFromVariant(d.valueAt(r, cols[i]));
        add(v);
    }
    // A row being inserted is not among the counted rows yet, so it is added from its fields. Two
    // stored lines of 100 and 50 with a new one of 30 give 180. An edited row was already met in
    // the loop; adding it here would count it twice.
    if (d.state() == Dataset::State::Insert) {
        for (int i = 0; i < cols.size(); ++i) v[i] = cols[i] < 0 ? Money() : d.field(cols[i]).asMoney();
        add(v);
    }
}

DocumentTotals TDataModule2::invoiceTotals() { return lineTotals(*faturahafiza, invoiceWithholds()); }

// Takes the lines and the withholding choice as arguments, so it can also sum a line set other
// than the sales buffer and needs no invoice header.
DocumentTotals TDataModule2::lineTotals(Dataset &lines, bool withholds)
{
    DocumentTotals t;
    // The order of these names fixes the indexes used below, from v[0] for the gross to v[6] for
    // KZ. Inserting a name in the middle shifts all that follow.
    forEachLine(lines,
                {QStringLiteral("TOPLAMTUTARYTL"), QStringLiteral("ISKONTOYTL"), QStringLiteral("KDVTUTARIYTL"),
                 QStringLiteral("SATIRTOPLAMIYTL"), QStringLiteral("ISKSUZ_SATIRTOPLAM"),
                 QStringLiteral("TEVKIFAT_TUTAR"), QStringLiteral("KZ")},
                [&](const QVector<Money> &v) {
                    LineAmounts a;
                    a.gross = v[0];
                    a.discount = v[1];
                    a.vat = v[2];
                    a.total = v[3];
                    a.undiscountedTotal = v[4];
                    // When the document does not withhold, zero is added even if a line still
                    // carries an amount in TEVKIFAT_TUTAR.
                    t.add(a, withholds ? v[5] : Money(), v[6]);
                });
    return t;
}

// Sums the lines afresh instead of adding a difference, so a changed or deleted line leaves no old
// share behind in the header.
void TDataModule2::recomputeInvoiceTotals()
{
    Dataset &h = *faturaust;
    if (!hasCurrentRow(h)) return;
    const DocumentTotals t = invoiceTotals();
    if (!h.isEditing()) h.edit();
    setMoney(h, QStringLiteral("TOPLAMTUTAR"), t.gross);
    setMoney(h, QStringLiteral("ISKTUTAR"), t.discount);
    setMoney(h, QStringLiteral("KDVTUTAR"), t.vat);
    setMoney(h, QStringLiteral("TEVKIFATKDVTUTAR"), t.withheld);
    setMoney(h, QStringLiteral("GENELTOPLAM"), t.grandTotal());
    setMoney(h, QStringLiteral("ISKSUZ_GENELTOPLAM"), t.undiscountedTotal);
    // Posts the header even if it was already being edited or inserted, so other header fields
    // changed meanwhile are posted along with the totals.
    h.post();
}

Money TDataModule2::invoiceTotalWithoutFirstDiscount()
{
    return totalWithoutFirstDiscount(*faturahafiza, invoiceRates(), invoiceWithholds());
}

// Computes each line again on copies, with the first discount at zero, and adds up the totals less
// withholding. The buffer is only read, so the line on screen and its edit state do not change.
// The account discount and the other two line discounts still count.
Money TDataModule2::totalWithoutFirstDiscount(Dataset &l, const Rates &rates, bool withholds)
{
    if (!l.isActive()) return {};
    auto col = [&l](const char *f) { return l.fieldIndex(n(f)); };
    const int currency = col("PARA_BIRIMI"), included = col("DAHILMI"), code = col("TEVKIFAT_KODU"),
              rate = col("TEVKIFAT_YUZDE");
    Money total;
    for (int r = 0; r < l.recordCount(); ++r) {
        auto money = [&](const char *f) { return moneyFromVariant(l.valueAt(r, col(f))); };
        LineInput in;
        in.currency = l.valueAt(r, currency).toString();
        in.vatIncluded = isXText(l.valueAt(r, included).toString());
        for (const auto &[field, member] : InvoiceInputColumns) in.*member = money(field);
        // Cleared after the loop has read all input columns; done earlier, the loop would put ISK1
        // back.
        in.discount1 = Money();
        LineAmounts before;
        for (const auto &[field, member] : InvoiceAmountColumns) before.*member = money(field);
        const LineResult res = linecalc::computeLine(in, rates, before);
        // Starts with the code and rate but no amount. The VAT here is that of a line without its
        // first discount, so the amount stored on the line would not fit it.
        linecalc::Withholding w;
        if (withholds) {
            w.code = l.valueAt(r, code).toString();
            w.rate = moneyFromVariant(l.valueAt(r, rate));
        }
        w = linecalc::settleWithholding(w, res.amounts.vat, withholds);
        total += res.amounts.total - w.amount;
    }
    return total;
}

// Writes the amounts and the profit of the current basket line and returns the result, so the
// caller can tell a refused line from a computed one. Unlike the invoice, no header totals are
// stored afterwards.
LineResult TDataModule2::recomputeRetailLine()
{
    Dataset &l = *hafizaliste;
    if (!hasCurrentRow(l)) return {};
    const LineInput in = retailLineInput(l);
    const LineResult r = linecalc::computeRetailLine(in, m_retailRates, retailLineAmounts(l));
    // A skipped line is left untouched and does not even enter edit state. Any other outcome
    // writes the amounts, and only an accepted one also updates the profit.
    if (r.status == linecalc::Status::Skipped) return r;
    if (!l.isEditing()) l.edit();
    setRetailLineAmounts(l, r.amounts);
    if (r.ok()) {
        // The cost is in the card's currency; a line without one (a sale
        // read back from its rows) has the card's currency as its own.
        QString costCurrency = l.fieldByName(QStringLiteral("MALIYET_PARA_BIRIMI")).asString();
        if (costCurrency.isEmpty()) costCurrency = in.currency;
        // The profit is based on the amount after discount: a gross of 300 with a discount of 30
        // passes 270. The unit cost goes in its own currency, together with that currency's lira
        // rate and the quantity, so the cost need not be in the currency of the sale.
        setMoney(l, QStringLiteral("KZ"),
                 linecalc::saleProfit(r.amounts.gross - r.amounts.discount,
                                      l.fieldByName(QStringLiteral("BIRIMMALIYET")).asMoney(),
                                      linecalc::liraRate(costCurrency, m_retailRates), in.quantity));
    }
    return r;
}

DocumentTotals TDataModule2::retailTotals()
{
    DocumentTotals t;
    forEachLine(*hafizaliste,
                {QStringLiteral("TOPLAMTUTARYTL"), QStringLiteral("ISKONTOYTL"), QStringLiteral("KDVTUTARIYTL"),
                 QStringLiteral("SATIRTOPLAMIYTL"), QStringLiteral("KZ")},
                [&](const QVector<Money> &v) {
                    LineAmounts a;
                    a.gross = v[0];
                    a.discount = v[1];
                    a.vat = v[2];
                    a.total = v[3];
                    // A retail sale passes no withholding. The undiscounted total is not filled
                    // here either, since the basket has no column for it;
                    // retailTotalWithoutDiscount() works it out.
                    t.add(a, Money(), v[4]);
                });
    return t;
}

// The basket stores no undiscounted amount, so each call recomputes all its lines on copies with
// ISKONTO at zero. It uses the same m_retailRates as the lines, so the two totals differ by the
// discount and not by the rate.
Money TDataModule2::retailTotalWithoutDiscount()
{
    Dataset &l = *hafizaliste;
    if (!l.isActive()) return {};
    const int currency = l.fieldIndex(QStringLiteral("PARA_BIRIMI")), included = l.fieldIndex(QStringLiteral("DAHILMI"));
    Money total;
    for (int r = 0; r < l.recordCount(); ++r) {
        auto money = [&](const char *f) { return moneyFromVariant(l.valueAt(r, l.fieldIndex(n(f)))); };
        LineInput in;
        in.currency = l.valueAt(r, currency).toString();
        in.vatIncluded = isXText(l.valueAt(r, included).toString());
        for (const auto &[field, member] : RetailInputColumns) in.*member = money(field);
        in.discount1 = Money();
        LineAmounts before;
        for (const auto &[field, member] : RetailAmountColumns) before.*member = money(field);
        total += linecalc::computeRetailLine(in, m_retailRates, before).amounts.total;
    }
    return total;
}

void TDataModule2::refreshStockInfo()
{
    // With no current line an empty code is asked for, so the query does not stay on the card of
    // the line that was there before.
    const QString code = hasCurrentRow(*faturahafiza)
                             ? faturahafiza->fieldByName(QStringLiteral("STOKKODU")).asString()
                             : QString();
    sqlstokbilgi->close();
    sqlstokbilgi->setParam(QStringLiteral("OLD_STOK_KODU"), code);
    sqlstokbilgi->open();
}

// ---------------------------------------------------------------- stock lookup

bool TDataModule2::findStockCard(SqlQuery *q, const QString &keyField, const QString &text)
{
    // An emptied cell is no key: it would match every card without a barcode.
    if (text.isEmpty()) return false;
    // The caller gets its answer through the query itself: after true it stands on the matching
    // card, and the fields are read from there. The next lookup replaces that card, so the values
    // have to be copied out first.
    q->close();
    // keyField is one of our two column names, never typed text.
    q->setSql(QStringLiteral("Select * from stok\nWhere %1=:KEY\nORDER BY SN").arg(keyField));
    q->setParam(QStringLiteral("KEY"), text);
    // The server may return cards that only nearly match, such as a stored code with a trailing
    // blank, so the loop below compares again. If several cards really match, the sort makes the
    // one with the lowest SN win.
    q->open();
    // The server's comparison also ignores trailing blanks; the whole value must match.
    for (q->first(); !q->eof(); q->next())
        if (trEqualsCI(q->fieldByName(keyField).asString(), text)) return true;
    return false;
}

// ---------------------------------------------------------------- invoice line rules

void TDataModule2::faturahafizaFieldEdited(Field f)
{
    // Quantity and price are handed on as the field itself, because their rules must tell an
    // emptied cell from a zero and may write the earlier value back. A column not named here has
    // no rule of its own.
    const QString name = f.name();
    if (name == QLatin1String("STOKKODU")) faturahafizaSTOKKODUSetText(f.asString());
    else if (name == QLatin1String("BARKOD")) faturahafizaBARKODSetText(f.asString());
    else if (name == QLatin1String("SERINO")) faturahafizaSERINOSetText(f.asString());
    else if (name == QLatin1String("MIKTAR")) faturahafizaMIKTARSetText(f);
    else if (name == QLatin1String("BIRIMFIYATI")) faturahafizaBIRIMFIYATISetText(f);
    else if (name == QLatin1String("TEVKIFAT_KODU")) faturahafizaTEVKIFAT_KODUSetText(f.asString());
}

void TDataModule2::faturahafizaSTOKKODUSetText(const QString &text) { invoiceStockLookup(QStringLiteral("STOK_KODU"), text); }

void TDataModule2::faturahafizaBARKODSetText(const QString &text) { invoiceStockLookup(QStringLiteral("BARKOD"), text); }

// The typed text is stored first, then replaced by the card's own spelling when a card is found,
// or blanked when none is. In both cases the quantity goes back to 1 and the price is set anew, so
// entering a code on a finished line starts that line over.
void TDataModule2::invoiceStockLookup(const QString &keyField, const QString &text)
{
    Dataset &l = *faturahafiza;
    // The card's column is STOK_KODU but the invoice line's is STOKKODU, so the key name cannot be
    // used on the line directly.
    const bool byCode = keyField == QLatin1String("STOK_KODU");
    auto set = [&l](const char *f, const QVariant &v) { l.fieldByName(n(f)).setValue(v); };
    set(byCode ? "STOKKODU" : "BARKOD", text);
    // An emptied code or barcode names no card: the line keeps what it holds.
    if (text.trimmed().isEmpty()) return;

    if (findStockCard(sqlfaturastok, keyField, text)) {
        SqlQuery &c = *sqlfaturastok;
        auto card = [&c](const char *f) { return c.fieldByName(n(f)).value(); };
        set("ISLEM_KODU", card("ISLEM_KODU"));
        set("STOKKODU", card("STOK_KODU"));
        set("STOKCINSI", card("STOK_ADI"));
        for (const char *f : {"MARKA", "MODEL", "BIRIMI", "PARA_BIRIMI", "BARKOD"}) set(f, card(f));
        set("MIKTAR", QVariant::fromValue(Money(1)));
        set("BIRIMFIYATI", card("BIRIMFIYAT"));
        for (const char *f : {"RENK", "KDV", "MALIYET"}) set(f, card(f));
        // Has to wait until here, because it reads quantity, price and cost from the line and all
        // three have just been replaced by the card's.
        recomputeInvoiceProfit();
        // The new line takes over the header's VAT choice as it stands at this moment. With no
        // header row the price counts as one without VAT.
        const QString kdvdh = hasCurrentRow(*faturaust) ? faturaust->fieldByName(QStringLiteral("KDVDH")).asString()
                                                        : QString();
        set("DAHILMI", includesVat(kdvdh) ? QStringLiteral("X") : QString());
        set("SERINO", card("SERI_NO"));
        for (const char *f : {"OZELKOD1", "OZELKOD2", "RAFNO"}) set(f, card(f));
        // A line found by barcode keeps its e-invoice unit and exemption.
        if (byCode)
            for (const char *f : {"DONUSUM_KODU", "ISTISNA_KODU", "ISTISNA_MADDE", "ISTISNA_ACIKLAMA"}) set(f, card(f));
    } else {
        // No card: the line starts over, keeping its cost and profit.
        for (const char *f : {"ISLEM_KODU", "STOKKODU", "STOKCINSI", "MARKA", "MODEL", "BIRIMI", "RENK", "DAHILMI",
                              "SERINO", "PARA_BIRIMI", "BARKOD", "OZELKOD1", "OZELKOD2", "RAFNO"})
            set(f, QString());
        // The same exception as for a found card: a lookup by barcode leaves these four columns
        // alone either way.
        if (byCode)
            for (const char *f : {"DONUSUM_KODU", "ISTISNA_KODU", "ISTISNA_MADDE", "ISTISNA_ACIKLAMA"}) set(f, QString());
        set("MIKTAR", QVariant::fromValue(Money(1)));
        set("BIRIMFIYATI", QVariant::fromValue(Money()));
        // Without a currency the arithmetic keeps the lira price; the line has
        // no price any more, so neither may its lira price.
        set("BIRIMFIYATIYTL", QVariant::fromValue(Money()));
        set("KDV", QVariant::fromValue(Money(byCode ? 20 : 18)));
    }
    // Reached with or without a card, so a failed lookup also takes the line's old amounts out of
    // the invoice totals.
    afterInvoiceLineRule();
}

void TDataModule2::faturahafizaSERINOSetText(const QString &text)
{
    if (text.isEmpty()) return;   // an emptied serial number leaves the quantity
    // A serial number forces the quantity to 1, whatever it was: a line of 5 drops to 1, and its
    // profit and amounts are worked out for the single piece.
    faturahafiza->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(Money(1)));
    recomputeInvoiceProfit();
    afterInvoiceLineRule();
}

static void refuseEmptyNumber(Field f, const QVariant &former)
{
    // The earlier value is restored before the throw. The exception then leaves the calling rule
    // at once, so profit and totals are not recomputed, but they still belong to the restored
    // number.
    f.setValue(former);
    // Only the column name is known here, so the exception carries a function that makes the
    // message from the name it is given. An empty parsed number with required set selects the
    // wording for a missing entry.
    throw kit::FieldRefusal(f.name(), [](const QString &name) {
        kit::NumberLimits limits;
        limits.required = true;
        return kit::numberRefusal(kit::ParsedNumber{}, name, QString(), limits);
    });
}

void TDataModule2::faturahafizaMIKTARSetText(Field f)
{
    // Null means the cell was emptied; a typed 0 is not null and goes through. The earlier value
    // is there only because MIKTAR is among the columns given to trackFormerValues().
    if (f.isNull()) refuseEmptyNumber(f, m_formerValue.value(f.index()));
    recomputeInvoiceProfit();
    afterInvoiceLineRule();
}

void TDataModule2::faturahafizaBIRIMFIYATISetText(Field f)
{
    // As with the quantity, a price of 0 is accepted and only an emptied cell is refused.
    if (f.isNull()) refuseEmptyNumber(f, m_formerValue.value(f.index()));
    recomputeInvoiceProfit();
    afterInvoiceLineRule();
}

// Works from unit price, cost and quantity alone. Discounts are not passed in, so changing one
// does not alter KZ, whereas the basket takes its discount off first. It also does not call
// edit(), so the line has to be in edit or insert state already.
void TDataModule2::recomputeInvoiceProfit()
{
    Dataset &l = *faturahafiza;
    setMoney(l, QStringLiteral("KZ"),
             linecalc::lineProfit(l.fieldByName(QStringLiteral("BIRIMFIYATI")).asMoney(),
                                  l.fieldByName(QStringLiteral("MALIYET")).asMoney(),
                                  l.fieldByName(QStringLiteral("MIKTAR")).asMoney()));
}

void TDataModule2::faturahafizaTEVKIFAT_KODUSetText(const QString &text)
{
    Dataset &l = *faturahafiza;
    // The name and rate belong to the chosen code, wherever the code list stands.
    QString name;
    // These start values are also the result for an emptied or unknown code: no name, a rate of 0,
    // and a withheld amount worked out from that rate.
    Money rate;
    if (!text.isEmpty()) {
        if (!sqltevkifatkodlari->isActive()) sqltevkifatkodlari->open();
        // The search ignores letter case, and the list's own spelling then replaces what was
        // typed. A code that is not in the list stays as typed at this point, without a name or
        // rate.
        if (sqltevkifatkodlari->locate(QStringLiteral("TEVKIFAT_KODU"), text, LocateOption::CaseInsensitive)) {
            l.fieldByName(QStringLiteral("TEVKIFAT_KODU"))
                .setValue(sqltevkifatkodlari->fieldByName(QStringLiteral("TEVKIFAT_KODU")).asString());
            name = sqltevkifatkodlari->fieldByName(QStringLiteral("TEVKIFAT_ADI")).asString();
            rate = sqltevkifatkodlari->fieldByName(QStringLiteral("TEVKIFAT_YUZDE")).asMoney();
        }
    }
    l.fieldByName(QStringLiteral("TEVKIFAT_ADI")).setValue(name);
    setMoney(l, QStringLiteral("TEVKIFAT_YUZDE"), rate);
    // This amount rests on the VAT already stored on the line. The recompute that follows settles
    // the withholding again on freshly calculated VAT.
    setMoney(l, QStringLiteral("TEVKIFAT_TUTAR"),
             linecalc::withheldVat(l.fieldByName(QStringLiteral("KDVTUTARIYTL")).asMoney(), rate));
    afterInvoiceLineRule();
}

// After a rule has filled or changed the line: its amounts, withholding and
// the invoice totals follow at once. The editor's own recompute does the same
// again and shows the message when the line cannot be computed.
void TDataModule2::afterInvoiceLineRule()
{
    // The line has to be done before the totals, because they are sums of the columns this call
    // writes. Its result is not used here.
    recomputeInvoiceLine();
    recomputeInvoiceTotals();
    // The rule may have put another stock code on the line, so the stock figures are read again,
    // but only if something has them open.
    if (sqlstokbilgi->isActive()) refreshStockInfo();
}

// ---------------------------------------------------------------- basket line rules

void TDataModule2::hafizalisteFieldEdited(Field f)
{
    // Only the two lookups are handled here. A changed quantity, price or discount in the basket
    // is recomputed by whoever calls recomputeRetailLine().
    const QString name = f.name();
    if (name == QLatin1String("STOK_KODU")) hafizalisteSTOK_KODUSetText(f.asString());
    else if (name == QLatin1String("BARKOD")) hafizalisteBARKODSetText(f.asString());
}

void TDataModule2::hafizalisteSTOK_KODUSetText(const QString &text) { retailStockLookup(QStringLiteral("STOK_KODU"), text); }

void TDataModule2::hafizalisteBARKODSetText(const QString &text) { retailStockLookup(QStringLiteral("BARKOD"), text); }

void TDataModule2::retailStockLookup(const QString &keyField, const QString &text)
{
    Dataset &l = *hafizaliste;
    const bool byCode = keyField == QLatin1String("STOK_KODU");
    auto set = [&l](const char *f, const QVariant &v) { l.fieldByName(n(f)).setValue(v); };
    set(byCode ? "STOK_KODU" : "BARKOD", text);
    // An emptied code or barcode names no card: the line keeps what it holds.
    if (text.trimmed().isEmpty()) return;

    // The card is read as it is now, not from the list loaded when the screen
    // opened, so a card added or repriced meanwhile is found as it stands.
    if (findStockCard(sqlfaturastok, keyField, text)) {
        SqlQuery &c = *sqlfaturastok;
        auto card = [&c](const char *f) { return c.fieldByName(n(f)).value(); };
        // Code and barcode both come from the card, so a line found by one of them also gets the
        // other, in the card's own spelling.
        for (const char *f : {"STOK_KODU", "BARKOD", "STOK_ADI", "STOK_GRUBU", "MARKA", "MODEL", "SERI_NO"})
            set(f, card(f));
        set("MIKTAR", 1);
        set("BIRIMI", card("BIRIMI"));
        // One card price fills BIRIMFIYATI, TUTAR and PERAKENDE. TUTAR needs no multiplication
        // because the quantity has just been set to 1.
        const Money price = c.fieldByName(QStringLiteral("BIRIMFIYAT")).asMoney();
        set("BIRIMFIYATI", QVariant::fromValue(price));
        set("TUTAR", QVariant::fromValue(price));   // quantity 1
        set("KDV", card("KDV"));
        QString dahil;
        // The basket has no VAT choice of its own, so the flag comes from the parameters table,
        // which is opened on first use and then left open. Without the first module the flag stays
        // empty, which counts as a price without VAT.
        if (DataModule1) {
            if (!DataModule1->parametreler->isActive()) DataModule1->parametreler->open();
            dahil = DataModule1->parametreler->fieldByName(QStringLiteral("BIRIMFIYATKDV")).asString();
        }
        set("DAHILMI", dahil);
        set("MALIYET", card("MALIYET"));
        set("BIRIMMALIYET", card("MALIYET"));
        set("BAYI", card("BAYI"));
        set("TOPTAN", card("TOPTAN"));
        set("PERAKENDE", QVariant::fromValue(price));
        for (const char *f : {"PARA_BIRIMI", "OZELKOD1", "OZELKOD2"}) set(f, card(f));
        set("MALIYET_PARA_BIRIMI", card("PARA_BIRIMI"));
    } else {
        // STOK_KODU is not in this list, so a typed code stays visible on the line, unlike on an
        // invoice. MARKA, MODEL and BIRIMI also keep what they held.
        for (const char *f : {"STOK_ADI", "SERI_NO", "STOK_GRUBU", "DAHILMI", "PARA_BIRIMI", "OZELKOD1", "OZELKOD2",
                              "BARKOD", "MALIYET_PARA_BIRIMI"})
            set(f, QString());
        set("MIKTAR", 1);
        // BIRIMFIYATYTL has to be cleared along with the price. The currency is now empty, and the
        // calculation would otherwise carry the old lira price on.
        for (const char *f : {"BIRIMFIYATI", "TUTAR", "KDV", "MALIYET", "BIRIMMALIYET", "BAYI", "TOPTAN", "PERAKENDE",
                              "BIRIMFIYATYTL"})
            set(f, QVariant::fromValue(Money()));
    }
    // No totals are stored after this; retailTotals() sums the basket whenever it is asked.
    recomputeRetailLine();
}

// ---------------------------------------------------------------- former values

void TDataModule2::trackFormerValues(Dataset *ds, const QStringList &fields)
{
    // The remembered values are keyed by column position alone, with nothing to tell datasets
    // apart. Tracking a second dataset this way would mix up columns that share a position.
    QVector<int> cols;
    for (const QString &f : fields) cols << ds->fieldIndex(f);
    // On moving to another row or reloading, both values are set to what the row now holds.
    // Without this, a refused entry could bring back a number from the line visited before.
    const auto resync = [this, ds, cols] {
        for (int c : cols) {
            // A closed dataset has no row to read, so null is remembered instead.
            const QVariant v = ds->isActive() ? ds->field(c).value() : QVariant();
            m_formerValue[c] = v;
            m_currentValue[c] = v;
        }
    };
    connect(ds, &Dataset::currentChanged, this, resync);
    connect(ds, &Dataset::reset, this, resync);
    connect(ds, &Dataset::fieldChanged, this, [this, ds, cols](int col) {
        if (!cols.contains(col)) return;
        // The old current value has to move over before it is overwritten. If a quantity of 3 is
        // emptied, the former value becomes 3 and the current one null, and refuseEmptyNumber()
        // writes the 3 back. This needs fieldChanged to arrive before the edit rule runs.
        m_formerValue[col] = m_currentValue.value(col);
        m_currentValue[col] = ds->field(col).value();
    });
}
