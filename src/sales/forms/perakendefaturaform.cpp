/*
 * Builds a modal list of the retail sales not yet marked invoiced and passes the REFNO of the
 * current row to a callback. The constructor only prepares the query, grid and buttons; openList
 * runs the query, so the opener sets handOver and calls openList before the list is of use. "Seç"
 * and a double click share one slot, which leaves both the list and the stored sale untouched.
 */
#include "sales/forms/perakendefaturaform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QPushButton>
#include <QVBoxLayout>

Tperakendefaturafrm *perakendefaturafrm = nullptr;

Tperakendefaturafrm::Tperakendefaturafrm(QWidget *parent) : kit::Form(parent)
{
    perakendefaturafrm = this;
    setObjectName(QStringLiteral("perakendefaturafrm"));
    setWindowTitle(QStringLiteral("Perakende Satış Listesi"));
    setDeleteOnClose(true);

    // A row whose Durum is NULL is not listed either: in SQL a comparison with NULL is never true.
    sqlsatisliste = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlsatisliste"),
                                      QStringLiteral("Select * from perakende_ana\nWhere Durum<>'Faturalandırıldı'\n"
                                                     "ORDER BY TARIH DESC"),
                                      this);

    // A sale stores its sub-total before discount and VAT in TUTAR and its
    // grand total in TOPLAMTUTAR: each under the caption that names it.
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    static const char *const columns[][2] = {
        {"TARIH", "Tarih"},          {"REFNO", "Ref No"},          {"HESAP_KODU", "Müşteri Kodu"},
        {"HESAP_ADI", "Müşteri Adı"}, {"ACIKLAMA", "Açıklama"},    {"ISKTUTAR", "İsk Tutar"},
        {"KDVTUTAR", "Kdv Tutar"},   {"TUTAR", "Toplam Tutar"},   {"TOPLAMTUTAR", "Genel Toplam"}};
    // Field names are plain ASCII, but the captions hold Turkish letters in UTF-8 and would come
    // out garbled through fromLatin1.
    for (const auto &c : columns) cxGrid1->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    cxGrid1->setDataset(sqlsatisliste);
    cxGrid1->setReadOnly(true);
    cxGrid1->setColumnVisible(QStringLiteral("ACIKLAMA"), false);
    for (const char *f : {"ISKTUTAR", "KDVTUTAR", "TUTAR", "TOPLAMTUTAR"}) {
        const QString field = QString::fromLatin1(f);
        cxGrid1->setDisplayFormat(field, QStringLiteral(",0.00;-,0.00"));
        cxGrid1->setSummary(field, kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    }
    cxGrid1->setFooterVisible(true);
    cxGrid1->setAutoSaveLayout(false);
    cxGrid1->setColumnWidth(QStringLiteral("HESAP_ADI"), 220);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Seç"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tperakendefaturafrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tperakendefaturafrm::RzBitBtn2Click);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tperakendefaturafrm::RzBitBtn1Click);
    setFixedSize(960, 520);
}

Tperakendefaturafrm::~Tperakendefaturafrm()
{
    // A window opened later may have taken the pointer over; only the one it still names clears
    // it.
    if (perakendefaturafrm == this) perakendefaturafrm = nullptr;
}

void Tperakendefaturafrm::openList()
{
    try {
        // Closed first so that open runs the query again and picks up sales stored since the last
        // read.
        sqlsatisliste->close();
        sqlsatisliste->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

void Tperakendefaturafrm::RzBitBtn1Click()
{
    // An unset handOver would throw when called, and without an open, filled list there is no
    // current row to read REFNO from.
    if (!sqlsatisliste->isActive() || sqlsatisliste->isEmpty() || !handOver) return;
    handOver(sqlsatisliste->fieldByName(QStringLiteral("REFNO")).asString());
}

void Tperakendefaturafrm::RzBitBtn2Click() { close(); }
