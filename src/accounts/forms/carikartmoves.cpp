// The customer card's account movements: the grid over DataModule1's
// sqlhesaphareket with the running balance, and its pop-up menu.
#include "accounts/forms/carikartform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace {

// The list's export codes: 13 Excel, 14 Html, 15 Xml.
constexpr int ExportCode = 13;
const QString RowNumber = QStringLiteral("SIRANO");
const QString Balance = QStringLiteral("Column1");        // chosen by the user, thousands separated
const QString TotalBalance = QStringLiteral("TotalBakiye");
const QString RowButtons = QStringLiteral("Column2");

} // namespace

void TCariKart_Frm::buildMovementGrid(QWidget *page)
{
    kit::Grid *g = hesaphareketgrid = new kit::Grid(page);
    g->setObjectName(QStringLiteral("hesaphareketgrid"));
    g->setViewName(QStringLiteral("hesaphareketgrid"));
    kit::SqlQuery *moves = DataModule1 ? DataModule1->sqlhesaphareket : nullptr;
    g->setDataset(moves);
    g->addComputedColumn(RowNumber, kit::ComputedKind::RowNumber);
    const std::tuple<const char *, const char *, bool> cols[] = {
        {"DURUM", "Durum", true},         {"TARIH", "Tarih", true},          {"VADETARIHI", "Vade", true},
        {"ISLEMTURU", "İşlem Türü", true}, {"ISLEM", "Ödeme", true},        {"ISLEMNO", "İşlem No", true},
        {"PLAKA_NO", "Plaka", true},      {"ACIKLAMA", "Açıklama", true},   {"BORC", "Borç", true},
        {"ALACAK", "Alacak", true},       {"NAKIT", "Nakit", false},        {"BANKA", "Banka", false},
        {"DEVIRBAKIYE", "Devir Bakiye", false}};
    for (const auto &[field, cap, visible] : cols) g->addColumn(QString::fromLatin1(field), QString::fromUtf8(cap), visible);
    // The signed amount of each row (BAKIYE) is only the source of the
    // running balance: it is no column of the list.
    const QString amount = QStringLiteral("BAKIYE");
    g->addComputedColumn(Balance, kit::ComputedKind::RunningSum, QStringLiteral("Bakiye"), false, amount);
    g->addComputedColumn(TotalBalance, kit::ComputedKind::RunningSum, QString(), true, amount);
    g->addComputedColumn(RowButtons, kit::ComputedKind::Blank);
    g->addColumn(QStringLiteral("SAAT"), QStringLiteral("SAAT"));

    g->setDisplayFormat(Balance, QStringLiteral(",0.00"));
    g->setDisplayFormat(TotalBalance, QStringLiteral("0.00"));
    for (const char *f : {"BORC", "ALACAK"}) {
        g->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00 TL;-,0.00 TL"));
        g->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00 TL"));
    }
    g->setColumnWidth(RowButtons, 150);
    // The page's width shared: the texts give way before an amount leaves the view.
    g->setColumnsAutoWidth(true);
    // "Düzenle" and "Sil" on every row (a double click is "Düzenle").
    auto *buttons = new kit::ButtonColumn(g, RowButtons, QStringList{QStringLiteral("Düzenle"), QStringLiteral("Sil")});
    connect(buttons, &kit::ButtonColumn::buttonClicked, this, &TCariKart_Frm::hesaphareketgridColumn2PropertiesButtonClick);
    connect(g, &kit::Grid::rowDoubleClicked, this, &TCariKart_Frm::hesaphareketgridDblClick);

    // In date order as read, the kind of posting the only filter, and the
    // filter narrows the dataset itself (the count and the balances follow it).
    g->setUserSortable(false);
    g->setFilterableColumns({QStringLiteral("ISLEMTURU")});
    g->setFilterAppliesToDataset(true);
    g->setFilterRowVisible(true);
    g->setReadOnly(true);
    g->setFooterVisible(true);
    g->view()->setAlternatingRowColors(false);
    QPalette pal = g->view()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    g->view()->setPalette(pal);
    QFont bold = g->header()->font();
    bold.setBold(true);
    g->header()->setFont(bold);
    g->setCellStyle([g](int row, int col, int role) -> QVariant {
        if (col != g->model()->columnOf(QStringLiteral("DURUM"))) return {};
        if (role == Qt::FontRole) {
            QFont f = g->view()->font();
            f.setBold(true);
            return f;
        }
        if (role != Qt::ForegroundRole) return {};
        const bool credit = g->dataset()->valueAt(row, col).toString() == u"A";
        return credit ? QColor(205, 102, 0) : QColor(0, 205, 102);
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    HareketiptalEt1 = PopupMenu1->addAction(QStringLiteral("Hareketi İptal Et"));
    HareketiptalEt1->setObjectName(QStringLiteral("HareketiptalEt1"));
    HareketiptalEt1->setEnabled(false);
    connect(HareketiptalEt1, &QAction::triggered, this, &TCariKart_Frm::HareketiptalEt1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TCariKart_Frm::PopupMenu1Popup);
    int code = ExportCode;
    for (const char *c : {"Listeyi Excel'e Gönder", "Listeyi Html'e Gönder", "Listeyi Xml'e Gönder"}) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(c));
        connect(a, &QAction::triggered, this, [code] { Tgonderyolfrm::gonder(code); });
        ++code;
    }
    g->setRowContextMenu(PopupMenu1);
    Tgonderyolfrm::registerGrid(ExportCode, g);
    // The count under the list follows its rows: a re-read after a change,
    // a filter on the kind of posting.
    const auto recount = [this] {
        if (cxPageControl1 && cxPageControl1->currentIndex() == 3) cxPageControl1Change();
    };
    connect(g->model(), &QAbstractItemModel::modelReset, this, recount);
    connect(g, &kit::Grid::filterChanged, this, recount);
}
