// The sales invoice window: the invoice editor on DataModule2's buffers with
// withholding, the tax or identity fields of the account, the bill of
// service jobs and retail sales (mavusatisfaturabilling.cpp), the e-invoice
// and the payment of its save (mavusatisfaturasave.cpp).
#include "sales/forms/mavusatisfaturaform.h"

#include "accounts/accountpicker.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/numberseries.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "sales/einvoice.h"
#include "sales/forms/documentform.h"
#include "sales/withholding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using kit::Money;
using kit::Msg;

// Holds the window constructed last.
Tmavusatisfaturafrm *mavusatisfaturafrm = nullptr;

namespace {

const QString HeaderMoney = QStringLiteral(",0.00;-,0.00");
// Serves both the cells of the lira columns and their footer sums, so a total reads like the
// amounts above it.
const QString LiraColumn = QStringLiteral(",0.00");

using sales::boundEditor;
using sales::caption;

template <class Editor>
Editor *bound(QWidget *parent, const char *name, kit::Dataset *ds, const char *field)
{
    return boundEditor<Editor>(parent, name, ds, field);
}

// Rates are given four decimals and amounts two. Amounts that the totals work out are read-only.
kit::DbMoneyEdit *amount(QWidget *parent, const char *name, kit::Dataset *ds, const char *field, int decimals,
                         bool readOnly)
{
    return sales::moneyEditor(parent, name, ds, field, decimals, readOnly);
}

// The line grid's columns in screen order. DAHILMI is neither shown nor
// offered; RecId carries the line's remove button.
const std::vector<sales::LineColumn> LineColumns = sales::invoiceLineColumns(
    {"STOKKODU", "STOKCINSI", "SERINO", "BARKOD", "MARKA", "MODEL", "RAFNO", "BIRIMI", "RENK", "PARA_BIRIMI",
     "MIKTAR", "BIRIMFIYATI", "KDV", "ISK1", "ISK2", "ISK3", "BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL", "TOPLAMTUTARYTL",
     "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM", "TEVKIFAT_KODU", "TEVKIFAT_ADI",
     "TEVKIFAT_YUZDE", "TEVKIFAT_TUTAR", "RecId"},
    {{"PARA_BIRIMI", "Para Brimi", true}, {"RecId", " ", false}});
// tevkifatSutunlari inserts the columns in this order. The names must also stand in LineColumns,
// which is where the grid gets their captions.
const QStringList WithholdingColumns = {QStringLiteral("TEVKIFAT_KODU"), QStringLiteral("TEVKIFAT_ADI"),
                                        QStringLiteral("TEVKIFAT_YUZDE"), QStringLiteral("TEVKIFAT_TUTAR")};

} // namespace

// ---------------------------------------------------------------- construction

Tmavusatisfaturafrm::Tmavusatisfaturafrm(QWidget *parent)
    : InvoiceEditor(sales::EditorKind::Sales, parent)
{
    mavusatisfaturafrm = this;
    // Filled when a service job or a retail sale is billed: servisAl and perakendeAl pass this
    // table and p_arsiv to billing. Both belong to the window, are opened once here and are
    // emptied by yeniFatura for each new invoice.
    hafizaservis = new kit::MemTable(QStringLiteral("hafizaservis"),
                                     {{QStringLiteral("SERVISNO"), kit::FieldType::String, 50, {}},
                                      {QStringLiteral("STOKKODU"), kit::FieldType::String, 25, {}},
                                      {QStringLiteral("STOKCINSI"), kit::FieldType::String, 150, {}},
                                      {QStringLiteral("MIKTAR"), kit::FieldType::Money, 0, {}}},
                                     this);
    // Pairs an invoice number with the reference of a retail sale.
    p_arsiv = new kit::MemTable(QStringLiteral("p_arsiv"),
                                {{QStringLiteral("FATURANO"), kit::FieldType::String, 30, {}},
                                 {QStringLiteral("PERAKENDE_REFNO"), kit::FieldType::String, 15, {}}},
                                this);
    hafizaservis->open();
    p_arsiv->open();
    // Called from this body and not left to the base constructor, during which virtual calls would
    // not yet reach this class. The header and lines belong to DataModule2, not to the window, so
    // two sales windows would edit the same buffers.
    build(DataModule2->faturaust, DataModule2->faturahafiza, DataModule2->sqlstokbilgi);
}

