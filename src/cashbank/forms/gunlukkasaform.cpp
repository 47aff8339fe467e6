/*
 * Runs the daily cash book window, from building its widgets in code to filling, carrying over and
 * printing. The box chooser writes KASA_NO and KASA_ADI, and RzToolbarButton32Click uses KASA_NO
 * with the chosen day to reopen four queries, one behind each grid. The grid footers then give the
 * sums from which m_totals is worked out, and showTotals puts those into six edits. Both the
 * carry-over and the print call that fill first and stop when it returns false, so neither works
 * from an older box or day. openCashBook creates the window, sets today's date and shows it
 * modally.
 */
#include "cashbank/forms/gunlukkasaform.h"

#include "cashbank/forms/cashformparts.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/text/format.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

// Points to the form constructed last; the constructor sets it and the destructor clears it.
Tkasabankafrm *kasabankafrm = nullptr;

namespace {

// Only the grid footers carry the currency text. Amount cells and the total edits use
// TotalPattern, the same number without it.
const QString FooterPattern = QStringLiteral(",0.00 TL");
const QString TotalPattern = QStringLiteral(",0.00");

QString u8(const char *s) { return QString::fromUtf8(s); }

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(100);
    return b;
}

// The caption bar over a grid.
QLabel *bandCaption(QWidget *parent, const char *text)
{
    auto *l = new QLabel(u8(text), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: #dfe6ee; font-weight: bold; padding: 3px; }"));
    return l;
}

// The query is closed before its statement is replaced, then opened on the new one. Nothing is
// caught here, so callers need their own handler for database errors.
void reopenOn(kit::SqlQuery *q, const cashbank::Statement &s)
{
    q->close();
    cashbank::applyStatement(*q, s);
    q->open();
}

// Reads the sum the grid has already worked out for its footer instead of querying again. It is
// therefore meaningful only after the grid's query has been opened, and only for a field given a
// summary in bookGrid. Without a valid summary value the result is a default Money.
Money footerSum(const kit::Grid *g, const char *field)
{
    const QVariant v = g->summaryValue(QLatin1String(field));
    return v.isValid() ? v.value<Money>() : Money();
}

} // namespace

