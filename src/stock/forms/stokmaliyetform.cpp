/*
 * Lists stock costs worked out by stock::fifo::costReport() and lets the user narrow, export and
 * print them. The rows are copied into sqlgoster, an in-memory table, and the grid and the print
 * read from there. After a successful listing the list button disables itself, so a window loads
 * its rows once; typing in the search box then filters the rows already held without going back to
 * the database. Each opening from the menu makes a new window that is freed on closing.
 */
#include "stock/forms/stokmaliyetform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/text/format.h"
#include "kit/db/memtable.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "stock/fifocost.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

Tstokmaliyetfrm *stokmaliyetfrm = nullptr;

namespace {

// Each code is used twice per export, to register the grid and to start the export, and the two
// must agree.
constexpr int ExcelCode = 35;
constexpr int HtmlCode = 36;
constexpr int XmlCode = 37;

// Opens the parameters dataset when it is closed and returns an empty string when it has no row,
// so callers need not check either case. The column has to exist in that dataset.
QString setting(const char *column)
{
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

// Under Turkish rules i becomes İ and ı becomes I, whereas plain upper-casing turns both into I.
// Search text and field values both pass through here, so they are compared in the same form.
QString upper(const QString &s) { return QLocale(QLocale::Turkish).toUpper(s); }

} // namespace

Tstokmaliyetfrm::Tstokmaliyetfrm(QWidget *parent) : kit::Form(parent)
{
    stokmaliyetfrm = this;
    setObjectName(QStringLiteral("stokmaliyetfrm"));
    setWindowTitle(QStringLiteral("Stok Maliyet Raporu"));
    using kit::FieldType;
    // The field names are repeated as text in the grid's columns, in the copying loop and in the
    // filter, so renaming one here means changing it there too.
    sqlgoster = new kit::MemTable(QStringLiteral("sqlgoster"),
                                  {{QStringLiteral("TARIH"), FieldType::Date, 0, {}},
                                   {QStringLiteral("STOK_KODU"), FieldType::String, 35, {}},
                                   {QStringLiteral("STOK_ADI"), FieldType::String, 150, {}},
                                   {QStringLiteral("MARKA"), FieldType::String, 30, {}},
                                   {QStringLiteral("MODEL"), FieldType::String, 30, {}},
                                   {QStringLiteral("Miktar"), FieldType::Money, 0, {}},
                                   {QStringLiteral("BirimFiyat"), FieldType::Money, 0, {}},
                                   {QStringLiteral("Maliyeti"), FieldType::Money, 0, {}}},
                                  this);
    // Opened while still empty, because the search box can set a filter on the table before
    // anything has been listed.
    sqlgoster->open();
    frxReport1 = new kit::report::Report(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));
    // Comes after the table is made, since the grid is bound to it, and before the connections,
    // which need the controls.
    buildLayout();

    connect(cxButton1, &QPushButton::clicked, this, &Tstokmaliyetfrm::cxButton1Click);
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &Tstokmaliyetfrm::cxTextEdit1PropertiesChange);
    connect(RzToolButton4, &QToolButton::clicked, this, &Tstokmaliyetfrm::RzToolButton4Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::close);
    for (const auto &[code, tool] : {std::pair{ExcelCode, RzToolButton1}, std::pair{HtmlCode, RzToolButton2},
                                     std::pair{XmlCode, RzToolButton3}})
        connect(tool, &QToolButton::clicked, this, [this, c = code] {
            // The grid is registered at the click, right before the export that uses the same
            // code. The copy c = code is there because a lambda cannot capture a structured
            // binding directly before C++20.
            Tgonderyolfrm::registerGrid(c, cxGrid1);
            Tgonderyolfrm::gonder(c);
        });
}

Tstokmaliyetfrm::~Tstokmaliyetfrm()
{
    // Withdraws the grid before it is destroyed along with this window's other children, so the
    // export form keeps no dangling pointer to it.
    Tgonderyolfrm::unregisterGrid(cxGrid1);
    if (stokmaliyetfrm == this) stokmaliyetfrm = nullptr;
}