QWidget *Tmavusatisfaturafrm::buildSideHeading()
{
    Label2 = kit::headingLabel(this, "Label2", QStringLiteral("Servis Faturası"), 1.1);
    // Stays hidden until servisAl writes the job's number into it; yeniFatura hides it again.
    Label2->hide();
    return Label2;
}

void Tmavusatisfaturafrm::buildToolbarEnd(QHBoxLayout *toolbar)
{
    // Made here for the toolbar; connectKind gives them their slots and takes them out of the Tab
    // order.
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Servis Ara"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Perakende Ekle"));
    toolbar->addWidget(RzBitBtn1);
    toolbar->addWidget(RzBitBtn2);
}

Tmavusatisfaturafrm::~Tmavusatisfaturafrm()
{
    // Cleared only while it still names this window, as a newer one may have taken it over.
    if (mavusatisfaturafrm == this) mavusatisfaturafrm = nullptr;
}

void Tmavusatisfaturafrm::buildHeader(QWidget *page)
{
    // The editors are bound to this one header row, so code that writes a field, such as
    // fillSalesInvoiceHeader, needs no call to the widgets.
    kit::Dataset *ust = DataModule2->faturaust;
    cxDBDateEdit1 = bound<kit::DbDateEdit>(page, "cxDBDateEdit1", ust, "FATURATARIH");
    cxDBTimeEdit1 = bound<kit::DbTimeEdit>(page, "cxDBTimeEdit1", ust, "SAAT");
    cxDBTextEdit1 = bound<kit::DbTextEdit>(page, "cxDBTextEdit1", ust, "FATURANO");
    cxDBButtonEdit1 = sales::accountCodeEditor(page, ust, [this] { cxDBButtonEdit1PropertiesButtonClick(); });
    cxDBTextEdit2 = bound<kit::DbTextEdit>(page, "cxDBTextEdit2", ust, "HESAP_ADI");
    cxDBMemo1 = bound<kit::DbMemo>(page, "cxDBMemo1", ust, "ADRES");
    // Twice the height of a one-line field: with a hint of 24 pixels the address gets 48.
    cxDBMemo1->setFixedHeight(cxDBTextEdit2->sizeHint().height() * 2);
    cxDBTextEdit3 = bound<kit::DbTextEdit>(page, "cxDBTextEdit3", ust, "VDAIRE");
    cxDBTextEdit6 = bound<kit::DbTextEdit>(page, "cxDBTextEdit6", ust, "VNO");
    // Has no caption of its own. It shares Label10 with the tax office, and vergiAlanlari changes
    // the text to suit the one shown.
    cxDBTextEdit4 = bound<kit::DbTextEdit>(page, "cxDBTextEdit4", ust, "F_KIMLIKNO");
    Label10 = caption(QStringLiteral("Vergi Dairesi :"), page, cxDBTextEdit3);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label13 = caption(QStringLiteral("Vergi No :"), page, cxDBTextEdit6);
    Label13->setObjectName(QStringLiteral("Label13"));
    cxDBDateEdit2 = bound<kit::DbDateEdit>(page, "cxDBDateEdit2", ust, "VADETAR");
    auto *country = bound<kit::DbTextEdit>(page, "cxDBTextEdit7", ust, "ULKE");
    auto *province = bound<kit::DbTextEdit>(page, "cxDBTextEdit8", ust, "IL");
    auto *district = bound<kit::DbTextEdit>(page, "cxDBTextEdit9", ust, "ILCE");
    auto *mail = bound<kit::DbTextEdit>(page, "cxDBTextEdit10", ust, "F_EPOSTA");
    cxDBComboBox3 = bound<kit::DbComboBox>(page, "cxDBComboBox3", ust, "PARA_BIRIMI");
    cxDBComboBox3->setItems({QStringLiteral("TRY"), QStringLiteral("USD"), QStringLiteral("EUR")});
    cxDBCurrencyEdit1 = amount(page, "cxDBCurrencyEdit1", ust, "DOLAR_KUR", 4, false);
    cxDBCurrencyEdit2 = amount(page, "cxDBCurrencyEdit2", ust, "EURO_KUR", 4, false);
    RzToolbarButton2 = kit::formToolButton(page, "RzToolbarButton2", QStringLiteral("Kur Güncelle"));
    RzToolbarButton2->setToolTip(QStringLiteral("Güncelle"));
    cxDBCheckBox1 = new kit::DbCheckBox(QStringLiteral("Tevkifatlı"), kit::DbCheckBox::TrueFalse, page);
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
    cxDBCheckBox1->bind(ust, QStringLiteral("TEVKIFAT"));
    Toplamtutaredit = amount(page, "Toplamtutaredit", ust, "TOPLAMTUTAR", 2, true);
    // The one amount in this block that can be typed; the other four are read-only.
    iskontotutaredit = amount(page, "iskontotutaredit", ust, "ISKTUTAR", 2, false);
    kdvtutariedit = amount(page, "kdvtutariedit", ust, "KDVTUTAR", 2, true);
    tevkifatkdvtutaredit = amount(page, "tevkifatkdvtutaredit", ust, "TEVKIFATKDVTUTAR", 2, true);
    geneltoplamedit = amount(page, "geneltoplamedit", ust, "GENELTOPLAM", 2, true);
    QFont bold = geneltoplamedit->font();
    bold.setBold(true);
    geneltoplamedit->setFont(bold);

    auto *dateTime = new QHBoxLayout;
    dateTime->addWidget(cxDBDateEdit1);
    dateTime->addWidget(cxDBTimeEdit1);
    // A tax number (ten digits) or an identity number (eleven) shown whole
    // however narrow the screen; the tax number stands in the second column,
    // under the address's fields, where the first has no room for it.
    for (QLineEdit *number : {static_cast<QLineEdit *>(cxDBTextEdit6), static_cast<QLineEdit *>(cxDBTextEdit4)})
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("00000000000"))
                                + number->fontMetrics().averageCharWidth() * 2);
    // The tax office and the identity number share one cell. vergiAlanlari shows one and hides the
    // other, and a hidden widget takes no room, so the visible one gets the full width.
    auto *tax = new QHBoxLayout;
    tax->addWidget(cxDBTextEdit3, 1);
    tax->addWidget(cxDBTextEdit4, 1);
    auto *rates = new QHBoxLayout;
    rates->addWidget(cxDBCurrencyEdit1);
    rates->addWidget(cxDBCurrencyEdit2);
    rates->addWidget(RzToolbarButton2);
    auto *currency = new QHBoxLayout;
    currency->addWidget(cxDBComboBox3);
    currency->addStretch();
    currency->addWidget(cxDBCheckBox1);

    // Three columns of captioned fields: the account, its address, the totals.
    QGridLayout *g = sales::captionedGrid(page, {
        {0, 0, "Fatura Tarih :", cxDBDateEdit1, dateTime},
        {1, 0, "Fatura No :", cxDBTextEdit1},
        {2, 0, "Müşteri Kodu :", cxDBButtonEdit1},
        {3, 0, "Müşteri Adı :", cxDBTextEdit2},
        {4, 0, "Fatura Adresi :", cxDBMemo1, nullptr, 2},
        {0, 2, "Ülke :", country},
        {1, 2, "İl :", province},
        {2, 2, "İlçe :", district},
        {3, 2, "E-Posta :", mail},
        {4, 2, "Dolar / Euro :", cxDBCurrencyEdit1, rates},
        {5, 2, "Para Birimi :", cxDBComboBox3, currency},
        {0, 4, "Toplam Tutar :", Toplamtutaredit},
        {1, 4, "İskonto Tutarı :", iskontotutaredit},
        {2, 4, "Kdv Tutarı :", kdvtutariedit},
        {3, 4, "Tevkifat Kdv Tutarı :", tevkifatkdvtutaredit},
        {4, 4, "Genel Toplam :", geneltoplamedit},
    });
    // Row 6 is the first one free under the address, which starts at row 4 and takes two. These
    // fields are placed by hand because vergiAlanlari needs their labels, to rename Label10 and to
    // hide Label13.
    g->addWidget(Label10, 6, 0);
    g->addLayout(tax, 6, 1);
    g->addWidget(Label13, 6, 2);
    g->addWidget(cxDBTextEdit6, 6, 3);
    // The due date is kept but not shown.
    cxDBDateEdit2->hide();
    // Captions stand in columns 0, 2 and 4 and do not stretch. The field columns share spare width
    // 3:2:1, so 600 pixels go roughly as 300, 200 and 100, where minimum widths allow it.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
}

