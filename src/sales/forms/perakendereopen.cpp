// The retail counter taking back a stored sale.
#include "sales/forms/perakendeform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"

#include <QComboBox>
#include <QLineEdit>

using kit::Money;

namespace {

// A column that is absent from the row and one stored as null both give a zero amount.
Money money(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QString::fromLatin1(column));
    return v.isNull() ? Money() : Money::fromString(v.toString());
}

QString text(const QVariantMap &row, const char *column) { return row.value(QString::fromLatin1(column)).toString(); }

// Copies `from` columns into the current record of `to`, renaming where the
// buffer's name differs.
void copyColumns(const QVariantMap &from, kit::Dataset &to, std::initializer_list<std::pair<const char *, const char *>> cols)
{
    // A null target means the buffer's column has the same name. With {"PERSONELADI",
    // "PERSONEL_ADI"} the value is read under the first name and written under the second. The
    // caller must have put the record into append or edit.
    for (const auto &[source, target] : cols) {
        const QString name = QString::fromLatin1(target ? target : source);
        to.fieldByName(name).setValue(from.value(QString::fromLatin1(source)));
    }
}

} // namespace

// Fills the screen, then the form's own fields, then the header and line buffers. Nothing is
// caught here, so an error while filling the buffers reaches the caller with the sale partly
// loaded.
void Tperakendefrm::satisiAc(const sales::StoredSale &sale)
{
    const QVariantMap &h = sale.header;
    kit::Dataset &top = *DataModule2->hafizalisteust;
    kit::Dataset &basket = *DataModule2->hafizaliste;
    TDataModule2::emptyBuffer(DataModule2->hafizaliste);
    TDataModule2::emptyBuffer(DataModule2->hafizalisteust);

    kayitdurum = QStringLiteral("Eski");
    formdurum = QStringLiteral("2");

    cxTextEdit1->setText(text(h, "REFNO"));
    cxDateEdit1->setDate(h.value(QStringLiteral("TARIH")).toDate());
    // Fills the two fields and nothing else; the data module receives these rates when kurlariAl
    // next reads them.
    showRates({money(h, "DOLAR_KUR"), money(h, "EURO_KUR")});
    // The type first: its change rule would otherwise replace the saved code and name.
    cxComboBox1->setCurrentText(text(h, "MUSTERI_TURU"));
    cxButtonEdit1->setText(text(h, "HESAP_KODU"));
    cxTextEdit5->setText(text(h, "HESAP_ADI"));
    const QString staff = text(h, "PERSONELADI");
    // The seller may no longer be in the staff list. A combo box that is not editable ignores a
    // text it does not contain, so the saved name is added first.
    if (cxLookupComboBox1->findText(staff) < 0) cxLookupComboBox1->addItem(staff);
    cxLookupComboBox1->setCurrentText(staff);
    cxTextEdit2->setText(text(h, "ACIKLAMA"));
    // In the order of Totals: TUTAR is the subtotal and TOPLAMTUTAR the grand total.
    m_totals = {money(h, "TUTAR"), money(h, "ISKTUTAR"), money(h, "KDVTUTAR"), money(h, "TOPLAMTUTAR"), money(h, "KZ")};
    showTotals();

    ODEMETURU = text(h, "ODEME_TURU");
    FISREFNO = text(h, "REFNO");
    // Goes back with the sale number on a cancel, and as loadedVersion on a confirm.
    SURUM = h.value(QStringLiteral("SURUM")).toLongLong();
    HESAP_KODU = text(h, "HESAP_KODU");
    HESAP_ADI = text(h, "HESAP_ADI");
    // The reference comes beside the header, not as one of its columns.
    HESAPREFNO = sale.accountRef;

    top.append();
    copyColumns(h, top,
                {{"REFNO", nullptr}, {"TARIH", nullptr}, {"DOLAR_KUR", nullptr}, {"EURO_KUR", nullptr},
                 {"MUSTERI_TURU", nullptr}, {"HESAP_KODU", nullptr}, {"HESAP_ADI", nullptr},
                 {"PERSONELADI", "PERSONEL_ADI"}, {"ACIKLAMA", nullptr}, {"ODEME_TURU", nullptr}, {"ISKTUTAR", nullptr},
                 {"KDVTUTAR", nullptr}, {"TOPLAMTUTAR", nullptr}, {"TUTAR", nullptr}, {"HOST", nullptr}, {"IP", nullptr},
                 {"KULLANICI_ADI", nullptr}, {"KZ", nullptr}, {"PERSONEL", nullptr}});
    top.post();

    for (const QVariantMap &l : sale.lines) {
        basket.append();
        // The stored SATIRTOPLAMYTL and the basket's SATIRTOPLAMIYTL differ by one letter; without
        // the rename the line total would miss the column the grid sums.
        copyColumns(l, basket,
                    {{"MARKA", nullptr}, {"MODEL", nullptr}, {"RENK", nullptr}, {"BIRIMI", nullptr}, {"DAHILMI", nullptr},
                     {"BARKOD", nullptr}, {"KDV", nullptr}, {"ISKONTO", nullptr}, {"BIRIMFIYATI", nullptr},
                     {"TOPLAMTUTARYTL", nullptr}, {"ISKONTOYTL", nullptr}, {"KDVTUTARIYTL", nullptr},
                     {"SATIRTOPLAMYTL", "SATIRTOPLAMIYTL"}, {"STOK_GRUBU", nullptr}, {"STOK_KODU", nullptr},
                     {"STOK_ADI", nullptr}, {"SERI_NO", nullptr}, {"TUTAR", nullptr}, {"MALIYET", nullptr},
                     {"BAYI", nullptr}, {"TOPTAN", nullptr}, {"KZ", nullptr}, {"BIRIMMALIYET", nullptr},
                     {"PARA_BIRIMI", nullptr}, {"OZELKOD1", nullptr}, {"OZELKOD2", nullptr}, {"MIKTAR", nullptr}});
        basket.post();
    }
    // No ready line is added, so the count equals the stored lines: a sale of three shows 3.
    basket.first();
    kalemsayisi();
}
