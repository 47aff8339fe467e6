/*
 * Adds and deletes rows of the units dataset that DataModule1 shares, from one window. The grid
 * displays the data source birimsrc and is read-only; changes go through the button handlers,
 * which work on DataModule1->birim directly. Adding trims and tests the typed name before it
 * touches the dataset, and deleting asks the user first. Both handlers catch database errors and
 * show them, so a failure leaves the window open and usable.
 */
#include "stock/forms/birimform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

using kit::Msg;

Tbirimfrm *birimfrm = nullptr;

namespace {
// One constant for the grid column and for the write in RzButton1Click, so both name the same
// field.
const QString kBirimi = QStringLiteral("BIRIMI");
// The column's width: a longer name cannot be typed at all.
constexpr int kNameWidth = 20;
} // namespace

Tbirimfrm::Tbirimfrm(QWidget *parent) : kit::Form(parent)
{
    birimfrm = this;
    setObjectName(QStringLiteral("birimfrm"));
    setWindowTitle(QStringLiteral("BİRİM"));
    resize(360, 420);

    auto *heading = new QLabel(QStringLiteral("Birim Tanımla"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    heading->setFont(f);

    auto *nameLabel = new QLabel(QStringLiteral("Birim Adı"), this);
    nameLabel->setObjectName(QStringLiteral("Label2"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMaxLength(kNameWidth);
    nameLabel->setBuddy(cxTextEdit1);
    // Enter in the name adds it instead of moving on.
    setEnterOptOut(cxTextEdit1);
    // RzButton1 is created further down; the lambda reads the member only when Enter is pressed,
    // so connecting here is in order.
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, [this] { RzButton1->click(); });

    cxGrid1DBTableView1 = new kit::Grid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setAutoSaveLayout(false);
    cxGrid1DBTableView1->setDataSource(DataModule1->source(QStringLiteral("birimsrc")));
    cxGrid1DBTableView1->setColumns({kBirimi});
    cxGrid1DBTableView1->setCaption(kBirimi, QStringLiteral("Birim Listesi"));
    cxGrid1DBTableView1->setReadOnly(true);
    cxGrid1DBTableView1->setColumnsAutoWidth(true);
    cxGrid1DBTableView1->setFooterVisible(false);

    const auto button = [this](const char *name, const QString &text) { return kit::formButton(this, name, text); };
    RzButton1 = button("RzButton1", QStringLiteral("Ekle [Enter]"));
    RzButton3 = button("RzButton3", QStringLiteral("Sil"));
    RzButton4 = button("RzButton4", QStringLiteral("Çıkış [Esc]"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(cxTextEdit1, 1);
    nameRow->addWidget(RzButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RzButton3);
    buttons->addStretch();
    buttons->addWidget(RzButton4);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(nameRow);
    lay->addWidget(cxGrid1DBTableView1, 1);
    lay->addLayout(buttons);

    connect(RzButton1, &QPushButton::clicked, this, &Tbirimfrm::RzButton1Click);
    connect(RzButton3, &QPushButton::clicked, this, &Tbirimfrm::RzButton3Click);
    connect(RzButton4, &QPushButton::clicked, this, &Tbirimfrm::RzButton4Click);
}

Tbirimfrm::~Tbirimfrm()
{
    // If a second window was made in the meantime, the global already points to that one and must
    // not be cleared.
    if (birimfrm == this) birimfrm = nullptr;
}

void Tbirimfrm::formShow()
{
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void Tbirimfrm::changeEvent(QEvent *e)
{
    kit::Form::changeEvent(e);
    // ActivationChange arrives on losing the focus as well as on gaining it, hence the second
    // test. Coming back from a message box thus puts the cursor in the name again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) cxTextEdit1->setFocus();
}

void Tbirimfrm::RzButton1Click()
{
    const QString name = cxTextEdit1->text().trimmed();
    // The box shows exactly what will be stored: " kg " becomes "kg", and a text of blanks becomes
    // empty and is refused below.
    cxTextEdit1->setText(name);
    if (name.isEmpty()) {
        Msg::info(QStringLiteral("Lütfen Birim Adını Giriniz"));
        cxTextEdit1->setFocus();
        return;
    }
    kit::Dataset *units = DataModule1->birim;
    try {
        if (!units->isActive()) units->open();
        // One row: the table dataset writes it at once (the server gives SN).
        units->append();
        units->fieldByName(kBirimi).setValue(name);
        units->post();
    } catch (const std::exception &e) {
        // A failure after append() can leave the new row half made; cancelling it lets the next
        // click append afresh. If open() itself failed there is no edit to cancel.
        if (units->isEditing()) units->cancel();
        Msg::dbError(e);
        return;
    }
    // Reached only after a successful post; after an error the name stays in the box to be
    // corrected.
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void Tbirimfrm::RzButton3Click()
{
    kit::Dataset *units = DataModule1->birim;
    // deleteRecord() takes the current row, so without one the question is not even asked.
    if (!units->isActive() || units->isEmpty()) return;
    if (!Msg::ask(QStringLiteral("Birim Adı Silinecek!\rDevam Etmek İstiyor musunuz?"))) return;
    try {
        // Cards that name the unit keep their texts: a card refers to its unit by name.
        units->deleteRecord();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tbirimfrm::RzButton4Click() { close(); }
