/*
 * Lists miscellaneous income and expense entries in a grid and starts adding, editing, cancelling
 * and exporting them. Two searches, one by dates, direction and kind and one by text, each put
 * their own statement into the single query sqlliste, and refreshList later repeats whichever ran
 * last. The buttons in each row lead to editRow and cancelRow, which take the entry's number from
 * the listed row and refresh the list after their work. openMiscEntryList creates the form, sets
 * the first filter, runs it and shows the window modally.
 */
#include "cashbank/forms/haricilisteform.h"

#include "cashbank/forms/cashformparts.h"
#include "cashbank/forms/muhtelifform.h"
#include "cashbank/miscentries.h"
#include "data/datamodule1.h"
#include "data/rights.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using kit::Msg;

// Set by the constructor to the newest form and cleared by the destructor.
Tharicilistefrm *haricilistefrm = nullptr;

namespace {

// Ties the grid registered in the constructor to the export started in RzBitBtn1Click; both must
// use the same code.
constexpr int ExportCode = 45;
// Names a computed column that has no field in the query; it only gives the row buttons a place.
const QString RowButtons = QStringLiteral("BUTONLAR");

QString u8(const char *s) { return QString::fromUtf8(s); }

// A row's colours by its ISLEM: the expense and the income style.
struct RowStyle {
    QColor background, text;
};
// Both styles share one background, so incomes and expenses are told apart by text colour alone:
// brown for an expense, green for an income.
const RowStyle AgiderStyle{QColor(0xDB, 0xE3, 0xDB), QColor(0x80, 0x40, 0x00)};
const RowStyle AgelirStyle{QColor(0xDB, 0xE3, 0xDB), QColor(0x00, 0x77, 0x1E)};

// Takes a dataset row and looks the field up by name, so it does not depend on the order of the
// grid's columns or on which of them are shown.
QVariant rowValue(kit::Dataset &rows, int row, const char *field)
{
    return rows.valueAt(row, rows.fieldIndex(QLatin1String(field)));
}

} // namespace