QWidget *Tmavusatisfaturafrm::buildSideGroup()
{
    kit::Dataset *ust = DataModule2->faturaust;
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    RzToolbarButton6 = kit::formToolButton(box, "RzToolbarButton6", QStringLiteral("Tutar İskonto"));
    cxDBCurrencyEdit3 = amount(box, "cxDBCurrencyEdit3", ust, "ISKYUZDE", 2, false);
    RzToolbarButton1 = kit::formToolButton(box, "RzToolbarButton1", QStringLiteral("Kalem İskonto Uygula"));
    RzToolbarButton5 = kit::formToolButton(box, "RzToolbarButton5", QStringLiteral("X"));
    RzToolbarButton5->setToolTip(QStringLiteral("Temizle"));
    cxDBComboBox2 = bound<kit::DbComboBox>(box, "cxDBComboBox2", ust, "KDVDH");
    cxDBComboBox2->setItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
    cxDBComboBox1 = bound<kit::DbComboBox>(box, "cxDBComboBox1", ust, "ODEME");
    cxDBComboBox1->setItems({QStringLiteral("Açık Fatura"), QStringLiteral("Kapalı Fatura")});

    auto *g = new QGridLayout(box);
    g->addWidget(RzToolbarButton6, 0, 0, 1, 3);
    g->addWidget(caption(QStringLiteral("Kalem .İsk% :"), box, cxDBCurrencyEdit3), 1, 0);
    g->addWidget(cxDBCurrencyEdit3, 1, 1);
    g->addWidget(RzToolbarButton5, 1, 2);
    g->addWidget(RzToolbarButton1, 2, 0, 1, 3);
    g->addWidget(caption(QStringLiteral("Kdv :"), box, cxDBComboBox2), 3, 0);
    g->addWidget(cxDBComboBox2, 3, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("Fatura Türü :"), box, cxDBComboBox1), 4, 0);
    g->addWidget(cxDBComboBox1, 4, 1, 1, 2);
    // The empty row 5 takes up spare height and keeps the fields together at the top.
    g->setRowStretch(5, 1);
    return box;
}

