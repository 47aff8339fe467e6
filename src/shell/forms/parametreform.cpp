/*
 * Edits the program's settings row and the withholding table on three tabs. The editors are bound
 * to columns of the shared parametreler dataset, so typing changes that row in memory; kaydetClick
 * posts it, and formClose cancels what was not saved. The path buttons work the same way and leave
 * saving to "Kaydet". The withholding grid is different: WithholdingModel writes each cell edit at
 * once, and its tool buttons act directly on the dataset. syncGridToDataset and the grid's row
 * signal keep the current row the same on both sides.
 */
#include "shell/forms/parametreform.h"

#include "data/datamodule1.h"
#include "kit/db/datasetmodel.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/ui/application.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Tparametrefrm *parametrefrm = nullptr;

namespace {

// Both helpers go through DataModule1 on each call, so it must outlive the form.
kit::Dataset *settingsRow() { return DataModule1->parametreler; }
kit::Dataset *withholdings() { return DataModule1->tevkifattablo; }

// A whole-number editor bound to an integer column.
class DbSpinEdit : public QSpinBox, public kit::DataEditor {
public:
    // The range is set before valueChanged is connected: setRange may move the value, and that
    // must not be written to the column as if the user had typed it.
    DbSpinEdit(int minimum, int maximum, QWidget *parent) : QSpinBox(parent), DataEditor(this)
    {
        setRange(minimum, maximum);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(this, &QSpinBox::valueChanged, this, [this](int v) { writeText(QString::number(v)); });
        sync(true);
    }

protected:
    // Fits the stored number into the editor's range. With a range of 0 to 5, a stored 7 is shown
    // as 5 and a stored -1 as 0; without a valid field the minimum is shown.
    int shownValue(const kit::Field &f) const
    {
        return f.isValid() ? std::clamp(f.asInteger(), minimum(), maximum()) : minimum();
    }
    void showField(const kit::Field &f) override { setValue(shownValue(f)); }
    // Compares with the clamped number, not the stored one. Otherwise a stored 7 in a 0 to 5
    // editor would count as not yet shown for as long as it stayed there.
    bool showsField(const kit::Field &f) const override { return value() == shownValue(f); }
};

// A text editor that keeps the column's width (the table dataset does not
// report widths, and the server refuses longer text).
class DbWidthEdit : public kit::DbTextEdit {
public:
    DbWidthEdit(int width, QWidget *parent) : kit::DbTextEdit(parent), m_width(width) { setMaxLength(width); }

protected:
    // Applies the width again once the field is known, so the limit given to the constructor holds
    // after binding too.
    void fieldResolved(const kit::Field &) override { setMaxLength(m_width); }

private:
    int m_width;
};

// Edits in the grid are written at once; a refusal is shown and the row
// keeps what the table holds.
class WithholdingModel : public kit::DatasetModel {
public:
    using kit::DatasetModel::DatasetModel;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        try {
            return kit::DatasetModel::setData(index, value, role);
        } catch (const std::exception &e) {
            // The row leaves its edit state before the message appears, and returning false tells
            // the view that the value was not taken.
            dataset()->cancel();
            kit::Msg::dbError(e);
            return false;
        }
    }
};

// Keeps the widget's own type, so creating and naming fit in one expression without a cast. The
// editors below use their column name as object name.
template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The width is the largest number of characters the column takes; it has to be given by hand here
// and kept in step with the table.
kit::DbTextEdit *textEditor(QWidget *parent, const QString &column, int width)
{
    auto *e = named<kit::DbTextEdit>(new DbWidthEdit(width, parent), column);
    e->bind(settingsRow(), column);
    return e;
}

// The limits also govern what is displayed: a stored number outside them is shown as the nearest
// limit.
QSpinBox *spinEditor(QWidget *parent, const QString &column, int minimum, int maximum)
{
    auto *e = named(new DbSpinEdit(minimum, maximum, parent), column);
    e->bind(settingsRow(), column);
    return e;
}

// The mode has to fit the text that readers of the column expect; the login form, for one,
// compares UYARI with "True".
kit::DbCheckBox *checkEditor(QWidget *parent, const QString &column, const QString &text, kit::DbCheckBox::Mode mode)
{
    auto *e = named(new kit::DbCheckBox(text, mode, parent), column);
    e->bind(settingsRow(), column);
    return e;
}

