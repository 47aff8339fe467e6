/*
 * Reads a plate's rows from serviskart and, when there are some, lists them in a modal dialog.
 * showForPlate makes the form first so that the query can belong to it, opens the query and counts
 * its rows, then either deletes the form unseen or passes the query to setVisits, which writes the
 * labels and puts a new model over the query into the grid. The form frees itself on closing, so
 * nothing of it may be used after showModal.
 */
#include "accounts/forms/eskiserinoform.h"

#include "data/datamodule1.h"
#include "kit/db/datasetmodel.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/windowfit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Teskiserinofrm *eskiserinofrm = nullptr;

Teskiserinofrm::Teskiserinofrm(QWidget *parent) : kit::Form(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("eskiserinofrm"));
    setWindowTitle(QStringLiteral("Araçın Önceki Gelişleri"));
    setDeleteOnClose(true);

    plakaLabel = new QLabel(this);
    plakaLabel->setObjectName(QStringLiteral("plakaLabel"));
    QFont pf = plakaLabel->font();
    pf.setBold(true);
    pf.setPointSize(pf.pointSize() + 4);
    plakaLabel->setFont(pf);

    gelisLabel = new QLabel(this);
    gelisLabel->setObjectName(QStringLiteral("gelisLabel"));

    gelislerGrid = new QTableView(this);
    gelislerGrid->setObjectName(QStringLiteral("gelislerGrid"));
    gelislerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gelislerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    gelislerGrid->verticalHeader()->hide();

    tamamButton = new QPushButton(QStringLiteral("TAMAM"), this);
    tamamButton->setObjectName(QStringLiteral("tamamButton"));
    connect(tamamButton, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamamButton);
    auto *main = new QVBoxLayout(this);
    main->addWidget(plakaLabel);
    main->addWidget(gelisLabel);
    main->addWidget(gelislerGrid, 1);
    main->addLayout(buttons);
    resize(720, 360);

    eskiserinofrm = this;
}

Teskiserinofrm::~Teskiserinofrm()
{
    // The pointer names the form made last, so an older form going away must leave a newer one's
    // entry alone.
    if (eskiserinofrm == this) eskiserinofrm = nullptr;
}

QString Teskiserinofrm::visitSentence(int count)
{
    return QStringLiteral("Plakalı araç daha önceden ") + QString::number(count) + QStringLiteral(" kez gelmiştir.");
}

void Teskiserinofrm::setVisits(const QString &plate, kit::Dataset *visits)
{
    plakaLabel->setText(plate);
    // A null `visits` counts as 0 in the sentence.
    gelisLabel->setText(visitSentence(visits ? visits->recordCount() : 0));
    // The view lets go of a model when it is destroyed, so a second call leaves no old model
    // behind and a null `visits` leaves the grid empty.
    delete m_model;
    m_model = nullptr;
    if (!visits) return;
    m_model = new kit::DatasetModel(visits, this);
    gelislerGrid->setModel(m_model);
    kit::showColumns(gelislerGrid, m_model,
                     {{"GELIS_TARIHI", "Tarih"},
                      {"PLAKA_NO", "Plaka"},
                      {"SERVISNO", "Servis No"},
                      {"MARKA", "Marka"},
                      {"MODEL", "Model"},
                      {"SON_BAKIM_TARIHI", "Son Bakım Tarihi"},
                      {"SON_KM", "Son Km"}});
    gelislerGrid->resizeColumnsToContents();
}

int Teskiserinofrm::showForPlate(const QString &plate, QWidget *parent)
{
    auto *f = new Teskiserinofrm(parent);
    auto *q = new kit::SqlQuery(DataModule1 ? &DataModule1->baglanti1 : nullptr, QStringLiteral("sqleskiservis"),
                                QStringLiteral("Select PLAKA_NO,SERVISNO,GELIS_TARIHI,MARKA,MODEL,SON_BAKIM_TARIHI,SON_KM "
                                               "from serviskart Where PLAKA_NO=:PLAKA_NO ORDER BY GELIS_TARIHI, SN"),
                                f);
    try {
        q->setParam(QStringLiteral("PLAKA_NO"), plate);
        q->open();
    } catch (...) {
        // A form that was never shown is never closed, so delete-on-close does not free it; both
        // early exits have to delete it themselves.
        delete f;
        throw;
    }
    // The count is kept in a local because the query belongs to the form and is gone once
    // showModal has returned.
    const int count = q->recordCount();
    if (count == 0) {
        delete f;
        return 0;
    }
    f->setVisits(plate, q);
    f->showModal();
    return count;
}

void Teskiserinofrm::formShow()
{
    kit::setCentreOn(this, kit::CentreOn::Screen);
}
