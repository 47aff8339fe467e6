// The report side of the second data module: the report datasets that offer
// the document buffers and a few shared queries to templates under fixed user
// names, the report components the forms load their templates into, and the
// layouts built into those components, which stand until a template file is
// loaded (a workshop without its template files still gets a usable print,
// and the designer opens on something to save under the expected name).
//
// The dataset user names and field names are the contract with every
// template file; the layouts themselves are free.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/template.h"

using namespace kit::report;

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list) out << QString::fromUtf8(s);
    return out;
}

// The letterhead fields of the company row.
QStringList companyFields()
{
    return names({"SN", "SIRKET_KODU", "KISA_SIRKET_ADI", "SIRKET_UNVANI", "YETKILI", "TELEFON1", "TELEFON2",
                  "TELEFON3", "FAXNO", "VERGIDAIRESI", "VERGINO", "ADRES", "E-POSTA", "WEB"});
}

const QString Money2 = QStringLiteral(",0.00");

// ---------------------------------------------------------------- layout helpers

// Builds one layout; objects get the next free "MemoN" unless named.
class Layout {
public:
    Template t;

    explicit Layout(const QString &title) { t.title = title; }

    TextObject &text(Band &b, const QRectF &r, const QString &s, double size = 9)
    {
        return b.addText(t.uniqueName(QStringLiteral("Memo")), r, s).setFontSize(size);
    }
    TextObject &named(Band &b, const char *name, const QRectF &r, const QString &s, double size = 9)
    {
        return b.addText(QString::fromLatin1(name), r, s).setFontSize(size);
    }
    TextObject &money(Band &b, const QRectF &r, const QString &s, double size = 9)
    {
        return text(b, r, s, size).setNumberFormat(Money2).setAlign(HAlign::Right);
    }
    void line(Band &b, double x, double y, double w, double width = 0.3)
    {
        b.addLine(t.uniqueName(QStringLiteral("Line")), {x, y}, {x + w, y}).lineWidth = width;
    }

    // The company's letterhead, 24 mm high, across `width` mm from `top` of
    // `b`: name, address, telephones, e-mail, web, tax data; `dataset` is the
    // company dataset.
    void letterhead(Band &b, double x, double width, const QString &dataset, double top = 0)
    {
        const QString d = dataset + QLatin1Char('.');
        text(b, {x, top, width, 10}, QStringLiteral("[%1\"SIRKET_UNVANI\"]").arg(d), 11).setBold();
        text(b, {x, top + 10, width, 14},
             QStringLiteral("[%1\"ADRES\"]\nTel: [%1\"TELEFON1\"] [%1\"TELEFON2\"]  Faks: [%1\"FAXNO\"]\n"
                            "[%1\"E-POSTA\"]  [%1\"WEB\"]\nV.D.: [%1\"VERGIDAIRESI\"]  V.No: [%1\"VERGINO\"]")
                 .arg(d),
             7);
    }

    struct Column {
        QString caption;
        QString expression;
        double width;
        bool amount = false;      // right-aligned with thousands separators and two decimals
        QString format = {};      // another number format (right-aligned)
    };

    // Column heads in `head` and the cells in `rows`, side by side from x 0;
    // each cell framed so that the rows read as a table.
    void columns(Band &head, Band &rows, const QList<Column> &cols, double size = 8)
    {
        double x = 0;
        for (const Column &c : cols) {
            TextObject &h = text(head, {x, head.height - 6, c.width, 6}, c.caption, size);
            h.setBold().setFill(QColor(0xe8, 0xe8, 0xe8));
            h.setFrame(QStringLiteral("all"));
            TextObject &v = text(rows, {x, 0, c.width, rows.height}, c.expression, size);
            v.setFrame(QStringLiteral("left,right,bottom"));
            if (c.amount) v.setNumberFormat(Money2);
            else if (!c.format.isEmpty()) v.setNumberFormat(c.format);
            if (c.amount || !c.format.isEmpty()) {
                v.setAlign(HAlign::Right);
                h.setAlign(HAlign::Right);
            }
            x += c.width;
        }
    }

    // A list: the column heads at the top of every page (a band `headHeight`
    // mm high) and under them a row for each record of `dataset`.
    Band &table(const char *dataset, const QList<Column> &cols, double headHeight = 7)
    {
        Band &head = t.addBand(BandType::PageHeader, QStringLiteral("PageHeader1"), headHeight);
        Band &rows = t.addBand(BandType::MasterData, QStringLiteral("MasterData1"), 6).setDataset(QString::fromLatin1(dataset));
        rows.setStretch();
        columns(head, rows, cols);
        return rows;
    }

    // Captioned amounts one under the other at the right edge of an A4
    // portrait band (caption up to x 156, amount to x 190); the last in bold.
    void totals(Band &b, double top, const QList<std::pair<QString, QString>> &rows, double step = 6)
    {
        for (int i = 0; i < rows.size(); ++i) {
            const bool last = i == rows.size() - 1;
            text(b, {96, top + i * step, 60, step}, rows[i].first).setAlign(HAlign::Right).setBold(last);
            money(b, {156, top + i * step, 34, step}, rows[i].second).setBold(last);
        }
    }

