// The staff card's ledger page: the rows of a month or a range, new
// transactions, the salary accrual, editing and deleting a row, the statement.
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/text/dates.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "kit/ui/reportwindows.h"
#include "staff/forms/paylikform.h"
#include "staff/forms/personelform.h"
#include "staff/forms/personelislemform.h"
#include "staff/forms/pislemform.h"
#include "staff/staffledger.h"
#include "staff/stafflists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

namespace {

// ILKTARIH and SONTARIH are the two date fields of m_range; the table, the bound date editors and
// setRange have to agree on them. BUTONLAR is no field of the query but the name of the computed
// column that carries the row buttons.
const QString First = QStringLiteral("ILKTARIH");
const QString Last = QStringLiteral("SONTARIH");
const QString RowButtons = QStringLiteral("BUTONLAR");
const QString AmountPattern = QStringLiteral(",0.00;-,0.00");

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(100);
    return b;
}

} // namespace

// Builds the page in a fixed order: the range table, the query box, the list, then the signals.
// The signals come last so that filling listem2, which makes its first item current, does not run
// listem2PropertiesChange while the page is half built.
QWidget *TPersonelfrm::buildLedgerPage()
{
    auto *page = new QWidget(this);
    // A one-row table in memory that holds the listing range. The row is appended and posted at
    // once, so the date editors have a record to bind to and setRange can edit it without checking
    // for an empty table.
    m_range = new kit::MemTable(QStringLiteral("aralik"),
                                {{First, kit::FieldType::Date, 0, {}}, {Last, kit::FieldType::Date, 0, {}}}, this);
    m_range->open();
    m_range->append();
    m_range->post();

    auto *query = new QGroupBox(page);
    RadioButton1 = new QRadioButton(QStringLiteral("Ay Bazında Sorgula"), query);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Tarih Aralığına Göre Sorgula"), query);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    listem2 = new QComboBox(query);
    listem2->setObjectName(QStringLiteral("listem2"));
    // The blank first entry stands before the month names, so the box starts with no month chosen
    // and the user can return to that state.
    listem2->addItem(QString());
    listem2->addItems(kit::monthNames());
    listem2->setMinimumWidth(140);
    cxDateEdit1 = new kit::DbDateEdit(query);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->bind(m_range, First);
    cxDateEdit2 = new kit::DbDateEdit(query);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxDateEdit2->bind(m_range, Last);
    auto *monthLabel = new QLabel(QStringLiteral("İncelemek İstediğiniz Ay'ı Seçiniz"), query);
    auto *firstLabel = new QLabel(QStringLiteral("İlk Tarih"), query);
    auto *lastLabel = new QLabel(QStringLiteral("Son Tarih"), query);
    // These two lists are what the radio buttons show and hide. A label or editor added to either
    // mode must be put in its list, or it stays visible in both.
    m_monthEditors = {monthLabel, listem2};
    m_rangeEditors = {firstLabel, cxDateEdit1, lastLabel, cxDateEdit2};

    RzToolbarButton1 = toolButton(query, "RzToolbarButton1", QStringLiteral("Listele"));
    RzToolbarButton2 = toolButton(query, "RzToolbarButton2", QStringLiteral("Yeni İşlem"));
    RzToolbarButton3 = toolButton(query, "RzToolbarButton3", QStringLiteral("Maaşını Yatır"));
    RzToolbarButton4 = toolButton(query, "RzToolbarButton4", QStringLiteral("Yazdır"));

    auto *g = new QGridLayout(query);
    g->addWidget(RadioButton1, 0, 0, 1, 2);
    g->addWidget(RadioButton2, 0, 2, 1, 2);
    g->addWidget(monthLabel, 1, 0, 1, 2);
    g->addWidget(listem2, 1, 2, 1, 2);
    g->addWidget(firstLabel, 2, 0);
    g->addWidget(cxDateEdit1, 2, 1);
    g->addWidget(lastLabel, 2, 2);
    g->addWidget(cxDateEdit2, 2, 3);
    g->setColumnStretch(4, 1);
    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {RzToolbarButton1, RzToolbarButton2, RzToolbarButton3, RzToolbarButton4}) tools->addWidget(b);
    g->addLayout(tools, 0, 5, 3, 1, Qt::AlignRight | Qt::AlignVCenter);

    auto *list = new QGroupBox(QStringLiteral("Personel Hesap Hareket Listesi"), page);
    personelodemegrid = new kit::Grid(list);
    personelodemegrid->setObjectName(QStringLiteral("personelodemegrid"));
    personelodemegrid->setAutoSaveLayout(false);   // this grid keeps no layout
    personelodemegrid->setDataset(sqlhareketler);
    const std::pair<const char *, const char *> columns[] = {{"TARIH", "Tarih"},       {"ISLEMNO", "İşlem No"},
                                                             {"ISLEM", "İşlem"},       {"ISLEMADI", "İşlem Adı"},
                                                             {"ACIKLAMA", "Açıklama"}, {"BORC", "Borç"},
                                                             {"ALACAK", "Alacak"}};
    // Field names are plain ASCII, but the captions hold Turkish letters, so they must go through
    // fromUtf8; fromLatin1 would garble them.
    for (const auto &[field, caption] : columns)
        personelodemegrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    // The buttons need a column of their own, and it must exist under this name before
    // ButtonColumn is attached to it below.
    personelodemegrid->addComputedColumn(RowButtons, kit::ComputedKind::Blank);
    personelodemegrid->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    for (const char *f : {"BORC", "ALACAK"}) {
        personelodemegrid->setDisplayFormat(QString::fromLatin1(f), AmountPattern);
        personelodemegrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    }
    // Widths pair with the columns by position: widths[4], 220, belongs to ACIKLAMA. The loop runs
    // to the size of columns, so a column added there needs its width added here at the same
    // place, or the loop reads past the end of this array.
    const int widths[] = {80, 90, 135, 135, 220, 95, 95};
    for (int i = 0; i < int(std::size(columns)); ++i)
        personelodemegrid->setColumnWidth(QString::fromLatin1(columns[i].first), widths[i]);
    personelodemegrid->setColumnWidth(RowButtons, 130);
    personelodemegrid->setReadOnly(true);
    personelodemegrid->setFooterVisible(true);
    // The order of the captions sets the button numbers that the click handler receives: 0 is
    // "Düzenle", 1 is "Sil".
    auto *buttons = new kit::ButtonColumn(personelodemegrid, RowButtons,
                                            QStringList{QStringLiteral("Düzenle"), QStringLiteral("Sil")});
    auto *listLay = new QVBoxLayout(list);
    listLay->addWidget(personelodemegrid);

    auto *lay = new QVBoxLayout(page);
    lay->addWidget(query);
    lay->addWidget(list, 1);
    // Called directly because setChecked does not emit clicked; without this call the month and
    // the range editors would both show at first.
    RadioButton1Click();

    connect(RadioButton1, &QRadioButton::clicked, this, &TPersonelfrm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TPersonelfrm::RadioButton2Click);
    connect(listem2, &QComboBox::currentIndexChanged, this, &TPersonelfrm::listem2PropertiesChange);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &TPersonelfrm::RzToolbarButton1Click);
    connect(RzToolbarButton2, &QToolButton::clicked, this, &TPersonelfrm::RzToolbarButton2Click);
    connect(RzToolbarButton3, &QToolButton::clicked, this, &TPersonelfrm::RzToolbarButton3Click);
    connect(RzToolbarButton4, &QToolButton::clicked, this, &TPersonelfrm::RzToolbarButton4Click);
    connect(buttons, &kit::ButtonColumn::buttonClicked, this,
            &TPersonelfrm::personelodemegridColumn1PropertiesButtonClick);
    // "Düzenle" is the row's default.
    connect(personelodemegrid, &kit::Grid::rowDoubleClicked, this, [this](int row) { editRow(row); });
    return page;
}

