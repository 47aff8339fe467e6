/*
 * Shows the approved counts in a read-only grid and fetches the lines of a count when its row is
 * opened. The constructor builds the window and the head query without opening it; openFromMenu()
 * then opens the query and shows the window. The detail callback takes the REFNO of the opened row
 * from that same head query, so both grids depend on it. The carry-over button uses neither grid:
 * it hands the work to StockCount and reports the outcome.
 */
#include "stock/forms/sayimlisteform.h"

#include "data/datamodule1.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "stock/stockcount.h"

#include <QApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks DataModule1 up on each call, so nothing here touches it while static objects are being
// initialised.
kit::Connection &conn() { return DataModule1->baglanti1; }

// Field name and caption of each detail column, in display order. The names are plain ASCII and go
// through fromLatin1; the captions hold Turkish letters and need fromUtf8, or they would come out
// garbled.
const std::pair<const char *, const char *> LineColumns[] = {
    {"STOK_KODU", "Stok Kodu"}, {"STOK_ADI", "Stok Adı"}, {"BIRIMI", "Birimi"},          {"MARKA", "Marka"},
    {"MODEL", "Model"},         {"BAKIYE", "Bakiye"},     {"YENI_BAKIYE", "Yeni Bakiye"}, {"FARK", "Fark"}};

} // namespace

Tsayimlistefrm::Tsayimlistefrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("sayimlistefrm"));
    setWindowTitle(QStringLiteral("Sayım Listesi"));
    resize(1000, 620);
    // Left closed here, so that a failing query surfaces in openFromMenu(), which catches it.
    sqlsayimust = new kit::SqlQuery(&conn(), QStringLiteral("sqlsayimust"), stock::StockCount::headsStatement(), this);

    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("SAYIM LİSTESİ"), 1.4);
    sayimustgrid = new kit::Grid(this);
    sayimustgrid->setObjectName(QStringLiteral("sayimustgrid"));
    sayimustgrid->setViewName(QStringLiteral("sayimustgrid"));
    sayimustgrid->addColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"));
    sayimustgrid->addColumn(QStringLiteral("SAAT"), QStringLiteral("Saat"));
    sayimustgrid->addColumn(QStringLiteral("PERSONEL"), QStringLiteral("Sayımı Yapan"));
    sayimustgrid->setDataset(sqlsayimust);
    sayimustgrid->setReadOnly(true);
    sayimustgrid->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    // A null time converts to an invalid QTime, whose text is empty, so the cell stays blank;
    // 09:05:30 shows as 09:05.
    sayimustgrid->setFormatter(QStringLiteral("SAAT"), [](const QVariant &v) { return v.toTime().toString(QStringLiteral("HH:mm")); });
    sayimustgrid->setDetail(
        [this](int row) {
            auto lines = std::make_unique<kit::SqlQuery>(&conn(), QStringLiteral("sqlsayimalt"),
                                                         stock::StockCount::linesStatement());
            // The row number counts rows of sqlsayimust, so REFNO has to be read from that query.
            // The parameter must be set before open(), which runs the statement with it.
            lines->setParam(0, sqlsayimust->valueAt(row, sqlsayimust->fieldIndex(QStringLiteral("REFNO"))));
            lines->open();
            return std::unique_ptr<kit::Dataset>(std::move(lines));
        },
        [](kit::Grid &detail) {
            detail.setObjectName(QStringLiteral("sayimaltgrid"));
            detail.setViewName(QStringLiteral("sayimaltgrid"));
            for (const auto &[f, c] : LineColumns) detail.addColumn(QString::fromLatin1(f), QString::fromUtf8(c));
            for (const char *f : {"BAKIYE", "YENI_BAKIYE", "FARK"})
                detail.setDisplayFormat(QString::fromLatin1(f), kit::quantityPattern());
            detail.setColumnWidth(QStringLiteral("STOK_ADI"), 220);
            // Comes after the columns and the default width; set later, the 220 would replace a
            // restored width.
            detail.restoreLayout();
        });
    sayimustgrid->restoreLayout();

    aktarBtn = kit::formButton(this, "aktarBtn", QStringLiteral("Sayım Bakiyelerini Aktar"));
    cikisBtn = kit::formButton(this, "cikisBtn", QStringLiteral("Çıkış"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(aktarBtn);
    buttons->addStretch(1);
    buttons->addWidget(cikisBtn);
    auto *col = new QVBoxLayout(this);
    col->addWidget(heading);
    col->addWidget(sayimustgrid, 1);
    col->addLayout(buttons);

    connect(aktarBtn, &QPushButton::clicked, this, &Tsayimlistefrm::aktarClick);
    connect(cikisBtn, &QPushButton::clicked, this, &QDialog::close);
}

void Tsayimlistefrm::openFromMenu()
{
    auto *f = new Tsayimlistefrm(QApplication::activeWindow());
    f->setDeleteOnClose(true);
    try {
        f->sqlsayimust->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        // The window was never shown, so no closing will free it; it has to be deleted here.
        delete f;
        return;
    }
    f->showModal();
}

// An exception is shown and ends the slot, so the completion notice appears only after carryOver()
// has returned normally. The window stays open either way.
void Tsayimlistefrm::aktarClick()
{
    try {
        stock::StockCount(conn()).carryOver();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    kit::Msg::notice(QStringLiteral("Sayım Tamamlandı"));
}
