/*
 * Shows the reminder rows held in DataModule1's hafizauyari and turns clicks on them into actions.
 * A click in the reference cell opens the cheque card or, through a registered callback, the
 * invoice; the button column hides the row, after which rebuild() refills the table. Both handlers
 * take a dataset row and read its ISLEM and REFNO to know which record is meant. open() displays
 * what the table already holds; it does not fill it.
 */
#include "shell/forms/uyariform.h"

#include "cheques/forms/chequeopeners.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "shell/reminders.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tuyarifrm *uyarifrm = nullptr;

namespace {

const QString RefNo = QStringLiteral("REFNO");
const QString Hide = QStringLiteral("GIZLE");

// A function-local static is created on first use, so a reopener can be registered even during
// static initialisation elsewhere.
Tuyarifrm::InvoiceReopener &invoiceReopener()
{
    static Tuyarifrm::InvoiceReopener reopener;
    return reopener;
}

// The colour of the due text: come, gone or near.
QVariant dueColour(const QString &text)
{
    // Only the ending counts, including its leading space: "12 Vadesi Geldi." matches, but "Vadesi
    // Geldi." with nothing before it does not. Other text returns an invalid QVariant, which sets
    // no colour.
    if (text.endsWith(u" Vadesi Geldi.")) return QColor(0, 128, 0);
    if (text.endsWith(u" Vadesi Geçti.")) return QColor(255, 0, 0);
    if (text.endsWith(u" Vadesi Yaklaşıyor.")) return QColor(221, 111, 0);
    return {};
}

} // namespace

Tuyarifrm::Tuyarifrm(QWidget *parent) : kit::Form(parent)
{
    uyarifrm = this;
    setObjectName(QStringLiteral("uyarifrm"));
    setWindowTitle(QStringLiteral("UYARI"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("UYARINIZ VAR!"), 1.4);

    kit::Grid *g = cxGrid1DBTableView1 = new kit::Grid(this);
    g->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    g->setAutoSaveLayout(false);
    g->setDataset(DataModule1->hafizauyari);
    const std::pair<const char *, const char *> columns[] = {{"VADE_TARIH", "Vade Tarihi"}, {"REFNO", "Ref No"},
                                                             {"ISLEM", "İşlem"},           {"ACIKLAMA", "Açıklama"},
                                                             {"DURUM", "Durum"},           {"TUTAR", "Tutar"}};
    for (const auto &[field, caption] : columns) g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    // Carries no data from the table; it gives the "Gizle" buttons of the ButtonColumn below a
    // column to sit in.
    g->addComputedColumn(Hide, kit::ComputedKind::Blank, QStringLiteral(" "));
    g->setDisplayFormat(QStringLiteral("VADE_TARIH"), QStringLiteral("dd.MM.yyyy"));
    g->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00;-,0.00"));
    g->setSummary(QStringLiteral("TUTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    g->setFooterVisible(true);
    g->setReadOnly(true);
    g->header()->setSectionsMovable(false);
    g->setColumnsAutoWidth(true);
    // The style goes by field name, not by column position. An empty QVariant means no special
    // style for that cell and role.
    g->setCellStyle([g](int row, int col, int role) -> QVariant {
        const QString field = g->model()->fieldName(col);
        if (field == RefNo) {
            // The reference reads as a link: a click on it opens the row.
            if (role == Qt::ForegroundRole) return QColor(0, 0, 238);
            if (role == Qt::FontRole) {
                QFont f = g->view()->font();
                f.setUnderline(true);
                return f;
            }
        } else if (field == u"ACIKLAMA" && role == Qt::ForegroundRole) {
            return dueColour(g->dataset()->valueAt(row, col).toString());
        }
        return {};
    });
    auto *hide = new kit::ButtonColumn(g, Hide, QStringLiteral("Gizle"));
    connect(hide, &kit::ButtonColumn::clicked, this, &Tuyarifrm::gizleClick);
    connect(g->view(), &QTableView::clicked, this, [this, g](const QModelIndex &index) {
        // The view's row number is not used directly: refNoClick() reads by dataset row, which
        // this role supplies, and a negative value is ignored.
        const int row = index.data(kit::GridModel::DatasetRowRole).toInt();
        if (row >= 0 && g->model()->fieldName(index.column()) == RefNo) refNoClick(row);
    });

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış [Esc]"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &QWidget::close);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(g, 1);
    lay->addLayout(kit::buttonRow({}, RzBitBtn1));
    resize(900, 420);
}

Tuyarifrm::~Tuyarifrm()
{
    if (uyarifrm == this) uyarifrm = nullptr;
}

void Tuyarifrm::open(const QString &host, const QString &ip)
{
    auto *f = new Tuyarifrm;
    f->setDeleteOnClose(true);
    // HOST and IP are set before showModal(), since a click while the form is up hands the form to
    // the invoice reopener.
    f->HOST = host;
    f->IP = ip;
    f->showModal();
}

void Tuyarifrm::registerInvoiceReopener(InvoiceReopener reopener) { invoiceReopener() = std::move(reopener); }

void Tuyarifrm::refNoClick(int row)
{
    kit::Dataset *rows = DataModule1->hafizauyari;
    const QString islem = rows->valueAt(row, rows->fieldIndex(QStringLiteral("ISLEM"))).toString();
    const QString refNo = rows->valueAt(row, rows->fieldIndex(RefNo)).toString();
    if (reminders::isChequeRow(islem)) {
        // Read afresh: the card shows the cheque as it is stored now.
        cheques::openStoredPaper(cheques::PaperTable::Cheques, refNo, this);
    } else if ((islem == u"Satış Faturası" || islem == u"Alış Faturası") && invoiceReopener()) {
        // The call uses a copy, so registering another reopener while this one runs does not
        // destroy the function being executed.
        const InvoiceReopener reopen = invoiceReopener();
        reopen(*this, islem, refNo);
    }
}

void Tuyarifrm::gizleClick(int row)
{
    kit::Dataset *rows = DataModule1->hafizauyari;
    const QString islem = rows->valueAt(row, rows->fieldIndex(QStringLiteral("ISLEM"))).toString();
    const QString refNo = rows->valueAt(row, rows->fieldIndex(RefNo)).toString();
    try {
        // If hiding fails, the error is shown and the list stays as it was; it is refilled only
        // after success.
        reminders::hide(DataModule1->baglanti1, refNo, islem);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    rebuild();
}

void Tuyarifrm::rebuild()
{
    // The list is filled without the grid following each row, then shown once.
    TDataModule1 &dm = *DataModule1;
    cxGrid1DBTableView1->setDataset(nullptr);
    try {
        reminders::fillVisibleList(dm.baglanti1, *dm.hafizauyari, QDate::currentDate());
        dm.hafizauyari->first();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    // Runs after a failure as well; otherwise the grid would stay without a dataset.
    cxGrid1DBTableView1->setDataset(dm.hafizauyari);
}
