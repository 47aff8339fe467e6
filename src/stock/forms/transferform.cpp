/*
 * Edits one branch transfer voucher in two in-memory tables, hafizaust for the single header row
 * and hafizaliste for the item lines. createNew and createExisting fill them, the bound controls
 * and the part picker change them, and header() and lines() turn them back into the structures
 * that stock::BranchTransfers saves. kayitdurum, REFNO and SURUM decide whether a save makes a new
 * voucher or rewrites a stored one, so they have to change together with the tables. The
 * constructor alone leaves the header table without a row, which is why the two create functions
 * are the way in.
 */
#include "stock/forms/transferform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "kit/ui/textwidth.h"
#include "stock/forms/parcasecform.h"
#include "stock/partpicker.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

// Points to the form built last; the destructor clears it only if it still points to the form
// being destroyed.
Ttransferfrm *transferfrm = nullptr;

namespace {

// The two values of kayitdurum: kYeni while the voucher has not been stored, kEski once it has.
// Save and cancel both test for kEski.
const QString kYeni = QStringLiteral("Yeni");
const QString kEski = QStringLiteral("Eski");

// For plain field and object names only. Captions with Turkish letters go through
// QString::fromUtf8, because Latin-1 would garble them.
QString l1(const char *s) { return QString::fromLatin1(s); }

// Columns of the header table. A field that a control is bound to, or that header() reads, has to
// be listed here.
std::vector<kit::FieldDef> headerFields()
{
    using kit::FieldType;
    std::vector<kit::FieldDef> defs;
    for (const char *f : {"REFNO", "ISLEM_TURU", "PERSONEL", "SUBE_KODU", "SUBE_ADI"}) defs.push_back({l1(f)});
    defs.push_back({QStringLiteral("TARIH"), FieldType::Date});
    defs.push_back({QStringLiteral("EK_BILGI"), FieldType::Memo});
    return defs;
}

// Not all of these reach the service: lines() leaves out KULLANICI_ADI, HOST, IP, REFNO and the
// fields that repeat the header, such as PERSONEL and SUBE_KODU.
const char *const LineTexts[] = {"STOK_KODU", "STOK_ADI", "MARKA", "MODEL", "BIRIMI", "RENK", "SERI_NO", "KULLANICI_ADI",
                                 "STOKREFNO", "HOST", "IP", "REFNO", "ISLEM_TURU", "PERSONEL", "SUBE_KODU", "SUBE_ADI",
                                 "ISLEM_KODU"};
// Of these only MIKTAR has a grid column. The four prices travel unseen in the line from where it
// was filled to the next save, so dropping one here would break lines().
const char *const LineAmounts[] = {"MIKTAR", "BIRIM_FIYAT", "MALIYET", "BAYI", "TOPTAN"};

std::vector<kit::FieldDef> lineFields()
{
    std::vector<kit::FieldDef> defs;
    for (const char *f : LineTexts) defs.push_back({l1(f)});
    for (const char *f : LineAmounts) defs.push_back({l1(f), kit::FieldType::Money});
    defs.push_back({QStringLiteral("TARIH"), kit::FieldType::Date});
    return defs;
}

// The line grid: the item and its quantity, the only cell typed in.
const std::tuple<const char *, const char *, bool> GridColumns[] = {
    {"ISLEM_KODU", "İşlem Kodu", false}, {"STOK_KODU", "Stok Kodu", true}, {"STOK_ADI", "Stok Adı", true},
    {"SERI_NO", "Seri No", true},        {"MARKA", "Marka", true},         {"MODEL", "Model", true},
    {"BIRIMI", "Birimi", false},         {"RENK", "Renk", true},           {"MIKTAR", "Miktar", true}};

QString text(kit::Dataset &ds, const char *field) { return ds.fieldByName(l1(field)).asString(); }
Money amount(kit::Dataset &ds, const char *field) { return ds.fieldByName(l1(field)).asMoney(); }

} // namespace