void Tmavusatisfaturafrm::buildGrid()
{
    // Comes first, as the formats, sums and widths below are set on columns by name.
    sales::addLineColumns(sfaturagrid, DataModule2->faturahafiza, LineColumns);
    for (const char *f : {"ISK1", "ISK2", "ISK3"}) sfaturagrid->setDisplayFormat(QString::fromLatin1(f), HeaderMoney);
    for (const char *f : {"BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL", "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL",
                          "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM", "TEVKIFAT_TUTAR"})
        sfaturagrid->setDisplayFormat(QString::fromLatin1(f), LiraColumn);
    for (const char *f : {"TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM",
                          "TEVKIFAT_TUTAR"})
        sfaturagrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, LiraColumn);
    sfaturagrid->setFooterVisible(true);
    // The column is there to carry the remove button; an empty text keeps the row's number from
    // showing with it.
    sfaturagrid->setFormatter(QStringLiteral("RecId"), [](const QVariant &) { return QString(); });
    sfaturagrid->setColumnWidth(QStringLiteral("STOKCINSI"), 220);
    sfaturagrid->setColumnWidth(QStringLiteral("BARKOD"), 120);
    sfaturagrid->setColumnWidth(QStringLiteral("RecId"), 60);
    // Widths above are defaults that a saved layout may replace. What follows is set after it on
    // purpose, so these two columns and the withholding ones start hidden whatever was saved.
    sfaturagrid->restoreLayout();
    sfaturagrid->setColumnVisible(QStringLiteral("BIRIMFIYATIYTL"), false);
    sfaturagrid->setColumnVisible(QStringLiteral("ISKSUZ_SATIRTOPLAM"), false);
    tevkifatSutunlari(false);

    sales::setupLineView(sfaturagrid);
    sfaturagrid->view()->setItemDelegateForColumn(
        sfaturagrid->model()->columnOf(QStringLiteral("TEVKIFAT_KODU")),
        new kit::LookupCell(DataModule2->sqltevkifatkodlari, QStringLiteral("TEVKIFAT_KODU"),
                              {QStringLiteral("TEVKIFAT_ADI"), QStringLiteral("TEVKIFAT_YUZDE")}, sfaturagrid));
    kit::Dataset *lines = DataModule2->faturahafiza;
    // Code and name open the same picker, so a line can be filled from either cell; the price cell
    // opens the price list instead.
    sales::addButtonCell(sfaturagrid, lines, "STOKKODU", [this] { sfaturagridayarSTOKKODUPropertiesButtonClick(); });
    sales::addButtonCell(sfaturagrid, lines, "STOKCINSI", [this] { sfaturagridayarSTOKCINSIPropertiesButtonClick(); });
    sales::addButtonCell(sfaturagrid, lines, "BIRIMFIYATI", [this] { sfaturagridayarBIRIMFIYATIPropertiesButtonClick(); });
    auto *remove = new kit::ButtonColumn(sfaturagrid, QStringLiteral("RecId"), QStringLiteral("Çıkar"));
    // The button reports its row, but RzToolbarButton4Click takes none and works on the current
    // line. The cursor is therefore moved first; without that, pressing "Çıkar" on the third line
    // could remove another one.
    connect(remove, &kit::ButtonColumn::clicked, this, [this](int row) {
        DataModule2->faturahafiza->setRow(row);
        RzToolbarButton4Click();
    });
}

