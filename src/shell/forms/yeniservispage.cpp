/*
 * Builds three stacked sub-pages and moves the clerk between them: plate search, customer list,
 * quick customer form. The plate typed in cxButtonEdit1 drives everything: lookUpPlate runs both
 * queries for it and puts the link's account name in Label17, and opening a new job depends on
 * that label being filled. Label19 carries the plate over to the customer list, where a row's
 * button links it and leads back through lookUpPlate. The customer list works on DataModule1's
 * shared sqlhesap, while the two plate queries belong to the page. Database errors are reported
 * inside the handlers, which then decide whether the page moves on.
 */
#include "shell/forms/yeniservispage.h"

#include "accounts/accountservice.h"
#include "accounts/forms/accountopeners.h"
#include "accounts/platelink.h"
#include "data/datamodule1.h"
#include "data/mainsearch.h"
#include "data/session.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/text/numbers.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "shell/forms/anamenuform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using kit::Msg;

namespace {

// The left join keeps a vehicle record whose HESAP_KODU matches no account; its HESAP_ADI is then
// null. Rows run from the oldest SON_BAKIM_TARIHI to the newest. The grid columns and the card
// opener read these fields by name, so a column dropped here breaks them.
const QString VehicleListSql = QStringLiteral(
    "select a.HESAP_KODU,h.HESAP_ADI,a.SERVISREFNO,a.ARAC_TIPI,a.PLAKA_NO,a.SASI_NO,a.MOTOR_NO,a.MARKA,a.MODEL,"
    "a.YILI,a.RENK,a.TRAFIK_CIKIS,a.SON_BAKIM_TARIHI,a.SON_KM,a.G_BASLANGIC,a.G_BITIS from aracbilgi a "
    "LEFT JOIN hesapkart h ON a.HESAP_KODU=h.HESAP_KODU Where a.PLAKA_NO=:PLAKA_NO order by a.SON_BAKIM_TARIHI");
// HESAP_KODU, HESAP_ADI and PLAKA_NO are read from this row by name, although the select names no
// columns.
const QString LinkSql = QStringLiteral("select * from arac_hesap\nwhere PLAKA_NO=:OLD_PLAKA_NO");
const QString NotLinked = QStringLiteral("HESAP İLİŞKİSİ BULUNAMADI.");
const QString Linked = QStringLiteral("Plaka Aşağıdaki Hesap İle İlişkilendirilmiştir.");
// Three digits, a hyphen kept in the text, seven digits.
const QString PhoneMask = QStringLiteral("999\\-9999999;_");

// Returns the widget with its own type, so a member can be created, named and assigned in one
// expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

kit::Connection &connection() { return DataModule1->baglanti1; }

// A closed or empty dataset gives an empty string, so callers may read the link row or the list
// without checking first; they can't tell a missing row from a blank field.
QString fieldText(kit::Dataset *ds, const char *field)
{
    return ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QString::fromLatin1(field)).asString() : QString();
}

// A phone box left at its mask alone holds no number.
QString phoneText(const QLineEdit *e)
{
    // Under PhoneMask an untouched box reads "-", because the literal hyphen stays in the text;
    // with no digit in it the result is empty. A full entry comes back as "532-1234567", hyphen
    // included, and a partial one such as "532-" is also returned as typed.
    const QString t = e->text();
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

// A read-only list with a button on each row; the button makes its row the
// dataset's current one and runs `clicked`.
kit::Grid *listGrid(QWidget *parent, const char *name, kit::Dataset *ds,
                    std::initializer_list<std::tuple<const char *, const char *, bool>> columns, const QString &button,
                    std::function<void()> clicked)
{
    auto *g = named(new kit::Grid(parent), name);
    g->setAutoSaveLayout(false);
    g->setDataset(ds);
    // Captions are decoded as UTF-8 because they hold Turkish letters; field names are plain
    // ASCII, for which Latin-1 is enough.
    for (const auto &[field, caption, visible] : columns)
        g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), visible);
    // Column1 is no field of the dataset: it is a blank computed column that only gives the row
    // button a place.
    const QString buttons = QStringLiteral("Column1");
    g->addComputedColumn(buttons, kit::ComputedKind::Blank);
    g->setColumnWidth(buttons, 100);
    g->setReadOnly(true);
    // The row is made current before `clicked` runs because the handlers take no row and read the
    // dataset's current record. With the grid as context object, the connection ends when the grid
    // is destroyed; `ds` is held as a bare pointer and must stay alive as long as the grid can be
    // clicked.
    QObject::connect(new kit::ButtonColumn(g, buttons, button), &kit::ButtonColumn::clicked, g,
                     [ds, clicked = std::move(clicked)](int row) {
                         ds->setRow(row);
                         clicked();
                     });
    return g;
}

} // namespace