kit::DbComboBox *comboEditor(QWidget *parent, const QString &column, const QStringList &items)
{
    auto *e = named(new kit::DbComboBox(parent), column);
    // The items go in before the binding, so a stored value can find its entry in the list.
    e->setItems(items);
    e->bind(settingsRow(), column);
    return e;
}

// Gives the dialogs a usable start folder: a candidate that is empty, deleted or not a folder is
// replaced by the fallback. The fallback itself is not checked.
QString existingFolder(const QString &candidate, const QString &fallback)
{
    if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) return candidate;
    return fallback;
}

} // namespace

// Held in an assignable static member. A replacement must keep the convention chooseTemplate
// relies on: the path of the chosen file, or an empty string when the user cancels.
Tparametrefrm::PathChooser Tparametrefrm::chooseTemplateFile = [](QWidget *parent, const QString &startDir) {
    return QFileDialog::getOpenFileName(parent, QString(), startDir, QStringLiteral("Rapor Dosyaları (*.fr3)"));
};

// Follows the same convention with a folder instead of a file.
Tparametrefrm::PathChooser Tparametrefrm::chooseFolder = [](QWidget *parent, const QString &startDir) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Gönder"), startDir);
};

// Both datasets have to be open before the pages are built, because the editors bind to their
// columns and the grid asks for a field index. An exception while opening them passes on to the
// caller.
Tparametrefrm::Tparametrefrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("parametrefrm"));
    setWindowTitle(QStringLiteral("Parametreler"));
    setDeleteOnClose(true);

    // The row is opened at login and stays open; a form opened before that
    // (or alone, in a test) opens it itself.
    for (kit::Dataset *ds : {settingsRow(), withholdings()})
        if (!ds->isActive()) ds->open();
    // A negative row means that there is no current record, and the editors need one to show and
    // change.
    if (settingsRow()->row() < 0) settingsRow()->first();

    sayfalar = named(new QTabWidget(this), QStringLiteral("sayfalar"));
    sayfalar->addTab(buildGeneralPage(), QStringLiteral("Genel Parametre Tanımları "));
    sayfalar->addTab(buildStockPage(), QStringLiteral("Stok Parametreleri"));
    sayfalar->addTab(buildInvoicePage(), QStringLiteral("Fatura Parametreleri"));

    auto *main = new QVBoxLayout(this);
    main->addWidget(sayfalar);

    // Set last: if the constructor throws, the destructor does not run, and a pointer set earlier
    // would be left dangling.
    parametrefrm = this;
}

Tparametrefrm::~Tparametrefrm()
{
    if (parametrefrm == this) parametrefrm = nullptr;
}

void Tparametrefrm::execute(QWidget *parent)
{
    // Not deleted here, because the form frees itself on closing. The pointer must not be used
    // after showModal.
    auto *f = new Tparametrefrm(parent);
    f->showModal();
}

