/*
 * Lists the vehicles one part fits and lets the user add or change them. The helpers in namespace
 * stock build the table, fill it from the fitment service and build the grid, and the read-only
 * vehicle list uses the same three. Rows are not edited in the grid: a button opens
 * Tstokaraceklefrm, which writes to the database, and the table is then read anew. STOK_KODU has
 * to be set before readRows, as open does.
 */
#include "stock/forms/stokaraclarform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "stock/fitments.h"
#include "stock/forms/stokaracekleform.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tstokaraclarfrm *stokaraclarfrm = nullptr;

namespace stock {

kit::MemTable *fitmentTable(QObject *parent)
{
    using kit::FieldType;
    return new kit::MemTable(QStringLiteral("sqlaraclar"),
                             {{QStringLiteral("SN"), FieldType::Integer, 0, {}},
                              {QStringLiteral("STOK_KODU"), FieldType::String, 25, {}},
                              {QStringLiteral("MARKA"), FieldType::String, 50, {}},
                              {QStringLiteral("MODEL"), FieldType::String, 50, {}},
                              {QStringLiteral("YILI"), FieldType::String, 10, {}},
                              {QStringLiteral("OZELLIK"), FieldType::String, 200, {}}},
                             parent);
}

// The rows are fetched into a vector before the table is touched. When the fetch fails, the table
// keeps what it showed, the user is told and the result is false.
bool readFitments(kit::MemTable &table, const QString &code)
{
    std::vector<Fitment> rows;
    try {
        rows = Fitments(DataModule1->baglanti1).of(code);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return false;
    }
    table.close();
    table.open();
    for (const Fitment &f : rows) {
        table.append();
        table[QStringLiteral("SN")].setValue(f.sn);
        table[QStringLiteral("STOK_KODU")].setValue(f.code);
        table[QStringLiteral("MARKA")].setValue(f.make);
        table[QStringLiteral("MODEL")].setValue(f.model);
        table[QStringLiteral("YILI")].setValue(f.year);
        table[QStringLiteral("OZELLIK")].setValue(f.feature);
        table.post();
    }
    // Filling leaves the table on the last appended row; this brings it back to the top.
    table.first();
    return true;
}

kit::Grid *fitmentGrid(QWidget *parent, kit::MemTable *table, const QString &viewName)
{
    auto *g = new kit::Grid(parent);
    g->setObjectName(QStringLiteral("cxGrid1"));
    g->setViewName(viewName);
    g->setDataset(table);
    // The first element is written as std::pair because it alone gives the list its element type;
    // the bare braces after it are converted to that type. Captions go through fromUtf8 since they
    // hold Turkish letters, while the field names are plain ASCII.
    for (const auto &[field, caption] : {std::pair{"MARKA", "Marka"}, {"MODEL", "Model"}, {"YILI", "Yılı"},
                                         {"OZELLIK", "Özellik"}})
        g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    g->setColumnWidth(QStringLiteral("MARKA"), 140);
    g->setColumnWidth(QStringLiteral("MODEL"), 140);
    g->setColumnWidth(QStringLiteral("YILI"), 70);
    g->setColumnWidth(QStringLiteral("OZELLIK"), 230);
    g->setReadOnly(true);
    return g;
}

} // namespace stock

Tstokaraclarfrm::Tstokaraclarfrm(QWidget *parent) : kit::Form(parent)
{
    stokaraclarfrm = this;
    setObjectName(QStringLiteral("stokaraclarfrm"));
    setWindowTitle(QStringLiteral("Araç Bilgileri"));
    setDeleteOnClose(true);

    sqlaraclar = stock::fitmentTable(this);
    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("Parçanın Kullanıldığı Araçlar"), 1.3);
    cxGrid1 = stock::fitmentGrid(this, sqlaraclar, QStringLiteral("stokaraclargrid"));
    const QString buttons = QStringLiteral("Duzenle");
    // The button column belongs to no field of the table, so it is added as a blank computed
    // column first; ButtonColumn then attaches to it by the same name.
    cxGrid1->addComputedColumn(buttons, kit::ComputedKind::Blank);
    cxGrid1->setColumnWidth(buttons, 90);
    auto *edit = new kit::ButtonColumn(cxGrid1, buttons, QStringLiteral("Düzenle"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Ekle"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(720, 420);

    connect(edit, &kit::ButtonColumn::clicked, this, &Tstokaraclarfrm::DuzenleClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tstokaraclarfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tstokaraclarfrm::~Tstokaraclarfrm()
{
    if (stokaraclarfrm == this) stokaraclarfrm = nullptr;
}

// The window is shown even when the rows cannot be read, because readRows drops the result of
// readFitments; the user has had the message by then.
void Tstokaraclarfrm::open(const QString &code, QWidget *parent)
{
    auto *f = new Tstokaraclarfrm(parent);
    f->STOK_KODU = code;
    f->readRows();
    f->showModal();
}

void Tstokaraclarfrm::readRows() { stock::readFitments(*sqlaraclar, STOK_KODU); }

void Tstokaraclarfrm::RzBitBtn1Click()
{
    // The edit form deletes itself on close, so it is not asked afterwards whether it saved. The
    // rows are read again in either case.
    Tstokaraceklefrm::createNew(STOK_KODU, this)->showModal();
    readRows();
}

void Tstokaraclarfrm::DuzenleClick(int row)
{
    // Guards against a row number outside the table, including one below zero, before the cells
    // are read.
    if (row < 0 || row >= sqlaraclar->recordCount()) return;
    const auto text = [&](const char *field) { return sqlaraclar->valueAt(row, sqlaraclar->fieldIndex(QLatin1String(field))).toString(); };
    stock::Fitment f;
    // SN identifies the row for the later update, so it travels with the texts into
    // createExisting. The values come from the clicked row, not from the table's current record.
    f.sn = sqlaraclar->valueAt(row, sqlaraclar->fieldIndex(QStringLiteral("SN"))).toInt();
    f.code = text("STOK_KODU");
    f.make = text("MARKA");
    f.model = text("MODEL");
    f.year = text("YILI");
    f.feature = text("OZELLIK");
    Tstokaraceklefrm::createExisting(f, this)->showModal();
    readRows();
}