    // "Sayfa n / m" and the print date at the foot of every page.
    void pageFooter(double width)
    {
        Band &f = t.addBand(BandType::PageFooter, QStringLiteral("PageFooter1"), 7);
        text(f, {0, 1, width / 2, 5}, QStringLiteral("Rapor Tarihi: [Now]"), 7).setDateFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        text(f, {width / 2, 1, width / 2, 5}, QStringLiteral("Sayfa [Page#] / [TotalPages#]"), 7).setAlign(HAlign::Right);
    }
};

QString f(const char *dataset, const char *field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(dataset), QString::fromUtf8(field));
}

// ---------------------------------------------------------------- raporservis

// A time of the job as hours and minutes.
QString hhmm(const char *field)
{
    return QStringLiteral("[FormatDateTime('HH:mm', <cariservisdata.\"%1\">)]").arg(QLatin1String(field));
}

Template jobFormLayout()
{
    Layout l(QStringLiteral("Servis İş Emri Formu"));
    const double W = 190;
    Band &title = l.t.addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 28);
    Band &job = l.t.addBand(BandType::MasterData, QStringLiteral("MasterData1"), 168).setDataset(QStringLiteral("cariservisdata"));
    // The boxes the card's script ticks, beside their captions under "Emanetler :".
    const char *boxes[] = {"Memo81", "Memo82", "Memo83", "Memo84"};
    const char *captions[] = {"Radyo Teyp", "Kriko", "Ruhsat", "Stepne"};
    l.text(job, {0, 136, 24, 6}, QStringLiteral("Emanetler :")).setBold();
    for (int i = 0; i < 4; ++i) {
        const double x = 24 + i * 34;
        l.named(job, boxes[i], {x, 136, 6, 6}, QString()).setFrame(QStringLiteral("all")).setBold().setAlign(HAlign::Center, VAlign::Center);
        l.text(job, {x + 7, 136, 26, 6}, QString::fromUtf8(captions[i]));
    }

    title.addPicture(QStringLiteral("Picture1"), {0, 0, 36, 20});
    l.letterhead(title, 38, 100, QStringLiteral("carisirketdata"));
    l.text(title, {140, 0, 50, 12}, QStringLiteral("SERVİS İŞ EMRİ FORMU"), 12).setBold().setAlign(HAlign::Right);
    l.text(title, {140, 13, 50, 5}, QStringLiteral("Tarih : [Date]")).setAlign(HAlign::Right);
    l.line(title, 0, 26, W, 0.4);

    l.text(job, {0, 0, 95, 6}, QStringLiteral("İŞ EMRİ NO : ") + f("cariservisdata", "SERVISNO"), 10).setBold();
    l.text(job, {95, 0, 95, 6}, QStringLiteral("Servis Türü : ") + f("cariservisdata", "SERVISTURU"));
    // Customer
    l.text(job, {0, 7, 95, 6}, QStringLiteral("MÜŞTERİ BİLGİLERİ")).setBold().setFill(QColor(0xe8, 0xe8, 0xe8)).setFrame(QStringLiteral("all"));
    l.text(job, {0, 13, 95, 30},
           QStringLiteral("Müşteri No : %1\nAdı Soyadı : %2\nAdres : %3 %4 / %5\nTelefon : %6  %7  %8\n"
                          "Vergi Dairesi / No : %9 / %10")
               .arg(f("carihesapdata", "HESAP_KODU"), f("carihesapdata", "HESAP_ADI"), f("carihesapdata", "ADRES"),
                    f("carihesapdata", "ILCE"), f("carihesapdata", "SEHIR"), f("carihesapdata", "CEPTEL"),
                    f("carihesapdata", "ISTEL"), f("carihesapdata", "EVTEL"), f("carihesapdata", "VDAIRE"))
               .arg(f("carihesapdata", "VNO")),
           8)
        .setFrame(QStringLiteral("all"));
    // Vehicle
    l.text(job, {95, 7, 95, 6}, QStringLiteral("ARAÇ BİLGİLERİ")).setBold().setFill(QColor(0xe8, 0xe8, 0xe8)).setFrame(QStringLiteral("all"));
    l.text(job, {95, 13, 48, 30},
           QStringLiteral("Plaka : %1\nAraç Tipi : %2\nMarka / Model : %3 %4\nRenk : %5\nŞasi : %6\nMotor : %7")
               .arg(f("cariservisdata", "PLAKA_NO"), f("cariservisdata", "ARAC_TIPI"), f("cariservisdata", "MARKA"),
                    f("cariservisdata", "MODEL"), f("cariservisdata", "RENK"), f("cariservisdata", "SASI_NO"),
                    f("cariservisdata", "MOTOR_NO")),
           8)
        .setFrame(QStringLiteral("left,top,bottom"));
    l.text(job, {143, 13, 47, 30},
           QStringLiteral("Km : %1   Yakıt : %2\nSon Bakım : %3 / %4 Km\nGeliş : %5 %6\nTeslim : %7 %8")
               .arg(f("cariservisdata", "KM"), f("cariservisdata", "YAKIT"), f("cariservisdata", "SON_BAKIM_TARIHI"),
                    f("cariservisdata", "SON_KM"), f("cariservisdata", "GELIS_TARIHI"),
                    hhmm("BASLANGIC_SAATI"), f("cariservisdata", "TESLIMTARIHI"), hhmm("TESLIMSAATI")),
           8)
        .setFrame(QStringLiteral("right,top,bottom"));
    // Requests 1 to 12 in two columns
    l.text(job, {0, 45, W, 6}, QStringLiteral("MÜŞTERİ İSTEKLERİ")).setBold().setFill(QColor(0xe8, 0xe8, 0xe8)).setFrame(QStringLiteral("all"));
    for (int i = 0; i < 12; ++i) {
        const double x = i < 6 ? 0 : 95;
        const double y = 51 + (i % 6) * 6;
        l.text(job, {x, y, 95, 6},
               QStringLiteral("%1 : ").arg(i + 1) + QStringLiteral("[cariservisdata.\"ISTEK%1\"]").arg(i + 1), 8)
            .setFrame(i < 6 ? QStringLiteral("left,bottom") : QStringLiteral("left,right,bottom"));
    }
    l.text(job, {0, 89, W, 6}, QStringLiteral("SERVİS NOTU")).setBold().setFill(QColor(0xe8, 0xe8, 0xe8)).setFrame(QStringLiteral("all"));
    l.text(job, {0, 95, W, 20}, f("cariservisdata", "SERVIS_NOTU"), 8).setFrame(QStringLiteral("left,right,bottom"));
    l.text(job, {0, 118, 95, 6}, QStringLiteral("Teknisyen : ") + f("cariservisdata", "TEKNISYEN"));
    l.text(job, {95, 118, 95, 6}, QStringLiteral("Kontrol Ustası : ") + f("cariservisdata", "KONTROL_USTASI"));
    l.text(job, {0, 125, 95, 6}, QStringLiteral("Teslim Eden : ") + f("cariservisdata", "TESLIM_EDEN"));
    l.text(job, {95, 125, 95, 6}, QStringLiteral("Teslim Alan : ") + f("cariservisdata", "TESLIM_ALAN"));
    // Sums of the job
    l.totals(job, 144, {{QStringLiteral("İşçilik Toplamı :"), f("cariservisdata", "ISCILIKTOPLAM")},
                        {QStringLiteral("Parça Toplamı :"), f("cariservisdata", "PARCATOPLAM")},
                        {QStringLiteral("İskonto :"), f("cariservisdata", "ISKONTO")},
                        {QStringLiteral("Genel Toplam :"), f("cariservisdata", "TUTAR")}});

    // The lines on a page of their own.
    Band &head = l.t.addBand(BandType::DataHeader, QStringLiteral("DataHeader2"), 14);
    head.startNewPage = true;
    l.text(head, {0, 0, W, 7}, QStringLiteral("YAPILAN İŞLEMLER VE PARÇALAR  -  İş Emri No : ") + f("cariservisdata", "SERVISNO"), 10).setBold();
    Band &rows = l.t.addBand(BandType::MasterData, QStringLiteral("MasterData2"), 6).setDataset(QStringLiteral("cariparcadata"));
    rows.setStretch();
    l.columns(head, rows,
              {{QStringLiteral("Kodu"), f("cariparcadata", "STOK_KODU"), 26},
               {QStringLiteral("İşlem / Parça Adı"), f("cariparcadata", "STOK_ADI"), 60},
               {QStringLiteral("İşl.K."), f("cariparcadata", "ISLEM_KODU"), 11},
               {QStringLiteral("Miktar"), f("cariparcadata", "MIKTAR"), 14, false, QStringLiteral(",0.##")},
               {QStringLiteral("Birim"), f("cariparcadata", "BIRIMI"), 12},
               {QStringLiteral("Birim Fiyat"), f("cariparcadata", "SATIS_FIYATI"), 20, true},
               {QStringLiteral("Kdv"), f("cariparcadata", "KDV"), 10, false, QStringLiteral("0.##")},
               {QStringLiteral("İskonto"), f("cariparcadata", "ISKONTOTUTAR"), 15, true},
               {QStringLiteral("Tutar"), f("cariparcadata", "TUTAR"), 22, true}});
    Band &foot = l.t.addBand(BandType::DataFooter, QStringLiteral("DataFooter2"), 26);
    l.totals(foot, 1,
             {{QStringLiteral("Ara Toplam :"), QStringLiteral("[SUM(<cariparcadata.\"MIKTAR\"> * <cariparcadata.\"SATIS_FIYATI\">)]")},
              {QStringLiteral("Kdv Toplam :"), QStringLiteral("[SUM(<cariparcadata.\"KDVTUTAR\">)]")},
              {QStringLiteral("İskonto :"), QStringLiteral("[SUM(<cariparcadata.\"ISKONTOTUTAR\">)]")},
              {QStringLiteral("Genel Toplam :"), QStringLiteral("[SUM(<cariparcadata.\"TUTAR\">)]")}});
    l.pageFooter(W);
    return l.t;
}