YeniServisPage::YeniServisPage(TAnaMenu_Frm *window) : m_window(window)
{
    setObjectName(QStringLiteral("tab_yeniservis"));
    // The queries must exist before the sub-pages are built, since buildPlatePage hands
    // sqlaracbilgi to its grid. Both start without a plate; lookUpPlate binds it before opening
    // them.
    sqlaracbilgi = new kit::SqlQuery(&connection(), QStringLiteral("sqlaracbilgi"), VehicleListSql, this);
    sqlarachesap = new kit::SqlQuery(&connection(), QStringLiteral("sqlarachesap"), LinkSql, this);

    auto *lay = new QVBoxLayout(this);
    cxPageControl2 = named(new QStackedWidget(this), "cxPageControl2");
    // The order of these three calls fixes the stack indices and must match the SubPage values:
    // plate 0, customer list 1, quick customer 2.
    cxPageControl2->addWidget(buildPlatePage());
    cxPageControl2->addWidget(buildCustomerListPage());
    cxPageControl2->addWidget(buildQuickCustomerPage());
    lay->addWidget(cxPageControl2);
}

QWidget *YeniServisPage::buildPlatePage()
{
    auto *page = named(new QWidget, "plakaliste");
    auto *v = new QVBoxLayout(page);
    v->addWidget(kit::headingLabel(page, "plakaBaslik", QStringLiteral("Lütfen Aracın Plakasını Yazınız"), 1.4));
    cxButtonEdit1 = named(new kit::ButtonEdit(page), "cxButtonEdit1");
    // The position in this list is the index that cxButtonEdit1PropertiesButtonClick switches on,
    // so "Yeni Servis Aç" arrives there as 1. Reordering the captions means reordering the cases.
    for (const char *b : {"Bul", "Yeni Servis Aç", "Hesap İle İlişkilendir."}) cxButtonEdit1->addButton(QString::fromUtf8(b));
    QFont big = cxButtonEdit1->lineEdit()->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    cxButtonEdit1->lineEdit()->setFont(big);
    v->addWidget(cxButtonEdit1);
    Label16 = kit::headingLabel(page, "Label16", QString(), 1.3);
    Label17 = kit::headingLabel(page, "Label17", QString(), 1.3);
    v->addWidget(Label16);
    v->addWidget(Label17);
    // The columns marked false are registered with the grid but start out not visible.
    cxGrid5DBTableView1 = listGrid(page, "cxGrid5DBTableView1", sqlaracbilgi,
                                   {{"SON_BAKIM_TARIHI", "Tarih", true}, {"SERVISREFNO", "Servis No", true},
                                    {"PLAKA_NO", "Plaka", true},         {"HESAP_ADI", "Müşteri Adı", true},
                                    {"SASI_NO", "Şasi No", true},        {"MOTOR_NO", "Motor No", true},
                                    {"SON_KM", "Son Km", true},          {"ARAC_TIPI", "Araç Tipi", false},
                                    {"MARKA", "Marka", false},           {"MODEL", "Model", false},
                                    {"YILI", "Yılı", false},             {"RENK", "Renk", false},
                                    {"G_BASLANGIC", "Garanti Başlangıç", false},
                                    {"G_BITIS", "Garanti Bitiş", false}},
                                   QStringLiteral("İncele"), [this] { cxGrid5DBTableView1Column1PropertiesButtonClick(); });
    v->addWidget(cxGrid5DBTableView1, 1);
    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &YeniServisPage::cxButtonEdit1PropertiesButtonClick);
    return page;
}