// The page starts without a parent and passes to the tab widget through addTab. The editors on it
// bind to the settings row as they are created.
QWidget *Tparametrefrm::buildGeneralPage()
{
    auto *page = named(new QWidget, QStringLiteral("genelSayfa"));

    // Document-number series: prefix and digit width (and the invoice year).
    auto *series = new QGroupBox(QStringLiteral("Numaralar"), page);
    auto *grid = new QGridLayout(series);
    grid->addWidget(new QLabel(QStringLiteral("Ön Takı"), series), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Uzunluk"), series), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Yıl"), series), 0, 3);
    // Each stem names two columns: "SERVIS" gives SERVISONTAKI for the prefix and SERVISUZUNLUK
    // for the width. A new series needs both columns in the table.
    const std::pair<const char *, const char *> rows[] = {
        {"HESAP", "Müşteri No :"},         {"SERVIS", "Servis No :"},   {"TAHSILAT", "Tahsilat No :"},
        {"TEDIYE", "Tediye No :"},         {"SATIS", "Satış No :"},     {"HARICI", "Harici İşlem No :"},
        {"STKHAR", "Cihaz Hareket No :"},  {"STOK", "Cihaz Kodu :"},    {"SF", "Satış Fatura :"}};
    // Row 0 holds the headings.
    int r = 1;
    for (const auto &[stem, caption] : rows) {
        const QString s = QString::fromLatin1(stem);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), series), r, 0);
        auto *prefix = textEditor(series, s + QStringLiteral("ONTAKI"), 15);
        prefix->setMinimumWidth(110);
        grid->addWidget(prefix, r, 1);
        grid->addWidget(spinEditor(series, s + QStringLiteral("UZUNLUK"), 0, 30), r, 2);
        ++r;
    }
    // After nine series r is 10, so r - 1 = 9 is the row of the last one, "SF". That series must
    // stay last, or the year editor lands beside another.
    grid->addWidget(spinEditor(series, QStringLiteral("SFYIL"), 0, 9999), r - 1, 3);

    // Lists, money, switches.
    auto *general = new QGroupBox(QStringLiteral("Genel"), page);
    auto *form = new QFormLayout(general);
    // The editor accepts 0 for both list limits, but applyMinimums turns it into 20 on saving.
    form->addRow(QStringLiteral("Müşteri Listesi :"), spinEditor(general, QStringLiteral("MAX_MUSTERI"), 0, 1000000));
    form->addRow(QStringLiteral("Servis Listesi :"), spinEditor(general, QStringLiteral("MAX_SERVIS"), 0, 1000000));
    form->addRow(QStringLiteral("Servis Web Sayfası :"), textEditor(general, QStringLiteral("SERVISSITE"), 200));
    // The empty first item allows the currency to be left blank.
    form->addRow(QStringLiteral("Para Birimi :"),
                 comboEditor(general, QStringLiteral("PARA_BIRIMI"),
                             {QString(), QStringLiteral("TL"), QStringLiteral("YTL"), QStringLiteral("$"),
                              QStringLiteral("€")}));
    form->addRow(QStringLiteral("Ondalık Hane :"), spinEditor(general, QStringLiteral("HANE"), 0, 5));
    auto *days = textEditor(general, QStringLiteral("PERIYODIK_GUN"), 100);
    days->setWholeNumber(0, 36500);
    form->addRow(QStringLiteral("Periyodik Uyarı :"), days);
    form->addRow(QStringLiteral("Satış Kodu :"),
                 comboEditor(general, QStringLiteral("SATIS_KODU"),
                             {QStringLiteral("Stok Kodu"), QStringLiteral("Barkod"), QStringLiteral("Seri No")}));
    form->addRow(checkEditor(general, QStringLiteral("SAYACTURU"), QStringLiteral("Müşteri Nosunu Şehir Parametrelerin Göre Ver"),
                             kit::DbCheckBox::TrueFalse));
    form->addRow(checkEditor(general, QStringLiteral("SOZ_T_G"), QStringLiteral("Açılışta Sözleşme Durumunu Güncelle "),
                             kit::DbCheckBox::TrueFalse));
    form->addRow(checkEditor(general, QStringLiteral("SITE_ONAY"),
                             QStringLiteral("Servis Kayıtlarını Siteye Otomatik Gönder"), kit::DbCheckBox::XEmpty));
    form->addRow(checkEditor(general, QStringLiteral("UYARI"), QStringLiteral("Uyarı Sistemini Aktif Et"),
                             kit::DbCheckBox::TrueFalse));

    // Report templates and the picture folder: a button that picks, beside the path.
    auto *files = new QGroupBox(QStringLiteral("Rapor ve Resim Yolları"), page);
    auto *fileGrid = new QGridLayout(files);
    // Returns the button unconnected, since a template and a folder need different click handlers.
    // The captures by reference are fine because the lambda is called only while the page is being
    // built.
    auto pathRow = [&](int row, const QString &column, const QString &caption, int width) {
        auto *b = named(new QPushButton(caption, files), column + QStringLiteral("Button"));
        fileGrid->addWidget(b, row, 0);
        fileGrid->addWidget(textEditor(files, column, width), row, 1);
        return b;
    };
    // Every row but the picture folder's picks a report template.
    const auto templateRow = [&](int row, const QString &column, const QString &caption, int width) {
        QPushButton *b = pathRow(row, column, caption, width);
        // The column is captured by value: the click comes long after this function has returned.
        connect(b, &QPushButton::clicked, this, [this, column] { chooseTemplate(column); });
        return b;
    };
    RAPORYOLButton = templateRow(0, QStringLiteral("RAPORYOL"), QStringLiteral("Servis Formu :"), 200);
    FATURA_YOLButton = templateRow(1, QStringLiteral("FATURA_YOL"), QStringLiteral("Fatura Formu :"), 255);
    TAHSILAT_YOLButton = templateRow(2, QStringLiteral("TAHSILAT_YOL"), QStringLiteral("Tahsilat Formu :"), 255);
    TEDIYE_YOLButton = templateRow(3, QStringLiteral("TEDIYE_YOL"), QStringLiteral("Tediye Formu :"), 255);
    // Uses pathRow directly, because this column holds a folder and not a .fr3 file.
    RESIMYOLButton = pathRow(4, QStringLiteral("RESIMYOL"), QStringLiteral("Resim Yol :"), 200);
    connect(RESIMYOLButton, &QPushButton::clicked, this, &Tparametrefrm::choosePictureFolder);
    fileGrid->setColumnStretch(1, 1);

    kaydetButton = named(new QPushButton(QStringLiteral("Kaydet"), page), QStringLiteral("kaydetButton"));
    cikisButton = named(new QPushButton(QStringLiteral("Çıkış"), page), QStringLiteral("cikisButton"));
    connect(kaydetButton, &QPushButton::clicked, this, &Tparametrefrm::kaydetClick);
    connect(cikisButton, &QPushButton::clicked, this, &QDialog::close);

    auto *columns = new QHBoxLayout;
    columns->addWidget(series);
    columns->addWidget(general, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydetButton);
    buttons->addWidget(cikisButton);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(columns);
    layout->addWidget(files);
    layout->addLayout(buttons);
    return page;
}

