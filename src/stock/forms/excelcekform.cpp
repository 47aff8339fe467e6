/*
 * Brings stock data from a spreadsheet into the database by way of an in-memory preview table. The
 * base kit::SheetImportForm receives the table and the field descriptions and supplies the
 * choosers, the grid and the common buttons. rows() turns the preview into StockImportRow values,
 * which one button hands to the card import and the other, after a confirmation, reduces to lines
 * for the stock count load. The field names tie the table, the choosers, the grid order and rows()
 * together, so a new field has to be added to all of them.
 */
#include "stock/forms/excelcekform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/wraprow.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "stock/stockcount.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

Texcelcekfrm *excelcekfrm = nullptr;

namespace {

using kit::FieldType;

// Creates a new preview table, which the constructor hands to the base form. The numbers are the
// text lengths, such as 25 for a stock code. Price, rate and quantity columns must stay Money,
// because rows() reads them with value<kit::Money>(), and QVariant gives a default value instead
// of an error when the type cannot be converted.
kit::MemTable *hafizastok()
{
    return new kit::MemTable(QStringLiteral("hafizastok"),
                             {{QStringLiteral("STOK_KODU"), FieldType::String, 25},
                              {QStringLiteral("STOK_ADI"), FieldType::String, 50},
                              {QStringLiteral("STOK_GRUBU"), FieldType::String, 30},
                              {QStringLiteral("MARKA"), FieldType::String, 30},
                              {QStringLiteral("MODEL"), FieldType::String, 30},
                              {QStringLiteral("BARKOD"), FieldType::String, 30},
                              {QStringLiteral("PARA_BIRIMI"), FieldType::String, 10},
                              {QStringLiteral("BIRIMIFIYAT"), FieldType::Money},
                              {QStringLiteral("MALIYET"), FieldType::Money},
                              {QStringLiteral("BAYI"), FieldType::Money},
                              {QStringLiteral("TOPTAN"), FieldType::Money},
                              {QStringLiteral("KDV"), FieldType::Money},
                              {QStringLiteral("RENK"), FieldType::String, 25},
                              {QStringLiteral("BIRIMI"), FieldType::String, 15},
                              {QStringLiteral("SERINO"), FieldType::String, 50},
                              {QStringLiteral("MIKTAR"), FieldType::Money},
                              {QStringLiteral("RAFNO"), FieldType::String, 25}});
}

// The choosers in the form's order; the preview shows the captions in the grid's order.
QList<kit::SheetField> stockFields()
{
    // Each entry holds the field name, the chooser's label, the preview caption and the message
    // for a column that must be chosen. Only STOK_KODU and STOK_ADI have such a message; the
    // others leave it empty.
    return {
        {QStringLiteral("STOK_KODU"), QStringLiteral("Stok Kodu :"), QStringLiteral("Stok Kodu"),
         QStringLiteral("Stok Kodunun Sütun Numarası Belirtilmek Zorundadır.")},
        {QStringLiteral("STOK_ADI"), QStringLiteral("Stok Adı :"), QStringLiteral("Stok Adı"),
         QStringLiteral("Stok Adının Sütun Numarası Belirtilmek Zorundadır.")},
        {QStringLiteral("STOK_GRUBU"), QStringLiteral("Stok Grubu :"), QStringLiteral("Stok Grubu"), {}},
        {QStringLiteral("MARKA"), QStringLiteral("Marka :"), QStringLiteral("Marka"), {}},
        {QStringLiteral("MODEL"), QStringLiteral("Model :"), QStringLiteral("Model"), {}},
        {QStringLiteral("BARKOD"), QStringLiteral("Barkod :"), QStringLiteral("Barkod"), {}},
        {QStringLiteral("PARA_BIRIMI"), QStringLiteral("Para Birimi :"), QStringLiteral("Para Birimi"), {}},
        {QStringLiteral("BIRIMIFIYAT"), QStringLiteral("Birim Fiyatı :"), QStringLiteral("Birim Fiyat"), {}},
        {QStringLiteral("MALIYET"), QStringLiteral("Maliyet Fiyatı :"), QStringLiteral("Maliyet"), {}},
        {QStringLiteral("BAYI"), QStringLiteral("Bayi Fiyatı :"), QStringLiteral("Bayi Fiyatı"), {}},
        {QStringLiteral("TOPTAN"), QStringLiteral("Toptan Fiyatı :"), QStringLiteral("Toptan Fiyatı"), {}},
        {QStringLiteral("KDV"), QStringLiteral("Kdv :"), QStringLiteral("Kdv"), {}},
        {QStringLiteral("RENK"), QStringLiteral("Renk :"), QStringLiteral("Renk"), {}},
        {QStringLiteral("BIRIMI"), QStringLiteral("Birimi :"), QStringLiteral("Birim"), {}},
        {QStringLiteral("SERINO"), QStringLiteral("Seri No :"), QStringLiteral("Seri No"), {}},
        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar :"), QStringLiteral("Miktar"), {}},
        {QStringLiteral("RAFNO"), QStringLiteral("RafNo :"), QStringLiteral("RAFNO"), {}},
    };
}

// Holds the same seventeen fields as stockFields() in another order: group, code, name and
// quantity come first, the prices last.
const QStringList GridOrder{
    QStringLiteral("STOK_GRUBU"), QStringLiteral("STOK_KODU"), QStringLiteral("STOK_ADI"), QStringLiteral("MIKTAR"),
    QStringLiteral("BIRIMI"), QStringLiteral("MARKA"), QStringLiteral("MODEL"), QStringLiteral("RENK"),
    QStringLiteral("SERINO"), QStringLiteral("BARKOD"), QStringLiteral("RAFNO"), QStringLiteral("KDV"),
    QStringLiteral("PARA_BIRIMI"), QStringLiteral("BIRIMIFIYAT"), QStringLiteral("MALIYET"), QStringLiteral("BAYI"),
    QStringLiteral("TOPTAN")};

} // namespace

