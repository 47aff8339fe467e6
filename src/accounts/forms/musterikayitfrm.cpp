/*
 * Creates, edits and deletes customer accounts through one registration window. An opener builds
 * the form, loads the lists, then fills the editors from a stored account or with defaults for a
 * new one. Saving collects the editors into a record, trims and checks it, and then creates or
 * updates depending on kayitdurum. HESAPREFNO and accountVersion identify the loaded account and
 * the state of it the user saw, so they must change together with the shown texts. Form_Durum 1
 * means that the customer card opened the form, in which case saving and deleting also bring that
 * card up to date.
 */
#include "accounts/forms/musterikayitfrm.h"

#include "accounts/accountservice.h"
#include "accounts/cardbuffers.h"
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "accounts/mainwindowcalls.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/dberror.h"
#include "kit/db/schema.h"
#include "kit/db/sqlquery.h"
#include "kit/text/numbers.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using accounts::AccountField;
using accounts::AccountRecord;
using kit::Msg;

// Points to the form built last and becomes null when that same form is destroyed.
Tmusterikayitform *musterikayitform = nullptr;

namespace {

// The backslash makes the hyphen a literal, and the part after the semicolon sets the underscore
// as the blank character. Three digits, the hyphen and seven digits fill the mask.
const QString PhoneMask = QStringLiteral("999\\-9999999;_");
const QString Turkey = QStringLiteral("Türkiye");

// Returns the same pointer, so a widget can be created, named and stored in one expression. The
// names are also used for lookup: the constructor finds the header by "headerStrip".
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Dereferences DataModule1, so the module must exist before this is called. limitLengths tests for
// it first.
kit::Connection &connection() { return DataModule1->baglanti1; }

// A masked phone keeps its literals; one without a digit is no number at all.
QString phoneText(const QLineEdit *e)
{
    // An untouched masked editor reads "-", which has no digit and gives an empty string. A
    // half-typed "212-" has digits and is returned as it stands.
    const QString t = e->text();
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

QIcon statusIcon(const QColor &colour)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}

void setComboText(QComboBox *box, const QString &text)
{
    // MatchFixedString without the case flag ignores case, so a stored text selects its entry even
    // when the capitals differ.
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i >= 0) box->setCurrentIndex(i);
    else if (box->isEditable()) box->setEditText(text);
    else if (!text.isEmpty()) {
        // A value missing from a fixed list is appended, so that a stored text can be shown and
        // saved again unchanged. With two entries in the list the new one gets index 3 - 1 = 2. An
        // empty text that is not listed leaves the selection alone.
        box->addItem(text);
        box->setCurrentIndex(box->count() - 1);
    }
}

// A caption and its editor in a group's grid; a memo's caption stands at its top.
void addField(QGridLayout *g, int row, int col, const QString &caption, QWidget *editor, int span)
{
    auto *l = new QLabel(caption);
    // The buddy also marks the label as a field caption: the constructor measures only labels that
    // have one.
    l->setBuddy(editor);
    const bool memo = qobject_cast<QPlainTextEdit *>(editor);
    g->addWidget(l, row, col, Qt::AlignRight | (memo ? Qt::AlignTop : Qt::AlignVCenter));
    // The caption takes one column and the editor starts in the next. With col 0 and span 3 the
    // editor covers columns 1 to 3, the full width of two caption and editor pairs.
    g->addWidget(editor, row, col + 1, 1, span);
}

void refreshCustomerList()
{
    // A list that is not open stays closed; only an active one is read again.
    if (DataModule1 && DataModule1->sqlhesap->isActive()) DataModule1->sqlhesap->refresh();
}

// The workstation and user the main window knows, else the session's.
void takeWorkstation(Tmusterikayitform *f)
{
    f->kullanici = session().userName;
    f->host_adi = session().host;
    f->ip_adi = session().ip;
    if (f->kullanici.isEmpty()) f->kullanici = session().userName;
}

} // namespace

// ---------------------------------------------------------------- building

Tmusterikayitform::Tmusterikayitform(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("musterikayitform"));
    setWindowTitle(QStringLiteral("Müşteri Bilgileri"));
    setDeleteOnClose(true);
    musterikayitform = this;

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    buildHeader();
    // buildHeader leaves the strip as a named child instead of returning it, so it has to run
    // before this lookup.
    v->addWidget(findChild<QWidget *>(QStringLiteral("headerStrip")));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(buildAccountGroup());
    body->addWidget(buildContactGroup());
    v->addLayout(body);
    buildButtons();
    // Reads the editor pointers set by both group builders, so it has to come after them.
    limitLengths();
    // Both groups' editors start at one line: the widest caption's.
    int captions = 0;
    for (QLabel *l : findChildren<QLabel *>())
        if (l->buddy()) captions = qMax(captions, l->sizeHint().width());
    // The left-hand captions of both groups stand in column 0, so one minimum width there lines up
    // the editors. The cast relies on the builders having given each group a grid.
    for (QGroupBox *g : {musteriGroup, iletisimGroup})
        static_cast<QGridLayout *>(g->layout())->setColumnMinimumWidth(0, captions);

    // Left in the destructor: the editors going with the window move the focus once more.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { markGroup(now); });
    // Reloads the districts whenever the province text changes, whether by choice or by typing.
    // loadProvinces and setProvince have to take this connection into account.
    connect(cxLookupComboBox2, &QComboBox::currentTextChanged, this, [this](const QString &p) { loadDistricts(p); });
    // The window keeps to its layout's size hint, so it shrinks when showSaveOnly hides buttons
    // and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Tmusterikayitform::~Tmusterikayitform()
{
    // Qt would drop this connection by itself only in QObject's destructor, after the child
    // widgets have gone. Until then a focus change would call markGroup on a form that is already
    // partly destroyed.
    disconnect(m_focusWatch);
    if (musterikayitform == this) musterikayitform = nullptr;
}