// Its "Kaydet" calls the same kaydetClick as the general page. Either button therefore saves the
// whole settings row, including changes made on the other tab.
QWidget *Tparametrefrm::buildStockPage()
{
    auto *page = named(new QWidget, QStringLiteral("stokSayfa"));

    auto *vat = new QGroupBox(QStringLiteral("Kdv "), page);
    auto *grid = new QGridLayout(vat);
    const std::pair<const char *, const char *> prices[] = {{"TOPTANKDV", "Toptan Fiyatı :"},
                                                            {"BAYIKDV", "Bayi Fiyatı :"},
                                                            {"MALIYETKDV", "Maliyet Fiyatı :"},
                                                            {"BIRIMFIYATKDV", "Birim Fiyat :"}};
    int r = 0;
    for (const auto &[column, caption] : prices) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), vat), r, 0);
        // These flags use the XEmpty mode, while the cost switch below uses TrueFalse; the two
        // modes are not interchangeable for whoever reads the columns.
        grid->addWidget(checkEditor(vat, QString::fromLatin1(column), QStringLiteral("Kdv Dahil"), kit::DbCheckBox::XEmpty),
                        r, 1);
        ++r;
    }

    auto *cost = checkEditor(page, QStringLiteral("MALIYETGUNCELLE"),
                             QStringLiteral("Alış Faturası Stok Kartının Maliyet Fiyatını Güncellesin"),
                             kit::DbCheckBox::TrueFalse);

    kaydetButton2 = named(new QPushButton(QStringLiteral("Kaydet"), page), QStringLiteral("kaydetButton2"));
    cikisButton2 = named(new QPushButton(QStringLiteral("Çıkış"), page), QStringLiteral("cikisButton2"));
    connect(kaydetButton2, &QPushButton::clicked, this, &Tparametrefrm::kaydetClick);
    connect(cikisButton2, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydetButton2);
    buttons->addWidget(cikisButton2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(vat);
    layout->addWidget(cost);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Has no "Kaydet" for the settings row, because its rows belong to another dataset and are written
// by the grid and the three tool buttons.
QWidget *Tparametrefrm::buildInvoicePage()
{
    auto *page = named(new QWidget, QStringLiteral("faturaSayfa"));
    auto *group = new QGroupBox(QStringLiteral("Tevkifat Parametreleri "), page);

    auto tool = [group](const QString &text, const char *name) {
        auto *b = named(new QToolButton(group), QString::fromLatin1(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    tevkifatEkleButton = tool(QStringLiteral("Insert Record"), "tevkifatEkleButton");
    tevkifatSilButton = tool(QStringLiteral("Delete"), "tevkifatSilButton");
    tevkifatKaydetButton = tool(QStringLiteral("Save"), "tevkifatKaydetButton");
    connect(tevkifatEkleButton, &QToolButton::clicked, this, &Tparametrefrm::tevkifatEkleClick);
    connect(tevkifatSilButton, &QToolButton::clicked, this, &Tparametrefrm::tevkifatSilClick);
    connect(tevkifatKaydetButton, &QToolButton::clicked, this, &Tparametrefrm::tevkifatKaydetClick);

    kit::Dataset *ds = withholdings();
    tevkifatGrid = named(new QTableView(group), QStringLiteral("tevkifatGrid"));
    // Owned by the form, since a QTableView does not take ownership of its model.
    m_tevkifatModel = new WithholdingModel(ds, this);
    // setModel creates the selection model, so the connection to currentRowChanged further down
    // has to come after it.
    tevkifatGrid->setModel(m_tevkifatModel);
    tevkifatGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tevkifatGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tevkifatGrid->verticalHeader()->hide();
    kit::showColumns(tevkifatGrid, m_tevkifatModel,
                     {{"TEVKIFATACIKLAMA", "Başlık"}, {"TEVKIFATPAY", "Pay"}, {"TEVKIFATPAYDA", "Payda"}},
                     true);
    tevkifatGrid->horizontalHeader()->setStretchLastSection(true);
    // The dataset's field index serves as the column number, which works because the model's
    // columns stand in the order of the fields.
    tevkifatGrid->setColumnWidth(ds->fieldIndex(QStringLiteral("TEVKIFATACIKLAMA")), 240);

    // The grid's current row is the dataset's current row.
    connect(tevkifatGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [ds](const QModelIndex &current) {
                // The row comparison ends the round trip: setRow can signal currentChanged, which
                // calls syncGridToDataset, which returns when both sides agree.
                if (current.isValid() && current.row() != ds->row()) {
                    // Caught here because an exception must not travel through Qt's signal
                    // delivery.
                    try {
                        ds->setRow(current.row());
                    } catch (const std::exception &e) {
                        kit::Msg::dbError(e);
                    }
                }
            });
    // The dataset outlives the form. With this as the context object, both connections end when
    // the form is destroyed.
    connect(ds, &kit::Dataset::currentChanged, this, [this] { syncGridToDataset(); });
    connect(ds, &kit::Dataset::reset, this, [this] { syncGridToDataset(); });
    // The dataset may already stand on a row, and no signal will announce that one.
    syncGridToDataset();

    auto *tools = new QHBoxLayout;
    tools->addWidget(tevkifatEkleButton);
    tools->addWidget(tevkifatSilButton);
    tools->addWidget(tevkifatKaydetButton);
    tools->addStretch();
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(tools);
    groupLayout->addWidget(tevkifatGrid, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group, 1);
    return page;
}

// Moves the grid to the dataset's row; the opposite direction is handled by the currentRowChanged
// connection in buildInvoicePage.
void Tparametrefrm::syncGridToDataset()
{
    const int r = withholdings()->row();
    // Covers an empty table, where there is no current row, and a row that the model does not
    // hold.
    if (r < 0 || r >= m_tevkifatModel->rowCount()) return;
    const QModelIndex current = tevkifatGrid->currentIndex();
    // Leaving early keeps the cell the user is in; setting the index again would jump back to the
    // title column.
    if (current.isValid() && current.row() == r) return;
    const int col = withholdings()->fieldIndex(QStringLiteral("TEVKIFATACIKLAMA"));
    // fieldIndex may give a negative number for an unknown column; max turns that into column 0,
    // so the index stays valid.
    tevkifatGrid->setCurrentIndex(m_tevkifatModel->index(r, std::max(col, 0)));
}

// Called by kaydetClick between edit() and post(), so a correction is saved together with the
// user's changes. A column is assigned only when its value is out of range.
void Tparametrefrm::applyMinimums(kit::Dataset &row)
{
    // The customer list's LIMIT: an empty list is never what the user meant.
    for (const QString &column : {QStringLiteral("MAX_MUSTERI"), QStringLiteral("MAX_SERVIS")}) {
        const kit::Field f = row.fieldByName(column);
        // A limit of 0 or less becomes 20, while 1 is kept as typed.
        if (f.asInteger() < 1) f.setValue(20);
    }
    // The spin box shows a stored -1 as 0; this makes the saved row agree with what is shown.
    const kit::Field hane = row.fieldByName(QStringLiteral("HANE"));
    if (hane.asInteger() < 0) hane.setValue(0);
}

// Saves in three stages: post and commit, read the row again, then show the notice. A failure in
// one stage ends the method, so the notice appears only after both the save and the reading have
// worked.
void Tparametrefrm::kaydetClick()
{
    kit::Dataset *p = settingsRow();
    try {
        // Declared inside the try block, so it is destroyed before the handler runs and the
        // refresh there is not part of it.
        kit::Transaction t(DataModule1->baglanti1);
        // Typing in a bound editor may already have put the row into edit state; edit() is needed
        // only when nothing was changed, so that applyMinimums can assign.
        if (!p->isEditing()) p->edit();
        applyMinimums(*p);
        p->post();   // writes only the columns that changed
        t.commit();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // A refused post keeps the typed values for another try; a refused
        // commit leaves the row in memory ahead of the table: read it again.
        if (!p->isEditing()) {
            // A second failure is swallowed on purpose of the flow: the user has already seen the
            // first error, which is the one that explains the refused save.
            try {
                p->refresh();
            } catch (const std::exception &) {
            }
        }
        return;
    }
    try {
        p->refresh();   // also shows counters other workstations have raised meanwhile
    } catch (const std::exception &e) {
        // The save is already committed here; the message concerns only reading the row back.
        kit::Msg::dbError(e);
        return;
    }
    Tkayitfrm::showNotice();
}

void Tparametrefrm::formClose()
{
    // The editors change the shared row in memory; what was not saved with
    // "Kaydet" is dropped so no other form reads (or writes) it.
    settingsRow()->cancel();
    // Drops a withholding row still being edited; cell edits and rows already posted stay in the
    // table.
    withholdings()->cancel();
}

// Puts the chosen file into the given column of the settings row. The change stays in memory until
// "Kaydet" and is lost if the form is closed first.
void Tparametrefrm::chooseTemplate(const QString &column)
{
    kit::Dataset *p = settingsRow();
    const QString current = p->fieldByName(column).asString();
    // Opens the dialog beside the current template: "D:\Formlar\servis.fr3" starts in D:\Formlar
    // if that folder exists. An empty column goes straight to the Rapor folder under appHome().
    const QString start = existingFolder(current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                         kit::appHome() + QStringLiteral("/Rapor"));
    const QString file = chooseTemplateFile(this, start);
    // Returning before edit() leaves the row untouched when the user cancels.
    if (file.isEmpty()) return;
    p->edit();
    // Qt's dialogs return forward slashes; on Windows "C:/Rapor/a.fr3" is stored as
    // "C:\Rapor\a.fr3".
    p->fieldByName(column).setValue(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

void Tparametrefrm::choosePictureFolder()
{
    kit::Dataset *p = settingsRow();
    // The column holds the folder itself, so it is tested directly, without cutting off a file
    // name as chooseTemplate does.
    const QString start =
        existingFolder(p->fieldByName(QStringLiteral("RESIMYOL")).asString(), kit::appHome() + QStringLiteral("/Resim"));
    const QString folder = chooseFolder(this, start);
    if (folder.isEmpty()) return;
    p->edit();
    p->fieldByName(QStringLiteral("RESIMYOL")).setValue(QDir::toNativeSeparators(folder));
}

void Tparametrefrm::tevkifatEkleClick()
{
    kit::Dataset *ds = withholdings();
    try {
        // The grid shows stored rows only: the new row is stored empty at
        // once and then filled in place.
        ds->append();
        ds->fieldByName(QStringLiteral("TEVKIFATACIKLAMA")).setValue(QString());
        ds->post();
    } catch (const std::exception &e) {
        // Takes the half-added row back before the message, so that no pending row is left behind
        // a refused insert.
        ds->cancel();
        kit::Msg::dbError(e);
        return;
    }
    // Brings the grid to the stored row before it gets the focus; otherwise typing could go into
    // the row that was current before.
    syncGridToDataset();
    tevkifatGrid->setFocus();   // typing starts editing the new row's title
}

// Deletes the current row at once, without asking and independently of "Kaydet".
void Tparametrefrm::tevkifatSilClick()
{
    kit::Dataset *ds = withholdings();
    // Nothing to do on an empty table, unless a row is being edited: that one is still passed on
    // to deleteRecord.
    if (ds->isEmpty() && !ds->isEditing()) return;
    try {
        ds->deleteRecord();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

// Posts what is still pending in the dataset; finished cell edits have already been written by
// WithholdingModel. After a refusal nothing is cancelled here, unlike in the grid's own setData.
void Tparametrefrm::tevkifatKaydetClick()
{
    try {
        withholdings()->post();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}