// The base constructor runs first and creates cxGrid1, cxButton3 and the button row, so the body
// only arranges and connects them.
Texcelcekfrm::Texcelcekfrm(QWidget *parent)
    : kit::SheetImportForm(QStringLiteral("Excelden Veri Çek (STOK TRANSFERİ)"), hafizastok(), stockFields(), 4,
                             parent)
{
    setObjectName(QStringLiteral("excelcekfrm"));
    resize(1100, 700);
    cxGrid1->setColumns(GridOrder);
    cxButton5 = kit::formButton(this, "cxButton5", QStringLiteral("Sayım Güncelle"));
    // Positions count from zero, so the button becomes the fourth item of the base form's row.
    // Changing the items before it in that row shifts its place.
    buttons()->insertWidget(3, cxButton5);
    connect(cxButton3, &QPushButton::clicked, this, &Texcelcekfrm::cxButton3Click);
    connect(cxButton5, &QPushButton::clicked, this, &Texcelcekfrm::cxButton5Click);
    excelcekfrm = this;
}

Texcelcekfrm::~Texcelcekfrm()
{
    // Leaves the global alone if a newer window has already taken it over.
    if (excelcekfrm == this) excelcekfrm = nullptr;
}

// Gives one StockImportRow for each row of the memory table, in the same order and including blank
// ones; leaving rows out is up to the caller.
std::vector<stock::StockImportRow> Texcelcekfrm::rows() const
{
    kit::MemTable &m = *memory();
    std::vector<stock::StockImportRow> out;
    out.reserve(size_t(m.storeRowCount()));
    // Both helpers take the table's field name, which must be spelled as in hafizastok().
    const auto text = [&](int r, const char *f) { return m.storeValue(r, QString::fromLatin1(f)).toString(); };
    const auto money = [&](int r, const char *f) { return m.storeValue(r, QString::fromLatin1(f)).value<kit::Money>(); };
    for (int r = 0; r < m.storeRowCount(); ++r) {
        stock::StockImportRow row;
        row.code = text(r, "STOK_KODU");
        row.name = text(r, "STOK_ADI");
        row.group = text(r, "STOK_GRUBU");
        row.make = text(r, "MARKA");
        row.model = text(r, "MODEL");
        row.barcode = text(r, "BARKOD");
        row.currency = text(r, "PARA_BIRIMI");
        row.colour = text(r, "RENK");
        row.unit = text(r, "BIRIMI");
        row.serialNo = text(r, "SERINO");
        row.shelf = text(r, "RAFNO");
        // The column names differ from the row's members here: BIRIMIFIYAT is the sale price, BAYI
        // the dealer price and TOPTAN the wholesale price. KDV goes into vatRate, a rate and not
        // an amount of tax.
        row.salePrice = money(r, "BIRIMIFIYAT");
        row.cost = money(r, "MALIYET");
        row.dealerPrice = money(r, "BAYI");
        row.wholesalePrice = money(r, "TOPTAN");
        row.vatRate = money(r, "KDV");
        row.quantity = money(r, "MIKTAR");
        out.push_back(row);
    }
    return out;
}

