/*
 * Finds the editor for a stored invoice and reads back what that editor needs. A header row
 * arrives either from a list's current record or from a query on number and kind; reopenInvoice
 * then looks up its TURU in a process-wide table of openers, which must have been registered
 * before. The reading half turns a ReopenKind into column lists, fills the header and line buffers
 * from them, and collects the jobs, retail sales and payment of a sales invoice. Rows travel as
 * maps with upper-case keys, since every lookup here spells the column names that way.
 */
#include "sales/invoicereopen.h"

#include "sales/invoicesave.h"

#include "collections/invoicepayment.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/text/dates.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sales {

namespace {

// Being local to the function, the table is built on first use, so an editor can register during
// static initialisation whatever order the files are initialised in.
QHash<QString, InvoiceEditorOpener> &editors()
{
    static QHash<QString, InvoiceEditorOpener> e;
    return e;
}

QStringList words(const char *text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); }

// The map's keys are case-sensitive, so names are raised to upper case whatever case the server
// reports; without it a lookup of "FATURANO" could miss and read as null.
InvoiceRow recordRow(const QSqlQuery &q)
{
    InvoiceRow row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toUpper(), q.value(i));
    return row;
}

// Sets the buffer's field of that name when the buffer has one.
void put(kit::Dataset &ds, const QString &field, const QVariant &value)
{
    // Editors of different kinds may have different buffers, so a column without a field is passed
    // over instead of failing the whole fill.
    kit::Field f = ds.findField(field);
    if (f.isValid()) f.setValue(value);
}

// These texts select the invoice's lines by FATURA_CINSI in fillBuffers and are matched against
// TURU in reopenKindOf, so each must equal the stored word exactly.
QString lineKindOf(ReopenKind kind)
{
    switch (kind) {
    case ReopenKind::Sales: return QStringLiteral("Satış Faturası");
    case ReopenKind::Warranty: return QStringLiteral("Garanti Faturası");
    case ReopenKind::Purchase: return QStringLiteral("Alış Faturası");
    case ReopenKind::ServicesBought: return QStringLiteral("Hizmet Faturası");
    }
    return {};
}

} // namespace

// Registering a kind a second time replaces its earlier opener.
void registerInvoiceEditor(const QString &kind, InvoiceEditorOpener opener) { editors().insert(kind, std::move(opener)); }

bool reopenInvoice(const InvoiceRow &row, const QString &host, const QString &ip, const ReopenCaller &caller)
{
    const auto it = editors().constFind(row.value(QStringLiteral("TURU")).toString());
    // The row is tested as well as the lookup, because an empty row would otherwise be looked up
    // under an empty TURU.
    if (row.isEmpty() || it == editors().constEnd()) return false;
    (*it)(row, host, ip, caller);
    return true;
}

InvoiceRow currentInvoiceRow(kit::Dataset &rows)
{
    // The values are copied into the map, so the result stays the same when the dataset later
    // moves to another record. A closed or empty dataset gives an empty row, which reopenInvoice
    // turns down.
    InvoiceRow row;
    if (!rows.isActive() || rows.isEmpty()) return row;
    for (int c = 0; c < rows.fieldCount(); ++c) row.insert(rows.fieldDefs()[c].name.toUpper(), rows.field(c).value());
    return row;
}

InvoiceRow readInvoiceRow(kit::Connection &conn, const QString &number, const QString &kind)
{
    // Number and kind are both needed in the condition: the number alone would also match an
    // invoice of another kind that carries the same one.
    QSqlQuery q = conn.select(QStringLiteral("SELECT * FROM fatura_ust WHERE FATURANO = :F AND TURU = :T"), {number, kind});
    return q.next() ? recordRow(q) : InvoiceRow();
}

QString invoiceGoneText(const QString &number, const QString &kind)
{
    return number + QStringLiteral(" Nolu ") + kind
           + QStringLiteral(" Bulunamadı. Başka bir kullanıcı iptal etmiş olabilir.");
}

bool reopenFromAccount(kit::Connection &conn, const QString &number, const QString &kind, const QString &host,
                       const QString &ip, QWidget *parent, std::function<void()> refresh)
{
    ReopenCaller caller;
    caller.parent = parent;
    caller.hideBillingButtons = true;
    caller.afterClose = std::move(refresh);
    // If the invoice is gone, readInvoiceRow returns an empty row and reopenInvoice answers false
    // without calling any opener; `refresh` is then not run either, so the caller must update its
    // own view.
    return reopenInvoice(readInvoiceRow(conn, number, kind), host, ip, caller);
}

// Tries each kind's stored word against `turu`, with exact and case-sensitive comparison; any
// other text gives no kind.
std::optional<ReopenKind> reopenKindOf(const QString &turu)
{
    for (ReopenKind k : {ReopenKind::Sales, ReopenKind::Warranty, ReopenKind::ServicesBought, ReopenKind::Purchase})
        if (turu == lineKindOf(k)) return k;
    return std::nullopt;
}

