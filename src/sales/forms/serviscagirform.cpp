/*
 * Finds a service job and hands it, with its account, to whoever opened the form. openList loads
 * the jobs into the grid; after that the search text, the searched column and the three state
 * buttons only change the filter that applyFilter sets on the loaded rows. Choosing a row builds a
 * JobPick, reads the account through sqlhesap and calls handOver, whose answer decides whether the
 * form closes. The caller must therefore set handOver, or a choice does nothing, and call openList
 * to get any rows.
 */
#include "sales/forms/serviscagirform.h"

#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/text/turkish.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/billing.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

// Points to the form constructed last, until that form is destroyed.
Tserviscagirfrm *serviscagirfrm = nullptr;

namespace {

const QString Money2 = QStringLiteral(",0.00;-,0.00");

// The search list's entries and the column each searches.
const std::pair<const char *, const char *> SearchColumns[] = {
    {"Servis No", "SERVISNO"}, {"Plaka", "PLAKA_NO"}, {"Müşteri Adı", "HESAP_ADI"}};

QToolButton *stateButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

Tserviscagirfrm::Tserviscagirfrm(QWidget *parent) : kit::Form(parent)
{
    serviscagirfrm = this;
    setObjectName(QStringLiteral("serviscagirfrm"));
    setWindowTitle(QStringLiteral("Servis Bul"));
    // The form frees itself when closed, so it must be created with new and its pointer not used
    // afterwards.
    setDeleteOnClose(true);

    kit::Connection *conn = &DataModule1->baglanti1;
    // Reads the whole table without a condition, as state and search are filtered in memory. KM
    // has no grid column but must stay in the statement: RzBitBtn1Click puts it into the job.
    sqlservisliste = new kit::SqlQuery(
        conn, QStringLiteral("sqlservisliste"),
        QStringLiteral("Select GELIS_TARIHI,HESAP_KODU,HESAP_ADI,SERVISNO,PLAKA_NO,KM,TEKNISYEN,MARKA,MODEL,YILI,"
                       "SERVISDURUM,TUTAR from serviskart"),
        this);
    // The job's account, as the header fill takes it.
    sqlhesap = new kit::SqlQuery(
        conn, QStringLiteral("sqlhesap"),
        QStringLiteral("Select HESAP_KODU,HESAPREFNO,HESAP_ADI,VDAIRE,VNO,ADRES,BORC_TOPLAM,ALACAK_TOPLAM,BAKIYE,VADE,"
                       "ILCE,SEHIR,ULKE,POSTAKODU,MAIL,TCKIMLIK,VNO_ODEME from hesapkart\nWhere HESAP_KODU=:HESAP_KODU"),
        this);

    auto *criteria = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    cxTextEdit1 = new QLineEdit(criteria);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setPlaceholderText(QStringLiteral("Aranan İfade"));
    cxTextEdit1->setToolTip(QStringLiteral("Aranan İfade"));
    cxComboBox1 = new QComboBox(criteria);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The entries keep the order of SearchColumns, because applyFilter uses the chosen index to
    // find the column.
    for (const auto &[caption, field] : SearchColumns) cxComboBox1->addItem(QString::fromUtf8(caption));
    // The search starts on the plate, entry 1. The signals are connected further down, so this
    // does not run the filter yet.
    cxComboBox1->setCurrentIndex(1);
    cxButton1 = stateButton(criteria, "cxButton1", QStringLiteral("A"), QStringLiteral("Açık Servisler"));
    cxButton2 = stateButton(criteria, "cxButton2", QStringLiteral("K"), QStringLiteral("Kapalı Servisler"));
    cxButton3 = stateButton(criteria, "cxButton3", QStringLiteral("T"), QStringLiteral("Tüm Servisler"));
    Label1 = new QLabel(criteria);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *row = new QHBoxLayout(criteria);
    row->addWidget(cxTextEdit1, 3);
    row->addWidget(cxComboBox1, 1);
    row->addWidget(cxButton1);
    row->addWidget(cxButton2);
    row->addWidget(cxButton3);
    row->addSpacing(12);
    row->addWidget(Label1, 1);

    servisbulgrid = new kit::Grid(this);
    servisbulgrid->setObjectName(QStringLiteral("servisbulgrid"));
    static const char *const columns[][2] = {
        {"GELIS_TARIHI", "Tarih"}, {"SERVISDURUM", "Durum"}, {"SERVISNO", "Servis No"},
        {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"}, {"TEKNISYEN", "Teknisyen"},
        {"PLAKA_NO", "Plaka"}, {"MARKA", "Marka"}, {"MODEL", "Model"}, {"YILI", "Yılı"}, {"TUTAR", "Tutar"}};
    for (const auto &c : columns) servisbulgrid->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    servisbulgrid->setDataset(sqlservisliste);
    servisbulgrid->setReadOnly(true);
    // Hidden from the user but still needed, as the chosen row's account is looked up by this
    // code.
    servisbulgrid->setColumnVisible(QStringLiteral("HESAP_KODU"), false);
    servisbulgrid->setDisplayFormat(QStringLiteral("TUTAR"), Money2);
    servisbulgrid->setSummary(QStringLiteral("TUTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    servisbulgrid->setFooterVisible(true);
    servisbulgrid->setColumnWidth(QStringLiteral("SERVISNO"), 190);
    servisbulgrid->setColumnWidth(QStringLiteral("HESAP_ADI"), 200);
    // Comes after the columns, widths and visibility are set, so that a layout saved by formClose
    // takes precedence over these defaults.
    servisbulgrid->restoreLayout();

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Seç"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(criteria);
    lay->addWidget(servisbulgrid, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tserviscagirfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tserviscagirfrm::RzBitBtn2Click);
    // A double click takes the same path as the button, with the same checks.
    connect(servisbulgrid, &kit::Grid::rowDoubleClicked, this, &Tserviscagirfrm::RzBitBtn1Click);
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &Tserviscagirfrm::cxTextEdit1PropertiesChange);
    // Another column applies the text already typed to that column at once.
    connect(cxComboBox1, &QComboBox::currentIndexChanged, this, &Tserviscagirfrm::cxTextEdit1PropertiesChange);
    // The open and closed buttons pass the state to compare with SERVISDURUM; the third passes an
    // empty string, which means no restriction.
    connect(cxButton1, &QToolButton::clicked, this, [this] { filterState(sales::billing::OpenJob); });
    connect(cxButton2, &QToolButton::clicked, this, [this] { filterState(sales::billing::ClosedJob); });
    connect(cxButton3, &QToolButton::clicked, this, [this] { filterState(QString()); });
    resize(1100, 620);
}

Tserviscagirfrm::~Tserviscagirfrm()
{
    // Leaves the pointer alone if a newer form has already taken it.
    if (serviscagirfrm == this) serviscagirfrm = nullptr;
}

void Tserviscagirfrm::formShow() { cxTextEdit1->setFocus(); }

// Stores the column layout while the grid still exists; restoreLayout picks it up at the next
// opening.
void Tserviscagirfrm::formClose() { servisbulgrid->saveLayout(); }

// ---------------------------------------------------------------- list

void Tserviscagirfrm::openList(const QString &state)
{
    // Kept in m_state so that later typing goes on filtering within the same state.
    m_state = state;
    try {
        sqlservisliste->close();
        // Set before opening, so the list does not first appear unfiltered. At this moment the
        // dataset is closed and the label shows 0.
        applyFilter();
        sqlservisliste->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // Runs again for the count, which is only known with the dataset open. If opening failed, the
    // label stays at 0 after the message.
    applyFilter();
}

void Tserviscagirfrm::filterState(const QString &state)
{
    // Only the filter changes; jobs stored since openList appear after the next openList.
    m_state = state;
    applyFilter();
}

void Tserviscagirfrm::cxTextEdit1PropertiesChange() { applyFilter(); }

void Tserviscagirfrm::applyFilter()
{
    const QString text = cxTextEdit1->text().trimmed();
    // The index is held between 0 and 2, so no selection (-1) searches the first column. The 2 is
    // the last index of SearchColumns and must grow with it.
    const QString searched = QString::fromLatin1(SearchColumns[qBound(0, cxComboBox1->currentIndex(), 2)].second);
    const QString state = m_state;
    // The filter holds copies of state, text and column, so a change to any of them takes effect
    // only through another call of applyFilter.
    sqlservisliste->setFilter([state, text, searched](const kit::Dataset &d, int row) {
        // The state must match exactly, while the search accepts the text anywhere in the column
        // and in either letter case. With the open state and 34 typed for the plate, only open
        // jobs with 34 somewhere in the plate remain.
        if (!state.isEmpty() && d.storeValue(row, QStringLiteral("SERVISDURUM")).toString() != state) return false;
        return text.isEmpty() || kit::trContainsCI(d.storeValue(row, searched).toString(), text);
    });
    // A closed list counts as 0 instead of being asked for its records.
    const int count = sqlservisliste->isActive() ? sqlservisliste->recordCount() : 0;
    Label1->setText(QString::number(count) + QStringLiteral(" Kayıt Sayısı"));
}

// ---------------------------------------------------------------- buttons

void Tserviscagirfrm::RzBitBtn1Click()
{
    kit::Dataset &jobs = *sqlservisliste;
    // Nothing happens without an open list, a row to take or a receiver in handOver.
    if (!jobs.isActive() || jobs.isEmpty() || !handOver) return;
    const auto f = [&jobs](const char *field) { return jobs.fieldByName(QString::fromLatin1(field)); };
    sales::billing::JobPick job;
    job.serviceNo = f("SERVISNO").asString();
    job.plate = f("PLAKA_NO").asString();
    job.technician = f("TEKNISYEN").asString();
    job.accountCode = f("HESAP_KODU").asString();
    job.km = f("KM").asInteger();

    accounts::PickedAccount account;
    try {
        // Closed first, so that each choice queries again with its own code, even after an earlier
        // job was declined.
        sqlhesap->close();
        sqlhesap->setParam(QStringLiteral("HESAP_KODU"), job.accountCode);
        sqlhesap->open();
        // A job whose account is gone fills the header with empty values and zero totals.
        if (!sqlhesap->isEmpty()) account = accounts::PickedAccount::fromRow(*sqlhesap);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // Without a readable account nothing is handed over, and the form stays open for another
        // try.
        return;
    }
    // The receiver can decline the job by returning false; the list then stays open so that
    // another can be chosen.
    if (handOver(job, account)) accept();
}

void Tserviscagirfrm::RzBitBtn2Click() { close(); }