Ttransferfrm::Ttransferfrm(QWidget *parent) : kit::Form(parent)
{
    transferfrm = this;
    setObjectName(QStringLiteral("transferfrm"));
    setWindowTitle(QStringLiteral("TRANSFER"));
    setDeleteOnClose(true);
    kayitdurum = kYeni;
    KULLANICI_ADI = session().userName;
    HOST = session().host;
    IP = session().ip;

    hafizaust = new kit::MemTable(QStringLiteral("hafizaust"), headerFields(), this);
    hafizaust->setSchemaTable(QStringLiteral("transferust"));
    hafizaliste = new kit::MemTable(QStringLiteral("hafizaliste"), lineFields(), this);
    hafizaliste->setSchemaTable(QStringLiteral("transferalt"));
    hafizaust->open();
    hafizaliste->open();

    // The tables have to exist by now, because buildLayout binds the editors and the grid to them.
    // The keys and signals follow it because it creates the buttons they use.
    buildLayout();
    bindKey(Qt::Key_F2, RzBitBtn1);
    bindKey(Qt::Key_F3, RzBitBtn2);
    bindKey(Qt::Key_F4, RzBitBtn3);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Ttransferfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Ttransferfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Ttransferfrm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
    connect(RzToolButton1, &QToolButton::clicked, this, &Ttransferfrm::RzToolButton1Click);
    connect(RzToolButton2, &QToolButton::clicked, this, &Ttransferfrm::RzToolButton2Click);
    connect(RzToolButton3, &QToolButton::clicked, this, &Ttransferfrm::RzToolButton3Click);
    // currentIndexChanged reports a new choice, while activated also comes when the user picks the
    // entry already shown; that second case writes the code and name into the header again.
    connect(cxDBLookupComboBox2, &QComboBox::currentIndexChanged, this, &Ttransferfrm::cxDBLookupComboBox2PropertiesChange);
    connect(cxDBLookupComboBox2, &QComboBox::activated, this, &Ttransferfrm::cxDBLookupComboBox2PropertiesChange);
}

Ttransferfrm::~Ttransferfrm()
{
    if (transferfrm == this) transferfrm = nullptr;
}