void Tmusterikayitform::buildHeader()
{
    auto *strip = named(new QFrame(this), "headerStrip");
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    strip->setPalette(pal);
    strip->setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(12, 8, 12, 8);
    h->addWidget(kit::headingLabel(strip, "titleLabel", QStringLiteral("MÜŞTERİ BİLGİLERİ"), 1.3));
    h->addStretch();
    Label7 = kit::headingLabel(strip, "Label7", QString());
    h->addWidget(Label7);
}

QGroupBox *Tmusterikayitform::buildAccountGroup()
{
    // The editors are created without a parent. Adding them to the grid makes them children of the
    // group, which then owns them.
    musteriGroup = named(new QGroupBox(QStringLiteral("Müşteri Bilgileri"), this), "musteriGroup");
    auto *g = new QGridLayout(musteriGroup);
    musteriMarker = named(new QFrame(musteriGroup), "musteriMarker");

    Edit3 = named(new QLineEdit, "Edit3");
    Edit3->setReadOnly(true);
    cxDateEdit1 = named(new kit::DbDateEdit, "cxDateEdit1");
    cxLookupComboBox1 = named(new QComboBox, "cxLookupComboBox1");
    cxTextEdit7 = named(new QLineEdit, "cxTextEdit7");
    cxCurrencyEdit1 = named(new QLineEdit(QStringLiteral("0")), "cxCurrencyEdit1");
    cxCurrencyEdit1->setAlignment(Qt::AlignRight);
    cxImageComboBox1 = named(new QComboBox, "cxImageComboBox1");
    // record() saves the shown text rather than the index, so these captions are also the stored
    // status values. Changing one changes what is written to the account.
    cxImageComboBox1->addItem(statusIcon(QColor(0, 170, 60)), QStringLiteral("Aktif"));
    cxImageComboBox1->addItem(statusIcon(QColor(205, 40, 40)), QStringLiteral("Pasif"));
    cxTextEdit1 = named(new QLineEdit, "cxTextEdit1");
    cxTextEdit2 = named(new QLineEdit, "cxTextEdit2");
    cxTextEdit8 = named(new QLineEdit, "cxTextEdit8");
    cxTextEdit6 = named(new QLineEdit, "cxTextEdit6");

    const auto add = [g](int row, int col, const QString &caption, QWidget *editor, int span = 1) {
        addField(g, row, col, caption, editor, span);
    };
    add(0, 0, QStringLiteral("Müşteri Kodu :"), Edit3);
    add(0, 2, QStringLiteral("Kayıt Tarihi :"), cxDateEdit1);
    add(1, 0, QStringLiteral("Müşteri Grubu :"), cxLookupComboBox1);
    add(1, 2, QStringLiteral("Tc Kimlik No :"), cxTextEdit7);
    add(2, 0, QStringLiteral("Vade (Gün)"), cxCurrencyEdit1);
    add(2, 2, QStringLiteral("Durum"), cxImageComboBox1);
    add(3, 0, QStringLiteral("Müşteri Adı :"), cxTextEdit1, 3);
    add(4, 0, QStringLiteral("Ünvanı :"), cxTextEdit2, 3);
    add(5, 0, QStringLiteral("İlgili :"), cxTextEdit8);
    add(5, 2, QStringLiteral("Çalıştığı Yer :"), cxTextEdit6);
    // The marker stands to the right of the two caption and editor pairs and spans rows 0 to 5.
    // Another row of fields needs a larger span.
    g->addWidget(musteriMarker, 0, 4, 6, 1);
    musteriMarker->setFixedWidth(6);
    musteriMarker->setAutoFillBackground(true);
    g->setColumnMinimumWidth(1, 220);
    g->setColumnMinimumWidth(3, 220);
    return musteriGroup;
}

