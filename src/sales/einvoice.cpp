/*
 * Supplies the sending dialog's fixed choice lists and builds a sales invoice's identifier and
 * e_fatura draft row. captions() gives the texts for a box and choiceValue() turns the chosen
 * position back into the stored value, so both must be given the same list. eInvoiceDraft() joins
 * the header buffer's fields with the chosen values into a row in memory; writing it is left to
 * the caller.
 */
#include "sales/einvoice.h"

#include "kit/db/dataset.h"

#include <QUuid>

namespace sales {

const Choices &scenarioChoices()
{
    static const Choices c = {{QStringLiteral("Temel Fatura"), QStringLiteral("TEMELFATURA")},
                              {QStringLiteral("Ticari Fatura"), QStringLiteral("TICARIFATURA")},
                              {QStringLiteral("Kamu Fatura"), QStringLiteral("KAMU")},
                              {QStringLiteral("IHRACAT"), QStringLiteral("IHRACAT")},
                              {QStringLiteral("Hal Tipi Fatura"), QStringLiteral("HALTIPIFATURA")},
                              {QStringLiteral("YOLCUBERABERFATURA"), QStringLiteral("YOLCUBERABERFATURA")}};
    return c;
}

const Choices &copyKindChoices()
{
    static const Choices c = {{QStringLiteral("Asıl Belge"), QStringLiteral("false")},
                              {QStringLiteral("Suret Belge"), QStringLiteral("true")}};
    return c;
}

// "Tevkifat" must stay at position 2: the dialog selects WithholdingTypeIndex on an invoice that
// withholds VAT, and an entry inserted before it would make that position stand for another type.
const Choices &invoiceTypeChoices()
{
    static const Choices c = {{QStringLiteral("Satış"), QStringLiteral("SATIS")},
                              {QStringLiteral("İade"), QStringLiteral("IADE")},
                              {QStringLiteral("Tevkifat"), QStringLiteral("TEVKIFAT")},
                              {QStringLiteral("İstisna"), QStringLiteral("ISTISNA")},
                              {QStringLiteral("Sgk"), QStringLiteral("SGK")}};
    return c;
}

const Choices &headingKindChoices()
{
    static const Choices c = {{QStringLiteral("Standart Başlık"), QStringLiteral("0")},
                              {QStringLiteral("Sırasız Başlık"), QStringLiteral("1")}};
    return c;
}

QStringList captions(const Choices &choices)
{
    QStringList out;
    for (const Choice &c : choices) out << c.caption;
    return out;
}

// A combo box with nothing chosen reports -1; that and a position past the end give an empty
// string instead of reading outside the list.
QString choiceValue(const Choices &choices, int index)
{
    return index >= 0 && index < choices.size() ? choices[index].value : QString();
}

// Cuts at the last brace, then drops the first character: "{ab}c" becomes "{ab", then "ab".
// Without a brace the first character still goes, so "abc" gives "bc".
QString VirgulSil(const QString &text)
{
    const qsizetype brace = text.lastIndexOf(u'}');
    return (brace < 0 ? text : text.left(brace)).mid(1);
}

QString newEInvoiceId() { return VirgulSil(QUuid::createUuid().toString(QUuid::WithBraces).trimmed()).toUpper(); }

Row eInvoiceDraft(kit::Dataset &h, const QString &eId, const EInvoiceParams &p, const QDate &today)
{
    auto v = [&h](const char *f) { return h.fieldByName(QString::fromLatin1(f)).value(); };
    const QString none = QLatin1String("");
    // PERSONEL_KODU carries the chosen heading kind ("0" or "1"), not a person's code. The copy
    // kind and the payment code and note have no column in this row.
    return {{QStringLiteral("TARIH"), v("FATURATARIH")},
            {QStringLiteral("FATURA_TIPI"), QStringLiteral("e-Arşiv")},
            {QStringLiteral("BELGENO"), v("FATURANO")},
            {QStringLiteral("E_ID"), eId},
            {QStringLiteral("MUSTERI_NO"), v("HESAP_KODU")},
            {QStringLiteral("MUSTERI_ADI"), v("HESAP_ADI")},
            {QStringLiteral("VKN"), v("VNO")},
            {QStringLiteral("TCKN"), v("F_KIMLIKNO")},
            {QStringLiteral("TOPLAM"), v("TOPLAMTUTAR")},
            {QStringLiteral("KDV"), v("KDVTUTAR")},
            {QStringLiteral("GENELTOPLAM"), v("GENELTOPLAM")},
            {QStringLiteral("DURUM_KODU"), QStringLiteral("1")},
            {QStringLiteral("DURUM"), QStringLiteral("Dosya Oluşturuldu")},
            {QStringLiteral("XML_ADI"), none},
            {QStringLiteral("XML_YOL"), none},
            {QStringLiteral("SENARYO"), p.scenario},
            {QStringLiteral("FATURA_TURU"), p.invoiceType},
            {QStringLiteral("OLUSTURMA_TARIH"), today},
            {QStringLiteral("EMAIL"), none},
            {QStringLiteral("E_URN"), none},
            {QStringLiteral("SUBE_KODU"), none},
            {QStringLiteral("SUBE_ADI"), none},
            {QStringLiteral("PERSONEL_KODU"), p.headingKind},
            {QStringLiteral("PERSONEL_ADI"), none},
            {QStringLiteral("VKN_ODEME"), v("V_VERGINO_ODEME")}};
}

} // namespace sales
