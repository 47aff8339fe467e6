/*
 * Lets the user edit provinces directly in a grid over DataModule1->sehir and opens the district
 * form for a chosen one. Buttons and keys share the same handlers: Enter past the last cell ends
 * in RzBitBtn1Click, and Space on the button column ends in ilceButtonClick. m_rows adds the rows
 * and is called again on closing to drop the ones left blank. DataModule1 must exist before the
 * form is built, because the grid is attached in the constructor.
 */
#include "shell/forms/sehirform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "shell/definitions.h"
#include "shell/forms/ilceform.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tsehirfrm *sehirfrm = nullptr;

namespace {
const QString kName = QStringLiteral("il_adi");
const QString kId = QStringLiteral("id");
const QString kSN = QStringLiteral("SN");
}

Tsehirfrm::Tsehirfrm(QWidget *parent) : kit::Form(parent)
{
    sehirfrm = this;
    setObjectName(QStringLiteral("sehirfrm"));
    setWindowTitle(QStringLiteral("ŞEHİR TANIMLA"));
    setDeleteOnClose(true);
    resize(400, 520);

    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("Şehir Tanımı"), 1.3);

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("sehirfrm_liste"));
    cxGrid1->setDataset(DataModule1->sehir);
    cxGrid1->setColumns({kName, kId});
    cxGrid1->setCaption(kName, QStringLiteral("Şehir"));
    cxGrid1->setColumnEditable(kName, true);
    cxGrid1->setCaption(kId, QStringLiteral("İlçe Ekle"));
    // The column is there only to carry the district button, so the id number behind it is shown
    // as empty text.
    cxGrid1->setFormatter(kId, [](const QVariant &) { return QString(); });
    cxGrid1->setColumnWidth(kId, 80);
    cxGrid1->restoreLayout();
    m_districtButtons = new kit::ButtonColumn(cxGrid1, kId, QStringLiteral("İlçe"));
    m_rows = new kit::RowAppender(cxGrid1, DataModule1->sehir, {kName}, this);
    // Key presses go to the focused table, not to the form, so the filter is needed to see Enter
    // and Space before the table handles them.
    cxGrid1->view()->installEventFilter(this);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Yeni"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Sil"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2}, RzBitBtn3));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsehirfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tsehirfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
    connect(m_districtButtons, &kit::ButtonColumn::clicked, this, &Tsehirfrm::ilceButtonClick);
}

Tsehirfrm::~Tsehirfrm()
{
    // A second form may have taken over the global pointer meanwhile; only the form it still
    // points to may clear it.
    if (sehirfrm == this) sehirfrm = nullptr;
}

void Tsehirfrm::RzBitBtn1Click()
{
    try {
        m_rows->appendRow();
    } catch (const std::exception &e) {
        // A failed append can leave the dataset in the middle of an edit; cancelling ends that
        // before the message is shown.
        if (DataModule1->sehir->isEditing()) DataModule1->sehir->cancel();
        kit::Msg::dbError(e);
    }
}