QGroupBox *Tmusterikayitform::buildContactGroup()
{
    iletisimGroup = named(new QGroupBox(QStringLiteral("İletişim Bilgileri"), this), "iletisimGroup");
    auto *g = new QGridLayout(iletisimGroup);
    iletisimMarker = named(new QFrame(iletisimGroup), "iletisimMarker");

    const auto masked = [](const char *name) {
        auto *e = named(new QLineEdit, name);
        e->setInputMask(PhoneMask);
        return e;
    };
    cxMaskEdit1 = masked("cxMaskEdit1");
    cxMaskEdit4 = masked("cxMaskEdit4");
    cxMaskEdit2 = masked("cxMaskEdit2");
    // The mobile number takes any form the customer gives.
    cxMaskEdit3 = named(new QLineEdit(QStringLiteral("   -       ")), "cxMaskEdit3");
    cxTextEdit10 = named(new QLineEdit, "cxTextEdit10");
    cxTextEdit11 = named(new QLineEdit, "cxTextEdit11");
    cxTextEdit11->setToolTip(QStringLiteral("Posta Kodu"));
    cxLookupComboBox2 = named(new QComboBox, "cxLookupComboBox2");
    cxLookupComboBox3 = named(new QComboBox, "cxLookupComboBox3");
    for (QComboBox *b : {cxLookupComboBox2, cxLookupComboBox3}) {
        b->setEditable(true);
        // Pressing Enter must not add the typed text to the list as a new entry.
        b->setInsertPolicy(QComboBox::NoInsert);
        // Provinces of `iller`, districts of `ilceler`: only a listed one.
        kit::setTypedEntry(b, kit::TypedEntry::ListOnly);
    }
    cxTextEdit4 = named(new QLineEdit, "cxTextEdit4");
    cxTextEdit5 = named(new QLineEdit, "cxTextEdit5");
    cxTextEdit12 = named(new QLineEdit, "cxTextEdit12");
    cxTextEdit9 = named(new QLineEdit, "cxTextEdit9");
    cxTextEdit3 = named(new QLineEdit, "cxTextEdit3");
    cxMemo1 = named(new QPlainTextEdit, "cxMemo1");
    cxMemo2 = named(new QPlainTextEdit, "cxMemo2");
    cxMemo3 = named(new QPlainTextEdit, "cxMemo3");
    for (QPlainTextEdit *m : {cxMemo1, cxMemo2, cxMemo3}) m->setFixedHeight(48);
    cxCheckBox2 = named(new QCheckBox(QStringLiteral("Aktif")), "cxCheckBox2");

    const auto add = [g](int row, int col, const QString &caption, QWidget *editor, int span = 1) {
        addField(g, row, col, caption, editor, span);
    };
    add(0, 0, QStringLiteral("Tel 1 :"), cxMaskEdit1);
    add(0, 2, QStringLiteral("Tel 2 :"), cxMaskEdit4);
    add(1, 0, QStringLiteral("Faks :"), cxMaskEdit2);
    add(1, 2, QStringLiteral("Gsm :"), cxMaskEdit3);
    add(2, 0, QStringLiteral("Ülke :"), cxTextEdit10);
    add(2, 2, QStringLiteral("Pk :"), cxTextEdit11);
    add(3, 0, QStringLiteral("İl :"), cxLookupComboBox2);
    add(3, 2, QStringLiteral("İlçe :"), cxLookupComboBox3);
    add(4, 0, QStringLiteral("Vergi Dairesi :"), cxTextEdit4);
    add(4, 2, QStringLiteral("V.No :"), cxTextEdit5);
    add(5, 0, QStringLiteral("Ödeme Yapacak Harcama Birim V.No :"), cxTextEdit12);
    add(5, 2, QStringLiteral("Web :"), cxTextEdit9);
    add(6, 0, QStringLiteral("E-Posta :"), cxTextEdit3, 3);
    add(7, 0, QStringLiteral("Adres :"), cxMemo1, 3);
    add(8, 0, QStringLiteral("Açıklama :"), cxMemo2, 3);
    add(9, 0, QStringLiteral("Uyarı Meajı :"), cxMemo3, 3);
    g->addWidget(cxCheckBox2, 10, 1);
    // Spans rows 0 to 10, which includes the row of the check box. Keep it equal to the number of
    // rows.
    g->addWidget(iletisimMarker, 0, 4, 11, 1);
    iletisimMarker->setFixedWidth(6);
    iletisimMarker->setAutoFillBackground(true);
    g->setColumnMinimumWidth(1, 220);
    g->setColumnMinimumWidth(3, 220);
    return iletisimGroup;
}

void Tmusterikayitform::buildButtons()
{
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Yeni Müşteri\n[F2]"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet\n[F3]"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Müşteri Sil\n[F4]"));
    RzBitBtn5 = kit::formButton(this, "RzBitBtn5", QStringLiteral("Vazgeç\n[F5]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış\n[Esc]"));
    RzBitBtn6 = kit::formButton(this, "RzBitBtn6", QStringLiteral("Servis Aç"));
    cxCheckBox1 = named(new QCheckBox(QStringLiteral("Seri Müşteri Kayıt Modu")), "cxCheckBox1");
    for (QPushButton *b : {RzBitBtn3, RzBitBtn1, RzBitBtn4, RzBitBtn5, RzBitBtn2, RzBitBtn6}) b->setMinimumSize(96, 42);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 4, 10, 0);
    row->addWidget(cxCheckBox1);
    row->addWidget(RzBitBtn6);
    row->addStretch();
    for (QPushButton *b : {RzBitBtn3, RzBitBtn1, RzBitBtn4, RzBitBtn5, RzBitBtn2}) row->addWidget(b);
    // Appends below the groups, relying on the constructor having already installed a vertical box
    // as the form's layout.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);

    connect(RzBitBtn3, &QPushButton::clicked, this, &Tmusterikayitform::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tmusterikayitform::RzBitBtn1Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tmusterikayitform::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tmusterikayitform::RzBitBtn5Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tmusterikayitform::RzBitBtn2Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &Tmusterikayitform::RzBitBtn6Click);
    bindKey(Qt::Key_F2, RzBitBtn3);
    bindKey(Qt::Key_F3, RzBitBtn1);
    bindKey(Qt::Key_F5, RzBitBtn5);
    // The delete acts while enabled even where the card's edit hides it.
    bindKey(QKeySequence(Qt::Key_F4), [this] {
        if (RzBitBtn4->isEnabled()) RzBitBtn4Click();
    });
}