QStringList headerColumns(ReopenKind kind)
{
    QStringList c = words("FATURANO ISKYUZDE REFNO FATURATARIH VADETAR HESAP_KODU HESAP_ADI BANKA_NO KASA_NO KDVDH "
                          "YETKILISI VDAIRE VNO ADRES ACIKLAMA BANKA NAKIT ODEME TURU TOPLAMTUTAR KDVTUTAR ISKTUTAR "
                          "GENELTOPLAM DOLAR_KUR EURO_KUR");
    // The kinds add to the common list in steps, so a sales header gets the shared columns, the
    // vehicle and place columns, and then its e-invoice and withholding columns.
    if (kind == ReopenKind::Purchase || kind == ReopenKind::ServicesBought) c << QStringLiteral("OTVTUTAR");
    if (kind == ReopenKind::Sales || kind == ReopenKind::Warranty)
        c << words("TEKNISYEN KM SERVIS PLAKA_NO IL ILCE");
    if (kind == ReopenKind::Sales)
        c << words("SAAT ULKE TEVKIFAT TEVKIFATKDVTUTAR TEVBASLIK PAY PAYDA F_ILCE F_IL F_ULKE F_EPOSTA F_KIMLIKNO "
                   "E_URN V_VERGINO_ODEME PARA_BIRIMI");
    return c;
}

QStringList lineColumns(ReopenKind kind)
{
    QStringList c = words("FATURA_CINSI STOK_GRUBU STOKKODU STOKCINSI MARKA MODEL BIRIMI RENK MIKTAR KDV DAHILMI "
                          "PARA_BIRIMI BIRIMFIYATI BIRIMFIYATIYTL TOPLAMTUTARYTL ISKBIRIMFIYATYTL ISKONTOYTL "
                          "KDVTUTARIYTL SATIRTOPLAMIYTL CARIISK ISK1 ISK2 ISK3 SERINO BARKOD OZELKOD1 OZELKOD2");
    // The operation code goes back to every kind: a purchase saved again
    // writes it into its stock movements.
    c << QStringLiteral("ISLEM_KODU");
    if (kind == ReopenKind::Sales || kind == ReopenKind::Warranty) c << QStringLiteral("KZ");
    if (kind != ReopenKind::ServicesBought) c << QStringLiteral("MALIYET");
    if (kind == ReopenKind::Sales || kind == ReopenKind::Purchase) c << QStringLiteral("RAFNO");
    if (kind == ReopenKind::Sales)
        c << words("DONUSUM_KODU ISTISNA_KODU ISTISNA_MADDE ISTISNA_ACIKLAMA KALEMSIRANO TEVKIFAT_KODU TEVKIFAT_ADI "
                   "TEVKIFAT_YUZDE TEVKIFAT_TUTAR SERVISNO");
    return c;
}

QVariant reopenedDueDate(ReopenKind kind, const QVariant &stored)
{
    // Sales leaves the test to tarihbosmu, while the other kinds go on to the narrower test below.
    if (kind == ReopenKind::Sales) return kit::tarihbosmu(stored) ? QVariant() : stored;
    if (stored.isNull()) return {};
    // A text date is cut to its first 10 characters so a time part does not matter: "1899-12-30
    // 00:00:00" becomes 1899-12-30 and is shown as empty. A text that cannot be parsed gives an
    // invalid date, which differs from day zero, so the stored value is returned unchanged.
    const QDate d = stored.typeId() == QMetaType::QString ? QDate::fromString(stored.toString().left(10), Qt::ISODate)
                                                          : stored.toDate();
    return d == QDate(1899, 12, 30) ? QVariant() : stored;
}