QWidget *YeniServisPage::buildCustomerListPage()
{
    auto *page = named(new QWidget, "musliste");
    auto *v = new QVBoxLayout(page);
    v->addWidget(kit::headingLabel(page, "musBaslik", QStringLiteral("Lütfen Müşteri Hesabı Belirleyiniz."), 1.4));
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(new QLabel(QStringLiteral("İlişkilendirelecek Plaka"), page));
    Label19 = kit::headingLabel(page, "Label19", QString(), 1.3);
    plateRow->addWidget(Label19, 1);
    v->addLayout(plateRow);
    cxButtonEdit2 = named(new kit::ButtonEdit(page), "cxButtonEdit2");
    // As on the plate page, the order gives the handler its index: 0 searches, 1 opens the quick
    // customer form.
    for (const char *b : {"Bul", "Yeni Müşteri Hesabı Aç"}) cxButtonEdit2->addButton(QString::fromUtf8(b));
    v->addWidget(cxButtonEdit2);
    // The list shows whatever DataModule1's sqlhesap holds at the moment, so its rows may stem
    // from an earlier search and needn't relate to the plate in Label19.
    cxGridDBTableView2 = listGrid(page, "cxGridDBTableView2", DataModule1->sqlhesap,
                                  {{"HESAP_KODU", "Müşteri Kodu", true}, {"HESAP_ADI", "Müşteri Adı", true},
                                   {"CEPTEL", "Cep Tel", true},         {"ISTEL", "İş Tel", true},
                                   {"FAX", "Fax", true},                {"MAIL", "E-Posta", true}},
                                  QStringLiteral("İlişkilendir"), [this] { cxGridDBTableView2Column1PropertiesButtonClick(); });
    v->addWidget(cxGridDBTableView2, 1);
    connect(cxButtonEdit2, &kit::ButtonEdit::buttonClicked, this, &YeniServisPage::cxButtonEdit2PropertiesButtonClick);
    return page;
}

