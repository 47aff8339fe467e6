/*
 * Shows the stock count sheet in a grid where the shelf and the counted balance can be typed in,
 * and passes each such edit to stock::StockCount as soon as the cell is left changed. openFromMenu
 * starts the count, reads the sheet into sayimgecici and shows the window; the grid, the search
 * and the edits all work on that one dataset. The search filters the rows already read, so typing
 * sends no new query. Saving the list, printing it and completing the count start from the side
 * buttons, the last through a separate approval dialog.
 */
#include "stock/forms/sayimform.h"

#include "data/datamodule1.h"
#include "kit/text/format.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/text/turkish.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridprint.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "stock/forms/sayimonayform.h"
#include "stock/stockcount.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using kit::Msg;

// Points to the window constructed last; the constructor sets it and the destructor clears it.
Tsayimfrm *sayimfrm = nullptr;

namespace {

// A function rather than a stored reference, so DataModule1 is followed at each call and not while
// statics are being initialised, when it may not exist yet.
kit::Connection &conn() { return DataModule1->baglanti1; }

// The columns of the sheet: field, caption.
const std::pair<const char *, const char *> SheetColumns[] = {
    {"STOK_KODU", "Stok Kodu"}, {"STOK_ADI", "Stok Adı"},        {"MARKA", "Marka"},
    {"MODEL", "Model"},         {"BIRIMI", "Birimi"},            {"RAFNO", "Raf No"},
    {"GIREN_MIKTAR", "Giren Mik."}, {"CIKAN_MIKTAR", "Çıkan Mik."}, {"BAKIYE", "Bakiye"},
    {"YENI_BAKIYE", "Yeni Bakiye"}, {"FARK", "Fark"}};

// The searchable columns, in the list's order.
const char *const SearchFields[] = {"STOK_KODU", "STOK_ADI", "MARKA", "MODEL"};

} // namespace

