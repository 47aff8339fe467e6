// The staff card: frame, header and the record page with its save, new
// record and delete. The ledger page is in personelledgerpage.cpp.
#include "staff/forms/personelform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "staff/staffcards.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

using kit::Msg;

// The card built last: the constructor sets the pointer and the destructor clears it. As a card
// frees itself on closing, this is null while none is open, and code that uses it must test for
// that.
TPersonelfrm *Personelfrm = nullptr;

namespace {

const QString NameField = QStringLiteral("PERSONELADI");
const QString CodeField = QStringLiteral("PERSONEL_KODU");
const QString SalaryField = QStringLiteral("MAAS");
const QString AmountPattern = QStringLiteral(",0.00;-,0.00");

// A small picture for each of the two sexes.
QIcon sexIcon(const QString &sign, const QColor &colour)
{
    QPixmap pm(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before drawing; a transparent ground
    // lets the list's own background show around the sign.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is in pixels, not points, so the sign keeps its fit in the 16-pixel square whatever
    // the screen's resolution.
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, sign);
    return QIcon(pm);
}

// Makes an editor owned by `parent` and ties it to one field of the buffer, so typing lands in the
// record and not in a member of the form. It needs an editor whose constructor takes just the
// parent; the phone editors want their mask first and are therefore built by hand in
// buildRecordPage().
template <typename Editor>
Editor *bound(QWidget *parent, const char *name, kit::Dataset *buffer, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(buffer, QString::fromLatin1(field));
    return e;
}

kit::DbComboBox *suggestions(QWidget *parent, const char *name, kit::Dataset *buffer, const char *field,
                             const QStringList &items, bool editable = true)
{
    auto *c = new kit::DbComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    kit::setTypedEntry(c, kit::TypedEntry::Free);   // suggestions: any text is kept
    // Without this, Enter in an editable QComboBox would add the typed text to the drop-down.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setItems(items);
    c->bind(buffer, QString::fromLatin1(field));
    return c;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // Keeps the column from collapsing while the label is empty, as the amounts are when the
    // balance query has no row.
    l->setMinimumWidth(110);
    return l;
}

// The data module's connection, shared by the queries and saves of this card. DataModule1 is used
// without a test, so it must exist before a card is made.
kit::Connection &db() { return DataModule1->baglanti1; }

// The staff pick lists of every form (technician, deliverer, ...) read the
// shared table again, so they show the card as saved or deleted.
void refreshStaffPickList()
{
    // The save or delete is already done when this runs, so a failed reread is shown and goes no
    // further; it must not make the caller treat its own work as failed.
    try {
        TDataModule1::reopen(DataModule1->personel_tablo);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

} // namespace

// The buffer and the two queries come first because the pages bind to them; the tabs and buttons
// follow, and the card ends up as a new, empty record. An opener that wants a saved employee calls
// openEmployee() afterwards.
TPersonelfrm::TPersonelfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("Personelfrm"));
    setWindowTitle(QStringLiteral("PERSONEL KARTI"));
    setDeleteOnClose(true);
    Personelfrm = this;

    using kit::FieldType;
    const auto text = [](const char *name, int size) {
        return kit::FieldDef{QString::fromLatin1(name), FieldType::String, size, {}};
    };
    // The widths the card always declared (address 170, marital status 5,
    // education 25) give way to the table's: a record stored wider opens and
    // is saved again whole.
    personelhafiza = new kit::MemTable(
        QStringLiteral("personelhafiza"),
        {{QStringLiteral("TARIH"), FieldType::Date, 0, {}}, text("PERSONELADI", 50), text("GOREVI", 40),
         text("TCKIMLIKNO", 20), text("EHLIYET", 10), text("SINIFI", 5), text("KANGRUBU", 10), text("ACIKLAMA", 150),
         text("EVTEL", 16), text("CEPTEL", 16), text("ADRES", 170), text("CINSIYET", 5), text("MEDENIDURUM", 5),
         text("OGRENIM", 25), text("PERSONEL_KODU", 25), {SalaryField, FieldType::Money, 0, {}}},
        this);
    personelhafiza->setSchemaTable(QStringLiteral("personel_tablo"));
    personelhafiza->open();

