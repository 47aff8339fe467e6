/*
 * Prepares the printed lists and the report designs, and registers the menu items that preview or
 * design them. Apart from the two invoice designs, they share one Report object from
 * servistasarim, so loading one replaces what was loaded before. A print goes through a fixed
 * order: bind the datasets, set the fallback layout, load the template file, adjust the script if
 * needed, then read the rows. Designs skip the row step and refresh only a closed letterhead.
 */
#include "shell/forms/listprints.h"

#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/report/template.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "shell/forms/anamenuform.h"

#include <QApplication>
#include <QPointer>

#include <functional>

using kit::report::Report;
using kit::report::Template;
using listprints::ListPrint;

namespace {

// The closing backslash is needed, because file names are appended directly.
const QString FixedFolder = QStringLiteral("C:\\Arvelon5\\Rapor\\");

// Returns a column of the current parametreler row, opening the dataset if it is closed. Without a
// data module or without rows the result is empty.
QString setting(const char *column)
{
    kit::Dataset *p = DataModule1 ? DataModule1->parametreler : nullptr;
    if (!p) return {};
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

// Takes the folder from the RAPORYOL setting at each call, so a changed setting works from the
// next print on; the function below ignores that setting.
QString fromRaporYol(const char *name) { return kit::report::resolveTemplate(setting("RAPORYOL"), QString::fromLatin1(name)); }
QString fromFixedFolder(const char *name) { return kit::report::resolveTemplate(FixedFolder + QString::fromLatin1(name)); }

// The service list as the program ships it: the jobs the service grid lists,
// with the letterhead; Memo13 is the title the grid's print empties.
Template serviceListLayout() { return Template::loadFile(kit::report::builtInTemplate(QStringLiteral("servisliste.fr3"))); }

// The customer list's own query: every customer by name, whatever the
// customer grid has been narrowed to.
kit::SqlQuery *customerQuery(Report *owner)
{
    // The query is a child of the report and is found again by its object name, so it is built
    // once per report and goes with it.
    auto *q = owner->findChild<kit::SqlQuery *>(QStringLiteral("sqlhesap"));
    if (!q)
        q = new kit::SqlQuery(DataModule1 ? &DataModule1->baglanti1 : nullptr, QStringLiteral("sqlhesap"),
                              QStringLiteral("select  *\nfrom hesapkart\nORDER BY HESAP_ADI"), owner);
    return q;
}

// Binds the report object's datasets afresh (the data modules may have been
// made again since the last print).
void bindDatasets(Report *r)
{
    r->setDataset(QStringLiteral("musteri"), customerQuery(r),
                  {QStringLiteral("SN"), QStringLiteral("KAYIT_TARIH"), QStringLiteral("DURUM"), QStringLiteral("TCKIMLIK"),
                   QStringLiteral("HESAP_KODU"), QStringLiteral("HESAP_ADI"), QStringLiteral("HESAPREFNO"),
                   QStringLiteral("GRUBU"), QStringLiteral("CALISTIGI_YER"), QStringLiteral("ILCE"), QStringLiteral("UNVAN"),
                   QStringLiteral("VDAIRE"), QStringLiteral("VNO"), QStringLiteral("CEPTEL"), QStringLiteral("ISTEL"),
                   QStringLiteral("EVTEL"), QStringLiteral("FAX"), QStringLiteral("SEHIR"), QStringLiteral("BORC_TOPLAM"),
                   QStringLiteral("ALACAK_TOPLAM"), QStringLiteral("BAKIYE"), QStringLiteral("ADRES"),
                   QStringLiteral("ACIKLAMA"), QStringLiteral("KULLANICI_ADI"), QStringLiteral("MAIL")});
    // A service list prints the jobs the service grid lists.
    r->setDataset(QStringLiteral("servis"), DataModule1 ? DataModule1->sqltumservisler : nullptr);
    // Declared for templates, with no rows behind them.
    r->setDataset(QStringLiteral("parcadata"), nullptr);
    // Registered under its name without a dataset, like parcadata above.
    r->setDataset(QStringLiteral("hesapdata"), nullptr);
    if (DataModule2) DataModule2->offerReportDatasets(r);
}

// The letterhead and the list rows are read at print time.
void freshRows(ListPrint which)
{
    if (DataModule1 && !DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    Report *r = listprints::servistasarim();
    if (which == ListPrint::CustomerList || which == ListPrint::CustomerBalances) {
        // The customer query is run again for each print, so customers added since the last one
        // appear.
        TDataModule1::reopen(customerQuery(r));
        if (DataModule2) TDataModule1::reopen(DataModule2->sqlmusterilistesi);
    } else if (DataModule1 && !DataModule1->sqltumservisler->isActive()) {
        // An open service list is left alone: it holds the rows the grid shows, and those are what
        // gets printed.
        DataModule1->sqltumservisler->open();
    }
}

// One designable report. File, report and fallback are functions, so settings and data modules are
// consulted when the entry is chosen, not when the table is built.
struct DesignEntry {
    const char *caption;
    std::function<QString()> file;
    std::function<Report *()> report;
    std::function<Template()> builtIn;   // the layout that stands when the file is missing
};

// Null without DataModule2; loadDesign passes that on and no designer opens.
Report *invoiceReport(bool oneSheet)
{
    return DataModule2 ? (oneSheet ? DataModule2->sfaturarapor : DataModule2->frxReport1) : nullptr;
}

const std::vector<DesignEntry> &designEntries()
{
    // Built on the first call and kept. The caption is the search key as well as the menu text, so
    // it must be unique. An entry returning an empty Template replaces the fallback left in the
    // shared report by an earlier one; the invoice entries have nullptr and keep what their own
    // reports hold.
    static const std::vector<DesignEntry> entries = {
        {"Müşteri Rapor Tasarımı", [] { return fromFixedFolder("musteriliste.fr3"); }, listprints::servistasarim,
         [] { return TDataModule2::builtInLayout(QStringLiteral("rapormusterilistesi")); }},
        {"Hesap Ekstre Tasarımı", [] { return fromRaporYol("hesaphareket.fr3"); }, listprints::servistasarim,
         [] { return TDataModule2::builtInLayout(QStringLiteral("ektre")); }},
        {"Tek Sayfa Tasarımı", [] { return fromRaporYol("sfatura.fr3"); }, [] { return invoiceReport(true); }, nullptr},
        {"Çift Sayfa Tasarımı", [] { return fromRaporYol("fatura2.fr3"); }, [] { return invoiceReport(false); }, nullptr},
        {"Servis Kabul Formu Tasarımı", [] { return accounts::acceptanceFormTemplate(setting("KABULYOL")); },
         listprints::servistasarim, [] { return TDataModule2::builtInLayout(QStringLiteral("raporservis")); }},
        {"Servis Rapor Tasarımı", [] { return accounts::jobFormTemplate(setting("RAPORYOL")); }, listprints::servistasarim,
         [] { return TDataModule2::builtInLayout(QStringLiteral("raporservis")); }},
        {"Servis Liste Tasarımı", [] { return fromFixedFolder("servisliste.fr3"); }, listprints::servistasarim,
         serviceListLayout},
        {"Servis Barkod Tasarımı", [] { return fromRaporYol("servisbarkod.fr3"); }, listprints::servistasarim, [] { return Template(); }},
        {"Performans Rapor Tasarımı", [] { return fromRaporYol("performans.fr3"); }, listprints::servistasarim, [] { return Template(); }},
        {"Stok Hareket Liste Tasarımı", [] { return fromRaporYol("stokhareket.fr3"); }, listprints::servistasarim, [] { return Template(); }},
        {"Kasa Rapor Tasarımı", [] { return fromRaporYol("kasa.fr3"); }, listprints::servistasarim, [] { return Template(); }},
    };
    return entries;
}

} // namespace

namespace listprints {

Report *servistasarim()
{
    // The report belongs to the main menu form, or to the application if there is none yet. When
    // the owner destroys it the QPointer turns null and the next call builds a new one.
    static QPointer<Report> report;
    if (!report) {
        QObject *owner = AnaMenu_Frm ? static_cast<QObject *>(AnaMenu_Frm) : static_cast<QObject *>(qApp);
        report = new Report(owner);
        report->setObjectName(QStringLiteral("servistasarim"));
    }
    // Done on every call, not just after creation, so datasets that have been replaced are picked
    // up.
    bindDatasets(report);
    return report;
}

Report *loadListPrint(ListPrint which)
{
    Report *r = servistasarim();
    const bool customers = which == ListPrint::CustomerList || which == ListPrint::CustomerBalances;
    // Must be set for each print, since the shared report may still carry the fallback of another
    // list; it stands in when the file is missing.
    r->setDefaultTemplate(customers ? TDataModule2::builtInLayout(QStringLiteral("rapormusterilistesi")) : serviceListLayout());
    QString file;
    // The folder depends on the kind: ServiceList and ServiceListUntitled both use
    // servisliste.fr3, but the first looks in the RAPORYOL folder and the second in the fixed one.
    switch (which) {
    case ListPrint::CustomerList: file = fromRaporYol("musteriliste.fr3"); break;
    case ListPrint::ServiceList: file = fromRaporYol("servisliste.fr3"); break;
    case ListPrint::CustomerBalances: file = fromFixedFolder("musterilistebakiye.fr3"); break;
    case ListPrint::ServiceListUntitled: file = fromFixedFolder("servisliste.fr3"); break;
    }
    r->loadFromFile(file);
    // The grid's print leaves the template's title empty, whatever its own script said.
    if (which == ListPrint::ServiceListUntitled)
        r->setScriptLines({QStringLiteral("Begin"), QStringLiteral("Memo13.Text:='';"), QStringLiteral("end.")});
    // Comes after the script is replaced, so the caller gets a report with layout, script and rows
    // ready.
    freshRows(which);
    return r;
}

QStringList designerEntries()
{
    QStringList out;
    // The captions are UTF-8 bytes with Turkish letters, so they are converted explicitly, here
    // and in the comparison in loadDesign.
    for (const DesignEntry &e : designEntries()) out << QString::fromUtf8(e.caption);
    return out;
}

// Returns null for an unknown caption or when the entry's report does not exist. The text must
// match exactly.
Report *loadDesign(const QString &caption)
{
    for (const DesignEntry &e : designEntries()) {
        if (caption != QString::fromUtf8(e.caption)) continue;
        Report *r = e.report();
        if (!r) return nullptr;
        // Set before loading, so that it is in place if the file turns out to be missing.
        if (e.builtIn) r->setDefaultTemplate(e.builtIn());
        r->loadFromFile(e.file());
        if (DataModule1 && !DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
        return r;
    }
    return nullptr;
}

} // namespace listprints

void registerListPrintOpeners()
{
    // Returns an opener for one kind of list. Loading happens when the item is chosen, and a
    // failure there ends in a message instead of leaving the opener as an exception.
    const auto preview = [](ListPrint which) {
        return [which] {
            try {
                kit::report::showPreview(*listprints::loadListPrint(which), AnaMenu_Frm);
            } catch (const std::exception &e) {
                kit::Msg::dbError(e);
            }
        };
    };
    kit::registerOpener(QStringLiteral("Müşteri Listesi Yazdır"), preview(ListPrint::CustomerList));
    kit::registerOpener(QStringLiteral("Servis Listesi Yazdır"), preview(ListPrint::ServiceList));
    // This item and the next open the preview too, like the two above; they differ in the template
    // used.
    kit::registerOpener(QStringLiteral("Müşteri Listesi: Yazıcıya Gönder"), preview(ListPrint::CustomerBalances));
    kit::registerOpener(QStringLiteral("Servis Listesi: Yazıcıya Gönder"), preview(ListPrint::ServiceListUntitled));
    for (const QString &caption : listprints::designerEntries()) {
        // The caption is copied into the lambda, because the opener runs long after the loop and
        // its list are gone.
        kit::registerOpener(caption, [caption] {
            try {
                // A null report means there is nothing to design, and the item then does nothing.
                if (Report *r = listprints::loadDesign(caption)) kit::report::showDesigner(*r, AnaMenu_Frm);
            } catch (const std::exception &e) {
                kit::Msg::dbError(e);
            }
        });
    }
}