void Tmusterikayitform::limitLengths()
{
    // Every editor takes its column's width, the numbers too: a tax number
    // brought by an import may be longer than the ten digits typed here, and
    // an editor shorter than its column would cut it at the next save.
    const std::pair<QLineEdit *, const char *> columns[] = {
        {cxTextEdit1, "HESAP_ADI"}, {cxTextEdit2, "UNVAN"},    {cxTextEdit8, "ILGILI"},      {cxTextEdit6, "CALISTIGI_YER"},
        {cxMaskEdit3, "CEPTEL"},    {cxTextEdit10, "ULKE"},    {cxTextEdit11, "POSTAKODU"},  {cxTextEdit4, "VDAIRE"},
        {cxTextEdit9, "WEB"},       {cxTextEdit3, "MAIL"},     {cxTextEdit7, "TCKIMLIK"},    {cxTextEdit5, "VNO"},
        {cxTextEdit12, "VNO_ODEME"}, {cxMaskEdit1, "ISTEL"},   {cxMaskEdit4, "EVTEL"},       {cxMaskEdit2, "FAX"},
    };
    // These limits are set first so that they hold when there is no data module or the widths
    // cannot be read. Where a positive column width is found, the loop below replaces them: the
    // limit of 10 on cxTextEdit12 gives way to the width of VNO_ODEME.
    cxTextEdit7->setMaxLength(11);
    cxTextEdit5->setMaxLength(30);
    cxTextEdit12->setMaxLength(10);
    if (!DataModule1) return;
    try {
        const auto widths = kit::schema::columns(connection(), QStringLiteral("hesapkart"));
        for (const auto &[editor, column] : columns) {
            // A width of zero or less gives no usable limit, so the editor keeps the one it
            // already has.
            const int chars = widths.value(QString::fromLatin1(column)).maxChars;
            if (chars <= 0) continue;
            // A masked phone holds what its mask lets in; its width counts
            // when a stored number of another shape is shown without it.
            if (editor->inputMask().isEmpty()) editor->setMaxLength(chars);
            else m_phoneWidths.insert(editor, chars);
        }
        // The address memo likewise (the note and the warning are unbounded).
        if (const int chars = widths.value(QStringLiteral("ADRES")).maxChars; chars > 0)
            kit::setMemoMaxLength(cxMemo1, chars);
    } catch (const kit::DbError &) {
        // Without the widths the server still refuses what does not fit.
    }
}

// ---------------------------------------------------------------- lists

void Tmusterikayitform::loadGroups()
{
    cxLookupComboBox1->clear();
    if (!DataModule1) return;
    kit::SqlQuery *groups = DataModule1->sqlhesapgrup;
    // Reopened so that groups added since the last form appear. The walk below moves the current
    // row of a dataset shared through DataModule1.
    TDataModule1::reopen(groups);
    for (int r = 0; r < groups->recordCount(); ++r) {
        groups->setRow(r);
        cxLookupComboBox1->addItem(groups->fieldByName(QStringLiteral("GRUBU")).asString());
    }
}

void Tmusterikayitform::loadProvinces()
{
    // Clearing and filling the box change its text, and each change would run loadDistricts. That
    // call moves the current row of the same dataset this loop is walking. The districts are
    // therefore not loaded here but by the next setProvince.
    const QSignalBlocker block(cxLookupComboBox2);
    cxLookupComboBox2->clear();
    if (!DataModule1) return;
    TDataModule1::reopen(DataModule1->sehir);
    // Opened together with the provinces because loadDistricts reads it after locating a province
    // row.
    TDataModule1::reopen(DataModule1->ilce);
    kit::Dataset *provinces = DataModule1->sehir;
    for (int r = 0; r < provinces->recordCount(); ++r) {
        provinces->setRow(r);
        cxLookupComboBox2->addItem(provinces->fieldByName(QStringLiteral("il_adi")).asString());
    }
}