// ---------------------------------------------------------------- ektre

Template statementLayout()
{
    Layout l(QStringLiteral("Hesap Ekstresi"));
    const double W = 190;
    l.t.setVariable(QStringLiteral("devir"), QStringLiteral("0"));
    Band &title = l.t.addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 51);
    title.addPicture(QStringLiteral("Picture1"), {0, 0, 36, 20});
    l.letterhead(title, 38, 100, QStringLiteral("carisirketdata"));
    l.text(title, {140, 0, 50, 8}, QStringLiteral("HESAP EKSTRESİ"), 13).setBold().setAlign(HAlign::Right);
    l.text(title, {140, 9, 50, 5}, QStringLiteral("Rapor Tarihi : [Date]")).setAlign(HAlign::Right);
    l.line(title, 0, 25, W, 0.4);
    l.text(title, {0, 27, W, 22},
           QStringLiteral("Hesap Kodu : %1\nHesap Adı : %2\nTelefon : %3  %4\nAdres : %5 %6 / %7")
               .arg(f("carihesapdata", "HESAP_KODU"), f("carihesapdata", "HESAP_ADI"), f("carihesapdata", "CEPTEL"),
                    f("carihesapdata", "ISTEL"), f("carihesapdata", "ADRES"), f("carihesapdata", "ILCE"),
                    f("carihesapdata", "SEHIR")))
        .setFrame(QStringLiteral("all"));
    l.table("carihesaphareket",
            {{QStringLiteral("Tarih"), f("carihesaphareket", "TARIH"), 18},
             {QStringLiteral("İşlem Türü"), f("carihesaphareket", "ISLEMTURU"), 24},
             {QStringLiteral("Ödeme"), f("carihesaphareket", "ISLEM"), 16},
             {QStringLiteral("Açıklama"), f("carihesaphareket", "ACIKLAMA"), 42},
             {QStringLiteral("Plaka"), f("carihesaphareket", "PLAKA_NO"), 18},
             {QStringLiteral("Borç"), f("carihesaphareket", "BORC"), 22, true},
             {QStringLiteral("Alacak"), f("carihesaphareket", "ALACAK"), 22, true},
             {QStringLiteral("D"), f("carihesaphareket", "DURUM"), 6},
             // The running balance starts at zero with the printout; the
             // carry-over is shown apart, from the devir variable.
             {QStringLiteral("Bakiye"),
              QStringLiteral("[SUM(<carihesaphareket.\"BORC\">) - SUM(<carihesaphareket.\"ALACAK\">)]"), 22, true}},
            8);
    Band &sum = l.t.addBand(BandType::Summary, QStringLiteral("ReportSummary1"), 26);
    l.totals(sum, 2,
             {{QStringLiteral("Devir :"), QStringLiteral("[devir]")},
              {QStringLiteral("Borç Toplamı :"), f("carihesapdata", "BORC_TOPLAM")},
              {QStringLiteral("Alacak Toplamı :"), f("carihesapdata", "ALACAK_TOPLAM")},
              {QStringLiteral("Bakiye :"), f("carihesapdata", "BAKIYE")}});
    l.pageFooter(W);
    return l.t;
}