// Switches the visible editors and leaves the dates in m_range alone. Both modes end in the same
// two dates, so a range set in one mode still applies after changing to the other.
void TPersonelfrm::RadioButton1Click()
{
    for (QWidget *w : m_monthEditors) w->setVisible(true);
    for (QWidget *w : m_rangeEditors) w->setVisible(false);
}

void TPersonelfrm::RadioButton2Click()
{
    for (QWidget *w : m_monthEditors) w->setVisible(false);
    for (QWidget *w : m_rangeEditors) w->setVisible(true);
}

// Writes both dates in one edit and one post. The table may already be in edit state, for instance
// from a bound editor, so edit() is called just when it is not.
void TPersonelfrm::setRange(const QDate &first, const QDate &last)
{
    if (!m_range->isEditing()) m_range->edit();
    m_range->fieldByName(First).setValue(first);
    m_range->fieldByName(Last).setValue(last);
    m_range->post();
}

// Turns the chosen month into first and last dates, which the listing then reads from the date
// editors. The year is the current one, so a month of another year has to be asked for by date
// range. When monthRange gives no result both dates become null. The list itself is not read here.
void TPersonelfrm::listem2PropertiesChange()
{
    const auto range = kit::monthRange(listem2->currentText(), QDate::currentDate().year());
    setRange(range ? range->first : QDate(), range ? range->second : QDate());
}