void Tmusterikayitform::loadDistricts(const QString &province)
{
    // clear() empties the edit line of an editable box as well, so the text is kept here and put
    // back at the end. It survives even when the new province has no such district, or is not
    // found and leaves the list empty.
    const QString typed = cxLookupComboBox3->currentText();
    const QSignalBlocker block(cxLookupComboBox3);
    cxLookupComboBox3->clear();
    // The district list follows the province table's current row.
    if (DataModule1 && DataModule1->sehir->isActive()
        && DataModule1->sehir->locate(QStringLiteral("il_adi"), province, kit::LocateOption::CaseInsensitive)) {
        kit::Dataset *districts = DataModule1->ilce;
        for (int r = 0; r < districts->recordCount(); ++r) {
            districts->setRow(r);
            cxLookupComboBox3->addItem(districts->fieldByName(QStringLiteral("ilce_adi")).asString());
        }
    }
    cxLookupComboBox3->setEditText(typed);
}

void Tmusterikayitform::setProvince(const QString &province, const QString &district)
{
    // The order matters: province, its districts, then the district to select from them.
    // loadDistricts is called directly because setting a province that is already shown sends no
    // change signal, for example when the first list entry is also the wanted one. An empty
    // district that is not listed clears the edit line.
    setComboText(cxLookupComboBox2, province);
    loadDistricts(province);
    setComboText(cxLookupComboBox3, district);
}

QString Tmusterikayitform::defaultProvince() { return QStringLiteral("İstanbul"); }

// ---------------------------------------------------------------- state

void Tmusterikayitform::temizle()
{
    for (QLineEdit *e : {Edit3, cxTextEdit7, cxTextEdit1, cxTextEdit2, cxTextEdit8, cxTextEdit6, cxMaskEdit3,
                         cxTextEdit11, cxTextEdit4, cxTextEdit5, cxTextEdit12, cxTextEdit9, cxTextEdit3})
        e->clear();
    // Phones are emptied through showPhone and not with clear(), because an editor may have lost
    // its mask to a stored number of another shape.
    for (QLineEdit *e : {cxMaskEdit1, cxMaskEdit4, cxMaskEdit2}) showPhone(e, QString());
    for (QPlainTextEdit *m : {cxMemo1, cxMemo2, cxMemo3}) m->clear();
    // Leaves the date blank. Callers that start a new customer set today's date after this call.
    cxDateEdit1->clearDate();
    // Relies on the groups having been loaded, so the openers fill the lists before they clear the
    // form.
    if (cxLookupComboBox1->count() > 0) cxLookupComboBox1->setCurrentIndex(0);
    setProvince(defaultProvince());
    cxTextEdit10->setText(Turkey);
}

void Tmusterikayitform::ButonDurum()
{
    // 2 stands for an account that exists in the database and 1 for one being entered. New, delete
    // and cancel need a stored account; the save button is left alone in both states.
    const bool saved = B_Durum == 2;
    for (QPushButton *b : {RzBitBtn3, RzBitBtn4, RzBitBtn5}) b->setEnabled(saved);
    Label7->setText(saved ? QStringLiteral("Kayıt İnceleniyor.") : QStringLiteral("Yeni Müşteri Ekleniyor."));
}

void Tmusterikayitform::showSaveOnly()
{
    // Hiding does not disable. The delete key still asks whether its button is enabled, and the
    // save tests whether the serial entry box was hidden here.
    for (QWidget *w : std::initializer_list<QWidget *>{RzBitBtn6, cxCheckBox1, RzBitBtn3, RzBitBtn4, RzBitBtn5})
        w->hide();
}

AccountRecord Tmusterikayitform::record() const
{
    // Takes the texts as they stand, apart from phones without a digit; trimming is left to the
    // save. The account's code, reference and version are not part of the record and are kept by
    // the form.
    AccountRecord a;
    a.registered = cxDateEdit1->date();
    a.status = cxImageComboBox1->currentText();
    a.group = cxLookupComboBox1->currentText();
    a.identityNo = cxTextEdit7->text();
    a.name = cxTextEdit1->text();
    a.title = cxTextEdit2->text();
    a.contact = cxTextEdit8->text();
    a.workplace = cxTextEdit6->text();
    a.phone1 = phoneText(cxMaskEdit1);
    a.phone2 = phoneText(cxMaskEdit4);
    a.fax = phoneText(cxMaskEdit2);
    a.gsm = cxMaskEdit3->text();
    a.country = cxTextEdit10->text();
    a.postCode = cxTextEdit11->text();
    a.province = cxLookupComboBox2->currentText();
    a.district = cxLookupComboBox3->currentText();
    a.taxOffice = cxTextEdit4->text();
    a.taxNo = cxTextEdit5->text();
    a.payerTaxNo = cxTextEdit12->text();
    a.web = cxTextEdit9->text();
    a.mail = cxTextEdit3->text();
    a.address = cxMemo1->toPlainText();
    a.note = cxMemo2->toPlainText();
    a.warning = cxMemo3->toPlainText();
    a.warningOn = cxCheckBox2->isChecked();
    const kit::ParsedNumber term = kit::parseWholeNumber(cxCurrencyEdit1->text(), 0);
    // A term that does not parse becomes 0 here. The save parses the text again and refuses a
    // malformed one, so only an empty term is stored as 0, while "30" gives 30.
    a.termDays = term.ok() ? int(term.whole()) : 0;
    a.user = kullanici;
    a.host = host_adi;
    a.ip = ip_adi;
    return a;
}

