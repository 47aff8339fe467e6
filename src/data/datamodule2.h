#pragma once
#include "data/linecalc.h"
#include "kit/db/datasource.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace kit::report {
class Report;
class Template;
}

// The second data module: the documents the forms are editing, held in memory
// until a form's save writes them (the customer on the card, the service job
// with its part lines, the sales or warranty invoice, the retail basket), the
// queries those forms share, and the field rules that fill an invoice or
// basket line from the stock card when its code or barcode is typed.
//
// The field rules run when a bound editor sets a field's text
// (kit::Field::setText); assigning a value from code (setValue) runs none.
// They never write to the database.
class TDataModule2 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule2(QObject *parent = nullptr);
    ~TDataModule2() override;

    // ---- Buffers (each has a RecId field: 1, 2, 3 … in the order its rows were added)
    kit::MemTable *hafizahesap;      // the customer shown on the customer card (one row)
    kit::MemTable *hafizaservis;     // the service job being edited (one row)
    kit::MemTable *hafizaparca;      // that job's part and labour lines
    kit::MemTable *faturaust;        // header of the sales or warranty invoice being edited (one row)
    kit::MemTable *faturahafiza;     // its lines
    kit::MemTable *faturaservis;     // the service jobs the sales invoice bills
    kit::MemTable *hafizalisteust;   // header of a reopened retail sale (empty while a sale is rung up)
    kit::MemTable *hafizaliste;      // the retail basket lines

    // ---- Data sources, named after their dataset with "src"
    kit::DataSource *hafizahesapsrc, *hafizaservissrc, *hafizaparcasrc, *faturaustsrc, *faturahafizasrc,
        *faturaservissrc, *hafizalistesrc, *hafizalisteustsrc;
    kit::DataSource *source(const QString &name) const;

    // ---- Shared queries, all on DataModule1->baglanti1
    kit::SqlQuery *sqlfaturastok;        // stock card lookups of the line rules
    kit::SqlQuery *sqlstok;              // the stock list the retail screen opens with
    kit::SqlQuery *sqltevkifatkodlari;   // withholding codes (the line's code list)
    kit::SqlQuery *sqlkurliste;          // exchange rates, newest first
    kit::SqlQuery *sqlicerik;            // lines of a stored invoice (:FATURANO)
    kit::SqlQuery *sqlfatura;            // the invoice list (its form rewrites the text)
    kit::SqlQuery *sqlkalemicerik;       // retail sales by line (its forms rewrite the text)
    kit::SqlQuery *sqlmusterilistesi;    // the customer list prints
    kit::SqlQuery *sqlstokbilgi;         // code, name and balance of the current invoice line's card

    // ---- Report components (datamodule2reports.cpp)
    // A report dataset: a buffer or shared query offered to templates under a
    // fixed user name with the fields listed (empty: every field but the
    // excluded ones; RecId always).
    struct ReportDataset {
        QString userName;
        kit::Dataset *dataset = nullptr;
        QStringList fields;
        QStringList excluded;
    };
    // cariservisdata, carihesapdata, cariparcadata, carisirketdata,
    // carihesaphareket, faturaustbilgiler, faturahareketlibilgiler,
    // musterilistesi, perakendeust, perakendeliste, perakendesirket, satiskalem.
    const QList<ReportDataset> &reportDatasets() const { return m_reportDatasets; }
    const ReportDataset *reportDataset(const QString &userName) const;
    // Offers the named report datasets (all of them when empty) to a report.
    void offerReportDatasets(kit::report::Report *report, const QStringList &userNames = {}) const;

    // The report components: each has its datasets, its variables and the
    // template the program ships for it, which stands until a file is loaded.
    kit::report::Report *raporservis;          // job and acceptance forms
    kit::report::Report *ektre;                // account statement (variable devir)
    kit::report::Report *frxReport1;           // invoice, two-page form (variable yazi)
    kit::report::Report *sfaturarapor;         // invoice, one-page form (design only)
    kit::report::Report *rapormusterilistesi;  // customer list
    kit::report::Report *tahsilatrapor;        // collection receipt
    kit::report::Report *tediyerapor;          // payment receipt
    kit::report::Report *perakenderapor;       // retail sale
    kit::report::Report *kalemrapor;           // retail sales by line
    QList<kit::report::Report *> reportComponents() const;
    // Loads a template into a report: with `required` a missing file throws
    // kit::report::ReportError naming it; otherwise the component's shipped template stays.
    // Returns whether the file was read.
    static bool loadTemplate(kit::report::Report *report, const QString &path, bool required);
    // The shipped template that stands in a component until a file is
    // loaded, by report name ("raporservis", "ektre", ...); empty for other names.
    static kit::report::Template builtInLayout(const QString &reportName);

    // ---- Opening documents
    enum class InvoiceKind { Sales, Warranty };
    // The newest exchange rates (the first row of sqlkurliste, re-read); zero
    // rates when no rate was ever recorded.
    linecalc::Rates latestRates();
    // A new sales or warranty invoice: empties faturaservis, faturahafiza and
    // faturaust, re-reads the withholding codes and appends the header, left
    // unposted: today, "Açık Fatura", "Hariç" and the newest rates (a sales
    // invoice also "TRY" and the time now).
    void startInvoice(InvoiceKind kind);
    // A new retail sale: empties the basket and its header, re-reads sqlstok
    // and takes the newest rates as the basket's rates, which it returns for
    // the screen's rate editors.
    linecalc::Rates startRetailSale();
    // Closing and reopening a buffer empties it.
    static void emptyBuffer(kit::Dataset *buffer);

    // ---- Line arithmetic on the buffers (the editors' recomputes call these)
    // The invoice header's rates and its "Tevkifatlı" switch.
    linecalc::Rates invoiceRates();
    bool invoiceWithholds();
    // Recomputes the current faturahafiza line in place (its money columns and
    // withholding), without posting it. False when the line cannot be
    // computed (a VAT-included price at −100 % VAT); what was computed stays.
    bool recomputeInvoiceLine();
    // Sums of the invoice lines (the line being edited included).
    linecalc::DocumentTotals invoiceTotals();
    // The same sums over any invoice line buffer; the withheld VAT counts
    // only when `withholds`.
    static linecalc::DocumentTotals lineTotals(kit::Dataset &lines, bool withholds);
    // Writes the sums into the header (TOPLAMTUTAR, ISKTUTAR, KDVTUTAR,
    // TEVKIFATKDVTUTAR, GENELTOPLAM, ISKSUZ_GENELTOPLAM) and posts it.
    void recomputeInvoiceTotals();

    // The grand total the invoice lines would give with every first discount
    // (ISK1) at 0, their other discounts and withholding codes kept: what a
    // discount given as an amount is measured against. Reads the posted lines.
    kit::Money invoiceTotalWithoutFirstDiscount();
    // The same over any invoice line buffer converted at `rates`.
    static kit::Money totalWithoutFirstDiscount(kit::Dataset &lines, const linecalc::Rates &rates, bool withholds);

    // The retail basket converts with these rates; the screen sets them when
    // its rate editors change.
    linecalc::Rates retailRates() const { return m_retailRates; }
    void setRetailRates(const linecalc::Rates &rates) { m_retailRates = rates; }
    // Recomputes the current basket line in place (amounts and profit),
    // without posting it. A line of quantity 0 is left as it is. The profit
    // KZ is linecalc::saleProfit: the net lira amount less the card's unit
    // cost BIRIMMALIYET converted from MALIYET_PARA_BIRIMI (the line's own
    // currency when that is empty).
    linecalc::LineResult recomputeRetailLine();
    linecalc::DocumentTotals retailTotals();
    // The basket's grand total with every line's discount (ISKONTO) at 0:
    // what a discount given as an amount is measured against. Reads the
    // posted lines.
    kit::Money retailTotalWithoutDiscount();

    // The line's values as the arithmetic takes them, and back.
    static linecalc::LineInput invoiceLineInput(kit::Dataset &line);
    static linecalc::LineAmounts invoiceLineAmounts(kit::Dataset &line);
    static void setInvoiceLineAmounts(kit::Dataset &line, const linecalc::LineAmounts &a);
    static linecalc::LineInput retailLineInput(kit::Dataset &line);
    static linecalc::LineAmounts retailLineAmounts(kit::Dataset &line);
    static void setRetailLineAmounts(kit::Dataset &line, const linecalc::LineAmounts &a);

    // Re-reads sqlstokbilgi for the current invoice line's code. Once opened
    // it follows the line cursor.
    void refreshStockInfo();

    // Opens `q` on the stock card whose STOK_KODU or BARKOD (`keyField`) is
    // the text (whole value, letter case ignored), read by its index, and
    // leaves it on that card; false when none is (also for an empty text).
    static bool findStockCard(kit::SqlQuery *q, const QString &keyField, const QString &text);