void Tstokmaliyetfrm::buildLayout()
{
    resize(1100, 640);
    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("STOK MALİYET RAPORU"), 1.4);
    auto *criteria = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    criteria->setObjectName(QStringLiteral("RzGroupBox1"));
    cxComboBox1 = new QComboBox(criteria);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems({QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı")});
    // Preselects the name. The filter treats index 0 as STOK_KODU and any other index as STOK_ADI,
    // so the order of these two items matters.
    cxComboBox1->setCurrentIndex(1);
    cxTextEdit1 = new QLineEdit(criteria);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setToolTip(QStringLiteral("Aranan İfade"));
    const auto option = [criteria](const char *name, const QString &text) {
        auto *b = new QRadioButton(text, criteria);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    RzRadioButton1 = option("RzRadioButton1", QStringLiteral("ile başlayan"));
    RzRadioButton2 = option("RzRadioButton2", QStringLiteral("ile biten"));
    RzRadioButton3 = option("RzRadioButton3", QStringLiteral("içeren"));
    RzRadioButton1->setChecked(true);
    // A button group is exclusive by default and the first button starts checked, so one is always
    // chosen. The filter relies on this: when neither of the first two is checked, it takes the
    // third.
    auto *group = new QButtonGroup(criteria);
    for (QRadioButton *b : {RzRadioButton1, RzRadioButton2, RzRadioButton3}) group->addButton(b);
    cxButton1 = kit::formButton(criteria, "cxButton1", QStringLiteral("Listele"));

    const auto tool = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    RzToolButton1 = tool("RzToolButton1", QStringLiteral("Excel"), QStringLiteral("Liste Excel'e Gönderilecek"));
    RzToolButton2 = tool("RzToolButton2", QStringLiteral("Html"), QStringLiteral("Liste Html'e Gönderilecek"));
    RzToolButton3 = tool("RzToolButton3", QStringLiteral("Xml"), QStringLiteral("Liste Xml'e Gönderilecek"));
    RzToolButton4 = tool("RzToolButton4", QStringLiteral("Yazdır"), QStringLiteral("Yazdır"));

    auto *row = new QHBoxLayout(criteria);
    row->addWidget(new QLabel(QStringLiteral("Arama Türü"), criteria));
    row->addWidget(cxComboBox1);
    row->addWidget(new QLabel(QStringLiteral("Aranan"), criteria));
    row->addWidget(cxTextEdit1, 1);
    for (QRadioButton *b : {RzRadioButton1, RzRadioButton2, RzRadioButton3}) row->addWidget(b);
    row->addWidget(cxButton1);
    for (QToolButton *b : {RzToolButton1, RzToolButton2, RzToolButton3, RzToolButton4}) row->addWidget(b);

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("stokmaliyetgrid"));
    for (const auto &[f, c] : {std::pair{"TARIH", "Tarih"}, std::pair{"STOK_KODU", "Stok Kodu"},
                               std::pair{"STOK_ADI", "Stok Adı"}, std::pair{"MARKA", "Marka"},
                               std::pair{"MODEL", "Model"}, std::pair{"Miktar", "Miktar"},
                               std::pair{"BirimFiyat", "Birim Fiyat"}, std::pair{"Maliyeti", "Maliyeti"}})
        cxGrid1->addColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    cxGrid1->setDataset(sqlgoster);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setDisplayFormat(QStringLiteral("Miktar"), kit::quantityPattern());
    cxGrid1->setDisplayFormat(QStringLiteral("BirimFiyat"), QStringLiteral(",0.00"));
    cxGrid1->setDisplayFormat(QStringLiteral("Maliyeti"), QStringLiteral(",0.00"));
    cxGrid1->setSummary(QStringLiteral("Miktar"), kit::SummaryKind::Sum, kit::quantityPattern());
    cxGrid1->setSummary(QStringLiteral("BirimFiyat"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    cxGrid1->setSummary(QStringLiteral("Maliyeti"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    cxGrid1->setColumnsAutoWidth(true);
    cxGrid1->setGroupByBoxVisible(true);   // the dark area the hint under the list names
    // Called once the columns, formats and sums are in place, so that a stored layout is applied
    // to a complete grid; formClose() writes it back.
    cxGrid1->restoreLayout();

    auto *hint = new QLabel(QStringLiteral("Liste başlıklarını listenin üstündeki koyu renkli bölüme sürükleyip "
                                           "istediğiniz gruplandırmayı yapabilirsiniz."),
                            this);
    hint->setObjectName(QStringLiteral("Label3"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış [Esc]"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(criteria);
    lay->addWidget(cxGrid1, 1);
    lay->addWidget(hint);
    lay->addLayout(kit::buttonRow({}, RzBitBtn1));
}

void Tstokmaliyetfrm::openFromMenu()
{
    auto *f = new Tstokmaliyetfrm(kit::mainWindow());
    // The constructor does not ask for this, so it is set here: the next opening makes a new
    // window, with an empty table and the list button enabled again.
    f->setDeleteOnClose(true);
    f->cxButton1->setEnabled(true);
    f->showModal();
}

void Tstokmaliyetfrm::formClose() { cxGrid1->saveLayout(); }

void Tstokmaliyetfrm::cxButton1Click()
{
    std::vector<stock::fifo::CostRow> rows;
    try {
        // The rows are fetched in full before the table is touched. If this fails, the table keeps
        // its contents and the button stays enabled, so the user can try again.
        rows = stock::fifo::costReport(DataModule1->baglanti1);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    TDataModule2::emptyBuffer(sqlgoster);
    for (const auto &r : rows) {
        sqlgoster->append();
        sqlgoster->fieldByName(QStringLiteral("TARIH")).setValue(r.date);
        sqlgoster->fieldByName(QStringLiteral("STOK_KODU")).setValue(r.code);
        sqlgoster->fieldByName(QStringLiteral("STOK_ADI")).setValue(r.name);
        sqlgoster->fieldByName(QStringLiteral("MARKA")).setValue(r.make);
        sqlgoster->fieldByName(QStringLiteral("MODEL")).setValue(r.model);
        sqlgoster->fieldByName(QStringLiteral("Miktar")).setValue(QVariant::fromValue(r.quantity));
        sqlgoster->fieldByName(QStringLiteral("BirimFiyat")).setValue(QVariant::fromValue(r.unitCost));
        sqlgoster->fieldByName(QStringLiteral("Maliyeti")).setValue(QVariant::fromValue(r.value));
        // Each row is posted before the next append, which completes it in the table.
        sqlgoster->post();
    }
    // Appending leaves the cursor on the last row; this takes it back to the top.
    sqlgoster->first();
    tik = 1;
    cxButton1->setEnabled(false);
    // Text may have been typed before the rows were there, so the filter is set again for the
    // loaded rows. An empty box clears it.
    cxTextEdit1PropertiesChange();
}

void Tstokmaliyetfrm::cxTextEdit1PropertiesChange()
{
    const QString text = cxTextEdit1->text();
    // No text means no restriction, so the filter is removed instead of testing each row against a
    // pattern that fits everything.
    if (text.isEmpty()) {
        sqlgoster->clearFilter();
        return;
    }
    QString pattern = upper(text);
    // For the text "kol" the three choices give "KOL*", "*KOL" and "*KOL*": the first finds
    // "KOLON" but not "ALKOL", the second the reverse, the third both. A star typed by the user
    // works as well, so "a*b" with the first choice becomes "A*B*".
    if (RzRadioButton1->isChecked()) pattern += u'*';
    else if (RzRadioButton2->isChecked()) pattern.prepend(u'*');
    else pattern = u'*' + pattern + u'*';
    // "*" stands for any run of characters, every other character for itself.
    QStringList parts = pattern.split(u'*');
    // Escaping comes after the split, so the stars survive as wildcards while the dot in "A.1"
    // matches just a dot. "KOL*" splits into "KOL" and an empty part, which the join below turns
    // into "KOL.*".
    for (QString &p : parts) p = QRegularExpression::escape(p);
    // Anchoring makes the pattern cover the whole value; without it "KOL.*" would also be found
    // inside "ALKOL". The option lets a wildcard run across line breaks in a value.
    const QRegularExpression re(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))),
                                QRegularExpression::DotMatchesEverythingOption);
    const QString field = cxComboBox1->currentIndex() == 0 ? QStringLiteral("STOK_KODU") : QStringLiteral("STOK_ADI");
    // Pattern and field name are captured by value because the table keeps using the filter after
    // this method has returned. The value is read by storeRow, the row being tested, and not from
    // the cursor's position.
    sqlgoster->setFilter([re, field](const kit::Dataset &ds, int storeRow) {
        return re.match(upper(ds.storeValue(storeRow, field).toString())).hasMatch();
    });
}

void Tstokmaliyetfrm::loadReport()
{
    // The company data is looked up as carisirketdata but handed to the report as sirketdata. If
    // the lookup finds nothing, the template is still loaded, just without that dataset.
    const TDataModule2::ReportDataset *company = DataModule2->reportDataset(QStringLiteral("carisirketdata"));
    // The letterhead as it stands now.
    if (company && company->dataset) TDataModule1::reopen(company->dataset);
    frxReport1->setDataset(QStringLiteral("stokmaliyet"), sqlgoster);
    if (company) frxReport1->setDataset(QStringLiteral("sirketdata"), company->dataset, company->fields);
    // The folder comes from the RAPORYOL parameter. A missing template raises an exception, so
    // RzToolButton4Click() never reaches the preview with an unloaded report.
    frxReport1->loadFromFile(kit::report::resolveTemplate(setting("RAPORYOL"), QStringLiteral("stokmaliyet.fr3")),
                             kit::report::Report::MissingFile::Throw);
}

void Tstokmaliyetfrm::RzToolButton4Click()
{
    try {
        loadReport();
        kit::report::showPreview(*frxReport1, this);
    } catch (const kit::report::ReportError &e) {
        // Report errors carry their own text for the user; other exceptions, such as one from
        // reading the company data again, are shown as database errors.
        Msg::error(e.message());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}