// A province goes with its districts: with districts filed under it the user
// is asked first, and both go in one transaction.
void Tsehirfrm::RzBitBtn2Click()
{
    kit::Dataset *cities = DataModule1->sehir;
    if (!cities->isActive() || cities->isEmpty()) return;
    kit::Connection &db = DataModule1->baglanti1;
    try {
        if (cities->isEditing()) cities->cancel();
        const qint64 sn = cities->fieldByName(kSN).asLargeInt();
        QVariant id = cities->fieldByName(kId).value();
        // The loaded row may not carry an id yet. It is then looked up by SN, since the district
        // count and the deletion both need it.
        if (id.isNull()) id = definitions::provinceId(db, sn);
        if (definitions::districtCount(db, id) > 0
            && !kit::Msg::ask(QStringLiteral("Şehir ve Şehre Ait Tüm İlçeler Silinecek!\r"
                                             "Devam Etmek İstiyor musunuz?")))
            return;
        definitions::deleteProvince(db, sn, id);
        // The deletion ran on the connection and not through the datasets, so both would go on
        // showing the removed rows. The district list is refreshed only if it is open.
        cities->refresh();
        if (DataModule1->ilce->isActive()) DataModule1->ilce->refresh();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

void Tsehirfrm::ilceButtonClick(int datasetRow)
{
    kit::Dataset *cities = DataModule1->sehir;
    // The row number also comes from the grid's current position by way of the Space key, so a
    // negative or outdated number has to be turned away here.
    if (!cities->isActive() || datasetRow < 0 || datasetRow >= cities->recordCount()) return;
    QVariant id;
    try {
        // A name still being typed is saved before its districts are opened.
        if (cities->isEditing()) cities->post();
        cities->setRow(datasetRow);
        id = cities->fieldByName(kId).value();
        // A row without an id is read again from the database. SN is noted beforehand, because the
        // refresh can move the current row and locate has to find the same province again.
        if (id.isNull()) {
            const qint64 sn = cities->fieldByName(kSN).asLargeInt();
            cities->refresh();
            cities->locate(kSN, sn);
            id = cities->fieldByName(kId).value();
        }
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    // With no id even after the reread there is nothing to file districts under, so the district
    // form does not open.
    if (id.isNull()) return;
    auto *f = new Tilcefrm(this);
    // Must be set before showModal, which does not come back until the district form is closed.
    f->il_id = id.toInt();
    // At x 200 the district form opens at 610, level with this one's top edge.
    f->move(x() + DistrictFormOffset, y());
    f->showModal();
}

// Enter goes from the name to the button cell, then to the first visible cell of the next row, and
// on the last row it starts a new province. With no current cell it adds a row only if the list is
// empty.
void Tsehirfrm::moveToNextCell()
{
    QTableView *view = cxGrid1->view();
    QHeaderView *header = view->horizontalHeader();
    const QModelIndex cur = view->currentIndex();
    const int lines = cxGrid1->model()->rowCount();
    if (!cur.isValid()) {
        if (lines == 0) RzBitBtn1Click();
        return;
    }
    // Counts in visual positions, since a header's sections can be in another order than the
    // model's columns; logicalIndex turns each position back into a model column. Hidden columns
    // are passed over.
    for (int v = header->visualIndex(cur.column()) + 1; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical)) {
            view->setCurrentIndex(cur.sibling(cur.row(), logical));
            return;
        }
    }
    if (cur.row() + 1 >= lines) {
        // While the current row is still a blank one waiting for its name, Enter adds nothing, so
        // repeated presses do not pile up empty provinces.
        if (!m_rows->isPendingBlank(DataModule1->sehir->fieldByName(kSN).asLargeInt())) RzBitBtn1Click();
        return;
    }
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical)) {
            view->setCurrentIndex(cxGrid1->model()->index(cur.row() + 1, logical));
            return;
        }
    }
}

// In the list Enter moves on cell by cell (past the last one a new province
// starts) and Space presses the district button of the row.
bool Tsehirfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1->view() && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that the numeric Enter works like the main one.
        // Combinations with Shift, Ctrl or Alt go on to the base class.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                moveToNextCell();
                return true;
            }
            const QModelIndex cur = cxGrid1->view()->currentIndex();
            // Space counts only on the button column; in the name column it is passed on like any
            // other key.
            if (k->key() == Qt::Key_Space && cur.isValid() && cur.column() == cxGrid1->model()->columnOf(kId)) {
                ilceButtonClick(cxGrid1->currentDatasetRow());
                return true;
            }
        }
    }
    return kit::Form::eventFilter(watched, event);
}

bool Tsehirfrm::formKeyDown(QKeyEvent *e)
{
    // Returning true reports the key as handled; every other key is left to the caller.
    if (e->key() != Qt::Key_Escape) return false;
    close();
    return true;
}

void Tsehirfrm::formClose()
{
    m_rows->dropBlankRowsOnClose();
}
