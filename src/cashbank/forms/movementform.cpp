/*
 * Shows the movements of one chosen cash box or bank account in a grid, and prints or exports
 * them. One constructor builds both variants, with isBank() picking texts, columns, export codes
 * and print template. Control runs from the chooser and the two date editors into the list
 * button's slot, which puts a new statement into sqlhareket; grid and report both read that same
 * query. Choosing a month only writes its dates into the date editors, so the query has a single
 * source for its range. Columns have to exist before the saved layout is restored, and signals are
 * connected last.
 */
#include "cashbank/forms/movementform.h"

#include "cashbank/forms/cashformparts.h"
#include "cashbank/ledgerlists.h"
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <vector>

using kit::Msg;

// Points to the cash form constructed last, or null. When a second form opens while the first
// still exists, the pointer moves to the second, and the first one's destructor then leaves it
// alone.
Tkasahareketfrm *kasahareketfrm = nullptr;
Tbankahareketfrm *bankahareketfrm = nullptr;

namespace cashbank {

namespace {

// What tells the two lists apart.
struct ListTexts {
    // objectName, viewName, dataset and variable are identifiers that go through l1(); caption,
    // heading and chooser hold Turkish text and have to go through u8().
    const char *objectName, *caption, *heading, *chooser, *viewName, *dataset, *variable;
};
const ListTexts CashBoxTexts{"kasahareketfrm", "Kasa İşlemleri", "KASA HAREKET LİSTESİ", "Kasa Seç", "kasagrid",
                             "kasahareketler", "kasaadi"};
const ListTexts BankTexts{"bankahareketfrm", "BANKA", "BANKA HAREKET LİSTESİ", "Banka Seç", "bankahareketgrid",
                          "bankahareketler", "bankaadi"};

// Grid columns in screen order: field, caption, width in pixels, shown.
struct Column {
    const char *field, *caption;
    int width;
    // Defaults to shown, so just the hidden columns spell out a fourth value in the tables below.
    bool visible = true;
};
// KULLANICI_ADI and KZ start hidden but remain real grid columns: KZ still gets its format and
// footer sum in buildColumns().
const Column CashColumns[] = {
    {"TARIH", "Tarih", 80},           {"SAAT", "Saat", 60},
    {"KASAREFNO", "Kasa Ref No", 90}, {"ISLEM", "İşlem", 120},
    {"ISLEMADI", "İşlem Adı", 100},   {"ISLEMTURU", "İşlem Türü", 110},
    {"KULLANICI_ADI", "Kullanıcı", 90, false},
    {"HESAP_KODU", "Hesap Kodu", 90}, {"HESAP_ADI", "Hesap Adı", 180},
    {"KZ", "Kar/Zarar", 90, false},   {"ACIKLAMA", "Açıklama", 190},
    {"KASABORC", "Borç", 105},        {"KASAALACAK", "Alacak", 105}};
// BAKIYE has to stay in this table although buildColumns() hides it, because the running balance
// is computed from it.
const Column BankColumns[] = {
    {"BANKAKODU", "Banka Kodu", 75},  {"ISLEMNO", "İşlem No", 85},
    {"PERSONELADI", "Personel", 80},  {"HESAP_KODU", "Hesap Kodu", 80},
    {"HESAP_ADI", "Hesap Adı", 125},  {"TARIH", "Tarih", 80},
    {"ISLEM", "İşlem", 105},          {"ISLEMTURU", "İşlem Türü", 90},
    {"BANKAREFNO", "Banka Refno", 90, false},
    {"ISLEMADI", "İşlem Adı", 85},    {"ACIKLAMA", "Açıklama", 115},
    {"BANKABORC", "Borç", 100},       {"BANKAALACAK", "Alacak", 100},
    {"BAKIYE", "Bakiye", 100}};

const QString CashSumPattern = QStringLiteral(",0.00 TL");
// The bank list's running balance, a column the grid computes.
const QString RunningBalance = QStringLiteral("BAKIYE_TOPLAM");
// Like BAKIYE_TOPLAM, this names a column the grid computes, so it is missing from the table above
// and is added separately.
const QString RowNumber = QStringLiteral("SIRANO");
const QString AmountPattern = QStringLiteral(",0.00");

// For captions with Turkish letters, which take more than one byte in UTF-8; l1() would turn each
// of those bytes into a character of its own.
QString u8(const char *s) { return QString::fromUtf8(s); }
QString l1(const char *s) { return QString::fromLatin1(s); }

// Reads one value of the settings row, opening the shared dataset on first need. With no row it
// gives an invalid QVariant, whose toString() is empty, so callers have to cope with a blank
// setting. Database errors pass through to the caller.
QVariant setting(const char *column)
{
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QVariant() : p->fieldByName(l1(column)).value();
}

// An empty hint falls back to the button's text as its tooltip.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *b = new QToolButton(parent);
    b->setObjectName(l1(name));
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// m_kind is set in the initializer list because isBank() is asked from the first line of the body
// onwards.
MovementForm::MovementForm(CardKind kind, QWidget *parent) : kit::Form(parent), m_kind(kind)
{
    const ListTexts &t = isBank() ? BankTexts : CashBoxTexts;
    setObjectName(l1(t.objectName));
    setWindowTitle(u8(t.caption));
    setDeleteOnClose(true);
    resize(1180, 700);

    // The query uses the module's shared connection but belongs to this form, so it goes when the
    // form does. It has no statement until the list button's slot gives it one.
    sqlhareket = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlhareket->setObjectName(QStringLiteral("sqlhareket"));

    Label1 = kit::headingLabel(this, "Label1", u8(t.heading), 1.4);

    // ---- search panel
    cxGroupBox1 = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    cxLookupComboBox1 = new QComboBox(cxGroupBox1);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setMinimumWidth(220);
    RadioButton5 = new QRadioButton(QStringLiteral("Tarih Aralığına Göre Sorgula"), cxGroupBox1);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton4 = new QRadioButton(QStringLiteral("Ay Bazında Sorgula"), cxGroupBox1);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    // setChecked() does not emit clicked(), so the matching editors are shown by calling the slot
    // directly once they are laid out.
    RadioButton5->setChecked(true);
    cxDateEdit6 = kit::blankableDateEdit(cxGroupBox1, "cxDateEdit6");
    cxDateEdit7 = kit::blankableDateEdit(cxGroupBox1, "cxDateEdit7");
    listem2 = new QComboBox(cxGroupBox1);
    listem2->setObjectName(QStringLiteral("listem2"));
    // The blank entry comes first, so the box starts with no month chosen, and going back to it
    // empties the date range again.
    listem2->addItem(QString());
    listem2->addItems(kit::monthNames());
    RzToolbarButton32 = toolButton(cxGroupBox1, "RzToolbarButton32", QStringLiteral("Listele"));
    label1 = new QLabel(cxGroupBox1);
    label1->setObjectName(QStringLiteral("label1"));

    auto *firstLabel = new QLabel(QStringLiteral("İlk Tarih"), cxGroupBox1);
    auto *lastLabel = new QLabel(QStringLiteral("Son Tarih"), cxGroupBox1);
    auto *monthLabel = new QLabel(QStringLiteral("İncelemek İstediğiniz Ay'ı Seçiniz"), cxGroupBox1);
    // showRangeEditors() shows and hides these two groups as a whole, labels included, so they are
    // filled before its first call below.
    m_rangeEditors = {firstLabel, cxDateEdit6, lastLabel, cxDateEdit7};
    m_monthEditors = {monthLabel, listem2};
    auto *panel = new QGridLayout(cxGroupBox1);
    panel->addWidget(new QLabel(u8(t.chooser), cxGroupBox1), 0, 0);
    panel->addWidget(cxLookupComboBox1, 0, 1, 1, 3);
    panel->addWidget(RadioButton5, 1, 0, 1, 2);
    panel->addWidget(RadioButton4, 1, 2, 1, 2);
    panel->addWidget(firstLabel, 2, 0);
    panel->addWidget(cxDateEdit6, 2, 1);
    panel->addWidget(lastLabel, 2, 2);
    panel->addWidget(cxDateEdit7, 2, 3);
    panel->addWidget(monthLabel, 3, 0, 1, 2);
    panel->addWidget(listem2, 3, 2, 1, 2);
    panel->addWidget(RzToolbarButton32, 0, 4, 2, 1);
    panel->addWidget(label1, 2, 4, 2, 1);
    panel->setColumnStretch(5, 1);
    RadioButton5Click();

    // ---- tool buttons
    RzToolbarButton1 = toolButton(this, "RzToolbarButton1", QStringLiteral("Yazdır"), QStringLiteral("Listeyi Yazdır"));
    RzToolbarButton2 = toolButton(this, "RzToolbarButton2", QStringLiteral("Excel"), QStringLiteral("Liste Excel'e Gönderilecek"));
    auto *tools = new QHBoxLayout;
    tools->addWidget(RzToolbarButton1);
    tools->addWidget(RzToolbarButton2);
    // The grid is registered under this code further down and the Excel button sends the same one,
    // so both have to use this constant.
    const int firstCode = isBank() ? 20 : 44;
    connect(RzToolbarButton2, &QToolButton::clicked, this, [this, firstCode] { exportList(firstCode); });
    if (isBank()) {
        RzToolbarButton3 = toolButton(this, "RzToolbarButton3", QStringLiteral("Html"), QStringLiteral("Liste Html'e Gönderilecek"));
        RzToolbarButton4 = toolButton(this, "RzToolbarButton4", QStringLiteral("Xml"), QStringLiteral("Liste Xml'e Gönderilecek"));
        tools->addWidget(RzToolbarButton3);
        tools->addWidget(RzToolbarButton4);
        connect(RzToolbarButton3, &QToolButton::clicked, this, [this] { exportList(21); });
        connect(RzToolbarButton4, &QToolButton::clicked, this, [this] { exportList(22); });
    }
    tools->addStretch();

    // ---- grid
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(l1(t.viewName));
    cxGrid1->setDataset(sqlhareket);
    buildColumns();
    cxGrid1->setReadOnly(true);
    cxGrid1->setFilterAppliesToDataset(true);   // the print shows what the grid shows
    cxGrid1->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Comes after buildColumns(), so that the user's saved arrangement is applied over the default
    // widths and visibility instead of being overwritten by them.
    cxGrid1->restoreLayout();
    Tgonderyolfrm::registerGrid(firstCode, cxGrid1);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGroupBox1);
    lay->addLayout(tools);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({}, RzBitBtn1));

