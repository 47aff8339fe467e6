/*
 * Sets up a spreadsheet import for customers and passes the previewed rows on to the accounts
 * import. The constructor gives the base form the memory table for the preview and the list of
 * fields that can be taken from the sheet, then opens the grid's columns for correction. The
 * transfer button asks transferAllowed first, copies the table into plain structs with rows(), and
 * imports them all in one call dated today. The field names tie the table, the sheet fields, the
 * grid and rows() together, so a renamed field has to change in all four.
 */
#include "accounts/forms/excelcekmusteriform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QPushButton>

Texcelcekmusterifrm *excelcekmusterifrm = nullptr;

namespace {

using kit::FieldType;

// KAYIT_TARIH, DURUM and HESAPREFNO are neither read from the sheet nor shown in the grid; GRUBU
// is shown but has no sheet field.
kit::MemTable *hafizamusteri()
{
    return new kit::MemTable(QStringLiteral("hafizamusteri"),
                             {{QStringLiteral("KAYIT_TARIH"), FieldType::Date},
                              {QStringLiteral("DURUM"), FieldType::String, 25},
                              {QStringLiteral("HESAP_KODU"), FieldType::String, 25},
                              {QStringLiteral("HESAPREFNO"), FieldType::String, 25},
                              {QStringLiteral("GRUBU"), FieldType::String, 25},
                              {QStringLiteral("HESAP_ADI"), FieldType::String, 255},
                              {QStringLiteral("VDAIRE"), FieldType::String, 50},
                              {QStringLiteral("VNO"), FieldType::String, 25},
                              {QStringLiteral("ADRES"), FieldType::String, 255},
                              {QStringLiteral("BORC_TOPLAM"), FieldType::Money},
                              {QStringLiteral("ALACAK_TOPLAM"), FieldType::Money},
                              {QStringLiteral("BAKIYE"), FieldType::Money},
                              {QStringLiteral("ADRES2"), FieldType::String, 255}});
}

// Each entry holds the table field, a label, a column title and a message. Only HESAP_KODU and
// HESAP_ADI carry a message, saying that their column number must be given; the others leave it
// empty. Each field named here must also exist in hafizamusteri().
QList<kit::SheetField> customerFields()
{
    return {
        {QStringLiteral("HESAP_KODU"), QStringLiteral("Hesap Kodu :"), QStringLiteral("Hesap Kodu"),
         QStringLiteral("Müşteri Kodunun Sütun Numarası Belirtilmek Zorundadır.")},
        {QStringLiteral("HESAP_ADI"), QStringLiteral("Hesap Adı :"), QStringLiteral("Hesap Adı"),
         QStringLiteral("Hesap Adının Sütun Numarası Belirtilmek Zorundadır.")},
        {QStringLiteral("VDAIRE"), QStringLiteral("Vergi D. :"), QStringLiteral("Vergi Dairesi"), {}},
        {QStringLiteral("VNO"), QStringLiteral("Vergi No :"), QStringLiteral("Vergi No"), {}},
        {QStringLiteral("ADRES"), QStringLiteral("Adres :"), QStringLiteral("Adres"), {}},
        {QStringLiteral("ADRES2"), QStringLiteral("Adres 2 :"), QStringLiteral("Adres 2"), {}},
        {QStringLiteral("BORC_TOPLAM"), QStringLiteral("Borç Toplam :"), QStringLiteral("Borç Toplam"), {}},
        {QStringLiteral("ALACAK_TOPLAM"), QStringLiteral("Alacak Toplam :"), QStringLiteral("Alacak Toplam"), {}},
        {QStringLiteral("BAKIYE"), QStringLiteral("Bakiye :"), QStringLiteral("Bakiye"), {}},
    };
}

const QStringList GridOrder{QStringLiteral("HESAP_KODU"), QStringLiteral("GRUBU"),       QStringLiteral("HESAP_ADI"),
                            QStringLiteral("VDAIRE"),     QStringLiteral("VNO"),         QStringLiteral("ADRES"),
                            QStringLiteral("BORC_TOPLAM"), QStringLiteral("ALACAK_TOPLAM"), QStringLiteral("BAKIYE"),
                            QStringLiteral("ADRES2")};

} // namespace

Texcelcekmusterifrm::Texcelcekmusterifrm(QWidget *parent)
    : kit::SheetImportForm(QStringLiteral("Excelden Veri Çek (MÜŞTERİ TRANSFERİ)"), hafizamusteri(),
                             customerFields(), 3, parent)
{
    setObjectName(QStringLiteral("excelcekmusterifrm"));
    resize(1000, 680);
    cxGrid1->setColumns(GridOrder);
    // GRUBU is not among the sheet fields, so no title comes from customerFields() and it gets one
    // here.
    cxGrid1->setCaption(QStringLiteral("GRUBU"), QStringLiteral("Grubu"));
    // The preview may still be corrected before the transfer.
    for (const QString &f : GridOrder) cxGrid1->setColumnEditable(f, true);
    connect(cxButton3, &QPushButton::clicked, this, &Texcelcekmusterifrm::cxButton3Click);
    excelcekmusterifrm = this;
}

Texcelcekmusterifrm::~Texcelcekmusterifrm()
{
    if (excelcekmusterifrm == this) excelcekmusterifrm = nullptr;
}

std::vector<accounts::CustomerImportRow> Texcelcekmusterifrm::rows() const
{
    kit::MemTable &m = *memory();
    // A row still being edited is posted first, so that a correction typed just before the
    // transfer is included. This changes the table although the method is const.
    if (m.isEditing()) m.post();
    std::vector<accounts::CustomerImportRow> out;
    out.reserve(size_t(m.storeRowCount()));
    // Values are read by row index, without moving the table's current row. QVariant turns an
    // unset value into an empty string here, and into a default Money in the helper below.
    const auto text = [&](int r, const char *f) { return m.storeValue(r, QString::fromLatin1(f)).toString(); };
    const auto money = [&](int r, const char *f) { return m.storeValue(r, QString::fromLatin1(f)).value<kit::Money>(); };
    for (int r = 0; r < m.storeRowCount(); ++r) {
        accounts::CustomerImportRow row;
        row.code = text(r, "HESAP_KODU");
        row.name = text(r, "HESAP_ADI");
        row.taxOffice = text(r, "VDAIRE");
        row.taxNo = text(r, "VNO");
        row.address = text(r, "ADRES");
        row.address2 = text(r, "ADRES2");
        // Debit and credit travel as separate totals; BAKIYE and GRUBU are not copied, so edits to
        // them stay in the preview.
        row.debit = money(r, "BORC_TOPLAM");
        row.credit = money(r, "ALACAK_TOPLAM");
        out.push_back(row);
    }
    return out;
}

void Texcelcekmusterifrm::cxButton3Click()
{
    if (!transferAllowed()) return;
    // Gathered outside the try, so the catch below covers the import alone.
    const std::vector<accounts::CustomerImportRow> gathered = rows();
    try {
        accounts::importCustomers(DataModule1->baglanti1, gathered, QDate::currentDate());
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // Leaving here keeps the completion notice for a successful import; the form stays open
        // with its rows either way.
        return;
    }
    kit::Msg::notice(QStringLiteral("AKTARIM TAMAMLANDI"));
}