// ---------------------------------------------------------------- invoices

// The page header of both invoice forms: the customer block and the dates.
void invoiceHeader(Layout &l, Band &h, double W)
{
    const char *d = "faturaustbilgiler";
    l.text(h, {0, 0, 110, 26},
           QStringLiteral("%1\n%2 %3 / %4\nV.D. : %5   V.No : %6")
               .arg(f(d, "HESAP_ADI"), f(d, "ADRES"), f(d, "ILCE"), f(d, "IL"), f(d, "VDAIRE"), f(d, "VNO")),
           9)
        .setFrame(QStringLiteral("all"));
    l.text(h, {W - 70, 0, 70, 20},
           QStringLiteral("Fatura No : %1\nFatura Tarihi : %2\nAçıklama : %3")
               .arg(f(d, "FATURANO"), f(d, "FATURATARIH"), f(d, "ACIKLAMA")),
           9);
    l.text(h, {W - 70, 20, 70, 5}, QStringLiteral("Basım : [Now]"), 8).setDateFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
}

const QList<Layout::Column> invoiceColumns()
{
    const char *d = "faturahareketlibilgiler";
    return {{QStringLiteral("Açıklama"), f(d, "STOKCINSI"), 80},
            {QStringLiteral("Miktar"), f(d, "MIKTAR"), 18, false, QStringLiteral(",0.##")},
            {QStringLiteral("Birim"), f(d, "BIRIMI"), 16},
            {QStringLiteral("Birim Fiyat"), f(d, "BIRIMFIYATIYTL"), 26, true},
            {QStringLiteral("Tutar"), f(d, "TOPLAMTUTARYTL"), 30, true}};
}

// The invoice lines' amounts up to the end of the current page.
const QString PagesTotal = QStringLiteral("[SUM(<faturahareketlibilgiler.\"TOPLAMTUTARYTL\">, MasterData1, 2)]");

// Both invoice forms: the header on every page, from page 2 on with the total
// carried from the pages before, and 25 lines a page under it.
Band &invoicePages(Layout &l, double W)
{
    Band &h = l.t.addBand(BandType::PageHeader, QStringLiteral("PageHeader1"), 44);
    invoiceHeader(l, h, W);
    l.text(h, {100, 28, 56, 5}, QStringLiteral("NAKLİ YEKÜN :")).setAlign(HAlign::Right).setBold().setVisible(QStringLiteral("Page# > 1"));
    l.money(h, {156, 28, 34, 5}, PagesTotal)
        .setBold()
        .setVisible(QStringLiteral("Page# > 1"));
    Band &rows = l.t.addBand(BandType::MasterData, QStringLiteral("MasterData1"), 6).setDataset(QStringLiteral("faturahareketlibilgiler"));
    rows.rowsPerPage = 25;
    l.columns(h, rows, invoiceColumns());
    return rows;
}