QWidget *YeniServisPage::buildQuickCustomerPage()
{
    auto *page = named(new QWidget, "yenimus");
    auto *v = new QVBoxLayout(page);
    v->addWidget(kit::headingLabel(page, "yenimusBaslik", QStringLiteral("Lütfen Müşteri Bilgilerini Giriniz"), 1.4));
    auto *grid = new QGridLayout;
    v->addLayout(grid);

    cxDateEdit1 = named(new kit::DbDateEdit(QDate::currentDate(), page), "cxDateEdit1");
    cxDateEdit1->setBlankable(false);
    cxLookupComboBox1 = named(new kit::DbComboBox(page), "cxLookupComboBox1");
    // The three lookups depend on tables of DataModule1, which the "Yeni Müşteri Hesabı Aç" button
    // reopens before this sub-page comes into view.
    cxLookupComboBox1->setLookup(DataModule1->sqlhesapgrup, QStringLiteral("GRUBU"));
    cxLookupComboBox2 = named(new kit::DbComboBox(page), "cxLookupComboBox2");
    cxLookupComboBox2->setLookup(DataModule1->sehir, QStringLiteral("il_adi"));
    cxLookupComboBox3 = named(new kit::DbComboBox(page), "cxLookupComboBox3");
    cxLookupComboBox3->setLookup(DataModule1->ilce, QStringLiteral("ilce_adi"));
    // The province moves the province table, whose districts the last box offers.
    connect(cxLookupComboBox2, &QComboBox::currentTextChanged, this, [](const QString &province) {
        // Empty text is skipped because clearQuickCustomer sets the box to index -1, which also
        // reports a text change; there is no province to look for then.
        if (DataModule1->sehir->isActive() && !province.isEmpty())
            DataModule1->sehir->locate(QStringLiteral("il_adi"), province);
    });
    // A plain line edit accepts letters too; the day count is parsed and checked only when the
    // customer is saved.
    cxCurrencyEdit1 = named(new QLineEdit(page), "cxCurrencyEdit1");
    cxCurrencyEdit1->setAlignment(Qt::AlignRight);
    cxImageComboBox1 = named(new QComboBox(page), "cxImageComboBox1");
    // "Aktif" has to stay first: index 0 is what clearQuickCustomer goes back to, and the chosen
    // text itself is what the account record receives as its status.
    cxImageComboBox1->addItems({QStringLiteral("Aktif"), QStringLiteral("Pasif")});
    cxMemo1 = named(new QPlainTextEdit(page), "cxMemo1");
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setFixedHeight(cxMemo1->fontMetrics().height() * 4);
    const auto line = [page](const char *name) { return named(new QLineEdit(page), name); };
    cxTextEdit2 = line("cxTextEdit2");
    cxTextEdit3 = line("cxTextEdit3");
    cxTextEdit8 = line("cxTextEdit8");
    cxTextEdit7 = line("cxTextEdit7");
    cxTextEdit5 = line("cxTextEdit5");
    cxTextEdit6 = line("cxTextEdit6");
    cxTextEdit9 = line("cxTextEdit9");
    cxTextEdit4 = line("cxTextEdit4");
    cxMaskEdit1 = line("cxMaskEdit1");
    cxMaskEdit4 = line("cxMaskEdit4");
    cxMaskEdit3 = line("cxMaskEdit3");
    cxMaskEdit2 = line("cxMaskEdit2");
    // The box numbers don't follow the captions: 1 is Tel 1, 4 is Tel 2, 3 is Gsm and 2 is Faks.
    // quickCustomer relies on the same pairing.
    for (QLineEdit *e : {cxMaskEdit1, cxMaskEdit4, cxMaskEdit3, cxMaskEdit2}) e->setInputMask(PhoneMask);

    // Two columns of captions and editors.
    const std::pair<const char *, QWidget *> left[] = {
        {"Kayıt Tarihi :", cxDateEdit1}, {"Müşteri Grubu :", cxLookupComboBox1}, {"Adı Soyadı :", cxTextEdit2},
        {"Ünvanı :", cxTextEdit3},       {"İlgili :", cxTextEdit8},            {"Vade (Gün)", cxCurrencyEdit1},
        {"Durum", cxImageComboBox1},     {"Adres :", cxMemo1},                 {"İl :", cxLookupComboBox2},
        {"İlçe :", cxLookupComboBox3}};
    const std::pair<const char *, QWidget *> right[] = {
        {"Tc Kimlik No :", cxTextEdit7}, {"Vergi Dairesi :", cxTextEdit5}, {"V.No :", cxTextEdit6},
        {"Web :", cxTextEdit9},          {"Tel 1 :", cxMaskEdit1},         {"Tel 2 :", cxMaskEdit4},
        {"Gsm :", cxMaskEdit3},          {"Faks :", cxMaskEdit2},          {"E-Posta :", cxTextEdit4}};
    // The caption uses the current row and the editor then advances it, so each pair shares a row.
    // The right half starts again at 0 in the same grid: "Vade (Gün)" and "Tel 2 :" both land in
    // row 5. A tall editor such as the address memo therefore stretches the row on both sides.
    int row = 0;
    for (const auto &[caption, w] : left) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(w, row++, 1);
    }
    row = 0;
    for (const auto &[caption, w] : right) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(w, row++, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    cxButton2 = kit::formButton(page, "cxButton2", QStringLiteral("Kaydet"));
    cxButton3 = kit::formButton(page, "cxButton3", QStringLiteral("Vazgeç"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton3);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(cxButton2, &QPushButton::clicked, this, &YeniServisPage::cxButton2Click);
    // Going back clears nothing, so texts typed in the line edits are still there when the form is
    // opened again.
    connect(cxButton3, &QPushButton::clicked, this, [this] { cxPageControl2->setCurrentIndex(CustomerListPage); });
    return page;
}

// ---------------------------------------------------------------- plate page

void YeniServisPage::start()
{
    // The sub-page is switched before the focus is set, so the box that receives it is on the page
    // in view. Neither query is closed, and the grid keeps its rows until the next search.
    cxPageControl2->setCurrentIndex(PlatePage);
    cxButtonEdit1->clear();
    cxButtonEdit1->setFocus();
}

// Outer blanks are cut so that " 34 ABC 12 " and "34 ABC 12" look up the same record; letter case
// and inner blanks stay as typed.
QString YeniServisPage::plate() const { return cxButtonEdit1->text().trimmed(); }

void YeniServisPage::lookUpPlate()
{
    const QString p = plate();
    try {
        // Each query is closed, given the new plate and opened again, which replaces the rows of
        // the previous plate. Both sit in one try block, so an error in the first skips the
        // second.
        sqlaracbilgi->close();
        sqlaracbilgi->setParam(QStringLiteral("PLAKA_NO"), p);
        sqlaracbilgi->open();
        m_window->say = 0;
        sqlarachesap->close();
        sqlarachesap->setParam(QStringLiteral("OLD_PLAKA_NO"), p);
        sqlarachesap->open();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    // A plate counts as linked when arac_hesap returned a row for it; a closed or empty query
    // counts as not linked. Label17 is more than display: the "Yeni Servis Aç" button takes its
    // empty text to mean that no job may be opened yet.
    const bool linked = sqlarachesap->isActive() && !sqlarachesap->isEmpty();
    Label16->setText(linked ? Linked : NotLinked);
    Label17->setText(linked ? fieldText(sqlarachesap, "HESAP_ADI") : QString());
    m_window->Timer1->start();
}

void YeniServisPage::showCustomerList()
{
    m_window->say = 0;
    m_window->Timer1->stop();
    m_window->Timer1->start();
    // Keeps the trimmed plate for linking. cxGridDBTableView2Column1PropertiesButtonClick passes
    // this label to linkPlate, so it must be set before the customer list is shown.
    Label19->setText(plate());
    cxButtonEdit2->clear();
    cxPageControl2->setCurrentIndex(CustomerListPage);
    cxButtonEdit2->setFocus();
}

void YeniServisPage::cxButtonEdit1PropertiesButtonClick(int index)
{
    switch (index) {
    case 0: lookUpPlate(); break;
    case 1:
        // The plate in the box now, not the one the last search was made for.
        lookUpPlate();
        // Tests the label lookUpPlate has just written. Without an account name the clerk is sent
        // to the customer list to link the plate, and no card is opened.
        if (Label17->text().isEmpty()) {
            Msg::info(QStringLiteral("İlişkilendirmesi Yapılmamış Araca Servis Açamazsınız\n\rLütfen Müşteri "
                                     "İlişkilendirmesi Yapınız."));
            showCustomerList();
            return;
        }
        // The account code and plate come from the link row, followed by the box text untrimmed.
        // The second value is empty because a new job has no service number; the vehicle list
        // passes SERVISREFNO in that place.
        accounts::openCard(accounts::CardOpener::PlateBox,
                           {fieldText(sqlarachesap, "HESAP_KODU"), QString(), fieldText(sqlarachesap, "PLAKA_NO"),
                            cxButtonEdit1->text()});
        rereadVehicles();
        break;
    case 2:
        // Linking needs no search beforehand. Unlike showCustomerList, this leaves the last
        // customer search text in its box and doesn't touch the window's timer.
        Label19->setText(plate());
        cxPageControl2->setCurrentIndex(CustomerListPage);
        break;
    default: break;
    }
}

void YeniServisPage::cxGrid5DBTableView1Column1PropertiesButtonClick()
{
    // The row button has already made its row current, so the account code and service number read
    // below belong to the row clicked.
    if (!sqlaracbilgi->isActive() || sqlaracbilgi->isEmpty()) return;
    accounts::openCard(accounts::CardOpener::VehicleList,
                       {fieldText(sqlaracbilgi, "HESAP_KODU"), fieldText(sqlaracbilgi, "SERVISREFNO")});
    rereadVehicles();
}

// The card saves each job's vehicle record: back from it, the plate's list
// shows the jobs as they now stand.
void YeniServisPage::rereadVehicles()
{
    // Before the first search there is nothing to read again. No parameter is set here, so the
    // list stays on the plate last searched, even if the box has been changed since.
    if (!sqlaracbilgi->isActive()) return;
    try {
        sqlaracbilgi->refresh();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- customer list page

void YeniServisPage::cxButtonEdit2PropertiesButtonClick(int index)
{
    if (index == 0) {
        try {
            // Matches the typed text anywhere in the customer name and loads the result into the
            // shared sqlhesap, which the grid is bound to.
            mainsearch::run(*DataModule1->sqlhesap,
                            mainsearch::customerSearch(mainsearch::Criterion::CustomerName, mainsearch::Match::Contains,
                                                       cxButtonEdit2->text()));
        } catch (const kit::DbError &e) {
            Msg::dbError(e);
        }
        return;
    }
    if (index != 1) return;
    try {
        // The casts give the braced list a single element type. The province table is reopened
        // before the district table, whose rows depend on it. If one fails, the error is shown and
        // the form still opens.
        for (kit::Dataset *d : {static_cast<kit::Dataset *>(DataModule1->sqlhesapgrup),
                                static_cast<kit::Dataset *>(DataModule1->sehir),
                                static_cast<kit::Dataset *>(DataModule1->ilce)})
            TDataModule1::reopen(d);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    // The date set when the page was built may be days old by now, so it is renewed each time the
    // form is opened.
    cxDateEdit1->setDate(QDate::currentDate());
    cxPageControl2->setCurrentIndex(QuickCustomerPage);
    cxLookupComboBox1->setFocus();
}

void YeniServisPage::cxGridDBTableView2Column1PropertiesButtonClick()
{
    kit::SqlQuery *list = DataModule1->sqlhesap;
    if (!list->isActive() || list->isEmpty()) return;
    try {
        // The plate comes from Label19 and the account from the list's current row. A refusal
        // brings its own message and a database error goes through dbError; both leave the
        // customer list in view so that another account can be picked.
        accounts::linkPlate(connection(), Label19->text(), fieldText(list, "HESAP_KODU"), fieldText(list, "HESAP_ADI"));
    } catch (const accounts::AccountRefused &r) {
        Msg::error(r.message());
        return;
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    // Searching again makes the labels show the new link, and does so before the plate page
    // returns to view.
    lookUpPlate();
    cxPageControl2->setCurrentIndex(PlatePage);
}

// ---------------------------------------------------------------- quick customer

accounts::AccountRecord YeniServisPage::quickCustomer() const
{
    // termDays is not filled here, because its text may be refused; cxButton2Click parses it and
    // adds it to the record.
    accounts::AccountRecord a;
    a.registered = cxDateEdit1->date();
    a.status = cxImageComboBox1->currentText();
    a.identityNo = cxTextEdit7->text();
    // The lookup boxes deliver their displayed text, so group, province and district enter the
    // record as names, not as keys.
    a.group = cxLookupComboBox1->currentText();
    a.name = cxTextEdit2->text();
    a.district = cxLookupComboBox3->currentText();
    a.title = cxTextEdit3->text();
    a.taxOffice = cxTextEdit5->text();
    a.taxNo = cxTextEdit6->text();
    a.gsm = phoneText(cxMaskEdit3);
    a.phone1 = phoneText(cxMaskEdit1);
    a.phone2 = phoneText(cxMaskEdit4);
    a.fax = phoneText(cxMaskEdit2);
    a.province = cxLookupComboBox2->currentText();
    a.address = cxMemo1->toPlainText();
    a.mail = cxTextEdit4->text();
    a.contact = cxTextEdit8->text();
    a.web = cxTextEdit9->text();
    // User, host and address are taken from the main window, and from the session where the
    // window's value is empty.
    a.user = m_window->kullanici.isEmpty() ? session().userName : m_window->kullanici;
    a.host = m_window->HOST.isEmpty() ? session().host : m_window->HOST;
    a.ip = m_window->IP.isEmpty() ? session().ip : m_window->IP;
    return a;
}

void YeniServisPage::cxButton2Click()
{
    // The checks run before anything is written, and each one puts the focus on the box at fault
    // and returns. The name is required, and blanks alone don't count as one.
    if (cxTextEdit2->text().trimmed().isEmpty()) {
        Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Lütfen Müşteri Adını Yazınız"), QMessageBox::Critical);
        cxTextEdit2->setFocus();
        return;
    }
    // The mail address is optional: it is checked only when something was typed.
    if (!cxTextEdit4->text().isEmpty() && !accounts::isValidEmail(cxTextEdit4->text())) {
        Msg::error(QStringLiteral("Geçersiz E-Posta Formatı, lütfen E-Posta adresini kontrol ediniz."));
        cxTextEdit4->setFocus();
        return;
    }
    accounts::AccountRecord a = quickCustomer();
    // An empty box is accepted and means 0 days, "30" gives 30, and text such as "abc" stops the
    // save with a message naming the field.
    const kit::ParsedNumber term = kit::parseWholeNumber(cxCurrencyEdit1->text(), 0);
    if (term.status != kit::ParsedNumber::Ok && term.status != kit::ParsedNumber::Empty) {
        Msg::error(kit::numberRefusal(term, QStringLiteral("Vade (Gün)"), cxCurrencyEdit1->text(),
                                      kit::NumberLimits::count()));
        cxCurrencyEdit1->setFocus();
        return;
    }
    a.termDays = term.ok() ? int(term.whole()) : 0;
    try {
        // When the insert fails, the method returns before clearing, so the typed data stays for
        // another try.
        accounts::createAccount(connection(), a);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    // The page stays for the next customer; linking is the customer list's.
    clearQuickCustomer();
}

void YeniServisPage::clearQuickCustomer()
{
    cxDateEdit1->setDate(QDate::currentDate());
    // Index -1 leaves the boxes with no choice and empty text, so the next customer doesn't
    // inherit the last one's group, province or district.
    for (QComboBox *c : {static_cast<QComboBox *>(cxLookupComboBox1), static_cast<QComboBox *>(cxLookupComboBox2),
                         static_cast<QComboBox *>(cxLookupComboBox3)})
        c->setCurrentIndex(-1);
    // Clearing a masked box leaves its hyphen behind, which phoneText turns into an empty number.
    for (QLineEdit *e : {cxTextEdit2, cxTextEdit3, cxTextEdit8, cxTextEdit7, cxTextEdit5, cxTextEdit6, cxTextEdit9,
                         cxTextEdit4, cxMaskEdit1, cxMaskEdit4, cxMaskEdit3, cxMaskEdit2, cxCurrencyEdit1})
        e->clear();
    cxMemo1->clear();
    cxImageComboBox1->setCurrentIndex(0);
}
