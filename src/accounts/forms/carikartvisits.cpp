// The customer card's earlier jobs (filters, loading a job, stepping through
// the jobs, a new job from an earlier visit) and the lookups made when the
// vehicle boxes are left.
#include "accounts/forms/carikartform.h"

#include "accounts/cardbuffers.h"
#include "accounts/forms/eskiserinoform.h"
#include "accounts/forms/mesajgosterform.h"
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/columnkeys.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/text/dates.h"
#include "kit/text/turkish.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/definitions.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTime>

using kit::Msg;

namespace {

kit::Dataset *jobBuffer() { return DataModule2 ? DataModule2->hafizaservis : nullptr; }

QString customerText(const char *name)
{
    kit::Dataset *c = DataModule2 ? DataModule2->hafizahesap : nullptr;
    if (!c || !c->isActive() || c->isEmpty()) return {};
    const kit::Field f = c->findField(QLatin1String(name));
    return f.isValid() ? f.asString() : QString();
}

bool listContains(kit::Dataset *list, const QString &field, const QString &value)
{
    const int col = list->fieldIndex(field);
    for (int r = 0; col >= 0 && r < list->recordCount(); ++r)
        if (kit::trEqualsCI(list->valueAt(r, col).toString().trimmed(), value)) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- vehicle history

void TCariKart_Frm::reopenVehicleHistory(const QString &plate)
{
    try {
        sqlbakimkontrol->close();
        sqlbakimkontrol->setParam(QStringLiteral("PLAKA_NO"), plate);
        sqlbakimkontrol->setParam(QStringLiteral("HESAP_KODU"), customerText("HESAP_KODU"));
        sqlbakimkontrol->open();
        sqlbakimkontrol->last();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    if (sqlbakimkontrol->isActive() && !sqlbakimkontrol->isEmpty()) {
        sonBakimLabel->setText(
            kit::dateText(kit::dateFromVariant(sqlbakimkontrol->fieldByName(QStringLiteral("SON_BAKIM_TARIHI")).value())));
        sonKmLabel->setText(sqlbakimkontrol->fieldByName(QStringLiteral("SON_KM")).asString());
    } else {
        sonBakimLabel->clear();
        sonKmLabel->clear();
    }
}

QVariantMap TCariKart_Frm::currentVehicleHistoryRow() const { return accounts::currentRow(*sqlbakimkontrol); }

// ---------------------------------------------------------------- earlier jobs

void TCariKart_Frm::RadioButton1Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{listemLabel, listem}) w->show();
    for (QWidget *w : std::initializer_list<QWidget *>{ilkTarihLabel, cxDateEdit1, sonTarihLabel, cxDateEdit2}) w->hide();
}

void TCariKart_Frm::RadioButton2Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{listemLabel, listem}) w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{ilkTarihLabel, cxDateEdit1, sonTarihLabel, cxDateEdit2}) w->show();
}

void TCariKart_Frm::listemPropertiesChange()
{
    const auto range = kit::monthRange(listem->currentText(), QDate::currentDate().year());
    cxDateEdit1->setDate(range ? range->first : QDate());
    cxDateEdit2->setDate(range ? range->second : QDate());
}

void TCariKart_Frm::RzToolbarButton9Click()
{
    kit::SqlQuery *list = DataModule1->sqlservisliste;
    const QDate first = cxDateEdit1->date();
    const QDate last = cxDateEdit2->date();
    if (!first.isValid() && !last.isValid()) {
        list->clearFilter();
    } else {
        // A blank box leaves its end of the range open.
        list->setFilter([first, last](const kit::Dataset &d, int storeRow) {
            const QDate g = kit::dateFromVariant(d.storeValue(storeRow, QStringLiteral("GELIS_TARIHI")));
            if (!g.isValid()) return false;
            return (!first.isValid() || g >= first) && (!last.isValid() || g <= last);
        });
    }
    if (list->recordCount() > 0) gelisLabel->setText(accounts::visitCountText(list->recordCount()));
    showJobPosition();
}