void Tmusterikayitform::showRecord(const AccountRecord &a)
{
    // Fills the editors only. The caller must also set Edit3, HESAPREFNO and accountVersion, or a
    // later save would not match what is shown.
    cxDateEdit1->setDate(a.registered);
    // An account stored without a status is shown as active, and is saved so the next time.
    setComboText(cxImageComboBox1, a.status.isEmpty() ? QStringLiteral("Aktif") : a.status);
    setComboText(cxLookupComboBox1, a.group);
    cxTextEdit7->setText(a.identityNo);
    cxTextEdit1->setText(a.name);
    cxTextEdit2->setText(a.title);
    cxTextEdit8->setText(a.contact);
    cxTextEdit6->setText(a.workplace);
    showPhone(cxMaskEdit1, a.phone1);
    showPhone(cxMaskEdit4, a.phone2);
    showPhone(cxMaskEdit2, a.fax);
    cxMaskEdit3->setText(a.gsm);
    cxTextEdit10->setText(a.country);
    cxTextEdit11->setText(a.postCode);
    setProvince(a.province, a.district);
    cxTextEdit4->setText(a.taxOffice);
    cxTextEdit5->setText(a.taxNo);
    cxTextEdit12->setText(a.payerTaxNo);
    cxTextEdit9->setText(a.web);
    cxTextEdit3->setText(a.mail);
    cxMemo1->setPlainText(a.address);
    cxMemo2->setPlainText(a.note);
    cxMemo3->setPlainText(a.warning);
    cxCheckBox2->setChecked(a.warningOn);
    cxCurrencyEdit1->setText(QString::number(a.termDays));
}

// A phone stored in another shape than the mask (imports bring such) is
// shown and kept as it stands until it is typed again.
void Tmusterikayitform::showPhone(QLineEdit *editor, const QString &phone)
{
    // Gives 0 for an editor whose column width was not read.
    kit::setTextUnderMask(editor, PhoneMask, phone, m_phoneWidths.value(editor));
}

void Tmusterikayitform::formShow()
{
    // A job can be opened only for a stored account, so the button stays off while a new one is
    // being entered.
    RzBitBtn6->setEnabled(kayitdurum != u'Y');
    cxTextEdit1->setFocus();
    // Painted directly, so that the marker is right even if setting the focus sends no change
    // signal.
    markGroup(cxTextEdit1);
}

void Tmusterikayitform::markGroup(QWidget *focused)
{
    // The focus widget is null when the focus leaves the application. The markers then stay as
    // they were, as they also do when a button outside both groups takes the focus.
    if (!focused) return;
    const bool account = musteriGroup->isAncestorOf(focused);
    if (!account && !iletisimGroup->isAncestorOf(focused)) return;
    const auto paint = [](QFrame *marker, bool on) {
        QPalette pal = marker->palette();
        pal.setColor(QPalette::Window, on ? QColor(0, 255, 0) : QColor(Qt::white));
        marker->setPalette(pal);
    };
    paint(musteriMarker, account);
    paint(iletisimMarker, !account);
}

void Tmusterikayitform::focusField(int field)
{
    QWidget *target = nullptr;
    switch (AccountField(field)) {
    // Must return, because no editor is chosen and the call after the switch uses target without a
    // test. A new AccountField value needs its own case here for the same reason.
    case AccountField::None: return;
    case AccountField::Name: target = cxTextEdit1; break;
    case AccountField::IdentityNo: target = cxTextEdit7; break;
    case AccountField::TaxNo: target = cxTextEdit5; break;
    case AccountField::TaxOffice: target = cxTextEdit4; break;
    case AccountField::Country: target = cxTextEdit10; break;
    case AccountField::Province: target = cxLookupComboBox2; break;
    case AccountField::District: target = cxLookupComboBox3; break;
    case AccountField::Mail: target = cxTextEdit3; break;
    case AccountField::Address: target = cxMemo1; break;
    }
    target->setFocus();
}

// ---------------------------------------------------------------- buttons

void Tmusterikayitform::RzBitBtn3Click()
{
    B_Durum = 1;
    // Has to run before the date is set, because it blanks it.
    temizle();
    cxDateEdit1->setDate(QDate::currentDate());
    cxTextEdit1->setFocus();
    kayitdurum = u'Y';
    // Together with kayitdurum this turns the next save into a create. An empty reference also
    // makes the delete return at once.
    HESAPREFNO.clear();
    RzBitBtn6->setEnabled(false);
    ButonDurum();
}