private:
    kit::MemTable *buffer(const char *name, std::vector<kit::FieldDef> defs, kit::DataSource *&src);
    kit::SqlQuery *query(const char *name, const QString &sql);
    void createReportComponents();

    // Field rules of the invoice lines.
    void faturahafizaFieldEdited(kit::Field f);
    void faturahafizaSTOKKODUSetText(const QString &text);
    void faturahafizaBARKODSetText(const QString &text);
    void faturahafizaSERINOSetText(const QString &text);
    void faturahafizaMIKTARSetText(kit::Field f);
    void faturahafizaBIRIMFIYATISetText(kit::Field f);
    void faturahafizaTEVKIFAT_KODUSetText(const QString &text);
    void invoiceStockLookup(const QString &keyField, const QString &text);
    void recomputeInvoiceProfit();
    void afterInvoiceLineRule();

    // Field rules of the basket lines.
    void hafizalisteFieldEdited(kit::Field f);
    void hafizalisteSTOK_KODUSetText(const QString &text);
    void hafizalisteBARKODSetText(const QString &text);
    void retailStockLookup(const QString &keyField, const QString &text);

    // Numbers typed into quantity and price keep their former value when the
    // text is not a number: the values just before the latest change.
    void trackFormerValues(kit::Dataset *ds, const QStringList &fields);
    QHash<int, QVariant> m_formerValue, m_currentValue;

    linecalc::Rates m_retailRates;
    QList<ReportDataset> m_reportDatasets;
};

extern TDataModule2 *DataModule2;
