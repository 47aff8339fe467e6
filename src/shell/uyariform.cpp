/*
 * Shows the reminder buffer of the data module as a read-only table in a window that stays on top.
 * The rows are expected to be in the buffer already, as nothing here fills it; open() makes a
 * self-deleting form, hands it the host and address and shows it modally.
 */
#include "shell/uyariform.h"

#include "data/datamodule1.h"
#include "kit/db/datasetmodel.h"
#include "kit/text/format.h"
#include "kit/text/money.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tuyarifrm *uyarifrm = nullptr;

Tuyarifrm::Tuyarifrm(QWidget *parent) : kit::Form(parent)
{
    uyarifrm = this;
    setObjectName(QStringLiteral("uyarifrm"));
    setWindowTitle(QStringLiteral("UYARI"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *lay = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("UYARINIZ VAR!"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);
    lay->addWidget(heading);

    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // DataModule1 must exist before this form is built, since the model is attached to its buffer
    // here.
    m_model = new kit::DatasetModel(DataModule1->hafizauyari, this);
    const QStringList captions = {QStringLiteral("Ref No"), QStringLiteral("İşlem"), QStringLiteral("Açıklama"),
                                  QStringLiteral("Vade Tarihi"), QStringLiteral("Tutar"), QStringLiteral("Durum")};
    // Captions go by model column number, so their order has to match the field order of the
    // buffer.
    for (int i = 0; i < captions.size(); ++i) m_model->setCaption(i, captions[i]);
    // Column 4 is the amount ("Tutar"); the format has separate parts for positive and negative
    // values, both with two decimals.
    m_model->setFormatter(4, [](const QVariant &v) {
        return kit::formatNumber(kit::moneyFromVariant(v), QStringLiteral(",0.00;-,0.00"));
    });
    cxGrid1DBTableView1->setModel(m_model);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops the user from dragging columns; the moveSection calls below still work.
    cxGrid1DBTableView1->horizontalHeader()->setSectionsMovable(false);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    // Column order of the list: due date, reference, kind, text, state, amount.
    auto *h = cxGrid1DBTableView1->horizontalHeader();
    // The sections exist only once the model is set. Model order 0 1 2 3 4 5 becomes 3 0 1 2 4 5
    // here, and 3 0 1 2 5 4 after the next move.
    h->moveSection(h->visualIndex(3), 0);
    h->moveSection(h->visualIndex(5), 4);
    lay->addWidget(cxGrid1DBTableView1);

    auto *close = new QPushButton(QStringLiteral("Çıkış [Esc]"), this);
    close->setObjectName(QStringLiteral("RzBitBtn1"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    lay->addWidget(close, 0, Qt::AlignRight);
    resize(900, 400);
}

Tuyarifrm::~Tuyarifrm()
{
    if (uyarifrm == this) uyarifrm = nullptr;
}

void Tuyarifrm::open(const QString &host, const QString &ip)
{
    auto *f = new Tuyarifrm;
    f->setDeleteOnClose(true);
    f->HOST = host;
    f->IP = ip;
    f->showModal();
}