Tkasabankafrm::Tkasabankafrm(QWidget *parent) : kit::Form(parent)
{
    kasabankafrm = this;
    setObjectName(QStringLiteral("kasabankafrm"));
    setWindowTitle(QStringLiteral("Kasa Banka Hareketleri"));
    setDeleteOnClose(true);
    resize(1200, 760);

    // Takes the address of the data module's connection, so DataModule1 must exist before this
    // form is constructed.
    kit::Connection *conn = &DataModule1->baglanti1;
    // Each query gets the form as its parent and is destroyed with it. The object names match the
    // names under which preparePrint hands the queries to the report.
    auto query = [this, conn](const char *name) {
        auto *q = new kit::SqlQuery(conn, this);
        q->setObjectName(QLatin1String(name));
        return q;
    };
    nakitgirisler = query("nakitgirisler");
    nakitcikislar = query("nakitcikislar");
    sqlbankagirisler = query("sqlbankagirisler");
    sqlbankacikislar = query("sqlbankacikislar");
    kasabilgi = query("kasabilgi");

    Label1 = kit::headingLabel(this, "Label1", u8("KASA-BANKA HAREKET LİSTESİ"), 1.4);
    // A stacked widget has no tabs, so the user changes page only through the buttons whose slots
    // set the index: 0 is the book, 1 the carry-over.
    cxPageControl1 = new QStackedWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto *page1 = new QWidget(cxPageControl1);
    auto *page2 = new QWidget(cxPageControl1);
    cxPageControl1->addWidget(page1);
    cxPageControl1->addWidget(page2);

    // ---- page 1: search panel and buttons
    auto *search = new QGroupBox(QStringLiteral("Arama Kriterleri"), page1);
    search->setObjectName(QStringLiteral("cxGroupBox1"));
    cxDateEdit1 = kit::blankableDateEdit(search, "cxDateEdit1");
    cxLookupComboBox1 = new QComboBox(search);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setMinimumWidth(240);
    Label8 = new QLabel(search);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label10 = new QLabel(search);
    Label10->setObjectName(QStringLiteral("Label10"));
    for (QLabel *l : {Label8, Label10}) l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    RzToolbarButton32 = toolButton(search, "RzToolbarButton32", QStringLiteral("Listele"));
    auto *panel = new QGridLayout(search);
    panel->addWidget(new QLabel(u8("İncelemek İstediğiniz Günü ve Kasayı Seçiniz."), search), 0, 0, 1, 4);
    panel->addWidget(new QLabel(u8("Gün :"), search), 1, 0);
    panel->addWidget(cxDateEdit1, 1, 1);
    panel->addWidget(new QLabel(u8("Kasa :"), search), 1, 2);
    panel->addWidget(cxLookupComboBox1, 1, 3);
    panel->addWidget(RzToolbarButton32, 1, 4);
    panel->addWidget(new QLabel(u8("Kasa No :"), search), 2, 0);
    panel->addWidget(Label8, 2, 1);
    panel->addWidget(new QLabel(u8("Kasa Adı :"), search), 2, 2);
    panel->addWidget(Label10, 2, 3);
    panel->setColumnStretch(5, 1);

    RzToolbarButton1 = toolButton(page1, "RzToolbarButton1", u8("KASA DEVİR"));
    RzToolbarButton2 = toolButton(page1, "RzToolbarButton2", QStringLiteral("YAZDIR"));
    RzToolbarButton3 = toolButton(page1, "RzToolbarButton3", u8("ÇIKIŞ"));
    auto *tools = new QVBoxLayout;
    for (QToolButton *b : {RzToolbarButton1, RzToolbarButton2, RzToolbarButton3}) tools->addWidget(b);
    tools->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(search, 1);
    top->addLayout(tools);

    // ---- page 1: the four grids, the totals under the cash grids
    nakitgirislergrid = bookGrid(page1, "nakitgirislergrid", nakitgirisler, "KASABORC", false);
    nakitcikislargrid = bookGrid(page1, "nakitcikislargrid", nakitcikislar, "KASAALACAK", false);
    bankagirislergrid = bookGrid(page1, "bankagirislergrid", sqlbankagirisler, "BANKABORC", true);
    bankacikislargrid = bookGrid(page1, "bankacikislargrid", sqlbankacikislar, "BANKAALACAK", true);
    // Holds the addresses of the member pointers, so the loop below can create the six edits and
    // store them in the members in one pass.
    QLineEdit **totals[] = {&cxCurrencyEdit1, &cxCurrencyEdit2, &cxCurrencyEdit3,
                            &cxCurrencyEdit4, &cxCurrencyEdit5, &cxCurrencyEdit6};
    const char *captions[] = {"Yekün :", "Dünkü Kasa Mevcudu :", "Umumi Yekün :",
                              "Yekün :", "Bugünkü Kasa Mevcudu :", "Umumi Yekün :"};
    QFormLayout *sides[2] = {new QFormLayout, new QFormLayout};
    for (int i = 0; i < 6; ++i) {
        *totals[i] = cashbank::amountEdit(page1, QStringLiteral("cxCurrencyEdit%1").arg(i + 1).toLatin1().constData(), true);
        (*totals[i])->setMaximumWidth(200);
        // Integer division splits the six edits into two columns: i = 0 to 2 go to sides[0] under
        // the cash-in grid, 3 to 5 to sides[1] under the cash-out grid. For example i = 4 makes
        // cxCurrencyEdit5 and places it second on the right.
        sides[i / 3]->addRow(u8(captions[i]), *totals[i]);
    }
    for (QFormLayout *f : sides) f->setLabelAlignment(Qt::AlignRight);
    auto *grids = new QGridLayout;
    grids->addWidget(bandCaption(page1, "NAKİT GİRİŞLER"), 0, 0);
    grids->addWidget(bandCaption(page1, "NAKİT ÇIKIŞLAR"), 0, 1);
    grids->addWidget(nakitgirislergrid, 1, 0);
    grids->addWidget(nakitcikislargrid, 1, 1);
    grids->addLayout(sides[0], 2, 0, Qt::AlignRight);
    grids->addLayout(sides[1], 2, 1, Qt::AlignRight);
    grids->addWidget(bandCaption(page1, "BANKA GİRİŞLER"), 3, 0);
    grids->addWidget(bandCaption(page1, "BANKA ÇIKIŞLAR"), 3, 1);
    grids->addWidget(bankagirislergrid, 4, 0);
    grids->addWidget(bankacikislargrid, 4, 1);
    // Spare height is shared 3 to 2 between the cash grids and the bank grids; the caption and
    // total rows get no stretch.
    grids->setRowStretch(1, 3);
    grids->setRowStretch(4, 2);
    auto *p1 = new QVBoxLayout(page1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addLayout(top);
    p1->addLayout(grids, 1);

    // ---- page 2: the carry-over
    auto *carry = new QGroupBox(u8("KASA DEVİR"), page2);
    cxDateEdit2 = kit::blankableDateEdit(carry, "cxDateEdit2");
    cxCurrencyEdit7 = cashbank::amountEdit(carry, "cxCurrencyEdit7", true);
    cxCurrencyEdit7->setMinimumWidth(160);
    cxButton1 = kit::formButton(carry, "cxButton1", QStringLiteral("Kaydet"));
    cxButton2 = kit::formButton(carry, "cxButton2", u8("Vazgeç"));
    auto *carryFields = new QFormLayout;
    carryFields->addRow(QStringLiteral("Devir Tarihi : "), cxDateEdit2);
    carryFields->addRow(u8("Devir Tutarı :"), cxCurrencyEdit7);
    auto *carryButtons = new QHBoxLayout;
    carryButtons->addStretch();
    carryButtons->addWidget(cxButton1);
    carryButtons->addWidget(cxButton2);
    auto *carryLay = new QVBoxLayout(carry);
    carryLay->addLayout(carryFields);
    carryLay->addLayout(carryButtons);
    auto *p2 = new QGridLayout(page2);
    // The group sits in the middle cell of a three by three grid. Equal side columns centre it,
    // and the row stretches of 1 above and 2 below keep it higher than the middle.
    p2->addWidget(carry, 1, 1);
    p2->setRowStretch(0, 1);
    p2->setRowStretch(2, 2);
    p2->setColumnStretch(0, 1);
    p2->setColumnStretch(2, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxPageControl1, 1);

    // Filled before the signals are connected, so this first fill does not run the change slot.
    // showTotals then displays the default m_totals, as nothing has been listed yet.
    cashbank::fillCardChooser(cxLookupComboBox1, cashbank::CardKind::CashBox, 1);
    showTotals();

    connect(cxLookupComboBox1, &QComboBox::currentIndexChanged, this, &Tkasabankafrm::cxLookupComboBox1PropertiesChange);
    connect(RzToolbarButton32, &QToolButton::clicked, this, &Tkasabankafrm::RzToolbarButton32Click);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &Tkasabankafrm::RzToolbarButton1Click);
    connect(RzToolbarButton2, &QToolButton::clicked, this, &Tkasabankafrm::RzToolbarButton2Click);
    connect(RzToolbarButton3, &QToolButton::clicked, this, &QDialog::close);
    connect(cxButton1, &QPushButton::clicked, this, &Tkasabankafrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tkasabankafrm::cxButton2Click);
}