Template invoiceLayout()
{
    Layout l(QStringLiteral("Fatura"));
    l.t.page.setCustomSize(210, 280);
    l.t.setVariable(QStringLiteral("yazi"), QStringLiteral("''"));
    const double W = 190;
    const char *d = "faturaustbilgiler";
    Band &rows = invoicePages(l, W);
    // A line's discount shows only when it has one.
    l.money(rows, {50, 0, 30, 6}, QStringLiteral("İsk. [faturahareketlibilgiler.\"ISKONTOYTL\"]"), 7)
        .setVisible(QStringLiteral("<faturahareketlibilgiler.\"ISK1\"> > 0"));
    // The subtotal of each full page of 25 lines.
    Band &sub = l.t.addBand(BandType::PageFooter, QStringLiteral("PageFooter1"), 50);
    l.text(sub, {100, 0, 56, 5.5}, QStringLiteral("ARA TOPLAM :")).setAlign(HAlign::Right).setBold();
    l.money(sub, {156, 0, 34, 5.5}, PagesTotal).setBold();
    l.totals(sub, 7,
                  {{QStringLiteral("TOPLAM"), f(d, "TOPLAMTUTAR")},
                   {QStringLiteral("İSKONTO TOPLAM"), f(d, "ISKTUTAR")},
                   {QStringLiteral("ARA TOPLAM"), QStringLiteral("[<faturaustbilgiler.\"TOPLAMTUTAR\"> - <faturaustbilgiler.\"ISKTUTAR\">]")},
                   {QStringLiteral("KDV TUTAR %18"), f(d, "KDVTUTAR")},
                   {QStringLiteral("GENEL TOPLAM"), f(d, "GENELTOPLAM")}},
             5.5);
    l.text(sub, {0, 7, 95, 11}, QStringLiteral("Plaka : %1\nKm : %2").arg(f(d, "PLAKA_NO"), f(d, "KM")));
    l.text(sub, {0, 36, W, 10}, QStringLiteral("Yalnız : [yazi]")).setBold();
    return l.t;
}

Template oneSheetInvoiceLayout()
{
    Layout l(QStringLiteral("Fatura (Tek Sayfa)"));
    const double W = 190;
    const char *d = "faturaustbilgiler";
    l.t.setVariable(QStringLiteral("yazi"), QStringLiteral("''"));
    for (const char *v : {"kdv1", "kdv2", "kdv3", "kdv4", "kdv1matrah", "kdv2matrah", "kdv3matrah", "kdv4matrah",
                          "kdv1tutar", "kdv2tutar", "kdv3tutar", "kdv4tutar", "dolar_toplam", "dolar_isk",
                          "dolar_aratoplam", "dolar_kdv", "dolar_geneltoplam"})
        l.t.setVariable(QString::fromLatin1(v), QStringLiteral("0"));
    invoicePages(l, W);
    Band &sum = l.t.addBand(BandType::Summary, QStringLiteral("ReportSummary1"), 58);
    // VAT by rate: rate, base, amount.
    l.text(sum, {0, 2, 90, 5}, QStringLiteral("KDV %        Matrah        KDV Tutarı"), 8).setBold();
    for (int i = 1; i <= 4; ++i)
        l.text(sum, {0, 2.0 + i * 5, 90, 5}, QStringLiteral("%[kdv%1]   [kdv%1matrah]   [kdv%1tutar]").arg(i), 8)
            .setNumberFormat(Money2)
            .setVisible(QStringLiteral("<kdv%1> <> 0").arg(i));
    l.text(sum, {0, 28, 90, 22},
           QStringLiteral("Döviz: Toplam [dolar_toplam]\nİskonto [dolar_isk]\nAra Toplam [dolar_aratoplam]\n"
                          "KDV [dolar_kdv]\nGenel Toplam [dolar_geneltoplam]"),
           8)
        .setNumberFormat(Money2);
    l.totals(sum, 2,
                  {{QStringLiteral("TOPLAM"), f(d, "TOPLAMTUTAR")},
                   {QStringLiteral("İSKONTO TOPLAM"), f(d, "ISKTUTAR")},
                   {QStringLiteral("KDV TUTAR"), f(d, "KDVTUTAR")},
                   {QStringLiteral("GENEL TOPLAM"), f(d, "GENELTOPLAM")}},
             5.5);
    l.text(sum, {100, 26, 56, 5.5}, QStringLiteral("TEVKİFAT KDV :")).setAlign(HAlign::Right).setVisible(
        QStringLiteral("<faturaustbilgiler.\"TEVKIFATKDVTUTAR\"> > 0"));
    l.money(sum, {156, 26, 34, 5.5}, f(d, "TEVKIFATKDVTUTAR"))
        .setVisible(QStringLiteral("<faturaustbilgiler.\"TEVKIFATKDVTUTAR\"> > 0"));
    l.text(sum, {0, 52, W, 6}, QStringLiteral("Yalnız : [yazi]")).setBold();
    return l.t;
}

// ---------------------------------------------------------------- lists