void TCariKart_Frm::loadJobFromList()
{
    kit::SqlQuery *list = DataModule1->sqlservisliste;
    if (!jobBuffer() || !list->isActive() || list->isEmpty()) return;
    // The list only names the job: it was read when the card opened or last
    // saved, so its copy of the job may be old.
    if (openJob(list->fieldByName(QStringLiteral("SERVISREFNO")).asString())) {
        cxPageControl1->setCurrentIndex(0);
        return;
    }
    try {
        list->close();
        list->setParam(QStringLiteral("OLD_HESAPREFNO"), HESAPREFNO);
        list->open();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- the card's job

stock::JobRow TCariKart_Frm::jobRow() const
{
    return m_job.servisdurum == u"Eski" ? stock::JobRow::Saved : stock::JobRow::Unsaved;
}

bool TCariKart_Frm::rowOfThisCustomer(const QVariantMap &row) const
{
    // A row (or a card) that names no customer names no other one either.
    const QString shown = jobAccount();
    const QString stored = row.value(QStringLiteral("HESAP_KODU")).toString();
    return shown.isEmpty() || stored.isEmpty() || kit::columnKey(stored) == kit::columnKey(shown);
}

QVariantMap TCariKart_Frm::jobBufferValues() const
{
    kit::Dataset *job = jobBuffer();
    return accounts::holdsRow(job) ? accounts::currentRow(*job) : QVariantMap();
}

void TCariKart_Frm::takeStoredJob(const QVariantMap &row)
{
    kit::Dataset *job = jobBuffer();
    if (job->isEditing()) job->cancel();
    accounts::fillJobBuffer(*job, row);
    TDataModule2::emptyBuffer(DataModule2->hafizaparca);
    m_job.servisdurum = QStringLiteral("Eski");
    m_job.SERVISREFNO = row.value(QStringLiteral("SERVISREFNO")).toString();
    m_job.SURUM = row.value(QStringLiteral("SURUM")).toLongLong();
    m_job.FATURANO = row.value(QStringLiteral("FATURANO")).toString();
    m_job.loaded = jobBufferValues();
    accounts::appendJobLines(*DataModule2->hafizaparca, connection(), m_job.SERVISREFNO);
}

bool TCariKart_Frm::openJob(const QString &serviceRef)
{
    if (!jobBuffer()) return false;
    try {
        const QVariantMap row = accounts::storedJob(connection(), serviceRef);
        // A job moved to another customer meanwhile is that customer's now:
        // this card neither shows nor saves it.
        const bool moved = !row.isEmpty() && !rowOfThisCustomer(row);
        if (row.isEmpty() || moved) {
            m_job = CardJob{};
            TDataModule2::emptyBuffer(jobBuffer());
            TDataModule2::emptyBuffer(DataModule2->hafizaparca);
            Msg::warn(moved ? accounts::jobMovedText(serviceRef) : accounts::jobGoneText(serviceRef));
            return false;
        }
        takeStoredJob(row);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return false;
    }
    reopenVehicleHistory(jobBuffer()->fieldByName(QStringLiteral("PLAKA_NO")).asString());
    gridkilitle();
    return true;
}

void TCariKart_Frm::holdNewJob()
{
    m_job = CardJob{};
    m_job.servisdurum = QStringLiteral("Yeni");
}

namespace {

// An empty text and no value are the same to a user.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a == b || (a.toString().isEmpty() && b.toString().isEmpty());
}

} // namespace

void TCariKart_Frm::reloadJob()
{
    kit::Dataset *job = jobBuffer();
    if (m_job.servisdurum != u"Eski" || m_job.SERVISREFNO.isEmpty() || !accounts::holdsRow(job)) return;
    try {
        const QVariantMap row = accounts::storedJob(connection(), m_job.SERVISREFNO);
        // Gone meanwhile, or moved to another customer: the card keeps what
        // was typed and the version it had, and its save says so.
        if (row.isEmpty() || !rowOfThisCustomer(row)) return;
        // A buffer left in edit is what asks "save?" when the card moves on.
        const bool editing = job->isEditing();
        if (editing) job->post();
        const QVariantMap typed = jobBufferValues();
        const CardJob before = m_job;
        takeStoredJob(row);

        bool clash = false;
        job->edit();
        for (const QString &field : m_typedFields) {
            const QVariant mine = typed.value(field), base = before.loaded.value(field), stored = m_job.loaded.value(field);
            if (sameValue(mine, base)) continue;
            // The state is the invoice's once billing or its cancel moved it.
            if (field == u"SERVISDURUM" && !sameValue(stored, base)) continue;
            if (!sameValue(stored, base) && !sameValue(stored, mine)) clash = true;
            job->fieldByName(field).setValue(mine);
        }
        if (!editing) job->post();
        if (clash) {
            // Another save changed a field the user changed too: the save
            // must be refused, not either value lost without being seen.
            m_job.SURUM = before.SURUM;
            m_job.loaded = before.loaded;
        }
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    gridkilitle();
}

void TCariKart_Frm::gelisgridDblClick()
{
    kit::SqlQuery *list = DataModule1->sqlservisliste;
    if (!list->isActive() || list->isEmpty()) return;
    const int row = list->row();
    if (!leaveCurrentJob()) return;
    // A save reopens the list; the row the user chose is still the one to load.
    if (row >= 0 && row < list->recordCount()) list->setRow(row);
    loadJobFromList();
    showJobPosition();
}

void TCariKart_Frm::RzShapeButton1Click() { stepJob(-1); }

void TCariKart_Frm::RzShapeButton2Click() { stepJob(+1); }

void TCariKart_Frm::stepJob(int direction)
{
    kit::SqlQuery *list = DataModule1->sqlservisliste;
    kit::Dataset *job = jobBuffer();
    if (!job || !list->isActive() || list->isEmpty()) return;
    // Unsaved edits are never dropped without the question, also when the
    // customer has a single job and the step goes nowhere.
    if (job->isEditing() || m_job.servisdurum == u"Yeni") {
        if (askToSaveJob()) {
            if (!saveJob()) return;
        } else {
            if (job->isEditing()) job->cancel();
            if (!discardUnsavedLines()) return;
        }
        loadJobFromList();
    }
    if (direction < 0) list->prior();
    else list->next();
    loadJobFromList();
    showJobPosition();
    gridkilitle();
}

void TCariKart_Frm::RzToolbarButton15Click()
{
    kit::SqlQuery *list = DataModule1->sqlservisliste;
    kit::Dataset *job = jobBuffer();
    if (!job || !list->isActive() || list->isEmpty()) return;
    const QVariantMap row = accounts::currentRow(*list);
    if (!leaveCurrentJob()) return;

    enableJobPages(true);
    showJobPage();
    holdNewJob();
    TDataModule2::emptyBuffer(job);
    TDataModule2::emptyBuffer(DataModule2->hafizaparca);
    job->append();
    job->fieldByName(QStringLiteral("GELIS_TARIHI")).setValue(QDate::currentDate());
    // The job starts as every new job does; its number comes with its first
    // part line or its first save.
    job->fieldByName(QStringLiteral("BASLANGIC_SAATI")).setValue(QTime::currentTime());
    job->fieldByName(QStringLiteral("SERVISDURUM")).setValue(QStringLiteral("Açık"));
    for (const char *f : {"SASI_NO", "MOTOR_NO", "PLAKA_NO", "RENK", "MARKA", "MODEL", "ARAC_TIPI", "YILI"})
        job->fieldByName(QLatin1String(f)).setValue(row.value(QLatin1String(f)));
    for (const char *f : {"G_BASLANGIC", "G_BITIS"}) {
        const QDate d = kit::dateFromVariant(row.value(QLatin1String(f)));
        if (d.isValid()) job->fieldByName(QLatin1String(f)).setValue(d);
    }
    reopenVehicleHistory(row.value(QStringLiteral("PLAKA_NO")).toString());
    gridkilitle();
}

// ---------------------------------------------------------------- leaving boxes

void TCariKart_Frm::cxDBTextEdit2Exit()
{
    if (m_inPlateLeave) return;
    kit::Dataset *job = jobBuffer();
    if (!accounts::holdsRow(job)) return;
    m_inPlateLeave = true;
    const auto done = qScopeGuard([this] { m_inPlateLeave = false; });

    const QString typed = cxDBTextEdit2->text();
    const QString plate = typed.trimmed();
    if (plate != typed) {
        if (!job->isEditing()) job->edit();
        job->fieldByName(QStringLiteral("PLAKA_NO")).setValue(plate);
    }
    if (plate.isEmpty()) return;

    if (m_job.servisdurum == u"Yeni") {
        if (!customerText("UYARIMESAJ_DURUM").isEmpty() && !customerText("UYARIMESAJ").isEmpty())
        {
            // Silencing the warning is this card's own change: its delete is not
            // refused for it, but still for another workstation's save before it.
            const auto silenced = Tmesajgosterfrm::showFor(customerText("HESAP_KODU"), customerText("UYARIMESAJ"), this);
            if (silenced && silenced->before == accountVersion) accountVersion = silenced->after;
        }
        try {
            Teskiserinofrm::showForPlate(plate, this);
        } catch (const kit::DbError &e) {
            Msg::dbError(e);
        }
    }
    reopenVehicleHistory(plate);
    // The vehicle as the history last recorded it. On a saved job only the
    // empty fields are filled: what the user typed there is kept.
    if (sqlbakimkontrol->isActive() && !sqlbakimkontrol->isEmpty())
        accounts::copyVehicle(*job, currentVehicleHistoryRow(), m_job.servisdurum == u"Eski");
}

void TCariKart_Frm::makeLeave()
{
    kit::Dataset *job = jobBuffer();
    if (!accounts::holdsRow(job)) return;
    const QString make = markaBox->currentText().trimmed();
    if (make != markaBox->currentText()) {
        if (!job->isEditing()) job->edit();
        job->fieldByName(QStringLiteral("MARKA")).setValue(make);
    }
    // A make the list shows needs no look in the database; one it lacks is
    // filed (unless another workstation did so meanwhile) and the list read again.
    if (make.isEmpty() || listContains(DataModule1->marka, QStringLiteral("MARKA"), make)) return;
    try {
        definitions::addMake(connection(), make);
        TDataModule1::reopen(DataModule1->marka);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void TCariKart_Frm::modelEnter()
{
    const QString make = markaBox->currentText().trimmed();
    m_modelFilterMake = make.isNull() ? QStringLiteral("") : make;
    DataModule1->model->setFilter([make](const kit::Dataset &d, int storeRow) {
        return d.storeValue(storeRow, QStringLiteral("MARKA")).toString() == make;
    });
}

void TCariKart_Frm::modelLeave()
{
    kit::Dataset *job = jobBuffer();
    kit::SqlTable *models = DataModule1->model;
    const QString make = markaBox->currentText().trimmed();
    const QString model = modelBox->currentText().trimmed();
    if (accounts::holdsRow(job) && model != modelBox->currentText()) {
        if (!job->isEditing()) job->edit();
        job->fieldByName(QStringLiteral("MODEL")).setValue(model);
    }
    if (!model.isEmpty() && !listContains(models, QStringLiteral("MODEL"), model)) {
        try {
            definitions::addModel(connection(), make, model);
            models->clearFilter();
            TDataModule1::reopen(models);
        } catch (const kit::DbError &e) {
            Msg::dbError(e);
        }
    }
    models->clearFilter();
    m_modelFilterMake = QString();
}

void TCariKart_Frm::yearOrKmLeave()
{
    kit::Dataset *job = jobBuffer();
    if (!job || !job->isEditing()) return;
    if (yiliEdit->text().trimmed().isEmpty()) return;
    try {
        job->post();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}