    // Runs before the connections below, so no slot of this form reacts while the lists are being
    // filled. The month box would otherwise have fired as soon as its first item was added.
    fillChooser();

    connect(RzToolbarButton32, &QToolButton::clicked, this, &MovementForm::RzToolbarButton32Click);
    connect(RadioButton5, &QRadioButton::clicked, this, &MovementForm::RadioButton5Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &MovementForm::RadioButton4Click);
    connect(listem2, &QComboBox::currentIndexChanged, this, &MovementForm::listem2PropertiesChange);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &MovementForm::RzToolbarButton1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::close);
}

MovementForm::~MovementForm() = default;

// Copies the kind's table into one vector so that both kinds share the loops. The field list is
// set first, since captions, widths and visibility are then addressed by field name.
void MovementForm::buildColumns()
{
    std::vector<Column> columns;
    if (isBank()) columns.assign(std::begin(BankColumns), std::end(BankColumns));
    else columns.assign(std::begin(CashColumns), std::end(CashColumns));
    QStringList fields;
    for (const Column &c : columns) fields << l1(c.field);
    cxGrid1->setColumns(fields);
    for (const Column &c : columns) {
        cxGrid1->setCaption(l1(c.field), u8(c.caption));
        cxGrid1->setColumnWidth(l1(c.field), c.width);
        if (!c.visible) cxGrid1->setColumnVisible(l1(c.field), false);
    }
    cxGrid1->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    if (isBank()) {
        // Each row's own BAKIYE stays hidden; the column shown adds them up
        // in the grid's order and filter.
        // The leading column without caption: each line's position from 1.
        cxGrid1->addComputedColumn(RowNumber, kit::ComputedKind::RowNumber);
        // Position 0 places the line number to the left of BANKAKODU.
        cxGrid1->moveColumn(RowNumber, 0);
        cxGrid1->setColumnVisible(QStringLiteral("BAKIYE"), false);
        // With own BAKIYE values of 100, -30 and 50 in screen order, this column reads 100, 70 and
        // 120. Sorting the rows differently changes the steps but not the last figure.
        cxGrid1->addComputedColumn(RunningBalance, kit::ComputedKind::RunningSum, QStringLiteral("Bakiye"), true,
                                   QStringLiteral("BAKIYE"));
        cxGrid1->setColumnWidth(RunningBalance, 100);
        cxGrid1->setDisplayFormat(RunningBalance, AmountPattern);
        applyHanePattern();
        return;
    }
    // An empty amount reads as 0 in the cell, while the footer sum carries the currency as well.
    // The bank's two amount columns are treated alike in applyHanePattern(), with a pattern taken
    // from the settings.
    for (const char *f : {"KASABORC", "KASAALACAK", "KZ"}) {
        cxGrid1->setDisplayFormat(l1(f), AmountPattern);
        cxGrid1->setNullText(l1(f), QStringLiteral("0"));
        cxGrid1->setSummary(l1(f), kit::SummaryKind::Sum, CashSumPattern);
    }
}