// Called once, from the constructor. The branch list is created empty here and filled later by
// fillBranches, when the header row exists.
void Ttransferfrm::buildLayout()
{
    resize(900, 640);
    auto *box = new QGroupBox(QStringLiteral("Transfer Bilgileri"), this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));

    cxDBTextEdit1 = new kit::DbTextEdit(box);
    cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
    cxDBTextEdit1->setReadOnly(true);
    cxDBTextEdit1->setFocusPolicy(Qt::NoFocus);
    // Shown only, never typed: RzBitBtn2Click writes the number into REFNO after a save, and
    // createExisting does so for a stored voucher.
    cxDBTextEdit1->bind(hafizaust, QStringLiteral("REFNO"));

    cxDBLookupComboBox1 = new kit::DbComboBox(box);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    cxDBLookupComboBox1->setEditable(true);
    kit::setTypedEntry(cxDBLookupComboBox1, kit::TypedEntry::ListOnly);
    cxDBLookupComboBox1->setLookup(DataModule1->personel_tablo, QStringLiteral("PERSONELADI"));
    cxDBLookupComboBox1->bind(hafizaust, QStringLiteral("PERSONEL"));
    // Lets eventFilter open the list when Tab brings the focus here; the branch list below is
    // watched in the same way.
    cxDBLookupComboBox1->installEventFilter(this);

    cxDBComboBox1 = new kit::DbComboBox(box);
    cxDBComboBox1->setObjectName(QStringLiteral("cxDBComboBox1"));
    cxDBComboBox1->setItems(stock::transferkind::all());
    cxDBComboBox1->bind(hafizaust, QStringLiteral("ISLEM_TURU"));

    cxDBDateEdit1 = new kit::DbDateEdit(box);
    cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
    cxDBDateEdit1->bind(hafizaust, QStringLiteral("TARIH"));

    // The branch list shows code and name; the header takes the code.
    cxDBLookupComboBox2 = new QComboBox(box);
    cxDBLookupComboBox2->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    // A combo box shows column 0 of its model unless told otherwise, so its current text is the
    // branch code. fillBranches searches by that text and cxDBLookupComboBox2PropertiesChange
    // takes it as the code, so the column order must stay.
    auto *branches = new QStandardItemModel(0, 2, cxDBLookupComboBox2);
    branches->setHorizontalHeaderLabels({QStringLiteral("Şube Kodu"), QStringLiteral("Şube Adı")});
    cxDBLookupComboBox2->setModel(branches);
    auto *branchView = new QTableView(cxDBLookupComboBox2);
    branchView->setSelectionBehavior(QAbstractItemView::SelectRows);
    branchView->verticalHeader()->hide();
    branchView->horizontalHeader()->setStretchLastSection(true);
    branchView->setMinimumWidth(320);
    cxDBLookupComboBox2->setView(branchView);
    kit::fitTableColumns(branchView);   // the branch code whole, as in the lists
    cxDBLookupComboBox2->installEventFilter(this);
    cxDBTextEdit2 = new kit::DbTextEdit(box);
    cxDBTextEdit2->setObjectName(QStringLiteral("cxDBTextEdit2"));
    cxDBTextEdit2->setReadOnly(true);
    cxDBTextEdit2->setFocusPolicy(Qt::NoFocus);
    cxDBTextEdit2->bind(hafizaust, QStringLiteral("SUBE_ADI"));

    cxDBMemo1 = new kit::DbMemo(box);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setFixedHeight(54);
    cxDBMemo1->bind(hafizaust, QStringLiteral("EK_BILGI"));

    auto *fields = new QGridLayout(box);
    const auto label = [box](const QString &t) { return new QLabel(t, box); };
    fields->addWidget(label(QStringLiteral("İşlem No :")), 0, 0);
    fields->addWidget(cxDBTextEdit1, 0, 1);
    fields->addWidget(label(QStringLiteral("Tarih :")), 0, 2);
    fields->addWidget(cxDBDateEdit1, 0, 3);
    fields->addWidget(label(QStringLiteral("Personel :")), 1, 0);
    fields->addWidget(cxDBLookupComboBox1, 1, 1);
    fields->addWidget(label(QStringLiteral("İşlem Türü :")), 1, 2);
    fields->addWidget(cxDBComboBox1, 1, 3);
    fields->addWidget(label(QStringLiteral("Şube :")), 2, 0);
    fields->addWidget(cxDBLookupComboBox2, 2, 1);
    fields->addWidget(cxDBTextEdit2, 2, 2, 1, 2);
    fields->addWidget(label(QStringLiteral("Ek Bilgi :")), 3, 0, Qt::AlignTop);
    fields->addWidget(cxDBMemo1, 3, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    const auto tool = [this](const char *name, const QString &t) {
        auto *b = new QToolButton(this);
        b->setObjectName(l1(name));
        b->setText(t);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    RzToolButton1 = tool("RzToolButton1", QStringLiteral("Malz. Ekle"));
    RzToolButton2 = tool("RzToolButton2", QStringLiteral("Malz. Çıkar"));
    RzToolButton3 = tool("RzToolButton3", QStringLiteral("Temizle"));

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("transfergrid"));
    cxGrid1->setDataset(hafizaliste);
    for (const auto &[field, caption, visible] : GridColumns) cxGrid1->addColumn(l1(field), QString::fromUtf8(caption), visible);
    cxGrid1->setColumnEditable(QStringLiteral("MIKTAR"), true);
    cxGrid1->setDisplayFormat(QStringLiteral("MIKTAR"), kit::quantityPattern());
    cxGrid1->setSummary(QStringLiteral("MIKTAR"), kit::SummaryKind::Sum, kit::quantityPattern());
    cxGrid1->setColumnWidth(QStringLiteral("STOK_ADI"), 240);
    // Comes after the columns and the default width are set, so these are in place when a kept
    // layout is applied.
    cxGrid1->restoreLayout();
    auto *band = kit::headingLabel(this, "Label2", QStringLiteral("MALZEME LİSTESİ"));

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Yeni [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet [F3]"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Sil [F4]"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Çıkış [Esc]"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(band);
    tools->addStretch();
    for (QToolButton *b : {RzToolButton1, RzToolButton2, RzToolButton3}) tools->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addLayout(tools);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3}, RzBitBtn4));
}

// ------------------------------------------------------------------ opening

void Ttransferfrm::fillBranches()
{
    // Rebuilds the list from the branch table and then selects the branch named in the header, so
    // the header row has to be filled before this runs. The cast relies on the model set in
    // buildLayout.
    auto *model = static_cast<QStandardItemModel *>(cxDBLookupComboBox2->model());
    // Emptying the list and adding its first row both change the current index. With signals on,
    // the slot would then write another code into the header before SUBE_KODU is looked up below.
    const QSignalBlocker quiet(cxDBLookupComboBox2);
    model->removeRows(0, model->rowCount());
    kit::Dataset *b = DataModule1->sube_tablo;
    const int code = b->fieldIndex(QStringLiteral("SUBE_KODU")), name = b->fieldIndex(QStringLiteral("SUBE_ADI"));
    // A closed branch table or a missing SUBE_KODU field leaves the list empty; a missing SUBE_ADI
    // only leaves the names blank.
    for (int r = 0; b->isActive() && code >= 0 && r < b->recordCount(); ++r)
        model->appendRow({new QStandardItem(b->valueAt(r, code).toString()),
                          new QStandardItem(name >= 0 ? b->valueAt(r, name).toString() : QString())});
    // findText gives -1 when the code is not in the list, as for a new voucher or a branch that
    // has since been removed. Nothing is selected then, but the header keeps its stored code and
    // name because signals are off.
    const int at = cxDBLookupComboBox2->findText(text(*hafizaust, "SUBE_KODU"));
    cxDBLookupComboBox2->setCurrentIndex(at);
}

