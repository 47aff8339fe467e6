// The report side of the second data module: the report datasets that offer
// the document buffers and a few shared queries to templates under fixed user
// names, and the report components the forms load their templates into. Until
// a template file is loaded, a component holds the template the program ships
// for it (built into the program, see kit/report/resolver.h), so a workshop
// without its template files still gets a usable print and the designer opens
// on something to save under the expected name.
//
// The dataset user names and field names are the contract with every
// template file; the layouts themselves are free.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/report/template.h"

using namespace kit::report;

namespace {

// Builds the lists used throughout this file: field names, dataset user names and exclusions. The
// text is read as UTF-8 and the order given is kept.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list) out << QString::fromUtf8(s);
    return out;
}

// The letterhead fields of the company row.
QStringList companyFields()
{
    // Shared by carisirketdata and perakendesirket, which offer the same company dataset under two
    // user names, so a field added or removed here changes both.
    return names({"SN", "SIRKET_KODU", "KISA_SIRKET_ADI", "SIRKET_UNVANI", "YETKILI", "TELEFON1", "TELEFON2",
                  "TELEFON3", "FAXNO", "VERGIDAIRESI", "VERGINO", "ADRES", "E-POSTA", "WEB"});
}

} // namespace

// ---------------------------------------------------------------- the module's side

Template TDataModule2::builtInLayout(const QString &reportName)
{
    // The shipped template each component stands for.
    static const std::pair<const char *, const char *> files[] = {
        {"raporservis", "servisformu.fr3"},   {"ektre", "hesaphareket.fr3"},
        {"frxReport1", "fatura2.fr3"},        {"sfaturarapor", "sfatura.fr3"},
        {"rapormusterilistesi", "musterilistesi.fr3"},
        {"tahsilatrapor", "tahsilat.fr3"},    {"tediyerapor", "kasatediye.fr3"},
        {"perakenderapor", "perakende.fr3"},  {"kalemrapor", "kalemrapor.fr3"},
    };
    // The name is matched without regard to case, so "FRXREPORT1" finds fatura2.fr3 just as
    // "frxReport1" does.
    for (const auto &[name, file] : files) {
        if (reportName.compare(QLatin1String(name), Qt::CaseInsensitive) != 0) continue;
        const QString path = builtInTemplate(QLatin1String(file));
        // A known report whose shipped file cannot be located is an error, unlike an unknown name.
        // createReportComponents does not catch it, so the exception ends the setup at that
        // component and the later ones are not created.
        if (path.isEmpty()) throw ReportError(QStringLiteral("Rapor şablonu bulunamadı: %1").arg(QLatin1String(file)));
        return Template::loadFile(path);
    }
    // A name outside the table gives an empty template and no error. A component added under a new
    // name therefore needs its row above, or it starts with nothing in it.
    return {};
}

// Works in two steps whose order matters: first the table of datasets, then the components,
// because each component picks its datasets out of that table through offerReportDatasets. The
// table stores the dataset pointers as they are at this moment, so the buffers and queries named
// in it, and DataModule1, have to exist before the call; a dataset created later is not picked up.
void TDataModule2::createReportComponents()
{
    // Without the first data module the entries are still made, with a null dataset, so their user
    // names stay known to reportDataset and are still offered to the components.
    kit::Dataset *sirket = DataModule1 ? DataModule1->sirket : nullptr;
    kit::Dataset *movements = DataModule1 ? DataModule1->sqlhesaphareket : nullptr;
    // Entry described by what it leaves out: the field list stays empty and the exceptions go into
    // the excluded list, which offerReportDatasets hands over separately.
    const auto all = [](const char *name, kit::Dataset *ds, std::initializer_list<const char *> except) {
        return ReportDataset{QString::fromLatin1(name), ds, {}, names(except)};
    };
    // Entry described by what it lets through. RecId is put in front of the given fields, so a
    // list starting with STOKKODU is offered as RecId, STOKKODU and so on, and callers need not
    // name it.
    const auto only = [](const char *name, kit::Dataset *ds, const QStringList &fields) {
        return ReportDataset{QString::fromLatin1(name), ds, QStringList{QStringLiteral("RecId")} + fields, {}};
    };
    // Each entry gives user name, dataset, offered fields and excluded fields, in that order, and
    // fills only one of the two field lists. Assigning the whole table replaces earlier entries,
    // so a pointer obtained from reportDataset before this must not be kept across it.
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

    // Makes one component with the module as its parent. The object name doubles as the key
    // builtInLayout searches by, so it has to be set before the default template is asked for, and
    // renaming a component means renaming its row there too.
    const auto component = [this](const char *name, const QStringList &datasets) {
        auto *r = new Report(this);
        r->setObjectName(QString::fromLatin1(name));
        offerReportDatasets(r, datasets);
        r->setDefaultTemplate(builtInLayout(r->objectName()));
        return r;
    };
    // The dataset names here must match user names in the table above. A misspelled one raises no
    // error: offerReportDatasets simply never meets it and the report goes without that dataset.
    raporservis = component("raporservis", names({"cariservisdata", "carihesapdata", "cariparcadata", "carisirketdata"}));
    ektre = component("ektre", names({"carihesapdata", "cariparcadata", "carisirketdata", "carihesaphareket"}));
    // The order of the names has no effect, since datasets are offered in table order: here
    // faturaustbilgiler goes first although it is listed second.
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

// Looks the user name up without regard to case and returns the first match, or null when there is
// none. The pointer leads into the module's own table, so the caller must not delete it.
const TDataModule2::ReportDataset *TDataModule2::reportDataset(const QString &userName) const
{
    for (const ReportDataset &d : m_reportDatasets)
        if (d.userName.compare(userName, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Walks the table rather than the requested names, so a name the table does not have is passed
// over silently.
void TDataModule2::offerReportDatasets(Report *report, const QStringList &userNames) const
{
    for (const ReportDataset &d : m_reportDatasets) {
        // An empty list means no filter: the report is then offered every dataset in the table.
        if (!userNames.isEmpty() && !userNames.contains(d.userName, Qt::CaseInsensitive)) continue;
        report->setDataset(d.userName, d.dataset, d.fields);
        // The exclusions refer to the dataset by its user name, so they follow the call that
        // registers that name on the report.
        if (!d.excluded.isEmpty()) report->excludeFields(d.userName, d.excluded);
    }
}

// Written out by hand in the order of creation. A component added to createReportComponents has to
// be added here as well, or callers that go through this list will miss it.
QList<Report *> TDataModule2::reportComponents() const
{
    return {raporservis, ektre, frxReport1, sfaturarapor, rapormusterilistesi,
            tahsilatrapor, tediyerapor, perakenderapor, kalemrapor};
}

// The flag decides only how a missing file is treated: an error when the template is required,
// otherwise ignored. The result is whatever the report's own loading returns.
bool TDataModule2::loadTemplate(Report *report, const QString &path, bool required)
{
    return report->loadFromFile(path, required ? Report::MissingFile::Throw : Report::MissingFile::Ignore);
}