Tkasabankafrm::~Tkasabankafrm()
{
    // Cleared only when it still points here; if a second form has been constructed meanwhile, its
    // pointer is left alone.
    if (kasabankafrm == this) kasabankafrm = nullptr;
}

// Builds one of the four grids. They differ in query, amount field and the bank flag, which
// selects the column widths and hides ISLEMTURU; everything else is shared, so a change here
// reaches both the cash and the bank side.
kit::Grid *Tkasabankafrm::bookGrid(QWidget *parent, const char *name, kit::SqlQuery *rows, const char *amount, bool bank)
{
    auto *g = new kit::Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setDataset(rows);
    // Time, reference and account code are not offered.
    const QString tutar = QLatin1String(amount);
    // The amount column takes its place by position in this list, between ISLEMTURU and ISLEMADI,
    // under whichever field name the caller passed.
    g->setColumns({QStringLiteral("TARIH"), QStringLiteral("ISLEM"), QStringLiteral("ACIKLAMA"), QStringLiteral("ISLEMTURU"),
                   tutar, QStringLiteral("ISLEMADI"), QStringLiteral("HESAP_ADI")});
    // Caption and width; a bank grid has no "İşlem Türü" to show and gives the room to the texts.
    const struct {
        const char *field, *caption;
        int width, bankWidth;
    } columns[] = {{"TARIH", "Tarih", 80, 80},          {"ISLEM", "İşlem", 70, 90},
                   {"ACIKLAMA", "Açıklama", 106, 150},  {"ISLEMTURU", "İşlem Türü", 100, 100},
                   {"ISLEMADI", "İşlem Adı", 80, 86},   {"HESAP_ADI", "Hesap Adı", 80, 110}};
    for (const auto &c : columns) {
        g->setCaption(QLatin1String(c.field), u8(c.caption));
        // ACIKLAMA, for instance, is 106 wide in a cash grid and 150 in a bank grid. The amount
        // column is not in the table, as its field name varies, and is set separately below.
        g->setColumnWidth(QLatin1String(c.field), bank ? c.bankWidth : c.width);
    }
    g->setColumnWidth(tutar, 90);
    // A note's line breaks would hide all but its first line.
    g->setFormatter(QStringLiteral("ACIKLAMA"), [](const QVariant &v) { return v.toString().simplified(); });
    g->setCaption(tutar, QStringLiteral("TUTAR"));
    if (bank) g->setColumnVisible(QStringLiteral("ISLEMTURU"), false);
    g->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    g->setDisplayFormat(tutar, TotalPattern);
    g->setNullText(tutar, QStringLiteral("0"));
    // This summary is more than display: footerSum reads it for the day's totals and for the bank
    // sums on the print. Removing it would leave those at a default Money.
    g->setSummary(tutar, kit::SummaryKind::Sum, FooterPattern);
    g->setFooterVisible(true);
    g->setReadOnly(true);
    // The book keeps no layout of its own.
    g->setAutoSaveLayout(false);
    return g;
}