Template customerListLayout()
{
    Layout l(QStringLiteral("Müşteri Listesi"));
    l.t.page.orientation = Orientation::Landscape;
    const double W = 277;
    const char *d = "musterilistesi";
    Band &title = l.t.addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 34);
    l.letterhead(title, 0, 180, QStringLiteral("carisirketdata"));
    l.text(title, {0, 25, W, 8}, QStringLiteral("MÜŞTERİ LİSTESİ"), 13).setBold().setAlign(HAlign::Center);
    l.table(d,
            {{QStringLiteral("Sıra"), QStringLiteral("[Line#]"), 11},
             {QStringLiteral("Hesap Kodu"), f(d, "HESAP_KODU"), 28},
             {QStringLiteral("Hesap Adı"), f(d, "HESAP_ADI"), 60},
             {QStringLiteral("Adres"), f(d, "ADRES"), 70},
             {QStringLiteral("İl"), f(d, "SEHIR"), 24},
             {QStringLiteral("Borç"), f(d, "BORC_TOPLAM"), 28, true},
             {QStringLiteral("Alacak"), f(d, "ALACAK_TOPLAM"), 28, true},
             {QStringLiteral("Bakiye"), f(d, "BAKIYE"), 28, true}});
    Band &sum = l.t.addBand(BandType::Summary, QStringLiteral("ReportSummary1"), 8);
    l.text(sum, {0, 1, 193, 6}, QStringLiteral("TOPLAM ([COUNT(MasterData1)] müşteri) :")).setBold().setAlign(HAlign::Right);
    double x = 193;
    for (const char *field : {"BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE"}) {
        l.money(sum, {x, 1, 28, 6}, QStringLiteral("[SUM(<musterilistesi.\"%1\">)]").arg(QLatin1String(field))).setBold();
        x += 28;
    }
    l.pageFooter(W);
    return l.t;
}

Template retailSalesByLineLayout()
{
    Layout l(QStringLiteral("Perakende Satış Listesi"));
    l.t.page.orientation = Orientation::Landscape;
    const double W = 277;
    const char *d = "satiskalem";
    Band &title = l.t.addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 16);
    l.text(title, {0, 0, W, 8}, QStringLiteral("PERAKENDE SATIŞ LİSTESİ"), 13).setBold().setAlign(HAlign::Center);
    l.text(title, {0, 8, W, 6}, QStringLiteral("Kalem Bazında"), 10).setAlign(HAlign::Center);
    l.table(d,
            {{QStringLiteral("Sıra"), QStringLiteral("[Line#]"), 10},
             {QStringLiteral("Tarih"), f(d, "TARIH"), 20},
             {QStringLiteral("Stok Kodu"), f(d, "STOK_KODU"), 26},
             {QStringLiteral("Stok Adı"), f(d, "STOK_ADI"), 50},
             {QStringLiteral("Marka"), f(d, "MARKA"), 22},
             {QStringLiteral("Model"), f(d, "MODEL"), 22},
             {QStringLiteral("Açıklama"), f(d, "ACIKLAMA"), 33},
             {QStringLiteral("Miktar"), f(d, "MIKTAR"), 14, false, QStringLiteral(",0.##")},
             {QStringLiteral("Birim Fiyat"), f(d, "BIRIMFIYATYTL"), 22, true},
             {QStringLiteral("Kdv %"), f(d, "KDV"), 10, false, QStringLiteral("0.##")},
             {QStringLiteral("İskonto"), f(d, "ISKONTOYTL"), 22, true},
             {QStringLiteral("Tutar"), f(d, "SATIRTOPLAMIYTL"), 26, true}});
    Band &sum = l.t.addBand(BandType::Summary, QStringLiteral("ReportSummary1"), 8);
    l.text(sum, {150, 1, 101, 6}, QStringLiteral("TOPLAM :")).setBold().setAlign(HAlign::Right);
    l.money(sum, {251, 1, 26, 6}, QStringLiteral("[SUM(<satiskalem.\"SATIRTOPLAMIYTL\">)]")).setBold();
    l.pageFooter(W);
    return l.t;
}

// ---------------------------------------------------------------- receipts and retail sale

// The collection and payment receipts: the forms fill Memo23 (number),
// Memo27 (date), Memo28 (account) and Memo30..Memo34 through the script.
Template receiptLayout(const QString &heading, const QString &side)
{
    Layout l(heading);
    l.t.page.paper = Paper::A5;
    l.t.page.orientation = Orientation::Landscape;
    const double W = 190;
    Band &title = l.t.addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 120);
    // The named boxes first, so the numbered captions go round them.
    const struct {
        const char *name, *caption;
        double y;
    } boxes[] = {{"Memo23", "Makbuz No :", 28},  {"Memo27", "Tarih :", 34},       {"Memo28", "Hesap :", 42},
                 {"Memo30", "Tutar :", 50},      {"Memo31", "Yalnız :", 56},      {"Memo32", "Ödeme Şekli :", 62},
                 {"Memo33", "Açıklama :", 68},   {"Memo34", "İşlemi Yapan :", 74}};
    for (const auto &b : boxes) l.named(title, b.name, {40, b.y, 150, 6}, QString(), 10);
    l.letterhead(title, 0, 120, QStringLiteral("carisirketdata"));
    l.text(title, {120, 0, 70, 9}, heading, 14).setBold().setAlign(HAlign::Right);
    l.line(title, 0, 25, W, 0.4);
    for (const auto &b : boxes) l.text(title, {0, b.y, 40, 6}, QString::fromUtf8(b.caption), 10).setBold();
    l.text(title, {0, 84, W, 10},
           QStringLiteral("Yukarıda yazılı tutar hesabınıza %1 olarak kaydedilmiştir.").arg(side), 9)
        .setItalic();
    l.text(title, {0, 100, 80, 14}, QStringLiteral("Teslim Eden"), 9).setAlign(HAlign::Center).setFrame(QStringLiteral("top"));
    l.text(title, {110, 100, 80, 14}, QStringLiteral("Teslim Alan"), 9).setAlign(HAlign::Center).setFrame(QStringLiteral("top"));
    return l.t;
}