// Only prepares the window: the sheet query is created here but opened by openFromMenu. The query
// has to exist before buildLayout, which binds the grid to it, and the signals are connected after
// buildLayout, so that filling the combo box and checking the first radio button don't run the
// search on a closed dataset.
Tsayimfrm::Tsayimfrm(QWidget *parent) : kit::Form(parent)
{
    sayimfrm = this;
    setObjectName(QStringLiteral("sayimfrm"));
    setWindowTitle(QStringLiteral("Stok Sayım"));
    sayimgecici = new kit::SqlQuery(&conn(), QStringLiteral("sayimgecici"), stock::StockCount::sheetStatement(), this);
    buildLayout();

    connect(kaydetBtn, &QPushButton::clicked, this, &Tsayimfrm::kaydetClick);
    connect(yazdirBtn, &QPushButton::clicked, this, &Tsayimfrm::yazdirClick);
    connect(tamamlaBtn, &QPushButton::clicked, this, &Tsayimfrm::tamamlaClick);
    connect(cikisBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(arananEdit, &QLineEdit::textChanged, this, &Tsayimfrm::aramaDegisti);
    connect(baslikCombo, &QComboBox::currentIndexChanged, this, &Tsayimfrm::aramaDegisti);
    // Switching from one match to another toggles two buttons, so the filter is set twice; the
    // second call leaves the same result.
    for (QRadioButton *b : {ileBaslayan, ileBiten, iceren}) connect(b, &QRadioButton::toggled, this, &Tsayimfrm::aramaDegisti);
    connect(sayimlistegrid->model(), &kit::GridModel::cellEdited, this, &Tsayimfrm::cellEdited);
    bindKey(Qt::Key_F3, tamamlaBtn);
}

Tsayimfrm::~Tsayimfrm()
{
    // The check keeps an older window from clearing the pointer when a newer one has already taken
    // it over.
    if (sayimfrm == this) sayimfrm = nullptr;
}

// Creates the window, loads it and shows it modally. A database error is reported and the window
// never appears.
void Tsayimfrm::openFromMenu()
{
    auto *f = new Tsayimfrm(QApplication::activeWindow());
    f->setDeleteOnClose(true);
    try {
        // Runs before the query opens, so that the sheet is read as StockCount::open leaves it.
        stock::StockCount(conn()).open();
        f->sayimgecici->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // Delete-on-close can't free a window that was never shown or closed, so it is deleted by
        // hand here.
        delete f;
        return;
    }
    f->sayimgecici->first();
    f->arananEdit->setFocus();
    f->showModal();
}

void Tsayimfrm::buildLayout()
{
    resize(1180, 680);
    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("STOK SAYIM"), 1.4);
    uyariLabel = kit::headingLabel(this, "uyariLabel", QStringLiteral("SAYIM ONAYLANMADI  "), 1.1);
    uyariLabel->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto *criteria = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    criteria->setObjectName(QStringLiteral("aramaKutusu"));
    baslikCombo = new QComboBox(criteria);
    baslikCombo->setObjectName(QStringLiteral("baslikCombo"));
    // The order must match SearchFields, because aramaDegisti uses the chosen index to pick the
    // field.
    baslikCombo->addItems({QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("Marka"), QStringLiteral("Model")});
    arananEdit = new QLineEdit(criteria);
    arananEdit->setObjectName(QStringLiteral("arananEdit"));
    const auto option = [criteria](const char *name, const QString &text) {
        auto *b = new QRadioButton(text, criteria);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ileBaslayan = option("ileBaslayan", QStringLiteral("ile başlayan"));
    ileBiten = option("ileBiten", QStringLiteral("ile biten"));
    iceren = option("iceren", QStringLiteral("içeren"));
    // Gives the search a match from the start; it is the case aramaDegisti codes as 0.
    ileBaslayan->setChecked(true);
    auto *group = new QButtonGroup(criteria);
    for (QRadioButton *b : {ileBaslayan, ileBiten, iceren}) group->addButton(b);
    auto *row = new QHBoxLayout(criteria);
    row->addWidget(new QLabel(QStringLiteral("Arama Türü"), criteria));
    row->addWidget(baslikCombo);
    row->addWidget(new QLabel(QStringLiteral("Aranan İfade"), criteria));
    row->addWidget(arananEdit, 1);
    for (QRadioButton *b : {ileBaslayan, ileBiten, iceren}) row->addWidget(b);

    sayimlistegrid = new kit::Grid(this);
    sayimlistegrid->setObjectName(QStringLiteral("sayimlistegrid"));
    sayimlistegrid->setViewName(QStringLiteral("sayimlistegrid"));
    for (const auto &[f, c] : SheetColumns) sayimlistegrid->addColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    sayimlistegrid->setDataset(sayimgecici);
    for (const char *f : {"GIREN_MIKTAR", "CIKAN_MIKTAR", "BAKIYE", "YENI_BAKIYE", "FARK"})
        sayimlistegrid->setDisplayFormat(QString::fromLatin1(f), kit::quantityPattern());
    // Only the display of a null is set here, so a row with no new balance looks the same as one
    // where zero was entered.
    sayimlistegrid->setNullText(QStringLiteral("YENI_BAKIYE"), kit::formatQuantity(kit::Money()));
    // RAFNO and YENI_BAKIYE are the two fields cellEdited stores. Another column made editable
    // needs its own branch there, or its edits would not be passed on.
    sayimlistegrid->setColumnEditable(QStringLiteral("RAFNO"), true);
    sayimlistegrid->setColumnEditable(QStringLiteral("YENI_BAKIYE"), true);
    sayimlistegrid->setUserSortable(false);
    sayimlistegrid->restoreLayout();

    auto *side = new QFrame(this);
    side->setObjectName(QStringLiteral("uyariPaneli"));
    side->setFrameShape(QFrame::StyledPanel);
    side->setFixedWidth(220);
    auto *sideCol = new QVBoxLayout(side);
    auto *important = kit::headingLabel(side, "onemliLabel", QStringLiteral("ÖNEMLİ UYARI"), 1.1);
    important->setStyleSheet(QStringLiteral("color: #c00000;"));
    sideCol->addWidget(important);
    for (const QString &t : {QStringLiteral("Stok Bakiyeleri Yeni Bakiyeye Göre Düzenlenecektir."),
                             QStringLiteral("Yarım Kalan Sayım Esnasında Yeni Stok Tanımı Yapılmamalıdır.")}) {
        auto *l = new QLabel(t, side);
        l->setWordWrap(true);
        sideCol->addWidget(l);
    }
    sideCol->addStretch(1);
    kaydetBtn = kit::formButton(side, "kaydetBtn", QStringLiteral("Listeyi Kaydet"));
    yazdirBtn = kit::formButton(side, "yazdirBtn", QStringLiteral("Yazdır"));
    tamamlaBtn = kit::formButton(side, "tamamlaBtn", QStringLiteral("Sayımı Tamamla [F3]"));
    cikisBtn = kit::formButton(side, "cikisBtn", QStringLiteral("Çıkış [Esc]"));
    for (QPushButton *b : {kaydetBtn, yazdirBtn, tamamlaBtn, cikisBtn}) sideCol->addWidget(b);

    auto *top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(uyariLabel);
    auto *body = new QHBoxLayout;
    body->addWidget(sayimlistegrid, 1);
    body->addWidget(side);
    auto *col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(criteria);
    col->addLayout(body, 1);
}

// Runs after the grid has put the typed value in the current row, so the value is read back from
// the dataset; SN tells StockCount which row to change.
void Tsayimfrm::cellEdited(const QString &field)
{
    kit::Dataset *ds = sayimgecici;
    const int sn = ds->fieldByName(QStringLiteral("SN")).asInteger();
    try {
        stock::StockCount count(conn());
        if (field.compare(QStringLiteral("YENI_BAKIYE"), Qt::CaseInsensitive) == 0) {
            const kit::Money counted = ds->fieldByName(QStringLiteral("YENI_BAKIYE")).asMoney();
            const kit::Money difference =
                count.setCount(sn, ds->fieldByName(QStringLiteral("STOK_KODU")).asString(), counted);
            // Puts the difference returned by setCount into the row, so the grid shows it without
            // reading the sheet again.
            ds->edit();
            ds->fieldByName(QStringLiteral("GIREN_MIKTAR")).setValue(QVariant::fromValue(counted));
            ds->fieldByName(QStringLiteral("FARK")).setValue(QVariant::fromValue(difference));
            ds->post();
        } else if (field.compare(QStringLiteral("RAFNO"), Qt::CaseInsensitive) == 0) {
            count.setShelf(sn, ds->fieldByName(QStringLiteral("RAFNO")).asString());
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // The typed value is still in the row though storing it failed, so the sheet is read again
        // to show what the database holds.
        yenile();
    }
}

// Rebuilds the filter from the text, the field and the match; an empty text shows the whole sheet.
// With "AB" and "ile biten", how is 1, so a value "XAB" stays and "ABX" is hidden.
void Tsayimfrm::aramaDegisti()
{
    const QString text = arananEdit->text();
    if (text.isEmpty()) {
        sayimgecici->clearFilter();
        return;
    }
    // The bound turns the -1 of a combo box without a selection into 0, the stock code, and keeps
    // the index inside the four fields.
    const QString field = QString::fromLatin1(SearchFields[qBound(0, baslikCombo->currentIndex(), 3)]);
    const int how = ileBiten->isChecked() ? 1 : iceren->isChecked() ? 2 : 0;
    const int col = sayimgecici->fieldByName(field).index();
    // The dataset keeps the filter after this method returns, so the text, match and column are
    // captured by value.
    sayimgecici->setFilter([text, how, col](const kit::Dataset &ds, int row) {
        const QString v = ds.storeValue(row, col).toString();
        return how == 0 ? kit::trStartsWithCI(v, text) : how == 1 ? kit::trEndsWithCI(v, text) : kit::trContainsCI(v, text);
    });
}

// Cell edits were already passed on one by one, so no grid data is collected here; the notice
// appears only when keep() succeeded.
void Tsayimfrm::kaydetClick()
{
    try {
        stock::StockCount(conn()).keep();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Msg::notice(QStringLiteral("Sayım Listesi Kayıt Edildi.\rSayım Onaylanana Kadar Liste Saklanacaktır."));
}

void Tsayimfrm::yazdirClick()
{
    QString company;
    try {
        kit::Dataset *s = DataModule1->sirket;
        // The company record may not have been read yet. If it is empty, the report is printed
        // with a blank company name.
        if (!s->isActive()) TDataModule1::reopen(s);
        if (!s->isEmpty()) company = s->fieldByName(QStringLiteral("SIRKET_UNVANI")).asString();
        auto report = kit::report::gridReport(*sayimlistegrid, {QStringLiteral("SAYIM LİSTESİ"), company, QDate::currentDate()});
        kit::report::showPreview(*report, this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tsayimfrm::tamamlaClick()
{
    // Clearing the box fires aramaDegisti, which removes the filter, so the full sheet stands
    // behind the approval dialog.
    arananEdit->clear();
    auto *dialog = new Tsayimonayfrm(this);
    dialog->setDeleteOnClose(true);
    dialog->showModal();
}

// Reads the sheet again from the database and returns to the first row, so the user's place in the
// list is lost.
void Tsayimfrm::yenile()
{
    try {
        sayimgecici->close();
        sayimgecici->open();
        sayimgecici->first();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Hides the "not approved" warning, which is visible from the moment the window is built; no
// method here shows it again.
void Tsayimfrm::onaylandi() { uyariLabel->hide(); }