// The bank list shows its amounts with the money decimals and currency of the settings.
void MovementForm::applyHanePattern()
{
    // This plain pattern with two decimals remains when the settings give no usable format or
    // reading them fails, so the columns are formatted in either case.
    QString pattern = QStringLiteral(",0.00");
    try {
        if (const auto f = kit::moneyFormats(setting("HANE"), setting("PARA_BIRIMI").toString())) pattern = f->display;
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    for (const char *f : {"BANKABORC", "BANKAALACAK"}) {
        cxGrid1->setDisplayFormat(l1(f), pattern);
        cxGrid1->setNullText(l1(f), QStringLiteral("0"));
        cxGrid1->setSummary(l1(f), kit::SummaryKind::Sum, pattern);
    }
}

// The order matters: the layout is saved first and automatic saving switched off, so that clearing
// the bank list's filters afterwards is not itself stored.
void MovementForm::formClose()
{
    cxGrid1->saveLayout();
    cxGrid1->setAutoSaveLayout(false);
    if (isBank()) cxGrid1->clearFilters();
}

// The shared card list, keyed by number: two cards of one name stay two entries.
void MovementForm::fillChooser() { fillCardChooser(cxLookupComboBox1, m_kind, 1); }

// Gives the number behind the chosen entry, not the name on display, which several cards may
// share.
QString MovementForm::card() const { return chosenCard(cxLookupComboBox1); }

// The namespace has to be spelled out, because the unqualified name would find this member instead
// of the free function.
bool MovementForm::chooseCard(const QString &number) { return cashbank::chooseCard(cxLookupComboBox1, number); }

// A null date blanks its editor. This does not run the query; the list button's slot does.
void MovementForm::setRange(const QDate &first, const QDate &last)
{
    cxDateEdit6->setDate(first);
    cxDateEdit7->setDate(last);
}

void MovementForm::RzToolbarButton32Click()
{
    // The dates are read from the range editors even when the month box is the one showing, since
    // a chosen month has already been written into them.
    const QString number = card();
    const QDate first = cxDateEdit6->date();
    const QDate last = cxDateEdit7->date();
    try {
        // The running balance adds up each row's own BAKIYE: bring this account's stale ones up to date.
        if (isBank() && !number.isEmpty()) refreshBankRowBalances(DataModule1->baglanti1, number);
        // The open result is closed before the query receives its new statement and parameters.
        sqlhareket->close();
        applyStatement(*sqlhareket, isBank() ? bankMovementsStatement(number, first, last)
                                             : cashMovementsStatement(number, first, last));
        sqlhareket->open();
    } catch (const std::exception &e) {
        // On an error the record count is left untouched, since the new list was never opened.
        Msg::dbError(e);
        return;
    }
    if (!sqlhareket->isEmpty()) label1->setText(QString::number(sqlhareket->recordCount()) + QStringLiteral(" Kayıt Bulundu"));
}

// Only which editors show changes between the two ways of asking.
void MovementForm::showRangeEditors(bool range)
{
    // Hidden editors keep their values, so switching back and forth loses no range.
    for (QWidget *w : m_rangeEditors) w->setVisible(range);
    for (QWidget *w : m_monthEditors) w->setVisible(!range);
}

void MovementForm::RadioButton5Click() { showRangeEditors(true); }
void MovementForm::RadioButton4Click() { showRangeEditors(false); }

// The month is taken in the current year: February chosen during 2023 gives 1 to 28 February 2023.
// Without a month both dates become null, which blanks the range.
void MovementForm::listem2PropertiesChange()
{
    const auto range = kit::monthRange(listem2->currentText(), QDate::currentDate().year());
    setRange(range ? range->first : QDate(), range ? range->second : QDate());
}

// Callers have to catch its exceptions, as the print slot below does. The report returned belongs
// to the form and is reused, so it must not be deleted by them.
kit::report::Report *MovementForm::preparePrint()
{
    const ListTexts &t = isBank() ? BankTexts : CashBoxTexts;
    // The bank list resolves a full path, whereas the cash list joins its file name to the folder
    // held in the FATURA_YOL setting.
    const QString path = isBank() ? kit::report::resolveTemplate(QStringLiteral("c:\\Arvelon5\\Rapor\\bankahareket.fr3"))
                                  : kit::report::resolveTemplate(setting("FATURA_YOL").toString(),
                                                                 QStringLiteral("\\kasahareket.fr3"));
    if (!DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    // Created at the first print and kept; the template is still loaded anew each time, so a
    // changed template file takes effect without reopening the form.
    if (!m_report) m_report = new kit::report::Report(this);
    m_report->loadFromFile(path, kit::report::Report::MissingFile::Throw);
    // The report gets the same query object the grid shows, which is why the grid's filter carries
    // over to paper. Dataset and variable names differ by kind and have to match those used in the
    // template.
    m_report->setDataset(l1(t.dataset), sqlhareket);
    m_report->setDataset(QStringLiteral("carisirketdata"), DataModule1->sirket);
    m_report->setVariableValue(l1(t.variable), cxLookupComboBox1->currentText());
    return m_report;
}

void MovementForm::RzToolbarButton1Click()
{
    try {
        // Both a missing template and a database error arrive here as std::exception, so either
        // ends in a message and the form stays usable.
        kit::report::showPreview(*preparePrint(), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void MovementForm::exportList(int code) { Tgonderyolfrm::gonder(code); }

} // namespace cashbank

Tkasahareketfrm::Tkasahareketfrm(QWidget *parent) : MovementForm(cashbank::CardKind::CashBox, parent)
{
    kasahareketfrm = this;
}

Tkasahareketfrm::~Tkasahareketfrm()
{
    // Clears the pointer only while it still refers to this form, as a newer one may have taken it
    // over.
    if (kasahareketfrm == this) kasahareketfrm = nullptr;
}

Tbankahareketfrm::Tbankahareketfrm(QWidget *parent) : MovementForm(cashbank::CardKind::Bank, parent)
{
    bankahareketfrm = this;
}

Tbankahareketfrm::~Tbankahareketfrm()
{
    if (bankahareketfrm == this) bankahareketfrm = nullptr;
}