Template retailSaleLayout()
{
    Layout l(QStringLiteral("Doğrudan Satış"));
    const double W = 190;
    const char *h = "perakendeust";
    const char *d = "perakendeliste";
    Band &title = l.t.addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 34);
    l.text(title, {0, 0, W, 9}, QStringLiteral("Doğrudan Satış"), 14).setBold().setAlign(HAlign::Center);
    l.text(title, {0, 11, 95, 20},
           QStringLiteral("Fiş No : %1\nTarih : %2\nMüşteri : %3 %4").arg(f(h, "REFNO"), f(h, "TARIH"), f(h, "HESAP_KODU"), f(h, "HESAP_ADI")),
           9);
    l.table(d,
            {{QStringLiteral("Stok Kodu"), f(d, "STOK_KODU"), 28},
             {QStringLiteral("Stok Adı"), f(d, "STOK_ADI"), 56},
             {QStringLiteral("Marka"), f(d, "MARKA"), 20},
             {QStringLiteral("Model"), f(d, "MODEL"), 20},
             {QStringLiteral("Miktar"), f(d, "MIKTAR"), 14, false, QStringLiteral(",0.##")},
             {QStringLiteral("Birim Fiyat"), f(d, "BIRIMFIYATI"), 24, true},
             {QStringLiteral("Tutar"), f(d, "SATIRTOPLAMIYTL"), 28, true}});
    Band &sum = l.t.addBand(BandType::Summary, QStringLiteral("ReportSummary1"), 28);
    l.totals(sum, 2,
                  {{QStringLiteral("Ara Toplam :"), f(h, "TOPLAMTUTAR")},
                   {QStringLiteral("İskonto Toplamı :"), f(h, "ISKTUTAR")},
                   {QStringLiteral("K.D.V Toplamı :"), f(h, "KDVTUTAR")},
                   {QStringLiteral("Genel Toplam :"), f(h, "TUTAR")}});
    Band &foot = l.t.addBand(BandType::PageFooter, QStringLiteral("PageFooter1"), 27);
    l.line(foot, 0, 1, W);
    l.letterhead(foot, 0, W, QStringLiteral("perakendesirket"), 2);
    return l.t;
}

} // namespace

// ---------------------------------------------------------------- the module's side

Template TDataModule2::builtInLayout(const QString &reportName)
{
    const QString n = reportName.toLower();
    if (n == u"raporservis") return jobFormLayout();
    if (n == u"ektre") return statementLayout();
    if (n == u"frxreport1") return invoiceLayout();
    if (n == u"sfaturarapor") return oneSheetInvoiceLayout();
    if (n == u"rapormusterilistesi") return customerListLayout();
    if (n == u"tahsilatrapor") return receiptLayout(QStringLiteral("TAHSİLAT MAKBUZU"), QStringLiteral("ALACAK"));
    if (n == u"tediyerapor") return receiptLayout(QStringLiteral("TEDİYE MAKBUZU"), QStringLiteral("BORÇ"));
    if (n == u"perakenderapor") return retailSaleLayout();
    if (n == u"kalemrapor") return retailSalesByLineLayout();
    return {};
}

