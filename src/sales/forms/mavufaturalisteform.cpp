/*
 * Lists saved invoices and reopens the chosen one in its editor. The kind options, the text search
 * and the date range each build a statement that run loads into sqlfatura, the dataset behind the
 * grid, before the count is refreshed. Opening a row takes its number and kind from the list,
 * reads the invoice afresh from the database and hands that to the editor; the list is read again
 * once the editor closes. The constructor makes the query before the grid, and the grid and layout
 * before the connections, since each step uses pointers set by the one before.
 */
#include "sales/forms/mavufaturalisteform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "sales/invoicereopen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;
using namespace invoicelist;

// Holds the list constructed last: with two open, the earlier one is no longer reachable through
// it.
Tmavufaturalistefrm *mavufaturalistefrm = nullptr;

namespace {

// Keys under which the export dialog finds a grid: registerGrid and gonder must be given the same
// one, or the dialog would not write the grid just registered.
constexpr int ExcelCode = 29;
constexpr int HtmlCode = 30;
constexpr int XmlCode = 31;

const QString MoneyFormat = QStringLiteral(",0.00;-,0.00");
// What a blank date editor holds.

const std::pair<const char *, const char *> GridColumns[] = {
    {"TURU", "Türü"},           {"FATURANO", "Fatura No"},     {"FATURATARIH", "Tarih"},
    {"VADETAR", "Vade Tarihi"}, {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"},
    {"VDAIRE", "V. Dairesi"},   {"VNO", "V. No"},               {"ADRES", "Adres"},
    {"ODEME", "Ödeme"},         {"TOPLAMTUTAR", "Toplam Tutar"}, {"ISKTUTAR", "İsk Tutar"},
    {"KDVTUTAR", "Kdv Tutar"},  {"GENELTOPLAM", "Genel Toplam"}};

QRadioButton *option(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

Tmavufaturalistefrm::Tmavufaturalistefrm(QWidget *parent) : kit::Form(parent)
{
    mavufaturalistefrm = this;
    setObjectName(QStringLiteral("mavufaturalistefrm"));
    setWindowTitle(QStringLiteral("Fatura Listesi"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Kept for reopenInvoice, which gets both along with the invoice row.
    HOST = session().host;
    IP = session().ip;
    // Its own rows: a list never moves another's.
    sqlfatura = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlfatura"), kindQuery(Kind::All).sql, this);

    buildGrid();
    buildLayout();

    bindKey(Qt::Key_F3, RzBitBtn1);
    // The button, F3, the context menu, a double click and row activation end in this one slot, so
    // each way of opening an invoice passes the same checks.
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tmavufaturalistefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(Duzenle, &QAction::triggered, this, &Tmavufaturalistefrm::RzBitBtn1Click);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tmavufaturalistefrm::RzBitBtn1Click);
    connect(cxGrid1, &kit::Grid::rowActivated, this, &Tmavufaturalistefrm::RzBitBtn1Click);
    connect(cxGrid1, &kit::Grid::filterChanged, this, &Tmavufaturalistefrm::sayac);
    // clicked comes from a user's press and not from setChecked, so ticking an option in code
    // starts no query.
    for (QRadioButton *b : {RzRadioButton1, RzRadioButton2, RzRadioButton3, RzRadioButton4})
        connect(b, &QRadioButton::clicked, this, &Tmavufaturalistefrm::turSecildi);
    // Changing how the text is matched empties the box and loads nothing; the rows stay until the
    // next search.
    for (QRadioButton *b : {RzRadioButton5, RzRadioButton6, RzRadioButton7})
        connect(b, &QRadioButton::clicked, this, [this] {
            cxTextEdit1->clear();
            cxTextEdit1->setFocus();
        });
    connect(cxButton1, &QPushButton::clicked, this, &Tmavufaturalistefrm::cxButton1Click);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tmavufaturalistefrm::cxButton1Click);
    // Connected after buildLayout: adding the first item moves the index from -1 to 0, which would
    // run this slot while the panels it swaps did not exist yet.
    connect(cxComboBox1, &QComboBox::currentIndexChanged, this, &Tmavufaturalistefrm::cxComboBox1PropertiesChange);
    connect(RzToolButton4, &QToolButton::clicked, this, &Tmavufaturalistefrm::RzToolButton4Click);
    connect(RzToolButton5, &QToolButton::clicked, this, &Tmavufaturalistefrm::RzToolButton5Click);
    // Each export has a menu action and a tool button. The work hangs on the action, and the
    // button merely triggers it, so both do the same. The code is copied into c because a
    // structured binding cannot be captured by its own name before C++20.
    for (const auto &[code, action, tool] : {std::tuple{ExcelCode, ExcelGonder, RzToolButton1},
                                             std::tuple{HtmlCode, HtmlGonder, RzToolButton2},
                                             std::tuple{XmlCode, XmlGonder, RzToolButton3}}) {
        // The dialog writes the grid of the list the user pressed it on.
        connect(action, &QAction::triggered, this, [this, c = code] {
            // Registered at each press and not once at construction: another open list may have
            // put its own grid under the same code in the meantime.
            Tgonderyolfrm::registerGrid(c, cxGrid1);
            Tgonderyolfrm::gonder(c);
        });
        connect(tool, &QToolButton::clicked, action, &QAction::trigger);
    }
}

Tmavufaturalistefrm::~Tmavufaturalistefrm()
{
    // Done while the grid still exists. As a child widget it is deleted by the base destructor,
    // after this body, and the register must not keep a pointer to it.
    Tgonderyolfrm::unregisterGrid(cxGrid1);
    // With a newer list open the pointer is that list's and must stay.
    if (mavufaturalistefrm == this) mavufaturalistefrm = nullptr;
}

void Tmavufaturalistefrm::buildGrid()
{
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("faturalistegrid"));
    // Field names are plain ASCII, but the captions hold Turkish letters and must be decoded as
    // UTF-8, or they would show as garbled characters.
    for (const auto &[field, caption] : GridColumns)
        cxGrid1->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    cxGrid1->setColumnVisible(QStringLiteral("VDAIRE"), false);
    cxGrid1->setColumnVisible(QStringLiteral("VNO"), false);
    cxGrid1->setDataset(sqlfatura);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setColumnsAutoWidth(true);
    cxGrid1->setGroupByBoxVisible(true);   // the dark area the hint under the list names
    // Filters narrow the dataset itself, not just the view. That is why the count is taken again
    // on filterChanged, and why turSecildi drops the filters before it loads another kind.
    cxGrid1->setFilterAppliesToDataset(true);
    for (const char *f : {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM"})
        cxGrid1->setDisplayFormat(QString::fromLatin1(f), MoneyFormat);
    cxGrid1->setSummary(QStringLiteral("TOPLAMTUTAR"), kit::SummaryKind::Sum, QStringLiteral("0"));
    cxGrid1->setSummary(QStringLiteral("ISKTUTAR"), kit::SummaryKind::Sum, QStringLiteral("0"));
    cxGrid1->setSummary(QStringLiteral("KDVTUTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    cxGrid1->setSummary(QStringLiteral("GENELTOPLAM"), kit::SummaryKind::Sum);
    // Asked for each cell and role. The four money columns get a bold font and right alignment;
    // the text colour depends on the row's TURU and on whether the cell is in the TURU column
    // itself. An empty QVariant leaves the grid's default.
    cxGrid1->setCellStyle([this](int row, int col, int role) -> QVariant {
        const int money = role == Qt::FontRole || role == Qt::TextAlignmentRole;
        const QString field = cxGrid1->model()->fieldName(col);
        if (money) {
            if (!QStringList{QStringLiteral("TOPLAMTUTAR"), QStringLiteral("ISKTUTAR"), QStringLiteral("KDVTUTAR"),
                             QStringLiteral("GENELTOPLAM")}
                     .contains(field))
                return {};
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
            QFont f = cxGrid1->view()->font();
            f.setBold(true);
            return f;
        }
        if (role != Qt::ForegroundRole) return {};
        // Looked up at each call, since run may have put another statement in the query; without a
        // TURU field there is no colour, and the row is not read.
        const int kindCol = sqlfatura->fieldIndex(QStringLiteral("TURU"));
        if (kindCol < 0) return {};
        const auto c = textColour(sqlfatura->valueAt(row, kindCol).toString(), field == u"TURU");
        return c ? QVariant(*c) : QVariant();
    });
    // Comes after the columns and their visibility, so the layout saved by formClose is laid over
    // these defaults and finds its columns in place.
    cxGrid1->restoreLayout();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const char *text) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Duzenle = item("Duzenle", "Düzenle");
    PopupMenu1->addSeparator();
    ExcelGonder = item("ExcelGonder", "Listeyi Excel'e Gönder");
    HtmlGonder = item("HtmlGonder", "Listeyi Html'e Gönder");
    XmlGonder = item("XmlGonder", "Listeyi Xml'e Gönder");
    YaziciyaGonder = item("YaziciyaGonder", "Yazıcıya Gönder");
    cxGrid1->setRowContextMenu(PopupMenu1);
}

void Tmavufaturalistefrm::buildLayout()
{
    resize(1200, 700);
    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("FATURA LİSTESİ"), 1.4);
    auto *criteria = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    criteria->setObjectName(QStringLiteral("RzGroupBox1"));

    RzRadioButton1 = option(criteria, "RzRadioButton1", QStringLiteral("Alış Faturalar"));
    RzRadioButton2 = option(criteria, "RzRadioButton2", QStringLiteral("Satış Faturalar"));
    RzRadioButton3 = option(criteria, "RzRadioButton3", QStringLiteral("Garanti Faturalar"));
    RzRadioButton4 = option(criteria, "RzRadioButton4", QStringLiteral("Tüm Faturalar"));
    RzRadioButton4->setChecked(true);
    // The group keeps one kind ticked at a time; the match options have their own group below, so
    // choosing "içeren" does not untick "Satış Faturalar".
    auto *kinds = new QButtonGroup(criteria);
    for (QRadioButton *b : {RzRadioButton1, RzRadioButton2, RzRadioButton3, RzRadioButton4}) kinds->addButton(b);

    cxComboBox1 = new QComboBox(criteria);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The order is fixed: column() casts the index straight to the Column enum, so an item
    // inserted or moved here needs the same change there.
    cxComboBox1->addItems({QStringLiteral("Fatura No"), QStringLiteral("Müşteri No"), QStringLiteral("Müşteri Adı"),
                           QStringLiteral("Tarih")});

    textPanel = new QWidget(criteria);
    textPanel->setObjectName(QStringLiteral("RzPanel1"));
    cxTextEdit1 = new QLineEdit(textPanel);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // Enter in this box starts the search through returnPressed.
    setEnterOptOut(cxTextEdit1);
    cxButton1 = kit::formButton(textPanel, "cxButton1", QStringLiteral("  Bul  "));
    RzRadioButton5 = option(textPanel, "RzRadioButton5", QStringLiteral("ile başlayan"));
    RzRadioButton5->setToolTip(QStringLiteral("Aranan İfadenin Başlangıç Karakterlerini İçeren"));
    RzRadioButton6 = option(textPanel, "RzRadioButton6", QStringLiteral("ile biten"));
    RzRadioButton6->setToolTip(QStringLiteral("Aranan İfadenin Bitiş Karakterlerini İçeren"));
    RzRadioButton7 = option(textPanel, "RzRadioButton7", QStringLiteral("içeren"));
    RzRadioButton7->setToolTip(QStringLiteral("Aranan İfadenin İçinde Bulunan Karakterleri İçeren"));
    // Begins is also what match() falls back to.
    RzRadioButton5->setChecked(true);
    auto *matches = new QButtonGroup(textPanel);
    for (QRadioButton *b : {RzRadioButton5, RzRadioButton6, RzRadioButton7}) matches->addButton(b);
    auto *textRow = new QHBoxLayout(textPanel);
    textRow->setContentsMargins(0, 0, 0, 0);
    textRow->addWidget(cxTextEdit1, 1);
    textRow->addWidget(cxButton1);
    for (QRadioButton *b : {RzRadioButton5, RzRadioButton6, RzRadioButton7}) textRow->addWidget(b);

    datePanel = new QWidget(criteria);
    datePanel->setObjectName(QStringLiteral("RzPanel2"));
    cxDateEdit1 = kit::blankableDateEdit(datePanel, "cxDateEdit1", QDate());
    cxDateEdit2 = kit::blankableDateEdit(datePanel, "cxDateEdit2", QDate());
    // No label stands before them: a refusal names them so.
    cxDateEdit1->setAccessibleName(QStringLiteral("İlk Tarih"));
    cxDateEdit2->setAccessibleName(QStringLiteral("Son Tarih"));
    const auto tool = [this](QWidget *parent, const char *name, const QString &text, const QString &hint = {}) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        // Without a hint the caption serves as tooltip: "Sorgula" shows "Sorgula", while "Temizle"
        // shows "Sorguyu Temizle".
        b->setToolTip(hint.isEmpty() ? text : hint);
        return b;
    };
    RzToolButton4 = tool(datePanel, "RzToolButton4", QStringLiteral("Sorgula"));
    RzToolButton5 = tool(datePanel, "RzToolButton5", QStringLiteral("Temizle"), QStringLiteral("Sorguyu Temizle"));
    auto *dateRow = new QHBoxLayout(datePanel);
    dateRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{cxDateEdit1, cxDateEdit2, RzToolButton4, RzToolButton5})
        dateRow->addWidget(w);
    dateRow->addStretch();
    // The combo starts at index 0, "Fatura No", which is a text search. Both panels stand in the
    // same row, and a hidden one takes no room, so cxComboBox1PropertiesChange swaps them in
    // place.
    datePanel->hide();

    Label2 = new QLabel(criteria);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    auto *kindRow = new QHBoxLayout;
    for (QRadioButton *b : {RzRadioButton1, RzRadioButton2, RzRadioButton3, RzRadioButton4}) kindRow->addWidget(b);
    kindRow->addStretch();
    kindRow->addWidget(Label2);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(cxComboBox1);
    searchRow->addWidget(textPanel, 1);
    searchRow->addWidget(datePanel, 1);
    auto *crit = new QVBoxLayout(criteria);
    crit->addLayout(kindRow);
    crit->addLayout(searchRow);

    RzToolButton1 = tool(this, "RzToolButton1", QStringLiteral("Excel"), QStringLiteral("Listeyi Excel'e Gönder"));
    RzToolButton2 = tool(this, "RzToolButton2", QStringLiteral("Html"), QStringLiteral("Listeyi Html'e Gönder"));
    RzToolButton3 = tool(this, "RzToolButton3", QStringLiteral("Xml"), QStringLiteral("Listeyi Xml'e Gönder"));

    auto *hint = new QLabel(QStringLiteral("Liste başlıklarını listenin üstündeki koyu renkli bölüme sürükleyip "
                                           "istediğiniz gruplandırmayı yapabilirsiniz."),
                            this);
    hint->setObjectName(QStringLiteral("Label3"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Düzenle [F3]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış [Esc]"));

    auto *top = new QHBoxLayout;
    top->addWidget(criteria, 1);
    auto *exportRow = new QHBoxLayout;
    for (QToolButton *b : {RzToolButton1, RzToolButton2, RzToolButton3}) exportRow->addWidget(b);
    auto *exports = new QVBoxLayout;
    exports->addStretch();
    exports->addLayout(exportRow);
    top->addLayout(exports);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(top);
    lay->addWidget(cxGrid1, 1);
    lay->addWidget(hint);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
}

// ---------------------------------------------------------------- opening, showing

Tmavufaturalistefrm *Tmavufaturalistefrm::openFromMenu()
{
    auto *f = new Tmavufaturalistefrm(kit::mainWindow());
    // The window frees itself when closed, so the returned pointer is good only until then.
    f->setDeleteOnClose(true);
    f->HOST = session().host;
    f->IP = session().ip;
    // Or-ed in, so other state flags already set are kept.
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModeless();
    return f;
}

void Tmavufaturalistefrm::formShow()
{
    // The default option was ticked without a click, so turSecildi has not run and its bold type
    // and the count are set here.
    turkoyuluk();
    sayac();
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void Tmavufaturalistefrm::formClose() { cxGrid1->saveLayout(); }

// ---------------------------------------------------------------- choices

Kind Tmavufaturalistefrm::kind() const
{
    // Falls through to every kind when none of the first three is ticked, so the fourth button
    // needs no test.
    if (RzRadioButton1->isChecked()) return Kind::Purchase;
    if (RzRadioButton2->isChecked()) return Kind::Sales;
    if (RzRadioButton3->isChecked()) return Kind::Warranty;
    return Kind::All;
}

// A combo without a selection gives -1, which is raised to 0 and reads as "Fatura No"; an index
// above 3 would be cut to 3.
Column Tmavufaturalistefrm::column() const { return Column(qBound(0, cxComboBox1->currentIndex(), 3)); }

Match Tmavufaturalistefrm::match() const
{
    if (RzRadioButton6->isChecked()) return Match::Ends;
    if (RzRadioButton7->isChecked()) return Match::Contains;
    return Match::Begins;
}


void Tmavufaturalistefrm::turkoyuluk()
{
    // Sets the weight on each of the four, so the option left behind loses its bold type too.
    for (QRadioButton *b : {RzRadioButton1, RzRadioButton2, RzRadioButton3, RzRadioButton4}) {
        QFont f = b->font();
        f.setBold(b->isChecked());
        b->setFont(f);
    }
}

void Tmavufaturalistefrm::sayac()
{
    // A query that is not open counts as 0, as before the first load or after a statement that
    // failed; 12 rows give "12 Fatura Bulundu".
    Label2->setText(QString::number(sqlfatura->isActive() ? sqlfatura->recordCount() : 0) +
                    QStringLiteral(" Fatura Bulundu"));
}

void Tmavufaturalistefrm::imlec()
{
    // Picks the editor in the visible panel; the other one is hidden and cannot take the focus.
    if (column() == Column::Date) cxDateEdit1->setFocus();
    else cxTextEdit1->setFocus();
}

// ---------------------------------------------------------------- queries

void Tmavufaturalistefrm::run(const Statement &s)
{
    // The old result is closed and its parameters dropped before the new text goes in, since the
    // next statement may have fewer of them or none. Parameters are set by position: s.params[0]
    // fills the first place in the SQL, so their order must be the statement's.
    try {
        sqlfatura->close();
        sqlfatura->clearParams();
        sqlfatura->setSql(s.sql);
        for (int i = 0; i < s.params.size(); ++i) sqlfatura->setParam(i, s.params[i]);
        sqlfatura->open();
    } catch (const std::exception &e) {
        // Caught here, since an exception must not leave a slot into Qt's event loop. The old rows
        // were closed before the failure, so they are not shown as the result of the new search.
        Msg::dbError(e);
    }
    sayac();
}

void Tmavufaturalistefrm::turSecildi()
{
    turkoyuluk();
    // A filter left from the previous kind would hide rows of the new one.
    cxGrid1->clearFilters();
    // Loads the whole kind: an earlier text or date search no longer narrows the list.
    run(kindQuery(kind()));
    imlec();
}

void Tmavufaturalistefrm::cxButton1Click()
{
    // With "Tarih" chosen there is no text to search for; the dates go through RzToolButton4Click.
    // The rows stay as they are, and just the count is refreshed.
    if (column() == Column::Date) {
        sayac();
        return;
    }
    // The search stays within the ticked kind. Filters set in the grid are kept, unlike in
    // turSecildi.
    run(search(kind(), column(), match(), cxTextEdit1->text()));
}

void Tmavufaturalistefrm::RzToolButton4Click()
{
    run(dateQuery(kind(), cxDateEdit1->date(), cxDateEdit2->date()));
    imlec();
}

void Tmavufaturalistefrm::RzToolButton5Click()
{
    // Back to all rows of the ticked kind: both the grid's filters and the date condition go,
    // while the editors keep their dates.
    cxGrid1->clearFilters();
    run(kindQuery(kind()));
    imlec();
}

void Tmavufaturalistefrm::cxComboBox1PropertiesChange()
{
    // Changes the input shown, not the rows: nothing is loaded until the user searches.
    const bool dates = column() == Column::Date;
    datePanel->setVisible(dates);
    textPanel->setVisible(!dates);
    imlec();
}

// Re-reads the rows with the same statement, keeping the cursor on the same invoice.
void Tmavufaturalistefrm::reread()
{
    // Read before the close below, after which there is no current row. It stays empty when the
    // list is closed or has no rows, and the cursor is then not moved.
    const QString number = sqlfatura->isActive() && !sqlfatura->isEmpty()
                               ? sqlfatura->fieldByName(QStringLiteral("FATURANO")).asString()
                               : QString();
    try {
        sqlfatura->close();
        sqlfatura->open();
        if (!number.isEmpty()) sqlfatura->locate(QStringLiteral("FATURANO"), number);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    sayac();
}

void Tmavufaturalistefrm::RzBitBtn1Click()
{
    // Covers a list without rows, and a TURU for which reopenKindOf knows no editor: both end
    // quietly here.
    const sales::InvoiceRow listed = sales::currentInvoiceRow(*sqlfatura);
    const QString kind = listed.value(QStringLiteral("TURU")).toString();
    if (listed.isEmpty() || !sales::reopenKindOf(kind)) return;
    // The list only names the invoice: the editor gets its header, version
    // and lines as stored now, so a save made elsewhere since the list was
    // read is what it shows and claims. One cancelled meanwhile opens nothing.
    const QString number = listed.value(QStringLiteral("FATURANO")).toString();
    // Number and kind together name the invoice to read, so the kind is passed as well.
    sales::InvoiceRow row;
    try {
        row = sales::readInvoiceRow(DataModule1->baglanti1, number, kind);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // After a database error nothing opens, and the list keeps its rows.
        return;
    }
    if (row.isEmpty()) {
        Msg::warn(sales::invoiceGoneText(number, kind));
        // Drops the vanished invoice from the list after the user has been told.
        reread();
        return;
    }
    sales::ReopenCaller caller;
    caller.parent = this;
    // The list is modeless and frees itself on closing, so it may be gone before the editor is.
    // The QPointer then reads null and the callback does nothing; a plain this would dangle.
    QPointer<Tmavufaturalistefrm> self(this);
    caller.afterClose = [self] {
        if (self) self->reread();
    };
    sales::reopenInvoice(row, HOST, IP, caller);
}