Tharicilistefrm::Tharicilistefrm(QWidget *parent) : kit::Form(parent)
{
    haricilistefrm = this;
    setObjectName(QStringLiteral("haricilistefrm"));
    setWindowTitle(u8("Harici İşlem Listesi"));
    setDeleteOnClose(true);
    resize(1200, 720);

    sqlliste = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlliste->setObjectName(QStringLiteral("sqlliste"));
    Label1 = kit::headingLabel(this, "Label1", u8("MUHTELİF İŞLEMLER"), 1.4);

    // ---- left panel
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setFixedWidth(270);
    auto *detail = new QWidget(cxPageControl1);
    cxDateEdit1 = kit::blankableDateEdit(detail, "cxDateEdit1");
    cxDateEdit2 = kit::blankableDateEdit(detail, "cxDateEdit2");
    auto *direction = new QGroupBox(u8("İşlem :"), detail);
    cxRadioButton1 = new QRadioButton(u8("Gelir İşlemleri"), direction);
    cxRadioButton2 = new QRadioButton(u8("Gider İşlemleri"), direction);
    cxRadioButton3 = new QRadioButton(u8("Tüm İşlemler"), direction);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));
    // Starts with no restriction on direction. The three buttons share a parent, so Qt keeps at
    // most one of them checked.
    cxRadioButton3->setChecked(true);
    auto *dl = new QVBoxLayout(direction);
    for (QRadioButton *r : {cxRadioButton1, cxRadioButton2, cxRadioButton3}) dl->addWidget(r);
    cxComboBox1 = new QComboBox(detail);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(cxComboBox1, kit::TypedEntry::ListOnly);   // one of its three kinds
    // These texts are also the filter values: cxButton1Click passes the current text on as
    // kindText. Their order matters too, as openMiscEntryList picks the cash entries by index 0.
    cxComboBox1->addItems({cashbank::CashEntriesText, cashbank::BankEntriesText, cashbank::AllEntriesText});
    cxButton1 = kit::formButton(detail, "cxButton1", QStringLiteral("Listele"));
    auto *df = new QFormLayout;
    df->addRow(u8("İlk Tarih :"), cxDateEdit1);
    df->addRow(u8("Son Tarih :"), cxDateEdit2);
    auto *detailLay = new QVBoxLayout(detail);
    detailLay->addLayout(df);
    detailLay->addWidget(direction);
    detailLay->addWidget(new QLabel(u8("İşlem Türü :"), detail));
    detailLay->addWidget(cxComboBox1);
    detailLay->addWidget(cxButton1);
    detailLay->addStretch();
    cxPageControl1->addTab(detail, u8("Detaylı Arama"));

    auto *content = new QWidget(cxPageControl1);
    cxButtonEdit1 = new kit::ButtonEdit(content);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    cxButtonEdit1->addButton(QStringLiteral("  Bul  "));
    auto *hint = new QLabel(u8("\"Açıklama ve Evrak No içinde arama yapar.\""), content);
    hint->setWordWrap(true);
    auto *contentLay = new QVBoxLayout(content);
    contentLay->addWidget(new QLabel(QStringLiteral("Aranan"), content));
    contentLay->addWidget(cxButtonEdit1);
    contentLay->addWidget(hint);
    contentLay->addStretch();
    cxPageControl1->addTab(content, u8("İçerik Arama"));

    // ---- the grid
    haricilistegrid = new kit::Grid(this);
    kit::Grid *g = haricilistegrid;
    g->setObjectName(QStringLiteral("haricilistegrid"));
    g->setViewName(QStringLiteral("haricilistegrid"));
    g->setDataset(sqlliste);
    const std::pair<const char *, const char *> columns[] = {
        {"TARIH", "İşlem Tarihi"}, {"PERSONEL_ADI", "Personel"}, {"KB_KODU", " "},          {"KB_ADI", "Hesap"},
        {"ISLEM", "İşlem"},        {"ISLEMTURU", "İşlem Türü"}, {"ISLEMADI", "İşlem Adı"}, {"EVRAKNO", "Evrak No"},
        {"ACIKLAMA", "Açıklama"},  {"TUTAR", "Tutar"}};
    for (const auto &[field, caption] : columns) g->addColumn(QLatin1String(field), u8(caption));
    g->addComputedColumn(RowButtons, kit::ComputedKind::Blank);
    // Hidden, not left out: both columns stay part of the grid.
    g->setColumnVisible(QStringLiteral("PERSONEL_ADI"), false);
    g->setColumnVisible(QStringLiteral("KB_KODU"), false);
    g->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    g->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00;-,0.00"));
    // A note's line breaks would hide all but its first line.
    g->setFormatter(QStringLiteral("ACIKLAMA"), [](const QVariant &v) { return v.toString().simplified(); });
    // Incomes and expenses are added as they are stored.
    g->setSummary(QStringLiteral("TUTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    g->setFooterVisible(true);
    g->setReadOnly(true);
    g->setColumnsAutoWidth(true);
    g->setColumnWidth(RowButtons, 150);
    auto *buttons = new kit::ButtonColumn(g, RowButtons, QStringList{QStringLiteral("Düzenle"), QStringLiteral("İptal Et")});
    // The button number follows the order of the string list above: 0 is "Düzenle", the other one
    // "İptal Et". Reordering the captions without changing this would swap editing and cancelling.
    connect(buttons, &kit::ButtonColumn::buttonClicked, this,
            [this](int row, int button) { button == 0 ? editRow(row) : cancelRow(row); });
    // Called per cell and role, so roles other than the two colours leave before the dataset is
    // read. The column is ignored, which colours the whole row alike. A row whose ISLEM is neither
    // expense nor income returns an empty value and sets no colours.
    g->setCellStyle([g](int row, int, int role) -> QVariant {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole) return {};
        const QString islem = g->dataset()->valueAt(row, g->dataset()->fieldIndex(QStringLiteral("ISLEM"))).toString();
        const RowStyle *style = islem == cashbank::misc::Expense ? &AgiderStyle
                                : islem == cashbank::misc::Income ? &AgelirStyle
                                                                  : nullptr;
        if (!style) return {};
        return role == Qt::BackgroundRole ? style->background : style->text;
    });
    // Comes after the columns, visibility and widths are set, so that a stored layout is applied
    // over these defaults and not overwritten by them.
    g->restoreLayout();
    Tgonderyolfrm::registerGrid(ExportCode, g);

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Yeni"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", u8("Yazdır"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", u8("Çıkış"));

    auto *body = new QHBoxLayout;
    body->addWidget(cxPageControl1);
    body->addWidget(g, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(body, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn2, RzBitBtn1}, RzBitBtn4));

    connect(cxButton1, &QPushButton::clicked, this, &Tharicilistefrm::cxButton1Click);
    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &Tharicilistefrm::cxButtonEdit1PropertiesButtonClick);
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // Index 1 is the text search; going there puts the cursor in its field so the user can
        // type at once.
        if (page == 1) cxButtonEdit1->lineEdit()->setFocus();
    });
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tharicilistefrm::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tharicilistefrm::RzBitBtn1Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
}

Tharicilistefrm::~Tharicilistefrm()
{
    // A newer form may have taken the pointer over, in which case it stays.
    if (haricilistefrm == this) haricilistefrm = nullptr;
}

// Showing the form selects the date and kind search, whichever tab was left open.
void Tharicilistefrm::formShow() { cxPageControl1->setCurrentIndex(0); }

void Tharicilistefrm::formClose()
{
    // The layout is saved explicitly while the grid still exists, and automatic saving is then
    // switched off.
    haricilistegrid->saveLayout();
    haricilistegrid->setAutoSaveLayout(false);
}