void Tmusterikayitform::RzBitBtn1Click()
{
    // The trimmed texts go back into their editors, so what is checked is
    // what the user sees.
    const AccountRecord trimmed = accounts::trimmedForSave(record());
    Edit3->setText(Edit3->text().trimmed());
    cxTextEdit3->setText(trimmed.mail);
    cxTextEdit1->setText(trimmed.name);
    cxTextEdit2->setText(trimmed.title);
    cxMaskEdit3->setText(trimmed.gsm);
    // Set only when trimming changed something, because setPlainText moves the cursor to the start
    // and drops the undo history.
    if (cxMemo1->toPlainText() != trimmed.address) cxMemo1->setPlainText(trimmed.address);
    cxTextEdit4->setText(trimmed.taxOffice);
    cxTextEdit5->setText(trimmed.taxNo);
    cxTextEdit7->setText(trimmed.identityNo);
    cxTextEdit10->setText(trimmed.country);

    // Only the exact text "true" turns the setting on, and without a data module it counts as off.
    const bool eInvoice = DataModule1 && DataModule1->M_EFATURA == u"true";
    if (const auto problem = accounts::registrationProblem(trimmed, eInvoice)) {
        Msg::error(problem->message);
        focusField(int(problem->focus));
        return;
    }
    const QString termText = cxCurrencyEdit1->text();
    const kit::ParsedNumber term = kit::parseWholeNumber(termText, 0);
    // An empty term is allowed and is saved as 0 days; any other text that is not a whole number
    // stops the save.
    if (!term.ok() && term.status != kit::ParsedNumber::Empty) {
        Msg::error(kit::numberRefusal(term, QStringLiteral("Vade (Gün)"), termText, kit::NumberLimits::count()));
        cxCurrencyEdit1->setFocus();
        return;
    }
    // Done after the checks, so a refused save leaves a blank date blank. The record was taken
    // before this, which is why the date is read again below.
    if (cxDateEdit1->isBlank()) cxDateEdit1->setDate(QDate::currentDate());
    AccountRecord a = trimmed;
    a.registered = cxDateEdit1->date();

    // A refusal, a conflict or an error wrote nothing: the form keeps what the user typed.
    const bool saved = kit::served<accounts::AccountRefused>([&] {
        if (kayitdurum == u'E') {
            // Passes the version that was loaded, so that a change made elsewhere since then shows
            // up as a conflict, and keeps the returned one so that a second save from this form
            // does not conflict with the first.
            accountVersion = accounts::updateAccount(connection(), HESAPREFNO, a, accountVersion);
        } else {
            HESAPREFNO = accounts::createAccount(connection(), a);
            accountVersion = 0;
            // For a new account the reference returned by the create also serves as the code shown
            // to the user.
            Edit3->setText(HESAPREFNO);
        }
        if (Form_Durum == 1) copyToCardBuffer();
    }, QMessageBox::Critical);
    if (!saved) return;

    B_Durum = 2;
    Tkayitfrm::showNotice();
    kayitdurum = u'E';
    RzBitBtn6->setEnabled(true);
    ButonDurum();
    // In serial mode the form goes straight on to the next new customer and the list is not
    // refreshed. isHidden tells whether showSaveOnly put the box away, so a tick in a hidden box
    // does not count.
    if (cxCheckBox1->isChecked() && !cxCheckBox1->isHidden()) RzBitBtn3Click();
    else refreshCustomerList();
}

void Tmusterikayitform::copyToCardBuffer()
{
    if (!DataModule2) return;
    kit::SqlQuery sqlsec(&connection(), QStringLiteral("sqlsec"),
                         QStringLiteral("Select * from hesapkart Where HESAPREFNO=:HESAPREFNO"));
    sqlsec.setParam(QStringLiteral("HESAPREFNO"), HESAPREFNO);
    sqlsec.open();
    // Filled from the row just read back and not from the editors, so the card gets the values as
    // the database holds them.
    if (!sqlsec.isEmpty()) accounts::fillCustomerBuffer(*DataModule2->hafizahesap, accounts::currentRow(sqlsec), true);
    // The card shows the account as saved here: its delete claims this version.
    if (CariKart_Frm) CariKart_Frm->accountVersion = accountVersion;
}

void Tmusterikayitform::RzBitBtn4Click()
{
    // The empty reference is tested first, so an unsaved customer never reaches the question.
    if (HESAPREFNO.isEmpty() || !accounts::confirmAndDeleteAccount(HESAPREFNO, accountVersion)) return;
    // Taken before close(), because the form deletes itself on closing and its members must not be
    // needed afterwards. The guarded pointer turns null if the card is destroyed in the meantime.
    const QPointer<TCariKart_Frm> card = Form_Durum == 1 ? CariKart_Frm : nullptr;
    close();
    if (card) card->closeAfterAccountDeleted();
    else refreshCustomerList();
}