void Tmavusatisfaturafrm::connectKind()
{
    // "Servis Ara" and "Perakende Ekle" are reached by the mouse only.
    RzBitBtn1->setFocusPolicy(Qt::NoFocus);
    RzBitBtn2->setFocusPolicy(Qt::NoFocus);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tmavusatisfaturafrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tmavusatisfaturafrm::RzBitBtn2Click);
    connect(RzToolbarButton5, &QToolButton::clicked, this, &Tmavusatisfaturafrm::RzToolbarButton5Click);
    // Bound to clicked, which setChecked does not emit, so a header value loaded into the box does
    // not set off a recalculation.
    connect(cxDBCheckBox1, &QCheckBox::clicked, this, &Tmavusatisfaturafrm::cxDBCheckBox1Click);
}

void Tmavusatisfaturafrm::sfaturagridayarSTOKKODUPropertiesButtonClick() { openPartPicker(true); }

void Tmavusatisfaturafrm::sfaturagridayarSTOKCINSIPropertiesButtonClick() { openPartPicker(true); }

void Tmavusatisfaturafrm::sfaturagridayarBIRIMFIYATIPropertiesButtonClick() { openPricePicker(); }

// ---------------------------------------------------------------- openers

Tmavusatisfaturafrm *Tmavusatisfaturafrm::createNew(QWidget *parent)
{
    // startNew is handed over as the step that prepares the form, so the caller gets a window that
    // already holds a new invoice.
    return sales::makeDocumentForm<Tmavusatisfaturafrm>(parent, [](Tmavusatisfaturafrm &f) { f.startNew(); });
}

void Tmavusatisfaturafrm::openNew() { sales::showDocumentForm(createNew(kit::mainWindow())); }

// ---------------------------------------------------------------- small pieces

QString Tmavusatisfaturafrm::VirgulSil(const QString &text) { return sales::VirgulSil(text); }

// Each call replaces E_ID with a fresh identifier; yeniFatura leaves it blank until then.
void Tmavusatisfaturafrm::eidolustur() { E_ID = sales::newEInvoiceId(); }

QString Tmavusatisfaturafrm::otosfno()
{
    // The proposal is both kept in sfno and returned, so a later call may change what sfno holds.
    sfno = data::proposeNumber(DataModule1->baglanti1, data::Series::SatisFatura);
    return sfno;
}

// Switches between an account with a tax number, showing its office and number, and one known by
// an identity number. Only visibility, caption and buddy change: the values in the header stay,
// including those of the hidden fields.
void Tmavusatisfaturafrm::vergiAlanlari(bool taxNumber)
{
    cxDBTextEdit3->setVisible(taxNumber);
    cxDBTextEdit6->setVisible(taxNumber);
    Label13->setVisible(taxNumber);
    cxDBTextEdit4->setVisible(!taxNumber);
    Label10->setText(taxNumber ? QStringLiteral("Vergi Dairesi :") : QStringLiteral("Kimlik No :"));
    // The caption's shortcut must lead to the field now visible, as a hidden one cannot take the
    // focus.
    Label10->setBuddy(taxNumber ? static_cast<QWidget *>(cxDBTextEdit3) : cxDBTextEdit4);
}