// Collects the left panel into a ListFilter and runs the resulting statement. A blank date goes
// into the filter as an invalid QDate.
void Tharicilistefrm::cxButton1Click()
{
    cashbank::ListFilter f;
    f.first = cxDateEdit1->date();
    f.last = cxDateEdit2->date();
    f.kindText = cxComboBox1->currentText();
    // All is the fallback and not a test of cxRadioButton3, so the direction has a value even if
    // no button were checked.
    f.direction = cxRadioButton1->isChecked()   ? cashbank::DirectionFilter::Income
                  : cxRadioButton2->isChecked() ? cashbank::DirectionFilter::Expense
                                                : cashbank::DirectionFilter::All;
    try {
        // The old rows are given up before the new statement is set. If a later step throws, the
        // query stays closed, and refreshList then does nothing until a search succeeds.
        sqlliste->close();
        cashbank::applyStatement(*sqlliste, cashbank::entryListStatement(f));
        sqlliste->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Searches by the typed text alone; the dates, direction and kind on the other tab play no part.
// Its statement replaces that of the detailed search in sqlliste, so later refreshes repeat the
// text search.
void Tharicilistefrm::cxButtonEdit1PropertiesButtonClick()
{
    try {
        sqlliste->close();
        cashbank::applyStatement(*sqlliste, cashbank::entrySearchStatement(cxButtonEdit1->text()));
        sqlliste->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// The list runs the statement it last had again.
void Tharicilistefrm::refreshList()
{
    // Before a first successful search there is no open result to repeat.
    if (!sqlliste->isActive()) return;
    try {
        sqlliste->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tharicilistefrm::RzBitBtn2Click()
{
    openMiscEntry(false);
    // Runs however the entry window was left, so a new entry appears if it meets the current
    // search.
    refreshList();
}

void Tharicilistefrm::RzBitBtn1Click() { Tgonderyolfrm::gonder(ExportCode); }

void Tharicilistefrm::editRow(int datasetRow)
{
    // The row number comes from a button click and is checked against the present record count, so
    // no value is read outside the result.
    if (datasetRow < 0 || datasetRow >= sqlliste->recordCount()) return;
    // The entry as it is stored now, not the list's copy: a save made
    // elsewhere before the window opened is what the window shows and claims.
    const QString number = rowValue(*sqlliste, datasetRow, "HARICIREFNO").toString();
    std::optional<cashbank::MiscEntries::Stored> entry;
    // If the entry could not be read, nothing is opened and the list is left as it is.
    if (!kit::served<cashbank::EntryRefused>([&] { entry = cashbank::MiscEntries(DataModule1->baglanti1).stored(number); }))
        return;
    // The version read together with the entry goes to the window, not the SURUM of the list. An
    // empty result means the entry no longer exists; the user is told so, and the refresh below
    // brings the list up to date.
    if (entry) openMiscEntryEdit(entry->entry, number, entry->version);
    else Msg::info(cashbank::MiscEntries::goneText());
    refreshList();
}

// Checks the row, then the user's right to delete, then asks for confirmation; a stop at any of
// these leaves both entry and list untouched.
void Tharicilistefrm::cancelRow(int datasetRow)
{
    if (datasetRow < 0 || datasetRow >= sqlliste->recordCount()) return;
    if (const auto refused = deleteRefusal()) return Msg::error(*refused);
    if (!Msg::ask(u8("Muhtelif İşlem İptal Edilecek Devam ETmek İstiyormusunuz?"))) return;
    // The version the row was listed with: an entry saved or cancelled
    // elsewhere since the list showed it is refused, and the list shown anew.
    const QString number = rowValue(*sqlliste, datasetRow, "HARICIREFNO").toString();
    // Unlike editRow, which reads the entry afresh, this must pass the listed version: the user
    // decided on what the list showed.
    const qint64 listed = rowValue(*sqlliste, datasetRow, "SURUM").toLongLong();
    // The result of served is not used, because the list is refreshed after a refusal as well as
    // after a success.
    kit::served<cashbank::EntryRefused>([&] { cashbank::MiscEntries(DataModule1->baglanti1).cancel(number, listed); });
    refreshList();
}

void openMiscEntryList()
{
    auto *f = new Tharicilistefrm(QApplication::activeWindow());
    // Opened on 15 March, for example, the range starts at 8 March and ends at 15 March.
    f->cxDateEdit1->setDate(QDate::currentDate().addDays(-7));
    f->cxDateEdit2->setDate(QDate::currentDate());
    f->cxComboBox1->setCurrentIndex(0);
    // Called directly to run the first search before the window appears, so it must follow the
    // dates and the kind set above.
    f->cxButton1Click();
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    // The form deletes itself on close, so f is not to be used beyond this call.
    f->showModal();
}