QDate Tkasabankafrm::day() const { return cxDateEdit1->date(); }
void Tkasabankafrm::setDay(const QDate &d) { cxDateEdit1->setDate(d); }
bool Tkasabankafrm::chooseBox(const QString &number) { return cashbank::chooseCard(cxLookupComboBox1, number); }

// Runs whenever the chooser's index changes. It updates the box fields and labels only; the grids
// and m_totals keep the last fill until RzToolbarButton32Click runs again.
void Tkasabankafrm::cxLookupComboBox1PropertiesChange()
{
    KASA_NO = cashbank::chosenCard(cxLookupComboBox1);
    // With no box chosen the name is emptied without a lookup, so the label never keeps the name
    // of an earlier box.
    KASA_ADI = KASA_NO.isEmpty() ? QString() : cashbank::cardName(cashbank::CardKind::CashBox, KASA_NO);
    // The shared list follows the choice, as every box list of the program does.
    if (!KASA_NO.isEmpty() && DataModule1->kasa->isActive())
        DataModule1->kasa->locate(QStringLiteral("KASA_NO"), KASA_NO);
    Label8->setText(KASA_NO);
    Label10->setText(KASA_ADI);
}

// The checks run before any query is touched, so a missing day or box leaves the grids as they
// were and puts the focus on the field to fill. A true result means that the queries, m_totals and
// the edits all belong to the current choice.
bool Tkasabankafrm::RzToolbarButton32Click()
{
    const QDate d = day();
    if (!d.isValid()) {
        Msg::notice(cashbank::DayBook::noDayText());
        cxDateEdit1->setFocus();
        return false;
    }
    if (KASA_NO.isEmpty()) {
        Msg::notice(cashbank::DayBook::noBoxText());
        cxLookupComboBox1->setFocus();
        return false;
    }
    try {
        using cashbank::DayBook;
        // The cash statements take the box and the day, the bank statements the day alone, so
        // choosing another box does not change what the bank grids ask for.
        reopenOn(nakitgirisler, DayBook::cashIn(KASA_NO, d));
        reopenOn(nakitcikislar, DayBook::cashOut(KASA_NO, d));
        reopenOn(sqlbankagirisler, DayBook::bankIn(d));
        reopenOn(sqlbankacikislar, DayBook::bankOut(d));
        const Money carried = DayBook(DataModule1->baglanti1).carried(KASA_NO, d);
        // Has to follow the reopening, since the sums come from the grids' footers. An exception
        // in any earlier step skips this assignment, so m_totals keeps its previous values.
        m_totals = cashbank::dayTotals(carried, footerSum(nakitgirislergrid, "KASABORC"),
                                       footerSum(nakitcikislargrid, "KASAALACAK"));
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    showTotals();
    return true;
}

void Tkasabankafrm::showTotals()
{
    // The order must match the edits array below and the captions in the constructor, as the three
    // are paired by index alone.
    const Money values[] = {m_totals.in, m_totals.carried, m_totals.inGrand, m_totals.out, m_totals.todayCash, m_totals.closing};
    QLineEdit *edits[] = {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4, cxCurrencyEdit5, cxCurrencyEdit6};
    for (int i = 0; i < 6; ++i) edits[i]->setText(kit::formatNumber(values[i], TotalPattern));
}

// The page is filled for the box and day chosen now, so the amount shown is
// the one the carry-over will write; the next day is proposed.
void Tkasabankafrm::RzToolbarButton1Click()
{
    // When the fill is refused or fails, the user has already been told why and stays on page 1.
    if (!RzToolbarButton32Click()) return;
    cxCurrencyEdit7->setText(kit::formatNumber(m_totals.closing, TotalPattern));
    // Only a proposal that the user can change. addDays crosses month and year ends, so 31
    // December proposes 1 January.
    cxDateEdit2->setDate(day().addDays(1));
    cxPageControl1->setCurrentIndex(1);
    cxDateEdit2->setFocus();
}

// The displayed amount is not passed on: carryOver receives the box, the day, the target date and
// the user's details. The box and day are still those of the fill, because their inputs are on
// page 1, which is hidden while this button can be clicked.
void Tkasabankafrm::cxButton1Click()
{
    const QDate carryDate = cxDateEdit2->date();
    try {
        const Session &s = session();
        cashbank::DayBook(DataModule1->baglanti1).carryOver(KASA_NO, day(), carryDate, {s.userName, s.host, s.ip});
    } catch (const cashbank::DayBookRefused &r) {
        Msg::notice(r.message());
        if (!carryDate.isValid()) cxDateEdit2->setFocus();
        return;
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    cxPageControl1->setCurrentIndex(0);
}

void Tkasabankafrm::cxButton2Click() { cxPageControl1->setCurrentIndex(0); }

// Combines fresh and existing data: only kasabilgi is reopened here, while the other four queries,
// the edits and the footers are used as they stand. A caller wanting the current choice must run
// RzToolbarButton32Click first, as the print button does.
kit::report::Report *Tkasabankafrm::preparePrint()
{
    reopenOn(kasabilgi, cashbank::DayBook::boxInfo(KASA_NO));
    // One report object is created on first use, owned by the form and reused; the template is
    // loaded again on each call. Callers must not delete the returned pointer.
    if (!m_report) m_report = new kit::report::Report(this);
    m_report->loadFromFile(kit::report::resolveTemplate(QStringLiteral("c:\\Arvelon5\\Rapor\\kasadefteri.fr3")),
                           kit::report::Report::MissingFile::Throw);
    cashbank::DayBookPrint texts;
    texts.day = day().toString(QStringLiteral("dd.MM.yyyy"));
    texts.boxName = KASA_ADI;
    const QLineEdit *edits[] = {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4, cxCurrencyEdit5, cxCurrencyEdit6};
    // Copies the text of the edits, so the printed totals are formatted exactly as on screen.
    for (int i = 0; i < 6; ++i) texts.totals[i] = edits[i]->text();
    // The bank sums have no edits of their own, so they are taken from the footers.
    texts.bankIn = footerSum(bankagirislergrid, "BANKABORC");
    texts.bankOut = footerSum(bankacikislargrid, "BANKAALACAK");
    cashbank::setDayBookTexts(*m_report, texts);
    m_report->setDataset(QStringLiteral("kasabilgi"), kasabilgi);
    m_report->setDataset(QStringLiteral("nakitgirisler"), nakitgirisler);
    m_report->setDataset(QStringLiteral("nakitcikislar"), nakitcikislar);
    m_report->setDataset(QStringLiteral("sqlbankagirisler"), sqlbankagirisler);
    m_report->setDataset(QStringLiteral("sqlbankacikislar"), sqlbankacikislar);
    return m_report;
}

// Printed for the box and day chosen now, as the page is filled for them first.
void Tkasabankafrm::RzToolbarButton2Click()
{
    if (!RzToolbarButton32Click()) return;
    try {
        // preparePrint is called inside the try because a missing template or a failing query is
        // reported by exception.
        kit::report::showPreview(*preparePrint(), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void openCashBook()
{
    // Not deleted here: the form is set to delete itself on close, so f must not be used after
    // showModal returns.
    auto *f = new Tkasabankafrm(QApplication::activeWindow());
    f->cxPageControl1->setCurrentIndex(0);
    f->setDay(QDate::currentDate());
    // A failure to reopen the box list is reported, but the window still opens.
    try {
        TDataModule1::reopen(DataModule1->kasa);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // The constructor filled the chooser before kasa was reopened, so it is filled again. The
    // change slot is connected by now, so an index change here updates KASA_NO and the labels.
    cashbank::fillCardChooser(f->cxLookupComboBox1, cashbank::CardKind::CashBox, 1);
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
}