void Tmavusatisfaturafrm::tevkifatSutunlari(bool on)
{
    QStringList cols = sfaturagrid->columns();
    // Taken out first in both cases, so switching on twice does not list a column twice.
    for (const QString &f : WithholdingColumns) cols.removeAll(f);
    if (on) {
        // The four go in before the remove button, which stays last of them. With RecId at 23 they
        // land at 23, 24, 25 and 26 and RecId moves to 27; if RecId is not in the list they are
        // appended in the same order.
        const qsizetype at = cols.indexOf(QStringLiteral("RecId"));
        for (qsizetype i = 0; i < WithholdingColumns.size(); ++i)
            cols.insert(at < 0 ? cols.size() : at + i, WithholdingColumns[i]);
    }
    sfaturagrid->setColumns(cols);
    // Being back in the list is not relied on: each one is also set visible, in case it was hidden
    // before.
    for (const QString &f : WithholdingColumns)
        if (on) sfaturagrid->setColumnVisible(f, true);
}

// ---------------------------------------------------------------- a new invoice

void Tmavusatisfaturafrm::yeniFatura()
{
    // Emptied before the new invoice starts, or jobs and sales billed into the previous one would
    // be carried over to this one.
    TDataModule2::emptyBuffer(hafizaservis);
    TDataModule2::emptyBuffer(p_arsiv);
    // The opener's header, rates included: a line in Dolar or Euro is priced at once.
    DataModule2->startInvoice(TDataModule2::InvoiceKind::Sales);

    // These name the job, the sale and the e-invoice of the previous document.
    for (QString *s : {&SERVISNO, &PLAKANO, &TEKNISYEN, &PERAKENDE_REFNO, &E_ID}) s->clear();
    // A payment noted for the previous invoice must not be applied to the new one.
    forgetPayment();
    // "1" is set by servisAl when a job is billed; a plain invoice and one made from a retail sale
    // have "0".
    servis = QStringLiteral("0");
    Label2->hide();
    tevkifatSutunlari(false);
    // Has to follow startInvoice, because it settles the header and lines that are in the buffers
    // at that moment.
    tevkifatkontrol();
    // Until an account is chosen the tax fields are shown; hesapSecildi or servisAl then switches
    // by the account.
    vergiAlanlari(true);
    newInvoiceShown();
}

// Lets errors through to its caller; faturalamaSonrasi, for one, catches and reports them.
void Tmavusatisfaturafrm::toplamlar()
{
    // Without a line the totals keep what they show; removing the last line zeroes them.
    if (hasLines()) DataModule2->recomputeInvoiceTotals();
}

// Clears the discount by applying one of zero, so the clearing takes the same path as setting an
// amount.
void Tmavusatisfaturafrm::RzToolbarButton5Click() { tutarIskontoUygula(Money()); }

// ---------------------------------------------------------------- account

void Tmavusatisfaturafrm::hesapSecildi(kit::Dataset &account)
{
    // Copied out of the row, so the code and the tax question below do not depend on the picker's
    // cursor.
    const accounts::PickedAccount a = accounts::PickedAccount::fromRow(account);
    try {
        // Writes the account's details together with the present date and time; the fallback
        // address is passed along for the e-mail field.
        accounts::fillSalesInvoiceHeader(header(), a, QDate::currentDate(), QTime::currentTime(),
                                         accounts::fallbackInvoiceEmail());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // Leaves HESAP_KODU and the visible tax fields at the previous account, since the header
        // could not be filled for the new one.
        return;
    }
    HESAP_KODU = a.code;
    // An account without a tax number gets the identity field instead.
    vergiAlanlari(a.hasTaxNo());
}

// ---------------------------------------------------------------- withholding

void Tmavusatisfaturafrm::tevkifatkontrol()
{
    try {
        // Whether the invoice withholds is asked of DataModule2 and not of the check box, so the
        // same call serves a new invoice and a click. Errors are reported here, and the callers
        // carry on.
        sales::settleInvoiceWithholding(header(), lines(), DataModule2->invoiceWithholds());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tmavusatisfaturafrm::cxDBCheckBox1Click()
{
    // The order counts: the columns appear or go, then header and lines are settled for the new
    // choice, and hesapla works out the amounts from the settled lines. Run earlier, it would
    // still use the old withholding. Without lines there is nothing to compute.
    tevkifatSutunlari(cxDBCheckBox1->isChecked());
    tevkifatkontrol();
    if (hasLines()) hesapla();
}