    sqlbakiye = new kit::SqlQuery(&db(), this);
    sqlbakiye->setObjectName(QStringLiteral("sqlbakiye"));
    sqlhareketler = new kit::SqlQuery(&db(), this);
    sqlhareketler->setObjectName(QStringLiteral("sqlhareketler"));

    buildHeader();
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(buildRecordPage(), QStringLiteral("Personel Bilgileri"));
    cxPageControl1->addTab(buildLedgerPage(), QStringLiteral("Hesap Hareketleri    "));

    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Personel Ekle"));
    Button1 = kit::formButton(this, "Button1", QStringLiteral("Kaydet"));
    cxButton3 = kit::formButton(this, "cxButton3", QStringLiteral("Sil"));
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Çıkış"));

    auto *lay = new QVBoxLayout(this);
    // buildHeader() keeps no member for its panel, so it is found by object name. The name given
    // there and the one asked for here must stay the same, or a null widget reaches the layout.
    lay->addWidget(findChild<QGroupBox *>(QStringLiteral("RzPanel1")));
    lay->addWidget(cxPageControl1, 1);
    lay->addLayout(kit::buttonRow({cxButton2, Button1, cxButton3}, cxButton1));
    resize(1080, 640);

    // A key acts only while its button is enabled: a card never saved has
    // nothing to delete.
    bindKey(Qt::Key_F2, cxButton2);
    bindKey(Qt::Key_F3, Button1);
    bindKey(Qt::Key_F4, cxButton3);
    connect(cxButton2, &QPushButton::clicked, this, &TPersonelfrm::cxButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TPersonelfrm::Button1Click);
    connect(cxButton3, &QPushButton::clicked, this, &TPersonelfrm::cxButton3Click);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    // Must stay last: it fills the record and switches the buttons and the ledger tab, all of
    // which have to exist by now.
    startNew();
}

TPersonelfrm::~TPersonelfrm()
{
    // A second card may have been made before this one is freed; the pointer is then that card's
    // and must be left alone.
    if (Personelfrm == this) Personelfrm = nullptr;
}