void Texcelcekfrm::cxButton3Click()
{
    // The base form decides whether the transfer may start; on a refusal nothing is gathered or
    // written.
    if (!transferAllowed()) return;
    const std::vector<stock::StockImportRow> gathered = rows();
    // served() runs the import and deals with a StockImportRefused; the completion message below
    // appears only when it returns true.
    const bool done = kit::served<stock::StockImportRefused>([&] {
        stock::importStockCards(DataModule1->baglanti1, gathered, QDate::currentDate());
    });
    if (done) kit::Msg::notice(QStringLiteral("AKTARIM TAMAMLANDI"));
}

void Texcelcekfrm::cxButton5Click()
{
    // Without a loaded preview the load would only wipe the stock.
    if (memory()->isEmpty()) {
        kit::Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Lütfen ilk olarak kontrol için hafıza yüklemesi yapınız"),
                       QMessageBox::Critical);
        return;
    }
    // No is the default button, and only an explicit Yes goes on, since the load clears balances
    // and movements. Closing the box counts as a refusal.
    const QMessageBox::StandardButton answer = kit::Msg::show(
        QStringLiteral("Uyarı"),
        QStringLiteral("Stok bakiyeleri sıfırlanacak Stok hareket  silinecek\rDevam Etmek İstiyor musunuz?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;

    // In rows() a field without a sheet column and a blank cell would look alike, both as empty
    // text, so the choosers themselves are asked. A result above 0 means that a column was chosen.
    const bool shelfMapped = kit::sheetColumnOfChoice(chooser(QStringLiteral("RAFNO"))->currentText()) > 0;
    const bool barcodeMapped = kit::sheetColumnOfChoice(chooser(QStringLiteral("BARKOD"))->currentText()) > 0;
    std::vector<stock::CountLoadLine> lines;
    const std::vector<stock::StockImportRow> gathered = rows();
    for (const stock::StockImportRow &r : gathered) {
        if (r.code.trimmed().isEmpty()) continue;   // a blank line of the sheet names no card
        stock::CountLoadLine l;
        // The code goes on as it was read; the trim above serves only the test for a blank line.
        // Group, currency, colour, prices and VAT rate of the sheet take no part in a count load.
        l.code = r.code;
        l.name = r.name;
        l.serialNo = r.serialNo;
        l.unit = r.unit;
        l.make = r.make;
        l.model = r.model;
        l.quantity = r.quantity;
        // Set only when the sheet has such a column; otherwise shelf, and likewise barcode below,
        // keeps the default of CountLoadLine.
        if (shelfMapped) l.shelf = r.shelf;
        if (barcodeMapped) l.barcode = r.barcode;
        lines.push_back(l);
    }
    // Counts the rows of the preview, not the lines to be loaded: with 120 rows of which 3 have no
    // code, it shows 120 while load() receives 117.
    kit::Msg::notice(QString::number(gathered.size()));
    const bool done = kit::served<stock::StockImportRefused>([&] {
        // All lines go over in a single call, so load() sees the whole count at once and not card
        // by card.
        stock::StockCount(DataModule1->baglanti1).load(lines);
    });
    if (done) kit::Msg::notice(QStringLiteral("Tamamlandı"));
}