// Leaves one posted header row with the kind Out and today's date, the other fields unset. The
// lines, REFNO and SURUM are not touched, so a caller that drops an old voucher has to reset them
// itself.
void Ttransferfrm::freshHeader()
{
    hafizaust->emptyTable();
    hafizaust->append();
    hafizaust->fieldByName(QStringLiteral("ISLEM_TURU")).setValue(stock::transferkind::Out);
    hafizaust->fieldByName(QStringLiteral("TARIH")).setValue(QDate::currentDate());
    hafizaust->post();
}

// Switches the state and the two buttons together, so a new voucher can be started or the current
// one cancelled only from a stored one.
void Ttransferfrm::showSaved(bool saved)
{
    kayitdurum = saved ? kEski : kYeni;
    RzBitBtn1->setEnabled(saved);
    RzBitBtn3->setEnabled(saved);
}

Ttransferfrm *Ttransferfrm::createNew(QWidget *parent)
{
    // A failure here is reported and the form is made all the same, perhaps with empty lists.
    // createExisting gives up in the same case.
    try {
        TDataModule1::reopen(DataModule1->personel_tablo);
        TDataModule1::reopen(DataModule1->sube_tablo);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    auto *f = new Ttransferfrm(parent);
    // The header row comes first, since fillBranches reads SUBE_KODU from it.
    f->freshHeader();
    f->fillBranches();
    f->showSaved(false);
    return f;
}

void Ttransferfrm::openNew()
{
    Ttransferfrm *f = createNew(kit::mainWindow());
    f->HOST = session().host;
    f->IP = session().ip;
    f->KULLANICI_ADI = session().userName;
    f->showModal();
}

// Reads the voucher and both lists before the form is built, so a failure returns null without
// leaving a half-filled form behind. On success the form is returned unshown, and the caller shows
// it.
Ttransferfrm *Ttransferfrm::createExisting(const QString &number, QWidget *parent)
{
    std::optional<stock::StoredTransfer> stored;
    try {
        stored = stock::BranchTransfers(DataModule1->baglanti1).read(number);
        TDataModule1::reopen(DataModule1->personel_tablo);
        TDataModule1::reopen(DataModule1->sube_tablo);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return nullptr;
    }
    // An empty result means there is no voucher with this number, which is told apart from a
    // database error, caught above.
    if (!stored) {
        Msg::warn(number + QStringLiteral(" Nolu Transfer Bulunamadı."));
        return nullptr;
    }
    auto *f = new Ttransferfrm(parent);
    f->REFNO = number;
    // The version read here goes back to the service with the next save or cancel. Without it the
    // form would present itself with version 0.
    f->SURUM = stored->header.version;
    kit::MemTable &h = *f->hafizaust;
    h.append();
    const auto put = [](kit::Dataset &ds, const char *field, const QVariant &v) { ds.fieldByName(l1(field)).setValue(v); };
    const stock::TransferHeader &sh = stored->header;
    put(h, "REFNO", number);
    put(h, "TARIH", sh.date);
    put(h, "ISLEM_TURU", sh.kind);
    put(h, "PERSONEL", sh.staff);
    put(h, "SUBE_KODU", sh.branchCode);
    put(h, "SUBE_ADI", sh.branchName);
    put(h, "EK_BILGI", sh.note);
    h.post();
    kit::MemTable &l = *f->hafizaliste;
    // Fills every field that lines() reads back. A new member of stock::TransferLine has to be
    // added in both places, or opening and saving a voucher would lose its value.
    for (const stock::TransferLine &line : stored->lines) {
        l.append();
        put(l, "STOKREFNO", line.cardRef);
        put(l, "ISLEM_KODU", line.operationCode);
        put(l, "STOK_KODU", line.code);
        put(l, "STOK_ADI", line.name);
        put(l, "MARKA", line.make);
        put(l, "MODEL", line.model);
        put(l, "BIRIMI", line.unit);
        put(l, "RENK", line.colour);
        put(l, "SERI_NO", line.serialNo);
        put(l, "MIKTAR", QVariant::fromValue(line.quantity));
        put(l, "BIRIM_FIYAT", QVariant::fromValue(line.salePrice));
        put(l, "MALIYET", QVariant::fromValue(line.cost));
        put(l, "BAYI", QVariant::fromValue(line.dealerPrice));
        put(l, "TOPTAN", QVariant::fromValue(line.wholesalePrice));
        put(l, "REFNO", number);
        l.post();
    }
    // Appending leaves the last line current; the user starts on the first.
    l.first();
    f->fillBranches();
    f->showSaved(true);
    return f;
}

// ------------------------------------------------------------------ gathering

stock::TransferHeader Ttransferfrm::header() const
{
    kit::MemTable &h = *hafizaust;
    stock::TransferHeader out;
    // Without a header row there is nothing to read, and a default header is returned, with no
    // version either.
    if (h.isEmpty()) return out;
    out.date = h.fieldByName(QStringLiteral("TARIH")).asDate();
    out.kind = text(h, "ISLEM_TURU");
    out.staff = text(h, "PERSONEL");
    out.branchCode = text(h, "SUBE_KODU");
    out.branchName = text(h, "SUBE_ADI");
    out.note = text(h, "EK_BILGI");
    // The version is not a field of the table. It lives in SURUM, which is 0 for a voucher that
    // has not been saved.
    out.version = SURUM;
    return out;
}

std::vector<stock::TransferLine> Ttransferfrm::lines() const
{
    std::vector<stock::TransferLine> out;
    kit::MemTable &l = *hafizaliste;
    // Although const, this method walks the same table the grid shows and so moves its current
    // row. The row is noted here and set again after the loop, unless there was none.
    const int keep = l.row();
    for (l.first(); !l.eof(); l.next()) {
        stock::TransferLine line;
        line.cardRef = text(l, "STOKREFNO");
        line.operationCode = text(l, "ISLEM_KODU");
        line.code = text(l, "STOK_KODU");
        line.name = text(l, "STOK_ADI");
        line.make = text(l, "MARKA");
        line.model = text(l, "MODEL");
        line.unit = text(l, "BIRIMI");
        line.colour = text(l, "RENK");
        line.serialNo = text(l, "SERI_NO");
        line.quantity = amount(l, "MIKTAR");
        line.salePrice = amount(l, "BIRIM_FIYAT");
        line.cost = amount(l, "MALIYET");
        line.dealerPrice = amount(l, "BAYI");
        line.wholesalePrice = amount(l, "TOPTAN");
        out.push_back(line);
    }
    if (keep >= 0) l.setRow(keep);
    return out;
}

// ------------------------------------------------------------------ buttons

void Ttransferfrm::RzBitBtn1Click()
{
    // The slot is public, so a call that does not come from a click is stopped here as well while
    // the voucher is unsaved.
    if (!RzBitBtn1->isEnabled()) return;
    // Everything that ties the form to the old voucher goes: lines, header, number and version.
    // freshHeader has to run before fillBranches, which would otherwise select the old branch
    // again.
    hafizaliste->emptyTable();
    freshHeader();
    REFNO.clear();
    SURUM = 0;
    fillBranches();
    showSaved(false);
    cxDBLookupComboBox1->setFocus();
}

void Ttransferfrm::RzBitBtn2Click()
{
    // A quantity or header field still being edited is posted first, so that header() and lines()
    // read what the user typed last.
    for (kit::MemTable *t : {hafizaust, hafizaliste})
        if (t->isEditing()) t->post();
    QString number;
    qint64 version = 0;
    // served returns false when the save did not go through. The method then ends with the tables
    // and the state as they were, so the user can correct the voucher and save again.
    const bool saved = kit::served<stock::TransferRefused>(
        [&] {
            // An empty number asks for a new voucher, REFNO for a rewrite of the stored one. The
            // first save of a new form passes an empty number, the second passes the number the
            // first one returned.
            number = stock::BranchTransfers(DataModule1->baglanti1)
                         .save(header(), lines(), stock::Workstation{KULLANICI_ADI, HOST, IP},
                               kayitdurum == kEski ? REFNO : QString(), &version);
        },
        [](const stock::TransferRefused &r) {
            // A voucher without lines gets an information box, other refusals a warning. The case
            // is recognised by its text, so the comparison has to use noLinesMessage() and not a
            // copy of the wording.
            if (r.message() == stock::BranchTransfers::noLinesMessage()) Msg::info(r.message());
            else Msg::warn(r.message());
        });
    if (!saved) return;
    // Taken over only after a successful save. The next save then rewrites this voucher and sends
    // the version this one left, not the one first loaded.
    REFNO = number;
    SURUM = version;
    hafizaust->edit();
    hafizaust->fieldByName(QStringLiteral("REFNO")).setValue(number);
    hafizaust->post();
    showSaved(true);
    // Sent last, when number, version and buttons already describe the stored voucher, so a
    // listener that looks at the form finds it in its saved state.
    emit transferSaved(number);
}

void Ttransferfrm::RzBitBtn3Click()
{
    // Only a stored voucher can be cancelled; the test also covers calls that do not come through
    // the button.
    if (kayitdurum != kEski || REFNO.isEmpty()) return;
    // "No" is the default button, so pressing Enter at once does not cancel the voucher.
    if (Msg::show(QStringLiteral("Onay"), REFNO + QStringLiteral(" Nolu Transfer İptal Edilecek Devam Etmek İstiyormusunuz?"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // If the service refuses, the form stays open with the voucher unchanged.
    if (!kit::served<stock::TransferRefused>([&] { stock::BranchTransfers(DataModule1->baglanti1).cancel(REFNO, SURUM); }))
        return;
    // The signal goes out before close(), while the form and the REFNO it passes still exist; the
    // form is set to be deleted on closing.
    emit transferCancelled(REFNO);
    close();
}

void Ttransferfrm::RzToolButton1Click()
{
    // The picker gets a hand-over built on hafizaliste, so no result is collected here after it
    // opens.
    stock::PickerCaller caller;
    caller.handOver = stock::transferHandOver(*hafizaliste);
    Tparcasecfrm::open(stock::pickmode::Transfer, caller);
}

void Ttransferfrm::RzToolButton2Click()
{
    // Removes the current line from the table in memory only; the stored voucher changes with the
    // next save.
    if (!hafizaliste->isEmpty()) hafizaliste->deleteRecord();
}

void Ttransferfrm::RzToolButton3Click()
{
    if (Msg::ask(QStringLiteral("Malzeme Listesi Temizlenecek") + QStringLiteral("\r") +
                 QStringLiteral("Devam Etmek İstiyor musunuz?")))
        hafizaliste->emptyTable();
}

void Ttransferfrm::cxDBLookupComboBox2PropertiesChange()
{
    const QString code = cxDBLookupComboBox2->currentText();
    // Stays empty when no branch is chosen, the branch table is closed or the code is not found.
    // It is written to the header even then, so that the name of the previous branch does not
    // remain beside a new code.
    QString name;
    kit::Dataset *b = DataModule1->sube_tablo;
    if (b->isActive() && !code.isEmpty()) {
        const int c = b->fieldIndex(QStringLiteral("SUBE_KODU")), n = b->fieldIndex(QStringLiteral("SUBE_ADI"));
        for (int r = 0; c >= 0 && r < b->recordCount(); ++r)
            if (b->valueAt(r, c).toString() == code) name = b->valueAt(r, n).toString();
    }
    // While the form is being set up there may be no header row yet, and so nothing to write to.
    if (hafizaust->isEmpty()) return;
    if (!hafizaust->isEditing()) hafizaust->edit();
    hafizaust->fieldByName(QStringLiteral("SUBE_KODU")).setValue(code);
    hafizaust->fieldByName(QStringLiteral("SUBE_ADI")).setValue(name);
    hafizaust->post();
}

// Entering the staff or the branch field drops its list down.
bool Ttransferfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == cxDBLookupComboBox1 || watched == cxDBLookupComboBox2)) {
        auto *combo = static_cast<QComboBox *>(watched);
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only the Tab key opens the list. A click opens it by itself, and the focus that returns
        // when the list closes has another reason, so the list does not open again. The zero timer
        // waits until the focus event has been handled, and is dropped if the combo box is
        // destroyed first.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    }
    // The event is passed on in every case, so the combo box still receives its focus.
    return kit::Form::eventFilter(watched, event);
}