void fillBuffers(kit::Connection &conn, ReopenKind kind, const InvoiceRow &row, kit::Dataset &header,
                 kit::Dataset &lines)
{
    TDataModule2::emptyBuffer(&lines);
    TDataModule2::emptyBuffer(&header);
    header.append();
    try {
        // A column the row does not hold reads as an invalid value and is still set, so it leaves
        // no earlier content in the field. Only VADETAR is converted on the way.
        for (const QString &c : headerColumns(kind))
            put(header, c, c == u"VADETAR" ? reopenedDueDate(kind, row.value(c)) : row.value(c));
        header.post();
    } catch (...) {
        // The half-filled record is cancelled before the error goes on, so the buffer is not left
        // in the middle of an append.
        header.cancel();
        throw;
    }

    const bool bought = kind == ReopenKind::Purchase || kind == ReopenKind::ServicesBought;
    // The left join keeps lines whose code has no stock card, such as free-text items. The card's
    // operation code gets its own alias because a.* already brings a column ISLEM_KODU.
    QSqlQuery q = conn.select(QStringLiteral("SELECT a.*, s.ISLEM_KODU AS KART_ISLEM_KODU FROM fatura_alt a "
                                             "LEFT JOIN stok s ON s.STOK_KODU = a.STOKKODU "
                                             "WHERE a.FATURANO = :F AND a.FATURA_CINSI = :K ORDER BY a.SN"),
                              {row.value(QStringLiteral("FATURANO")), lineKindOf(kind)});
    // Each column's place in the buffer and in the result, found once.
    std::vector<std::pair<int, int>> copy;
    const QSqlRecord rec = q.record();
    // Only columns present on both sides are copied; a missing one gives a negative index and is
    // dropped here, so the loop over the lines needs no further checks.
    for (const QString &c : lineColumns(kind)) {
        const int to = lines.fieldIndex(c), from = rec.indexOf(c);
        if (to >= 0 && from >= 0) copy.emplace_back(to, from);
    }
    const int code = lines.fieldIndex(QStringLiteral("ISLEM_KODU"));
    const int storedCode = rec.indexOf(QStringLiteral("ISLEM_KODU")), cardCode = rec.indexOf(QStringLiteral("KART_ISLEM_KODU"));
    while (q.next()) {
        lines.append();
        try {
            for (const auto &[to, from] : copy) lines.field(to).setValue(q.value(from));
            // This must follow the copy, which has just written the empty stored code into the
            // same field. A purchase line stored with "" whose card says "A1" ends up with "A1"; a
            // line that has its own code keeps it, and sales and warranty lines are left as
            // stored.
            if (bought && code >= 0 && q.value(storedCode).toString().isEmpty())
                lines.field(code).setValue(q.value(cardCode));
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
    }
    // Appending leaves the buffer on the last line, so it is put back on the first one for the
    // editor.
    if (!lines.isEmpty()) lines.first();
}

SalesReopen readSalesExtras(kit::Connection &conn, const InvoiceRow &row)
{
    SalesReopen r;
    const QString number = row.value(QStringLiteral("FATURANO")).toString();
    // SERVIS decides which source is read: "1" reads the service jobs and their parts, anything
    // else the retail sales. The other lists stay empty.
    r.billsJobs = row.value(QStringLiteral("SERVIS")).toString() == u"1";
    r.taxNumber = !row.value(QStringLiteral("VNO")).toString().isEmpty();
    if (r.billsJobs) {
        QSqlQuery links = conn.select(
            QStringLiteral("SELECT SERVISNO, PLAKA FROM fatura_servis WHERE FATURANO = :F ORDER BY SN"), {number});
        while (links.next()) {
            // Both lists grow together, so plates[i] belongs to jobs[i].
            r.jobs << links.value(0).toString();
            r.plates << links.value(1).toString();
        }
        // One query per job keeps the parts grouped in the order of `jobs`: two jobs with 3 and 2
        // parts give five entries, the first three for the first job.
        for (const QString &job : std::as_const(r.jobs)) {
            QSqlQuery parts = conn.select(QStringLiteral("SELECT STOK_KODU, STOK_ADI, MIKTAR FROM parca "
                                                         "WHERE SERVISNO = :S ORDER BY SN"),
                                          {job});
            while (parts.next())
                r.jobLines.push_back({job, parts.value(0).toString(), parts.value(1).toString(),
                                      kit::Money::fromString(parts.value(2).toString())});
        }
    } else {
        QSqlQuery sales = conn.select(
            QStringLiteral("SELECT PERAKENDE_REFNO FROM p_arsiv WHERE FATURANO = :F ORDER BY SN"), {number});
        while (sales.next()) r.sales << sales.value(0).toString();
    }

    r.payment = readStoredPayment(conn, row, collections::InvoiceSide::Sale);
    return r;
}

std::optional<collections::InvoicePayment> readStoredPayment(kit::Connection &conn, const InvoiceRow &row,
                                                             collections::InvoiceSide side)
{
    // An open invoice is settled from the header row alone, without a query.
    if (row.value(QStringLiteral("ODEME")).toString() != ClosedInvoice) return std::nullopt;
    // The collection or payment row the save wrote beside the invoice's own.
    QSqlQuery c = conn.select(QStringLiteral("SELECT ISLEM, TARIH, PERSONELADI, ACIKLAMA, KASA_NO, BANKA_NO, NAKIT, "
                                             "BANKA, KASA_ONAY, BANKA_ONAY FROM hesaphareket "
                                             "WHERE ISLEMNO = :F AND ISLEMTURU = :T AND YER = :Y ORDER BY SN LIMIT 1"),
                              {row.value(QStringLiteral("FATURANO")), collections::paymentFamily(side),
                               collections::invoiceWord(side)});
    // A row without an ISLEM names no way of payment and counts as no payment.
    if (!c.next() || c.value(0).toString().isEmpty()) return std::nullopt;
    // The values are read by position, so the indexes below must follow the SELECT list when a
    // column is added or moved.
    collections::InvoicePayment p;
    p.kind = c.value(0).toString();
    p.date = c.value(1).toDate();
    p.staff = c.value(2).toString();
    p.note = c.value(3).toString();
    p.box = c.value(4).toString();
    p.bank = c.value(5).toString();
    p.cash = kit::Money::fromString(c.value(6).toString());
    p.bankAmount = kit::Money::fromString(c.value(7).toString());
    // Only a capital "X" sets the flag; null, empty or any other text leaves it false.
    p.toBox = c.value(8).toString() == u"X";
    p.toBank = c.value(9).toString() == u"X";
    return p;
}

} // namespace sales