void Tmusterikayitform::RzBitBtn5Click()
{
    // There is nothing stored to go back to while a new customer is being entered.
    if (kayitdurum != u'E') return;
    try {
        const auto stored = accounts::readAccount(connection(), HESAPREFNO);
        if (!stored) return Msg::warn(accounts::missingAccountText());
        Edit3->setText(stored->code);
        showRecord(stored->record);
        // The version must be renewed with the texts; with the old one the next save would be
        // taken for a conflict although the user sees the current data.
        accountVersion = stored->version;
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void Tmusterikayitform::RzBitBtn2Click() { close(); }

void Tmusterikayitform::RzBitBtn6Click()
{
    if (kayitdurum == u'Y') {
        Msg::info(QStringLiteral("Lütfen Müşteri Kaydını Tamamlayınız."));
        return;
    }
    using accounts::CardOpener;
    TCariKart_Frm *card = accounts::prepareCard(CardOpener::Registration, {HESAPREFNO, {}, {}, {}});
    // The card is prepared before this form closes, so when there is none the user keeps the open
    // form.
    if (!card) return;
    // Copied by value into the handler, because this form may be gone by the time the card is
    // finished. Using the card as context ends the connection with the card.
    const QString code = Edit3->text();
    hide();
    close();
    connect(card, &QDialog::finished, card, [code] { accounts::afterCardClosed(CardOpener::Registration, code); });
    card->showModeless();
    // The card's own "Yeni Servis Aç" gives the job its number.
    card->RzToolbarButton6Click();
}

// ---------------------------------------------------------------- openers

Tmusterikayitform *Tmusterikayitform::withLists(QWidget *parent)
{
    auto *f = new Tmusterikayitform(parent);
    // A failed read is reported but the form is still returned, with whatever was loaded up to
    // then. If the groups fail, the provinces are not tried.
    try {
        f->loadGroups();
        f->loadProvinces();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    takeWorkstation(f);
    return f;
}

Tmusterikayitform *Tmusterikayitform::createNew(const QString &name, QWidget *parent)
{
    auto *f = withLists(parent);
    f->kayitdurum = u'Y';
    f->B_Durum = 1;
    f->Form_Durum = 2;
    // Clears first and then sets the date and name, because clearing empties both. The form is
    // returned unshown, so the caller chooses between modal and modeless.
    f->temizle();
    f->ButonDurum();
    f->cxDateEdit1->setDate(QDate::currentDate());
    f->cxTextEdit1->setText(name);
    return f;
}

Tmusterikayitform *Tmusterikayitform::createEdit(const QString &accountRef, int formDurum, QWidget *parent)
{
    std::optional<accounts::StoredAccount> stored;
    try {
        // Read before the form is built, so a database error or a missing account leaves no
        // half-filled window behind. The caller then gets null after the user has been told.
        stored = accounts::readAccount(connection(), accountRef);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return nullptr;
    }
    if (!stored) {
        Msg::warn(accounts::missingAccountText());
        return nullptr;
    }
    auto *f = withLists(parent);
    // Comes after the lists are loaded, so that the group, province and district can select
    // existing entries.
    f->showRecord(stored->record);
    f->Edit3->setText(stored->code);
    f->HESAPREFNO = stored->ref;
    f->accountVersion = stored->version;
    f->kayitdurum = u'E';
    f->B_Durum = 2;
    f->Form_Durum = formDurum;
    f->ButonDurum();
    if (formDurum == 1) f->showSaveOnly();
    return f;
}

void Tmusterikayitform::openNewFromMenu()
{
    const auto &searchText = accounts::mainWindowCalls().searchText;
    // The search text hook may be unset, in which case the new customer starts without a name.
    const QString name = searchText ? searchText() : QString();
    createNew(name, kit::mainWindow())->showModeless();
}

void Tmusterikayitform::openEditFromCustomerList()
{
    if (!DataModule1) return;
    kit::SqlQuery *list = DataModule1->sqlhesap;
    // Without an open list or a row in it there is no account to edit, and nothing happens.
    if (!list->isActive() || list->isEmpty()) return;
    const QString ref = list->fieldByName(QStringLiteral("HESAPREFNO")).asString();
    if (Tmusterikayitform *f = createEdit(ref, 2, kit::mainWindow())) f->showModal();
}

// ---------------------------------------------------------------- delete

bool accounts::confirmAndDeleteAccount(const QString &accountRef, qint64 loadedVersion)
{
    kit::Connection &conn = connection();
    std::optional<StoredAccount> stored;
    try {
        // The refusal is checked before the question, so the user is not asked to confirm a delete
        // that cannot go ahead.
        if (const auto refused = accountDeleteRefusal(conn, accountRef)) {
            Msg::error(*refused);
            return false;
        }
        // Supplies the code and name for the question, so the user confirms the account as it is
        // stored now.
        stored = readAccount(conn, accountRef);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return false;
    }
    if (!stored) return false;
    if (!Msg::ask(QStringLiteral("Müşteri Kodu : ") + stored->code + QStringLiteral("\r\nAdı Soyadı     : ")
                  + stored->record.name
                  + QStringLiteral("\r\n\nMüşteri ve Tüm Hareketleri Silinecek. Devam Etmek İstiyormusunuz?")))
        return false;
    try {
        // Passes the version the caller loaded, not the one just read. With the fresh one, a
        // change made since the user opened the account would go unnoticed.
        deleteAccount(conn, accountRef, session().userName, loadedVersion);
    } catch (const AccountRefused &e) {
        Msg::error(e.message());
        return false;
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    return true;
}

void registerRegistrationOpeners()
{
    kit::registerOpener(QStringLiteral("Yeni Müşteri Kartı Aç [F2]"), [] { Tmusterikayitform::openNewFromMenu(); });
    // The lambda runs when the entry is chosen, so it edits whichever customer row is current at
    // that moment.
    kit::registerOpener(QStringLiteral("Müşteri Listesi: Müşteri Bilgilerini Düzenle"),
                          [] { Tmusterikayitform::openEditFromCustomerList(); });
}
