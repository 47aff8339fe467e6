/*
 * Edits one manual stock movement and saves it through StockVouchers. The static openers read what
 * they need, build the form and fill it; createForCard() ends in createNew(), while
 * createExisting() loads a stored voucher. They leave the mode in kayitdurum, and HAREKETREFNO and
 * SURUM tell the save which voucher and which version of it is being rewritten. RzBitBtn1Click()
 * checks the quantity, saves, copies the results into the public fields, emits voucherSaved and
 * closes. A refused or failed save leaves the window open.
 */
#include "stock/forms/stkhareketform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/connection.h"
#include "kit/text/numbers.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "kit/ui/textwidth.h"
#include "stock/stockcard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

// Points to the form constructed last, or is null; the constructor and destructor maintain it.
Tstkhareketfrm *stkhareketfrm = nullptr;

namespace {

const QString kYeni = QStringLiteral("Yeni");
const QString kEski = QStringLiteral("Eski");

// The shortest decimal text of a quantity, with a point ("12.5", "-3").
QString plainNumber(Money m)
{
    // Six decimals guarantee a point in the text, and that point stops the loop from eating zeros
    // of the whole part: "100.000000" shrinks to "100." and then to "100", not to "1".
    QString s = m.toString(6);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

} // namespace

// Builds an empty form in the "Yeni" state; the openers fill in the item, the staff list and the
// mode afterwards. Host and address are copied from the session here and used at save time.
Tstkhareketfrm::Tstkhareketfrm(QWidget *parent) : kit::Form(parent)
{
    stkhareketfrm = this;
    setObjectName(QStringLiteral("stkhareketfrm"));
    setWindowTitle(QStringLiteral("Stok Hareketi Ekle"));
    setDeleteOnClose(true);
    HOST = session().host;
    IP = session().ip;
    kayitdurum = kYeni;

    auto *heading = new QLabel(QStringLiteral("HAREKET FİŞİ"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    auto *subheading = new QLabel(QStringLiteral("STOK"), this);
    subheading->setObjectName(QStringLiteral("Label2"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 4);
    heading->setFont(hf);
    subheading->setFont(hf);
    auto *explain = new QLabel(QStringLiteral("Stok bakiyelerine ekleme ve çıkarma yapabilirsiniz. Bu işlemleri stok "
                                              "hareket listesinden\ntakip edebilirsiniz."),
                               this);
    explain->setObjectName(QStringLiteral("Label3"));

    cxDateEdit1 = new kit::DbDateEdit(QDate::currentDate(), this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setBlankable(false);

    cxLookupComboBox1 = new QComboBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setEditable(true);
    // Text typed into the box must not become a new row of the staff list.
    cxLookupComboBox1->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(cxLookupComboBox1, kit::TypedEntry::ListOnly);
    // fillStaff() casts the box's model back to QStandardItemModel, so a model of another type
    // here would break it.
    auto *staffModel = new QStandardItemModel(0, 2, cxLookupComboBox1);
    staffModel->setHorizontalHeaderLabels({QStringLiteral("Personel"), QStringLiteral("Görevi")});
    cxLookupComboBox1->setModel(staffModel);
    auto *staffView = new QTableView(cxLookupComboBox1);
    staffView->setSelectionBehavior(QAbstractItemView::SelectRows);
    staffView->verticalHeader()->hide();
    staffView->horizontalHeader()->setStretchLastSection(true);
    cxLookupComboBox1->setView(staffView);
    // Needs the view to be in place with its model, which setView() gives it.
    kit::fitTableColumns(staffView);

    const auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        // Read-only fields are kept out of the Tab order, so the keyboard moves only through the
        // fields that can be changed.
        if (readOnly) e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    cxTextEdit1 = edit("cxTextEdit1", false);
    cxTextEdit1->setMaxLength(200);
    // The quantity shows two decimals, as the stock list does, and takes no more.
    cxCalcEdit1 = new kit::DbMoneyEdit(this);
    cxCalcEdit1->setObjectName(QStringLiteral("cxCalcEdit1"));
    // The save reads this setting back through decimals() to limit what may be typed, so changing
    // it here also changes which quantities are accepted.
    cxCalcEdit1->setDecimals(kit::QuantityDecimals);

    cxRadioGroup1 = new QGroupBox(QStringLiteral("Stok Bakiyesine"), this);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    cxRadioButton1 = new QRadioButton(QStringLiteral("Ekle"), cxRadioGroup1);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton2 = new QRadioButton(QStringLiteral("Çıkar"), cxRadioGroup1);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    // The two buttons share the group box as parent, which makes them exclude each other; checking
    // one here means there is a direction from the start.
    cxRadioButton1->setChecked(true);
    auto *radios = new QHBoxLayout(cxRadioGroup1);
    radios->addWidget(cxRadioButton1);
    radios->addWidget(cxRadioButton2);
    radios->addStretch();

    cxTextEdit2 = edit("cxTextEdit2", true);
    cxTextEdit3 = edit("cxTextEdit3", true);
    cxTextEdit4 = edit("cxTextEdit4", true);
    cxTextEdit5 = edit("cxTextEdit5", true);
    cxTextEdit6 = edit("cxTextEdit6", true);
    cxTextEdit7 = edit("cxTextEdit7", true);
    cxTextEdit8 = edit("cxTextEdit8", true);
    cxTextEdit9 = edit("cxTextEdit9", true);
    cxTextEdit9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    RzBitBtn1 = new QPushButton(QStringLiteral("Kaydet"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("Çıkış"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    // In a dialog, Enter would otherwise press an auto-default button, and Enter in a text field
    // could save the voucher.
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2}) b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    int r = 0;
    // Adds a caption and its control on the current line and moves r on by one. Because r is
    // captured by reference, the radio group, placed by hand without a caption, shares the same
    // count.
    const auto row = [&](const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(w);
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r++, 1);
    };
    row(QStringLiteral("Tarih :"), cxDateEdit1);
    row(QStringLiteral("Personel :"), cxLookupComboBox1);
    row(QStringLiteral("Açıklama :"), cxTextEdit1);
    row(QStringLiteral("Miktar :"), cxCalcEdit1);
    grid->addWidget(cxRadioGroup1, r++, 1);
    row(QStringLiteral("İşlem Kodu :"), cxTextEdit2);
    row(QStringLiteral("Stok Kodu :"), cxTextEdit3);
    row(QStringLiteral("Seri No :"), cxTextEdit4);
    row(QStringLiteral("Stok Adı :"), cxTextEdit5);
    row(QStringLiteral("Marka :"), cxTextEdit6);
    row(QStringLiteral("Model :"), cxTextEdit7);
    row(QStringLiteral("Birimi :"), cxTextEdit8);
    row(QStringLiteral("Mevcut :"), cxTextEdit9);
    grid->setColumnStretch(1, 1);

    auto *head = new QHBoxLayout;
    head->addWidget(heading);
    head->addStretch();
    head->addWidget(subheading);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(explain);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    resize(520, 520);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tstkhareketfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tstkhareketfrm::RzBitBtn2Click);
}

Tstkhareketfrm::~Tstkhareketfrm()
{
    // A newer form may have taken the global over; clearing it unconditionally would lose that
    // form.
    if (stkhareketfrm == this) stkhareketfrm = nullptr;
}

// Rebuilds the staff choices from the rows the data module has loaded; it runs no query itself.
// With the table closed or without a PERSONELADI field the list ends up empty, and without GOREVI
// only the second column is blank.
void Tstkhareketfrm::fillStaff()
{
    auto *model = static_cast<QStandardItemModel *>(cxLookupComboBox1->model());
    // Kept because changing the rows and the current index below overwrites the edit text.
    const QString typed = cxLookupComboBox1->currentText();
    // Holds back the box's own change signals while the list is emptied and refilled.
    const QSignalBlocker quiet(cxLookupComboBox1);
    // Removes the rows only; clear() would also drop the two column headings set in the
    // constructor.
    model->removeRows(0, model->rowCount());
    kit::Dataset *staff = DataModule1->personel_tablo;
    if (staff->isActive()) {
        const int nc = staff->fieldIndex(QStringLiteral("PERSONELADI"));
        const int gc = staff->fieldIndex(QStringLiteral("GOREVI"));
        for (int row = 0; nc >= 0 && row < staff->recordCount(); ++row)
            model->appendRow({new QStandardItem(staff->valueAt(row, nc).toString()),
                              new QStandardItem(gc >= 0 ? staff->valueAt(row, gc).toString() : QString())});
    }
    // Filling an empty combo box selects its first row, which would put a person nobody chose into
    // the field. The selection is dropped first and the text restored second, since dropping it
    // empties the text.
    cxLookupComboBox1->setCurrentIndex(-1);
    cxLookupComboBox1->setEditText(typed);
}

// Spreads the item over the visible fields and, for values without a control, the public strings.
// item() gathers it from the same places, so a member added to one has to be added to the other.
void Tstkhareketfrm::setItem(const stock::VoucherItem &it)
{
    STOKREFNO = it.cardRef;
    OZELKOD1 = it.specialCode1;
    OZELKOD2 = it.specialCode2;
    BARKOD = it.barcode;
    cxTextEdit2->setText(it.operationCode);
    cxTextEdit3->setText(it.code);
    cxTextEdit4->setText(it.serialNo);
    cxTextEdit5->setText(it.name);
    cxTextEdit6->setText(it.make);
    cxTextEdit7->setText(it.model);
    cxTextEdit8->setText(it.unit);
    // The exact amount is kept beside the formatted text, so item() returns it without parsing or
    // rounding.
    m_onHand = it.onHand;
    cxTextEdit9->setText(kit::formatQuantity(it.onHand));
}

stock::VoucherItem Tstkhareketfrm::item() const
{
    stock::VoucherItem it;
    it.cardRef = STOKREFNO;
    it.operationCode = cxTextEdit2->text();
    it.code = cxTextEdit3->text();
    it.serialNo = cxTextEdit4->text();
    it.name = cxTextEdit5->text();
    it.make = cxTextEdit6->text();
    it.model = cxTextEdit7->text();
    it.unit = cxTextEdit8->text();
    it.specialCode1 = OZELKOD1;
    it.specialCode2 = OZELKOD2;
    it.barcode = BARKOD;
    it.onHand = m_onHand;
    return it;
}

Money Tstkhareketfrm::quantity() const { return cxCalcEdit1->value(); }

Tstkhareketfrm *Tstkhareketfrm::createNew(const stock::VoucherItem &item, const QString &formdurum, QWidget *parent)
{
    try {
        // Queries the staff again so that recent changes appear. A failure is only reported: the
        // voucher still opens, with whatever list fillStaff() can build.
        TDataModule1::reopen(DataModule1->personel_tablo);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    auto *v = new Tstkhareketfrm(parent);
    v->fillStaff();
    v->kayitdurum = kYeni;
    v->formdurum = formdurum;
    v->setItem(item);
    v->cxDateEdit1->setDate(QDate::currentDate());
    v->cxLookupComboBox1->setEditText(QString());
    v->cxTextEdit1->clear();
    // Together with "Ekle" below, an untouched new voucher adds one unit to the stock.
    v->cxCalcEdit1->setValue(Money(1));
    v->cxRadioButton1->setChecked(true);
    return v;
}

// Reads the card before any window is made, so both failure paths return null with nothing to
// free. An error and an unknown code differ only in the message shown; callers must test for null.
Tstkhareketfrm *Tstkhareketfrm::createForCard(const QString &code, const QString &formdurum, QWidget *parent)
{
    std::optional<stock::VoucherItem> item;
    try {
        item = stock::StockVouchers(DataModule1->baglanti1).itemOfCard(code);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return nullptr;
    }
    if (!item) {
        Msg::warn(stock::StockCards::missingMessage(code));
        return nullptr;
    }
    return createNew(*item, formdurum, parent);
}

Tstkhareketfrm *Tstkhareketfrm::createExisting(const QString &number, const QString &formdurum, QWidget *parent)
{
    std::optional<stock::StoredVoucher> stored;
    try {
        stored = stock::StockVouchers(DataModule1->baglanti1).read(number);
        // Staff rows already loaded are used as they are. Unlike in createNew(), a failure to open
        // the table ends the opening, because it shares the try block with the voucher.
        if (!DataModule1->personel_tablo->isActive()) DataModule1->personel_tablo->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return nullptr;
    }
    if (!stored) {
        Msg::warn(number + QStringLiteral(" Numaralı Stok Hareketi Bulunamadı."));
        return nullptr;
    }
    auto *v = new Tstkhareketfrm(parent);
    v->fillStaff();
    v->kayitdurum = kEski;
    v->formdurum = formdurum;
    v->HAREKETREFNO = number;
    const stock::VoucherInput &in = stored->input;
    // Goes back unchanged with the save, which can then tell whether the voucher has changed since
    // it was loaded.
    v->SURUM = in.version;
    v->setItem(in.item);
    // The date editor does not allow a blank, so a stored voucher without a valid date starts from
    // today, and saving it stores the date shown.
    v->cxDateEdit1->setDate(in.date.isValid() ? in.date : QDate::currentDate());
    // Set as text and not by index, so a name no longer in the staff list still shows.
    v->cxLookupComboBox1->setEditText(in.staff);
    v->cxTextEdit1->setText(in.note);
    v->cxCalcEdit1->setValue(in.quantity);
    (in.incoming ? v->cxRadioButton1 : v->cxRadioButton2)->setChecked(true);
    return v;
}

// Gathers the input, checks the quantity in two steps, then saves. Both checks return with the
// focus on the quantity, before anything is sent to the database.
void Tstkhareketfrm::RzBitBtn1Click()
{
    stock::VoucherInput in;
    in.date = cxDateEdit1->date();
    in.staff = cxLookupComboBox1->currentText().trimmed();
    in.note = cxTextEdit1->text();
    // The direction comes from the radio buttons and not from the sign: a quantity of 3 with
    // "Çıkar" checked is passed as 3 with incoming false.
    in.incoming = !cxRadioButton2->isChecked();
    in.item = item();
    in.version = SURUM;
    stock::StockVouchers vouchers(DataModule1->baglanti1);
    // The whole text is the quantity: "2x" is no quantity, as "abc" is not.
    kit::NumberLimits limits = vouchers.quantityLimits();
    // The stricter of the two limits wins. If the service took 4 decimals and the editor 2, the
    // limit would be 2, and 1.234 would be refused as too precise instead of being rounded
    // unnoticed.
    limits.decimals = std::min(limits.decimals, cxCalcEdit1->decimals());
    const kit::ParsedNumber typed = kit::parseNumber(cxCalcEdit1->text(), limits);
    // A readable number that is too large or too precise gets its own message, which can name the
    // limit. Testing this first keeps it from falling into the general message below.
    if (typed.status == kit::ParsedNumber::TooLarge || typed.status == kit::ParsedNumber::TooPrecise) {
        Msg::warn(kit::numberRefusal(typed, QStringLiteral("Miktar"), cxCalcEdit1->text(), limits));
        cxCalcEdit1->setFocus();
        return;
    }
    // Catches what is left: empty text, text that is no number, zero and negative values such as
    // -3.
    if (!typed.ok() || typed.value <= Money()) {
        Msg::notice(stock::StockVouchers::quantityMessage());
        cxCalcEdit1->setFocus();
        return;
    }
    // The quantity taken: the one typed, or a stored one the editor shows to its decimals.
    in.quantity = cxCalcEdit1->value();
    stock::StockVouchers::Saved saved;
    // A refusal, a conflict or an error wrote nothing: the window keeps what was typed.
    if (!kit::served<stock::VoucherRefused>(
            [&] {
                saved = vouchers.save(in, stock::Workstation{session().userName, HOST, IP},
                                      kayitdurum == kEski ? HAREKETREFNO : QString());
            },
            [](const stock::VoucherRefused &r) { Msg::notice(r.message()); }))
        return;
    HAREKETREFNO = saved.number;
    SURUM = saved.version;
    // The totals come from the save's result, not from adding the typed quantity to the amount
    // shown on the form.
    GIRENMIKTAR = plainNumber(saved.totals.in);
    CIKANMIKTAR = plainNumber(saved.totals.out);
    BAKIYE = plainNumber(saved.totals.balance);
    // The opener shows the new totals: the stock card in its buffer, the
    // lists by querying again.
    emit voucherSaved(saved.number, saved.totals);
    formdurum.clear();
    close();
}

void Tstkhareketfrm::RzBitBtn2Click() { close(); }