// Lays out captions and values in a grid of six columns. Code and name come from the record buffer
// through the signal connected at the end; the state and the three amounts come from the balance
// query and are written by showBalance().
void TPersonelfrm::buildHeader()
{
    auto *panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    Label1 = valueLabel(panel, "Label1");
    Label2 = valueLabel(panel, "Label2");
    Label3 = valueLabel(panel, "Label3");
    Label4 = valueLabel(panel, "Label4");
    Label5 = valueLabel(panel, "Label5");
    Label6 = valueLabel(panel, "Label6");
    for (QLabel *l : {Label4, Label5, Label6}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *g = new QGridLayout(panel);
    const auto caption = [panel](const QString &t) { return new QLabel(t, panel); };
    g->addWidget(caption(QStringLiteral("Personel Kodu :")), 0, 0);
    g->addWidget(Label1, 0, 1);
    g->addWidget(caption(QStringLiteral("Durum :")), 0, 2);
    g->addWidget(Label3, 0, 3);
    g->addWidget(caption(QStringLiteral("Borç Toplam :")), 0, 4);
    g->addWidget(Label4, 0, 5);
    g->addWidget(caption(QStringLiteral("Personel Adı :")), 1, 0);
    // The name runs over columns 1 to 3, below both the code and the state, as it can be much
    // longer than either.
    g->addWidget(Label2, 1, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("Alack Toplam :")), 1, 4);
    g->addWidget(Label5, 1, 5);
    g->addWidget(caption(QStringLiteral("Bakiye :")), 2, 4);
    g->addWidget(Label6, 2, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The code and name follow the record as it is typed.
    connect(personelhafiza, &kit::Dataset::fieldChanged, this, [this](int col) {
        if (col == personelhafiza->fieldIndex(CodeField)) Label1->setText(personelhafiza->field(col).asString());
        if (col == personelhafiza->fieldIndex(NameField)) Label2->setText(personelhafiza->field(col).asString());
    });
}

// Works in three steps: the editors, each bound to its field of the one-row buffer; the two
// columns that hold them; and the tab order. Nothing typed here reaches the database before
// Button1Click().
QWidget *TPersonelfrm::buildRecordPage()
{
    auto *page = new QWidget(this);
    kit::MemTable *b = personelhafiza;
    cxDBDateEdit1 = bound<kit::DbDateEdit>(page, "cxDBDateEdit1", b, "TARIH");
    cxDBTextEdit1 = bound<kit::DbTextEdit>(page, "cxDBTextEdit1", b, "TCKIMLIKNO");
    cxDBTextEdit2 = bound<kit::DbTextEdit>(page, "cxDBTextEdit2", b, "GOREVI");
    cxDBTextEdit3 = bound<kit::DbTextEdit>(page, "cxDBTextEdit3", b, "PERSONELADI");
    cxDBComboBox1 = suggestions(page, "cxDBComboBox1", b, "EHLIYET", {QStringLiteral("Var"), QStringLiteral("Yok")});
    cxDBTextEdit4 = bound<kit::DbTextEdit>(page, "cxDBTextEdit4", b, "SINIFI");
    cxDBTextEdit4->setMaximumWidth(70);
    cxDBComboBox2 = suggestions(page, "cxDBComboBox2", b, "KANGRUBU",
                                {QStringLiteral("A Rh +"), QStringLiteral("A Rh -"), QStringLiteral("B Rh +"),
                                 QStringLiteral("B Rh -"), QStringLiteral("AB Rh +"), QStringLiteral("AB Rh -"),
                                 QStringLiteral("0 Rh +"), QStringLiteral("0 Rh -")});
    cxDBComboBox3 = suggestions(page, "cxDBComboBox3", b, "OGRENIM",
                                {QStringLiteral("İlkokul"), QStringLiteral("Ortaokul"), QStringLiteral("Lise"),
                                 QStringLiteral("Önlisans"), QStringLiteral("Lisans"), QStringLiteral("Yüksek Lisans"),
                                 QStringLiteral("Doktora")});
    cxDBComboBox4 = suggestions(page, "cxDBComboBox4", b, "MEDENIDURUM",
                                {QStringLiteral("Evli"), QStringLiteral("Bekar"), QStringLiteral("Dul")});
    // The last argument makes this list pick-only, unlike the other suggestion lists on the page,
    // which also take typed text.
    cxDBImageComboBox1 = suggestions(page, "cxDBImageComboBox1", b, "CINSIYET",
                                     {QStringLiteral("Bay"), QStringLiteral("Bayan")}, false);
    // Icons go by position: 0 is "Bay" and 1 is "Bayan", as in the list just above. Reordering
    // those entries means reordering these two lines.
    cxDBImageComboBox1->setItemIcon(0, sexIcon(QStringLiteral("♂"), QColor(30, 90, 200)));
    cxDBImageComboBox1->setItemIcon(1, sexIcon(QStringLiteral("♀"), QColor(200, 40, 110)));
    cxDBCurrencyEdit1 = bound<kit::DbMoneyEdit>(page, "cxDBCurrencyEdit1", b, "MAAS");
    cxDBMemo1 = bound<kit::DbMemo>(page, "cxDBMemo1", b, "ACIKLAMA");
    // The phones keep their brackets and hyphen: (532)123-4567.
    cxDBMaskEdit1 = new kit::DbMaskEdit(QStringLiteral("(999)999-9999;_"), page);
    cxDBMaskEdit1->setObjectName(QStringLiteral("cxDBMaskEdit1"));
    cxDBMaskEdit1->bind(b, QStringLiteral("EVTEL"));
    cxDBMaskEdit2 = new kit::DbMaskEdit(QStringLiteral("(999)999-9999;_"), page);
    cxDBMaskEdit2->setObjectName(QStringLiteral("cxDBMaskEdit2"));
    cxDBMaskEdit2->bind(b, QStringLiteral("CEPTEL"));
    cxDBMemo2 = bound<kit::DbMemo>(page, "cxDBMemo2", b, "ADRES");

    auto *left = new QGridLayout;
    int row = 0;
    // Puts one caption and its editor on the next row. `row` is captured by reference, so the
    // order of the calls is the order on screen. A second editor shares the cell: the fifth call
    // puts the licence and its class side by side on row 4.
    const auto add = [&](const QString &caption, QWidget *editor, QWidget *second = nullptr) {
        auto *l = new QLabel(caption, page);
        l->setBuddy(editor);
        left->addWidget(l, row, 0);
        if (second) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(editor, 1);
            pair->addWidget(second);
            left->addLayout(pair, row, 1);
        } else {
            left->addWidget(editor, row, 1);
        }
        ++row;
    };
    add(QStringLiteral("Kayıt Tarihi :"), cxDBDateEdit1);
    add(QStringLiteral("T.C Kimlik No :"), cxDBTextEdit1);
    add(QStringLiteral("Görevi :"), cxDBTextEdit2);
    add(QStringLiteral("Adı Soyadı :"), cxDBTextEdit3);
    add(QStringLiteral("Ehliyet-Sınıf :"), cxDBComboBox1, cxDBTextEdit4);
    add(QStringLiteral("Kan Grubu :"), cxDBComboBox2);
    add(QStringLiteral("Öğrenim Durumu :"), cxDBComboBox3);
    add(QStringLiteral("Medeni Durumu :"), cxDBComboBox4);
    add(QStringLiteral("Cinsiyet :"), cxDBImageComboBox1);
    add(QStringLiteral("Maaş :"), cxDBCurrencyEdit1);
    // Ten calls have left `row` at 10, a row with nothing in it. It takes the spare height, so the
    // editors stay together at the top.
    left->setRowStretch(row, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Ek Bilgi :"), page));
    right->addWidget(cxDBMemo1, 1);
    auto *contact = new QGroupBox(QStringLiteral("İletişim Bilgileri"), page);
    auto *c = new QGridLayout(contact);
    c->addWidget(new QLabel(QStringLiteral("Ev Tel :"), contact), 0, 0);
    c->addWidget(cxDBMaskEdit1, 0, 1);
    c->addWidget(new QLabel(QStringLiteral("Gsm :"), contact), 1, 0);
    c->addWidget(cxDBMaskEdit2, 1, 1);
    c->addWidget(new QLabel(QStringLiteral("Adres :"), contact), 2, 0, Qt::AlignTop);
    c->addWidget(cxDBMemo2, 2, 1);
    right->addWidget(contact, 2);

    auto *lay = new QHBoxLayout(page);
    lay->addLayout(left, 1);
    lay->addSpacing(16);
    lay->addLayout(right, 1);
    // Down the left column, then down the right. An editor added to the page belongs in this list
    // too, or its place in the tab order is left to chance of creation.
    const QList<QWidget *> order{cxDBDateEdit1, cxDBTextEdit1, cxDBTextEdit2, cxDBTextEdit3, cxDBComboBox1,
                                 cxDBTextEdit4, cxDBComboBox2, cxDBComboBox3, cxDBComboBox4, cxDBImageComboBox1,
                                 cxDBCurrencyEdit1, cxDBMemo1, cxDBMaskEdit1, cxDBMaskEdit2, cxDBMemo2};
    // QWidget::setTabOrder() links one pair at a time, and the pairs must be chained in sequence.
    // Fifteen editors give fourteen links, hence the bound of i + 1.
    for (int i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order.at(i), order.at(i + 1));
    return page;
}

void TPersonelfrm::formShow()
{
    cxPageControl1->setCurrentIndex(0);
    // Tested again on showing, because `kayitdurum` is a public field that an opener can set
    // without going through setSaved().
    cxPageControl1->setTabEnabled(1, kayitdurum != u"Yeni");
    cxDBTextEdit1->setFocus();
}

void TPersonelfrm::formClose() { formdurum.clear(); }

// An empty record dated today.
void TPersonelfrm::newRecord()
{
    // The buffer is meant to hold exactly one row, so the old one goes before the new one is
    // appended.
    personelhafiza->emptyTable();
    personelhafiza->append();
    personelhafiza->fieldByName(QStringLiteral("TARIH")).setValue(QDate::currentDate());
    // Starts the salary at a zero amount instead of leaving the field unset.
    personelhafiza->fieldByName(SalaryField).setValue(QVariant::fromValue(kit::Money()));
    personelhafiza->post();
}

// The one place that switches the card between new and saved. A new card has no code, so there is
// nothing to delete and no ledger to open, and "Personel Ekle" would only replace one blank record
// with another.
void TPersonelfrm::setSaved(bool saved)
{
    kayitdurum = saved ? QStringLiteral("Eski") : QStringLiteral("Yeni");
    cxButton2->setEnabled(saved);
    cxButton3->setEnabled(saved);
    cxPageControl1->setTabEnabled(1, saved);
}

// Forgets the code before anything else, so the ledger refreshed at the end no longer belongs to
// the previous employee. Typing not yet saved is dropped without a question.
void TPersonelfrm::startNew()
{
    PREFNO.clear();
    setSaved(false);
    newRecord();
    refreshLedger();
}

// Reads first and touches the buffer only with a record in hand, so a failed read or a missing
// card leaves the form as it was. The code, the version and the saved state change only after the
// record has been posted, and the ledger is refreshed last, when PREFNO already names the new
// employee.
bool TPersonelfrm::openEmployee(const QString &code)
{
    std::optional<QVariantMap> record;
    try {
        record = staff::readStaff(db(), code);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    if (!record) {
        Msg::warn(QStringLiteral("Personel kartı bulunamadı; başka bir kullanıcı silmiş olabilir."));
        return false;
    }
    personelhafiza->emptyTable();
    personelhafiza->append();
    // Goes by the buffer's fields, not the record's. A field the record lacks gets an invalid
    // QVariant, and SURUM, which the buffer does not declare, is taken separately below.
    for (const kit::FieldDef &f : personelhafiza->fieldDefs())
        personelhafiza->fieldByName(f.name).setValue(record->value(f.name));
    try {
        personelhafiza->post();
    } catch (const std::exception &e) {
        // A stored text wider than the card holds (another program wrote
        // it): the card does not open, so a save cannot cut it.
        Msg::dbError(e);
        // Drops the row appended above. The buffer is then empty, a state employeeName() answers
        // with an empty name.
        personelhafiza->cancel();
        return false;
    }
    PREFNO = code;
    // Kept beside the buffer because the later save or delete must state which version of the row
    // this card was working on.
    staffVersion = record->value(QStringLiteral("SURUM")).toLongLong();
    setSaved(true);
    // Two invalid dates mean no limit at either end, so the refresh that follows lists the whole
    // ledger and not a range left from the employee shown before.
    setRange({}, {});
    refreshLedger();
    return true;
}

QString TPersonelfrm::employeeName() const
{
    return personelhafiza->isEmpty() ? QString() : personelhafiza->fieldByName(NameField).asString();
}

// The record as typed, posted; false (the refusal shown) when it cannot be.
bool TPersonelfrm::commitRecord()
{
    // A record nobody has touched since the last post is not in editing; there is nothing to post
    // and that counts as success.
    try {
        if (personelhafiza->isEditing()) personelhafiza->post();
        return true;
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
}

// Posts the typing into the buffer, checks the name, then inserts or updates through saveStaff().
// Each early return leaves the form open with what was typed, and neither PREFNO nor the saved
// state changes until the database call has succeeded.
void TPersonelfrm::Button1Click()
{
    if (!commitRecord()) return;
    if (employeeName().trimmed().isEmpty()) {
        Msg::notice(staff::noNameText());
        // The save also works from the ledger tab, so the record page is brought forward first; an
        // editor on a hidden page could not show the focus.
        cxPageControl1->setCurrentIndex(0);
        cxDBTextEdit3->setFocus();
        return;
    }
    // A copy separate from the buffer, so emptying a phone below affects what is stored and not
    // what the editor shows. "()-" has no digit and is stored as an empty text; "(532)123-4567" is
    // stored as it stands.
    QVariantMap fields;
    for (const QString &c : staff::staffColumns()) fields.insert(c, personelhafiza->fieldByName(c).value());
    // A phone left empty shows only the mask's brackets and hyphen: it is no number.
    for (const QString &phone : {QStringLiteral("EVTEL"), QStringLiteral("CEPTEL")})
        if (!fields.value(phone).toString().contains(QRegularExpression(QStringLiteral("\\d")))) fields[phone] = QString();
    // Either sign is enough. A card marked "Eski" but without a code has no row to update, so it
    // is inserted.
    const bool isNew = kayitdurum == u"Yeni" || PREFNO.isEmpty();
    QString code;
    // `staffVersion` goes in as the version the card read and, by pointer, receives the new one. A
    // second save on the same open card therefore matches its own first save. An empty code asks
    // for an insert, and the code given to the new employee comes back.
    if (!kit::served<staff::StaffRefused>([&] {
            code = staff::saveStaff(db(), isNew ? QString() : PREFNO, fields, {KULLANICI_ADI, HOST, IP}, staffVersion,
                                    &staffVersion);
        }))
        return;
    if (isNew) {
        PREFNO = code;
        // The code is known only after the insert, so it is put into the record now; the header's
        // code label follows that field.
        personelhafiza->edit();
        personelhafiza->fieldByName(CodeField).setValue(code);
        personelhafiza->post();
        setSaved(true);
        Tkayitfrm::showNotice();
    } else {
        Tkayitfrm::showNotice(QStringLiteral("BİLGİLER GÜNCELLENDİ"));
    }
    refreshStaffPickList();
}

// Blanks this card in place of opening another window. It may be pressed on the ledger tab, which
// startNew() disables, hence the explicit move to the first page.
void TPersonelfrm::cxButton2Click()
{
    startNew();
    cxPageControl1->setCurrentIndex(0);
    cxDBTextEdit1->setFocus();
}

// Asks the database whether the employee may be deleted before asking the user, so nobody confirms
// a deletion that would be turned down. The delete is a separate call made after the question, and
// it can still be refused in its own right.
void TPersonelfrm::cxButton3Click()
{
    if (PREFNO.isEmpty()) return;
    // Two results are kept apart: served() returning false means the check itself failed, while an
    // empty `refusal` after success means the deletion may go on.
    std::optional<QString> refusal;
    if (!kit::served<staff::StaffRefused>([&] { refusal = staff::staffDeleteRefusal(db(), PREFNO); })) return;
    if (refusal) {
        // The kind of message is chosen by comparing texts: ledger rows give a warning, another
        // reason an error. The check must go on returning exactly hasLedgerRowsText() for this to
        // hold.
        if (refusal == staff::hasLedgerRowsText()) Msg::warn(*refusal);
        else Msg::error(*refusal);
        return;
    }
    if (!Msg::ask(QStringLiteral("Personel Kartı Silinecek Eminmisiniz?"))) return;
    if (!kit::served<staff::StaffRefused>([&] { staff::deleteStaff(db(), PREFNO, staffVersion); })) return;
    refreshStaffPickList();
    // Last, since closing also frees the form.
    close();
}

// Writes the header from the balance query as it stands and does not run it, so the query has to
// be reopened first.
void TPersonelfrm::showBalance()
{
    // Covers both a query never run and one without a row. The labels are then blank, not zero,
    // and no field is read from a row that does not exist.
    const bool any = sqlbakiye->isActive() && !sqlbakiye->isEmpty();
    const auto amount = [&](const char *field) {
        return any ? kit::formatNumber(sqlbakiye->fieldByName(QString::fromLatin1(field)).asMoney(), AmountPattern)
                   : QString();
    };
    Label3->setText(any ? sqlbakiye->fieldByName(QStringLiteral("durum")).asString() : QString());
    Label4->setText(amount("borctoplam"));
    Label5->setText(amount("alacaktoplam"));
    Label6->setText(amount("bakiye"));
}