void TDataModule2::createReportComponents()
{
    kit::Dataset *sirket = DataModule1 ? DataModule1->sirket : nullptr;
    kit::Dataset *movements = DataModule1 ? DataModule1->sqlhesaphareket : nullptr;
    const auto all = [](const char *name, kit::Dataset *ds, std::initializer_list<const char *> except) {
        return ReportDataset{QString::fromLatin1(name), ds, {}, names(except)};
    };
    const auto only = [](const char *name, kit::Dataset *ds, const QStringList &fields) {
        return ReportDataset{QString::fromLatin1(name), ds, QStringList{QStringLiteral("RecId")} + fields, {}};
    };
    m_reportDatasets = {
        all("cariservisdata", hafizaservis, {"SAYIM"}),
        all("carihesapdata", hafizahesap, {"POSTAKODU", "ULKE", "VNO_ODEME"}),
        all("cariparcadata", hafizaparca, {"OZELKOD1", "OZELKOD2", "SAYIM", "SN"}),
        {QStringLiteral("carisirketdata"), sirket, companyFields(), {}},
        {QStringLiteral("carihesaphareket"), movements,
         names({"SN", "TARIH", "KULLANICI_ADI", "PLAKA_NO", "YER", "HOST", "IP", "KASA_ONAY", "BANKA_ONAY", "KASA_NO",
                "BANKA_NO", "ISLEMTURU", "NAKIT", "BANKA", "ISLEM", "MALIYET", "BAYI", "TOPTAN", "KZ", "HESAP_KODU",
                "HESAPREFNO", "HESAP_ADI", "PERSONELADI", "KASAREFNO", "BANKAREFNO", "ISLEMNO", "ACIKLAMA", "BAKIYE",
                "DEVIRBAKIYE", "BORC", "ALACAK", "SAAT", "DURUM", "VADETARIHI"}),
         {}},
        all("faturaustbilgiler", faturaust, {"V_VERGINO_ODEME"}),
        // The e-invoice, withholding, cost and profit fields stay out of the invoice prints.
        only("faturahareketlibilgiler", faturahafiza,
             names({"STOKKODU", "STOKCINSI", "MARKA", "MODEL", "BIRIMI", "RENK", "MIKTAR", "KDV", "DAHILMI",
                    "BIRIMFIYATI", "BIRIMFIYATIYTL", "TOPLAMTUTARYTL", "ISKBIRIMFIYATYTL", "ISKONTOYTL",
                    "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "CARIISK", "ISK1", "ISK2", "ISK3", "SERINO", "ISLEM_KODU",
                    "BARKOD", "PARA_BIRIMI", "STOK_GRUBU", "FATURA_CINSI", "OZELKOD1", "OZELKOD2"})),
        {QStringLiteral("musterilistesi"), sqlmusterilistesi,
         names({"SN", "KAYIT_TARIH", "TCKIMLIK", "DURUM", "KULLANICI_ADI", "ILGILI", "HOST", "IP", "MAIL", "HESAP_KODU",
                "HESAPREFNO", "GRUBU", "PLAKA_NO", "HESAP_ADI", "CALISTIGI_YER", "UNVAN", "VDAIRE", "VNO", "CEPTEL",
                "ISTEL", "EVTEL", "FAX", "SEHIR", "ILCE", "BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE", "ACIKLAMA", "ADRES",
                "VADE", "WEB", "TEL1", "TEL2", "UYARIMESAJ", "UYARIMESAJ_DURUM"}),
         {}},
        all("perakendeust", hafizalisteust, {"DOLAR_KUR", "EURO_KUR"}),
        all("perakendeliste", hafizaliste, {"OZELKOD1", "OZELKOD2"}),
        {QStringLiteral("perakendesirket"), sirket, companyFields(), {}},
        {QStringLiteral("satiskalem"), sqlkalemicerik,
         names({"SN", "REFNO", "TARIH", "KULLANICI_ADI", "HOST", "IP", "PERSONELADI", "ODEMESEKLI", "ACIKLAMA",
                "CARIISK", "CIHAZ_ADI", "STOK_GRUBU", "STOK_KODU", "STOK_ADI", "SERI_NO", "BARKOD", "RENK",
                "KARTUTARI", "MALIYETI", "KDVTUTARI", "SATIRTOPLAMIYTL", "ISKBIRIMFIYATYTL", "ISKONTOTUTARYTL",
                "BIRIMFIYATYTL", "BIRIMMALIYET", "MALIYET", "BAYI", "TOPTAN", "KZ", "MIKTAR", "MARKA", "MODEL",
                "BIRIMI", "DAHILMI", "KDV", "ISKONTO", "BIRIMFIYATI", "ISKONTOYTL", "SATIRTOPLAMYTL", "KDVTUTARIYTL",
                "TUTAR", "TOPLAMTUTARYTL", "PARA_BIRIMI", "ISLEM_KODU"}),
         {}},
    };

    const auto component = [this](const char *name, const QStringList &datasets) {
        auto *r = new Report(this);
        r->setObjectName(QString::fromLatin1(name));
        offerReportDatasets(r, datasets);
        r->setDefaultTemplate(builtInLayout(r->objectName()));
        return r;
    };
    raporservis = component("raporservis", names({"cariservisdata", "carihesapdata", "cariparcadata", "carisirketdata"}));
    ektre = component("ektre", names({"carihesapdata", "cariparcadata", "carisirketdata", "carihesaphareket"}));
    frxReport1 = component("frxReport1", names({"faturahareketlibilgiler", "faturaustbilgiler"}));
    sfaturarapor = component("sfaturarapor", names({"faturaustbilgiler", "faturahareketlibilgiler"}));
    // Named by the one-page invoice's template, provided by nothing: no rows.
    sfaturarapor->setDataset(QStringLiteral("kdv"), nullptr);
    rapormusterilistesi = component("rapormusterilistesi", names({"carisirketdata", "musterilistesi"}));
    tahsilatrapor = component("tahsilatrapor", names({"carisirketdata"}));
    tediyerapor = component("tediyerapor", names({"carisirketdata"}));
    perakenderapor = component("perakenderapor", names({"perakendeliste", "perakendeust", "perakendesirket"}));
    kalemrapor = component("kalemrapor", names({"satiskalem"}));
}

const TDataModule2::ReportDataset *TDataModule2::reportDataset(const QString &userName) const
{
    for (const ReportDataset &d : m_reportDatasets)
        if (d.userName.compare(userName, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

void TDataModule2::offerReportDatasets(Report *report, const QStringList &userNames) const
{
    for (const ReportDataset &d : m_reportDatasets) {
        if (!userNames.isEmpty() && !userNames.contains(d.userName, Qt::CaseInsensitive)) continue;
        report->setDataset(d.userName, d.dataset, d.fields);
        if (!d.excluded.isEmpty()) report->excludeFields(d.userName, d.excluded);
    }
}

QList<Report *> TDataModule2::reportComponents() const
{
    return {raporservis, ektre, frxReport1, sfaturarapor, rapormusterilistesi,
            tahsilatrapor, tediyerapor, perakenderapor, kalemrapor};
}

bool TDataModule2::loadTemplate(Report *report, const QString &path, bool required)
{
    return report->loadFromFile(path, required ? Report::MissingFile::Throw : Report::MissingFile::Ignore);
}