// Brings the page up to date after a change to the ledger: first the balance, then the rows. Each
// query has its own error handling, so a failed balance is reported and the rows are still read.
// The balance statement is given the employee's code and no dates, while the rows follow the
// chosen range.
void TPersonelfrm::refreshLedger()
{
    // The placeholder in the condition and the name beside the value must be the same, as the
    // value is matched to it by that name.
    const cashbank::SqlPart balance =
        cashbank::staffBalances({QStringLiteral("PERSONEL_KODU = :OLD_PERSONEL_KODU"),
                                 {{QStringLiteral("OLD_PERSONEL_KODU"), PREFNO}}});
    try {
        sqlbakiye->close();
        cashbank::applyStatement(*sqlbakiye, {balance.sql, balance.values});
        sqlbakiye->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    showBalance();
    RzToolbarButton1Click();
}

// Handles "Listele" and is also the last step of refreshLedger. The query is closed before its
// statement is replaced, so an error on the way can leave it closed; editRow and deleteRow test
// isActive for that reason.
void TPersonelfrm::RzToolbarButton1Click()
{
    try {
        sqlhareketler->close();
        cashbank::applyStatement(*sqlhareketler, staff::ledgerStatement(PREFNO, cxDateEdit1->date(), cxDateEdit2->date()));
        sqlhareketler->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Does nothing while PREFNO is empty, as a transaction needs an employee. The chooser frees itself
// on closing, so its pointer must not be used after showModal. The page is read again whether or
// not something was saved.
void TPersonelfrm::RzToolbarButton2Click()
{
    if (PREFNO.isEmpty()) return;
    auto *chooser = new Tpislemfrm(this);
    chooser->PERSONEL_KODU = PREFNO;
    chooser->host = HOST;
    chooser->ip = IP;
    chooser->showModal();
    refreshLedger();
}

// Starts a salary entry filled with the amount on the card. commitRecord has to succeed first, and
// the salary is read after it. A zero salary opens no entry: the user gets a notice and is taken
// to the salary field on the first tab.
void TPersonelfrm::RzToolbarButton3Click()
{
    if (PREFNO.isEmpty() || !commitRecord()) return;
    const kit::Money salary = personelhafiza->fieldByName(QStringLiteral("MAAS")).asMoney();
    if (salary.isZero()) {
        Msg::notice(QStringLiteral("Lütfen Personel Maaş Tutarını Belirtiniz"));
        cxPageControl1->setCurrentIndex(0);
        cxDBCurrencyEdit1->setFocus();
        return;
    }
    auto *entry = new Tpaylikfrm(this);
    entry->PERSONEL_KODU = PREFNO;
    entry->startNew(staff::entry::Salary, salary);
    entry->showModal();
    refreshLedger();
}

// Loads the template and ties it to the live queries, so the statement prints the rows now in
// sqlhareketler. The report object is made once and kept, but its template is loaded again for
// each print. The dataset and variable names are what the template refers to, so renaming one here
// means changing the template too. Errors are thrown to the caller.
kit::report::Report *TPersonelfrm::preparePrint()
{
    const QString path = kit::report::resolveTemplate(QStringLiteral("C:\\Arvelon5\\Rapor\\personelekstre.fr3"));
    if (!DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    if (!m_report) m_report = new kit::report::Report(this);
    m_report->loadFromFile(path, kit::report::Report::MissingFile::Throw);
    m_report->setDataset(QStringLiteral("hareketler"), sqlhareketler);
    m_report->setDataset(QStringLiteral("personelbilgi"), personelhafiza);
    m_report->setDataset(QStringLiteral("sqlbakiye"), sqlbakiye);
    m_report->setDataset(QStringLiteral("carisirketdata"), DataModule1->sirket);
    m_report->setVariableValue(QStringLiteral("zaman"), cxDateEdit1->text() + QStringLiteral("   -   ") + cxDateEdit2->text());
    return m_report;
}

void TPersonelfrm::RzToolbarButton4Click()
{
    try {
        // preparePrint runs inside the try because a missing template is raised as an exception,
        // and this handler is where it becomes a message.
        kit::report::showPreview(*preparePrint(), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Every button number other than 0 deletes, so a third button in the column would need its own
// branch here first.
void TPersonelfrm::personelodemegridColumn1PropertiesButtonClick(int datasetRow, int button)
{
    if (button == 0) editRow(datasetRow);
    else deleteRow(datasetRow);
}

// Opens the stored row in the form that fits its kind, reached from the "Düzenle" button and from
// a double click. The list supplies just the number; date, amounts, note and version come from
// readRow.
void TPersonelfrm::editRow(int datasetRow)
{
    if (!sqlhareketler->isActive() || datasetRow < 0 || datasetRow >= sqlhareketler->recordCount()) return;
    sqlhareketler->setRow(datasetRow);
    const QString number = sqlhareketler->fieldByName(QStringLiteral("ISLEMNO")).asString();
    // The list only names the row: its window gets the row as stored now, so
    // a save made elsewhere after the list was read is what it shows and claims.
    std::optional<staff::StoredRow> row;
    try {
        row = staff::StaffLedger(DataModule1->baglanti1).readRow(PREFNO, number);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The row has gone since the list was read, so the list is refreshed to drop it.
    if (!row) {
        Msg::info(staff::StaffLedger::rowMissingText());
        refreshLedger();
        return;
    }
    // entryKind returns null for a kind that is not an entry, and such a row is taken as a
    // payment.
    if (const staff::EntryKind *k = staff::entryKind(row->kind)) {
        auto *entry = new Tpaylikfrm(this);
        entry->PERSONEL_KODU = PREFNO;
        entry->kayitdurum = 'E';
        entry->TEDIYEREFNO = number;
        entry->SURUM = row->version;
        // 6 and 7 are the chooser's places for the debit and credit notes. The side decides here,
        // not the button that made the row: an overtime entry made with tik 5 comes back as 6 or
        // 7.
        entry->tik = k->side == staff::Side::Debit ? 6 : 7;
        entry->setEntry(row->date, row->item, row->note, k->side == staff::Side::Debit ? row->debit : row->credit);
        entry->showModal();
    } else {
        auto *payment = new Tpersonelislemfrm(this);
        payment->PERSONEL_KODU = PREFNO;
        payment->tediyedurum = QStringLiteral("Eski");
        payment->TEDIYEREFNO = number;
        payment->SURUM = row->version;
        payment->host = HOST;
        payment->ip = IP;
        // A transfer names its card in bank, other payments in box. The amount is the debit in
        // both cases, as a payment is a debit row.
        const bool bank = row->kind == cashbank::payment::WireTransfer;
        payment->setPayment(row->date, row->kind, row->item, bank ? row->bank : row->box, row->debit, row->note);
        payment->showModal();
    }
    refreshLedger();
}

// Asks first, with "No" as the default, then removes the row under the version in the list. If the
// list shows version 4 and the stored row is now 5, the removal is refused. The list is read again
// either way.
void TPersonelfrm::deleteRow(int datasetRow)
{
    if (!sqlhareketler->isActive() || datasetRow < 0 || datasetRow >= sqlhareketler->recordCount()) return;
    sqlhareketler->setRow(datasetRow);
    const QString number = sqlhareketler->fieldByName(QStringLiteral("ISLEMNO")).asString();
    const auto answer = Msg::show(QStringLiteral("Sil"), number + QStringLiteral(" Nolu İşlem Silinecek Devam Etmek İstiyormusunuz?"),
                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    // The version the row was listed with: a row saved or removed elsewhere
    // since the list showed it is refused, and the list shown anew.
    const qint64 listed = sqlhareketler->fieldByName(QStringLiteral("SURUM")).asLargeInt();
    kit::served<kit::RecordConflict>([&] { staff::StaffLedger(DataModule1->baglanti1).removeRow(PREFNO, number, listed); });
    refreshLedger();
}
